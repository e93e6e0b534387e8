#pragma once

// The rules of one game variant as a scrollable picture, by help id; niuniu's four pages have tab
// buttons. Made per use by whoever opens it; it removes itself when closed. An id without a picture
// shows the "zanwu" text.

#include <array>
#include <string>

#include "engine/core/Node.h"

namespace engine::ui {
class Button;
}

class QXHelpScence : public engine::Node {
public:
    static constexpr const char* kSceneFile = "platform/help/HelpNode.csb";
    static constexpr const char* kNiuniuFile = "platform/help/guize_nuinui.csb";
    static constexpr int kNiuniu = 100;

    static engine::RefPtr<QXHelpScence> create(int helpId);
    static engine::RefPtr<QXHelpScence> addHelpScene(int helpId) { return create(helpId); }
    // The rules picture of a help id ("" when it has none).
    static std::string pictureOf(int helpId);

    explicit QXHelpScence(int helpId);
    const char* typeName() const override { return "QXHelpScence"; }
    void onEnter() override;
    void exit();

    int helpId() const { return helpId_; }
    engine::Node* helpNode() const { return node_.get(); }
    engine::Node* pageNode() const { return pages_.get(); }
    void showNiuniuPage(int page);

private:
    int helpId_;
    engine::RefPtr<engine::Node> node_;
    engine::RefPtr<engine::Node> pages_;
    std::array<engine::ui::Button*, 4> tabs_{};
    bool entered_ = false;
};
