// The screen manager's switching, back-key chain, loading view and overlays, on the booted client.

#include <functional>
#include <string>
#include <vector>

#include "ClientFixture.h"
#include "framework/game/GameScreens.h"
#include "framework/screen/PopScence.h"
#include "Main/QXLoadingView.h"
#include "Main/QXLogScence.h"
#include "Main/QXNetTipView.h"
#include "Main/QXPromptBox.h"
#include <rapidjson/document.h>

#include "hall/QXApplyAgent.h"
#include "club/QXClubScence.h"
#include "hall/QXCustomerService.h"
#include "hall/QXGameRecord.h"
#include "hall/QXNoticeUpdate.h"
#include "hall/QXShareGetCard.h"
#include "hall/QXUserInfo.h"
#include "hall/QXHomeScence.h"
#include "hall/QXJoinRoom.h"
#include "hall/QXLogonScence.h"
#include "hall/QXPrivateScenceQX.h"
#include "hall/QXTopUpScence.h"
#include "engine/services/AudioEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "framework/screen/NoticeMsg.h"
#include "framework/screen/PopScence.h"

namespace qxtest {
namespace {

using engine::SceneLookups;
using engine::ui::Button;
using engine::ui::Text;
using QX::NoticeMsg;
using QX::PopScence;

using ScreenManager = ClientFixture;

// Gives an empty string both when no box is open and when the box has no text node, so a
// comparison fails cleanly instead of reading through null.
std::string confirmText()
{
    auto* box = PopScence::Instance()->confirmBox();
    if (!box) return "";
    auto* t = SceneLookups::descendant<Text>(box, "AccessTxt");
    return t ? t->getString() : "";
}

// --- back key ---------------------------------------------------------------------------------

struct BackCase {
    const char* name;
    std::function<void(QXScenceManager&)> arrange;
    bool confirms;  // the exit confirmation opens
    // Name of a direct child of the root node. The test reads through the lookup result unchecked,
    // so it must name a screen that exists after the key press.
    const char* shownAfter;
};

// The back key asks before leaving on the sign-in, home and room creation screens, and the screen
// stays visible behind the question. On the records screen it steps back to the home without
// asking.
TEST_F(ScreenManager, BackKeyChainOnEachScreen)
{
    const std::vector<BackCase> cases = {
        {"sign-in", [](QXScenceManager& m) { m.InLogonScence(); }, true, "QXLogonScence"},
        {"home", [](QXScenceManager& m) { m.InHomeScence(); }, true, "QXHomeScence"},
        {"records go back to the hall",
         [](QXScenceManager& m) {
             m.InHomeScence();
             QXGameRecord::Instance()->Button_zhanji();
         },
         false, "QXHomeScence"},
        {"room creation open", [](QXScenceManager& m) {
             m.InHomeScence();
             QXPrivateScenceQX::Instance()->EnterScence();
         },
         true, "QXPrivateScenceQX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager's own HideAll leaves a confirmation open, so the popups are cleared here.
        // Otherwise the box from the sign-in case would still be found in the records case, which
        // expects none.
        PopScence::Instance()->HideAll();
        c.arrange(*manager);
        pressBack();
        EXPECT_EQ(PopScence::Instance()->confirmBox() != nullptr, c.confirms);
        if (c.confirms) {
            EXPECT_EQ(confirmText(), "确定要退出游戏吗？");
        }
        EXPECT_TRUE(manager->getRootNode()->getChildByName(c.shownAfter)->isVisible());
        // This extra check is tied to the case's label, so renaming the case would silently skip
        // it. The std::string makes it compare text and not pointers.
        if (std::string(c.name) == "records go back to the hall") {
            EXPECT_FALSE(QXGameRecord::Instance()->isVisible());
        }
    }
    // Asking is not leaving: after all the cases no exit status may have been set.
    EXPECT_FALSE(exitStatus.has_value());
}

// Backspace opens the same question as the default key of pressBack. Accepting it is what sets the
// exit status and ends the engine.
TEST_F(ScreenManager, ConfirmingTheExitEndsTheEngineWithStatusZero)
{
    pressBack(engine::KeyCode::Backspace);
    auto* ok = SceneLookups::descendant<Button>(PopScence::Instance()->confirmBox(), "Button_PopAccess");
    ASSERT_NE(ok, nullptr);
    seconds(0.5);
    ASSERT_TRUE(input().clickNode(ok));
    ASSERT_TRUE(exitStatus.has_value());
    EXPECT_EQ(*exitStatus, 0);
    EXPECT_TRUE(runtime->engine().isEnded());
}

TEST_F(ScreenManager, OtherKeysNeverReachTheChain)
{
    // The raw value 8 is not the engine's Backspace, which does open the question.
    pressBack(static_cast<engine::KeyCode>(8));
    pressBack(static_cast<engine::KeyCode>(0));
    EXPECT_EQ(PopScence::Instance()->confirmBox(), nullptr);
}

// --- HideAll ----------------------------------------------------------------------------------

TEST_F(ScreenManager, HideAllLeavesPopupsTopMessagesAndTheLogViewerAlone)
{
    // The home comes first because entering it runs HideAll; done later, it would close the panels
    // opened below before the call under test.
    manager->InHomeScence();
    QXTopUpScence::Instance()->button_showTop(1);
    QXJoinRoom::Instance()->EnterScence();
    QXPromptBox::Instance()->ShowPromptjiaru();
    manager->showLoadingView("iningRoom", 20, [] {});
    PopScence::Instance()->showAccessPlane("?", [] {});
    NoticeMsg::Instance()->ShowTopMsg("hello");
    QXLogScence::Instance()->EnterScence();

    manager->HideAll();

    for (engine::Node* n : std::vector<engine::Node*>{QXHomeScence::Instance(), QXTopUpScence::Instance(),
                                                      QXJoinRoom::Instance(), QXLogonScence::Instance(),
                                                      QXPromptBox::Instance()->box(), manager->loadingView()})
        EXPECT_FALSE(n->isVisible()) << n->describe();
    // Being invisible is not enough: a countdown that went on would run its callback after the
    // player had moved to another screen.
    EXPECT_FALSE(manager->loadingView()->isCounting());
    // From here on come the things that must survive. They lie above the screens and belong to no
    // single one, so a screen switch may not swallow a question or a message.
    EXPECT_NE(PopScence::Instance()->confirmBox(), nullptr);
    EXPECT_TRUE(NoticeMsg::Instance()->strip()->isVisible());
    EXPECT_EQ(NoticeMsg::Instance()->stripText()->getString(), "hello");
    EXPECT_TRUE(QXLogScence::Instance()->isVisible());
}

// The records are opened straight away, without the home, so the home seen afterwards can only
// come from GameBackScence, which must also put the records away.
TEST_F(ScreenManager, GameBackScenceShowsTheHome)
{
    QXGameRecord::Instance()->Button_zhanji();
    manager->GameBackScence();
    EXPECT_TRUE(QXHomeScence::Instance()->isVisible());
    EXPECT_FALSE(QXGameRecord::Instance()->isVisible());
    EXPECT_FALSE(QXLogonScence::Instance()->isVisible());
}

TEST_F(ScreenManager, HomeButtonsOpenTheirPanelsOutsideTheHall)
{
    struct Case {
        const char* under;  // null: anywhere in the home screen
        const char* button;
        // Taken once when the table is built and used through the whole loop, so the panel objects
        // have to survive each later entry into the home screen.
        engine::Node* panel;
    };
    const Case cases[] = {
        {nullptr, "Image_headbg", QXUserInfo::Instance()},
        {nullptr, "Image_moneyB", QXTopUpScence::Instance()},
        {nullptr, "Button_daili", QXApplyAgent::Instance()},
        {"Image_bottom", "Button_0", QXNoticeUpdate::Instance()},
        {"Image_bottom", "Button_1", QXCustomerService::Instance()},
        {"Image_bottom", "Button_2", QXGameRecord::Instance()},
        {"Image_bottom", "Button_3", QXShareGetCard::Instance()},
        {"Image_bottom", "Button_4", QXShareGetCard::Instance()},
        // Last: entering the home screen shows a club screen that was open again, over the buttons.
        {nullptr, "Button_JuLeBu", QXClubScence::Instance()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Entering the home again closes the panel of the case before. Button_3 and Button_4 both
        // open QXShareGetCard, so without this the second one would find it already visible and
        // prove nothing.
        manager->InHomeScence();
        ASSERT_FALSE(c.panel->isVisible());
        engine::Node* home = QXHomeScence::Instance();
        // The numbered buttons are searched for only below Image_bottom, which keeps a button of
        // the same name elsewhere in the home from being clicked instead.
        engine::Node* from = c.under ? SceneLookups::descendant(home, c.under) : home;
        ASSERT_TRUE(input().clickNode(SceneLookups::descendant(from, c.button)));
        // The contact lists show with their web reply.
        rapidjson::Document reply;
        // An empty object is enough: the two contact panels must show even when the reply carries
        // no entries.
        reply.Parse("{}");
        if (c.panel == QXApplyAgent::Instance()) QXApplyAgent::Instance()->HttpCallback(&reply);
        if (c.panel == QXCustomerService::Instance()) QXCustomerService::Instance()->HttpCallback(&reply);
        EXPECT_TRUE(c.panel->isVisible());
    }
    // Catches a node name that no longer matches the layout, even where the code that asked for it
    // carried on without the node.
    EXPECT_EQ(SceneLookups::missCount(), 0u);
}

TEST_F(ScreenManager, SignInAndHomePlayTheHallMusic)
{
    auto& audio = engine::AudioEngine::instance();
    audio.stopMusic();
    manager->InLogonScence();
    EXPECT_EQ(audio.currentMusic(), "GameQXMJ/sound/bgmusic1.mp3");
    // Stopped again so that the name read after entering the home cannot be left over from the
    // sign-in screen.
    audio.stopMusic();
    manager->InHomeScence();
    EXPECT_EQ(audio.currentMusic(), "GameQXMJ/sound/bgmusic1.mp3");
}

TEST_F(ScreenManager, ClubScreenReturnsWithTheHomeOnlyWhenHideAllHidIt)
{
    manager->InHomeScence();
    // First the opposite case: a club screen that was not open stays hidden when the home is
    // entered.
    EXPECT_FALSE(QXClubScence::Instance()->isVisible());
    QXClubScence::Instance()->EnterScence();
    manager->InHomeScence();  // HideAll hid it; entering the home brings it back
    EXPECT_TRUE(QXClubScence::Instance()->isVisible());
}

// --- network ----------------------------------------------------------------------------------

TEST_F(ScreenManager, NetworkCheckShowsTheTipOnlyWhenAsked)
{
    EXPECT_TRUE(manager->isNetWorkVisible(true));
    EXPECT_EQ(NoticeMsg::Instance()->tipView(), nullptr);
    phone.networkUp = false;
    // The silent call comes before the one that asks for the tip; in the other order the tip would
    // already be there and the null check would fail.
    EXPECT_FALSE(manager->isNetWorkVisible(false));
    EXPECT_EQ(NoticeMsg::Instance()->tipView(), nullptr);
    EXPECT_FALSE(manager->isNetWorkVisible(true));
    EXPECT_NE(NoticeMsg::Instance()->tipView(), nullptr);
    phone.networkUp = true;
    phone.missing.insert("getNetWorkState");
    EXPECT_FALSE(manager->isNetWorkVisible(false)) << "a phone that cannot answer is taken as offline";
}

// --- loading view -----------------------------------------------------------------------------

struct LoadingCase {
    const char* name;
    // Countdown length handed to showLoadingView; 0 shows the view with no time limit.
    float seconds;
    int hideAtTick;     // 0: never hidden by the test
    float restartWith;  // > -1: a second start right after the first, with this time and another callback
    int firstFiresAt;   // 0: never
    // Whether the view is still up after the 30 ticks of the loop. It stays only when no countdown
    // ended it and nobody hid it.
    bool viewShownAt30;
};

// A callback runs on the tick after its time is used up: 20 gives tick 21 and 1 gives tick 2. It
// runs once, and the view hides with it. A new start drops the earlier callback along with its
// countdown, even if the new start has no time of its own.
TEST_F(ScreenManager, LoadingViewTicks)
{
    const std::vector<LoadingCase> cases = {
        {"20 s runs on tick 21", 20, 0, -1, 21, false},
        {"1 s runs on tick 2", 1, 0, -1, 2, false},
        {"0 s never times out", 0, 0, -1, 0, true},
        {"hidden first never runs", 20, 10, -1, 0, false},
        // An earlier countdown must not survive a start without time.
        {"a 0 s start cancels the earlier countdown", 5, 0, 0, 0, true},
        {"a new time replaces the old", 5, 0, 10, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case such as "0 s never times out" leaves the view up, so each case begins by hiding
        // it.
        manager->hideLoadingView();
        std::vector<int> firstRuns, secondRuns;
        int tick = 0;
        // The callback refers to the loop's counter, so it records the tick during which it runs
        // and not the 0 that held when it was made.
        manager->showLoadingView("iningRoom", c.seconds, [&] { firstRuns.push_back(tick); });
        if (c.restartWith > -1)
            manager->showLoadingView("NetOut", c.restartWith, [&] { secondRuns.push_back(tick); });
        for (tick = 1; tick <= 30; ++tick) {
            ticks(1);
            // Hiding comes after tick 10 has run, well before tick 21, where the 20 s countdown
            // would have fired.
            if (tick == c.hideAtTick) manager->hideLoadingView();
        }
        // Comparing the whole list also proves that the callback did not run again on a later
        // tick.
        if (c.firstFiresAt)
            EXPECT_EQ(firstRuns, std::vector<int>{c.firstFiresAt});
        else
            EXPECT_TRUE(firstRuns.empty());
        // For the restart with 10 the second callback is due on tick 11, while the first, once due
        // on tick 6, stays silent. The value -1 means no restart and passes both of these checks
        // by.
        if (c.restartWith > 0) {
            EXPECT_EQ(secondRuns, std::vector<int>{int(c.restartWith) + 1});
        }
        if (c.restartWith == 0) {
            EXPECT_TRUE(secondRuns.empty());
        }
        EXPECT_EQ(manager->loadingView()->isVisible(), c.viewShownAt30);
    }
}

// The start made inside the callback must not be undone when that callback returns. The first time
// of 2 runs out on tick 3; the new time of 3 counts from there and runs out four ticks later, on
// tick 7.
TEST_F(ScreenManager, LoadingCallbackMayStartTheViewAgainWithANewCallback)
{
    std::vector<std::string> runs;
    int tick = 0;
    manager->showLoadingView("iningGame", 2, [&] {
        runs.push_back("first@" + std::to_string(tick));
        // The inner callback refers to the test's own variables, so it stays valid even if the
        // outer callback is discarded by this call.
        manager->showLoadingView("NetOut", 3, [&] { runs.push_back("second@" + std::to_string(tick)); });
    });
    for (tick = 1; tick <= 12; ++tick) ticks(1);
    EXPECT_EQ(runs, (std::vector<std::string>{"first@3", "second@7"}));
    EXPECT_FALSE(manager->loadingView()->isVisible());
}

TEST_F(ScreenManager, LoadingLabelShowsTheScriptTextOrTheMissingKeyText)
{
    // With a time of 0 no countdown runs, so a null callback is acceptable and only the label
    // matters.
    manager->showLoadingView("iningRoom", 0, nullptr);
    EXPECT_EQ(manager->loadingView()->label()->getString(), "正在进入房间...");
    manager->showLoadingView("NoSuchKey", 0, nullptr);
    EXPECT_EQ(manager->loadingView()->label()->getString(), "NoSuchKey Can't Find ScriptConstValue");
}

TEST_F(ScreenManager, EachStartSpinsTheIconOnceAndHidingStopsIt)
{
    engine::Node* icon = SceneLookups::descendant(manager->loadingView(), "loading");
    ASSERT_NE(icon, nullptr);
    manager->showLoadingView("iningRoom", 20, nullptr);
    manager->showLoadingView("iningGame", 0, nullptr);
    // The second start comes without a hide in between. Two running actions would mean that the
    // spins add up and the icon turns faster with each start.
    EXPECT_EQ(icon->getNumberOfRunningActions(), 1u);
    manager->hideLoadingView();
    EXPECT_EQ(icon->getNumberOfRunningActions(), 0u);
}

// --- prompt box, network tip, log viewer ------------------------------------------------------

TEST_F(ScreenManager, PromptTopUpClosesCreationAndJoinThenOpensTheDiamondShop)
{
    manager->InHomeScence();
    QXPrivateScenceQX::Instance()->EnterScence();
    QXJoinRoom::Instance()->EnterScence();
    auto* box = QXPromptBox::Instance();
    // The box serves both room creation and joining, with one picture for each; only the one that
    // fits the call may be visible.
    box->ShowPromptchuangjian();
    EXPECT_TRUE(box->createPicture()->isVisible());
    EXPECT_FALSE(box->joinPicture()->isVisible());
    // One click has to do four things: close the box, close both screens opened above, and open
    // the shop on tab 1.
    ASSERT_TRUE(input().clickNode(SceneLookups::descendant(box->box(), "Button_chongzhi")));
    EXPECT_FALSE(box->box()->isVisible());
    EXPECT_FALSE(QXPrivateScenceQX::Instance()->isVisible());
    EXPECT_FALSE(QXJoinRoom::Instance()->isVisible());
    EXPECT_TRUE(QXTopUpScence::Instance()->isVisible());
    EXPECT_EQ(QXTopUpScence::Instance()->currentTab(), 1);
}

TEST_F(ScreenManager, NetworkTipShowsOnlyItsRetryButton)
{
    int back = 0, retry = 0;
    auto tip = QXNetTipView::create([&] { ++back; }, [&] { ++retry; });
    // Creating the tip does not place it on screen; whoever creates it adds it here and also has
    // to remove it.
    manager->addNodeScenceManager(tip.get(), QXScenceManager::kZPrompt);
    auto* b1 = SceneLookups::descendant(tip->sceneRoot(), "Button_1");
    auto* b2 = SceneLookups::descendant(tip->sceneRoot(), "Button_2");
    EXPECT_FALSE(b1->isVisible());
    EXPECT_TRUE(b2->isVisible());
    EXPECT_TRUE(input().clickNode(b2));
    // The click is tried before back is read, so this fails only if the hidden button both took
    // the click and ran its callback.
    EXPECT_FALSE(input().clickNode(b1) && back);
    EXPECT_EQ(retry, 1);
    EXPECT_EQ(back, 0);
    EXPECT_NE(tip->getParent(), nullptr);  // the tip does not remove itself
}

TEST_F(ScreenManager, LogViewerHidesTheOpenButtonWhileShownAndListsTheLastLinesItIsHanded)
{
    auto open = manager->createShowLog();
    manager->addNodeScenceManager(open.get(), 0);
    EXPECT_EQ(open->getTitleText(), "打开日志");
    ASSERT_TRUE(input().clickNode(open.get()));
    EXPECT_TRUE(QXLogScence::Instance()->isVisible());
    EXPECT_FALSE(open->isVisible());
    auto* log = QXLogScence::Instance();
    // Items are cast to Text without a check and the index is used as it is, so the item count is
    // asserted before the lines are read.
    auto lineText = [log](std::size_t i) { return static_cast<engine::ui::Text*>(log->list()->getItem(ptrdiff_t(i)))->getString(); };
    log->AddLog("first");
    log->AddLog("second");
    ASSERT_EQ(log->list()->getItemCount(), 2u);
    EXPECT_EQ(lineText(0), "first");
    EXPECT_EQ(lineText(1), "second");
    for (std::size_t i = 0; i < QXLogScence::kMaxLines; ++i) log->AddLog("line " + std::to_string(i));
    ASSERT_EQ(log->list()->getItemCount(), QXLogScence::kMaxLines) << "only the last lines are kept";
    EXPECT_EQ(lineText(0), "line 0");
    // Clearing empties the list but leaves the viewer open, since its close button is still
    // clicked afterwards.
    auto* clear = SceneLookups::descendant(log, "Button_clear");
    ASSERT_TRUE(input().clickNode(clear));
    EXPECT_TRUE(log->list()->getItems().empty());
    ASSERT_TRUE(input().clickNode(SceneLookups::descendant(QXLogScence::Instance(), "Button_close")));
    EXPECT_FALSE(QXLogScence::Instance()->isVisible());
    // Closing the viewer has to bring the open button back, or the log could not be opened a
    // second time.
    EXPECT_TRUE(open->isVisible());
}

// A question such as "dismiss the room?" can still be answered no: Cancel closes it and does nothing.
TEST_F(ScreenManager, AConfirmationOffersCancelBesideOk)
{
    int accepted = 0;
    // The question is raised through GameScreens and then found as the confirm box of PopScence,
    // so both lead to the same popup.
    QX::GameScreens::get().confirm("?", [&] { ++accepted; });
    engine::Node* box = QX::PopScence::Instance()->confirmBox();
    ASSERT_NE(box, nullptr);
    auto* cancel = SceneLookups::descendant<engine::ui::Button>(box, "Button_PopCancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isVisible());
    seconds(0.5);
    input().clickNode(cancel);
    // The callback belongs to OK alone; Cancel may not run it.
    EXPECT_EQ(accepted, 0);
}

}  // namespace
}  // namespace qxtest
