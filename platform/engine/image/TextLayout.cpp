/*
 * Breaks text into lines, places the glyphs and paints them as a premultiplied picture. layoutText
 * sums glyph advances, cuts lines by those sums and then aligns each line in the box. renderText
 * works from that layout alone, whose glyph pointers depend on the font held beside them.
 */
#include "engine/image/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/image/PixelMath.h"
#include "engine/image/Utf8.h"

namespace engine {

namespace {

// U+3000, the ideographic space, also falls in the isCjk range, but it is this test that gets it
// dropped at line ends.
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

bool isCjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Sizes from scene files or callers: NaN, negative and absurd values would overflow the pixel maths.
float sane(float v) { return v > 0 ? std::min(v, 1.0e6f) : 0.f; }

struct Line {
    size_t begin, end;  // code point range, end exclusive
    int width;
};

}  // namespace

TextLayout layoutText(const FontPtr& font, std::string_view utf8, const LayoutOptions& options)
{
    TextLayout out;
    out.font = font;
    // Without a font the layout stays empty, and options.box is not carried over.
    if (!font) return out;
    std::u32string text = decodeUtf8(utf8);
    std::vector<const Glyph*> glyphs(text.size());
    // prefix[i] is the total advance before character i, so a range is measured by one
    // subtraction: advances 10, 12, 9 give 0, 10, 22, 31, and the last two characters measure 31 -
    // 10 = 21.
    std::vector<int> prefix(text.size() + 1, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        // The address is kept, so references from glyph() must stay valid while later characters
        // are looked up. Line-break characters get no glyph and no width.
        glyphs[i] = text[i] == '\n' || text[i] == '\r' ? nullptr : &font->glyph(text[i]);
        prefix[i + 1] = prefix[i] + (glyphs[i] ? glyphs[i]->advance : 0);
    }
    // Trailing spaces neither count toward the width nor are placed: right and centre alignment
    // then line up on the last visible character.
    auto makeLine = [&](size_t b, size_t e) {
        while (e > b && isSpace(text[e - 1])) --e;
        return Line{b, e, prefix[e] - prefix[b]};
    };
    const float maxLine = sane(options.maxLineWidth);
    // At least 1, because 0 means no wrapping: a limit of 0.5 must still wrap.
    const int maxW = maxLine > 0 ? std::max(1, int(std::floor(maxLine))) : 0;

    std::vector<Line> lines;
    size_t p = 0;
    // Equality is let in so that text ending in a line break gets its last, empty line: "ab\n"
    // makes two lines.
    while (p <= text.size()) {
        size_t pe = text.find(U'\n', p);
        if (pe == std::u32string::npos) pe = text.size();
        size_t lineStart = p;
        size_t lastBreak = 0;  // 0 = none (a break at lineStart is never useful)
        size_t i = p;
        while (i < pe) {
            char32_t c = text[i];
            // Requiring i > lineStart leaves at least one character on a line, so the loop
            // advances even when a single glyph is wider than the limit. Spaces may overhang,
            // since makeLine trims them.
            if (maxW && i > lineStart && !isSpace(c) && prefix[i + 1] - prefix[lineStart] > maxW) {
                // With advances of 10 and a limit of 50, "abc defg" overflows at "e"; the last
                // break lies after the space, so "abc" is emitted and the next line starts at "d".
                size_t at = lastBreak > lineStart ? lastBreak : i;
                lines.push_back(makeLine(lineStart, at));
                lineStart = at;
                while (lineStart < pe && isSpace(text[lineStart])) ++lineStart;
                // Steps back to the new line's start, so characters already passed after the break
                // are measured again.
                i = lineStart;
                lastBreak = 0;
                continue;
            }
            if (isSpace(c) || isCjk(c)) lastBreak = i + 1;
            // Before a CJK character too: "abc中" may break between c and 中.
            if (i + 1 < pe && isCjk(text[i + 1])) lastBreak = i + 1;
            ++i;
        }
        lines.push_back(makeLine(lineStart, pe));
        if (pe >= text.size()) break;
        p = pe + 1;
    }

    int lh = font->lineHeight();
    // Empty text still produced one empty line above, but must take no height.
    out.textHeight = text.empty() ? 0 : int(lines.size()) * lh;
    for (auto& l : lines) out.textWidth = std::max(out.textWidth, l.width);
    out.box.width = sane(options.box.width) > 0 ? sane(options.box.width) : float(out.textWidth);
    out.box.height = sane(options.box.height) > 0 ? sane(options.box.height) : float(out.textHeight);
    float vfree = out.box.height - float(out.textHeight);
    // The free space is negative when the text is taller than the box, and then centred text
    // overhangs both edges. floor keeps rounding in one direction: -4.5 becomes -5, where a plain
    // cast would give -4.
    int top = int(std::floor(options.vAlign == VAlign::Top ? 0.f : options.vAlign == VAlign::Center ? vfree / 2 : vfree));
    if (text.empty()) return out;

    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        out.lineWidths.push_back(l.width);
        float hfree = out.box.width - float(l.width);
        int x = int(std::floor(options.hAlign == HAlign::Left ? 0.f : options.hAlign == HAlign::Center ? hfree / 2 : hfree));
        int baseline = top + int(li) * lh + font->ascender();
        for (size_t i = l.begin; i < l.end; ++i) {
            if (!glyphs[i]) continue;
            out.glyphs.push_back({glyphs[i], text[i], x, baseline, int(li)});
            x += glyphs[i]->advance;
        }
    }
    return out;
}

