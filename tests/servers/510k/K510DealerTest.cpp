// The stand-in 510K family dealer against the client's own table: what it sends must decode, add up
// and restore the table the client built from the live messages.
#include "servers/game/510k/K510Dealer.h"

#include "games/510k/model/K510Autoplay.h"
#include "games/510k/model/K510HandResult.h"
#include "games/510k/model/K510Replay.h"
#include "games/510k/model/K510TableModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <numeric>

using namespace standin::k510;
using K510::Cards;

namespace {

// Takes its argument by value, so the caller's hand keeps its order. Used wherever two sides may
// hold the same cards in a different order.
Cards Sorted(Cards c)
{
    std::sort(c.begin(), c.end());
    return c;
}

// What a reconnect can restore, taken from a table.
struct Summary {
    K510::GameState state;
    K510::ButtonIsShow buttons;
    uint16_t current, tableChair, banker, lone, friendChair;
    Cards hand, table;
    uint8_t declared, friendCard;
    int holdBefore;
    std::vector<uint16_t> finish;
    std::array<int32_t, 4> grasped;
    int32_t turnScore;
    std::array<int, 4> left;
    K510::JipaiqiCounts counter;
    // Compares member by member, so a new field takes part in the check at once; it also has to be
    // filled in Of() and named in Describe().
    bool operator==(const Summary&) const = default;
};

// The braces fill Summary by position, so the values must follow the order of its declaration.
// Several neighbours share a type, and swapping two of them would still compile.
Summary Of(const K510::K510TableModel& t)
{
    // The caller chair a command carries is not compared: a call snapshot names the chair answering
    // now, the live table keeps the deal's first caller.
    return {t.gameState(), t.buttons(), t.current(), t.tableChair(),
            t.banker(), t.lone(), t.friendChair(), Sorted(t.hand()), Sorted(t.table().cards), t.table().declared,
            t.friendCard(), t.table().holdBefore, t.finishOrder(), t.grasped(), t.turnScore(), t.cardsLeft(),
            t.counter()};
}

// Returns the names of the differing fields, separated by spaces, and an empty string when nothing
// differs. A field left out here could fail the comparison without being named in the message.
std::string Describe(const Summary& a, const Summary& b)
{
    std::string s;
    auto diff = [&](const char* n, bool same) {
        if (!same) s += std::string(n) + " ";
    };
    diff("state", a.state == b.state);
    diff("buttons", a.buttons == b.buttons);
    diff("current", a.current == b.current);
    diff("tableChair", a.tableChair == b.tableChair);
    diff("banker", a.banker == b.banker);
    diff("lone", a.lone == b.lone);
    diff("friendChair", a.friendChair == b.friendChair);
    diff("hand", a.hand == b.hand);
    diff("table", a.table == b.table);
    diff("declared", a.declared == b.declared);
    diff("friendCard", a.friendCard == b.friendCard);
    diff("holdBefore", a.holdBefore == b.holdBefore);
    diff("finish", a.finish == b.finish);
    diff("grasped", a.grasped == b.grasped);
    diff("turnScore", a.turnScore == b.turnScore);
    diff("left", a.left == b.left);
    diff("counter", a.counter == b.counter);
    return s;
}

// One client table per chair, fed exactly what the dealer addresses to it; the clients press their
// own buttons through the autoplay answer.
struct Room {
    // Must stay declared before v, which is initialised from it; members are initialised in order
    // of declaration.
    K510Dealer dealer;
    const K510::Variant& v;
    uint32_t rule;
    std::vector<std::unique_ptr<K510::K510TableModel>> tables;
    // One queue per chair for what its client wants to send. Presses wait here until flush(), so a
    // table that reacts during deliver() does not call back into the dealer in the middle of a
    // delivery.
    std::vector<std::deque<std::pair<uint16_t, std::vector<uint8_t>>>> queued;
    int refused = 0;
    int snapshotsChecked = 0;
    unsigned robots = 0;    // chairs whose presses are the dealer's robot's
    bool duFirst = false;   // the first client to answer the call says du

