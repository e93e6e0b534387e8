#pragma once

// The settings panel shared by the hall and the tables. The screen manager hands it the private-room
// flow's dismiss request for its dismiss buttons.

#include <functional>

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

class QXSetScence : public QX::ScenePanel, public QX::NodeSingleton<QXSetScence> {
public:
    static constexpr const char* kSceneFile = "platform/shezhi/Node_shezhi.csb";

    QXSetScence();
    static engine::RefPtr<QXSetScence> create() { return engine::make<QXSetScence>(); }
    void SetBtnJieSuan(std::function<void()> dismiss) { dismiss_ = std::move(dismiss); }
    const std::function<void()>& dismissHandler() const { return dismiss_; }
    const char* typeName() const override { return "QXSetScence"; }

private:
    std::function<void()> dismiss_;
};
