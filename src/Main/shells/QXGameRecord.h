#pragma once

// The game records screen: built once by the screen manager from its scene file, shown and hidden with the others.
// Its own behaviour lands with its screen; the manager already reaches it through Instance().

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

class QXGameRecord : public QX::ScenePanel, public QX::NodeSingleton<QXGameRecord> {
public:
    static constexpr const char* kSceneFile = "platform/zhanji/ZhanjiNode.csb";

    QXGameRecord();
    const char* typeName() const override { return "QXGameRecord"; }
};
