/*
 * Formats a printf-style message and hands it to one process-wide sink, or to stderr while no sink
 * is set.
 */
#include "engine/core/CoreLog.h"

#include <cstdarg>
#include <cstdio>

namespace engine {

namespace {
std::function<void(const std::string&)>& sink()
{
    static std::function<void(const std::string&)> s;
    return s;
}
}  // namespace

void coreLog(const char* fmt, ...)
{
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    // vsnprintf returns the full length even when it cuts: 1500 characters give n = 1500, but only
    // 1023 are kept.
    std::string line(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
    if (sink())
        sink()(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void setCoreLogSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

}  // namespace engine