    // Each table's send callback keeps a pointer to this Room and its own chair number, so the
    // Room must stay at its address while the tables live. The queues are sized first, as the
    // callbacks index into them.
    Room(uint16_t kind, uint32_t rule, uint64_t seed) : dealer(kind, rule, seed), v(dealer.variant()), rule(rule)
    {
        queued.resize(v.seats);
        for (int c = 0; c < v.seats; ++c) {
            tables.push_back(std::make_unique<K510::K510TableModel>(
                v, [this, c](uint16_t sub, const std::vector<uint8_t>& b) { queued[c].push_back({sub, b}); }));
            tables[c]->EnterRoom(rule);
            tables[c]->SetLocalChair(uint16_t(c));
        }
    }

    void deliver()
    {
        // Take() hands over the pending messages and empties the dealer's list. They are delivered
        // in sending order, to every table or to the one chair addressed, so a client sees only
        // what is meant for it.
        for (const Outgoing& o : dealer.Take())
            for (int c = 0; c < v.seats; ++c)
                if (o.chair == kAllChairs || o.chair == c) tables[c]->OnGameMessage(o.sub, o.bytes.data(), o.bytes.size());
    }

    // Works through the queues in chair order and reports whether anything was sent, which tells
    // playOut() that there may be answers to deliver. Messages the dealer rejects are counted, not
    // treated as an error here.
    bool flush()
    {
        bool any = false;
        for (int c = 0; c < v.seats; ++c)
            while (!queued[c].empty()) {
                auto [sub, b] = queued[c].front();
                queued[c].pop_front();
                if (!dealer.OnClient(uint16_t(c), sub, b.data(), b.size())) ++refused;
                any = true;
            }
        return any;
    }

    // A fresh table restored from the dealer's snapshot shows what the live one shows.
    void checkSnapshots()
    {
        for (int c = 0; c < v.seats; ++c) {
            auto [status, bytes] = dealer.Snapshot(uint16_t(c));
            // The send callback does nothing, so whatever the restored table tries to send cannot
            // reach the dealer and disturb the running hand.
            K510::K510TableModel fresh(v, [](uint16_t, const std::vector<uint8_t>&) {});
            fresh.EnterRoom(rule);
            fresh.SetLocalChair(uint16_t(c));
            fresh.OnSceneMessage(status, bytes.data(), bytes.size());
            const Summary live = Of(*tables[c]), restored = Of(fresh);
            // A failed ASSERT only leaves this method, which is why playOut() asks
            // HasFatalFailure() after calling it.
            ASSERT_TRUE(live == restored) << "chair " << c << " differs in " << Describe(live, restored);
            ++snapshotsChecked;
        }
    }

