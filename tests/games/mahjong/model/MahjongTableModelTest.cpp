// The table model driven by the bytes a game server sends, built at their documented offsets.
#include "games/mahjong/model/QXMJTableModel.h"
#include "tests/games/mahjong/support/RecordBytes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QXMJ;
using qxtest::Bytes;

namespace {

using Tiles = std::vector<uint8_t>;

// std::span has no equality operator, so a hand is copied into a vector before it is compared.
Tiles Of(std::span<const uint8_t> s) { return Tiles(s.begin(), s.end()); }

// One command as the model handed it to its send callback. The defaulted equality compares sub and
// payload in one step, so a wrong length fails as surely as a wrong byte.
struct Sent {
    uint16_t sub;
    std::vector<uint8_t> bytes;
    bool operator==(const Sent&) const = default;
};

struct Table {
    // Declared before the model whose callback writes to it: members are built in order of
    // declaration and destroyed in reverse, so the list exists for the model's whole life.
    std::vector<Sent> sent;
    // The callback holds this Table's address, so a Table has to stay where it was built; a copied
    // callback would go on filling the first one's list.
    QXMJTableModel model{[this](uint16_t sub, const std::vector<uint8_t>& b) { sent.push_back({sub, b}); }};

    Table(uint16_t kind, uint32_t rule, uint16_t localChair)
    {
        model.EnterRoom(kind, rule);
        model.SetLocalChair(localChair);
    }
    // Fails unless the model reports the sub as handled, which does not mean the record was
    // applied: the send for chair 4 in BadRecordsChangeNothing passes here and changes nothing.
    // The assertion returns from msg alone, so the calling test runs on after a failure.
    void msg(uint16_t sub, const Bytes& b) { ASSERT_TRUE(model.OnGameMessage(sub, b.data(), b.size())); }
    // Before anything is sent this gives sub 0 with no bytes, so a comparison fails cleanly where
    // back() on an empty vector would be undefined.
    Sent last() const { return sent.empty() ? Sent{} : sent.back(); }
    // The pointer is followed unchecked, so v must be a view the kind seats. With kind 364, views
    // 1 and 3 have no seat and seatOfView gives null.
    QXMJSeatModel& view(int v) { return *model.seatOfView(v); }
};

// Rows of 14 tiles, one per chair, start at byte 10, so ownChair 2 writes from byte 38 and a list
// longer than 14 would spill into the next row. The banker goes into both 16-bit fields at 2 and
// 4, and byte 67 is 0 so that discards are not locked.
Bytes Start(uint16_t banker, std::initializer_list<uint8_t> ownRow, uint8_t wall, uint8_t pizi, uint8_t laizi,
            uint16_t ownChair = 0)
{
    Bytes b(71);
    b.u8(0, 3).u8(1, 4).u16(2, banker).u16(4, banker).row(10 + 14 * ownChair, ownRow);
    b.u8(66, wall).u8(67, 0).u8(68, pizi).u8(69, laizi);
    return b;
}

// The candidates fill the eight slots at bytes 7 to 14 and their number goes to byte 15; a ninth
// tile would land on that count.
Bytes Send(uint8_t tile, uint32_t mask, uint16_t chair, std::initializer_list<uint8_t> gangs = {})
{
    Bytes b(17);
    b.u8(0, tile).u32(1, mask).u16(5, chair).row(7, gangs).u8(15, uint8_t(gangs.size()));
    return b;
}

Bytes Out(uint16_t chair, uint8_t tile) { return Bytes(3).u16(0, chair).u8(2, tile); }
Bytes Notify(uint32_t mask, uint8_t tile) { return Bytes(7).u32(2, mask).u8(6, tile); }
// A chair that melds its own tiles is its own provider, as in the concealed gang with 0 and 0.
// Byte 9 is not written, because the decoder reads it for WIK_LIANG alone.
Bytes Result(uint16_t chair, uint16_t provider, uint32_t code, uint8_t tile)
{
    return Bytes(10).u16(0, chair).u16(2, provider).u32(4, code).u8(8, tile);
}

// The Huangshi round the stand-in dealer also plays: a peng, a concealed gang, a win on a discard.
void PlayToTheWin(Table& t)
{
    // The banker too is dealt thirteen tiles; the fourteenth comes with the send that follows.
    t.msg(100, Start(0, {0x01, 0x01, 0x01, 0x11, 0x11, 0x12, 0x13, 0x14, 0x22, 0x23, 0x24, 0x27, 0x05}, 68, 0x04, 0x05));
    t.msg(102, Send(0x29, 0, 0));
    // A failed ASSERT leaves this helper but not the test that called it, which then goes on with
    // a half-played table.
    ASSERT_TRUE(t.model.Discard(0x29));
    t.msg(101, Out(0, 0x29));
    t.msg(102, Send(0x31, 0, 1));
    t.msg(101, Out(1, 0x11));
    t.msg(104, Notify(WIK_PENG, 0x11));
    ASSERT_TRUE(t.model.Operate(t.model.offer().PressPeng()));
    t.msg(105, Result(0, 1, WIK_PENG, 0x11));
    ASSERT_TRUE(t.model.Discard(0x27));
    t.msg(101, Out(0, 0x27));
    for (uint16_t c = 1; c <= 3; ++c) {
        // Every opponent is sent 0x31, yet chair 2 throws 0x32 and chair 3 throws 0x33: the model
        // accepts an opponent's discard without matching it to the draw.
        t.msg(102, Send(0x31, 0, c));
        t.msg(101, Out(c, uint8_t(0x30 + c)));
    }
    t.msg(102, Send(0x01, WIK_GANG, 0, {0x01}));
    ASSERT_TRUE(t.model.Operate(t.model.offer().PressGang()));
    t.msg(105, Result(0, 0, WIK_GANG, 0x01));
    t.msg(102, Send(0x28, 0, 0));
    ASSERT_TRUE(t.model.Discard(0x28));
    t.msg(101, Out(0, 0x28));
}

TEST(MahjongTable, AScriptedRoundSendsWhatThePlayerPresses)
{
    Table t(360, 0x00001002, 0);
    t.model.SetRoomProgress(1, 1);
    t.msg(100, Start(0, {0x01, 0x01, 0x01, 0x11, 0x11, 0x12, 0x13, 0x14, 0x22, 0x23, 0x24, 0x27, 0x05}, 68, 0x04, 0x05));
    // The laizi 0x05 moves to the front although the record lists it last; the other tiles are in
    // ascending order.
    EXPECT_EQ(Of(t.view(0).hand()), (Tiles{0x05, 0x01, 0x01, 0x01, 0x11, 0x11, 0x12, 0x13, 0x14, 0x22, 0x23, 0x24, 0x27}));
    // Rule 0x1002 sets bits 1 and 12. Bits 2 and 3, which would add 0x36 and the pizi 0x04, are
    // clear, so 0x35 and the laizi are left.
    EXPECT_EQ(t.model.gangTiles(), (Tiles{0x35, 0x05}));
    EXPECT_EQ(t.model.wallLeft(), 68);
    EXPECT_EQ(t.view(3).handCount(), 13);
    EXPECT_EQ(t.model.gameState(), GameState::Playing);

    t.msg(102, Send(0x29, 0, 0));
    EXPECT_EQ(t.view(0).getNewInCard(), 0x29);
    // A send to a seated chair takes one tile off the wall: 68 becomes 67 here, 66 when chair 1
    // draws, 63 after the three opponents and 62 with the fourth 0x01.
    EXPECT_EQ(t.model.wallLeft(), 67);
    EXPECT_TRUE(t.model.CanTouchHand());
    EXPECT_FALSE(t.model.Discard(0x36));  // not held: nothing goes out
    EXPECT_TRUE(t.sent.empty());
    ASSERT_TRUE(t.model.Discard(0x29));
    EXPECT_EQ(t.last(), (Sent{1, {0x29}}));
    EXPECT_FALSE(t.model.Discard(0x27));  // once discarded, the turn is over until the server answers

    t.msg(101, Out(0, 0x29));
    EXPECT_EQ(t.view(0).discards(), (Tiles{0x29}));
    t.msg(102, Send(0x31, 0, 1));
    EXPECT_EQ(t.view(3).handCount(), 14);
    EXPECT_EQ(t.model.wallLeft(), 66);
    t.msg(101, Out(1, 0x11));
    EXPECT_EQ(t.view(3).discards(), (Tiles{0x11}));

    t.msg(104, Notify(WIK_PENG, 0x11));
    EXPECT_TRUE(t.model.offer().peng);
    EXPECT_TRUE(t.model.offer().pass);
    EXPECT_FALSE(t.model.CanTouchHand());
    ASSERT_TRUE(t.model.Operate(t.model.offer().PressPeng()));
    // The code takes four bytes, lowest first, and the tile follows. Peng and hu send 0 as the
    // tile, while the gang further down names 0x01.
    EXPECT_EQ(t.last(), (Sent{3, {0x08, 0, 0, 0, 0}}));
    // The answer leaves the turn to the server: no discard goes out before it says whose turn it is.
    EXPECT_FALSE(t.model.CanTouchHand());
    EXPECT_FALSE(t.model.Discard(0x27));
    EXPECT_EQ(t.model.current(), kInvalidChair);

    t.msg(105, Result(0, 1, WIK_PENG, 0x11));
    ASSERT_EQ(t.view(0).weaves().size(), 1u);
    // Thirteen tiles less the two 0x11 from the hand leave 11. The third 0x11 is chair 1's
    // discard, so that row is empty afterwards.
    EXPECT_EQ(t.view(0).handCount(), 11);
    EXPECT_TRUE(t.view(3).discards().empty());
    EXPECT_EQ(t.model.current(), 0);
    EXPECT_FALSE(t.model.offer().shown);

    ASSERT_TRUE(t.model.Discard(0x27));
    t.msg(101, Out(0, 0x27));
    for (uint16_t c = 1; c <= 3; ++c) {
        t.msg(102, Send(0x31, 0, c));
        t.msg(101, Out(c, uint8_t(0x30 + c)));
    }
    EXPECT_EQ(t.model.wallLeft(), 63);

    t.msg(102, Send(0x01, WIK_GANG, 0, {0x01}));
    EXPECT_TRUE(t.model.offer().gang);
    EXPECT_FALSE(t.model.offer().pass);  // on the own turn a discard declines a lone gang
    EXPECT_EQ(t.model.wallLeft(), 62);
    ASSERT_TRUE(t.model.Operate(t.model.offer().PressGang()));
    EXPECT_EQ(t.last(), (Sent{3, {0x10, 0, 0, 0, 0x01}}));
    EXPECT_FALSE(t.model.Discard(0x22)) << "the gang's replacement tile is still to come";
    t.msg(105, Result(0, 0, WIK_GANG, 0x01));
    // The 11 tiles after the peng, less the discarded 0x27, plus the drawn 0x01, less the four
    // tiles of the gang, leave 7.
    EXPECT_EQ(Of(t.view(0).hand()), (Tiles{0x05, 0x12, 0x13, 0x14, 0x22, 0x23, 0x24}));
    ASSERT_EQ(t.view(0).weaves().size(), 2u);
    EXPECT_FALSE(t.view(0).weaves()[1].open);
    EXPECT_EQ(t.view(0).discards(), (Tiles{0x29, 0x27}));  // a gang of one's own takes no discard

    t.msg(102, Send(0x28, 0, 0));
    ASSERT_TRUE(t.model.Discard(0x28));
    t.msg(101, Out(0, 0x28));
    t.msg(117, Bytes(35).u8(0, 1).u8(1, 0x29));
    EXPECT_TRUE(t.model.ready());
    t.msg(102, Send(0x31, 0, 1));
    t.msg(101, Out(1, 0x34));
    t.msg(102, Send(0x31, 0, 2));
    t.msg(101, Out(2, 0x29));
    t.msg(104, Notify(WIK_CHI_HU, 0x29));
    EXPECT_TRUE(t.model.offer().hu);
    EXPECT_TRUE(t.model.offer().pass);
    ASSERT_TRUE(t.model.Operate(t.model.offer().PressHu()));
    EXPECT_EQ(t.last(), (Sent{3, {0x40, 0, 0, 0, 0}}));

    // Drops the cues gathered so far, so that the single cue expected below can come from the win
    // record alone.
    t.model.TakeCues();
    // Winner 0 and provider 2 differ, which makes this a win on a discard; the same chair in both
    // fields would be a self-drawn one.
    t.msg(108, Bytes(19).u16(0, 0).u16(2, 2).u8(4, 0x29).u32(15, 0x02));
    auto cues = t.model.TakeCues();
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].kind, TableCue::Kind::Won);
    EXPECT_FALSE(cues[0].selfDrawn);
    EXPECT_EQ(t.view(0).getChiHuCard(), 0x29);

    // The hand counts take bytes 0 to 3 and the four rows of 14 tiles run from byte 4 up to 60,
    // where the providers begin.
    Bytes end(466);
    end.u8(0, 8).row(4, {0x05, 0x12, 0x13, 0x14, 0x22, 0x23, 0x24, 0x29}).u8(1, 13).u8(2, 13).u8(3, 13);
    end.u16(60, 2).u16(62, 0xFFFF).u16(64, 0xFFFF).u16(66, 0xFFFF).u32(68, 2);
    end.f64(180, 6.0).f64(196, -6.0).u8(318, 1).u8(322, 2);
    // A meld takes 8 bytes: code, tile, open flag and provider at 326, 330, 331 and 332. The
    // second one therefore starts at 334.
    end.u32(326, WIK_PENG).u8(330, 0x11).u8(331, 1).u16(332, 1);
    end.u32(334, WIK_GANG).u8(338, 0x01);
    t.msg(106, end);
    EXPECT_TRUE(t.model.lastDeal());
    EXPECT_EQ(t.model.gameState(), GameState::Free);
    EXPECT_TRUE(t.view(0).revealed());
    EXPECT_EQ(t.view(0).revealOrder().back(), 0x29);
    ASSERT_TRUE(t.model.lastGameEnd());
    EXPECT_FALSE(t.model.lastGameEnd()->seats[1].SelfDrawn(1));
}

