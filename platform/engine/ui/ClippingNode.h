#pragma once

// Shows its children only where its stencil node covers (or, inverted, where it does not), through
// the canvas mask. The stencil is drawn in the clipping node's space and is not a child: it paints
// nothing itself. With an alpha threshold below 1 only stencil pixels whose alpha exceeds it count.
//
// The renderer draws the node's own content between its negative-z children and the rest, so the
// mask covers the children of z >= 0; an internal end marker (drawn last) closes it. Should the
// marker be removed (removeAllChildren), the node stops masking rather than leave the mask open.

#include "engine/core/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static RefPtr<ClippingNode> create();
    static RefPtr<ClippingNode> create(Node* stencil);
    ClippingNode();
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    // In [0, 1]; 1 (the default) counts every covered pixel whatever its alpha.
    void setAlphaThreshold(float t) { changeTo(alphaThreshold_, t); }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool on) { changeTo(inverted_, on); }
    bool isInverted() const { return inverted_; }

    void onEnter() override;
    void onExit() override;
    void draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const override;
    const char* typeName() const override { return "ClippingNode"; }

protected:
    RefPtr<Node> cloneSelf() const override;

private:
    void ensureEndMarker();

    RefPtr<Node> stencil_;
    RefPtr<Node> marker_;  // held here too: removeAllChildren must not leave it dangling
    float alphaThreshold_ = 1;
    bool inverted_ = false;
    mutable bool maskOpen_ = false;
    friend class ClippingEndMarker;
};

}  // namespace engine
