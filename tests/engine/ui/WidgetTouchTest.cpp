// Touches through the dispatcher: clicks, swallowing, removal from a click, scrolling lists.

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TableView.h"

namespace engine::test {
namespace {

using namespace engine::ui;

// Sends touches through the engine's event dispatcher and checks what the widgets make of them.
// The tests put widgets into the fixture's scene, inject touches directly or by tap and drag, and
// compare what the listeners collected in local lists and counters. Jumps and page changes from
// code show at once, whereas timed scrolling, springing back and page settling need the engine
// stepped, here thirty times by 1/60 s. ListTouch adds a ready-made list of five buttons, and Rows
// feeds a table and hears its touches.
class WidgetTouch : public UiFixture {
protected:
    // A 40x20 button with its bottom-left corner at (x, y).
    RefPtr<Button> button(float x, float y, Node* parent = nullptr)
    {
        auto b = Button::create();
        b->setAnchorPoint({0, 0});
        b->setContentSize({40, 20});
        b->setPosition(x, y);
        (parent ? parent : scene.get())->addChild(b);
        return b;
    }
};

struct ClickCase {
    const char* name;
    // The move goes to the same point as the end, so a touch the button has taken reports Moved
    // before it finishes.
    Vec2 began, ended;
    bool enabled;
    int clicks;
    // The complete sequence expected; empty means that the button never took the touch.
    std::vector<Widget::TouchEventType> phases;
};

TEST_F(WidgetTouch, ButtonClickFiresOnceOnlyForAnEndInsideAnEnabledButton)
{
    using T = Widget::TouchEventType;
    // The button covers x 0..40 and y 0..20, so (12, 11) is inside while (100, 100) and (60, 10)
    // are outside. A touch belongs to the widget it began on: one that begins outside gives the
    // button nothing, even when it ends on it.
    const ClickCase cases[] = {
        {"inside", {10, 10}, {12, 11}, true, 1, {T::Began, T::Moved, T::Ended}},
        {"ends outside", {10, 10}, {100, 100}, true, 0, {T::Began, T::Moved, T::Canceled}},
        {"disabled", {10, 10}, {10, 10}, false, 0, {}},
        {"begins outside", {60, 10}, {10, 10}, true, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = button(0, 0);
        b->setEnabled(c.enabled);
        int clicks = 0;
        std::vector<T> phases;
        b->addClickEventListener([&](Ref*) { ++clicks; });
        b->addTouchEventListener([&](Ref*, T t) { phases.push_back(t); });
        auto& d = engine->eventDispatcher();
        d.injectTouchBegan(0, c.began);
        d.injectTouchMoved(0, c.ended);
        d.injectTouchEnded(0, c.ended);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(phases, c.phases);
        // The highlight must be gone after a cancelled touch as well as after a click.
        EXPECT_FALSE(b->isHighlighted());
        // The next case puts a new button on the same spot, where a leftover one would compete for
        // the touch.
        b->removeFromParent();
    }
}

TEST_F(WidgetTouch, FrontWidgetSwallowsUnlessToldNotTo)
{
    for (bool swallow : {true, false}) {
        SCOPED_TRACE(swallow);
        auto back = button(0, 0);
        auto front = button(10, 0);
        front->setSwallowTouches(swallow);
        int backClicks = 0, frontClicks = 0;
        back->addClickEventListener([&](Ref*) { ++backClicks; });
        front->addClickEventListener([&](Ref*) { ++frontClicks; });
        // x 20 lies on both buttons: back covers 0..40 and front 10..50. Front was added later and
        // so gets the touch first.
        tap({20, 10});
        EXPECT_EQ(frontClicks, 1);
        EXPECT_EQ(backClicks, swallow ? 0 : 1);
        back->removeFromParent();
        front->removeFromParent();
    }
}

TEST_F(WidgetTouch, ClickMayRemoveThePanelThatHoldsTheButton)
{
    int clicks = 0;
    {
        auto panel = Layout::create();
        panel->setContentSize({100, 100});
        scene->addChild(panel);
        auto b = button(0, 0, panel);
        b->addClickEventListener([&](Ref* sender) {
            ++clicks;
            // The sender is the button, so its parent is the panel. Taking that out of the scene
            // releases the button while its own listener is still running.
            static_cast<Node*>(sender)->getParent()->removeFromParent();
        });
    }
    // Only the scene held the panel: it dies inside the click, which must still finish safely.
    tap({10, 10});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // A second tap on the same spot shows that nothing of the removed panel still answers touches.
    tap({10, 10});
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTouch, ClippedOutPartOfAWidgetIsNotHit)
{
    auto panel = Layout::create();
    panel->setContentSize({20, 20});
    panel->setClippingEnabled(true);
    scene->addChild(panel);
    auto b = button(0, 0, panel);  // 40 wide: half of it is clipped away
    int clicks = 0;
    b->addClickEventListener([&](Ref*) { ++clicks; });
    // x 30 is inside the button's 0..40 but outside the panel's 0..20, so the clip alone decides
    // this tap.
    tap({30, 10});
    EXPECT_EQ(clicks, 0);
    tap({10, 10});
    EXPECT_EQ(clicks, 1);
}

// Five items of 20 make 100 of content in a view 50 high, so the inner container's y runs from
// -50, with the top showing, to 0, with the bottom showing. The positions expected in the tests
// below follow from these two ends.
class ListTouch : public WidgetTouch {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the scene used below is ready only after it.
        WidgetTouch::SetUp();
        list = ListView::create();
        list->setContentSize({40, 50});
        scene->addChild(list);
        for (int i = 0; i < 5; ++i) {
            auto b = Button::create();
            b->setContentSize({40, 20});
            b->setName("item" + std::to_string(i));
            // i is captured by value, so each listener keeps its own index; clicked then lists the
            // items in the order they were clicked.
            b->addClickEventListener([this, i](Ref*) { clicked.push_back(i); });
            list->pushBackCustomItem(b);
        }
    }
    RefPtr<ListView> list;
    std::vector<int> clicked;
};

TEST_F(ListTouch, DraggingTheListScrollsAndClicksNoItem)
{
    // Item 0 is at the top: world y 30..50.
    tap({20, 40});
    EXPECT_EQ(clicked, std::vector<int>{0});
    std::vector<Widget::TouchEventType> phases;
    // Added only after the plain tap, so phases holds the drag alone.
    list->getItem(0)->addTouchEventListener([&](Ref*, Widget::TouchEventType t) { phases.push_back(t); });
    // Four moves of 7.5 each, 30 in all. Once the list takes the drag over, the item's touch ends
    // as Canceled and the click is lost, so clicked still holds just the 0 from the tap.
    drag({20, 40}, {20, 70});
    EXPECT_EQ(clicked, std::vector<int>{0});
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(phases.back(), Widget::TouchEventType::Canceled);
    // 100 high inside a 50 high view; dragged up by 30, less the threshold's worth never moved.
    EXPECT_GT(list->getInnerContainerPosition().y, -50 + 10);
    // 0 is the far end of the range, which the drag may reach but not pass.
    EXPECT_LE(list->getInnerContainerPosition().y, 0);
}

TEST_F(ListTouch, ItemsKeepTheirOrderThroughInsertAndRemove)
{
    // Takes the last character of each name, so the order of the items reads as one short string
    // such as "01234".
    auto names = [&] {
        std::string s;
        for (auto& i : list->getItems()) s += i->getName().back();
        return s;
    };
    auto extra = Button::create();
    extra->setName("itemX");
    extra->setContentSize({40, 20});
    list->insertCustomItem(extra, 2);
    // The new item goes in front of the one that had index 2.
    EXPECT_EQ(names(), "01X234");
    EXPECT_EQ(list->getIndex(extra), 2);
    list->removeItem(0);
    EXPECT_EQ(names(), "1X234");
    list->removeItem(99);  // ignored
    list->removeItem(-1);
    EXPECT_EQ(names(), "1X234");
    EXPECT_EQ(list->getIndex(extra), 1);
    // Five items are left after one insert and one removal, so 5 is the first index past the end.
    EXPECT_EQ(list->getItem(5), nullptr);
    list->setItemsMargin(5);
    // Laid out top to bottom: each item 20 high, 5 apart, in a container of 5*20 + 4*5.
    EXPECT_EQ(list->getInnerContainerSize().height, 120);
    // Positions here are item centres with y up: the first centre is 10 below the container's top,
    // at 110, and the second is one item and one margin lower, at 85.
    EXPECT_FLOAT_EQ(list->getItem(0)->getPositionY(), 120 - 10);
    EXPECT_FLOAT_EQ(list->getItem(1)->getPositionY(), 120 - 25 - 10);
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);
    // The container does not shrink below the view's height, so an empty list reports 50 and not
    // 0.
    EXPECT_EQ(list->getInnerContainerSize().height, 50);
}

TEST_F(ListTouch, JumpsAndPercentsAgree)
{
    list->jumpToBottom();
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 100);
    list->jumpToTop();
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -50);
    list->scrollToBottom(0.5f);
    // Unlike the jumps, this scroll takes time: thirty steps of 1/60 s make up its 0.5 s.
    for (int i = 0; i < 30; ++i) engine->step(1.0 / 60);
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 100);
    EXPECT_FALSE(list->isAutoScrolling());
}

