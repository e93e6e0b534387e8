// The gandengyan table around the game: table talk (the chat panel, what a seat shows of its
// player's talk, voice clips), the interaction emotes, the player card on a head, the head pictures,
// the battery and the time, and the rules help.

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/EaseActions.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "framework/account/UserInfo.h"
#include "framework/chat/ChatTools.h"
#include "framework/device/JniFun.h"
#include "framework/device/YvVoiceManager.h"
#include "framework/game/GameScreens.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/popup/PopPlayerCard.h"
#include "framework/ui/aniUI.h"
#include "games/gandengyan/sound/WBGDYSoundPaths.h"
#include "games/gandengyan/view/WBGDYGameScene.h"
#include "games/gandengyan/view/WBGDYPlayer.h"
#include "kit/records/CMD_Frame.h"
#include "kit/sound/SoundFun.h"
#include "kit/ui/PictureRefresh.h"
#include "kit/util/PictureName.h"
#include "kit/util/TextUtil.h"

namespace WBGDY {

using engine::Node;
using engine::SceneLookups;

// Talk and room extras reach the seats here by one route: a player's chair becomes a view through
// the model, and the view picks the seat node to draw on. A player object passes its talk to the
// scene, which shows it by kind, while the chat panel is built when needed and keeps its own
// record of the same talk. Repeated effects stop the earlier timer on their node before starting a
// new one. Head pictures share a per-seat cache and token, so a late download cannot paint a seat
// that has changed hands.
void WBGDYPlayer::showTalkState(CMD_GR_C_TableTalk* talk)
{
    if (talk && table_) table_->showSeatTalk(*this, *talk);
}

bool WBGDYPlayer::isTalkStringViable() { return table_ && table_->seatTalkShowing(*this); }

// The new player is given this scene, which is where its talk calls land.
GamePlayer* WBGDYGameScene::CreatePlayer(IUserItem* user) { return new WBGDYPlayer(user, this); }

namespace {

constexpr const char* kVoiceClipFile = "platform/talkAction/talkactionNode.csb";
constexpr float kVoiceScale = 1.5f;

}  // namespace

// --- the chat panel ---

void WBGDYGameScene::initChatTools()
{
    // Safe to call repeatedly: a live panel is kept, and after removeChatToole the next call
    // builds a fresh one.
    if (chat_) return;
    chat_ = ChatTools::create(getSelfGamePlayer(), kPhraseCount, "GameTalk510KTxt", this);
    if (!chat_) return;
    chat_->setTag(kChatTag);
    chat_->setMsgGross(20);
    chat_->setVisible(false);
    // Depth 58 keeps the chat below the player card at 70 and the help at 75.
    addChild(chat_.get(), 58);
    HeadTishidian();
}

void WBGDYGameScene::removeChatToole()
{
    // The scene's own reference keeps the panel alive while it is detached; clearing it afterwards
    // lets initChatTools build again.
    if (chat_) chat_->removeFromParent();
    chat_.reset();
}

void WBGDYGameScene::openChat()
{
    initChatTools();
    // Creation can fail, so the panel is checked again before it is shown.
    if (!chat_) return;
    HeadTishidian();
    chat_->setVisible(true);
}

void WBGDYGameScene::HeadTishidian() { show(root_.get(), "Image_tishi", false); }

void WBGDYGameScene::RevTalkAll(CMD_GR_C_TableTalk* talk)
{
    // Talk that comes before the panel exists, or during a replay, is dropped here and not kept
    // for later.
    if (!talk || !chat_ || record_) return;
    // A voice message whose text yields no clip address reaches neither the record nor the dots.
    if (talk->cbType == CMD_GR_C_TableTalk::kVoice && records::ParseVoiceClipRef(records::TalkData(*talk)).url.empty())
        return;
    const bool own = talk->cbChairID == getSelfChairID();
    // With the panel shut, the player's own line gives unread false and another player's gives
    // true. With the panel open on something other than the record, both give true.
    const bool recordOnShow = chat_->isVisible() && chat_->getRecordListIsShow();
    // The dots tell of talk not yet seen: none for the player's own while the panel is shut, none
    // while the record is read.
    const bool unread = !recordOnShow && !(own && !chat_->isVisible());
    chat_->setTalkAll(talk, unread);
    // This only lights the dots. A message that counts as read leaves them as they were;
    // HeadTishidian puts them out.
    if (unread) show(root_.get(), "Image_tishi", true);
}

// --- a seat's talk ---

bool WBGDYGameScene::seatTalkShowing(const GamePlayer& sender) const
{
    // Only the text bubble counts as talk showing; an emoji or a voice mark does not. The panel
    // stays visible until the Hide that ends showBubble's sequence, so the answer is still true
    // while the bubble shrinks.
    const int view = model_->viewOfChair(sender.GetChairID());
    Node* panel = view >= 0 && seats_[view].root ? SceneLookups::child(seats_[view].root, "Panel_Talk") : nullptr;
    return panel && panel->isVisible();
}

void WBGDYGameScene::showSeatTalk(const GamePlayer& sender, const CMD_GR_C_TableTalk& talk)
{
    const int view = model_->viewOfChair(sender.GetChairID());
    Node* seat = view >= 0 ? seats_[view].root : nullptr;
    if (!seat) return;
    // One text serves every kind: words for a bubble, sound and words for a phrase, a picture name
    // for an emoji.
    const std::string text = records::TalkText(talk);
    switch (talk.cbType) {
    case CMD_GR_C_TableTalk::kText: showBubble(view, text); break;
    case CMD_GR_C_TableTalk::kPhrase: {
        // "sound:words"; without the separator the whole text shows and nothing plays. Only a
        // phrase sound of this table plays: the name comes from another player.
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos) {
            showBubble(view, text);
            break;
        }
        // The split is at the first colon, so the words may hold colons themselves: "a:b:c" gives
        // the sound "a" and the words "b:c".
        const std::string sound = text.substr(0, colon);
        // The name must equal one of the paths built for phrases 1 to 10. An unknown name plays
        // nothing, but its words still show.
        for (int i = 1; i <= kPhraseCount; ++i)
            if (sound == WBGDYSoundPaths::phrasePath(std::to_string(i))) {
                SoundFun::Instance()->playEffect(sound);
                break;
            }
        showBubble(view, text.substr(colon + 1));
        break;
    }
    case CMD_GR_C_TableTalk::kEmoji: {
        Node* place = SceneLookups::child(seat, "Node_biaoqing");
        // The chat panel decides which pictures belong to the table, so while no panel has been
        // built every emoji is dropped.
        const bool own = chat_ ? chat_->isOwnEmoji(text) : false;
        if (!place || !own) {
            if (!own) engine::log("WBGDYGameScene: %s is no emoji of the table, dropped", text.c_str());
            return;
        }
        // The last picture is only hidden with its place when its time is up, so it must go before
        // a new one is added.
        if (Node* old = place->getChildByName("imagebq")) old->removeFromParent();
        auto picture = engine::ui::ImageView::create(text);
        picture->setName("imagebq");
        picture->setScale(2.0f);
        place->addChild(picture.get());
        // Without this an older timer would still run: an emoji sent three seconds after another
        // would vanish after one second instead of four.
        place->stopAllActions();
        place->setVisible(true);
        place->runAction(engine::Sequence::create({engine::DelayTime::create(kEmojiSeconds), engine::Hide::create()}));
        break;
    }
    case CMD_GR_C_TableTalk::kVoice: {
        // A pulsing microphone beside the head while the clip plays; on the right seats it is mirrored
        // to the head's left, towards the table.
        Node* place = SceneLookups::child(seat, "Node_Talk");
        if (!place) return;
        // At most one clip sits on a seat; a second message replaces the first.
        place->removeChildByName("talk_action_Node");
        auto clip = engine::SceneReader::instance().load(kVoiceClipFile);
        clip->setName("talk_action_Node");
        // setScale sets both axes, so it must come before the mirroring, which then turns only x
        // negative.
        place->setScale(kVoiceScale);
        if (view == 3 || view == 4) place->setScaleX(-kVoiceScale);
        place->setVisible(true);
        place->addChild(clip.get());
        if (auto timeline = engine::SceneReader::instance().loadTimeline(kVoiceClipFile)) {
            clip->runAction(timeline);
            // Plays from the first frame and loops, as the mark stays until the timer below
            // removes it.
            timeline->gotoFrameAndPlay(0, true);
        }
        // The removal goes by name, so an earlier message's timer left running would take the new
        // clip away too soon.
        place->stopAllActions();
        place->runAction(engine::Sequence::create(engine::DelayTime::create(kVoiceSeconds), engine::CallFunc::create([place] {
            place->removeChildByName("talk_action_Node");
        })));
        break;
    }
    default: break;
    }
}

