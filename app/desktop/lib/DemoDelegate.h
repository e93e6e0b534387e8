#pragma once

// The engine demo the host runs until the client's own delegate exists: a background picture, a
// button with a title, a Chinese label, a list of a few items and a turning sprite.
//
// Names for scripts: "demo" (the root layer), "background", "start" (the button), "greeting"
// (the label), "clicks" (a text counting the clicks), "list" with "item1".."item4", "spinner".

#include "engine/runtime/AppDelegate.h"

namespace desktop {

class DemoDelegate : public engine::AppDelegate {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    int clicks() const { return clicks_; }

private:
    int clicks_ = 0;
};

}  // namespace desktop
