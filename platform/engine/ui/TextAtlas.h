#pragma once

// Digits and signs drawn from a character map picture: cells of itemWidth x itemHeight, read left
// to right then top to bottom, the first cell being startCharMap. Characters outside the map are
// skipped but keep their cell's width.

#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class TextAtlas : public Widget {
public:
    static RefPtr<TextAtlas> create();
    static RefPtr<TextAtlas> create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                    int itemHeight, const std::string& startCharMap);

    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    size_t getStringLength() const { return text_.size(); }
    const std::string& getCharMapFile() const { return charMap_.name(); }
    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }
    char getStartChar() const { return startChar_; }

    void draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const override;
    Rect drawBounds(Renderer& r) const override;
    const char* typeName() const override { return "TextAtlas"; }

protected:
    RefPtr<Node> cloneSelf() const override;

private:
    void updateSize();

    std::string text_;
    Picture charMap_;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    char startChar_ = '0';
};

}  // namespace engine::ui
