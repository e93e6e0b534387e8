// The stand-in paodekuai dealer against the client's table model: whole hands with the client's own
// hints, plays and passes, a reconnect at every moment restoring the same table, and the refusals.
#include "servers/game/poker/PDKDealer.h"

#include "games/poker/paodekuai/PDKTableModel.h"
#include "kit/records/datastream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace standin::pdk;
using PDK::PDKButtons;
using PDK::PDKTableModel;

namespace {

// Pairs one dealer with the client table of chair 0, so a hand can be played by passing bytes
// between them. What the table presses is appended to sent through its callback, the test hands it
// to dealer.OnClient, and deliver carries the dealer's answers back. The callback captures this,
// so a copied or moved Room would still write into the old object's list.
struct Room {
    PDKDealer dealer;
    PDK::PDKGameLogic logic;
    PDKTableModel table;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> sent;

    Room(uint32_t rule, uint64_t seed)
        : dealer(rule, seed), table([this](uint16_t sub, const std::vector<uint8_t>& b) { sent.push_back({sub, b}); }, logic)
    {
        // The table gets the same rule bits as the dealer, since the two sides work out hand size
        // and legal plays separately.
        table.EnterRoom(rule);
        table.SetLocalChair(0);
    }
    void deliver()
    {
        // Messages addressed to chairs 1 and 2 are dropped here. The table must follow the game
        // from what chair 0 is sent, without seeing the robots' private messages.
        for (const Outgoing& o : dealer.Take())
            if (o.chair == kAll || o.chair == 0) table.OnGameMessage(o.sub, o.bytes.data(), o.bytes.size());
    }
};

// What a player at chair 0 presses: the lead the table offers, the hint when it may beat, a pass when
// it cannot.
void Press(PDKTableModel& t)
{
    // With any other button state nothing is pressed and sent stays empty. The whole-hand test
    // asserts on that, so a table that wrongly offers nothing fails at once.
    switch (t.buttons()) {
    case PDKButtons::Lead: t.Play(t.LeadChoice()); break;
    case PDKButtons::MayBeat: t.Play(t.Hint()); break;
    case PDKButtons::CannotBeat: t.PassTurn(); break;
    default: break;
    }
}

// Takes both lists by value so that sorting leaves the caller's data alone. Sorting first makes
// this a comparison of contents with duplicates counted, whatever order the two sides keep their
// cards in.
bool SameCards(std::vector<uint8_t> a, std::vector<uint8_t> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

TEST(PDKDealer, TheClientPlaysWholeHandsAgainstRobots)
{
    // Combinations of rule bits, each played with 12 seeds. Six rules by 12 seeds gives the 72
    // hands expected at the end.
    const uint32_t rules[] = {0, 0x4 | 0x8, 0x2 | 0x100, 0x2 | 0x800 | 0x10, 0x4 | 0x100 | 0x800, 0xAC};
    int hands = 0, bombs = 0, springs = 0;
    for (uint32_t rule : rules) {
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(::testing::Message() << "rule " << rule << " seed " << seed);
            Room room(rule, seed);
            // The seed also varies the start: seed 1 passes 1 and hand number 2, seed 3 passes 0
            // and again hand number 2. The table is told the same hand number separately on the
            // next line, and the two expressions must stay alike.
            room.dealer.Start(uint16_t(seed % 3), uint32_t(seed % 2 + 1));
            room.table.SetHandNumber(uint32_t(seed % 2 + 1));
            room.deliver();
            ASSERT_EQ(room.table.hand().size(), size_t(PDK::HandSize(rule)));
            int refused = 0;
            // The cap of 500 moves turns a hand that never finishes into a failure of the over()
            // assertion below, not an endless loop.
            for (int i = 0; i < 500 && !room.dealer.over(); ++i) {
                const uint16_t c = room.dealer.waiting();
                if (c == 0) {
                    Press(room.table);
                    ASSERT_FALSE(room.sent.empty()) << "nothing to press: buttons " << int(room.table.buttons());
                    // A refusal adds one and the hand goes on. The total is checked after the
                    // hand, where a single refused client press is enough to fail.
                    for (auto& [sub, bytes] : room.sent) refused += !room.dealer.OnClient(0, sub, bytes.data(), bytes.size());
                    // Without this the next turn would send the old records again, and the check
                    // for an empty list could no longer notice a press that produced nothing.
                    room.sent.clear();
                } else {
                    auto move = room.dealer.RobotMove(c);
                    ASSERT_TRUE(move);
                    ASSERT_TRUE(room.dealer.OnClient(c, move->first, move->second.data(), move->second.size()));
                }
                // The dealer's answers must reach the table before the counts are compared, as the
                // dealer has already applied the move.
                room.deliver();
                // The table's count of every seat is the dealer's.
                for (uint16_t ch = 0; ch < 3; ++ch) {
                    if (!room.dealer.over()) {
                        ASSERT_EQ(room.table.cardCount(ch), int(room.dealer.hand(ch).size()));
                    }
                }
            }
            ASSERT_TRUE(room.dealer.over());
            EXPECT_EQ(refused, 0);
            // What the winners gain the losers pay, so the three scores cancel out.
            int64_t sum = 0;
            for (int64_t s : room.dealer.scores()) sum += s;
            EXPECT_EQ(sum, 0);
            ASSERT_TRUE(room.table.lastEnd());
            ASSERT_EQ(room.table.lastEnd()->entries.size(), 3u);
            for (const auto& e : room.table.lastEnd()->entries) {
                // Entries are matched by the chair they carry, not by their position in the list.
                EXPECT_EQ(e.score, room.dealer.scores()[e.chair]);
                EXPECT_TRUE(SameCards(e.left, room.dealer.hand(e.chair)));
                bombs += e.bombs;
            }
            springs += room.table.lastEnd()->spring;
            EXPECT_EQ(room.table.gameState(), 0);
            ++hands;
        }
    }
    EXPECT_EQ(hands, 72);
    // Guards the coverage: if no hand had a bomb, the bomb counts in the end records would go
    // untested. Springs are counted but not required.
    EXPECT_GT(bombs, 0);
    (void)springs;
}

// Before each move a second table is built from the dealer's snapshot for chair 0 and compared
// with the table that followed the hand message by message. The game itself goes on with the live
// table only.
TEST(PDKDealer, AReconnectRestoresTheLiveTable)
{
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        Room room(0x2 | 0x100, seed);
        room.dealer.Start(0, 2);
        room.deliver();
        for (int i = 0; i < 500 && !room.dealer.over(); ++i) {
            // A fresh table from the snapshot equals the live one.
            PDK::PDKGameLogic logic;
            std::vector<std::vector<uint8_t>> sent2;
            // This table has its own sink, so anything it sends while loading the snapshot stays
            // out of room.sent and is not passed to the dealer.
            PDKTableModel back([&](uint16_t, const std::vector<uint8_t>& b) { sent2.push_back(b); }, logic);
            back.EnterRoom(0x2 | 0x100);
            back.SetLocalChair(0);
            const auto snap = room.dealer.Snapshot(0);
            back.OnSceneBody(snap.data(), snap.size());
            // Compared without sorting, so the snapshot must restore the order of the hand as well
            // as its cards.
            ASSERT_EQ(back.hand(), room.table.hand());
            ASSERT_EQ(back.current(), room.table.current());
            ASSERT_EQ(back.buttons(), room.table.buttons()) << "step " << i;
            for (uint16_t c = 0; c < 3; ++c) {
                ASSERT_EQ(back.cardCount(c), room.table.cardCount(c));
                ASSERT_EQ(back.bombsOf(c), room.table.bombsOf(c));
            }
            // What the local player must beat, on its turn.
            if (room.table.current() == 0) {
                // Checked only while chair 0 is to move, the one time the play to beat decides
                // what it may press.
                ASSERT_EQ(back.playToBeat().cards, room.table.playToBeat().cards) << "step " << i;
            }
            const uint16_t c = room.dealer.waiting();
            if (c == 0) {
                Press(room.table);
                for (auto& [sub, bytes] : room.sent) ASSERT_TRUE(room.dealer.OnClient(0, sub, bytes.data(), bytes.size()));
                room.sent.clear();
            } else {
                auto move = room.dealer.RobotMove(c);
                ASSERT_TRUE(room.dealer.OnClient(c, move->first, move->second.data(), move->second.size()));
            }
            room.deliver();
        }
        EXPECT_TRUE(room.dealer.over());
    }
}

