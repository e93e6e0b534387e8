#pragma once

// The home screen (the hall). Entering it also brings the club screen back when the last HideAll
// had hidden it.

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

class QXHomeScence : public QX::ScenePanel, public QX::NodeSingleton<QXHomeScence> {
public:
    static constexpr const char* kSceneFile = "platform_home/NodeHome.csb";

    QXHomeScence();
    void EnterScence() override;
    void RefreshRoomList() {}
    const char* typeName() const override { return "QXHomeScence"; }
};
