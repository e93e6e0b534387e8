#pragma once

// Table talk by voice clips: records while the talk button is held, uploads clips long enough to
// be worth sending, plays the other players' clips. The voice service works on its own thread;
// its events reach the handlers below only through DispatchMsgNode, one per frame, so everything
// here runs on the engine thread.
//
// Rules the scenes rely on: a recording lasts at most 60 s; a clip of 1200 ms or less is never
// uploaded; the playing flag is set from the start of a playback until it ends or its download
// fails, and cleared when a recording starts.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "device/VoiceService.h"

namespace QX {

class YvVoiceManager : public device::VoiceListener {
public:
    static constexpr int kRecordLimitSeconds = 60;
    static constexpr uint32_t kUploadAboveMs = 1200;
    // The setting holding the voice service's application id.
    static constexpr const char* kAppIdKey = "VoiceAppId";

    static YvVoiceManager* GetInstance();
    static void destroyInstance();

    // A service made elsewhere (tests); without one Init makes the desktop service, uploading to the
    // web service's "/upload".
    void setService(std::unique_ptr<device::VoiceService> service);
    device::VoiceService* service() const { return service_.get(); }

    void Init();
    void CpLogin(const std::string& name, const std::string& id);
    void StartRecord();
    void StopRecord();
    void UploadFile(const std::string& path);
    void PlayOnlineRecord(const std::string& url);
    void PlayLocalfileRecode(const std::string& path);
    void Cleanup();
    // One queued event of the service (DispatchMsgNode calls it every frame).
    bool dispatchOne();

    // The service's events.
    void onLoginListern(int result, const std::string& message) override;
    void onReConnectListern() override;
    void onStopRecordListern(uint32_t durationMs, const std::string& path) override;
    void onRecordVoiceListern(int level) override;
    void onFinishPlayListern() override;
    void onUpLoadFileListern(const device::VoiceUploadEvent& event) override;
    void onDownLoadFileListern(int result, const std::string& message) override;
    void onFinishSpeechListern() override;
    void onCPUserInfoListern() override;

    // State the game scenes read and set.
    bool playing = false;
    uint32_t lastDurationMs = 0;
    std::string lastPath;
    // Gets onUpLoadFileListern of a successful upload; not owned, may be null.
    device::VoiceListener* uploadListener = nullptr;
    std::function<void()> playFinishedCallback;
    std::function<void(const std::string& path)> stopRecordCallback;

private:
    YvVoiceManager() = default;
    ~YvVoiceManager() override;

    std::unique_ptr<device::VoiceService> service_;
    bool started_ = false;
};

}  // namespace QX
