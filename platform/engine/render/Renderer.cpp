#include "engine/render/Renderer.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/image/Canvas.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

Renderer* gMain = nullptr;

// A transform keeps rectangles axis-aligned when it only scales and translates, or turns by a
// quarter; anything else needs the stencil.
bool keepsRectanglesAligned(const AffineTransform& t)
{
    constexpr float kEps = 1e-5f;
    const float scale = std::max({std::fabs(t.a), std::fabs(t.b), std::fabs(t.c), std::fabs(t.d), 1e-30f});
    const bool straight = std::fabs(t.b) <= kEps * scale && std::fabs(t.c) <= kEps * scale;
    const bool quarter = std::fabs(t.a) <= kEps * scale && std::fabs(t.d) <= kEps * scale;
    return straight || quarter;
}

}  // namespace

void deliverOnEngineThread(Renderer::CaptureCallback done, bool success, const std::string& path)
{
    if (!done) return;
    if (Engine* e = Engine::instance()) {
        e->post([done = std::move(done), success, path] { done(success, path); });
    } else {
        done(success, path);
    }
}

Renderer::Renderer(Canvas& canvas, TextureCache& textures, SpriteFrameCache& frames, FontManager& fonts)
    : canvas_(canvas), textures_(textures), frames_(frames), fonts_(fonts)
{
}

Renderer::~Renderer()
{
    if (gMain == this) gMain = nullptr;
    for (auto& c : captures_) {
        log("render: screen capture to %s dropped: the renderer went away before drawing", c.path.c_str());
        deliverOnEngineThread(std::move(c.done), false, c.path);
    }
}

void Renderer::setMain(Renderer* r) { gMain = r; }
Renderer* Renderer::main() { return gMain; }

void Renderer::fitDesignSize(Size design)
{
    if (!(design.width > 0) || !(design.height > 0)) {
        designToScreen_ = AffineTransform::identity();
        return;
    }
    designToScreen_ = {float(canvas_.width()) / design.width, 0, 0, float(canvas_.height()) / design.height, 0, 0};
}

void Renderer::requestCapture(std::string path, CaptureCallback done)
{
    captures_.push_back({std::move(path), std::move(done)});
}

void Renderer::drawTree(Node& root)
{
    ++frame_;
    canvas_.clear(Color4B(0, 0, 0, 255));
    drawNode(root, AffineTransform::identity(), 255, Color3B::white());
    if (!captures_.empty()) serveCaptures();
}

void Renderer::serveCaptures()
{
    // Taken out first: a callback run directly (no engine) may ask for another capture.
    std::vector<Capture> batch;
    batch.swap(captures_);
    for (auto& c : batch) {
        const std::vector<uint8_t> png = canvas_.image().encodePng();
        const bool ok = !png.empty() &&
                        writeFileAtomic(c.path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        if (!ok) log("render: screen capture to %s failed", c.path.c_str());
        deliverOnEngineThread(std::move(c.done), ok, c.path);
    }
}

void Renderer::drawNode(Node& node, const AffineTransform& parentWorld, uint8_t parentOpacity, Color3B parentColor)
{
    if (!node.isVisible()) return;
    const AffineTransform world = parentWorld * node.getNodeToParentTransform();
    // Same integer rule as Node::getDisplayedOpacity/Color, applied top-down so each node costs O(1).
    const uint8_t opacity = node.isCascadeOpacityEnabled()
                                ? static_cast<uint8_t>(node.getOpacity() * parentOpacity / 255)
                                : node.getOpacity();
    const Color3B own = node.getColor();
    const Color3B color = node.isCascadeColorEnabled()
                              ? Color3B(static_cast<uint8_t>(own.r * parentColor.r / 255),
                                        static_cast<uint8_t>(own.g * parentColor.g / 255),
                                        static_cast<uint8_t>(own.b * parentColor.b / 255))
                              : own;
    // Sorted before the guard goes up: a node being walked keeps its old order, so asking under the
    // guard would draw a stale list (children added since the last sort would never show).
    const auto& children = node.getSortedChildren();
    Node::WalkGuard guard(node);
    const bool clip = node.clipsChildren();
    bool masked = false;
    if (clip) {
        const Size s = node.getContentSize();
        const Rect local(0, 0, s.width, s.height);
        const AffineTransform toScreen = screen(world);
        // The bounding box always narrows the clip (cheap, and it bounds the work of everything
        // below); a turned rectangle is cut exactly by a stencil of its own shape on top.
        canvas_.pushClip(toScreen.applyToRect(local));
        if (!keepsRectanglesAligned(toScreen)) {
            canvas_.beginStencil(1.0f);
            canvas_.fillRect(local, toScreen, Color4B(255, 255, 255, 255));
            canvas_.beginMaskedContent(false);
            masked = true;
        }
    }
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        drawNode(*children[i], world, opacity, color);
    node.draw(*this, world, opacity, color);
    for (; i < children.size(); ++i) drawNode(*children[i], world, opacity, color);
    if (masked) canvas_.endMask();
    if (clip) canvas_.popClip();
}

}  // namespace engine
