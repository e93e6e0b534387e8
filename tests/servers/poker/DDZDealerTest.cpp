// The stand-in doudizhu dealer against the client's table model: whole hands with the client's own
// bids, plays, hints and passes, and a reconnect at every moment restoring the same table.
#include "servers/game/poker/DDZDealer.h"

#include "games/poker/doudizhu/DDZTableModel.h"
#include "kit/records/datastream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace standin::ddz;
using DDZ::Buttons;

namespace {

// The dealer and three client tables wired together. Tests take what a client queued in sent, give
// it to the dealer with OnClient, clear it and call deliver(), in that order.
struct Room {
    DDZDealer dealer;
    std::array<DDZGameLogic, 3> logic;
    std::vector<std::unique_ptr<DDZ::DDZTableModel>> tables;
    std::array<std::vector<std::pair<uint16_t, std::vector<uint8_t>>>, 3> sent;

    Room(uint32_t rule, uint64_t seed) : dealer(rule, seed)
    {
        for (int c = 0; c < 3; ++c) {
            tables.push_back(std::make_unique<DDZ::DDZTableModel>(
                [this, c](uint16_t sub, const std::vector<uint8_t>& b) { sent[c].push_back({sub, b}); }, logic[c]));
            tables[c]->EnterRoom(rule);
            tables[c]->SetLocalChair(uint16_t(c));
        }
    }
    void deliver()
    {
        for (const Outgoing& o : dealer.Take())
            for (int c = 0; c < 3; ++c)
                if (o.chair == kAll || o.chair == c) tables[c]->OnGameMessage(o.sub, o.bytes.data(), o.bytes.size());
    }
};

// What a player at chair 0 presses: bids 1 on a strong hand, leads its lowest card, follows with the
// hint, passes when nothing beats the table.
void Press(DDZ::DDZTableModel& t)
{
    switch (t.buttons()) {
    // Bids only while nobody has, so chair 0 never needs to outbid anyone; once there is a bid it
    // declines.
    case Buttons::Bidding: t.Bid(t.highestBid() == 0 ? 1 : DDZ::kNoBid); break;
    case Buttons::Call: t.Call(true); break;
    // Robs with an odd first card: some hands rob, some do not.
    case Buttons::Rob: t.Rob((t.hand().front() & 1) != 0); break;
    // The lowest card is the last one, as the hand is sorted downwards. Play() answers Choose when
    // the cards can be read in more than one way, and the play then waits until a reading is
    // picked; 0 takes the first.
    case Buttons::Lead:
        if (t.Play({t.hand().back()}) == DDZ::DDZTableModel::PlayResult::Choose) t.Choose(0);
        break;
    case Buttons::Follow: {
        const DDZ::Cards hint = t.Hint();
        if (hint.empty()) {
            t.PassTurn();
        } else if (t.Play(hint) == DDZ::DDZTableModel::PlayResult::Choose) {
            t.Choose(0);
        }
        break;
    }
    case Buttons::CannotBeat: t.PassTurn(); break;
    default: break;
    }
}

TEST(DDZDealer, TheClientPlaysWholeHandsAgainstRobots)
{
    // Seven rule sets, five with point bidding and two with call-and-rob, so both ways of choosing
    // the landlord are played to the end.
    const uint32_t rules[] = {0, 0x08, 0x10, 0x08 | 0x20, 0x08 | 0x10 | 0x40, kCallRobRule, kCallRobRule | 0x08};
    int bombs = 0, hands = 0;
    for (uint32_t rule : rules) {
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(::testing::Message() << "rule " << rule << " seed " << seed);
            Room room(rule, seed);
            room.dealer.Start(uint16_t(seed % 3), 1);
            room.deliver();
            int refused = 0;
            for (int i = 0; i < 2000 && !room.dealer.over(); ++i) {
                const uint16_t c = room.dealer.waiting();
                if (c == 0) {
                    Press(*room.tables[0]);
                    // A turn on which the client sends nothing would repeat until the cap runs
                    // out, so it stops here with the buttons and hand size that caused it.
                    ASSERT_FALSE(room.sent[0].empty()) << "the client had nothing to press: buttons "
                                                       << int(room.tables[0]->buttons()) << " hand "
                                                       << room.tables[0]->hand().size();
                    for (auto& [sub, bytes] : room.sent[0]) refused += !room.dealer.OnClient(0, sub, bytes.data(), bytes.size());
                    room.sent[0].clear();
                } else {
                    auto move = room.dealer.RobotMove(c);
                    ASSERT_TRUE(move);
                    ASSERT_TRUE(room.dealer.OnClient(c, move->first, move->second.data(), move->second.size()));
                }
                room.deliver();
            }
            ASSERT_TRUE(room.dealer.over());
            EXPECT_EQ(refused, 0);
            int64_t sum = 0;
            for (int64_t s : room.dealer.scores()) sum += s;
            EXPECT_EQ(sum, 0);
            for (int c = 0; c < 3; ++c) {
                ASSERT_TRUE(room.tables[c]->lastEnd());
                EXPECT_EQ(room.tables[c]->lastEnd()->scores, room.dealer.scores());
                EXPECT_EQ(room.tables[c]->gameState(), 0);
            }
            bombs += room.dealer.bombs();
            ++hands;
        }
    }
    EXPECT_EQ(hands, 84);
    EXPECT_GT(bombs, 0);
}

