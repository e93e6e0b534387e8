#include "servers/game/niuniu/NNRules.h"

#include "servers/game/niuniu/NNDealer.h"

#include <map>
#include <memory>

namespace standin::niuniu {
namespace {

constexpr std::size_t kFreeSceneSize = 270;

// What each table's last round left, for the next round's snapshots and the free one between.
using LastRounds = std::map<uint16_t, std::vector<uint8_t>>;

class NNDeal : public Deal {
public:
    NNDeal(const DealSetup& s, std::shared_ptr<LastRounds> lasts)
        : d_(s.ruleWord, s.seed), banker_(uint16_t(s.banker % s.seats)), rule_(s.ruleWord), lasts_(std::move(lasts)),
          table_(s.table)
    {
        std::array<bool, kSeats> playing{};
        for (uint16_t c = 0; c < s.seats && c < kSeats; ++c) playing[c] = s.dealtIn.empty() || (c < s.dealtIn.size() && s.dealtIn[c]);
        seats_ = s.seats;
        // A room's first round has no round before it.
        if (s.number <= 1) lasts_->erase(table_);
        else if (auto it = lasts_->find(table_); it != lasts_->end()) d_.SetPreviousRound(it->second);
        d_.Start(playing, banker_);
    }
    ~NNDeal() override
    {
        if (d_.over()) (*lasts_)[table_] = d_.RoundBlock();
    }
    bool onClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size) override
    {
        return d_.OnClient(chair, sub, data, size);
    }
    std::vector<Outgoing> take() override { return d_.Take(); }
    std::optional<Command> robotMove(uint16_t chair) override { return d_.RobotMove(chair); }
    bool over() const override { return d_.over(); }
    std::vector<double> scores() const override { return {d_.scores().begin(), d_.scores().begin() + seats_}; }
    // A rotating banker passes to the next chair (the next deal skips a chair nobody plays in); a
    // given one stays; a grabbed one is grabbed again.
    uint16_t nextBanker() const override
    {
        const uint16_t now = d_.banker() < seats_ ? d_.banker() : banker_;
        if (rule_ & 0x40) return uint16_t((now + 1) % seats_);
        if (rule_ & 0x10) return 0;
        return now;
    }
    std::vector<uint8_t> scene(uint16_t chair) const override { return d_.Snapshot(chair); }
    std::vector<uint8_t> replay(const std::vector<RecordedPlayer>& players) const override
    {
        return d_.ReplayBytes(players);
    }

private:
    NNDealer d_;
    uint16_t banker_;
    uint32_t rule_;
    std::shared_ptr<LastRounds> lasts_;
    uint16_t table_;
    uint16_t seats_ = kSeats;
};

}  // namespace

RulesFamily niuniuRules()
{
    RulesFamily f;
    auto lasts = std::make_shared<LastRounds>();
    f.start = [lasts](const DealSetup& s) -> std::unique_ptr<Deal> {
        if (s.kind != 26 || s.seats < 2 || s.seats > kSeats) return nullptr;
        return std::make_unique<NNDeal>(s, lasts);
    };
    // Players who sit down during a room take part from the next round.
    f.fewestPlayers = 2;
    // The free snapshot: its size of zeros but for the table's last round in its block.
    f.freeScene.assign(kFreeSceneSize, 0);
    f.freeSceneOf = [lasts](uint16_t table) {
        auto it = lasts->find(table);
        return NNDealer::FreeSnapshot(it == lasts->end() ? std::vector<uint8_t>{} : it->second);
    };
    return f;
}

}  // namespace standin::niuniu