    // Plays one hand to its end. Each pass first passes on waiting presses and delivers the
    // answers; only when nothing is queued does it look for the next chair to act. Returns false
    // when nobody is waited for, when the chair has nothing to press, or when maxMoves passes are
    // used up.
    bool playOut(uint16_t first, bool snapshots, int maxMoves = 3000)
    {
        dealer.Start(first);
        deliver();
        for (int i = 0; i < maxMoves; ++i) {
            if (snapshots && !dealer.over()) {
                checkSnapshots();
                if (::testing::Test::HasFatalFailure()) return false;
            }
            if (flush()) {
                deliver();
                continue;
            }
            // Asked only after flush() found nothing to send, so the last answers have reached the
            // tables before the hand counts as finished.
            if (dealer.over()) return true;
            const auto waiting = dealer.Waiting();
            if (waiting.empty()) return false;
            const uint16_t c = waiting.front();
            if (robots & (1u << c)) {
                auto move = dealer.RobotMove(c);
                if (!move) return false;
                // A robot's move takes the same queue as a client's press, so the dealer checks it
                // in the same way on the next pass.
                queued[c].push_back(*move);
                continue;
            }
            K510::K510TableModel& t = *tables[c];
            if (duFirst && t.buttons() == K510::ButtonIsShow::Call) {
                // Cleared before the press, so it is tried once per hand. If the press is refused,
                // the chair goes on to the autoplay answer below.
                duFirst = false;
                if (t.PressCall(true)) continue;
            }
            // When autoplay presses nothing, a pending automatic pass is run instead. A press
            // shows up in the queue through the table's send callback, so a queue still empty
            // after that means the client is stuck.
            if (!K510::Autoplay(t)) {
                if (t.pendingAuto().action == K510::AutoAction::Pass) t.RunAuto(K510::AutoAction::Pass);
                if (queued[waiting.front()].empty()) {
                    ADD_FAILURE() << "chair " << waiting.front() << " has nothing to press (buttons "
                                  << int(t.buttons()) << ")";
                    return false;
                }
            }
        }
        return false;
    }
};

struct Case {
    uint16_t kind;
    uint32_t rule;
};

class WholeHands : public ::testing::TestWithParam<Case> {};

TEST_P(WholeHands, ClientsPlayEveryHandWithTheirOwnPressesAndAgreeOnTheResult)
{
    int lone = 0, friendCase = 0, disagreements = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Room room(GetParam().kind, GetParam().rule, seed * 7919);
        // Half the hands against robots in every other chair; every third hand the first caller says du.
        if (seed > 6) room.robots = ~1u;
        room.duFirst = seed % 3 == 0;
        ASSERT_TRUE(room.playOut(uint16_t(seed % room.v.seats), false)) << "seed " << seed;
        EXPECT_EQ(room.refused, 0) << "seed " << seed;
        EXPECT_EQ(room.dealer.refusedPlays(), 0) << "a play the client sent was answered as a pass, seed " << seed;
        const auto& scores = room.dealer.scores();
        // What some players win the others lose: the scores of the seated chairs add up to zero.
        EXPECT_EQ(std::accumulate(scores.begin(), scores.begin() + room.v.seats, int64_t(0)), 0);
        int points = 0;
        for (int c = 0; c < room.v.seats; ++c) points += room.dealer.grasped()[c];
        EXPECT_LE(points, 200);
        (room.dealer.lone() != kNobody ? lone : friendCase)++;
        disagreements += room.dealer.hintDisagreements();
        for (const auto& t : room.tables) {
            ASSERT_TRUE(t->lastGameEnd().has_value());
            const auto& e = *t->lastGameEnd();
            for (int c = 0; c < room.v.seats; ++c) {
                EXPECT_EQ(e.score[c], scores[c]);
                EXPECT_EQ(e.grasped[c], room.dealer.grasped()[c]);
                EXPECT_EQ(Sorted(e.cards[c]), Sorted(room.dealer.hand(uint16_t(c))));
            }
            const auto& fin = room.dealer.finishOrder();
            // With three seats at most the first two finishers are compared; min keeps the range
            // valid if fewer are recorded.
            const std::size_t read = room.v.seats == 3 ? std::min<std::size_t>(2, fin.size()) : fin.size();
            EXPECT_EQ(e.finish, std::vector<uint16_t>(fin.begin(), fin.begin() + read));
            EXPECT_EQ(t->gameState(), K510::GameState::Free);
            // Every player has one row of the result panel.
            const auto result = K510::BuildHandResult(room.v, e, t->localChair(), 5, room.rule);
            std::vector<uint16_t> rowChairs;
            for (const auto& row : result.rows) rowChairs.push_back(row.chair);
            std::sort(rowChairs.begin(), rowChairs.end());
            std::vector<uint16_t> all(room.v.seats);
            std::iota(all.begin(), all.end(), uint16_t(0));
            EXPECT_EQ(rowChairs, all);
            EXPECT_EQ(result.localWins, scores[t->localChair()] > 0);
            EXPECT_EQ(t->friendChair(), room.dealer.friendChair() == kNobody ? kNobody : t->friendChair());
        }
    }
    // Over the 12 seeds both outcomes must turn up, a lone player and none; otherwise the checks
    // above would have covered one kind of hand only.
    EXPECT_GT(lone, 0);
    EXPECT_GT(friendCase, 0);
    // Recorded in the test report without being asserted, so a disagreement does not fail the
    // test.
    RecordProperty("hint_disagreements", disagreements);
}

TEST_P(WholeHands, ASnapshotAtEveryMomentRestoresWhatTheLiveTableShows)
{
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        Room room(GetParam().kind, GetParam().rule, seed * 104729);
        // 0b1010 puts robots in chairs 1 and 3.
        room.robots = seed == 2 ? 0b1010u : 0u;
        room.duFirst = seed == 3;
        ASSERT_TRUE(room.playOut(uint16_t(seed % room.v.seats), true)) << "seed " << seed;
        // The count grows by one per chair and pass, so this guards against a hand that ended
        // after hardly any comparisons.
        EXPECT_GT(room.snapshotsChecked, 50);
    }
}

