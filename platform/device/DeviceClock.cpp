/*
 * Gives seconds from whichever clock applies at that call; only differences between readings of
 * one clock have meaning.
 */
#include "device/DeviceClock.h"

#include <chrono>

#include "engine/core/Engine.h"

namespace device {

double monotonicSeconds()
{
    if (auto* e = engine::Engine::instance()) return e->clock().monotonicSeconds();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace device
