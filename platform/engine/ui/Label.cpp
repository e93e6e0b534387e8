/*
 * Text passes through two cached stages, a layout that measures it and a bitmap rasterised from
 * that layout. Setters that affect measurement drop both stages and measure again at once, so the
 * content size follows; an outline change drops only the bitmap. Rasterising waits for draw, which
 * also retries the layout with the renderer's fonts if none could be built earlier. The caches are
 * mutable because the const draw and bounds calls fill them.
 */
#include "engine/ui/Label.h"

#include <cmath>

#include "engine/image/Canvas.h"
#include "engine/image/Utf8.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ResourceContext.h"

namespace engine {

namespace {
// Multiplies two 0..255 values as fractions of 255, rounding to nearest: 128 and 128 give 16511 /
// 255 = 64, and 255 leaves the other value unchanged.
uint8_t mul255(int a, int b) { return static_cast<uint8_t>((a * b + 127) / 255); }
}  // namespace

RefPtr<Label> Label::create()
{
    auto l = make<Label>();
    l->setAnchorPoint({0.5f, 0.5f});
    return l;
}

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                   Size dimensions, HAlign hAlign, VAlign vAlign)
{
    auto l = create();
    // The fields are written directly, not through the setters, so the text is measured once at
    // the end instead of after each value.
    l->text_ = text;
    l->fontFile_ = fontFile;
    l->fontSize_ = fontSize > 0 ? fontSize : 1;
    l->dimensions_ = dimensions;
    l->hAlign_ = hAlign;
    l->vAlign_ = vAlign;
    l->invalidateLayout();
    return l;
}

// Decodes the whole string on each call, so the cost grows with the text.
size_t Label::getStringLength() const { return decodeUtf8(text_).size(); }

void Label::setString(const std::string& text)
{
    if (text == text_) return;
    text_ = text;
    invalidateLayout();
}

void Label::setFontName(const std::string& fontFile)
{
    if (fontFile == fontFile_) return;
    fontFile_ = fontFile;
    invalidateLayout();
}

void Label::setFontSize(float size)
{
    if (!(size > 0)) size = 1;  // a zero or negative size would open no font at all
    if (size == fontSize_) return;
    fontSize_ = size;
    invalidateLayout();
}

void Label::setTTFConfig(const std::string& fontFile, float fontSize)
{
    setFontName(fontFile);
    setFontSize(fontSize);
}

void Label::setMaxLineWidth(float width)
{
    if (width == maxLineWidth_) return;
    maxLineWidth_ = width;
    invalidateLayout();
}

void Label::setDimensions(float width, float height)
{
    Size d(width, height);
    if (d == dimensions_) return;
    dimensions_ = d;
    invalidateLayout();
}

void Label::setWidth(float width) { setDimensions(width, dimensions_.height); }

void Label::setAlignment(HAlign h, VAlign v)
{
    setHorizontalAlignment(h);
    setVerticalAlignment(v);
}

void Label::setHorizontalAlignment(HAlign h)
{
    if (h == hAlign_) return;
    hAlign_ = h;
    invalidateLayout();
}

void Label::setVerticalAlignment(VAlign v)
{
    if (v == vAlign_) return;
    vAlign_ = v;
    invalidateLayout();
}

void Label::setTextColor(Color4B c)
{
    if (c == textColor_) return;
    textColor_ = c;
    // The layout stays valid, since colour does not affect measurement.
    markDirty();
    // Without an outline the bitmap is white and tinted when drawn.
    if (outline_.size > 0) bitmapValid_ = false;
}

void Label::enableOutline(Color4B color, int size)
{
    // 0 turns the outline off, so a negative size does too; 20 becomes 16.
    size = std::max(0, std::min(size, 16));
    if (color == outline_.color && size == outline_.size) return;
    outline_.color = color;
    outline_.size = size;
    bitmapValid_ = false;
    markDirty();
}

void Label::invalidateLayout()
{
    layoutValid_ = false;
    bitmapValid_ = false;
    markDirty();
    // This must come after the flags are cleared: ensureLayout returns early while layoutValid_ is
    // set, and the old box would become the content size.
    updateContentSize();
}

