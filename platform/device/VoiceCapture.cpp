/*
 * Keeps one process-wide capture factory behind a mutex; the factory runs with that lock held, so
 * it must not call back into either function here.
 */
#include "device/VoiceCapture.h"

#include <mutex>

namespace device {

namespace {

std::mutex& factoryLock()
{
    static std::mutex m;
    return m;
}

VoiceCaptureFactory& factorySlot()
{
    static VoiceCaptureFactory f;
    return f;
}

}  // namespace

void setVoiceCaptureFactory(VoiceCaptureFactory factory)
{
    std::lock_guard l(factoryLock());
    factorySlot() = std::move(factory);
}

std::unique_ptr<VoiceCapture> makeVoiceCapture()
{
    std::lock_guard l(factoryLock());
    return factorySlot() ? factorySlot()() : nullptr;
}

}  // namespace device
