/*
 * Injects touches, keys and custom events into the dispatcher and checks who hears them and in
 * what order. Most touch tests register listeners through listen(), which writes a compact log:
 * the listener's tag, then "+" for a claimed touch, "." for one that was refused, or "m" or "e"
 * with the touch id for a move or an end. A touch is offered once, at its beginning, and whoever
 * claims it then receives its moves and end. Dispatch happens inside the inject and click calls,
 * so no engine step is needed.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/core/Layer.h"

namespace engine::test {
namespace {

using EventTest = CoreFixture;

// A one-by-one listener on `node` that claims touches inside it and writes what it hears to `log`.
RefPtr<EventListenerTouchOneByOne> listen(Node* node, std::string* log, bool swallow, int fixedPriority = 0)
{
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    std::string tag = node ? node->getName() : "fixed" + std::to_string(fixedPriority);
    // The lambdas copy the tag but hold node and log as plain pointers, so both must outlive the
    // listener's last event. With no node every point counts as inside, and the touch is always
    // claimed.
    l->onTouchBegan = [=](Touch* t, Event*) {
        bool inside = !node || node->hitTest(t->getLocation());
        *log += tag + (inside ? "+" : ".");
        return inside;
    };
    l->onTouchMoved = [=](Touch* t, Event*) { *log += tag + "m" + std::to_string(t->getId()); };
    l->onTouchEnded = [=](Touch* t, Event*) { *log += tag + "e" + std::to_string(t->getId()); };
    auto& d = Engine::instance()->eventDispatcher();
    if (node) d.addEventListenerWithSceneGraphPriority(l, node);
    else d.addEventListenerWithFixedPriority(l, fixedPriority);
    return l;
}

// The click at (75, 75) lies in A, which covers 0 to 100, and in B, which covers 50 to 150. The
// listener in front is asked first, and swallowing matters only for those behind it: a swallowing
// A at the back changes nothing for B, whereas a swallowing B keeps A from being asked at all.
TEST_F(EventTest, OverlappingNodesHearTouchesFrontFirst)
{
    struct Case {
        const char* name;
        int zA, zB;
        bool swallowA, swallowB;
        const char* expect;
    };
    // A is added before B; both cover the touch point.
    const std::vector<Case> cases = {
        {"same z: the later sibling is in front", 0, 0, true, true, "B+Be0"},
        {"higher z is in front", 5, 0, true, true, "A+Ae0"},
        {"no swallowing: both claim", 0, 0, false, false, "B+A+Be0Ae0"},
        {"front does not swallow, back does", 0, 0, true, false, "B+A+Be0Ae0"},
        {"front swallows", 0, 0, false, true, "B+Be0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string log;
        auto a = box("A", {0, 0, 100, 100}, c.zA);
        auto b = box("B", {50, 50, 100, 100}, c.zB);
        listen(a, &log, c.swallowA);
        listen(b, &log, c.swallowB);
        engine->eventDispatcher().click({75, 75});
        EXPECT_EQ(log, c.expect);
        // Takes the row's listeners out of play along with their nodes, so the next row's log
        // holds only its own two.
        a->removeFromParent();
        b->removeFromParent();
    }
}

// Negative priorities come before the scene graph and positive ones after it, whatever the order
// of registration.
TEST_F(EventTest, FixedPrioritiesWrapTheSceneGraph)
{
    std::string log;
    auto n = box("N", {0, 0, 100, 100});
    listen(nullptr, &log, false, 10);
    listen(n, &log, false);
    listen(nullptr, &log, false, -5);
    // Only a beginning: touch 0 stays down while another listener is added below.
    engine->eventDispatcher().injectTouchBegan(0, {1, 1});
    EXPECT_EQ(log, "fixed-5+N+fixed10+");
    log.clear();
    listen(nullptr, &log, true, -10);  // swallows everything before the tree sees it
    // Touch 0 belongs to the three that claimed it, so the newcomer does not hear its end,
    // although it swallows and comes first. The click that follows, with id 3, is claimed and
    // swallowed by the newcomer alone.
    engine->eventDispatcher().injectTouchEnded(0, {1, 1});
    engine->eventDispatcher().click({1, 1}, 3);
    EXPECT_EQ(log, "fixed-5e0Ne0fixed10e0fixed-10+fixed-10e3");
}

// The log reads from the left: touch 0 is offered to R, the later sibling, which refuses it, and
// then to L. Touch 1 is claimed and swallowed by R, so L is not asked. From there each event goes
// straight to its claimer, with no new hit test.
TEST_F(EventTest, MovesAndEndsGoOnlyToTheClaimerOfThatTouch)
{
    std::string log;
    auto left = box("L", {0, 0, 100, 100});
    auto right = box("R", {200, 0, 100, 100});
    listen(left, &log, true);
    listen(right, &log, true);
    auto& d = engine->eventDispatcher();
    d.injectTouchBegan(0, {10, 10});
    d.injectTouchBegan(1, {210, 10});
    d.injectTouchMoved(1, {400, 400});  // moved outside: still R's touch
    d.injectTouchMoved(0, {11, 11});
    d.injectTouchEnded(1, {400, 400});
    d.injectTouchEnded(0, {11, 11});
    d.injectTouchMoved(0, {12, 12});  // no longer down: nobody hears it
    EXPECT_EQ(log, "R.L+R+Rm1Lm0Re1Le0");
}

TEST_F(EventTest, HiddenOrDetachedNodesHearNothing)
{
    std::string log;
    auto p = box("P", {0, 0, 100, 100});
    auto n = box("N", {0, 0, 100, 100}, 0, p);
    listen(n, &log, true);
    p->setVisible(false);
    engine->eventDispatcher().click({5, 5});
    p->setVisible(true);
    RefPtr<Node> keep = n;
    n->removeFromParent();
    engine->eventDispatcher().click({5, 5});
    EXPECT_EQ(log, "");
    // Putting the node back is enough: its listener was idle while the node was detached and needs
    // no second registration.
    p->addChild(n);
    engine->eventDispatcher().click({5, 5});
    EXPECT_EQ(log, "N+Ne0");
}

TEST_F(EventTest, ClickMayRemoveItsNodeAndTheParent)
{
    auto panel = box("Panel", {0, 0, 100, 100});
    auto button = box("Button_close", {0, 0, 50, 50}, 0, panel);
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    Node* raw = button.get();
    int clicks = 0;
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchEnded = [&](Touch*, Event*) {
        ++clicks;
        panel->removeFromParent();
        panel.reset();
        raw->setVisible(false);  // still alive for the rest of the callback
    };
    engine->eventDispatcher().addEventListenerWithSceneGraphPriority(l, button);
    // With the test's references to listener and button gone, the callback itself removes what
    // keeps them in use, while the dispatcher is still calling it.
    l.reset();
    button.reset();
    size_t before = engine->eventDispatcher().listenerCount();
    engine->eventDispatcher().click({10, 10});
    EXPECT_EQ(clicks, 1);
    // Compared with the count taken before the click, so listeners registered elsewhere do not
    // matter.
    EXPECT_EQ(engine->eventDispatcher().listenerCount(), before - 1);  // went with its node
    engine->eventDispatcher().click({10, 10});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventTest, LayerKeysAndTouchModes)
{
    struct Root : Layer {
        std::vector<int> released;
        int touchesBegan = 0;
        void onKeyReleased(KeyCode code, Event*) override { released.push_back(static_cast<int>(code)); }
        void onTouchesBegan(const std::vector<Touch*>& t, Event*) override { touchesBegan += static_cast<int>(t.size()); }
    };
    auto root = make<Root>();
    root->setTouchMode(Layer::TouchMode::AllAtOnce);
    root->setTouchEnabled(true);
    root->setKeyboardEnabled(true);
    scene->addChild(root);
    auto& d = engine->eventDispatcher();
    // Root overrides only the release handler, so this press leaves no entry.
    d.injectKey(KeyCode::Back, true);
    d.injectKey(KeyCode::Back, false);
    d.injectKey(KeyCode::Backspace, false);
    // A code cast from a bare number has to arrive unchanged.
    d.injectKey(static_cast<KeyCode>(140), false);
    EXPECT_EQ(root->released, (std::vector<int>{6, 7, 140}));
    EXPECT_EQ(static_cast<int>(KeyCode::Escape), 6);
    d.click({640, 360});
    EXPECT_EQ(root->touchesBegan, 1);

    // A one-by-one layer that claims every touch hides it from what is behind.
    struct Blocker : Layer {
        bool onTouchBegan(Touch*, Event*) override { return true; }
    };
    // No touch mode is set here, so this relies on a layer starting out in one-by-one mode and
    // swallowing what it claims. Root's count therefore stays at 1.
    auto blocker = make<Blocker>();
    blocker->setTouchEnabled(true);
    scene->addChild(blocker, 10);
    d.click({640, 360});
    EXPECT_EQ(root->touchesBegan, 1);
}

TEST_F(EventTest, CustomEventsReachTheirNameOnly)
{
    int hits = 0;
    void* seen = nullptr;
    // The returned pointer is the handle for removing the listener later. The payload's address is
    // passed through as it is, so the test compares pointers, not values.
    auto* l = engine->eventDispatcher().addCustomEventListener("SET_zhuobu", [&](EventCustom* e) {
        ++hits;
        seen = e->getUserData();
    });
    int payload = 3;
    engine->eventDispatcher().dispatchCustomEvent("SET_MJBG", &payload);
    engine->eventDispatcher().dispatchCustomEvent("SET_zhuobu", &payload);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(seen, &payload);
    engine->eventDispatcher().removeEventListener(l);
    engine->eventDispatcher().dispatchCustomEvent("SET_zhuobu");
    EXPECT_EQ(hits, 1);
}

}  // namespace
}  // namespace engine::test
