// Drawing only what changed: for each kind of change the tracked frame must equal a full redraw of
// the same tree, must not be a full redraw itself, and an unchanged tree must draw nothing.

#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/IntervalActions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"

namespace engine::test {
namespace {

using ui::Layout;

// A 64x48 screen with a few overlapping things, so a change uncovers or covers something else.
class DamageTest : public RenderFixture {
public:
    void SetUp() override
    {
        RenderFixture::SetUp();
        useCanvas(64, 48);
        // The comparison is made here, so the test does not stop at the first difference.
        renderer->setVerifyDamage(false);
        addPng("red.png", 6, 4, {255, 0, 0, 255});
        addPng("blue.png", 4, 4, {0, 0, 255, 160});

        back = solid({40, 30}, {30, 90, 40});
        back->setPosition(4, 4);
        scene->addChild(back);
        sprite = Sprite::create("red.png");
        sprite->setPosition(20, 20);
        back->addChild(sprite);
        over = Sprite::create("blue.png");
        over->setPosition(30, 16);
        over->setScale(2);
        scene->addChild(over, 1);
        label = Label::createWithTTF("ab", "", 10);
        label->setPosition(50, 40);
        scene->addChild(label);
        clip = solid({12, 12}, {90, 90, 90});
        clip->setClippingEnabled(true);
        clip->setPosition(48, 2);
        scene->addChild(clip);
        inClip = solid({10, 10}, {250, 250, 0});
        inClip->setPosition(8, 8);  // mostly outside the clip
        clip->addChild(inClip);
        // A round hole: the stencil is not a child, yet moving it changes what shows.
        stencil = Sprite::create("red.png");
        stencil->setPosition(3, 3);
        masked = ClippingNode::create(stencil);
        masked->setPosition(2, 30);
        masked->addChild(solid({10, 10}, {0, 200, 200}));
        scene->addChild(masked);
        // A button that zooms past its box while pressed, and a slider whose ball stands out of it.
        button = ui::Button::create("red.png");
        button->setPressedActionEnabled(true);
        button->setZoomScale(0.5f);
        button->setPosition(40, 40);
        scene->addChild(button);
        slider = ui::Slider::create("red.png", "blue.png");
        slider->setContentSize({20, 2});
        slider->setPosition(30, 4);
        scene->addChild(slider);
    }

    // A fresh renderer draws the same tree in full, every node, whatever the boxes measured.
    Image fullRedraw()
    {
        Canvas c(canvas->width(), canvas->height());
        c.setSmoothScaling(canvas->smoothScaling());
        Renderer r(c, *textures, *frames, *fonts);
        r.setVerifyDamage(false);
        r.drawEverything(*scene);
        return c.image();
    }
    bool samePixels(const Image& a, const Image& b)
    {
        return a.width() == b.width() && a.height() == b.height() &&
               std::equal(a.data(), a.data() + a.byteSize(), b.data());
    }

