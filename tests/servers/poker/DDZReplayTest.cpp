// The doudizhu replay read from the stand-in dealer's own stream, and from streams built by hand for
// the cases a dealer does not write: no steps, an unknown step, a chair with no seat, too many players.
#include "games/poker/doudizhu/DDZGameRecord.h"
#include "servers/game/poker/DDZDealer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace standin::ddz;
using DDZ::DDZGameRecord;
using DDZ::DDZGameRecordPlayer;
using DDZ::DDZRecordOperateResult;
using DDZ::DDZReplay;

namespace {

// The record is written through its own StreamValue, so these streams keep the record's layout
// even where the content is odd. It is taken by value, so the test's own record stays as it was.
datastream Written(DDZGameRecord r)
{
    datastream s;
    r.StreamValue(s, true);
    return s;
}

// Chair c gets the user id 100 + c and three cards of one face: chair 1 has 0x04, 0x14 and 0x24.
// No card is in two hands, so a removed card shows whose hand it left.
DDZGameRecord ThreeHands()
{
    DDZGameRecord r;
    for (uint32_t c = 0; c < 3; ++c) {
        DDZGameRecordPlayer p;
        p.userId = 100 + c;
        p.name = "p" + std::to_string(c);
        p.hand = {uint8_t(0x03 + c), uint8_t(0x13 + c), uint8_t(0x23 + c)};
        r.players.push_back(p);
    }
    r.landlord = 1;
    return r;
}

// kind can be set to a value the replay does not know, to make a step that looks like a play and
// must still not be performed.
DDZRecordOperateResult PlayOf(uint16_t chair, std::vector<uint8_t> cards, uint8_t kind = 1)
{
    DDZRecordOperateResult st;
    st.kind = kind;
    st.count = uint8_t(cards.size());
    st.playChair = chair;
    st.type = 1;
    st.cards = cards;
    st.shown = cards;
    return st;
}

DDZRecordOperateResult PassOf(uint16_t chair)
{
    DDZRecordOperateResult st;
    st.kind = 2;
    st.passChair = chair;
    return st;
}

TEST(DDZReplay, PlaysTheDealersHandToTheSameEnd)
{
    DDZDealer d(0x08, 41);
    d.Start(1, 1);
    for (int i = 0; i < 2000 && !d.over(); ++i) {
        auto move = d.RobotMove(d.waiting());
        ASSERT_TRUE(move);
        ASSERT_TRUE(d.OnClient(d.waiting(), move->first, move->second.data(), move->second.size()));
    }
    ASSERT_TRUE(d.over());
    const std::vector<uint8_t> bytes = d.ReplayBytes({{7, "a"}, {8, "b"}, {9, "c"}});
    datastream s(bytes.data(), int(bytes.size()));
    DDZReplay r;
    ASSERT_TRUE(r.Start(s, 8));
    EXPECT_EQ(r.viewerChair(), 1);
    EXPECT_EQ(r.viewOfChair(1), 0);
    EXPECT_EQ(r.chairOfView(0), 1);
    EXPECT_EQ(r.record().landlord, d.landlord());
    EXPECT_EQ(r.hand(d.landlord()).size(), 20u);
    int steps = 0, last = -1;
    while (r.Next()) {
        EXPECT_GE(r.percent(), last);
        last = r.percent();
        ++steps;
    }
    EXPECT_EQ(steps, int(r.record().steps.size()));
    EXPECT_EQ(r.percent(), 100);
    for (uint16_t c = 0; c < 3; ++c) {
        auto want = d.hand(c), got = r.hand(c);
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << "chair " << c;
    }
    // Played again from the start, the same hands.
    r.Restart();
    // The landlord gets back the cards it played on the first run, so Restart() rebuilds the hands
    // as well as the position.
    EXPECT_EQ(r.hand(d.landlord()).size(), 20u);
    EXPECT_EQ(r.percent(), 0);
}

TEST(DDZReplay, HandBuiltStreams)
{
    struct Case {
        const char* what;
        std::vector<DDZRecordOperateResult> steps;
        int players;
        bool starts;
        int performed;              // steps Next() reports
        std::array<size_t, 3> left;  // cards left by chair at the end
    };
    // The cards left follow from three in each hand. In the third case chair 0 plays 0x03, the
    // step of kind 7 is skipped and its 0x04 stays, then chair 1 plays 0x14: two steps performed,
    // with 2, 2 and 3 cards left. In the fourth only chair 2's play counts, since 0xFFFF and 9 are
    // no chairs at this table.
    const Case cases[] = {
        {"no steps: done at once", {}, 3, true, 0, {3, 3, 3}},
        {"a play and a pass", {PlayOf(1, {0x04}), PassOf(2)}, 3, true, 2, {3, 2, 3}},
        {"an unknown step is passed over", {PlayOf(0, {0x03}), PlayOf(1, {0x04}, 7), PlayOf(1, {0x14})}, 3, true, 2, {2, 2, 3}},
        {"a chair with no seat is passed over", {PlayOf(0xFFFF, {0x03}), PassOf(9), PlayOf(2, {0x05})}, 3, true, 1, {3, 3, 2}},
        {"four players", {}, 4, false, 0, {}},
        {"two players", {}, 2, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DDZGameRecord rec = ThreeHands();
        while (int(rec.players.size()) < c.players) rec.players.push_back(rec.players.back());
        rec.players.resize(size_t(c.players));
        rec.steps = c.steps;
        datastream s = Written(rec);
        DDZReplay r;
        ASSERT_EQ(r.Start(s, 0), c.starts);
        if (!c.starts) continue;
        EXPECT_EQ(r.viewerChair(), 0);  // a viewer not among the players
        int performed = 0;
        // Next() passes over steps it cannot perform within one call, so only performed steps are
        // counted. The cap of 10 is above the longest list here and ends a replay that would never
        // stop.
        for (int i = 0; i < 10 && r.Next(); ++i) ++performed;
        EXPECT_EQ(performed, c.performed);
        EXPECT_TRUE(r.ended());
        EXPECT_EQ(r.percent(), 100);
        for (uint16_t ch = 0; ch < 3; ++ch) EXPECT_EQ(r.hand(ch).size(), c.left[ch]) << "chair " << ch;
    }
}

TEST(DDZReplay, TwoPassesClearTheTableAndListsAreCutToTwenty)
{
    DDZGameRecord rec = ThreeHands();
    // The 30 cards are read as 20, and so are the 25 of the play, so the play takes 20 - 20 = 0
    // and leaves the hand empty.
    rec.players[0].hand.assign(30, 0x07);
    rec.steps = {PlayOf(0, std::vector<uint8_t>(25, 0x07)), PassOf(1)};
    datastream s = Written(rec);
    DDZReplay r;
    ASSERT_TRUE(r.Start(s, 100));
    EXPECT_EQ(r.hand(0).size(), 20u);
    ASSERT_TRUE(r.Next());
    EXPECT_EQ(r.hand(0).size(), 0u);
    EXPECT_EQ(r.lastPlay(0).cards.size(), 20u);
    ASSERT_TRUE(r.Next());
    EXPECT_TRUE(r.passed(1));
    EXPECT_FALSE(r.lastPlay(0).empty());

    DDZGameRecord two = ThreeHands();
    two.steps = {PlayOf(0, {0x03}), PassOf(1), PassOf(2)};
    datastream t = Written(two);
    // The same replay object starts again on another stream, so what the first one left on the
    // table has to be gone.
    ASSERT_TRUE(r.Start(t, 0));
    while (r.Next()) {}
    EXPECT_TRUE(r.lastPlay(0).empty());
    EXPECT_FALSE(r.passed(1));
    EXPECT_FALSE(r.passed(2));
}

TEST(DDZReplay, AShortStreamKeepsWhatWasRead)
{
    DDZGameRecord rec = ThreeHands();
    rec.steps = {PlayOf(0, {0x03})};
    datastream full = Written(rec);
    // Tries every length from 0 to one byte short of the whole. A stream cut too early may refuse
    // to start; one that does start must still reach its end within five calls, as the record has
    // a single step.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        datastream s(full.data(), int(cut));
        DDZReplay r;
        if (!r.Start(s, 0)) continue;
        for (int i = 0; i < 5 && r.Next(); ++i) {}
        EXPECT_TRUE(r.ended());
    }
}

}  // namespace
