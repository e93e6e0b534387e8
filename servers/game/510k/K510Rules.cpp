#include "servers/game/510k/K510Rules.h"

#include "servers/game/510k/K510Dealer.h"

namespace standin::k510 {
namespace {

class K510Deal : public Deal {
public:
    explicit K510Deal(const DealSetup& s) : d_(s.kind, s.ruleWord, s.seed) { d_.Start(s.banker); }
    bool onClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size) override
    {
        return d_.OnClient(chair, sub, data, size);
    }
    std::vector<Outgoing> take() override { return d_.Take(); }
    std::optional<Command> robotMove(uint16_t chair) override { return d_.RobotMove(chair); }
    bool over() const override { return d_.over(); }
    std::vector<double> scores() const override
    {
        return {d_.scores().begin(), d_.scores().begin() + d_.seats()};
    }
    // The first player out calls first in the next hand.
    uint16_t nextBanker() const override
    {
        return d_.finishOrder().empty() ? 0 : d_.finishOrder().front();
    }
    // The kit hands the table the body alone; the snapshots' sizes tell them apart.
    std::vector<uint8_t> scene(uint16_t chair) const override { return d_.Snapshot(chair).second; }
    std::vector<uint8_t> replay(const std::vector<RecordedPlayer>& players) const override
    {
        return d_.ReplayBytes(players);
    }

private:
    K510Dealer d_;
};

}  // namespace

std::optional<RulesFamily> k510Rules(uint16_t kind)
{
    const K510::Variant* v = K510::VariantOfKind(kind);
    if (!v) return std::nullopt;
    RulesFamily f;
    f.start = [v](const DealSetup& s) -> std::unique_ptr<Deal> {
        if (s.kind != v->kind || s.seats != v->seats) return nullptr;
        return std::make_unique<K510Deal>(s);
    };
    // The free snapshot: the variant's size of zeros, which the table reads as "no deal under way".
    f.freeScene.assign(std::size_t(v->statusFree), 0);
    return f;
}

}  // namespace standin::k510
