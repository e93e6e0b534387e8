/*
 * While started, each scheduler update asks YvVoiceManager for one voice event; started_ pairs one
 * registration with one removal, and the destructor removes the update so the scheduler does not
 * keep a dead node.
 */
#include "framework/device/DispatchMsgNode.h"

#include "engine/core/Engine.h"
#include "framework/device/YvVoiceManager.h"

namespace QX {

DispatchMsgNode::~DispatchMsgNode() { stopDispatch(); }

void DispatchMsgNode::startDispatch()
{
    if (started_) return;
    auto* e = engine::Engine::instance();
    if (!e) return;
    e->scheduler().scheduleUpdate(this, 0, [](float) { YvVoiceManager::GetInstance()->dispatchOne(); });
    started_ = true;
}

void DispatchMsgNode::stopDispatch()
{
    if (!started_) return;
    if (auto* e = engine::Engine::instance()) e->scheduler().unscheduleUpdate(this);
    started_ = false;
}

}  // namespace QX
