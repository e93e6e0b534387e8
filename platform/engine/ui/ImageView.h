#pragma once

// A picture as a widget: a file or a sprite frame, optionally nine-sliced with cap insets. Without
// scale9 the content size follows the picture; with scale9 the picture stretches to the content size
// (which a scale9 view keeps from its creator, or takes from the picture when it has none).

#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

class ImageView : public Widget {
public:
    static RefPtr<ImageView> create();
    static RefPtr<ImageView> create(const std::string& file, TextureResType type = TextureResType::Local);

    void loadTexture(std::string file, TextureResType type = TextureResType::Local);
    const Picture& getPicture() const { return picture_; }
    const std::string& getRenderFile() const { return picture_.name(); }

    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Insets& caps) { changeTo(caps_, caps); }
    const Insets& getCapInsets() const { return caps_; }
    void setFlippedX(bool on) { changeTo(flipX_, on); }
    void setFlippedY(bool on) { changeTo(flipY_, on); }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void setContentSize(Size s) override;
    void draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const override;
    Rect drawBounds(Renderer& r) const override;
    const char* typeName() const override { return "ImageView"; }

protected:
    RefPtr<Node> cloneSelf() const override;

private:
    void adoptPictureSize();

    Picture picture_;
    bool scale9_ = false;
    Insets caps_;
    bool flipX_ = false, flipY_ = false;
};

}  // namespace engine::ui
