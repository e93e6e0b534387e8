#pragma once

// What a node needs to draw itself: the canvas, the picture and font caches, and the transform from
// design space to canvas pixels. Node::draw(Renderer&, world, opacity, colour) receives the node's
// world transform in design space; screen(world) gives the transform to hand to the canvas.
//
// drawTree() walks a scene in drawing order (z, then order of arrival), combines opacity and colour
// top-down as Node::getDisplayedOpacity/Color do, and honours clipsChildren(). Drawing never changes
// the tree: the walk holds a Node::WalkGuard.

#include "engine/base/Geometry.h"

#include <memory>
#include <string>

namespace engine {

class Canvas;
class TextureCache;
class SpriteFrameCache;
class FontManager;
class Node;

class Renderer {
public:
    Renderer(Canvas& canvas, TextureCache& textures, SpriteFrameCache& frames, FontManager& fonts);

    Canvas& canvas() { return canvas_; }
    TextureCache& textures() { return textures_; }
    SpriteFrameCache& frames() { return frames_; }
    FontManager& fonts() { return fonts_; }

    // Design space (y up, origin bottom left) to canvas pixels; set from the window and design sizes.
    void setDesignToScreen(const AffineTransform& t) { designToScreen_ = t; }
    const AffineTransform& designToScreen() const { return designToScreen_; }
    AffineTransform screen(const AffineTransform& world) const { return designToScreen_ * world; }

    // Clears the canvas and draws root and everything visible below it.
    void drawTree(Node& root);

    // Frames drawn so far; nodes may use it to skip work already done this frame.
    uint64_t frame() const { return frame_; }

private:
    void drawNode(Node& node, const AffineTransform& parentWorld, uint8_t parentOpacity, Color3B parentColor);

    Canvas& canvas_;
    TextureCache& textures_;
    SpriteFrameCache& frames_;
    FontManager& fonts_;
    AffineTransform designToScreen_;
    uint64_t frame_ = 0;
};

}  // namespace engine
