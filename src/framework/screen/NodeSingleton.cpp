/*
 * Hands nodes that Instance() had to build to one process-wide adopter callback.
 */
#include "framework/screen/NodeSingleton.h"

#include <utility>

namespace QX::nodesingleton {

namespace {
std::function<void(engine::Node*, int)>& adopter()
{
    static std::function<void(engine::Node*, int)> fn;
    return fn;
}
}  // namespace

void setAdopter(std::function<void(engine::Node*, int)> fn) { adopter() = std::move(fn); }

bool adopt(engine::Node* node, int z)
{
    if (!adopter() || !node) return false;
    adopter()(node, z);
    // An adopter that attached nothing counts as a refusal, so Instance() keeps the node.
    return node->getParent() != nullptr;
}

}  // namespace QX::nodesingleton
