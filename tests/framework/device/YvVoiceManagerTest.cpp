/*
 * Checks how the voice manager turns events from a voice library into recording, upload and
 * playback state. A fake library takes the real one's place: a test queues events as functions,
 * and each dispatchOne on the manager delivers the oldest to the listener the library was started
 * with. The tests then read the manager's public fields, the callbacks they set and the fake's
 * call list. Init must come before any dispatch, because it is what gives the fake its listener.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/VoiceService.h"
#include "engine/core/Engine.h"
#include "engine/services/FileUtils.h"
#include "framework/device/DispatchMsgNode.h"
#include "framework/device/YvVoiceManager.h"
#include "tests/support/TempFolder.h"

using QX::YvVoiceManager;

namespace {

// A voice library that records its calls and delivers the events a test queues, one per dispatch.
struct FakeVoice : device::VoiceService {
    std::vector<std::string> calls;
    // Each entry calls one listener method with its arguments already bound, so a test can queue
    // any event in any order.
    std::deque<std::function<void(device::VoiceListener&)>> events;
    // Null until start is called; dispatchOne uses it without a check once an event is queued.
    device::VoiceListener* listener = nullptr;
    int limit = 0;

    bool start(const std::string&, const std::string&, device::VoiceListener* l) override
    {
        listener = l;
        calls.push_back("start");
        return true;
    }
    void login(const std::string& a, const std::string& b) override { calls.push_back("login " + a + " " + b); }
    void setRecordLimit(int s) override { limit = s; }
    bool startRecord(const std::string& path) override
    {
        calls.push_back("record " + path);
        return true;
    }
    void stopRecord() override { calls.push_back("stop"); }
    void upload(const std::string& path) override { calls.push_back("upload " + path); }
    void playOnline(const std::string& url) override { calls.push_back("play " + url); }
    void playLocal(const std::string& path) override { calls.push_back("local " + path); }
    void release() override {}
    // The event leaves the queue before it runs, so a handler that queues or dispatches more does
    // not meet it again. An empty queue gives false and leaves the listener alone.
    bool dispatchOne() override
    {
        if (events.empty()) return false;
        auto e = std::move(events.front());
        events.pop_front();
        e(*listener);
        return true;
    }
};

struct UploadSeen : device::VoiceListener {
    std::vector<std::string> urls;
    void onUpLoadFileListern(const device::VoiceUploadEvent& e) override { urls.push_back(e.url); }
};

class VoiceManagerTest : public ::testing::Test {
protected:
    VoiceManagerTest()
    {
        engine::FileUtils::instance().setWritablePath(writable_.path());
        // The .75 shows how the file name is made: the time is cut to 1700000123, where rounding
        // would give 1700000124.
        engine::Engine::create(std::make_unique<engine::ManualClock>(1700000123.75));
        YvVoiceManager::destroyInstance();
        auto fake = std::make_unique<FakeVoice>();
        // Borrowed: the manager owns the fake after setService, so voice_ is valid until
        // destroyInstance.
        voice_ = fake.get();
        mgr()->setService(std::move(fake));
        mgr()->Init();
    }
    ~VoiceManagerTest() override
    {
        YvVoiceManager::destroyInstance();
        engine::Engine::destroy();
        engine::FileUtils::destroyInstance();
    }
    static YvVoiceManager* mgr() { return YvVoiceManager::GetInstance(); }
    // Queues one stop event and delivers it at once. It relies on an empty queue, since
    // dispatchOne takes the oldest event.
    void stopped(uint32_t ms, std::string path)
    {
        voice_->events.push_back([=](device::VoiceListener& l) { l.onStopRecordListern(ms, path); });
        mgr()->dispatchOne();
    }
    testsupport::TempFolder writable_{"voice"};
    FakeVoice* voice_ = nullptr;
};

TEST_F(VoiceManagerTest, RecordingIsNamedByTheClockAndLimitedTo60Seconds)
{
    // Set by hand so that the start of the recording has a playing state to end.
    mgr()->playing = true;
    mgr()->StartRecord();
    EXPECT_EQ(voice_->limit, 60);
    // The name follows the writable path directly, with no separator added in between.
    EXPECT_EQ(voice_->calls.back(), "record " + writable_.path() + "1700000123.amr");
    EXPECT_FALSE(mgr()->playing);  // a recording ends the playing state
}

TEST_F(VoiceManagerTest, OnlyClipsOver1200MsAreUploaded)
{
    struct Case {
        uint32_t ms;
        bool uploaded;
    };
    // Tests both sides of the limit: 1200 ms is not uploaded and 1201 ms is.
    for (const Case c : {Case{0, false}, Case{1000, false}, Case{1200, false}, Case{1201, true}, Case{60000, true}}) {
        voice_->calls.clear();
        std::vector<std::string> stopped_paths;
        // The callback has to run for short clips too; only the upload depends on the length. It
        // refers to a list local to this turn of the loop, so it is replaced each turn and cleared
        // after the last.
        mgr()->stopRecordCallback = [&](const std::string& p) { stopped_paths.push_back(p); };
        stopped(c.ms, "/w/c.amr");
        EXPECT_EQ(mgr()->lastDurationMs, c.ms);
        EXPECT_EQ(mgr()->lastPath, "/w/c.amr");
        EXPECT_EQ(stopped_paths, std::vector<std::string>{"/w/c.amr"});
        EXPECT_EQ(voice_->calls, c.uploaded ? std::vector<std::string>{"upload /w/c.amr"} : std::vector<std::string>{})
            << c.ms;
    }
    mgr()->stopRecordCallback = nullptr;
    stopped(1500, "/w/d.amr");  // no callback set: still uploaded
    EXPECT_EQ(voice_->calls.back(), "upload /w/d.amr");
}

TEST_F(VoiceManagerTest, UploadResultsReachOnlyASetListenerAndOnlyOnSuccess)
{
    UploadSeen scene;
    // The first value is the result, where 0 is success; the url is the one part the listener
    // records.
    auto upload = [&](int result, std::string url) {
        voice_->events.push_back([=](device::VoiceListener& l) { l.onUpLoadFileListern({result, "m", 100, url}); });
        mgr()->dispatchOne();
    };
    upload(0, "http://a");  // no listener: nothing happens
    mgr()->uploadListener = &scene;
    // Result 3 is a failure, so this url must not reach the listener even though one is set.
    upload(3, "http://b");
    upload(0, "http://c");
    EXPECT_EQ(scene.urls, std::vector<std::string>{"http://c"});
    // The manager lives on until the fixture's destructor, so it must let go of the local listener
    // first.
    mgr()->uploadListener = nullptr;
}

TEST_F(VoiceManagerTest, PlayingFlagFollowsPlaybackAndFailedDownloads)
{
    int finished = 0;
    mgr()->playFinishedCallback = [&] { ++finished; };
    mgr()->PlayOnlineRecord("http://clip");
    // The flag is set by the request itself, before any event has come back.
    EXPECT_TRUE(mgr()->playing);
    voice_->events.push_back([](device::VoiceListener& l) { l.onFinishPlayListern(); });
    mgr()->dispatchOne();
    EXPECT_FALSE(mgr()->playing);
    EXPECT_EQ(finished, 1);

    mgr()->PlayOnlineRecord("http://gone");
    // A failed download counts as the end of playback: the flag falls and the finished callback
    // runs, or whoever waits for it would wait on.
    voice_->events.push_back([](device::VoiceListener& l) { l.onDownLoadFileListern(-1, "404"); });
    mgr()->dispatchOne();
    EXPECT_FALSE(mgr()->playing);
    EXPECT_EQ(finished, 2);

    // A successful download raises the flag again by itself, with no new play request, and does
    // not run the finished callback.
    voice_->events.push_back([](device::VoiceListener& l) { l.onDownLoadFileListern(0, ""); });
    mgr()->dispatchOne();
    EXPECT_TRUE(mgr()->playing);
    EXPECT_EQ(finished, 2);
}

TEST_F(VoiceManagerTest, DispatchNodeDeliversOneEventPerFrameAndRegistersOnce)
{
    auto node = engine::make<QX::DispatchMsgNode>();
    node->startDispatch();
    // Were the second start registered as well, one frame would deliver two events and leave one
    // after the first frame, not two.
    node->startDispatch();
    EXPECT_TRUE(node->started());
    for (int i = 0; i < 3; ++i)
        voice_->events.push_back([](device::VoiceListener& l) { l.onLoginListern(0, ""); });
    for (int frame = 1; frame <= 4; ++frame) {
        engine::Engine::instance()->step(1.0 / 60);
        // Three events leave 2, 1, 0 and 0 over the four frames; the last one steps with an empty
        // queue.
        EXPECT_EQ(voice_->events.size(), size_t(std::max(0, 3 - frame))) << frame;
    }
    node->stopDispatch();
    voice_->events.push_back([](device::VoiceListener& l) { l.onLoginListern(0, ""); });
    engine::Engine::instance()->step(1.0 / 60);
    // The event stays queued, which shows that a stopped node no longer dispatches.
    EXPECT_EQ(voice_->events.size(), 1u);
}

}  // namespace
