// The zipai table model fed records built at their offsets: what the hand, seats and offers show,
// what a press sends, and the timed answers.
#include "games/zipai/logic/ZipaiCardRules.h"
#include "games/zipai/model/PaoHuZiAutoplay.h"
#include "games/zipai/model/PaoHuZiReplay.h"
#include "games/zipai/model/PaoHuZiTableModel.h"

#include "tests/games/mahjong/support/RecordBytes.h"

#include <gtest/gtest.h>

using namespace PaoHuZi;
using qxtest::Bytes;

namespace {

struct Table {
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> sent;
    PaoHuZiTableModel model{[this](uint16_t sub, const std::vector<uint8_t>& b) { sent.push_back({sub, b}); }};

    explicit Table(uint16_t local, uint16_t kind = 415)
    {
        model.EnterRoom(kind);
        model.SetLocalChair(local);
    }
    bool feed(uint16_t sub, const Bytes& b) { return model.OnGameMessage(sub, b.data(), b.size()); }
    void deal(uint16_t banker, std::initializer_list<uint8_t> hand, uint8_t liang = 0x13, uint8_t wall = 20)
    {
        Bytes r(25);
        r.u16(0, banker).row(2, hand).u8(23, liang).u8(24, wall);
        ASSERT_TRUE(feed(SUB_S_GAME_START, r));
    }
    void mustPlay(uint16_t chair, bool flag = true) { ASSERT_TRUE(feed(SUB_S_OUT_CARD_NOTIFY, Bytes(3).u8(0, flag).u16(1, chair))); }
};

TEST(ZipaiTable, TheBankerCardComesInTwoSteps)
{
    for (uint16_t local : {uint16_t(0), uint16_t(1)}) {
        Table t(local);
        t.deal(0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A});
        EXPECT_EQ(CardTotal(t.model.hand()), 20);
        EXPECT_EQ(t.model.wallLeft(), 20);
        EXPECT_EQ(t.model.jiang(), 0x13);
        ASSERT_TRUE(t.feed(SUB_S_SEND_BANKER_CARD, Bytes(4).u8(0, 0x13).u16(1, 0).u8(3, 0)));
        EXPECT_EQ(t.model.wallLeft(), 19);
        EXPECT_EQ(CardTotal(t.model.hand()), 20);
        EXPECT_FALSE(t.model.roundStarted());
        ASSERT_TRUE(t.feed(SUB_S_SEND_BANKER_CARD, Bytes(4).u8(0, 0x13).u16(1, 0).u8(3, 1)));
        EXPECT_EQ(t.model.wallLeft(), 19);
        EXPECT_EQ(CardTotal(t.model.hand()), local == 0 ? 21 : 20);
        EXPECT_EQ(t.model.columns().cardsShown(), CardTotal(t.model.hand()));
        EXPECT_TRUE(t.model.roundStarted());
    }
}

TEST(ZipaiTable, APlayWithoutAnswerGivesTheHandBackAfterTheHeartbeatWindow)
{
    Table t(0);
    t.deal(1, {1, 2, 4, 0x15, 0x16});
    t.feed(SUB_S_SEND_BANKER_CARD, Bytes(4).u8(0, 9).u16(1, 1).u8(3, 1));
    t.mustPlay(0);
    EXPECT_FALSE(t.model.PlayCard(0x17));  // not held
    ASSERT_TRUE(t.model.PlayCard(4));
    ASSERT_EQ(t.sent.back(), (std::pair<uint16_t, std::vector<uint8_t>>{SUB_C_OUT_CARD, {4}}));
    EXPECT_FALSE(t.model.CanTouchHand());
    EXPECT_FALSE(t.model.PlayCard(1));  // one play at a time
    t.model.Tick(PaoHuZiTableModel::kPlayAnswerWindow - 0.5);
    EXPECT_FALSE(t.model.CanTouchHand());
    t.model.TakeCues();
    t.model.Tick(0.5);
    EXPECT_TRUE(t.model.CanTouchHand());
    const auto cues = t.model.TakeCues();
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].kind, TableCue::Kind::NetworkTip);
    // The card was never taken: it is still in the hand and may be played again.
    EXPECT_EQ(CountOf(t.model.hand(), 4), 1);
    EXPECT_TRUE(t.model.PlayCard(4));
    // An answer in time leaves the hand and unlocks it.
    ASSERT_TRUE(t.feed(SUB_S_OUT_CARD, Bytes(3).u16(0, 0).u8(2, 4)));
    EXPECT_EQ(CountOf(t.model.hand(), 4), 0);
    EXPECT_EQ(t.model.columns().cardsShown(), 4);
    EXPECT_EQ(t.model.centreCard(), 4);
}