void WBGDYGameScene::showBubble(int view, const std::string& text)
{
    Node* seat = view >= 0 && view < kSeats ? seats_[view].root : nullptr;
    Node* panel = seat ? SceneLookups::child(seat, "Panel_Talk") : nullptr;
    auto* bg = panel ? SceneLookups::child<engine::ui::ImageView>(panel, "Image_bg") : nullptr;
    auto* label = panel ? SceneLookups::child<engine::ui::Text>(panel, "Text_1") : nullptr;
    // Nothing is touched before this check, so an empty text leaves a bubble already on show to
    // finish.
    if (!bg || !label || text.empty()) return;
    label->setString(text);
    // Ten units of margin on each side of the words: a label 100 wide gets a background of 120.
    // The label is measured after its text is set, or the width would be the old one's.
    const float width = label->getContentSize().width + 20;
    bg->setContentSize({width, bg->getContentSize().height});
    // The bubble grows away from the screen's edge: rightwards on the left seats, leftwards on the right.
    const bool leftwards = view == 3 || view == 4;
    bg->setAnchorPoint({leftwards ? 1.0f : 0.0f, 0.5f});
    bg->setPositionX(leftwards ? 40.0f : -40.0f);
    // The label goes to the middle of the background. At width 120 a left seat's bubble spans -40
    // to 80 with the label at 20; a right seat's spans -80 to 40 with the label at -20.
    label->setPositionX(leftwards ? 40.0f - width / 2 : -40.0f + width / 2);
    // A new text restarts the whole show: it grows for 0.3 seconds, stays for 3 and shrinks for
    // 0.3, so 3.6 in all.
    panel->stopAllActions();
    panel->setScale(0);
    panel->setVisible(true);
    panel->runAction(engine::Sequence::create({engine::ScaleTo::create(0.3f, 1.0f), engine::DelayTime::create(kBubbleSeconds),
                                               engine::ScaleTo::create(0.3f, 0.0f), engine::Hide::create()}));
}

