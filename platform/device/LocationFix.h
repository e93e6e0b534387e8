#pragma once

// The location fix as the phone sends it: a JSON object whose "address", "longitude" and
// "latitude" members are texts ({"address":"...","longitude":"113.26","latitude":"23.12"}).

#include <optional>
#include <string>
#include <string_view>

namespace device {

struct LocationFix {
    std::string address;
    std::string longitudeText;
    std::string latitudeText;
    double longitude = 0;
    double latitude = 0;
};

// Empty for text that is no JSON object, lacks one of the three texts, or whose coordinates are not
// finite numbers within -180..180 and -90..90.
std::optional<LocationFix> parseLocationJson(std::string_view json);

// The JSON the phone would send for a fix; coordinates written with six decimals.
std::string makeLocationJson(const std::string& address, double longitude, double latitude);

}  // namespace device
