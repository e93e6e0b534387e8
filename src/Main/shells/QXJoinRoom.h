#pragma once

// The join-room panel: built once by the screen manager from its scene file, shown and hidden with the others.
// Its own behaviour lands with its screen; the manager already reaches it through Instance().

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

class QXJoinRoom : public QX::ScenePanel, public QX::NodeSingleton<QXJoinRoom> {
public:
    static constexpr const char* kSceneFile = "JiaRuFangJian/Node_Jiarufangjian.csb";

    QXJoinRoom();
    const char* typeName() const override { return "QXJoinRoom"; }
};
