// The gandengyan table model: records in, table state and commands out, without the engine.

#include <gtest/gtest.h>

#include <cstring>

#include "games/gandengyan/table/GDYReplay.h"
#include "games/gandengyan/table/GDYTableModel.h"
#include "kit/records/datastream.h"

namespace WBGDY {
namespace {

using Logic = CGDYGameLogic;

// Copies the record's raw object bytes, so R must be trivially copyable. The result is exactly
// sizeof r long, the size at which deliver hands a record to the model.
template <typename R>
std::vector<uint8_t> Bytes(const R& r)
{
    std::vector<uint8_t> b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
}

// Stands in for both ends of the connection: deliver feeds server records to the model, and
// whatever the model sends back lands in sent, where a test can inspect it. GoogleTest builds a
// new fixture for each test, so neither carries over.
class Table : public ::testing::Test {
protected:
    // The callback captures this and appends to sent, which is why the fixture must not be copied
    // or moved. Chair 1 becomes the local player, so start(hand, 1) gives the local player the
    // lead and any other first chair makes him wait.
    Table() : model([this](uint16_t sub, const std::vector<uint8_t>& b) { sent.push_back({sub, b}); }, *Logic::Instance())
    {
        model.SetGameRule(0);
        model.SetLocalChair(1);
    }

    // Passes on the model's own verdict, so a caller can tell an accepted record from a refused
    // one.
    template <typename R>
    bool deliver(uint16_t sub, const R& r)
    {
        auto b = Bytes(r);
        return model.OnGameMessage(sub, b.data(), b.size());
    }

    // Puts the model into a new hand, with first as the chair to act. The hand must fit
    // cbCardData, since std::copy checks no bounds. A failed ASSERT here leaves only this helper;
    // the calling test runs on.
    void start(const Cards& hand, uint16_t first, uint8_t deck = 20)
    {
        CMD_S_GameStart g{};
        g.wCurrentUser = first;
        std::copy(hand.begin(), hand.end(), g.cbCardData);
        g.cbCardCount = uint8_t(hand.size());
        g.cbLeftCount = deck;
        // Each chair reports five cards whatever the size of the hand passed in, so the counts and
        // the local hand need not agree in these tests.
        for (auto& c : g.cbHandCount) c = 5;
        ASSERT_TRUE(deliver(SUB_S_GAME_START, g));
    }

    // A play by chair 0 with those values, chair 1 (local) to answer.
    void played(const Cards& cards, const Cards& values, uint8_t type, uint16_t player = 0, uint16_t next = 1)
    {
        // The values must be as many as the cards: the record has a single count, taken from the
        // cards. The multiple is fixed at 2, which is what tests read back through multiple()
        // after a play.
        CMD_S_OutCard o{};
        o.cbCardCount = uint8_t(cards.size());
        o.wOutCardUser = player;
        o.wCurrentUser = next;
        std::copy(cards.begin(), cards.end(), o.cbCardData);
        std::copy(values.begin(), values.end(), o.cbChangeCard);
        o.lMultiple = 2;
        o.cbCardType = type;
        for (auto& c : o.cbHandCount) c = 4;
        ASSERT_TRUE(deliver(SUB_S_OUT_CARD, o));
    }

    // Splits the last command into cards and values. Byte 0 is the count n, the cards start at
    // byte 1 and the values at byte 28, after 27 card slots. With n = 3 it reads bytes 1 to 3 and
    // 28 to 30. Something must have been sent, or back() is undefined.
    std::pair<Cards, Cards> lastSent() const
    {
        const auto& b = sent.back().second;
        EXPECT_EQ(b.size(), kOutCommandSize);
        return {Cards(b.begin() + 1, b.begin() + 1 + b[0]), Cards(b.begin() + 28, b.begin() + 28 + b[0])};
    }

