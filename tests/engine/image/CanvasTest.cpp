#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "TestSupport.h"
#include "engine/image/Canvas.h"
#include "engine/image/Font.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

using test::LogCapture;

const Color4B kBlack{0, 0, 0, 255};

// Pixel i of a test picture is (i, 255 - i, 7, 255): every pixel tells where it came from.
Image numbered(int w, int h)
{
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, {uint8_t(y * w + x), uint8_t(255 - (y * w + x)), 7, 255});
    return img;
}

// Rows of the canvas as text: '.' untouched black, otherwise the picture index as a letter from 'a'.
std::vector<std::string> picture(const Canvas& c)
{
    std::vector<std::string> rows;
    for (int y = 0; y < c.height(); ++y) {
        std::string r;
        for (int x = 0; x < c.width(); ++x) {
            Color4B p = c.image().pixel(x, y);
            r += p == kBlack ? '.' : p.b == 7 ? char('a' + p.r) : '?';
        }
        rows.push_back(r);
    }
    return rows;
}

TEST(Canvas, BlitAtOffsetLandsYUpWithRowsFlipped)
{
    Canvas c(8, 6);
    c.clear(kBlack);
    c.drawImage(numbered(4, 4), AffineTransform::translation(2, 1));
    // The picture's top row (a..d) sits highest on screen: rows 1..4 from the top, columns 2..5.
    std::vector<std::string> want = {
        "........", "..abcd..", "..efgh..", "..ijkl..", "..mnop..", "........",
    };
    EXPECT_EQ(picture(c), want);
}

