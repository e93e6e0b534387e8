/*
 * Lets the player type a six-digit room number, asks the login server which game server holds that
 * room, and passes the answer to the private-room flow to enter it. labels_, buffer_ and count_
 * describe the same typed digits and change together. If the flow reports a room where play has
 * begun, a confirmation with creator, round count and rules replaces the number pad; agreeing
 * repeats the server query with the stored number. Creator name and picture come from two separate
 * queries and are filled in as they arrive.
 */
#include "hall/QXJoinRoom.h"

#include <cstdlib>
#include <cstring>

#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "framework/account/UserInfo.h"
#include "framework/game/GameScreens.h"
#include "framework/log/QXLog.h"
#include "framework/picture/ImagicDownManager.h"
#include "hall/HallLinks.h"
#include "kit/ui/PictureRefresh.h"
#include "kit/util/PictureName.h"
#include "kit/util/GbkText.h"
#include "kit/util/TextUtil.h"

using engine::Node;
using engine::SceneLookups;
using engine::ui::Button;
using engine::ui::Text;
using engine::ui::TextAtlas;

namespace {

QX::GameScreens& screens() { return QX::GameScreens::get(); }

// Missing nodes are ignored, so build can pass lookup results on unchecked.
void onClick(Node* n, std::function<void()> f)
{
    auto* w = dynamic_cast<engine::ui::Widget*>(n);
    if (!w) return;
    w->setTouchEnabled(true);
    w->addClickEventListener([f = std::move(f)](engine::Ref*) { f(); });
}

QX::QXPrivateScenceBase* flow() { return QX::QXPrivateScenceBase::get(); }

}  // namespace

// The panel starts hidden and registers as the flow's room info sink, which is how PrivateRoomInfo
// below gets called.
QXJoinRoom::QXJoinRoom() : QX::ScenePanel(kSceneFile, true)
{
    setName("QXJoinRoom");
    build();
    setVisible(false);
    if (auto* f = flow()) f->setRoomInfoMissionSink(this);
}

QXJoinRoom::~QXJoinRoom()
{
    if (player_) player_->setMissionSink(nullptr);
    if (account_) account_->setMissionSink(nullptr);
}

void QXJoinRoom::build()
{
    Node* root = sceneRoot();
    for (const char* exit : {"Button_Exit1", "Button_Exit2"})
        onClick(SceneLookups::descendant<Button>(root, exit), [this] {
            screens().playButtonSound();
            hideAll();
        });
    Node* pad = SceneLookups::descendant(root, "Panel_2");
    onClick(SceneLookups::child<Button>(pad, "Button_reset"), [this] {
        screens().playButtonSound();
        Button_JoinNumReset();
    });
    onClick(SceneLookups::child<Button>(pad, "Button_del"), [this] {
        screens().playButtonSound();
        Button_JoinNumDel();
    });
    // No click sound is played here, unlike for the other buttons, because SetNumberBatton plays
    // it itself.
    for (int d = 0; d <= 9; ++d)
        onClick(SceneLookups::child<Button>(pad, "Button_" + std::to_string(d)), [this, d] { SetNumberBatton(d); });
    Node* digits = SceneLookups::descendant(root, "Panel_1");
    for (int i = 0; i < 6; ++i) {
        labels_[size_t(i)] = SceneLookups::child<TextAtlas>(digits, "AtlasLabel_" + std::to_string(i));
        if (labels_[size_t(i)]) {
            labels_[size_t(i)]->setString("0");
            labels_[size_t(i)]->setVisible(false);
        }
    }

    tips_ = engine::SceneFile::load(kTipsFile);
    tips_->setVisible(false);
    tips_->setPosition(640, 360);
    // Attached to this panel rather than to sceneRoot, so PrivateRoomInfo can hide the pad and
    // leave the confirmation visible.
    addChild(tips_.get());
    // Shared by the backdrop and the cancel button; setting Type_None withdraws the entry type
    // that PrivateRoomInfo set.
    auto cancel = [this] {
        screens().playButtonSound();
        tips_->setVisible(false);
        if (auto* f = flow()) f->setInRoomType(QX::QXPrivateScenceBase::Type_None);
    };
    onClick(SceneLookups::descendant(tips_.get(), "Panel_JoinTips"), cancel);
    onClick(SceneLookups::descendant<Button>(tips_.get(), "Button_cancle"), cancel);
    onClick(SceneLookups::descendant<Button>(tips_.get(), "Button_ok"), [this] {
        screens().playButtonSound();
        ButtonJionRoom();
    });
    for (int i = 0; i < 3; ++i)
        if (auto* t = SceneLookups::descendant<Text>(tips_.get(), "Text_guize_" + std::to_string(i))) t->setVisible(false);
}

