#pragma once

// The dealer that plays a scenario file (Scenario.h): each table event or client record starts the
// block written for it, one table at a time.

#include "servers/game/Dealer.h"
#include "servers/game/Scenario.h"

#include <deque>
#include <unordered_map>

namespace standin {

class ScenarioDealer : public Dealer {
public:
    explicit ScenarioDealer(Scenario scenario) : scenario_(std::move(scenario)) {}

    void onEvent(DealerTable& table, Event e) override;
    void onMessage(DealerTable& table, uint16_t chair, const kit::PacketView& message) override;
    void onTick(DealerTable& table, double now) override { run(table, now); }
    void reset(uint16_t table) override;
    int mismatches() const override { return mismatches_; }

private:
    struct Pending {
        ScenarioBlock::Event kind;
        uint16_t sub = 0;
    };
    struct State {
        const ScenarioBlock* block = nullptr;
        std::size_t step = 0;
        double resumeAt = 0;
        bool expecting = false;
        std::deque<Pending> events;
        unsigned resets = 0;
    };

    void fire(DealerTable& table, Pending e);
    void run(DealerTable& table, double now);

    Scenario scenario_;
    std::unordered_map<uint16_t, State> tables_;  // references stay valid as tables are added
    int mismatches_ = 0;
};

}  // namespace standin
