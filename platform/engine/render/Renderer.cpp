#include "engine/render/Renderer.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/image/Canvas.h"
#include "engine/image/SpriteFrameCache.h"
#include "engine/image/TextureCache.h"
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
    : canvas_(&canvas), textures_(textures), frames_(frames), fonts_(fonts)
{
    const char* check = std::getenv("QX_VERIFY_DAMAGE");
    verify_ = check && check[0] == '1';
    damage_.reserve(kMaxBoxes + 1);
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
        fullNext_ = true;
        return;
    }
    designToScreen_ = {float(canvas_->width()) / design.width, 0, 0, float(canvas_->height()) / design.height, 0, 0};
    fullNext_ = true;
}

void Renderer::requestCapture(std::string path, CaptureCallback done)
{
    captures_.push_back({std::move(path), std::move(done)});
}

ScreenBox Renderer::screenBox() const { return {0, 0, canvas_->width(), canvas_->height()}; }

bool Renderer::drawTree(Node& root)
{
    ++frame_;
    const ScreenBox screen = screenBox();
    const uint64_t additions = textures_.additions() + frames_.additions();
    bool full = fullNext_ || &root != lastRoot_ || canvas_->width() != lastWidth_ || canvas_->height() != lastHeight_ ||
                (missingShown_ && additions != cacheAdditions_);
    damage_.clear();
    // Measured even for a whole redraw: the records must be right for the frames after it.
    collect(root, AffineTransform::identity(), screen, full);
    long long area = 0;
    for (const ScreenBox& b : damage_) area += b.area();
    // Each box is one walk of the tree, cut short wherever a subtree lies outside it, so even a
    // large box costs less than the whole screen; only near the whole screen is it drawn whole.
    if (area * 4 > screen.area() * 3) full = true;
    bool drew = true;
    if (full) {
        damage_.assign(1, screen);
        drawFull(root, &screen);
    } else if (damage_.empty()) {
        drew = false;
    } else {
        canvas_->resetClips();
        for (const ScreenBox& b : damage_) {
            canvas_->fillBox(b, Color4B(0, 0, 0, 255));
            canvas_->pushClip(b.toRect());
            drawNode(root, AffineTransform::identity(), 255, Color3B::white(), &b);
            canvas_->popClip();
        }
    }
    lastFull_ = full;
    fullNext_ = false;
    lastRoot_ = &root;
    lastWidth_ = canvas_->width();
    lastHeight_ = canvas_->height();
    // Pictures drawn just now may have loaded more; only later arrivals count.
    cacheAdditions_ = textures_.additions() + frames_.additions();
    if (verify_) verifyAgainstFull(root);
    if (!captures_.empty()) serveCaptures();
    return drew;
}

void Renderer::drawFull(Node& root, const ScreenBox* cull)
{
    missingShown_ = false;
    canvas_->clear(Color4B(0, 0, 0, 255));
    drawNode(root, AffineTransform::identity(), 255, Color3B::white(), cull);
}

void Renderer::drawEverything(Node& root) { drawFull(root, nullptr); }

void Renderer::addDamage(const ScreenBox& box)
{
    ScreenBox b = box.intersection(screenBox());
    if (b.empty()) return;
    // Boxes that overlap or nearly touch become one: fewer walks of the tree, little extra area.
    constexpr int kNear = 8;
    for (;;) {
        for (size_t i = 0; i < damage_.size();) {
            const ScreenBox& d = damage_[i];
            if (d.x0 <= b.x1 + kNear && b.x0 <= d.x1 + kNear && d.y0 <= b.y1 + kNear && b.y0 <= d.y1 + kNear) {
                b = b.unite(d);
                damage_[i] = damage_.back();
                damage_.pop_back();
                i = 0;
                continue;
            }
            ++i;
        }
        if (damage_.size() < kMaxBoxes) {
            damage_.push_back(b);
            return;
        }
        // No room: joined with the box it adds least area to (many small things moving apart, such
        // as falling pieces, stay a few small boxes rather than the whole screen); the union may
        // now reach others.
        size_t best = 0;
        long long least = -1;
        for (size_t i = 0; i < damage_.size(); ++i) {
            const long long added = damage_[i].unite(b).area() - damage_[i].area();
            if (least < 0 || added < least) least = added, best = i;
        }
        b = b.unite(damage_[best]);
        damage_[best] = damage_.back();
        damage_.pop_back();
    }
}

