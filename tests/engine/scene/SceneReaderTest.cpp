// Building trees from scene descriptions: attributes through the setters, copies that stand alone,
// nested files, and what a bad description turns into.

#include <gmock/gmock.h>

#include <functional>

#include "SceneFixture.h"
#include "engine/core/Layer.h"
#include "engine/scene/SceneUserInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace engine::test {
namespace {

using namespace engine::ui;
using ::testing::HasSubstr;

class SceneReaderTest : public SceneFixture {};

// Pairs one element with the check for the node built from it, so covering another attribute takes
// just one more row.
struct AttrCase {
    const char* xml;  // one element, the only child of the root
    // Gets a borrowed pointer: the loop's root owns the node while the check runs.
    std::function<void(Node*)> check;
};

// Uses dynamic_cast, so a subclass of T passes too. A wrong type or a null node is recorded as a
// failure, with the node's own description, and gives null back.
template <class T>
T* as(Node* n)
{
    auto* t = dynamic_cast<T*>(n);
    EXPECT_NE(t, nullptr) << (n ? n->describe() : "null");
    return t;
}

// Wraps each row's element in a root, builds it, and hands the only child to the row's check. The
// values are chosen to differ from one another and mostly from the defaults, so that a swapped or
// skipped setter shows up.
TEST_F(SceneReaderTest, EveryAttributeReachesItsSetter)
{
    const AttrCase cases[] = {
        {R"(<Node name="n" tag="7" x="10" y="-20.5" width="30" height="40" anchorX="0.5" anchorY="1"
              scaleX="2" scaleY="-1.5" rotation="90" visible="0" opacity="128" color="#102030" zOrder="5"/>)",
         [](Node* n) {
             EXPECT_EQ(n->getName(), "n");
             EXPECT_EQ(n->getTag(), 7);
             // x and y are separate attributes that end in one position; the fraction and the
             // minus sign must both survive.
             EXPECT_EQ(n->getPosition(), Vec2(10, -20.5f));
             EXPECT_EQ(n->getContentSize(), Size(30, 40));
             EXPECT_EQ(n->getAnchorPoint(), Vec2(0.5f, 1));
             EXPECT_FLOAT_EQ(n->getScaleX(), 2);
             EXPECT_FLOAT_EQ(n->getScaleY(), -1.5f);
             EXPECT_FLOAT_EQ(n->getRotation(), 90);
             EXPECT_FALSE(n->isVisible());
             EXPECT_EQ(n->getOpacity(), 128);
             // The six digits are read as three hex pairs: 10, 20 and 30 give 16, 32 and 48.
             EXPECT_EQ(n->getColor(), Color3B(0x10, 0x20, 0x30));
             EXPECT_EQ(n->getLocalZOrder(), 5);
         }},
        {R"(<Node scale="0.6" opacity="300"/>)",
         [](Node* n) {
             // A single scale sets both axes.
             EXPECT_FLOAT_EQ(n->getScaleX(), 0.6f);
             EXPECT_FLOAT_EQ(n->getScaleY(), 0.6f);
             // 300 does not fit an opacity byte. It is held at 255; plain narrowing would wrap it
             // to 300 - 256 = 44.
             EXPECT_EQ(n->getOpacity(), 255);
         }},
        {R"(<Layer name="l"/>)", [](Node* n) { as<Layer>(n); }},
        {R"(<Sprite picture="GameQXMJ/send_card_tip.png"/>)",
         [](Node* n) {
             auto* s = as<Sprite>(n);
             EXPECT_EQ(s->getFileName(), "GameQXMJ/send_card_tip.png");
             // The attribute picks the source: picture means a file of its own, while frame in the
             // next row means an entry of a sprite sheet.
             EXPECT_EQ(s->getResourceType(), TextureResType::Local);
         }},
        {R"(<Sprite frame="0x11.png"/>)",
         [](Node* n) {
             auto* s = as<Sprite>(n);
             EXPECT_EQ(s->getFileName(), "0x11.png");
             EXPECT_EQ(s->getResourceType(), TextureResType::Plist);
         }},
        {R"(<Label text="loading" font="font/fangzhengjian.ttf" fontSize="50" textColor="#000000"
               hAlign="right" vAlign="bottom" width="200" height="60"/>)",
         [](Node* n) {
             auto* l = as<Label>(n);
             EXPECT_EQ(l->getString(), "loading");
             EXPECT_EQ(l->getFontName(), "font/fangzhengjian.ttf");
             EXPECT_FLOAT_EQ(l->getFontSize(), 50);
             // Six digits carry no alpha, so the text colour comes out opaque, with 255 as the
             // fourth part.
             EXPECT_EQ(l->getTextColor(), Color4B(0, 0, 0, 255));
             EXPECT_EQ(l->getHorizontalAlignment(), HAlign::Right);
             EXPECT_EQ(l->getVerticalAlignment(), VAlign::Bottom);
             // For a label, width and height are the box the text is laid out in, which is what
             // the two alignments work against.
             EXPECT_EQ(l->getDimensions(), Size(200, 60));
         }},
        {R"(<Text name="Text_tips" text="你好" fontSize="26" textColor="#e9deffff" width="300" touchEnabled="1"/>)",
         [](Node* n) {
             auto* t = as<Text>(n);
             EXPECT_EQ(t->getString(), "你好");
             EXPECT_FLOAT_EQ(t->getFontSize(), 26);
             // With eight digits the last pair is the alpha: e9, de, ff, ff give 233, 222, 255 and
             // 255.
             EXPECT_EQ(t->getTextColor(), Color4B(233, 222, 255, 255));
             // Only width is given, so the height of the text area stays 0.
             EXPECT_EQ(t->getTextAreaSize(), Size(300, 0));
             EXPECT_TRUE(t->isTouchEnabled());
         }},
        {R"(<Button normal="a.png" pressed="b.png" disabled="c.png" scale9="1" capInsets="1 2 3 4"
                width="120" height="50" text="OK" fontSize="30" textColor="#ff0000" swallow="0"/>)",
         [](Node* n) {
             auto* b = as<Button>(n);
             // The fixture's folder has no pictures in it, so the row compares the names the
             // button was given and not loaded images.
             EXPECT_EQ(b->getNormalPicture().name(), "a.png");
             EXPECT_EQ(b->getPressedPicture().name(), "b.png");
             EXPECT_EQ(b->getDisabledPicture().name(), "c.png");
             EXPECT_TRUE(b->isScale9Enabled());
             // The four numbers fill Insets in the order they are written, so distinct values
             // catch any swap.
             EXPECT_EQ(b->getCapInsets(), (Insets{1, 2, 3, 4}));
             // The written size has to hold even though pictures and a title are set on the same
             // button.
             EXPECT_EQ(b->getContentSize(), Size(120, 50));
             EXPECT_EQ(b->getTitleText(), "OK");
             EXPECT_FLOAT_EQ(b->getTitleFontSize(), 30);
             // The same textColor attribute lands in a three-part colour here, so there is no
             // alpha to check, unlike on Label and Text.
             EXPECT_EQ(b->getTitleColor(), Color3B(255, 0, 0));
             EXPECT_FALSE(b->isSwallowTouches());
         }},
        {R"(<Button normal="n.png" plist="1"/>)",
         [](Node* n) { EXPECT_EQ(as<Button>(n)->getNormalPicture().type(), TextureResType::Plist); }},
        {R"(<CheckBox background="bg.png" cross="x.png" selected="true" enabled="0"/>)",
         [](Node* n) {
             auto* c = as<CheckBox>(n);
             EXPECT_EQ(c->getBackGroundPicture().name(), "bg.png");
             EXPECT_EQ(c->getFrontCrossPicture().name(), "x.png");
             // Flags are read from words as well as digits: true here, 0 for enabled on the next
             // line.
             EXPECT_TRUE(c->isSelected());
             EXPECT_FALSE(c->isEnabled());
         }},
        {R"(<ImageView picture="liaotian/image/9Sp_bg.png" scale9="1" capInsets="5 6 7 8" width="64" height="32"/>)",
         [](Node* n) {
             auto* v = as<ImageView>(n);
             EXPECT_EQ(v->getRenderFile(), "liaotian/image/9Sp_bg.png");
             EXPECT_TRUE(v->isScale9Enabled());
             EXPECT_EQ(v->getCapInsets(), (Insets{5, 6, 7, 8}));
             // The written size must win over whatever setting the picture does to the size.
             EXPECT_EQ(v->getContentSize(), Size(64, 32));
         }},
        {R"(<ImageView frame="0x01.png"/>)",
         [](Node* n) { EXPECT_EQ(as<ImageView>(n)->getPicture().type(), TextureResType::Plist); }},
        {R"(<TextAtlas text="/12" picture="GameNN/changeSkin/num1.png" itemWidth="25" itemHeight="36" startChar="/"/>)",
         [](Node* n) {
             auto* t = as<TextAtlas>(n);
             EXPECT_EQ(t->getString(), "/12");
             EXPECT_EQ(t->getCharMapFile(), "GameNN/changeSkin/num1.png");
             EXPECT_EQ(t->getItemWidth(), 25);
             EXPECT_EQ(t->getItemHeight(), 36);
             // The slash comes just before 0 in ASCII, so a map that starts with it has the digits
             // next in code order.
             EXPECT_EQ(t->getStartChar(), '/');
         }},
        {R"(<Panel backgroundColor="#000000" backgroundOpacity="150" clipping="1" background="bg.png" width="10" height="10"/>)",
         [](Node* n) {
             auto* l = as<Layout>(n);
             // No attribute names the fill type; giving backgroundColor is enough to turn it to
             // Solid.
             EXPECT_EQ(l->getBackGroundColorType(), Layout::BackGroundColorType::Solid);
             EXPECT_EQ(l->getBackGroundColor(), Color3B(0, 0, 0));
             // The fill has an opacity of its own, apart from the node's opacity attribute.
             EXPECT_EQ(l->getBackGroundColorOpacity(), 150);
             EXPECT_TRUE(l->isClippingEnabled());
             EXPECT_EQ(l->getBackGroundImageFile(), "bg.png");
         }},
        {R"(<ScrollView width="100" height="50" innerWidth="100" innerHeight="400" direction="vertical" bounce="1">
              <Node name="inside"/></ScrollView>)",
         [](Node* n) {
             auto* s = as<ScrollView>(n);
             EXPECT_EQ(s->getInnerContainerSize(), Size(100, 400));
             EXPECT_TRUE(s->isBounceEnabled());
             EXPECT_EQ(s->getDirection(), ScrollView::Direction::Vertical);
             // Children written inside a scroll view belong to its inner container, which is the
             // part that scrolls, so that is where the lookup starts.
             EXPECT_NE(s->getInnerContainer()->getChildByName("inside"), nullptr);
         }},
        {R"(<ListView width="200" height="300" direction="horizontal" itemsMargin="5">
              <Button name="a"/><Button name="b"/></ListView>)",
         [](Node* n) {
             auto* l = as<ListView>(n);
             EXPECT_EQ(l->getDirection(), ScrollView::Direction::Horizontal);
             EXPECT_FLOAT_EQ(l->getItemsMargin(), 5);
             // Child elements become list items, not loose children. The check is fatal because
             // the next line reads item 1.
             ASSERT_EQ(l->getItemCount(), 2u);
             EXPECT_EQ(l->getItem(1)->getName(), "b");
         }},
        {R"(<PageView width="200" height="300"><Layout name="p0"/><Layout name="p1"/></PageView>)",
         [](Node* n) { EXPECT_EQ(as<PageView>(n)->getPageCount(), 2u); }},
        {R"(<EditBox width="580" height="80" background="liaotian/image/chat_input_bg.png" maxLength="20"
                 placeholder="say" inputMode="numeric" fontSize="30" text="12ab34"/>)",
         [](Node* n) {
             auto* e = as<EditBox>(n);
             EXPECT_EQ(e->getContentSize(), Size(580, 80));
             EXPECT_EQ(e->getBackground().name(), "liaotian/image/chat_input_bg.png");
             EXPECT_EQ(e->getMaxLength(), 20);
             EXPECT_EQ(e->getPlaceHolder(), "say");
             EXPECT_EQ(e->getInputMode(), EditBox::InputMode::Numeric);
             EXPECT_FLOAT_EQ(e->getFontSize(), 30);
             // The letters a and b are dropped. Four digits are well under the maxLength of 20, so
             // it is the input mode alone that shortens the text.
             EXPECT_EQ(e->getText(), "1234");  // held to the mode it was given before
         }},
        {R"(<TextField maxLength="3"/>)", [](Node* n) { EXPECT_EQ(as<EditBox>(n)->getMaxLength(), 3); }},
        {R"(<Slider bar="bar.png" progress="p.png" ball="ball.png" percent="40"/>)",
         [](Node* n) {
             auto* s = as<Slider>(n);
             EXPECT_EQ(s->getBarPicture().name(), "bar.png");
             EXPECT_EQ(s->getProgressBarPicture().name(), "p.png");
             EXPECT_EQ(s->getBallNormalPicture().name(), "ball.png");
             EXPECT_EQ(s->getPercent(), 40);
         }},
        {R"(<LoadingBar picture="bar.png" percent="55.5" direction="right"/>)",
         [](Node* n) {
             auto* b = as<LoadingBar>(n);
             EXPECT_EQ(b->getPicture().name(), "bar.png");
             // A fractional percent is kept, not rounded to a whole number.
             EXPECT_FLOAT_EQ(b->getPercent(), 55.5f);
             EXPECT_EQ(b->getDirection(), LoadingBar::Direction::Right);
         }},
        {R"(<ClippingNode alphaThreshold="0.5" inverted="1"><Stencil><Sprite name="Sprite_box"/></Stencil>
              <Node name="shown"/></ClippingNode>)",
         [](Node* n) {
             auto* c = as<ClippingNode>(n);
             EXPECT_FLOAT_EQ(c->getAlphaThreshold(), 0.5f);
             EXPECT_TRUE(c->isInverted());
             // The node inside the Stencil element becomes the stencil itself, with no wrapper
             // around it. The check is fatal because the next line uses the pointer.
             ASSERT_NE(c->getStencil(), nullptr);
             EXPECT_EQ(c->getStencil()->getName(), "Sprite_box");
             // The sibling of the Stencil element is an ordinary child, the content that gets
             // clipped.
             EXPECT_NE(c->getChildByName("shown"), nullptr);
         }},
        // What no setter takes is kept for the skins to read.
        {R"(<Node userData="seat:2" HuScale="1.4" point="12 -3" x="oops"/>)",
         [](Node* n) {
             const SceneUserInfo* info = SceneUserInfo::of(n);
             ASSERT_NE(info, nullptr);
             EXPECT_EQ(info->userData(), "seat:2");
             // Kept values are stored as text and turned into numbers when asked for, so the
             // caller picks the type.
             EXPECT_EQ(info->number("HuScale"), 1.4f);
             // One text holds both coordinates, separated by a space.
             EXPECT_EQ(info->point("point"), Vec2(12, -3));
             EXPECT_EQ(info->value("x"), nullptr);  // known, just unreadable: logged, not kept
             // An unreadable value leaves the property at its default instead of a half-read
             // number.
             EXPECT_EQ(n->getPositionX(), 0);
         }},
        // Many attributes: every one is found and the kept ones stay in document order.
        {R"(<Node k1="a" name="many" k2="b" tag="3" x="1" y="2" width="4" height="5" anchorX="0" anchorY="0"
              scaleX="1" scaleY="1" k3="c" rotation="45" visible="1" opacity="9" k4="d" zOrder="2"/>)",
         [](Node* n) {
             // The row has 18 attributes, with the four unknown ones at places 1, 3, 13 and 17, so
             // finding one cannot depend on its position.
             EXPECT_EQ(n->getName(), "many");
             EXPECT_EQ(n->getTag(), 3);
             EXPECT_FLOAT_EQ(n->getRotation(), 45);
             EXPECT_EQ(n->getOpacity(), 9);
             EXPECT_EQ(n->getLocalZOrder(), 2);
             const SceneUserInfo* info = SceneUserInfo::of(n);
             ASSERT_NE(info, nullptr);
             const SceneUserInfo::Values want{{"k1", "a"}, {"k2", "b"}, {"k3", "c"}, {"k4", "d"}};
             // Comparing the whole list also proves that no attribute taken by a setter is kept a
             // second time.
             EXPECT_EQ(info->values(), want);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        // The path serves only as a name here, since no such file is written. All rows share it,
        // so loadFromText must build from the text it gets and not from an earlier row's tree.
        RefPtr<Node> root = reader().loadFromText("t/attrs.csb", std::string("<SceneFile>") + c.xml + "</SceneFile>");
        // Fatal, because the check is handed child 0. This also catches an element that was
        // dropped or built twice.
        ASSERT_EQ(root->getChildrenCount(), 1u);
        // A fatal check inside a row leaves only that row's function, so the rows after it still
        // run.
        c.check(root->getChildren()[0].get());
    }
}

