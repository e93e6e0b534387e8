#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "device/DesktopVoiceService.h"
#include "device/SilentClip.h"
#include "engine/core/Engine.h"
#include "engine/services/AudioEngine.h"
#include "servers/standin/StandinServers.h"

namespace {

namespace fs = std::filesystem;

// Paths stay out of the event texts because they depend on the temporary folder; a test that cares
// reads lastPath.
struct Seen : device::VoiceListener {
    std::vector<std::string> events;
    void onLoginListern(int r, const std::string&) override { events.push_back("login " + std::to_string(r)); }
    void onStopRecordListern(uint32_t ms, const std::string& path) override
    {
        events.push_back("stop " + std::to_string(ms));
        lastPath = path;
    }
    void onFinishPlayListern() override { events.push_back("finished"); }
    void onUpLoadFileListern(const device::VoiceUploadEvent& e) override
    {
        // The space before the address is there even when the address is empty, so a failure reads
        // "upload -2 " with a trailing space.
        events.push_back("upload " + std::to_string(e.result) + " " + e.url);
    }
    void onDownLoadFileListern(int r, const std::string&) override { events.push_back("download " + std::to_string(r)); }
    std::string lastPath;
};

// Answers uploads with a canned body and downloads by writing a silent clip of a set length.
struct CannedTransport : device::VoiceTransport {
    std::string uploadBody = R"({"errcode":0,"url":"http://127.0.0.1/uploads/abc.amr"})";
    bool ok = true;
    int64_t clipMs = 2000;
    Result upload(const std::string&, const std::string& path) override
    {
        if (!ok) return {false, "", "refused"};
        // Succeeds only if the clip is on disk, so the service cannot report an upload of a file
        // that was never written.
        return {fs::exists(path), uploadBody, ""};
    }
    Result download(const std::string&, const std::string& to) override
    {
        if (!ok) return {false, "", "refused"};
        return {device::writeSilentAmr(to, clipMs), "", ""};
    }
};

class VoiceTest : public ::testing::Test {
protected:
    VoiceTest() : dir_(fs::temp_directory_path() / ("qx-voice-" + std::to_string(::getpid())))
    {
        fs::create_directories(dir_);
        // The manual clock makes durations exact and lets a test hold a recording for 75 seconds
        // without waiting.
        engine::Engine::create(std::make_unique<engine::ManualClock>());
    }
    ~VoiceTest() override
    {
        // The service goes first, while the engine it was running on and the listener it points to
        // still exist.
        service_.reset();
        engine::Engine::destroy();
        fs::remove_all(dir_);
    }

    // Called by each test rather than the constructor, since the transport must be chosen before
    // the service starts.
    void make(std::unique_ptr<device::VoiceTransport> transport = nullptr, std::string url = "http://unused/upload")
    {
        if (!transport) {
            auto canned = std::make_unique<CannedTransport>();
            // The service takes ownership, so this pointer is good only as long as service_ lives.
            // It stays null when a test passes its own transport.
            transport_ = canned.get();
            transport = std::move(canned);
        }
        service_ = std::make_unique<device::DesktopVoiceService>(
            url, std::move(transport), [this](const std::string& path) {
                // Returning true tells the service that playback began; the test sees only the
                // path.
                played_.push_back(path);
                return true;
            });
        ASSERT_TRUE(service_->start("app", dir_.string(), &seen_));
    }
    void wait() { service_->waitIdle(); }
    void advance(double s) { engine::Engine::instance()->step(s); }
    // Delivers what is queued, one event per call, and returns what arrived.
    std::vector<std::string> drain()
    {
        // Without the wait the queue could look empty while an answer is still on its way.
        wait();
        while (service_->dispatchOne()) {}
        auto out = std::move(seen_.events);
        seen_.events.clear();
        return out;
    }