// --- voice ---

void WBGDYGameScene::ButtonTalk(engine::ui::Widget::TouchEventType type)
{
    // Built on the first touch, and that same touch is then passed on below, so the first press
    // already counts. The hooks look up their node when called and hold the scene, which owns the
    // button.
    if (!talk_) {
        auto hooks = QX::TalkButton::OverlayNode([this] { return SceneLookups::child(root_.get(), "Node_talking"); });
        hooks.send = [this](const std::string& clip) { sendTalkFile(getSelfChairID(), clip); };
        talk_ = std::make_unique<QX::TalkButton>(std::move(hooks));
    }
    talk_->touch(type, SceneLookups::child<engine::ui::Widget>(root_.get(), "Button_talk"));
}

// --- emotes, the player card, heads ---

void WBGDYGameScene::OnEventUserExpression(const CMD_RECV_GF_UserExpression& expression)
{
    const GamePlayer* from = getPlayerByUserID(expression.dwSendUserID);
    const GamePlayer* to = getPlayerByUserID(expression.dwTargetUserID);
    // Both players must still be at the table and have a seat on screen; otherwise the emote is
    // skipped.
    if (!from || !to) return;
    const int a = model_->viewOfChair(from->GetChairID()), b = model_->viewOfChair(to->GetChairID());
    Node* headA = a >= 0 && seats_[a].root ? SceneLookups::child(seats_[a].root, "Button_head") : nullptr;
    Node* headB = b >= 0 && seats_[b].root ? SceneLookups::child(seats_[b].root, "Button_head") : nullptr;
    if (!headA || !headB) return;
    // The heads sit under different seat nodes, so their centres are put in world coordinates to
    // share one frame.
    auto centre = [](Node* n) {
        const engine::Size s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    };
    aniUI::Instance()->PlayExpressionAction(this, centre(headA), centre(headB), expression.wExpression);
}

