/*
 * Keeps the tree of nodes, works out each node's geometry and displayed look, and records what
 * must be redrawn. A parent owns its children through RefPtr while parent_ is a raw back pointer,
 * so attaching and detaching update both. Dirty flags climb from a changed node to the root, while
 * enter, exit and cleanup run downward over snapshots of the child list. Schedules and actions
 * live in the engine's managers, and running_ decides whether new ones start paused.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <typeinfo>

#include "engine/core/Action.h"
#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// One counter for all nodes; each value is handed out once, so siblings never tie on arrival_ and
// equal z values still have a fixed drawing order.
uint64_t g_arrival = 0;

// Used by calls that start something, where a missing engine is worth a log line. Calls that stop
// or query use Engine::instance() directly and do nothing, silently, without one.
Engine* engineFor(const char* what)
{
    Engine* e = Engine::instance();
    if (!e) coreLog("Node::%s needs an engine; call Engine::create() first", what);
    return e;
}

// The product is computed as int, so it does not wrap, and the division rounds down: 128 under 128
// gives 16384 / 255 = 64. A parent at 255 leaves the value unchanged.
uint8_t cascade(uint8_t own, uint8_t parent) { return static_cast<uint8_t>(own * parent / 255); }
}  // namespace

Node::Node() = default;

Node::~Node()
{
    // Children may outlive this node through other references; clearing their raw parent_ keeps
    // them from pointing at a destroyed node.
    for (auto& c : children_) c->parent_ = nullptr;
}

RefPtr<Node> Node::create() { return make<Node>(); }

std::string Node::describe() const
{
    std::string s = typeName();
    s += " '";
    s += name_;
    s += "'";
    return s;
}

// --- transform and appearance --------------------------------------------------------------------

bool Node::isVisibleInTree() const
{
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// Multiplies up the chain until an ancestor with cascading off, whose own opacity and everything
// above it are left out. With 200 under 128 under 128 the value goes 200, 100, 50.
uint8_t Node::getDisplayedOpacity() const
{
    uint8_t d = opacity_;
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) d = cascade(d, p->opacity_);
    return d;
}

Color3B Node::getDisplayedColor() const
{
    Color3B c = color_;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_)
        c = {cascade(c.r, p->color_.r), cascade(c.g, p->color_.g), cascade(c.b, p->color_.b)};
    return c;
}

AffineTransform Node::getNodeToParentTransform() const
{
    const float sx = scaleX_ * orbitScaleX_, sy = scaleY_;
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        float rad = rotation_ * 3.14159265358979f / 180.0f;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    // Clockwise on a y-up screen: x' = x cos + y sin, y' = -x sin + y cos.
    AffineTransform t{cs * sx, -sn * sx, sn * sy, cs * sy, 0, 0};
    // The anchor's offset goes through scale and rotation first, then the translation is chosen so
    // that it lands on position_. For a 100 by 50 node at (200, 100) with anchor (0.5, 0.5), scale
    // 2 and no rotation, the offset (50, 25) becomes (100, 50), which puts the bottom-left corner
    // at (100, 50).
    const float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    // Each parent's transform goes on the left, so the node's own is applied first and the root's
    // last. Nothing is cached, so the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(Vec2 world) const { return getWorldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }

Vec2 Node::convertToNodeSpaceAR(Vec2 world) const
{
    return convertToNodeSpace(world) - Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}

Vec2 Node::convertToWorldSpaceAR(Vec2 local) const
{
    return convertToWorldSpace(local + Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height));
}

Rect Node::getBoundingBox() const
{
    return getNodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

bool Node::hitTest(Vec2 world) const
{
    // Taking the point into node space lets a plain rectangle test serve rotated and scaled nodes.
    // Visibility and clipping by ancestors are not considered.
    Vec2 p = convertToNodeSpace(world);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(p);
}

Rect Node::drawBounds(Renderer&) const { return {0, 0, contentSize_.width, contentSize_.height}; }

// --- change tracking -----------------------------------------------------------------------------

void Node::markDirty()
{
    dirty_ = true;
    flagAncestors();
}

// A parent gets only childDirty_, since its own look is unchanged. A draw owner gets dirty_,
// because this node is not among its children, and the climb goes on from there.
void Node::flagAncestors()
{
    // Always to the top: flags left below a hidden or detached node must not stop the climb.
    Node* n = this;
    for (;;) {
        if (n->parent_) {
            n = n->parent_;
            n->childDirty_ = true;
        } else if (n->drawOwner_) {
            n = n->drawOwner_;
            n->dirty_ = true;
        } else {
            break;
        }
    }
}

void Node::noteRemoved(Node& child)
{
    // The box moves from the child to this node, since the child will not be in this tree on the
    // next frame. Clearing it on the child keeps the same pixels from being counted again on a
    // later removal.
    removedBox_ = removedBox_.unite(child.drawnBox_);
    child.drawnBox_ = {};
    if (removedBox_.empty()) return;
    childDirty_ = true;
    flagAncestors();
}

// --- children ------------------------------------------------------------------------------------

bool Node::checkNotWalking(const char* what) const
{
    // walking_ is a count, so WalkGuards can nest. It locks only this node's own child list; nodes
    // below have their own count.
    if (!walking_) return true;
    coreLog("%s: %s refused while its children are being walked (drawn or dispatched); "
            "defer the change with Engine::post or a CallFunc action",
            describe().c_str(), what);
    return false;
}

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int localZOrder, int tag)
{
    addChild(child, localZOrder);
    if (child && child->parent_ == this) child->tag_ = tag;
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    addChild(child, localZOrder);
    if (child && child->parent_ == this) child->name_ = name;
}

void Node::addChild(Node* child, int localZOrder)
{
    if (!child) {
        coreLog("%s: addChild with no child", describe().c_str());
        return;
    }
    if (child->parent_) {
        coreLog("%s: addChild of %s refused: it already has parent %s; call removeFromParent() first or "
                "use reparentTo()",
                describe().c_str(), child->describe().c_str(), child->parent_->describe().c_str());
        return;
    }
    // The climb starts at this node itself, so adding a node to itself is refused too. A cycle
    // would make the loops that follow parent_ run forever.
    for (const Node* a = this; a; a = a->parent_)
        if (a == child) {
            coreLog("%s: addChild of %s refused: it is this node or one of its ancestors", describe().c_str(),
                    child->describe().c_str());
            return;
        }
    if (!checkNotWalking("addChild")) return;
    children_.emplace_back(child);
    child->parent_ = this;
    child->localZ_ = localZOrder;
    child->arrival_ = ++g_arrival;
    sortDirty_ = true;
    child->markDirty();
    // Comes last, once parent, z and arrival are set, so an onEnter override sees the child in
    // place. If this node is not running, its own onEnter enters the child later.
    if (running_) child->onEnter();
}

void Node::detachChild(size_t index, bool cleanup)
{
    // The list may hold the only reference, so this keeps the child alive through its hooks and
    // past the erase.
    RefPtr<Node> child = children_[index];
    // The hooks run while parent_ is still set, so an onExit override can still reach its parent
    // and scene.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit may have changed the children; find it again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    noteRemoved(*child);
    child->parent_ = nullptr;
    children_.erase(it);
    // sorted_ still holds a raw pointer to the removed child; the flag makes getSortedChildren()
    // rebuild the list before handing it out again.
    sortDirty_ = true;
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child || child->parent_ != this) return;
    if (!checkNotWalking("removeChild")) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeChildByName(std::string_view name, bool cleanup) { removeChild(getChildByName(name), cleanup); }

void Node::removeAllChildren(bool cleanup)
{
    if (!checkNotWalking("removeAllChildren")) return;
    // Hold them all: exits may drop the last other reference.
    std::vector<RefPtr<Node>> old = children_;
    for (auto& c : old) {
        if (c->parent_ != this) continue;
        if (c->running_) c->onExit();
        if (cleanup) c->cleanup();
    }
    for (auto& c : children_) {
        noteRemoved(*c);
        c->parent_ = nullptr;
    }
    children_.clear();
    sortDirty_ = true;
}

void Node::removeFromParent(bool cleanup)
{
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reparentTo(Node* newParent, int localZOrder)
{
    if (!newParent) return;
    // The old parent may hold the only reference; without this one the node would be destroyed
    // between leaving and joining.
    RefPtr<Node> self(this);
    for (const Node* a = newParent; a; a = a->parent_)
        if (a == this) {
            coreLog("%s: reparentTo refused: the new parent is inside this node", describe().c_str());
            return;
        }
    // Must come before addChild, which refuses a node that has a parent. With cleanup off, actions
    // and schedules survive: onExit pauses them and onEnter resumes them under a running parent.
    removeFromParent(false);
    newParent->addChild(this, localZOrder);
}

void Node::setLocalZOrder(int z)
{
    // The same z keeps the node's place. Otherwise even a move away and back changes the order: of
    // A and B at z 0, A set to 1 and then to 0 is drawn after B.
    if (z == localZ_) return;
    localZ_ = z;
    // A node moved to a z goes in front of those already there.
    arrival_ = ++g_arrival;
    if (parent_) parent_->sortDirty_ = true;
    markDirty();
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (child && child->parent_ == this) child->setLocalZOrder(localZOrder);
}

const std::vector<Node*>& Node::getSortedChildren() const
{
    // While the children are walked the list stays as it is (a z change shows on the next frame).
    if (sortDirty_ && !walking_) {
        sorted_.resize(children_.size());
        for (size_t i = 0; i < children_.size(); ++i) sorted_[i] = children_[i].get();
        std::sort(sorted_.begin(), sorted_.end(), [](const Node* a, const Node* b) {
            return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
        });
        sortDirty_ = false;
    }
    return sorted_;
}

// --- lookups -------------------------------------------------------------------------------------

Node* Node::getChildByName(std::string_view name) const
{
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Node* Node::getChildByTag(int tag) const
{
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByPath(std::string_view path) const
{
    const Node* n = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        n = n->getChildByName(part);
        if (!n) return nullptr;
    }
    // n has not moved when the path is empty or all slashes; that counts as not found, not as this
    // node.
    return n == this ? nullptr : const_cast<Node*>(n);
}

Node* Node::findChildRecursive(std::string_view name) const
{
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* f = c->findChildRecursive(name)) return f;
    }
    return nullptr;
}

Node* Node::findChildByTagRecursive(int tag) const
{
    for (auto& c : children_) {
        if (c->tag_ == tag) return c.get();
        if (Node* f = c->findChildByTagRecursive(tag)) return f;
    }
    return nullptr;
}

// --- running state -------------------------------------------------------------------------------

void Node::onEnter()
{
    if (running_) return;
    // Set before the children are visited, so a child added from one of their hooks is entered at
    // once by addChild, and a repeated call returns above.
    running_ = true;
    if (!parent_ && !drawOwner_) {
        // A new scene on the screen: whatever the old one left there is redrawn.
        drawnBox_ = {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
        markDirty();
    }
    resume();
    // A snapshot: an onEnter may add or remove siblings. Children added meanwhile were entered by
    // addChild already.
    std::vector<RefPtr<Node>> kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit()
{
    if (!running_) return;
    pause();
    running_ = false;
    std::vector<RefPtr<Node>> kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
}

void Node::cleanup()
{
    if (Engine* e = Engine::instance()) {
        e->actionManager().removeAllActionsFromTarget(this);
        e->scheduler().unscheduleAllForTarget(this);
    }
    // The snapshot keeps the loop valid and the children alive if an override changes the list.
    // Cleanup does not depend on running_, so subtrees off the screen are stopped too.
    std::vector<RefPtr<Node>> kids = children_;
    for (auto& c : kids) c->cleanup();
}

Scene* Node::getScene() const
{
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::pause()
{
    if (Engine* e = Engine::instance()) {
        e->scheduler().pauseTarget(this);
        e->actionManager().pauseTarget(this);
    }
}

void Node::resume()
{
    if (Engine* e = Engine::instance()) {
        e->scheduler().resumeTarget(this);
        e->actionManager().resumeTarget(this);
    }
}

// --- scheduling and actions ----------------------------------------------------------------------

void Node::schedule(std::function<void(float)> fn, const std::string& key, float interval, unsigned repeat,
                    float delay)
{
    if (Engine* e = engineFor("schedule"))
        e->scheduler().schedule(this, key, std::move(fn), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(std::function<void(float)> fn, const std::string& key, float delay)
{
    if (Engine* e = engineFor("scheduleOnce")) e->scheduler().scheduleOnce(this, key, std::move(fn), delay, !running_);
}

void Node::unschedule(const std::string& key)
{
    if (Engine* e = Engine::instance()) e->scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const
{
    Engine* e = Engine::instance();
    return e && e->scheduler().isScheduled(const_cast<Node*>(this), key);
}

void Node::scheduleUpdate(std::function<void(float)> fn, int priority)
{
    if (Engine* e = engineFor("scheduleUpdate")) e->scheduler().scheduleUpdate(this, priority, std::move(fn), !running_);
}

void Node::unscheduleUpdate()
{
    if (Engine* e = Engine::instance()) e->scheduler().unscheduleUpdate(this);
}

void Node::unscheduleAll()
{
    if (Engine* e = Engine::instance()) e->scheduler().unscheduleAllForTarget(this);
}

Action* Node::runAction(RefPtr<Action> action)
{
    if (!action) return nullptr;
    Engine* e = engineFor("runAction");
    if (!e) return nullptr;
    if (action->getTarget() || action->getOwner()) {
        // Running one action object twice would share its progress; the second run gets a copy.
        action = action->clone();
    }
    // Taken before the move empties the pointer. It names the object that really runs, the copy if
    // one was made, so callers should use this result and not the action they passed in.
    Action* raw = action.get();
    e->actionManager().addAction(std::move(action), this, !running_);
    return raw;
}

void Node::stopAllActions()
{
    if (Engine* e = Engine::instance()) e->actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    if (Engine* e = Engine::instance()) e->actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    if (Engine* e = Engine::instance()) e->actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    Engine* e = Engine::instance();
    return e ? e->actionManager().getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const
{
    Engine* e = Engine::instance();
    return e ? e->actionManager().getNumberOfRunningActionsInTarget(this) : 0;
}

// --- clone ---------------------------------------------------------------------------------------

RefPtr<Node> Node::cloneSelf() const
{
    auto n = make<Node>();
    n->copyNodeProperties(*this);
    return n;
}

// Fields are written directly, so nothing is marked dirty here; addChild does that when the copy
// joins a parent. Parent, arrival_ and running_ are left out because they describe a place in a
// tree. userData_ and userObject_ end up shared with the source.
void Node::copyNodeProperties(const Node& s)
{
    name_ = s.name_;
    tag_ = s.tag_;
    localZ_ = s.localZ_;
    position_ = s.position_;
    anchor_ = s.anchor_;
    contentSize_ = s.contentSize_;
    scaleX_ = s.scaleX_;
    scaleY_ = s.scaleY_;
    rotation_ = s.rotation_;
    orbitScaleX_ = s.orbitScaleX_;
    opacity_ = s.opacity_;
    color_ = s.color_;
    visible_ = s.visible_;
    cascadeOpacity_ = s.cascadeOpacity_;
    cascadeColor_ = s.cascadeColor_;
    cloneExcluded_ = s.cloneExcluded_;
    userData_ = s.userData_;
    userObject_ = s.userObject_;
}

RefPtr<Node> Node::clone() const
{
    RefPtr<Node> n = cloneSelf();
    if (!n) return n;
    const Node& made = *n;
    if (typeid(made) != typeid(*this))
        coreLog("%s: clone made a %s; its type should override cloneSelf()", describe().c_str(), n->typeName());
    // Copies keep the drawing order of the originals, whatever order they were added in.
    std::vector<std::pair<uint64_t, Node*>> byArrival;
    if (!children_.empty()) {
        n->reserveChildren(children_.size());
        byArrival.reserve(children_.size());
    }
    for (auto& c : children_) {
        if (c->cloneExcluded_) continue;
        RefPtr<Node> cc = c->clone();
        n->addChild(cc, c->localZ_);
        byArrival.emplace_back(c->arrival_, cc.get());
    }
    // children_ is in order of addition, but a z change gives a new arrival number, so the two
    // orders can differ. If A has arrival 3 and B has 2, B's copy is numbered first and A's copy
    // still draws in front at equal z.
    std::sort(byArrival.begin(), byArrival.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [_, cc] : byArrival) cc->arrival_ = ++g_arrival;
    n->sortDirty_ = true;
    return n;
}

}  // namespace engine
