// The 510K family table model on small fixtures: what a press sends, and the faults it must not have.
#include "games/510k/model/K510Autoplay.h"
#include "games/510k/model/K510HandResult.h"
#include "games/510k/model/K510Replay.h"
#include "games/510k/model/K510TableModel.h"

#include "tests/games/mahjong/support/RecordBytes.h"

#include <gtest/gtest.h>

using namespace K510;
using qxtest::Bytes;

namespace {

struct Sent {
    uint16_t sub;
    std::vector<uint8_t> bytes;
};

// A table model whose outgoing messages land in a list. The callback holds the address of this
// object, so a Table must stay where it was built; a copy would still write into the first one's
// list. sent is declared before t so that it exists before the model can call back and outlives
// it.
struct Table {
    std::vector<Sent> sent;
    K510TableModel t;
    Table(const Variant& v, uint32_t rule, uint16_t chair)
        : t(v, [this](uint16_t sub, const std::vector<uint8_t>& b) { sent.push_back({sub, b}); })
    {
        t.EnterRoom(rule);
        t.SetLocalChair(chair);
    }
};

// A 510K or dagong play snapshot: `current` to act against `turn` played by `turnChair`.
Bytes PlaySnapshot(const Variant& v, uint16_t current, const Cards& hand, uint16_t turnChair, const Cards& turn,
                   std::array<int, 4> left, uint8_t type = 0)
{
    // Typed variants carry one extra byte, the declared type at 82, right after the 27 card slots
    // that start at 55. Everything behind it moves by one, hence 123 and 150 in place of 122 and
    // 149.
    const bool dg = v.typed;
    Bytes b(std::size_t(v.statusPlay));
    b.u16(8, current).u8(34, 0x4F).u16(36, 0xFFFF).u16(38, 0).u8(40, turn.empty() ? 1 : 0);
    b.u16(51, turnChair).u8(54, uint8_t(turn.size()));
    for (std::size_t i = 0; i < turn.size(); ++i) b.u8(55 + i, turn[i]);
    if (dg) b.u8(82, type);
    // The hand also has 27 slots: 122 + 27 = 149, where the cards left per chair begin.
    const std::size_t hand0 = dg ? 123 : 122, left0 = dg ? 150 : 149;
    for (std::size_t i = 0; i < hand.size(); ++i) b.u8(hand0 + i, hand[i]);
    for (int c = 0; c < 4; ++c) b.u8(left0 + c, uint8_t(left[c]));
    return b;
}

Bytes OutCard(const Variant& v, uint16_t chair, uint16_t next, const Cards& cards, int left, uint8_t type = 0)
{
    Bytes b(std::size_t(v.outCard));
    b.u8(1, uint8_t(cards.size())).u16(2, next).u16(4, chair);
    for (std::size_t i = 0; i < cards.size(); ++i) b.u8(38 + i, cards[i]);
    // The count of cards left follows the card slots, which start at 38: 27 slots end at 65, and
    // the 40 of three-seat dagong end at 78. Forty is the lone player's hand of 34 dealt and 6
    // bottom cards. A typed variant puts the declared type one byte later.
    const std::size_t tail = v.game == Game::DaGong3R ? 78 : 65;
    b.u8(tail, uint8_t(left));
    if (v.typed) b.u8(tail + 1, type);
    return b;
}

TEST(K510TableModel, APassGoesOutOncePerTurnWhateverIsPressed)
{
    Table x(k510K, 0, 0);
    // Neither a 3 nor a 4 beats two big jokers, so the table offers nothing but a pass and plans
    // one by itself.
    auto s = PlaySnapshot(k510K, 0, {0x03, 0x04}, 1, {0x4F, 0x4F}, {2, 10, 10, 10});
    x.t.OnSceneMessage(GS_PLAY, s.data(), s.size());
    ASSERT_EQ(x.t.buttons(), ButtonIsShow::CannotBeat);
    EXPECT_EQ(x.t.pendingAuto().action, AutoAction::Pass);
    EXPECT_TRUE(x.t.PressPass());
    EXPECT_FALSE(x.t.PressPass());
    // The planned pass may still fire after the player has pressed, and the general autoplay may
    // run as well. Neither may add a second message for the same turn.
    x.t.RunAuto(AutoAction::Pass);
    EXPECT_FALSE(Autoplay(x.t));
    ASSERT_EQ(x.sent.size(), 1u);
    EXPECT_EQ(x.sent[0].sub, SUB_C_PASS_CARD);
    // A pass is a body of 28 zero bytes.
    EXPECT_EQ(x.sent[0].bytes, std::vector<uint8_t>(28, 0));
}

TEST(K510TableModel, CardsLeftStartFromTheDealtSizeAtEveryDeal)
{
    for (uint32_t rule : {0u, kRule23Cards}) {
        Table x(k510K, rule, 0);
        // The snapshot leaves small, uneven counts, so the check after the deal proves that they
        // were replaced and not carried over.
        auto s = PlaySnapshot(k510K, 1, {0x03}, 1, {}, {1, 1, 2, 3});
        x.t.OnSceneMessage(GS_PLAY, s.data(), s.size());
        EXPECT_EQ(x.t.cardsLeft()[3], 3);
        // A four-seat deal has 29 bytes: a chair in the first two, then 27 card slots. The unused
        // slots stay zero even under the 23-card rule, so the expected count comes from the rule
        // and not from the bytes.
        Bytes deal(29);
        deal.u16(0, 2).u8(2, 0x01);
        x.t.OnGameMessage(SUB_S_GAME_START, deal.data(), deal.size());
        for (int c = 0; c < 4; ++c) EXPECT_EQ(x.t.cardsLeft()[c], rule ? 23 : 27);
    }
}

TEST(K510TableModel, ALoneJokerPlayedAsALastCardCanBeAnsweredByALoneJoker)
{
    // Wild jokers: a lone joker is a single only as a player's last card. It stays one on the table.
    Table x(k510K, kRuleWildJoker, 0);
    auto s = PlaySnapshot(k510K, 1, {0x4F}, 0xFFFF, {}, {1, 1, 5, 5});
    x.t.OnSceneMessage(GS_PLAY, s.data(), s.size());
    // Chair 1 plays its last card, so its count falls to 0 and the turn goes to chair 0. The model
    // must accept a lone joker as a single here, or there would be nothing to answer.
    auto o = OutCard(k510K, 1, 0, {0x4E}, 0);
    x.t.OnGameMessage(SUB_S_OUT_CARD, o.data(), o.size());
    ASSERT_EQ(x.t.buttons(), ButtonIsShow::Answer);
    ASSERT_TRUE(x.t.PressHint());
    ASSERT_TRUE(x.t.PressPlay());
    ASSERT_EQ(x.sent.size(), 1u);
    // A 510K play starts with the card count, and the cards follow from byte 1.
    EXPECT_EQ(x.sent[0].bytes[0], 1);
    EXPECT_EQ(x.sent[0].bytes[1], 0x4F);
}

TEST(K510TableModel, HintCyclesThroughTheSuggestionsAndStartsOver)
{
    Table x(k510K, 0, 0);
    // Every card in this hand is a higher single than the 3 on the table, so there is more than
    // one suggestion to step through.
    auto s = PlaySnapshot(k510K, 0, {0x05, 0x07, 0x09, 0x1B}, 1, {0x03}, {4, 20, 20, 20});
    x.t.OnSceneMessage(GS_PLAY, s.data(), s.size());
    ASSERT_EQ(x.t.buttons(), ButtonIsShow::Answer);
    std::vector<Cards> seen;
    while (x.t.PressHint()) {
        seen.push_back(x.t.raised());
        // Stops the loop if the hint never reports its end.
        ASSERT_LE(seen.size(), 10u);
    }
    ASSERT_GE(seen.size(), 2u);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_TRUE(x.t.raised().empty());  // past the last suggestion every card goes down
    // The false return that ended the loop also reset the cycle, so the next press raises the
    // first suggestion again.
    ASSERT_TRUE(x.t.PressHint());
    EXPECT_EQ(x.t.raised(), seen[0]);
    EXPECT_TRUE(x.sent.empty());
}

TEST(K510TableModel, APlayThatDoesNotBeatTheTableIsNeverSent)
{
    Table x(k510K, 0, 0);
    auto s = PlaySnapshot(k510K, 0, {0x03, 0x05, 0x0D}, 1, {0x0A}, {3, 20, 20, 20});
    x.t.OnSceneMessage(GS_PLAY, s.data(), s.size());
    // Drops the cues raised by the snapshot, so the one checked below comes from the presses.
    x.t.TakeCues();
    x.t.SetRaised({0x03});
    EXPECT_FALSE(x.t.PressPlay());
    // The hand holds 0x0D, a king of another suit. Raising goes by the exact card byte, so 0x3D
    // matches nothing, and the 3 raised before goes down too.
    x.t.SetRaised({0x3D});  // not held
    EXPECT_TRUE(x.t.raised().empty());
    EXPECT_FALSE(x.t.PressPlay());
    EXPECT_TRUE(x.sent.empty());
    EXPECT_FALSE(x.t.locked());
    auto cues = x.t.TakeCues();
    ASSERT_FALSE(cues.empty());
    EXPECT_EQ(cues.back().kind, TableCue::Kind::Refused);
    // A king beats the ten. The refusals above must leave the hand open, or this valid play would
    // fail as well.
    x.t.SetRaised({0x0D});
    EXPECT_TRUE(x.t.PressPlay());
}

TEST(K510TableModel, APlayWithoutAnAnswerOpensTheHandAgainWithATip)
{
    Table x(k510K, 0, 0);
    auto s = PlaySnapshot(k510K, 0, {0x03, 0x05}, 0xFFFF, {}, {2, 20, 20, 20});
    x.t.OnSceneMessage(GS_PLAY, s.data(), s.size());
    ASSERT_EQ(x.t.buttons(), ButtonIsShow::Lead);
    x.t.SetRaised({0x03});
    ASSERT_TRUE(x.t.PressPlay());
    // Sending a play locks the hand until something answers it. A second press meanwhile sends
    // nothing, which guards against playing the same cards twice.
    EXPECT_TRUE(x.t.locked());
    EXPECT_FALSE(x.t.PressPlay());
    ASSERT_EQ(x.t.pendingAuto().action, AutoAction::Unlock);
    // Empties the cue list so that the single cue expected below is the one raised by the unlock.
    x.t.TakeCues();
    x.t.RunAuto(AutoAction::Unlock);
    EXPECT_FALSE(x.t.locked());
    auto cues = x.t.TakeCues();
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].kind, TableCue::Kind::NoAnswer);
    // The cards were not raised again: unlocking keeps the selection, so one press repeats the
    // play and makes the second message.
    EXPECT_TRUE(x.t.PressPlay());
    EXPECT_EQ(x.sent.size(), 2u);
}

