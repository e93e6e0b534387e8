// The stand-in zipai dealer against the client's own readers: a client table plays whole deals with
// its own presses against robots; what the dealer sends must decode, add up and restore the table the
// client built from the live messages, and its replay must play back to the same end.
#include "servers/game/zipai/ZipaiDealer.h"

#include "games/zipai/logic/ZipaiCardRules.h"
#include "games/zipai/model/PaoHuZiAutoplay.h"
#include "games/zipai/model/PaoHuZiReplay.h"
#include "games/zipai/model/PaoHuZiTableModel.h"

#include <gtest/gtest.h>

#include <memory>

using namespace standin::zipai;
using PaoHuZi::PaoHuZiTableModel;

namespace {

// Counts which kinds of decision chair 0 met. The caller passes one object through many deals, so
// the final checks show that the seeds together reached those branches, which a single deal need
// not do.
struct Coverage {
    int chiWithBi = 0, peng = 0, pass = 0, hu = 0, paoChoice = 0, continues = 0;
};

// One client table per chair, fed exactly what the dealer addresses to it. Chair 0 presses on its
// own table; chairs 1 and 2 are the dealer's robots.
struct Room {
    ZipaiDealer dealer;
    uint16_t kind;
    // Indexed by chair. The robots have tables too, so messages and snapshots are checked from all
    // three seats.
    std::array<std::unique_ptr<PaoHuZiTableModel>, kChairs> tables;
    // Holds what chair 0's table sends. The callbacks of the other two tables drop their messages,
    // because the robots' moves reach the dealer straight from RobotMove.
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> clientSent;
    int refused = 0;
    int snapshotsChecked = 0;
    // Off by default, as it rebuilds a table for every chair after each delivery. It must be set
    // before playOut, whose first delivery already checks the opening position.
    bool checkSnapshots = false;
    // Kept beside the dealer's own copy because it also picks the starting chair and steers chair
    // 0's choices, so a failing seed replays the same way.
    uint64_t seed;

    Room(uint16_t k, uint64_t s) : dealer(k, s), kind(k), seed(s)
    {
        for (uint16_t c = 0; c < kChairs; ++c) {
            // The chair is captured by value, giving each callback its own number, while this ties
            // the callbacks to the Room's address, so a Room must stay where it was built.
            tables[c] = std::make_unique<PaoHuZiTableModel>([this, c](uint16_t sub, const std::vector<uint8_t>& b) {
                if (c == 0) clientSent.push_back({sub, b});
            });
            tables[c]->EnterRoom(k);
            tables[c]->SetLocalChair(c);
        }
    }

    void deliver()
    {
        // The whole batch is applied to the tables before any snapshot is compared. Halfway
        // through it the dealer would already be ahead of them.
        for (const Outgoing& o : dealer.Take())
            for (uint16_t c = 0; c < kChairs; ++c)
                if (o.chair == kAllChairs || o.chair == c) {
                    EXPECT_TRUE(tables[c]->OnGameMessage(o.sub, o.bytes.data(), o.bytes.size())) << o.sub;
                }
        if (checkSnapshots && !dealer.over())
            for (uint16_t c = 0; c < kChairs; ++c) checkSnapshot(c);
    }

