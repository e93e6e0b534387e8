#pragma once

// The stand-in mahjong dealer: one deal of a Hubei mahjong table, played by the rules the client's
// table expects, with every record built field by field at its documented offsets (never from the
// client's structs, so a layout mistake there fails a test instead of being mirrored).
//
// The wall is the 120 tiles of the three suits and the three dragons, shuffled from the room's seed.
// The pizi is turned from the wall's end and the laizi is the tile after it. Each client sees only its
// own dealt row, a placeholder for anybody else's draw and mask 0 for offers that are not its own.
// Every command is checked: a discard out of turn or not in the hand, or an operation that was not
// offered, is refused and changes nothing.
//
// Conventions the table relies on: the banker's fourteenth tile comes as a draw after the start; a
// single-tile gang is the discard (101), then the result 0x800, then a replacement draw; a non-winner's
// providing chair in the round end is 0xFFFF; a play snapshot leaves the claimable last discard out of
// the discard rows.

#include "servers/game/Deal.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace standin::mahjong {

constexpr uint16_t kAllChairs = standin::kEveryChair;
constexpr uint16_t kNobody = 0xFFFF;

using standin::Outgoing;

struct Meld {
    uint32_t kind = 0;
    uint8_t tile = 0;
    bool open = true;
    uint16_t provider = kNobody;
};

using standin::RecordedPlayer;

class MahjongDealer {
public:
    MahjongDealer(uint16_t kind, uint32_t ruleWord, int players, uint64_t seed);

    int players() const { return players_; }
    bool over() const { return phase_ == Phase::Over; }
    // The deal's result, once over: score change per chair (sums to 0), and the winner or kNobody.
    const std::array<double, 4>& scores() const { return scores_; }
    uint16_t winner() const { return winner_; }
    // Who dealt the winning tile in; the winner itself for a self-drawn win.
    uint16_t winProvider() const { return winProvider_; }

    void Start(uint16_t banker);
    // Returns false when the command was refused.
    bool OnClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size);
    std::vector<Outgoing> Take();

    // What a robot in that chair presses now, as a client command; nullopt when it has nothing to do.
    std::optional<std::pair<uint16_t, std::vector<uint8_t>>> RobotMove(uint16_t chair) const;
    // Chairs that owe an answer: the one to discard, or those with an offer open.
    std::vector<uint16_t> Waiting() const;

    std::vector<uint8_t> PlaySnapshot(uint16_t chair) const;
    // The deal's replay stream (players in chair order).
    std::vector<uint8_t> ReplayBytes(const std::vector<RecordedPlayer>& players) const;

    // Read-only views for tests.
    const std::vector<uint8_t>& hand(uint16_t chair) const { return hands_[chair]; }
    const std::vector<Meld>& melds(uint16_t chair) const { return melds_[chair]; }
    const std::vector<uint8_t>& discards(uint16_t chair) const { return discards_[chair]; }
    const std::vector<uint8_t>& gangRow(uint16_t chair) const { return gangRows_[chair]; }
    int wallLeft() const { return static_cast<int>(wall_.size()); }
    uint16_t current() const { return current_; }
    uint8_t laizi() const { return laizi_; }
    uint8_t pizi() const { return pizi_; }
    bool isSpecialGang(uint8_t tile) const;

    // Exposed for the rules tests: whether these tiles plus the laizi as wild make a winning hand.
    static bool IsWinningHand(const std::vector<uint8_t>& tiles, uint8_t laizi);

private:
    enum class Phase { Idle, Discard, Claims, Over };
    struct Offer {
        uint32_t mask = 0;
        std::vector<uint8_t> gangs;
        bool answered = false;
        uint32_t answer = 0;
        uint8_t answerTile = 0;
    };

    uint16_t kind_;
    uint32_t rule_;
    int players_;
    std::mt19937_64 rng_;
    Phase phase_ = Phase::Idle;
    std::vector<uint8_t> wall_;
    std::array<std::vector<uint8_t>, 4> hands_;
    std::array<std::vector<Meld>, 4> melds_;
    std::array<std::vector<uint8_t>, 4> discards_;
    std::array<std::vector<uint8_t>, 4> gangRows_;  // single-tile gangs laid out, by chair
    std::array<std::vector<uint8_t>, 4> dealt_;
    std::vector<uint8_t> special_;
    uint8_t pizi_ = 0, laizi_ = 0;
    uint8_t dice_[2] = {1, 1};
    uint16_t banker_ = 0;
    uint16_t current_ = kNobody;
    uint8_t drawn_ = 0;               // the current chair's fresh draw, 0 after a claim
    std::array<Offer, 4> offers_{};   // open offers by chair
    uint8_t claimTile_ = 0;
    uint16_t claimFrom_ = kNobody;
    std::array<double, 4> scores_{};
    uint16_t winner_ = kNobody;
    uint16_t winProvider_ = kNobody;
    uint32_t winRights_ = 0;
    uint8_t winTile_ = 0;
    std::vector<Outgoing> out_;
    std::vector<std::array<uint8_t, 10>> steps_;

    void send(uint16_t chair, uint16_t sub, std::vector<uint8_t> bytes);
    void step(uint8_t kind, uint16_t a, uint16_t b, uint32_t code, uint8_t tile);
    uint16_t next(uint16_t chair) const { return static_cast<uint16_t>((chair + 1) % players_); }
    void drawFor(uint16_t chair);
    void ownTurnOffer(uint16_t chair, uint32_t& mask, std::vector<uint8_t>& gangs) const;
    void discard(uint16_t chair, uint8_t tile);
    void win(uint16_t chair, uint16_t provider, uint8_t tile, bool selfDrawn);
    void endDeal();
    bool removeTiles(uint16_t chair, uint8_t tile, int n);
    int count(uint16_t chair, uint8_t tile) const;
};

}  // namespace standin::mahjong