    RefPtr<Layout> back, clip, inClip;
    RefPtr<Sprite> sprite, over, stencil;
    RefPtr<ClippingNode> masked;
    RefPtr<ui::Button> button;
    RefPtr<ui::Slider> slider;
    RefPtr<Label> label;
};

TEST_F(DamageTest, EachChangeRedrawsOnlyItsPartAndMatchesAFullRedraw)
{
    struct Case {
        const char* name;
        std::function<void(DamageTest&)> change;
    };
    const std::vector<Case> cases = {
        {"move", [](DamageTest& t) { t.sprite->setPosition(26, 10); }},
        {"move the parent, children follow", [](DamageTest& t) { t.back->setPositionX(2); }},
        {"resize", [](DamageTest& t) { t.inClip->setContentSize({3, 3}); }},
        {"scale", [](DamageTest& t) { t.over->setScale(1); }},
        {"turn", [](DamageTest& t) { t.sprite->setRotation(30); }},
        {"picture", [](DamageTest& t) { t.sprite->setTexture("blue.png"); }},
        {"missing picture", [](DamageTest& t) { t.sprite->setTexture("none.png"); }},
        {"text", [](DamageTest& t) { t.label->setString("abc"); }},
        {"text colour", [](DamageTest& t) { t.label->setTextColor({255, 0, 0, 255}); }},
        {"outline", [](DamageTest& t) { t.label->enableOutline({0, 0, 255, 255}, 2); }},
        {"hide", [](DamageTest& t) { t.over->setVisible(false); }},
        {"opacity", [](DamageTest& t) { t.over->setOpacity(40); }},
        {"colour of a parent reaches its child", [](DamageTest& t) { t.back->setColor({255, 0, 255}); }},
        {"background colour", [](DamageTest& t) { t.back->setBackGroundColor({200, 10, 10}); }},
        {"order", [](DamageTest& t) { t.over->setLocalZOrder(-1); }},
        {"clip off", [](DamageTest& t) { t.clip->setClippingEnabled(false); }},
        {"remove", [](DamageTest& t) { t.over->removeFromParent(); }},
        {"add", [](DamageTest& t) {
             auto s = Sprite::create("red.png");
             s->setPosition(10, 40);
             t.scene->addChild(s);
         }},
        {"move between parents", [](DamageTest& t) { t.sprite->reparentTo(t.clip); }},
        {"move a stencil", [](DamageTest& t) { t.stencil->setPosition(7, 6); }},
        {"press a zooming button", [](DamageTest& t) { t.button->setHighlighted(true); }},
        {"move a slider's ball", [](DamageTest& t) { t.slider->setPercent(90); }},
        {"disable a slider", [](DamageTest& t) { t.slider->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(renderer->drawTree(*scene));
        EXPECT_TRUE(renderer->lastFrameWasFull()) << "the first frame is whole";
        c.change(*this);
        EXPECT_TRUE(renderer->drawTree(*scene));
        EXPECT_FALSE(renderer->lastFrameWasFull()) << "a small change redraws a part";
        EXPECT_FALSE(renderer->lastDamage().empty());
        EXPECT_TRUE(samePixels(canvas->image(), fullRedraw()));
        EXPECT_FALSE(renderer->drawTree(*scene)) << "nothing changed since";
    }
}

TEST_F(DamageTest, AnUnchangedTreeDrawsNothingAndKeepsItsPixels)
{
    renderer->drawTree(*scene);
    const Image before = canvas->image();
    // Setters given the values the nodes already have change nothing.
    sprite->setPosition(20, 20);
    over->setScale(2);
    label->setString("ab");
    back->setVisible(true);
    EXPECT_FALSE(renderer->drawTree(*scene));
    EXPECT_TRUE(renderer->lastDamage().empty());
    EXPECT_TRUE(samePixels(canvas->image(), before));
}

TEST_F(DamageTest, ARunningActionRedrawsEveryStepItMoves)
{
    renderer->drawTree(*scene);
    over->runAction(RotateBy::create(1.0f, 360));
    for (int i = 0; i < 5; ++i) {
        engine->step(0.1);
        ASSERT_TRUE(renderer->drawTree(*scene)) << "step " << i;
        EXPECT_FALSE(renderer->lastFrameWasFull());
        EXPECT_TRUE(samePixels(canvas->image(), fullRedraw())) << "step " << i;
    }
}

TEST_F(DamageTest, ChangesOverMostOfTheScreenBecomeOneWholeRedraw)
{
    renderer->drawTree(*scene);
    back->setPosition(30, 20);  // its old and new boxes together cover most of the screen
    renderer->drawTree(*scene);
    EXPECT_TRUE(renderer->lastFrameWasFull());
    ASSERT_EQ(renderer->lastDamage().size(), 1u);
    EXPECT_EQ(renderer->lastDamage()[0], (ScreenBox{0, 0, 64, 48}));
    EXPECT_TRUE(samePixels(canvas->image(), fullRedraw()));
}

TEST_F(DamageTest, DamageStaysNearTheChange)
{
    renderer->drawTree(*scene);
    label->setString("xy");
    renderer->drawTree(*scene);
    ASSERT_FALSE(renderer->lastDamage().empty());
    const Rect b = label->getBoundingBox();
    for (const ScreenBox& d : renderer->lastDamage()) {
        EXPECT_GE(d.x0, int(b.minX()) - 2);
        EXPECT_LE(d.x1, int(b.maxX()) + 2);
        EXPECT_GE(d.y0, int(b.minY()) - 2);
    }
}

TEST_F(DamageTest, APictureArrivingLaterReplacesItsPlaceholder)
{
    auto late = Sprite::create("late.png");
    late->setContentSize({8, 8});
    late->setPosition(10, 40);
    scene->addChild(late);
    renderer->drawTree(*scene);
    ASSERT_TRUE(late->isPictureMissing());
    addPng("late.png", 8, 8, {0, 255, 0, 255});
    textures->remove("late.png");  // forget that it was missing
    textures->addImage("late.png");
    EXPECT_TRUE(renderer->drawTree(*scene));
    EXPECT_TRUE(samePixels(canvas->image(), fullRedraw()));
    EXPECT_EQ(at(10, 40), Color4B(0, 255, 0, 255));
}

TEST_F(DamageTest, ANewSceneRedrawsTheWholeScreen)
{
    renderer->drawTree(*scene);
    auto other = Scene::create();
    auto small = solid({4, 4}, {1, 2, 3});
    other->addChild(small);
    engine->runWithScene(other);
    renderer->drawTree(*other);
    EXPECT_TRUE(renderer->lastFrameWasFull());
    EXPECT_EQ(at(40, 20), kBlack) << "nothing of the old scene is left";
}

TEST_F(DamageTest, ACapturedFrameIsTheWholeScreenAfterAPartialRedraw)
{
    renderer->drawTree(*scene);
    sprite->setPositionX(22);
    renderer->drawTree(*scene);
    ASSERT_FALSE(renderer->lastFrameWasFull());
    EXPECT_TRUE(samePixels(canvas->image(), fullRedraw()));
    EXPECT_NE(at(10, 10), kBlack) << "the background outside the damage is still there";
}

// A spinner: a ring of dots inside a square picture, turning. Only the round part it paints is
// damaged, however it is turned or scaled, and every step equals a full redraw, filtered or not.
TEST_F(DamageTest, ATurningRoundPictureDamagesOnlyItsCircle)
{
    Image ring(24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const float dx = x + 0.5f - 12, dy = y + 0.5f - 12, d = std::sqrt(dx * dx + dy * dy);
            if (d > 5 && d < 8) ring.setStraightPixel(x, y, {250, 200, uint8_t(x * 10), uint8_t(100 + y * 6)});
        }
    for (const bool smooth : {true, false}) {
        for (const float scale : {1.0f, 1.5f}) {
            SCOPED_TRACE(std::string(smooth ? "filtered" : "nearest") + " at scale " + std::to_string(scale));
            TearDown();
            SetUp();
            textures->addImage("ring.png", ring);
            canvas->setSmoothScaling(smooth);
            auto spin = Sprite::create("ring.png");
            spin->setPosition(30, 24);
            spin->setScale(scale);
            spin->setRotation(1);  // upright, the rectangle's box is the one taken
            scene->addChild(spin, 2);
            renderer->drawTree(*scene);
            spin->runAction(RotateBy::create(1.0f, 360));
            // Its outer pixels' corners lie within 8.75 of the centre; one picture pixel of filtering,
            // a pixel of rounding each side. The turned square's box reaches 13 and more.
            const int reach = int(std::ceil((8.75f + 1) * scale)) + 2;
            for (int i = 0; i < 10; ++i) {
                engine->step(1.0 / 12 + 0.01);
                ASSERT_TRUE(renderer->drawTree(*scene)) << "step " << i;
                ASSERT_EQ(renderer->lastDamage().size(), 1u);
                const ScreenBox d = renderer->lastDamage()[0];
                EXPECT_GE(d.x0, 30 - reach) << "step " << i;
                EXPECT_LE(d.x1, 30 + reach) << "step " << i;
                EXPECT_GE(d.y0, 24 - reach) << "step " << i;
                EXPECT_LE(d.y1, 24 + reach) << "step " << i;
                EXPECT_TRUE(samePixels(canvas->image(), fullRedraw())) << "step " << i;
            }
        }
    }
}

// A picture painted to its corners gets no circle tighter than its turned rectangle: still the same pixels.
TEST_F(DamageTest, ATurningSquarePictureStillMatchesAFullRedraw)
{
    renderer->drawTree(*scene);
    sprite->runAction(RotateBy::create(1.0f, 360));
    for (int i = 0; i < 8; ++i) {
        engine->step(0.13);
        ASSERT_TRUE(renderer->drawTree(*scene)) << "step " << i;
        EXPECT_TRUE(samePixels(canvas->image(), fullRedraw())) << "step " << i;
    }
}

// The hall's falling gold: a small turned picture hanging far below its anchor, flipping about its
// upright axis while it falls in from above the screen's top row.
TEST_F(DamageTest, AFallingFlippingPieceFarBelowItsAnchorMatchesAFullRedraw)
{
    Image coin(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const float dx = x + 0.5f - 20, dy = y + 0.5f - 20;
            if (dx * dx + dy * dy < 18 * 18) coin.setStraightPixel(x, y, {250, 200, uint8_t(x * 6), 255});
        }
    for (const bool smooth : {true, false})
        for (const float scale : {0.9f, 0.3f, 0.1f}) {
            SCOPED_TRACE(std::string(smooth ? "filtered" : "nearest") + " at scale " + std::to_string(scale));
            TearDown();
            SetUp();
            textures->addImage("coin.png", coin);
            canvas->setSmoothScaling(smooth);
            auto piece = Sprite::create("coin.png");
            piece->setAnchorPoint({0.5f, 3.0f});
            piece->setRotation(50);
            piece->setScale(scale);
            piece->setPosition(20, 90);
            scene->addChild(piece, 3);
            renderer->drawTree(*scene);
            piece->runAction(MoveTo::create(2.0f, Vec2(40, 4)));
            piece->runAction(RotateBy::create(2.0f, -70));
            piece->runAction(OrbitCamera::create(2.0f, 1, 0, 100, 360, 45, 0));
            for (int i = 0; i < 40; ++i) {
                engine->step(0.05);
                renderer->drawTree(*scene);
                ASSERT_TRUE(samePixels(canvas->image(), fullRedraw())) << "step " << i;
            }
        }
}

// A screen hidden while its pieces move on and are replaced, then shown again: what it shows then is
// where the pieces are now, and a piece that was removed meanwhile leaves nothing behind.
TEST_F(DamageTest, AScreenShownAgainDrawsWhatChangedWhileItWasHidden)
{
    auto screen = make<Node>();
    scene->addChild(screen, 3);
    auto piece = Sprite::create("red.png");
    piece->setPosition(10, 10);
    screen->addChild(piece);
    renderer->drawTree(*scene);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        screen->setVisible(false);
        ASSERT_TRUE(renderer->drawTree(*scene));
        ASSERT_TRUE(samePixels(canvas->image(), fullRedraw()));
        piece->setPosition(30 + round * 5, 30);
        renderer->drawTree(*scene);
        piece->removeFromParent();
        piece = Sprite::create("red.png");
        piece->setPosition(12 + round * 9, 20);
        screen->addChild(piece);
        renderer->drawTree(*scene);
        screen->setVisible(true);
        renderer->drawTree(*scene);
        ASSERT_TRUE(samePixels(canvas->image(), fullRedraw()));
        piece->setPosition(40, 8 + round * 3);
        renderer->drawTree(*scene);
        ASSERT_TRUE(samePixels(canvas->image(), fullRedraw()));
    }
}

// Many small changes far apart: past the boxes the renderer keeps, a further box is joined with
// another, never dropped, also when a later change joins several boxes into one; the frame stays
// partial and equals a full redraw.
TEST_F(DamageTest, ChangesInMoreBoxesThanKeptAreNeverLost)
{
    useCanvas(240, 80);
    renderer->setVerifyDamage(false);
    scene->removeAllChildren();
    // A row of ten dots 18 apart, and below the first five a bar within reach of each of them.
    std::vector<RefPtr<Layout>> dots;
    for (int i = 0; i < 10; ++i) {
        dots.push_back(solid({2, 2}, {200, 200, 200}));
        dots.back()->setPosition(5 + 20 * i, 60);
        scene->addChild(dots.back());
    }
    auto bar = solid({90, 2}, {200, 200, 200});
    bar->setPosition(0, 52);
    scene->addChild(bar);
    renderer->drawTree(*scene);
    struct Case {
        const char* name;
        std::vector<int> changed;  // dot indices; -1 the bar
    };
    const std::vector<Case> cases = {
        {"all ten dots, then the bar joins five of their boxes", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1}},
        {"nine dots, then the bar", {0, 1, 2, 3, 4, 5, 6, 7, 8, -1}},
        {"the last dots only", {5, 6, 7, 8, 9}},
    };
    uint8_t shade = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i : c.changed) {
            Layout* n = i < 0 ? bar.get() : dots[size_t(i)].get();
            n->setBackGroundColor({shade, uint8_t(255 - shade), 40});
            shade = uint8_t(shade + 20);
        }
        ASSERT_TRUE(renderer->drawTree(*scene));
        EXPECT_FALSE(renderer->lastFrameWasFull());
        EXPECT_LE(renderer->lastDamage().size(), 8u);
        EXPECT_TRUE(samePixels(canvas->image(), fullRedraw()));
        for (int i : c.changed) {
            const Vec2 p = i < 0 ? Vec2(80, 52) : dots[size_t(i)]->getPosition();
            const Color3B want = (i < 0 ? bar.get() : dots[size_t(i)].get())->getBackGroundColor();
            EXPECT_EQ(at(int(p.x), int(p.y)), Color4B(want.r, want.g, want.b, 255)) << "node " << i;
        }
    }
}

