#pragma once

// One picture a node shows: a file through the texture cache or a frame of a loaded sprite sheet.
// Resolution is lazy and remembered: the first look-up that finds the caches (ResourceContext at set
// time, else the Renderer at draw time) settles it, so a frame costs no look-up by name.
// A missing picture draws the canvas placeholder labelled with its name.

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/image/Canvas.h"
#include "engine/image/SpriteFrame.h"

namespace engine {

class Renderer;
class TextureCache;
class SpriteFrameCache;

// Where a picture name is looked up: a file, or a sprite frame name.
enum class TextureResType { Local, Plist };

// The smallest rectangle holding both; an empty one adds nothing.
inline Rect unitePainted(const Rect& a, const Rect& b)
{
    if (!(a.size.width > 0 && a.size.height > 0)) return b;
    if (!(b.size.width > 0 && b.size.height > 0)) return a;
    return a.unionWithRect(b);
}

class Picture {
public:
    Picture() = default;
    Picture(std::string name, TextureResType type) { set(std::move(name), type); }

    void set(std::string name, TextureResType type);
    void setFrame(SpriteFramePtr frame);  // a frame or texture given directly
    void clear();

    const std::string& name() const { return name_; }
    TextureResType type() const { return type_; }
    bool empty() const { return name_.empty() && !frame_; }

    // Resolves through ResourceContext now; true when the picture is there.
    bool resolve() const;
    bool resolve(TextureCache* textures, SpriteFrameCache* frames) const;
    // Missing after a look-up (the placeholder is drawn).
    bool isMissing() const { return resolved_ && !frame_; }
    const SpriteFramePtr& frame() const { return frame_; }
    // The picture's shown size; zero when empty or missing.
    Size size() const;

    struct Options {
        bool scale9 = false;
        Insets caps;
        bool flipX = false;
        bool flipY = false;
    };
    // Draws over local (0,0)-(target) of `world` (design space). Empty draws nothing; missing draws
    // the placeholder at target (100x100 when target is zero).
    void draw(Renderer& r, const AffineTransform& world, Size target, uint8_t opacity, Color3B color,
              const Options& o) const;
    void draw(Renderer& r, const AffineTransform& world, Size target, uint8_t opacity, Color3B color) const
    {
        draw(r, world, target, opacity, color, Options{});
    }
    // The size a node of content size `content` shows the picture at: the content size, or the
    // picture's own when the content size is zero (set up before any cache was reachable).
    Size shownSize(Renderer& r, Size content) const;
    // Where draw() at `target` may paint, in local space: the target, or the placeholder's own box
    // when the target is zero and the picture is not (yet) there.
    Rect paintedRect(Size target) const;
    // A circle round the target's centre, in local units, outside which draw() at `target` paints
    // nothing however the picture is turned; false when not known (missing, trimmed, still loading).
    bool paintedDisc(Size target, Vec2& centre, float& radius) const;
    // A sub-rectangle of the upright picture, in picture pixels from the top left, shown over
    // local (0,0)-(target). Used by bars and character maps; falls back to nothing on rotated frames.
    void drawPart(Renderer& r, const AffineTransform& world, IntRect part, Size target, uint8_t opacity,
                  Color3B color) const;

    bool operator==(const Picture& o) const { return name_ == o.name_ && type_ == o.type_ && frame_ == o.frame_; }

private:
    std::string name_;
    TextureResType type_ = TextureResType::Local;
    mutable SpriteFramePtr frame_;
    mutable bool resolved_ = false;
    mutable Image placeholderLabel_;
    mutable Size placeholderBox_;
    mutable bool placeholderMade_ = false;
};

}  // namespace engine
