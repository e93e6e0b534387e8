// Around the cards at the 510K family's tables: the location panel, the battery and the clock, the
// chat panel, push-to-talk, the player card, the cloth and card style, the invitation and the
// card-type animations.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/EaseActions.h"
#include "engine/core/Engine.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "framework/seat/SeatDistance.h"
#include "framework/account/UserInfo.h"
#include "framework/chat/ChatTools.h"
#include "framework/device/JniFun.h"
#include "framework/device/YvVoiceManager.h"
#include "framework/game/GameScreens.h"
#include "framework/popup/PopPlayerCard.h"
#include "framework/screen/NoticeMsg.h"
#include "framework/ui/MyGameUI.h"
#include "framework/ui/aniUI.h"
#include "framework/web/WebSettings.h"
#include "framework/wechat/MissionGaode.h"
#include "framework/wechat/MissionWeiXin.h"
#include "games/510k/art/CardArt510K.h"
#include "games/510k/model/K510CardTypeEffect.h"
#include "games/510k/model/K510RoomRules.h"
#include "games/510k/view/K510GameScence.h"
#include "kit/sound/SoundFun.h"
#include "kit/util/ScriptData.h"

namespace K510 {

using engine::Node;
using engine::SceneLookups;
using engine::ui::ImageView;
using engine::ui::Text;

namespace {

constexpr const char* kGps3File = "GPS/Node_GPS_For3.csb";
constexpr const char* kTalkAnimationFile = "Animation/AnimationNode.csb";
constexpr const char* kChooserFile = "Game510K/ShareChoose.csb";
constexpr const char* kTalkClipFile = "platform/talkAction/talkactionNode.csb";
constexpr const char* kDuFlight = "Game510K/510KnewImage/du.png";

constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr engine::Color4B kGreen{40, 160, 60, 255};
constexpr engine::Color4B kRed{200, 60, 50, 255};

std::string scriptText(const std::string& key) { return ScriptData::Instance()->getString(key); }

// Writes text and colour together, so a label used again never keeps the colour of its earlier
// state; a name not found is passed over.
void label(Node* parent, const std::string& name, const std::string& text, engine::Color4B colour)
{
    auto* t = SceneLookups::descendant<Text>(parent, name);
    if (!t) return;
    t->setString(text);
    t->setTextColor(colour);
}

// Both kinds of bomb share one animation. CSB_None tells playEffects that the play has no
// animation.
int csbOf(PlayEffect e)
{
    switch (e) {
    case PlayEffect::Bomb:
    case PlayEffect::Bomb510K: return CSB_Bomb;
    case PlayEffect::BombKing: return CSB_KingBomb;
    case PlayEffect::Shunzi: return CSB_Straight;
    case PlayEffect::Liandui: return CSB_Pairs;
    case PlayEffect::Feiji: return CSB_Plane;
    default: return CSB_None;
    }
}

}  // namespace

// --- wiring, from the scene's setup ---

void K510GameScence::bindPeriphery()
{
    // The family's own texts (invitation, labels) beside the client's.
    ScriptData::Instance()->loadStrings(v_.game == Game::QX510K ? "Game510K/XML/ScriptValueStr.xml" : "GameDaGong/XML/ScriptValueStr.xml");
    iniGPS();
    // The file places the menu out; the table opens with it slid in.
    if (Node* menu = SceneLookups::child(canvas_, "Image_array")) {
        // The file's position is kept as the resting place for "out", from which each later slide
        // is measured. Tag 1 marks the menu as out; without it setSystemNodeHide() below would
        // take it for hidden already and do nothing.
        menuShownX_ = menu->getPositionX();
        menu->setTag(1);
    }
    // This too must be read before the first slide, since the button travels with the menu.
    if (Node* down = SceneLookups::child(canvas_, "Button_down")) downShownX_ = down->getPositionX();
    setSystemNodeHide();
    // Ends the slide just started at once, so the table does not open with a moving menu.
    stopMenuSlide();
    onClick(canvas_, "Button_GPS", [this] {
        SoundFun::Instance()->playButtonEffect();
        setSystemNodeHide();
        // The distances are worked out anew before the panel is toggled, so it opens with the
        // present seats.
        UpUserGPS();
        if (gps_) gps_->setVisible(!gps_->isVisible());
    });
    onClick(canvas_, "Button_set", [this] {
        SoundFun::Instance()->playButtonEffect();
        setSystemNodeHide();
        if (Node* holder = SceneLookups::child(root_.get(), "Node_Talk")) holder->setVisible(false);
        QX::GameScreens::get().showSettings();
    });
    onClick(canvas_, "Button_guize", [this] {
        SoundFun::Instance()->playButtonEffect();
        setSystemNodeHide();
        openRules();
    });
    onClick(canvas_, "Button_biaoqing", [this] {
        SoundFun::Instance()->playButtonEffect();
        // The chat panel is made at the first press. initChatTools() leaves its holder hidden, so
        // the holder must be shown after that call.
        if (!chatPanel()) initChatTools();
        Node* holder = SceneLookups::child(root_.get(), "Node_Talk");
        if (!holder) return;
        holder->setVisible(true);
        if (ChatTools* chat = chatPanel()) chat->setVisible(true);
        HeadTishidian();
    });
    if (auto* talk = SceneLookups::descendant<engine::ui::Widget>(canvas_, "Button_talk")) {
        talk->setTouchEnabled(true);
        // Every touch phase is passed on, not just the click, because holding, sliding off and
        // letting go each matter to push-to-talk.
        talk->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType t) { QXMJButton_TalkAll(t); });
    }
    // The view number is captured by value, so each head keeps its own after the loop has moved
    // on.
    for (int v = 0; v < v_.seats; ++v) onClick(seatNode(v), "Image_userHead", [this, v] { ButtonPlayerHeadClick(v); });
    onClick(private_, "Button_share", [this] { Button_WeiXinFriend(); });
    // The settings panel tells of a new cloth or card style (510K has both).
    if (v_.game == Game::QX510K)
        if (auto* e = engine::Engine::instance()) {
            e->notifications().addObserver(this, "SET_zhuobu", [this](engine::Ref*) { setzhuoBuFunc(); });
            e->notifications().addObserver(this, "set_pukeImage", [this](engine::Ref*) { setPukeStyleFunc(); });
        }
}

