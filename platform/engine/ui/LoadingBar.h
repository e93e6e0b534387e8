#pragma once

// A progress bar: the picture shown from one end up to percent (0..100, a float). Without scale9 the
// picture is cut; with scale9 it is nine-sliced to the filled width.

#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

class LoadingBar : public Widget {
public:
    enum class Direction { Left, Right };  // the end the bar grows from

    static RefPtr<LoadingBar> create();
    static RefPtr<LoadingBar> create(const std::string& file, TextureResType type = TextureResType::Local,
                                     float percent = 0);

    void loadTexture(const std::string& file, TextureResType type = TextureResType::Local);
    const Picture& getPicture() const { return picture_; }
    void setDirection(Direction d) { changeTo(direction_, d); }
    Direction getDirection() const { return direction_; }
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Insets& caps) { changeTo(caps_, caps); }
    const Insets& getCapInsets() const { return caps_; }

    void setContentSize(Size s) override;
    void draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const override;
    Rect drawBounds(Renderer& r) const override;
    const char* typeName() const override { return "LoadingBar"; }

protected:
    RefPtr<Node> cloneSelf() const override;

private:
    Picture picture_;
    Direction direction_ = Direction::Left;
    float percent_ = 100;
    bool scale9_ = false;
    Insets caps_;
};

}  // namespace engine::ui
