// Sharing from the mahjong table: the chooser of WeChat friends or XianLiao, and a screenshot of the
// round result or the room end. The picture is shared once the capture has written it, never before.

#include <cstdio>

#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/Log.h"
#include "engine/ui/Widget.h"
#include "framework/device/JniFun.h"
#include "framework/account/UserInfo.h"
#include "framework/web/WebSettings.h"
#include "framework/wechat/MissionWeiXin.h"
#include "games/mahjong/model/QXMJRules.h"
#include "games/mahjong/view/QXMJGameScence.h"
#include "kit/sound/SoundFun.h"
#include "kit/util/ScriptData.h"

namespace QXMJ {

using engine::Node;
using engine::SceneLookups;

using utility::fillInTurn;

// Builds the chooser once and leaves it hidden; openShare calls this each time and then shows it.
void QXMJGameScence::LoadSharePanel()
{
    if (share_) return;
    share_ = engine::SceneReader::instance().load(kShareFile);
    share_->setPosition(640, 360);
    share_->setTag(0);
    share_->setVisible(false);
    addChild(share_.get(), 70);
    auto bind = [this](const char* name, std::function<void()> fn) {
        if (auto* b = SceneLookups::descendant<engine::ui::Widget>(share_.get(), name))
            b->addClickEventListener([fn = std::move(fn)](engine::Ref*) { fn(); });
    };
    bind("Button_exit", [this] { share_->setVisible(false); });
    // Over a result the picture of it is shared, else the invitation to the room.
    auto choose = [this](int pictureTag, int target) {
        // A visible round result, a room end or missing room info leads to the picture. The last
        // test also guards the call below, which reads *roomInfo_.
        if ((result_ && result_->isVisible()) || roomEndShown() || !roomInfo_) {
            Button_WeiXinImagic(pictureTag);
            return;
        }
        share_->setVisible(false);
        WeixinShare(*roomInfo_, int(players().size()), model_->kind(), target);
    };
    // The first number picks the screenshot's file name, the second is the target handed on with
    // the invitation.
    bind("Button_haoyou", [choose] { choose(0, 0); });
    bind("Button_xianliao", [choose] { choose(2, 1); });
}

// The values go in the order the script text takes them: room number, rounds in total, players
// present, seats free. With four seats and three players the last is 1, and it never drops below
// 0.
std::string QXMJGameScence::InviteTitle(const CMD_GF_Private_Room_Info& room, int present, uint16_t kind)
{
    const int free = SeatsOfKind(kind) - present;
    return fillInTurn(utility::getScriptString("WeiXinSharTitle"),
                      {std::to_string(room.dwRoomNum), std::to_string(room.dwPlayTotal), std::to_string(present),
                       std::to_string(free > 0 ? free : 0)});
}

std::string QXMJGameScence::InviteDescription(const CMD_GF_Private_Room_Info& room, uint16_t kind)
{
    const std::string gameKey = "QXGameType" + std::to_string(room.bGameTypeIdex);
    const std::string game = utility::getScriptString(gameKey);
    // A pay type without a text of its own says nothing, and the rules stay in their place.
    const char* payKey = room.cbPayType == 0 ? "MJPayTypeFZ" : room.cbPayType == 1 ? "MJPayTypeAA"
                         : room.cbPayType == 3                        ? "MJPayTypeDYJ"
                                                                      : nullptr;
    std::string rules;
    // Each line ends with a comma, the last one too: rules A and B become "A,B,".
    for (const std::string& line : RuleLines({kind, room.bGameRuleIdex})) rules += line + ",";
    return fillInTurn(utility::getScriptString("WeiXinSharDes"),
                      {game, payKey ? utility::getScriptString(payKey) : std::string(), rules});
}

// Puts the room number on the clipboard, then shares a link that carries the room number and this
// user's id. The caller must have room info to pass in.
void QXMJGameScence::WeixinShare(const CMD_GF_Private_Room_Info& room, int present, uint16_t kind, int target)
{
    QX::JniFun::setClipboard(std::to_string(room.dwRoomNum).c_str());
    SoundFun::Instance()->playButtonEffect();
    const std::string title = InviteTitle(room, present, kind);
    const std::string description = InviteDescription(room, kind);
    // Two ten-digit numbers and the names around them take 35 characters, well within the 80;
    // snprintf would cut a longer text, not run over.
    char query[80];
    std::snprintf(query, sizeof query, "roomid=%u&UserID=%u", room.dwRoomNum, UserInfo::Instance()->getUserID());
    const std::string link = QX::WebSettings::baseUrl() + "/mycenterusers/Download.aspx?" + query;
    engine::log("%s, %s", title.c_str(), description.c_str());
    MissionWeiXin::Instance()->shareUrlWeiXin(link, title, description, 0, target);
}

// Inviting makes sense only while a seat is free and no round is being played. A replay, an ended
// room or one without room info never shows the button.
bool QXMJGameScence::isShowBtnShare() const
{
    if (!roomInfo_ || replay_ || roomEndInfo_) return false;
    if (int(players().size()) >= model_->seats()) return false;
    return model_->gameState() != GameState::Playing;
}

// Sets whether the share button shows but only reads the ready button, so it has to run after the
// ready button has been shown or hidden.
void QXMJGameScence::UpdateBtnReadyAndShare()
{
    Node* ready = SceneLookups::child(root_.get(), "Button_ready");
    Node* share = SceneLookups::child(root_.get(), "Button_share");
    if (!ready || !share) return;
    share->setVisible(isShowBtnShare());
    // Alone, a button stands in the middle; together, each at its own place.
    const bool both = ready->isVisible() && share->isVisible();
    // The tag holds the button's x for the case that both show: a tag of 400 puts it at 400, while
    // a lone button goes to 640.
    ready->setPositionX(both ? float(ready->getTag()) : 640.0f);
    share->setPositionX(both ? float(share->getTag()) : 640.0f);
}

void QXMJGameScence::openShare()
{
    LoadSharePanel();
    share_->setVisible(true);
}

void QXMJGameScence::Button_WeiXinImagic(int tag)
{
    // The chooser is hidden before the capture, so that it does not cover the result in the
    // picture.
    if (share_) share_->setVisible(false);
    const std::string file = tag == 2 ? "screenshot_XL.png" : "screenshot.png";
    // The callback captures nothing of the table, so it can still run after the scene is gone. A
    // failed capture is logged and shares nothing.
    engine::captureScreen(
        [](bool ok, const std::string& path) {
            if (!ok) {
                engine::log("QXMJGameScence::Button_WeiXinImagic: no screenshot, nothing shared");
                return;
            }
            MissionWeiXin::Instance()->shareScreenWeiXin(path, 0);
        },
        file);
}

}  // namespace QXMJ
