/*
 * Sizes a new scene to the running engine's design size, or 1280 by 720 without an engine.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"

namespace engine {

Scene::Scene()
{
    Engine* e = Engine::instance();
    setContentSize(e ? e->getDesignSize() : Size(1280, 720));
}

RefPtr<Node> Scene::cloneSelf() const
{
    auto n = make<Scene>();
    n->copyNodeProperties(*this);
    return n;
}

}  // namespace engine