Size measureText(const FontPtr& font, std::string_view utf8, float maxLineWidth)
{
    LayoutOptions o;
    o.maxLineWidth = maxLineWidth;
    TextLayout l = layoutText(font, utf8, o);
    return {float(l.textWidth), float(l.textHeight)};
}

Image renderText(const TextLayout& layout, Color4B color, const TextOutline& outline)
{
    const int pad = std::clamp(outline.size, 0, 64);
    const double bw = std::ceil(double(layout.box.width)), bh = std::ceil(double(layout.box.height));
    // Checked as doubles before the casts below, so the int conversions stay in range; the negated
    // comparisons also refuse NaN.
    if (layout.glyphs.empty() || !(bw > 0) || !(bh > 0) || bw > Image::kMaxSide || bh > Image::kMaxSide) return {};
    int w = int(bw) + 2 * pad;
    int h = int(bh) + 2 * pad;
    Image img(w, h);
    if (img.empty()) return img;

    // Coverage first; overlapping glyph edges keep the stronger value instead of adding up.
    std::vector<uint8_t> cov(size_t(w) * size_t(h), 0);
    for (const auto& pg : layout.glyphs) {
        const Glyph& g = *pg.glyph;
        int gx = pg.x + g.left + pad, gy = pg.baseline - g.top + pad;
        for (int y = 0; y < g.height; ++y) {
            int ty = gy + y;
            if (ty < 0 || ty >= h) continue;
            const uint8_t* src = g.coverage.data() + size_t(y) * size_t(g.width);
            uint8_t* dst = cov.data() + size_t(ty) * size_t(w);
            // Clips the glyph's columns to the picture: at gx 95 in a width of 100, a glyph 8 wide
            // draws columns 0 to 4.
            int x0 = std::max(0, -gx), x1 = std::min(g.width, w - gx);
            for (int x = x0; x < x1; ++x) dst[gx + x] = std::max(dst[gx + x], src[x]);
        }
    }

    uint8_t c[4] = {color.r, color.g, color.b, color.a};
    px::premultiply(c);
    if (pad == 0) {
        for (size_t i = 0; i < cov.size(); ++i) {
            uint32_t a = cov[i];
            if (!a) continue;
            uint8_t* d = img.data() + i * 4;
            // The colour is already premultiplied, so scaling all four channels by the coverage
            // keeps it so.
            for (int k = 0; k < 4; ++k) d[k] = uint8_t(px::mul255(c[k], a));
        }
        return img;
    }

    // Outline: the coverage grown by a disc of the outline radius, drawn under the text.
    std::vector<uint8_t> grown(cov.size(), 0);
    // Squared radius, to test without a root: for size 2 the offset (1,1) gives 2 and is inside,
    // (2,1) gives 5 and is outside.
    const int r2 = pad * pad;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t m = 0;
            // Stops early at 255, as no stronger coverage can follow. The work grows with the
            // square of the outline size.
            for (int dy = -pad; dy <= pad && m < 255; ++dy) {
                int yy = y + dy;
                if (yy < 0 || yy >= h) continue;
                for (int dx = -pad; dx <= pad; ++dx) {
                    int xx = x + dx;
                    if (xx < 0 || xx >= w || dx * dx + dy * dy > r2) continue;
                    m = std::max(m, cov[size_t(yy) * size_t(w) + size_t(xx)]);
                }
            }
            grown[size_t(y) * size_t(w) + size_t(x)] = m;
        }
    uint8_t o[4] = {outline.color.r, outline.color.g, outline.color.b, outline.color.a};
    px::premultiply(o);
    for (size_t i = 0; i < cov.size(); ++i) {
        uint8_t* d = img.data() + i * 4;
        uint32_t ta = cov[i], oa = grown[i];
        uint32_t sa = px::mul255(c[3], ta);
        for (int k = 0; k < 4; ++k) {
            uint32_t s = px::mul255(c[k], ta), u = px::mul255(o[k], oa);
            // Text over outline: the outline keeps only the share the text's alpha leaves free.
            // Opaque text at full coverage hides it, while a translucent text colour lets it show
            // through.
            d[k] = uint8_t(s + px::mul255(u, 255 - sa));
        }
    }
    return img;
}

}  // namespace engine