CGPReqPlayerInfoMission& QXJoinRoom::playerMission()
{
    // Made on first use, so it takes the login-server setting of that moment.
    if (!player_) {
        player_ = std::make_unique<CGPReqPlayerInfoMission>();
        player_->setMissionSink(this);
    }
    return *player_;
}

// The scene root is shown separately because PrivateRoomInfo may have hidden it. The pad is
// cleared only with a network and no recorded room; otherwise the room check started by InToRoom
// takes its course.
void QXJoinRoom::button_showJoin()
{
    setVisible(true);
    sceneRoot()->setVisible(true);
    if (screens().isNetWorkVisible(true) && !InToRoom()) {
        if (auto& f = hall::hallLinks().setHomeButtons) f();
        Button_JoinNumReset();
    }
}

// True means that a recorded room is being checked, not that the player has entered it. A server
// id of 0 or less means no room is recorded.
bool QXJoinRoom::InToRoom()
{
    const int serverId = UserInfo::Instance()->getPrivateInGameServerID();
    if (serverId <= 0) return false;
    joinChecking_ = true;
    UserInfo::Instance()->checkInGameServerBySeverId(serverId);
    return true;
}

// Ends the check and shows an empty pad. The recorded server id is set to 0, or the next
// button_showJoin would start the same check again.
void QXJoinRoom::showJoinView()
{
    joinChecking_ = false;
    UserInfo::Instance()->setPrivateInGameServerID(0);
    if (auto& f = hall::hallLinks().setHomeButtons) f();
    Button_JoinNumReset();
    sceneRoot()->setVisible(true);
    setVisible(true);
}

void QXJoinRoom::hideAll()
{
    Button_JoinNumReset();
    QX::ScenePanel::hideAll();
}

void QXJoinRoom::Button_JoinNumReset()
{
    for (auto* l : labels_)
        if (l) {
            l->setString("");
            l->setVisible(false);
        }
    buffer_.fill(0);
    count_ = 0;
}

void QXJoinRoom::Button_JoinNumDel()
{
    // count_ is the index of the next free place, so it is lowered first and then names the digit
    // to remove.
    if (count_ <= 0) return;
    --count_;
    if (auto* l = labels_[size_t(count_)]) {
        l->setString("");
        l->setVisible(false);
    }
    buffer_[size_t(count_)] = 0;
}

void QXJoinRoom::SetNumberBatton(int digit)
{
    screens().playButtonSound();
    // Digits beyond the sixth are ignored until one is deleted or the pad is reset.
    if (count_ >= 6 || digit < 0 || digit > 9) return;
    const char c = char('0' + digit);
    if (auto* l = labels_[size_t(count_)]) {
        l->setString(std::string(1, c));
        l->setVisible(true);
    }
    buffer_[size_t(count_)] = c;
    // Keeps the buffer a closed C string after each digit for atoi. With the sixth digit this
    // writes index 6, so buffer_ needs room for seven characters.
    buffer_[size_t(count_) + 1] = 0;
    ++count_;
    if (count_ < 6) return;
    // Leading zeros vanish in the number: the digits 0 4 2 7 1 9 give 42719. It is kept in
    // roomNumber_ so that ButtonJionRoom can ask again.
    roomNumber_ = std::atoi(buffer_.data());
    if (auto* f = flow()) f->setJoinRoomNum(uint32_t(roomNumber_));
    QueryServerID(roomNumber_);
    if (auto* f = flow()) f->setInRoomType(QX::QXPrivateScenceBase::Type_Lookup);
}

void QXJoinRoom::QueryServerID(int roomNumber) { playerMission().QueryServerID(roomNumber); }

// Only the server id is needed here, since SetNumberBatton has already given the room number to
// the flow.
void QXJoinRoom::onGPServerID(int serverId)
{
    auto* f = flow();
    if (!f) return;
    f->setInRoomType(QX::QXPrivateScenceBase::Type_Join);
    f->goInPrivateRoom(serverId);
}

