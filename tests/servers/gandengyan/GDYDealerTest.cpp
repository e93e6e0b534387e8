// The stand-in gandengyan dealer: whole hands played by its robots add up, every record it sends
// reads back through the table's own decoders, and what the rules do not allow is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "games/gandengyan/table/GDYProtocol.h"
#include "games/gandengyan/table/GDYReplay.h"
#include "kit/records/datastream.h"
#include "servers/game/gandengyan/GDYDealer.h"
#include "servers/game/gandengyan/GDYRules.h"

namespace {

using standin::gdy::GDYDealer;
using standin::gdy::kNobody;

std::vector<uint8_t> PlayCommand(const std::vector<uint8_t>& cards, const std::vector<uint8_t>& values)
{
    // The record is one count byte, 27 bytes for cards from offset 1 and 27 for their values from
    // offset 28, which makes 55. Neither list may exceed 27 entries: more cards would run into the
    // values, and more values would run past the end.
    std::vector<uint8_t> b(55, 0);
    b[0] = uint8_t(cards.size());
    std::copy(cards.begin(), cards.end(), b.begin() + 1);
    std::copy(values.begin(), values.end(), b.begin() + 28);
    return b;
}

// Plays the hand with robots in every chair; every record must decode.
void PlayOut(GDYDealer& d, int& draws, int& newTurns)
{
    // The limit of 5000 moves turns a hand that never ends into a failure at the last check.
    // Records are taken before each move, so those of the winning move stay queued for the caller.
    for (int i = 0; i < 5000 && !d.over(); ++i) {
        for (const auto& o : d.Take()) {
            switch (o.sub) {
            case 100: ASSERT_TRUE(WBGDY::DecodeGameStart(o.bytes.data(), o.bytes.size())); break;
            case 101: ASSERT_TRUE(WBGDY::DecodeOutCard(o.bytes.data(), o.bytes.size())); break;
            case 102: ASSERT_TRUE(WBGDY::DecodePassCard(o.bytes.data(), o.bytes.size())); break;
            case 103: ++draws; ASSERT_TRUE(WBGDY::DecodeSendCard(o.bytes.data(), o.bytes.size())); break;
            case 104: ++newTurns; ASSERT_TRUE(WBGDY::DecodeGameLete(o.bytes.data(), o.bytes.size())); break;
            // The hand's end, sub 105, also lands here, since it must not appear while the hand is
            // still going.
            default: FAIL() << "sub " << o.sub;
            }
        }
        const uint16_t c = d.waiting();
        ASSERT_NE(c, kNobody);
        // The robot's move is a command number with its bytes. It goes in through OnClient, so it
        // must pass the same checks as a player's command.
        auto move = d.RobotMove(c);
        ASSERT_TRUE(move);
        ASSERT_TRUE(d.OnClient(c, move->first, move->second.data(), move->second.size())) << "chair " << c;
    }
    ASSERT_TRUE(d.over());
}

TEST(GDYDealer, RobotsPlayWholeHandsWhoseScoresAddUpAndWhoseRecordsRead)
{
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // Odd seeds play under rule 0x40 and even ones under 0x04, and the first chair moves with
        // the seed: seed 7 gives rule 0x40 and chair 2.
        const uint32_t rule = seed % 2 ? 0x40 : 0x04;
        GDYDealer d(rule, seed);
        d.Start(uint16_t(seed % 5));
        int draws = 0, newTurns = 0;
        PlayOut(d, draws, newTurns);
        // A fatal check inside PlayOut leaves that function alone, so the test has to stop itself
        // here.
        if (HasFatalFailure()) return;
        // The winning play, then the hand's end.
        auto out = d.Take();
        ASSERT_EQ(out.size(), 2u);
        ASSERT_EQ(out[0].sub, 101);
        ASSERT_EQ(out[1].sub, 105);
        auto end = WBGDY::DecodeGameEnd(out[1].bytes.data(), out[1].bytes.size());
        ASSERT_TRUE(end);
        EXPECT_EQ(std::accumulate(end->scores.begin(), end->scores.end(), 0), 0);
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(end->scores[c], d.scores()[c]);
            EXPECT_EQ(end->left[c].size(), d.hand(uint16_t(c)).size());
            if (c != d.winner()) {
                // A loser pays the cards left times the multiple, doubled when its spring mark is
                // set. Three cards at multiple 2 cost 6, or 12 with the mark.
                EXPECT_EQ(end->scores[c], -int(d.hand(uint16_t(c)).size()) * d.multiple() * (end->spring[c] ? 2 : 1));
            }
        }
        EXPECT_TRUE(d.hand(d.winner()).empty());
        EXPECT_EQ(end->multiple, d.multiple());
        // The replay stream reads back whole through the table's reader.
        std::vector<standin::RecordedPlayer> players(5);
        for (uint32_t c = 0; c < 5; ++c) players[c] = {10000 + c, "p" + std::to_string(c)};
        auto bytes = d.ReplayBytes(players);
        datastream s(bytes.data(), int(bytes.size()));
        auto r = WBGDY::ReadReplay(s);
        ASSERT_TRUE(r);
        // Bytes left over would mean that the writer and the reader disagree about the layout,
        // even if the fields looked right.
        EXPECT_EQ(s.remaining(), 0u);
        ASSERT_EQ(r->players.size(), 5u);
        EXPECT_EQ(r->players[3].userId, 10003u);
        EXPECT_EQ(r->players[3].hand.size(), 5u);
        EXPECT_EQ(r->first, seed % 5);
        // The comparison covers the low byte of the rule, which holds both values used here in
        // full.
        EXPECT_EQ(r->rule, rule & 0xFF);
        // Step kinds 3 and 4 in the replay must match the draw and new turn records, subs 103 and
        // 104, that PlayOut counted as they were sent.
        EXPECT_EQ(std::count_if(r->steps.begin(), r->steps.end(), [](const auto& st) { return st.kind == 3; }), draws);
        EXPECT_EQ(std::count_if(r->steps.begin(), r->steps.end(), [](const auto& st) { return st.kind == 4; }), newTurns);
    }
}