TEST(ZipaiTable, ATurnWithoutAPlayContinuesAfterOneSecond)
{
    Table t(2);
    t.deal(0, {1, 2, 3});
    t.mustPlay(1, false);
    t.model.Tick(5);
    EXPECT_TRUE(t.sent.empty());  // somebody else's turn
    t.mustPlay(2, false);
    t.model.Tick(0.6);
    EXPECT_TRUE(t.sent.empty());
    t.model.Tick(0.4);
    ASSERT_EQ(t.sent.size(), 1u);
    EXPECT_EQ(t.sent[0].first, SUB_C_CONTINUE_CARD);
    EXPECT_TRUE(t.sent[0].second.empty());
}

TEST(ZipaiTable, ChiChoicesCarryTheirBiRowsAndTheRecordTakesExactlyThoseCards)
{
    {
        // Small 4, 5, 6 and big 5 eating small 5: only the jiao takes every copy of the 5.
        Table t(0);
        t.deal(1, {4, 5, 6, 0x15});
        ASSERT_TRUE(t.feed(SUB_S_OPERATE_NOTIFY, Bytes(4).u8(2, 5).u8(3, ACK_CHI)));
        ASSERT_EQ(t.model.chiChoices().size(), 1u);
        EXPECT_EQ(t.model.chiChoices()[0].command, (OperateCommand{1, 0, 0, 0, ACK_CHI}));
    }
    Table t(0);
    t.deal(1, {3, 4, 4, 5, 6, 0x19});
    ASSERT_TRUE(t.feed(SUB_S_OPERATE_NOTIFY, Bytes(4).u8(2, 5).u8(3, ACK_CHI | ACK_PENG)));
    const auto choices = t.model.chiChoices();
    const ChiChoice* pick = nullptr;
    for (const auto& c : choices)
        if (c.command == OperateCommand{ZipaiCardRules::kChiCenter, 1, ZipaiCardRules::kChiRight, 0, ACK_CHI}) pick = &c;
    ASSERT_NE(pick, nullptr);
    for (const auto& c : choices) EXPECT_EQ(c.command.biCount, 1);  // the hand's own 5 always needs its bi
    EXPECT_FALSE(t.model.Operate({ZipaiCardRules::kChiCenter, 0, 0, 0, ACK_CHI}));  // no bi: not offered
    EXPECT_FALSE(t.model.Operate({0, 0, 0, 0, ACK_CHIHU}));                        // hu was not offered
    ASSERT_TRUE(t.model.Operate(pick->command));
    EXPECT_EQ(t.sent.back().second, (std::vector<uint8_t>{32, 1, 64, 0, 8}));
    EXPECT_EQ(t.model.offerMask(), 0);
    Bytes chi(13);
    chi.u16(0, 0).u8(2, 5).u8(3, 2).row(4, {4, 5, 6, 3, 4, 5});
    ASSERT_TRUE(t.feed(SUB_S_USER_CHI_CARD, chi));
    EXPECT_EQ(CardTotal(t.model.hand()), 1);
    EXPECT_EQ(CountOf(t.model.hand(), 0x19), 1);
    ASSERT_EQ(t.model.seat(0).weaves.size(), 2u);
    EXPECT_EQ(t.model.seat(0).weaves[1].cardList[0], 3);
    EXPECT_EQ(t.model.columns().cardsShown(), 1);
}