// --- the location panel ---

void K510GameScence::iniGPS()
{
    // The panel is loaded once and then only shown and hidden; its contents come from UpUserGPS().
    if (gps_) return;
    gps_ = engine::SceneReader::instance().load(v_.game == Game::DaGong3R ? kGps3File : kGpsFile);
    // Over the table until closed, as at the mahjong table: on the cloth the waiting heads and the
    // ready button covered it.
    gps_->setPosition(640, 400);
    gps_->setVisible(false);
    addChild(gps_.get(), 48);
    onClick(gps_.get(), "Button_close", [this] { gps_->setVisible(false); });
    onClick(gps_.get(), "Panel_GPSBG", [this] { gps_->setVisible(false); });
}

// Rebuilds the whole panel from the present seats: first each pair text goes back to the "no user"
// wording, then the seats are marked, then the pairs of located players are filled in. Starting
// from the blank state is what clears the distances of a player who has left.
void K510GameScence::UpUserGPS()
{
    if (!gps_) return;
    Node* pairs = SceneLookups::child(gps_.get(), "Panel_GPS_Text");
    Node* marks = SceneLookups::child(gps_.get(), "Panel_GPS_Image");
    if (pairs)
        for (Node* t : pairs->getChildren())
            if (auto* text = dynamic_cast<Text*>(t)) {
                text->setString(scriptText("GPSNoUsertips"));
                text->setTextColor(kBlack);
            }
    std::vector<int> located;
    for (int c = 0; c < v_.seats; ++c) {
        const int view = viewOfChair(uint16_t(c));
        if (view < 0) continue;
        label(marks, "Text_" + std::to_string(view), "", kRed);
        const GamePlayer* p = getPlayerByChairID(uint16_t(c));
        // The box is ticked for a taken seat, located or not; a player without a valid location
        // gets a note in red instead of distances.
        if (auto* box = SceneLookups::child<engine::ui::CheckBox>(marks, "CheckBox_" + std::to_string(view))) box->setSelected(p != nullptr);
        if (!p) continue;
        if (p->bGpsValidate())
            located.push_back(view);
        else
            label(marks, "Text_" + std::to_string(view), scriptText("GPSNoInValid"), kRed);
    }
    // Views were gathered in chair order, but the pair labels are named with the smaller view
    // first. Chairs giving views 2, 0, 1 are sorted to 0, 1, 2, and the loops then fill
    // "Text_0_1", "Text_0_2" and "Text_1_2", each pair once.
    std::sort(located.begin(), located.end());
    for (std::size_t i = 0; i < located.size(); ++i)
        for (std::size_t k = i + 1; k < located.size(); ++k) {
            const GamePlayer* a = getPlayerByChairID(chairOfView(located[i]));
            const GamePlayer* b = getPlayerByChairID(chairOfView(located[k]));
            if (!a || !b) continue;
            const double metres = QX::DistanceBetween(*a, *b);
            if (v_.typed) engine::log("K510GameScence::UpUserGPS: seats %d and %d are %.0f m apart", located[i], located[k], metres);
            label(pairs, "Text_" + std::to_string(located[i]) + "_" + std::to_string(located[k]), QX::DistanceText(metres),
                  QX::DistanceIsFar(metres) ? kGreen : kRed);
        }
}

