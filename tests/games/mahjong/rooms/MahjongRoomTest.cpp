// Mahjong rooms against the stand-in game server dealing the rules. Each person at the table is a
// raw game-server link feeding the client's own table model, which presses what the autoplay choice
// says; stand-in players fill the other chairs. A link dropped mid-deal comes back to the same table
// and plays the deal on from it; a dismiss vote ends the room or, refused, keeps it going.

#include "games/mahjong/model/QXMJAutoplay.h"
#include "games/mahjong/model/QXMJTableModel.h"
#include "servers/standin/StandinServers.h"
#include "tests/servers/GameClient.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using QXMJ::kInvalidChair;
using QXMJ::QXMJSeatModel;
using QXMJ::QXMJTableModel;
using standin::FieldReader;
using standin::FieldWriter;
using standin::testing::GameClient;
using standin::testing::Packet;
using standin::testing::RoomInfo;

constexpr uint32_t kRule = 0x1002;  // the red-dragon gang, a cap of 100
constexpr uint16_t kServerId = 3;
constexpr std::chrono::seconds kRoomDeadline{60};

struct Kind {
    uint16_t id;
    uint16_t seats;
};
constexpr Kind kKinds[] = {{360, 4}, {365, 3}, {364, 2}};

struct Account {
    uint32_t id = 0;
    std::string session;
};

const QXMJSeatModel* seatOf(const QXMJTableModel& m, uint16_t chair) { return m.seatOfView(m.viewOfChair(chair)); }

// Tiles laid on the table so far, by every seat.
std::size_t laidTiles(const QXMJTableModel& m)
{
    std::size_t n = 0;
    for (uint16_t c = 0; c < m.seats(); ++c)
        if (const QXMJSeatModel* s = seatOf(m, c)) n += s->discards().size() + s->gangRow().size();
    return n;
}

bool sameWeaves(const QXMJSeatModel& a, const QXMJSeatModel& b)
{
    const auto x = a.weaves(), y = b.weaves();
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const QXMJ::Weave& p, const QXMJ::Weave& q) {
        return p.kind == q.kind && p.centre == q.centre && p.open == q.open && p.provider == q.provider;
    });
}

// What two players at one table both see: every seat's tile count, melds, discards and gang row.
bool samePublicTable(const QXMJTableModel& a, const QXMJTableModel& b)
{
    if (a.wallLeft() != b.wallLeft() || a.seats() != b.seats()) return false;
    for (uint16_t c = 0; c < a.seats(); ++c) {
        const QXMJSeatModel *x = seatOf(a, c), *y = seatOf(b, c);
        if (!x || !y || x->handCount() != y->handCount() || !sameWeaves(*x, *y) || x->discards() != y->discards() ||
            x->gangRow() != y->gangRow())
            return false;
    }
    return true;
}

// One person: a link to the game server and the client's table model on it.
class Person {
public:
    Person(uint16_t kind, Account account) : kind_(kind), account_(std::move(account)) {}

