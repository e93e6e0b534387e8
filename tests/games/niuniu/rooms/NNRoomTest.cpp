// Niuniu rooms against the stand-in game server dealing the rules: one person at a six-seat table
// (a raw game-server link feeding the client's own table model, which presses what the table
// offers) and five stand-in players, for each banker mode's rule word; a whole room to its end, a
// link dropped while grabbing, betting and opening that comes back to the same table, a dismiss
// vote, and a person who joins while a round is under way.

#include "games/poker/niuniu/NNTableModel.h"
#include "servers/standin/StandinServers.h"
#include "tests/servers/GameClient.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <numeric>
#include <thread>

namespace {

using NUINUI::NNTableModel;
using NUINUI::Offer;
using standin::FieldWriter;
using standin::testing::GameClient;
using standin::testing::Packet;

constexpr uint16_t kKind = 26;
// Stands for not seated. seatAt drops it, so a seat record without a chair leaves the known chair
// as it was.
constexpr uint16_t kNoChair = 0xFFFF;

struct Account {
    uint32_t id = 0;
    std::string session;
};

// One person: the link carries packets, the model decides what may be pressed. pump passes what
// has arrived to take, which feeds the model, and act presses at most one button. The chair, room,
// rounds, ends and votes are held here and not in the link or model, so they outlast a reconnect.
class Person {
public:
    explicit Person(Account a) : account_(std::move(a)) {}

    // Builds an empty model along with the link, so whatever it shows later came from the server.
    // The three flags go back to false so that the new model enters the room and the options are
    // sent again.
    void connect(uint16_t port)
    {
        link_ = std::make_unique<GameClient>(port);
        // The callback captures this, so a Person has to stay where it is while its model lives. A
        // model handed out by drop can outlive the link, hence the null check.
        model_ = std::make_unique<NNTableModel>([this](uint16_t sub, const std::vector<uint8_t>& b) {
            if (link_) link_->send(200, sub, b);
        });
        entered_ = optionsSent_ = loggedOn_ = false;
        link_->sendLogon(account_.id, account_.session, kKind);
    }
    // Gives the old model to the caller for comparison with the restored one. model_ is null from
    // here until connect, so model() must not be called in between.
    std::unique_ptr<NNTableModel> drop()
    {
        link_->close();
        link_.reset();
        return std::move(model_);
    }
    void send(uint16_t main, uint16_t sub, const std::vector<uint8_t>& body = {})
    {
        if (link_) link_->send(main, sub, body);
    }
    void pump()
    {
        if (!link_) return;
        link_->poll();
        std::vector<Packet> got;
        // Swapping empties the link's queue before any packet is handled, so none is taken twice.
        got.swap(link_->received());
        for (const Packet& p : got) take(p);
    }
    // Presses one fixed choice for whatever the model offers and returns the model's answer. False
    // also means that there is no link, no room yet or nothing to press.
    bool act()
    {
        if (!link_ || !entered_) return false;
        switch (model_->offer()) {
        case Offer::Grab: return model_->Grab(3);
        case Offer::Bet: return model_->Bet(4);
        case Offer::Open: return model_->Open();
        default: return false;
        }
    }

