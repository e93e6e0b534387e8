#include "kit/server/RecordIO.h"

#include <climits>
#include <initializer_list>

#include "kit/records/CMD_Private.h"

namespace kit {

namespace {

// More chairs than any table has; the counts of a stream are bounded by it.
constexpr std::size_t kMaxChairsInStream = 100;

bool withinChairs(std::initializer_list<std::size_t> counts)
{
    for (std::size_t n : counts)
        if (n > kMaxChairsInStream) return false;
    return true;
}

// The stream copies the body; a count past its end makes the read fall short, so only the bytes
// that are there are ever taken.
bool streamOf(const uint8_t* data, std::size_t size, datastream& out)
{
    if (data == nullptr || size > INT_MAX) return false;
    out = datastream(data, static_cast<int>(size));
    return true;
}

}  // namespace

bool readPrivateRoomInfo(const uint8_t* data, std::size_t size, CMD_GF_Private_Room_Info& out)
{
    datastream s;
    CMD_GF_Private_Room_Info v;
    if (!streamOf(data, size, s) || !records::ReadRoomInfo(s, v)) return false;
    if (!withinChairs({v.kIntValue0.size(), v.kTotalScore.size(), v.kIntValue1.size(), v.kUserID.size()}))
        return false;
    out = std::move(v);
    return true;
}

bool readPrivateEndInfo(const uint8_t* data, std::size_t size, CMD_GF_Private_End_Info& out)
{
    datastream s;
    CMD_GF_Private_End_Info v;
    if (!streamOf(data, size, s) || !records::ReadEndInfo(s, v)) return false;
    if (!withinChairs({v.lPlayerWinLose.size(), v.cbPlayerFlag.size(), v.kPlayerScore.size()})) return false;
    out = std::move(v);
    return true;
}

}  // namespace kit