void K510GameScence::LocalPlayerLeave()
{
    // The base class handles the leaving first; the calls after it read the seats again and redraw
    // from them.
    GameBase::LocalPlayerLeave();
    UpUserGPS();
    UserLeaveRemovePopScene();
    Refresh();
}

void K510GameScence::OnEventUserEnter(IUserItem* user, bool lookon)
{
    GameBase::OnEventUserEnter(user, lookon);
    UpUserGPS();
    Refresh();
}

void K510GameScence::OnEventUserExpression(const CMD_RECV_GF_UserExpression& expression)
{
    const GamePlayer* from = getPlayerByUserID(expression.dwSendUserID);
    const GamePlayer* to = getPlayerByUserID(expression.dwTargetUserID);
    // Both players must be found here and have a head on screen, as the animation needs a start
    // and an end.
    if (!from || !to) return;
    Node* a = seatChild(viewOfChair(from->GetChairID()), "Image_userHead");
    Node* b = seatChild(viewOfChair(to->GetChairID()), "Image_userHead");
    if (!a || !b) return;
    // The two heads have different parents, so their origins are turned into world coordinates
    // before they are handed over together.
    aniUI::Instance()->PlayExpressionAction(this, a->convertToWorldSpace({0, 0}), b->convertToWorldSpace({0, 0}),
                                            expression.wExpression);
}

// --- the battery and the clock ---

void K510GameScence::EnterForeground()
{
    // The clock and the battery may have moved on while the app was in the background. A replay
    // leaves them alone.
    if (isVisible() && !inReplay()) ShowRoomInfo();
}

void K510GameScence::ShowRoomInfo()
{
    ShowBattery();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    // The hour has no leading zero but the minutes do: five past nine reads "9:05".
    std::snprintf(buf, sizeof buf, "%d:%02d", local.tm_hour, local.tm_min);
    if (Node* tips = SceneLookups::descendant(private_, "Panel_510KTips")) putText(tips, "Text_time", buf);
}

void K510GameScence::ShowBattery()
{
    Node* gauge = SceneLookups::descendant(private_, "Image_dianchi");
    const BatteryLook look = BatteryOf(QX::JniFun::getBatteryPower());
    if (!gauge || !look.shown) return;
    // Everything in the gauge is hidden first, so the bar of an earlier level does not stay under
    // the new one; the number and one bar are then shown again.
    for (Node* c : gauge->getChildren()) c->setVisible(false);
    auto* bar = SceneLookups::child<ImageView>(gauge, "Image_" + std::to_string(look.bar));
    putText(gauge, "Text_num", look.label);
    show(gauge, "Text_num", true);
    if (!bar) return;
    // The bar's full picture is a full battery; its width follows the level.
    const float full = bar->getContentSize().width;
    // The scale is set from the wanted width and not multiplied onto the last one: a width half
    // the picture's gives 0.5 at each call. A picture without width gives 0 instead of a division
    // by zero.
    bar->setScaleX(full > 0 ? look.width / full : 0);
    bar->setVisible(true);
}

