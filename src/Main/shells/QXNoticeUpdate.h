#pragma once

// The notice board: built once by the screen manager from its scene file, shown and hidden with the others.
// Its own behaviour lands with its screen; the manager already reaches it through Instance().

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

class QXNoticeUpdate : public QX::ScenePanel, public QX::NodeSingleton<QXNoticeUpdate> {
public:
    static constexpr const char* kSceneFile = "platform/gonggao/Node_gonggao.csb";

    QXNoticeUpdate();
    const char* typeName() const override { return "QXNoticeUpdate"; }
};