TEST(K510TableModel, ADagongLeadThatReadsAsBothLinksAsksForTheType)
{
    Table x(kDaGong, 0, 0);
    // The two jokers fit as a third pair, 55 44 33, or as the third card of each triple, 444 333.
    const Cards both{0x03, 0x13, 0x04, 0x14, 0x4E, 0x4F};
    auto s = PlaySnapshot(kDaGong, 0, both, 0xFFFF, {}, {6, 20, 20, 20});
    x.t.OnSceneMessage(GS_PLAY, s.data(), s.size());
    ASSERT_EQ(x.t.buttons(), ButtonIsShow::Lead);
    x.t.SetRaised(both);
    // The first press opens the choice and returns false. A press while the choice is open sends
    // nothing either, so the one message below comes from ChooseType.
    EXPECT_FALSE(x.t.PressPlay());
    ASSERT_TRUE(x.t.typeChoiceOpen());
    EXPECT_FALSE(x.t.PressPlay());
    ASSERT_TRUE(x.t.ChooseType(DaGong::CT_THREE_LINK));
    ASSERT_EQ(x.sent.size(), 1u);
    // A typed play is one byte longer than the 28 of 510K: the count, the declared type, then 27
    // card slots.
    EXPECT_EQ(x.sent[0].bytes.size(), 29u);
    EXPECT_EQ(x.sent[0].bytes[0], 6);
    EXPECT_EQ(x.sent[0].bytes[1], DaGong::CT_THREE_LINK);
}

