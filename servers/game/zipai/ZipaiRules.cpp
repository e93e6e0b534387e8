#include "servers/game/zipai/ZipaiRules.h"

#include "servers/game/zipai/ZipaiDealer.h"

namespace standin::zipai {
namespace {

class ZipaiDeal : public Deal {
public:
    explicit ZipaiDeal(const DealSetup& s) : d_(s.kind, s.seed), banker_(uint16_t(s.banker % kChairs)) { d_.Start(banker_); }
    bool onClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size) override
    {
        return d_.OnClient(chair, sub, data, size);
    }
    std::vector<Outgoing> take() override { return d_.Take(); }
    std::optional<Command> robotMove(uint16_t chair) override { return d_.RobotMove(chair); }
    bool over() const override { return d_.over(); }
    std::vector<double> scores() const override { return {d_.scores().begin(), d_.scores().end()}; }
    // The winner deals next; after a drawn deal the banker deals again.
    uint16_t nextBanker() const override { return d_.winner() == kNobody ? banker_ : d_.winner(); }
    std::vector<uint8_t> scene(uint16_t chair) const override { return d_.PlaySnapshot(chair); }
    std::vector<uint8_t> replay(const std::vector<RecordedPlayer>& players) const override
    {
        return d_.ReplayBytes(players);
    }

private:
    ZipaiDealer d_;
    uint16_t banker_;
};

}  // namespace

RulesFamily zipaiRules()
{
    RulesFamily f;
    f.start = [](const DealSetup& s) -> std::unique_ptr<Deal> {
        // The deal is for three players: a table of another size has chairs the deal never serves.
        if ((s.kind != 415 && s.kind != 417) || s.seats != kChairs) return nullptr;
        return std::make_unique<ZipaiDeal>(s);
    };
    // The free scene carries nothing: the table reads any snapshot but the play one as free.
    return f;
}

}  // namespace standin::zipai
