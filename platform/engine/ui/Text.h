#pragma once

// A Label inside a widget, so a text can be touchable. The content size is the label's (the area
// size when one is set). Touch is off by default, as for every widget.

#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Text : public Widget {
public:
    static RefPtr<Text> create();
    static RefPtr<Text> create(const std::string& text, const std::string& fontName, float fontSize);
    Text();

    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    size_t getStringLength() const { return label_->getStringLength(); }
    void setFontSize(float size);
    float getFontSize() const { return label_->getFontSize(); }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return label_->getFontName(); }
    void setTextColor(Color4B c) { label_->setTextColor(c); }
    Color4B getTextColor() const { return label_->getTextColor(); }
    // Zero: the text's own extent.
    void setTextAreaSize(Size s);
    Size getTextAreaSize() const { return label_->getDimensions(); }
    void setTextHorizontalAlignment(HAlign h);
    HAlign getTextHorizontalAlignment() const { return label_->getHorizontalAlignment(); }
    void setTextVerticalAlignment(VAlign v);
    VAlign getTextVerticalAlignment() const { return label_->getVerticalAlignment(); }
    void enableOutline(Color4B color, int size = 1) { label_->enableOutline(color, size); }
    void disableOutline() { label_->disableOutline(); }

    Label* getLabel() const { return label_.get(); }
    // Re-reads the label's measured size (after the fonts became available).
    void updateSize();

    const char* typeName() const override { return "Text"; }

protected:
    RefPtr<Node> cloneSelf() const override;

private:
    RefPtr<Label> label_;
};

}  // namespace engine::ui