// A reconnect after the gang: the snapshot the dealer sends must restore what live play built.
TEST(MahjongTable, APlaySnapshotRestoresTheLiveTable)
{
    Table live(360, 0x00001002, 0);
    PlayToTheWin(live);
    live.msg(102, Send(0x31, 0, 1));  // chair 1 to play

    Bytes p(529);
    // The live table has seen eight sends since the start, so the wall figure copied here is 68 -
    // 8 = 60.
    p.u16(8, 0).u16(10, 1).u8(12, 0x04).u8(13, 0x05).u8(23, uint8_t(live.model.wallLeft()));
    p.u16(36, 0).u8(38, 0x28);
    // Discard rows without the claimable last discard, which the table puts back itself.
    p.u8(39, 2).row(43, {0x29, 0x27});
    // Discard rows are 60 bytes long from byte 43, so chairs 1 to 3 start at 103, 163 and 223.
    // Chair 1 lists 0x31 alone, because its 0x11 went into the peng.
    p.u8(40, 1).row(43 + 60, {0x31}).u8(41, 1).row(43 + 120, {0x32}).u8(42, 1).row(43 + 180, {0x33});
    p.u8(283, 7).row(284, {0x05, 0x12, 0x13, 0x14, 0x22, 0x23, 0x24});
    p.u8(334, 2).u32(338, WIK_PENG).u8(342, 0x11).u8(343, 1).u16(344, 1);
    p.u32(346, WIK_GANG).u8(350, 0x01).u8(351, 0).u16(352, 0);
    p.u8(526, 3).u8(527, 4);

    Table back(360, 0x00001002, 0);
    back.model.OnSceneMessage(GS_MJ_PLAY, p.data(), p.size());
    EXPECT_EQ(back.model.gameState(), GameState::Playing);
    EXPECT_EQ(back.model.current(), live.model.current());
    EXPECT_EQ(back.model.wallLeft(), live.model.wallLeft());
    for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(Of(back.view(v).hand()), Of(live.view(v).hand()));
        // The snapshot bytes set above give no hand counts for the opponents, yet these must match
        // too, including the fourteenth tile of chair 1, who has just drawn.
        EXPECT_EQ(back.view(v).handCount(), live.view(v).handCount());
        EXPECT_EQ(back.view(v).discards(), live.view(v).discards());
        ASSERT_EQ(back.view(v).weaves().size(), live.view(v).weaves().size());
        for (std::size_t i = 0; i < live.view(v).weaves().size(); ++i) {
            EXPECT_EQ(back.view(v).weaves()[i].kind, live.view(v).weaves()[i].kind);
            EXPECT_EQ(back.view(v).weaves()[i].centre, live.view(v).weaves()[i].centre);
        }
    }
    // One byte short: the table keeps nothing of it, yet counts as playing.
    Table shortOne(360, 0, 0);
    shortOne.model.OnSceneMessage(GS_MJ_PLAY, p.data(), p.size() - 1);
    EXPECT_EQ(shortOne.model.gameState(), GameState::Playing);
    EXPECT_EQ(shortOne.view(0).handCount(), 0);
}

