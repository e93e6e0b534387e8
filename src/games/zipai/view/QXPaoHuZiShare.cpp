// Around the zipai table's game: voice talk by the held talk button, the share chooser (the WeChat
// invitation, the copied room text, a screenshot of a result) and the rules panel.

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Widget.h"
#include "framework/account/UserInfo.h"
#include "framework/device/JniFun.h"
#include "framework/device/YvVoiceManager.h"
#include "framework/game/GameScreens.h"
#include "framework/web/WebSettings.h"
#include "framework/wechat/MissionWeiXin.h"
#include "games/zipai/view/QXPaoHuZiGameScence.h"
#include "kit/sound/SoundFun.h"
#include "kit/util/ScriptData.h"

namespace PaoHuZi {

using engine::Node;
using engine::SceneLookups;

using utility::fillInTurn;

// --- voice talk ---

void QXPaoHuZiGameScence::LoadAnimation()
{
    if (talking_) talking_->removeFromParent();
    talking_ = engine::SceneReader::instance().load(kRecordingFile);
    talking_->setPosition(640, 360);
    talking_->setVisible(true);
    addChild(talking_.get(), 5000);
    // The timeline is loaded apart from the node, so it has to be run on the node to move it. The
    // node stays up until the overlay hook is called with false.
    auto timeline = engine::SceneReader::instance().loadTimeline(kRecordingFile);
    talking_->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
}

// The first touch with a local player present builds the talk button and its hooks; that touch and
// later ones are passed on to it. The hooks capture `this`, so the button object must not outlive
// the table.
void QXPaoHuZiGameScence::QXMJButton_TalkAll(engine::ui::Widget::TouchEventType type)
{
    if (!getSelfGamePlayer()) return;
    if (!talk_) {
        QX::TalkButton::Hooks hooks;
        // Clearing the pointer, besides detaching the node, is what lets the look hook tell that
        // nothing is showing.
        hooks.overlay = [this](bool shown) {
            if (shown) return LoadAnimation();
            if (talking_) talking_->removeFromParent();
            talking_ = nullptr;
        };
        hooks.look = [this](bool cancelling) {
            if (!talking_) return;
            if (Node* on = SceneLookups::child(talking_.get(), "Sprite_1")) on->setVisible(!cancelling);
            if (Node* off = SceneLookups::child(talking_.get(), "Sprite_3")) off->setVisible(cancelling);
        };
        hooks.playedHere = [this] { showTalkFileAction(0); };
        // The player is checked again and the chair read here because the clip is sent later than
        // the touch that built the hook, when the seat may have changed.
        hooks.send = [this](const std::string& clip) {
            if (getSelfGamePlayer()) sendTalkFile(getSelfChairID(), clip);
        };
        talk_ = std::make_unique<QX::TalkButton>(std::move(hooks));
    }
    talk_->touch(type, SceneLookups::descendant<engine::ui::Widget>(root_.get(), "Button_talk"));
}

// The clip's animation on a seat for four seconds.
void QXPaoHuZiGameScence::showTalkFileAction(int view)
{
    if (QXPaoHuZiPlayer* s = seat(view)) s->showTalkFileAction();
}

// --- sharing ---

int QXPaoHuZiGameScence::playersPresent() const
{
    int n = 0;
    for (uint16_t c = 0; c < kChairs; ++c) n += getPlayerByChairID(c) != nullptr;
    return n;
}

// Builds the chooser once and leaves it hidden, so its callers show it themselves. The button
// actions read `room_` and the player count when clicked, not when bound, so a panel built for one
// room also serves the next.
void QXPaoHuZiGameScence::LoadSharePanel()
{
    if (share_) return;
    share_ = engine::SceneReader::instance().load(kShareFile);
    share_->setPosition(640, 360);
    share_->setTag(0);
    share_->setVisible(false);
    addChild(share_.get(), 22);
    // A button missing from the scene file is skipped. The action is moved into the listener,
    // which goes on living after this method has returned.
    auto bind = [this](const char* name, std::function<void()> fn) {
        if (auto* b = SceneLookups::descendant<engine::ui::Widget>(share_.get(), name)) {
            b->setTouchEnabled(true);
            b->addClickEventListener([fn = std::move(fn)](engine::Ref*) { fn(); });
        }
    };
    bind("Button_exit", [this] {
        SoundFun::Instance()->playButtonEffect();
        share_->setVisible(false);
        share_->setTag(0);
    });
    // Over a result its picture is shared, else the invitation to the room.
    auto choose = [this](int pictureTag, int target) {
        if ((result_ && result_->isVisible()) || roomEndShown()) {
            Button_WeiXinImagic(pictureTag);
            return;
        }
        share_->setVisible(false);
        WeixinShare(room_, playersPresent(), target);
    };
    // `choose` is a local, so each button keeps its own copy. Here a result goes out as
    // screenshot.png and an invitation to target 0; the next button uses screenshot_XL.png and
    // target 1.
    bind("Button_haoyou", [choose] { choose(0, 0); });
    bind("Button_xianliao", [choose] { choose(2, 1); });
    bind("Button_fuzhi", [this] {
        share_->setVisible(false);
        ShareRoomInfo(room_, playersPresent());
    });
    // The shared chooser hides its copy button from tables that have no room text to copy.
    if (Node* copy = SceneLookups::descendant(share_.get(), "Button_fuzhi")) copy->setVisible(true);
}

// Also puts the room number on the clipboard when there is a room, which `openShare` does not do.
void QXPaoHuZiGameScence::shareGame()
{
    SoundFun::Instance()->playButtonEffect();
    if (haveRoom_) QX::JniFun::setClipboard(std::to_string(room_.dwRoomNum).c_str());
    LoadSharePanel();
    share_->setVisible(true);
}

void QXPaoHuZiGameScence::openShare()
{
    SoundFun::Instance()->playButtonEffect();
    LoadSharePanel();
    share_->setVisible(true);
}

std::string QXPaoHuZiGameScence::ShareTitle(const CMD_GF_Private_Room_Info& room) const
{
    return fillInTurn(utility::getScriptString(look_.shareTitleKey), {std::to_string(room.dwRoomNum)});
}

// The five values fill the script text in turn, so their order has to match its placeholders. A
// pay type other than 0, 1 or 3 still passes an empty string, which keeps the later values in
// their places.
std::string QXPaoHuZiGameScence::ShareDescription(const CMD_GF_Private_Room_Info& room, int present)
{
    const char* payKey = room.cbPayType == 0 ? "PHZPayTypeFZ" : room.cbPayType == 1 ? "PHZPayTypeAA"
                         : room.cbPayType == 3                        ? "PHZPayTypeDYJ"
                                                                      : nullptr;
    std::string base;
    static constexpr struct {
        uint32_t bit;
        const char* value;
    } kBase[] = {{0x2, "1"}, {0x4, "2"}, {0x8, "3"}, {0x10, "5"}};
    // The first listed bit that is set wins: a rule value of 0xC has both 0x4 and 0x8 and gives
    // "2". With none of the four bits the base stays empty.
    for (const auto& b : kBase)
        if (room.bGameRuleIdex & b.bit) {
            base = b.value;
            break;
        }
    const int free = kChairs - present;
    return fillInTurn(utility::getScriptString("WeiXinSharDesPaohuzi"),
                      {payKey ? utility::getScriptString(payKey) : std::string(), base, std::to_string(room.dwPlayTotal),
                       std::to_string(present), std::to_string(free > 0 ? free : 0)});
}

void QXPaoHuZiGameScence::WeixinShare(const CMD_GF_Private_Room_Info& room, int present, int target)
{
    SoundFun::Instance()->playButtonEffect();
    const std::string title = ShareTitle(room);
    const std::string description = ShareDescription(room, present);
    // Two 32-bit numbers of up to ten digits need at most 35 characters and the closing zero, so
    // 80 bytes hold the query.
    char query[80];
    std::snprintf(query, sizeof query, "roomid=%u&UserID=%u", room.dwRoomNum, UserInfo::Instance()->getUserID());
    const std::string link = QX::WebSettings::baseUrl() + "/mycenterusers/Download.aspx?" + query;
    engine::log("%s, %s", title.c_str(), description.c_str());
    MissionWeiXin::Instance()->shareUrlWeiXin(link, title, description, 0, target);
}

void QXPaoHuZiGameScence::ShareRoomInfo(const CMD_GF_Private_Room_Info& room, int present)
{
    SoundFun::Instance()->playButtonEffect();
    const std::string text = ShareTitle(room) + ShareDescription(room, present) + utility::getScriptString("CopyTips1");
    engine::log("string=%s", text.c_str());
    QX::JniFun::setClipboard(text.c_str());
    QX::GameScreens::get().topMessageScript("CopySucceedRoomInfo");
}

// The picture goes out once the capture has written it, never before.
void QXPaoHuZiGameScence::Button_WeiXinImagic(int tag)
{
    // Hidden before the capture so that the chooser does not cover the result in the picture.
    if (share_) share_->setVisible(false);
    const std::string file = tag == 2 ? "screenshot_XL.png" : "screenshot.png";
    // The callback captures nothing of the scene, so it does not depend on the table still being
    // there when it runs.
    engine::captureScreen(
        [](bool ok, const std::string& path) {
            if (!ok) {
                engine::log("QXPaoHuZiGameScence::Button_WeiXinImagic: no screenshot, nothing shared");
                return;
            }
            MissionWeiXin::Instance()->shareScreenWeiXin(path, 0);
        },
        file);
}

void QXPaoHuZiGameScence::openHelp()
{
    SoundFun::Instance()->playButtonEffect();
    // `help` lets go at the end of this statement, so the scene's child list has to keep the
    // panel. A null result adds nothing.
    if (auto help = QX::GameScreens::get().createHelp(look_.helpId)) addChild(help.get(), 20);
}

}  // namespace PaoHuZi
