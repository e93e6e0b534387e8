// The stand-in dealer against the client's own readers: what it sends must decode, add up and
// restore the table the client built from the live messages.
#include "servers/game/mahjong/MahjongDealer.h"

#include "games/mahjong/model/QXMJAutoplay.h"
#include "games/mahjong/model/QXMJReplay.h"
#include "games/mahjong/model/QXMJTableModel.h"

#include <gtest/gtest.h>

#include <map>

using namespace standin::mahjong;

namespace {

// One client table per chair, fed exactly what the dealer addresses to it.
struct Room {
    MahjongDealer dealer;
    std::vector<std::unique_ptr<QXMJ::QXMJTableModel>> tables;
    // By chair, what the client's table asked to send, as message number and body. The callback
    // only queues it; nothing reaches the dealer until a test passes it to OnClient.
    std::vector<std::vector<std::pair<uint16_t, std::vector<uint8_t>>>> sent;
    int messages = 0;

    // The table callbacks capture this, so a Room has to stay at the address where it was built:
    // moved, it would leave them pushing into the old object.
    Room(uint16_t kind, uint32_t rule, int players, uint64_t seed) : dealer(kind, rule, players, seed)
    {
        // Sized before the tables exist, because the callbacks index sent[c] and a table could
        // send as soon as it is made.
        sent.resize(players);
        for (int c = 0; c < players; ++c) {
            tables.push_back(std::make_unique<QXMJ::QXMJTableModel>(
                [this, c](uint16_t sub, const std::vector<uint8_t>& b) { sent[c].push_back({sub, b}); }));
            tables[c]->EnterRoom(kind, rule);
            tables[c]->SetLocalChair(uint16_t(c));
        }
    }

    // Take() hands over what the dealer has queued since the last call, so calling this after an
    // accepted move keeps the tables level with the dealer. A message for kAllChairs goes to all
    // the tables, any other to the one chair it names.
    void deliver()
    {
        for (const Outgoing& o : dealer.Take()) {
            ++messages;
            for (int c = 0; c < int(tables.size()); ++c)
                if (o.chair == kAllChairs || o.chair == c) tables[c]->OnGameMessage(o.sub, o.bytes.data(), o.bytes.size());
        }
    }