    // A reconnect now shows what the live table shows.
    void checkSnapshot(uint16_t chair)
    {
        // Builds a second table from the dealer's snapshot and compares it field by field with the
        // one fed by live messages. An ASSERT in here leaves only this function; the deal goes on
        // and the test is still marked as failed.
        const PaoHuZiTableModel& live = *tables[chair];
        std::vector<uint16_t> sent;
        // Records what the restored table sends by itself, which the last check needs to see
        // whether the continue went out.
        PaoHuZiTableModel back([&](uint16_t sub, const std::vector<uint8_t>&) { sent.push_back(sub); });
        back.EnterRoom(kind);
        back.SetLocalChair(chair);
        const auto snap = dealer.PlaySnapshot(chair);
        ASSERT_EQ(snap.size(), 320u);
        back.OnSceneMessage(PaoHuZi::GS_PLAYING, snap.data(), snap.size());
        ++snapshotsChecked;
        EXPECT_EQ(back.hand(), live.hand());
        // The live table's columns may have been arranged differently during play, so the restored
        // grid is held against a fresh grouping of the same hand. Against the live columns only
        // the cards shown are compared.
        PaoHuZi::PaoHuZiHand regrouped;
        regrouped.Regroup(live.hand());
        EXPECT_EQ(back.columns().grid(), regrouped.grid());
        EXPECT_EQ(back.columns().cardsShown(), live.columns().cardsShown());
        for (uint16_t c = 0; c < kChairs; ++c) {
            EXPECT_EQ(back.seat(c).weaves.size(), live.seat(c).weaves.size());
            // The size check above does not stop the function, so the loop is bounded by both
            // lists to stay inside the shorter one.
            for (std::size_t i = 0; i < back.seat(c).weaves.size() && i < live.seat(c).weaves.size(); ++i)
                EXPECT_TRUE(back.seat(c).weaves[i] == live.seat(c).weaves[i]);
            EXPECT_EQ(back.seat(c).played, live.seat(c).played);
            EXPECT_EQ(back.huXi(c), live.huXi(c));
        }
        EXPECT_EQ(back.wallLeft(), live.wallLeft());
        EXPECT_EQ(back.outCardChair(), live.outCardChair());
        EXPECT_EQ(back.centreCard(), live.centreCard());
        EXPECT_EQ(back.centreChair(), live.centreChair());
        EXPECT_EQ(back.offerMask(), live.offerMask());
        // This one is an ASSERT because the loop below indexes both lists by the size of the
        // first.
        ASSERT_EQ(back.chiChoices().size(), live.chiChoices().size());
        for (std::size_t i = 0; i < back.chiChoices().size(); ++i)
            EXPECT_EQ(back.chiChoices()[i].command, live.chiChoices()[i].command);
        EXPECT_EQ(back.paoChoicePending(), live.paoChoicePending());
        EXPECT_EQ(back.jiang(), live.jiang());
        // A chair that owes the continue sends it at once after the snapshot.
        EXPECT_EQ(!sent.empty(), live.continuePending());
    }

    // The client's press on its own table, varied by the seed so every choice comes up.
    bool clientPress(Coverage& cov, int& turn)
    {
        // Answers whatever the table is waiting for, in a fixed order: an offer, a pao choice, a
        // pending continue, and last an ordinary press chosen by NextPress. The result is false
        // when the table would not take the press, which ends the deal as a failure.
        PaoHuZiTableModel& t = *tables[0];
        ++turn;
        if (const uint8_t mask = t.offerMask()) {
            // The zeroed command is the pass. If no branch below fills it in, it is sent as it
            // stands.
            PaoHuZi::OperateCommand cmd{};
            const auto& chi = t.chiChoices();
            const PaoHuZi::ChiChoice* withBi = nullptr;
            // Finds a chi that needs a bi; with several, the last one is kept. It ranks above peng
            // and plain chi so that this rarer form gets played whenever it is offered, unless a
            // hu is possible.
            for (const auto& c : chi)
                if (c.command.biCount > 0) withBi = &c;
            if (mask & PaoHuZi::ACK_CHIHU) {
                cmd.code = PaoHuZi::ACK_CHIHU;
                ++cov.hu;
            } else if (withBi) {
                cmd = withBi->command;
                ++cov.chiWithBi;
            } else if ((mask & PaoHuZi::ACK_PENG) && (seed + turn) % 3 != 0) {
                cmd.code = PaoHuZi::ACK_PENG;
                ++cov.peng;
            } else if (!chi.empty() && (seed + turn) % 2 == 0) {
                cmd = chi[(seed + turn) % chi.size()].command;
            } else {
                ++cov.pass;
            }
            return t.Operate(cmd);
        }
        if (t.paoChoicePending()) {
            ++cov.paoChoice;
            return t.ChoosePao((seed + turn) % 2 == 0);
        }
        if (t.continuePending()) {
            ++cov.continues;
            // Moves the table's clock by the full delay in one step, so the test does not wait.
            // Success is read from the pending flag having cleared.
            t.Tick(PaoHuZiTableModel::kContinueDelay);
            return !t.continuePending();
        }
        auto p = PaoHuZi::NextPress(t);
        return p && PaoHuZi::Press(t, *p);
    }

