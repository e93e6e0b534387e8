/*
 * Builds a fresh engine and scene for each test, empties the shared account and server-list
 * objects, and places the game manager, panel and pad in the scene. Tests press controls with
 * touch(), which looks up a path below the panel's root, and let time pass with step() or pump().
 * A derived fixture calls this SetUp before it uses the panel and this TearDown after its own
 * cleaning up.
 */
#pragma once

// The creation panel and the join pad built from the project's scene files, over the game manager on
// a manual clock with recording screens (run from the repository root). No game table is registered.

#include <memory>

#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/CheckBox.h"
#include "hall/HallLinks.h"
#include "hall/QXJoinRoom.h"
#include "hall/QXPrivateScenceQX.h"
#include "kit/net/DroppedRecords.h"
#include "tests/framework/game/GameFixture.h"
#include "tests/support/WaitUntil.h"

namespace halltest {

class HallFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both counters are shared by the whole process. They are cleared so that a test's check
        // for zero speaks of that test alone.
        engine::SceneLookups::resetMisses();
        kit::DroppedRecords::reset();
        auto clock = std::make_unique<engine::ManualClock>();
        engine::Engine::create(std::move(clock));
        CGlobalUserInfo::destroy();
        CServerListData::destroy();
        scene_ = engine::Scene::create();
        engine::Engine::instance()->runWithScene(scene_);
        engine::Engine::instance()->step(0);
        screens_.root = scene_.get();
        QX::GameScreens::install(&screens_);
        gm_ = engine::make<QX::QXGameManager>();
        scene_->addChild(gm_.get());
        panel_ = engine::make<QXPrivateScenceQX>();
        scene_->addChild(panel_.get());
        pad_ = engine::make<QXJoinRoom>();
        scene_->addChild(pad_.get());
        hall::HallLinks links;
        links.showCannotCreate = [this] { screens_.add("cannot create"); };
        // Reads the member when it is called, so a test can change mayCreateForOthers_ after SetUp
        // and the hall sees the new value.
        links.mayCreateForOthers = [this] { return mayCreateForOthers_; };
        hall::setHallLinks(links);
        diamonds(100);
    }
    void TearDown() override
    {
        EXPECT_EQ(kit::DroppedRecords::count(), 0u) << "records dropped unread";
        // The scene holds a reference to each node as well as the fixture. Both are given up, node
        // by node, while the engine still exists.
        pad_->removeFromParent();
        pad_.reset();
        panel_->removeFromParent();
        panel_.reset();
        gm_->removeFromParent();
        gm_.reset();
        QX::GameRegistry::instance().clear();
        // Uninstalled before screens_ goes away with the fixture, since the installed pointer
        // refers to that member.
        QX::GameScreens::install(nullptr);
        scene_.reset();
        engine::Engine::destroy();
        UserInfo::destroy();
        CGlobalUserInfo::destroy();
        CServerListData::destroy();
        engine::SceneLookups::resetMisses();
    }
    void diamonds(int64_t n) { CGlobalUserInfo::Instance()->GetGlobalUserData()->lUserInsure = n; }
    // Moves the manual clock by dt, then really sleeps for half a millisecond. Servers and sockets
    // run in real time, which the manual clock does not give them.
    void step(double dt = 0.01)
    {
        engine::Engine::instance()->step(dt);
        usleep(500);
    }
    // Steps the engine until pred holds or waitUntil gives up. The result must be checked, because
    // giving up is reported only through it.
    template <typename P>
    bool pump(P pred)
    {
        return testsupport::waitUntil(pred, [&] { step(); });
    }
    engine::Node* at(const std::string& path) const { return engine::SceneLookups::childByPath(panel_->sceneRoot(), path); }
    // Gives null both for a path that finds nothing and for a node that is not a check box.
    engine::ui::CheckBox* box(const std::string& path) const { return dynamic_cast<engine::ui::CheckBox*>(at(path)); }
    // A failed assertion leaves only this helper; the calling test goes on with the failure
    // recorded.
    void touch(const std::string& path)
    {
        engine::Node* n = at(path);
        ASSERT_NE(n, nullptr) << path;
        panel_->touch(n);
    }

    engine::RefPtr<engine::Scene> scene_;
    fwtest::Screens screens_;
    engine::RefPtr<QX::QXGameManager> gm_;
    engine::RefPtr<QXPrivateScenceQX> panel_;
    engine::RefPtr<QXJoinRoom> pad_;
    bool mayCreateForOthers_ = false;
};

// Paths inside the creation panel's scene file.
inline const std::string kMj = "Image_bg/FileNode_1/Panel_1/";
// Both paths are built from kMj when the program starts, so kMj has to stay above them.
inline const std::string kHs = kMj + "huangshi_layout/";
inline const std::string kYx = kMj + "yangxin_layout/";

}  // namespace halltest
