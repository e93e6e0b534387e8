/*
 * Wraps one GDYDealer as a Deal and offers it through a RulesFamily. The start function refuses
 * setups it can't host and otherwise builds a GDYDeal, which deals at once. The remaining calls go
 * to the dealer, with the scores and the next leader adapted on the way.
 */
#include "servers/game/gandengyan/GDYRules.h"

#include "servers/game/gandengyan/GDYDealer.h"

namespace standin::gdy {
namespace {

// The free table: any size but the playing snapshot's reads as "no hand under way".
constexpr std::size_t kFreeSceneSize = 4;

class GDYDeal : public Deal {
public:
    // d_ is declared before first_ and so built first, which lets the banker be reduced by the
    // dealer's own seat count.
    explicit GDYDeal(const DealSetup& s) : d_(s.ruleWord, s.seed, s.seats), first_(uint16_t(s.banker % d_.seats()))
    {
        d_.Start(first_);
    }
    bool onClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size) override
    {
        return d_.OnClient(chair, sub, data, size);
    }
    std::vector<Outgoing> take() override { return d_.Take(); }
    std::optional<Command> robotMove(uint16_t chair) override { return d_.RobotMove(chair); }
    bool over() const override { return d_.over(); }
    std::vector<double> scores() const override
    {
        // Cut to the seats in play, as the dealer's array has five entries whatever the table
        // size.
        return std::vector<double>(d_.scores().begin(), d_.scores().begin() + d_.seats());
    }
    // The winner leads the next hand.
    uint16_t nextBanker() const override { return d_.winner() == kNobody ? first_ : d_.winner(); }
    std::vector<uint8_t> scene(uint16_t chair) const override { return d_.PlaySnapshot(chair); }
    std::vector<uint8_t> replay(const std::vector<RecordedPlayer>& players) const override
    {
        return d_.ReplayBytes(players);
    }

private:
    GDYDealer d_;
    uint16_t first_;
};

}  // namespace

RulesFamily gdyRules()
{
    RulesFamily f;
    f.start = [](const DealSetup& s) -> std::unique_ptr<Deal> {
        // Checked here because the dealer would clamp a wrong seat count instead of refusing it: 7
        // would become 5.
        if (s.kind != 226 || s.seats < 2 || s.seats > kSeats) return nullptr;
        return std::make_unique<GDYDeal>(s);
    };
    f.freeScene.assign(kFreeSceneSize, 0);
    return f;
}

}  // namespace standin::gdy
