#pragma once

// The agents panel: built once by the screen manager from its scene file, shown and hidden with the others.
// Its own behaviour lands with its screen; the manager already reaches it through Instance().

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

class QXApplyAgent : public QX::ScenePanel, public QX::NodeSingleton<QXApplyAgent> {
public:
    static constexpr const char* kSceneFile = "platform/daili/shenqingdaili.csb";

    QXApplyAgent();
    const char* typeName() const override { return "QXApplyAgent"; }
};
