#pragma once

// The sign-in screen: built once by the screen manager from its scene file, shown and hidden with the others.
// Its own behaviour lands with its screen; the manager already reaches it through Instance().

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

class QXLogonScence : public QX::ScenePanel, public QX::NodeSingleton<QXLogonScence> {
public:
    static constexpr const char* kSceneFile = "Script/QXLogonScence.xml";

    QXLogonScence();
    const char* typeName() const override { return "QXLogonScence"; }
};
