/*
 * Checks a seat's tiles and melds, and the buttons and commands of an offer. A seat either knows
 * its tiles, as the player's own does, or keeps just a count; operations take tiles out of the
 * hand and turn them into melds. An offer is built from a mask of operation bits by Plain or Gang,
 * which fixes the visible buttons and the choices. Pressing a button then gives the command to
 * send, or an empty result while the player still has to choose among several.
 */
#include "games/mahjong/model/QXMJOffer.h"
#include "games/mahjong/model/QXMJSeatModel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QXMJ;

namespace {

using Tiles = std::vector<uint8_t>;

// Copies the seat's view into a vector, so that a comparison goes by content and a failure prints
// the tiles.
Tiles Of(std::span<const uint8_t> s) { return Tiles(s.begin(), s.end()); }

QXMJSeatModel OwnSeat(Tiles hand)
{
    QXMJSeatModel s;
    // This switch makes the seat hold real tiles. The tests for other players leave it out and
    // work with counts.
    s.setTilesKnown(true);
    s.setHandCard(hand);
    return s;
}

// By default chair 0 claims a tile from chair 1. Passing provider 0 as well makes it an operation
// on the player's own tiles.
OperateResult Op(uint32_t code, uint8_t tile, uint16_t chair = 0, uint16_t provider = 1)
{
    OperateResult r;
    r.code = code;
    r.tile = tile;
    r.chair = chair;
    r.provider = provider;
    return r;
}

TEST(MahjongSeat, OperationsTakeTheirTilesFromTheHand)
{
    struct Case {
        const char* name;
        Tiles hand;
        OperateResult op;
        Tiles after;
        uint8_t melds;
    };
    // A claimed tile comes from another player, so a peng takes two tiles from the hand and an
    // exposed gang three, while a concealed gang takes all four. The chi names say where the
    // claimed tile sits in the run: WIK_LEFT on 0x11 takes 0x12 and 0x13, WIK_CENTER on 0x12 takes
    // 0x11 and 0x13. A liang takes 0x35, 0x36 and 0x37 without naming a tile. The last two rows
    // leave hand and melds unchanged.
    const Case cases[] = {
        {"peng", {0x11, 0x11, 0x12}, Op(WIK_PENG, 0x11), {0x12}, 1},
        {"chi lowest", {0x12, 0x13, 0x19}, Op(WIK_LEFT, 0x11), {0x19}, 1},
        {"chi middle", {0x11, 0x13, 0x19}, Op(WIK_CENTER, 0x12), {0x19}, 1},
        {"chi highest", {0x11, 0x12, 0x19}, Op(WIK_RIGHT, 0x13), {0x19}, 1},
        {"exposed gang", {0x21, 0x21, 0x21, 0x09}, Op(WIK_GANG, 0x21), {0x09}, 1},
        {"concealed gang", {0x21, 0x21, 0x21, 0x21, 0x09}, Op(WIK_GANG, 0x21, 0, 0), {0x09}, 1},
        {"gang of results", {0x21, 0x21, 0x21, 0x09}, Op(WIK_GANG_RESULT, 0x21), {0x09}, 1},
        {"special gang", {0x21, 0x21, 0x21, 0x09}, Op(WIK_SPECIAL_GANG, 0x21), {0x09}, 1},
        {"liang", {0x35, 0x36, 0x37, 0x01}, Op(WIK_LIANG, 0), {0x01}, 1},
        {"single-tile gang", {0x01, 0x02}, Op(WIK_SINGLE_GANG, 0x35), {0x01, 0x02}, 0},
        {"unknown kind", {0x01, 0x02}, Op(0x20, 0x01), {0x01, 0x02}, 0},
    };
    for (const Case& c : cases) {
        QXMJSeatModel s = OwnSeat(c.hand);
        s.setOperateResoult(c.op);
        EXPECT_EQ(Of(s.hand()), c.after) << c.name;
        EXPECT_EQ(s.weaves().size(), c.melds) << c.name;
    }
}

TEST(MahjongSeat, APengGrowsIntoAGangInItsPlace)
{
    QXMJSeatModel s = OwnSeat({0x11, 0x11, 0x05, 0x21, 0x21, 0x09});
    s.setOperateResoult(Op(WIK_PENG, 0x11));
    s.setOperateResoult(Op(WIK_PENG, 0x21, 0, 2));
    s.addNewInCard(0x11);
    // The gang is the player's own, yet it replaces the earlier peng of 0x11 instead of adding a
    // third meld. It keeps first place and stays open, and the drawn 0x11 does not remain in the
    // hand.
    s.setOperateResoult(Op(WIK_GANG, 0x11, 0, 0));
    ASSERT_EQ(s.weaves().size(), 2u);
    EXPECT_EQ(s.weaves()[0].kind, WIK_GANG);
    EXPECT_EQ(s.weaves()[0].centre, 0x11);
    EXPECT_TRUE(s.weaves()[0].open);
    EXPECT_EQ(s.weaves()[1].kind, WIK_PENG);
    EXPECT_EQ(Of(s.hand()), (Tiles{0x05, 0x09}));
}

TEST(MahjongSeat, CountsStayInsideTheirArrays)
{
    QXMJSeatModel other;  // another player's seat: only counts
    // A count is limited to 0 to 14 at both ends: 200 becomes 14, a draw at 14 adds nothing, and
    // taking four tiles from one leaves 0.
    other.setHiddenHand(200);
    EXPECT_EQ(other.handCount(), 14);
    other.addNewInCard(0x01);
    EXPECT_EQ(other.handCount(), 14);
    other.setHiddenHand(1);
    other.setOperateResoult(Op(WIK_GANG, 0x21, 0, 0));  // four tiles from a hand of one
    EXPECT_EQ(other.handCount(), 0);
    other.DeleteHandCard(0x21);
    EXPECT_EQ(other.handCount(), 0);

    QXMJSeatModel own = OwnSeat({0x01});
    // The hand never holds the three tiles of a liang, so this also shows that a meld is recorded
    // when its tiles are missing.
    for (int i = 0; i < 6; ++i) own.setOperateResoult(Op(WIK_LIANG, 0));
    EXPECT_EQ(own.weaves().size(), 4u);  // a fifth meld is not kept
}

TEST(MahjongSeat, AnotherSeatsTilesAreNeverKnown)
{
    QXMJSeatModel other;
    other.setHiddenHand(13);
    other.addNewInCard(0x29);
    EXPECT_EQ(other.handCount(), 14);
    // The draw raises the count from 13 to 14, but the seat answers 0 for the new tile although it
    // was handed 0x29.
    EXPECT_EQ(other.getNewInCard(), 0);
}

TEST(MahjongSeat, DiscardsPointerAndClaims)
{
    QXMJSeatModel s = OwnSeat({0x01, 0x02, 0x03});
    s.sendOutCard(0x02);
    s.showMJPoint();
    EXPECT_TRUE(s.pointerShown());
    EXPECT_FALSE(s.removeHandOutCard(0x01));  // not the latest discard
    // Taking back the latest discard also hides the pointer that marked it. The tile does not
    // return to the hand, since another player has claimed it.
    EXPECT_TRUE(s.removeHandOutCard(0x02));
    EXPECT_FALSE(s.pointerShown());
    EXPECT_TRUE(s.discards().empty());
    EXPECT_EQ(Of(s.hand()), (Tiles{0x01, 0x03}));
}

TEST(MahjongSeat, TheHuTileMovesToTheEndOfTheRevealedRow)
{
    QXMJSeatModel s = OwnSeat({0x05, 0x05, 0x12, 0x13});
    s.setChiHuCard(0x05);
    // Just one of the two copies of 0x05 moves to the end; the other keeps its place in the row.
    EXPECT_EQ(s.revealOrder(), (Tiles{0x05, 0x12, 0x13, 0x05}));
}

TEST(MahjongSeat, AllLaiziNeedsTwoTiles)
{
    QXMJSeatModel s = OwnSeat({0x05, 0x05});
    s.setPiaiPaiAndLaiziPai(0x04, 0x05);
    EXPECT_TRUE(s.isAllNaiziPai());
    QXMJSeatModel one = OwnSeat({0x05});
    one.setPiaiPaiAndLaiziPai(0x04, 0x05);
    EXPECT_FALSE(one.isAllNaiziPai());
}

// The six flags stand in the order in which the table rows list them: pass, chi, peng, gang, hu,
// liang.
struct OfferCase {
    const char* name;
    QXMJOffer offer;
    bool pass, chi, peng, gang, hu, liang;
};

TEST(MahjongOffer, WhichButtonsEachOfferShows)
{
    GangCandidates one;
    one.push(0x01);
    // The fourth argument of Plain permits a pass button but does not force one: a lone gang on
    // the player's own turn hides it even with true, while a special gang shows it. In the gang
    // layout the pass button appears in the row that also offers a hu.
    const OfferCase cases[] = {
        {"own-turn lone gang", QXMJOffer::Plain(WIK_GANG, 0, OfferSource::OwnTurn, true, 0), false, false, false, true, false, false},
        {"lone gang on a discard", QXMJOffer::Plain(WIK_GANG, 0x11, OfferSource::OthersDiscard, true, 0), true, false, false, true, false, false},
        {"peng on a discard", QXMJOffer::Plain(WIK_PENG, 0x11, OfferSource::OthersDiscard, true, 0), true, false, true, false, false, false},
        {"special gang", QXMJOffer::Plain(WIK_SPECIAL_GANG, 0, OfferSource::OwnTurn, true, 0), true, false, false, true, false, false},
        {"hu offered", QXMJOffer::Plain(WIK_ZI_MO, 0, OfferSource::OwnTurn, true, 0), true, false, false, false, true, false},
        {"hu without pass", QXMJOffer::Plain(WIK_CHI_HU, 0, OfferSource::OwnTurn, false, 0), false, false, false, false, true, false},
        {"liang", QXMJOffer::Plain(WIK_LIANG, 0, OfferSource::OwnTurn, true, 0), true, false, false, false, false, true},
        {"gang layout, peng and gang", QXMJOffer::Gang(WIK_PENG | WIK_GANG, 0, one), false, false, true, true, false, false},
        {"gang layout, gang and hu", QXMJOffer::Gang(WIK_GANG | WIK_CHI_HU, 0, one), true, false, false, true, true, false},
        {"gang layout, lone gang", QXMJOffer::Gang(WIK_GANG, 0, one), false, false, false, true, false, false},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.offer.shown);
        EXPECT_EQ(c.offer.pass, c.pass);
        EXPECT_EQ(c.offer.chi, c.chi);
        EXPECT_EQ(c.offer.peng, c.peng);
        EXPECT_EQ(c.offer.gang, c.gang);
        EXPECT_EQ(c.offer.hu, c.hu);
        EXPECT_EQ(c.offer.liang, c.liang);
    }
    // An offer with no operation bits is not shown at all, even though a tile and a permitted pass
    // are given.
    EXPECT_FALSE(QXMJOffer::Plain(0, 0x11, OfferSource::OwnTurn, true, 0).shown);
}

