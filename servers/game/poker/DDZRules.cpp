/*
 * Puts the dealer behind the host's Deal interface. ddzRules() returns a family whose start
 * function builds one DDZDeal per hand, and its constructor deals at once, so the first records
 * are ready for take() straight away. The other calls pass through to the dealer.
 */
#include "servers/game/poker/DDZRules.h"

#include "servers/game/poker/DDZDealer.h"

namespace standin::ddz {
namespace {

constexpr std::size_t kFreeSceneSize = 57;

class DDZDeal : public Deal {
public:
    explicit DDZDeal(const DealSetup& s) : d_(s.ruleWord, s.seed), firstBidder_(uint16_t(s.banker % 3))
    {
        d_.SetRoomTotals(s.totals);
        d_.Start(firstBidder_, uint16_t(s.number));
    }
    bool onClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size) override
    {
        return d_.OnClient(chair, sub, data, size);
    }
    std::vector<Outgoing> take() override { return d_.Take(); }
    std::optional<Command> robotMove(uint16_t chair) override { return d_.RobotMove(chair); }
    bool over() const override { return d_.over(); }
    // Scores are whole numbers in the dealer and become doubles only here.
    std::vector<double> scores() const override { return {d_.scores().begin(), d_.scores().end()}; }
    // The player who went out first bids first in the next hand.
    uint16_t nextBanker() const override { return d_.winner() == kNobody ? firstBidder_ : d_.winner(); }
    std::vector<uint8_t> scene(uint16_t chair) const override
    {
        // A hand that is over also takes the play snapshot, since only the bidding has its own.
        return d_.bidding() ? d_.CallSnapshot(chair) : d_.PlaySnapshot(chair);
    }
    std::vector<uint8_t> replay(const std::vector<RecordedPlayer>& players) const override
    {
        return d_.ReplayBytes(players);
    }

private:
    DDZDealer d_;
    // Kept for nextBanker, which falls back on it while the hand has no winner.
    uint16_t firstBidder_;
};

}  // namespace

RulesFamily ddzRules()
{
    RulesFamily f;
    f.start = [](const DealSetup& s) -> std::unique_ptr<Deal> {
        // A null result refuses any setup but kind 211 with exactly three seats.
        if (s.kind != 211 || s.seats != 3) return nullptr;
        return std::make_unique<DDZDeal>(s);
    };
    // The free snapshot: its size of zeros, which the table reads as "no deal under way".
    f.freeScene.assign(kFreeSceneSize, 0);
    return f;
}

}  // namespace standin::ddz