// On a lead the hint starts from the smallest single and each press steps upwards.
TEST(DDZDealer, HintsOnALeadStepUpwards)
{
    Room room(0, 9);
    room.dealer.Start(0, 1);
    room.deliver();
    for (int i = 0; i < 200 && room.tables[0]->buttons() != Buttons::Lead; ++i) {
        const uint16_t c = room.dealer.waiting();
        if (c == 0) {
            Press(*room.tables[0]);
            for (auto& [sub, bytes] : room.sent[0]) room.dealer.OnClient(0, sub, bytes.data(), bytes.size());
            room.sent[0].clear();
        } else {
            auto m = room.dealer.RobotMove(c);
            room.dealer.OnClient(c, m->first, m->second.data(), m->second.size());
        }
        room.deliver();
    }
    ASSERT_EQ(room.tables[0]->buttons(), Buttons::Lead);
    DDZGameLogic logic;
    // The hint keeps its place between calls, so two calls in a row with no play between them give
    // the first and the next suggestion.
    const DDZ::Cards first = room.tables[0]->Hint();
    ASSERT_EQ(first.size(), 1u);
    const DDZ::Cards second = room.tables[0]->Hint();
    ASSERT_FALSE(second.empty());
    // Compared by rank in play, not by card byte: a byte holds suit and face, and in doudizhu a 2
    // beats a king although its face number is lower.
    EXPECT_GT(logic.GetCardLogicValue(second.front()), logic.GetCardLogicValue(first.front()));
}