// --- the chat panel ---

ChatTools* K510GameScence::chatPanel() const
{
    // The panel is looked up by its tag each time and no pointer to it is kept, so after
    // removeChatToole() this gives null with nothing to reset.
    Node* holder = SceneLookups::child(root_.get(), "Node_Talk");
    return holder ? dynamic_cast<ChatTools*>(holder->getChildByTag(kChatTag)) : nullptr;
}

void K510GameScence::initChatTools()
{
    Node* holder = SceneLookups::child(root_.get(), "Node_Talk");
    // The panel is built for the local player, so before that player is known nothing is made; a
    // later press of the chat button tries again.
    if (!holder || !getSelfGamePlayer()) return;
    if (chatPanel()) return;
    auto chat = ChatTools::create(getSelfGamePlayer(), 10, "GameTalk510KTxt", this);
    if (!chat) return;
    chat->setTag(kChatTag);
    chat->setMsgGross(20);
    holder->addChild(chat.get());
    HeadTishidian();
    // Creating the panel does not open it; the chat button shows the holder itself.
    holder->setVisible(false);
}

void K510GameScence::removeChatToole()
{
    Node* holder = SceneLookups::child(root_.get(), "Node_Talk");
    if (!holder) return;
    holder->setVisible(false);
    holder->removeAllChildren();
}

void K510GameScence::RevTalkAll(CMD_GR_C_TableTalk* talk)
{
    ChatTools* chat = chatPanel();
    if (!talk || !chat || inReplay()) return;
    // The panel gets a copy through its pointer, so the caller's message keeps its contents.
    CMD_GR_C_TableTalk copy = *talk;
    Node* holder = SceneLookups::child(root_.get(), "Node_Talk");
    // Open means that both the holder and the panel are visible, since the settings button hides
    // the holder alone.
    const bool open = holder && holder->isVisible() && chat->isVisible();
    // No dot for one's own talk, nor while the record is being read.
    bool dot = copy.cbChairID != getSelfChairID() && !(open && chat->getRecordListIsShow());
    // A voice message whose data is empty has nothing to play and is kept out of the record; other
    // kinds go in even when empty.
    if (copy.cbType != CMD_GR_C_TableTalk::kVoice || !records::TalkData(copy).empty()) chat->setTalkAll(&copy, dot);
    if (Node* button = SceneLookups::descendant(canvas_, "Button_biaoqing")) show(button, "Image_tishi", dot && !open);
}

void K510GameScence::HeadTishidian()
{
    if (Node* button = SceneLookups::descendant(canvas_, "Button_biaoqing")) show(button, "Image_tishi", false);
}

// --- push-to-talk ---

void K510GameScence::QXMJButton_TalkAll(engine::ui::Widget::TouchEventType type)
{
    // Made at the first touch and kept for the later ones, since one press is spread over several
    // touch events. The hooks capture this scene, which owns the button object.
    if (!talk_) {
        QX::TalkButton::Hooks hooks;
        hooks.overlay = [this](bool shown) {
            // The old overlay goes before a new one is loaded, so there is at most one; with shown
            // false this is the whole job.
            if (talkAnim_) talkAnim_->removeFromParent();
            talkAnim_.reset();
            if (!shown) return;
            talkAnim_ = engine::SceneReader::instance().load(kTalkAnimationFile);
            talkAnim_->setPosition(640, 360);
            if (auto timeline = engine::SceneReader::instance().loadTimeline(kTalkAnimationFile)) {
                talkAnim_->runAction(timeline);
                timeline->gotoFrameAndPlay(0, true);
            }
            addChild(talkAnim_.get(), 80);
        };
        hooks.look = [this](bool cancelling) {
            if (!talkAnim_) return;
            // Exactly one of the two pictures is on, depending on whether letting go would cancel
            // the clip.
            show(talkAnim_.get(), "Sprite_1", !cancelling);
            show(talkAnim_.get(), "Sprite_3", cancelling);
        };
        // View 0 is the local player's seat, so one's own clip is shown beside one's own head.
        hooks.playedHere = [this] { showTalkFileAction(0); };
        hooks.send = [this](const std::string& clip) { sendTalkFile(getSelfChairID(), clip); };
        talk_ = std::make_unique<QX::TalkButton>(std::move(hooks));
    }
    talk_->touch(type, SceneLookups::descendant<engine::ui::Widget>(canvas_, "Button_talk"));
}

