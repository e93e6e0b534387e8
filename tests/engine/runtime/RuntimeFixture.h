/*
 * Gives the runtime tests an application that builds one known scene at launch, and a fixture that
 * runs it in steps. SetUp makes fresh folders, config() describes a runtime over them that a test
 * may still alter, and boot() launches the delegate and steps one frame. From then on time moves
 * only when a test, or a script it runs, steps frames. The delegate's counters and the scene's
 * texts record what reached the application.
 */
#pragma once

// A Runtime on the manual clock over a scratch resource folder and a scratch writable folder, with a
// small test scene:
//   "root" (a layer; counts back keys into "keys")
//   "panel" (a 200x100 panel at (100,100), clickable; counts clicks into "count")
//   "count" / "keys" (texts), "title" (a button titled "确定 好"), "hidden" (an invisible panel holding
//   "inner"), "late" (a text that a timer changes to "done" after one second)

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/runtime/AppDelegate.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace engine::test {

class BackCountingLayer : public Layer {
public:
    void onKeyReleased(KeyCode code, Event*) override
    {
        // The count rises only once a text is attached, since the increment sits inside the
        // condition.
        if (code == KeyCode::Back && keys) keys->setString(std::to_string(++backs));
    }
    // Not owned; it points at a text that is a child of this same layer.
    ui::Text* keys = nullptr;
    int backs = 0;
};

class TestDelegate : public AppDelegate {
public:
    bool applicationDidFinishLaunching() override
    {
        ++launches;
        auto scene = Scene::create();
        auto root = make<BackCountingLayer>();
        root->setName("root");
        root->setKeyboardEnabled(true);
        scene->addChild(root.get());

        auto count = ui::Text::create("0", "", 20);
        count->setName("count");
        root->addChild(count.get());
        auto keys = ui::Text::create("0", "", 20);
        keys->setName("keys");
        root->addChild(keys.get());
        root->keys = keys.get();

        auto panel = ui::Layout::create();
        panel->setName("panel");
        panel->setContentSize({200, 100});
        panel->setPosition(100, 100);
        panel->setBackGroundColorType(ui::Layout::BackGroundColorType::Solid);
        panel->setBackGroundColor({0, 128, 255});
        panel->setTouchEnabled(true);
        // The listener keeps a plain pointer, which holds because the text and the panel live in
        // the same tree. It also writes to the delegate, which must therefore outlive the scene.
        ui::Text* c = count.get();
        panel->addClickEventListener([this, c](Ref*) { c->setString(std::to_string(++clicks)); });
        root->addChild(panel.get());

        auto title = ui::Button::create();
        title->setName("title");
        title->setTitleText("确定 好");
        root->addChild(title.get());

        auto hidden = ui::Layout::create();
        hidden->setName("hidden");
        hidden->setVisible(false);
        // Left visible itself, so it is hidden only through its parent; the tests tell these two
        // states apart.
        auto inner = ui::Layout::create();
        inner->setName("inner");
        hidden->addChild(inner.get());
        root->addChild(hidden.get());

        auto late = ui::Text::create("waiting", "", 20);
        late->setName("late");
        // A plain pointer again: the timer is the text's own, and a counted reference in it would
        // make the text keep itself alive.
        ui::Text* l = late.get();
        late->scheduleOnce([l](float) { l->setString("done"); }, "late", 1.0f);
        root->addChild(late.get());

        Engine::instance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override
    {
        ++backgrounds;
        // Stops the timers as well as the drawing, so "late" stays at "waiting" however many
        // frames are stepped.
        Engine::instance()->stopAnimation();
    }
    void applicationWillEnterForeground() override
    {
        ++foregrounds;
        Engine::instance()->startAnimation();
    }
    int launches = 0, backgrounds = 0, foregrounds = 0, clicks = 0;
};

class RuntimeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep tests running side by side out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() /
              ("qx-runtime-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "res");
        // The "writable" folder named in config() is not made here; a test that needs a file in it
        // before boot creates it.
        std::filesystem::create_directories(dir / "out");
    }
    void TearDown() override
    {
        // The runtime goes first because its teardown still writes the settings into the folder
        // removed next.
        runtime.reset();
        std::filesystem::remove_all(dir);
    }
    RuntimeConfig config() const
    {
        RuntimeConfig c;
        c.resourceRoot = (dir / "res").string();
        c.writablePath = (dir / "writable").string();
        c.manualClock = true;
        return c;
    }
    // Launching builds the scene, and the one frame after it draws it, so a test can read pixels
    // at once. If the launch fails, no frame is stepped.
    void boot(RuntimeConfig c)
    {
        runtime = std::make_unique<Runtime>(std::move(c));
        ASSERT_TRUE(runtime->launch(app));
        runtime->frame(1.0 / 60);
    }

    std::filesystem::path dir;
    // Declared before the runtime, so it is destroyed after it; the runtime is launched with a
    // reference to it.
    TestDelegate app;
    std::unique_ptr<Runtime> runtime;
};

}  // namespace engine::test
