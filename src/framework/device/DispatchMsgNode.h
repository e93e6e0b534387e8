#pragma once

// Drains the voice service's event queue on the engine thread, one event per frame, so the voice
// handlers never run on the service's thread and a burst of events cannot stall a frame.

#include "engine/core/Node.h"

namespace QX {

class DispatchMsgNode : public engine::Node {
public:
    ~DispatchMsgNode() override;

    // Registers the per-frame delivery once, at priority 0; a second call changes nothing.
    void startDispatch();
    void stopDispatch();
    bool started() const { return started_; }

    const char* typeName() const override { return "DispatchMsgNode"; }

private:
    bool started_ = false;
};

}  // namespace QX
