#pragma once

// Where every login-server request of the program connects: one host, port 8200. The start-up sets
// the host from its deployment settings; tests point it at a stand-in on a free port.

#include <cstdint>
#include <string>

namespace missions {

const std::string& LoginServerHost();
uint16_t LoginServerPort();
void SetLoginServer(std::string host, uint16_t port = 8200);

}  // namespace missions