// Builds a play record: a leading 1, the card count as four bytes with the lowest first, then the
// cards. The single card 0x33 becomes 1, 1, 0, 0, 0, 0x33.
std::vector<uint8_t> PlayBytes(std::vector<uint8_t> cards)
{
    std::vector<uint8_t> b{1};
    const uint32_t n = uint32_t(cards.size());
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(n >> (8 * i)));
    b.insert(b.end(), cards.begin(), cards.end());
    return b;
}

// Sends bad requests one after another to the same dealer and then a legal play. OnClient answers
// only yes or no, so the text after each check names the expected reason, while the PlayCheck
// table below tests the reasons themselves.
TEST(PDKDealer, RefusesWhatTheRulesDoNot)
{
    // Under the 0x33 rule its holder leads and must play it.
    PDKDealer d(0x2 | 0x8, 3);
    d.Start(0, 1);
    d.Take();
    const uint16_t lead = d.waiting();
    ASSERT_NE(std::find(d.hand(lead).begin(), d.hand(lead).end(), PDK::kFirstCard), d.hand(lead).end());
    // A pass has the same head as a play, with a leading 0 and a count of 0. It goes out under sub
    // 3, plays under sub 1.
    const std::vector<uint8_t> pass{0, 0, 0, 0, 0};
    EXPECT_FALSE(d.OnClient(lead, 3, pass.data(), pass.size())) << "a lead cannot pass";
    EXPECT_FALSE(d.OnClient(uint16_t((lead + 1) % 3), 3, pass.data(), pass.size())) << "out of turn";
    uint8_t other = 0;
    for (uint8_t c : d.hand(lead))
        if (c != PDK::kFirstCard) other = c;
    auto b = PlayBytes({other});
    EXPECT_FALSE(d.OnClient(lead, 1, b.data(), b.size())) << "the first play without 0x33";
    auto held = PlayBytes({0x3F});
    EXPECT_FALSE(d.OnClient(lead, 1, held.data(), held.size())) << "a card not held";
    auto ok = PlayBytes({PDK::kFirstCard});
    // Made from the legal play by adding one byte, so the surplus byte is the sole reason left to
    // refuse it.
    auto longer = ok;
    longer.push_back(0);
    EXPECT_FALSE(d.OnClient(lead, 1, longer.data(), longer.size())) << "a record longer than its count";
    auto wild = ok;
    // Overwrites the four count bytes and leaves one card behind them. The dealer must compare the
    // count with the record's real length before using it.
    wild[1] = 0xFF, wild[2] = 0xFF, wild[3] = 0xFF, wild[4] = 0xFF;
    EXPECT_FALSE(d.OnClient(lead, 1, wild.data(), wild.size())) << "a count of 2^32-1";
    // The same bytes the two damaged records came from are accepted, which also shows that the
    // refusals above did not use up the turn.
    ASSERT_TRUE(d.OnClient(lead, 1, ok.data(), ok.size()));
    EXPECT_FALSE(d.firstPlayDue());
    // Must beat: the next player may pass only when nothing of its hand beats the 3.
    const uint16_t next = d.waiting();
    // This depends on what seed 3 deals to the next chair, so changing the seed or the rule may
    // change the answer.
    EXPECT_FALSE(d.OnClient(next, 3, pass.data(), pass.size()));
}

