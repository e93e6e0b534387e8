#pragma once

// A button: normal, pressed and disabled pictures (files or sprite frames), an optional title, and
// scale9 with cap insets. Without scale9 the content size follows the normal picture; with scale9 the
// pictures stretch to the content size. A missing pressed or disabled picture shows the normal one.
// Pressed zoom (off by default) draws the pictures scaled by the zoom scale while pressed.

#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Button : public Widget {
public:
    static RefPtr<Button> create();
    static RefPtr<Button> create(const std::string& normal, const std::string& pressed = "",
                                 const std::string& disabled = "", TextureResType type = TextureResType::Local);
    Button();

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "",
                      TextureResType type = TextureResType::Local);
    void loadTextureNormal(std::string file, TextureResType type = TextureResType::Local);
    void loadTexturePressed(std::string file, TextureResType type = TextureResType::Local);
    void loadTextureDisabled(std::string file, TextureResType type = TextureResType::Local);
    const Picture& getNormalPicture() const { return normal_; }
    const Picture& getPressedPicture() const { return pressed_; }
    const Picture& getDisabledPicture() const { return disabled_; }

    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    // One set of caps for the three pictures.
    void setCapInsets(const Insets& caps) { changeTo(caps_, caps); }
    const Insets& getCapInsets() const { return caps_; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const std::string& fontFile);
    const std::string& getTitleFontName() const;
    void setTitleColor(Color3B c);
    Color3B getTitleColor() const;
    // The title label, centred; created with the button and rebuilt by clone.
    Label* getTitleLabel() const { return title_.get(); }

    void setPressedActionEnabled(bool on) { changeTo(pressedAction_, on); }
    bool isPressedActionEnabled() const { return pressedAction_; }
    void setZoomScale(float s) { changeTo(zoomScale_, s); }
    float getZoomScale() const { return zoomScale_; }

    void setContentSize(Size s) override;
    void draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const override;
    Rect drawBounds(Renderer& r) const override;
    // The picture the state shows, its size and the pressed zoom.
    const Picture& shownPicture(Renderer& r, Size& target, AffineTransform& zoom) const;
    const char* typeName() const override { return "Button"; }

protected:
    RefPtr<Node> cloneSelf() const override;
    void copyButtonProperties(const Button& src);

private:
    void adoptNormalSize();
    void layoutTitle();

    Picture normal_, pressed_, disabled_;
    bool scale9_ = false;
    Insets caps_;
    bool pressedAction_ = false;
    float zoomScale_ = 0.1f;  // pressed scale is 1 + zoomScale
    RefPtr<Label> title_;
};

}  // namespace engine::ui
