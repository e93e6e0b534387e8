#pragma once

// Where every login-server request of the program connects: one host, port 8200 unless set. The
// start-up sets both from its deployment settings; tests point them at a stand-in on a free port.
// The requests read the setting each time they connect.

#include <cstdint>
#include <string>

namespace missions {

const std::string& LoginServerHost();
uint16_t LoginServerPort();
void SetLoginServer(std::string host, uint16_t port = 8200);

}  // namespace missions