    void connect(uint16_t port)
    {
        link_ = std::make_unique<GameClient>(port);
        model_ = std::make_unique<QXMJTableModel>([this](uint16_t sub, const std::vector<uint8_t>& bytes) {
            if (link_) link_->send(200, sub, bytes);
        });
        loggedOn_ = entered_ = optionsSent_ = false;
        scenes_ = 0;
        lastSub_ = 0;
        link_->sendLogon(account_.id, account_.session, kind_);
    }
    // The link goes down; the model as it was is handed back.
    std::unique_ptr<QXMJTableModel> drop()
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
        got.swap(link_->received());
        for (const Packet& p : got) take(p);
    }
    // Presses what a player would press now; false when nothing is owed.
    bool act()
    {
        if (!link_ || !entered_) return false;
        const QXMJ::Press p = QXMJ::NextPress(*model_);
        if (p.kind == QXMJ::Press::Kind::None) return false;
        EXPECT_TRUE(QXMJ::Apply(*model_, p)) << "press " << int(p.kind);
        return true;
    }
    // Asks the server for the room information and waits for it: whatever the server sent this
    // player before has arrived then.
    bool barrier(const std::function<void()>& meanwhile)
    {
        const int before = roomInfos_;
        FieldWriter w(8);
        w.u32(0, room_.number);
        send(10, 409, w.bytes());
        return testsupport::waitUntil([&] { return roomInfos_ > before; }, [&] {
            pump();
            meanwhile();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
    }

    const QXMJTableModel& model() const { return *model_; }
    uint16_t chair() const { return chair_; }
    uint32_t id() const { return account_.id; }
    const RoomInfo& room() const { return room_; }
    bool loggedOn() const { return loggedOn_; }
    bool entered() const { return entered_ && chair_ != kInvalidChair; }
    bool refused() const { return refused_; }  // a private-room request was turned down
    int scenes() const { return scenes_; }
    std::size_t lastSceneSize() const { return lastScene_; }
    uint16_t lastSub() const { return lastSub_; }
    int dealsEnded() const { return dealsEnded_; }
    const std::vector<Packet>& votes() const { return votes_; }
    const std::vector<Packet>& ends() const { return ends_; }
    // Owes the answer to an offer on somebody else's discard.
    bool owesClaim() const { return lastSub_ == 104 && model_->offer().shown; }

private:
    void seatAt(uint16_t chair)
    {
        if (chair == kInvalidChair) return;
        chair_ = chair;
        model_->SetLocalChair(chair);
    }
    void take(const Packet& p)
    {
        FieldReader r = p.reader();
        if (p.main == 1 && p.sub == 102) {
            loggedOn_ = true;
        } else if (p.main == 3 && p.sub == 100 && p.body.size() >= 16 && r.u32(0) == account_.id) {
            seatAt(r.u16(14));
        } else if (p.main == 3 && p.sub == 102 && p.body.size() == 9 && r.u32(0) == account_.id) {
            seatAt(r.u16(6));
        } else if (p.main == 10 && p.sub == 405) {
            RoomInfo info = standin::testing::readRoomInfo(p.body);
            EXPECT_TRUE(info.ok);
            ++roomInfos_;
            room_ = info;
            if (!entered_) {
                model_->EnterRoom(kind_, info.rule);
                if (chair_ != kInvalidChair) model_->SetLocalChair(chair_);
                entered_ = true;
            }
            model_->SetRoomProgress(info.played, info.total);
        } else if (p.main == 10 && p.sub == 406) {
            votes_.push_back(p);
        } else if (p.main == 10 && p.sub == 407) {
            ends_.push_back(p);
        } else if (p.main == 100 && p.sub == 101) {
            const bool free = p.body.size() == 14;
            model_->OnSceneMessage(free ? QXMJ::GS_MJ_FREE : QXMJ::GS_MJ_PLAY, p.body.data(), p.body.size());
            ++scenes_;
            lastScene_ = p.body.size();
        } else if (p.main == 10 && p.sub == 418) {
            refused_ = true;
        } else if (p.main == 200) {
            lastSub_ = p.sub;
            EXPECT_TRUE(model_->OnGameMessage(p.sub, p.body.data(), p.body.size())) << "sub " << p.sub;
        }
        for (const QXMJ::TableCue& c : model_->TakeCues())
            if (c.kind == QXMJ::TableCue::Kind::DealEnded) {
                ++dealsEnded_;
                send(100, 2);  // the next deal
            }
        // Entering the table: the kit sends the game options and waits for the scene.
        if (entered() && !optionsSent_) {
            optionsSent_ = true;
            FieldWriter w(9);
            send(100, 1, w.bytes());
        }
    }

    uint16_t kind_;
    Account account_;
    std::unique_ptr<GameClient> link_;
    std::unique_ptr<QXMJTableModel> model_;
    uint16_t chair_ = kInvalidChair;
    RoomInfo room_;
    bool loggedOn_ = false, entered_ = false, optionsSent_ = false, refused_ = false;
    int scenes_ = 0, roomInfos_ = 0, dealsEnded_ = 0;
    std::size_t lastScene_ = 0;
    uint16_t lastSub_ = 0;
    std::vector<Packet> votes_, ends_;
};

// The same table, field by field: what the live model held and what the snapshot restored.
void expectSameTable(const QXMJTableModel& live, const QXMJTableModel& back)
{
    EXPECT_EQ(back.localChair(), live.localChair());
    EXPECT_EQ(back.gameState(), live.gameState());
    EXPECT_EQ(back.banker(), live.banker());
    EXPECT_EQ(back.current(), live.current());
    EXPECT_EQ(back.wallLeft(), live.wallLeft());
    EXPECT_EQ(back.laizi(), live.laizi());
    EXPECT_EQ(back.pizi(), live.pizi());
    EXPECT_EQ(back.gangTiles(), live.gangTiles());
    EXPECT_EQ(back.dice()[0], live.dice()[0]);
    EXPECT_EQ(back.dice()[1], live.dice()[1]);
    EXPECT_EQ(back.CanTouchHand(), live.CanTouchHand());
    for (uint16_t c = 0; c < live.seats(); ++c) {
        SCOPED_TRACE("chair " + std::to_string(c));
        const QXMJSeatModel *l = seatOf(live, c), *b = seatOf(back, c);
        ASSERT_TRUE(l && b);
        EXPECT_EQ(b->handCount(), l->handCount());
        if (c == live.localChair()) {
            // The row's order is the client's own; the tiles, and the drawn one set apart, are the deal's.
            std::vector<uint8_t> x(l->hand().begin(), l->hand().end()), y(b->hand().begin(), b->hand().end());
            if (live.drawing() == c && !x.empty() && !y.empty()) {
                EXPECT_EQ(y.back(), x.back()) << "the drawn tile";
            }
            std::sort(x.begin(), x.end());
            std::sort(y.begin(), y.end());
            EXPECT_EQ(y, x);
        }
        EXPECT_TRUE(sameWeaves(*l, *b));
        EXPECT_EQ(b->discards(), l->discards());
        EXPECT_EQ(b->gangRow(), l->gangRow());
    }
    const QXMJ::QXMJOffer &lo = live.offer(), &bo = back.offer();
    EXPECT_EQ(bo.shown, lo.shown);
    EXPECT_EQ(bo.mask, lo.mask);
    EXPECT_EQ(bo.tile, lo.tile);
    EXPECT_EQ(bo.pass, lo.pass);
    EXPECT_EQ(bo.chi, lo.chi);
    EXPECT_EQ(bo.peng, lo.peng);
    EXPECT_EQ(bo.gang, lo.gang);
    EXPECT_EQ(bo.hu, lo.hu);
    EXPECT_EQ(bo.gangChoices, lo.gangChoices);
    ASSERT_EQ(bo.chiChoices.size(), lo.chiChoices.size());
    for (std::size_t i = 0; i < lo.chiChoices.size(); ++i) EXPECT_EQ(bo.chiChoices[i].kind, lo.chiChoices[i].kind);
}

class MahjongRooms : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::StandinConfig cfg;
        cfg.db = ":memory:";
        cfg.loginPort = 0;
        cfg.webPort = 0;
        cfg.web = false;
        for (const Kind& k : kKinds) {
            standin::GameConfig g;
            g.kindId = k.id;
            g.serverId = kServerId;
            g.chairCount = k.seats;
            g.robotFillSeconds = 0.2;
            g.robotThinkSeconds = 0;
            cfg.games.push_back(g);
        }
        std::string error;
        ASSERT_TRUE(servers_.start(cfg, error)) << error;
    }
    void TearDown() override { servers_.stop(); }

    template <typename F>
    auto look(F fn)
    {
        decltype(fn()) out{};
        servers_.loop().runSync([&] { out = fn(); });
        return out;
    }
    Account account(const std::string& name)
    {
        return look([&] {
            auto a = servers_.store().createAccount(name, "pw", name, "", 0, 100);
            return Account{a->userId, servers_.store().newSession(a->userId)};
        });
    }
    uint16_t port(uint16_t kind) { return servers_.gamePort(kind); }

    // Receives for everybody, then lets everybody press, until `stop` holds in between.
    bool play(const std::vector<Person*>& people, const std::function<bool()>& stop,
              std::chrono::milliseconds deadline = kRoomDeadline)
    {
        return testsupport::waitUntil(
            [&] {
                for (Person* p : people) p->pump();
                if (stop()) return true;
                for (Person* p : people) p->act();
                return false;
            },
            [] { std::this_thread::sleep_for(std::chrono::microseconds(200)); }, deadline);
    }
    // Only receives.
    bool wait(const std::vector<Person*>& people, const std::function<bool()>& until)
    {
        return testsupport::waitUntil(until, [&] {
            for (Person* p : people)
                if (p) p->pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
    }

    // The creator opens a room of the kind and the guests join it by its number; everybody is ready
    // then. The stand-in players sit down a moment after the creator: when they take a guest's chair
    // first, `seated` is false and the caller opens another room with other people.
    void openRoom(uint16_t kind, Person& creator, const std::vector<Person*>& guests, bool& seated)
    {
        seated = false;
        creator.connect(port(kind));
        ASSERT_TRUE(wait({&creator}, [&] { return creator.loggedOn(); }));
        FieldWriter create(42);
        create.u8(1, 1).u8(2, 1).u32(6, kRule);  // 8 rounds, the creator pays
        creator.send(10, 402, create.bytes());
        ASSERT_TRUE(wait({&creator}, [&] { return creator.entered(); }));
        for (Person* g : guests) {
            g->connect(port(kind));
            ASSERT_TRUE(wait({g}, [&] { return g->loggedOn(); }));
            FieldWriter join(8);
            join.u32(0, creator.room().number);
            g->send(10, 404, join.bytes());
            ASSERT_TRUE(wait({g}, [&] { return g->entered() || g->refused(); }));
            if (!g->entered()) return;
        }
        creator.send(100, 2);
        for (Person* g : guests) g->send(100, 2);
        seated = true;
    }
    // A room for `people` persons (the first creates it), who are made afresh for another room when
    // the stand-in players were quicker to sit than a guest.
    void openRoom(uint16_t kind, std::vector<std::unique_ptr<Person>>& people, int count, const std::string& name)
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            people.clear();
            for (int i = 0; i < count; ++i)
                people.push_back(std::make_unique<Person>(kind, account(name + std::to_string(++accounts_))));
            std::vector<Person*> guests;
            for (int i = 1; i < count; ++i) guests.push_back(people[std::size_t(i)].get());
            bool seated = false;
            openRoom(kind, *people[0], guests, seated);
            if (HasFatalFailure() || seated) return;
        }
        FAIL() << "the stand-in players took the guests' chairs every time";
    }

    uint8_t statusOf(uint16_t kind, uint32_t room, uint16_t chair)
    {
        return look([&]() -> uint8_t {
            auto* g = servers_.game(kind);
            auto table = g->tableOfRoom(room);
            if (!table) return 0;
            auto seats = g->seats(*table);
            return chair < seats.size() ? seats[chair].status : 0;
        });
    }
    int mismatches(uint16_t kind)
    {
        return look([&] { return servers_.game(kind)->mismatches(); });
    }

    standin::StandinServers servers_;
    int accounts_ = 0;
};