void Renderer::collect(Node& n, const AffineTransform& parentWorld, const ScreenBox& clip, bool forced)
{
    const bool redo = forced || n.dirty_;
    if (!n.removedBox_.empty()) {
        addDamage(n.removedBox_);
        n.removedBox_ = {};
    }
    if (!redo && !n.childDirty_) return;
    // A changed node's old pixels; below it everything is measured again, so its box covers them.
    const bool top = n.dirty_ && !forced;
    if (top) addDamage(n.drawnBox_);
    n.dirty_ = false;
    n.childDirty_ = false;
    if (!n.isVisible()) {
        n.drawnBox_ = {};
        return;
    }
    const AffineTransform world = parentWorld * n.getNodeToParentTransform();
    const AffineTransform toScreen = screen(world);
    ScreenBox inner = clip;
    if (n.clipsChildren()) {
        const Size s = n.getContentSize();
        inner = inner.intersection(ScreenBox::covering(toScreen.applyToRect({0, 0, s.width, s.height}), clip));
    }
    ScreenBox box;
    const Rect own = n.drawBounds(*this);
    if (own.size.width > 0 && own.size.height > 0) {
        Rect painted = toScreen.applyToRect(own);
        Vec2 c;
        float r = 0;
        // Upright, the rectangle's box is as tight; turned, the circle's often far tighter.
        if ((toScreen.b != 0 || toScreen.c != 0) && n.drawDisc(*this, c, r)) {
            // The circle's image is an ellipse: its box, cut from the rectangle's.
            const Vec2 at = toScreen.apply(c);
            const float hx = r * std::hypot(toScreen.a, toScreen.c), hy = r * std::hypot(toScreen.b, toScreen.d);
            const float x0 = std::max(painted.minX(), at.x - hx), x1 = std::min(painted.maxX(), at.x + hx);
            const float y0 = std::max(painted.minY(), at.y - hy), y1 = std::min(painted.maxY(), at.y + hy);
            painted = x1 > x0 && y1 > y0 ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
        }
        if (painted.size.width > 0 && painted.size.height > 0) box = ScreenBox::covering(painted, inner);
    }
    for (const auto& c : n.getChildren()) {
        collect(*c, world, inner, redo);
        box = box.unite(c->drawnBox_);
    }
    n.drawnBox_ = box;
    if (top) addDamage(box);
}

void Renderer::verifyAgainstFull(Node& root)
{
    const int w = canvas_->width(), h = canvas_->height();
    if (!scratch_ || scratch_->width() != w || scratch_->height() != h) scratch_ = std::make_unique<Canvas>(w, h);
    Canvas* tracked = canvas_;
    const bool missing = missingShown_;
    canvas_ = scratch_.get();
    // Nothing skipped: a box measured too small shows here whether the frame was whole or not.
    drawFull(root, nullptr);
    canvas_ = tracked;
    missingShown_ = missing || missingShown_;
    const Image& a = tracked->image();
    const Image& b = scratch_->image();
    if (std::memcmp(a.data(), b.data(), a.byteSize()) == 0) return;
    int x0 = w, y0 = h, x1 = -1, y1 = -1, fx = -1, fy = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::memcmp(a.row(y) + size_t(x) * 4, b.row(y) + size_t(x) * 4, 4) != 0) {
                if (fx < 0) fx = x, fy = y;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    const uint8_t* p = a.row(fy) + size_t(fx) * 4;
    const uint8_t* q = b.row(fy) + size_t(fx) * 4;
    const std::string dir = std::filesystem::temp_directory_path().string();
    const std::string stem = dir + "/qx-damage-check-" + std::to_string(getpid());
    a.saveToFile(stem + "-tracked.png");
    b.saveToFile(stem + "-full.png");
    std::fprintf(stderr,
                 "render check: frame %llu drawn from its damage differs from a full redraw in columns %d-%d, rows "
                 "%d-%d from the top (first at %d,%d: %u,%u,%u,%u against %u,%u,%u,%u); pictures in %s-*.png\n",
                 static_cast<unsigned long long>(frame_), x0, x1, y0, y1, fx, fy, p[0], p[1], p[2], p[3], q[0], q[1],
                 q[2], q[3], stem.c_str());
    std::abort();
}

void Renderer::serveCaptures()
{
    // Taken out first: a callback run directly (no engine) may ask for another capture.
    std::vector<Capture> batch;
    batch.swap(captures_);
    for (auto& c : batch) {
        const std::vector<uint8_t> png = canvas_->image().encodePng();
        const bool ok = !png.empty() &&
                        writeFileAtomic(c.path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        if (!ok) log("render: screen capture to %s failed", c.path.c_str());
        deliverOnEngineThread(std::move(c.done), ok, c.path);
    }
}

void Renderer::drawNode(Node& node, const AffineTransform& parentWorld, uint8_t parentOpacity, Color3B parentColor,
                        const ScreenBox* cull)
{
    if (!node.isVisible()) return;
    // A subtree with no pixels in the box is skipped: one lying off the screen or outside a clipping
    // ancestor (a list's rows below its window) costs nothing. A node that must run even so (it closes
    // what another node opened, a mask) is walked always.
    if (cull && !node.drawnBox_.intersects(*cull) && !node.drawsWithoutPixels()) return;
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
        canvas_->pushClip(toScreen.applyToRect(local));
        if (!keepsRectanglesAligned(toScreen)) {
            canvas_->beginStencil(1.0f);
            canvas_->fillRect(local, toScreen, Color4B(255, 255, 255, 255));
            canvas_->beginMaskedContent(false);
            masked = true;
        }
    }
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        drawNode(*children[i], world, opacity, color, cull);
    node.draw(*this, world, opacity, color);
    for (; i < children.size(); ++i) drawNode(*children[i], world, opacity, color, cull);
    if (masked) canvas_->endMask();
    if (clip) canvas_->popClip();
}

}  // namespace engine
