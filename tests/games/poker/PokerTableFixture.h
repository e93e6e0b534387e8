#pragma once

// What the doudizhu and paodekuai scene tests share: the table registry and the fake link set up, any
// scene lookup miss or missing picture failing the test, the dealer's records delivered as the
// connection would, clicks through the engine's touch dispatch and screenshots on request.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/scene/SceneLookups.h"
#include "framework/registry/GameRegistry.h"
#include "framework/scene/GameLink.h"
#include "games/tables/GameTables.h"
#include "kit/server/ServerSinks.h"
#include "servers/game/Deal.h"
#include "tests/Main/ClientFixture.h"
#include "tests/support/TableTestKit.h"

namespace qxtest {

// A user at a chair of the table, as the connection would list him.
class SeatedUser : public IUserItem {
public:
    SeatedUser(uint32_t id, uint16_t chair, std::string name = "u") : name_(std::move(name))
    {
        std::memset(&info_, 0, sizeof info_);
        info_.dwUserID = id;
        info_.wChairID = chair;
        info_.cbUserStatus = kit::US_SIT;
        info_.cbGender = 1;
    }
    std::string GetNickName() const override { return name_; }
    uint32_t GetUserID() const override { return info_.dwUserID; }
    uint32_t GetGameID() const override { return info_.dwUserID; }
    uint32_t GetSpreaderID() const override { return 0; }
    uint16_t GetTableID() const override { return 0; }
    uint16_t GetChairID() const override { return info_.wChairID; }
    uint8_t GetUserStatus() const override { return info_.cbUserStatus; }
    int64_t GetUserScore() const override { return 0; }
    uint16_t GetFaceID() const override { return 0; }
    uint8_t GetGender() const override { return info_.cbGender; }
    tagUserInfo* GetUserInfo() override { return &info_; }
    tagUserInfo info_;

private:
    std::string name_;
};

// The fake link that also lists the users at the table (the local one first).
struct SeatingLink : FakeLink {
    std::vector<IUserItem*> users;
    IUserItem* meUserItem() const override { return users.empty() ? nullptr : users.front(); }
    IUserItem* tableUserItem(uint16_t chair) const override
    {
        for (IUserItem* u : users)
            if (u->GetChairID() == chair) return u;
        return nullptr;
    }
};

template <class Scene>
class PokerTableFixture : public ClientFixture {
protected:
    // shotsVariable: the environment variable naming the folder screenshots go to (none: no shots).
    explicit PokerTableFixture(const char* shotsVariable) : shots_(shotsVariable) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        Scene::resetMissingPictures();
        ASSERT_TRUE(QX::registerGameTables());
        GameLink::setCurrent(&link);
    }
    void TearDown() override
    {
        std::string misses;
        for (const auto& m : engine::SceneLookups::misses())
            if (m.file.rfind("Gonggao/", 0) != 0) misses += m.file + ": " + m.name + "\n";
        EXPECT_EQ(misses, "");
        EXPECT_EQ(Scene::missingPictures(), 0);
        GameLink::setCurrent(nullptr);
        QX::GameRegistry::instance().clear();
        ClientFixture::TearDown();
    }

    // What the dealer sent to chair 0 or to everybody, in order.
    template <class Dealer>
    void deliver(Scene* table, Dealer& dealer)
    {
        for (const auto& o : dealer.Take())
            if (o.chair == standin::kEveryChair || o.chair == 0)
                table->OnEventGameMessage(o.sub, const_cast<uint8_t*>(o.bytes.data()), int(o.bytes.size()));
    }

    bool click(engine::Node* n) { return n && shownWithAncestors(n) && input().clickNode(n); }

    // Lets the dealt hand close up, sort and open out, until its row takes touches again.
    void settleDeal(Scene* table)
    {
        for (int i = 0; i < 200 && table->dealing(); ++i) seconds(0.25);
        ASSERT_FALSE(table->dealing());
    }

    void screenshot(const std::string& name)
    {
        const char* dir = std::getenv(shots_);
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        runtime->draw();
        const auto png = runtime->canvas().image().encodePng();
        std::ofstream(std::filesystem::path(dir) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }

    SeatingLink link;
    std::map<std::string, int> presses;

private:
    const char* shots_;
};

}  // namespace qxtest
