/*
 * Loads sheet descriptions and serves their frames by name. A description is read through
 * provider_, parsed, and passed to install, which fetches the picture and fills frames_. All
 * sheets share that one name table, so a later frame replaces an earlier one of the same name.
 * sheets_ records the names each sheet added, for removal, and failed_ the paths that did not
 * load.
 */
#include "engine/image/SpriteFrameCache.h"

#include "engine/image/ImageLog.h"
#include "engine/image/SpriteSheet.h"

namespace engine {

namespace {
std::string descriptionFile(const std::string& path)
{
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".xml") == 0 ? path : path + ".xml";
}
}  // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& path)
{
    if (sheets_.count(path)) return true;
    // A failed path is neither retried nor logged again until removeSpriteFramesFromFile or
    // removeAll forgets it.
    if (failed_.count(path)) return false;
    std::string file = descriptionFile(path);
    std::vector<uint8_t> bytes = provider_ ? provider_(file) : std::vector<uint8_t>{};
    if (bytes.empty()) {
        imageLog("sheet: missing description " + file);
        failed_.insert(path);
        return false;
    }
    // Only a view, so bytes must outlive the parsing.
    std::string_view xml(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::optional<SheetDesc> desc = parseSpriteSheet(xml, file);
    if (!desc || !install(*desc, file, path)) {
        failed_.insert(path);
        return false;
    }
    return true;
}

bool SpriteFrameCache::addSpriteFrames(std::string_view xml, const std::string& descPath)
{
    // Unlike the file version, this parses on every call and does not record failures.
    std::optional<SheetDesc> desc = parseSpriteSheet(xml, descPath);
    return desc && install(*desc, descPath, descPath);
}

bool SpriteFrameCache::install(const SheetDesc& desc, const std::string& file, const std::string& key)
{
    TexturePtr tex = textures_.addImage(desc.imagePath);
    if (!tex) {
        imageLog("sheet: " + file + ": picture " + desc.imagePath + " unavailable");
        return false;
    }
    // Created only once the texture exists, so a missing picture leaves no sheet entry behind.
    Sheet& sheet = sheets_[key];
    sheet.texture = tex;
    for (const auto& f : desc.frames) {
        // A rotated frame shown as 20 x 50 covers 50 x 20 in the sheet, and that is the area to
        // check.
        IntRect r = f.rotated ? IntRect{f.rect.x, f.rect.y, f.rect.h, f.rect.w} : f.rect;
        if (int64_t(r.x) + r.w > tex->width() || int64_t(r.y) + r.h > tex->height()) {
            imageLog("sheet: " + file + ": frame \"" + f.name + "\" lies outside " + desc.imagePath + ", skipped");
            continue;
        }
        frames_[f.name] = std::make_shared<const SpriteFrame>(
            SpriteFrame{f.name, tex, f.rect, f.rotated, f.trimOffset, f.originalSize});
        sheet.frames.push_back(f.name);
    }
    ++additions_;
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame frame)
{
    // Copied first, because frame is moved from on the next line.
    std::string name = frame.name;
    frames_[name] = std::make_shared<const SpriteFrame>(std::move(frame));
    ++additions_;
}

SpriteFramePtr SpriteFrameCache::getSpriteFrame(const std::string& name) const
{
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

// The name stays in its sheet's list; removing the sheet later tolerates the gap.
void SpriteFrameCache::removeSpriteFrame(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& path)
{
    // Done even when no such sheet is loaded, so a failed path can be tried again.
    failed_.erase(path);
    auto it = sheets_.find(path);
    if (it == sheets_.end()) return;
    for (const auto& name : it->second.frames) {
        auto f = frames_.find(name);
        // Another sheet may have loaded a frame of the same name since; leave that one alone.
        if (f != frames_.end() && f->second->texture == it->second.texture) frames_.erase(f);
    }
    // Comes last, as the loop reads the names and texture from this entry.
    sheets_.erase(it);
}

void SpriteFrameCache::removeAll()
{
    frames_.clear();
    sheets_.clear();
    failed_.clear();
}

}  // namespace engine