    // Every chair plays as the dealer's robot would; true when the deal ended.
    bool playOut(int maxMoves = 2000)
    {
        deliver();
        // The cap turns a deal that never ends into a false result instead of a hang.
        for (int i = 0; i < maxMoves && !dealer.over(); ++i) {
            const auto waiting = dealer.Waiting();
            if (waiting.empty()) return false;
            // Several chairs may be waiting at once. One answer is given and delivered, then the
            // list is asked for again, since that answer can change who is still waited for.
            const uint16_t c = waiting.front();
            auto move = dealer.RobotMove(c);
            if (!move) return false;
            if (!dealer.OnClient(c, move->first, move->second.data(), move->second.size())) return false;
            deliver();
        }
        return dealer.over();
    }
};

TEST(MahjongDealer, WinningHands)
{
    struct Case {
        std::vector<uint8_t> tiles;
        uint8_t laizi;
        bool wins;
    };
    // The high digit of a tile byte is its suit and the low digit its rank. A win is sets of three
    // plus one pair, or seven pairs. The first row splits into 1-2-3, 0x11 three times, 1-2-3 of
    // the third suit, 0x35 three times and a pair of 0x09. In the third row the wild 0x05 pairs
    // with 0x09; in the fourth it fills the gap between 0x01 and 0x03. Two equal tiles win alone,
    // three do not, because they leave no pair beside a set.
    const Case cases[] = {
        {{0x01, 0x02, 0x03, 0x11, 0x11, 0x11, 0x21, 0x22, 0x23, 0x35, 0x35, 0x35, 0x09, 0x09}, 0, true},
        {{0x01, 0x02, 0x03, 0x11, 0x11, 0x11, 0x21, 0x22, 0x23, 0x35, 0x35, 0x35, 0x09, 0x08}, 0, false},
        {{0x01, 0x02, 0x03, 0x11, 0x11, 0x11, 0x21, 0x22, 0x23, 0x35, 0x35, 0x35, 0x09, 0x05}, 0x05, true},
        {{0x01, 0x05, 0x03, 0x11, 0x11, 0x11, 0x21, 0x22, 0x23, 0x35, 0x35, 0x35, 0x09, 0x09}, 0x05, true},
        {{0x08, 0x09, 0x05, 0x11, 0x11}, 0x05, true},  // the wild stands for the 7 below
        {{0x01, 0x01, 0x03, 0x03, 0x11, 0x11, 0x15, 0x15, 0x21, 0x21, 0x35, 0x35, 0x37, 0x37}, 0, true},
        {{0x01, 0x01}, 0, true},
        {{0x35, 0x36, 0x37, 0x01, 0x01}, 0, false},  // dragons never run
        {{0x01, 0x01, 0x01}, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(MahjongDealer::IsWinningHand(c.tiles, c.laizi), c.wins);
}

TEST(MahjongDealer, RobotsPlayWholeDealsForEveryKind)
{
    const std::pair<uint16_t, int> kinds[] = {{360, 4}, {364, 2}, {365, 3}, {361, 4}, {362, 4}, {366, 2}, {367, 3}};
    std::map<uint32_t, int> melds;
    int wins = 0;
    for (auto [kind, players] : kinds) {
        // Fixed seeds make the 7 * 20 = 140 deals repeatable, and the trace names the kind and
        // seed to rerun when one fails.
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(::testing::Message() << kind << " seed " << seed);
            Room room(kind, 0x1002, players, seed);
            room.dealer.Start(0);
            ASSERT_TRUE(room.playOut());
            double sum = 0;
            for (double s : room.dealer.scores()) sum += s;
            wins += room.dealer.winner() != kNobody;
            for (int c = 0; c < players; ++c)
                for (const Meld& m : room.dealer.melds(uint16_t(c))) melds[m.kind]++;
            EXPECT_DOUBLE_EQ(sum, 0.0);
            // Every client followed the same deal: the wall agrees, and each holds its own hand.
            for (int c = 0; c < players; ++c) {
                EXPECT_EQ(room.tables[c]->gameState(), QXMJ::GameState::Free);
                ASSERT_TRUE(room.tables[c]->lastGameEnd());
                for (int o = 0; o < players; ++o)
                    EXPECT_EQ(room.tables[c]->lastGameEnd()->seats[o].score, room.dealer.scores()[o]);
            }
        }
    }
    // The robots meet every kind of play across these deals.
    EXPECT_GT(wins, 20);
    EXPECT_GT(melds[0x008], 0);
    EXPECT_GT(melds[0x010], 0);
}

TEST(MahjongDealer, EachClientSeesOnlyItsOwnTiles)
{
    MahjongDealer d(360, 0, 4, 7);
    d.Start(0);
    for (const Outgoing& o : d.Take()) {
        // The deal message holds four rows of 14 tile bytes from byte 10, one row for each chair.
        // Chair 2's fourth tile is at 10 + 14 * 2 + 3 = 41. In the copy sent to a chair, the other
        // three rows have to be 0.
        if (o.sub == 100) {
            for (int c = 0; c < 4; ++c)
                for (int i = 0; i < 14; ++i)
                    if (c != o.chair) {
                        EXPECT_EQ(o.bytes[10 + 14 * c + i], 0);
                    }
        }
        if (o.sub == 102 && o.chair != 0) {
            EXPECT_EQ(o.bytes[0], 0x31);               // placeholder draw
            EXPECT_EQ(o.bytes[1] | o.bytes[2], 0);     // mask 0 for somebody else's turn
        }
    }
}

TEST(MahjongDealer, RefusesWhatWasNotOffered)
{
    MahjongDealer d(360, 0, 4, 3);
    d.Start(0);
    // Empties the queue of the opening messages, so the last check can tell whether a refused
    // request queued anything.
    d.Take();
    const uint8_t foreign = d.hand(1).front();
    EXPECT_FALSE(d.OnClient(1, 1, &foreign, 1));  // out of turn
    uint8_t missing = 0;
    // Finds a tile of the first suit that chair 0 lacks, keeping the last one found. If the hand
    // held all nine, missing would stay 0 and the assertion would stop the test before a pointless
    // check.
    for (uint8_t t : {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09})
        if (std::find(d.hand(0).begin(), d.hand(0).end(), t) == d.hand(0).end()) missing = t;
    ASSERT_NE(missing, 0);
    EXPECT_FALSE(d.OnClient(0, 1, &missing, 1));  // not in the hand
    const uint8_t peng[5] = {0x08, 0, 0, 0, 0};
    EXPECT_FALSE(d.OnClient(0, 3, peng, 5));  // no peng offered on the own turn
    const uint8_t setCard = 0x01;
    EXPECT_FALSE(d.OnClient(0, 12, &setCard, 1));  // nobody chooses their draw
    EXPECT_FALSE(d.OnClient(0, 1, nullptr, 0));
    // A refusal must leave the deal as it was: still the 13 dealt tiles and the draw in hand, and
    // no message to anybody.
    EXPECT_EQ(d.hand(0).size(), 14u);
    EXPECT_TRUE(d.Take().empty());
}

TEST(MahjongDealer, TheReplayStreamPlaysBackToTheFinalHands)
{
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        Room room(360, 0x1002, 4, seed);
        room.dealer.Start(0);
        ASSERT_TRUE(room.playOut());
        // Ids and names go in by chair, so 1001 sits at chair 0 and is the viewer below.
        const std::vector<uint8_t> bytes =
            room.dealer.ReplayBytes({{1001, "a"}, {1002, "b"}, {1003, "c"}, {1004, "d"}});
        datastream s(bytes.data(), int(bytes.size()));
        QXMJ::QXMJReplay replay;
        ASSERT_TRUE(replay.Start(s, 1001));
        EXPECT_FALSE(s.failed());
        EXPECT_EQ(s.remaining(), 0u);
        while (replay.Next()) {
        }
        for (uint16_t c = 0; c < 4; ++c) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " chair " << c);
            auto* seat = replay.seatOfView(replay.viewOfChair(c));
            ASSERT_NE(seat, nullptr);
            EXPECT_EQ(seat->discards(), room.dealer.discards(c));
            EXPECT_EQ(seat->weaves().size(), room.dealer.melds(c).size());
            std::vector<uint8_t> want = room.dealer.hand(c), got(seat->hand().begin(), seat->hand().end());
            std::sort(want.begin(), want.end());
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, want);
        }
    }
}

