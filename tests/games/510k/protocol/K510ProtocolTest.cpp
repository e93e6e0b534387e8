// The 510K family's records built byte by byte at their documented offsets, read by the decoders.
#include "games/510k/protocol/K510Protocol.h"

#include "tests/games/mahjong/support/RecordBytes.h"

#include <gtest/gtest.h>

using namespace K510;
using qxtest::Bytes;

namespace {

// Stores the value low word first, which fixes the byte order for each 64-bit field in these
// tests. It returns the same buffer, so a call can be chained.
Bytes& I64(Bytes& b, std::size_t off, int64_t v)
{
    // The cast to unsigned comes before the shift, so a negative value splits into its plain bit
    // pattern: -4 becomes 0xFFFFFFFC at off and 0xFFFFFFFF at off + 4.
    return b.u32(off, uint32_t(uint64_t(v))).u32(off + 4, uint32_t(uint64_t(v) >> 32));
}

struct PlayOffsets {
    const Variant* v;
    // The card array starts at 38, so the tail is 38 plus its length: 38 + 27 = 65, or 38 + 40 =
    // 78 at three seats.
    std::size_t tail;  // cards left; the type follows in dagong
};

class OutCardOffsets : public ::testing::TestWithParam<PlayOffsets> {};

TEST_P(OutCardOffsets, APlayReadsEveryFieldAtItsOffset)
{
    const Variant& v = *GetParam().v;
    Bytes b(std::size_t(v.outCard));
    // Each field gets a different value from its neighbours where it can, so a decoder reading a
    // wrong offset shows up as a wrong number.
    b.u8(0, 1).u8(1, 3).u16(2, 2).u16(4, 1).row(38, {0x05, 0x0A, 0x0D}).u8(GetParam().tail, 9);
    I64(b, 6, 25);
    if (v.typed) b.u8(GetParam().tail + 1, 6);
    auto o = DecodeOutCard(v, b.data(), b.size());
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->revealsFriend);
    EXPECT_EQ(o->next, 2);
    EXPECT_EQ(o->chair, 1);
    EXPECT_EQ(o->turnScore, 25);
    EXPECT_EQ(o->cards, (Cards{0x05, 0x0A, 0x0D}));
    EXPECT_EQ(o->cardsLeft, 9);
    // The 510K record has no type byte, and its declared type must then read as 0.
    EXPECT_EQ(o->declared, v.typed ? 6 : 0);
    // One byte short of the variant's size refuses the whole record; no partial play comes back.
    EXPECT_FALSE(DecodeOutCard(v, b.data(), b.size() - 1));
}

INSTANTIATE_TEST_SUITE_P(Family, OutCardOffsets,
                         ::testing::Values(PlayOffsets{&k510K, 65}, PlayOffsets{&kDaGong, 65},
                                           PlayOffsets{&kDaGong3R, 78}));

TEST(K510Protocol, ACardCountOf255IsClampedToTheArrayAndNonCardsAreDropped)
{
    for (const Variant* v : {&k510K, &kDaGong, &kDaGong3R}) {
        Bytes b(std::size_t(v->outCard));
        b.u8(1, 255).u16(2, 0).u16(4, 0).u8(v->game == Game::DaGong3R ? 78 : 65, 255);
        // Only odd slots hold a card, so a 27-card array keeps 13 and a 40-card array keeps 20,
        // both cards / 2 rounded down.
        for (int i = 0; i < v->cards; ++i) b.u8(38 + i, uint8_t(i % 2 ? 0x11 : 0x40));  // 0x40 is no card
        auto o = DecodeOutCard(*v, b.data(), b.size());
        ASSERT_TRUE(o);
        EXPECT_EQ(int(o->cards.size()), v->cards / 2);
        // The count of cards left is bounded by the same array length, whatever number of cards
        // survived the filter.
        EXPECT_EQ(o->cardsLeft, v->cards);
    }
    // A declared type outside 1-12 reads as none.
    Bytes t(67);
    t.u8(1, 1).u8(38, 0x03).u8(66, 200);
    EXPECT_EQ(DecodeOutCard(kDaGong, t.data(), t.size())->declared, 0);
}

TEST(K510Protocol, ChairsOutsideTheSeatsReadAsNobody)
{
    // The highest valid chair is one below the variant's seat count, so chair 3 is somebody at
    // four seats and nobody at three.
    struct Case {
        const Variant* v;
        uint16_t chair;
        uint16_t expect;
    } cases[] = {{&k510K, 0xFFFE, kNobody}, {&k510K, 4, kNobody}, {&k510K, 3, 3},
                 {&kDaGong3R, 3, kNobody}, {&kDaGong3R, 2, 2}, {&kDaGong, 0xFFFF, kNobody}};
    for (const Case& c : cases) {
        Bytes call(5);
        // Both chair fields carry the same value, so one expectation serves both; a decoder that
        // swapped them would still pass here.
        call.u16(0, c.chair).u16(3, c.chair);
        auto r = DecodeCallBanker(*c.v, call.data(), call.size());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->chair, c.expect);
        EXPECT_EQ(r->next, c.expect);
        Bytes pass(std::size_t(c.v->passCard));
        pass.u16(1, c.chair).u16(3, c.chair);
        auto p = DecodePassCard(*c.v, pass.data(), pass.size());
        ASSERT_TRUE(p);
        EXPECT_EQ(p->next, c.expect);
        EXPECT_EQ(p->chair, c.expect);
    }
}