// The hand keeps the order the player sees: a chi takes each row's cards from the end of the hand, a
// card dropped on its own column goes to its top, and only the banker's first turn lays the hand out
// again.
TEST(ZipaiTable, TheLiveHandKeepsItsColumnsOrder)
{
    auto columnOf = [](const HandGrid& g, uint8_t card) {
        for (int c = 0; c < kColumns; ++c)
            for (uint8_t x : g[c])
                if (x == card) return c;
        return -1;
    };
    {
        // Small 2 stands in the 1-2-3 column and beside big 2: the chi of small 4 with 2-3 takes the
        // later one, so the 1 and a 2 stay together.
        Table t(0);
        t.deal(1, {1, 2, 3, 2, 0x12});
        const HandGrid before = t.model.columns().grid();
        ASSERT_NE(columnOf(before, 1), columnOf(before, 0x12));
        Bytes chi(13);
        chi.u16(0, 0).u8(2, 4).u8(3, 1).row(4, {2, 3, 4});
        ASSERT_TRUE(t.feed(SUB_S_USER_CHI_CARD, chi));
        const HandGrid& after = t.model.columns().grid();
        EXPECT_EQ(t.model.columns().cardsShown(), 3);
        EXPECT_EQ(columnOf(after, 1), columnOf(after, 2));
        EXPECT_NE(columnOf(after, 0x12), columnOf(after, 1));
    }
    Table t(0);
    t.deal(0, {1, 2, 3, 5, 6, 7, 0x19, 0x19, 10, 0x11, 0x16, 0x18, 4});
    ASSERT_TRUE(t.feed(SUB_S_SEND_BANKER_CARD, Bytes(4).u8(0, 0x13).u16(1, 0).u8(3, 0)));
    ASSERT_TRUE(t.feed(SUB_S_SEND_BANKER_CARD, Bytes(4).u8(0, 0x13).u16(1, 0).u8(3, 1)));
    const HandGrid laidOut = t.model.columns().grid();
    int full = -1;
    for (int c = 0; c < kColumns && full < 0; ++c)
        if (laidOut[c][2] && !laidOut[c][3]) full = c;
    ASSERT_GE(full, 0);
    const uint8_t bottom = laidOut[full][0];
    ASSERT_TRUE(t.model.MoveCard(full, 0, full));
    EXPECT_EQ(t.model.columns().grid()[full], (std::array<uint8_t, 4>{laidOut[full][1], laidOut[full][2], bottom, 0}));
    t.mustPlay(0);
    EXPECT_EQ(t.model.columns().grid(), laidOut) << "the banker's first turn lays the hand out again";
    ASSERT_TRUE(t.model.MoveCard(full, 0, full));
    const HandGrid moved = t.model.columns().grid();
    t.mustPlay(0);
    EXPECT_EQ(t.model.columns().grid(), moved) << "later turns keep the player's order";
}