    NNTableModel& model() { return *model_; }
    uint32_t room() const { return room_; }
    uint16_t chair() const { return chair_; }
    bool loggedOn() const { return loggedOn_; }
    // The room info and the chair come in separate packets, and both are needed before the table
    // can be used. After a reconnect the old chair is still set, so entered_ is what holds this
    // back.
    bool entered() const { return entered_ && chair_ != kNoChair; }
    int scenes() const { return scenes_; }
    const std::vector<std::array<int64_t, 6>>& rounds() const { return rounds_; }
    const std::vector<Packet>& ends() const { return ends_; }
    const std::vector<Packet>& votes() const { return votes_; }
    uint32_t played() const { return played_; }

private:
    void seatAt(uint16_t chair)
    {
        if (chair == kNoChair) return;
        chair_ = chair;
        model_->SetLocalChair(chair);
    }
    // Sorts a packet by its main and sub numbers. Body sizes are tested before the seat fields are
    // read, and a seat record counts only if it carries this account's id, so another player's
    // seat does not move this one.
    void take(const Packet& p)
    {
        auto r = p.reader();
        if (p.main == 1 && p.sub == 102) {
            loggedOn_ = true;
        } else if (p.main == 3 && p.sub == 100 && p.body.size() >= 16 && r.u32(0) == account_.id) {
            seatAt(r.u16(14));
        } else if (p.main == 3 && p.sub == 102 && p.body.size() == 9 && r.u32(0) == account_.id) {
            seatAt(r.u16(6));
        } else if (p.main == 10 && p.sub == 405) {
            auto info = standin::testing::readRoomInfo(p.body);
            EXPECT_TRUE(info.ok);
            room_ = info.number;
            played_ = info.played;
            // The model enters the room once a connection; a repeated room info only refreshes the
            // round counts.
            if (!entered_) model_->EnterRoom(info.rule);
            entered_ = true;
            model_->SetRounds(info.played, info.total);
        } else if (p.main == 10 && p.sub == 406) {
            votes_.push_back(p);
        } else if (p.main == 10 && p.sub == 407) {
            ends_.push_back(p);
            model_->SetRoomOver(true);
        } else if (p.main == 100 && p.sub == 101) {
            model_->OnSceneBody(p.body.data(), p.body.size());
            ++scenes_;
        } else if (p.main == 200) {
            EXPECT_TRUE(model_->OnGameMessage(p.sub, p.body.data(), p.body.size())) << p.sub;
            if (p.sub == NUINUI::SUB_S_GAME_END) {
                // Only a round played in is kept; a watcher gets ready as well.
                if (model_->lastEnd() && model_->localPlays()) rounds_.push_back(model_->lastEnd()->scores);
                send(100, 2);  // ready for the next round
            }
        }
        // Tested after every packet, because either the seat or the room info may be the one that
        // completes the entry. optionsSent_ keeps it to one request a connection.
        if (entered() && !optionsSent_) {
            optionsSent_ = true;
            send(100, 1, FieldWriter(9).bytes());
        }
    }