TEST(Canvas, TransformsMapPicturePixelsAtTheNearestPixelWithSmoothingOff)
{
    struct Case {
        const char* name;
        AffineTransform t;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        // 90 degrees counter-clockwise about the origin, then moved into view.
        {"rotate 90", AffineTransform{0, 1, -1, 0, 3, 0}, {"....", ".cf.", ".be.", ".ad."}},
        {"scale x2", AffineTransform{2, 0, 0, 2, 0, 0}, {"aabbcc", "aabbcc", "ddeeff", "ddeeff"}},
        {"mirror x", AffineTransform{-1, 0, 0, 1, 3, 2}, {"cba...", "fed...", "......", "......"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(int(k.want[0].size()), int(k.want.size()));
        c.setSmoothScaling(false);
        c.clear(kBlack);
        c.drawImage(numbered(3, 2), k.t);
        EXPECT_EQ(picture(c), k.want);
    }
}

// A row of two pixels, red 0 and red 255 (alpha 255, or 128 premultiplied), shown four times wider.
Image twoPixels(uint8_t alpha)
{
    Image img(2, 1);
    img.setStraightPixel(0, 0, {0, 0, 0, alpha});
    img.setStraightPixel(1, 0, {255, 0, 0, alpha});
    return img;
}

TEST(Canvas, ScaledPicturesBlendTheTwoNearestPixels)
{
    struct Case {
        const char* name;
        uint8_t alpha;
        AffineTransform t;
        std::vector<int> red;  // red of each canvas column, left to right
    };
    // Column x samples source x' = (x + 0.5) / 4 - 0.5 between the centres of pixels 0 and 1; the
    // edges repeat the edge pixel.
    const Case cases[] = {
        {"four times wider", 255, {4, 0, 0, 1, 0, 0}, {0, 0, 31, 95, 159, 223, 255, 255}},
        {"half transparent stays premultiplied", 128, {4, 0, 0, 1, 0, 0}, {0, 0, 16, 48, 80, 112, 128, 128}},
        {"mirrored", 255, {-4, 0, 0, 1, 8, 0}, {255, 255, 223, 159, 95, 31, 0, 0}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(8, 1);
        c.clear({0, 0, 0, 0});
        c.drawImage(twoPixels(k.alpha), k.t);
        for (int x = 0; x < 8; ++x) {
            const uint8_t* p = c.image().data() + size_t(x) * 4;  // premultiplied bytes
            EXPECT_EQ(int(p[0]), k.red[size_t(x)]) << "column " << x;
            EXPECT_LE(p[0], p[3]) << "column " << x;
            EXPECT_EQ(int(p[3]), int(k.alpha)) << "column " << x;
        }
    }
}

TEST(Canvas, ScaledBlendingIsTheSameOnEveryPathThroughTheCanvas)
{
    // A soft-edged picture (upright and turned, scaled) and a translucent fill over a patterned
    // background, drawn once plainly (several pixels a step where the machine can) and once through an
    // all-letting mask (one at a time): the same bits.
    Image pic(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) pic.setStraightPixel(x, y, {uint8_t(50 * x), uint8_t(90 * y), 200, uint8_t(60 + 45 * x)});
    auto background = [](Canvas& c) {
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) c.image().setPixel(x, y, {uint8_t(x * 9), uint8_t(y * 7), 40, 255});
    };
    const AffineTransform t{2.3f, 0, 0, 1.7f, 0.4f, 0.2f};
    Canvas plain(13, 7), masked(13, 7);
    background(plain);
    background(masked);
    const AffineTransform turned{1.9f, 1.1f, -1.1f, 1.9f, 7, 0};
    auto draw = [&](Canvas& c) {
        c.drawImage(pic, t);
        c.drawImage(pic, turned);
        c.fillRect({1, 1, 11, 5}, {}, {200, 30, 90, 77});
    };
    draw(plain);
    masked.beginStencil(1.0f);
    masked.fillRect({0, 0, 13, 7}, {}, {255, 255, 255, 255});
    masked.beginMaskedContent(false);
    draw(masked);
    masked.endMask();
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) EXPECT_EQ(plain.image().pixel(x, y), masked.image().pixel(x, y)) << x << "," << y;
}

TEST(Canvas, AScaleOfOneCopiesPixelsExactly)
{
    // Upright, mirrored and turned a half: every output pixel is one source pixel.
    const AffineTransform ts[] = {{1, 0, 0, 1, 1, 1}, {-1, 0, 0, 1, 4, 1}, {-1, 0, 0, -1, 4, 3}};
    for (const auto& t : ts) {
        Canvas c(5, 4);
        c.clear(kBlack);
        c.drawImage(numbered(3, 2), t);
        for (const std::string& row : picture(c))
            for (char ch : row) EXPECT_TRUE(ch == '.' || (ch >= 'a' && ch <= 'f')) << row;
    }
}

TEST(Canvas, AScaledFrameNeverTakesPixelsFromOutsideItsRectangle)
{
    // A green 2x2 frame in a red sheet, shown three times larger and turned: only green shows.
    Image sheet(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            sheet.setStraightPixel(x, y, x >= 2 && x < 4 && y >= 2 && y < 4 ? Color4B(0, 255, 0, 255) : Color4B(255, 0, 0, 255));
    for (const AffineTransform& t : {AffineTransform{3, 0, 0, 3, 1, 1}, AffineTransform{2.6f, 1.5f, -1.5f, 2.6f, 6, 0}}) {
        Canvas c(10, 10);
        c.clear({0, 0, 0, 0});
        c.drawImageRect(sheet, {2, 2, 2, 2}, t);
        int drawn = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const Color4B p = c.image().pixel(x, y);
                if (p.a == 0) continue;
                ++drawn;
                EXPECT_EQ(p, Color4B(0, 255, 0, 255)) << x << "," << y;
            }
        EXPECT_GT(drawn, 20);
    }
}

TEST(Canvas, BlendingOpacityAndTintFollowTheDocumentedArithmetic)
{
    struct Case {
        const char* name;
        Color4B dst, srcStraight;
        DrawStyle style;
        Color4B want;
    };
    const Case cases[] = {
        {"half alpha over blue", {0, 0, 255, 255}, {255, 0, 0, 128}, {}, {128, 0, 127, 255}},
        {"opaque replaces", {0, 0, 255, 255}, {10, 20, 30, 255}, {}, {10, 20, 30, 255}},
        {"opacity 128", {0, 0, 255, 255}, {255, 0, 0, 255}, {128, Color3B::white()}, {128, 0, 127, 255}},
        {"tint multiplies rgb", {0, 0, 0, 255}, {255, 255, 255, 255}, {255, {255, 128, 0}}, {255, 128, 0, 255}},
        {"tint and opacity", {0, 0, 0, 255}, {200, 200, 200, 255}, {51, {255, 0, 255}}, {40, 0, 40, 255}},
        {"transparent leaves dst", {1, 2, 3, 255}, {255, 255, 255, 0}, {}, {1, 2, 3, 255}},
        {"over transparent dst", {0, 0, 0, 0}, {255, 0, 0, 128}, {}, {128, 0, 0, 128}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(1, 1);
        c.clear(k.dst);
        Image src(1, 1);
        src.setStraightPixel(0, 0, k.srcStraight);
        c.drawImage(src, {}, k.style);
        EXPECT_EQ(c.image().pixel(0, 0), k.want);
    }
}

TEST(Canvas, NineSliceKeepsCornersUnscaledAndFillsTheMiddle)
{
    Image src = numbered(6, 6);
    Canvas c(12, 10);
    c.clear(kBlack);
    c.drawNineSlice(src, {0, 0, 6, 6}, {2, 2, 2, 2}, {12, 10}, {});
    auto at = [&](int x, int y) { return c.image().pixel(x, y); };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(at(x, y), src.pixel(x, y));                   // top left
            EXPECT_EQ(at(10 + x, y), src.pixel(4 + x, y));          // top right
            EXPECT_EQ(at(x, 8 + y), src.pixel(x, 4 + y));           // bottom left
            EXPECT_EQ(at(10 + x, 8 + y), src.pixel(4 + x, 4 + y));  // bottom right
        }
    // The 2x2 centre of the source (pixels 14, 15, 20, 21) stretched over 8x6: every pixel is a blend
    // of those four, none left black and nothing from the caps round it.
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 10; ++x) {
            Color4B p = at(x, y);
            int i = p.r;
            EXPECT_TRUE(i >= 14 && i <= 21 && p.b == 7) << x << "," << y << " got " << i;
        }
}

