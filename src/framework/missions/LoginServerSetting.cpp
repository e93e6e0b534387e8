/*
 * Forwards the login-server host and port to the setting kept in kit, so this layer holds no copy.
 */
#include "framework/missions/LoginServerSetting.h"

#include "kit/server/LoginServerAddress.h"

namespace missions {

const std::string& LoginServerHost() { return kit::loginServerHost(); }
uint16_t LoginServerPort() { return kit::loginServerPort(); }
void SetLoginServer(std::string h, uint16_t p) { kit::setLoginServer(std::move(h), p); }

}  // namespace missions
