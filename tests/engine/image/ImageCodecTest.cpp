/*
 * Tests decoding and encoding of images on bytes made in memory, so no sample pictures are needed.
 * PNGs are put together by hand from integers, checksummed chunks and zlib data, which allows
 * colour types, sizes and damage that an ordinary encoder would not produce; JPEGs come from
 * libjpeg. The tests then check exact pixels for PNG, close ones for JPEG, and an empty image with
 * one log line for broken input.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TestSupport.h"
#include "engine/image/Image.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

using test::LogCapture;

// A PNG assembled chunk by chunk, so each case states its exact colour type, depth and palette.
struct PngSpec {
    // Written to the header as they are and never checked against scanlines, so a test can claim a
    // size its data does not fill.
    uint32_t width, height;
    uint8_t depth, colourType;
    std::vector<uint8_t> scanlines;  // each row starts with filter byte 0
    // Left empty, the chunk is not written.
    std::vector<uint8_t> palette, trns;
};

// PNG integers are big-endian: 0x01020304 is appended as 01 02 03 04. The shift is signed so that
// the loop can end below zero.
void putBE(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// Appends length, type, data and checksum. The length counts the data alone, while the CRC covers
// type and data, which is why those two are joined first. Empty data is valid and gives length 0,
// as IEND needs.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    putBE(out, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putBE(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

std::vector<uint8_t> buildPng(const PngSpec& s)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    putBE(ihdr, s.width);
    putBE(ihdr, s.height);
    // The three zeros are the compression method, the filter method and no interlacing.
    ihdr.insert(ihdr.end(), {s.depth, s.colourType, 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    // PNG requires the palette before tRNS, and both before IDAT.
    if (!s.palette.empty()) chunk(out, "PLTE", s.palette);
    if (!s.trns.empty()) chunk(out, "tRNS", s.trns);
    // This is the worst-case size; compress replaces it with the real one, and without the resize
    // below the chunk would carry trailing padding.
    uLongf len = compressBound(uLong(s.scanlines.size()));
    std::vector<uint8_t> z(len);
    compress(z.data(), &len, s.scanlines.data(), uLong(s.scanlines.size()));
    z.resize(len);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

std::vector<Color4B> straightPixels(const Image& img)
{
    std::vector<Color4B> px;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) px.push_back(img.straightPixel(x, y));
    return px;
}

TEST(ImageCodec, PngRoundTripKeepsPremultipliedPixelsExactly)
{
    Image img(3, 2);
    // PNG stores straight colour, so low alphas are the hard cases. Red 200 at alpha 77
    // premultiplies to about 60, is written as about 199 and must come back as 60. The original
    // 200 is lost; the premultiplied value is what has to survive.
    const Color4B colours[6] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {10, 20, 30, 1},
                                {0, 0, 0, 0},     {200, 100, 50, 77}, {255, 255, 255, 254}};
    for (int i = 0; i < 6; ++i) img.setStraightPixel(i % 3, i / 3, colours[i]);

    std::vector<uint8_t> png = img.encodePng();
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(decodeImage(png, "round.png"), img);

    const testsupport::TempFolder scratch("image");
    auto path = scratch.fsPath() / "roundtrip.png";
    ASSERT_TRUE(img.saveToFile(path.string()));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(decodeImage(bytes, path.string()), img);
}

TEST(ImageCodec, PngColourTypesDecodeToStraightRgba)
{
    struct Case {
        const char* name;
        PngSpec spec;
        // Fully transparent pixels are expected as all zeros, since premultiplying wipes out their
        // colour.
        std::vector<Color4B> expected;
    };
    // Samples under 8 bits are packed from the top bit down: 1010 gives white, black, white,
    // black, and the rest of the byte is padding. In the palette case tRNS lists two alphas, so
    // entry 1 is transparent and entry 2, past the list, stays opaque. For grey, tRNS is one
    // 16-bit value, here 7, and samples equal to it turn transparent. A 16-bit 0x8080 becomes 128.
    const Case cases[] = {
        {"grey 1-bit", {4, 1, 1, 0, {0, 0b1010'0000}, {}, {}},
         {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}}},
        {"grey 8-bit with tRNS", {2, 1, 8, 0, {0, 7, 200}, {}, {0, 7}},
         {{0, 0, 0, 0}, {200, 200, 200, 255}}},
        {"palette 2-bit with tRNS", {3, 1, 2, 3, {0, 0b00'01'10'00}, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {255, 0}},
         {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 255, 255}}},
        {"grey+alpha 16-bit", {1, 1, 16, 4, {0, 0x80, 0x80, 0xff, 0xff}, {}, {}}, {{128, 128, 128, 255}}},
        {"rgb 16-bit", {1, 1, 16, 2, {0, 0xff, 0xff, 0x00, 0x00, 0x80, 0x80}, {}, {}}, {{255, 0, 128, 255}}},
        {"rgba 8-bit", {1, 1, 8, 6, {0, 255, 0, 0, 128}, {}, {}}, {{255, 0, 0, 128}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image img = decodeImage(buildPng(c.spec), c.name);
        ASSERT_EQ(img.width(), int(c.spec.width));
        ASSERT_EQ(img.height(), int(c.spec.height));
        EXPECT_EQ(straightPixels(img), c.expected);
    }
}

std::vector<uint8_t> tinyJpeg(int w, int h)
{
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            p[0] = x < w / 2 ? 255 : 0;  // red left half, blue right half
            p[1] = 0;
            p[2] = x < w / 2 ? 0 : 255;
        }
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // Set before the compressor is created, because creation can already report errors through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one itself and leaves freeing it to the caller.
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that must be set first, and the quality after.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = &rgb[size_t(c.next_scanline) * size_t(w) * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // The buffer and size are final only after jpeg_finish_compress.
    std::vector<uint8_t> out(buf, buf + size);
    jpeg_destroy_compress(&c);
    std::free(buf);
    return out;
}

TEST(ImageCodec, JpegDecodesOpaqueRgb)
{
    Image img = decodeImage(tinyJpeg(16, 8), "tiny.jpg");
    ASSERT_EQ(img.width(), 16);
    ASSERT_EQ(img.height(), 8);
    // JPEG is lossy, so each colour channel may be off by 12, but alpha must be exactly 255. The
    // pixels checked lie well away from the red and blue border between columns 7 and 8, where
    // colours bleed.
    auto near = [](Color4B c, Color4B e) {
        return std::abs(c.r - e.r) <= 12 && std::abs(c.g - e.g) <= 12 && std::abs(c.b - e.b) <= 12 && c.a == 255;
    };
    EXPECT_TRUE(near(img.pixel(1, 1), {255, 0, 0, 255}));
    EXPECT_TRUE(near(img.pixel(14, 6), {0, 0, 255, 255}));
}

TEST(ImageCodec, MalformedBytesGiveEmptyImageAndOneLineNamingTheFile)
{
    std::vector<uint8_t> png = buildPng({2, 2, 8, 2, std::vector<uint8_t>(14, 9), {}, {}});
    std::vector<uint8_t> jpeg = tinyJpeg(16, 16);
    // Both helpers take a copy, so the same source bytes serve several cases.
    auto cut = [](std::vector<uint8_t> v, size_t n) { v.resize(n); return v; };
    // Used at offset 20, after 8 bytes of signature, 4 of length, 4 of type and 4 of width: the
    // height's top byte, which the stored CRC covers.
    auto flip = [](std::vector<uint8_t> v, size_t at) { v[at] ^= 0x40; return v; };
    // The header claims 40 GB of RGBA while the data holds a single pixel.
    std::vector<uint8_t> huge = buildPng({100000, 100000, 8, 6, {0, 1, 2, 3, 4}, {}, {}});
    // A whole grey picture within the side limit but over the pixel cap: only the cap refuses it.
    constexpr uint32_t kOver = 5000;
    // Stops the build if the limits change so that this picture would no longer test the pixel cap
    // alone.
    static_assert(kOver <= uint32_t(Image::kMaxSide) && int64_t(kOver) * kOver > Image::kMaxDecodedPixels);
    // Each of the 5000 rows has one filter byte more than its samples.
    std::vector<uint8_t> overCap = buildPng({kOver, kOver, 8, 0, std::vector<uint8_t>(size_t(kOver) * (kOver + 1), 0), {}, {}});

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty.png", {}},
        {"garbage.png", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"signature-only.png", cut(png, 8)},
        {"truncated.png", cut(png, png.size() / 2)},
        {"bad-crc.png", flip(png, 20)},
        {"huge.png", huge},
        {"5000x5000.png", overCap},
        {"truncated.jpg", cut(jpeg, jpeg.size() / 2)},
        {"soi-only.jpg", {0xff, 0xd8, 0xff}},
        {"garbage-after-soi.jpg", {0xff, 0xd8, 0xff, 0x00, 0x11, 0x22, 0x33, 0x44}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Image img = decodeImage(c.bytes, c.name);
        EXPECT_TRUE(img.empty());
        // Must be an ASSERT, since the next line reads the first entry.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.name), std::string::npos) << log.lines[0];
    }
}

TEST(ImageCodec, GreyUsesCardLumaAndKeepsAlpha)
{
    Image img(2, 1);
    img.setStraightPixel(0, 0, {100, 200, 50, 255});
    img.setStraightPixel(1, 0, {255, 255, 255, 0});
    Image g = greyImage(img);
    // The weights are 0.1 for red, 0.6 for green and 0.3 for blue; with red and blue swapped the
    // result would be 155.
    EXPECT_EQ(g.pixel(0, 0), Color4B(145, 145, 145, 255));  // 10 + 120 + 15
    EXPECT_EQ(g.pixel(1, 0), Color4B(0, 0, 0, 0));
}

}  // namespace
}  // namespace engine