TEST(MahjongTable, BadRecordsChangeNothing)
{
    Table t(360, 0, 0);
    t.msg(100, Start(0, {0x01, 0x02, 0x03}, 68, 0, 0));
    const Bytes start70(70);
    // Called directly rather than through msg, because what counts here is the unchanged table and
    // not the return value.
    t.model.OnGameMessage(100, start70.data(), start70.size());
    EXPECT_EQ(t.view(0).handCount(), 3);
    EXPECT_EQ(t.model.wallLeft(), 68);

    t.msg(102, Send(0x29, 0, 4));  // chair 4 of a four-seat table: nobody, who takes no tile
    EXPECT_EQ(t.model.wallLeft(), 68);
    for (int v = 0; v < 4; ++v) EXPECT_LE(t.view(v).handCount(), 13);
    EXPECT_EQ(t.model.current(), 0);  // the turn stays where the start put it
    EXPECT_EQ(t.model.drawing(), kInvalidChair);

    EXPECT_FALSE(t.model.OnGameMessage(103, nullptr, 0));  // no handler
}

TEST(MahjongTable, ChairsMapToTheSeatsOfTheKind)
{
    struct Case {
        uint16_t kind, local, chair;
        int view;
    };
    // With four seats the view is (local - chair) modulo 4: chair 1 seen from chair 0 gives 3. Two
    // seats use views 0 and 2, three use 0, 1 and 3, so for kind 365 the remainder 2 becomes view
    // 3. A chair the kind does not seat gives -1.
    const Case cases[] = {
        {360, 0, 1, 3}, {360, 0, 2, 2}, {360, 0, 3, 1}, {360, 2, 0, 2}, {360, 1, 0, 1}, {360, 0, 4, -1},
        {364, 0, 1, 2}, {364, 1, 0, 2}, {364, 0, 2, -1}, {364, 0, 3, -1},
        {365, 0, 1, 3}, {365, 0, 2, 1}, {365, 1, 0, 1}, {365, 0, 3, -1},
        {360, kInvalidChair, 3, 0},  // before the player is seated everything lands on the own seat
    };
    for (const Case& c : cases) {
        Table t(c.kind, 0, c.local);
        EXPECT_EQ(t.model.viewOfChair(c.chair), c.view) << c.kind << " local " << c.local << " chair " << c.chair;
        if (c.view >= 0) {
            EXPECT_NE(t.model.seatOfView(c.view), nullptr);
        }
    }
    Table two(364, 0, 0);
    EXPECT_EQ(two.model.seatOfView(1), nullptr);
    EXPECT_EQ(two.model.seatOfView(3), nullptr);
    Table three(367, 0, 0);
    EXPECT_EQ(three.model.seatOfView(2), nullptr);
}

