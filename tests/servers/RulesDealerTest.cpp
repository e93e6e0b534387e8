// The rules dealer at a table of stand-in players: it deals when the table is ready, plays every
// stand-in chair to the end of the deal at its own pace and hands the round its scores and replay.

#include "servers/game/RulesDealer.h"
#include "servers/game/mahjong/MahjongRules.h"

#include <gtest/gtest.h>

#include <numeric>

namespace standin {
namespace {

struct Sent {
    int chair;
    uint16_t main, sub;
    std::vector<uint8_t> body;
};

class FakeTable : public DealerTable {
public:
    explicit FakeTable(uint16_t chairs, uint16_t kind = 360) : chairs_(chairs), kind_(kind) {}
    uint16_t index() const override { return 0; }
    uint16_t chairCount() const override { return chairs_; }
    uint16_t kind() const override { return kind_; }
    bool seated(uint16_t chair) const override { return chair < chairs_; }
    bool robot(uint16_t chair) const override { return chair < chairs_ && chair != human; }
    RecordedPlayer player(uint16_t chair) const override { return {1000u + chair, "p" + std::to_string(chair)}; }
    uint32_t ruleWord() const override { return 0x1002; }
    uint32_t dealNumber() const override { return deals + 1; }
    uint64_t seed() const override { return 77 + deals; }
    void send(int chair, uint16_t main, uint16_t sub, const void* body, std::size_t size) override
    {
        const auto* b = static_cast<const uint8_t*>(body);
        sent.push_back({chair, main, sub, std::vector<uint8_t>(b, b + size)});
    }
    void drop(int) override {}
    void setHeartbeat(bool) override {}
    void finishRound(const std::vector<double>& s, std::vector<uint8_t> r) override
    {
        ++deals;
        scores = s;
        replay = std::move(r);
    }
    double now() const override { return clock; }
    void log(const std::string& line) override { logged.push_back(line); }

