/*
 * Sends each line to the installed sink, or to stderr, under one mutex that also guards replacing
 * the sink.
 */
#include "engine/image/ImageLog.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}
ImageLogSink& sinkSlot()
{
    static ImageLogSink s;
    return s;
}
}  // namespace

void setImageLogSink(ImageLogSink sink)
{
    std::lock_guard lock(sinkMutex());
    sinkSlot() = std::move(sink);
}

void imageLog(const std::string& line)
{
    std::lock_guard lock(sinkMutex());
    if (sinkSlot()) {
        // Runs with the mutex held, so a sink must not log.
        sinkSlot()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace engine