TEST_F(SceneReaderTest, ParsedOnceAndEveryLoadIsAnIndependentCopy)
{
    writeScene("platform/tip/tipNode.csb",
               R"(<ImageView name="Image_bg" picture="bg.png"><Text name="Text_tips" text="a"/></ImageView>)");
    RefPtr<Node> a = reader().load("platform/tip/tipNode.csb");
    RefPtr<Node> b = reader().load("platform/tip/tipNode.csb");
    // The fixture starts each test with a fresh reader, so the count begins at zero; two loads
    // with one parse mean the second came from what was kept.
    EXPECT_EQ(reader().parseCount(), 1u);
    ASSERT_NE(a.get(), b.get());
    // The root has no name in the description and takes the path it was loaded by.
    EXPECT_EQ(a->getName(), "platform/tip/tipNode.csb");

    auto* ta = a->getChildByPath("Image_bg/Text_tips");
    ASSERT_NE(ta, nullptr);
    // From here the first copy is changed in four ways: text, visibility, position and an added
    // child. Each is looked for in the other copies below.
    static_cast<Text*>(ta)->setString("changed");
    ta->setVisible(false);
    a->getChildByName("Image_bg")->setPosition(5, 5);
    a->getChildByName("Image_bg")->addChild(Node::create());

    auto* tb = static_cast<Text*>(b->getChildByPath("Image_bg/Text_tips"));
    EXPECT_EQ(tb->getString(), "a");
    EXPECT_TRUE(tb->isVisible());
    // The changed copy now has two children under Image_bg; this one must still have the single
    // text.
    EXPECT_EQ(b->getChildByName("Image_bg")->getChildrenCount(), 1u);
    // And a load after the change still sees the description.
    RefPtr<Node> c = reader().load("platform/tip/tipNode.csb");
    EXPECT_EQ(static_cast<Text*>(c->getChildByPath("Image_bg/Text_tips"))->getString(), "a");
    EXPECT_EQ(c->getChildByName("Image_bg")->getPosition(), Vec2(0, 0));
    // The text is two levels below the root, so its file is found from deep inside the tree, not
    // just from the root.
    EXPECT_EQ(SceneLookups::fileOf(tb), "platform/tip/tipNode.csb");
}

