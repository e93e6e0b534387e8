#pragma once

// The room-creation screen. The private-room flow joins it; until then it never takes the back key
// and the dismiss request has no room to dismiss.

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

class QXPrivateScenceQX : public QX::ScenePanel, public QX::NodeSingleton<QXPrivateScenceQX> {
public:
    static constexpr const char* kSceneFile = "platform/ExitUi/createRoom.csb";

    QXPrivateScenceQX();
    // True when the screen used the key (closed one of its own panels).
    bool BackKey() { return false; }
    void Button_DismissPrivate() {}
    const char* typeName() const override { return "QXPrivateScenceQX"; }
};