// What shows nowhere is not drawn, in whole frames and in partial ones: rows of a clipping list below
// its window and a label past the screen's edge never render their text, while the frame is still
// the one drawing everything gives, masks of clipping nodes included.
TEST_F(DamageTest, WhatLiesOutsideItsClipOrTheScreenIsNotDrawn)
{
    auto window = solid({30, 8}, {20, 20, 60});
    window->setClippingEnabled(true);
    window->setPosition(2, 38);
    scene->addChild(window, 2);
    std::vector<RefPtr<Label>> labels;  // three rows of the window, the first inside it; one past the edge
    const char* const texts[] = {"r0", "r1", "r2"};
    for (int i = 0; i < 3; ++i) {
        labels.push_back(Label::createWithTTF(texts[i], "", 8));
        labels.back()->setPosition(4, 4 - 12 * i);
        window->addChild(labels.back());
    }
    labels.push_back(Label::createWithTTF("far", "", 8));
    labels.back()->setPosition(90, 10);
    scene->addChild(labels.back(), 2);
    const auto rasters = [&] {
        std::vector<uint64_t> n;
        for (auto& l : labels) n.push_back(l->rasterCount());
        return n;
    };
    // fullRedraw() draws everything, so the counts are taken from this renderer's frames alone.
    std::vector<uint64_t> was(labels.size(), 0);
    const auto drawn = [&](bool whole, std::vector<bool> want) {
        if (whole) renderer->invalidate();
        ASSERT_TRUE(renderer->drawTree(*scene));
        EXPECT_EQ(renderer->lastFrameWasFull(), whole);
        const std::vector<uint64_t> now = rasters();
        for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(now[i] > was[i], want[i]) << "label " << i;
        EXPECT_TRUE(samePixels(canvas->image(), fullRedraw()));
        was = rasters();
    };
    const auto retext = [&](const char* t) {
        for (auto& l : labels) l->setString(t);
    };
    {
        SCOPED_TRACE("first frame");
        drawn(true, {true, false, false, false});
    }
    {
        SCOPED_TRACE("partial frame");
        retext("s");
        drawn(false, {true, false, false, false});
    }
    {
        SCOPED_TRACE("whole frame");
        retext("t");
        drawn(true, {true, false, false, false});
    }
    {
        SCOPED_TRACE("a row scrolled into the window");
        retext("u");
        labels[1]->setPositionY(1);
        drawn(false, {true, true, false, false});
    }
}

