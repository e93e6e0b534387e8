/*
 * Paints a panel's background and places its children in a row or column. Drawing goes from back
 * to front, first the colour or gradient and then the picture, each with its own opacity
 * multiplied by the inherited one. Placement is a separate pass that writes child positions;
 * setLayoutType runs it at once, and callers can request it after changing children.
 */
#include "engine/ui/Layout.h"

#include "engine/image/Canvas.h"
#include "engine/render/Renderer.h"

namespace engine::ui {

namespace {
uint8_t mul255(int a, int b) { return static_cast<uint8_t>((a * b + 127) / 255); }
Color3B mul(Color3B a, Color3B b) { return {mul255(a.r, b.r), mul255(a.g, b.g), mul255(a.b, b.b)}; }
// Adding 0.5 before the cast rounds to nearest: from 0 to 255 at t = 0.03125 is 7.97, which gives
// 8.
uint8_t lerp(uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(float(a) + (float(b) - float(a)) * t + 0.5f); }
}  // namespace

Layout::Layout() { setAnchorPoint({0, 0}); }

RefPtr<Layout> Layout::create() { return make<Layout>(); }

void Layout::setBackGroundImage(const std::string& file, TextureResType type)
{
    markDirty();
    // An empty name removes the background, unlike ImageView::loadTexture, which keeps the old
    // picture.
    if (file.empty()) {
        background_.clear();
        return;
    }
    background_.set(file, type);
    background_.resolve();
}

void Layout::setLayoutType(Type t)
{
    layoutType_ = t;
    forceDoLayout();
}

void Layout::forceDoLayout()
{
    if (layoutType_ == Type::Absolute) return;
    const Size s = getContentSize();
    // Y grows upwards, so a column starts at the top edge and works down, while a row starts at x
    // = 0.
    float cursor = layoutType_ == Type::Vertical ? s.height : 0;
    for (const auto& c : getChildren()) {
        // Skipped children take up no room, so hiding one closes the gap at the next pass.
        if (c->isCloneExcluded() || !c->isVisible()) continue;
        const Size cs = c->getContentSize();
        const float w = cs.width * c->getScaleX(), h = cs.height * c->getScaleY();
        const Vec2 a = c->getAnchorPoint();
        if (layoutType_ == Type::Vertical) {
            cursor -= h;
            // Only the coordinate along the layout direction is set; the other stays as placed.
            // The anchor offset turns the child's lower edge into its position: in a panel 100
            // high, two children 30 high with anchor 0.5 land at y = 85 and 55.
            c->setPositionY(cursor + a.y * h);
        } else {
            c->setPositionX(cursor + a.x * w);
            cursor += w;
        }
    }
}

void Layout::draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const
{
    const Size s = getContentSize();
    if (!(s.width > 0) || !(s.height > 0)) return;
    Canvas& canvas = r.canvas();
    const AffineTransform toScreen = r.screen(world);
    const uint8_t a = mul255(colorOpacity_, opacity);
    if (colorType_ == BackGroundColorType::Solid && a > 0) {
        canvas.fillRect(Rect(0, 0, s.width, s.height), toScreen, Color4B(mul(color1_, color), a));
    } else if (colorType_ == BackGroundColorType::Gradient && a > 0) {
        // Bands rather than rows: smooth enough at panel sizes and cheap per frame.
        constexpr int kBands = 16;
        for (int i = 0; i < kBands; ++i) {
            const float t = (float(i) + 0.5f) / kBands;  // 0 at the top
            Color3B c(lerp(color1_.r, color2_.r, t), lerp(color1_.g, color2_.g, t), lerp(color1_.b, color2_.b, t));
            // Band 0 is the top one: at height 160 it covers 150 to 160. Each band's lower edge is
            // computed by the same expression as the next band's upper edge, so no gap opens
            // between them.
            const float y0 = s.height * float(kBands - i - 1) / kBands, y1 = s.height * float(kBands - i) / kBands;
            canvas.fillRect(Rect(0, y0, s.width, y1 - y0), toScreen, Color4B(mul(c, color), a));
        }
    }
    // The picture goes over the colour and uses bgOpacity_, so a transparent background colour
    // does not hide it.
    if (!background_.empty()) {
        Picture::Options o;
        o.scale9 = bgScale9_;
        o.caps = bgCaps_;
        background_.draw(r, world, s, mul255(bgOpacity_, opacity), mul(bgColor_, color), o);
    }
}

void Layout::copyLayoutProperties(const Layout& src)
{
    copyWidgetProperties(src);
    colorType_ = src.colorType_;
    color1_ = src.color1_;
    color2_ = src.color2_;
    colorOpacity_ = src.colorOpacity_;
    background_ = src.background_;
    bgScale9_ = src.bgScale9_;
    bgCaps_ = src.bgCaps_;
    bgOpacity_ = src.bgOpacity_;
    bgColor_ = src.bgColor_;
    clipping_ = src.clipping_;
    // Assigned directly rather than through setLayoutType, so copying runs no layout pass.
    layoutType_ = src.layoutType_;
}

RefPtr<Node> Layout::cloneSelf() const
{
    auto l = make<Layout>();
    l->copyLayoutProperties(*this);
    return l;
}

}  // namespace engine::ui
