#pragma once

// A picture as a node: from a file (through the texture cache), a sprite frame name, a frame or a
// texture. The content size follows the picture; a missing picture keeps the size it was asked for
// (100x100 when none) and draws the canvas placeholder labelled with the file name.

#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Picture.h"

namespace engine {

class Sprite : public Node {
public:
    static RefPtr<Sprite> create();
    static RefPtr<Sprite> create(const std::string& file);
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFramePtr frame);
    static RefPtr<Sprite> createWithTexture(TexturePtr texture);

    void setTexture(const std::string& file);
    void setTexture(TexturePtr texture);
    void setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(SpriteFramePtr frame);
    // The file or frame name as given; a texture's key.
    const std::string& getFileName() const { return picture_.name(); }
    TextureResType getResourceType() const { return picture_.type(); }
    bool isPictureMissing() const { return picture_.isMissing(); }
    const Picture& picture() const { return picture_; }

    void setFlippedX(bool on) { changeTo(flipX_, on); }
    void setFlippedY(bool on) { changeTo(flipY_, on); }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const override;
    Rect drawBounds(Renderer& r) const override;
    bool drawDisc(Renderer& r, Vec2& centre, float& radius) const override;
    const char* typeName() const override { return "Sprite"; }

protected:
    RefPtr<Node> cloneSelf() const override;

private:
    void adoptPictureSize();

    Picture picture_;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