TEST(K510TableModel, OneDagongCardAgainstALargerPlayPassesAtOnce)
{
    Table x(kDaGong, 0, 0);
    auto s = PlaySnapshot(kDaGong, 1, {0x4F}, 0xFFFF, {}, {1, 20, 20, 20});
    x.t.OnSceneMessage(GS_PLAY, s.data(), s.size());
    // One card cannot answer a pair, whatever it is, so even a big joker does not delay the pass.
    // It goes out while the message is being handled, with no press or timer.
    auto o = OutCard(kDaGong, 1, 0, {0x03, 0x13}, 18, DaGong::CT_DOUBLE);
    x.t.OnGameMessage(SUB_S_OUT_CARD, o.data(), o.size());
    ASSERT_EQ(x.sent.size(), 1u);
    EXPECT_EQ(x.sent[0].sub, SUB_C_PASS_CARD);
    // 510K waits a second instead.
    Table k(k510K, 0, 0);
    auto ks = PlaySnapshot(k510K, 1, {0x4F}, 0xFFFF, {}, {1, 20, 20, 20});
    k.t.OnSceneMessage(GS_PLAY, ks.data(), ks.size());
    auto ko = OutCard(k510K, 1, 0, {0x03, 0x13}, 18);
    k.t.OnGameMessage(SUB_S_OUT_CARD, ko.data(), ko.size());
    EXPECT_EQ(k.t.buttons(), ButtonIsShow::AutoPass);
    // The same position in 510K only plans the pass: the buttons show it and nothing has been sent
    // yet.
    EXPECT_EQ(k.t.pendingAuto().delay, 1.0);
    EXPECT_TRUE(k.sent.empty());
}

