#pragma once

// TrueType fonts through FreeType at a pixel size, with a glyph cache: each code point is rasterised
// once per font and size (a few microseconds in FreeType), later look-ups are a table probe.
// Code points the font lacks are taken from the CJK fallback font, so Chinese shows in a Latin font.
// Fonts are used on the engine thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/image/BytesProvider.h"

namespace engine {

struct Glyph {
    int advance = 0;  // pen advance in pixels
    int left = 0;     // bitmap left edge from the pen position
    int top = 0;      // bitmap top edge above the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width * height, rows from the top
};

class FontFace;   // FreeType face, private to the implementation
class FtLibrary;  // FreeType itself, kept alive by every face opened from it

class Font {
public:
    Font(std::shared_ptr<FontFace> face, int pixelSize, std::string path, std::shared_ptr<Font> fallback);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }
    int pixelSize() const { return pixelSize_; }
    int ascender() const { return ascender_; }    // pixels above the baseline
    int descender() const { return descender_; }  // pixels below the baseline (positive)
    int lineHeight() const { return ascender_ + descender_; }

    // Stable reference for the life of the font.
    const Glyph& glyph(char32_t cp);
    bool hasGlyph(char32_t cp) const;
    size_t cachedGlyphCount() const { return cache_.size() + asciiCount_; }
    // Drops every rasterised glyph (benchmarks measure the uncached cost this way). Invalidates
    // references returned by glyph().
    void clearGlyphCache();

private:
    Glyph rasterise(char32_t cp);

    std::shared_ptr<FontFace> face_;
    int pixelSize_;
    std::string path_;
    std::shared_ptr<Font> fallback_;
    int ascender_ = 0;
    int descender_ = 0;
    std::array<std::unique_ptr<Glyph>, 128> ascii_{};
    size_t asciiCount_ = 0;
    std::unordered_map<char32_t, Glyph> cache_;
};

using FontPtr = std::shared_ptr<Font>;

// Owns FreeType and every opened font. A font file that is missing or unreadable is reported once
// and replaced by the CJK fallback; a name without a font extension ("Arial", "") is a system font
// and maps to the fallback silently.
class FontManager {
public:
    explicit FontManager(BytesProvider provider = {}, std::vector<std::string> fallbackPaths = defaultFallbackPaths());
    ~FontManager();
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    static std::vector<std::string> defaultFallbackPaths();

    // Null only when neither the font nor any fallback can be opened.
    FontPtr font(const std::string& path, int pixelSize);
    FontPtr fallbackFont(int pixelSize);
    const std::string& fallbackPath() const { return fallbackPath_; }

private:
    std::shared_ptr<FontFace> openFace(const std::string& label, std::vector<uint8_t> bytes);
    std::shared_ptr<FontFace> fallbackFace();

    std::shared_ptr<FtLibrary> lib_;
    BytesProvider provider_;
    std::vector<std::string> fallbackPaths_;
    std::string fallbackPath_;
    bool fallbackTried_ = false;
    std::shared_ptr<FontFace> fallback_;
    std::unordered_map<std::string, std::shared_ptr<FontFace>> faces_;  // by path; null = missing
    std::unordered_map<std::string, FontPtr> fonts_;                    // by path + size
};

}  // namespace engine
