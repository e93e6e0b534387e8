// Pixels through Renderer::drawTree, and the label's bitmap cache.

#include "UiFixture.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Sprite.h"

namespace engine::test {
namespace {

using namespace engine::ui;

class DrawTest : public UiFixture {};

TEST_F(DrawTest, SpriteShowsItsPictureAtItsPlaceWithColourAndOpacity)
{
    addPng("red.png", 4, 4, {255, 0, 0, 255});
    auto s = Sprite::create("red.png");
    EXPECT_EQ(s->getContentSize(), Size(4, 4));
    s->setPosition(10, 10);  // centred: covers 8..11
    scene->addChild(s);
    render();
    // Opposite corners of the picture: 10 minus half of 4 is 8, and 8 + 4 - 1 is 11. The next two
    // checks look one pixel beyond, at 12 and 7.
    EXPECT_EQ(at(8, 8), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(11, 11), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(12, 12), Color4B(0, 0, 0, 255));
    EXPECT_EQ(at(7, 10), Color4B(0, 0, 0, 255));
    s->setOpacity(0);
    render();
    // Black again, so a frame also has to clear what the previous one drew.
    EXPECT_EQ(at(9, 9), Color4B(0, 0, 0, 255));
}

TEST_F(DrawTest, MissingPictureKeepsItsSizeAndDrawsThePlaceholder)
{
    auto s = Sprite::create("nowhere.png");
    EXPECT_TRUE(s->isPictureMissing());
    // Without a picture there is no natural size, so the box drawn below comes entirely from
    // setContentSize.
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    s->setContentSize({20, 20});
    s->setPosition(16, 16);
    scene->addChild(s);
    render();
    // Something is drawn inside the asked-for box and nothing outside it.
    bool inside = false;
    // A 20 wide box centred on 16 covers 6 to 25. One pixel that is not black is enough, which
    // leaves the placeholder's look free to change.
    for (int x = 6; x < 26; ++x) inside |= !(at(x, 16) == Color4B(0, 0, 0, 255));
    EXPECT_TRUE(inside);
    EXPECT_EQ(at(2, 16), Color4B(0, 0, 0, 255));
}

TEST_F(DrawTest, LayoutFillsItsColourAndClipsItsChildren)
{
    addPng("green.png", 4, 4, {0, 255, 0, 255});
    auto panel = Layout::create();
    panel->setContentSize({8, 8});
    panel->setPosition(4, 4);
    panel->setBackGroundColorType(Layout::BackGroundColorType::Solid);
    panel->setBackGroundColor({0, 0, 255});
    scene->addChild(panel);
    auto child = Sprite::create("green.png");
    child->setScale(4);  // 16x16 centred on the panel's corner: world -4..12
    child->setPosition(0, 0);
    panel->addChild(child, -1);  // behind the colour: only the colour shows inside
    render();
    EXPECT_EQ(at(5, 5), Color4B(0, 0, 255, 255));
    // Outside the panel, which covers 4 to 11, but inside the enlarged child.
    EXPECT_EQ(at(2, 2), Color4B(0, 255, 0, 255));  // not clipped yet
    panel->setClippingEnabled(true);
    render();
    EXPECT_EQ(at(2, 2), Color4B(0, 0, 0, 255));
    EXPECT_EQ(at(5, 5), Color4B(0, 0, 255, 255));
    panel->setBackGroundColorOpacity(0);
    render();
    // With the fill transparent the child behind it appears, which shows that clipping cut it at
    // the panel's edge and did not drop it altogether.
    EXPECT_EQ(at(5, 5), Color4B(0, 255, 0, 255));
}

TEST_F(DrawTest, ClippingNodeShowsChildrenOnlyWhereTheStencilIs)
{
    addPng("white.png", 4, 4, {255, 255, 255, 255});
    addPng("red.png", 16, 16, {255, 0, 0, 255});
    // Same scene both ways: the point (7, 7) lies under the stencil and (1, 1) under the content
    // alone, so the two colours must swap.
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        auto stencil = Sprite::create("white.png");
        stencil->setPosition(8, 8);  // 6..9
        auto clip = ClippingNode::create(stencil);
        clip->setInverted(inverted);
        auto content = Sprite::create("red.png");
        content->setPosition(8, 8);  // 0..15
        clip->addChild(content);
        scene->addChild(clip);
        render();
        const Color4B red(255, 0, 0, 255), black(0, 0, 0, 255);
        EXPECT_EQ(at(7, 7), inverted ? black : red);
        EXPECT_EQ(at(1, 1), inverted ? red : black);
        // Zero after the frame means each mask that was opened has been closed again.
        EXPECT_EQ(canvas->maskDepth(), 0u);
        // Otherwise the first node would still draw in the inverted pass and leave (7, 7) red
        // where black is expected.
        clip->removeFromParent();
    }
}

TEST_F(DrawTest, ClippingNodeEmptiedOfItsChildrenLeavesNoMaskOpen)
{
    addPng("white.png", 4, 4, {255, 255, 255, 255});
    addPng("red.png", 16, 16, {255, 0, 0, 255});
    auto stencil = Sprite::create("white.png");
    stencil->setPosition(8, 8);
    auto clip = ClippingNode::create(stencil);
    clip->addChild(Node::create());
    // Adding and then removing a child covers a node that once had content, not just one that was
    // empty from the start.
    clip->removeAllChildren();
    scene->addChild(clip);
    auto after = Sprite::create("red.png");  // drawn after the clipping node: never masked
    after->setPosition(8, 8);
    scene->addChild(after);
    render();
    // Inside the red picture, 0 to 15, but outside the stencil, 6 to 9, so a mask left open would
    // turn this pixel black.
    EXPECT_EQ(at(1, 1), Color4B(255, 0, 0, 255));
    EXPECT_EQ(canvas->maskDepth(), 0u);
}

TEST_F(DrawTest, LoadingBarShowsOnlyItsPercent)
{
    addPng("bar.png", 10, 2, {255, 255, 0, 255});
    auto bar = LoadingBar::create("bar.png", TextureResType::Local, 50);
    // Puts the bar's corner at the origin, so its columns are x = 0 to 9.
    bar->setAnchorPoint({0, 0});
    scene->addChild(bar);
    render();
    // 50 percent of 10 columns is 5: columns 0 to 4 are drawn and 5 is the first empty one.
    EXPECT_EQ(at(4, 0), Color4B(255, 255, 0, 255));
    EXPECT_EQ(at(5, 0), Color4B(0, 0, 0, 255));
    bar->setDirection(LoadingBar::Direction::Right);
    render();
    EXPECT_EQ(at(4, 0), Color4B(0, 0, 0, 255));
    // Filling from the right lights columns 5 to 9 instead.
    EXPECT_EQ(at(5, 0), Color4B(255, 255, 0, 255));
}

TEST_F(DrawTest, LabelRasterisesAgainOnlyWhenTextFontOrSizeChange)
{
    auto l = Label::createWithTTF("Ab", "", 12);
    l->setPosition(16, 16);
    scene->addChild(l);
    // Read before any frame is rendered, so the label must know its size without being drawn.
    const Size measured = l->getContentSize();
    EXPECT_GT(measured.width, 0);
    EXPECT_EQ(Label::createWithTTF("Ab", "", 12)->getContentSize(), measured);

    struct Step {
        const char* what;
        std::function<void()> change;
        // A running total, not a count per step.
        uint64_t rasters;  // total after the change and two frames
    };
    // The steps share one label, so their order matters: setting "Ab" again has to come before the
    // text changes, and inserting a step that rasterises raises every later total by one.
    const Step steps[] = {
        {"first frames", [] {}, 1},
        {"colour", [&] { l->setTextColor({255, 0, 0, 255}); }, 1},
        {"node colour and opacity", [&] { l->setColor({0, 255, 0}); l->setOpacity(128); }, 1},
        {"same text again", [&] { l->setString("Ab"); }, 1},
        {"text", [&] { l->setString("Abc"); }, 2},
        {"size", [&] { l->setFontSize(14); }, 3},
        {"font", [&] { l->setFontName("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"); }, 4},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        render();
        // The second frame has nothing new to draw and must reuse the bitmap; without the cache
        // the totals would grow by two.
        render();
        EXPECT_EQ(l->rasterCount(), s.rasters);
    }
}

}  // namespace
}  // namespace engine::test