// The speaker's head plays the talk animation while a clip plays; the right seat's is mirrored.
void K510GameScence::showTalkFileAction(int view)
{
    Node* holder = seatChild(view, "Node_talk");
    if (!holder) return;
    // The removal still waiting for an earlier clip must be stopped. With clips at 0 and 3
    // seconds, the first timer would otherwise take the second animation away at 4 seconds; now it
    // stays until 7.
    holder->stopActionByTag(kTalkRemovalTag);
    holder->removeChildByName("talk_action_Node");
    auto clip = engine::SceneReader::instance().load(kTalkClipFile);
    if (!clip) return;
    clip->setName("talk_action_Node");
    clip->setVisible(true);
    if (view != 1) clip->setAnchorPoint({0, 0.5f});
    // The scale is on the holder, not the clip, and is written at each call; the negative x for
    // view 1 does the mirroring.
    holder->setScale(view == 1 ? -1.5f : 1.5f, 1.5f);
    holder->addChild(clip.get());
    if (auto timeline = engine::SceneReader::instance().loadTimeline(kTalkClipFile)) {
        clip->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
    }
    auto removal = engine::Sequence::create({engine::DelayTime::create(kVoiceShownSeconds), engine::CallFunc::create([holder] {
                                                 holder->removeChildByName("talk_action_Node");
                                             })});
    // The tag is how the next clip finds and stops this removal.
    removal->setTag(kTalkRemovalTag);
    holder->runAction(removal);
}

// --- the system menu ---

void K510GameScence::openRules()
{
    // The name is the guard against a second panel, and closeRules() finds the panel by the same
    // name.
    if (getChildByName("helpScene")) return;
    engine::RefPtr<Node> help = QX::GameScreens::get().createHelp(files_.helpId);
    if (!help) return;
    help->setName("helpScene");
    addChild(help.get(), 100);
}

// The rules panel goes with the dismiss vote's panel.
void K510GameScence::closeRules()
{
    if (Node* help = getChildByName("helpScene")) help->removeFromParent();
}

float K510GameScence::menuSlide() const
{
    Node* menu = SceneLookups::child(canvas_, "Image_array");
    // The last 70 units stay on the table: a menu 470 wide moves by 400. Without a menu the
    // distance is 0.
    return menu ? menu->getContentSize().width - 70.0f : 0.0f;
}

bool K510GameScence::menuOut() const
{
    Node* menu = SceneLookups::child(canvas_, "Image_array");
    // The tag tells where the menu is heading, not where it is: slideMenu() changes it as the move
    // starts. A missing menu counts as not out.
    return menu && menu->getTag() != 0;
}

void K510GameScence::BtnCsbGameDown()
{
    SoundFun::Instance()->playButtonEffect();
    if (menuOut())
        setSystemNodeHide();
    else
        setSystemNodeShow();
}

// Both move to their resting places, so a press in mid-slide cannot push them further.
void K510GameScence::slideMenu(bool out)
{
    Node* menu = SceneLookups::child(canvas_, "Image_array");
    if (!menu) return;
    // An offset of 0 is the place out on the table; hiding adds the slide distance to the right.
    // The same offset serves the button, so the two keep their spacing.
    const float by = out ? 0.0f : menuSlide();
    // The tag changes before the move runs, so a press in mid-slide turns the menu round instead
    // of repeating the same slide.
    menu->setTag(out ? 1 : 0);
    menu->stopAllActions();
    menu->runAction(engine::EaseExponentialIn::create(engine::MoveTo::create(kMenuSlideSeconds, {menuShownX_ + by, menu->getPositionY()})));
    if (Node* down = SceneLookups::child(canvas_, "Button_down")) {
        down->stopAllActions();
        down->runAction(engine::EaseExponentialIn::create(engine::MoveTo::create(kMenuSlideSeconds, {downShownX_ + by, down->getPositionY()})));
        down->setRotation(out ? 0.0f : 180.0f);
    }
}

