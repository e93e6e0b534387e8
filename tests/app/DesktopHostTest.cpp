// The desktop host's options, and the demo driven by its own script as `make run` does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/desktop/lib/DemoDelegate.h"
#include "app/desktop/lib/HostOptions.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/image/Canvas.h"
#include "engine/image/Image.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/ScriptRunner.h"
#include "engine/services/AudioEngine.h"

namespace {

using desktop::HostOptions;
using desktop::parseHostOptions;

// One call carries every option at once, so a value landing in the wrong field shows up. Then come
// the defaults, and last the refusals with their messages.
TEST(HostOptionsTest, ParsesEveryOptionAndRefusesBadOnes)
{
    HostOptions o;
    std::string error;
    ASSERT_TRUE(parseHostOptions({"--headless", "--login-host", "10.0.0.2", "--login-port", "8201", "--web-url", "http://w", "--resources",
                                  "res", "--generated", "gen", "--writable", "wr", "--script", "s.qxs", "--out", "o", "--frames", "30"},
                                 o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.loginHost, "10.0.0.2");
    EXPECT_EQ(o.loginPort, 8201);
    EXPECT_EQ(o.webUrl, "http://w");
    EXPECT_EQ(o.resources, "res");
    EXPECT_EQ(o.generated, "gen");
    EXPECT_EQ(o.writable, "wr");
    EXPECT_EQ(o.script, "s.qxs");
    EXPECT_EQ(o.out, "o");
    EXPECT_EQ(o.frames, 30);

    // A fresh object, so the defaults checked here are not values left by the full parse above.
    HostOptions d;
    ASSERT_TRUE(parseHostOptions({}, d, error));
    EXPECT_FALSE(d.headless);
    EXPECT_EQ(d.out, "out/run");
    EXPECT_EQ(d.frames, -1);

    // 0 and 65536 lie just outside the port range of 1 to 65535. "12x" and "82x" begin with
    // digits, so the parser has to look at the whole text and not stop at the first letter. An
    // empty value counts as a missing one.
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"--script"}, "--script needs a value"},
        {{"--out", ""}, "--out needs a value"},
        {{"--frames", "-3"}, "--frames needs a whole number"},
        {{"--frames", "12x"}, "--frames needs a whole number"},
        {{"--login-port", "0"}, "--login-port needs a port"},
        {{"--login-port", "65536"}, "--login-port needs a port"},
        {{"--login-port", "82x"}, "--login-port needs a port"},
    };
    for (const auto& [args, message] : bad) {
        HostOptions b;
        EXPECT_FALSE(parseHostOptions(args, b, error));
        // Searching backwards from position 0 makes this a test of the beginning only, so the
        // message may go on with more detail.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

TEST(DemoTest, TheDemoScriptPassesAndTakesTwoDifferentShots)
{
    namespace fs = std::filesystem;
    // The process id keeps two runs at the same time from writing into each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("qx-demo-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::ostringstream out;
    {
        engine::RuntimeConfig c;
        c.resourceRoot = "resources";
        c.writablePath = (dir / "writable").string();
        // Time moves only when a frame is stepped, so the spinner's angle in each shot does not
        // depend on the speed of the machine.
        c.manualClock = true;
        engine::Runtime rt(std::move(c));
        desktop::DemoDelegate demo;
        ASSERT_TRUE(rt.launch(demo));
        rt.frame(engine::ScriptRunner::kFrameSeconds);
        engine::ScriptRunner runner(rt, (dir / "out").string(), out);
        // The script and the resources are given as relative paths, so the test has to be started
        // from the directory that holds resources.
        const engine::ScriptResult r = runner.runFile("resources/demo/demo.qxs");
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(demo.clicks(), 1);
        // The art is there: nothing fell back to a placeholder.
        for (const char* name : {"background", "spinner"}) {
            const auto* node = rt.engine().getRunningScene()->findChildRecursive(name);
            ASSERT_NE(node, nullptr);
            EXPECT_GT(node->getContentSize().width, 0) << name;
        }
    }
    // Reads and decodes one shot. The extra brackets around the first iterator are needed, or the
    // line would declare a function instead of a vector.
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return engine::decodeImage(bytes, p.string());
    };
    // Read after the runtime's block has ended, so the shots are checked as files and not through
    // a live engine.
    const engine::Image a = read(dir / "out" / "demo-1.png"), b = read(dir / "out" / "demo-2.png");
    ASSERT_EQ(a.width(), 1280);
    ASSERT_EQ(b.height(), 720);
    // The spinner turned between the shots; the background did not move.
    EXPECT_FALSE(a.pixel(1080 + 30, 360 - 30) == b.pixel(1080 + 30, 360 - 30) &&
                 a.pixel(1080 - 40, 360 + 10) == b.pixel(1080 - 40, 360 + 10) &&
                 a.pixel(1080 + 10, 360 + 45) == b.pixel(1080 + 10, 360 + 45));
    // The corner lies far from the spinner around (1080, 360), so a difference here would mean
    // that something besides the spinner changed.
    EXPECT_EQ(a.pixel(5, 5), b.pixel(5, 5));
    // The runner writes into this stream, and the list must appear there by type and name.
    EXPECT_NE(out.str().find("ListView \"list\""), std::string::npos);
    // A failed ASSERT returns before this line and leaves the shots on disk to look at; a failed
    // EXPECT does not.
    fs::remove_all(dir);
}

}  // namespace
