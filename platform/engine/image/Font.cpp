/*
 * Turns font paths and characters into greyscale glyph bitmaps through FreeType. FontManager::font
 * finds or loads the bytes for a path, opens a face, gives it a pixel size and caches the
 * resulting Font by path and size. A Font rasterises a character when it is first asked for,
 * caches it, and hands characters its face lacks to a fallback Font of the same size. Ownership
 * runs from Font to face to library and bytes through shared pointers, so a Font can outlive the
 * manager that made it.
 */
#include "engine/image/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cctype>
#include <cstring>
#include <fstream>

#include "engine/image/ImageLog.h"

namespace engine {

namespace {
std::vector<uint8_t> readWholeFile(const std::string& path)
{
    // Opening at the end makes tellg give the file size. A missing, empty or unreadable file gives
    // an empty vector, so callers need one test for all three.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return bytes;
}
}  // namespace

class FtLibrary {
public:
    FtLibrary()
    {
        // A failed start leaves ft null, which openFace checks before it opens a face.
        if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
    }
    ~FtLibrary()
    {
        if (ft) FT_Done_FreeType(ft);
    }
    FT_Library ft = nullptr;
};

// One FT_Face per font and size, over bytes kept alive as long as the face (FreeType reads them
// lazily). Faces opened from the same file share the bytes.
class FontFace {
public:
    FontFace(std::shared_ptr<FtLibrary> lib, std::shared_ptr<const std::vector<uint8_t>> bytes)
        : lib_(std::move(lib)), bytes_(std::move(bytes))
    {
    }
    ~FontFace()
    {
        // This runs before the members are released, so the library and the bytes still exist
        // while FreeType closes the face.
        if (face_) FT_Done_Face(face_);
    }
    bool open()
    {
        return FT_New_Memory_Face(lib_->ft, bytes_->data(), FT_Long(bytes_->size()), 0, &face_) == 0;
    }
    // A fresh face for another pixel size over the same bytes.
    std::shared_ptr<FontFace> sibling() const
    {
        auto f = std::make_shared<FontFace>(lib_, bytes_);
        return f->open() ? f : nullptr;
    }
    FT_Face face() const { return face_; }
    // Set by FontManager::font once a Font has taken this face; later sizes must then use a
    // sibling.
    bool sized = false;

private:
    std::shared_ptr<FtLibrary> lib_;
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
    FT_Face face_ = nullptr;
};

// The face must already be open and belong to this Font alone, because the pixel size is state
// inside the FT_Face.
Font::Font(std::shared_ptr<FontFace> face, int pixelSize, std::string path, std::shared_ptr<Font> fallback)
    : face_(std::move(face)), pixelSize_(pixelSize), path_(std::move(path)), fallback_(std::move(fallback))
{
    FT_Face f = face_->face();
    FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixelSize_));
    // FreeType metrics are in 1/64 pixel, and adding 63 rounds up so that tall glyphs are not cut:
    // 900 becomes 963 >> 6 = 15 for 14.06 pixels. The descender is negative below the baseline,
    // hence the sign change.
    ascender_ = int((f->size->metrics.ascender + 63) >> 6);
    descender_ = int((-f->size->metrics.descender + 63) >> 6);
    if (ascender_ + descender_ <= 0) {
        ascender_ = pixelSize_;
        descender_ = pixelSize_ / 4;
    }
}

Font::~Font() = default;

bool Font::hasGlyph(char32_t cp) const { return FT_Get_Char_Index(face_->face(), FT_ULong(cp)) != 0; }

void Font::clearGlyphCache()
{
    for (auto& g : ascii_) g.reset();
    asciiCount_ = 0;
    cache_.clear();
}

const Glyph& Font::glyph(char32_t cp)
{
    // ASCII goes straight to an array slot and skips the map lookup. The returned reference dies
    // with clearGlyphCache.
    if (cp < 128) {
        auto& slot = ascii_[cp];
        if (!slot) {
            slot = std::make_unique<Glyph>(rasterise(cp));
            ++asciiCount_;
        }
        return *slot;
    }
    auto it = cache_.find(cp);
    if (it != cache_.end()) return it->second;
    return cache_.emplace(cp, rasterise(cp)).first->second;
}