TEST(ZipaiTable, APaoTurnsThePengIntoOneColumn)
{
    Table t(1);
    t.deal(0, {1});
    ASSERT_TRUE(t.feed(SUB_S_USER_PENG_CARD, Bytes(3).u16(0, 2).u8(2, 0x17)));
    ASSERT_TRUE(t.feed(SUB_S_USER_PAO_CARD, Bytes(4).u16(0, 2).u8(2, 0x17)));
    ASSERT_EQ(t.model.seat(2).weaves.size(), 1u);
    EXPECT_EQ(t.model.seat(2).weaves[0].kind, ZipaiCardRules::kWeavePao);
    EXPECT_EQ(t.model.seat(2).weaves[0].cardCount, 4);
    ASSERT_TRUE(t.feed(SUB_S_USER_PAO_CARD, Bytes(4).u16(0, 2).u8(2, 0x03)));
    EXPECT_EQ(t.model.seat(2).weaves.size(), 2u);
    // Every weave counts toward the seat's hu-xi, however many there are.
    for (int i = 0; i < 8; ++i) t.feed(SUB_S_USER_TI_CARD, Bytes(17).u16(0, 2).u8(2, uint8_t(i + 1)).u8(16, 1));
    int expected = 0;
    for (const auto& w : t.model.seat(2).weaves) expected += ZipaiCardRules::GetWeaveHuXi(t.model.jiang(), w);
    EXPECT_EQ(t.model.seat(2).weaves.size(), 10u);
    EXPECT_EQ(t.model.huXi(2), expected);
}

TEST(ZipaiTable, TheNextWallCardSendsTheUntakenCardToItsOwnersPlayedCards)
{
    Table t(0);
    t.deal(0, {1, 2});
    ASSERT_TRUE(t.feed(SUB_S_OUT_CARD, Bytes(3).u16(0, 1).u8(2, 0x18)));
    ASSERT_TRUE(t.feed(SUB_S_SEND_CARD, Bytes(3).u8(0, 0x02).u16(1, 2)));
    EXPECT_EQ(t.model.seat(1).played, std::vector<uint8_t>{0x18});
    EXPECT_EQ(t.model.centreCard(), 2);
    EXPECT_EQ(t.model.centreChair(), 2);
    EXPECT_EQ(t.model.wallLeft(), 19);
}

TEST(ZipaiTable, RecordsNamingChairSevenChangeNothing)
{
    Table t(0);
    t.deal(0, {1, 2, 3});
    const auto before = t.model.hand();
    EXPECT_FALSE(t.feed(SUB_S_USER_PENG_CARD, Bytes(3).u16(0, 7).u8(2, 1)));
    EXPECT_FALSE(t.feed(SUB_S_USER_TI_CARD, Bytes(17).u16(0, 7).u8(2, 1).u8(16, 200)));
    EXPECT_FALSE(t.feed(SUB_S_OUT_CARD, Bytes(3).u16(0, 7).u8(2, 1)));
    EXPECT_TRUE(t.feed(SUB_S_USER_TI_CARD, Bytes(17).u16(0, 0).u8(2, 1).u8(16, 200)));
    EXPECT_EQ(t.model.seat(0).weaves.size(), 1u);  // the one card byte among the fourteen slots
    EXPECT_EQ(CountOf(t.model.hand(), 1), 0);
    EXPECT_EQ(CountOf(before, 2), CountOf(t.model.hand(), 2));
}

TEST(ZipaiTable, ASnapshotHandOf255CardsLaysOutAtMostTwentyOne)
{
    Table t(0);
    Bytes r(320);
    r.u16(8, 1).u16(10, 0).u8(14, 1).u16(15, 0).u8(17, 3).u8(318, 1);
    for (int i = 0; i < 20; ++i) r.u8(145 + i, 255);
    t.model.OnSceneMessage(GS_PLAYING, r.data(), r.size());
    EXPECT_EQ(CardTotal(t.model.hand()), 21);
    EXPECT_EQ(t.model.columns().cardsShown(), 21);
    EXPECT_EQ(t.model.outCardChair(), 0);
    EXPECT_EQ(t.model.centreCard(), 3);
}

