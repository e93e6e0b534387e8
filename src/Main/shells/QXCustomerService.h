#pragma once

// The customer service panel: built once by the screen manager from its scene file, shown and hidden with the others.
// Its own behaviour lands with its screen; the manager already reaches it through Instance().

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

class QXCustomerService : public QX::ScenePanel, public QX::NodeSingleton<QXCustomerService> {
public:
    static constexpr const char* kSceneFile = "platform/kefu/Node_kefu.csb";

    QXCustomerService();
    const char* typeName() const override { return "QXCustomerService"; }
};