TEST(K510TableModel, AThreeSeatDealOfTheWrongSizeClearsTheTableAndDealsNothing)
{
    Table x(kDaGong3R, 0, 0);
    Bytes deal(42);
    deal.u16(0, 1);
    // Fills the hand with more fives than the deck holds, to push the counter against its lower
    // limit.
    for (int i = 0; i < 34; ++i) deal.u8(2 + i, 0x05);
    x.t.OnGameMessage(SUB_S_GAME_START, deal.data(), deal.size());
    ASSERT_EQ(x.t.hand().size(), 34u);
    EXPECT_EQ(x.t.counter().scoring()[0][0], 0);  // sixteen fives taken out, never below zero
    // The same bytes with a length of 41 instead of 42. The first deal left a hand and a lowered
    // counter, so the checks show that a rejected deal clears old state and does not merely skip
    // the new one.
    x.t.OnGameMessage(SUB_S_GAME_START, deal.data(), 41);
    EXPECT_TRUE(x.t.hand().empty());
    EXPECT_EQ(x.t.buttons(), ButtonIsShow::None);
    EXPECT_EQ(x.t.counter().total(), kDeckCards);
}

TEST(K510TableModel, TwoJokersCallDuByThemselvesAtThreeSeatsUnderTheRule)
{
    for (uint32_t rule : {0u, kRuleWildJoker}) {
        Table x(kDaGong3R, rule, 0);
        Bytes deal(42);
        deal.u16(0, 0).u8(2, 0x4E).u8(3, 0x4F).u8(4, 0x03);
        x.t.OnGameMessage(SUB_S_GAME_START, deal.data(), deal.size());
        if (rule) {
            ASSERT_EQ(x.sent.size(), 1u);
            // The first byte says the player calls, the next two hold the caller chair, here 0.
            // Once this has gone out, a press on the call button must be refused.
            EXPECT_EQ(x.sent[0].bytes, (std::vector<uint8_t>{1, 0, 0}));
            EXPECT_FALSE(x.t.PressCall(false));
        } else {
            EXPECT_TRUE(x.sent.empty());
            EXPECT_EQ(x.t.buttons(), ButtonIsShow::Call);
        }
    }
}

