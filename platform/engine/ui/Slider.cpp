/*
 * Draws a bar, a progress part cut to the current percent and a ball centred on that part's end,
 * and turns touches into percent values. Touch handlers first let Widget decide or update its
 * state, then map the touch's x through percentAt() and store the result with setPercentByTouch(),
 * which reports real changes through fireEvent(). Drawing and drawBounds() work out the same
 * fraction, percent_ / maxPercent_, so maxPercent_ must stay at least 1. Loading a picture with an
 * empty name leaves the one already set.
 */
#include "engine/ui/Slider.h"

#include "engine/render/Renderer.h"

#include <cmath>

namespace engine::ui {

RefPtr<Slider> Slider::create() { return make<Slider>(); }

RefPtr<Slider> Slider::create(const std::string& bar, const std::string& ball, TextureResType type)
{
    auto s = make<Slider>();
    s->loadBarTexture(bar, type);
    s->loadSlidBallTextureNormal(ball, type);
    return s;
}

Slider::Slider() { setTouchEnabled(true); }

void Slider::loadBarTexture(const std::string& file, TextureResType type)
{
    markDirty();
    if (file.empty()) return;
    bar_.set(file, type);
    const Size cs = getContentSize();
    // The slider takes the bar picture's size, except when scale9 is on and a positive size is
    // already set: then the bar stretches to that size. A picture that doesn't resolve leaves the
    // size alone.
    if (bar_.resolve() && (!scale9_ || !(cs.width > 0 && cs.height > 0))) Widget::setContentSize(bar_.size());
}

void Slider::loadProgressBarTexture(const std::string& file, TextureResType type)
{
    markDirty();
    if (!file.empty()) progress_.set(file, type);
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType type)
{
    loadSlidBallTextureNormal(normal, type);
    loadSlidBallTexturePressed(pressed, type);
    loadSlidBallTextureDisabled(disabled, type);
}

void Slider::loadSlidBallTextureNormal(const std::string& file, TextureResType type)
{
    markDirty();
    if (!file.empty()) ballNormal_.set(file, type);
}

void Slider::loadSlidBallTexturePressed(const std::string& file, TextureResType type)
{
    markDirty();
    if (!file.empty()) ballPressed_.set(file, type);
}

void Slider::loadSlidBallTextureDisabled(const std::string& file, TextureResType type)
{
    markDirty();
    if (!file.empty()) ballDisabled_.set(file, type);
}

void Slider::setContentSize(Size s) { Widget::setContentSize(s); }

void Slider::setMaxPercent(int max)
{
    markDirty();
    // At least 1, since draw() and drawBounds() divide by it. Lowering the maximum pulls the
    // percent down too, without an event: 80 of 100 becomes 50 when the maximum is set to 50.
    maxPercent_ = std::max(1, max);
    percent_ = std::min(percent_, maxPercent_);
}

void Slider::setPercent(int percent) { changeTo(percent_, std::clamp(percent, 0, maxPercent_)); }

// Scales the touch's x in the slider's own space to the nearest whole percent. With a width of 200
// and a maximum of 100, x = 51 gives 25.5, which rounds to 26; x = -10 clamps to 0. A slider
// without width yields 0 instead of dividing by zero.
int Slider::percentAt(Vec2 world) const
{
    const float w = getContentSize().width;
    if (!(w > 0)) return 0;
    const float x = convertToNodeSpace(world).x;
    return std::clamp(int(std::lround(x / w * float(maxPercent_))), 0, maxPercent_);
}

void Slider::fireEvent(EventType t)
{
    if (!callback_) return;
    // The listener may drop the last reference to the slider or install another listener while it
    // runs, so both the slider and the callback are held by local copies for the call.
    RefPtr<Slider> hold(this);
    Callback cb = callback_;
    cb(this, t);
}

void Slider::setPercentByTouch(int percent)
{
    markDirty();
    percent = std::clamp(percent, 0, maxPercent_);
    // A drag that stays within the same whole percent fires nothing.
    if (percent == percent_) return;
    percent_ = percent;
    fireEvent(EventType::OnPercentChanged);
}

bool Slider::onTouchBegan(Touch* touch, Event* event)
{
    if (!Widget::onTouchBegan(touch, event)) return false;
    // Two callbacks can run below, so the slider is kept alive across both. The ball-down event
    // comes first, while getPercent() still gives the value from before the touch.
    RefPtr<Slider> hold(this);
    fireEvent(EventType::OnSlideBallDown);
    setPercentByTouch(percentAt(touch->getLocation()));
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event)
{
    RefPtr<Slider> hold(this);
    Widget::onTouchMoved(touch, event);
    if (isHighlighted() || !touchTakenOver()) {
        // Once the touch has been taken over, for instance by a scrolling parent, the percent
        // stays where it was.
        if (!touchTakenOver()) setPercentByTouch(percentAt(touch->getLocation()));
    }
}

void Slider::onTouchEnded(Touch* touch, Event* event)
{
    RefPtr<Slider> hold(this);
    // Read before Widget handles the release, so the choice between Up and Cancel rests on the
    // state during the touch.
    const bool taken = touchTakenOver();
    Widget::onTouchEnded(touch, event);
    fireEvent(taken ? EventType::OnSlideBallCancel : EventType::OnSlideBallUp);
}

void Slider::onTouchCancelled(Touch* touch, Event* event)
{
    RefPtr<Slider> hold(this);
    Widget::onTouchCancelled(touch, event);
    fireEvent(EventType::OnSlideBallCancel);
}

void Slider::draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const
{
    const Size s = getContentSize();
    Picture::Options o;
    o.scale9 = scale9_;
    o.caps = caps_;
    bar_.draw(r, world, s, opacity, color, o);
    // With percent 25 of 100 and a bar 200 wide, f is 0.25: the progress part is 50 wide and the
    // ball's centre sits at x = 50.
    const float f = float(percent_) / float(maxPercent_);
    if (!progress_.empty() && f > 0) {
        if (scale9_) {
            // With scale9 the whole progress picture is fitted into the shorter width, rather than
            // being cut.
            progress_.draw(r, world, Size(s.width * f, s.height), opacity, color, o);
        } else {
            // The cut is measured in the picture's own size, so the frame has to be resolved
            // first. A picture 180 wide at f = 0.25 gives its left 45 columns, drawn across a
            // quarter of the bar.
            if (!progress_.frame()) progress_.resolve(&r.textures(), &r.frames());
            const Size p = progress_.size();
            progress_.drawPart(r, world, IntRect{0, 0, int(std::lround(p.width * f)), int(p.height)},
                               Size(s.width * f, s.height), opacity, color);
        }
    }
    const Picture* ball = &ballNormal_;
    // Disabled or not bright wins over highlighted; a state without its own picture falls through
    // and ends at the normal ball.
    if ((!isEnabled() || !isBright()) && !ballDisabled_.empty())
        ball = &ballDisabled_;
    else if (isHighlighted() && !ballPressed_.empty())
        ball = &ballPressed_;
    if (ball->empty()) return;
    if (!ball->frame()) ball->resolve(&r.textures(), &r.frames());
    // Without a frame the ball takes a square as high as the bar. drawBounds() uses the same
    // fallback, and the two must agree.
    const Size b = ball->frame() ? ball->size() : Size(s.height, s.height);
    ball->draw(r, world * AffineTransform::translation(s.width * f - b.width / 2, (s.height - b.height) / 2), b,
               opacity, color);
}

RefPtr<Node> Slider::cloneSelf() const
{
    // The listener is not copied, so a clone reports to nobody until one is added.
    auto s = make<Slider>();
    s->copyWidgetProperties(*this);
    s->bar_ = bar_;
    s->progress_ = progress_;
    s->ballNormal_ = ballNormal_;
    s->ballPressed_ = ballPressed_;
    s->ballDisabled_ = ballDisabled_;
    s->scale9_ = scale9_;
    s->caps_ = caps_;
    s->percent_ = percent_;
    s->maxPercent_ = maxPercent_;
    return s;
}

Rect Slider::drawBounds(Renderer& r) const
{
    const Size s = getContentSize();
    Rect b = unitePainted(bar_.paintedRect(s), progress_.paintedRect(s));
    // The ball sits centred on the bar's end and may stand out of it.
    for (const Picture* ball : {&ballNormal_, &ballPressed_, &ballDisabled_}) {
        // All three ball pictures count, not just the one now shown, so the bounds hold whichever
        // state draw() picks.
        if (ball->empty()) continue;
        if (!ball->frame()) ball->resolve(&r.textures(), &r.frames());
        const Size bs = ball->frame() ? ball->size() : Size(s.height, s.height);
        const float f = float(percent_) / float(maxPercent_);
        b = unitePainted(b, Rect(s.width * f - bs.width / 2, (s.height - bs.height) / 2, bs.width, bs.height));
    }
    return b;
}

}  // namespace engine::ui