    // Plays one deal to its end and returns false if it stalls, a press is rejected or the move
    // limit runs out. It returns bool, so it cannot use ASSERT; callers wrap it in ASSERT_TRUE.
    // Refusals by the dealer are only counted, for the caller to check.
    bool playOut(Coverage& cov, int maxMoves = 3000)
    {
        dealer.Start(uint16_t(seed % kChairs));
        // The tables need the opening messages before chair 0 has anything to press.
        deliver();
        int turn = 0;
        for (int i = 0; i < maxMoves && !dealer.over(); ++i) {
            const auto waiting = dealer.Waiting();
            // A deal that is not over but waits for nobody could never move on.
            if (waiting.empty()) return false;
            // Several chairs may owe an answer at once. One is served per round, and Waiting is
            // asked again after its result has been delivered.
            const uint16_t c = waiting.front();
            if (c == 0) {
                // Leaves only this press in the list, so messages the table sent earlier are not
                // handed to the dealer now.
                clientSent.clear();
                if (!clientPress(cov, turn)) return false;
                for (const auto& [sub, bytes] : clientSent)
                    if (!dealer.OnClient(0, sub, bytes.data(), bytes.size())) ++refused;
            } else {
                auto move = dealer.RobotMove(c);
                if (!move) return false;
                // The robot's answer is pressed on its own table too, so that table shows no offer
                // it has answered; a chi it picks must be one its table offers.
                const auto& m = move->second;
                // This comes before the dealer gets the answer, while the robot's table still
                // shows the offer. Once the results were delivered, Operate could find nothing
                // left to answer.
                if (move->first == PaoHuZi::SUB_C_OPERATE_CARD) {
                    EXPECT_TRUE(tables[c]->Operate(PaoHuZi::OperateCommand{m[0], m[1], m[2], m[3], m[4]}));
                } else if (move->first == PaoHuZi::SUB_C_PAO_CARD_EX) {
                    EXPECT_TRUE(tables[c]->ChoosePao(m[0] != 0));
                }
                if (!dealer.OnClient(c, move->first, move->second.data(), move->second.size())) ++refused;
            }
            deliver();
        }
        return dealer.over();
    }
};

class ZipaiDeals : public ::testing::TestWithParam<uint16_t> {};

TEST_P(ZipaiDeals, TheClientPlaysWholeDealsAgainstRobots)
{
    Coverage cov;
    int won = 0;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        Room room(GetParam(), seed);
        ASSERT_TRUE(room.playOut(cov)) << "seed " << seed;
        EXPECT_EQ(room.refused, 0) << "seed " << seed;
        const auto& s = room.dealer.scores();
        // Holds for a deal without a winner as well, since it is checked before the winner is
        // looked at.
        EXPECT_EQ(s[0] + s[1] + s[2], 0);
        for (uint16_t c = 0; c < kChairs; ++c) {
            const auto& end = room.tables[c]->lastGameEnd();
            // An ASSERT, because the lines below read through the optional.
            ASSERT_TRUE(end.has_value());
            EXPECT_EQ(end->winner, room.dealer.winner());
            for (int k = 0; k < kChairs; ++k) EXPECT_EQ(end->scores[k], s[k]);
        }
        if (room.dealer.winner() != kNobody) {
            ++won;
            EXPECT_GT(s[room.dealer.winner()], 0);
            // The round end the client reads shows a hand that reaches the kind's threshold.
            const auto& end = *room.tables[0]->lastGameEnd();
            // Adds up the weaves from the hand and those on the table, as the threshold applies to
            // both together. A total worked out from the client's record thus checks the dealer's
            // decision to let the hand win.
            int huXi = 0;
            for (const auto& w : end.handWeaves) huXi += ZipaiCardRules::GetWeaveHuXi(room.dealer.jiang(), w);
            for (const auto& w : end.tableWeaves) huXi += ZipaiCardRules::GetWeaveHuXi(room.dealer.jiang(), w);
            EXPECT_GE(huXi, room.dealer.huXiThreshold()) << "seed " << seed;
            EXPECT_NE(end.huCard, 0);
        }
    }
    // These lower bounds keep the test from passing on deals that never reached the branches in
    // question. They apply to each kind separately, as the counters start afresh with every run.
    EXPECT_GT(won, 0);
    EXPECT_GT(cov.chiWithBi, 0);
    EXPECT_GT(cov.peng, 0);
    EXPECT_GT(cov.pass, 0);
    EXPECT_GT(cov.hu, 0);
    EXPECT_GT(cov.continues, 0);
}

