#pragma once

// The client booted headless on a manual clock from the project's resources, through the same
// runtime and delegate the desktop host uses. One second of game time is one frame of 1.0 s, so
// the loading view's ticks and the strip's timings are counted exactly.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "device/RecordingDeviceBridge.h"
#include "Main/AppDelegate.h"
#include "Main/QXScenceManager.h"
#include "engine/core/Engine.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "framework/log/FileLogger.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/sound/SoundFun.h"
#include "kit/ui/WidgetManager.h"
#include "kit/util/ScriptData.h"
#include "tests/support/ClientState.h"

namespace qxtest {

inline std::string resourceRoot()
{
    const char* env = std::getenv("QX_RESOURCES");
    return env && *env ? env : "resources";
}

class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qx-client-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        writable = tmpl + "/";
        engine::SceneLookups::resetMisses();
        QXScenceManager::setExitHandler([this](int status) { exitStatus = status; });
        phone.appVersion = "1.0.0";  // a phone always names its version
        device::installBridge(&phone);
        engine::RuntimeConfig cfg;
        cfg.resourceRoot = resourceRoot();
        cfg.writablePath = writable;
        cfg.manualClock = true;
        cfg.windowSize = windowSize;
        cfg.loginHost = loginHost;
        cfg.designSize = designSize;
        runtime = std::make_unique<engine::Runtime>(cfg);
        ASSERT_TRUE(runtime->launch(delegate));
        runtime->engine().step(1.0 / 60);
        manager = QXScenceManager::Instance();
        ASSERT_NE(manager, nullptr);
    }

    void TearDown() override
    {
        runtime.reset();
        testsupport::resetClientState();
        QXScenceManager::setExitHandler({});
        device::installBridge(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(writable, ec);
    }

    // Whole seconds as steps of 1.0 s (timers count whole ticks).
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) runtime->engine().step(1.0);
    }
    void seconds(double s, double dt = 0.1)
    {
        for (double t = 0; t + 1e-9 < s; t += dt) runtime->engine().step(dt);
    }
    engine::EventDispatcher& input() { return runtime->engine().eventDispatcher(); }
    void pressBack(engine::KeyCode code = engine::KeyCode::Back)
    {
        input().injectKey(code, true);
        input().injectKey(code, false);
    }

    // The window in pixels and the engine's design size (zero: its default); set before SetUp.
    engine::Size windowSize{1280, 720};
    engine::Size designSize{0, 0};
    std::string loginHost;  // empty: none written
    std::string writable;
    AppDelegate delegate;
    std::unique_ptr<engine::Runtime> runtime;
    QXScenceManager* manager = nullptr;
    std::optional<int> exitStatus;
    device::RecordingDeviceBridge phone;  // networkUp: what the phone answers
};

}  // namespace qxtest
