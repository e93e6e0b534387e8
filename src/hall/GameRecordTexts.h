#pragma once

// What the record screen computes from the stored records before it touches a widget: the game of
// each tab, the score and time texts, the game picture of a kind, where the seats' names sit, the
// niuniu view's compaction of seats and scores, and its fold state. Plain functions and one small
// class, so every rule is tested without a scene.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/records/PrivateRandRecord.h"

namespace hall {

inline constexpr int kRecordTabs = 16;
// The game kind of each tab of the left list, by tab index (the tab's tag). Niuniu, which the
// creation panel offers while the hall allows it, comes last.
inline constexpr std::array<uint16_t, kRecordTabs> kRecordTabKinds = {217, 360, 364, 365, 362, 361, 251, 253,
                                                                      415, 211, 226, 28,  366, 367, 417, 26};
// The rows of the room list and of the deal view have widgets for this many seats.
inline constexpr std::size_t kRecordRowSeats = 5;
// The niuniu view's rows and header have this many.
inline constexpr std::size_t kNiuniuSeats = 6;
inline constexpr uint16_t kNiuniuKind = 26;
// Ids below this are no player's: asking for their records is pointless.
inline constexpr uint32_t kFirstUserId = 9999;

// A total or a deal score: "+12.50" / "-0.50" when it has cents, else "+   5", "-   3", "   0".
std::string recordScoreText(double v);
// "2024- 5- 1\n 9: 5: 3": every field but the year right-aligned in two places.
std::string recordTimeText(const systemtime& t);
// A niuniu deal score on its character map: "/" (drawn as plus) for a win, "." (drawn as minus)
// otherwise, then the score text without its blanks and sign, which the map has no cells for.
std::string niuniuScoreText(double v);
// The picture of a game kind in the room list (the Daye zipai picture for any kind not listed).
std::string recordGamePicture(uint32_t kindId);
// How far the name and score labels of a room row move down for its number of seated players.
float recordSeatDrop(int seated);

// The niuniu view's seats: those with a user id above 0 move to the front in their order, each with
// its nickname, per-seat value and total. Vectors of unequal length are filled with defaults first,
// so every seat keeps its own fields.
void compactNiuniuSeats(tagPrivateRandTotalRecordEX& room);
// A niuniu deal's scores among its first six: the non-zero ones move to the front in their order,
// unless none of them lies at or past the number of named seats already.
void compactNiuniuDealScores(std::vector<double>& scores, std::size_t namedSeats);

// Which niuniu deals are unfolded under their rows, and the one detail request that may be under way.
class RecordFolds {
public:
    enum class Click { Busy, Wait, Unfold, Fold, FoldAndRemove };

    void reset(std::size_t deals);
    // The list position of deal j's row: j plus the details shown above it.
    int position(std::size_t deal) const;
    // A click on deal j's arrow (position() is taken before the click). Busy: another deal's
    // detail is still awaited. Wait: its own is, nothing to do. Unfold: ask for its detail.
    // FoldAndRemove: its detail comes off the list just after the row; Fold: it was never shown
    // (no table draws it), only the arrow turns back.
    Click click(std::size_t deal);
    // The awaited detail came: whether the list now shows it under the row.
    void arrived(bool shown);
    bool pending() const { return pending_; }
    int pendingDeal() const { return pendingDeal_; }
    int pendingPosition() const { return pendingPosition_; }
    bool expanded(std::size_t deal) const { return deal < expanded_.size() && expanded_[deal]; }
    bool shown(std::size_t deal) const { return deal < shown_.size() && shown_[deal]; }

private:
    std::vector<bool> expanded_;
    std::vector<bool> shown_;  // the detail is in the list under the row
    bool pending_ = false;
    int pendingDeal_ = -1;
    int pendingPosition_ = -1;
};

}  // namespace hall