// The check itself: a node whose look changes without saying so is caught by the full redraw.
class Sneaky : public Node {
public:
    Color4B colour{255, 255, 255, 255};
    void draw(Renderer& r, const AffineTransform& world, uint8_t, Color3B) const override
    {
        r.canvas().fillRect({0, 0, getContentSize().width, getContentSize().height}, r.screen(world), colour);
    }
};

TEST_F(DamageTest, TheCheckStopsOnALookChangedWithoutMarking)
{
    auto s = make<Sneaky>();
    s->setContentSize({6, 6});
    scene->addChild(s);
    renderer->setVerifyDamage(true);
    renderer->drawTree(*scene);
    s->colour = {255, 0, 0, 255};
    // The check writes both pictures to the temporary folder: one of this test's own.
    std::string folder = (std::filesystem::temp_directory_path() / "qx-damage-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const char* old = std::getenv("TMPDIR");
    const std::string kept = old ? old : "";
    setenv("TMPDIR", folder.c_str(), 1);
    EXPECT_DEATH(renderer->drawTree(*scene), "differs from a full redraw");
    if (old) setenv("TMPDIR", kept.c_str(), 1);
    else unsetenv("TMPDIR");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    s->markDirty();
    renderer->drawTree(*scene);
    EXPECT_EQ(at(2, 2), Color4B(255, 0, 0, 255));
}

}  // namespace
}  // namespace engine::test
