#pragma once

// One deal of a family's rules, as a pure state machine: commands in, game messages out. Each
// family's dealer (servers/game/<family>/) is one; RulesDealer.h hosts them at the game server's
// tables. Header only, so the family libraries need nothing of the game server.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

inline constexpr uint16_t kEveryChair = 0xFFFF;

// A game message (main 200) the deal sends.
struct Outgoing {
    uint16_t chair;  // receiver, or kEveryChair
    uint16_t sub;
    std::vector<uint8_t> bytes;
};

// A seated player as a replay stream names it.
struct RecordedPlayer {
    uint32_t userId = 0;
    std::string nickname;  // GBK
};

// A client command: sub and body.
using Command = std::pair<uint16_t, std::vector<uint8_t>>;

struct DealSetup {
    uint16_t kind = 0;
    uint32_t ruleWord = 0;
    uint16_t seats = 0;
    uint64_t seed = 0;
    uint16_t banker = 0;  // the banker, or the first to act where the family has no banker
    uint32_t number = 1;  // 1 for the room's first deal
    uint16_t table = 0;   // the game server's table (a family may keep what its last deal left)
    std::vector<bool> dealtIn;  // by chair: taking part in this deal (empty: every chair)
    std::vector<double> totals;  // the room's total score by chair before this deal (snapshots carry it)
};

class Deal {
public:
    virtual ~Deal() = default;
    // False when the command was refused; a refused command changes nothing.
    virtual bool onClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size) = 0;
    virtual std::vector<Outgoing> take() = 0;
    // What a robot in that chair presses now; nullopt when it owes nothing.
    virtual std::optional<Command> robotMove(uint16_t chair) = 0;
    virtual bool over() const = 0;
    // Once over: the score change by chair, and who deals next.
    virtual std::vector<double> scores() const = 0;
    virtual uint16_t nextBanker() const = 0;
    // The scene message (main 100 sub 101) for a player who comes back mid-deal.
    virtual std::vector<uint8_t> scene(uint16_t chair) const = 0;
    virtual std::vector<uint8_t> replay(const std::vector<RecordedPlayer>& players) const = 0;
    // Once over: what the room end counts for that chair from this deal (eight counters, the
    // family's own), added up over the room's deals.
    virtual std::array<uint8_t, 8> tally(uint16_t chair) const
    {
        (void)chair;
        return {};
    }
};

// What the game server needs to know of a family.
struct RulesFamily {
    std::function<std::unique_ptr<Deal>(const DealSetup&)> start;  // deals and starts one deal
    std::vector<uint8_t> freeScene;  // the scene message when no deal is under way
    // A table's own free scene where the family has one (else freeScene).
    std::function<std::vector<uint8_t>(uint16_t table)> freeSceneOf;
    // A game message between deals the family answers (to every chair); none: refused.
    struct Answer {
        uint16_t sub;
        std::vector<uint8_t> bytes;
    };
    std::function<std::optional<Answer>(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size)> between;
    // A deal may start with this many players seated, and whoever sits down during it takes part
    // from the next one; 0: every chair must be taken.
    uint16_t fewestPlayers = 0;
};

}  // namespace standin
