/*
 * Wraps a device::VoiceService for the game scenes and listens to its events. Init() starts the
 * service with this object as listener, and dispatchOne() then pulls events that come back through
 * the Listern methods. A finished recording is remembered, reported and, when long enough,
 * uploaded; a good upload is passed on to uploadListener. The playing flag and
 * playFinishedCallback tell the scenes about playback.
 */
#include "framework/device/YvVoiceManager.h"

#include <cmath>

#include "device/DesktopVoiceService.h"
#include "engine/core/Engine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SettingsStore.h"
#include "framework/log/QXLog.h"
#include "framework/web/WebSettings.h"

namespace QX {

namespace {

// Returns a reference to the pointer, so GetInstance() can fill it and destroyInstance() can empty
// it; a later GetInstance() then builds a new manager.
YvVoiceManager*& slot()
{
    static YvVoiceManager* instance = nullptr;
    return instance;
}

}  // namespace

YvVoiceManager* YvVoiceManager::GetInstance()
{
    if (!slot()) slot() = new YvVoiceManager();
    return slot();
}

void YvVoiceManager::destroyInstance()
{
    delete slot();
    slot() = nullptr;
}

YvVoiceManager::~YvVoiceManager()
{
    // The service was given this object as its listener, so it is released while the object still
    // exists; service_ itself is freed after this body.
    if (service_) service_->release();
}

void YvVoiceManager::setService(std::unique_ptr<device::VoiceService> service)
{
    if (service_) service_->release();
    service_ = std::move(service);
    // The new service has not been started, so dispatchOne() returns false until Init() runs.
    started_ = false;
}

void YvVoiceManager::Init()
{
    // A service from setService() or an earlier Init() is kept.
    if (!service_) service_ = std::make_unique<device::DesktopVoiceService>(WebSettings::url("/upload"));
    const std::string appId = engine::SettingsStore::instance().getString(kAppIdKey);
    started_ = service_->start(appId, engine::FileUtils::instance().getWritablePath(), this);
    QXLog::logInfo("YvVoiceManager.Init");
    playing = false;
    // Init() drops the callback, so a scene has to set its own afterwards.
    playFinishedCallback = nullptr;
}

void YvVoiceManager::CpLogin(const std::string& name, const std::string& id)
{
    QXLog::logInfo("YvVoiceManager::CpLogin");
    if (service_) service_->login(name, id);
}

void YvVoiceManager::StartRecord()
{
    double wall = 0;
    // The file is named by whole seconds: 1700000000.9 gives "1700000000.amr". Two recordings
    // begun within one second share a name, and without an engine it is "0.amr".
    if (auto* e = engine::Engine::instance()) wall = e->clock().wallSeconds();
    const std::string file = engine::FileUtils::instance().getWritablePath() +
                             std::to_string(static_cast<long long>(std::floor(wall))) + ".amr";
    if (service_) {
        service_->setRecordLimit(kRecordLimitSeconds);
        service_->startRecord(file);
    }
    playing = false;
    QXLog::logInfo("%s", file.c_str());
}

void YvVoiceManager::StopRecord()
{
    QXLog::logInfo("YvVoiceManager::StopRecord()");
    if (service_) service_->stopRecord();
}

void YvVoiceManager::UploadFile(const std::string& path)
{
    QXLog::logInfo("YvVoiceManager::UploadFile");
    if (service_) service_->upload(path);
}

void YvVoiceManager::PlayOnlineRecord(const std::string& url)
{
    QXLog::logInfo("YvVoiceManager::PlayOnlineRecord url=%s", url.c_str());
    if (service_) service_->playOnline(url);
    playing = true;
}

void YvVoiceManager::PlayLocalfileRecode(const std::string& path)
{
    // Set before the service starts: a clip it cannot play ends at once through the finish event.
    playing = true;
    if (service_) service_->playLocal(path);
}

void YvVoiceManager::Cleanup()
{
    QXLog::logInfo("YvVoiceManager::Cleanup");
    if (service_) service_->release();
    started_ = false;
}

bool YvVoiceManager::dispatchOne() { return service_ && started_ && service_->dispatchOne(); }

void YvVoiceManager::onLoginListern(int, const std::string&)
{
    QXLog::logInfo("1111111111111111111 YvVoiceManager::onLoginListern");
}

void YvVoiceManager::onReConnectListern() { QXLog::logInfo("YvVoiceManager::onReConnectListern"); }

void YvVoiceManager::onStopRecordListern(uint32_t durationMs, const std::string& path)
{
    QXLog::logInfo("YvVoiceManager::onStopRecordListern filepath =%s", path.c_str());
    lastPath = path;
    lastDurationMs = durationMs;
    // Runs before the length test, so it hears of short clips too; lastPath and lastDurationMs are
    // already set by then.
    if (stopRecordCallback) stopRecordCallback(path);
    // Strictly above: 1200 ms stays on the device, 1201 ms is uploaded.
    if (durationMs > kUploadAboveMs) UploadFile(path);
}

// No screen shows the recording level (the record button only changes picture), so it is let go.
void YvVoiceManager::onRecordVoiceListern(int) {}

void YvVoiceManager::onFinishPlayListern()
{
    QXLog::logInfo("YvVoiceManager::onFinishPlayListern");
    // Cleared before the callback, so a callback that starts the next clip keeps the flag it has
    // just set.
    playing = false;
    if (playFinishedCallback) playFinishedCallback();
}

void YvVoiceManager::onUpLoadFileListern(const device::VoiceUploadEvent& event)
{
    QXLog::logInfo("YvVoiceManager::onUpLoadFileListern percent %u", event.percent);
    // A failed upload ends here with a log line; uploadListener hears nothing of it.
    if (event.result != 0) {
        QXLog::logError("YvVoiceManager::onUpLoadFileListern upload failed.result %d: %s ", event.result,
                        event.message.c_str());
        return;
    }
    if (uploadListener) uploadListener->onUpLoadFileListern(event);
}

void YvVoiceManager::onDownLoadFileListern(int result, const std::string& message)
{
    QXLog::logInfo("YvVoiceManager::onDownLoadFileListern");
    if (result == 0) {
        playing = true;
        return;
    }
    QXLog::logError("YvVoiceManager::onDownLoadFileListern download audio file failed %s", message.c_str());
    if (playFinishedCallback) playFinishedCallback();
    playing = false;
}

void YvVoiceManager::onFinishSpeechListern() { QXLog::logInfo("YvVoiceManager::onFinishSpeechListern"); }

void YvVoiceManager::onCPUserInfoListern() { QXLog::logInfo("YvVoiceManager::onCPUserInfoListern"); }

}  // namespace QX
