#pragma once

// The device location. An in-game fix is asked for at most once in 301 s of the engine's clock
// (whole seconds), so a table that asks on every deal does not keep the phone's GPS awake.

#include <optional>
#include <string>

#include "kit/KdSingleton.h"

class IGaodeMissionSink {
public:
    virtual ~IGaodeMissionSink() = default;
    // A JSON object with the texts "address", "longitude" and "latitude".
    virtual void setGeographicalPosition(const std::string& json) { (void)json; }
};

class MissionGaode : public KdSingleton<MissionGaode> {
public:
    static constexpr long long kInGameInterval = 301;

    void startGetlocation();
    void startGetInGamelocation();
    void GetGaodeLocation(const std::string& json);
    void setGaodeMissionSink(IGaodeMissionSink* sink);
    IGaodeMissionSink* getGaodeMissionSink() const { return sink_; }

private:
    friend class KdSingleton<MissionGaode>;
    MissionGaode() = default;

    IGaodeMissionSink* sink_ = nullptr;
    std::optional<long long> lastInGame_;
};
