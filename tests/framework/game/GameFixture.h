/*
 * SetUp builds a fresh engine, scene, registry entry, manager and room flow for each test.
 * TearDown takes them apart again, because the engine, the registry, the installed screens and the
 * user data are process-wide and would carry over into the next test. Screens turns most interface
 * calls into short strings in one ordered list, so a test can check both what was shown and in
 * which order; TestTable does the same for calls that reach the table. Time moves only when a test
 * steps the engine, directly or through step and pump.
 */
#pragma once

// The game manager and the private-room flow on a manual clock, with recording screens and one
// registered test table (kind 360) that sends ready when it is set up, as every table does.

#include "kit/net/DroppedRecords.h"
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "framework/account/UserInfo.h"
#include "framework/game/GameScreens.h"
#include "framework/game/QXGameManager.h"
#include "framework/registry/GameRegistry.h"
#include "framework/room/QXPrivateScenceBase.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/net/DroppedRecords.h"
#include "kit/server/CServerListData.h"
#include "kit/server/GV.h"
#include "tests/support/EnginePump.h"

namespace fwtest {

// A test that needs a further answer from the interface derives from this struct and installs its
// own instance in place of screens_.
struct Screens : QX::GameScreens {
    std::vector<std::string> events;  // "loading KEY", "hide loading", "top KEY", "tip", "net tip", ...
    std::vector<std::string> logs;
    bool home = false;
    bool network = true;
    int netTips = 0;
    engine::Node* root = nullptr;

    void add(std::string e) { events.push_back(std::move(e)); }
    int count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
    // Matches a part of a line, since log lines carry more text than a test wants to repeat. count
    // above needs the whole string: "loading" alone does not count "loading NetOut".
    int logCount(const std::string& part) const
    {
        return int(std::count_if(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

    void HideAll() override { add("hide all"); }
    // The number and the function are dropped, so nothing that a loading view would call later
    // runs here.
    void showLoadingView(const std::string& key, float, std::function<void()>) override { add("loading " + key); }
    void hideLoadingView() override { add("hide loading"); }
    engine::Node* rootNode() override { return root; }
    bool isNetWorkVisible(bool) override { return network; }
    bool isHomeVisible() override { return home; }
    // Both callbacks are dropped and the node is bare. The name and parent that tests find on the
    // tip are therefore given to it by the manager.
    engine::RefPtr<engine::Node> createNetTip(std::function<void()>, std::function<void()>) override
    {
        ++netTips;
        add("net tip");
        return engine::make<engine::Node>();
    }
    void logView(const std::string& line) override { logs.push_back(line); }
    void topMessage(const std::string& t) override { add("top " + t); }
    void topMessageScript(const std::string& key) override { add("top " + key); }
    void tip(const std::string&, float) override { add("tip"); }
    void resetTopMessages() override {}
    void setCheckStateFalse() override { add("check state false"); }
    void FangkaDeficiency() override { add("no diamonds"); }
    void showCreateJoinView() override { add("create-join view"); }
    void InHomeScence() override { add("home"); }
    void exitRecord() override { add("exit record"); }
};

// The test table: records what the connection hands it.
class TestTable : public engine::Node, public IClientKernelSink {
public:
    std::vector<std::string> seen;
    int entered = 0;
    // Ready is sent from inside the set-up through the current manager; with no manager the table
    // is still set up, but says nothing.
    bool SetupGameClient() override
    {
        seen.push_back("setup");
        if (auto* gm = QX::GameManagerBase::get()) gm->connection()->SendUserReady();
        return true;
    }
    void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* r) override
    {
        seen.push_back("room " + std::to_string(r->dwRoomNum));
    }
    void NetworkDisconnectClearUI() override { seen.push_back("clear ui"); }
    void LoadEmergencyAnnouncement() override { seen.push_back("notices"); }
};

inline constexpr uint16_t kTestKind = 360;

class RoomFlow : public QX::QXPrivateScenceBase {};

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock_ = testsupport::createEngineOnManualClock();
        // User data and the server list start empty here, so tests must fill them after this SetUp
        // and not before.
        CGlobalUserInfo::destroy();
        CServerListData::destroy();
        kit::DroppedRecords::reset();
        scene_ = engine::Scene::create();
        engine::Engine::instance()->runWithScene(scene_);
        engine::Engine::instance()->step(0);
        screens_.root = scene_.get();
        QX::GameScreens::install(&screens_);
        // One entry serves two kinds, so a game created as 361 finds the table made for 360. Name,
        // players and version must equal the row kept for these kinds, or add refuses the entry.
        QX::GameEntry e;
        e.name = "MJGame";
        e.kinds = {kTestKind, 361};
        e.players = 4;
        e.version = 0x06070103;
        e.create = [this] {
            auto t = engine::make<TestTable>();
            ++made_;
            return engine::RefPtr<engine::Node>(t);
        };
        // The cast goes through TestTable because Node and IClientKernelSink are unrelated bases;
        // the return then moves the pointer to the sink part.
        e.kernel = [](engine::Node* n) -> IClientKernelSink* { return static_cast<TestTable*>(n); };
        e.enterLive = [](engine::Node* n) { ++static_cast<TestTable*>(n)->entered; };
        QX::GameRegistry::instance().add(e);
        gm_ = engine::make<QX::QXGameManager>();
        scene_->addChild(gm_.get());
        flow_ = std::make_unique<RoomFlow>();
    }
    void TearDown() override
    {
        // The count was reset in SetUp, so only records of this test are judged.
        EXPECT_EQ(kit::DroppedRecords::count(), 0u) << "records dropped unread";
        // The flow goes before the manager, and the manager leaves its parent while the scene
        // still exists. The screens are uninstalled before screens_ itself is destroyed, and the
        // engine goes after the last scene reference held here.
        flow_.reset();
        gm_->removeFromParent();
        gm_.reset();
        QX::GameRegistry::instance().clear();
        QX::GameScreens::install(nullptr);
        scene_.reset();
        engine::Engine::destroy();
        UserInfo::destroy();
        CGlobalUserInfo::destroy();
        CServerListData::destroy();
    }
    // Null until a table has been created, which is why waiting conditions test table() before
    // they read from it.
    TestTable* table() const { return static_cast<TestTable*>(QX::GameRegistry::instance().existing(kTestKind)); }
    void step(double dt = 0.01) { testsupport::stepEngine(dt, 500); }
    // Returns whether pred held before the deadline. The caller has to check that, or compare the
    // final state itself.
    template <typename P>
    bool pump(P pred)
    {
        return testsupport::pumpUntil(pred, 0.01, testsupport::kDeadline, 500);
    }

    engine::ManualClock* clock_ = nullptr;
    engine::RefPtr<engine::Scene> scene_;
    Screens screens_;
    engine::RefPtr<QX::QXGameManager> gm_;
    std::unique_ptr<RoomFlow> flow_;
    int made_ = 0;
};

}  // namespace fwtest