enum class Moment { OwnDiscard, OwnClaim, OtherDiscard, OtherClaim };

const char* nameOf(Moment m)
{
    switch (m) {
    case Moment::OwnDiscard: return "the player owes a discard";
    case Moment::OwnClaim: return "the player owes the answer to an offer";
    case Moment::OtherDiscard: return "another player owes a discard";
    case Moment::OtherClaim: return "another player owes the answer to an offer";
    }
    return "";
}

// Whether the table stands at the moment, as far as the people at it can tell. A moment with
// another person owing leaves the player `a` owing nothing, and both see the same table.
bool standsAt(Moment m, const Person& a, const Person* b)
{
    const QXMJTableModel& am = a.model();
    switch (m) {
    case Moment::OwnDiscard: return am.CanTouchHand() && laidTiles(am) >= 8;
    case Moment::OwnClaim: return a.owesClaim();
    case Moment::OtherDiscard:
        return b && b->model().CanTouchHand() && laidTiles(am) >= 8 && !am.offer().shown &&
               am.current() == b->chair() && samePublicTable(am, b->model());
    case Moment::OtherClaim:
        return b && b->owesClaim() && !am.offer().shown && am.current() == kInvalidChair &&
               samePublicTable(am, b->model());
    }
    return false;
}

// For every kind, and for each moment: the room is played with the client's model up to the moment,
// the player's link drops, the player logs on again and sends the game options, and the model the
// scene message restores is the table the live model held; the deal then plays on to its result from
// the restored model. The moments where another person owes are played with a second person at the
// table, who holds off while the player is away; stand-in players fill the other chairs.
TEST_F(MahjongRooms, ALinkDroppedMidDealComesBackToTheSameTable)
{
    for (const Kind& kind : kKinds) {
        for (bool second : {false, true}) {
            SCOPED_TRACE("kind " + std::to_string(kind.id) + (second ? " with a second person" : " alone"));
            std::vector<std::unique_ptr<Person>> people;
            openRoom(kind.id, people, second ? 2 : 1, "back");
            ASSERT_FALSE(HasFatalFailure());
            Person& a = *people[0];
            Person* b = second ? people[1].get() : nullptr;
            std::vector<Person*> table{&a};
            if (b) table.push_back(b);
            auto others = [&] {
                if (b) b->pump();
            };
            const uint32_t number = a.room().number;
            SCOPED_TRACE("room " + std::to_string(number));  // the room number seeds its deals
            const Moment moments[2] = {b ? Moment::OtherDiscard : Moment::OwnDiscard,
                                       b ? Moment::OtherClaim : Moment::OwnClaim};
            for (Moment m : moments) {
                SCOPED_TRACE(nameOf(m));
                // The moment may take more than one deal to come; the room has eight.
                bool at = false;
                for (int tries = 0; tries < 50 && !at; ++tries) {
                    ASSERT_TRUE(play(table, [&] { return standsAt(m, a, b) || !a.ends().empty(); }));
                    ASSERT_TRUE(a.ends().empty()) << "the room ended before the moment came";
                    // Whatever the server has sent is in: the moment is not one already passed.
                    ASSERT_TRUE(a.barrier(others));
                    if (b) {
                        ASSERT_TRUE(b->barrier([&] { a.pump(); }));
                    }
                    at = standsAt(m, a, b);
                }
                ASSERT_TRUE(at);
                const int dealsBefore = a.dealsEnded();
                const uint16_t chair = a.chair();

                const std::unique_ptr<QXMJTableModel> live = a.drop();
                // The other person only receives, pressing nothing, while the player is away.
                ASSERT_TRUE(wait({b}, [&] { return statusOf(kind.id, number, chair) == standin::game::kStatusOffline; }))
                    << "the seat is kept offline";
                a.connect(port(kind.id));
                ASSERT_TRUE(wait({&a, b}, [&] { return a.scenes() > 0; }));
                EXPECT_EQ(a.lastSceneSize(), 529u) << "the play snapshot";
                EXPECT_EQ(a.chair(), chair);
                expectSameTable(*live, a.model());
                ASSERT_FALSE(HasFatalFailure());

                ASSERT_TRUE(play(table, [&] { return a.dealsEnded() > dealsBefore; })) << "the deal plays to its end";
                ASSERT_TRUE(a.model().lastGameEnd());
                EXPECT_EQ(mismatches(kind.id), 0) << "every press of the restored table was one the rules allow";
            }
        }
    }
}