TEST(DDZDealer, RefusesWhatTheRulesDoNot)
{
    DDZDealer d(0, 5);
    d.Start(0, 1);
    d.Take();
    const uint8_t bid2 = 2, bid9 = 9;
    EXPECT_FALSE(d.OnClient(1, 1, &bid2, 1));  // out of turn
    EXPECT_FALSE(d.OnClient(0, 1, &bid9, 1));  // no such bid
    // Chair 0's 2 stands as the highest bid; with both others passing on 255, chair 0 becomes
    // landlord and its 17 cards grow by the three bottom cards to 20.
    ASSERT_TRUE(d.OnClient(0, 1, &bid2, 1));
    const uint8_t bid1 = 1;
    EXPECT_FALSE(d.OnClient(1, 1, &bid1, 1));  // not above the highest
    const uint8_t none = 255;
    ASSERT_TRUE(d.OnClient(1, 1, &none, 1));
    ASSERT_TRUE(d.OnClient(2, 1, &none, 1));
    EXPECT_EQ(d.landlord(), 0);
    ASSERT_EQ(d.hand(0).size(), 20u);
    std::vector<uint8_t> pass(41, 0);
    EXPECT_FALSE(d.OnClient(0, 3, pass.data(), pass.size()));  // a lead cannot pass
    // A play has 41 bytes: the count at 0, up to 20 cards from 1 and the same cards as they are
    // shown from 21, so 1 + 20 + 20. The unused places stay 0.
    std::vector<uint8_t> notHeld(41, 0);
    notHeld[0] = 1;
    // The card lies in chair 1's hand, and the deck has it once, so chair 0 cannot have it.
    // Otherwise the body is a well-formed single.
    notHeld[1] = d.hand(1).front();
    notHeld[21] = d.hand(1).front();
    EXPECT_FALSE(d.OnClient(0, 2, notHeld.data(), notHeld.size()));
    std::vector<uint8_t> pair(41, 0);  // two cards of different faces read as a pair
    pair[0] = 2;
    pair[1] = d.hand(0)[0];
    pair[2] = d.hand(0)[19];
    pair[21] = pair[1];
    pair[22] = pair[2];
    // Both cards are held, so it is only the combination that gets refused. Were the faces equal,
    // they would be a real pair and the next check would prove nothing.
    ASSERT_NE(pair[1] & 0x0F, pair[2] & 0x0F);  // the hand is sorted: its two ends differ
    EXPECT_FALSE(d.OnClient(0, 2, pair.data(), pair.size()));
    EXPECT_EQ(d.hand(0).size(), 20u);
}

TEST(DDZDealer, NobodyBiddingDealsAgain)
{
    DDZDealer d(0, 9);
    d.Start(1, 1);
    // The first deal's messages are thrown away, so the count below sees only those of the second.
    d.Take();
    const uint8_t none = 255;
    for (uint16_t c : {1, 2, 0}) ASSERT_TRUE(d.OnClient(c, 1, &none, 1));
    EXPECT_EQ(d.deals(), 2);
    EXPECT_TRUE(d.bidding());
    int deals = 0;
    // The deal goes out once for each chair, so three messages of this number are a single new
    // deal.
    for (const Outgoing& o : d.Take()) deals += o.sub == 100;
    EXPECT_EQ(deals, 3);
}

TEST(DDZDealer, AReconnectRestoresTheLiveTable)
{
  // One room bids points and the other calls and robs, because a snapshot taken during the bidding
  // has to bring back different buttons in each.
  for (uint32_t rule : {0x08u, kCallRobRule | 0x08u}) {
    SCOPED_TRACE(rule);
    Room room(rule, 21);
    room.dealer.Start(0, 1);
    room.deliver();
    int checked = 0;
    for (int i = 0; i < 400 && !room.dealer.over(); ++i) {
        for (uint16_t c = 0; c < 3; ++c) {
            DDZGameLogic logic;
            DDZ::DDZTableModel back([](uint16_t, const std::vector<uint8_t>&) {}, logic);
            back.EnterRoom(rule);
            back.SetLocalChair(c);
            // The snapshot and the status passed with it have to be of the same phase, as the
            // status tells the table what kind of body it gets. Both lines ask bidding() with no
            // move in between, so they agree.
            const auto snap = room.dealer.bidding() ? room.dealer.CallSnapshot(c) : room.dealer.PlaySnapshot(c);
            back.OnSceneMessage(room.dealer.bidding() ? DDZ::GS_CALL : DDZ::GS_PLAY, snap.data(), snap.size());
            const DDZ::DDZTableModel& live = *room.tables[c];
            EXPECT_EQ(back.hand(), live.hand()) << "chair " << c << " step " << i;
            EXPECT_EQ(back.current(), live.current());
            EXPECT_EQ(back.landlord(), live.landlord());
            EXPECT_EQ(back.multiple(), live.multiple()) << "chair " << c << " step " << i;
            EXPECT_EQ(back.buttons(), live.buttons()) << "chair " << c << " step " << i;
            // What a play must beat matters on the player's own turn.
            if (c == live.current()) {
                EXPECT_EQ(back.playToBeat().shown, live.playToBeat().shown) << "chair " << c << " step " << i;
            }
            for (uint16_t o = 0; o < 3; ++o) EXPECT_EQ(back.cardCount(o), live.cardCount(o));
            ++checked;
        }
        const uint16_t c = room.dealer.waiting();
        auto move = room.dealer.RobotMove(c);
        ASSERT_TRUE(move);
        ASSERT_TRUE(room.dealer.OnClient(c, move->first, move->second.data(), move->second.size()));
        room.deliver();
    }
    // Three chairs a step, so more than 30 comparisons need at least 11 steps, and each rule has
    // to get there by itself.
    EXPECT_GT(checked, 30);
  }
}

