/*
 * Turns sprite-sheet XML into frame descriptions plus the resolved path of the sheet picture, and
 * builds the frame that covers a whole texture. The parser never opens the picture, so rectangles
 * are held to Image::kMaxSide and not to the picture's real size. An error at document level gives
 * nullopt, while a bad frame only costs that frame.
 */
#include "engine/image/SpriteSheet.h"

#include <tinyxml2.h>

#include <charconv>

#include "engine/image/ImageLog.h"

namespace engine {

SpriteFrame SpriteFrame::whole(std::string name, TexturePtr texture)
{
    SpriteFrame f;
    f.name = std::move(name);
    if (texture) {
        f.rect = {0, 0, texture->width(), texture->height()};
        f.originalSize = texture->size();
    }
    // Moved last, because the size above is still read through this pointer.
    f.texture = std::move(texture);
    return f;
}

namespace {

// Keeps the slash, so "GameDDZ/NewImage/puke.plist" gives "GameDDZ/NewImage/" and the image name
// can be appended directly; without a slash the name is used as it stands.
std::string folderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The whole attribute must be a number: tinyxml2 alone would read "1e99" as 1.
bool intAttr(const tinyxml2::XMLElement* e, const char* name, int& out, bool required)
{
    const char* text = e->Attribute(name);
    if (!text) return !required;
    std::string_view s(text);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // Parsing must end exactly at the end of the text, so "12px" fails, as does a number too large
    // for int.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

}  // namespace

std::optional<SheetDesc> parseSpriteSheet(std::string_view xml, const std::string& descPath)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        imageLog("sheet: " + descPath + ": bad XML (" + doc.ErrorStr() + ")");
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::string_view(root->Name()) != "spritesheet") {
        imageLog("sheet: " + descPath + ": root element is not <spritesheet>");
        return std::nullopt;
    }
    const char* image = root->Attribute("image");
    if (!image || !*image) {
        imageLog("sheet: " + descPath + ": no image attribute");
        return std::nullopt;
    }
    SheetDesc desc;
    desc.imagePath = folderOf(descPath) + image;
    int index = 0;
    for (const auto* e = root->FirstChildElement("frame"); e; e = e->NextSiblingElement("frame"), ++index) {
        SheetFrameDesc f;
        const char* name = e->Attribute("name");
        // -1 marks an original size that was not given; a negative value in the file is treated
        // the same way.
        int x = 0, y = 0, w = 0, h = 0, tx = 0, ty = 0, ow = -1, oh = -1;
        bool ok = name && *name && intAttr(e, "x", x, true) && intAttr(e, "y", y, true) &&
                  intAttr(e, "w", w, true) && intAttr(e, "h", h, true) && intAttr(e, "trimX", tx, false) &&
                  intAttr(e, "trimY", ty, false) && intAttr(e, "origW", ow, false) &&
                  intAttr(e, "origH", oh, false);
        if (ok && e->Attribute("rotated")) ok = e->QueryBoolAttribute("rotated", &f.rotated) == tinyxml2::XML_SUCCESS;
        if (ow < 0) ow = w;
        if (oh < 0) oh = h;
        // The trimmed part must fit inside the original: w 76 with origW 80 allows trimX 0 to 4.
        // When origW is absent it equals w, so only trimX 0 passes.
        ok = ok && x >= 0 && y >= 0 && w > 0 && h > 0 && w <= Image::kMaxSide && h <= Image::kMaxSide &&
             x <= Image::kMaxSide && y <= Image::kMaxSide && tx >= 0 && ty >= 0 && ow <= Image::kMaxSide &&
             oh <= Image::kMaxSide && tx <= ow - w && ty <= oh - h;
        if (!ok) {
            // The index counts skipped frames too, so it matches the position in the file.
            imageLog("sheet: " + descPath + ": bad frame #" + std::to_string(index) +
                     (name ? std::string(" \"") + name + "\"" : std::string()) + ", skipped");
            continue;
        }
        f.name = name;
        f.rect = {x, y, w, h};
        f.trimOffset = {float(tx), float(ty)};
        f.originalSize = {float(ow), float(oh)};
        desc.frames.push_back(std::move(f));
    }
    return desc;
}

}  // namespace engine