void K510GameScence::stopMenuSlide()
{
    Node* menu = SceneLookups::child(canvas_, "Image_array");
    Node* down = SceneLookups::child(canvas_, "Button_down");
    // The end position follows from the tag alone, so it comes out the same however far the slide
    // has got.
    const float by = menuOut() ? 0.0f : menuSlide();
    if (menu) {
        menu->stopAllActions();
        menu->setPositionX(menuShownX_ + by);
    }
    if (down) {
        down->stopAllActions();
        down->setPositionX(downShownX_ + by);
    }
}

void K510GameScence::setSystemNodeHide()
{
    // Buttons call this without asking whether the menu is out; when it is hidden already no new
    // slide starts.
    if (menuOut()) slideMenu(false);
}

void K510GameScence::setSystemNodeShow()
{
    // The menu is looked up here as well because menuOut() also says false when there is none.
    if (SceneLookups::child(canvas_, "Image_array") && !menuOut()) slideMenu(true);
}

// --- the player card ---

void K510GameScence::ButtonPlayerHeadClick(int view)
{
    if (inReplay()) return;
    GamePlayer* p = getPlayerByChairID(chairOfView(view));
    if (!p || !p->GetUserInfo()) return;
    QX::PopPlayerCard* card = QX::PopPlayerCard::Instance();
    card->setGameBasePoint(this);
    const bool self = p == getSelfGamePlayer();
    // Kicking needs a known creator who is the local user, a card that is not one's own, and a
    // room where no round has been played or started. The zero test keeps an unknown creator from
    // matching a user ID of zero.
    const bool kick = roomCreator_ && UserInfo::Instance()->getUserID() == roomCreator_ && !self && playCount_ == 0 && !roomStarted_;
    // Set at each opening from the room's rule word, because the one card instance serves all
    // seats.
    card->setIsForbidJiaoHu((roomRule_ & kRuleNoInteraction) != 0);
    // The seat's user record has no diamond count: the card shows the own one, and only on the own card.
    const int32_t diamonds = self ? int32_t(UserInfo::Instance()->getUserInsure()) : 0;
    card->showIPInfo(self, p->GetNickName(), p->GetUserID(), diamonds, p->GetHeadHttp(), seatChild(view, "Sprite_Head"));
    card->ShowOrHideBtnTiRen(kick);
    // The dagong table hands the card no other players: emotes from one's own card go nowhere there.
    if (v_.game != Game::DaGong) card->setOtherUserID(GetOtherUserID());
}

void K510GameScence::UserLeaveRemovePopScene()
{
    if (!QX::PopPlayerCard::hasInstance()) return;
    QX::PopPlayerCard* card = QX::PopPlayerCard::Instance();
    // No card open or no user on it means there is nothing to close.
    if (!card->card() || !card->shownUserId()) return;
    for (int c = 0; c < v_.seats; ++c)
        if (const GamePlayer* p = getPlayerByChairID(uint16_t(c)); p && p->GetUserID() == card->shownUserId()) return;
    // Reached only when none of the seats holds the shown user any more; when somebody else
    // leaves, the card stays open.
    card->removePlayerInfoCab();
}

// --- the cloth and the card style ---

void K510GameScence::setzhuoBuFunc()
{
    if (v_.game != Game::QX510K) return;
    if (auto* bg = SceneLookups::descendant<ImageView>(root_.get(), "Image_deskBg"))
        bg->loadTexture(Art510K::cloth(engine::SettingsStore::instance().getInt("Zhuobu", 1)));
}

void K510GameScence::setPukeStyleFunc()
{
    if (v_.game != Game::QX510K || !board_) return;
    // Only the stored value 1 selects style 1; anything else falls back to style 0. The Refresh()
    // after it redraws the table with the new style.
    board_->setCardStyle(engine::SettingsStore::instance().getInt("PukeStyle", 0) == 1 ? 1 : 0);
    Refresh();
}

