/*
 * Covers the node tree: drawing order, coordinate transforms, lookups, cloning, enter and exit,
 * reparenting, and opacity and colour passed down to children. Nodes mostly come from box(), which
 * attaches them to the scene or to a given parent, so the tree keeps them alive even where the
 * returned reference is dropped. Tile and Forgetful are a matched pair for cloning: one implements
 * cloneSelf and one does not. Refused operations are recognised by the message they log, through
 * the fixture's logged().
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/core/IntervalActions.h"
#include "engine/core/Layer.h"

namespace engine::test {
namespace {

using NodeTest = CoreFixture;

// Joins the names without a separator, so a whole order can be compared as one string.
std::string names(const std::vector<Node*>& v)
{
    std::string s;
    for (auto* n : v) s += n->getName();
    return s;
}

// Sorted by z, the children fall into b and e at -1, a and c at 0, and d at 2; within a z the
// earlier arrival comes first, giving "beacd".
TEST_F(NodeTest, DrawingOrderIsByZThenArrival)
{
    auto p = box("p", {});
    for (auto [name, z] : std::vector<std::pair<const char*, int>>{{"a", 0}, {"b", -1}, {"c", 0}, {"d", 2}, {"e", -1}})
        box(name, {}, z, p);
    EXPECT_EQ(names(p->getSortedChildren()), "beacd");
    // Moving to a z puts a node in front of the ones already there.
    p->reorderChild(p->getChildByName("a"), 0);
    // Asking for the z it already has does not count as a move, so a stays behind c.
    EXPECT_EQ(names(p->getSortedChildren()), "beacd");
    p->getChildByName("a")->setLocalZOrder(2);
    EXPECT_EQ(names(p->getSortedChildren()), "becda");
    EXPECT_EQ(p->getChildren().front()->getName(), "a");  // addition order is kept apart
}

TEST_F(NodeTest, TransformsMapPointsBothWays)
{
    struct Case {
        const char* name;
        Vec2 pos, anchor;
        Size size;
        float sx, sy, rot;
        Vec2 local, world;
    };
    // For the scaled row, the local point (10, 10) is (5, 5) from the anchor; times (2, 3) that is
    // (10, 15). For the mirrored row, 10 * -1.5 + 100 = 85. With y pointing up, a clockwise
    // quarter turn takes (1, 0) to (0, -1).
    const std::vector<Case> cases = {
        {"plain offset", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, {1, 2}, {11, 22}},
        {"centre anchor", {640, 360}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, {50, 25}, {640, 360}},
        {"scale about the anchor", {0, 0}, {0.5f, 0.5f}, {10, 10}, 2, 3, 0, {10, 10}, {10, 15}},
        {"90 degrees is clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, {1, 0}, {0, -1}},
        {"mirrored x", {100, 0}, {0, 0}, {10, 10}, -1.5f, 1, 0, {10, 0}, {85, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = box("parent", {0, 0, 0, 0});
        // The expected values ignore the parent, so adding 5 to each shows that its transform is
        // applied on top of the node's own.
        parent->setPosition(5, 5);
        auto n = box("n", {c.pos, c.size}, 0, parent);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rot);
        Vec2 w = n->convertToWorldSpace(c.local);
        EXPECT_NEAR(w.x, c.world.x + 5, 1e-4);
        EXPECT_NEAR(w.y, c.world.y + 5, 1e-4);
        Vec2 back = n->convertToNodeSpace(w);
        EXPECT_NEAR(back.x, c.local.x, 1e-4);
        EXPECT_NEAR(back.y, c.local.y, 1e-4);
        parent->removeFromParent();
    }
}

TEST_F(NodeTest, BoundingBoxAndHitTestFollowTheTransform)
{
    auto n = box("n", {640, 360, 100, 40});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setScale(2);
    // Twice 100 by 40 is 200 by 80, centred on the position: 640 - 100 = 540 and 360 - 40 = 320.
    // The hit points below sit just inside the low corner, exactly on the high one, and just
    // outside the left edge.
    EXPECT_EQ(n->getBoundingBox(), Rect(540, 320, 200, 80));
    EXPECT_TRUE(n->hitTest({541, 321}));
    EXPECT_TRUE(n->hitTest({740, 400}));  // the edge counts
    EXPECT_FALSE(n->hitTest({539, 360}));
}

TEST_F(NodeTest, ChildLookups)
{
    auto a = box("a", {});
    auto b = box("b", {}, 0, a);
    auto c = box("c", {}, 0, b);
    auto deepB = box("x", {}, 0, c);
    box("b", {}, 0, deepB);  // a second "b", deeper
    c->setTag(1314);
    struct Case {
        const char* path;
        Node* expect;
    };
    // Each path segment must name a direct child of the node before it, so "a/c" fails although c
    // exists deeper down. Empty segments from doubled or trailing slashes are skipped, but a
    // wholly empty path finds nothing.
    for (const auto& t : std::vector<Case>{{"a/b/c", c.get()},
                                           {"a//b/", b.get()},
                                           {"a/c", nullptr},
                                           {"a/b/c/missing", nullptr},
                                           {"", nullptr}}) {
        SCOPED_TRACE(t.path);
        EXPECT_EQ(scene->getChildByPath(t.path), t.expect);
    }
    EXPECT_EQ(scene->getChildByName("b"), nullptr);       // direct children only
    EXPECT_EQ(scene->findChildRecursive("b"), b.get());  // the first in depth-first order
    EXPECT_EQ(scene->findChildByTagRecursive(1314), c.get());
    EXPECT_EQ(b->getChildByTag(1314), c.get());
}

class Tile : public Node {
public:
    static RefPtr<Tile> create() { return make<Tile>(); }
    int value = 0;
    const char* typeName() const override { return "Tile"; }

protected:
    // Makes a copy of this node alone: the common properties through copyNodeProperties, then the
    // fields of the subclass. Children are not handled here, and a field added to Tile has to be
    // copied here too.
    RefPtr<Node> cloneSelf() const override
    {
        auto t = make<Tile>();
        t->copyNodeProperties(*this);
        t->value = value;
        return t;
    }
};

// Leaves cloneSelf out, which is what makes clone() log its reminder.
class Forgetful : public Node {
public:
    const char* typeName() const override { return "Forgetful"; }
};

// Properties, type, children and their order must come through; parent, actions, timers and
// children marked as excluded must not.
TEST_F(NodeTest, CloneCopiesTheWholeSubtreeButNoBehaviour)
{
    auto row = box("Panel_template", {1, 2, 300, 40});
    row->setTag(7);
    row->setOpacity(128);
    row->setColor({1, 2, 3});
    row->setScale(0.5f, 0.7f);
    row->setRotation(33);
    row->setVisible(false);
    auto tile = Tile::create();
    tile->value = 42;
    tile->setName("tile");
    row->addChild(tile, 0);
    auto deep = box("deep", {}, -2, tile);
    box("deeper", {}, 0, deep);
    auto excluded = box("internal", {}, 0, row);
    excluded->setCloneExcluded(true);
    box("later", {}, 3, row);
    tile->setLocalZOrder(3);  // moved after "later" arrived: in front of it at the same z
    row->runAction(MoveBy::create(1, {1, 1}));
    int fires = 0;
    row->schedule([&](float) { ++fires; }, "k", 0);

    RefPtr<Node> copy = row->clone();
    EXPECT_EQ(copy->getName(), "Panel_template");
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->getPosition(), Vec2(1, 2));
    EXPECT_EQ(copy->getContentSize(), Size(300, 40));
    EXPECT_EQ(copy->getOpacity(), 128);
    EXPECT_EQ(copy->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(copy->getScaleY(), 0.7f);
    EXPECT_EQ(copy->getRotation(), 33.0f);
    EXPECT_FALSE(copy->isVisible());
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getChildByName("internal"), nullptr);
    auto* t = dynamic_cast<Tile*>(copy->getChildByName("tile"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->value, 42);
    EXPECT_EQ(t->getLocalZOrder(), 3);
    EXPECT_NE(copy->getChildByPath("tile/deep/deeper"), nullptr);
    EXPECT_EQ(copy->getChildByPath("tile/deep")->getLocalZOrder(), -2);
    // Both have z 3. Tile was added first but moved to 3 after "later" arrived, so it sorts last;
    // a clone that went by addition order alone would give "tilelater".
    EXPECT_EQ(names(copy->getSortedChildren()), "latertile");
    EXPECT_EQ(copy->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(copy->isScheduled("k"));

    auto f = make<Forgetful>();
    f->setName("f");
    // The copy is thrown away; only the logged message matters.
    f->clone();
    EXPECT_TRUE(logged("override cloneSelf"));
}

TEST_F(NodeTest, LayerClonesAsALayer)
{
    auto l = Layer::create();
    l->setName("layer");
    RefPtr<Node> c = l->clone();
    // A Layer that fell back to the base copy would come out as a plain Node and fail the cast.
    EXPECT_NE(dynamic_cast<Layer*>(c.get()), nullptr);
}

TEST_F(NodeTest, TreeMisuseIsRefusedWithAMessage)
{
    auto a = box("a", {});
    auto b = box("b", {}, 0, a);
    a->addChild(b);
    EXPECT_TRUE(logged("already has parent"));
    b->addChild(a);
    EXPECT_TRUE(logged("already has parent"));
    // Has no parent, so the "already has parent" refusal does not apply and the check against
    // adding an ancestor to its own descendant is reached.
    auto loose = Node::create();
    loose->setName("loose");
    auto inner = box("inner", {}, 0, loose);
    inner->addChild(loose);
    EXPECT_TRUE(logged("ancestors"));
    {
        // While the guard is alive, a's child list may not change, and the removal is refused
        // rather than postponed. The same call succeeds once the block has ended.
        Node::WalkGuard walking(*a);
        a->removeChild(b);
        EXPECT_TRUE(logged("being walked"));
    }
    EXPECT_EQ(b->getParent(), a.get());
    a->removeChild(b);
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree)
{
    struct Probe : Node {
        std::string* log;
        explicit Probe(std::string* l) : log(l) {}
        void onEnter() override
        {
            // The base call comes first and passes the event on to the children, so c logs before
            // p both on entering and on leaving: "+c+p-c-p".
            Node::onEnter();
            *log += "+" + getName();
        }
        void onExit() override
        {
            Node::onExit();
            *log += "-" + getName();
        }
    };
    std::string log;
    auto p = make<Probe>(&log);
    p->setName("p");
    auto c = make<Probe>(&log);
    c->setName("c");
    p->addChild(c);
    // Having a parent is not enough: p is not yet part of a running scene.
    EXPECT_FALSE(c->isRunning());
    scene->addChild(p);
    EXPECT_TRUE(c->isRunning());
    p->removeFromParent();
    EXPECT_FALSE(c->isRunning());
    EXPECT_EQ(log, "+c+p-c-p");
}

TEST_F(NodeTest, ReparentingKeepsTheNodeAndItsActions)
{
    auto from = box("from", {});
    auto to = box("clip", {});
    auto sprite = box("Sprite_box", {}, 0, from);
    Node* raw = sprite.get();
    // From here on the tree holds the only reference, so reparentTo must keep the node alive
    // between leaving one parent and joining the other.
    sprite.reset();
    raw->runAction(MoveBy::create(1, {60, 0}));
    steps(30);
    raw->reparentTo(to, 5);
    EXPECT_EQ(raw->getParent(), to.get());
    EXPECT_EQ(raw->getLocalZOrder(), 5);
    EXPECT_EQ(from->getChildrenCount(), 0u);
    steps(30);
    // The move went on across the change of parent: 30 steps before and 30 after make up its full
    // second. An ordinary removal would have ended the action.
    EXPECT_EQ(raw->getPositionX(), 60.0f);
}

TEST_F(NodeTest, OpacityAndColourCascade)
{
    auto p = box("p", {});
    auto c = box("c", {}, 0, p);
    auto g = box("g", {}, 0, c);
    p->setOpacity(128);
    c->setOpacity(128);
    p->setColor({255, 0, 128});
    EXPECT_EQ(g->getDisplayedOpacity(), 64);  // 255*128/255 = 128, then *128/255 = 64
    EXPECT_EQ(g->getDisplayedColor(), Color3B(255, 0, 128));
    // Cuts the chain at c: neither its own 128 nor the parent's reaches g, which shows its own 255
    // again.
    c->setCascadeOpacityEnabled(false);
    EXPECT_EQ(g->getDisplayedOpacity(), 255);
}

}  // namespace
}  // namespace engine::test
