// The shipped mahjong scenarios, byte for byte: the table model of chair 0 takes every record the
// scenario sends that chair, answers every expect as the player would, and what it sends and shows
// at each step is the scripted round's.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "games/mahjong/model/QXMJTableModel.h"
#include "servers/game/Scenario.h"

namespace {

using QXMJ::QXMJTableModel;
using standin::Scenario;
using standin::ScenarioBlock;
using standin::ScenarioStep;

using Bytes = std::vector<uint8_t>;

// One message the model handed to its send callback, kept so the size and bytes of an answer can
// be checked after the press.
struct Sent {
    uint16_t sub;
    Bytes bytes;
    bool operator==(const Sent&) const = default;
};

class MahjongScenario : public ::testing::Test {
protected:
    // The callback reaches the vector below through `this` only when it runs. That vector is
    // constructed after the model, so nothing may be sent from the model's constructor.
    QXMJTableModel model{[this](uint16_t sub, const Bytes& b) { sent.push_back({sub, b}); }};
    std::vector<Sent> sent;

    void SetUp() override
    {
        // Chair 0 becomes the local chair, so view 0 is the player's own seat in these tests and
        // chair 1 appears at view 3.
        model.EnterRoom(360, 0x1002);
        model.SetLocalChair(0);
    }

    // Plays the ready block: `answer(k)` is the player's k-th answer (from 0), `after(i)` runs after
    // the i-th send chair 0 received (from 1), so the checks sit where the round says.
    void play(const std::string& file, const std::function<void(int)>& answer, const std::function<void(int)>& after)
    {
        std::string error;
        // The path is relative, so the tests must run from the directory that holds
        // `servers/data`.
        const auto scenario = standin::loadScenario("servers/data/scenarios/360/" + file, error);
        ASSERT_TRUE(scenario) << error;
        const ScenarioBlock* block = scenario->find(ScenarioBlock::Event::Ready);
        ASSERT_NE(block, nullptr);
        // Two separate counts: records for chair 0 number from 1, answers from 0. Sends to other
        // chairs are skipped without counting, so adding one to a scenario shifts no check.
        int received = 0, answers = 0;
        for (const ScenarioStep& s : block->steps) {
            SCOPED_TRACE("line " + std::to_string(s.line));
            if (s.kind == ScenarioStep::Kind::Send && (s.chair == -1 || s.chair == 0)) {
                ASSERT_EQ(s.main, 200);
                // The result is dropped, so a refused record does not fail the play by itself;
                // `after` judges by the state of the table.
                model.OnGameMessage(s.sub, s.body.data(), s.body.size());
                after(++received);
                // A failed ASSERT inside the callback leaves only the callback, so the play has to
                // be stopped here.
                if (HasFatalFailure()) return;
            } else if (s.kind == ScenarioStep::Kind::Expect) {
                // Emptied first, so the size check below counts this answer alone. A test that
                // wants the bytes later must copy them inside `answer`.
                sent.clear();
                answer(answers++);
                // This also stops the play when an ASSERT in `answer` returned before pressing,
                // since nothing was sent then.
                ASSERT_EQ(sent.size(), 1u);
                EXPECT_EQ(sent[0].sub, s.sub);
                EXPECT_EQ(sent[0].bytes.size(), s.size);
            }
        }
    }