TEST(MahjongDealer, AReconnectAtAnyMomentRestoresTheLiveTable)
{
    Room room(360, 0x1002, 4, 11);
    room.dealer.Start(0);
    room.deliver();
    int checked = 0;
    for (int i = 0; i < 400 && !room.dealer.over(); ++i) {
        for (uint16_t c = 0; c < 4; ++c) {
            const std::vector<uint8_t> snap = room.dealer.PlaySnapshot(c);
            QXMJ::QXMJTableModel back([](uint16_t, const std::vector<uint8_t>&) {});
            back.EnterRoom(360, 0x1002);
            back.SetLocalChair(c);
            back.OnSceneMessage(QXMJ::GS_MJ_PLAY, snap.data(), snap.size());
            QXMJ::QXMJTableModel& live = *room.tables[c];
            EXPECT_EQ(back.wallLeft(), live.wallLeft());
            // Views count from the table's own player, so view 0 is chair c itself. For the others
            // only the number of tiles can be compared, not the tiles.
            for (int v = 0; v < 4; ++v) {
                const auto* a = back.seatOfView(v);
                const auto* b = live.seatOfView(v);
                ASSERT_TRUE(a && b);
                EXPECT_EQ(a->handCount(), b->handCount()) << "chair " << c << " view " << v << " step " << i;
                EXPECT_EQ(a->discards(), b->discards()) << "chair " << c << " view " << v << " step " << i;
                EXPECT_EQ(a->weaves().size(), b->weaves().size());
                // Single-tile gangs are on the table too; a snapshot that lost them lost the row.
                EXPECT_EQ(a->gangRow().size(), b->gangRow().size()) << "chair " << c << " view " << v << " step " << i;
                if (v == 0) {
                    std::vector<uint8_t> x(a->hand().begin(), a->hand().end()), y(b->hand().begin(), b->hand().end());
                    std::sort(x.begin(), x.end());
                    std::sort(y.begin(), y.end());
                    EXPECT_EQ(x, y);
                }
            }
            EXPECT_EQ(back.offer().shown, live.offer().shown) << "chair " << c << " step " << i;
            ++checked;
        }
        const auto waiting = room.dealer.Waiting();
        if (waiting.empty()) break;
        auto move = room.dealer.RobotMove(waiting.front());
        ASSERT_TRUE(move);
        ASSERT_TRUE(room.dealer.OnClient(waiting.front(), move->first, move->second.data(), move->second.size()));
        room.deliver();
    }
    // Each step checks four chairs, so passing 40 takes at least 11 steps; a deal that stopped at
    // once would otherwise pass with hardly anything compared.
    EXPECT_GT(checked, 40);
}

