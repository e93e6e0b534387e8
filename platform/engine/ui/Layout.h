#pragma once

// A panel: an optional background (a solid colour with its own opacity, a two-colour vertical
// gradient, or a picture, scale9 optional), optional clipping of its children to its content
// rectangle, and an optional layout of its children (vertical: top to bottom; horizontal: left to
// right; absolute: left as placed). `Panel` is the same class.
//
// Touch is off by default; a touch-enabled panel swallows touches over it.

#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Layout : public Widget {
public:
    enum class BackGroundColorType { None, Solid, Gradient };
    enum class Type { Absolute, Vertical, Horizontal };

    static RefPtr<Layout> create();
    Layout();

    void setBackGroundColorType(BackGroundColorType t) { changeTo(colorType_, t); }
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(Color3B c) { changeTo(color1_, c); }
    // Gradient from start (top) to end (bottom).
    void setBackGroundColor(Color3B start, Color3B end)
    {
        changeTo(color1_, start);
        changeTo(color2_, end);
    }
    Color3B getBackGroundColor() const { return color1_; }
    Color3B getBackGroundEndColor() const { return color2_; }
    void setBackGroundColorOpacity(uint8_t o) { changeTo(colorOpacity_, o); }
    uint8_t getBackGroundColorOpacity() const { return colorOpacity_; }

    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::Local);
    void removeBackGroundImage()
    {
        background_.clear();
        markDirty();
    }
    const Picture& getBackGroundImage() const { return background_; }
    const std::string& getBackGroundImageFile() const { return background_.name(); }
    void setBackGroundImageScale9Enabled(bool on) { changeTo(bgScale9_, on); }
    bool isBackGroundImageScale9Enabled() const { return bgScale9_; }
    void setBackGroundImageCapInsets(const Insets& caps) { changeTo(bgCaps_, caps); }
    const Insets& getBackGroundImageCapInsets() const { return bgCaps_; }
    void setBackGroundImageOpacity(uint8_t o) { changeTo(bgOpacity_, o); }
    uint8_t getBackGroundImageOpacity() const { return bgOpacity_; }
    void setBackGroundImageColor(Color3B c) { changeTo(bgColor_, c); }
    Color3B getBackGroundImageColor() const { return bgColor_; }

    void setClippingEnabled(bool on) { changeTo(clipping_, on); }
    bool isClippingEnabled() const { return clipping_; }
    bool clipsChildren() const override { return clipping_; }

    void setLayoutType(Type t);
    Type getLayoutType() const { return layoutType_; }
    // Places the children now by the layout type (nothing for Absolute).
    virtual void forceDoLayout();
    void requestDoLayout() { forceDoLayout(); }

    void draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const override;
    const char* typeName() const override { return "Layout"; }

protected:
    RefPtr<Node> cloneSelf() const override;
    void copyLayoutProperties(const Layout& src);

private:
    BackGroundColorType colorType_ = BackGroundColorType::None;
    Color3B color1_ = Color3B::white();
    Color3B color2_ = Color3B::white();
    uint8_t colorOpacity_ = 255;
    Picture background_;
    bool bgScale9_ = false;
    Insets bgCaps_;
    uint8_t bgOpacity_ = 255;
    Color3B bgColor_ = Color3B::white();
    bool clipping_ = false;
    Type layoutType_ = Type::Absolute;
};

using Panel = Layout;

}  // namespace engine::ui
