// The client boots headless to the sign-in screen: every screen and overlay built once, in order
// and at its z-order, only the sign-in screen on show, and no scene-description look-up missed.

#include <string>
#include <vector>

#include "ClientFixture.h"
#include "engine/services/Log.h"
#include "Main/QXGame.h"
#include "Main/QXLoadingView.h"
#include "Main/QXLogScence.h"
#include "Main/QXPromptBox.h"
#include "framework/missions/LoginServerSetting.h"
#include "hall/QXLogonScence.h"
#include "framework/screen/NoticeMsg.h"
#include "framework/screen/PopScence.h"

namespace qxtest {
namespace {

using Boot = ClientFixture;

struct Expected {
    const char* type;
    int z;
};

// The order of creation with each z-order.
const std::vector<Expected> kScreens = {
    {"QXGameManager", 0},   {"QXHomeScence", -2},      {"QXLogonScence", 0},   {"QXUserInfo", 0},
    {"QXPrivateScenceQX", 0}, {"QXClubScence", 0},     {"QXGameRecord", 0},    {"QXTopUpScence", 0},
    {"QXShareGetCard", 0},  {"QXApplyAgent", 0},       {"QXNoticeUpdate", 0},  {"QXCustomerService", 0},
    {"QXJoinRoom", 0},      {"QXSetScence", 0},        {"PopScence", 0},       {"QXLoadingView", 0},
    {"NoticeMsg", 0},       {"QXLogScence", 0},        {"QXPromptBox", 1},     {"QXUpdateVersions", 2},
};

// Whether a screen shows anything: the holders of boxes and messages are visible nodes that show
// something only while a box or message is open.
bool shows(const engine::Node* n)
{
    std::string t = n->typeName();
    if (t == "QXGameManager") return n->getChildrenCount() != 0;
    if (t == "PopScence") return QX::PopScence::Instance()->confirmBox() != nullptr;
    if (t == "NoticeMsg") {
        auto* m = QX::NoticeMsg::Instance();
        return m->strip()->isVisible() || m->tipView();
    }
    if (t == "QXPromptBox") return QXPromptBox::Instance()->box()->isVisible();
    return n->isVisible();
}

TEST_F(Boot, OnlyTheSignInScreenShowsAndEveryOtherScreenExistsHidden)
{
    engine::Node* root = manager->getRootNode();
    ASSERT_NE(root, nullptr);
    const auto& children = root->getChildren();
    ASSERT_EQ(children.size(), kScreens.size());
    for (size_t i = 0; i < kScreens.size(); ++i) {
        SCOPED_TRACE(kScreens[i].type);
        EXPECT_STREQ(children[i]->typeName(), kScreens[i].type);
        EXPECT_EQ(children[i]->getLocalZOrder(), kScreens[i].z);
        EXPECT_EQ(shows(children[i].get()), std::string(kScreens[i].type) == "QXLogonScence");
    }
    EXPECT_EQ(engine::SceneLookups::missCount(), 0u) << [] {
        std::string s;
        for (auto& m : engine::SceneLookups::misses()) s += m.file + ": " + m.name + "\n";
        return s;
    }();
}

void showAll(engine::Node* n)
{
    n->setVisible(true);
    for (const auto& c : n->getChildren()) showAll(c.get());
}

// The build draws every picture the screens name: with every node of every screen shown, one
// frame loads each picture and not one is missing (a missing one would draw as a labelled box).
TEST_F(Boot, EveryPictureOfEveryScreenIsThere)
{
    engine::ScopedLogCapture logs;
    showAll(manager->getRootNode());
    runtime->frame(1.0 / 60);
    for (const std::string& line : logs.lines())
        EXPECT_EQ(line.find("missing picture"), std::string::npos) << line;
}

TEST_F(Boot, LaunchSetsUpTheEngineAndReadsTheTables)
{
    auto& e = runtime->engine();
    EXPECT_EQ(e.getViewName(), "GameBase");
    EXPECT_FALSE(e.isDisplayStats());
    EXPECT_DOUBLE_EQ(e.getAnimationInterval(), 1.0 / 60);
    auto* game = dynamic_cast<QXGame*>(e.getRunningScene()->getChildByName("QXGame"));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->manager(), manager);
    EXPECT_TRUE(game->isKeyboardEnabled());
    EXPECT_EQ(game->getTouchMode(), engine::Layer::TouchMode::AllAtOnce);
    EXPECT_TRUE(ScriptData::Instance()->hasValue("UseWidth"));
    EXPECT_TRUE(ScriptData::Instance()->hasString("HomeExitKeyBack"));
    EXPECT_TRUE(SoundFun::Instance()->isButtonEffectOn());
    // The background holder is the layer's first child, behind the screen manager's root.
    ASSERT_GE(game->getChildrenCount(), 2u);
    EXPECT_EQ(game->getChildren()[0]->getName(), "LoginBgHolder");
    EXPECT_EQ(game->getChildren()[1].get(), manager->getRootNode());
    EXPECT_TRUE(std::filesystem::is_directory(writable + "QXLog"));
}

TEST_F(Boot, BackgroundAndForegroundStopAndRestartTheAnimation)
{
    runtime->enterBackground();
    EXPECT_FALSE(runtime->engine().isAnimating());
    runtime->enterForeground();
    EXPECT_TRUE(runtime->engine().isAnimating());
    EXPECT_FALSE(exitStatus.has_value());
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

struct LoginHostCase {
    const char* setting;
    const char* host;
    uint16_t port;
};

class LoginHost : public ClientFixture, public ::testing::WithParamInterface<LoginHostCase> {
protected:
    LoginHost() { loginHost = GetParam().setting; }
};

TEST_P(LoginHost, TheSettingNamesTheHostAndMaybeAPort)
{
    EXPECT_EQ(missions::LoginServerHost(), GetParam().host);
    EXPECT_EQ(missions::LoginServerPort(), GetParam().port);
    missions::SetLoginServer("127.0.0.1", 8200);  // process-wide: the default again for the next test
}

INSTANTIATE_TEST_SUITE_P(Settings, LoginHost,
                         ::testing::Values(LoginHostCase{"10.0.0.7", "10.0.0.7", 8200},
                                           LoginHostCase{"127.0.0.1:39211", "127.0.0.1", 39211},
                                           LoginHostCase{"127.0.0.1:0", "127.0.0.1", 8200},
                                           LoginHostCase{"127.0.0.1:70000", "127.0.0.1", 8200},
                                           LoginHostCase{"127.0.0.1:8x", "127.0.0.1", 8200},
                                           LoginHostCase{"::1", "::1", 8200}));

}  // namespace
}  // namespace qxtest
