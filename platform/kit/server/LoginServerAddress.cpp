/*
 * Holds the login server's host, port and reply timeout in one function-local static, built with
 * its defaults on first use, so callers in other files can read it during static initialisation.
 */
#include "kit/server/LoginServerAddress.h"

#include <cmath>

namespace kit {

namespace {
struct Setting {
    std::string host = "127.0.0.1";
    uint16_t port = kLoginPort;
    double replySeconds = kDefaultReplySeconds;
};
Setting& setting()
{
    static Setting s;
    return s;
}
}  // namespace

const std::string& loginServerHost() { return setting().host; }
uint16_t loginServerPort() { return setting().port; }
void setLoginServer(std::string host, uint16_t port)
{
    setting().host = std::move(host);
    setting().port = port;
}

double loginReplySeconds() { return setting().replySeconds; }
void setLoginReplySeconds(double seconds)
{
    // NaN, infinity, zero and negative values all become 10 seconds.
    setting().replySeconds = std::isfinite(seconds) && seconds > 0 ? seconds : kDefaultReplySeconds;
}

}  // namespace kit
