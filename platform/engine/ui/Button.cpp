/*
 * Draws a button from one of three pictures, chosen by the widget's enabled, bright and
 * highlighted state, with a title label as a child on top. Loading the normal picture can change
 * the content size, and each size change made here centres the title again. draw and drawBounds
 * both go through shownPicture, so the painted picture and the reported bounds agree on state,
 * size and zoom.
 */
#include "engine/ui/Button.h"

#include "engine/render/Renderer.h"

namespace engine::ui {

RefPtr<Button> Button::create() { return make<Button>(); }

RefPtr<Button> Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                              TextureResType type)
{
    auto b = make<Button>();
    b->loadTextures(normal, pressed, disabled, type);
    return b;
}

Button::Button()
{
    setTouchEnabled(true);
    title_ = Label::create();
    // Kept out of the general child cloning, since copyButtonProperties clones the title itself;
    // otherwise a clone could end up with two.
    title_->setCloneExcluded(true);
    title_->setFontSize(14);
    addChild(title_, 1);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type)
{
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(std::string file, TextureResType type)
{
    markDirty();
    // An empty name keeps the picture already loaded, so create can be called with the normal
    // picture alone.
    if (file.empty()) return;
    normal_.set(std::move(file), type);
    adoptNormalSize();
}

void Button::loadTexturePressed(std::string file, TextureResType type)
{
    markDirty();
    if (file.empty()) return;
    pressed_.set(std::move(file), type);
    pressed_.resolve();
}

void Button::loadTextureDisabled(std::string file, TextureResType type)
{
    markDirty();
    if (file.empty()) return;
    disabled_.set(std::move(file), type);
    disabled_.resolve();
}

// Leaves the size alone when the normal picture does not resolve. With scale9 on, a size set
// earlier wins: 200x60 stays, while 0x60 is replaced by the picture's size.
void Button::adoptNormalSize()
{
    if (!normal_.resolve()) return;
    const Size cs = getContentSize();
    if (!scale9_ || !(cs.width > 0 && cs.height > 0)) Widget::setContentSize(normal_.size());
    layoutTitle();
}

void Button::setScale9Enabled(bool on)
{
    changeTo(scale9_, on);
    // Turning scale9 off drops the stretched size and returns to the picture's own; turning it on
    // keeps the current size.
    if (!on) adoptNormalSize();
}

void Button::setContentSize(Size s)
{
    Widget::setContentSize(s);
    layoutTitle();
}

void Button::layoutTitle()
{
    if (!title_) return;
    const Size s = getContentSize();
    title_->setPosition(s.width / 2, s.height / 2);
}

void Button::setTitleText(const std::string& text)
{
    title_->setString(text);
    layoutTitle();
}

const std::string& Button::getTitleText() const { return title_->getString(); }
void Button::setTitleFontSize(float size) { title_->setFontSize(size); }
float Button::getTitleFontSize() const { return title_->getFontSize(); }
void Button::setTitleFontName(const std::string& fontFile) { title_->setFontName(fontFile); }
const std::string& Button::getTitleFontName() const { return title_->getFontName(); }
// The colour has no alpha of its own, so the label's present alpha is carried over.
void Button::setTitleColor(Color3B c) { title_->setTextColor(Color4B(c, title_->getTextColor().a)); }

Color3B Button::getTitleColor() const
{
    const Color4B c = title_->getTextColor();
    return {c.r, c.g, c.b};
}

const Picture& Button::shownPicture(Renderer& r, Size& target, AffineTransform& zoom) const
{
    const Picture* pic = &normal_;
    // The disabled state is tested first, so a disabled or dimmed button without a disabled
    // picture shows the normal one even while highlighted.
    if (!isEnabled() || !isBright()) {
        if (!disabled_.empty()) pic = &disabled_;
    } else if (isHighlighted() && !pressed_.empty()) {
        pic = &pressed_;
    }
    target = pic->shownSize(r, getContentSize());
    zoom = AffineTransform::identity();
    if (pressedAction_ && isHighlighted() && isEnabled()) {
        // Zoom about the centre, as the title sits there.
        const float z = 1 + zoomScale_;
        // The offset keeps the centre fixed: at width 100 and zoomScale_ 0.1, z is 1.1 and the
        // offset -5, so 0..100 becomes -5..105 and 50 stays at 50.
        zoom = AffineTransform{z, 0, 0, z, target.width * (1 - z) / 2, target.height * (1 - z) / 2};
    }
    return *pic;
}

Rect Button::drawBounds(Renderer& r) const
{
    Size target;
    AffineTransform zoom;
    const Picture& pic = shownPicture(r, target, zoom);
    return zoom.applyToRect(pic.paintedRect(target));
}

void Button::draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const
{
    Size target;
    AffineTransform zoom;
    const Picture* pic = &shownPicture(r, target, zoom);
    // The zoom applies in the button's own space, before the world transform. It reaches the
    // picture alone, as the title is drawn as a child.
    const AffineTransform w = world * zoom;
    Picture::Options o;
    o.scale9 = scale9_;
    o.caps = caps_;
    pic->draw(r, w, target, opacity, color, o);
}

void Button::copyButtonProperties(const Button& src)
{
    copyWidgetProperties(src);
    normal_ = src.normal_;
    pressed_ = src.pressed_;
    disabled_ = src.disabled_;
    scale9_ = src.scale9_;
    caps_ = src.caps_;
    pressedAction_ = src.pressedAction_;
    zoomScale_ = src.zoomScale_;
    // The constructor's label has to leave the tree before title_ is reassigned, or it would
    // remain as a second title.
    removeChild(title_);
    // The temporary returned by clone holds the new label until title_ has taken its own
    // reference.
    title_ = RefPtr<Label>(static_cast<Label*>(src.title_->clone().get()));
    addChild(title_, src.title_->getLocalZOrder());
}

RefPtr<Node> Button::cloneSelf() const
{
    auto b = make<Button>();
    b->copyButtonProperties(*this);
    return b;
}

}  // namespace engine::ui