// A reconnect mid-deal: the snapshot carries only the hand's counts. Columns the table still holds
// that show exactly those cards stay as the player arranged them, whether or not a free scene came
// between; a hand that changed meanwhile, or a table that holds no columns, is laid out afresh.
TEST(ZipaiTable, AReconnectKeepsTheColumnsThePlayerArrangedWhileTheyHoldTheSnapshotsHand)
{
    static constexpr struct {
        bool freeFirst;
        bool handChanged;
    } kCases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "free first " << c.freeFirst << ", hand changed " << c.handChanged);
        Table t(0);
        t.deal(1, {1, 2, 3, 5, 6, 7, 0x19, 0x19, 10, 0x11, 0x16, 0x18, 4, 0x14, 0x15, 8, 8, 9, 0x1A, 2});
        const HandGrid laidOut = t.model.columns().grid();
        // The 1 at the bottom of its column goes onto the last column.
        int from = -1, to = -1;
        for (int col = 0; col < kColumns; ++col) {
            if (laidOut[col][0] == 1) from = col;
            if (laidOut[col][0] && !laidOut[col][3]) to = col;
        }
        ASSERT_GE(from, 0);
        ASSERT_NE(from, to);
        ASSERT_TRUE(t.model.MoveCard(from, 0, to));
        const HandGrid arranged = t.model.columns().grid();
        ASSERT_NE(arranged, laidOut);

        CardCounts hand = t.model.hand();
        if (c.handChanged) --CountOf(hand, 1), ++CountOf(hand, 0x11);
        Bytes snap(320);
        snap.u16(8, 1).u16(10, 1).u8(12, 0x13).u8(14, 255).u16(15, 0xFFFF).u8(144, 30).u8(318, 1);
        for (int i = 0; i < 20; ++i) snap.u8(145 + i, hand[i]);
        if (c.freeFirst) t.model.OnSceneMessage(GS_FREE, nullptr, 0);
        t.model.OnSceneMessage(GS_PLAYING, snap.data(), snap.size());
        EXPECT_EQ(t.model.hand(), hand);
        PaoHuZiHand fresh;
        fresh.Regroup(hand);
        EXPECT_EQ(t.model.columns().grid(), c.handChanged ? fresh.grid() : arranged);
        Table other(0);
        other.model.OnSceneMessage(GS_PLAYING, snap.data(), snap.size());
        EXPECT_EQ(other.model.columns().grid(), fresh.grid()) << "a table that holds no columns";
    }
}

TEST(ZipaiHand, AHandIsGroupedIntoCentredColumns)
{
    CardCounts c{};
    for (uint8_t card : {1, 1, 1, 1, 2, 2, 2, 0x12, 0x17, 0x1A, 5, 5, 0x15, 8, 9, 10, 0x14, 0x14, 0x19, 3, 6})
        ++CountOf(c, card);
    PaoHuZiHand h;
    h.Regroup(c);
    EXPECT_EQ(h.cardsShown(), 21);
    CardCounts shown{};
    int columns = 0, firstUsed = -1;
    for (int col = 0; col < kColumns; ++col) {
        if (h.grid()[col][0] && firstUsed < 0) firstUsed = col;
        columns += h.grid()[col][0] != 0;
        for (uint8_t card : h.grid()[col])
            if (card) ++CountOf(shown, card);
    }
    EXPECT_EQ(shown, c);
    // The four small 1 stand together in the first column used, the kan of small 2 in the next.
    EXPECT_EQ(h.grid()[firstUsed], (std::array<uint8_t, 4>{1, 1, 1, 1}));
    EXPECT_EQ(h.grid()[firstUsed + 1], (std::array<uint8_t, 4>{2, 2, 2, 0}));
    EXPECT_EQ(firstUsed, (kColumns - columns) >= 2 ? (kColumns - columns) / 2 : 0);
    // A played card leaves a gap that is closed without regrouping.
    --CountOf(c, 6);
    ASSERT_TRUE(h.Remove(6));
    h.Compact(c);
    EXPECT_EQ(h.cardsShown(), 20);
    EXPECT_EQ(h.grid()[firstUsed >= 0 ? firstUsed : 0][0], 1);
    // A card dragged below the play line joins the end of the column it is dropped on; a full column
    // takes none.
    int from = 0;
    while (h.grid()[from][0] == 0 || h.grid()[from][3] != 0) ++from;
    int to = from + 1;
    while (h.grid()[to][0] == 0 || h.grid()[to][3] != 0) ++to;
    const uint8_t moved = h.grid()[from][0];
    int rowsBefore = 0;
    for (uint8_t x : h.grid()[to]) rowsBefore += x != 0;
    ASSERT_TRUE(h.Move(from, 0, to, c));
    EXPECT_EQ(h.cardsShown(), 20);
    bool found = false;
    for (const auto& col : h.grid())
        for (int r = 0; r < kRows; ++r) found |= r == rowsBefore && col[r] == moved;
    EXPECT_TRUE(found);
    EXPECT_FALSE(h.Move(firstUsed, 0, firstUsed, c));
}

