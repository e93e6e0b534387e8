#pragma once

// Modal boxes shared by the hall and the tables. Only the confirm box is here so far: a question
// with OK and, unless left out, Cancel. Either button closes the box after running its operation.
// The player card joins it with the table's popups.

#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "framework/screen/NodeSingleton.h"

namespace QX {

class PopScence : public engine::Node, public NodeSingleton<PopScence> {
public:
    static constexpr const char* kConfirmFile = "platform/PopTip/PopTip.csb";
    static constexpr int kConfirmZ = 18;
    static constexpr float kPopIn = 0.2f;

    PopScence();

    // Both buttons.
    void showAccessPlane(const std::string& text, std::function<void()> ok, std::function<void()> cancel);
    // Cancel hidden.
    void showAccessPlane(const std::string& text, std::function<void()> ok);
    void HideAll();

    engine::Node* confirmBox() const { return confirm_.get(); }
    const char* typeName() const override { return "PopScence"; }

private:
    void open(const std::string& text, std::function<void()> ok, std::function<void()> cancel, bool withCancel);
    void finish(bool ok);

    engine::RefPtr<engine::Node> confirm_;
    std::function<void()> ok_;
    std::function<void()> cancel_;
};

}  // namespace QX
