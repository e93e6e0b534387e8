/*
 * Swaps in a device-log writer that appends to a list under a mutex, and puts the earlier writer
 * back on destruction. Readers get copies, so a test can walk them while other threads go on
 * logging.
 */
#pragma once

// Records device-log writes for the length of a test; the file logger's thread writes too.

#include <mutex>
#include <string>
#include <vector>

#include "framework/log/DeviceLog.h"

namespace qxtest {

struct DeviceLine {
    int priority;
    std::string tag;
    std::string text;
};

class DeviceLogRecorder {
public:
    DeviceLogRecorder()
    {
        previous_ = QX::setDeviceLogWriter([this](int priority, std::string_view tag, std::string_view text) {
            std::lock_guard lock(mutex_);
            // The views are copied into strings, since they need not outlive this call.
            lines_.push_back({priority, std::string(tag), std::string(text)});
        });
    }
    ~DeviceLogRecorder() { QX::setDeviceLogWriter(std::move(previous_)); }
    // The installed writer holds this object's address, so a copy would record nothing and would
    // restore the earlier writer a second time.
    DeviceLogRecorder(const DeviceLogRecorder&) = delete;
    DeviceLogRecorder& operator=(const DeviceLogRecorder&) = delete;

    std::vector<DeviceLine> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<DeviceLine> withTag(const std::string& tag) const
    {
        std::vector<DeviceLine> out;
        // lines() takes the lock itself; holding mutex_ here as well would lock a non-recursive
        // mutex twice.
        for (const DeviceLine& l : lines()) {
            if (l.tag == tag) out.push_back(l);
        }
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::vector<DeviceLine> lines_;
    QX::DeviceLogWriter previous_;
};

}  // namespace qxtest
