#pragma once

// Lays a UTF-8 text out in lines. Lines break at "\n", and, when a maximum line width is given,
// after spaces (Latin words stay whole) or between any two characters where one is CJK; a word longer
// than the line breaks between characters. Spaces at a break are dropped and do not count toward the
// width. Coordinates are picture-style: origin at the top left of the box, y down.
//
// A label keeps the layout and its rendered bitmap and lays out again only when its text, font or
// size changes; layout and rendering are the costly parts, drawing a cached bitmap is a blit.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/image/Font.h"
#include "engine/image/Image.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct LayoutOptions {
    float maxLineWidth = 0;  // 0: no wrapping
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    Size box;                // 0 in a dimension: the text's own extent
};

struct PlacedGlyph {
    const Glyph* glyph = nullptr;
    char32_t codePoint = 0;
    int x = 0;         // pen position
    int baseline = 0;  // baseline y, down from the top of the box
    int line = 0;
};

struct TextLayout {
    FontPtr font;  // keeps the glyphs alive
    std::vector<PlacedGlyph> glyphs;
    std::vector<int> lineWidths;
    int textWidth = 0;   // widest line
    int textHeight = 0;  // lines * line height
    Size box;            // the aligned box: options.box, or the text extent where 0
    int lineCount() const { return int(lineWidths.size()); }
};

TextLayout layoutText(const FontPtr& font, std::string_view utf8, const LayoutOptions& options = {});
Size measureText(const FontPtr& font, std::string_view utf8, float maxLineWidth = 0);

struct TextOutline {
    Color4B color{0, 0, 0, 255};
    int size = 0;  // pixels; 0 = none
};

// Renders into a premultiplied picture of the box (grown by the outline size on every side). Draw it
// white and tint it with the canvas colour to let one bitmap serve every colour.
Image renderText(const TextLayout& layout, Color4B color, const TextOutline& outline = {});

}  // namespace engine