    // Declared before model, so it is built before the callback that writes to it can run and is
    // destroyed after the model.
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> sent;
    GDYTableModel model;
};

TEST_F(Table, AFreeLeadShowsOnlyPlayAndAWildReadingIsChosen)
{
    // The 3s are wild here, so 0x03 and 0x13 beside a 5 can form a run such as 3-4-5 or three 5s.
    // With more than one reading, Play has to return Choose instead of sending.
    start({0x03, 0x13, 0x05, 0x09, 0x2A}, 1);
    EXPECT_TRUE(model.showPlay());
    EXPECT_FALSE(model.showPass());
    EXPECT_FALSE(model.showHint());
    EXPECT_EQ(model.multiple(), 1);
    ASSERT_EQ(model.Play({0x03, 0x13, 0x05}), GDYTableModel::PlayResult::Choose);
    EXPECT_TRUE(sent.empty());
    // The readings: every placement of the run and the three of 5s.
    const auto& r = model.readings();
    ASSERT_GE(r.size(), 2u);
    auto has = [&](const Cards& v) { return std::find(r.begin(), r.end(), v) != r.end(); };
    EXPECT_TRUE(has({3, 4, 5}));
    EXPECT_TRUE(has({5, 5, 5}));
    // The index is looked up because the test does not rely on the order of the readings; Choose
    // takes a position in that list.
    const std::size_t three = std::find(r.begin(), r.end(), Cards{5, 5, 5}) - r.begin();
    ASSERT_TRUE(model.Choose(three));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, SUB_C_OUT_CARD);
    // The command carries the cards as they were raised and, separately, the values chosen for
    // them: both 3s go out as 5s.
    EXPECT_EQ(lastSent(), std::make_pair(Cards{0x03, 0x13, 0x05}, Cards{5, 5, 5}));
    EXPECT_TRUE(model.readings().empty());
}

TEST_F(Table, ASecondPressClosesTheChoice)
{
    start({0x03, 0x13, 0x05, 0x09, 0x2A}, 1);
    ASSERT_EQ(model.Play({0x03, 0x13, 0x05}), GDYTableModel::PlayResult::Choose);
    // The same cards raised while the readings are open count as a cancel: the list empties,
    // nothing is sent and the hand takes touches again.
    EXPECT_EQ(model.Play({0x03, 0x13, 0x05}), GDYTableModel::PlayResult::Refused);
    EXPECT_TRUE(model.readings().empty());
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(model.touchEnabled());
}

TEST_F(Table, TheLoneJokerGoesOnlyAsTheLastCardOnceTheDeckIsEmpty)
{
    // Each refusal breaks one condition. First the deck is empty but a second card is held, then
    // the joker is the last card but three cards are left in the deck. Only the third deal meets
    // both.
    start({0x4E, 0x05}, 1, 0);
    EXPECT_EQ(model.Play({0x4E}), GDYTableModel::PlayResult::Refused);
    start({0x4E}, 1, 3);
    EXPECT_EQ(model.Play({0x4E}), GDYTableModel::PlayResult::Refused);
    start({0x4E}, 1, 0);
    ASSERT_EQ(model.Play({0x4E}), GDYTableModel::PlayResult::Sent);
    EXPECT_EQ(lastSent(), std::make_pair(Cards{0x4E}, Cards{0x4E}));
}

TEST_F(Table, AnswersAreFilteredByTypeAndARunByItsStart)
{
    // For a refused case the values field is left empty and is not compared.
    struct Case {
        Cards lastCards, lastValues;
        uint8_t lastType;
        Cards raised;
        bool sent;
        Cards values;
    };
    // The run rows show the start rule. Against 4-5-6 a wild reading has to start at 5: 7, 8 and a
    // 3 can start only at 6 or 7 and are refused, while 5, 6 and a 3 could be 4-5-6 or 5-6-7, and
    // filtering leaves just the second, so it is sent without a choice.
    const Case cases[] = {
        // A run 4-5-6: 7, 8 and a wild 3 only fit 6-7-8 or 7-8-9; 5, 6 and a 3 go as 5-6-7.
        {{0x04, 0x15, 0x26}, {4, 5, 6}, Logic::CT_SINGLE_LINK, {0x07, 0x08, 0x13}, false, {}},
        {{0x04, 0x15, 0x26}, {4, 5, 6}, Logic::CT_SINGLE_LINK, {0x05, 0x06, 0x13}, true, {5, 6, 7}},
        // A run without wild cards goes with its own bytes; the server judges it.
        {{0x04, 0x15, 0x26}, {4, 5, 6}, Logic::CT_SINGLE_LINK, {0x09, 0x0A, 0x0B}, true, {0x09, 0x0A, 0x0B}},
        // A single 2 takes only bombs.
        {{0x02}, {0x02}, Logic::CT_SINGLE, {0x01}, false, {}},
        {{0x02}, {0x02}, Logic::CT_SINGLE, {0x07, 0x17, 0x27, 0x37}, true, {0x07, 0x17, 0x27, 0x37}},
        // A pair answered by three cards is no answer.
        {{0x09, 0x19}, {9, 9}, Logic::CT_DOUBLE, {0x0A, 0x1A, 0x2A}, false, {}},
        // A king bomb answers anything, its values the cards themselves.
        {{0x09, 0x19}, {9, 9}, Logic::CT_DOUBLE, {0x4E, 0x4F}, true, {0x4E, 0x4F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "raised " << int(c.raised[0]) << " on type " << int(c.lastType));
        // All cases share one fixture, so the commands of the case before must go, or the check
        // that nothing was sent would fail.
        sent.clear();
        // The hand holds the raised cards of every case, so a refusal comes from the play itself
        // and not from a card the player lacks. Chair 0 leads, and played then passes the turn to
        // the local chair.
        start({0x05, 0x06, 0x07, 0x08, 0x13, 0x01, 0x09, 0x0A, 0x0B, 0x17, 0x27, 0x37, 0x4E, 0x4F, 0x1A, 0x2A}, 0);
        played(c.lastCards, c.lastValues, c.lastType);
        ASSERT_TRUE(model.showHint());
        const auto r = model.Play(c.raised);
        // Choose counts as not sent here, so a case marked as sent also proves that its reading
        // was unambiguous.
        EXPECT_EQ(r == GDYTableModel::PlayResult::Sent, c.sent);
        if (c.sent) {
            EXPECT_EQ(lastSent(), std::make_pair(c.raised, c.values));
        } else {
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(model.touchEnabled());
        }
    }
}

TEST_F(Table, NoCardsAndNoShapeAreRefused)
{
    start({0x05, 0x09, 0x2A, 0x1B, 0x0C}, 1);
    EXPECT_EQ(model.Play({}), GDYTableModel::PlayResult::Refused);
    EXPECT_EQ(model.Play({0x05, 0x09}), GDYTableModel::PlayResult::Refused);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Table, ThePassAndTheNewTurnShowTheButtonsInTurn)
{
    start({0x05, 0x09, 0x2A, 0x1B, 0x0C}, 0);
    EXPECT_FALSE(model.showPlay());
    // The turn goes from chair 0 to chair 2, so the local player still has no buttons although the
    // multiple has already changed.
    played({0x04}, {4}, Logic::CT_SINGLE, 0, 2);
    EXPECT_FALSE(model.showPlay());
    EXPECT_EQ(model.multiple(), 2);
    // Chair 2 passes with the turn over: chair 1 (local) waits for the new turn.
    CMD_S_PassCard p{};
    p.cbTurnOver = 1;
    p.wPassUser = 2;
    p.wCurrentUser = 1;
    ASSERT_TRUE(deliver(SUB_S_PASS_CARD, p));
    // The pass names chair 1 as current, but with the turn over that moves only the clock. The
    // buttons wait for SUB_S_GAME_LETE further down.
    EXPECT_FALSE(model.showPlay());
    EXPECT_TRUE(model.seat(2).passed);
    EXPECT_FALSE(model.seat(2).clock);
    EXPECT_TRUE(model.seat(1).clock);
    CMD_S_SendCard d{};
    const Cards drawn = {0x05, 0x09, 0x2A, 0x1B, 0x0C, 0x3D};
    std::copy(drawn.begin(), drawn.end(), d.cbCardData);
    d.cbCardCount = 6;
    ASSERT_TRUE(deliver(SUB_S_SEND_CARD, d));
    // The record carries the whole new hand and replaces the old one. Appending its six cards to
    // the five held would give eleven.
    EXPECT_EQ(model.hand(), drawn);
    EXPECT_TRUE(model.seat(0).shown.empty());
    CMD_S_GameLete l{};
    l.cbLeftCount = 13;
    l.wCurrentUser = 1;
    for (auto& c : l.cbHandCount) c = 1;
    ASSERT_TRUE(deliver(SUB_S_GAME_LETE, l));
    EXPECT_TRUE(model.showPlay());
    EXPECT_FALSE(model.showPass());
    EXPECT_FALSE(model.showHint());
    EXPECT_EQ(model.deckLeft(), 13);
    EXPECT_TRUE(model.lastPlay().cards.empty());
    // The new turn reports one card for each chair, which raises the warning on a seat. It also
    // clears the last play and the passed marks, so the local player leads freely.
    EXPECT_TRUE(model.seat(3).warning);
    EXPECT_FALSE(model.seat(2).passed);
    // A pass of the local player's own sends the zero record and hides the buttons on its echo.
    played({0x04}, {4}, Logic::CT_SINGLE, 0, 1);
    ASSERT_TRUE(model.showPass());
    ASSERT_TRUE(model.Pass());
    EXPECT_EQ(sent.back(), std::make_pair(uint16_t(SUB_C_PASS_CARD), std::vector<uint8_t>(kOutCommandSize, 0)));
    p.cbTurnOver = 0;
    p.wPassUser = 1;
    p.wCurrentUser = 2;
    ASSERT_TRUE(deliver(SUB_S_PASS_CARD, p));
    EXPECT_FALSE(model.showPlay());
    // Once the echo has moved the turn to chair 2, a further pass is refused.
    EXPECT_FALSE(model.Pass());
}

TEST_F(Table, TheHintRaisesAnAnswerOrNothing)
{
    start({0x05, 0x06, 0x09, 0x1B, 0x0C}, 0);
    played({0x08}, {8}, Logic::CT_SINGLE);
    // The 9 is raised against the 8. Against the pair of 0x0B values the hand has a single 0x1B,
    // no second card of that value and no wild card, so the hint is empty.
    EXPECT_EQ(model.Hint(), Cards{0x09});
    played({0x2B, 0x3B}, {11, 11}, Logic::CT_DOUBLE);
    EXPECT_TRUE(model.Hint().empty());
}

TEST_F(Table, DisplayedBytesPutNaturalCardsFirstAndMarkWhatEachWildCardStandsFor)
{
    struct Case {
        Cards cards, values, shown;
    };
    // A substituted wild card keeps a mark in the high half of its byte, 0x50 for a 3 and 0x60 for
    // the joker, with the value below. An A counts as 14 and a 2 as 15 there. In the joker row
    // 0x0C and 0x0D take 12 and 13, the leftover value 1 falls to the joker, and it shows as 0x6E.
    const Case cases[] = {
        {{0x05, 0x06}, {5, 6}, {0x05, 0x06}},                        // no wild card
        {{0x03, 0x13, 0x23, 0x33}, {3, 3, 3, 3}, {0x03, 0x13, 0x23, 0x33}},  // wild cards only
        {{0x13, 0x05, 0x06}, {5, 6, 7}, {0x05, 0x06, 0x57}},         // a 3 as a 7
        {{0x4E, 0x0C, 0x0D}, {12, 13, 1}, {0x0C, 0x0D, 0x6E}},       // a joker as the A
        {{0x03, 0x02}, {2, 2}, {0x02, 0x5F}},                        // a 3 as a 2
        {{0x03, 0x04, 0x05}, {3, 4, 5}, {0x03, 0x04, 0x05}},         // a 3 as itself
    };
    for (const auto& c : cases) EXPECT_EQ(GDYTableModel::DisplayedBytes(c.cards, c.values), c.shown);
}

TEST_F(Table, RecordsOfTheWrongSizeBadChairsAndOversizedCountsTouchNothing)
{
    start({0x05, 0x06, 0x09, 0x1B, 0x0C}, 1);
    const Cards hand = model.hand();
    CMD_S_OutCard o{};
    auto b = Bytes(o);
    // Refusal covers a record one byte short, a null body of length zero and an unknown command
    // number, each reported by a false return.
    EXPECT_FALSE(model.OnGameMessage(SUB_S_OUT_CARD, b.data(), b.size() - 1));
    EXPECT_FALSE(model.OnGameMessage(SUB_S_OUT_CARD, nullptr, 0));
    EXPECT_FALSE(model.OnGameMessage(77, b.data(), b.size()));
    // A count of 255 and chair 5: the row is cut at 27 cards and the chairs are nobody.
    std::memset(&o, 0x21, sizeof o);
    o.cbCardCount = 255;
    o.wOutCardUser = 5;
    o.wCurrentUser = 5;
    o.cbCardType = 200;
    // The size is right, so the record is accepted; its contents are cut to range instead. The
    // type 200 becomes 0 and chair 5 becomes kNoChair.
    ASSERT_TRUE(deliver(SUB_S_OUT_CARD, o));
    EXPECT_EQ(model.lastPlay().cards.size(), 27u);
    EXPECT_EQ(model.lastPlay().values.size(), 27u);
    EXPECT_EQ(model.lastPlay().type, 0);
    EXPECT_EQ(model.current(), kNoChair);
    EXPECT_EQ(model.hand(), hand);
    // The fill byte 0x21 reads as a hand count of 33, above the 27 cards a row can hold, so this
    // bound holds only if the counts are cut as well.
    for (uint16_t c = 0; c < kSeats; ++c) EXPECT_LE(model.seat(c).count, 27);
    CMD_S_GameEnd e{};
    std::memset(&e, 0xFF, sizeof e);
    ASSERT_TRUE(deliver(SUB_S_GAME_END, e));
    for (const auto& left : model.lastEnd()->left) EXPECT_TRUE(left.empty());  // 0xFF is no card
    CMD_S_StatusPlay s{};
    std::memset(&s, 0x2A, sizeof s);
    // Chair 1 is the local player, so this oversized count governs his own hand, which must come
    // out as 27 cards.
    s.cbHandCount[1] = 255;
    s.cbTurnCount = 255;
    auto sb = Bytes(s);
    model.OnSceneBody(sb.data(), sb.size());
    EXPECT_EQ(model.gameState(), GS_PLAYING);
    EXPECT_EQ(model.current(), kNoChair);
    EXPECT_EQ(model.hand().size(), 27u);
    // Any other size is the free table.
    model.OnSceneBody(sb.data(), 4);
    EXPECT_EQ(model.gameState(), GS_FREE);
}

TEST_F(Table, TheViewOfAChairAndTheChairOfAViewAreInverse)
{
    // The local chair sits at view 0 whichever chair it is, and turning a chair into a view and
    // back gives the same chair for all seats. Past the seats the two directions answer -1 and
    // kNoChair.
    for (uint16_t own = 0; own < kSeats; ++own) {
        model.SetLocalChair(own);
        EXPECT_EQ(model.viewOfChair(own), 0);
        for (uint16_t c = 0; c < kSeats; ++c) EXPECT_EQ(model.chairOfView(model.viewOfChair(c)), c);
    }
    EXPECT_EQ(model.viewOfChair(5), -1);
    EXPECT_EQ(model.chairOfView(5), kNoChair);
}

TEST_F(Table, AStoppedClockIsHiddenAtZeroAndTicksOnlyAtThreeTwoOne)
{
    start({0x05}, 2);
    EXPECT_TRUE(model.seat(2).clock);
    int ticks = 0;
    // Twenty calls outlast the turn clock, so the loop also covers calls made at zero: they add no
    // tick and do not take the seconds below zero.
    for (int s = 0; s < 20; ++s) ticks += model.TickClock();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(model.seat(2).seconds, 0);
    // A play moves the clock: chair 2 loses it, and chair 3 starts with the full turn time instead
    // of the remainder.
    played({0x04}, {4}, Logic::CT_SINGLE, 2, 3);
    EXPECT_FALSE(model.seat(2).clock);
    EXPECT_EQ(model.seat(2).seconds, 0);
    EXPECT_EQ(model.seat(3).seconds, GDYTableModel::kTurnSeconds);
}

TEST_F(Table, TheRuleWordSetsTheScoreLevelAndTheHardBombRule)
{
    // With 0x04 set the level is 40/50 even though 0x02 is set too; 0x02 without 0x04 gives 25/30,
    // and neither gives 80/100. Bit 0x40 turns on the hard bomb rule.
    model.SetGameRule(0x02 | 0x04);
    EXPECT_EQ(model.scoreLevel(), "40/50");
    EXPECT_FALSE(model.hardBomb());
    model.SetGameRule(0x40 | 0x02);
    EXPECT_EQ(model.scoreLevel(), "25/30");
    EXPECT_TRUE(model.hardBomb());
    model.SetGameRule(0);
    EXPECT_EQ(model.scoreLevel(), "80/100");
    EXPECT_FALSE(model.hardBomb());
}

// --- the replay stream ---

struct Stream {
    datastream s;
    // The comma expression pushes first and then yields the stream itself, so a whole record can
    // be written as one chain. The width of the argument type decides how many bytes go in.
    Stream& i32(int32_t v) { return s.push(v), *this; }
    Stream& u32(uint32_t v) { return s.push(v), *this; }
    Stream& u16(uint16_t v) { return s.push(v), *this; }
    Stream& u8(uint8_t v) { return s.push(v), *this; }
    Stream& text(const std::string& t) { return s.pushValue(t), *this; }
    // Writes a 32-bit length and then the bytes. An empty list is the length alone, which avoids
    // handing over the data pointer of an empty vector.
    Stream& list(const Cards& c)
    {
        s.push(int32_t(c.size()));
        if (!c.empty()) s.pushValue(c.data(), unsigned(c.size()));
        return *this;
    }
    // Writes one step in the order in which ReadReplay takes its fields, so the order of this
    // chain is the format. The 2 is the multiple, the cards go in twice as two lists, and {4, 4}
    // are the hand counts after the step.
    Stream& step(uint8_t kind, uint16_t next, uint16_t player, uint16_t passer, const Cards& cards = {})
    {
        u8(kind).u8(uint8_t(cards.size())).u16(next).u16(player).i32(2).u8(1).u8(0).u16(passer).u8(9).u8(0).u8(0);
        return list(cards).list(cards).list({4, 4}).list({});
    }
};

// Stops just before the step count, so each test appends its own steps and ending to a valid start
// of a stream.
Stream TwoPlayers()
{
    Stream st;
    st.i32(2).u32(10001).text("a").text("").list({0x05, 0x06, 0x07, 0x08, 0x09}).u32(10002).text("b").text("");
    st.list({0x15, 0x16, 0x17, 0x18, 0x19});
    return st;
}

TEST(GDYReplay, AWholeStreamReadsAndAStepPlaysBack)
{
    Stream st = TwoPlayers();
    // Two steps: chair 0 plays the 0x05, then chair 1 passes. The line after them closes the
    // stream with the rule byte 0x44 and the first chair 1, which are read back below.
    st.i32(2).step(1, 1, 0, kNoChair, {0x05}).step(2, 0, kNoChair, 1);
    st.u32(0).u32(0).u8(0x44).u16(1);
    auto r = ReadReplay(st.s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->rule, 0x44);
    EXPECT_EQ(r->first, 1);
    ASSERT_EQ(r->steps.size(), 2u);
    // The viewer is found by user id and given as a player index; an id that is not in the
    // recording gives -1.
    EXPECT_EQ(ReplayViewer(*r, 10002), 1);
    EXPECT_EQ(ReplayViewer(*r, 5), -1);
    GDYTableModel m([](uint16_t, const std::vector<uint8_t>&) {}, *CGDYGameLogic::Instance());
    m.ReplayBegin({r->players[0].hand, r->players[1].hand}, r->first, 1);
    // A deck of 54 less two hands of five leaves 44.
    EXPECT_EQ(m.deckLeft(), 44);
    // The viewer is player 1 and takes view 0, so the other player lands on view 1.
    EXPECT_EQ(m.viewOfChair(0), 1);
    m.ApplyReplayStep(r->steps[0]);
    EXPECT_EQ(m.handOf(0).size(), 4u);
    EXPECT_EQ(m.seat(0).shown, Cards{0x05});
    EXPECT_EQ(m.seat(0).count, 4);
    EXPECT_EQ(m.multiple(), 2);
    m.ApplyReplayStep(r->steps[1]);
    EXPECT_TRUE(m.seat(1).passed);
}

TEST(GDYReplay, AStreamItCannotTrustIsRefused)
{
    {
        Stream st;
        st.i32(6);
        EXPECT_FALSE(ReadReplay(st.s));
    }
    {
        Stream st;
        st.i32(-1);
        EXPECT_FALSE(ReadReplay(st.s));
    }
    {
        // The players part is valid here, so it is the negative step count that has to cause the
        // refusal.
        Stream st = TwoPlayers();
        st.i32(-3);
        EXPECT_FALSE(ReadReplay(st.s));
    }
    {
        Stream st = TwoPlayers();
        st.i32(1000000);  // more steps than the stream holds
        EXPECT_FALSE(ReadReplay(st.s));
    }
    {
        Stream st = TwoPlayers();
        st.i32(1).step(1, 1, 4, kNoChair, {0x05});  // a play by a chair past the players
        EXPECT_FALSE(ReadReplay(st.s));
    }
    {
        Stream st;
        st.i32(1).u32(1).text("a").text("").i32(-5);  // a negative list length
        EXPECT_FALSE(ReadReplay(st.s));
    }
    {
        Stream st;
        st.i32(1).u32(1).text("a").text("").list(Cards(28, 0x05));  // more cards than a hand
        EXPECT_FALSE(ReadReplay(st.s));
    }
}

TEST(GDYReplay, TheSpeedIsKeptInTenthsSoItNeverDrifts)
{
    ReplaySpeed s;
    EXPECT_EQ(s.seconds(), 2);
    // The speed starts at 20 tenths and stops at 40 however often it is slowed. Five faster steps
    // of two tenths lead to 30, and ten more to the floor of 10, where Faster returns false.
    for (int i = 0; i < 20; ++i) s.Slower();
    EXPECT_EQ(s.tenths(), 40);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(s.Faster());
    EXPECT_EQ(s.tenths(), 30);
    EXPECT_EQ(s.seconds(), 3);
    for (int i = 0; i < 10; ++i) s.Faster();
    EXPECT_EQ(s.tenths(), 10);
    EXPECT_FALSE(s.Faster());
    EXPECT_EQ(s.seconds(), 1);
}

}  // namespace
}  // namespace WBGDY

