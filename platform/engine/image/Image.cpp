/*
 * Stores and edits pictures as premultiplied RGBA8, and picks the decoder for encoded bytes by
 * their signature. Straight colours enter through fromStraightRGBA or setStraightPixel, which
 * multiply by alpha, and leave through straightPixel, which divides it out again. Bad sizes, short
 * buffers and unknown formats give an empty Image instead of an exception, so callers test
 * empty(). The resize and grey functions leave their source alone and return a new picture.
 */
#include "engine/image/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/image/ImageLog.h"
#include "engine/image/PixelMath.h"

namespace engine {

Image::Image(int width, int height)
{
    // Returning here leaves both sides at 0 and no pixels, which is the state empty() reports.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
    width_ = width;
    height_ = height;
    pixels_.assign(size_t(width) * size_t(height) * 4, 0);
}

Color4B Image::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint8_t* p = row(y) + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B c)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = row(y) + size_t(x) * 4;
    // Colour above alpha is not a premultiplied colour; clamping keeps the blender's packed maths
    // from carrying one channel into the next.
    p[0] = std::min(c.r, c.a);
    p[1] = std::min(c.g, c.a);
    p[2] = std::min(c.b, c.a);
    p[3] = c.a;
}

Color4B Image::straightPixel(int x, int y) const
{
    Color4B c = pixel(x, y);
    uint8_t in[4] = {c.r, c.g, c.b, c.a}, out[4];
    // For example, stored (64, 0, 0, 128) comes back as red (64 * 255 + 64) / 128 = 128, and
    // setStraightPixel turns that 128 into 64 again.
    px::unpremultiply(in, out);
    return {out[0], out[1], out[2], out[3]};
}

void Image::setStraightPixel(int x, int y, Color4B c)
{
    uint8_t p[4] = {c.r, c.g, c.b, c.a};
    px::premultiply(p);
    setPixel(x, y, {p[0], p[1], p[2], p[3]});
}

float Image::reachFromCentre(int x, int y, int w, int h) const
{
    // Written as x > width_ - w because x + w could overflow for a huge x.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x > width_ - w || y > height_ - h) return -1;
    const double cx = w / 2.0, cy = h / 2.0;
    double far = 0;
    for (int j = 0; j < h; ++j) {
        const uint8_t* p = row(y + j) + size_t(x) * 4;
        auto clear = [p](int i) { return px::load(p + size_t(i) * 4) == 0; };
        int first = 0, last = w - 1;
        while (first < w && clear(first)) ++first;
        // Skipping a clear row also guarantees that the scan from the right below stops at first
        // at the latest.
        if (first == w) continue;
        while (clear(last)) --last;
        // In a row the leftmost and rightmost painted pixels are the farthest from the centre.
        const double dy = std::max(std::fabs(j - cy), std::fabs(j + 1 - cy));
        // The + 1 measures to a pixel's outer edge. In a 4 x 4 region with only the top left pixel
        // painted, dx and dy are both 2, so the reach is about 2.83.
        const double dx = std::max(std::fabs(first - cx), std::fabs(last + 1 - cx));
        far = std::max(far, dx * dx + dy * dy);
    }
    return float(std::sqrt(far));
}

Image Image::fromStraightRGBA(int width, int height, std::span<const uint8_t> rgba)
{
    Image img(width, height);
    // Surplus bytes are ignored, while too few give an empty picture, since the copy below reads
    // byteSize() bytes.
    if (img.empty() || rgba.size() < img.byteSize()) return {};
    std::memcpy(img.data(), rgba.data(), img.byteSize());
    for (size_t i = 0; i < img.byteSize(); i += 4) px::premultiply(img.data() + i);
    return img;
}

bool Image::saveToFile(const std::string& path) const
{
    // Encoding comes before opening, because opening truncates: a failed encode leaves an existing
    // file as it was.
    std::vector<uint8_t> bytes = encodePng();
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        imageLog("image: cannot write " + path);
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the stream's buffer, so a late write error shows up in the test below.
    out.close();
    if (!out) {
        imageLog("image: write failed for " + path);
        return false;
    }
    return true;
}

Image decodeImage(std::span<const uint8_t> bytes, std::string_view name)
{
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return decodePng(bytes, name);
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return decodeJpeg(bytes, name);
    imageLog("image: " + std::string(name.empty() ? "<memory>" : name) +
             (bytes.empty() ? ": no bytes" : ": not a PNG or JPEG picture"));
    return {};
}

Image scaledImage(const Image& src, int width, int height)
{
    Image out(width, height);
    if (src.empty() || out.empty()) return out;
    for (int y = 0; y < height; ++y) {
        // Samples at the centre of each target row. Shrinking 4 rows to 2 takes rows 1 and 3; the
        // result always stays below src.height().
        int sy = int((int64_t(y) * 2 + 1) * src.height() / (int64_t(height) * 2));
        const uint8_t* srow = src.row(sy);
        uint8_t* drow = out.row(y);
        for (int x = 0; x < width; ++x) {
            int sx = int((int64_t(x) * 2 + 1) * src.width() / (int64_t(width) * 2));
            std::memcpy(drow + size_t(x) * 4, srow + size_t(sx) * 4, 4);
        }
    }
    return out;
}

Image greyImage(const Image& src)
{
    Image out = src;
    uint8_t* p = out.data();
    // Premultiplied channels stay premultiplied under a weighted sum with weights adding up to 1.
    for (size_t i = 0; i < out.byteSize(); i += 4) {
        // The 50 rounds to nearest: (200, 100, 50) gives 9550 / 100 = 95. No channel exceeds
        // alpha, so neither does l.
        uint32_t l = (uint32_t(p[i]) * 10 + uint32_t(p[i + 1]) * 60 + uint32_t(p[i + 2]) * 30 + 50) / 100;
        p[i] = p[i + 1] = p[i + 2] = uint8_t(l);
    }
    return out;
}

}  // namespace engine
