#pragma once

// Waiting on another thread or a socket: for the condition itself, up to a wall-clock deadline,
// never for a number of steps (a loaded machine makes any step count too few).

#include <chrono>
#include <concepts>
#include <thread>

namespace testsupport {

inline constexpr std::chrono::milliseconds kDeadline{10000};

// Runs step() until pred holds or the deadline passes; whether pred held in the end.
template <typename Pred, std::invocable Step>
bool waitUntil(Pred pred, Step step, std::chrono::milliseconds deadline = kDeadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end) return pred();
        step();
    }
    return true;
}

// The same with a short sleep as the step, for a condition another thread makes true.
template <typename Pred>
bool waitUntil(Pred pred, std::chrono::milliseconds deadline = kDeadline)
{
    return waitUntil(pred, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }, deadline);
}

}  // namespace testsupport
