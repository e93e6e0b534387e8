/*
 * Shows a picture filled from one end in proportion to a percentage. The setters keep the content
 * size in step with the picture, which dictates it unless scale9 is on. Drawing derives the filled
 * width from percent and content size, then either nine-slices the whole picture into that width
 * or shows the matching strip of its pixels.
 */
#include "engine/ui/LoadingBar.h"

#include "engine/render/Renderer.h"

#include <cmath>

namespace engine::ui {

RefPtr<LoadingBar> LoadingBar::create() { return make<LoadingBar>(); }

RefPtr<LoadingBar> LoadingBar::create(const std::string& file, TextureResType type, float percent)
{
    auto b = make<LoadingBar>();
    b->loadTexture(file, type);
    b->setPercent(percent);
    return b;
}

void LoadingBar::loadTexture(const std::string& file, TextureResType type)
{
    markDirty();
    if (file.empty()) return;
    picture_.set(file, type);
    const Size cs = getContentSize();
    // An unresolved picture leaves the size alone, and with scale9 a positive size set earlier is
    // kept.
    if (picture_.resolve() && (!scale9_ || !(cs.width > 0 && cs.height > 0))) Widget::setContentSize(picture_.size());
}

void LoadingBar::setPercent(float percent)
{
    if (!(percent >= 0)) percent = 0;  // NaN too
    changeTo(percent_, std::min(percent, 100.0f));
}

void LoadingBar::setScale9Enabled(bool on)
{
    changeTo(scale9_, on);
    if (!on && picture_.resolve()) Widget::setContentSize(picture_.size());
}

void LoadingBar::setContentSize(Size s)
{
    // Without scale9 a resolved picture overrules the requested size.
    if (!scale9_ && picture_.frame()) {
        Widget::setContentSize(picture_.size());
        return;
    }
    Widget::setContentSize(s);
}

void LoadingBar::draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const
{
    const float f = percent_ / 100;
    if (!(f > 0) || picture_.empty()) return;
    const Size s = getContentSize();
    const float w = s.width * f;
    const float x = direction_ == Direction::Left ? 0 : s.width - w;
    const AffineTransform at = world * AffineTransform::translation(x, 0);
    if (scale9_) {
        Picture::Options o;
        o.scale9 = true;
        o.caps = caps_;
        picture_.draw(r, at, Size(w, s.height), opacity, color, o);
        return;
    }
    if (!picture_.frame()) picture_.resolve(&r.textures(), &r.frames());
    // A missing picture shows its placeholder over the whole bar, not only the filled part.
    if (!picture_.frame()) {
        picture_.draw(r, world, s, opacity, color);
        return;
    }
    const Size p = picture_.size();
    // At 25% a picture 200 pixels wide gives pw = 50; px is 0 for Left and 150 for Right, in step
    // with the shift x of the target.
    const int pw = int(std::lround(p.width * f));
    const int px = direction_ == Direction::Left ? 0 : int(p.width) - pw;
    picture_.drawPart(r, at, IntRect{px, 0, pw, int(p.height)}, Size(w, s.height), opacity, color);
}

RefPtr<Node> LoadingBar::cloneSelf() const
{
    auto b = make<LoadingBar>();
    b->copyWidgetProperties(*this);
    b->picture_ = picture_;
    b->direction_ = direction_;
    b->percent_ = percent_;
    b->scale9_ = scale9_;
    b->caps_ = caps_;
    return b;
}

// Covers the full bar whatever the percent, so it holds for any fill.
Rect LoadingBar::drawBounds(Renderer&) const { return picture_.paintedRect(getContentSize()); }

}  // namespace engine::ui