TEST(GDYDealer, RefusesWhatTheRulesDoNotAllow)
{
    GDYDealer d(0, 7);
    d.Start(0);
    // Emptying the queue now lets the later check for an empty Take() show that the refused
    // commands sent nothing.
    d.Take();
    const auto hand = d.hand(0);
    const std::vector<uint8_t> pass(55, 0);
    // A pass on a lead, a command out of turn, the test panel's pick, a short record.
    EXPECT_FALSE(d.OnClient(0, 2, pass.data(), pass.size()));
    // The low four bits of a card are its value, so card 0x37 would be played as 7.
    auto single = PlayCommand({hand[0]}, {uint8_t(hand[0] & 0x0F)});
    EXPECT_FALSE(d.OnClient(1, 1, single.data(), single.size()));
    const uint8_t pick = hand[0];
    EXPECT_FALSE(d.OnClient(0, 12, &pick, 1));
    // The same play is given one byte short of the 55 that a full record needs.
    EXPECT_FALSE(d.OnClient(0, 1, single.data(), 54));
    // Cards not held; a count of 255 or 0; a reading the cards cannot have.
    uint8_t notHeld = 0;
    // The loop keeps the last match: a card from the deck list that chair 0 lacks and that IsWang
    // rejects.
    for (uint8_t c : WBGDY::CGDYGameLogic::m_cbCardData)
        if (std::find(hand.begin(), hand.end(), c) == hand.end() && !WBGDY::CGDYGameLogic::IsWang(c)) notHeld = c;
    auto foreign = PlayCommand({notHeld}, {uint8_t(notHeld & 0x0F)});
    EXPECT_FALSE(d.OnClient(0, 1, foreign.data(), foreign.size()));
    auto big = single;
    // 255 claims far more cards than the 27 places in the record.
    big[0] = 255;
    EXPECT_FALSE(d.OnClient(0, 1, big.data(), big.size()));
    big[0] = 0;
    EXPECT_FALSE(d.OnClient(0, 1, big.data(), big.size()));
    EXPECT_TRUE(d.Take().empty());
    // After all the refusals chair 0 must still be on turn with its hand unchanged, which is
    // checked next.
    EXPECT_EQ(d.waiting(), 0);
    EXPECT_EQ(d.hand(0), hand);
    // The robot's own lead is taken.
    auto move = d.RobotMove(0);
    ASSERT_TRUE(move);
    EXPECT_TRUE(d.OnClient(0, move->first, move->second.data(), move->second.size()));
}

