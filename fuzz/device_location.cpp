// The location fix the phone side sends: any bytes either parse into a fix with finite, in-range
// coordinates or are refused; a parsed fix written back parses to the same address.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "device/LocationFix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto fix = device::parseLocationJson(text);
    if (!fix) return 0;
    if (!std::isfinite(fix->longitude) || std::fabs(fix->longitude) > 180 || !std::isfinite(fix->latitude) ||
        std::fabs(fix->latitude) > 90)
        std::abort();
    const auto again = device::parseLocationJson(device::makeLocationJson(fix->address, fix->longitude, fix->latitude));
    if (!again || again->address != fix->address) std::abort();
    return 0;
}