// --- the invitation ---

InviteText K510GameScence::invite(const CMD_GF_Private_Room_Info& info, int present) const
{
    // Everything comes from the arguments, the variant and the script texts, not from roomInfo_,
    // so an invitation can be made for a room other than the one at this table.
    InviteRoom room;
    room.roomNumber = info.dwRoomNum;
    room.roundIndex = info.cbByte0;
    room.payType = info.cbPayType;
    room.rule = info.bGameRuleIdex;
    room.present = present;
    return InviteOf(v_, room, scriptText);
}

void K510GameScence::LoadSharePanel()
{
    // The chooser is built once, at the first use, and hidden between uses.
    if (chooser_) return;
    chooser_ = engine::SceneReader::instance().load(kChooserFile);
    chooser_->setPosition(640, 360);
    chooser_->setTag(0);
    chooser_->setVisible(false);
    addChild(chooser_.get(), 100);
    onClick(chooser_.get(), "Button_exit", [this] {
        chooser_->setVisible(false);
        chooser_->setTag(0);
    });
    // Over a result its picture is shared, else the invitation to the room.
    auto choose = [this](int tag, int target) {
        // Either kind of result counts, the hand's or the room's. Button_WeiXinImagic() hides the
        // chooser itself, so that branch does not.
        if ((result_ && result_->isVisible()) || roomEndShown()) {
            Button_WeiXinImagic(tag);
            return;
        }
        chooser_->setVisible(false);
        if (roomInfo_) WeixinShare(*roomInfo_, int(players().size()), target);
    };
    // The first number is the screenshot's tag, the second the link card's target. The callbacks
    // hold copies of choose, which is a local and ends with this method.
    onClick(chooser_.get(), "Button_haoyou", [choose] { choose(0, 0); });
    onClick(chooser_.get(), "Button_xianliao", [choose] { choose(2, 1); });
    onClick(chooser_.get(), "Button_fuzhi", [this] {
        chooser_->setVisible(false);
        ShareRoomInfo();
    });
}

void K510GameScence::openShare()
{
    LoadSharePanel();
    chooser_->setVisible(true);
}

void K510GameScence::Button_WeiXinFriend()
{
    // The room number is put on the clipboard before a way of sharing is chosen, so it can be
    // pasted even if the chooser is closed again.
    if (roomInfo_) QX::JniFun::setClipboard(std::to_string(roomInfo_->dwRoomNum).c_str());
    SoundFun::Instance()->playButtonEffect();
    openShare();
}

void K510GameScence::WeixinShare(const CMD_GF_Private_Room_Info& room, int present, int target)
{
    const InviteText text = invite(room, present);
    if (v_.typed) engine::log("%s,%s", text.title.c_str(), text.description.c_str());
    char query[80];
    // Two unsigned numbers of at most ten digits and the 15 characters of the names come to 35,
    // well within the 80 of the buffer.
    std::snprintf(query, sizeof query, "roomid=%u&UserID=%u", room.dwRoomNum, UserInfo::Instance()->getUserID());
    const std::string link = QX::WebSettings::baseUrl() + "/mycenterusers/Download.aspx?" + query;
    MissionWeiXin::Instance()->shareUrlWeiXin(link, text.title, text.description, 0, target);
}

void K510GameScence::ShareRoomInfo()
{
    // The text is made from the stored room information; until that has arrived neither the
    // clipboard nor the notice is touched.
    if (!roomInfo_) return;
    const std::string text = InviteCopyText(invite(*roomInfo_, int(players().size())), scriptText);
    engine::log("string=%s", text.c_str());
    QX::JniFun::setClipboard(text.c_str());
    QX::NoticeMsg::Instance()->ShowTopMsg(scriptText("CopySucceedRoomInfo"));
}

void K510GameScence::Button_WeiXinImagic(int tag)
{
    // Hidden before the capture is asked for, so that the chooser does not cover the result in the
    // picture.
    if (chooser_) chooser_->setVisible(false);
    const std::string file = tag == 2 ? "screenshot_XL.png" : "screenshot.png";
    // Sharing waits for the callback because the picture's path is known only then. The callback
    // captures nothing of the scene, so it does not depend on the scene still being there.
    engine::captureScreen(
        [](bool ok, const std::string& path) {
            if (!ok) {
                engine::log("K510GameScence::Button_WeiXinImagic: no screenshot, nothing shared");
                return;
            }
            MissionWeiXin::Instance()->shareScreenWeiXin(path, 0);
        },
        file);
}