// Call-and-rob bidding: each chair in turn calls or not; once one calls, the chairs after it that
// have not answered may rob, each rob doubling the multiple, and after a rob the caller has the last
// word. The last to rob, or the caller, is the landlord; nobody calling deals again.
TEST(DDZDealer, CallAndRobDecidesTheLandlord)
{
    struct Case {
        const char* name;
        std::vector<std::pair<uint16_t, int>> answers;  // chair and answer: 1 yes, 0 no
        uint16_t landlord;
        int32_t multiple;
    };
    // The multiple starts at 1 and doubles with each rob. In the second case chair 0 has refused
    // to call and is not asked again; chair 1 calls, chair 2 robs (1 * 2 = 2) and chair 1 lets it
    // go, so chair 2 is landlord. In the third, robs by chairs 1, 2 and then 0 give 2, 4 and 8. In
    // the last, chair 2 is the third to answer, so its call settles the matter with the multiple
    // still at 1.
    const Case cases[] = {
        {"the first calls, nobody robs", {{0, 1}, {1, 0}, {2, 0}}, 0, 1},
        {"the second calls, the third robs, the caller lets it", {{0, 0}, {1, 1}, {2, 1}, {1, 0}}, 2, 2},
        {"two robs and the caller robs back", {{0, 1}, {1, 1}, {2, 1}, {0, 1}}, 0, 8},
        {"the last to answer calls: nobody is left to rob", {{0, 0}, {1, 0}, {2, 1}}, 2, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Room room(kCallRobRule, 4);
        room.dealer.Start(0, 1);
        room.deliver();
        bool called = false;
        for (const auto& [chair, yes] : k.answers) {
            // The order of the answers is checked as well: a dealer that asked a chair out of
            // turn, or asked one again, would stop here.
            ASSERT_EQ(room.dealer.waiting(), chair);
            DDZ::DDZTableModel& t = *room.tables[chair];
            ASSERT_EQ(t.buttons(), called ? Buttons::Rob : Buttons::Call);
            EXPECT_FALSE(t.Bid(1));  // no points in this room
            ASSERT_TRUE(called ? t.Rob(yes != 0) : t.Call(yes != 0));
            called = called || yes;
            for (auto& [sub, bytes] : room.sent[chair]) ASSERT_TRUE(room.dealer.OnClient(chair, sub, bytes.data(), bytes.size()));
            room.sent[chair].clear();
            room.deliver();
        }
        EXPECT_FALSE(room.dealer.bidding());
        EXPECT_EQ(room.dealer.landlord(), k.landlord);
        EXPECT_EQ(room.dealer.hand(k.landlord).size(), 20u);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(room.tables[c]->landlord(), k.landlord);
            EXPECT_EQ(room.tables[c]->multiple(), k.multiple);
        }
    }
}

