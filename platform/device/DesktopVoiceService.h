#pragma once

// The desktop voice library. With a microphone (a VoiceCapture) a recording is a WAV file of what it
// heard; without one it is a silent AMR file as long as the time between start and stop, cut at the
// recording limit either way (a recording that reaches the limit stops by itself). Uploads go to the web service as the multipart field
// "img" and answer with its {"errcode":0,"url":...}; downloads land in the data folder. Playback
// goes through the engine's audio and ends when the clip's length has passed on the engine's clock.
//
// File work, uploads and downloads run on the service's own thread; events go into a locked queue.
// Everything else (start, stop, play, dispatchOne) is called on the engine thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "device/VoiceCapture.h"
#include "device/VoiceService.h"

namespace device {

// The network seam of the voice service; called on the service's thread.
class VoiceTransport {
public:
    struct Result {
        bool ok = false;
        std::string body;   // the reply of an upload
        std::string error;
    };
    virtual ~VoiceTransport() = default;
    virtual Result upload(const std::string& url, const std::string& path) = 0;
    virtual Result download(const std::string& url, const std::string& toPath) = 0;
};

// libcurl, http and https only, replies of at most 8 MiB.
std::unique_ptr<VoiceTransport> makeCurlVoiceTransport();

class DesktopVoiceService : public VoiceService {
public:
    // Plays a file; returns false when it cannot. Default: the engine's audio effects.
    using Player = std::function<bool(const std::string& path)>;

    static constexpr int kCaptureRate = 8000;

    // Without a capture the host's factory is asked for one (makeVoiceCapture); none means silence.
    DesktopVoiceService(std::string uploadUrl, std::unique_ptr<VoiceTransport> transport = nullptr,
                        Player player = {}, std::unique_ptr<VoiceCapture> capture = nullptr);
    ~DesktopVoiceService() override;

    bool start(const std::string& appId, const std::string& dataFolder, VoiceListener* listener) override;
    void login(const std::string& name, const std::string& id) override;
    void setRecordLimit(int seconds) override;
    bool startRecord(const std::string& path) override;
    void stopRecord() override;
    void upload(const std::string& path) override;
    void playOnline(const std::string& url) override;
    void playLocal(const std::string& path) override;
    void release() override;
    bool dispatchOne() override;

    void setUploadUrl(std::string url);
    // Blocks until the service's thread has finished every job handed to it (for tests and shutdown).
    void waitIdle();
    size_t queuedEvents() const;
    bool recording() const { return recording_; }
    bool playing() const { return playing_; }

private:
    using Event = std::function<void()>;

    void post(std::function<void()> job);
    void push(Event event);
    void run();
    void finishRecording();
    void beginPlayback(const std::string& path);
    void endPlayback();

    std::string uploadUrl_;
    std::unique_ptr<VoiceTransport> transport_;
    Player player_;
    bool ownPlayer_ = false;
    std::unique_ptr<VoiceCapture> capture_;
    VoiceListener* listener_ = nullptr;
    std::string dataFolder_;
    int limitSeconds_ = 60;

    // Engine thread only.
    bool recording_ = false;
    bool capturing_ = false;
    std::string recordPath_;
    double recordStart_ = 0;
    bool playing_ = false;
    std::string playingPath_;
    double playEnd_ = 0;
    unsigned downloads_ = 0;

    // Shared with the service's thread.
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::deque<Event> events_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace device