TEST(ZipaiAutoplay, PressesHuFirstAndNeverPlaysAKanCard)
{
    Table t(0);
    t.deal(0, {1, 1, 1, 5});
    t.feed(SUB_S_SEND_BANKER_CARD, Bytes(4).u8(0, 9).u16(1, 0).u8(3, 1));
    t.mustPlay(0);
    auto p = NextPress(t.model);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, AutoPress::Kind::Play);
    EXPECT_NE(p->card, 1);
    t.feed(SUB_S_OPERATE_NOTIFY, Bytes(4).u8(2, 5).u8(3, ACK_CHIHU | ACK_PENG));
    p = NextPress(t.model);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->command.code, ACK_CHIHU);
    EXPECT_TRUE(Press(t.model, *p));
}

}  // namespace

namespace {

TEST(ZipaiReplay, CountsAreBoundedByTheBytesLeftAndThreePlayersAreRequired)
{
    using namespace PaoHuZi;
    PaoHuZiReplayData d;
    for (uint32_t i = 0; i < 3; ++i) d.players.push_back({i + 1, "", "p", {1, 2, 3}});
    d.steps.push_back({PaoHuZiRecordStep::Played, 0, 0, 0, 0, 2, 0, 0, 0});
    d.steps.push_back({PaoHuZiRecordStep::WallCard, 7, 0, 0, 0, 5, 0, 0, 0});  // no such chair: skipped
    d.steps.push_back({PaoHuZiRecordStep::Done, 1, 0, 0, ACK_PENG | ACK_TI, 3, 0, 0, 0});
    d.jiang = 0x12;
    d.ends.push_back({9, 0, false});
    datastream out;
    d.Write(out);
    std::vector<uint8_t> bytes(out.data(), out.data() + out.size());

    datastream in(bytes.data(), int(bytes.size()));
    PaoHuZiReplay r;
    ASSERT_TRUE(r.Start(in));
    EXPECT_EQ(r.data().ends[0].winner, kInvalidChair);
    while (r.Step()) {
    }
    EXPECT_EQ(CountOf(r.hand(0), 2), 0);
    EXPECT_EQ(r.centreChair(), 0);
    ASSERT_EQ(r.seat(1).weaves.size(), 2u);  // peng, then ti, both named by the mask
    EXPECT_EQ(r.seat(1).weaves[0].kind, 32);

    // A count of a million players or steps reads only what the bytes hold.
    std::vector<uint8_t> huge = bytes;
    huge[0] = 0x40, huge[1] = 0x42, huge[2] = 0x0F;
    datastream h(huge.data(), int(huge.size()));
    EXPECT_FALSE(PaoHuZiReplay().Start(h));
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        datastream s(bytes.data(), int(cut));
        PaoHuZiReplay p;
        if (p.Start(s))
            while (p.Step()) {
            }
    }
    // The speed steps stay between 1.0 and 4.0 seconds.
    for (int i = 0; i < 20; ++i) r.Slower();
    EXPECT_EQ(r.intervalTenths(), 40);
    for (int i = 0; i < 20; ++i) r.Faster();
    EXPECT_EQ(r.intervalTenths(), 10);
}

}  // namespace
