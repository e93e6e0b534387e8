/*
 * Registers a single-touch listener on this layer and forwards its four events to the table,
 * positions in world coordinates. takes() filters each one, and the answer of ccTouchBegan goes
 * back to the dispatcher as the claim on the touch.
 */
#include "games/zipai/view/PaoHuZiTouchScence.h"

#include "engine/core/Engine.h"
#include "engine/core/EventDispatcher.h"
#include "games/zipai/view/QXPaoHuZiGameScence.h"

namespace PaoHuZi {

engine::RefPtr<PaoHuZiTouchScence> PaoHuZiTouchScence::create(QXPaoHuZiGameScence* table)
{
    return engine::make<PaoHuZiTouchScence>(table);
}

PaoHuZiTouchScence::PaoHuZiTouchScence(QXPaoHuZiGameScence* table) : table_(table)
{
    setName("PaoHuZiTouchScence");
    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return takes(t) && table_->ccTouchBegan(t->getLocation()); };
    listener_->onTouchMoved = [this](engine::Touch* t, engine::Event*) {
        if (takes(t)) table_->ccTouchMoved(t->getLocation());
    };
    listener_->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
        if (takes(t)) table_->ccTouchEnded(t->getLocation());
    };
    listener_->onTouchCancelled = [this](engine::Touch* t, engine::Event*) {
        if (takes(t)) table_->ccTouchCancelled();
    };
    engine::Engine::instance()->eventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
}

PaoHuZiTouchScence::~PaoHuZiTouchScence() { detach(); }

// May run twice, from the table and then from the destructor: the second call finds listener_
// null. The listener's lambdas hold raw pointers to this layer and the table, so it must go before
// either does.
void PaoHuZiTouchScence::detach()
{
    if (!listener_) return;
    if (engine::Engine* e = engine::Engine::instance()) e->eventDispatcher().removeEventListener(listener_.get());
    listener_ = nullptr;
}

bool PaoHuZiTouchScence::takes(const engine::Touch* touch) const
{
    if (!touch || touch->getId() != 0 || !table_) return false;
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace PaoHuZi