TEST(PDKPlayRules, Checks)
{
    PDK::PDKGameLogic logic;
    struct Case {
        const char* what;
        std::vector<uint8_t> hand, turn, play;
        uint8_t turnType;
        uint32_t rule;
        bool first, nextHasOne;
        PDK::PlayCheck want;
    };
    using PDK::PlayCheck;
    // An empty turn with type 0 is a free lead, type 1 goes with a single and 3 with a pair. The
    // low four bits give the rank: 0x05 and 0x15 pair up, and 0x1D (13) is higher than 0x0C (12),
    // so it is the single that must be led when the next player holds one card.
    const Case cases[] = {
        {"a single beats a lower single", {0x05, 0x17, 0x2A}, {0x04}, {0x05}, 1, 0x2, false, false, PlayCheck::Ok},
        {"a single does not beat a higher one", {0x05, 0x17}, {0x09}, {0x05}, 1, 0x2, false, false, PlayCheck::DoesNotBeat},
        {"a pair does not answer a single", {0x05, 0x15, 0x2A}, {0x04}, {0x05, 0x15}, 1, 0x2, false, false, PlayCheck::DoesNotBeat},
        {"a bomb answers a pair", {0x05, 0x15, 0x25, 0x35, 0x07}, {0x0C, 0x1C}, {0x05, 0x15, 0x25, 0x35}, 3, 0x2, false, false, PlayCheck::Ok},
        {"not held", {0x05}, {}, {0x06}, 0, 0x2, false, false, PlayCheck::NotHeld},
        {"no type", {0x05, 0x17}, {}, {0x05, 0x17}, 0, 0x2, false, false, PlayCheck::NoType},
        {"the first play without 0x33", {0x33, 0x05}, {}, {0x05}, 0, 0x2 | 0x8, true, false, PlayCheck::NoFirstCard},
        {"the first play with 0x33", {0x33, 0x05}, {}, {0x33}, 0, 0x2 | 0x8, true, false, PlayCheck::Ok},
        {"next holds one: not the highest single", {0x05, 0x0C, 0x1D}, {}, {0x05}, 0, 0x2, false, true, PlayCheck::NotHighest},
        {"next holds one: the highest single", {0x05, 0x0C, 0x1D}, {}, {0x1D}, 0, 0x2, false, true, PlayCheck::Ok},
        {"next holds one: a pair is free", {0x05, 0x15, 0x1D}, {}, {0x05, 0x15}, 0, 0x2, false, true, PlayCheck::Ok},
        {"four with three refused without the rule", {0x05, 0x15, 0x25, 0x35, 0x07, 0x08, 0x09}, {},
         {0x05, 0x15, 0x25, 0x35, 0x07, 0x08, 0x09}, 0, 0x2, false, false, PlayCheck::NotAllowed},
        {"four with three under the rule", {0x05, 0x15, 0x25, 0x35, 0x07, 0x08, 0x09}, {},
         {0x05, 0x15, 0x25, 0x35, 0x07, 0x08, 0x09}, 0, 0x2 | 0x800, false, false, PlayCheck::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PDK::PlayContext ctx;
        // The context keeps a pointer to the hand, so the case must outlive the call; here it
        // lives in the cases array.
        ctx.hand = &c.hand;
        ctx.turn = c.turn;
        ctx.turnType = c.turnType;
        ctx.rule = c.rule;
        ctx.firstPlay = c.first;
        ctx.nextHasOne = c.nextHasOne;
        EXPECT_EQ(PDK::Check(logic, ctx, c.play), c.want);
    }
    EXPECT_EQ(PDK::Deck().size(), 48u);
    EXPECT_EQ(PDK::HandSize(0), 16);
    EXPECT_EQ(PDK::HandSize(0x4), 15);
    // 0x6 is 0x4 with 0x2, and 0x2 wins: 0x4 alone shortens the hand to 15, together they give 16
    // again. Three hands of 16 use the whole deck of 48.
    EXPECT_EQ(PDK::HandSize(0x6), 16);
}

}  // namespace