// The room end (407): whole totals, a byte per chair, the totals.
struct RoomEnd {
    std::vector<int64_t> whole;
    std::vector<uint8_t> tally;  // eight counters a seat
    std::vector<double> totals;
    bool ok = false;
};

RoomEnd readRoomEnd(const std::vector<uint8_t>& b)
{
    RoomEnd e;
    std::size_t at = 0;
    auto take = [&](auto& v) {
        if (at + sizeof v > b.size()) return false;
        std::memcpy(&v, b.data() + at, sizeof v);
        at += sizeof v;
        return true;
    };
    auto list = [&](auto& out) {
        uint32_t n = 0;
        if (!take(n) || n > 64) return false;
        out.resize(n);
        for (auto& v : out)
            if (!take(v)) return false;
        return true;
    };
    e.ok = list(e.whole) && list(e.tally) && list(e.totals) && at == b.size();
    return e;
}

struct DismissState {
    std::vector<uint32_t> agreed, refused;
    uint32_t seconds = 0;
};

DismissState readDismiss(const Packet& p)
{
    DismissState d;
    FieldReader r = p.reader();
    EXPECT_EQ(p.body.size(), standin::game::kDismissStateSize);
    for (uint32_t i = 0; i < std::min<uint32_t>(r.u32(0), 100); ++i) d.agreed.push_back(r.u32(4 + 4 * i));
    for (uint32_t i = 0; i < std::min<uint32_t>(r.u32(404), 99); ++i) d.refused.push_back(r.u32(408 + 4 * i));
    d.seconds = r.u32(804);
    return d;
}