    Account account_;
    std::unique_ptr<GameClient> link_;
    std::unique_ptr<NNTableModel> model_;
    uint16_t chair_ = kNoChair;
    uint32_t room_ = 0, played_ = 0;
    bool loggedOn_ = false, entered_ = false, optionsSent_ = false;
    int scenes_ = 0;
    std::vector<std::array<int64_t, 6>> rounds_;
    std::vector<Packet> ends_, votes_;
};

class NiuniuRooms : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::StandinConfig cfg;
        cfg.db = ":memory:";
        cfg.loginPort = 0;
        cfg.webPort = 0;
        cfg.web = false;
        standin::GameConfig g;
        g.kindId = kKind;
        g.serverId = 5;
        g.chairCount = 6;
        // Read when the server starts, so a derived fixture has to set fill_ in its constructor; a
        // change in a test body would come too late.
        g.robotFillSeconds = fill_;
        g.robotThinkSeconds = 0;
        g.voteSeconds = 5;
        cfg.games.push_back(g);
        std::string error;
        ASSERT_TRUE(servers_.start(cfg, error)) << error;
    }
    void TearDown() override { servers_.stop(); }

    Account account(const std::string& name)
    {
        Account out;
        // The store is used on the server's own loop. The lambda writes to a local by reference,
        // so this relies on runSync returning only after it has run.
        servers_.loop().runSync([&] {
            auto a = servers_.store().createAccount(name, "pw", name, "", 0, 100);
            out = Account{a->userId, servers_.store().newSession(a->userId)};
        });
        return out;
    }
    // Every person presses what the table offers until stop holds.
    bool playAll(const std::vector<Person*>& people, const std::function<bool()>& stop)
    {
        return testsupport::waitUntil(
            [&] {
                // Everyone is pumped before stop is tested, so the condition sees the newest
                // packets of all. Once it holds nobody presses, which leaves the table in the
                // state the test asked for.
                for (Person* p : people) p->pump();
                if (stop()) return true;
                for (Person* p : people) p->act();
                return false;
            },
            [] { std::this_thread::sleep_for(std::chrono::microseconds(200)); }, std::chrono::seconds(60));
    }
    // Takes a seat in an existing room, sending the room number only after the logon is answered.
    // It does not report ready; that is left to the caller, or to take at the end of a round.
    void join(Person& p, uint32_t number)
    {
        p.connect(servers_.gamePort(kKind));
        ASSERT_TRUE(play(p, [&] { return p.loggedOn(); }));
        p.send(10, 404, FieldWriter(8).u32(0, number).bytes());
        ASSERT_TRUE(play(p, [&] { return p.entered(); }));
    }
    // The same loop for one person. Others at the table are neither pumped nor pressed for while
    // it runs.
    bool play(Person& p, const std::function<bool()>& stop)
    {
        return testsupport::waitUntil(
            [&] {
                p.pump();
                if (stop()) return true;
                p.act();
                return false;
            },
            [] { std::this_thread::sleep_for(std::chrono::microseconds(200)); }, std::chrono::seconds(60));
    }
    // Logs on, creates a room and reports ready. A failed ASSERT here leaves only this helper, so
    // callers test HasFatalFailure before they go on.
    void open(Person& p, uint32_t rule)
    {
        p.connect(servers_.gamePort(kKind));
        ASSERT_TRUE(play(p, [&] { return p.loggedOn(); }));
        FieldWriter create(42);
        create.u8(1, 0).u8(2, 1).u32(6, rule);  // 8 rounds, the creator pays
        p.send(10, 402, create.bytes());
        ASSERT_TRUE(play(p, [&] { return p.entered(); }));
        p.send(100, 2);
    }
    int mismatches()
    {
        int n = 0;
        // The counter is read on the server's loop, where the game runs, and not from the test's
        // thread.
        servers_.loop().runSync([&] { n = servers_.game(kKind)->mismatches(); });
        return n;
    }

    standin::StandinServers servers_;
    double fill_ = 0.1;  // the stand-in players fill the room this long after its creator sits
};

