#include "servers/game/mahjong/MahjongRules.h"

#include "servers/game/mahjong/MahjongDealer.h"

namespace standin::mahjong {
namespace {

class MahjongDeal : public Deal {
public:
    explicit MahjongDeal(const DealSetup& s) : d_(s.kind, s.ruleWord, s.seats, s.seed), banker_(s.banker)
    {
        d_.Start(s.banker);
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
        return {d_.scores().begin(), d_.scores().begin() + d_.players()};
    }
    // The winner deals next; after a drawn deal the banker deals again.
    uint16_t nextBanker() const override { return d_.winner() == kNobody ? banker_ : d_.winner(); }
    std::vector<uint8_t> scene(uint16_t chair) const override { return d_.PlaySnapshot(chair); }
    // The room end counts wins, wins on a discard and tiles dealt in.
    std::array<uint8_t, 8> tally(uint16_t chair) const override
    {
        std::array<uint8_t, 8> t{};
        const uint16_t winner = d_.winner(), provider = d_.winProvider();
        if (winner == kNobody) return t;
        t[0] = chair == winner;
        t[1] = chair == winner && provider != winner;
        t[2] = chair == provider && provider != winner;
        return t;
    }
    std::vector<uint8_t> replay(const std::vector<RecordedPlayer>& players) const override
    {
        return d_.ReplayBytes(players);
    }

private:
    MahjongDealer d_;
    uint16_t banker_;
};

}  // namespace

RulesFamily mahjongRules()
{
    RulesFamily f;
    f.start = [](const DealSetup& s) { return std::make_unique<MahjongDeal>(s); };
    // The free scene: fourteen zero bytes, which the table reads as "no deal under way".
    f.freeScene.assign(14, 0);
    // The fewer-players agreement before a deal: every chair learns who agreed to what. The stand-in
    // room seats its stand-in players in the free chairs, so it never starts short itself.
    f.between = [](uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size) -> std::optional<RulesFamily::Answer> {
        if (sub != 13 || size != 3 || chair > 3) return std::nullopt;
        const uint8_t players = data[1];
        if (players != 2 && players != 3) return std::nullopt;
        return RulesFamily::Answer{127, {uint8_t(chair), uint8_t(chair >> 8), uint8_t(data[0] ? 1 : 0), players,
                                         uint8_t(data[2] ? 1 : 0)}};
    };
    return f;
}

}  // namespace standin::mahjong