    fs::path dir_;
    Seen seen_;
    CannedTransport* transport_ = nullptr;
    std::vector<std::string> played_;
    std::unique_ptr<device::DesktopVoiceService> service_;
};

TEST_F(VoiceTest, RecordingLastsFromStartToStopAndAtMostTheLimit)
{
    make();
    struct Case {
        double held;
        int limit;
        uint32_t ms;
        bool stopsItself;
    };
    // The event carries the exact time held, cut at the limit: 75 seconds against a limit of 60
    // gives 60000. In the file only whole frames fit, so with AMR's 20 ms frames 1201 ms is stored
    // as 1200.
    const Case cases[] = {{1.2, 60, 1200, false}, {1.201, 60, 1201, false}, {59.5, 60, 59500, false},
                          {75, 60, 60000, true},   {7, 5, 5000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        service_->setRecordLimit(c.limit);
        const std::string path = (dir_ / "clip.amr").string();
        ASSERT_TRUE(service_->startRecord(path));
        advance(c.held);
        if (c.stopsItself) {
            service_->dispatchOne();  // the frame that notices the limit
            EXPECT_FALSE(service_->recording());
        }
        // For a recording that hit its limit this is a second stop, and it must not add a second
        // event.
        service_->stopRecord();
        EXPECT_EQ(drain(), std::vector<std::string>{"stop " + std::to_string(c.ms)});
        EXPECT_EQ(seen_.lastPath, path);
        EXPECT_EQ(device::clipDurationMs(path), int64_t(c.ms / device::kAmrFrameMs * device::kAmrFrameMs));
    }
}

TEST_F(VoiceTest, OneQueuedEventIsDeliveredPerCall)
{
    make();
    for (int i = 0; i < 3; ++i) service_->login("a", "a");
    wait();
    EXPECT_EQ(service_->queuedEvents(), 3u);
    // Each call takes exactly one event: with 2 left, 3 - 2 = 1 has reached the listener.
    for (size_t left : {2u, 1u, 0u}) {
        EXPECT_TRUE(service_->dispatchOne());
        EXPECT_EQ(service_->queuedEvents(), left);
        EXPECT_EQ(seen_.events.size(), 3 - left);
    }
    // An empty queue answers false, which is what ends the loop in drain().
    EXPECT_FALSE(service_->dispatchOne());
}

TEST_F(VoiceTest, DownloadedClipPlaysThroughTheAudioAndFinishesAfterItsLength)
{
    make();
    service_->playOnline("http://127.0.0.1/uploads/../../etc/passwd");
    EXPECT_EQ(drain(), std::vector<std::string>{"download 0"});
    ASSERT_EQ(played_.size(), 1u);
    EXPECT_EQ(fs::path(played_[0]).parent_path(), dir_);  // a URL never names a path outside
    EXPECT_TRUE(service_->playing());
    // The canned clip lasts 2000 ms, so 1.9 seconds is just short and the next 0.1 completes it.
    advance(1.9);
    EXPECT_TRUE(drain().empty());
    advance(0.1);
    EXPECT_EQ(drain(), std::vector<std::string>{"finished"});

    transport_->ok = false;
    service_->playOnline("http://127.0.0.1/uploads/x.amr");
    // A failed download is reported once and starts no playback, so no "finished" follows.
    EXPECT_EQ(drain(), std::vector<std::string>{"download -1"});
    EXPECT_FALSE(service_->playing());

    // A missing file reports its end at once, without the clock moving, so a listener waiting for
    // the end is not left hanging.
    service_->playLocal((dir_ / "missing.amr").string());
    EXPECT_EQ(drain(), std::vector<std::string>{"finished"});
}

TEST_F(VoiceTest, UploadRepliesWithoutAnAddressAreFailures)
{
    make();
    const std::string clip = (dir_ / "u.amr").string();
    // The clip is real, so the canned transport succeeds and only the reply body decides the
    // result.
    ASSERT_TRUE(device::writeSilentAmr(clip, 1500));
    // The second row carries an address but also a non-zero error code; the code wins and the
    // address is dropped. A missing address and a body that is not JSON end in the same -2.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"errcode":0,"url":"http://h/uploads/a.amr"})", "upload 0 http://h/uploads/a.amr"},
        {R"({"errcode":5,"url":"http://h/uploads/a.amr"})", "upload -2 "},
        {R"({"errcode":0})", "upload -2 "},
        {R"(not json)", "upload -2 "},
    };
    for (const auto& [body, seen] : cases) {
        transport_->uploadBody = body;
        service_->upload(clip);
        EXPECT_EQ(drain(), std::vector<std::string>{seen}) << body;
    }
}

TEST_F(VoiceTest, ClipsGoToTheStandInWebServiceAndComeBack)
{
    standin::StandinServers servers;
    standin::StandinConfig cfg;
    cfg.db = ":memory:";
    cfg.loginPort = 0;
    cfg.webPort = 0;
    cfg.uploadDir = (dir_ / "uploads").string();
    std::string error;
    ASSERT_TRUE(servers.start(cfg, error)) << error;
    // Comes after start(), because the upload address needs the port the system picked.
    make(device::makeCurlVoiceTransport(), "http://127.0.0.1:" + std::to_string(servers.webPort()) + "/upload");

    const std::string clip = (dir_ / "talk.amr").string();
    ASSERT_TRUE(device::writeSilentAmr(clip, 3000));
    service_->upload(clip);
    const auto up = drain();
    ASSERT_EQ(up.size(), 1u);
    // The rest of the address is the server's choice, so only the result and the scheme are
    // compared.
    ASSERT_EQ(up[0].rfind("upload 0 http://", 0), 0u) << up[0];
    const std::string url = up[0].substr(std::string("upload 0 ").size());

    service_->playOnline(url);
    EXPECT_EQ(drain(), std::vector<std::string>{"download 0"});
    ASSERT_EQ(played_.size(), 1u);
    // 3000 ms is exactly 150 frames of 20 ms, so nothing is lost to rounding and the length shows
    // the clip came back whole.
    EXPECT_EQ(device::clipDurationMs(played_[0]), 3000);
    servers.stop();
}

}  // namespace

namespace {

TEST_F(VoiceTest, ClipsPlayThroughTheEngineAudio)
{
    auto canned = std::make_unique<CannedTransport>();
    // Built without make(), which would pass in the test's own player. With that argument left
    // out, the clip goes to the engine's audio.
    service_ = std::make_unique<device::DesktopVoiceService>("http://unused/upload", std::move(canned));
    ASSERT_TRUE(service_->start("app", dir_.string(), &seen_));
    const std::string clip = (dir_ / "local.amr").string();
    ASSERT_TRUE(device::writeSilentAmr(clip, 400));
    service_->playLocal(clip);
    auto* recorder = engine::AudioEngine::instance().recorder();
    ASSERT_NE(recorder, nullptr);
    // back() on an empty list is undefined, so this has to stop the test first.
    ASSERT_FALSE(recorder->calls().empty());
    EXPECT_EQ(recorder->calls().back().op, engine::AudioOp::PlayEffect);
    EXPECT_EQ(recorder->calls().back().file, clip);
    EXPECT_TRUE(recorder->calls().back().started);
    // Exactly the clip's 400 ms, which is enough for the end to be reported.
    advance(0.4);
    EXPECT_EQ(drain(), std::vector<std::string>{"finished"});
    engine::AudioEngine::destroyInstance();
}

}  // namespace