TEST(K510Protocol, TheThreeSeatDealIsFortyBytesOfOwnCardsAndNothingElse)
{
    // Two bytes of first caller and 40 card slots. The deal fills 34 of them, and the six left at
    // zero are no cards.
    Bytes deal(42);
    deal.u16(0, 2);
    for (int i = 0; i < 34; ++i) deal.u8(2 + i, uint8_t(0x01 + i % 13));
    auto g = DecodeGameStart(kDaGong3R, deal.data(), deal.size());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->firstCaller, 2);
    EXPECT_EQ(g->hand.size(), 34u);
    // The size must match exactly, longer as well as shorter: 29 would be the two bytes with a
    // 27-card array, 41 and 43 are one off.
    for (std::size_t wrong : {29u, 41u, 43u}) {
        std::vector<uint8_t> w(wrong, 0x01);
        EXPECT_FALSE(DecodeGameStart(kDaGong3R, w.data(), w.size())) << wrong;
    }
    // A full array of cards is more than a deal gives: only the dealt number is kept.
    Bytes full(42);
    for (int i = 0; i < 40; ++i) full.u8(2 + i, 0x21);
    EXPECT_EQ(DecodeGameStart(kDaGong3R, full.data(), full.size())->hand.size(), 34u);
}

TEST(K510Protocol, TheBottomCardsAreKeptOnlyOnTheLonePlayersOwnTable)
{
    Bytes b(12);
    b.u8(0, 0).u16(1, 1).u16(3, 1).u8(5, 1).row(6, {0x01, 0x02, 0x03, 0x04, 0x05, 0x4F});
    // The last argument is the chair looking on. The record names chair 1, so chair 1 keeps the
    // six bottom cards and chair 0 gets none from the very same bytes.
    EXPECT_EQ(DecodeBankerOver(kDaGong3R, b.data(), b.size(), 1)->bottom.size(), 6u);
    EXPECT_TRUE(DecodeBankerOver(kDaGong3R, b.data(), b.size(), 0)->bottom.empty());
    // The friend case even when the friend card is no card.
    Bytes f(6);
    // 0x50 is no card and reads as 0, but the banker beside it must still be taken.
    f.u8(0, 0x50).u16(1, 2).u16(3, 0xFFFF);
    auto o = DecodeBankerOver(k510K, f.data(), f.size(), 0);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->lone, kNobody);
    EXPECT_EQ(o->banker, 2);
    EXPECT_EQ(o->friendCard, 0);
}

TEST(K510Protocol, TheHandEndReadsBothLayouts)
{
    // Four seats fill the record exactly: the last block is four hands of 27 from 116, and 116 +
    // 108 = 224.
    Bytes b(224);
    for (int c = 0; c < 4; ++c) {
        I64(b, 8 + 8 * c, 10 * c);
        I64(b, 40 + 8 * c, 10 * c);
        I64(b, 80 + 8 * c, c < 2 ? 2 : -2);
        b.u8(112 + c, c == 3 ? 255 : 1);
        // One card per seat and zeros after it: even with the count clamped to 27, the hand
        // decodes to a single card.
        b.u8(116 + 27 * c, 0x01);
    }
    b.u16(72, 2).u16(74, 0).u16(76, 0xFFFF).u16(78, 0xFFFF);
    auto e = DecodeGameEnd(k510K, b.data(), b.size());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->finish, (std::vector<uint16_t>{2, 0}));
    EXPECT_EQ(e->grasped[3], 30);
    EXPECT_EQ(e->score[3], -2);
    EXPECT_EQ(e->cardsLeft[3], 27);  // 255 clamped to the array
    EXPECT_EQ(e->cards[3].size(), 1u);

    Bytes t(210);
    I64(t, 62, -4);
    // The low word of this value is 0, so a read of only 32 bits would give 0 and fail.
    I64(t, 70, int64_t(1) << 40);
    t.u16(56, 1).u16(58, 7).u16(60, 0).u8(209, 1);
    auto e3 = DecodeGameEnd(kDaGong3R, t.data(), t.size());
    ASSERT_TRUE(e3);
    EXPECT_EQ(e3->score[0], -4);
    EXPECT_EQ(e3->score[1], int64_t(1) << 40);  // the full 64 bits at three seats
    EXPECT_EQ(e3->finish, (std::vector<uint16_t>{1}));  // only two places are read; 7 is no chair
    EXPECT_EQ(e3->callType, 1);
}