// --- the card-type animations, the du and friend flights ---

void K510GameScence::playEffects(const TableCue& c)
{
    // Without this node the method ends at once, and the du and friend flights do not run either,
    // though they do not use its position.
    Node* at = SceneLookups::child(private_, "Node_Action");
    if (!at) return;
    switch (c.kind) {
    case TableCue::Kind::Played: {
        // The chair is used as an index into cardsLeft() just below, so one out of range must stop
        // here.
        if (c.cards.empty() || c.chair >= kMaxSeats) return;
        // The hand as it was before the play: 5 cards left after a play of 3 gives 8.
        const int hold = model_->cardsLeft()[c.chair] + int(c.cards.size());
        // Only the effect is taken from the result here; the voice part goes unused.
        const PlayVoice pv = VoiceOfPlay(model_->rules(), c.cards, hold, c.type, false, false, 1);
        const int csb = csbOf(pv.effect);
        if (csb == CSB_None) return;
        const engine::Vec2 p = at->getPosition();
        MyGameUI::Instance()->Play_CSB_Animation(private_, csb, p, p, nullptr, nullptr);
        break;
    }
    case TableCue::Kind::BankerOver:
        // The end of the calling round brings a flight only when somebody plays alone.
        if (c.du) flyDu(c.chair);
        break;
    case TableCue::Kind::FriendRevealed: flyFriend(model_->friendCard(), c.chair); break;
    default: break;
    }
}

// The du mark flies from the table's middle to the lone player's head.
void K510GameScence::flyDu(uint16_t chair)
{
    Node* head = seatChild(viewOfChair(chair), "Image_userHead");
    if (!head) return;
    auto mark = picture(kDuFlight);
    mark->setName("Image_duFlight");
    mark->setPosition(640, 400);
    mark->setScale(3.0f);
    addChild(mark.get(), 70);
    // The target is the head's middle, not its corner, in world coordinates. They serve as
    // positions in the scene, which holds while the scene itself sits unscaled at the origin.
    const engine::Vec2 to = head->convertToWorldSpace({head->getContentSize().width / 2, head->getContentSize().height / 2});
    // A pause of 0.3 seconds, then moving and shrinking from 3 to 1 side by side for 0.6; after
    // 0.9 seconds the mark removes itself, so nobody needs to keep a pointer to it.
    mark->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3f), engine::Spawn::create({engine::MoveTo::create(0.6f, to), engine::ScaleTo::create(0.6f, 1.0f)}),
         engine::RemoveSelf::create()}));
}

// The called card flies from its corner to the friend who just showed it.
void K510GameScence::flyFriend(uint8_t card, uint16_t chair)
{
    Node* head = seatChild(viewOfChair(chair), "Image_userHead");
    Node* from = SceneLookups::child(canvas_, "Node_pengyou");
    // The card test keeps a value that is no card from being looked up as a picture.
    if (!head || !from || !IsCard(card)) return;
    auto c = sheetFrame(v_.game == Game::QX510K ? Art510K::cardFrame(0, card) : Art510K::plainFrame(card));
    c->setName("Image_friendFlight");
    c->setPosition(from->convertToWorldSpace({0, 0}));
    c->setScale(0.55f);
    addChild(c.get(), 70);
    const engine::Vec2 to = head->convertToWorldSpace({head->getContentSize().width / 2, head->getContentSize().height / 2});
    // It shrinks from 0.55 to 0.3 on its way of 0.7 seconds, rests on the head for 0.5 so the card
    // can be read, and is gone after 1.2.
    c->runAction(engine::Sequence::create({engine::Spawn::create({engine::MoveTo::create(0.7f, to), engine::ScaleTo::create(0.7f, 0.3f)}),
                                           engine::DelayTime::create(0.5f), engine::RemoveSelf::create()}));
}

}  // namespace K510