TEST(MahjongTable, SpecialGangTilesFollowKindAndRules)
{
    struct Case {
        uint16_t kind;
        uint32_t rule;
        uint8_t pizi, laizi;
        Tiles expect;
    };
    // Bit 2 of the rule adds 0x36 and bit 3 adds the pizi, where the kind allows it. The order is
    // part of the check: dragons, then pizi, then laizi. A laizi of 0 adds nothing.
    const Case cases[] = {
        {360, 0, 0x04, 0x05, {0x35, 0x05}},
        {360, 1u << 2, 0x04, 0x05, {0x35, 0x36, 0x05}},
        {360, 1u << 3, 0x04, 0x05, {0x35, 0x04, 0x05}},
        {361, 1u << 3, 0x04, 0x05, {0x35, 0x05}},  // Daye never counts its pizi as a gang
        {362, 1u << 2, 0x04, 0x05, {0x05}},        // Yangxin has no dragon gangs
        {360, 0, 0x04, 0x00, {0x35}},
    };
    for (const Case& c : cases) {
        Table t(c.kind, c.rule, 0);
        t.msg(100, Start(0, {0x01}, 68, c.pizi, c.laizi));
        EXPECT_EQ(t.model.gangTiles(), c.expect) << c.kind << " " << c.rule;
    }
}