TEST_F(SceneReaderTest, TheFirstLoadKeepsNothingOfLaterLoadsAndFaultsAreLoggedOnce)
{
    // The first load is handed the tree that was built; what its owner does to it must not reach
    // the copies made later, nested files included, nor may the later builds repeat the faults.
    writeScene("t/inner.csb", R"(<Button name="Button_b" scale9="maybe"/>)");
    // Each of the two files has one unreadable value, fontSize here and scale9 in the inner file,
    // so that repeated builds would show as repeated log lines.
    writeScene("t/once.csb", R"(<Text name="Text_a" text="a" fontSize="big"/><Node name="Node_n" x="3"/>
                               <ProjectNode name="inner" file="t/inner.csb"/>)");
    ScopedLogCapture log;
    RefPtr<Node> first = reader().load("t/once.csb");
    static_cast<Text*>(first->getChildByName("Text_a"))->setString("changed");
    first->getChildByName("Node_n")->setPosition(9, 9);
    first->getChildByName("Node_n")->addChild(Node::create());
    // This reaches into the nested file's part of the tree, which must be as separate as the outer
    // part.
    first->getChildByPath("inner/Button_b")->setVisible(false);

    RefPtr<Node> second = reader().load("t/once.csb");
    RefPtr<Node> third = reader().load("t/once.csb");
    EXPECT_EQ(reader().parseCount(), 2u);  // each file once
    // Both later loads are checked, so a copy that is right only the first time would be caught.
    for (Node* n : {second.get(), third.get()}) {
        ASSERT_NE(n, first.get());
        EXPECT_EQ(n->getChildrenCount(), 3u);
        EXPECT_EQ(static_cast<Text*>(n->getChildByName("Text_a"))->getString(), "a");
        // The description gives x as 3 and no y, hence (3, 0); the owner's (9, 9) must not appear.
        EXPECT_EQ(n->getChildByName("Node_n")->getPosition(), Vec2(3, 0));
        EXPECT_EQ(n->getChildByName("Node_n")->getChildrenCount(), 0u);
        Node* b = n->getChildByPath("inner/Button_b");
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(SceneLookups::fileOf(b), "t/inner.csb");
    }
    // The later copies must not share the nested button with each other either.
    EXPECT_NE(second->getChildByPath("inner/Button_b"), third->getChildByPath("inner/Button_b"));
    // The nested file alone is a copy of what the outer file was given.
    RefPtr<Node> inner = reader().load("t/inner.csb");
    ASSERT_NE(inner->getChildByName("Button_b"), nullptr);
    EXPECT_TRUE(inner->getChildByName("Button_b")->isVisible());
    // Still two: loading the outer file already parsed the inner one, so loading it by itself adds
    // nothing.
    EXPECT_EQ(reader().parseCount(), 2u);

    EXPECT_EQ(log.count({"t/once.csb", "fontSize=\"big\""}), 1u);
    EXPECT_EQ(log.count({"t/inner.csb", "scale9=\"maybe\""}), 1u);
    // Four loads in all, yet just the two lines above: one per fault, and no others.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(SceneReaderTest, ChildrenKeepOrderAndZ)
{
    RefPtr<Node> root = reader().loadFromText(
        "t/z.csb", R"(<SceneFile><Node name="a" zOrder="2"/><Node name="b"/><Node name="c" zOrder="-1"/></SceneFile>)");
    ASSERT_EQ(root->getChildrenCount(), 3u);
    // The child list keeps document order whatever the zOrder, so a is first although it is drawn
    // last.
    EXPECT_EQ(root->getChildren()[0]->getName(), "a");
    const auto& sorted = root->getSortedChildren();
    // Sorted by z the order is c at -1, b at the default 0, a at 2.
    EXPECT_EQ(sorted[0]->getName(), "c");
    EXPECT_EQ(sorted[2]->getName(), "a");
}

TEST_F(SceneReaderTest, NestedFilesAreTreesOfTheirOwnFile)
{
    writeScene("GPS/Node_GPS.csb", R"(<Button name="Button_close"/>)");
    writeScene("platform/ExitUi/createRoom.csb",
               R"(<ProjectNode name="FileNode_1" file="GPS/Node_GPS.csb" x="640" y="360" skin="blue"/>
                  <ProjectNode name="FileNode_2" file="GPS/Node_GPS.csb"/>)");
    RefPtr<Node> root = reader().load("platform/ExitUi/createRoom.csb");
    Node* f1 = root->getChildByName("FileNode_1");
    ASSERT_NE(f1, nullptr);
    // Attributes on the ProjectNode element are applied to the nested tree's root, so each use can
    // be placed on its own.
    EXPECT_EQ(f1->getPosition(), Vec2(640, 360));
    // The button is a direct child of FileNode_1: the nested root takes the element's name and no
    // extra level is put between them.
    EXPECT_NE(f1->getChildByName("Button_close"), nullptr);
    EXPECT_NE(root->getChildByPath("FileNode_2/Button_close"), nullptr);
    // A node belongs to the nearest file it was described in, not to the outermost one that was
    // loaded.
    EXPECT_EQ(SceneLookups::fileOf(f1->getChildByName("Button_close")), "GPS/Node_GPS.csb");
    // No setter takes skin, so it is kept on the nested root for its user to read.
    EXPECT_EQ(*sceneUserValue(f1, "skin"), "blue");
    EXPECT_EQ(reader().parseCount(), 2u);  // the nested file once, for both uses
    // The nested copies are not shared.
    EXPECT_NE(f1->getChildByName("Button_close"), root->getChildByPath("FileNode_2/Button_close"));
}

TEST_F(SceneReaderTest, AFileThatIncludesItselfStopsWithOneLine)
{
    writeScene("a.csb", R"(<Node name="inA"/><ProjectNode name="toB" file="b.csb"/>)");
    writeScene("b.csb", R"(<Node name="inB"/><ProjectNode name="backToA" file="a.csb"/>)");
    ScopedLogCapture log;
    RefPtr<Node> a = reader().load("a.csb");
    EXPECT_NE(a->getChildByPath("toB/inB"), nullptr);
    // The second visit to a.csb is where the loop is cut. The node stays in place under its own
    // name but gets no content, so inA does not appear below it.
    Node* back = a->getChildByPath("toB/backToA");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getChildrenCount(), 0u);
    // The line spells out the whole chain, which shows the files that form the loop.
    EXPECT_EQ(log.count({"includes itself", "a.csb -> b.csb -> a.csb"}), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(SceneReaderTest, NestingDeeperThanTheLimitIsCut)
{
    // f0 -> f1 -> ... each file nests the next; the chain is longer than the limit.
    const int n = SceneReader::kMaxDepth + 4;
    // Each file names the next, and the last one names a file that is never written. The cut comes
    // four files before the end, so that gap is not reached.
    for (int i = 0; i < n; ++i)
        writeScene("deep/f" + std::to_string(i) + ".csb",
                   "<ProjectNode name=\"next\" file=\"deep/f" + std::to_string(i + 1) + ".csb\"/>");
    ScopedLogCapture log;
    RefPtr<Node> root = reader().load("deep/f0.csb");
    int depth = 0;
    // Steps down one file per turn and stops at the first node without a child called next, so
    // depth counts the nested files below the root.
    for (Node* p = root.get(); (p = p->getChildByName("next")); ) ++depth;
    EXPECT_EQ(depth, SceneReader::kMaxDepth);
    EXPECT_EQ(log.count({"nested more than"}), 1u);
}

TEST_F(SceneReaderTest, BadDescriptionsGiveAnEmptyNodeNamedAfterTheFileAndOneLine)
{
    writeRaw("bad/malformed.csb.xml", "<SceneFile><Node name=\"a\"></SceneFile>");
    // Well-formed XML, but the root is not the one a description needs; this must be told apart
    // from a parse error.
    writeRaw("bad/wrongroot.csb.xml", "<Scene/>");
    writeRaw("bad/empty.csb.xml", "");
    const struct {
        const char* path;
        const char* fragment;
    } cases[] = {
        {"bad/missing.csb", "no description bad/missing.csb.xml"},
        {"bad/malformed.csb", "malformed description bad/malformed.csb.xml, line 1"},
        {"bad/wrongroot.csb", "has root <Scene>"},
        {"bad/empty.csb", "malformed description"},
    };
    // Each path is loaded twice within one capture. A single line at the end means that the
    // failure is remembered and not reported again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ScopedLogCapture log;
        RefPtr<Node> a = reader().load(c.path);
        RefPtr<Node> b = reader().load(c.path);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->getName(), c.path);
        EXPECT_EQ(a->getChildrenCount(), 0u);
        // The caller gets a usable node either way, so isValid is how it can tell a placeholder
        // from a real but empty scene.
        EXPECT_FALSE(reader().isValid(c.path));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_THAT(log.lines()[0], HasSubstr(c.fragment));
        EXPECT_THAT(log.lines()[0], HasSubstr(c.path));
        // Its timeline is empty, not absent.
        EXPECT_EQ(reader().loadTimeline(c.path)->getDuration(), 0);
    }
}

