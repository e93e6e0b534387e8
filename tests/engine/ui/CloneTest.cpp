// A deep copy of every node type keeps its own fields and rebuilds its own parts.

#include <functional>
#include <string>

#include "UiFixture.h"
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
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace engine::test {
namespace {

using namespace engine::ui;

// One row of the table: how to build a node and what its copy must keep. Name, tag and type are
// checked once in the loop, so a row covers just what is special to its type.
struct CloneCase {
    // Serves both as the expected typeName() and as the label in failure messages.
    const char* type;
    // Builds a fresh original for the row; the returned RefPtr keeps it alive while the copy is
    // compared with it.
    std::function<RefPtr<Node>()> make;
    // Compares the copy's own fields with the original's.
    std::function<void(const Node& original, const Node& copy)> check;
};

template <class T>
const T& as(const Node& n)
{
    // The reference form of dynamic_cast throws std::bad_cast on a wrong type, so a copy of the
    // wrong class cannot slip through as a null pointer.
    return dynamic_cast<const T&>(n);
}

class CloneTest : public UiFixture {};

// Runs every row through the same path: build, name and tag, clone, compare common fields, then
// the row's own check. A new node type needs a new row here, and a new field needs a setter call
// in make and a matching expectation in check.
TEST_F(CloneTest, EveryTypeCopiesItsOwnFields)
{
    // Several rows use this picture, and the sprite's expected size of 8x4 comes from it.
    addPng("a.png", 8, 4, {255, 0, 0, 255});
    const CloneCase cases[] = {
        {"Sprite",
         [] {
             auto s = Sprite::create("a.png");
             s->setFlippedX(true);
             return RefPtr<Node>(s);
         },
         [](const Node& o, const Node& c) {
             EXPECT_EQ(as<Sprite>(c).getFileName(), "a.png");
             EXPECT_TRUE(as<Sprite>(c).isFlippedX());
             EXPECT_EQ(c.getContentSize(), Size(8, 4));
         }},
        {"Label",
         [] {
             // Width 50 with height 0 is an uneven pair, so swapped or dropped dimensions would
             // show.
             auto l = Label::createWithTTF("hi", "", 18, {50, 0}, HAlign::Right);
             l->setTextColor({1, 2, 3, 4});
             l->enableOutline({9, 9, 9, 255}, 2);
             return RefPtr<Node>(l);
         },
         [](const Node& o, const Node& c) {
             auto& l = as<Label>(c);
             EXPECT_EQ(l.getString(), "hi");
             EXPECT_EQ(l.getFontSize(), 18);
             EXPECT_EQ(l.getDimensions(), Size(50, 0));
             EXPECT_EQ(l.getHorizontalAlignment(), HAlign::Right);
             EXPECT_EQ(l.getTextColor(), Color4B(1, 2, 3, 4));
             EXPECT_EQ(l.getOutline().size, 2);
             // Compared with the original and not with a number, because the measured size depends
             // on the font.
             EXPECT_EQ(c.getContentSize(), o.getContentSize());
         }},
        {"Button",
         [] {
             // This test adds a.png alone; the other two pictures are checked by name, so the copy
             // must keep a name whatever became of its picture.
             auto b = Button::create("a.png", "p.png", "d.png");
             b->setScale9Enabled(true);
             b->setCapInsets({1, 2, 3, 1});
             // Differs from the 8x4 picture, so a copy that loads its pictures again must still
             // end up at 60x30.
             b->setContentSize({60, 30});
             b->setTitleText("OK");
             b->setTitleFontSize(22);
             b->setTitleColor({10, 20, 30});
             b->setPressedActionEnabled(true);
             b->setEnabled(false);
             b->setSwallowTouches(false);
             // Set so that the check below can tell that the copy does not take it over.
             b->addClickEventListener([](Ref*) {});
             return RefPtr<Node>(b);
         },
         [](const Node& o, const Node& c) {
             auto& b = as<Button>(c);
             EXPECT_EQ(b.getNormalPicture().name(), "a.png");
             EXPECT_EQ(b.getPressedPicture().name(), "p.png");
             EXPECT_EQ(b.getDisabledPicture().name(), "d.png");
             EXPECT_TRUE(b.isScale9Enabled());
             EXPECT_EQ(b.getCapInsets(), (Insets{1, 2, 3, 1}));
             EXPECT_EQ(c.getContentSize(), Size(60, 30));
             EXPECT_EQ(b.getTitleText(), "OK");
             EXPECT_EQ(b.getTitleFontSize(), 22);
             EXPECT_EQ(b.getTitleColor(), Color3B(10, 20, 30));
             EXPECT_TRUE(b.isPressedActionEnabled());
             EXPECT_FALSE(b.isEnabled());
             EXPECT_FALSE(b.isSwallowTouches());
             // The click listener is deliberately outside the copied state: whoever clones a
             // button has to add a listener to the copy.
             EXPECT_FALSE(b.hasClickEventListener());
             // Its own title, not a second one copied beside it.
             EXPECT_NE(b.getTitleLabel(), as<Button>(o).getTitleLabel());
             // The title is the one child. Two would mean the copy built a title and also received
             // a clone of the original's.
             EXPECT_EQ(c.getChildrenCount(), 1u);
         }},
        {"CheckBox",
         [] {
             auto x = CheckBox::create("a.png", "x.png");
             x->setSelected(true);
             return RefPtr<Node>(x);
         },
         [](const Node&, const Node& c) {
             EXPECT_TRUE(as<CheckBox>(c).isSelected());
             // The cross picture is separate from the background given first to create(), so it is
             // checked by its own name.
             EXPECT_EQ(as<CheckBox>(c).getFrontCrossPicture().name(), "x.png");
         }},
        {"ImageView",
         [] {
             auto v = ImageView::create("a.png");
             v->setScale9Enabled(true);
             v->setCapInsets({1, 1, 1, 1});
             // Again unlike the picture's own 8x4, to show that the explicit size survives scale-9
             // copying.
             v->setContentSize({30, 12});
             return RefPtr<Node>(v);
         },
         [](const Node&, const Node& c) {
             EXPECT_EQ(as<ImageView>(c).getRenderFile(), "a.png");
             EXPECT_TRUE(as<ImageView>(c).isScale9Enabled());
             EXPECT_EQ(c.getContentSize(), Size(30, 12));
         }},
        {"Text",
         [] {
             auto t = Text::create("名字", "", 20);
             t->setTouchEnabled(true);
             t->setTextColor({5, 6, 7, 255});
             return RefPtr<Node>(t);
         },
         [](const Node& o, const Node& c) {
             EXPECT_EQ(as<Text>(c).getString(), "名字");
             EXPECT_EQ(as<Text>(c).getFontSize(), 20);
             EXPECT_EQ(as<Text>(c).getTextColor(), Color4B(5, 6, 7, 255));
             EXPECT_TRUE(as<Text>(c).isTouchEnabled());
             EXPECT_EQ(c.getContentSize(), o.getContentSize());
             // One child, as in the button: the part the widget builds for itself must not be
             // doubled by copying children.
             EXPECT_EQ(c.getChildrenCount(), 1u);
         }},
        {"TextAtlas",
         [] { return RefPtr<Node>(TextAtlas::create("123", "a.png", 2, 4, ".")); },
         [](const Node&, const Node& c) {
             EXPECT_EQ(as<TextAtlas>(c).getString(), "123");
             // The start character is passed as the string "." but read back as a single char.
             EXPECT_EQ(as<TextAtlas>(c).getStartChar(), '.');
             EXPECT_EQ(as<TextAtlas>(c).getItemWidth(), 2);
             // Three characters of width 2 give 6, and the item height gives 4.
             EXPECT_EQ(c.getContentSize(), Size(6, 4));
         }},
        {"Layout",
         [] {
             auto l = Layout::create();
             l->setBackGroundColorType(Layout::BackGroundColorType::Solid);
             l->setBackGroundColor({1, 2, 3});
             l->setBackGroundColorOpacity(100);
             l->setBackGroundImage("a.png");
             l->setClippingEnabled(true);
             // An ordinary child added by the caller, which a deep copy has to bring along.
             l->addChild(Node::create());
             return RefPtr<Node>(l);
         },
         [](const Node&, const Node& c) {
             auto& l = as<Layout>(c);
             EXPECT_EQ(l.getBackGroundColorType(), Layout::BackGroundColorType::Solid);
             EXPECT_EQ(l.getBackGroundColor(), Color3B(1, 2, 3));
             EXPECT_EQ(l.getBackGroundColorOpacity(), 100);
             EXPECT_EQ(l.getBackGroundImageFile(), "a.png");
             EXPECT_TRUE(l.isClippingEnabled());
             // The added child is the whole count, so the background image and colour do not
             // appear as children of the copy.
             EXPECT_EQ(c.getChildrenCount(), 1u);
         }},
        {"ScrollView",
         [] {
             auto s = ScrollView::create();
             s->setContentSize({50, 50});
             s->setDirection(ScrollView::Direction::Horizontal);
             s->setBounceEnabled(true);
             s->setScrollBarEnabled(false);
             // Wider than the 50x50 view, so an inner size reset to the view's size would be
             // noticed.
             s->setInnerContainerSize({200, 50});
             // Goes into the inner container, so the copy has to carry over content one level
             // below the view itself.
             s->getInnerContainer()->addChild(Node::create());
             return RefPtr<Node>(s);
         },
         [](const Node& o, const Node& c) {
             auto& s = as<ScrollView>(c);
             EXPECT_EQ(s.getDirection(), ScrollView::Direction::Horizontal);
             EXPECT_TRUE(s.isBounceEnabled());
             EXPECT_FALSE(s.isScrollBarEnabled());
             EXPECT_EQ(s.getInnerContainerSize(), Size(200, 50));
             // With a shared container, scrolling or filling one view would change the other.
             EXPECT_NE(s.getInnerContainer(), as<ScrollView>(o).getInnerContainer());
             EXPECT_EQ(s.getInnerContainer()->getChildrenCount(), 1u);
             // The view's direct child is its inner container. A second would mean the container
             // made during construction and a cloned one sit side by side.
             EXPECT_EQ(c.getChildrenCount(), 1u);
         }},
        {"ListView",
         [] {
             auto l = ListView::create();
             l->setContentSize({40, 40});
             l->setItemsMargin(3);
             l->setGravity(ListView::Gravity::Left);
             // Distinct names let the check tell whether the items kept their order.
             for (const char* n : {"a", "b", "c"}) {
                 auto w = Widget::create();
                 w->setName(n);
                 w->setContentSize({10, 30});
                 l->pushBackCustomItem(w);
             }
             return RefPtr<Node>(l);
         },
         [](const Node& o, const Node& c) {
             auto& l = as<ListView>(c);
             EXPECT_EQ(l.getItemsMargin(), 3);
             EXPECT_EQ(l.getGravity(), ListView::Gravity::Left);
             // Stops this check before getItem(2) is used on a short list. ASSERT returns from the
             // lambda alone, so the loop goes on with the next row.
             ASSERT_EQ(l.getItemCount(), 3u);
             EXPECT_EQ(l.getItem(2)->getName(), "c");
             // The item list and the node tree must agree: an item listed by the copy has to hang
             // in the copy's own container, not in the original's.
             EXPECT_EQ(l.getItem(2)->getParent(), l.getInnerContainer());
             EXPECT_NE(l.getItem(0), as<ListView>(o).getItem(0));
             // Taken from the original, so the copy has to arrive at the same layout without the
             // test fixing coordinates.
             EXPECT_EQ(l.getItem(1)->getPosition(), as<ListView>(o).getItem(1)->getPosition());
         }},
        {"PageView",
         [] {
             auto p = PageView::create();
             p->setContentSize({40, 40});
             p->addPage(Layout::create());
             p->addPage(Layout::create());
             // Comes after both pages are added, since index 1 does not exist before that.
             p->setCurrentPageIndex(1);
             return RefPtr<Node>(p);
         },
         [](const Node&, const Node& c) {
             EXPECT_EQ(as<PageView>(c).getPageCount(), 2u);
             // Needs the pages restored as well as the index, because index 1 refers to the second
             // of them.
             EXPECT_EQ(as<PageView>(c).getCurrentPageIndex(), 1);
         }},
        {"TableView",
         [] {
             auto t = TableView::create();
             t->setVerticalFillOrder(TableView::VerticalFillOrder::BottomUp);
             return RefPtr<Node>(t);
         },
         [](const Node&, const Node& c) {
             EXPECT_EQ(as<TableView>(c).getVerticalFillOrder(), TableView::VerticalFillOrder::BottomUp);
         }},
        {"EditBox",
         [] {
             auto e = EditBox::create({80, 20}, "a.png");
             // The limit of 6 leaves room for the three letters set next, so the text is not
             // shortened.
             e->setMaxLength(6);
             e->setText("abc");
             e->setPlaceHolder("name");
             e->setPlaceholderFontColor({1, 1, 1, 255});
             e->setFontSize(17);
             e->setInputMode(EditBox::InputMode::Numeric);
             e->setInputFlag(EditBox::InputFlag::Password);
             e->setReturnType(EditBox::KeyboardReturnType::Send);
             return RefPtr<Node>(e);
         },
         [](const Node&, const Node& c) {
             auto& e = as<EditBox>(c);
             EXPECT_EQ(e.getMaxLength(), 6);
             // The password flag does not affect getText(), which returns the real characters.
             EXPECT_EQ(e.getText(), "abc");
             EXPECT_EQ(e.getPlaceHolder(), "name");
             EXPECT_EQ(e.getPlaceholderFontColor(), Color4B(1, 1, 1, 255));
             EXPECT_EQ(e.getFontSize(), 17);
             EXPECT_EQ(e.getInputMode(), EditBox::InputMode::Numeric);
             EXPECT_TRUE(e.isPassword());
             EXPECT_EQ(e.getReturnType(), EditBox::KeyboardReturnType::Send);
             EXPECT_EQ(e.getBackground().name(), "a.png");
             // Two children is the count without doubled parts; a box that built its parts and
             // then received clones of them would have more.
             EXPECT_EQ(c.getChildrenCount(), 2u);
         }},
        {"Slider",
         [] {
             auto s = Slider::create("a.png", "b.png");
             s->loadProgressBarTexture("p.png");
             // The maximum is set before the value, so 30 is placed on the scale 0 to 50.
             s->setMaxPercent(50);
             s->setPercent(30);
             return RefPtr<Node>(s);
         },
         [](const Node&, const Node& c) {
             // The value is on the slider's own scale: 30 out of 50 reads back as 30, not as 60.
             EXPECT_EQ(as<Slider>(c).getPercent(), 30);
             EXPECT_EQ(as<Slider>(c).getMaxPercent(), 50);
             EXPECT_EQ(as<Slider>(c).getProgressBarPicture().name(), "p.png");
         }},
        {"LoadingBar",
         [] {
             auto b = LoadingBar::create("a.png", TextureResType::Local, 40);
             // Set after create(), so the copy cannot get it from the creation arguments alone.
             b->setDirection(LoadingBar::Direction::Right);
             return RefPtr<Node>(b);
         },
         [](const Node&, const Node& c) {
             EXPECT_EQ(as<LoadingBar>(c).getPercent(), 40);
             EXPECT_EQ(as<LoadingBar>(c).getDirection(), LoadingBar::Direction::Right);
         }},
        {"ClippingNode",
         [] {
             auto c = ClippingNode::create(Sprite::create("a.png"));
             c->setAlphaThreshold(0.5f);
             c->setInverted(true);
             // Added beside the stencil, so the copy has both a stencil and content to reproduce.
             c->addChild(Node::create());
             return RefPtr<Node>(c);
         },
         [](const Node& o, const Node& c) {
             auto& k = as<ClippingNode>(c);
             EXPECT_EQ(k.getAlphaThreshold(), 0.5f);
             EXPECT_TRUE(k.isInverted());
             // Checked first because a null stencil would also differ from the original's and pass
             // the next line.
             ASSERT_NE(k.getStencil(), nullptr);
             EXPECT_NE(k.getStencil(), as<ClippingNode>(o).getStencil());
             // Compared with the original, so it holds whether or not the stencil is counted among
             // the children.
             EXPECT_EQ(k.getChildrenCount(), o.getChildrenCount());
         }},
    };
    for (const auto& c : cases) {
        // Adds the row's type to any failure message inside this pass, including those raised in
        // the check lambda.
        SCOPED_TRACE(c.type);
        RefPtr<Node> original = c.make();
        // Set here for all rows, so the fields of the base node are tested through every type's
        // clone().
        original->setName("n");
        original->setTag(7);
        RefPtr<Node> copy = original->clone();
        // In the test body ASSERT ends the whole test, so a null copy also skips the remaining
        // rows.
        ASSERT_NE(copy, nullptr);
        // Catches a type that inherits clone() and returns a node of its base class. It comes
        // before the row's check, where the cast would throw.
        EXPECT_STREQ(copy->typeName(), c.type);
        // Confirms the label in the table itself, so a wrong row is not mistaken for a wrong copy.
        EXPECT_STREQ(original->typeName(), c.type);
        EXPECT_EQ(copy->getName(), "n");
        EXPECT_EQ(copy->getTag(), 7);
        c.check(*original, *copy);
    }
}

}  // namespace
}  // namespace engine::test