    int human = -1;
    double clock = 0;
    int deals = 0;
    std::vector<double> scores;
    std::vector<uint8_t> replay;
    std::vector<Sent> sent;
    std::vector<std::string> logged;

private:
    uint16_t chairs_, kind_;
};

// Advances the clock a tenth of a second a tick until the deal ends, at most `seconds` of it.
bool runUntilDealt(RulesDealer& d, FakeTable& t, int before, double seconds)
{
    for (double end = t.clock + seconds; t.clock < end && t.deals == before; t.clock += 0.1) d.onTick(t, t.clock);
    return t.deals > before;
}

TEST(RulesDealer, StandInPlayersPlayADealToItsEndAtTheirOwnPace)
{
    for (uint16_t seats : {2, 3, 4}) {
        SCOPED_TRACE(seats);
        FakeTable t(seats, seats == 2 ? 364 : seats == 3 ? 365 : 360);
        RulesDealer d(mahjong::mahjongRules(), 0.5);
        d.onEvent(t, Dealer::Event::Ready);
        ASSERT_FALSE(t.sent.empty());
        EXPECT_EQ(t.sent.front().sub, 100);  // the start
        // Nothing moves before a stand-in player has thought.
        const std::size_t dealt = t.sent.size();
        d.onTick(t, 0.4);
        EXPECT_EQ(t.sent.size(), dealt);
        ASSERT_TRUE(runUntilDealt(d, t, 0, 600));
        EXPECT_EQ(t.scores.size(), seats);
        EXPECT_DOUBLE_EQ(std::accumulate(t.scores.begin(), t.scores.end(), 0.0), 0.0);
        EXPECT_FALSE(t.replay.empty());
        EXPECT_EQ(d.mismatches(), 0);
        // The next ready deals again.
        d.onEvent(t, Dealer::Event::Ready);
        ASSERT_TRUE(runUntilDealt(d, t, 1, 600));
        // The room end's counters: wins, wins on a discard, tiles dealt in, by chair.
        const auto tally = d.roomTally(0, seats);
        ASSERT_EQ(tally.size(), 8u * seats);
        int wins = 0, onDiscard = 0, dealtIn = 0;
        for (int c = 0; c < seats; ++c) {
            EXPECT_LE(tally[8 * c + 1], tally[8 * c]);
            wins += tally[8 * c], onDiscard += tally[8 * c + 1], dealtIn += tally[8 * c + 2];
        }
        EXPECT_LE(wins, 2);
        EXPECT_EQ(onDiscard, dealtIn);
        d.reset(0);
        EXPECT_EQ(d.roomTally(0, seats), std::vector<uint8_t>(8u * seats, 0));
    }
}

// With no think delay the stand-in players play every move they owe within one tick, up to the
// person's move or the deal's end; nothing is left for the next tick.
TEST(RulesDealer, WithoutAThinkDelayTheStandInPlayersPlayOnUntilThePersonOwes)
{
    for (uint16_t seats : {2, 3, 4}) {
        SCOPED_TRACE(seats);
        FakeTable t(seats, seats == 2 ? 364 : seats == 3 ? 365 : 360);
        t.human = 1;  // chair 0 deals first: a stand-in player owes the first move
        RulesDealer d(mahjong::mahjongRules(), 0);
        d.onEvent(t, Dealer::Event::Ready);
        const std::size_t dealt = t.sent.size();
        d.onTick(t, 0.05);
        ASSERT_GT(t.sent.size(), dealt);
        bool discarded = false;
        for (std::size_t i = dealt; i < t.sent.size(); ++i) discarded |= t.sent[i].sub == 101;
        EXPECT_TRUE(discarded);
        const std::size_t played = t.sent.size();
        d.onTick(t, 0.10);
        EXPECT_EQ(t.sent.size(), played) << "the person owes the next move";
        EXPECT_EQ(d.mismatches(), 0);
    }
}

TEST(RulesDealer, APlayerEnteringGetsTheFreeSceneOrTheDealsSnapshot)
{
    FakeTable t(4);
    t.human = 0;
    RulesDealer d(mahjong::mahjongRules(), 0.5);
    d.onOptions(t, 0);
    ASSERT_EQ(t.sent.size(), 1u);
    EXPECT_EQ(t.sent[0].main, 100);
    EXPECT_EQ(t.sent[0].sub, 101);
    EXPECT_EQ(t.sent[0].body, std::vector<uint8_t>(14, 0));

    d.onEvent(t, Dealer::Event::Ready);
    t.sent.clear();
    d.onOptions(t, 2);
    ASSERT_EQ(t.sent.size(), 1u);
    EXPECT_EQ(t.sent[0].chair, 2);
    EXPECT_GT(t.sent[0].body.size(), 14u);
}

TEST(RulesDealer, CommandsTheRulesRefuseOrWithNoDealAreCountedAndChangeNothing)
{
    FakeTable t(4);
    t.human = 1;
    RulesDealer d(mahjong::mahjongRules(), 0.5);
    const uint8_t tile = 0x11;
    kit::PacketView discard{200, 1, &tile, 1};
    d.onMessage(t, 1, discard);  // no deal yet
    EXPECT_EQ(d.mismatches(), 1);

    d.onEvent(t, Dealer::Event::Ready);
    const std::size_t sent = t.sent.size();
    d.onMessage(t, 1, discard);  // chair 0 deals first: out of turn
    EXPECT_EQ(d.mismatches(), 2);
    EXPECT_EQ(t.sent.size(), sent);
    // A second ready while dealing does not deal again.
    d.onEvent(t, Dealer::Event::Ready);
    EXPECT_EQ(t.sent.size(), sent);
}

TEST(RulesDealer, AResetForgetsTheDealUnderWay)
{
    FakeTable t(3, 365);
    RulesDealer d(mahjong::mahjongRules(), 0);
    d.onEvent(t, Dealer::Event::Ready);
    d.reset(0);
    t.sent.clear();
    for (int i = 0; i < 50; ++i) d.onTick(t, 1.0 + i);
    EXPECT_TRUE(t.sent.empty());
    EXPECT_EQ(t.deals, 0);
}

}  // namespace
}  // namespace standin
