// Random replies into the login-server requests' handlers. Input: u16 sub selector, then the body.

#include "kit/server/CGPLoginMission.h"
#include "kit/server/CGPPublicNoticMission.h"
#include "kit/server/CGUserInGameServerInfo.h"

#include <cstring>

namespace {
// The input's selector is reduced modulo this table's length, so 9 picks entry 1, which is 101.
const uint16_t kSubs[] = {100, 101, 102, 103, 110, 111, 305, 501};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    // The three handlers are static, so they are built once and whatever state they keep carries
    // over from one input to the next.
    static CGPLoginMission login("127.0.0.1");
    static CGUserInGameServerInfo inGame("127.0.0.1");
    static CGPPublicNoticMission notice("127.0.0.1");
    uint16_t sel = 0;
    std::memcpy(&sel, data, 2);
    kit::PacketView v{1, kSubs[sel % (sizeof kSubs / sizeof kSubs[0])], data + 2, size - 2};
    login.receive(v);
    inGame.receive(v);
    notice.receive(v);
    return 0;
}
