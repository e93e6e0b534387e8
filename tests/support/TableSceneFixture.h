#pragma once

// A table's scene test: the client booted, the tables registered and the link current. At the end
// nothing the table looked up by name or picture may have been missing; the game notice's files are
// let off, as they have no description yet.

#include <string>

#include "engine/scene/SceneLookups.h"
#include "framework/registry/GameRegistry.h"
#include "framework/scene/GameLink.h"
#include "games/tables/GameTables.h"
#include "tests/Main/ClientFixture.h"
#include "tests/support/TableTestKit.h"

namespace qxtest {

template <class Scene, class Link = FakeLink>
class TableSceneFixture : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        Scene::resetMissingPictures();
        ASSERT_TRUE(QX::registerGameTables());
        GameLink::setCurrent(&link);
    }
    void TearDown() override
    {
        EXPECT_EQ(missedLookups(), "");
        EXPECT_EQ(Scene::missingPictures(), 0);
        GameLink::setCurrent(nullptr);
        QX::GameRegistry::instance().clear();
        ClientFixture::TearDown();
    }

    static std::string missedLookups()
    {
        std::string s;
        for (const auto& m : engine::SceneLookups::misses())
            if (m.file.rfind("Gonggao/", 0) != 0) s += m.file + ": " + m.name + "\n";
        return s;
    }

    Link link;
};

}  // namespace qxtest
