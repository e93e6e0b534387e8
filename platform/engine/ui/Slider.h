#pragma once

// A bar with a progress part and a ball. Percent is an integer 0..maxPercent (100 by default).
// A touch that begins on the slider moves the ball to the touch's x and follows the drag; every
// change of percent by touch fires OnPercentChanged (setPercent from code fires nothing).

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

class Slider : public Widget {
public:
    enum class EventType { OnPercentChanged, OnSlideBallDown, OnSlideBallUp, OnSlideBallCancel };
    using Callback = std::function<void(Ref* sender, EventType)>;

    static RefPtr<Slider> create();
    static RefPtr<Slider> create(const std::string& bar, const std::string& ball,
                                 TextureResType type = TextureResType::Local);
    Slider();

    void loadBarTexture(const std::string& file, TextureResType type = TextureResType::Local);
    void loadProgressBarTexture(const std::string& file, TextureResType type = TextureResType::Local);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType type = TextureResType::Local);
    void loadSlidBallTextureNormal(const std::string& file, TextureResType type = TextureResType::Local);
    void loadSlidBallTexturePressed(const std::string& file, TextureResType type = TextureResType::Local);
    void loadSlidBallTextureDisabled(const std::string& file, TextureResType type = TextureResType::Local);
    const Picture& getBarPicture() const { return bar_; }
    const Picture& getProgressBarPicture() const { return progress_; }
    const Picture& getBallNormalPicture() const { return ballNormal_; }

    void setScale9Enabled(bool on) { changeTo(scale9_, on); }
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Insets& caps) { changeTo(caps_, caps); }
    const Insets& getCapInsets() const { return caps_; }

    // Clamped to 0..maxPercent.
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    void setMaxPercent(int max);
    int getMaxPercent() const { return maxPercent_; }
    // The percent a world x maps to (clamped).
    int percentAt(Vec2 world) const;

    void addEventListener(Callback cb) { callback_ = std::move(cb); }

    void setContentSize(Size s) override;
    void draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const override;
    Rect drawBounds(Renderer& r) const override;
    const char* typeName() const override { return "Slider"; }

protected:
    RefPtr<Node> cloneSelf() const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    void setPercentByTouch(int percent);
    void fireEvent(EventType t);

    Picture bar_, progress_, ballNormal_, ballPressed_, ballDisabled_;
    bool scale9_ = false;
    Insets caps_;
    int percent_ = 0;
    int maxPercent_ = 100;
    Callback callback_;
};

}  // namespace engine::ui