void WBGDYGameScene::ButtonPlayerHeadClick(int view)
{
    if (record_ || view < 0 || view >= kSeats) return;
    GamePlayer* p = getPlayerByChairID(chairOfView(view));
    if (!p) return;
    QX::PopPlayerCard* card = QX::PopPlayerCard::Instance();
    // The card is a single shared object, so it is added only while it has no parent.
    if (!card->getParent()) addChild(card, 70);
    card->setGameBasePoint(this);
    card->setOtherUserID(GetOtherUserID());
    const bool self = p == getSelfGamePlayer();
    Node* head = SceneLookups::child(seats_[view].root, "Button_head");
    // The insure amount is read for the local player only; another player's card gets 0.
    card->showIPInfo(self, p->GetNickName(), p->GetUserID(), self ? int32_t(UserInfo::Instance()->getUserInsure()) : 0,
                     p->GetHeadHttp(), head);
    // The room's creator may send another player away until the room's first hand is played.
    const bool creator = haveRoom_ && UserInfo::Instance()->getUserID() == room_.dwCreateUserID;
    card->ShowOrHideBtnTiRen(creator && !self && room_.dwPlayCout == 0 && !room_.bStartGame);
}

void WBGDYGameScene::LocalPlayerLeave()
{
    GameBase::LocalPlayerLeave();
    // hasInstance is asked first, so a card is not made merely to be closed.
    if (QX::PopPlayerCard::hasInstance()) QX::PopPlayerCard::Instance()->removePlayerInfoCab();
    Refresh();
}

void WBGDYGameScene::OnEventUserLeave(IUserItem* user, bool lookon)
{
    // The id is taken before the base class handles the leaving, and the user object is not
    // touched after that.
    const uint32_t id = user ? user->GetUserID() : 0;
    GameBase::OnEventUserLeave(user, lookon);
    // Only the leaving player's card closes; a card open on someone else stays.
    if (id && QX::PopPlayerCard::hasInstance() && QX::PopPlayerCard::Instance()->shownUserId() == id)
        QX::PopPlayerCard::Instance()->removePlayerInfoCab();
    Refresh();
}

void WBGDYGameScene::onGPAccountInfoHttpIP(uint32_t userId, const std::string& ip, const std::string& headUrl)
{
    GameBase::onGPAccountInfoHttpIP(userId, ip, headUrl);
    Refresh();
}

void WBGDYGameScene::drawHead(int view, uint32_t userId, const std::string& url)
{
    Node* head = seats_[view].root ? SceneLookups::child(seats_[view].root, "Button_head") : nullptr;
    if (!head) return;
    auto& shown = heads_[view];
    // A redraw with the same user and address stops here, so frequent refreshes start no new
    // download.
    if (shown.first == userId && shown.second == url) return;
    // Noted before the download ends, so a failed one is not tried again until the user or the
    // address changes.
    shown = {userId, url};
    // Dropping the seat's only strong reference expires the token held by any download still under
    // way.
    headTokens_[view].reset();
    // Back to the default picture first: the seat may have held someone else.
    utility::refreshPic(head, 2, "");
    if (url.empty() || !userId) return;
    const std::string name = utility::getPicNameById(url, userId);
    // Keeps the head node alive until the answer comes, even if the table's nodes are released
    // first.
    engine::RefPtr<Node> keep(head);
    // A late answer for a seat that has since changed hands, or for a table that is gone, shows nothing.
    headTokens_[view] = std::make_shared<int>(view);
    std::weak_ptr<int> token = headTokens_[view];
    QX::ImagicDownManager::GetInstance()->addHeadImage(
        url, static_cast<int>(userId), QX::DownLoadHead,
        [token, keep, name](int code) {
            if (token.expired()) return;
            utility::refreshPic(keep.get(), code, name);
        },
        true);
}

// --- the battery, the time, the rules ---

void WBGDYGameScene::ShowRoomInfo()
{
    ShowBattery();
    // Read once a minute: hours and minutes.
    const std::string now = UserInfo::Instance()->printTime();
    const std::size_t dash = now.find('-');
    // Takes the five characters after the first dash, so "x-12:34:56" shows "12:34". Without a
    // dash the whole text is shown.
    putText(root_.get(), "Text_Time", dash == std::string::npos ? now : now.substr(dash + 1, 5));
}