TEST(K510TableModel, TheThreeSeatLonePlayerTakesTheBottomCards)
{
    Table x(kDaGong3R, 0, 1);
    Bytes deal(42);
    deal.u16(0, 1);
    // Runs through ace to king in one suit, so the hand is made of valid card bytes.
    for (int i = 0; i < 34; ++i) deal.u8(2 + i, uint8_t(0x01 + i % 13));
    x.t.OnGameMessage(SUB_S_GAME_START, deal.data(), deal.size());
    // Read from the model and not computed, because the dealt hand holds some cards three times
    // and counts stop at zero.
    const int before = x.t.counter().total();
    Bytes over(12);
    // The six bottom cards fill bytes 6 to 11. They are of another suit plus a joker and their
    // counts are still above zero, so the total falls by exactly 6 while the hand grows from 34 to
    // 40.
    over.u16(1, 1).u16(3, 1).u8(5, 1).row(6, {0x21, 0x22, 0x23, 0x24, 0x25, 0x4E});
    x.t.OnGameMessage(SUB_S_BANKER_OVER, over.data(), over.size());
    EXPECT_EQ(x.t.hand().size(), 40u);
    EXPECT_EQ(x.t.cardsLeft()[1], 40);
    EXPECT_EQ(x.t.counter().total(), before - 6);
    EXPECT_TRUE(x.t.playButtonsRaised());
    EXPECT_EQ(x.t.buttons(), ButtonIsShow::Lead);
    EXPECT_EQ(x.t.lone(), 1);
}

TEST(K510TableModel, TheCallCarriesTheDealsCallerChair)
{
    Table x(k510K, 0, 2);
    Bytes deal(29);
    deal.u16(0, 1).u8(2, 0x03);
    x.t.OnGameMessage(SUB_S_GAME_START, deal.data(), deal.size());
    // Chair 1 has declined and names chair 2, the local one, as next to speak.
    Bytes call(5);
    call.u16(0, 1).u8(2, 0).u16(3, 2);
    x.t.OnGameMessage(SUB_S_CALL_BANKER, call.data(), call.size());
    ASSERT_EQ(x.t.buttons(), ButtonIsShow::Call);
    ASSERT_TRUE(x.t.PressCall(false));
    EXPECT_FALSE(x.t.PressCall(false));
    // A zero for declining, then the chair as two bytes, low byte first. It is chair 1 from the
    // deal and not the local chair 2.
    EXPECT_EQ(x.sent[0].bytes, (std::vector<uint8_t>{0, 1, 0}));
}

TEST(K510Replay, CountsAreBoundedByTheBytesLeftAndCardsByTheArray)
{
    datastream s;
    // Announces over two billion players with no data behind the number, so Start must fail before
    // it trusts the count for reading or allocating.
    s.push(int32_t(0x7FFFFFFF));
    K510Replay r(k510K);
    EXPECT_FALSE(r.Start(s, 0));

    datastream d;
    d.push(int32_t(4));
    for (int c = 0; c < 4; ++c) {
        d.push(uint32_t(c)).pushValue(std::string("n")).pushValue(std::string(""));
        // Thirty cards are announced and present, so the stream stays in step, but a hand keeps 27
        // of them.
        d.push(uint32_t(30));
        for (int i = 0; i < 30; ++i) d.push(uint8_t(0x01));
    }
    d.push(int32_t(2));
    // A play of 30 cards by chair 1 with a card count of 255.
    d.push(uint8_t(1)).push(uint8_t(0)).push(uint8_t(255)).push(uint8_t(2)).push(uint8_t(1)).push(uint8_t(0));
    d.push(uint8_t(0)).push(uint32_t(30));
    for (int i = 0; i < 30; ++i) d.push(uint8_t(0x01));
    // The stream ends on a count of 0x10000 with no bytes behind it. The second Next must stop
    // there and return false.
    d.push(uint8_t(0)).push(uint8_t(255)).push(uint8_t(0)).push(uint32_t(0x10000));
    K510Replay p(k510K);
    ASSERT_TRUE(p.Start(d, 3));
    EXPECT_EQ(p.viewerChair(), 3);
    EXPECT_EQ(p.hand(0).size(), 27u);
    ASSERT_TRUE(p.Next());
    EXPECT_EQ(p.played(1).size(), 27u);
    // Both hand and play were cut to the same 27 cards, so playing them leaves nothing.
    EXPECT_TRUE(p.hand(1).empty());
    EXPECT_FALSE(p.Next());
}