TEST(MahjongOffer, ChiChoicesAndWhatTheySend)
{
    QXMJOffer two = QXMJOffer::Plain(WIK_LEFT | WIK_CENTER, 0x15, OfferSource::OthersDiscard, true, 0);
    ASSERT_TRUE(two.ChiNeedsChoice());
    // The choices are ordered by the run's lowest tile, so for 0x15 the run from 0x14 comes before
    // the one from 0x15. With all three kinds offered, WIK_RIGHT comes first, as its run starts at
    // 0x13.
    ASSERT_EQ(two.chiChoices.size(), 2u);
    EXPECT_EQ(two.chiChoices[0].kind, WIK_CENTER);
    EXPECT_EQ(Tiles(std::begin(two.chiChoices[0].tiles), std::end(two.chiChoices[0].tiles)), (Tiles{0x14, 0x15, 0x16}));
    EXPECT_EQ(Tiles(std::begin(two.chiChoices[1].tiles), std::end(two.chiChoices[1].tiles)), (Tiles{0x15, 0x16, 0x17}));
    EXPECT_FALSE(two.PressChi());
    // A chi command carries the kind and a tile of 0, because the kind alone tells which run
    // around the discard is meant.
    EXPECT_EQ(two.ChooseChi(WIK_LEFT), (OperateCommand{WIK_LEFT, 0}));
    EXPECT_FALSE(two.ChooseChi(WIK_RIGHT));  // not offered

    QXMJOffer all = QXMJOffer::Plain(kChiMask, 0x15, OfferSource::OthersDiscard, true, 0);
    ASSERT_EQ(all.chiChoices.size(), 3u);
    EXPECT_EQ(all.chiChoices[0].kind, WIK_RIGHT);
    EXPECT_EQ(all.chiChoices[2].kind, WIK_LEFT);

    // With one possible run no choice is needed and the press answers at once. The last argument
    // is the laizi: 0x17 is part of the run 0x15 to 0x17 and sets chiLaiziLook, while 0x14 lies
    // outside it.
    QXMJOffer single = QXMJOffer::Plain(WIK_LEFT, 0x15, OfferSource::OthersDiscard, true, 0x17);
    EXPECT_EQ(single.PressChi(), (OperateCommand{WIK_LEFT, 0}));
    EXPECT_TRUE(single.chiLaiziLook);
    EXPECT_FALSE(QXMJOffer::Plain(WIK_LEFT, 0x15, OfferSource::OthersDiscard, true, 0x14).chiLaiziLook);
}