void QXJoinRoom::ButtonJionRoom()
{
    tips_->setVisible(false);
    QueryServerID(roomNumber_);
}

// Turns rule bits into three label texts: dealer choice, multiplier and card count. Rule 0x884 has
// bits 0x4, 0x80 and 0x800 and gives "看牌抢庄 ", "4倍" and "3张". The third text stays empty unless 0x2
// or 0x4 is set, whatever the card bits say.
std::array<std::string, 3> QXJoinRoom::ruleTexts(uint32_t rule)
{
    std::array<std::string, 3> out;
    if (rule & 0x2) out[0] += "随机庄家 ";
    if (rule & 0x4) out[0] += "看牌抢庄 ";
    if (rule & 0x40) out[0] += "轮流抢庄 ";
    if (rule & 0x10) out[0] += "霸王庄 ";
    if (rule & 0x80) out[1] += "4倍";
    if (rule & 0x100) out[1] += "8倍";
    if (rule & (0x2 | 0x4)) {
        if (rule & 0x800) out[2] += "3张";
        if (rule & 0x1000) out[2] += "4张";
    }
    return out;
}

void QXJoinRoom::PrivateRoomInfo(CMD_GF_Private_Room_Info* info)
{
    if (!info) return;
    // Before the first round there is nothing to confirm, so the join goes on as if the player had
    // agreed.
    if (info->dwPlayCout == 0) {
        ButtonJionRoom();
        return;
    }
    if (auto* f = flow()) f->setInRoomType(QX::QXPrivateScenceBase::Type_Join);
    tips_->setVisible(true);
    // Picture and name are reset first, so the creator of an earlier room is not shown while the
    // new answers are on their way.
    if (auto* head = SceneLookups::descendant(tips_.get(), "Sprite_head")) utility::refreshPic(head, 3, "");
    if (auto* nick = SceneLookups::descendant<Text>(tips_.get(), "Text_nickname")) nick->setString("");
    Node* root = sceneRoot();
    root->setVisible(false);
    // This answer brings the picture through onGPAccountInfoHttpIP; the account_ query below
    // brings the nickname through onGPAccountInfo.
    playerMission().query(int(info->dwCreateUserID));
    if (!account_) {
        account_ = std::make_unique<CGPIndividualMission>();
        account_->setMissionSink(this);
    }
    account_->queryAccountInfo(int(info->dwCreateUserID));
    if (auto* t = SceneLookups::descendant<Text>(tips_.get(), "Text_jushu"))
        t->setString(std::to_string(info->dwPlayCout) + "/" + std::to_string(info->dwPlayTotal));
    const auto texts = ruleTexts(info->bGameRuleIdex);
    for (int i = 0; i < 3; ++i) {
        auto* t = SceneLookups::descendant<Text>(tips_.get(), "Text_guize_" + std::to_string(i));
        if (!t) continue;
        t->setString(texts[size_t(i)]);
        // The same mask as in ruleTexts, so the third label is hidden exactly when its text could
        // not be filled.
        t->setVisible(i < 2 || (info->bGameRuleIdex & (0x2 | 0x4)) != 0);
    }
}

void QXJoinRoom::onGPAccountInfo(CMD_GP_UserAccountInfo* info)
{
    if (!info) return;
    // The length is bounded by the array, because a name that fills it has no closing zero.
    const size_t n = strnlen(info->szNickName, sizeof info->szNickName);
    const std::string name = utility::a_u8(std::string_view(info->szNickName, n));
    if (auto* t = SceneLookups::descendant<Text>(tips_.get(), "Text_nickname")) t->setString(utility::TruncationName(name, 10, 6));
}

void QXJoinRoom::onGPAccountInfoHttpIP(uint32_t userId, const std::string&, const std::string& headUrl)
{
    Node* head = SceneLookups::descendant(tips_.get(), "Sprite_head");
    if (!head) return;
    // The sprite is held until the answer, so a late download never lands on a freed node.
    engine::RefPtr<Node> kept(head);
    const std::string name = utility::getPicNameById(headUrl, userId);
    QX::ImagicDownManager::GetInstance()->addHeadImage(
        headUrl, int(userId), QX::DownLoadHead, [kept, name](int code) { utility::refreshPic(kept.get(), code, name); }, false);
}