#include "games/gandengyan/table/JipaiqiTally.h"

namespace WBGDY {
namespace {

TEST(JipaiqiTally, CountsFallAsCardsAreSeenAndOnlyDropsAreChanges)
{
    JipaiqiTally t;
    t.initNumber();
    // Before a deck is given the counts are those of two decks: eight of each value, and two of
    // each joker and of each single card.
    EXPECT_EQ(t.shown(0), 8);
    EXPECT_EQ(t.shown(13), 2);
    EXPECT_EQ(t.shownPoint(0), 2);
    // A one-deck table: the whole deck, then the own hand.
    t.setAllCardCount(CGDYGameLogic::m_cbCardData, CGDYGameLogic::kDeckCount);
    EXPECT_EQ(t.shown(0), 4);
    EXPECT_EQ(t.shown(14), 1);
    EXPECT_EQ(t.shownPoint(JipaiqiTally::pointIndex(0x25)), 1);
    const uint8_t own[] = {0x05, 0x15, 0x4E};
    // Removing the own hand lowers the count without recording a play: two 5s leave two of four at
    // index 4, and the joker's index 13 drops to zero.
    t.setDeleteCard(own, 3);
    EXPECT_EQ(t.shown(4), 2);
    EXPECT_EQ(t.actual(13), 0);
    // A play of two 5s (one more than what is still out) and a stray byte: the count stops at what
    // the cards say, the stray counts nowhere.
    const uint8_t play[] = {0x25, 0x35, 0x00, 0x99};
    const auto changes = t.setDeleteOutCard(play, 4);
    EXPECT_EQ(t.shown(4), 0);
    EXPECT_EQ(t.played(4), 2);
    ASSERT_EQ(changes.size(), 3u);  // the value 5, the 5 of hearts, the 5 of spades
    // An entry with point false is about a value; the others are about a single card of one suit.
    // The value entry comes first and goes from 2 to 0.
    EXPECT_FALSE(changes[0].point);
    EXPECT_EQ(changes[0].before, 2);
    EXPECT_EQ(changes[0].after, 0);
    // A value whose shown count is already at or below the true one changes nothing.
    EXPECT_TRUE(t.setDeleteOutCard(nullptr, 0).empty());
    // Bytes without a counter give -1. The jokers have value counts at 13 and 14 but no place
    // among the suited cards, hence the -1 for 0x4F.
    EXPECT_EQ(JipaiqiTally::valueIndex(0x3F), -1);
    EXPECT_EQ(JipaiqiTally::pointIndex(0x4F), -1);
}

}  // namespace
}  // namespace WBGDY

