#pragma once

// The game servers' log line: "standin game KIND/SERVER: ..." on stderr, unless quiet.

#include "servers/core/Log.h"
#include "servers/game/GameService.h"

#include <cstdarg>
#include <cstdio>

namespace standin {

// A C variadic with the format checked at every call, so a wrong argument is a compile error.
[[gnu::format(printf, 2, 3)]] inline void logLine(const GameConfig& c, const char* fmt, ...)
{
    if (quiet()) return;
    std::fprintf(stderr, "standin game %u/%u: ", c.kindId, c.serverId);
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stderr, fmt, args);
    va_end(args);
    std::fputc('\n', stderr);
}

}  // namespace standin
