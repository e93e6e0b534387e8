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
// Only what changed is drawn. Before each frame the renderer walks the nodes that were marked
// (Node::markDirty: a setter changed something the picture shows), measures their subtrees' screen
// pixels again and collects the old and the new pixels as damage. A frame with no damage leaves the
// canvas as it is; otherwise each damaged box (boxes that touch are merged, past a few boxes a new one
// joins the box it grows least, and damage over three quarters of the screen becomes one whole redraw) is cleared and the
// tree drawn into it, clipped to it, skipping subtrees with no pixels inside (a whole redraw skips
// those off the screen or outside a clipping ancestor). The canvas therefore always holds the whole current frame, the same
// pixels a full redraw gives; with the check on (QX_VERIFY_DAMAGE=1 in the environment, or
// setVerifyDamage) every frame is drawn a second time in full and the two compared pixel for pixel,
// and a difference stops the process with the box that differs.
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

    Canvas& canvas() { return *canvas_; }
    TextureCache& textures() { return textures_; }
    SpriteFrameCache& frames() { return frames_; }
    FontManager& fonts() { return fonts_; }

    // Design space (y up, origin bottom left) to canvas pixels; set from the window and design sizes.
    void setDesignToScreen(const AffineTransform& t)
    {
        designToScreen_ = t;
        fullNext_ = true;
    }
    const AffineTransform& designToScreen() const { return designToScreen_; }
    AffineTransform screen(const AffineTransform& world) const { return designToScreen_ * world; }
    // Stretches the design size over the whole canvas, width and height separately (as the client's
    // window fitting does). A zero or negative design size keeps one design unit per pixel.
    void fitDesignSize(Size design);

    // Draws what changed in root's tree since the last frame (everything on the first frame, after
    // another root, or after invalidate()), then serves waiting captures. True when pixels were drawn.
    bool drawTree(Node& root);
    // Clears the canvas and draws every visible node of root's tree, skipping none by its measured
    // box: the reference a tracked frame must equal. Changes nothing the next drawTree() relies on.
    void drawEverything(Node& root);
    // The next drawTree() draws the whole screen (the canvas was painted by someone else).
    void invalidate() { fullNext_ = true; }
    // The boxes the last drawTree() drew; one box of the whole canvas for a whole redraw.
    const std::vector<ScreenBox>& lastDamage() const { return damage_; }
    bool lastFrameWasFull() const { return lastFull_; }

    // Every frame drawn again in full and compared; on from QX_VERIFY_DAMAGE=1 at construction.
    void setVerifyDamage(bool on) { verify_ = on; }
    bool verifiesDamage() const { return verify_; }
    // A picture drew its placeholder: when a picture arrives in the caches later, the screen is redrawn.
    void noteMissingPicture() { missingShown_ = true; }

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
    // At most this many damaged boxes; one more is joined with the box it grows least.
    static constexpr size_t kMaxBoxes = 8;
    struct Capture {
        std::string path;
        CaptureCallback done;
    };
    void drawNode(Node& node, const AffineTransform& parentWorld, uint8_t parentOpacity, Color3B parentColor,
                  const ScreenBox* cull = nullptr);
    void serveCaptures();
    ScreenBox screenBox() const;
    void collect(Node& node, const AffineTransform& parentWorld, const ScreenBox& clip, bool forced);
    void addDamage(const ScreenBox& box);
    void drawFull(Node& root, const ScreenBox* cull);
    void verifyAgainstFull(Node& root);

    Canvas* canvas_;
    TextureCache& textures_;
    SpriteFrameCache& frames_;
    FontManager& fonts_;
    AffineTransform designToScreen_;
    uint64_t frame_ = 0;
    std::vector<Capture> captures_;
    std::vector<ScreenBox> damage_;  // kept across frames so an idle frame allocates nothing
    const Node* lastRoot_ = nullptr;
    int lastWidth_ = 0, lastHeight_ = 0;
    uint64_t cacheAdditions_ = 0;
    bool fullNext_ = true;
    bool lastFull_ = false;
    bool missingShown_ = false;
    bool verify_ = false;
    std::unique_ptr<Canvas> scratch_;  // the full redraw the check compares with
};

// Calls done(success, path) on the engine thread at the start of the next step; directly when there
// is no engine (a test without one, or the end of the run).
void deliverOnEngineThread(Renderer::CaptureCallback done, bool success, const std::string& path);

}  // namespace engine
