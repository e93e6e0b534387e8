#pragma once

// The scene-graph node: transform, appearance, children, lookups, lifetime hooks and the clone
// protocol.
//
// Sections: transform and appearance · children · lookups · running state · scheduling and actions ·
// clone · drawing hooks.
//
// Space: y up, origin bottom left. `position` is where the anchor point sits in the parent;
// `anchorPoint` is a fraction of the content size; rotation is in degrees, clockwise on screen.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Renderer;
class Action;
class Scene;

class Node : public Ref {
public:
    Node();
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static RefPtr<Node> create();

    // --- transform and appearance ----------------------------------------------------------------
    void setPosition(Vec2 p) { changeTo(position_, p); }
    void setPosition(float x, float y) { changeTo(position_, Vec2(x, y)); }
    void setPositionX(float x) { changeTo(position_.x, x); }
    void setPositionY(float y) { changeTo(position_.y, y); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    void setAnchorPoint(Vec2 a) { changeTo(anchor_, a); }
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s) { changeTo(contentSize_, s); }
    Size getContentSize() const { return contentSize_; }

    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy)
    {
        changeTo(scaleX_, sx);
        changeTo(scaleY_, sy);
    }
    void setScaleX(float s) { changeTo(scaleX_, s); }
    void setScaleY(float s) { changeTo(scaleY_, s); }
    float getScale() const { return scaleX_; }  // scale x; read x and y apart when they differ
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    void setRotation(float degrees) { changeTo(rotation_, degrees); }
    float getRotation() const { return rotation_; }

    // Extra x factor from a turn around the vertical axis (the orbit action); kept apart from scale
    // x so that a scale action running at the same time does not fight it.
    void setOrbitScaleX(float f) { changeTo(orbitScaleX_, f); }
    float getOrbitScaleX() const { return orbitScaleX_; }

    virtual void setVisible(bool v) { changeTo(visible_, v); }
    bool isVisible() const { return visible_; }
    // Visible itself and through every ancestor.
    bool isVisibleInTree() const;

    virtual void setOpacity(uint8_t o) { changeTo(opacity_, o); }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B c) { changeTo(color_, c); }
    Color3B getColor() const { return color_; }
    // On by default: a parent's fade or tint reaches its children.
    void setCascadeOpacityEnabled(bool on) { changeTo(cascadeOpacity_, on); }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { changeTo(cascadeColor_, on); }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    void setName(std::string n) { name_ = std::move(n); }
    const std::string& getName() const { return name_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    void setUserData(void* d) { userData_ = d; }
    void* getUserData() const { return userData_; }
    void setUserObject(RefPtr<Ref> o) { userObject_ = std::move(o); }
    Ref* getUserObject() const { return userObject_.get(); }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // The same, measured from the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(Vec2 world) const;
    Vec2 convertToWorldSpaceAR(Vec2 local) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;
    // Whether a world point falls inside the content rectangle (edges included).
    virtual bool hitTest(Vec2 world) const;

    // --- children --------------------------------------------------------------------------------
    // Refused with a log line when the child already has a parent, would make a cycle, or the node is
    // being walked.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    // cleanup stops the subtree's actions and schedules (listeners stay until it is destroyed).
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    // Moves the node under another parent, keeping it alive, its actions and its schedules.
    void reparentTo(Node* newParent, int localZOrder);
    void reparentTo(Node* newParent) { reparentTo(newParent, localZ_); }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void reorderChild(Node* child, int localZOrder);

    Node* getParent() const { return parent_; }
    // In order of addition.
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // Room for n more children, for a builder that knows how many are coming.
    void reserveChildren(size_t n) { children_.reserve(children_.size() + n); }
    // In drawing order: by z, then order of arrival. Cached; sorted again only after a change.
    const std::vector<Node*>& getSortedChildren() const;

    // --- lookups ---------------------------------------------------------------------------------
    Node* getChildByName(std::string_view name) const;
    Node* getChildByTag(int tag) const;
    // "a/b/c": each step a direct child by name. Empty steps are skipped ("a//b" is "a/b").
    Node* getChildByPath(std::string_view path) const;
    // Depth first, children in order of addition; the node itself is not considered.
    Node* findChildRecursive(std::string_view name) const;
    Node* findChildByTagRecursive(int tag) const;
    template <class T>
    T* getChildByName(std::string_view name) const
    {
        return dynamic_cast<T*>(getChildByName(name));
    }

    // --- running state ---------------------------------------------------------------------------
    bool isRunning() const { return running_; }
    // Entering a running tree: resumes this node's actions, schedules and listeners, then the
    // children's. Overrides must call the base.
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and schedules of the subtree.
    virtual void cleanup();
    Scene* getScene() const;

    // --- scheduling and actions (through the engine's managers) ----------------------------------
    // Schedules registered while the node is off the running tree start paused and resume on enter.
    void schedule(std::function<void(float)> fn, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(std::function<void(float)> fn, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void scheduleUpdate(std::function<void(float)> fn, int priority = 0);
    void unscheduleUpdate();
    void unscheduleAll();
    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

    Action* runAction(RefPtr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Pause or resume this node's actions, schedules and listeners (onEnter/onExit do it too).
    void pause();
    void resume();

    // --- clone -----------------------------------------------------------------------------------
    // A deep copy of the subtree: names, tags, properties and children. Listeners, actions and
    // schedules are not copied; the caller binds them again. Subclasses override cloneSelf().
    RefPtr<Node> clone() const;
    // Children marked so are left out of clone() (a widget's own parts, which its cloneSelf rebuilds).
    void setCloneExcluded(bool on) { cloneExcluded_ = on; }
    bool isCloneExcluded() const { return cloneExcluded_; }

    // --- drawing hooks ---------------------------------------------------------------------------
    // The tree renderer walks getSortedChildren() and calls draw() with the displayed values; the
    // node's own content is drawn between its negative-z and its other children.
    virtual void draw(Renderer& r, const AffineTransform& world, uint8_t displayedOpacity,
                      Color3B displayedColor) const
    {
    }
    // True for nodes that clip their children to their content rectangle (or a stencil).
    virtual bool clipsChildren() const { return false; }
    // The part of node space draw() may paint; empty when it paints nothing. The content rectangle
    // unless a type paints past it (an outline, a zoomed press, a slider's ball).
    virtual Rect drawBounds(Renderer& r) const;
    // True for a node whose draw() must run even where it paints nothing (it closes what another
    // node's draw() opened); the renderer skips other subtrees with no pixels in the box it draws.
    virtual bool drawsWithoutPixels() const { return false; }
    // A circle in node space holding all draw() paints, where a type knows one tighter than its
    // bounds once turned (a round picture spinning); false when it does not.
    virtual bool drawDisc(Renderer&, Vec2& /*centre*/, float& /*radius*/) const { return false; }

    // --- change tracking -------------------------------------------------------------------------
    // The node's look changed: its old and new screen bounds, with its whole subtree, are drawn again
    // on the next frame. The setters here call it on a real change; a type calls it when something
    // its draw() reads changes.
    void markDirty();
    // A node drawn outside the tree (a clipping node's stencil): its changes mark the owner instead.
    void setDrawOwner(Node* owner) { drawOwner_ = owner; }

    // Blocks tree changes on a node while its children are being walked.
    class WalkGuard {
    public:
        explicit WalkGuard(const Node& n) : n_(n) { ++n_.walking_; }
        ~WalkGuard() { --n_.walking_; }
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;

    private:
        const Node& n_;
    };

    // A short description for log lines: type and name.
    std::string describe() const;
    virtual const char* typeName() const { return "Node"; }

protected:
    // A new node of the same type carrying this node's own fields (not its children).
    virtual RefPtr<Node> cloneSelf() const;
    // Copies the fields of Node; subclasses call it from their cloneSelf and copy their own.
    void copyNodeProperties(const Node& src);

    template <class T>
    void changeTo(T& field, const T& value)
    {
        if (field == value) return;
        field = value;
        markDirty();
    }

private:
    friend class Renderer;
    bool checkNotWalking(const char* what) const;
    // The child's last drawn pixels are drawn again without it.
    void noteRemoved(Node& child);
    void flagAncestors();
    void detachChild(size_t index, bool cleanup);
    void setRunningRecursive(bool running);

    std::string name_;
    int tag_ = -1;
    int localZ_ = 0;
    uint64_t arrival_ = 0;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    float orbitScaleX_ = 1;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool visible_ = true;
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = true;
    bool running_ = false;
    bool cloneExcluded_ = false;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    mutable std::vector<Node*> sorted_;
    mutable bool sortDirty_ = false;
    mutable int walking_ = 0;

    // Kept by the renderer: the screen pixels the subtree covered when it was last measured, pixels
    // of children removed since, and whether this node or something below it changed.
    Node* drawOwner_ = nullptr;
    ScreenBox drawnBox_;
    ScreenBox removedBox_;
    bool dirty_ = false;
    bool childDirty_ = false;
};

}  // namespace engine