TEST(MahjongOffer, EveryGangCandidateCanBeChosen)
{
    GangCandidates many;
    // Five candidates check that none is cut off. They are pushed out of order on purpose, as the
    // choices keep the order of pushing and are not sorted.
    for (uint8_t t : {0x35, 0x12, 0x01, 0x02, 0x03}) many.push(t);
    QXMJOffer o = QXMJOffer::Gang(WIK_GANG, 0, many);
    ASSERT_TRUE(o.GangNeedsChoice());
    EXPECT_EQ(o.gangChoices, (Tiles{0x35, 0x12, 0x01, 0x02, 0x03}));
    EXPECT_FALSE(o.PressGang());
    EXPECT_EQ(o.ChooseGang(0x03), (OperateCommand{WIK_GANG, 0x03}));
    // A tile that is not among the candidates gives an empty result, so no gang can be sent for
    // it.
    EXPECT_FALSE(o.ChooseGang(0x04));

    GangCandidates one;
    one.push(0x12);
    EXPECT_EQ(QXMJOffer::Gang(WIK_GANG, 0, one).PressGang(), (OperateCommand{WIK_GANG, 0x12}));
    // A gang on somebody else's discard names that discard, never an older candidate.
    EXPECT_EQ(QXMJOffer::Plain(WIK_GANG | WIK_PENG, 0x11, OfferSource::OthersDiscard, true, 0).PressGang(),
              (OperateCommand{WIK_GANG, 0x11}));
}

}  // namespace
