#include "engine/ui/ClippingNode.h"

#include <climits>

#include "engine/image/Canvas.h"
#include "engine/render/Renderer.h"

namespace engine {

// Drawn after every other child: closes the mask the clipping node opened in its draw().
class ClippingEndMarker : public Node {
public:
    explicit ClippingEndMarker(const ClippingNode* owner) : owner_(owner) {}
    void draw(Renderer& r, const AffineTransform&, uint8_t, Color3B) const override
    {
        if (owner_ && owner_->maskOpen_) {
            r.canvas().endMask();
            owner_->maskOpen_ = false;
        }
    }
    bool drawsWithoutPixels() const override { return true; }
    const char* typeName() const override { return "ClippingEndMarker"; }

private:
    const ClippingNode* owner_;
};

ClippingNode::ClippingNode() { ensureEndMarker(); }

ClippingNode::~ClippingNode()
{
    if (stencil_) stencil_->setDrawOwner(nullptr);
}

RefPtr<ClippingNode> ClippingNode::create() { return make<ClippingNode>(); }

RefPtr<ClippingNode> ClippingNode::create(Node* stencil)
{
    auto c = create();
    c->setStencil(stencil);
    return c;
}

void ClippingNode::ensureEndMarker()
{
    auto marker = make<ClippingEndMarker>(this);
    marker->setCloneExcluded(true);
    addChild(marker, INT_MAX);
    marker_ = marker;
}

void ClippingNode::setStencil(Node* stencil)
{
    markDirty();
    if (stencil_.get() == stencil) return;
    if (stencil_ && isRunning()) stencil_->onExit();
    if (stencil_) stencil_->setDrawOwner(nullptr);
    stencil_ = stencil;
    // The stencil is not a child; its changes reach the screen through this node.
    if (stencil_) stencil_->setDrawOwner(this);
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit()
{
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B) const
{
    // Without its marker nothing would close the mask, and every later draw of the frame would be
    // masked too.
    if (!stencil_ || !marker_ || marker_->getParent() != this) return;
    Canvas& c = r.canvas();
    c.beginStencil(alphaThreshold_);
    // The stencil is kept outside the tree; the renderer walks it by the same rules as the tree.
    r.drawSubtree(*stencil_, world, 255, Color3B::white());
    c.beginMaskedContent(inverted_);
    maskOpen_ = true;
}

RefPtr<Node> ClippingNode::cloneSelf() const
{
    auto c = create();
    c->copyNodeProperties(*this);
    if (stencil_) c->setStencil(stencil_->clone());
    c->alphaThreshold_ = alphaThreshold_;
    c->inverted_ = inverted_;
    return c;
}

}  // namespace engine