TEST_P(ZipaiDeals, ASnapshotAtEveryMomentRestoresTheLiveTable)
{
    Coverage cov;
    int checked = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Room room(GetParam(), seed);
        room.checkSnapshots = true;
        ASSERT_TRUE(room.playOut(cov)) << "seed " << seed;
        checked += room.snapshotsChecked;
    }
    // Each delivery during a deal adds three snapshots, one per chair, so passing 100 takes at
    // least 34 deliveries over the 12 deals.
    EXPECT_GT(checked, 100);
}

TEST_P(ZipaiDeals, TheReplayPlaysBackToTheDealersEnd)
{
    Coverage cov;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Room room(GetParam(), seed);
        ASSERT_TRUE(room.playOut(cov));
        // The replay is taken after the deal is over, with an id and a name for each of the three
        // chairs in order.
        const auto bytes = room.dealer.ReplayBytes({{11, "a"}, {12, "b"}, {13, "c"}});
        datastream s(bytes.data(), int(bytes.size()));
        PaoHuZi::PaoHuZiReplay replay;
        ASSERT_TRUE(replay.Start(s));
        // Step does all the work and reports whether there was more to play. Since a false could
        // also come from stopping early, ended() is checked afterwards.
        while (replay.Step()) {
        }
        EXPECT_TRUE(replay.ended());
        EXPECT_EQ(replay.winner(), room.dealer.winner());
        EXPECT_EQ(replay.data().jiang, room.dealer.jiang());
        // The replay rebuilds its hands, weaves and played cards step by step, so equality with
        // the dealer's final state shows that no move was lost or doubled.
        for (uint16_t c = 0; c < kChairs; ++c) {
            EXPECT_EQ(replay.hand(c), room.dealer.hand(c)) << "seed " << seed << " chair " << c;
            EXPECT_EQ(replay.seat(c).played, room.dealer.played(c));
            ASSERT_EQ(replay.seat(c).weaves.size(), room.dealer.weaves(c).size());
            for (std::size_t i = 0; i < replay.seat(c).weaves.size(); ++i)
                EXPECT_TRUE(replay.seat(c).weaves[i] == room.dealer.weaves(c)[i]);
        }
        ASSERT_EQ(replay.data().ends.size(), 1u);
        EXPECT_EQ(replay.data().ends[0].winner, room.dealer.winner());
    }
}

// Runs each TEST_P above once for kind 415 and once for 417.
INSTANTIATE_TEST_SUITE_P(Kinds, ZipaiDeals, ::testing::Values(uint16_t(415), uint16_t(417)));

TEST(ZipaiDealer, RefusesPlaysOutOfTurnNotHeldAndOperationsNotOffered)
{
    ZipaiDealer d(415, 7);
    d.Start(1);
    d.Take();
    // The chair passed to Start is the only one waiting, which the out-of-turn checks below rely
    // on.
    ASSERT_EQ(d.Waiting(), std::vector<uint16_t>{1});
    uint8_t held = 0, missing = 0, kan = 0;
    for (int i = 0; i < 20; ++i) {
        // Turns an index into a card: 0 to 9 give 0x01 to 0x0A, 10 to 19 give 0x11 to 0x1A. Index
        // 13 becomes 0x14.
        const uint8_t card = uint8_t(((i / 10) << 4) | (i % 10 + 1));
        if (d.hand(1)[i] == 0 && !missing) missing = card;
        // One or two copies only, as three of a card may not be broken up and playing one would be
        // refused.
        if ((d.hand(1)[i] == 1 || d.hand(1)[i] == 2) && !held) held = card;
        if (d.hand(1)[i] == 3 && !kan) kan = card;
    }
    ASSERT_NE(held, 0);
    const uint8_t pass[5] = {0, 0, 0, 0, 0};
    EXPECT_FALSE(d.OnClient(0, 1, &held, 1));       // out of turn
    EXPECT_FALSE(d.OnClient(1, 1, &missing, 1));    // not in the hand
    // Depends on the deal, so this check runs only if chair 1 was given three of a card.
    if (kan) {
        EXPECT_FALSE(d.OnClient(1, 1, &kan, 1));  // a kan stays together
    }
    EXPECT_FALSE(d.OnClient(1, 2, pass, 5));        // nothing was offered
    EXPECT_FALSE(d.OnClient(1, 3, nullptr, 0));     // a play is owed, not a continue
    EXPECT_FALSE(d.OnClient(2, 4, pass, 1));        // no pao choice was asked
    EXPECT_FALSE(d.OnClient(7, 1, &held, 1));       // no such chair
    // Only one byte stands behind the pointer, so the length has to be turned down before a second
    // byte is read.
    EXPECT_FALSE(d.OnClient(1, 1, &held, 2));       // wrong size
    // A refused request must send nothing to any chair. Take had been emptied after the start, so
    // anything found here would come from the refusals.
    EXPECT_TRUE(d.Take().empty());
    const int before = d.hand(1)[ZipaiDealer::Index(held)];
    EXPECT_TRUE(d.OnClient(1, 1, &held, 1));
    EXPECT_EQ(d.hand(1)[ZipaiDealer::Index(held)], before - 1);
}