TEST(JipaiqiCounts, OnlyCardBytesCountAndNothingGoesBelowZero)
{
    JipaiqiCounts c;
    // None of these is a card: the value is 0 in four of them, and 0x5D has a suit above the
    // jokers' 4.
    c.Delete({0x10, 0x20, 0x40, 0x5D, 0x00});
    EXPECT_EQ(c.total(), kDeckCards);
    // Twelve copies are more than the eight fives in the deck, so both the suit count and the rank
    // count have to stop at zero.
    c.Delete(Cards(12, 0x35));
    EXPECT_EQ(c.scoring()[0][3], 0);
    EXPECT_EQ(c.ranks()[4], 0);
    // SetAll replaces the counts instead of lowering them. 0x77 is skipped, which leaves two
    // jokers and one king: a total of 3.
    c.SetAll({0x4E, 0x4F, 0x0D, 0x77});
    EXPECT_EQ(c.total(), 3);
    EXPECT_EQ(c.scoring()[2][0], 1);
}

// The labels follow the worked-out counts down, each count once, ranks before the scoring cards.
TEST(JipaiqiCounts, TheLabelsFollowEachFallenCountOnce)
{
    struct Case {
        const char* what;
        Cards played;
        std::vector<CounterDrop> drops;
    };
    // Each drop gives the kind of label, its index and the new count. Ranks are indexed by value
    // minus one, with the big joker at 14. Scoring cards are indexed by 4 * row + suit, with rows
    // for five, ten and king. Three tens take rank 9 from 8 to 5, suit 0 from 2 to 1 and suit 2
    // from 2 to 0.
    const Case cases[] = {
        {"three tens of two suits", {0x0A, 0x2A, 0x2A}, {{false, 9, 5}, {true, 4 + 0, 1}, {true, 4 + 2, 0}}},
        {"a king and a joker", {0x3D, 0x4F}, {{false, 12, 7}, {false, 14, 1}, {true, 8 + 3, 1}}},
        {"a six: no scoring card", {0x16}, {{false, 5, 7}}},
        {"no card byte", {0x00, 0x5A}, {}},
    };
    for (const Case& c : cases) {
        JipaiqiCounts shown, now;
        now.Delete(c.played);
        // FollowDown also lowers shown to match now, which is why the second call finds nothing to
        // report.
        EXPECT_EQ(FollowDown(shown, now), c.drops) << c.what;
        EXPECT_EQ(shown, now) << c.what;
        EXPECT_TRUE(FollowDown(shown, now).empty()) << c.what;
    }
    // A count that rose (a new deal) is no drop and is left for the caller to write.
    JipaiqiCounts shown, now;
    // Here shown is below now: the fives stand at 8 - 2 = 6 against 8, and they must stay at 6.
    shown.Delete({0x05, 0x05});
    EXPECT_TRUE(FollowDown(shown, now).empty());
    EXPECT_EQ(shown.ranks()[4], 6);
}

}  // namespace

