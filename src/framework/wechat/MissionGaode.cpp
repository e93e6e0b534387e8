/*
 * Asks the phone for its location and hands the JSON answer to the registered sink, if there is
 * one.
 */
#include "framework/wechat/MissionGaode.h"

#include <cmath>

#include "device/DeviceBridge.h"
#include "engine/core/Engine.h"
#include "framework/log/QXLog.h"

using QX::QXLog;

void MissionGaode::startGetlocation() { device::bridge().startLocation(); }

void MissionGaode::startGetInGamelocation()
{
    const long long now = static_cast<long long>(std::floor(engine::Engine::instance()->clock().monotonicSeconds()));
    // A refused call leaves the stored time alone, so it does not lengthen the wait: after a
    // request at 100, 400 is refused and 401 passes.
    if (lastInGame_ && now - *lastInGame_ < kInGameInterval) return;
    lastInGame_ = now;
    device::bridge().startLocation();
}

void MissionGaode::GetGaodeLocation(const std::string& json)
{
    QXLog::logDebug("GetGaodeLocation %s", json.c_str());
    if (sink_) sink_->setGeographicalPosition(json);
}

void MissionGaode::setGaodeMissionSink(IGaodeMissionSink* sink)
{
    QXLog::logDebug("MissionGaode::setGaodeMissionSink");
    sink_ = sink;
}
