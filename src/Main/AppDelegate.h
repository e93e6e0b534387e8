#pragma once

// The client's application delegate: the launch in its order, and the background and foreground
// hooks, each reaching the engine, then the game manager, then the screen manager.

#include <string>

#include "engine/core/Ref.h"
#include "engine/runtime/AppDelegate.h"

namespace QX {
class DispatchMsgNode;
}

class AppDelegate : public engine::AppDelegate {
public:
    // resourceKey: the deployment's key for encrypted resources; never built in. Empty: none.
    explicit AppDelegate(std::string resourceKey = {});
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    std::string resourceKey_;
    engine::RefPtr<QX::DispatchMsgNode> voicePump_;
};