class NiuniuRoomModes : public NiuniuRooms, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(NiuniuRoomModes, AWholeRoomIsPlayedToItsEndWithTheTablesPresses)
{
    Person p(account("nn" + std::to_string(GetParam())));
    open(p, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(play(p, [&] { return !p.ends().empty(); }));
    ASSERT_EQ(p.rounds().size(), 8u);
    std::array<int64_t, 6> totals{};
    for (const auto& r : p.rounds()) {
        // What some chairs win the others lose, so each round's six scores cancel out.
        EXPECT_EQ(std::accumulate(r.begin(), r.end(), int64_t{0}), 0);
        for (int c = 0; c < 6; ++c) totals[c] += r[c];
    }
    // No link drops in this test, so a single model has seen all eight rounds, and its running
    // totals must match the sum of the scores kept round by round.
    EXPECT_EQ(p.model().totals(), totals);
    EXPECT_EQ(mismatches(), 0);
}

INSTANTIATE_TEST_SUITE_P(Niuniu, NiuniuRoomModes, ::testing::Values(0x4u | 0x100u, 0x10u | 0x80u, 0x40u | 0x100u, 0u),
                         [](const auto& i) {
                             // The cases are the combined words: 0x4 | 0x100 is 0x104, 0x10 | 0x80
                             // is 0x90. A new rule needs a case of its own, since a second rule0
                             // would be a duplicate test name, which the framework rejects.
                             switch (i.param) {
                             case 0x104: return std::string("grab");
                             case 0x90: return std::string("given");
                             case 0x140: return std::string("rotating");
                             default: return std::string("rule0");
                             }
                         });

// A link dropped while grabbing, betting and opening comes back to the same cards, multiples and
// bets, and the round plays on from the restored table.
TEST_F(NiuniuRooms, ALinkDroppedInEachPhaseComesBackToTheSameTable)
{
    Person p(account("back"));
    open(p, 0x4);
    ASSERT_FALSE(HasFatalFailure());
    for (uint8_t phase : {NUINUI::GS_CALL, NUINUI::GS_SCORE, NUINUI::GS_PLAY}) {
        SCOPED_TRACE(int(phase));
        // play tests the condition before it presses, so the link goes down while this person's
        // own answer is still owed.
        ASSERT_TRUE(play(p, [&] { return p.model().phase() == phase && p.model().offer() != Offer::None; }));
        std::unique_ptr<NNTableModel> live = p.drop();
        // The scene count is not reset by connect, so one more than this means that the new link
        // has received its snapshot.
        const int scenes = p.scenes();
        p.connect(servers_.gamePort(kKind));
        // Pumps without pressing. play would answer the restored offer at once and carry the table
        // past the state that the old model holds.
        ASSERT_TRUE(testsupport::waitUntil([&] { return p.scenes() > scenes; }, [&] {
            p.pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }));
        NNTableModel& back = p.model();
        EXPECT_EQ(back.phase(), live->phase());
        EXPECT_EQ(back.offer(), live->offer());
        EXPECT_EQ(back.localChair(), live->localChair());
        for (uint16_t c = 0; c < 6; ++c) {
            EXPECT_EQ(back.seat(c).playing, live->seat(c).playing);
            EXPECT_EQ(back.seat(c).bet, live->seat(c).bet);
            EXPECT_EQ(back.seat(c).type, live->seat(c).type);
            // Grabs are compared only during grabbing, and the banker only after it, when one has
            // been chosen.
            if (phase == NUINUI::GS_CALL) {
                EXPECT_EQ(back.seat(c).grab, live->seat(c).grab) << c;
            }
        }
        // Only the local hand is compared card by card.
        EXPECT_EQ(back.seat(back.localChair()).cards, live->seat(live->localChair()).cards);
        if (phase != NUINUI::GS_CALL) {
            EXPECT_EQ(back.banker(), live->banker());
            EXPECT_EQ(back.bankerTimes(), live->bankerTimes());
        }
        // One press on, into the next phase.
        ASSERT_TRUE(p.act());
    }
    // Taken right after the last press, before anything more is pumped, so the end of this round
    // still lies ahead and raises the count.
    const std::size_t rounds = p.rounds().size();
    ASSERT_TRUE(play(p, [&] { return p.rounds().size() > rounds; }));
    EXPECT_EQ(mismatches(), 0);
}

// Back in the next round, the last-game block of the snapshot brings the round before it.
TEST_F(NiuniuRooms, AReconnectBringsTheLastRoundBack)
{
    Person p(account("last"));
    open(p, 0x4);
    ASSERT_FALSE(HasFatalFailure());
    // Waits for the second round's grabbing, when the snapshot has a finished round to report
    // beside the current one.
    ASSERT_TRUE(play(p, [&] { return p.rounds().size() == 1 && p.model().phase() == NUINUI::GS_CALL; }));
    const auto first = p.rounds().front();
    p.drop();
    const int scenes = p.scenes();
    p.connect(servers_.gamePort(kKind));
    ASSERT_TRUE(testsupport::waitUntil([&] { return p.scenes() > scenes; }, [&] {
        p.pump();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }));
    // The model was built empty on reconnecting, so its one stored round can only have come from
    // the server.
    ASSERT_EQ(p.model().lastRounds().size(), 1u);
    EXPECT_EQ(p.model().lastRounds()[0].scores, first);
    // Adding the flags counts the chairs that took part: six, as the room was filled.
    int took = 0;
    for (bool t : p.model().lastRounds()[0].took) took += t;
    EXPECT_EQ(took, 6);
}

// A dismiss vote after a round: the stand-in players agree and the room ends.
TEST_F(NiuniuRooms, ADismissVoteEndsTheRoom)
{
    Person p(account("vote"));
    open(p, 0x40);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(play(p, [&] { return !p.rounds().empty(); }));
    p.send(10, 406, {1, 1});
    ASSERT_TRUE(play(p, [&] { return !p.ends().empty(); }));
    EXPECT_FALSE(p.votes().empty());
    // Fewer than eight rounds shows that the vote ended the room and not the last round.
    EXPECT_LT(p.rounds().size(), 8u);
}

// A room without stand-in players: two people start it; a third who joins while the first round is
// under way watches it (the snapshot says so, the table offers nothing) and is dealt in from the
// next round to the room's end.
class NiuniuJoin : public NiuniuRooms {
protected:
    NiuniuJoin() { fill_ = 0; }
};

TEST_F(NiuniuJoin, APlayerWhoJoinsDuringARoundWatchesItAndPlaysFromTheNext)
{
    Person a(account("ja")), b(account("jb")), c(account("jc"));
    open(a, 0x4 | 0x100);
    ASSERT_FALSE(HasFatalFailure());
    join(b, a.room());
    ASSERT_FALSE(HasFatalFailure());
    // Alone, the creator waits; with a second player ready the round is dealt.
    b.send(100, 2);
    ASSERT_TRUE(playAll({&a, &b}, [&] { return a.model().phase() == NUINUI::GS_CALL && b.model().phase() == NUINUI::GS_CALL; }));
    // Counts the chairs marked as playing in the round, which leaves out someone who only watches.
    auto playingIn = [](const NNTableModel& m) {
        int n = 0;
        for (uint16_t ch = 0; ch < 6; ++ch) n += m.seat(ch).playing;
        return n;
    };
    EXPECT_EQ(playingIn(a.model()), 2);

    // Only c is pumped and pressed for during the join, so a and b leave their grabs unanswered
    // and the first round stays open.
    join(c, a.room());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(play(c, [&] { return c.scenes() > 0; }));
    EXPECT_TRUE(c.model().dynamicJoin());
    EXPECT_FALSE(c.model().localPlays());
    EXPECT_EQ(c.model().offer(), Offer::None);
    EXPECT_EQ(playingIn(c.model()), 2);

    // The first round ends without the watcher; the second deals all three.
    ASSERT_TRUE(playAll({&a, &b, &c}, [&] { return a.rounds().size() == 1 && a.model().phase() == NUINUI::GS_CALL; }));
    EXPECT_EQ(a.rounds()[0][c.chair()], 0);
    EXPECT_EQ(playingIn(a.model()), 3);
    // Each person has a separate link, so c may see the deal later than a did; c's own table is
    // waited for before it is checked.
    ASSERT_TRUE(playAll({&a, &b, &c}, [&] { return c.model().phase() == NUINUI::GS_CALL; }));
    EXPECT_TRUE(c.model().localPlays());
    EXPECT_FALSE(c.model().dynamicJoin());

    ASSERT_TRUE(playAll({&a, &b, &c}, [&] { return !a.ends().empty() && !b.ends().empty() && !c.ends().empty(); }));
    EXPECT_EQ(a.rounds().size(), 8u);
    EXPECT_EQ(b.rounds().size(), 8u);
    // One fewer than the others: c watched the first round, and take keeps only rounds in which
    // the local player played.
    EXPECT_EQ(c.rounds().size(), 7u);
    for (const auto& r : a.rounds()) EXPECT_EQ(std::accumulate(r.begin(), r.end(), int64_t{0}), 0);
    EXPECT_EQ(mismatches(), 0);
}

}  // namespace