TEST(ZipaiDealer, RefusesAChiThatLeavesACopyWithoutItsBi)
{
    // Seeds until chair 1 or 2 is offered a chi whose card it also holds: the bare chi must be refused.
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        ZipaiDealer d(415, seed);
        d.Start(0);
        for (int moves = 0; moves < 400 && !d.over(); ++moves) {
            const auto waiting = d.Waiting();
            if (waiting.empty()) break;
            const uint16_t c = waiting.front();
            // No client table takes part here: RobotMove answers for whichever chair is waiting,
            // chair 0 included.
            auto move = d.RobotMove(c);
            ASSERT_TRUE(move);
            // Looks for an operate record with 0x08 in byte 4 and a bi count above zero in byte 1.
            // Clearing bytes 1 to 3 then leaves the same chi without its bi.
            if (move->first == 2 && move->second[4] == 0x08 && move->second[1] > 0) {
                std::vector<uint8_t> bare = move->second;
                bare[1] = 0;
                bare[2] = bare[3] = 0;
                EXPECT_FALSE(d.OnClient(c, 2, bare.data(), bare.size()));
                // The complete record is accepted right after the bare one was refused, so the
                // refusal must leave the offer open.
                EXPECT_TRUE(d.OnClient(c, 2, move->second.data(), move->second.size()));
                return;
            }
            ASSERT_TRUE(d.OnClient(c, move->first, move->second.data(), move->second.size()));
        }
    }
    FAIL() << "no chi with a bi came up";
}

TEST(ZipaiDealer, WinningHands)
{
    // Turns a list of cards into a count per card, the form WinningHand takes. For 4, 4, 0x14 the
    // entry of 4 becomes 2 and that of 0x14 becomes 1.
    auto counts = [](std::initializer_list<uint8_t> cards) {
        Counts c{};
        for (uint8_t x : cards) ++c[ZipaiDealer::Index(x)];
        return c;
    };
    struct Case {
        Counts cards;
        bool wins;
        int huXi;
    };
    const Case cases[] = {
        {counts({1, 2, 3, 0x11, 0x12, 0x13}), true, 9},           // small 1-2-3 (3), big 1-2-3 (6)
        {counts({2, 7, 10, 5, 5}), true, 3},                      // 2-7-10 and a pair
        {counts({4, 4, 4, 6, 7, 8}), true, 1},                    // a small kan
        {counts({4, 4, 0x14}), true, 0},                          // jiao
        {counts({1, 2, 4}), false, 0},
        {counts({5, 5, 6, 6}), false, 0},                         // two pairs
    };
    for (const Case& c : cases) {
        auto g = ZipaiDealer::WinningHand(c.cards, 0);
        EXPECT_EQ(g.has_value(), c.wins);
        if (g && c.wins) {
            // A lower bound, because the same cards may be grouped in more than one way and a
            // better grouping may score more.
            EXPECT_GE(g->huXi, c.huXi);
        }
    }
}

}  // namespace
