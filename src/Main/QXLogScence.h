#pragma once

// A hidden debugging panel listing the lines the framework hands to AddLog, the newest last; only
// the last kMaxLines are kept so a long session cannot grow it without end.

#include <cstddef>
#include <string>

#include "engine/core/Node.h"
#include "framework/screen/NodeSingleton.h"

namespace engine {
namespace ui { class ListView; }
}

class QXLogScence : public engine::Node, public QX::NodeSingleton<QXLogScence> {
public:
    static constexpr const char* kSceneFile = "log/LogNode.csb";
    // The open-log button, when a screen offers it; hidden while the viewer is shown.
    static constexpr const char* kOpenButtonName = "BtnLog";
    static constexpr std::size_t kMaxLines = 200;
    static constexpr float kLineFontSize = 20;

    QXLogScence();

    void EnterScence();
    void hideAll();
    void AddLog(const std::string& text);

    engine::ui::ListView* list() const { return list_; }
    const char* typeName() const override { return "QXLogScence"; }

private:
    void setOpenButtonVisible(bool on);

    engine::ui::ListView* list_ = nullptr;
};
