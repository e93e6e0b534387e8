/*
 * Draws a background picture and, when selected, a cross over it, both stretched to the content
 * size. A click arrives at releaseUpEvent, which flips the state and then tells the listener. The
 * content size comes from the background, or from the cross if there is no usable size yet, so the
 * order of loading matters.
 */
#include "engine/ui/CheckBox.h"

#include "engine/render/Renderer.h"

namespace engine::ui {

RefPtr<CheckBox> CheckBox::create() { return make<CheckBox>(); }

RefPtr<CheckBox> CheckBox::create(const std::string& background, const std::string& cross, TextureResType type)
{
    auto c = make<CheckBox>();
    // The background goes first so that its size wins; the cross supplies one when the background
    // could not be resolved.
    c->loadTextureBackGround(background, type);
    c->loadTextureFrontCross(cross, type);
    return c;
}

CheckBox::CheckBox() { setTouchEnabled(true); }

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type)
{
    loadTextureBackGround(background, type);
    loadTextureBackGroundSelected(backgroundSelected, type);
    loadTextureFrontCross(cross, type);
    loadTextureBackGroundDisabled(backgroundDisabled, type);
    loadTextureFrontCrossDisabled(crossDisabled, type);
}

void CheckBox::loadTextureBackGround(std::string file, TextureResType type)
{
    markDirty();
    // An empty name keeps the current picture, which lets loadTextures be given a partial set.
    if (file.empty()) return;
    background_.set(std::move(file), type);
    if (background_.resolve()) setContentSize(background_.size());
}

void CheckBox::loadTextureBackGroundSelected(const std::string& file, TextureResType type)
{
    markDirty();
    if (!file.empty()) backgroundSelected_.set(file, type);
}

void CheckBox::loadTextureFrontCross(std::string file, TextureResType type)
{
    markDirty();
    if (file.empty()) return;
    cross_.set(std::move(file), type);
    const Size cs = getContentSize();
    // With a 40x40 background already loaded, a 24x24 cross leaves the size at 40x40; on a box
    // still 0x0 it sets 24x24.
    if (!(cs.width > 0 && cs.height > 0) && cross_.resolve()) setContentSize(cross_.size());
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& file, TextureResType type)
{
    markDirty();
    if (!file.empty()) backgroundDisabled_.set(file, type);
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& file, TextureResType type)
{
    markDirty();
    if (!file.empty()) crossDisabled_.set(file, type);
}

void CheckBox::releaseUpEvent()
{
    // The base handler or the listener may drop the last outside reference to this box, so one is
    // held until the end.
    RefPtr<CheckBox> hold(this);
    Widget::releaseUpEvent();
    // Flipped before the listener runs, so isSelected already agrees with the event it receives.
    selected_ = !selected_;
    if (callback_) {
        // Called through a copy, as the listener may replace callback_ while it is running.
        Callback cb = callback_;
        cb(this, selected_ ? EventType::Selected : EventType::Unselected);
    }
}

void CheckBox::draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const
{
    const Size s = getContentSize();
    const bool off = !isEnabled() || !isBright();
    const Picture* bg = &background_;
    // A disabled box without a disabled background falls back to the normal one, never to the
    // selected one. While enabled, the selected background also serves as the pressed look.
    if (off && !backgroundDisabled_.empty())
        bg = &backgroundDisabled_;
    else if ((isHighlighted() || selected_) && !backgroundSelected_.empty() && !off)
        bg = &backgroundSelected_;
    bg->draw(r, world, s, opacity, color);
    if (selected_) {
        const Picture* cross = (off && !crossDisabled_.empty()) ? &crossDisabled_ : &cross_;
        cross->draw(r, world, s, opacity, color);
    }
}

// Copies the pictures and the selected state, but not callback_; a clone needs its own
// addEventListener call.
RefPtr<Node> CheckBox::cloneSelf() const
{
    auto c = make<CheckBox>();
    c->copyWidgetProperties(*this);
    c->background_ = background_;
    c->backgroundSelected_ = backgroundSelected_;
    c->cross_ = cross_;
    c->backgroundDisabled_ = backgroundDisabled_;
    c->crossDisabled_ = crossDisabled_;
    c->selected_ = selected_;
    return c;
}

Rect CheckBox::drawBounds(Renderer&) const
{
    const Size s = getContentSize();
    Rect b;
    // Covers the five pictures whatever the state, so the bounds do not shrink or grow when the
    // box is toggled, pressed or disabled.
    for (const Picture* p : {&background_, &backgroundSelected_, &cross_, &backgroundDisabled_, &crossDisabled_})
        b = unitePainted(b, p->paintedRect(s));
    return b;
}

}  // namespace engine::ui
