/*
 * Draws a string by cutting one cell per byte out of a character map picture. setProperty and
 * setString store the text and resize the widget to one item width per byte; draw then turns each
 * byte into a cell index counted from the start character. The picture is looked up again at draw
 * time if it has no frame yet.
 */
#include "engine/ui/TextAtlas.h"

#include "engine/render/Renderer.h"

namespace engine::ui {

RefPtr<TextAtlas> TextAtlas::create() { return make<TextAtlas>(); }

RefPtr<TextAtlas> TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                    int itemHeight, const std::string& startCharMap)
{
    auto a = make<TextAtlas>();
    a->setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
    return a;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& startCharMap)
{
    markDirty();
    charMap_.set(charMapFile, TextureResType::Local);
    charMap_.resolve();
    // A negative size becomes 0, and draw then returns early.
    itemWidth_ = std::max(0, itemWidth);
    itemHeight_ = std::max(0, itemHeight);
    startChar_ = startCharMap.empty() ? '0' : startCharMap[0];
    text_ = text;
    updateSize();
}

void TextAtlas::setString(const std::string& text)
{
    markDirty();
    text_ = text;
    updateSize();
}

void TextAtlas::updateSize() { setContentSize(Size(float(itemWidth_) * float(text_.size()), float(itemHeight_))); }

void TextAtlas::draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const
{
    if (text_.empty() || itemWidth_ <= 0 || itemHeight_ <= 0) return;
    if (!charMap_.frame()) charMap_.resolve(&r.textures(), &r.frames());
    // With no frame there is no picture size to divide into cells, so the picture handles the
    // whole content area itself.
    if (!charMap_.frame()) {
        charMap_.draw(r, world, getContentSize(), opacity, color);
        return;
    }
    const Size pic = charMap_.size();
    // Whole cells only: a picture 165 wide with items 16 wide has 10 columns.
    const int cols = int(pic.width) / itemWidth_;
    const int rows = int(pic.height) / itemHeight_;
    if (cols <= 0 || rows <= 0) return;
    for (size_t i = 0; i < text_.size(); ++i) {
        // Going through unsigned char keeps bytes above 127 positive. With start '0', the
        // character '7' gives 55 - 48 = 7; in a map of 5 columns that is column 2, row 1.
        const int idx = int(static_cast<unsigned char>(text_[i])) - int(static_cast<unsigned char>(startChar_));
        if (idx < 0 || idx >= cols * rows) continue;
        IntRect part{(idx % cols) * itemWidth_, (idx / cols) * itemHeight_, itemWidth_, itemHeight_};
        charMap_.drawPart(r, world * AffineTransform::translation(float(i) * float(itemWidth_), 0), part,
                          Size(float(itemWidth_), float(itemHeight_)), opacity, color);
    }
}

RefPtr<Node> TextAtlas::cloneSelf() const
{
    auto a = make<TextAtlas>();
    a->copyWidgetProperties(*this);
    a->text_ = text_;
    a->charMap_ = charMap_;
    a->itemWidth_ = itemWidth_;
    a->itemHeight_ = itemHeight_;
    a->startChar_ = startChar_;
    return a;
}

Rect TextAtlas::drawBounds(Renderer&) const
{
    const Size s = getContentSize();
    Rect b = charMap_.paintedRect(s);
    // draw places cells by text length and item size, not by content size, so their area is added
    // in case the two differ.
    if (!text_.empty() && itemWidth_ > 0 && itemHeight_ > 0)
        b = unitePainted(b, Rect(0, 0, float(text_.size()) * float(itemWidth_), float(itemHeight_)));
    return b;
}

}  // namespace engine::ui
