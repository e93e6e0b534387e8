#pragma once

// Driving an engine on a manual clock against a peer on another thread (a stand-in server on
// 127.0.0.1): each step advances engine time by dt, which polls the links, then sleeps briefly so the
// peer gets to run.

#include <memory>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "tests/support/WaitUntil.h"

namespace testsupport {

// Creates the engine on a manual clock and gives the clock.
inline engine::ManualClock* createEngineOnManualClock()
{
    auto clock = std::make_unique<engine::ManualClock>();
    engine::ManualClock* raw = clock.get();
    engine::Engine::create(std::move(clock));
    return raw;
}

inline void stepEngine(double dt, useconds_t pauseMicros)
{
    engine::Engine::instance()->step(dt);
    usleep(pauseMicros);
}

// Steps until pred holds or the wall-clock deadline passes; whether it held in the end.
template <typename P>
bool pumpUntil(P pred, double dt = 0.01, std::chrono::milliseconds deadline = kDeadline, useconds_t pauseMicros = 1000)
{
    return waitUntil(pred, [&] { stepEngine(dt, pauseMicros); }, deadline);
}

// Steps a fixed number of times, for what must not happen as much as for what must.
inline void settleFor(int steps, double dt = 0.01, useconds_t pauseMicros = 1000)
{
    for (int i = 0; i < steps; ++i) stepEngine(dt, pauseMicros);
}

}  // namespace testsupport
