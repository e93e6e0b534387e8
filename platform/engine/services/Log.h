#pragma once

// The engine's console log: one printf-style line per call, to stderr by default. Every service
// reports bad input through it, naming the file, so a test can capture the line through a sink.
// Safe to call from any thread (the HTTP worker logs too); lines from two threads never interleave.

#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Receives each line without its newline.
using LogSink = std::function<void(std::string_view line)>;

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void vlog(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));

// An empty sink restores stderr. Returns the sink it replaces.
LogSink setLogSink(LogSink sink);

// Drops the lines this thread writes for its lifetime: work done again whose faults were reported
// the first time.
class ScopedLogQuiet {
public:
    ScopedLogQuiet();
    ~ScopedLogQuiet();
    ScopedLogQuiet(const ScopedLogQuiet&) = delete;
    ScopedLogQuiet& operator=(const ScopedLogQuiet&) = delete;
};

// Captures every line for its lifetime and puts the previous sink back when it ends.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    std::vector<std::string> lines() const;
    // Lines that contain every one of the given fragments.
    size_t count(std::initializer_list<std::string_view> fragments) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    LogSink previous_;
};

}  // namespace engine
