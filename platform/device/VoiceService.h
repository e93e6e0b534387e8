#pragma once

// The voice-chat library the table talk uses: start, sign in, record to a file (with a limit),
// upload, play from a URL or a file, release. It works on its own thread and queues its events
// under its own lock; the client asks for one event at a time (dispatchOne) on the engine thread,
// so every listener call runs there.

#include <cstdint>
#include <string>

namespace device {

struct VoiceUploadEvent {
    int result = 0;  // 0: uploaded
    std::string message;
    unsigned percent = 0;
    std::string url;
};

// One handler per event of the library; the defaults do nothing.
class VoiceListener {
public:
    virtual ~VoiceListener() = default;
    virtual void onLoginListern(int result, const std::string& message) {}
    virtual void onReConnectListern() {}
    virtual void onStopRecordListern(uint32_t durationMs, const std::string& path) {}
    virtual void onRecordVoiceListern(int level) {}
    virtual void onFinishPlayListern() {}
    virtual void onUpLoadFileListern(const VoiceUploadEvent& event) {}
    virtual void onDownLoadFileListern(int result, const std::string& message) {}
    virtual void onFinishSpeechListern() {}
    virtual void onCPUserInfoListern() {}
};

class VoiceService {
public:
    virtual ~VoiceService() = default;

    // The listener is not owned; null drops events as they are dispatched.
    virtual bool start(const std::string& appId, const std::string& dataFolder, VoiceListener* listener) = 0;
    virtual void login(const std::string& name, const std::string& id) = 0;
    virtual void setRecordLimit(int seconds) = 0;
    virtual bool startRecord(const std::string& path) = 0;
    virtual void stopRecord() = 0;
    virtual void upload(const std::string& path) = 0;
    virtual void playOnline(const std::string& url) = 0;
    virtual void playLocal(const std::string& path) = 0;
    virtual void release() = 0;
    // Delivers at most one queued event; true when one was delivered.
    virtual bool dispatchOne() = 0;
};

}  // namespace device