TEST(GDYDealer, JudgesAnswersByValue)
{
    GDYDealer d(0, 3);
    d.Start(0);
    struct Case {
        uint8_t lastType;
        std::vector<uint8_t> last;
        uint8_t type;
        std::vector<uint8_t> values;
        bool beats;
    };
    // The table's play is set through a lead of the dealer itself below; here the rule alone.
    (void)d;
    // Each row gives the play on the table, the answer and whether it wins. A single 5 falls to 6
    // or 2 but not to 7, and a run needs the same length, one step higher: 4 5 6 falls to 5 6 7,
    // not to 6 7 8. Four equal values of type 7 beat a single 9, and types 8 and 9 go over 7 and 8
    // in turn.
    const Case cases[] = {
        {1, {5}, 1, {6}, true},     {1, {5}, 1, {7}, false},     {1, {5}, 1, {2}, true},
        {1, {2}, 1, {2}, false},    {1, {1}, 1, {2}, true},      {2, {9, 9}, 2, {10, 10}, true},
        {2, {9, 9}, 2, {12, 12}, false}, {4, {4, 5, 6}, 4, {5, 6, 7}, true}, {4, {4, 5, 6}, 4, {6, 7, 8}, false},
        {4, {4, 5, 6}, 4, {5, 6, 7, 8}, false}, {1, {9}, 7, {4, 4, 4, 4}, true}, {7, {6, 6, 6, 6}, 7, {5, 5, 5, 5}, false},
        {7, {6, 6, 6, 6}, 8, {0x07, 0x17, 0x27, 0x37}, true}, {8, {0x07, 0x17, 0x27, 0x37}, 9, {0x4E, 0x4F}, true},
    };
    for (const auto& c : cases) {
        // The dealer is never started, because the verdict is asked for with both plays passed in
        // as arguments.
        GDYDealer probe(0, 3);
        SCOPED_TRACE(testing::Message() << int(c.lastType) << " " << int(c.last[0]) << " by " << int(c.type) << " "
                                        << int(c.values[0]));
        EXPECT_EQ(probe.beatsPlay(c.lastType, c.last, c.type, c.values), c.beats);
    }
}

TEST(GDYDealer, SnapshotAndFreeTableReadBack)
{
    GDYDealer d(0x40, 11);
    d.Start(2);
    d.Take();
    auto move = d.RobotMove(2);
    ASSERT_TRUE(move);
    ASSERT_TRUE(d.OnClient(2, move->first, move->second.data(), move->second.size()));
    auto snap = d.PlaySnapshot(3);
    auto s = WBGDY::DecodeStatusPlay(snap.data(), snap.size());
    ASSERT_TRUE(s);
    // Chair 2 led and has played, so chair 3 is on turn while the play on the table still belongs
    // to chair 2.
    EXPECT_EQ(s->current, 3);
    EXPECT_EQ(s->turnChair, 2);
    EXPECT_EQ(s->hands[3], d.hand(3));
    EXPECT_TRUE(s->hands[2].empty());  // only the receiver's own cards
    EXPECT_EQ(s->turnValues, d.turnValues());
    EXPECT_EQ(s->deckLeft, d.deckLeft());
    auto rules = standin::gdy::gdyRules();
    // The scene of a free table must not read as one of a hand in progress.
    EXPECT_FALSE(WBGDY::DecodeStatusPlay(rules.freeScene.data(), rules.freeScene.size()));
    standin::DealSetup setup;
    setup.kind = 211;
    setup.seats = 5;
    // With the same five seats, kind 211 gets no dealer and kind 226 does, so a null result means
    // the setup was turned down.
    EXPECT_EQ(rules.start(setup), nullptr);
    setup.kind = 226;
    EXPECT_NE(rules.start(setup), nullptr);
}

}  // namespace
