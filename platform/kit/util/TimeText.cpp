/*
 * Turns a local time into zero-padded text, taking it from the engine clock when asked for the
 * current one.
 */
#include "kit/util/TimeText.h"

#include <cstdio>

#include "engine/core/Engine.h"

namespace utility {

std::string timeText(const engine::LocalDateTime& t)
{
    char buf[16];
    // The remainders keep both fields to two digits: hour 9, minute 5 gives "09:05".
    std::snprintf(buf, sizeof buf, "%02d:%02d", t.hour % 100, t.minute % 100);
    return buf;
}

std::string getCurrentTimeText()
{
    engine::Engine* eng = engine::Engine::instance();
    return eng ? timeText(eng->clock().localTime()) : std::string();
}

}  // namespace utility
