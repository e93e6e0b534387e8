// The player card at a table: who an interaction goes to, the kick, the one user-information request
// for a player without a head URL, and the confirm box closed without its operations.

#include "tests/framework/scene/TableFixture.h"

#include <cstring>

#include "engine/scene/SceneLookups.h"
#include "engine/ui/Text.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/popup/PopPlayerCard.h"
#include "engine/core/Scene.h"
#include "engine/core/EventDispatcher.h"

using namespace tabletest;
using QX::PopPlayerCard;

namespace {

// Puts the card into a running scene above a table with a recorded link, so a test can show the
// card, act on it and read what was sent. Every test also fails if a node lookup by name found
// nothing.
class CardTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        makeTable();
        // Records the head URLs that the card asks for and never calls back, so no picture arrives
        // during a test.
        QX::ImagicDownManager::GetInstance()->setFetcher(
            [this](const std::string& url, std::function<void(const engine::HttpResponse&)>) { fetched_.push_back(url); });
        card()->setGameBasePoint(table_.get());
        scene_ = engine::Scene::create();
        engine::Engine::instance()->runWithScene(scene_);
        scene_->addChild(card());
        // A step of no length lets the engine take up the scene without moving any animation on.
        engine::Engine::instance()->step(0);
        // Misses from building the table and scene are not the card's, so counting starts here and
        // TearDown expects zero.
        engine::SceneLookups::resetMisses();
    }
    void TearDown() override
    {
        EXPECT_EQ(engine::SceneLookups::missCount(), 0u);
        // Asked first, because Instance() is the accessor that would otherwise be used on a card
        // that is already gone.
        if (PopPlayerCard::hasInstance()) card()->removeFromParent();
        PopPlayerCard::releaseKept();
        scene_.reset();
        QX::ImagicDownManager::destroyInstance();
        TableTest::TearDown();
    }
    static PopPlayerCard* card() { return PopPlayerCard::Instance(); }
    // Picks the expression messages out of everything sent, as pairs of type and target in order
    // of sending.
    std::vector<std::pair<uint16_t, uint32_t>> expressions()
    {
        std::vector<std::pair<uint16_t, uint32_t>> out;
        for (const auto& s : link_.sent)
            if (s.main == 100 && s.sub == GameBase::kSubExpression && s.body.size() >= 6) {
                uint16_t type;
                uint32_t target;
                std::memcpy(&type, s.body.data(), 2);
                // The target follows the two-byte type without padding, so it sits at offset 2 and
                // is copied rather than read through a pointer that may be misaligned.
                std::memcpy(&target, s.body.data() + 2, 4);
                out.push_back({type, target});
            }
        return out;
    }
    std::vector<std::string> fetched_;
    engine::RefPtr<engine::Scene> scene_;
};

TEST_F(CardTest, InteractionGoesToTheShownPlayerOrFromTheOwnCardToEveryOther)
{
    struct Case {
        const char* name;
        bool self;
        std::vector<uint32_t> others;
        int type;
        std::vector<std::pair<uint16_t, uint32_t>> sent;
    };
    // On another player's card the list of others is ignored and the shown user 42 is the target.
    // On the own card the list is followed in its given order, 6 before 5. Type 7 sends nothing,
    // although user 42 is there to receive it.
    const Case cases[] = {
        {"another player's card", false, {5, 6}, 3, {{3, 42}}},
        {"own card, every other player in order", true, {6, 5}, 0, {{0, 6}, {0, 5}}},
        {"own card, nobody else", true, {}, 6, {}},
        {"no such interaction", false, {}, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The link keeps what earlier cases sent, so it is emptied before each one.
        link_.sent.clear();
        card()->setOtherUserID(c.others);
        card()->showIPInfo(c.self, "name", 42, 9, "http://h/42.png", nullptr);
        card()->interact(c.type);
        EXPECT_EQ(expressions(), c.sent);
    }
}

TEST_F(CardTest, CardShowsDiamondsOnlyToItsOwner)
{
    card()->showIPInfo(true, "Abcdefghijklmn", 42, 1234, "http://h/42.png", nullptr);
    // Looks the card up anew on each call, so the same helper reads the right one after the second
    // showIPInfo.
    auto text = [](const char* name) {
        return engine::SceneLookups::descendant<engine::ui::Text>(card()->card(), name)->getString();
    };
    EXPECT_EQ(text("PopZuanshi"), "1234");
    EXPECT_EQ(text("PopID"), "42");
    card()->showIPInfo(false, "Bob", 43, 1234, "http://h/43.png", nullptr);
    // Six stars for the four-digit 1234, so the mask does not give away the length of the number.
    EXPECT_EQ(text("PopZuanshi"), "******");
    EXPECT_EQ(text("PopName"), "Bob");
}

TEST_F(CardTest, APlayerWithoutAHeadUrlIsAskedForOnce)
{
    // With no URL there is nothing to download, so the table is asked for the user's information
    // instead.
    card()->showIPInfo(false, "name", 77, 0, "", nullptr);
    EXPECT_EQ(table_->infoRequests, std::vector<int>{77});
    EXPECT_TRUE(fetched_.empty());
    // A card opened with a URL needs no request, so the count stays at 1.
    card()->showIPInfo(false, "name", 77, 0, "http://h/77.png", nullptr);
    EXPECT_EQ(table_->infoRequests.size(), 1u);
}

TEST_F(CardTest, KickSendsTheShownUserAndClosesTheCard)
{
    card()->showIPInfo(false, "name", 42, 0, "http://h/42.png", nullptr);
    card()->ShowOrHideBtnTiRen(true);
    auto* kick = engine::SceneLookups::descendant<engine::ui::Widget>(card()->card(), "Button_tiren");
    ASSERT_TRUE(kick);
    // The click closes the card and with it the button. This reference keeps the button alive
    // until clickNode has returned.
    engine::RefPtr<engine::Node> keep(kick);
    engine::Engine::instance()->step(1.0);  // the pop-in ends
    ASSERT_TRUE(engine::Engine::instance()->eventDispatcher().clickNode(kick));
    EXPECT_EQ(link_.count(GameBase::kMainPrivate, GameBase::kSubUserLeaveRoom), 1u);
    EXPECT_EQ(card()->card(), nullptr);
    // A closed card has no shown user, which reads as 0.
    EXPECT_EQ(card()->shownUserId(), 0u);
}

TEST_F(CardTest, OpeningTheCardClosesTheConfirmBoxWithoutItsOperations)
{
    int calls = 0;
    // Both operations raise the same counter, so 0 at the end shows that neither of them ran.
    QX::PopScence::Instance()->showAccessPlane("sure?", [&] { ++calls; }, [&] { ++calls; });
    ASSERT_NE(QX::PopScence::Instance()->confirmBox(), nullptr);
    card()->showIPInfo(false, "name", 42, 0, "http://h/42.png", nullptr);
    EXPECT_EQ(QX::PopScence::Instance()->confirmBox(), nullptr);
    EXPECT_EQ(calls, 0);
}

}  // namespace
