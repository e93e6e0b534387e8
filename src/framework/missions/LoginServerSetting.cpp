#include "framework/missions/LoginServerSetting.h"

namespace missions {

namespace {
std::string& host()
{
    static std::string h = "127.0.0.1";
    return h;
}
uint16_t& port()
{
    static uint16_t p = 8200;
    return p;
}
}  // namespace

const std::string& LoginServerHost() { return host(); }
uint16_t LoginServerPort() { return port(); }
void SetLoginServer(std::string h, uint16_t p)
{
    host() = std::move(h);
    port() = p;
}

}  // namespace missions
