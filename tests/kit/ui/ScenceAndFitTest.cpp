/*
 * Exercises the scene manager's process-wide pointer, the scaling of a node to the window and the
 * clock text. The engine and the script values are process-wide too, so the tests that use them
 * destroy them at their end. The clock test depends on this: its first check needs an engine not
 * to exist yet.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "kit/ui/ScenceManagerBase.h"
#include "kit/ui/WindowFit.h"
#include "kit/util/ScriptData.h"
#include "kit/util/TimeText.h"

namespace {

struct Manager : ScenceManagerBase {
    int backs = 0;
    void GameBackScence() override { ++backs; }
};

TEST(ScenceManagerBase, OneProcessWidePointerWhileItLives)
{
    // Holds only if no earlier test left a manager alive; the inner block then ends the manager's
    // life before the last check.
    EXPECT_EQ(ScenceManagerBase::instance(), nullptr);
    {
        Manager m;
        ASSERT_EQ(ScenceManagerBase::instance(), &m);
        ScenceManagerBase::instance()->GameBackScence();
        EXPECT_EQ(m.backs, 1);
    }
    EXPECT_EQ(ScenceManagerBase::instance(), nullptr);
}

TEST(WindowFit, StretchesByWindowOverDesignPerAxis)
{
    engine::Engine* eng = engine::Engine::create(std::make_unique<engine::ManualClock>());
    // One bad design value drops both axes: in the row with width "0", the height alone would give
    // 1440 / 720 = 2, yet 1 is expected.
    struct {
        const char* useWidth;
        const char* useHeight;
        engine::Size window;
        float sx, sy;
    } cases[] = {
        {"1280", "720", {1280, 720}, 1, 1},
        {"1280", "720", {2560, 1080}, 2, 1.5f},
        {"1280", "720", {1920, 1440}, 1.5f, 2},
        {"0", "720", {2560, 1440}, 1, 1},     // bad design size: the engine's own stands in
        {"wide", "", {640, 360}, 1, 1},
    };
    for (const auto& c : cases) {
        ScriptData::Instance()->setValue("UseWidth", c.useWidth);
        ScriptData::Instance()->setValue("UseHeight", c.useHeight);
        // The scale comes from this size over UseWidth and UseHeight: 2560 / 1280 = 2 and 1080 /
        // 720 = 1.5.
        eng->setDesignSize(c.window);
        eng->setWindowSize({c.window.width * 2, c.window.height * 2});  // pixels do not count
        auto node = engine::make<engine::Node>();
        // Starting from 3 shows that fitting sets the scale and does not multiply the old one.
        node->setScale(3);
        utility::fitToWindow(node.get());
        EXPECT_FLOAT_EQ(node->getScaleX(), c.sx) << c.window.width;
        EXPECT_FLOAT_EQ(node->getScaleY(), c.sy) << c.window.height;
    }
    utility::fitToWindow(nullptr);
    ScriptData::destroy();
    engine::Engine::destroy();
}

TEST(TimeText, HoursAndMinutesOfTheEngineClock)
{
    EXPECT_EQ(utility::getCurrentTimeText(), "");
    // 1700000000 is 2023-11-14 22:13:20 UTC; the manual clock's default offset is UTC+8.
    engine::Engine::create(std::make_unique<engine::ManualClock>(1700000000.0, 8 * 3600));
    EXPECT_EQ(utility::getCurrentTimeText(), "06:13");
    // The step is in seconds: 06:13:20 plus 2820 s gives 07:00:20, and the seconds are not shown.
    engine::Engine::instance()->step(47 * 60);
    EXPECT_EQ(utility::getCurrentTimeText(), "07:00");
    engine::Engine::destroy();
    engine::LocalDateTime t;
    t.hour = 9;
    t.minute = 5;
    EXPECT_EQ(utility::timeText(t), "09:05");
}

}  // namespace