TEST_F(ListTouch, PulledPastAnEndTheListStopsOrSpringsBack)
{
    for (bool bounce : {false, true}) {
        SCOPED_TRACE(bounce);
        list->setBounceEnabled(bounce);
        // Both rounds must start from y -50, the top end.
        list->jumpToTop();
        auto& d = engine->eventDispatcher();
        d.injectTouchBegan(0, {20, 40});
        // Two moves of 20 downwards. With bounce the container goes from -50 to -60 and then to
        // -70; without it, it stays at -50.
        d.injectTouchMoved(0, {20, 20});
        d.injectTouchMoved(0, {20, 0});
        // Dragged down at the top: only a bouncing list follows, at half speed.
        EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, bounce ? -50 - 10 - 20 / 2.0f : -50);
        d.injectTouchEnded(0, {20, 0});
        // Gives the spring time to bring the container back from -70 to -50.
        for (int i = 0; i < 30; ++i) engine->step(1.0 / 60);
        EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -50);
        EXPECT_TRUE(clicked.empty());
    }
}

TEST_F(WidgetTouch, SliderFollowsTheDrag)
{
    auto s = Slider::create();
    s->setAnchorPoint({0, 0});
    // The track covers x 10..210, so 2 units are one percent: x 60 is (60 - 10) / 200, or 25, x
    // 110 is 50 and x 160 is 75.
    s->setContentSize({200, 20});
    s->setPosition(10, 0);
    scene->addChild(s);
    std::vector<int> seen;
    s->addEventListener([&](Ref*, Slider::EventType t) {
        if (t == Slider::EventType::OnPercentChanged) seen.push_back(s->getPercent());
    });
    // Two steps give moves to 110 and 160. The touch down already sets 25, and the end at 160
    // changes nothing, so three values are seen.
    drag({60, 10}, {160, 10}, 2);
    EXPECT_EQ(seen, (std::vector<int>{25, 50, 75}));
    drag({160, 10}, {400, 10}, 1);  // past the end: clamped
    EXPECT_EQ(s->getPercent(), 100);
}