void WBGDYGameScene::ShowBattery()
{
    const int level = QX::JniFun::getBatteryPower();
    // A negative level means no reading, and the last display stays.
    if (level < 0) return;
    Node* bg = SceneLookups::child(root_.get(), "Image_mainBg");
    Node* main = bg ? SceneLookups::child(bg, "Node_main") : nullptr;
    Node* battery = main ? SceneLookups::child(main, "Image_dianchi") : nullptr;
    if (!battery) return;
    const int shown = level;
    // Everything is hidden first, so the bar of an earlier level cannot stay beside the new one;
    // the number is shown again below.
    for (Node* c : battery->getChildren()) c->setVisible(false);
    // The limits belong to the lower bar: 41 picks Image_3, 40 picks Image_2 and 20 picks Image_1.
    const char* bar = shown > 40 ? "Image_3" : shown > 20 ? "Image_2" : "Image_1";
    if (Node* b = SceneLookups::child(battery, bar)) {
        b->setVisible(true);
        // The bar is 0.55 units wide per percent: 55 when full, 22 at 40 percent.
        b->setContentSize({float(shown) * 0.55f, b->getContentSize().height});
    }
    if (auto* t = SceneLookups::child<engine::ui::Text>(battery, "Text_num")) {
        t->setVisible(true);
        t->setString(std::to_string(shown) + "%");
    }
}

void WBGDYGameScene::openHelp()
{
    // Folding a menu that is already folded does nothing, so no check is needed here.
    setSystemNodeHide();
    if (auto help = QX::GameScreens::get().createHelp(kHelpId)) addChild(help.get(), 75);
}

void WBGDYGameScene::BtnCsbGameDown()
{
    SoundFun::Instance()->playButtonEffect();
    // The tag changes as a slide starts, so a second press during the slide turns the menu back.
    if (systemMenuOut())
        setSystemNodeHide();
    else
        setSystemNodeShow();
}

bool WBGDYGameScene::systemMenuOut() const
{
    Node* menu = SceneLookups::child(root_.get(), "Image_system");
    return menu && menu->getTag() != 0;
}

void WBGDYGameScene::setSystemNodeShow() { slideSystemMenu(true); }

void WBGDYGameScene::setSystemNodeHide() { slideSystemMenu(false); }

// Out, the menu and its button move left by the menu's width less the edge left showing; the
// arrow turns to point back. Targets are the folded places, so a press mid-slide ends right.
void WBGDYGameScene::slideSystemMenu(bool out)
{
    Node* menu = SceneLookups::child(root_.get(), "Image_system");
    Node* down = SceneLookups::child(root_.get(), "Button_down");
    // Asking for the state the menu is already in returns here, so a running slide is not
    // restarted.
    if (!menu || !down || systemMenuOut() == out) return;
    // A menu 400 wide moves left by 330 when it comes out. Going back the shift is 0, which is the
    // folded place itself.
    const float by = out ? -(menu->getContentSize().width - kMenuEdge) : 0.0f;
    menu->setTag(out ? 1 : 0);
    menu->stopAllActions();
    down->stopAllActions();
    menu->runAction(engine::EaseExponentialIn::create(
        engine::MoveTo::create(kMenuSlideSeconds, {menuFolded_.x + by, menuFolded_.y})));
    down->runAction(engine::EaseExponentialIn::create(
        engine::MoveTo::create(kMenuSlideSeconds, {downFolded_.x + by, downFolded_.y})));
    down->setRotation(out ? 0.0f : 180.0f);
}

void WBGDYGameScene::foldSystemMenu()
{
    Node* menu = SceneLookups::child(root_.get(), "Image_system");
    Node* down = SceneLookups::child(root_.get(), "Button_down");
    if (!menu || !down) return;
    // A slide still running would go on moving both nodes after they are placed, so it is stopped
    // first.
    menu->stopAllActions();
    down->stopAllActions();
    // Tag, places and arrow are set together, as the next press reads the tag alone to choose its
    // direction.
    menu->setTag(0);
    menu->setPosition(menuFolded_);
    down->setPosition(downFolded_);
    down->setRotation(180.0f);
}

}  // namespace WBGDY