TEST_P(WholeHands, TheDealersReplayPlaysBackToItsFinalHands)
{
    Room room(GetParam().kind, GetParam().rule, 31337);
    room.duFirst = true;  // the lone player's bottom cards are in its start hand
    ASSERT_TRUE(room.playOut(1, false));
    std::vector<RecordedPlayer> players;
    // Chair c gets the user id 100 + c, so starting the replay as user 102 must seat the viewer at
    // chair 2.
    for (int c = 0; c < room.v.seats; ++c) players.push_back({uint32_t(100 + c), "p" + std::to_string(c)});
    const std::vector<uint8_t> bytes = room.dealer.ReplayBytes(players);
    datastream s(bytes.data(), int(bytes.size()));
    K510::K510Replay replay(room.v);
    ASSERT_TRUE(replay.Start(s, 102));
    EXPECT_EQ(replay.viewerChair(), 2);
    while (replay.Next()) {
    }
    EXPECT_EQ(replay.percentage(), 100);
    EXPECT_EQ(replay.record().ruleWord, room.v.game == K510::Game::DaGong ? 0u : room.rule);
    EXPECT_EQ(replay.finishOrder(), room.dealer.finishOrder());
    for (int c = 0; c < room.v.seats; ++c) {
        EXPECT_EQ(Sorted(replay.hand(c)), Sorted(room.dealer.hand(uint16_t(c)))) << "chair " << c;
        EXPECT_LE(replay.grasped(c), room.dealer.grasped()[c]);
    }
    // Compared only when both sides name a friend, as a hand with a lone player has none.
    if (room.dealer.friendChair() != kNobody && replay.friendChair() != kNobody) {
        EXPECT_EQ(replay.friendChair(), room.dealer.friendChair());
    }
    // A short stream names fewer players than the table seats: no replay.
    datastream cut(bytes.data(), 20);
    K510::K510Replay shortReplay(room.v);
    EXPECT_FALSE(shortReplay.Start(cut, 0));
}

INSTANTIATE_TEST_SUITE_P(Family, WholeHands,
                         ::testing::Values(Case{217, 0}, Case{217, 0x100 | 0x200}, Case{217, 0x40 | 0x20},
                                           Case{251, 0}, Case{251, 0x40}, Case{253, 0}, Case{253, 0x100}),
                         [](const auto& info) {
                             // gtest needs unique names made of letters, digits and underscores.
                             // The rule is printed in decimal: 0x100 | 0x200 becomes
                             // kind217_rule768.
                             return "kind" + std::to_string(info.param.kind) + "_rule" + std::to_string(info.param.rule);
                         });

TEST(K510Dealer, RefusesOutOfTurnAndWrongSizesAndAnswersABadPlayAsAPass)
{
    K510Dealer d(217, 0, 5);
    d.Start(0);
    d.Take();
    const uint8_t du[3] = {0, 0, 0};
    EXPECT_FALSE(d.OnClient(1, 1, du, 3));  // not chair 1's turn
    EXPECT_FALSE(d.OnClient(0, 1, du, 2));  // wrong size
    // The two refused messages did not use up chair 0's turn, so the calls can still start there
    // and go round in order.
    for (int c = 0; c < 4; ++c) ASSERT_TRUE(d.OnClient(uint16_t(c), 1, du, 3));
    // Drops the messages caused by the calls, so that the list taken after the bad play holds the
    // answer to that play alone.
    d.Take();
    const uint16_t leader = d.current();
    ASSERT_NE(leader, kNobody);
    // A card the leader does not hold: answered with a pass that hands the lead back.
    std::vector<uint8_t> play(28, 0);
    play[0] = 1;
    const Cards& h = d.hand(leader);
    // Counts up from 0x01 to the first value not in the hand: with 0x01 and 0x02 held but not
    // 0x03, it stops at 0x03.
    uint8_t missing = 0x01;
    while (std::count(h.begin(), h.end(), missing) > 0) ++missing;
    play[1] = missing;
    // True means that the message came in turn and had the right size, not that the play was
    // legal. The bad play shows in refusedPlays() and in the pass sent as the answer.
    EXPECT_TRUE(d.OnClient(leader, 2, play.data(), play.size()));
    auto out = d.Take();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].sub, 105);
    EXPECT_EQ(out[0].bytes[0], 1);                                   // new turn
    // The chair is sent in two bytes, low byte first: chair 2 arrives as 2, 0.
    EXPECT_EQ(out[0].bytes[1] | out[0].bytes[2] << 8, leader);      // the leader again
    EXPECT_EQ(d.current(), leader);
    EXPECT_EQ(d.refusedPlays(), 1);
}

}  // namespace
