/*
 * Formats each message in vlog() and passes the finished line to emit(), which gives it to the
 * current sink or, with none set, to stderr. The sink and its mutex are shared by all threads,
 * while the quiet count belongs to each thread. ScopedLogCapture works by swapping its own sink in
 * and the old one back, so nested captures must end in reverse order.
 */
#include "engine/services/Log.h"

#include <cstdio>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
};

// A count rather than a flag, so that an inner ScopedLogQuiet ending does not end the outer one.
thread_local int t_quiet = 0;

LogState& state()
{
    static LogState s;
    return s;
}

void emit(std::string_view line)
{
    LogState& s = state();
    // Held while the sink runs, so a sink must not log: the mutex is not recursive.
    std::lock_guard lock(s.mutex);
    if (s.sink) {
        s.sink(line);
    } else {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

}  // namespace

void vlog(const char* fmt, va_list args)
{
    if (t_quiet > 0) return;
    char small[512];
    // The first vsnprintf uses up its list, and a long line needs args again for the second.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) {
        emit("log: bad format string");
        return;
    }
    // n leaves out the terminator: 511 characters fit in the buffer, 512 do not.
    if (static_cast<size_t>(n) < sizeof small) {
        emit(std::string_view(small, static_cast<size_t>(n)));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, args);
    big.resize(static_cast<size_t>(n));
    emit(big);
}

void log(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    vlog(fmt, args);
    va_end(args);
}

LogSink setLogSink(LogSink sink)
{
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    LogSink old = std::move(s.sink);
    s.sink = std::move(sink);
    return old;
}

ScopedLogQuiet::ScopedLogQuiet() { ++t_quiet; }

ScopedLogQuiet::~ScopedLogQuiet() { --t_quiet; }

ScopedLogCapture::ScopedLogCapture()
{
    previous_ = setLogSink([this](std::string_view line) {
        std::lock_guard lock(mutex_);
        // The view points into vlog()'s buffer, so the text is copied.
        lines_.emplace_back(line);
    });
}

ScopedLogCapture::~ScopedLogCapture()
{
    setLogSink(std::move(previous_));
}

std::vector<std::string> ScopedLogCapture::lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

size_t ScopedLogCapture::count(std::initializer_list<std::string_view> fragments) const
{
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const std::string& line : lines_) {
        bool all = true;
        for (std::string_view p : fragments) {
            if (line.find(p) == std::string::npos) {
                all = false;
                break;
            }
        }
        if (all) ++n;
    }
    return n;
}

void ScopedLogCapture::clear()
{
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
