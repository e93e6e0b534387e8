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
#include "tests/support/TableSceneFixture.h"
#include "tests/support/TableTestKit.h"

namespace qxtest {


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
class PokerTableFixture : public TableSceneFixture<Scene, SeatingLink> {
protected:
    // shotsVariable: the environment variable naming the folder screenshots go to (none: no shots).
    explicit PokerTableFixture(const char* shotsVariable) : shots_(shotsVariable) {}

    // What the dealer sent to chair 0 or to everybody, in order.
    template <class Dealer>
    void deliver(Scene* table, Dealer& dealer)
    {
        for (const auto& o : dealer.Take())
            if (o.chair == standin::kEveryChair || o.chair == 0)
                table->OnEventGameMessage(o.sub, const_cast<uint8_t*>(o.bytes.data()), int(o.bytes.size()));
    }

    bool click(engine::Node* n) { return n && shownWithAncestors(n) && this->input().clickNode(n); }

    // Lets the dealt hand close up, sort and open out, until its row takes touches again.
    void settleDeal(Scene* table)
    {
        for (int i = 0; i < 200 && table->dealing(); ++i) this->seconds(0.25);
        ASSERT_FALSE(table->dealing());
    }

    void screenshot(const std::string& name)
    {
        const char* dir = std::getenv(shots_);
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        this->runtime->draw();
        const auto png = this->runtime->canvas().image().encodePng();
        std::ofstream(std::filesystem::path(dir) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }

    std::map<std::string, int> presses;

private:
    const char* shots_;
};

}  // namespace qxtest