TEST_F(WidgetTouch, CheckBoxTogglesOnClickAndReportsEachState)
{
    auto c = CheckBox::create();
    c->setContentSize({20, 20});
    c->setPosition(10, 10);
    scene->addChild(c);
    std::vector<CheckBox::EventType> events;
    c->addEventListener([&](Ref*, CheckBox::EventType t) { events.push_back(t); });
    tap({10, 10});
    tap({10, 10});
    c->setSelected(true);  // from code: no event
    // Each event names the state just entered. The list still has two entries after setSelected,
    // which changes the box without reporting it.
    EXPECT_EQ(events, (std::vector<CheckBox::EventType>{CheckBox::EventType::Selected,
                                                         CheckBox::EventType::Unselected}));
    EXPECT_TRUE(c->isSelected());
}

TEST_F(WidgetTouch, PageViewTurnsByCodeAndByDrag)
{
    auto pv = PageView::create();
    pv->setContentSize({100, 50});
    scene->addChild(pv);
    for (int i = 0; i < 3; ++i) pv->addPage(Layout::create());
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
    // The pages were created without a size; the page view gives them its own.
    EXPECT_EQ(pv->getPage(2)->getContentSize(), Size(100, 50));
    int turns = 0;
    pv->addEventListener([&](Ref*, PageView::EventType) { ++turns; });
    pv->setCurrentPageIndex(2);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
    // Page 2 starts two page widths to the right, so the container moves 200 to the left.
    EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, -200);
    pv->setCurrentPageIndex(7);  // ignored
    drag({80, 25}, {40, 25});     // towards page 3, which does not exist: stays
    for (int i = 0; i < 30; ++i) engine->step(1.0 / 60);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
    drag({40, 25}, {80, 25});  // 40 % of a page back
    for (int i = 0; i < 30; ++i) engine->step(1.0 / 60);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, -100);
    // One turn from code and one from the second drag. The index out of range and the drag that
    // stayed on its page are not reported.
    EXPECT_EQ(turns, 2);
    pv->removePageAtIndex(0);
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);  // the same page, now first
    pv->removeAllPages();
    // -1 stands for no current page.
    EXPECT_EQ(pv->getCurrentPageIndex(), -1);
}

