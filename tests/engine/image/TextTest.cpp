/*
 * Follows text from bytes to pixels: UTF-8 decoding, breaking and placing lines, then drawing
 * glyphs with a colour and an outline. Expected positions are computed from the loaded font's own
 * advances and line height, so they hold whatever the exact metrics are, but a CJK font must be
 * installed. Font providers that return nothing or junk force the fallback font, and the captured
 * log shows that this is reported once.
 */
#include <gtest/gtest.h>

#include <limits>

#include "TestSupport.h"
#include "engine/image/Canvas.h"
#include "engine/image/Font.h"
#include "engine/image/TextLayout.h"
#include "engine/image/Utf8.h"

namespace engine {
namespace {

using test::LogCapture;

TEST(Utf8, InvalidSequencesBecomeOneReplacementEachAndDecodingResumes)
{
    struct Case {
        const char* name;
        std::string in;
        std::u32string want;
    };
    // A sequence cut short counts as one error, so e4 b8 gives one replacement. A byte that cannot
    // follow its lead ends the sequence at once: after e0 an 80 is not allowed, so e0, 80 and af
    // give three. The literals are split before b because it is a hex digit and would otherwise
    // join the escape.
    const Case cases[] = {
        {"ascii", "ab", U"ab"},
        {"cjk", "\xe4\xb8\xad\xe6\x96\x87", U"中文"},
        {"four bytes", "\xf0\x9f\x80\x84", U"\U0001F004"},
        {"stray continuation", "a\x80" "b", U"a\uFFFDb"},
        {"overlong slash", "\xc0\xaf", U"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xe0\x80\xaf", U"\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"cut at end", "a\xe4\xb8", U"a\uFFFD"},
        {"cut before ascii", "\xe4\xb8" "b", U"\uFFFDb"},
        {"lead byte F5", "\xf5" "a", U"\uFFFDa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeUtf8(c.in), c.want);
    }
    // Covers sequences of one, three and four bytes in both directions.
    EXPECT_EQ(decodeUtf8(encodeUtf8(U"a中\U0001F004")), U"a中\U0001F004");
}

class TextFixture : public testing::Test {
protected:
    // Every font name resolves to the CJK font the machine carries, so widths are the font's own.
    FontManager fonts{[](const std::string&) { return std::vector<uint8_t>{}; }};
    // Members are initialised in the order declared, so fonts must stay above this line. Tests
    // assert the pointer before they use it.
    FontPtr font = fonts.font(test::kCjkFont, 20);

    int width(std::string_view s) { return int(measureText(font, s).width); }

    std::vector<std::string> lines(const TextLayout& l)
    {
        // Sized by the line count and not by the glyphs, so a blank line, which has no glyphs,
        // still appears as an empty string. Each line's text relies on the glyphs being in reading
        // order.
        std::vector<std::u32string> out(size_t(l.lineCount()));
        for (const auto& g : l.glyphs) out[size_t(g.line)].push_back(g.codePoint);
        std::vector<std::string> utf8;
        for (auto& s : out) utf8.push_back(encodeUtf8(s));
        return utf8;
    }
};

TEST_F(TextFixture, LinesBreakOnSpacesForLatinAndBetweenCjkCharacters)
{
    ASSERT_TRUE(font) << "install fonts-wqy-microhei";
    struct Case {
        const char* name;
        std::string text;
        std::string fitsExactly;  // the max line width is this text's width
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"no wrap", "aaa bbb", "", {"aaa bbb"}},
        {"break after space", "aaa bbb ccc", "aaa bbb", {"aaa bbb", "ccc"}},
        {"spaces at the break are dropped", "aaa    aaa", "aaa", {"aaa", "aaa"}},
        {"long word breaks inside", "abcdefgh", "abc", {"abc", "def", "gh"}},
        {"cjk anywhere", "中文字符测试啊", "中文字", {"中文字", "符测试", "啊"}},
        {"latin then cjk", "ab中文", "ab中", {"ab中", "文"}},
        {"explicit newline", "ab\n\ncd", "", {"ab", "", "cd"}},
        {"newline and wrap", "aaa aaa\nc", "aaa", {"aaa", "aaa", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutOptions o;
        // Zero means no limit. Otherwise the limit is exactly the width of the sample text, so a
        // line that just fits must not be broken.
        o.maxLineWidth = c.fitsExactly.empty() ? 0.f : float(width(c.fitsExactly));
        TextLayout l = layoutText(font, c.text, o);
        EXPECT_EQ(lines(l), c.want);
        // Blank lines take up height too: "ab\n\ncd" is three line heights tall.
        EXPECT_EQ(l.textHeight, int(c.want.size()) * font->lineHeight());
    }
}

TEST_F(TextFixture, MeasuringAndAlignmentUseGlyphAdvances)
{
    ASSERT_TRUE(font);
    int a = font->glyph('a').advance, b = font->glyph('b').advance, zh = font->glyph(U'中').advance;
    EXPECT_EQ(width("ab中"), a + b + zh);
    EXPECT_EQ(width("ab  "), a + b) << "trailing spaces do not count";
    EXPECT_EQ(measureText(font, "").height, 0);

    struct Case {
        HAlign h;
        VAlign v;
        int x, top;
    };
    // What the text leaves free in the 100x60 box. Centring takes half of it in whole pixels, so
    // 75 free would start the text at 37.
    const int free = 100 - (a + b), vfree = 60 - font->lineHeight();
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, 0, 0},
        {HAlign::Center, VAlign::Center, free / 2, vfree / 2},
        {HAlign::Right, VAlign::Bottom, free, vfree},
    };
    for (const auto& c : cases) {
        LayoutOptions o;
        o.hAlign = c.h;
        o.vAlign = c.v;
        o.box = {100, 60};
        TextLayout l = layoutText(font, "ab", o);
        ASSERT_EQ(l.glyphs.size(), 2u);
        EXPECT_EQ(l.glyphs[0].x, c.x);
        EXPECT_EQ(l.glyphs[1].x, c.x + a);
        // Positions grow downwards, and the baseline lies one ascender below the top of the line.
        EXPECT_EQ(l.glyphs[0].baseline, c.top + font->ascender());
        EXPECT_EQ(l.box, Size(100, 60));
    }
}

TEST_F(TextFixture, AbsurdSizesFromDescriptionsAreTamed)
{
    ASSERT_TRUE(font);
    LayoutOptions o;
    o.maxLineWidth = -5;
    // NaN fails every comparison, so a plain range check could let it through. The width falls
    // back to that of the text, while the negative line width above counts as no limit and keeps
    // "ab cd" on one line.
    o.box = {std::numeric_limits<float>::quiet_NaN(), 1e30f};
    o.hAlign = HAlign::Right;
    o.vAlign = VAlign::Bottom;
    TextLayout l = layoutText(font, "ab cd", o);
    EXPECT_EQ(lines(l), (std::vector<std::string>{"ab cd"}));
    EXPECT_EQ(l.box.width, float(l.textWidth));
    EXPECT_TRUE(renderText(l, {255, 255, 255, 255}).empty()) << "a box taller than any picture is refused";
}

TEST(Fonts, MissingFontFallsBackToCjkOnceAndRendersChinese)
{
    LogCapture log;
    FontManager fonts{[](const std::string&) { return std::vector<uint8_t>{}; }};
    FontPtr f = fonts.font("font/fangzhengjian.ttf", 30);
    ASSERT_TRUE(f) << "install fonts-wqy-microhei";
    EXPECT_EQ(f->path(), fonts.fallbackPath());
    // The same missing font in another size must fall back again without a second log line.
    EXPECT_EQ(fonts.font("font/fangzhengjian.ttf", 24)->pixelSize(), 24);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("font/fangzhengjian.ttf"), std::string::npos);

    const Glyph& g = f->glyph(U'中');
    EXPECT_GT(g.width, 0);
    EXPECT_GT(g.height, 0);
    EXPECT_GT(*std::max_element(g.coverage.begin(), g.coverage.end()), 200);
    // Comparing addresses shows that the second lookup returns the stored glyph, and that the
    // reference taken earlier still points to it.
    EXPECT_EQ(&f->glyph(U'中'), &g) << "the glyph is rasterised once";

    Image img = renderText(layoutText(f, "中"), {255, 0, 0, 255});
    ASSERT_FALSE(img.empty());
    // Pixels on the edge of a stroke are only partly covered and so not pure red; one fully
    // covered pixel is enough.
    bool solidRed = false;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) solidRed |= img.pixel(x, y) == Color4B(255, 0, 0, 255);
    EXPECT_TRUE(solidRed) << "full coverage gives the exact colour";
}

TEST(Fonts, UnreadableFontBytesFallBackWithoutCrashing)
{
    LogCapture log;
    // Unlike the missing font above, this one yields bytes, so the failure comes when they are
    // opened as a font.
    FontManager fonts{[](const std::string&) { return std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}; }};
    FontPtr f = fonts.font("font/broken.ttf", 20);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->path(), fonts.fallbackPath());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("font/broken.ttf"), std::string::npos);
}

TEST(Fonts, OutlineGrowsTheBitmapAndSitsUnderTheText)
{
    FontManager fonts;
    FontPtr f = fonts.font("", 24);
    ASSERT_TRUE(f);
    TextLayout l = layoutText(f, "中");
    Image plain = renderText(l, {255, 255, 255, 255});
    Image outlined = renderText(l, {255, 255, 255, 255}, {{0, 0, 255, 255}, 2});
    // An outline of 2 adds 2 pixels on each side, so 4 to both width and height.
    EXPECT_EQ(outlined.width(), plain.width() + 4);
    EXPECT_EQ(outlined.height(), plain.height() + 4);
    bool blue = false;
    // Pure blue can come only from the outline, since the text itself is white.
    for (int y = 0; y < outlined.height(); ++y)
        for (int x = 0; x < outlined.width(); ++x) blue |= outlined.pixel(x, y) == Color4B(0, 0, 255, 255);
    EXPECT_TRUE(blue);
}

}  // namespace
}  // namespace engine
