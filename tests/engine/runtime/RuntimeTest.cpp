// The runtime's wiring: boot, frames, background and foreground, settings, capture, teardown.

#include <fstream>

#include "RuntimeFixture.h"
#include "engine/core/Clock.h"
#include "engine/image/Canvas.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/SettingsStore.h"

namespace engine::test {
namespace {

class RuntimeTest : public RuntimeFixture {};

TEST_F(RuntimeTest, BootsHeadlessDrawsAndTearsDownEveryService)
{
    RuntimeConfig c = config();
    // Half the design size on both axes, which gives the scale of 0.5 that the pixel checks rely
    // on.
    c.windowSize = {640, 360};
    c.loginHost = "127.0.0.1";
    c.loginPort = 8201;
    c.webUrl = "http://127.0.0.1:8080";
    boot(std::move(c));
    EXPECT_EQ(app.launches, 1);
    ASSERT_NE(runtime->manualClock(), nullptr);
    EXPECT_EQ(runtime->engine().getDesignSize(), Size(1280, 720));
    EXPECT_EQ(runtime->engine().getWindowSize(), Size(640, 360));
    EXPECT_EQ(runtime->canvas().width(), 640);
    EXPECT_EQ(Renderer::main(), &runtime->renderer());
    EXPECT_TRUE(HttpClient::hasInstance());
    // The configured path has no slash at its end; the one expected here is added by the engine.
    EXPECT_EQ(FileUtils::instance().getWritablePath(), (dir / "writable").string() + "/");
    EXPECT_EQ(SettingsStore::instance().getString(Runtime::kLoginHostKey), "127.0.0.1");
    EXPECT_EQ(SettingsStore::instance().getInt(Runtime::kLoginPortKey), 8201);

    // The panel at design (100,100)-(300,200) lands at half scale on the canvas.
    const Image& img = runtime->canvas().image();
    // At half scale the panel covers canvas x 50..149 and y 50..99. The first probe is its centre,
    // and the second lies to its right at the same height. Image rows count down, hence 360 - 1 -
    // 75.
    EXPECT_EQ(img.pixel(100, 360 - 1 - 75), Color4B(0, 128, 255, 255));
    EXPECT_EQ(img.pixel(160, 360 - 1 - 75), Color4B(0, 0, 0, 255));

    runtime.reset();
    EXPECT_EQ(Engine::instance(), nullptr);
    EXPECT_FALSE(HttpClient::hasInstance());
    EXPECT_EQ(Renderer::main(), nullptr);
    // The settings reached the disk at teardown.
    std::ifstream in(dir / "writable" / "settings.xml");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(xml.find("http://127.0.0.1:8080"), std::string::npos);
}

TEST_F(RuntimeTest, DesignSizeComesFromTheSettingsUnlessUnusable)
{
    struct Case {
        const char* width;
        const char* height;
        Size expected;
    };
    // Width and height stand or fall together: a bad width also discards the good 540, and the
    // result is the full 1280x720 default.
    const std::vector<Case> cases = {
        {"960", "540", {960, 540}},
        {"0", "540", {1280, 720}},
        {"wide", "540", {1280, 720}},
        {"1e9", "540", {1280, 720}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.width);
        std::filesystem::create_directories(dir / "writable");
        // Written before boot() because the design size is settled while the runtime starts. The
        // temporary stream closes at the end of the statement, so the file is complete by then.
        std::ofstream(dir / "writable" / "settings.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings>\n<item key=\"DesignWidth\">" << k.width
            << "</item>\n<item key=\"DesignHeight\">" << k.height << "</item>\n</settings>\n";
        ScopedLogCapture quiet;
        boot(config());
        EXPECT_EQ(runtime->engine().getDesignSize(), k.expected);
        EXPECT_EQ(runtime->designSize(), k.expected);
        // Needed before the next round: teardown saves the settings, and would overwrite the next
        // case's file if it came after it. boot() would also build the new runtime before dropping
        // the old one.
        runtime.reset();
    }
}

TEST_F(RuntimeTest, BackgroundStopsTimersUntilForegroundWhileTheClockMoves)
{
    boot(config());
    auto* late = runtime->engine().getRunningScene()->findChildRecursive("late");
    ASSERT_NE(late, nullptr);
    runtime->enterBackground();
    EXPECT_EQ(app.backgrounds, 1);
    const double before = runtime->engine().clock().monotonicSeconds();
    // 120 frames of 1/60 make two seconds, twice the delay of the "late" timer, so a timer still
    // running would have fired.
    for (int i = 0; i < 120; ++i) runtime->frame(1.0 / 60);
    EXPECT_NEAR(runtime->engine().clock().monotonicSeconds() - before, 2.0, 1e-9);
    EXPECT_EQ(static_cast<ui::Text*>(late)->getString(), "waiting");
    runtime->enterForeground();
    EXPECT_EQ(app.foregrounds, 1);
    // Sixty frames supply the timer's one second. The two seconds spent in the background do not
    // count towards it, but they do not cancel it either.
    for (int i = 0; i < 60; ++i) runtime->frame(1.0 / 60);
    EXPECT_EQ(static_cast<ui::Text*>(late)->getString(), "done");
}

TEST_F(RuntimeTest, ScreenCaptureLandsInTheWritableFolderOnTheFollowingFrame)
{
    boot(config());
    int calls = 0;
    bool ok = false;
    std::string path;
    // The request only queues the capture; the picture is taken from the next frame drawn. The
    // name is relative to the writable folder, and its "share" subfolder is created on the way.
    captureScreen(
        [&](bool s, const std::string& p) {
            ++calls;
            ok = s;
            path = p;
        },
        "share/shot.png");
    runtime->frame(1.0 / 60);  // drawn and written
    EXPECT_EQ(calls, 0);
    runtime->frame(1.0 / 60);  // reported
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, (dir / "writable" / "share" / "shot.png").string());
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace engine::test
