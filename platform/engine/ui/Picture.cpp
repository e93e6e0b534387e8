/*
 * Looks up a picture by name, remembers the frame it finds and draws it scaled, nine-sliced,
 * flipped or in part. Naming a picture only resets the state; resolve does the look-up, either
 * early through the shared caches or at draw time through the renderer's. Until a frame is found,
 * drawing tries again and shows a labelled placeholder. The size and bounds queries follow the
 * same cases as draw, so they must change together with it.
 */
#include "engine/ui/Picture.h"

#include <algorithm>

#include <cmath>

#include "engine/image/Font.h"
#include "engine/image/SpriteFrameCache.h"
#include "engine/image/TextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ResourceContext.h"

namespace engine {

namespace {

AffineTransform scaleBy(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

}  // namespace

void Picture::set(std::string name, TextureResType type)
{
    name_ = std::move(name);
    type_ = type;
    // The old frame and the placeholder label belong to the old name, so both are dropped.
    frame_.reset();
    resolved_ = false;
    placeholderMade_ = false;
}

void Picture::setFrame(SpriteFramePtr frame)
{
    // An unnamed frame takes its texture's key as name; a null frame leaves the name empty, which
    // makes the picture empty() rather than missing.
    name_ = frame ? (frame->name.empty() && frame->texture ? frame->texture->key() : frame->name) : std::string();
    type_ = TextureResType::Plist;
    frame_ = std::move(frame);
    resolved_ = true;
}

void Picture::clear()
{
    placeholderMade_ = false;
    name_.clear();
    frame_.reset();
    resolved_ = false;
    type_ = TextureResType::Local;
}

bool Picture::resolve() const { return resolve(ResourceContext::textures(), ResourceContext::frames()); }

bool Picture::resolve(TextureCache* textures, SpriteFrameCache* frames) const
{
    if (frame_) return true;
    if (name_.empty()) return false;
    if (type_ == TextureResType::Local) {
        // Without a cache resolved_ stays unset, so the picture counts as pending and isMissing()
        // stays false.
        if (!textures) return false;
        if (TexturePtr t = textures->addImage(name_)) frame_ = std::make_shared<SpriteFrame>(SpriteFrame::whole(name_, t));
    } else {
        if (!frames) return false;
        frame_ = frames->getSpriteFrame(name_);
    }
    // A frame name may turn up later (its sheet loads after the widget); probes stay cheap.
    resolved_ = true;
    return frame_ != nullptr;
}

Size Picture::size() const
{
    if (!frame_) return {};
    // The original size includes any border trimmed off in the sheet, so layout does not depend on
    // packing.
    return frame_->originalSize;
}

Size Picture::shownSize(Renderer& r, Size content) const
{
    if (content.width > 0 && content.height > 0) return content;
    if (!frame_) resolve(&r.textures(), &r.frames());
    return size();
}

Rect Picture::paintedRect(Size target) const
{
    if (empty()) return {};
    if (target.width > 0 && target.height > 0) return {0, 0, target.width, target.height};
    // With a zero target a known frame paints nothing, while the placeholder falls back to 100x100
    // as in draw().
    return frame_ ? Rect() : Rect(0, 0, 100, 100);
}

bool Picture::paintedDisc(Size target, Vec2& centre, float& radius) const
{
    if (!frame_ || !frame_->texture || !(target.width > 0) || !(target.height > 0)) return false;
    const SpriteFrame& f = *frame_;
    const Size orig = f.originalSize;
    // The disc is centred on the target, so a frame trimmed to less than its original size is
    // refused: its pixels need not share that centre.
    if (f.rect.w != int(orig.width) || f.rect.h != int(orig.height) || f.rect.w <= 0 || f.rect.h <= 0) return false;
    const IntRect s = f.sheetRect();
    const float reach = f.texture->reach(s.x, s.y, s.w, s.h);
    if (reach < 0) return false;
    // A filtered sample reads the pixels within one of its point: one picture pixel more.
    const float scale = std::max(target.width / orig.width, target.height / orig.height);
    // The larger of the two scales keeps the disc big enough under uneven stretching. A 64x64
    // picture shown at 128x128 with reach 30 gets radius (30 + 1) * 2 = 62.
    centre = {target.width / 2, target.height / 2};
    radius = (reach + 1) * scale;
    return true;
}

void Picture::draw(Renderer& r, const AffineTransform& world, Size target, uint8_t opacity, Color3B color,
                   const Options& o) const
{
    if (empty()) return;
    if (!frame_) resolve(&r.textures(), &r.frames());
    Canvas& canvas = r.canvas();
    AffineTransform toScreen = r.screen(world);
    if (!frame_) {
        Size box = (target.width > 0 && target.height > 0) ? target : Size(100, 100);
        // The name is rendered once per box size, not every frame.
        if (!(placeholderBox_ == box) || !placeholderMade_) {
            placeholderLabel_ = Canvas::placeholderLabel(box, name_, r.fonts().fallbackFont(14));
            placeholderBox_ = box;
            placeholderMade_ = true;
        }
        canvas.drawPlaceholder(box, toScreen, placeholderLabel_);
        r.noteMissingPicture();
        return;
    }
    const SpriteFrame& f = *frame_;
    if (!f.texture || !(target.width > 0) || !(target.height > 0)) return;
    // Mirrors within the target: x becomes width - x, so with width 80 the point 10 lands on 70
    // and the picture stays in its box.
    if (o.flipX) toScreen = toScreen * AffineTransform{-1, 0, 0, 1, target.width, 0};
    if (o.flipY) toScreen = toScreen * AffineTransform{1, 0, 0, -1, 0, target.height};
    DrawStyle style{opacity, color};
    const bool trimmed = f.rect.w != int(f.originalSize.width) || f.rect.h != int(f.originalSize.height);
    // Rotated or trimmed frames are not nine-sliced; they fall through to the plain stretch below.
    if (o.scale9 && !f.rotated && !trimmed) {
        canvas.drawNineSlice(f.texture->image(), f.rect, o.caps, target, toScreen, style);
        return;
    }
    const Size orig = f.originalSize;
    if (!(orig.width > 0) || !(orig.height > 0)) return;
    // Scaling is by the original size, not the trimmed rectangle, so a trimmed frame keeps its
    // place within the target.
    canvas.drawFrame(f, toScreen * scaleBy(target.width / orig.width, target.height / orig.height), style);
}

void Picture::drawPart(Renderer& r, const AffineTransform& world, IntRect part, Size target, uint8_t opacity,
                       Color3B color) const
{
    if (empty()) return;
    if (!frame_) resolve(&r.textures(), &r.frames());
    // Unlike draw(), a missing picture is only noted here; no placeholder is painted.
    if (!frame_) r.noteMissingPicture();
    if (!frame_ || !frame_->texture || frame_->rotated) return;
    const SpriteFrame& f = *frame_;
    // Bounded to the frame: a part outside it would read another frame of the sheet.
    const int x0 = std::max(0, part.x), y0 = std::max(0, part.y);
    const int x1 = std::min(f.rect.w, part.x + part.w), y1 = std::min(f.rect.h, part.y + part.h);
    if (x1 <= x0 || y1 <= y0 || !(target.width > 0) || !(target.height > 0)) return;
    // The scale uses the requested part, not the clipped one, so clipping leaves a gap instead of
    // stretching the rest. For x = -10 and w = 50 on a frame 100 wide, pixels 0 to 40 are read and
    // drawn 10 picture pixels in from the left. Vertically the shift counts from the bottom,
    // because picture rows run down while local y runs up.
    IntRect src{f.rect.x + x0, f.rect.y + y0, x1 - x0, y1 - y0};
    AffineTransform toScreen =
        r.screen(world) * scaleBy(target.width / float(part.w), target.height / float(part.h)) *
        AffineTransform::translation(float(x0 - part.x), float(part.y + part.h - y1));
    r.canvas().drawImageRect(f.texture->image(), src, toScreen, DrawStyle{opacity, color});
}

}  // namespace engine
