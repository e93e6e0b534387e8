#pragma once

#include "engine/core/Node.h"

namespace engine {

// The root of the running tree; its content size is the design size.
class Scene : public Node {
public:
    Scene();
    static RefPtr<Scene> create() { return make<Scene>(); }
    const char* typeName() const override { return "Scene"; }

protected:
    RefPtr<Node> cloneSelf() const override;
};

}  // namespace engine