// Describes 100 rows of 10, so 1000 of content. A cell handed back by the table is used before a
// new one is created, and made counts only the creations, which is how the test sees reuse. The
// cells get no index here; tableCellTouched relies on the table having set it.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    ptrdiff_t numberOfCellsInTableView(TableView*) override { return 100; }
    Size cellSizeForTable(TableView*) override { return {50, 10}; }
    RefPtr<TableViewCell> tableCellAtIndex(TableView* t, ptrdiff_t idx) override
    {
        RefPtr<TableViewCell> c = t->dequeueCell();
        if (!c) {
            c = TableViewCell::create();
            c->setContentSize({50, 10});
            ++made;
        }
        return c;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    int made = 0;
    std::vector<ptrdiff_t> touched;
};

TEST_F(WidgetTouch, TableViewReusesCellsAndReportsTouches)
{
    Rows rows;
    auto t = TableView::create(&rows, {50, 30});
    t->setDelegate(&rows);
    scene->addChild(t);
    // A view of 30 shows three rows of 10.
    EXPECT_EQ(t->visibleCellCount(), 3u);
    ASSERT_NE(t->cellAtIndex(0), nullptr);
    // Row 0 takes up 990..1000 of the 1000 high content, and the position is its lower edge.
    EXPECT_EQ(t->cellAtIndex(0)->getPositionY(), 990);  // index 0 at the top
    t->jumpToBottom();
    // cellAtIndex gives null for a row scrolled out of view, though the row still exists in the
    // data.
    EXPECT_EQ(t->cellAtIndex(0), nullptr);
    EXPECT_NE(t->cellAtIndex(99), nullptr);
    EXPECT_EQ(rows.made, 3);  // the bottom rows reused the top rows' cells
    // At the bottom end row 99 covers y 0..10, row 98 10..20 and row 97 20..30, so y 25 falls on
    // 97.
    tap({25, 25});            // the top visible row at the bottom end is 97
    EXPECT_EQ(rows.touched, std::vector<ptrdiff_t>{97});
    drag({25, 5}, {25, 25});  // a drag is no touch of a cell
    EXPECT_EQ(rows.touched.size(), 1u);
    // The scene still holds the table when the local rows object ends, so both links to it are cut
    // first.
    t->setDelegate(nullptr);
    t->setDataSource(nullptr);
}

}  // namespace
}  // namespace engine::test
