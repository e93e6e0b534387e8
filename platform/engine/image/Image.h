#pragma once

// RGBA8 pixel buffer. Pixels are stored with PREMULTIPLIED alpha (r, g, b already multiplied by a),
// rows from the top of the picture down, four bytes per pixel, no row padding. Premultiplied storage
// makes every blend one multiply-add and keeps filtered edges free of dark fringes; the PNG codec
// converts at the edge, so files hold ordinary straight alpha.
//
// Decoding never throws and never crashes on bad bytes: a picture that cannot be read gives an empty
// Image and one log line naming it (see ImageLog.h).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Image {
public:
    // Largest side accepted from a file; bigger claims are refused before any allocation.
    static constexpr int kMaxSide = 16384;
    // Largest pixel count accepted from a file (a 4096 x 4096 sheet), so that a few bytes claiming a
    // huge picture cannot exhaust memory.
    static constexpr int64_t kMaxDecodedPixels = int64_t(4096) * 4096;

    Image() = default;
    // A transparent w x h picture; non-positive or oversized sides give an empty image.
    Image(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    Size size() const { return {float(width_), float(height_)}; }

    // Writers through data() must keep colour <= alpha in every pixel.
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    size_t byteSize() const { return pixels_.size(); }
    uint8_t* row(int y) { return pixels_.data() + size_t(y) * size_t(width_) * 4; }
    const uint8_t* row(int y) const { return pixels_.data() + size_t(y) * size_t(width_) * 4; }

    // Premultiplied pixel at column x, row y from the top; out of range reads give transparent black.
    Color4B pixel(int x, int y) const;
    // r, g, b above a are clamped to a.
    void setPixel(int x, int y, Color4B premultiplied);
    // Straight-alpha view and setter, for code that thinks in ordinary colours.
    Color4B straightPixel(int x, int y) const;
    void setStraightPixel(int x, int y, Color4B straight);

    // How far from the centre of the region (x, y, w, h) (pixels from the top left) its farthest
    // painted pixel reaches, to that pixel's outer corner: a circle of this radius round the centre
    // holds every pixel that is not clear. 0 when all are clear; -1 for a region outside the picture.
    float reachFromCentre(int x, int y, int w, int h) const;

    // From straight RGBA rows (w * h * 4 bytes).
    static Image fromStraightRGBA(int width, int height, std::span<const uint8_t> rgba);

    // PNG with straight alpha; empty bytes on failure (logged).
    std::vector<uint8_t> encodePng() const;
    bool saveToFile(const std::string& path) const;

    bool operator==(const Image& o) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

// PNG (every colour type, palette, grey, 16-bit reduced to 8, interlaced) or JPEG, told apart by their
// signatures. `name` only labels log lines.
Image decodeImage(std::span<const uint8_t> bytes, std::string_view name = {});
Image decodePng(std::span<const uint8_t> bytes, std::string_view name = {});
Image decodeJpeg(std::span<const uint8_t> bytes, std::string_view name = {});

// Nearest-neighbour resize (screenshots at half size).
Image scaledImage(const Image& src, int width, int height);

// The grey look of a disabled card: luma = 0.1 R + 0.6 G + 0.3 B, alpha kept.
Image greyImage(const Image& src);

}  // namespace engine
