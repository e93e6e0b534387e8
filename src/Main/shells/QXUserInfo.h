#pragma once

// The player information panel: built once by the screen manager from its scene file, shown and hidden with the others.
// Its own behaviour lands with its screen; the manager already reaches it through Instance().

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

class QXUserInfo : public QX::ScenePanel, public QX::NodeSingleton<QXUserInfo> {
public:
    static constexpr const char* kSceneFile = "UserInfo/Node_UserInfo.csb";

    QXUserInfo();
    const char* typeName() const override { return "QXUserInfo"; }
};
