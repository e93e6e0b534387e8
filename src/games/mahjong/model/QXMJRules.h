#pragma once

// The mahjong table's words and numbers: rule lines of a rule word, the room's base score or cap,
// the score format, and the round result's texts and marks, all without widgets. Script strings are
// looked up through the kit's table, so every text stays in the resources.

#include "games/mahjong/protocol/QXMJProtocol.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace QXMJ {

struct Variant {
    uint16_t kind = 0;
    uint32_t rule = 0;

    bool has(int bit) const { return bit >= 0 && bit < 32 && ((rule >> bit) & 1u); }
    bool huangShi() const { return kind == 360 || kind == 364 || kind == 365; }
    bool daye() const { return kind == 361; }
    bool yangXin() const { return kind == 362 || kind == 366 || kind == 367; }
    bool dayeOpen() const { return daye() && has(3); }
    bool dayeHuang() const { return daye() && has(4); }
    bool yangXin258() const { return yangXin() && has(1); }
    bool yangXinLuan() const { return yangXin() && has(2); }
    int seats() const { return SeatsOfKind(kind); }
};

// A score as the table writes it: two decimals, one, or none, whichever shows the value exactly.
// The value is rounded to hundredths first, so 2.3 is "2.3" and 8.2 is "8.2".
std::string isLastZeroStr(double value);

// The rule lines of a rule word, in the variant's order (script strings, and the Yangxin cap lines).
std::vector<std::string> RuleLines(const Variant& v);

// The room's base score (or cap, for Huangshi and Daye huang) of a rule word; 0 when no bit names
// one, so a room never shows the previous room's value.
double RoomBaseScore(const Variant& v);
// Whether the base score is shown as a cap ("jiesuanFengDing") rather than a base ("jiesuanDiFen").
bool BaseScoreIsCap(const Variant& v);

// The rules panel's help id of a room: Huangshi red-dragon 12, green-dragon 11, Daye open 31, Daye
// huang 32, Yangxin luan 52, other Yangxin 51; 0 (no picture) for any other rule word.
int HelpIdOf(const Variant& v);

// "played/total", counting a deal about to start: between deals the next one is shown.
std::string PlayCountText(uint32_t played, uint32_t total, bool running);

// One seat of the round result.
struct ResultSeat {
    bool shown = false;
    std::string score;
    std::string info;
    std::string huType;   // picture of the win kind, empty for none
    std::string jinding;  // cap or bao-pei mark, empty for none
    int gross = 0;
};

struct RoundResult {
    std::array<ResultSeat, kMaxChairs> seats{};  // by chair
    int banner = 0;                              // "Image_top" 1 win, 2 loss, 3 all zero, 4 own zero
    // The deal's special gang tiles for the three places: tile and whether it carries the laizi mark
    // (else the pizi mark).
    struct GangPlace {
        uint8_t tile = 0;
        bool laizi = false;
    };
    std::vector<GangPlace> gangPlaces;
};

struct ResultInput {
    Variant variant;
    const GameEnd* end = nullptr;
    uint16_t localChair = kInvalidChair;
    std::array<bool, kMaxChairs> holdsWinTile{};   // the seat kept a winning tile (sub 108)
    std::vector<uint8_t> gangTiles;                // the table's special gang tiles
    uint8_t laizi = 0;
    uint8_t pizi = 0;
    double baseScore = 0;
    // The chair of each view, kInvalidChair for a view without a seat: seats are read in view order.
    std::array<uint16_t, kMaxChairs> chairByView{0, 3, 2, 1};
};

RoundResult BuildRoundResult(const ResultInput& in);

}  // namespace QXMJ