TEST(DDZDealer, CallAndRobRefusesWhatItDoesNotAsk)
{
    DDZDealer d(kCallRobRule, 6);
    d.Start(0, 1);
    d.Take();
    const uint8_t two = 2, call = kCalled;
    // A rob carries the chair it comes from. This body names chair 1 and is accepted from that
    // chair at the end, once chair 0 has called.
    const std::vector<uint8_t> rob = DDZ::EncodeRob(true, 1);
    EXPECT_FALSE(d.OnClient(0, 1, &two, 1));                     // points are no call
    EXPECT_FALSE(d.OnClient(0, 1, rob.data(), rob.size()));      // nobody has called yet
    EXPECT_FALSE(d.OnClient(1, 1, &call, 1));                    // out of turn
    ASSERT_TRUE(d.OnClient(0, 1, &call, 1));
    EXPECT_FALSE(d.OnClient(1, 1, &call, 1));                    // a call once called
    const std::vector<uint8_t> other = DDZ::EncodeRob(true, 2);
    EXPECT_FALSE(d.OnClient(1, 1, other.data(), other.size()));  // another chair's rob
    ASSERT_TRUE(d.OnClient(1, 1, rob.data(), rob.size()));
    // Chair 2 has yet to answer, and the caller has the last word after a rob, so the landlord is
    // still open.
    EXPECT_TRUE(d.bidding());
}

TEST(DDZDealer, NobodyCallingDealsAgain)
{
    DDZDealer d(kCallRobRule, 9);
    d.Start(1, 1);
    d.Take();
    const uint8_t none = kNoCall;
    for (uint16_t c : {1, 2, 0}) ASSERT_TRUE(d.OnClient(c, 1, &none, 1));
    EXPECT_EQ(d.deals(), 2);
    EXPECT_TRUE(d.bidding());
}

// The replay stream read field by field: the three start hands (the landlord's with the bottom
// cards), every play and pass in order, and the trailer; its plays lead from the start hands to the
// hands the dealer ended with.
TEST(DDZDealer, TheReplayStreamLeadsFromTheStartHandsToTheEnd)
{
    for (uint32_t rule : {0u, 0x08u}) {
        SCOPED_TRACE(rule);
        DDZDealer d(rule, 33);
        d.Start(2, 4);
        int passes = 0;
        for (int i = 0; i < 2000 && !d.over(); ++i) {
            const uint16_t c = d.waiting();
            auto move = d.RobotMove(c);
            ASSERT_TRUE(move);
            passes += move->first == 3;
            ASSERT_TRUE(d.OnClient(c, move->first, move->second.data(), move->second.size()));
        }
        ASSERT_TRUE(d.over());
        ASSERT_GT(passes, 0);
        const std::vector<uint8_t> bytes = d.ReplayBytes({{7, "a"}, {8, "b"}, {9, "c"}});
        datastream s(bytes.data(), int(bytes.size()));
        int32_t players = 0;
        s.pop(players);
        ASSERT_EQ(players, 3);
        std::array<std::vector<uint8_t>, 3> hands;
        for (int c = 0; c < 3; ++c) {
            uint32_t id = 0;
            std::string first, name;
            s.pop(id).popValue(first).popValue(name).popValue(hands[c]);
            EXPECT_EQ(id, uint32_t(7 + c));
            EXPECT_EQ(name, std::string(1, char('a' + c)));
            EXPECT_EQ(hands[c].size(), c == d.landlord() ? 20u : 17u);
        }
        int32_t steps = 0;
        s.pop(steps);
        int plays = 0, passed = 0;
        // Takes the chair of each play in turn; the hand ends when somebody plays the last card,
        // so the last one kept is the winner.
        uint16_t winner = kNobody;
        for (int i = 0; i < steps; ++i) {
            uint8_t kind = 0, count = 0, type = 0, unused8 = 0;
            uint16_t unused16 = 0, player = 0, passer = 0;
            std::vector<uint8_t> cards, shown;
            // Play and pass share one layout, and kind says which fields count: a play (1) fills
            // player and the cards, a pass (2) fills passer, leaves player at kNobody and the
            // cards empty.
            s.pop(kind).pop(count).pop(unused16).pop(player).pop(type).pop(unused8).pop(passer);
            s.popValue(cards).popValue(shown);
            ASSERT_TRUE(kind == 1 || kind == 2);
            if (kind == 2) {
                ASSERT_LT(passer, 3);
                EXPECT_EQ(player, kNobody);
                EXPECT_TRUE(cards.empty());
                ++passed;
                continue;
            }
            ASSERT_LT(player, 3);
            EXPECT_EQ(count, cards.size());
            EXPECT_EQ(shown.size(), cards.size());
            EXPECT_NE(type, 0);
            for (uint8_t card : cards) {
                // Removes exactly the card played, so a card played twice or from another hand is
                // caught at its own step and not only in the final comparison.
                auto it = std::find(hands[player].begin(), hands[player].end(), card);
                ASSERT_NE(it, hands[player].end()) << "a card its player did not hold";
                hands[player].erase(it);
            }
            winner = player;
            ++plays;
        }
        EXPECT_EQ(passed, passes);
        EXPECT_GT(plays, 0);
        uint32_t u1 = 1, u2 = 1;
        uint8_t u3 = 1, wild = 0xFF;
        uint16_t landlord = kNobody;
        s.pop(u1).pop(u2).pop(u3).pop(landlord).pop(wild);
        EXPECT_FALSE(s.failed());
        EXPECT_TRUE(s.empty());
        EXPECT_EQ(landlord, d.landlord());
        // The wild byte is 0 under rule 0 and something else under 0x08; which card it is depends
        // on the deal, so only its presence is checked.
        EXPECT_EQ(wild != 0, rule != 0);
        EXPECT_EQ(winner, d.winner());
        for (uint16_t c = 0; c < 3; ++c) {
            std::vector<uint8_t> left = d.hand(c);
            std::sort(left.begin(), left.end());
            std::sort(hands[c].begin(), hands[c].end());
            EXPECT_EQ(hands[c], left) << "chair " << c;
        }
    }
}

}  // namespace