namespace {

GameEnd End(std::array<int64_t, 4> score, std::array<int32_t, 4> grasped, std::array<int32_t, 4> points,
            std::vector<uint16_t> finish, uint8_t callType = 2)
{
    GameEnd e;
    e.score = score;
    e.grasped = grasped;
    e.points = points;
    e.finish = std::move(finish);
    e.callType = callType;
    return e;
}

TEST(HandResult, TwoWinnersTakeTheTopRowsWithTheSideTotalsAndTheMultiple)
{
    // The scores decide the sides: chairs 1 and 3 won. Chair 1 went out first, then 3, then 0;
    // chair 2 never did.
    const GameEnd e = End({-10, 10, -10, 10}, {40, 25, 30, 20}, {60, 0, 30, 40}, {1, 3, 0});
    const HandResult r = BuildHandResult(k510K, e, 0, 5, 0);
    ASSERT_EQ(r.rows.size(), 4u);
    // Views from the local chair 0: 0, 3, 2, 1; winners 3 and 1 first.
    EXPECT_EQ(r.rows[0].chair, 3);
    EXPECT_EQ(r.rows[1].chair, 1);
    EXPECT_EQ(r.rows[2].chair, 0);
    EXPECT_EQ(r.rows[3].chair, 2);
    EXPECT_TRUE(r.rows[0].totalShown);
    EXPECT_TRUE(r.rows[2].totalShown);
    EXPECT_FALSE(r.rows[1].totalShown || r.rows[3].totalShown);
    // The totals add the final points and not the grasped ones: 0 + 40 for the winners, 60 + 30
    // for the losers. Each total stands on the first row of its side.
    EXPECT_EQ(r.winnersTotal, 40);
    EXPECT_EQ(r.losersTotal, 90);
    // A winner's score of 10 over the base score of 5.
    EXPECT_EQ(r.multiple, 2);
    EXPECT_FALSE(r.localWins);
    // The first out with final 0 below grasped 25: a loss of the grasped points.
    EXPECT_EQ(r.rows[1].place, 0);
    EXPECT_EQ(r.rows[1].sign, ResultRow::Sign::Loss);
    EXPECT_EQ(r.rows[1].amount, 25);
    // Chair 0 (final 60 above grasped 40) is not the first out: nothing to gain shown.
    EXPECT_FALSE(r.rows[2].amountShown);
    EXPECT_EQ(r.rows[2].place, 2);
    EXPECT_EQ(r.rows[3].place, -1);  // not in the finish order
}

TEST(HandResult, TheFirstOutShowsItsGainAndOneWinnerShowsNoTotals)
{
    const GameEnd e = End({30, -10, -10, -10}, {40, 0, 0, 0}, {60, 0, 0, 0}, {0});
    const HandResult r = BuildHandResult(kDaGong, e, 0, 5, 0);
    EXPECT_EQ(r.rows[0].chair, 0);
    EXPECT_EQ(r.rows[0].sign, ResultRow::Sign::Gain);
    // Final 60 less grasped 40.
    EXPECT_EQ(r.rows[0].amount, 20);
    // With one winner at this four-seat table no multiple is given, although 30 would divide by
    // the base of 5.
    EXPECT_EQ(r.multiple, 0);
    for (const auto& row : r.rows) EXPECT_FALSE(row.totalShown);
    EXPECT_TRUE(r.localWins);
}

TEST(HandResult, ThreeSeatMultipleFollowsTheBankerCallType)
{
    // Three seats are in play, so the fourth entry is ignored and no row is built for it.
    const GameEnd e = End({80, -40, -40, 0}, {50, 0, 0, 0}, {50, 0, 0, 0}, {0, 2}, 0);
    const HandResult r = BuildHandResult(kDaGong3R, e, 1, 5, kRuleWildJoker);
    EXPECT_EQ(r.multiple, 2);  // 80 / 5 = 16, / 4 for no joker, halved for one winner
    EXPECT_EQ(r.callType, 0);
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[2].chair, 2);
    EXPECT_EQ(r.rows[2].place, 1);
    EXPECT_TRUE(r.rows[1].totalShown);
    // A base score of 0 must give a multiple of 0 and not be used as a divisor.
    EXPECT_EQ(BuildHandResult(kDaGong3R, e, 1, 0, kRuleWildJoker).multiple, 0);  // no base score
    // Without the wild joker rule the call type in the message is replaced by 3.
    EXPECT_EQ(BuildHandResult(kDaGong3R, e, 1, 5, 0).callType, 3);
}

}  // namespace