Glyph Font::rasterise(char32_t cp)
{
    FT_Face f = face_->face();
    FT_UInt index = FT_Get_Char_Index(f, FT_ULong(cp));
    // The fallback's glyph is copied into this font's cache too. If neither font has the
    // character, index 0 stays and the face's own missing-glyph shape is drawn.
    if (index == 0 && fallback_ && fallback_->hasGlyph(cp)) return fallback_->glyph(cp);
    Glyph g;
    // Line breaks return before loading, or they could show as a missing-glyph box.
    if (cp == '\n' || cp == '\r') return g;
    if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return g;
    FT_GlyphSlot slot = f->glyph;
    // The advance rounds to the nearest pixel: 600/64 = 9.375 gives 9, 620/64 = 9.69 gives 10.
    g.advance = int((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    const FT_Bitmap& bm = slot->bitmap;
    // A glyph without ink, such as a space, keeps its advance but gets no coverage.
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0) {
        g.width = int(bm.width);
        g.height = int(bm.rows);
        g.coverage.resize(size_t(g.width) * size_t(g.height));
        for (int y = 0; y < g.height; ++y) {
            // FreeType rows may be padded, while coverage is packed, so rows are copied singly.
            // With width 5 and pitch 8, row 2 is read from byte 16 and written at byte 10.
            const unsigned char* src = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
            std::memcpy(g.coverage.data() + size_t(y) * size_t(g.width), src, size_t(g.width));
        }
    }
    return g;
}

std::vector<std::string> FontManager::defaultFallbackPaths()
{
    return {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc",
        "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
    };
}

FontManager::FontManager(BytesProvider provider, std::vector<std::string> fallbackPaths)
    : lib_(std::make_shared<FtLibrary>()), provider_(std::move(provider)), fallbackPaths_(std::move(fallbackPaths))
{
}

// Fonts still held elsewhere keep FreeType alive through their faces.
FontManager::~FontManager() = default;

std::shared_ptr<FontFace> FontManager::openFace(const std::string& label, std::vector<uint8_t> bytes)
{
    if (!lib_->ft || bytes.empty()) return nullptr;
    auto face = std::make_shared<FontFace>(lib_, std::make_shared<const std::vector<uint8_t>>(std::move(bytes)));
    if (!face->open()) {
        imageLog("font: " + label + ": not a font FreeType can read");
        return nullptr;
    }
    return face;
}

std::shared_ptr<FontFace> FontManager::fallbackFace()
{
    // The search runs once, and a failure is remembered as well, so the disk is not searched and
    // the message not logged for each font.
    if (fallbackTried_) return fallback_;
    fallbackTried_ = true;
    for (const auto& p : fallbackPaths_) {
        std::vector<uint8_t> bytes = readWholeFile(p);
        if (bytes.empty()) continue;
        if (auto face = openFace(p, std::move(bytes))) {
            fallback_ = face;
            fallbackPath_ = p;
            return fallback_;
        }
    }
    imageLog("font: no CJK fallback font found (install fonts-wqy-microhei)");
    return nullptr;
}

// An empty path has no font extension, so font() goes directly to the fallback face.
FontPtr FontManager::fallbackFont(int pixelSize) { return font(std::string(), pixelSize); }

namespace {
bool looksLikeFontFile(const std::string& path)
{
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == "ttf" || ext == "ttc" || ext == "otf";
}
}  // namespace

FontPtr FontManager::font(const std::string& path, int pixelSize)
{
    // Clamping comes before the key is built, so sizes 0 and -3 share the entry for 1.
    if (pixelSize <= 0) pixelSize = 1;
    if (pixelSize > 1024) pixelSize = 1024;
    std::string key = path + '\n' + std::to_string(pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;

    std::shared_ptr<FontFace> base;
    bool isFallback = false;
    if (looksLikeFontFile(path)) {
        auto it = faces_.find(path);
        if (it == faces_.end()) {
            std::vector<uint8_t> bytes = provider_ ? provider_(path) : std::vector<uint8_t>{};
            if (bytes.empty() && !path.empty() && path[0] == '/') bytes = readWholeFile(path);  // system fonts
            std::shared_ptr<FontFace> face;
            if (bytes.empty()) {
                auto fb = fallbackFace();
                imageLog("font: missing " + path + (fb ? ", drawing with " + fallbackPath_ : std::string()));
            } else {
                face = openFace(path, std::move(bytes));
            }
            // A null face is stored too, so a missing or unreadable font is loaded and reported
            // once, and later sizes go straight to the fallback.
            it = faces_.emplace(path, face).first;
        }
        base = it->second;
    }
    if (!base) {
        base = fallbackFace();
        isFallback = true;
    }
    if (!base) return nullptr;

    // Each size needs its own FT_Face; the first size takes the opened face itself.
    std::shared_ptr<FontFace> face = base->sized ? base->sibling() : base;
    if (!face) return nullptr;
    face->sized = true;

    FontPtr fallback;
    // This calls font() again with an empty path. The recursion stops there, because a fallback
    // Font gets no fallback of its own.
    if (!isFallback && fallbackFace()) fallback = fallbackFont(pixelSize);
    auto font = std::make_shared<Font>(face, pixelSize, isFallback ? fallbackPath_ : path, fallback);
    fonts_[key] = font;
    return font;
}

}  // namespace engine