namespace {

// The room's totals before the hand go into both snapshots, so a table that comes back shows them.
TEST(DDZDealer, SnapshotsCarryTheRoomTotals)
{
    DDZDealer d(0, 14);
    d.SetRoomTotals({12, -5, -7});
    d.Start(0, 3);
    d.Take();
    // Builds an empty table at chair 1, gives it the snapshot and returns its totals. The result
    // is a copy, since the table is gone when the lambda returns.
    auto restored = [&](uint8_t status, const std::vector<uint8_t>& snap) {
        DDZGameLogic logic;
        DDZ::DDZTableModel t([](uint16_t, const std::vector<uint8_t>&) {}, logic);
        t.EnterRoom(0);
        t.SetLocalChair(1);
        t.OnSceneMessage(status, snap.data(), snap.size());
        return t.totals();
    };
    // In chair order, though the table sits at chair 1: the totals are not turned to the viewer.
    const std::array<int64_t, 3> want{12, -5, -7};
    EXPECT_EQ(restored(DDZ::GS_CALL, d.CallSnapshot(1)), want);
    // 3 is the highest bid, so the bidding ends at once, without asking chairs 1 and 2, and the
    // play snapshot can be taken.
    const uint8_t three = 3;
    ASSERT_TRUE(d.OnClient(0, 1, &three, 1));
    ASSERT_FALSE(d.bidding());
    EXPECT_EQ(restored(DDZ::GS_PLAY, d.PlaySnapshot(1)), want);
    // A list short of a chair gives that chair 0.
    d.SetRoomTotals({4});
    // Set in the middle of a hand, the new list shows in the next snapshot. It replaces the old
    // one whole, so chairs 1 and 2 go to 0 and do not keep -5 and -7.
    EXPECT_EQ(restored(DDZ::GS_PLAY, d.PlaySnapshot(1)), (std::array<int64_t, 3>{4, 0, 0}));
}

}  // namespace
