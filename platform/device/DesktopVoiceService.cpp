/*
 * Records, uploads, downloads and plays voice clips without holding up the engine thread on files
 * or the network. Slow work is posted as a job, run() takes the jobs one at a time in order, and
 * each result is pushed as an event that dispatchOne() later runs on the engine thread, where the
 * listener is called. The job and event queues, the stop and busy flags and the upload address are
 * shared under mutex_. start() must come first, since jobs posted without a running thread are
 * dropped.
 */
#include "device/DesktopVoiceService.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>

#include "device/DeviceClock.h"
#include "device/SilentClip.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Log.h"

namespace device {

namespace {

// The last path segment of a URL, kept only when it is a plain file name.
std::string clipName(const std::string& url)
{
    // With no slash, find_last_of gives npos and adding 1 wraps to 0, so the whole text is kept.
    // "a/v1.amr?x=1" becomes "v1.amr?x=1" here and "v1.amr" on the next line.
    std::string tail = url.substr(url.find_last_of('/') + 1);
    tail = tail.substr(0, tail.find_first_of("?#"));
    // The name comes from a remote address and ends up in a local path, so anything but a short
    // run of letters, digits, dots, underscores and hyphens is replaced by a fixed name.
    const bool plain = !tail.empty() && tail.size() <= 64 && tail.find("..") == std::string::npos &&
                       std::all_of(tail.begin(), tail.end(), [](unsigned char c) {
                           return std::isalnum(c) || c == '.' || c == '_' || c == '-';
                       });
    return plain ? tail : "clip.amr";
}

}  // namespace

DesktopVoiceService::DesktopVoiceService(std::string uploadUrl, std::unique_ptr<VoiceTransport> transport,
                                         Player player, std::unique_ptr<VoiceCapture> capture)
    : uploadUrl_(std::move(uploadUrl)), transport_(std::move(transport)), player_(std::move(player)),
      capture_(capture ? std::move(capture) : makeVoiceCapture())
{
    if (!transport_) transport_ = makeCurlVoiceTransport();
    if (!player_) {
        // Remembers that clips are loaded into the engine's audio, so endPlayback() has to unload
        // them there.
        ownPlayer_ = true;
        player_ = [](const std::string& path) {
            return engine::AudioEngine::instance().playEffect(path) != engine::AudioEngine::kInvalidEffect;
        };
    }
}

DesktopVoiceService::~DesktopVoiceService() { release(); }

bool DesktopVoiceService::start(const std::string& appId, const std::string& dataFolder, VoiceListener* listener)
{
    // Joins the thread of an earlier start; assigning to a std::thread that is still joinable
    // would end the program.
    release();
    listener_ = listener;
    dataFolder_ = dataFolder;
    if (!dataFolder_.empty() && dataFolder_.back() != '/') dataFolder_ += '/';
    {
        std::lock_guard l(mutex_);
        stop_ = false;
    }
    thread_ = std::thread([this] { run(); });
    return true;
}

void DesktopVoiceService::release()
{
    {
        // Waiting jobs and undelivered events are thrown away. A job already running is finished,
        // and the join below waits for it, but push() drops its event because stop_ is set.
        std::lock_guard l(mutex_);
        stop_ = true;
        jobs_.clear();
        events_.clear();
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (capturing_) capture_->stop();
    capturing_ = false;
    recording_ = false;
    endPlayback();
}

void DesktopVoiceService::endPlayback()
{
    // A clip is decoded whole by the audio backend; it is let go once heard.
    if (ownPlayer_ && !playingPath_.empty()) engine::AudioEngine::instance().unloadEffect(playingPath_);
    playingPath_.clear();
    playing_ = false;
}

void DesktopVoiceService::setUploadUrl(std::string url)
{
    std::lock_guard l(mutex_);
    uploadUrl_ = std::move(url);
}

void DesktopVoiceService::post(std::function<void()> job)
{
    {
        std::lock_guard l(mutex_);
        if (!thread_.joinable() || stop_) {
            engine::log("voice: the service is not started; call dropped");
            return;
        }
        jobs_.push_back(std::move(job));
    }
    // run() and waitIdle() wait on the same condition variable, so waking just one waiter could
    // miss the worker.
    cv_.notify_all();
}

void DesktopVoiceService::push(Event event)
{
    std::lock_guard l(mutex_);
    if (!stop_) events_.push_back(std::move(event));
}

void DesktopVoiceService::run()
{
    std::unique_lock l(mutex_);
    for (;;) {
        cv_.wait(l, [&] { return stop_ || !jobs_.empty(); });
        if (stop_) break;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // The job runs unlocked because it calls push(), which takes the same non-recursive mutex.
        // busy_ is set beforehand so that waitIdle() does not mistake an empty queue for finished
        // work.
        l.unlock();
        job();
        l.lock();
        busy_ = false;
        cv_.notify_all();
    }
    busy_ = false;
    cv_.notify_all();
}

void DesktopVoiceService::waitIdle()
{
    std::unique_lock l(mutex_);
    // Covers jobs only: their events may still be queued for dispatchOne(). A release also ends
    // the wait.
    cv_.wait(l, [&] { return stop_ || (jobs_.empty() && !busy_); });
}

size_t DesktopVoiceService::queuedEvents() const
{
    std::lock_guard l(mutex_);
    return events_.size();
}

void DesktopVoiceService::login(const std::string&, const std::string&)
{
    post([this] { push([this] { if (listener_) listener_->onLoginListern(0, ""); }); });
}

void DesktopVoiceService::setRecordLimit(int seconds) { limitSeconds_ = std::clamp(seconds, 1, 60); }

bool DesktopVoiceService::startRecord(const std::string& path)
{
    if (path.empty()) return false;
    recording_ = true;
    recordPath_ = path;
    recordStart_ = monotonicSeconds();
    // When the microphone is missing or will not start, the recording goes on and becomes a silent
    // clip.
    capturing_ = capture_ && capture_->start(kCaptureRate);
    return true;
}

void DesktopVoiceService::stopRecord()
{
    if (recording_) finishRecording();
}

void DesktopVoiceService::finishRecording()
{
    recording_ = false;
    const double elapsed = std::max(0.0, monotonicSeconds() - recordStart_);
    // Rounded to the nearest millisecond and cut at the limit: 2.3456 seconds gives 2346, and 75
    // seconds under a limit of 60 gives 60000.
    const auto ms = uint32_t(std::min<double>(elapsed * 1000.0 + 0.5, limitSeconds_ * 1000.0));
    std::vector<int16_t> heard;
    const bool captured = capturing_;
    if (capturing_) {
        heard = capture_->stop();
        capturing_ = false;
        // Trims samples beyond that length, 2346 ms allowing 18768 of them; the min keeps resize
        // from padding a shorter capture.
        heard.resize(std::min(heard.size(), size_t(ms) * kCaptureRate / 1000));
    }
    // The path is copied because a new startRecord() may change recordPath_ before the job runs.
    post([this, path = recordPath_, ms, captured, heard = std::move(heard)] {
        const bool written = captured ? writeWav(path, heard, kCaptureRate) : writeSilentAmr(path, ms);
        if (!written) {
            engine::log("voice: cannot write the recording %s", path.c_str());
            push([this, path] { if (listener_) listener_->onStopRecordListern(0, path); });
            return;
        }
        // A captured clip is as long as what the microphone gave.
        const uint32_t length = captured ? uint32_t(heard.size() * 1000 / kCaptureRate) : ms;
        push([this, path, length] { if (listener_) listener_->onStopRecordListern(length, path); });
    });
}

void DesktopVoiceService::upload(const std::string& path)
{
    std::string url;
    {
        std::lock_guard l(mutex_);
        url = uploadUrl_;
    }
    post([this, path, url] {
        VoiceUploadEvent e;
        const VoiceTransport::Result r = transport_->upload(url, path);
        rapidjson::Document doc;
        if (r.ok) doc.Parse(r.body.c_str());
        if (!r.ok) {
            e.result = -1;
            // The order matters, as members may be looked up only in an object. A missing errcode
            // is accepted, but one that is 5 or the text "0" is refused.
            e.message = r.error.empty() ? "upload failed" : r.error;
        } else if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("url") || !doc["url"].IsString() ||
                   (doc.HasMember("errcode") && !(doc["errcode"].IsInt() && doc["errcode"].GetInt() == 0))) {
            e.result = -2;
            e.message = "the upload reply carries no address";
        } else {
            e.percent = 100;
            e.url = doc["url"].GetString();
        }
        push([this, e] { if (listener_) listener_->onUpLoadFileListern(e); });
    });
}

void DesktopVoiceService::playOnline(const std::string& url)
{
    // The counter keeps clips with the same name apart within this service: voice_1_v1.amr, then
    // voice_2_v1.amr.
    const std::string to = dataFolder_ + "voice_" + std::to_string(++downloads_) + "_" + clipName(url);
    post([this, url, to] {
        const VoiceTransport::Result r = transport_->download(url, to);
        const int result = r.ok ? 0 : -1;
        const std::string message = r.ok ? "" : (r.error.empty() ? "download failed" : r.error);
        // Playback starts inside the event, not the job, because the playback state belongs to the
        // engine thread.
        push([this, to, result, message] {
            if (result == 0) beginPlayback(to);
            if (listener_) listener_->onDownLoadFileListern(result, message);
        });
    });
}

void DesktopVoiceService::playLocal(const std::string& path) { beginPlayback(path); }

void DesktopVoiceService::beginPlayback(const std::string& path)
{
    // A clip cut off by a new one is let go without a finish event.
    endPlayback();
    const auto ms = clipDurationMs(path);
    if (!ms || !player_(path)) {
        engine::log("voice: cannot play %s", path.c_str());
        // A clip that cannot play still reports its finish, through the queue rather than from
        // inside this call.
        push([this] { if (listener_) listener_->onFinishPlayListern(); });
        return;
    }
    playing_ = true;
    playingPath_ = path;
    playEnd_ = monotonicSeconds() + double(*ms) / 1000.0;
}

bool DesktopVoiceService::dispatchOne()
{
    const double now = monotonicSeconds();
    // The limit is checked only here, so a recording stops by itself only while dispatchOne()
    // keeps being called.
    if (recording_ && now - recordStart_ >= limitSeconds_) finishRecording();
    if (playing_ && now >= playEnd_) {
        endPlayback();
        push([this] { if (listener_) listener_->onFinishPlayListern(); });
    }
    Event event;
    {
        std::lock_guard l(mutex_);
        if (events_.empty()) return false;
        event = std::move(events_.front());
        events_.pop_front();
    }
    // Taken off the queue and run unlocked, so the listener may call upload() or even release()
    // from inside it.
    event();
    return true;
}

}  // namespace device
