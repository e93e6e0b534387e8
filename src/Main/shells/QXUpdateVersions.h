#pragma once

// The update panel: built once by the screen manager from its scene file, shown and hidden with the others.
// Its own behaviour lands with its screen; the manager already reaches it through Instance().

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

class QXUpdateVersions : public QX::ScenePanel, public QX::NodeSingleton<QXUpdateVersions> {
public:
    static constexpr const char* kSceneFile = "LogonUpdate/Node_LogonUpdate.csb";

    QXUpdateVersions();
    const char* typeName() const override { return "QXUpdateVersions"; }
};
