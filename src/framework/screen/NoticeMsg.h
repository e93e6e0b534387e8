#pragma once

// Short messages that ask nothing back: the top strip (slides in, stays four seconds, slides out),
// the centred tip (the first touch anywhere removes it and still reaches the widgets below) and the
// notice panel of the distance warnings, which is built here and owned by the caller.
//
// A new strip message or tip always replaces the one on show; nothing is queued.

#include <functional>
#include <string>

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "framework/screen/NodeSingleton.h"

namespace engine {
namespace ui { class Text; }
}

namespace QX {

class NoticeMsg : public engine::Node, public NodeSingleton<NoticeMsg> {
public:
    // Variant of the notice panel: 0 the "not open" part, 1 the user part with a text.
    enum NoticeShowtype { NoOpen = 0, User = 1 };

    static constexpr float kSlide = 0.5f;
    static constexpr float kStay = 4.0f;
    static constexpr float kTipScale = 0.3f;
    static constexpr int kTipZ = 100;
    static constexpr const char* kStripFile = "Script/NoticeMsg.xml";
    static constexpr const char* kTipFile = "platform/tip/tipNode.csb";
    static constexpr const char* kPanelFile = "platform/tip/TipNodeShow.csb";

    NoticeMsg();
    ~NoticeMsg() override;

    void ShowTopMsg(const std::string& text);
    void ShowTopMsgByScript(const std::string& key);
    void ShowTopMsgByScript(const std::string& key, const std::string& value);
    void ShowTopMsgByScript(const std::string& key, const std::string& value1, const std::string& value2);

    void showTipView(const std::string& text, float seconds);
    engine::RefPtr<engine::Node> showTipDistance(int type, const std::string& text, std::function<void()> callback);

    void stopAllMsgActionAndReset();

    engine::Node* strip() const { return strip_; }
    engine::ui::Text* stripText() const { return stripText_; }
    engine::Node* tipView() const { return tip_.get(); }

    const char* typeName() const override { return "NoticeMsg"; }

private:
    void removeTip();

    engine::Node* strip_ = nullptr;      // "TopNoticeMsgBack", owned by the tree below this node
    engine::ui::Text* stripText_ = nullptr;  // "TopMsg"
    engine::RefPtr<engine::Node> tip_;
};

}  // namespace QX
