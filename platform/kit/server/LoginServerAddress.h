#pragma once

// Where the login-server requests connect and how long each waits for its reply. A request that
// follows the setting reads it each time it connects, so a host set after the screens are built
// still reaches every request.

#include <cstdint>
#include <string>

namespace kit {

inline constexpr uint16_t kLoginPort = 8200;
// The sign-in screen's loading view gives up after this long; a request waits as long.
inline constexpr double kDefaultReplySeconds = 10.0;

const std::string& loginServerHost();
uint16_t loginServerPort();
void setLoginServer(std::string host, uint16_t port = kLoginPort);

double loginReplySeconds();
// Values that are not a positive number of seconds give the default back.
void setLoginReplySeconds(double seconds);

}  // namespace kit
