#pragma once

// A stored niuniu round as the record screen hands it over (byte stream): every player's cards and
// hand type, for the round detail panel. At most six players are read and a hand is always five
// bytes: a short one is padded with no card, a longer one cut.

#include "kit/records/datastream.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace NUINUI {

struct KTNNGameRecordPlayer {
    uint32_t userId = 0;
    std::string nickname;  // as stored (GBK from the server)
    std::string headUrl;
    std::array<uint8_t, 5> cards{};
    uint8_t type = 0;
};

struct KTNNGameRecord {
    std::vector<KTNNGameRecordPlayer> players;
    std::array<uint32_t, 3> values{};  // kept, not shown
    uint8_t last = 0;
};

// False when the stream ends before the first player; what was read stays.
bool DecodeRoundRecord(datastream& s, KTNNGameRecord& out);
// The stream the stand-in dealer writes (the same layout), for tests and the dealer.
std::vector<uint8_t> EncodeRoundRecord(const KTNNGameRecord& r);

}  // namespace NUINUI
