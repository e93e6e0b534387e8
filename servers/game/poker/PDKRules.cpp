/*
 * Plugs the kind 28 dealer into the server's rules table. The start function returns null unless
 * the setup is kind 28 with three seats, and otherwise wraps a dealer in the Deal interface. The
 * wrapper mostly forwards calls; the one thing it keeps itself is the opening seat, which
 * nextBanker falls back on when a hand has no winner.
 */
#include "servers/game/poker/PDKRules.h"

#include "servers/game/poker/PDKDealer.h"

namespace standin::pdk {
namespace {

class PDKDeal : public Deal {
public:
    // The remainder keeps the opening seat within 0 to 2, so a banker of 5 opens at seat 2.
    explicit PDKDeal(const DealSetup& s) : d_(s.ruleWord, s.seed), first_(uint16_t(s.banker % 3))
    {
        d_.Start(first_, s.number);
    }
    bool onClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size) override
    {
        return d_.OnClient(chair, sub, data, size);
    }
    std::vector<Outgoing> take() override { return d_.Take(); }
    std::optional<Command> robotMove(uint16_t chair) override { return d_.RobotMove(chair); }
    bool over() const override { return d_.over(); }
    std::vector<double> scores() const override { return {d_.scores().begin(), d_.scores().end()}; }
    // The winner acts first in the next hand.
    uint16_t nextBanker() const override { return d_.winner() == kNobody ? first_ : d_.winner(); }
    std::vector<uint8_t> scene(uint16_t chair) const override { return d_.Snapshot(chair); }
    std::vector<uint8_t> replay(const std::vector<RecordedPlayer>& players) const override
    {
        return d_.ReplayBytes(players);
    }

private:
    PDKDealer d_;
    uint16_t first_;
};

}  // namespace

RulesFamily pdkRules()
{
    RulesFamily f;
    f.start = [](const DealSetup& s) -> std::unique_ptr<Deal> {
        if (s.kind != 28 || s.seats != 3) return nullptr;
        return std::make_unique<PDKDeal>(s);
    };
    // The free snapshot carries nothing: the table reads an empty body as "no hand under way".
    return f;
}

}  // namespace standin::pdk