TEST(MahjongTable, ASpecialGangDiscardWaitsForTheServerAndLandsInTheGangRow)
{
    Table t(360, 0, 0);
    t.msg(100, Start(0, {0x35, 0x01, 0x02}, 68, 0x04, 0x05));
    t.msg(102, Send(0x03, 0, 0));
    ASSERT_TRUE(t.model.Discard(0x35));
    EXPECT_TRUE(t.model.discardPending());
    t.msg(101, Out(0, 0x35));
    EXPECT_FALSE(t.model.discardPending());
    EXPECT_TRUE(t.view(0).discards().empty());
    EXPECT_FALSE(t.view(0).hasLastDiscard());
    t.msg(105, Result(0, 0, WIK_SINGLE_GANG, 0x35));
    EXPECT_EQ(t.view(0).gangRow(), (Tiles{0x35}));
    // Three tiles dealt, one drawn and one moved to the gang row leave three.
    EXPECT_EQ(t.view(0).handCount(), 3);

    Table luan(362, 1u << 2, 0);
    luan.msg(100, Start(0, {0x05, 0x01}, 68, 0x04, 0x05));
    luan.msg(102, Send(0x03, 0, 0));
    EXPECT_FALSE(luan.model.Discard(0x05));  // a luan room keeps its laizi in the hand
    EXPECT_TRUE(luan.sent.empty());
}

