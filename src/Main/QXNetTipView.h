#pragma once

// Offered after a reconnection failed: only the retry button shows. The game manager names, places
// and removes the tip; it never removes itself.

#include <functional>

#include "engine/core/Layer.h"

class QXNetTipView : public engine::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kSceneFile = "platform/NetReonnectNode/netNode.csb";

    static engine::RefPtr<QXNetTipView> create(Callback back, Callback retry);
    QXNetTipView(Callback back, Callback retry);

    engine::Node* sceneRoot() const { return scene_.get(); }
    const char* typeName() const override { return "QXNetTipView"; }

private:
    Callback back_;
    Callback retry_;
    engine::RefPtr<engine::Node> scene_;
};
