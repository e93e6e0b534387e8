#pragma once

// The device log: Android's log on a phone, standard error on the desktop. The host of each
// platform puts its writer here; tests put a recorder. Any thread may write (the file logger's
// thread mirrors its lines here), so the writer is called under a lock.

#include <functional>
#include <string_view>

namespace QX {

// Android log priorities.
enum DeviceLogPriority : int {
    kDeviceLogDebug = 3,
    kDeviceLogInfo = 4,
    kDeviceLogWarn = 5,
    kDeviceLogError = 6,
};

using DeviceLogWriter = std::function<void(int priority, std::string_view tag, std::string_view text)>;

// Writes `text` as it stands ("%s"); the desktop writer adds a newline when the text has none.
void deviceLogWrite(int priority, std::string_view tag, std::string_view text);

// An empty writer restores standard error. Returns the writer it replaces.
DeviceLogWriter setDeviceLogWriter(DeviceLogWriter writer);

}  // namespace QX
