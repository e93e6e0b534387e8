/*
 * Keeps a Label child and a widget in step: each setter below changes the label first, then copies
 * the label's new content size to the widget. Without the second step, hit tests would go on using
 * the old size.
 */
#include "engine/ui/Text.h"

namespace engine::ui {

RefPtr<Text> Text::create() { return make<Text>(); }

RefPtr<Text> Text::create(const std::string& text, const std::string& fontName, float fontSize)
{
    auto t = make<Text>();
    t->label_->setTTFConfig(fontName, fontSize);
    t->setString(text);
    return t;
}

Text::Text()
{
    label_ = Label::create();
    label_->setAnchorPoint({0, 0});
    label_->setCloneExcluded(true);
    addChild(label_);
}

void Text::updateSize() { setContentSize(label_->getContentSize()); }

void Text::setString(const std::string& text)
{
    label_->setString(text);
    updateSize();
}

void Text::setFontSize(float size)
{
    label_->setFontSize(size);
    updateSize();
}

void Text::setFontName(const std::string& name)
{
    label_->setFontName(name);
    updateSize();
}

void Text::setTextAreaSize(Size s)
{
    label_->setDimensions(s.width, s.height);
    updateSize();
}

void Text::setTextHorizontalAlignment(HAlign h)
{
    label_->setHorizontalAlignment(h);
    updateSize();
}

void Text::setTextVerticalAlignment(VAlign v)
{
    label_->setVerticalAlignment(v);
    updateSize();
}

RefPtr<Node> Text::cloneSelf() const
{
    auto t = make<Text>();
    t->copyWidgetProperties(*this);
    // make<Text>() has already run the constructor, which adds a new label. That one is removed so
    // the copy ends up with just the clone of the source's label, at the same local z-order.
    t->removeChild(t->label_);
    t->label_ = RefPtr<Label>(static_cast<Label*>(label_->clone().get()));
    t->addChild(t->label_, label_->getLocalZOrder());
    return t;
}

}  // namespace engine::ui