#include "games/gandengyan/table/GDYInvite.h"

namespace WBGDY {
namespace {

TEST(GDYInvite, TitleTextAndLinkFollowTheRoom)
{
    // The hands byte picks the room length, 1 for 16 and 0 for 8. The cap follows the rule bits,
    // and 0x08 wins over 0x02, giving 3 instead of 1.
    const struct {
        uint32_t rule;
        uint8_t hands;
        const char *title, *text;
    } cases[] = {
        {0x04, 1, "room 123456 of 16", "cap 2"},
        {0x02 | 0x08, 0, "room 123456 of 8", "cap 3"},
        {0x02, 0, "room 123456 of 8", "cap 1"},
        {0x40, 0, "room 123456 of 8", "cap 3"},  // no cap bit: the highest cap, never a bare "#"
    };
    for (const auto& c : cases) {
        // The two marks in the title are filled in order, first with the room number and then with
        // the number of hands, while the text has one mark for the cap.
        const Invite i = MakeInvite("room # of #", "cap #", c.rule, c.hands, 123456, 10001, "http://h");
        EXPECT_EQ(i.title, c.title);
        EXPECT_EQ(i.text, c.text);
        EXPECT_EQ(i.link, "http://h/mycenterusers/Download.aspx?roomid=123456&UserID=10001");
    }
}

}  // namespace
}  // namespace WBGDY