TEST_F(SceneReaderTest, UnknownTypesBecomePlainNodesWithFileAndLine)
{
    ScopedLogCapture log;
    RefPtr<Node> root = reader().loadFromText("t/unknown.csb", "<SceneFile>\n<Particle name=\"p\">\n"
                                                               "<Button name=\"b\"/></Particle></SceneFile>");
    Node* p = root->getChildByName("p");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->typeName(), "Node");
    // Only the unknown element loses its type; what is inside it is still built as usual.
    EXPECT_NE(dynamic_cast<Button*>(p->getChildByName("b")), nullptr);
    EXPECT_EQ(log.count({"t/unknown.csb:2", "unknown node type <Particle>"}), 1u);
}

TEST_F(SceneReaderTest, OversizedInputIsCutWithOneLine)
{
    // Far more elements than one description may hold: built up to the budget.
    std::string wide;
    // One element takes seven characters, so eight per element leaves room to append without
    // growing the string again and again.
    wide.reserve(SceneReader::kMaxElements * 8);
    for (size_t i = 0; i < SceneReader::kMaxElements + 10; ++i) wide += "<Node/>";
    {
        ScopedLogCapture log;
        RefPtr<Node> root = reader().loadFromText("t/wide.csb", "<SceneFile>" + wide + "</SceneFile>");
        // The root is not counted against the budget: exactly kMaxElements children are kept and
        // the ten extra ones dropped.
        EXPECT_EQ(root->getChildrenCount(), SceneReader::kMaxElements);
        EXPECT_EQ(log.count({"t/wide.csb", "more than"}), 1u);
        // Ten elements were dropped, but the cut is reported once and not per element.
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // Nodes nested past the limit, with siblings at the cut: kept down to the limit.
    std::string deep;
    // Each level opens a named node and puts an unnamed sibling before the next level, so at the
    // cut two nodes are past the limit at once and must still give one line.
    for (int i = 0; i < SceneReader::kMaxNesting + 16; ++i) deep += "<Node name=\"n\"><Node/>";
    for (int i = 0; i < SceneReader::kMaxNesting + 16; ++i) deep += "</Node>";
    ScopedLogCapture log;
    RefPtr<Node> root = reader().loadFromText("t/deep.csb", "<SceneFile>" + deep + "</SceneFile>");
    int depth = 0;
    // Follows the named nodes only; the unnamed siblings play no part in the depth.
    for (Node* p = root.get(); (p = p->getChildByName("n"));) ++depth;
    EXPECT_EQ(depth, SceneReader::kMaxNesting);
    EXPECT_EQ(log.count({"t/deep.csb", "nested more than"}), 1u);
    // Also shows that this text stays within the element budget, or a second line would be there.
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace engine::test
