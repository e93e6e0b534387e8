/*
 * Sets up what a table needs to run without a server, and takes it down in a fixed order.
 * TableTest installs the clock, the web client, the link and the hooks before the test makes a
 * table; the table then asks FakeLink for users, sends through it, and gets its seats as
 * CountedSeat objects from CreatePlayer. gLives, the hooks, the current link and the drop counter
 * are shared by the process, so SetUp puts them into a known state. TearDown releases the table
 * while the link and the web client still exist, and compares the seats made and destroyed last.
 */
#pragma once

// A game table over a fake connection: users are plain records, every record the table sends is
// kept, the web service never answers (notice replies are fed by hand), and seats count their
// lives so a leak or a second destruction shows.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/HttpClient.h"
#include "engine/services/SettingsStore.h"
#include "framework/notice/GameNotice.h"
#include "framework/scene/GameBase.h"
#include "framework/screen/NoticeMsg.h"
#include "framework/screen/PopScence.h"
#include "framework/web/TWWebReq.h"
#include "kit/net/DroppedRecords.h"
#include "kit/sound/SoundFun.h"
#include "tests/support/TableTestKit.h"

namespace tabletest {

// A user as the kit lists him, named in GBK as the server sends names.
class FakeUser : public qxtest::SeatedUser {
public:
    // The base takes the id, chair and name; the rest is written into the record here. The game id
    // is the user id plus 1000, so the two differ and a mix-up shows.
    FakeUser(uint32_t id, uint16_t table, uint16_t chair, uint8_t status = kit::US_SIT, std::string gbkName = "u")
        : SeatedUser(id, chair, std::move(gbkName))
    {
        info_.dwGameID = id + 1000;
        info_.wTableID = table;
        info_.cbUserStatus = status;
        info_.cbGender = 0;
    }
};

struct Sent {
    uint16_t main;
    uint16_t sub;
    // A copy of the bytes, since the sender's buffer may be gone by the time the test looks.
    std::vector<uint8_t> body;
};

class FakeLink : public GameLink {
public:
    bool exists() const override { return present; }
    int send(uint16_t main, uint16_t sub, const void* data, int size) override
    {
        const auto* p = static_cast<const uint8_t*>(data);
        // A null data pointer gives an empty range whatever size says, so null is not read.
        sent.push_back({main, sub, std::vector<uint8_t>(p, p + (p ? size : 0))});
        return 1;
    }
    bool sendReady() override
    {
        // A test that does not set me gets false and no record. The entry under 100, 2 is what the
        // tests count as a ready request.
        if (!me) return false;
        sent.push_back({100, 2, {}});
        return true;
    }
    bool standUp() override
    {
        ++standUps;
        return true;
    }
    IUserItem* meUserItem() const override { return me; }
    IUserItem* tableUserItem(uint16_t chair) const override
    {
        // find leaves the map as it is; a chair that is not in it counts as empty and answers
        // null.
        auto it = chairs.find(chair);
        return it == chairs.end() ? nullptr : it->second;
    }
    bool isPrivateServer() const override { return false; }

    std::size_t count(uint16_t main, uint16_t sub) const
    {
        std::size_t n = 0;
        for (const auto& s : sent) n += s.main == main && s.sub == sub;
        return n;
    }

    // The answer of exists(); send, sendReady and standUp do not look at it.
    bool present = true;
    // Users belong to the test, here and in chairs; the link does not free them.
    IUserItem* me = nullptr;
    std::map<uint16_t, IUserItem*> chairs;
    std::vector<Sent> sent;
    int standUps = 0;
};

struct SeatLives {
    int made = 0;
    int destroyed = 0;
    std::vector<std::string> talk;  // "chair:type:text" as shown
};
// Declared inline so that test files including this header share one object.
inline SeatLives gLives;

class CountedSeat : public GamePlayer {
public:
    explicit CountedSeat(IUserItem* user) : GamePlayer(user) { ++gLives.made; }
    ~CountedSeat() override { ++gLives.destroyed; }
    void showTalkState(CMD_GR_C_TableTalk* talk) override
    {
        // Nothing in this class clears the flag, so after one phrase isTalkStringViable goes on
        // answering true.
        if (talk->cbType == CMD_GR_C_TableTalk::kPhrase) showingPhrase = true;
        gLives.talk.push_back(std::to_string(talk->cbChairID) + ":" + std::to_string(talk->cbType) + ":" +
                              records::TalkText(*talk) + records::TalkData(*talk));
    }
    bool isTalkStringViable() override { return showingPhrase; }
    bool showingPhrase = false;
};

class TestTable : public GameBase {
public:
    explicit TestTable(bool keepSeats = false) : GameBase(1, 16), keepSeats_(keepSeats) {}
    bool IsInGame() override { return inGame; }
    void SendUserInfo(int userId) override { infoRequests.push_back(userId); }
    // Supplies the seat for a user. A keeping table first looks for a kept seat without a user,
    // whatever chair it served before, and makes a new one if there is none. New seats go into
    // kept so that later rounds can find them.
    GamePlayer* CreatePlayer(IUserItem* user) override
    {
        // A keeping table hands out the seat it already has for a chair.
        if (keepSeats_)
            for (auto* s : kept)
                if (s->getUserItem() == nullptr) {
                    s->setUserItem(user);
                    return s;
                }
        auto* seat = new CountedSeat(user);
        if (keepSeats_) kept.push_back(seat);
        return seat;
    }
    // With keepSeats_ the seat stays alive and in kept, ready for CreatePlayer; otherwise the base
    // deals with it.
    void DeletePlayer(GamePlayer* p) override
    {
        if (!keepSeats_) GameBase::DeletePlayer(p);
    }
    void LocalPlayerEnter() override { ++localEnters; }
    void LocalPlayerLeave() override { ++localLeaves; }
    void updateGps() override { ++gpsUpdates; }

