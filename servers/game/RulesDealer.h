#pragma once

// The dealer that plays a family's rules (Deal.h) at every table of a game server: a deal starts
// when every player is ready, the stand-in players answer after a moment's thought, and the round
// ends with the deal's scores and its replay stream. A player who comes back mid-deal gets the
// deal's snapshot as the scene message.

#include "servers/game/Dealer.h"

#include <optional>
#include <unordered_map>

namespace standin {

class RulesDealer : public Dealer {
public:
    RulesDealer(RulesFamily family, double robotThinkSeconds);

    void onEvent(DealerTable& table, Event e) override;
    void onMessage(DealerTable& table, uint16_t chair, const kit::PacketView& message) override;
    void onOptions(DealerTable& table, uint16_t chair) override;
    void onTick(DealerTable& table, double now) override;
    void reset(uint16_t table) override { tables_.erase(table); }
    std::vector<uint8_t> roomTally(uint16_t table, uint16_t chairs) const override;
    // Commands the rules refused.
    int mismatches() const override { return refused_; }
    uint16_t fewestPlayers() const override { return family_.fewestPlayers; }

private:
    struct State {
        std::unique_ptr<Deal> deal;
        uint16_t banker = 0;
        std::optional<double> robotAt;  // when the next stand-in move is due, if one is owed
        std::vector<uint8_t> tally;     // eight counters a chair over the room's deals
    };

    void start(DealerTable& table, State& s);
    void flush(DealerTable& table, State& s);
    void settle(DealerTable& table, State& s);

    RulesFamily family_;
    double think_;
    std::unordered_map<uint16_t, State> tables_;
    int refused_ = 0;
};

}  // namespace standin