// Mid-room, at a moment the player owes a discard (so the deal stands still), the player asks to
// dismiss; the stand-in players agree and the room ends with 407, recorded with the one deal played.
TEST_F(MahjongRooms, ADismissTheStandInPlayersAgreeToEndsTheRoomWithTheDealsPlayed)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE("kind " + std::to_string(kind.id));
        std::vector<std::unique_ptr<Person>> people;
        openRoom(kind.id, people, 1, "asks");
        ASSERT_FALSE(HasFatalFailure());
        Person& a = *people[0];
        const uint32_t number = a.room().number;
        ASSERT_TRUE(play({&a}, [&] { return a.dealsEnded() >= 1 && a.model().CanTouchHand() && laidTiles(a.model()) >= 4; }));
        const uint32_t played = uint32_t(a.dealsEnded());
        EXPECT_EQ(a.room().played, played + 1) << "the next deal is under way";

        a.send(10, 406, {1, 1});
        ASSERT_TRUE(wait({&a}, [&] { return !a.ends().empty(); }));
        ASSERT_FALSE(a.votes().empty());
        const DismissState vote = readDismiss(a.votes().back());
        EXPECT_EQ(vote.agreed.size(), kind.seats) << "every chair agreed";
        EXPECT_TRUE(vote.refused.empty());
        const RoomEnd end = readRoomEnd(a.ends().front().body);
        ASSERT_TRUE(end.ok);
        EXPECT_EQ(end.tally.size(), 8u * kind.seats);

        const auto room = look([&] { return servers_.store().roomByNumber(number); });
        const auto deals = look([&] { return servers_.store().dealsOfRoom(number); });
        ASSERT_TRUE(room);
        EXPECT_EQ(room->state, 2) << "ended";
        EXPECT_EQ(room->playedRounds, played + 1);
        ASSERT_EQ(deals.size(), played) << "the deal cut short is not recorded";
        std::vector<double> sums(kind.seats, 0.0);
        for (const auto& d : deals) {
            EXPECT_FALSE(d.replay.empty());
            ASSERT_EQ(d.scores.size(), kind.seats);
            for (std::size_t c = 0; c < sums.size(); ++c) sums[c] += d.scores[c];
        }
        EXPECT_EQ(room->totals, sums);
        EXPECT_EQ(end.totals, room->totals);
        EXPECT_DOUBLE_EQ(std::accumulate(end.totals.begin(), end.totals.end(), 0.0), 0.0);
        EXPECT_FALSE(look([&] { return servers_.game(kind.id)->tableOfRoom(number); })) << "the table is free again";
        const auto creator = look([&] { return servers_.store().accountByUserId(a.id()); });
        EXPECT_EQ(creator->diamonds, 100 - standin::game::roomCost(1)) << "a room that played is not refunded";
        EXPECT_EQ(mismatches(kind.id), 0);
    }
}

