#pragma once

// A kind's game: what its tables do with the game messages of main 200 and the table events they
// follow. The game server keeps links, seats, ready states, rooms and scores; a dealer plays the
// game on top. The scenario player (ScenarioDealer.h) is one; a family's own dealer lives under
// servers/game/<family>/ and is installed with GameService::setDealer.

#include "kit/net/PacketCodec.h"
#include "servers/game/Deal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

// One table as its dealer reaches it. Valid only during the call it is passed to.
class DealerTable {
public:
    virtual ~DealerTable() = default;
    virtual uint16_t index() const = 0;
    virtual uint16_t chairCount() const = 0;
    virtual uint16_t kind() const = 0;
    virtual bool seated(uint16_t chair) const = 0;
    virtual bool robot(uint16_t chair) const = 0;
    virtual RecordedPlayer player(uint16_t chair) const = 0;
    // The room's rule word and its deal under way (1 for the first), 0 outside a room.
    virtual uint32_t ruleWord() const = 0;
    virtual uint32_t dealNumber() const = 0;
    // The room's total score by chair before the deal under way (none outside a room).
    virtual std::vector<double> roomTotals() const { return {}; }
    // The same for the same room and deal, so a room's deals can be dealt again.
    virtual uint64_t seed() const = 0;
    // To one chair, or with chair -1 to every player at the table.
    virtual void send(int chair, uint16_t main, uint16_t sub, const void* body, std::size_t size) = 0;
    virtual void drop(int chair) = 0;  // closes the link of one chair or (-1) of all
    virtual void setHeartbeat(bool on) = 0;
    // Ends the round with a score by chair: scores, the deal record with its replay stream and the
    // room's round count. The room may end with it, which resets the table (Dealer::reset) before
    // this returns.
    virtual void finishRound(const std::vector<double>& scores, std::vector<uint8_t> replay = {}) = 0;
    virtual double now() const = 0;
    virtual void log(const std::string& line) = 0;
};

// Every call runs on the loop thread; one dealer serves every table of its game server, so it keeps
// its state by table index.
class Dealer {
public:
    enum class Event {
        Seated,   // every chair is taken
        Ready,    // every player is ready: a round starts
        Options,  // a player sent the game options (frame sub 1)
    };
    virtual ~Dealer() = default;
    virtual void onEvent(DealerTable& table, Event e) = 0;
    virtual void onMessage(DealerTable& table, uint16_t chair, const kit::PacketView& message) = 0;
    // The player in that chair sent the game options (frame sub 1): it has entered the table and waits
    // for the scene message.
    virtual void onOptions(DealerTable& table, uint16_t chair)
    {
        (void)chair;
        onEvent(table, Event::Options);
    }
    virtual void onTick(DealerTable& table, double now) {}
    // What the room end shows of each chair's deals: eight counters a chair, the family's own.
    virtual std::vector<uint8_t> roomTally(uint16_t table, uint16_t chairs) const
    {
        (void)table;
        return std::vector<uint8_t>(std::size_t(8) * chairs, 0);
    }
    // The table's room ended or the table emptied: forget what was under way there.
    virtual void reset(uint16_t table) {}
    // Messages that did not match what the dealer expected (tests look at it).
    virtual int mismatches() const { return 0; }
    // Players a round may start with while chairs are still free (0: every chair taken).
    virtual uint16_t fewestPlayers() const { return 0; }
};

}  // namespace standin
