// The tree renderer's pixels for tiny scenes: one case per feature, each with the pixels that show it.

#include <functional>

#include "RenderFixture.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Sprite.h"

namespace engine::test {
namespace {

using ui::Layout;

// One sample of the finished picture: a design point with y counted up, and the exact colour,
// alpha included, that at() must return there. On the 32x32 canvas one design unit is one pixel,
// so a rectangle starting at x = 4 and 10 wide owns pixels 4 to 13, and 14 is the first one
// outside.
struct Probe {
    int x, y;
    Color4B expected;
};

// A scene and its proof. The build step fills an empty root and gets the fixture too, for cases
// that must first put a picture where the sprite can find it. The probes are read after a single
// render, and the name appears in the failure trace.
struct PixelCase {
    const char* name;
    std::function<void(RenderFixture&, Node& root)> build;
    std::vector<Probe> probes;
};

class RendererTest : public RenderFixture {};

TEST_F(RendererTest, EachFeatureDrawsTheExpectedPixels)
{
    const std::vector<PixelCase> cases = {
        {"a coloured layout covers its rectangle and no more",
         [](RenderFixture&, Node& root) {
             // Covers x 4..13 and y 2..7. The probes take the first and last covered corners, then
             // points one step past the right, top and left edges.
             auto l = solid({10, 6}, {200, 40, 10});
             l->setPosition(4, 2);
             root.addChild(l);
         },
         {{4, 2, {200, 40, 10, 255}}, {13, 7, {200, 40, 10, 255}}, {14, 7, kBlack}, {4, 8, kBlack}, {3, 2, kBlack}}},
        {"a sprite with alpha, placed by its centre and scaled, blends over what is below",
         [](RenderFixture& f, Node& root) {
             // Blending over the opaque black canvas gives blue 255 * 128 / 255 = 128, and the
             // result's alpha stays at 255.
             f.addPng("half.png", 4, 4, {0, 0, 255, 128});
             auto s = Sprite::create("half.png");
             s->setPosition(16, 16);
             s->setScale(2);  // 8x8 around the centre: 12..19
             root.addChild(s);
         },
         {{12, 12, {0, 0, 128, 255}}, {19, 19, {0, 0, 128, 255}}, {11, 16, kBlack}, {20, 16, kBlack}}},
        {"a child turned a quarter stands upright",
         [](RenderFixture&, Node& root) {
             // Turned about its centre, the bar covers x 15..16 and y 10..21. Unturned it would
             // cover x 10..21 and y 15..16, so the two black probes would be green if the rotation
             // were ignored.
             auto bar = solid({12, 2}, {0, 255, 0});
             bar->setAnchorPoint({0.5f, 0.5f});
             bar->setPosition(16, 16);
             bar->setRotation(90);  // 2 wide, 12 tall
             root.addChild(bar);
         },
         {{16, 21, {0, 255, 0, 255}}, {15, 10, {0, 255, 0, 255}}, {21, 16, kBlack}, {10, 15, kBlack}}},
        {"opacity cascades: a parent at half fades an opaque child",
         [](RenderFixture&, Node& root) {
             // The parent draws nothing itself. Its 128 reaches the white child as 255 * 128 / 255
             // = 128 on each channel, while the second child, at x 16..23, keeps its full 255.
             auto parent = Node::create();
             parent->setOpacity(128);
             root.addChild(parent);
             auto child = solid({8, 8}, {255, 255, 255});
             parent->addChild(child);
             auto own = solid({8, 8}, {255, 255, 255});
             own->setPosition(16, 0);
             own->setCascadeOpacityEnabled(false);  // ignores its parent's fade
             parent->addChild(own);
         },
         {{2, 2, {128, 128, 128, 255}}, {18, 2, {255, 255, 255, 255}}}},
        {"a clipping layout cuts its children to its rectangle",
         [](RenderFixture&, Node& root) {
             auto panel = Layout::create();
             panel->setContentSize({8, 8});
             panel->setPosition(8, 8);
             panel->setClippingEnabled(true);
             root.addChild(panel);
             // The offset cancels the panel's own position, so the child starts at the canvas
             // origin and would fill all 32x32 pixels. Any black probe is therefore the work of
             // the clip.
             auto big = solid({32, 32}, {255, 0, 0});
             big->setPosition(-8, -8);
             panel->addChild(big);
         },
         {{8, 8, {255, 0, 0, 255}}, {15, 15, {255, 0, 0, 255}}, {16, 12, kBlack}, {12, 7, kBlack}, {0, 0, kBlack}}},
        {"a turned clipping layout cuts to the turned rectangle, not to its bounding box",
         [](RenderFixture&, Node& root) {
             // Half the diagonal is 6 * 1.414, about 8.5, and a point is inside when its
             // horizontal and vertical distances from the centre add up to less than that. The
             // middle of pixel (16,23) gives 0.5 + 7.5 = 8, inside; the middle of (9,9) gives 6.5
             // + 6.5 = 13, outside.
             auto panel = Layout::create();
             panel->setContentSize({12, 12});
             panel->setAnchorPoint({0.5f, 0.5f});
             panel->setPosition(16, 16);
             panel->setRotation(45);  // a diamond reaching 8.5 from the centre along the axes
             panel->setClippingEnabled(true);
             root.addChild(panel);
             auto big = solid({40, 40}, {255, 255, 0});
             big->setPosition(-14, -14);
             panel->addChild(big);
         },
         {{16, 16, {255, 255, 0, 255}}, {16, 23, {255, 255, 0, 255}}, {9, 16, {255, 255, 0, 255}},
          // Inside the bounding box (about 7.5..24.5) but outside the diamond.
          {9, 9, kBlack}, {23, 23, kBlack}, {9, 23, kBlack}, {26, 16, kBlack}}},
        {"clipping nests with a stencil clipping node inside a turned clip",
         [](RenderFixture&, Node& root) {
             // The strip is 4 wide around the panel's middle, so it reaches 2 to each side and
             // turns with the panel. Pixels (11,16) and (21,16) lie about 4 and 5 from its axis:
             // outside the strip but well within the panel's half width of 8, so it is the stencil
             // that blackens them.
             auto panel = Layout::create();
             panel->setContentSize({16, 16});
             panel->setAnchorPoint({0.5f, 0.5f});
             panel->setPosition(16, 16);
             panel->setRotation(30);
             panel->setClippingEnabled(true);
             root.addChild(panel);
             auto stencil = solid({4, 16}, {255, 255, 255});
             stencil->setPosition(6, 0);  // a vertical strip through the middle
             auto clip = ClippingNode::create(stencil.get());
             panel->addChild(clip);
             auto big = solid({16, 16}, {0, 0, 255});
             clip->addChild(big);
         },
         {{16, 16, {0, 0, 255, 255}}, {11, 16, kBlack}, {21, 16, kBlack}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scene and one canvas, so the previous tree has to go first. The
        // black probes also rely on each render starting from a cleared canvas: (0,0) in the
        // clipping case is where the opacity case painted grey.
        scene->removeAllChildren();
        c.build(*this, *scene);
        render();
        for (const auto& p : c.probes) {
            EXPECT_EQ(at(p.x, p.y), p.expected) << "at (" << p.x << ", " << p.y << ")";
        }
        // Each clip and mask pushed during the walk must be popped by its end; one left over would
        // go on cutting whatever is drawn next.
        EXPECT_EQ(canvas->clipDepth(), 0u);
        EXPECT_EQ(canvas->maskDepth(), 0u);
    }
}

TEST_F(RendererTest, ChildrenAddedOrReorderedBetweenFramesShowOnTheNextFrame)
{
    // Regression: the walk used to read the drawing order under its own walk guard, which keeps the
    // old order, so a child added after a frame was never drawn.
    auto back = solid({16, 16}, {255, 0, 0});
    scene->addChild(back);
    // This first frame matters: it makes the walk settle on a drawing order before the second
    // child arrives.
    render();
    EXPECT_EQ(at(4, 4), Color4B(255, 0, 0, 255));
    auto front = solid({8, 8}, {0, 0, 255});
    scene->addChild(front);
    render();
    EXPECT_EQ(at(4, 4), Color4B(0, 0, 255, 255));
    // Only the order changes here, with no child added or removed, so the red coming back shows
    // that reordering alone is picked up.
    front->setLocalZOrder(-1);
    render();
    EXPECT_EQ(at(4, 4), Color4B(255, 0, 0, 255));
}

TEST_F(RendererTest, MissingPictureDrawsALabelledOutlinedBox)
{
    auto s = Sprite::create("lost/picture.png");
    s->setContentSize({24, 20});
    s->setPosition(16, 16);  // box 4..27 x 6..25
    scene->addChild(s);
    render();
    const Color4B outline(255, 0, 255, 255);
    EXPECT_EQ(at(4, 16), outline);
    EXPECT_EQ(at(27, 16), outline);
    EXPECT_EQ(at(16, 6), outline);
    EXPECT_EQ(at(16, 25), outline);
    EXPECT_EQ(at(3, 16), kBlack);
    EXPECT_EQ(at(16, 26), kBlack);
    // The fill is one flat grey; the file name adds brighter pixels inside it.
    const Color4B fill = at(7, 9);
    int brighter = 0;
    // The scan stays two pixels inside the box. A pixel counts when its red exceeds the fill's by
    // more than 40; the outline colour is left out by name, as its red of 255 would pass too.
    for (int y = 8; y < 24; ++y)
        for (int x = 6; x < 26; ++x) brighter += at(x, y).r > fill.r + 40 && !(at(x, y) == outline);
    EXPECT_GT(brighter, 0);
}

TEST_F(RendererTest, DesignSizeIsStretchedOverTheCanvasPerAxis)
{
    // at() reads canvas pixels, so from here on probes and design units differ. The layout at
    // design x 8..16, y 2..6 lands on canvas pixels x 4..7 and y 4..11, and the black probes sit
    // just right of, above and left of that.
    renderer->fitDesignSize({64, 16});  // x halves, y doubles
    auto l = solid({8, 4}, {9, 99, 199});
    l->setPosition(8, 2);
    scene->addChild(l);
    render();
    EXPECT_EQ(at(4, 4), Color4B(9, 99, 199, 255));
    EXPECT_EQ(at(7, 11), Color4B(9, 99, 199, 255));
    EXPECT_EQ(at(8, 4), kBlack);
    EXPECT_EQ(at(4, 12), kBlack);
    EXPECT_EQ(at(3, 4), kBlack);
}

}  // namespace
}  // namespace engine::test