TEST(Canvas, ClipRectsIntersectAndPopRestores)
{
    Canvas c(6, 6);
    c.clear(kBlack);
    c.pushClip({1, 1, 4, 4});
    c.pushClip({3, 0, 6, 2});  // intersection: x 3..5, y 1..2 (y-up), rows 4 from the top
    c.fillRect({0, 0, 6, 6}, {}, {255, 0, 0, 255});
    c.popClip();
    c.fillRect({0, 5, 6, 1}, {}, {0, 255, 0, 255});  // top row, cut by the outer clip to nothing
    c.popClip();
    c.fillRect({0, 5, 1, 1}, {}, {0, 0, 255, 255});  // no clip left: top-left corner
    std::vector<std::string> rows;
    for (int y = 0; y < 6; ++y) {
        std::string r;
        for (int x = 0; x < 6; ++x) {
            Color4B p = c.image().pixel(x, y);
            r += p.r == 255 ? 'R' : p.g == 255 ? 'G' : p.b == 255 ? 'B' : '.';
        }
        rows.push_back(r);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"B.....", "......", "......", "......", "...RR.", "......"}));
}

TEST(Canvas, MaskFollowsAlphaThresholdAndInversion)
{
    // Stencil 4x1: alphas 255, 200, 10, 0 across the row.
    Image stencil(4, 1);
    const uint8_t alphas[4] = {255, 200, 10, 0};
    for (int x = 0; x < 4; ++x) stencil.setStraightPixel(x, 0, {255, 255, 255, alphas[x]});
    struct Case {
        const char* name;
        float threshold;
        bool inverted;
        std::string want;
    };
    const Case cases[] = {
        {"threshold 0.5", 0.5f, false, "RR..."},
        {"threshold 0.001", 0.001f, false, "RRR.."},
        {"inverted 0.5", 0.5f, true, "..RRR"},
        {"geometric", 1.0f, false, "RRRR."},
        {"geometric inverted", 1.0f, true, "....R"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(5, 1);
        c.clear(kBlack);
        c.beginStencil(k.threshold);
        c.drawImage(stencil, {});
        c.beginMaskedContent(k.inverted);
        c.fillRect({0, 0, 5, 1}, {}, {255, 0, 0, 255});
        c.endMask();
        std::string got;
        for (int x = 0; x < 5; ++x) got += c.image().pixel(x, 0).r == 255 ? 'R' : '.';
        EXPECT_EQ(got, k.want);
        EXPECT_EQ(c.image().pixel(0, 0).g, 0) << "the stencil itself must not paint";
    }
}

TEST(Canvas, NestedMaskShowsOnlyInsideBoth)
{
    Canvas c(6, 1);
    c.clear(kBlack);
    c.beginStencil(1);
    c.fillRect({0, 0, 4, 1}, {}, {255, 255, 255, 255});
    c.beginMaskedContent(false);
    c.beginStencil(1);
    c.fillRect({2, 0, 4, 1}, {}, {255, 255, 255, 255});
    c.beginMaskedContent(false);
    c.fillRect({0, 0, 6, 1}, {}, {255, 0, 0, 255});
    c.endMask();
    c.endMask();
    c.fillRect({5, 0, 1, 1}, {}, {0, 255, 0, 255});  // masks closed: paints freely
    std::string got;
    for (int x = 0; x < 6; ++x) {
        Color4B p = c.image().pixel(x, 0);
        got += p.r == 255 ? 'R' : p.g == 255 ? 'G' : '.';
    }
    EXPECT_EQ(got, "..RR.G");
}

// A mask begun under a clip is cleared and read inside that clip only: what an earlier mask marked
// elsewhere never shows through a later one, and the content stays inside the clip the mask began in.
TEST(Canvas, AMaskKeepsToTheClipItBeganIn)
{
    const auto row = [](const Canvas& c) {
        std::string got;
        for (int x = 0; x < c.width(); ++x) {
            Color4B p = c.image().pixel(x, 0);
            got += p.r == 255 ? 'R' : p.g == 255 ? 'G' : '.';
        }
        return got;
    };
    struct Case {
        const char* name;
        bool inverted;
        std::string want;
    };
    const Case cases[] = {
        {"marked nowhere", false, ".....G"},
        {"marked nowhere, inverted", true, "..RRRG"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(6, 1);
        c.clear(kBlack);
        // A first mask over the whole row marks all of it.
        c.beginStencil(1);
        c.fillRect({0, 0, 6, 1}, {}, {255, 255, 255, 255});
        c.beginMaskedContent(false);
        c.endMask();
        // A second, under a clip of columns 2-4, marks nothing.
        c.pushClip({2, 0, 3, 1});
        c.beginStencil(1);
        c.beginMaskedContent(k.inverted);
        c.popClip();
        c.fillRect({0, 0, 6, 1}, {}, {255, 0, 0, 255});
        c.endMask();
        c.fillRect({5, 0, 1, 1}, {}, {0, 255, 0, 255});  // mask closed: paints freely
        EXPECT_EQ(row(c), k.want);
    }
    // Nested under two clips (columns 1-5, then 0-3): the inner stencil marks columns 2-5 but only
    // its clip's part counts, and the content shows inside both masks and the inner clip.
    Canvas c(6, 1);
    c.clear(kBlack);
    c.pushClip({1, 0, 5, 1});
    c.beginStencil(1);
    c.fillRect({0, 0, 6, 1}, {}, {255, 255, 255, 255});
    c.beginMaskedContent(false);
    c.pushClip({0, 0, 4, 1});
    c.beginStencil(1);
    c.fillRect({2, 0, 4, 1}, {}, {255, 255, 255, 255});
    c.beginMaskedContent(false);
    c.popClip();
    c.fillRect({0, 0, 6, 1}, {}, {255, 0, 0, 255});
    c.endMask();
    c.endMask();
    c.popClip();
    EXPECT_EQ(row(c), "..RR..");
}

TEST(Canvas, RotatedAndTrimmedFramesDrawLikeTheUprightPicture)
{
    Image upright = numbered(3, 2);
    // The sheet keeps the picture turned 90 degrees clockwise at (1, 1): 2 wide, 3 tall.
    Image sheet(5, 5);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) sheet.setPixel(1 + (2 - 1 - y), 1 + x, upright.pixel(x, y));
    Image flat(5, 5);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) flat.setPixel(2 + x, 3 + y, upright.pixel(x, y));

    struct Case {
        const char* name;
        SpriteFrame frame;
    };
    auto tex = [](Image i) { return std::make_shared<const Texture>("sheet", std::move(i)); };
    const Case cases[] = {
        {"rotated", {"r", tex(sheet), {1, 1, 3, 2}, true, {1, 0}, {4, 3}}},
        {"plain", {"p", tex(flat), {2, 3, 3, 2}, false, {1, 0}, {4, 3}}},
    };
    Canvas want(6, 5);
    want.clear(kBlack);
    // Trimmed 3x2 at offset (1, 0) from the top of a 4x3 original: local x 1..4, y 1..3.
    want.drawImage(upright, AffineTransform::translation(2 + 1, 1 + 1));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(6, 5);
        c.clear(kBlack);
        c.drawFrame(k.frame, AffineTransform::translation(2, 1));
        EXPECT_EQ(picture(c), picture(want));
    }
}

