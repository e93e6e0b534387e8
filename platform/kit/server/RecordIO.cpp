#include "kit/server/RecordIO.h"

#include "kit/records/CMD_Private.h"

namespace kit {

namespace {
// More chairs than any table has; the counts of a stream are bounded by it.
constexpr uint32_t kMaxChairsInStream = 100;
}  // namespace

bool readPrivateRoomInfo(const uint8_t* data, std::size_t size, CMD_GF_Private_Room_Info& out)
{
    StreamReader r(data, size);
    CMD_GF_Private_Room_Info v;
    r.read(v.cbByte0);
    r.read(v.bGameTypeIdex);
    r.read(v.bGameRuleIdex);
    r.read(v.bStartGame);
    r.read(v.dwPlayCout);
    r.read(v.dwRoomNum);
    r.read(v.dwCreateUserID);
    r.read(v.dwPlayTotal);
    r.read(v.cbByte23);
    r.read(v.cbByte24);
    r.read(v.cbByte25);
    r.read(v.cbPayType);
    r.readVector(v.kIntValue0, kMaxChairsInStream);
    r.readVector(v.kTotalScore, kMaxChairsInStream);
    r.readVector(v.kIntValue1, kMaxChairsInStream);
    r.readVector(v.kUserID, kMaxChairsInStream);
    if (!r.ok()) return false;
    out = std::move(v);
    return true;
}

bool readPrivateEndInfo(const uint8_t* data, std::size_t size, CMD_GF_Private_End_Info& out)
{
    StreamReader r(data, size);
    CMD_GF_Private_End_Info v;
    r.readVector(v.lPlayerWinLose, kMaxChairsInStream);
    r.readVector(v.cbPlayerFlag, kMaxChairsInStream);
    r.readVector(v.kPlayerScore, kMaxChairsInStream);
    if (!r.ok()) return false;
    out = std::move(v);
    return true;
}

}  // namespace kit
