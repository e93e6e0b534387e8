// Screen capture: the next drawn frame as PNG under the writable folder, reported on the step after.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "RenderFixture.h"
#include "engine/image/Image.h"
#include "engine/render/ScreenCapture.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Sprite.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

class CaptureTest : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // The process id keeps runs at the same time apart, and clearing the folder first removes
        // what an earlier run with the same id may have left.
        dir = fs::temp_directory_path() / ("qx-capture-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        FileUtils::instance().setWritablePath(dir.string());
        // captureScreen is given no renderer, so the test's own must be registered as the main
        // one.
        Renderer::setMain(renderer.get());
    }
    void TearDown() override
    {
        // Undone before the base class tears down its renderer, so that no pointer to a destroyed
        // one stays registered.
        Renderer::setMain(nullptr);
        FileUtils::destroyInstance();
        fs::remove_all(dir);
        RenderFixture::TearDown();
    }

    struct Outcome {
        int calls = 0;
        bool ok = false;
        std::string path;
    };
    // The callback writes through a reference, so the Outcome must live until the step that
    // reports. Counting the calls shows both a missing report and a repeated one.
    std::function<void(bool, const std::string&)> record(Outcome& o)
    {
        return [&o](bool ok, const std::string& path) {
            ++o.calls;
            o.ok = ok;
            o.path = path;
        };
    }

    fs::path dir;
};

TEST_F(CaptureTest, WritesTheNextFrameAndReportsOnTheFollowingStep)
{
    // Partly clear, so the captured frame also holds blended pixels.
    addPng("dot.png", 2, 2, {10, 200, 30, 160});
    auto panel = ui::Layout::create();
    panel->setContentSize({20, 12});
    panel->setPosition(3, 5);
    panel->setBackGroundColorType(ui::Layout::BackGroundColorType::Solid);
    panel->setBackGroundColor({250, 120, 0});
    scene->addChild(panel);
    auto dot = Sprite::create("dot.png");
    dot->setPosition(26, 26);
    dot->setScale(3);
    scene->addChild(dot);

    Outcome o;
    captureScreen(record(o), "shots/share.png");
    engine->step(1.0 / 60);
    EXPECT_EQ(o.calls, 0) << "nothing is drawn yet";
    render();
    EXPECT_EQ(o.calls, 0) << "the callback never runs inside the draw";
    engine->step(1.0 / 60);
    ASSERT_EQ(o.calls, 1);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.path, (dir / "shots/share.png").string());

    std::ifstream in(o.path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Image decoded = decodeImage(bytes, o.path);
    // The sizes must agree first, because the loop below uses the decoded size to index both
    // pictures.
    ASSERT_EQ(decoded.width(), canvas->width());
    ASSERT_EQ(decoded.height(), canvas->height());
    size_t differing = 0;
    for (int y = 0; y < decoded.height(); ++y)
        for (int x = 0; x < decoded.width(); ++x) differing += !(decoded.pixel(x, y) == canvas->image().pixel(x, y));
    EXPECT_EQ(differing, 0u);
    // A fixed colour inside the panel, so the comparison above cannot pass on two equally blank
    // pictures.
    EXPECT_EQ(at(4, 6), Color4B(250, 120, 0, 255));

    engine->step(1.0 / 60);
    EXPECT_EQ(o.calls, 1) << "one capture, one report";
}

TEST_F(CaptureTest, RefusedCapturesFailOnTheNextStepWithALogLine)
{
    struct Case {
        const char* name;
        std::string file;
        bool withRenderer;
    };
    // Two bad file names with a renderer present, then a good name with no main renderer.
    const std::vector<Case> cases = {
        {"empty name", "", true},
        {"climbs out of the writable folder", "../outside.png", true},
        {"nothing draws", "shot.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Renderer::setMain(c.withRenderer ? renderer.get() : nullptr);
        ScopedLogCapture logs;
        Outcome o;
        captureScreen(record(o), c.file);
        // Even a capture refused at once is not reported from within the call, so callers see one
        // order of events for success and failure.
        EXPECT_EQ(o.calls, 0);
        engine->step(1.0 / 60);
        EXPECT_EQ(o.calls, 1);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(logs.count({"screen capture"}), 1u);
        EXPECT_EQ(renderer->pendingCaptures(), 0u);
    }
    // The climbing name would have landed here, beside the writable folder.
    EXPECT_FALSE(fs::exists(dir.parent_path() / "outside.png"));
}

TEST_F(CaptureTest, ARendererThatGoesAwayFailsItsWaitingCaptures)
{
    Outcome o;
    captureScreen(record(o), "late.png");
    ScopedLogCapture logs;
    // Destroyed while the capture still waits for a frame. The renderer also stops being the main
    // one, and the waiting callback is still called, with a failure, on the next step.
    renderer.reset();
    EXPECT_EQ(Renderer::main(), nullptr);
    engine->step(1.0 / 60);
    EXPECT_EQ(o.calls, 1);
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(fs::exists(dir / "late.png"));
}

}  // namespace
}  // namespace engine::test