// A press that answers an offer leaves the turn to the server, so no discard can follow it out of
// turn; only a pass on the own turn leaves the discard to the player.
TEST(MahjongTable, AnAnswerLeavesTheTurnToTheServerButAnOwnTurnPass)
{
    struct Case {
        const char* what;
        bool ownTurn;
        uint32_t mask;
        bool pass;  // else the offered operation
        bool mayDiscard;
    };
    const Case cases[] = {
        {"a hu on the own draw", true, WIK_ZI_MO, false, false},
        {"a pass on the own draw", true, WIK_ZI_MO, true, true},
        {"a peng on a discard", false, WIK_PENG, false, false},
        {"a pass on a discard", false, WIK_PENG, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Table t(360, 0, 0);
        // Chair 1 is the banker, so chair 0 gets the turn through its own send and not from the
        // start. The two 0x11 are there for the peng cases.
        t.msg(100, Start(1, {0x01, 0x02, 0x03, 0x11, 0x11}, 68, 0x04, 0x05));
        if (k.ownTurn) {
            t.msg(102, Send(0x07, k.mask, 0));
        } else {
            t.msg(102, Send(0x31, 0, 1));
            t.msg(101, Out(1, 0x11));
            t.msg(104, Notify(k.mask, 0x11));
        }
        const QXMJOffer& o = t.model.offer();
        // A pass is tested first, so the own turn matters just for choosing between hu and peng.
        ASSERT_TRUE(t.model.Operate(k.pass ? o.PressPass() : k.ownTurn ? o.PressHu() : o.PressPeng()));
        EXPECT_EQ(t.model.CanTouchHand(), k.mayDiscard);
        // Counted after the answer, which may itself have sent a command, so the difference below
        // belongs to the discard.
        const std::size_t sent = t.sent.size();
        // 0x01 is in the hand in all four cases, so a refusal comes from the turn and not from a
        // missing tile.
        EXPECT_EQ(t.model.Discard(0x01), k.mayDiscard);
        EXPECT_EQ(t.sent.size(), sent + (k.mayDiscard ? 1 : 0));
    }
}

TEST(MahjongTable, AutomaticPlayTakesHuButNeverThrowsTheLaizi)
{
    Table t(360, 0, 0);
    t.msg(100, Start(0, {0x01, 0x02, 0x03}, 68, 0x04, 0x05));
    EXPECT_FALSE(t.model.SetAutoPlay(true));  // only a ready hand may switch it on
    t.msg(117, Bytes(35).u8(0, 1).u8(1, 0x09));
    t.msg(102, Send(0x05, 0, 0));
    ASSERT_TRUE(t.model.SetAutoPlay(true));
    EXPECT_TRUE(t.sent.empty());  // the newest tile is the laizi

    t.msg(102, Send(0x07, 0, 1));
    t.msg(101, Out(1, 0x07));
    t.msg(102, Send(0x08, 0, 0));
    EXPECT_EQ(t.model.pendingAuto().action, AutoAction::Step);
    EXPECT_DOUBLE_EQ(t.model.pendingAuto().delay, 1.0);
    // The model names the action and its delay but does not wait; the caller runs it, so the test
    // needs no clock.
    t.model.RunAuto(AutoAction::Step);
    EXPECT_EQ(t.last(), (Sent{1, {0x08}}));

    t.msg(101, Out(0, 0x08));
    // Both a win and a gang are offered, and automatic play has to choose the win.
    t.msg(102, Send(0x09, WIK_ZI_MO | WIK_GANG, 0, {0x01}));
    EXPECT_EQ(t.model.pendingAuto().action, AutoAction::Hu);
    EXPECT_DOUBLE_EQ(t.model.pendingAuto().delay, 2.0);
    t.model.RunAuto(AutoAction::Hu);
    // A self-drawn win goes out with the same code 0x40 as a win on a discard, not with the
    // WIK_ZI_MO bit of the offer.
    EXPECT_EQ(t.last(), (Sent{3, {0x40, 0, 0, 0, 0}}));

    t.msg(108, Bytes(19).u16(0, 0).u16(2, 0).u8(4, 0x09).u32(15, 0x20000));
    EXPECT_FALSE(t.model.autoPlay());
}

TEST(MahjongTable, TheAgreementMarkFollowsPlayersAndOption)
{
    struct Case {
        uint8_t agreed, players, extra;
        uint16_t chair;
        uint32_t mark;
    };
    // Two agreeing players give mark 0; three give 1, or 2 with the extra flag. A refusal, four
    // players or a chair outside the table gives 0xFF.
    const Case cases[] = {{1, 2, 0, 1, 0}, {1, 3, 1, 1, 2}, {1, 3, 0, 1, 1}, {0, 3, 0, 1, 0xFF},
                          {1, 4, 0, 1, 0xFF}, {1, 2, 0, 7, 0xFF}};
    for (const Case& c : cases) {
        Table t(360, 1u << 31, 0);
        t.msg(127, Bytes(5).u16(0, c.chair).u8(2, c.agreed).u8(3, c.players).u8(4, c.extra));
        auto cues = t.model.TakeCues();
        ASSERT_FALSE(cues.empty());
        EXPECT_EQ(cues.back().code, c.mark) << int(c.agreed) << int(c.players) << int(c.extra) << c.chair;
    }
}

}  // namespace