    bool inGame = false;
    std::vector<int> infoRequests;
    // Plain pointers for reuse; the vector does not delete the seats.
    std::vector<CountedSeat*> kept;
    int localEnters = 0;
    int localLeaves = 0;
    int gpsUpdates = 0;

private:
    bool keepSeats_;
};

// Starts transfers and never finishes them.
class SilentTransport : public engine::HttpTransport {
public:
    void start(uint64_t, const engine::HttpRequest& r) override
    {
        // started() reads the list from the test's thread, hence the lock on both sides.
        std::lock_guard<std::mutex> lock(m_);
        urls.push_back(r.url);
    }
    // What was asked so far; the transfers start on the client's own thread.
    std::vector<std::string> started()
    {
        std::lock_guard<std::mutex> lock(m_);
        return urls;
    }
    void poll(std::chrono::milliseconds maxWait, std::vector<engine::HttpTransfer>&) override
    {
        // Sleeps so that the polling thread does not spin, but for 2 ms at most, so that it soon
        // returns to its caller.
        std::this_thread::sleep_for(std::min(maxWait, std::chrono::milliseconds(2)));
    }
    void cancel(uint64_t) override {}
    void cancelAll() override {}
    void wake() override {}
    std::vector<std::string> urls;

private:
    std::mutex m_;
};

class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto clock = std::make_unique<engine::ManualClock>(0.0, 0);
        // The raw pointer is taken before the move, as the engine owns the clock from then on, and
        // is good until Engine::destroy. transport_ is handled the same way, with http_ as the
        // owner.
        clock_ = clock.get();
        engine::Engine::create(std::move(clock));
        auto transport = std::make_unique<SilentTransport>();
        transport_ = transport.get();
        http_ = std::make_unique<engine::HttpClient>(std::move(transport));
        QX::TWWebReq::instance()->setHttpClient(http_.get());
        GameLink::setCurrent(&link_);
        GameBase::resetHooks();
        GameBaseHooks hooks;
        // The hook holds a pointer to this fixture, so TearDown resets the hooks before the
        // fixture goes.
        hooks.refreshAccount = [this] { ++accountRefreshes_; };
        GameBase::setHooks(hooks);
        GameBase::resetVoiceStart();
        gLives = {};
        kit::DroppedRecords::reset();
    }
    void TearDown() override
    {
        EXPECT_EQ(kit::DroppedRecords::count(), expectedDrops_) << "messages dropped unread";
        table_.reset();
        GameBase::resetHooks();
        GameBase::setVoice(nullptr);
        GameLink::setCurrent(nullptr);
        // TWWebReq was given a raw pointer to the client, so it goes before http_ does.
        QX::TWWebReq::destroyInstance();
        http_.reset();
        QX::NoticeMsg::releaseKept();
        QX::PopScence::releaseKept();
        SoundFun::destroy();
        engine::Engine::destroy();
        engine::SceneReader::destroyInstance();
        engine::AudioEngine::destroyInstance();
        engine::SettingsStore::destroyInstance();
        // Compared after the table and the kept screens have been released, so that seats
        // destroyed late still count.
        EXPECT_EQ(gLives.made, gLives.destroyed) << "every seat is destroyed exactly once";
    }
    // Stores the new table in table_, which lets go of the former one. The reference is good until
    // the next makeTable or table_.reset().
    TestTable& makeTable(bool keepSeats = false)
    {
        table_ = engine::make<TestTable>(keepSeats);
        return *table_;
    }

    // Messages a test drops on purpose; any other drop fails it.
    std::size_t expectedDrops_ = 0;
    engine::ManualClock* clock_ = nullptr;
    std::unique_ptr<engine::HttpClient> http_;
    SilentTransport* transport_ = nullptr;
    FakeLink link_;
    engine::RefPtr<TestTable> table_;
    int accountRefreshes_ = 0;
};

}  // namespace tabletest
