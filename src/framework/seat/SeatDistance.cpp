/*
 * Measures the distance between two seats and turns metres into display text; the overload without
 * a lookup function takes its texts from the script table.
 */
#include "framework/seat/SeatDistance.h"

#include <cstdio>

#include "framework/device/JniFun.h"
#include "framework/seat/GamePlayer.h"
#include "kit/util/ScriptData.h"

namespace QX {

double DistanceBetween(const GamePlayer& a, const GamePlayer& b)
{
    return JniFun::GetTwoPointDistance(float(a.getLatitude()), float(a.getLangtitude()), float(b.getLatitude()),
                                       float(b.getLangtitude()));
}

std::string DistanceText(double metres, const std::function<std::string(const std::string& key)>& text)
{
    char buf[32];
    // Exactly 1000 still reads as metres, while 1500 becomes "1.5".
    if (metres > 1000) {
        std::snprintf(buf, sizeof buf, "%.1lf", metres / 1000);
        return utility::fillPlaceholders(text("GPSTipsKilometre"), {buf});
    }
    // The cast cuts the fraction off instead of rounding, so 999.9 gives "999".
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(metres));
    return utility::fillPlaceholders(text("GPSTipsMetre"), {buf});
}

std::string DistanceText(double metres)
{
    return DistanceText(metres, [](const std::string& key) { return utility::getScriptString(key); });
}

}  // namespace QX