void Label::updateContentSize()
{
    // With no font manager or no usable font the content size keeps its last value and the layout
    // stays invalid, to be tried again on the next use.
    if (ensureLayout(ResourceContext::fonts())) setContentSize(layout_.box);
}

bool Label::ensureLayout(FontManager* fonts) const
{
    if (layoutValid_) return true;
    if (!fonts) return false;
    // Fonts are opened at whole sizes of at least 1: 17.6 opens 18, and 0.3 rounds to 0 and is
    // raised to 1.
    FontPtr font = fonts->font(fontFile_, std::max(1, int(std::lround(fontSize_))));
    if (!font) return false;
    LayoutOptions o;
    // A fixed width wraps too, as a box narrower than the text would otherwise cut it.
    o.maxLineWidth = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    o.hAlign = hAlign_;
    o.vAlign = vAlign_;
    o.box = dimensions_;
    layout_ = layoutText(font, text_, o);
    ++layoutCount_;
    layoutValid_ = true;
    // Any existing bitmap was drawn from the previous layout.
    bitmapValid_ = false;
    return true;
}

const TextLayout* Label::layout() const
{
    return ensureLayout(ResourceContext::fonts()) ? &layout_ : nullptr;
}

void Label::ensureBitmap() const
{
    // Callers must have a valid layout first, as the bitmap is rendered from layout_ without a
    // check.
    if (bitmapValid_) return;
    Color4B ink = outline_.size > 0 ? textColor_ : Color4B(255, 255, 255, 255);
    bitmap_ = renderText(layout_, ink, outline_);
    ++rasterCount_;
    bitmapValid_ = true;
}

void Label::draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const
{
    if (text_.empty()) return;
    if (!ensureLayout(&r.fonts())) return;
    ensureBitmap();
    if (bitmap_.empty()) return;
    DrawStyle style;
    if (outline_.size > 0) {
        style.opacity = opacity;
        style.color = color;
    } else {
        // Text colour and alpha are applied here because the bitmap is plain white; in the outline
        // branch they are already in the pixels, and applying them again would darken the text.
        style.opacity = mul255(opacity, textColor_.a);
        style.color = Color3B(mul255(color.r, textColor_.r), mul255(color.g, textColor_.g), mul255(color.b, textColor_.b));
    }
    const float o = float(outline_.size);
    // The bitmap is larger than the text box by the outline on each side. Shifting it back by that
    // much keeps the text itself at the node's origin.
    r.canvas().drawImage(bitmap_, r.screen(world) * AffineTransform::translation(-o, -o), style);
}

Rect Label::drawBounds(Renderer& r) const
{
    if (text_.empty() || !ensureLayout(&r.fonts())) return {};
    // The bitmap: the box in whole pixels with the outline round it, drawn from (-o, -o).
    const float o = float(outline_.size);
    // A box of 100.4 x 30 with an outline of 2 gives {-2, -2, 105, 34}.
    return {-o, -o, std::ceil(layout_.box.width) + 2 * o, std::ceil(layout_.box.height) + 2 * o};
}

void Label::copyLabelProperties(const Label& src)
{
    copyNodeProperties(src);
    text_ = src.text_;
    fontFile_ = src.fontFile_;
    fontSize_ = src.fontSize_;
    maxLineWidth_ = src.maxLineWidth_;
    dimensions_ = src.dimensions_;
    hAlign_ = src.hAlign_;
    vAlign_ = src.vAlign_;
    textColor_ = src.textColor_;
    outline_ = src.outline_;
    // The layout is shared by value; the copy renders its own bitmap when first drawn.
    layout_ = src.layout_;
    // If the source had no valid layout, the copy builds its own on first use. Its raster and
    // layout counters start from zero.
    layoutValid_ = src.layoutValid_;
}

RefPtr<Node> Label::cloneSelf() const
{
    auto l = make<Label>();
    l->copyLabelProperties(*this);
    return l;
}

}  // namespace engine
