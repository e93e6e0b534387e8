#pragma once

// The stand-in zipai dealer: one deal of a Huangshi (415) or Daye (417) zipai table for three
// players, played by the rules the client's table expects, every record written field by field at
// its documented offsets (never from the client's structs, so a layout mistake there fails a test
// instead of being mirrored).
//
// The deck is the 80 cards (four of each of the twenty), shuffled from the room's seed. Every chair
// gets 20; the banker's 21st is the liang card, shown to all as the jiang, and comes as two banker-card
// records (flag 0: it flies to the banker; flag 1: it joins the hand). Four equal cards in a hand are
// laid down as ti at once. Then the flow of a turn:
//   - the chair that must play gets the turn notice with the must-play flag and plays a card; a chair
//     whose turn comes without a play gets the notice without it and answers the continue command,
//     after which it turns the next wall card;
//   - a turned card its owner holds three of is a ti; a turned card somebody else holds three of, or
//     anybody's peng of it, is a pao; a played card somebody else holds three of asks that chair to
//     choose pao (103, answered by the client's sub 4); a played card matching a peng is a pao;
//   - else the card is offered: hu to any chair whose hand wins with it (not the one who played it),
//     peng to another chair holding two, chi to the next chair (and, for a turned card, its owner),
//     with the compulsory bi rows; hu before peng before chi, the earlier chair first;
//   - a card nobody takes goes to its owner's played cards when the next wall card is turned; the
//     chair after its owner has the next turn. An empty wall ends the deal drawn.
// A hand wins when all its cards (with the card) form threes (kan, sequences, 1-2-3, 2-7-10, jiao)
// and at most one pair, and its hu-xi with its weaves reaches the variant's threshold. Each loser
// pays 1 + (hu-xi - threshold) / 3, doubled when the winner turned the card himself; scores add to 0.
//
// Every command is checked: a play out of turn, of a card not held or of a kan card, an operation or
// a pao choice that was not offered, a chi whose rows the hand cannot make or that leaves a copy of the
// card without its bi: each is refused and changes nothing.

#include "games/zipai/logic/tagWeaveItem.h"

#include "servers/game/Deal.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace standin::zipai {

constexpr uint16_t kAllChairs = standin::kEveryChair;
constexpr uint16_t kNobody = 0xFFFF;
constexpr int kChairs = 3;

using Counts = std::array<uint8_t, 20>;
using Weave = PaoHuZi::tagWeaveItem;

using standin::Outgoing;
using standin::RecordedPlayer;

struct HandGroups {
    std::vector<Weave> groups;  // the threes, as round-end hand weaves
    uint8_t pair = 0;
    int huXi = 0;
};

class ZipaiDealer {
public:
    ZipaiDealer(uint16_t kind, uint64_t seed);

    uint16_t kind() const { return kind_; }
    int huXiThreshold() const { return kind_ == 417 ? 15 : 10; }
    bool over() const { return phase_ == Phase::Over; }
    const std::array<int64_t, kChairs>& scores() const { return scores_; }
    uint16_t winner() const { return winner_; }

    void Start(uint16_t banker);
    // Returns false when the command was refused.
    bool OnClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size);
    std::vector<Outgoing> Take();

    // What a robot in that chair presses now, by the family's chi and bi searches; nullopt when it
    // has nothing to do.
    std::optional<std::pair<uint16_t, std::vector<uint8_t>>> RobotMove(uint16_t chair) const;
    // Chairs that owe an answer: the one to play or continue, the pao chooser, or open offers.
    std::vector<uint16_t> Waiting() const;

    std::vector<uint8_t> PlaySnapshot(uint16_t chair) const;
    std::vector<uint8_t> ReplayBytes(const std::vector<RecordedPlayer>& players) const;

    // Read-only views for tests.
    const Counts& hand(uint16_t chair) const { return hands_[chair]; }
    const std::vector<Weave>& weaves(uint16_t chair) const { return weaves_[chair]; }
    const std::vector<uint8_t>& played(uint16_t chair) const { return played_[chair]; }
    int wallLeft() const { return static_cast<int>(wall_.size()); }
    uint16_t current() const { return current_; }
    uint8_t jiang() const { return jiang_; }
    uint8_t centreCard() const { return centre_; }
    uint16_t centreChair() const { return centreChair_; }

    // Index 0-19 of a valid card byte.
    static int Index(uint8_t card) { return (card >> 4) * 10 + (card & 0x0F) - 1; }
    // The best way the cards make a winning hand, or nullopt.
    static std::optional<HandGroups> WinningHand(const Counts& cards, uint8_t jiang);

private:
    enum class Phase { Idle, Play, Continue, PaoChoice, Offers, Over };
    struct Offer {
        uint8_t mask = 0;
        bool answered = false;
        uint8_t code = 0;
        uint8_t chiKind = 0, biCount = 0, bi1 = 0, bi2 = 0;
    };

    uint16_t kind_;
    std::mt19937_64 rng_;
    Phase phase_ = Phase::Idle;
    std::vector<uint8_t> wall_;
    std::array<Counts, kChairs> hands_{};
    std::array<std::vector<uint8_t>, kChairs> dealt_;
    std::array<std::vector<Weave>, kChairs> weaves_;
    std::array<std::vector<uint8_t>, kChairs> played_;
    uint16_t banker_ = 0;
    uint8_t jiang_ = 0;
    uint16_t current_ = kNobody;
    uint8_t centre_ = 0;
    uint16_t centreChair_ = kNobody;
    bool centreFromWall_ = false;
    uint16_t paoChair_ = kNobody;
    std::array<Offer, kChairs> offers_{};
    std::array<int64_t, kChairs> scores_{};
    uint16_t winner_ = kNobody;
    std::vector<Outgoing> out_;
    std::vector<std::array<uint8_t, 10>> steps_;

    void send(uint16_t chair, uint16_t sub, std::vector<uint8_t> bytes);
    void step(uint8_t kind, uint16_t chair, uint8_t mask, uint8_t card, uint8_t chiKind = 0, uint8_t biCount = 0,
              uint8_t bi1 = 0, uint8_t bi2 = 0);
    uint16_t next(uint16_t chair) const { return static_cast<uint16_t>((chair + 1) % kChairs); }
    uint8_t& count(uint16_t chair, uint8_t card) { return hands_[chair][Index(card)]; }
    bool canPlay(uint16_t chair) const;
    void mustPlay(uint16_t chair);
    void beginTurn(uint16_t chair);
    void turnWallCard(uint16_t chair);
    void resolveCentre();
    void offerCentre();
    void noTake();
    void pao(uint16_t chair);
    void settleOffers();
    bool applyChi(uint16_t chair, uint8_t chiKind, uint8_t biCount, uint8_t bi1, uint8_t bi2, bool apply);
    void win(uint16_t chair);
    void endDeal(uint16_t winner, const HandGroups* groups);
    uint8_t chiMask(uint16_t chair) const;
};

}  // namespace standin::zipai
