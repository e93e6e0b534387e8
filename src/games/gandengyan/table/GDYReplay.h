#pragma once

// One stored hand of gandengyan as the record screen hands it over: the players with their start
// hands, the steps, and the trailer (the low byte of the rule word, the first to act). The reader
// refuses a stream it cannot trust whole: a player count outside 1..5, a count or list length that
// is negative or more than the stream holds, a card list longer than a hand, a step naming a chair
// past the players, or no viewer among the players.
//
// The speed of the playback is kept in tenths of a second, so that steps of 0.2 s add up exactly.

#include "games/gandengyan/table/GDYTableModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class datastream;

namespace WBGDY {

struct ReplayPlayer {
    uint32_t userId = 0;
    std::string nickname;  // GBK
    std::string head;
    Cards hand;
};

struct ReplayRecord {
    std::vector<ReplayPlayer> players;
    std::vector<ReplayStep> steps;
    uint8_t rule = 0;
    uint16_t first = kNoChair;
};

std::optional<ReplayRecord> ReadReplay(datastream& s);
// The index of the player with that user id, or -1.
int ReplayViewer(const ReplayRecord& r, uint32_t userId);

class ReplaySpeed {
public:
    static constexpr int kStart = 20, kSlowest = 40, kFastest = 10, kStep = 2;
    // Slower: +0.2 s up to 4 s; true when the timer restarts.
    bool Slower();
    // Faster: -0.2 s; below 1 s it stays at 1 s and the timer is not restarted.
    bool Faster();
    int tenths() const { return tenths_; }
    // The timer's interval: the whole seconds of the step.
    int seconds() const { return tenths_ / 10; }

private:
    int tenths_ = kStart;
};

}  // namespace WBGDY
