#include "engine/render/Renderer.h"

#include "engine/core/Node.h"
#include "engine/image/Canvas.h"

namespace engine {

Renderer::Renderer(Canvas& canvas, TextureCache& textures, SpriteFrameCache& frames, FontManager& fonts)
    : canvas_(canvas), textures_(textures), frames_(frames), fonts_(fonts)
{
}

void Renderer::drawTree(Node& root)
{
    ++frame_;
    canvas_.clear(Color4B(0, 0, 0, 255));
    drawNode(root, AffineTransform::identity(), 255, Color3B::white());
}

void Renderer::drawNode(Node& node, const AffineTransform& parentWorld, uint8_t parentOpacity, Color3B parentColor)
{
    if (!node.isVisible()) return;
    const AffineTransform world = parentWorld * node.getNodeToParentTransform();
    // Same integer rule as Node::getDisplayedOpacity/Color, applied top-down so each node costs O(1).
    const uint8_t opacity = node.isCascadeOpacityEnabled()
                                ? static_cast<uint8_t>(node.getOpacity() * parentOpacity / 255)
                                : node.getOpacity();
    const Color3B own = node.getColor();
    const Color3B color = node.isCascadeColorEnabled()
                              ? Color3B(static_cast<uint8_t>(own.r * parentColor.r / 255),
                                        static_cast<uint8_t>(own.g * parentColor.g / 255),
                                        static_cast<uint8_t>(own.b * parentColor.b / 255))
                              : own;
    Node::WalkGuard guard(node);
    const auto& children = node.getSortedChildren();
    const bool clip = node.clipsChildren();
    if (clip) {
        const Size s = node.getContentSize();
        canvas_.pushClip(screen(world).applyToRect(Rect(0, 0, s.width, s.height)));
    }
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        drawNode(*children[i], world, opacity, color);
    node.draw(*this, world, opacity, color);
    for (; i < children.size(); ++i) drawNode(*children[i], world, opacity, color);
    if (clip) canvas_.popClip();
}

}  // namespace engine
