#pragma once

// What a node needs to draw itself: the canvas, the picture and font caches, and the transform from
// design space to canvas pixels. Node::draw(Renderer&, world, opacity, colour) receives the node's
// world transform in design space; screen(world) gives the transform to hand to the canvas.
//
// drawTree() walks a scene in drawing order (z, then order of arrival), combines opacity and colour
// top-down as Node::getDisplayedOpacity/Color do, and honours clipsChildren(): an axis-aligned
// clipping node narrows the canvas clip rectangle; a turned or sheared one also masks its children
// through the canvas stencil, so they stay inside the turned rectangle. Drawing never changes the
// tree: the walk holds a Node::WalkGuard.
//
// Screen capture (captureScreen in ScreenCapture.h) is served by the main renderer: requests wait
// until the next drawTree() has finished, the frame is written as PNG, and the callback is posted to
// the engine so that it runs on the engine thread at the start of the following step.

#include "engine/base/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Canvas;
class TextureCache;
class SpriteFrameCache;
class FontManager;
class Node;

class Renderer {
public:
    using CaptureCallback = std::function<void(bool success, const std::string& path)>;

    Renderer(Canvas& canvas, TextureCache& textures, SpriteFrameCache& frames, FontManager& fonts);
    // Captures still waiting fail (their callbacks are posted with false).
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Canvas& canvas() { return canvas_; }
    TextureCache& textures() { return textures_; }
    SpriteFrameCache& frames() { return frames_; }
    FontManager& fonts() { return fonts_; }

    // Design space (y up, origin bottom left) to canvas pixels; set from the window and design sizes.
    void setDesignToScreen(const AffineTransform& t) { designToScreen_ = t; }
    const AffineTransform& designToScreen() const { return designToScreen_; }
    AffineTransform screen(const AffineTransform& world) const { return designToScreen_ * world; }
    // Stretches the design size over the whole canvas, width and height separately (as the client's
    // window fitting does). A zero or negative design size keeps one design unit per pixel.
    void fitDesignSize(Size design);

    // Clears the canvas and draws root and everything visible below it, then serves waiting captures.
    void drawTree(Node& root);

    // Draws a node and its subtree by the same rules as drawTree, below a given world transform and
    // displayed values; for nodes kept outside the tree (a clipping node's stencil).
    void drawSubtree(Node& node, const AffineTransform& parentWorld, uint8_t parentOpacity, Color3B parentColor)
    {
        drawNode(node, parentWorld, parentOpacity, parentColor);
    }

    // Frames drawn so far; nodes may use it to skip work already done this frame.
    uint64_t frame() const { return frame_; }

    // The renderer that captureScreen() uses (the host's window renderer); null to unset. A renderer
    // unsets itself when it dies.
    static void setMain(Renderer* r);
    static Renderer* main();

    // Writes the next drawn frame to `path` (an absolute path or one relative to the working folder;
    // parent folders are made) and posts done(success, path).
    void requestCapture(std::string path, CaptureCallback done);
    size_t pendingCaptures() const { return captures_.size(); }

private:
    struct Capture {
        std::string path;
        CaptureCallback done;
    };
    void drawNode(Node& node, const AffineTransform& parentWorld, uint8_t parentOpacity, Color3B parentColor);
    void serveCaptures();

    Canvas& canvas_;
    TextureCache& textures_;
    SpriteFrameCache& frames_;
    FontManager& fonts_;
    AffineTransform designToScreen_;
    uint64_t frame_ = 0;
    std::vector<Capture> captures_;
};

// Calls done(success, path) on the engine thread at the start of the next step; directly when there
// is no engine (a test without one, or the end of the run).
void deliverOnEngineThread(Renderer::CaptureCallback done, bool success, const std::string& path);

}  // namespace engine