TEST(K510Protocol, ThePlaySnapshotBoundsEveryCountItCarries)
{
    struct At {
        const Variant* v;
        // A type offset of 0 means the variant has no such field. Where it exists it follows the
        // turn's card array (54 + 1 + 27 = 82 in dagong) and pushes the later fields one byte on.
        std::size_t turnChair, turnCount, type, grasp, hand, left, unseen, unseenCount;
    } layouts[] = {{&k510K, 51, 54, 0, 82, 122, 149, 153, 261},
                   {&kDaGong, 51, 54, 82, 83, 123, 150, 154, 262},
                   {&kDaGong3R, 49, 52, 93, 94, 126, 166, 169, 277}};
    for (const At& a : layouts) {
        Bytes b(std::size_t(a.v->statusPlay));
        b.u16(8, 1).u8(34, 0x4F).u16(36, 0xFFFF).u16(38, 0).u16(41, 0xFFFF);
        // 0xFFFE is no chair and adds no place, so chair 0 is the only one finished.
        b.u16(43, 0).u16(45, 0xFFFE);
        b.u16(a.turnChair, 0).u8(a.turnCount, 255).row(a.turnCount + 1, {0x03, 0x13});
        if (a.type) b.u8(a.type, 2);
        // Points are eight bytes a chair, so grasp + 8 is chair 1.
        I64(b, a.grasp + 8, 35);
        b.row(a.hand, {0x4E, 0x01});
        b.u8(a.left, 0).u8(a.left + 1, 2);
        for (int i = 0; i < 108; ++i) b.u8(a.unseen + i, 0x21);
        // The unseen list has room for 108 cards, two full decks, and a count of 255 must stop
        // there.
        b.u8(a.unseenCount, 255);
        auto s = DecodeStatusPlay(*a.v, b.data(), b.size());
        ASSERT_TRUE(s);
        EXPECT_EQ(s->current, 1);
        EXPECT_EQ(s->friendCard, 0x4F);
        EXPECT_EQ(s->friendChair, kNobody);
        EXPECT_EQ(s->finish, (std::vector<uint16_t>{0}));
        EXPECT_EQ(s->turnCards, (Cards{0x03, 0x13}));
        EXPECT_EQ(s->turnType, a.type ? 2 : 0);
        EXPECT_EQ(s->grasped[1], 35);
        EXPECT_EQ(s->hand, (Cards{0x4E, 0x01}));
        EXPECT_EQ(s->cardsLeft[1], 2);
        EXPECT_EQ(s->unseen.size(), 108u);
        EXPECT_FALSE(DecodeStatusPlay(*a.v, b.data(), b.size() - 1));
    }
}

TEST(K510Protocol, CommandsGoOutAtTheVariantsSize)
{
    EXPECT_EQ(EncodeCallBanker(true, 2), (std::vector<uint8_t>{1, 2, 0}));
    auto p = EncodeOutCard(k510K, {0x05, 0x0A}, 6);
    // 28 is the count and 27 card slots. The type passed in has no place in a 510K play.
    ASSERT_EQ(p.size(), 28u);
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(p[1], 0x05);
    // Of 45 cards 40 fit, and the count sent must be the shortened one. The type sits between
    // count and cards: 1 + 1 + 40 = 42.
    auto d = EncodeOutCard(kDaGong3R, Cards(45, 0x01), 4);
    ASSERT_EQ(d.size(), 42u);
    EXPECT_EQ(d[0], 40);
    EXPECT_EQ(d[1], 4);
    EXPECT_EQ(EncodePass(kDaGong), std::vector<uint8_t>(29, 0));
}

// The kit hands a snapshot over without its status: each variant's sizes name its three snapshots,
// and a size of another variant names none.
TEST(K510Protocol, ASnapshotIsToldByItsSize)
{
    struct Case {
        const Variant* v;
        std::size_t size;
        std::optional<uint8_t> status;
    };
    // The same size can mean different things: 267 is a play at 510K and nothing in dagong, whose
    // play snapshot is one byte longer for the type.
    const Case cases[] = {
        {&k510K, 13, GS_FREE},     {&k510K, 46, GS_CALL},     {&k510K, 267, GS_PLAY},  {&k510K, 268, std::nullopt},
        {&kDaGong, 13, GS_FREE},   {&kDaGong, 268, GS_PLAY},  {&kDaGong, 267, std::nullopt},
        {&kDaGong3R, 12, GS_FREE}, {&kDaGong3R, 60, GS_CALL}, {&kDaGong3R, 282, GS_PLAY},
        {&kDaGong3R, 13, std::nullopt}, {&kDaGong3R, 46, std::nullopt}, {&k510K, 0, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SceneStatusOfSize(*c.v, c.size), c.status) << c.v->kind << " " << c.size;
}

}  // namespace