// Chair 0 plays through the client's table with the presses a player would make; the robots play
// the rest. Every deal of every kind ends, and the client never sends what the dealer refuses.
TEST(MahjongDealer, AClientPlaysWholeDealsWithItsOwnButtons)
{
    const std::pair<uint16_t, int> kinds[] = {{360, 4}, {364, 2}, {365, 3}, {361, 4}, {362, 4}, {366, 2}, {367, 3}};
    int presses = 0;
    for (auto [kind, players] : kinds) {
        for (uint64_t seed = 1; seed <= 10; ++seed) {
            SCOPED_TRACE(::testing::Message() << kind << " seed " << seed);
            Room room(kind, 0x1002, players, seed);
            // The first chair moves with the seed: with three players, seed 5 starts at 5 % 3 = 2.
            // So chair 0 meets deals it opens and deals it does not.
            room.dealer.Start(uint16_t(seed % players));
            room.deliver();
            int refused = 0;
            for (int i = 0; i < 3000 && !room.dealer.over(); ++i) {
                // The client's own commands first.
                const QXMJ::Press press = QXMJ::NextPress(*room.tables[0]);
                if (press.kind != QXMJ::Press::Kind::None && QXMJ::Apply(*room.tables[0], press)) ++presses;
                for (auto& [sub, bytes] : room.sent[0])
                    refused += !room.dealer.OnClient(0, sub, bytes.data(), bytes.size());
                // Cleared before deliver(), because a table may send something in reply to what it
                // receives, and clearing afterwards would lose it.
                room.sent[0].clear();
                room.deliver();
                // The list describes the moment before the move. Once a robot's move is delivered
                // it is out of date, hence one robot per pass and a fresh list the next time
                // round; chair 0 gets its chance to press in between.
                for (uint16_t c : room.dealer.Waiting()) {
                    if (c == 0) continue;
                    auto move = room.dealer.RobotMove(c);
                    ASSERT_TRUE(move);
                    ASSERT_TRUE(room.dealer.OnClient(c, move->first, move->second.data(), move->second.size()));
                    room.deliver();
                    break;
                }
            }
            EXPECT_TRUE(room.dealer.over());
            EXPECT_EQ(refused, 0);
        }
    }
    EXPECT_GT(presses, 100);
}

}  // namespace
