/*
 * Keeps a widget's content size and its picture in step. Loading a file, switching scale9 off and
 * resizing each choose between the picture's own size and the requested one, while drawing and the
 * painted bounds both start from the same shownSize result.
 */
#include "engine/ui/ImageView.h"

#include "engine/render/Renderer.h"

namespace engine::ui {

RefPtr<ImageView> ImageView::create() { return make<ImageView>(); }

RefPtr<ImageView> ImageView::create(const std::string& file, TextureResType type)
{
    auto v = make<ImageView>();
    v->loadTexture(file, type);
    return v;
}

void ImageView::loadTexture(std::string file, TextureResType type)
{
    markDirty();
    // An empty name leaves the current picture and size as they are.
    if (file.empty()) return;
    picture_.set(std::move(file), type);
    adoptPictureSize();
}

void ImageView::adoptPictureSize()
{
    if (!picture_.resolve()) return;
    const Size cs = getContentSize();
    // A scale9 view keeps its size only if both sides are positive: 200x50 stays, 200x0 takes the
    // picture's size. The call goes straight to Widget to skip the override below.
    if (!scale9_ || !(cs.width > 0 && cs.height > 0)) Widget::setContentSize(picture_.size());
}

void ImageView::setScale9Enabled(bool on)
{
    changeTo(scale9_, on);
    // The stretched size is given up here.
    if (!on) adoptPictureSize();
}

void ImageView::setContentSize(Size s)
{
    // Without scale9 the size is the picture's, once the picture is known.
    if (!scale9_ && picture_.frame() && isIgnoreContentAdaptWithSize()) {
        Widget::setContentSize(picture_.size());
        return;
    }
    Widget::setContentSize(s);
}

void ImageView::draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const
{
    const Size target = picture_.shownSize(r, getContentSize());
    Picture::Options o;
    o.scale9 = scale9_;
    o.caps = caps_;
    o.flipX = flipX_;
    o.flipY = flipY_;
    picture_.draw(r, world, target, opacity, color, o);
}

RefPtr<Node> ImageView::cloneSelf() const
{
    auto v = make<ImageView>();
    v->copyWidgetProperties(*this);
    v->picture_ = picture_;
    v->scale9_ = scale9_;
    v->caps_ = caps_;
    v->flipX_ = flipX_;
    v->flipY_ = flipY_;
    return v;
}

Rect ImageView::drawBounds(Renderer& r) const
{
    const Size target = picture_.shownSize(r, getContentSize());
    return picture_.paintedRect(target);
}

}  // namespace engine::ui
