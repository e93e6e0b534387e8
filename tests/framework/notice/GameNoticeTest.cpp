/*
 * Drives the refresh timer of a notice on a manual clock. The test hands the notice a reply with a
 * time window, then moves the clock inside and past that window and counts the requests by their
 * log lines, since the transport underneath answers nothing. The fixture needs the engine before
 * the scene and the web client, and takes them down with the engine after all of them.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Log.h"
#include "framework/notice/GameNotice.h"
#include "framework/web/TWWebReq.h"

namespace {

// Accepts requests and reports no transfer as finished, so the only reply the notice sees is the
// one the test passes in.
class MuteTransport : public engine::HttpTransport {
public:
    void start(uint64_t, const engine::HttpRequest&) override {}
    void poll(std::chrono::milliseconds maxWait, std::vector<engine::HttpTransfer>&) override
    {
        // A short sleep keeps a polling loop from spinning, and a maxWait below 2 ms is still
        // respected.
        std::this_thread::sleep_for(std::min(maxWait, std::chrono::milliseconds(2)));
    }
    void cancel(uint64_t) override {}
    void cancelAll() override {}
    void wake() override {}
};

// 2026-12-27 at the given time, UTC.
double at(int hh, int mm, int ss) { return 1798329600.0 + hh * 3600 + mm * 60 + ss; }

class GameNoticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto clock = std::make_unique<engine::ManualClock>(at(12, 25, 0), 0);
        // The engine takes ownership on the next line, so this raw pointer is good only until
        // Engine::destroy.
        clock_ = clock.get();
        engine::Engine::create(std::move(clock));
        scene_ = engine::Scene::create();
        engine::Engine::instance()->runWithScene(scene_);
        http_ = std::make_unique<engine::HttpClient>(std::make_unique<MuteTransport>());
        QX::TWWebReq::instance()->setHttpClient(http_.get());
    }
    void TearDown() override
    {
        scene_ = nullptr;
        // The web request object holds a plain pointer to http_, so it has to go first.
        QX::TWWebReq::destroyInstance();
        http_.reset();
        engine::Engine::destroy();
        engine::SceneReader::destroyInstance();
    }
    void run(double seconds)
    {
        // Whole steps of one second, rounded up: 30.5 gives 31 steps, enough to pass a 30-second
        // timer.
        for (double t = 0; t < seconds; t += 1.0) engine::Engine::instance()->step(1.0);
    }

    engine::ManualClock* clock_ = nullptr;
    engine::RefPtr<engine::Scene> scene_;
    std::unique_ptr<engine::HttpClient> http_;
};

TEST_F(GameNoticeTest, RefreshRunsWhileTheWindowHoldsAndStopsAfter)
{
    // The window in the reply is written as clock time, so local time has to agree with the UTC
    // times of at().
    ASSERT_EQ(engine::Engine::instance()->clock().localTime().hour, 12);
    engine::ScopedLogCapture log;
    auto notice = GameNotice::create(1, 217);
    scene_->addChild(notice.get());
    EXPECT_EQ(log.count({"advertInfo.aspx?MessageType=1&GameID=217"}), 1u);

    rapidjson::Document reply;
    reply.Parse(R"({"Message":[{"status":"1","content":""},)"
                R"({"status":"1","content":"# left","StartTime":"2026-12-27-12-00-00","EndTime":"2026-12-27-12-30-00"}]})");
    notice->onNoticeReply(reply);
    EXPECT_EQ(notice->refreshInterval(), GameNotice::kUrgentRefresh);
    // From 12:25 to 12:30 are five minutes, and the value is one more than that.
    EXPECT_EQ(notice->LastTime(), 6);
    EXPECT_TRUE(notice->IsEmergencyNotice());

    run(30.5);
    EXPECT_EQ(log.count({"advertInfo.aspx"}), 2u) << "one refresh after 30 s";

    // Only the wall clock jumps past the end. The timer notices at its next tick, which the
    // following 30 steps reach at second 60.
    clock_->setWallSeconds(at(12, 31, 0));
    run(30);
    EXPECT_EQ(notice->refreshInterval(), 0) << "the tick that finds the window closed stops the timer";
    EXPECT_EQ(log.count({"advertInfo.aspx"}), 3u) << "and still asks once more";
    // Long enough for many 30-second ticks, so an unchanged count shows that the timer is off.
    run(400);
    EXPECT_EQ(log.count({"advertInfo.aspx"}), 3u);
    EXPECT_FALSE(notice->IsEmergencyNotice()) << "past the end the unsigned minutes are huge";
    notice->removeFromParent();
}

}  // namespace
