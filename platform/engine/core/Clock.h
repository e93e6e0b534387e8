#pragma once

// The engine's clock. Everything in the client reads time through Engine::clock(), so tests step a
// ManualClock and get exact, instant time.

#include <cstdint>

namespace engine {

struct LocalDateTime {
    int year = 1970;   // e.g. 2024
    int month = 1;     // 1..12
    int day = 1;       // 1..31
    int hour = 0;      // 0..23
    int minute = 0;    // 0..59
    int second = 0;    // 0..60
    int weekday = 4;   // 0 = Sunday
    int yearDay = 0;   // 0..365
};

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary start; never goes back.
    virtual double monotonicSeconds() const = 0;
    // Seconds since 1970-01-01 UTC.
    virtual double wallSeconds() const = 0;
    // The wall time in the machine's time zone.
    virtual LocalDateTime localTime() const = 0;
    // Called by Engine::step with the frame's dt; a real clock ignores it.
    virtual void advance(double dt) {}
};

class RealClock : public Clock {
public:
    double monotonicSeconds() const override;
    double wallSeconds() const override;
    LocalDateTime localTime() const override;
};

// Moves only when stepped. Local time is the wall time plus a fixed offset, with no time zone rules.
class ManualClock : public Clock {
public:
    explicit ManualClock(double wallStart = 1700000000.0, int utcOffsetSeconds = 8 * 3600)
        : wall_(wallStart), utcOffset_(utcOffsetSeconds)
    {
    }
    double monotonicSeconds() const override { return mono_; }
    double wallSeconds() const override { return wall_; }
    LocalDateTime localTime() const override;
    void advance(double dt) override
    {
        if (dt > 0) {
            mono_ += dt;
            wall_ += dt;
        }
    }
    void setWallSeconds(double s) { wall_ = s; }
    void setUtcOffset(int seconds) { utcOffset_ = seconds; }

    // Broken-down civil time of a count of seconds since 1970 (proleptic Gregorian).
    static LocalDateTime civil(int64_t seconds);

private:
    double mono_ = 0;
    double wall_;
    int utcOffset_;
};

}  // namespace engine
