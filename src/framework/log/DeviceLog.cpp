/*
 * Sends each log line either to the installed writer or, with none installed, to standard error in
 * the form "D/tag: text". One mutex covers both writing and swapping the writer, so a swap waits
 * for the line in progress.
 */
#include "framework/log/DeviceLog.h"

#include <cstdio>
#include <mutex>

namespace QX {

namespace {

struct DeviceLogState {
    std::mutex mutex;
    DeviceLogWriter writer;
};

DeviceLogState& state()
{
    static DeviceLogState s;
    return s;
}

char priorityLetter(int priority)
{
    switch (priority) {
    case kDeviceLogDebug: return 'D';
    case kDeviceLogInfo: return 'I';
    case kDeviceLogWarn: return 'W';
    case kDeviceLogError: return 'E';
    // Values outside the named four still get a letter: 2 gives V, 7 gives F.
    default: return priority < kDeviceLogDebug ? 'V' : 'F';
    }
}

}  // namespace

void deviceLogWrite(int priority, std::string_view tag, std::string_view text)
{
    DeviceLogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.writer) {
        // The mutex is held during this call and is not recursive, so a writer must not log to the
        // device log or replace itself from inside.
        s.writer(priority, tag, text);
        return;
    }
    const bool newline = text.empty() || text.back() != '\n';
    // The precision arguments are needed because a string_view need not end in a null.
    std::fprintf(stderr, "%c/%.*s: %.*s%s", priorityLetter(priority), static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(text.size()), text.data(), newline ? "\n" : "");
}

DeviceLogWriter setDeviceLogWriter(DeviceLogWriter writer)
{
    DeviceLogState& s = state();
    std::lock_guard lock(s.mutex);
    DeviceLogWriter old = std::move(s.writer);
    s.writer = std::move(writer);
    return old;
}

}  // namespace QX