TEST(Canvas, DegenerateDrawsPaintNothingAndDoNotCrash)
{
    Image src = numbered(4, 4);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Canvas c(4, 4);
    c.clear(kBlack);
    c.drawImage(src, AffineTransform{0, 0, 0, 0, 1, 1});          // scaled to zero
    c.drawImage(src, AffineTransform{nan, 0, 0, 1, 0, 0});        // broken transform
    c.drawImage(src, AffineTransform::translation(-1e9f, 3e9f));  // far away
    c.drawImage(Image(), {});
    c.drawImageRect(src, {10, 10, 4, 4}, {});  // outside the picture
    c.drawImageRect(src, {-2, -2, 3, 3}, {});  // partly outside: only (0,0) survives, at local (2, 0)
    std::vector<std::string> rows = picture(c);
    rows[3][2] = rows[3][2] == 'a' ? '*' : rows[3][2];
    c.clear(kBlack);
    EXPECT_EQ(rows, (std::vector<std::string>{"....", "....", "....", "..*."}));
}

TEST(Canvas, PlaceholderIsOutlinedAndLabelled)
{
    FontManager fonts;
    Canvas c(120, 60);
    c.clear(kBlack);
    c.drawPlaceholder({100, 40}, AffineTransform::translation(10, 10), "GameDDZ/none.png", fonts.font("", 12));
    EXPECT_EQ(c.image().pixel(10, 49), Color4B(255, 0, 255, 255));  // bottom-left corner of the outline
    EXPECT_EQ(c.image().pixel(109, 10), Color4B(255, 0, 255, 255)); // top-right corner
    int white = 0;
    for (int y = 12; y < 48; ++y)
        for (int x = 12; x < 108; ++x) white += c.image().pixel(x, y).r > 200 && c.image().pixel(x, y).g > 200;
    EXPECT_GT(white, 20) << "the file name is written inside";
    EXPECT_EQ(c.image().pixel(5, 5), kBlack);
}

TEST(Canvas, CaptureWritesHalfSizePngAndReportsBack)
{
    Canvas c(8, 4);
    c.clear({0, 128, 255, 255});
    const testsupport::TempFolder scratch("canvas");
    auto path = scratch / "shot.png";
    bool called = false, result = false;
    std::string reported;
    EXPECT_TRUE(captureToPng(c, path, 0.5f, [&](bool ok, const std::string& p) {
        called = true;
        result = ok;
        reported = p;
    }));
    EXPECT_TRUE(called && result);
    EXPECT_EQ(reported, path);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image back = decodeImage(bytes, path);
    EXPECT_EQ(back.width(), 4);
    EXPECT_EQ(back.height(), 2);
    EXPECT_EQ(back.pixel(3, 1), Color4B(0, 128, 255, 255));

    LogCapture log;
    result = true;
    EXPECT_FALSE(captureToPng(c, "/nonexistent-dir/x/shot.png", 1.0f, [&](bool ok, const std::string&) { result = ok; }));
    EXPECT_FALSE(result);
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace engine