    Bytes hand(int view) const
    {
        // A copy, so a hand saved at one step can be compared after later records have changed the
        // model.
        const auto h = model.seatOfView(view)->hand();
        return Bytes(h.begin(), h.end());
    }
};

// The round of the notes, from the deal to the end of the deal.
TEST_F(MahjongScenario, TheScriptedRoundPlaysToTheByte)
{
    // A discard is one byte, the tile. An operation is five: the action first and, for the gang,
    // the chosen tile last, as in 0x10 with 0x01. The peng leaves the other four at zero although
    // its tile is 0x11.
    const Bytes answers[] = {{0x29}, {0x08, 0, 0, 0, 0}, {0x27}, {0x10, 0, 0, 0, 0x01}, {0x28}, {0x40, 0, 0, 0, 0}};
    std::vector<Sent> answered;
    bool won = false;
    play(
        "k-round.txt",
        [&](int k) {
            switch (k) {
            case 0: model.Discard(0x29); break;
            case 1: ASSERT_TRUE(model.offer().peng); model.Operate(model.offer().PressPeng()); break;
            case 2: model.Discard(0x27); break;
            case 3: ASSERT_TRUE(model.offer().gang); model.Operate(model.offer().ChooseGang(0x01)); break;
            case 4: model.Discard(0x28); break;
            case 5: ASSERT_TRUE(model.offer().hu); model.Operate(model.offer().PressHu()); break;
            }
            if (!sent.empty()) answered.push_back(sent.back());
        },
        [&](int i) {
            switch (i) {
            case 1:  // the deal
                // Compared in the model's own order, not sorted: 0x05, one of the gang tiles
                // checked below, stands ahead of the 0x01s.
                EXPECT_EQ(hand(0), (Bytes{0x05, 0x01, 0x01, 0x01, 0x11, 0x11, 0x12, 0x13, 0x14, 0x22, 0x23, 0x24, 0x27}));
                for (int v = 1; v < 4; ++v) EXPECT_EQ(model.seatOfView(v)->handCount(), 13) << v;
                EXPECT_EQ(model.wallLeft(), 68);
                EXPECT_EQ(model.banker(), 0);
                EXPECT_EQ(model.gangTiles(), (Bytes{0x35, 0x05}));
                break;
            case 2: EXPECT_EQ(model.wallLeft(), 67); break;
            case 4: EXPECT_EQ(model.seatOfView(3)->handCount(), 14); break;  // chair 1 drew
            case 6:  // the peng offer on chair 1's discard
                EXPECT_TRUE(model.offer().peng);
                EXPECT_TRUE(model.offer().pass);
                EXPECT_FALSE(model.CanTouchHand());
                break;
            case 7:
                ASSERT_EQ(model.seatOfView(0)->weaves().size(), 1u);
                EXPECT_EQ(model.seatOfView(0)->weaves()[0].centre, 0x11);
                EXPECT_TRUE(model.seatOfView(3)->discards().empty()) << "the pengd tile leaves chair 1's row";
                break;
            case 15:  // the gang draw
                EXPECT_EQ(model.wallLeft(), 62);
                EXPECT_TRUE(model.offer().gang);
                // This offer comes on the player's own draw and has no pass, unlike the peng offer
                // on another's discard at record 6.
                EXPECT_FALSE(model.offer().pass);
                break;
            // Seven tiles remain: 13 dealt, less two 0x11 for the peng and the 0x27 thrown, make
            // 10; the draw makes 11, and the gang takes four 0x01.
            case 16: EXPECT_EQ(hand(0), (Bytes{0x05, 0x12, 0x13, 0x14, 0x22, 0x23, 0x24})); break;
            case 17:
                EXPECT_EQ(model.wallLeft(), 61);
                // The replacement draw after the gang: 7 tiles become 8 and the wall goes from 62
                // to 61.
                EXPECT_EQ(model.seatOfView(0)->handCount(), 8);
                break;
            case 19: EXPECT_TRUE(model.ready()); break;
            case 24: EXPECT_TRUE(model.offer().hu); break;
            case 25:
                for (const auto& c : model.TakeCues())
                    if (c.kind == QXMJ::TableCue::Kind::Won) {
                        won = true;
                        EXPECT_EQ(c.chair, 0);
                        EXPECT_EQ(c.provider, 2);
                        EXPECT_FALSE(c.selfDrawn);
                    }
                break;
            case 26: {
                ASSERT_TRUE(model.lastGameEnd());
                const auto& end = *model.lastGameEnd();
                EXPECT_DOUBLE_EQ(end.seats[0].score, 6.0);
                EXPECT_DOUBLE_EQ(end.seats[2].score, -6.0);
                EXPECT_EQ(end.seats[0].anGang, 1);
                // The peng of 0x11 and the gang of 0x01.
                EXPECT_EQ(end.seats[0].weaves.count, 2);
                for (uint16_t c = 1; c < 4; ++c) EXPECT_FALSE(end.seats[c].SelfDrawn(c)) << c;
                EXPECT_EQ(model.gameState(), QXMJ::GameState::Free);
                break;
            }
            default: break;
            }
        });
    // Checked before the loop, which indexes `answers` by the position of each recorded answer.
    ASSERT_EQ(answered.size(), std::size(answers));
    for (std::size_t k = 0; k < answered.size(); ++k) EXPECT_EQ(answered[k].bytes, answers[k]) << k;
    // Without a Won cue the checks in the cue loop would never run and would pass unnoticed; this
    // flag catches that.
    EXPECT_TRUE(won);
}

// The red dragon played is a gang of its own: it leaves the discard row for the gang row.
TEST_F(MahjongScenario, TheRedDragonGoesToTheGangRow)
{
    bool gang = false;
    play(
        "k-red-dragon-gang.txt", [&](int k) { model.Discard(k == 0 ? 0x35 : 0x28); },
        [&](int) {
            // Cues are looked at after each record and the flag stays set once raised, so the test
            // does not depend on which record brings the gang.
            for (const auto& c : model.TakeCues()) gang |= c.kind == QXMJ::TableCue::Kind::Operated && c.code == 0x800;
        });
    EXPECT_TRUE(gang);
    const auto& row = model.seatOfView(0)->gangRow();
    EXPECT_EQ(std::count(row.begin(), row.end(), 0x35), 1);
    const auto& discards = model.seatOfView(0)->discards();
    EXPECT_EQ(std::count(discards.begin(), discards.end(), 0x35), 0);
    // The whole row is compared, so the later 0x28 must be there and nothing else.
    EXPECT_EQ(discards, (Bytes{0x28}));
}

// A short start, a draw for chair 4 and five melds in an end of deal leave the table sound.
TEST_F(MahjongScenario, BadRecordsAreRefusedOrBounded)
{
    // The hand after the deal, held against the hand two records later to show the bad ones
    // changed nothing.
    Bytes dealt;
    play(
        "k-negative.txt", [&](int) { model.Discard(0x29); },
        [&](int i) {
            if (i == 1) dealt = hand(0);
            if (i == 3) {
                EXPECT_EQ(model.wallLeft(), 68) << "neither the short start nor chair 4's draw took a tile";
                EXPECT_EQ(hand(0), dealt);
            }
            if (i == 4) {
                // The next good draw still counts: 68 becomes 67.
                EXPECT_EQ(model.wallLeft(), 67);
            }
            if (i == 6) {
                ASSERT_TRUE(model.lastGameEnd());
                // An upper bound rather than an exact count: the record claims five melds, and a
                // seat may report four at most.
                EXPECT_LE(model.lastGameEnd()->seats[0].weaves.count, 4);
            }
        });
    EXPECT_EQ(model.seatOfView(0)->discards(), (Bytes{0x29}));
}

}  // namespace
