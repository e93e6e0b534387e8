#pragma once

// TrueType text as a node, laid out with TextLayout. The content size is the measured text (or the
// dimensions when set), the same for the same text, font and size.
//
// Caching: the layout and its bitmap live in the node and are built again only when the text, the
// font, the size, the wrapping/box/alignment or the outline changes. The bitmap is rendered white and
// tinted with the text colour at draw time, so a colour change costs nothing (with an outline the
// colours are baked in and a colour change renders again).

#include <cstdint>
#include <string>

#include "engine/core/Node.h"
#include "engine/image/Image.h"
#include "engine/image/TextLayout.h"

namespace engine {

class FontManager;

class Label : public Node {
public:
    static RefPtr<Label> create();
    // An empty font file means the system (fallback) font.
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                       Size dimensions = {}, HAlign hAlign = HAlign::Left,
                                       VAlign vAlign = VAlign::Top);
    static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& fontName,
                                              float fontSize)
    {
        return createWithTTF(text, fontName, fontSize);
    }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Number of characters (code points), not bytes.
    size_t getStringLength() const;

    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const { return fontFile_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTTFConfig(const std::string& fontFile, float fontSize);

    // 0: no wrapping.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    // A fixed box; 0 in a dimension takes the text's extent. setWidth wraps at the width too.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float width);
    float getWidth() const { return dimensions_.width; }
    void setHeight(float height) { setDimensions(dimensions_.width, height); }

    void setAlignment(HAlign h) { setHorizontalAlignment(h); }
    void setAlignment(HAlign h, VAlign v);
    void setHorizontalAlignment(HAlign h);
    void setVerticalAlignment(VAlign v);
    HAlign getHorizontalAlignment() const { return hAlign_; }
    VAlign getVerticalAlignment() const { return vAlign_; }

    void setTextColor(Color4B c);
    Color4B getTextColor() const { return textColor_; }
    void enableOutline(Color4B color, int size = 1);
    void disableOutline() { enableOutline(outline_.color, 0); }
    bool isOutlineEnabled() const { return outline_.size > 0; }
    const TextOutline& getOutline() const { return outline_; }

    // The laid-out text, built now if it is out of date (needs the fonts; null when none).
    const TextLayout* layout() const;
    // How many times the text was rasterised into a bitmap; the cache's witness for tests.
    uint64_t rasterCount() const { return rasterCount_; }
    uint64_t layoutCount() const { return layoutCount_; }

    void draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const override;
    Rect drawBounds(Renderer& r) const override;
    const char* typeName() const override { return "Label"; }

protected:
    RefPtr<Node> cloneSelf() const override;
    void copyLabelProperties(const Label& src);

private:
    void invalidateLayout();
    bool ensureLayout(FontManager* fonts) const;
    void ensureBitmap() const;
    void updateContentSize();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 24;
    float maxLineWidth_ = 0;
    Size dimensions_;
    HAlign hAlign_ = HAlign::Left;
    VAlign vAlign_ = VAlign::Top;
    Color4B textColor_{255, 255, 255, 255};
    TextOutline outline_;

    mutable TextLayout layout_;
    mutable bool layoutValid_ = false;
    mutable Image bitmap_;
    mutable bool bitmapValid_ = false;
    mutable uint64_t rasterCount_ = 0;
    mutable uint64_t layoutCount_ = 0;
};

}  // namespace engine