// A second person refuses the vote: the room goes on, the deal plays to its end and the next one
// starts; a later vote both agree to ends it.
TEST_F(MahjongRooms, ARefusedDismissKeepsTheRoomGoing)
{
    const uint16_t kind = 360;
    std::vector<std::unique_ptr<Person>> people;
    openRoom(kind, people, 2, "votes");
    ASSERT_FALSE(HasFatalFailure());
    Person &a = *people[0], &b = *people[1];
    const uint32_t number = a.room().number;
    ASSERT_TRUE(play({&a, &b}, [&] { return a.model().CanTouchHand() && laidTiles(a.model()) >= 4; }));

    a.send(10, 406, {1, 1});
    ASSERT_TRUE(wait({&a, &b}, [&] { return !b.votes().empty(); }));
    const DismissState asked = readDismiss(b.votes().back());
    EXPECT_EQ(asked.agreed.size(), 3u) << "the asker and the two stand-in players";
    EXPECT_EQ(std::count(asked.agreed.begin(), asked.agreed.end(), a.chair()), 1);
    EXPECT_TRUE(asked.refused.empty());
    EXPECT_GT(asked.seconds, 0u);

    b.send(10, 406, {0, 0});
    ASSERT_TRUE(wait({&a, &b}, [&] { return a.votes().size() == 2; }));
    const DismissState refused = readDismiss(a.votes().back());
    EXPECT_EQ(refused.refused, std::vector<uint32_t>{b.chair()});
    // Whatever the refusal brought has arrived by the answer to a later question.
    ASSERT_TRUE(a.barrier([&] { b.pump(); }));
    EXPECT_TRUE(a.ends().empty()) << "no room end";
    EXPECT_EQ(look([&] { return servers_.store().roomByNumber(number)->state; }), 1) << "still under way";

    const int before = a.dealsEnded();
    ASSERT_TRUE(play({&a, &b}, [&] { return a.dealsEnded() > before && a.model().CanTouchHand(); }))
        << "the deal plays to its end and the next one starts";
    const uint32_t played = uint32_t(a.dealsEnded());
    EXPECT_EQ(a.room().played, played + 1);
    EXPECT_TRUE(a.ends().empty());

    // Asked again, agreed by both: the room ends.
    a.send(10, 406, {1, 1});
    ASSERT_TRUE(wait({&a, &b}, [&] { return b.votes().size() == 3; }));
    b.send(10, 406, {0, 1});
    ASSERT_TRUE(wait({&a, &b}, [&] { return !a.ends().empty() && !b.ends().empty(); }));
    EXPECT_EQ(readDismiss(a.votes().back()).agreed.size(), 4u);
    const auto room = look([&] { return servers_.store().roomByNumber(number); });
    ASSERT_TRUE(room);
    EXPECT_EQ(room->state, 2);
    EXPECT_EQ(room->playedRounds, played + 1);
    EXPECT_EQ(look([&] { return servers_.store().dealsOfRoom(number).size(); }), played);
    EXPECT_EQ(mismatches(kind), 0);
}

}  // namespace
