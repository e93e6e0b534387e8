/*
 * Draws the gandengyan table and carries presses, server events and replay steps to a
 * GDYTableModel, which holds the table state. Network messages go through onMessage into the
 * model, and Refresh then redraws seats, buttons and the choice panel from it. A loaded record_
 * switches the scene to replay: live messages are ignored and a timer feeds the stored steps to
 * the same model. The result, room result, share and dismiss panels lie above the table and decide
 * between them which button comes next. NextPressNode picks the node an automatic player should
 * press.
 */
#include "games/gandengyan/view/WBGDYGameScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "engine/scene/SceneLookups.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/Log.h"
#include "engine/core/EaseActions.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "framework/account/UserInfo.h"
#include "framework/chat/ChatTools.h"
#include "framework/ui/aniUI.h"
#include "framework/popup/PopPlayerCard.h"
#include "framework/game/GameScreens.h"
#include "framework/room/QXPrivateScenceBase.h"
#include "framework/web/WebSettings.h"
#include "framework/wechat/MissionWeiXin.h"
#include "engine/render/ScreenCapture.h"
#include "games/gandengyan/table/GDYInvite.h"
#include "kit/util/ScriptData.h"
#include "games/gandengyan/sound/WBGDYSoundPaths.h"
#include "kit/records/datastream.h"
#include "kit/server/GameRecords.h"
#include "kit/sound/SoundFun.h"
#include "kit/util/GbkText.h"
#include "kit/util/TextUtil.h"

namespace WBGDY {

using engine::Node;
using engine::SceneLookups;
using engine::ui::Text;
using Logic = CGDYGameLogic;

namespace {

constexpr const char* kWildMark = "GameGDY/images/mainScene/num3.png";
constexpr const char* kJokerMark = "GameGDY/images/mainScene/num16.png";
constexpr const char* kAlarmFile = "GameGDY/NodeAnimation.csb";
constexpr const char* kTouchedMark = "GameGDY/images/mainScene/card_mark01.png";

// Where a seat's played cards are laid from: the side seats start or end at their node.
float outAnchor(int view) { return view == 1 ? 0.0f : view == 4 ? 1.0f : 0.5f; }
// And its hand, shown at the end of a hand and in a replay: beside the head for the top seats.
float handAnchor(int view) { return view == 0 ? 0.5f : view == 4 ? 1.0f : 0.0f; }

// The sort key of a played card, highest first; a wild card shown as a value by its face (A and 2
// with the natural A and 2).
int outKey(uint8_t c)
{
    if (c == 0x4F) return 20;
    if (c == 0x4E) return 19;
    // The low half of the byte is the face. A wild card shown as an ace is 0x5E, whose face 14
    // becomes 1 and so gets key 17, beside the natural ace.
    int face = c & 0x0F;
    if (c >= 0x50) face = face == 14 ? 1 : face == 15 ? 2 : face;
    if (face == 2) return 18;
    if (face == 1) return 17;
    return face;
}

// The hand: the wild 3s first, then highest first.
int handKey(uint8_t c) { return (c & 0x0F) == 3 && c < 0x40 ? 100 : outKey(c); }

// Equal keys fall back to the colour, higher first, and identical cards keep their order.
// NextPressNode sorts the hand with the same key as drawSeat, so the same index means the same
// card in both.
Cards sorted(Cards cards, int (*key)(uint8_t))
{
    std::stable_sort(cards.begin(), cards.end(), [key](uint8_t a, uint8_t b) {
        const int ka = key(a), kb = key(b);
        return ka != kb ? ka > kb : (a >> 4) > (b >> 4);
    });
    return cards;
}

// Zero gets no sign: 5 gives +5, -5 stays -5 and 0 stays 0.
std::string signedScore(int64_t v) { return (v > 0 ? "+" : "") + std::to_string(v); }

void playEffect(const std::string& path) { SoundFun::Instance()->playEffect(path); }

}  // namespace

WBGDYGameScene::WBGDYGameScene() : TestGameScene(kSoundFamily, kOptionWord, PokerArt::kGDY)
{
    setName("WBGDYGameScene");
    // The model sends through this callback and works on the shared logic instance, so the room's
    // hard-bomb rule set through the model also holds for the scene's own calls to
    // Logic::Instance().
    model_ = std::make_unique<GDYTableModel>(
        [this](uint16_t sub, const std::vector<uint8_t>& bytes) {
            SendSocketData(sub, bytes.data(), static_cast<uint16_t>(bytes.size()));
        },
        *Logic::Instance());
    root_ = engine::SceneReader::instance().load(kTableFile);
    root_->setPosition(640, 360);
    // The table stays hidden until EnterScence or StartRecord shows it.
    root_->setVisible(false);
    addChild(root_.get());
    for (int v = 0; v < kSeats; ++v) {
        SeatNodes& s = seats_[v];
        s.root = SceneLookups::child(root_.get(), "FileNode_user" + std::to_string(v));
        // A seat missing from the layout leaves its pointers null, and the drawing code tests the
        // root before using it.
        if (!s.root) continue;
        s.out = SceneLookups::child(s.root, "card");
        s.hand = SceneLookups::child(s.root, "Node_handcard");
        if (s.hand) s.handX = s.hand->getPositionX();
        // The one-card alarm loops from the start and shows while its seat holds one card.
        if (Node* alarm = SceneLookups::child(s.root, "FileNode_Aniation")) {
            if (auto timeline = engine::SceneReader::instance().loadTimeline(kAlarmFile)) {
                alarm->runAction(timeline);
                timeline->gotoFrameAndPlay(0, true);
            }
            alarm->setVisible(false);
        }
    }
    tips_ = SceneLookups::child(root_.get(), "Image_tips");
    // Each subscription captures its own sub, so one handler serves all seven messages.
    for (uint16_t sub : {SUB_S_GAME_START, SUB_S_OUT_CARD, SUB_S_PASS_CARD, SUB_S_SEND_CARD, SUB_S_GAME_LETE,
                         SUB_S_GAME_END, SUB_S_HUAN_CARD})
        addNetCB(sub, this, [this, sub](void* data, int size) { onMessage(sub, data, size); },
                 "GDY sub " + std::to_string(sub));
    onClick(root_.get(), "Button_chupai", [this] { pressPlay(); });
    onClick(root_.get(), "Button_buchu", [this] { pressPass(); });
    onClick(root_.get(), "Button_tishi", [this] { pressHint(); });
    onClick(root_.get(), "Button_start", [this] { pressStart(); });
    // A refresh asks the server for the whole table again: one at a time.
    onClick(root_.get(), "Button_reconnect", [this] {
        RefreshGame();
        SetEnabledBtnDelayed(SceneLookups::descendant(root_.get(), "Button_reconnect"), kRefreshSeconds);
    });
    // The places of the menu and its button are remembered as the layout has them, before anything
    // can move them.
    if (Node* menu = SceneLookups::child(root_.get(), "Image_system")) menuFolded_ = menu->getPosition();
    if (Node* down = SceneLookups::child(root_.get(), "Button_down")) downFolded_ = down->getPosition();
    onClick(root_.get(), "Button_down", [this] { BtnCsbGameDown(); });
    onClick(root_.get(), "Button_set", [this] {
        setSystemNodeHide();
        if (chat_) chat_->setVisible(false);
        QX::GameScreens::get().showSettings();
    });
    // A touch on the choice panel outside its rows closes it.
    onClick(root_.get(), "Image_tips", [this] {
        model_->CloseChoice();
        Refresh();
    });
    Node* record = SceneLookups::child(root_.get(), "Panel_RecordButton");
    onClick(record, "Button_play", [this] { recordPlayPause(); });
    // A change of speed restarts the timer only while the replay runs. When paused, the new speed
    // is kept and used by the next recordTimer.
    onClick(record, "Button_backward", [this] {
        if (speed_.Slower() && recordPlaying_) recordTimer();
    });
    onClick(record, "Button_forward", [this] {
        if (speed_.Faster() && recordPlaying_) recordTimer();
    });
    onClick(record, "Button_exit", [this] { recordExit(); });
    onClick(record, "Button_replay", [] {});
    onClick(root_.get(), "Button_weixin", [this] {
        SoundFun::Instance()->playButtonEffect();
        if (share_) share_->setVisible(true);
    });
    onClick(root_.get(), "Button_biaoqing", [this] { openChat(); });
    onClick(root_.get(), "Button_guize", [this] { openHelp(); });
    if (auto* talk = SceneLookups::child<engine::ui::Widget>(root_.get(), "Button_talk")) {
        talk->setTouchEnabled(true);
        talk->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType t) { ButtonTalk(t); });
    }
    for (int v = 0; v < kSeats; ++v)
        if (seats_[v].root) onClick(seats_[v].root, "Button_head", [this, v] { ButtonPlayerHeadClick(v); });
    ScriptData::Instance()->loadStrings(kStringsFile);
    LoadSharePanel();
    // The one-second clock of the acting seat.
    schedule([this](float) { tickClocks(); }, "WBGDYPlayer", 1.0f);
}

WBGDYGameScene::~WBGDYGameScene() = default;

void WBGDYGameScene::playInGameMusic()
{
    SoundFun::Instance()->playMusic(WBGDYSoundPaths::musicPath(WBGDYSoundPaths::kTableMusic));
}

// Gets the scene ready for a live table. It can be entered again and again: the version label is
// built once and reused, while the seats, any replay and any old result are dropped.
void WBGDYGameScene::EnterScence()
{
    playInGameMusic();
    QX::GameScreens::get().setPlayerState(2);
    QX::GameScreens::get().initSettingsSlider();
    setVisible(true);
    root_->setVisible(true);
    show(root_.get(), "Panel_RecordButton", false);
    for (const char* n : {"Button_talk", "Button_biaoqing", "Image_system", "Button_down"}) show(root_.get(), n, true);
    foldSystemMenu();
    if (!version_) version_ = GetGameVersion();
    if (version_) version_->setName("Text_version");
    aniUI::Instance()->showGameVersion(true, version_.get(), root_.get(), kVersionDisplay);
    model_->ClearUI();
    // While a record is loaded onMessage throws live messages away, so it must be gone before the
    // table goes live.
    record_.reset();
    removeResult();
    initChatTools();
    ShowRoomInfo();
    // The room info is refreshed on a named timer, which HideAll stops by the same name.
    schedule([this](float) { ShowRoomInfo(); }, "GDY room info", kRoomInfoSeconds);
    Refresh();
}

void WBGDYGameScene::HideAll()
{
    lastHand_ = false;
    // The replay, tip and room-info timers are stopped by name. The one-second clock stays
    // scheduled and tests the visibility itself.
    unschedule("GDY record");
    unschedule("GDY tip");
    unschedule("GDY room info");
    if (QX::PopPlayerCard::hasInstance()) QX::PopPlayerCard::Instance()->removePlayerInfoCab();
    if (chat_) chat_->setVisible(false);
    setVisible(false);
    if (root_) root_->setVisible(false);
    removeResult();
    if (roomEnd_) roomEnd_->setVisible(false);
    removeDismiss();
}

// Views are counted from the own chair, so a new chair moves every player to another seat node and
// all of them have to be redrawn.
void WBGDYGameScene::SetLocalChair(uint16_t chair)
{
    model_->SetLocalChair(chair);
    Refresh();
}

// Once the local seat is known every other player is placed again: one who arrived first had no view.
void WBGDYGameScene::LocalPlayerEnter()
{
    SetLocalChair(getSelfChairID());
}

// Returns false when the scene is hidden or a replay is on, which tells the caller that the key
// was not used here.
bool WBGDYGameScene::BackKey()
{
    if (!isVisible() || record_) return false;
    if (chat_) chat_->setVisible(false);
    QX::GameScreens::get().showSettings();
    return true;
}

void WBGDYGameScene::CloseGameClient()
{
    // Once the room has ended the base class's closing is skipped. The mark is lifted by the room
    // result's Button_fan or by a new snapshot.
    if (!roomEnded_) GameBase::CloseGameClient();
    removeChatToole();
}

void WBGDYGameScene::NetworkDisconnectClearUI()
{
    // Keeps the invite button hidden through later redraws, until the next snapshot clears the
    // mark.
    offline_ = true;
    show(root_.get(), "Button_weixin", false);
    if (share_) share_->setVisible(false);
}

void WBGDYGameScene::OnGFGameClose(int code)
{
    (void)code;
    ExitGame();
    model_->ClearUI();
    clearSelection();
    Refresh();
}

// The last hand counts as the room's end even before the room result is on screen.
bool WBGDYGameScene::isPrivateEndNodeVisible() const { return roomEndShown() || lastHand_; }

void WBGDYGameScene::OnEventUserStatus(GamePlayer* player)
{
    (void)player;
    Refresh();
}

// --- messages ---

void WBGDYGameScene::onMessage(uint16_t sub, const void* data, int size)
{
    // The size is tested while it is still signed: -1 cast to size_t would become a huge length.
    // Live messages are dropped during a replay because both would write to the same model.
    if (size < 0 || record_) return;
    const auto n = static_cast<std::size_t>(size);
    if (sub == SUB_S_GAME_START) {
        removeResult();
        model_->ClearUI();
    }
    // False means an unknown message or one that did not decode. The model has not taken it, so
    // neither sound nor redraw follows.
    if (!model_->OnGameMessage(sub, data, n)) {
        engine::log("WBGDYGameScene: game message %u of %d bytes ignored", unsigned(sub), size);
        return;
    }
    // An accepted message shows that the table has moved on, so the last press no longer counts as
    // unanswered for NextPressNode.
    stuck_ = false;
    // The planned lead survives only another player's play; the own play and every other message
    // make it out of date.
    if (sub != SUB_S_OUT_CARD || model_->lastPlay().player == model_->localChair()) leadTarget_.clear();
    if (sub == SUB_S_OUT_CARD) {
        const OutCard& o = model_->lastPlay();
        if (o.player == model_->localChair()) clearSelection();
        playTypeSound(o, model_->seat(o.player).shown);
        // The warning mark stays set until a new turn recounts the seats, so the count is tested
        // as well. Otherwise a seat playing its last card, with 0 left, would sound the alarm
        // again.
        if (o.player != kNoChair && model_->seat(o.player).warning && model_->seat(o.player).count == 1)
            playEffect(WBGDYSoundPaths::effectPath("jingbao.mp3"));
    } else if (sub == SUB_S_PASS_CARD) {
        // The seed is fixed, so each run goes through the same series of pass voices. Adding 1
        // makes the numbers run from 1 to kPassVariants.
        static std::mt19937 pick(7);
        playEffect(WBGDYSoundPaths::passPath(1 + int(pick() % WBGDYSoundPaths::kPassVariants)));
    } else if (sub == SUB_S_GAME_LETE || sub == SUB_S_SEND_CARD) {
        clearSelection();
    } else if (sub == SUB_S_GAME_END) {
        clearSelection();
        // Hand 8 of 8 marks the last one, while a total of 0 never does. This has to be set before
        // showResult, which picks the result's button by it.
        if (haveRoom_ && room_.dwPlayTotal && room_.dwPlayCout >= room_.dwPlayTotal) lastHand_ = true;
        showResult();
    }
    Refresh();
    // Over the cards as they now lie.
    if (sub == SUB_S_OUT_CARD) typeAnimation(model_->lastPlay().type, model_->lastPlay().player);
}

void WBGDYGameScene::playTypeSound(const OutCard& play, const Cards& shown)
{
    if (shown.empty()) return;
    // The first byte gives the spoken face. DisplayedBytes puts natural cards first, so a 5 paired
    // with a wild card is spoken as a 5. The jokers use 14 and 15.
    const int face = shown.front() == 0x4E ? 14 : shown.front() == 0x4F ? 15 : (shown.front() & 0x0F);
    switch (play.type) {
    case Logic::CT_SINGLE: playEffect(WBGDYSoundPaths::singlePath(face)); break;
    case Logic::CT_DOUBLE: playEffect(WBGDYSoundPaths::pairPath(face)); break;
    case Logic::CT_THREE: playEffect(WBGDYSoundPaths::triplePath(face)); break;
    case Logic::CT_SINGLE_LINK: playEffect(WBGDYSoundPaths::voicePath("Straight")); break;
    case Logic::CT_DOUBLE_LINK:
    case Logic::CT_THREE_LINK: playEffect(WBGDYSoundPaths::voicePath("Double_Straight")); break;
    case Logic::CT_RUAN_BOMB:
    case Logic::CT_BOMB: playEffect(WBGDYSoundPaths::voicePath("bomb_4")); break;
    case Logic::CT_WANG_BOMB: playEffect(WBGDYSoundPaths::voicePath("King_Bomb")); break;
    default: break;
    }
}

// The entries are static, so the returned pointer stays valid. Each holds the file, the last frame
// to play and the frame event at which the animation is taken off. Singles, pairs and triples have
// none and give null.
const WBGDYGameScene::TypeAnimation* WBGDYGameScene::typeAnimationOf(uint8_t type)
{
    static constexpr TypeAnimation kRun{"Game510K/ActionAnimate/Node_Shunzi.csb", 60, "Card_shunzi"};
    static constexpr TypeAnimation kPairs{"Game510K/ActionAnimate/Node_liandui.csb", 60, "Card_liandui"};
    static constexpr TypeAnimation kBomb{"Game510K/ActionAnimate/Node_bomb.csb", 70, "Card_Bomb"};
    static constexpr TypeAnimation kKingBomb{"Game510K/ActionAnimate/Node_KingBomb.csb", 71, "Card_BombKing"};
    switch (type) {
    case Logic::CT_SINGLE_LINK: return &kRun;
    case Logic::CT_DOUBLE_LINK:
    case Logic::CT_THREE_LINK: return &kPairs;
    case Logic::CT_RUAN_BOMB:
    case Logic::CT_BOMB: return &kBomb;
    case Logic::CT_WANG_BOMB: return &kKingBomb;
    default: return nullptr;
    }
}

// The animation plays once over the cards the seat has just laid and takes itself off at its end.
void WBGDYGameScene::typeAnimation(uint8_t type, uint16_t chair)
{
    const TypeAnimation* a = typeAnimationOf(type);
    // An unknown chair has view -1, and the test below ends the call before that is used as an
    // index.
    const int view = model_->viewOfChair(chair);
    if (!a || view < 0 || !seats_[view].out) return;
    Node* seat = seats_[view].root;
    // An animation still running on this seat is taken off first, so that two never overlap.
    if (Node* old = seat->getChildByName("Action_type")) old->removeFromParent();
    // The timeline is loaded first: without it nothing is added, for a node without its end event
    // would never be removed.
    auto timeline = engine::SceneReader::instance().loadTimeline(a->file);
    if (!timeline) return;
    auto node = engine::SceneReader::instance().load(a->file);
    node->setName("Action_type");
    // Over the middle of the laid row, which the side seats lay from one end.
    Node* out = seats_[view].out;
    engine::Vec2 at = out->getPosition();
    if (!out->getChildren().empty()) {
        // Takes the middle between the outermost cards. Cards at 0, 30 and 60 give 30, which is
        // multiplied by the row's scale because their positions are counted inside the row, while
        // the animation is placed in the seat.
        float lo = 1e9f, hi = -1e9f;
        for (Node* c : out->getChildren()) {
            lo = std::min(lo, c->getPositionX());
            hi = std::max(hi, c->getPositionX());
        }
        at.x += (lo + hi) / 2 * out->getScaleX();
    }
    node->setPosition(at);
    node->setScale(kTypeAnimationScale);
    seat->addChild(node.get(), 20);
    node->runAction(timeline);
    // A plain pointer is captured on purpose. The timeline runs on this very node, and a counted
    // reference in its callback would let the two keep each other alive.
    Node* n = node.get();
    const std::string event = a->event;
    timeline->setFrameEventCallFunc([n, event](const engine::ActionTimeline::FrameEvent& e) {
        if (e.name == event) n->removeFromParent();
    });
    timeline->gotoFrameAndPlay(0, a->end, false);
}

// A snapshot replaces everything known so far: besides the model it clears the offline mark, the
// room result's data, the hand result, the selection and the automatic player's plan. A negative
// size is ignored but still reported as handled.
bool WBGDYGameScene::OnEventSceneMessage(void* data, int size)
{
    if (size < 0) return true;
    model_->OnSceneBody(data, static_cast<std::size_t>(size));
    offline_ = false;
    roomEndInfo_.reset();
    roomEnded_ = false;
    removeResult();
    clearSelection();
    leadTarget_.clear();
    stuck_ = false;
    Refresh();
    return true;
}

void WBGDYGameScene::OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info)
{
    if (!info) return;
    // The whole record is copied, since the drawing, the invitation, the room result and the
    // last-hand test all read it later.
    room_ = *info;
    haveRoom_ = true;
    model_->SetGameRule(info->bGameRuleIdex);
    Refresh();
    // What the settings screen offers: before the start the creator's dismiss or another's leave; once
    // the game runs the dismiss vote for a player of the room, the leave for one who only looks on.
    if (!info->kUserID.empty()) {
        const GamePlayer* me = getSelfGamePlayer();
        const uint32_t myId = me ? me->GetUserID() : 0;
        // An id of 0 means there is no own player yet. It is tested apart so that it cannot match
        // a creator id of 0.
        int state = myId != 0 && myId == info->dwCreateUserID ? 2 : 3;
        if (info->bStartGame) {
            const bool ofRoom = me && std::find(info->kUserID.begin(), info->kUserID.end(), myId) != info->kUserID.end();
            // A player missing from the room's list still counts as playing when the start button
            // is gone and the status is past sitting. That gives state 4, the vote; anyone else
            // gets 3.
            const bool playing = me && !visibleButton("Button_start") && me->GetUserStatus() > kit::US_SIT;
            state = ofRoom || playing ? 4 : 3;
        }
        QX::GameScreens::get().setPlayerState(state);
    }
}

void WBGDYGameScene::OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info)
{
    if (!info) return;
    removeDismiss();
    roomEndInfo_ = *info;
    roomEnded_ = true;
    // Names and ids are taken now and kept, since the room result may be opened later, when the
    // chairs no longer hold the same players.
    roomEndSeats_ = seatsAtRoomEnd(kSeats, room_.kUserID);
    // After the last hand's result its button opens the room result; otherwise it shows at once.
    const bool lastResult = result_ && result_->isVisible() && lastHand_;
    // The panel is built and filled in either case. With the last hand's result on show it is
    // hidden again at once, and Button_da then brings it up.
    showRoomEnd();
    if (lastResult) {
        roomEnd_->setVisible(false);
    } else if (result_ && result_->isVisible()) {
        removeResult();
    }
    if (result_) {
        // The room is over, so the hand result may lead only to the room result and not to another
        // hand.
        show(result_.get(), "Button_da", true);
        show(result_.get(), "Button_start", false);
    }
    Refresh();
}

// --- drawing ---

void WBGDYGameScene::Refresh()
{
    // Everything is redrawn from the model and the room record, so callers change the state first
    // and call this once afterwards.
    Node* top = SceneLookups::child(root_.get(), "image_top");
    if (record_) {
        putText(top, "Text_fanghao", "");
        putText(top, "Text_jushu", "");
    } else if (haveRoom_) {
        putText(top, "Text_fanghao", std::to_string(room_.dwRoomNum));
        const uint32_t played = room_.dwPlayCout;
        // Between hands the number names the coming hand: after 2 of 8 it shows 3/8. At 8 of 8
        // nothing is added, so it never passes the total.
        const uint32_t n = (!room_.bStartGame && played < room_.dwPlayTotal) ? played + 1 : played;
        putText(top, "Text_jushu", std::to_string(n) + "/" + std::to_string(room_.dwPlayTotal));
    }
    putText(top, "Text_difen", model_->scoreLevel());
    putText(top, "Text_sheng", std::to_string(model_->deckLeft()));
    putText(top, "Text_beishu", std::to_string(model_->multiple()));
    show(top, "Image_gameType", model_->hardBomb());
    for (int v = 0; v < kSeats; ++v) drawSeat(v);
    drawButtons();
    drawChoice();
}

void WBGDYGameScene::drawCards(Node* row, const Cards& shown, float anchor, bool small) const
{
    if (!row) return;
    Cards faces;
    std::vector<int> marks;  // 1 a 3 standing for a value, 2 a joker
    for (uint8_t c : sorted(shown, outKey)) {
        // A joker standing for a value uses the same picture as a 3 doing so: 0x65 is drawn as
        // 0x55 and differs only by its mark.
        const uint8_t face = c >= 0x60 ? uint8_t(c - 0x10) : c;
        // Only bytes a card picture exists for: a value the server made up shows nothing.
        if (!Logic::IsValidCard(face) && !(face >= 0x53 && face <= 0x5F)) continue;
        // Faces and marks are pushed together, after the skip, so that index i means the same card
        // in both lists and among the row's children below.
        faces.push_back(face);
        marks.push_back(c >= 0x60 ? 2 : c >= 0x50 ? 1 : 0);
    }
    drawRow(row, faces, anchor, small ? 22.0f : 30.0f);
    const auto& cards = row->getChildren();
    for (std::size_t i = 0; i < cards.size() && i < marks.size(); ++i) {
        if (!marks[i]) continue;
        auto mark = picture(marks[i] == 2 ? kJokerMark : kWildMark);
        mark->setName(marks[i] == 2 ? "Mark_wang" : "Mark_3");
        mark->setPosition(20, 70);
        cards[i]->addChild(mark.get(), 1);
    }
}

void WBGDYGameScene::drawSeat(int view)
{
    SeatNodes& s = seats_[view];
    if (!s.root) return;
    const uint16_t chair = chairOfView(view);
    const GamePlayer* p = record_ ? nullptr : getPlayerByChairID(chair);
    const bool replayPlayer = record_ && chair < record_->players.size();
    const bool playing = model_->gameState() != GS_FREE;
    const GDYSeat& seat = model_->seat(chair);
    const bool inHand = playing || model_->lastEnd().has_value();
    // A seat without a player record is still shown while it holds cards in a hand, so its cards
    // do not vanish when the player is not listed. Off the replay and outside a hand, only a
    // seated player shows.
    s.root->setVisible(chair < kSeats && (p != nullptr || replayPlayer || (inHand && seat.count > 0)));
    if (!s.root->isVisible()) return;
    // Replay nicknames are stored as GBK and are converted first; live names are used as they
    // come.
    std::string name = p ? p->GetNickName() : replayPlayer ? utility::a_u8(record_->players[chair].nickname) : std::string();
    putText(s.root, "Text_nickname", utility::TruncationName(name, 8, 4));
    if (p) drawHead(view, p->GetUserID(), p->GetHeadHttp());
    else if (replayPlayer) drawHead(view, record_->players[chair].userId, record_->players[chair].head);
    else drawHead(view, 0, "");
    // Totals from the room's first list, bounded by both lists' lengths and the seats.
    const std::size_t totals = std::min({room_.kIntValue0.size(), room_.kTotalScore.size(), std::size_t(kSeats)});
    int64_t total = 0;
    // The first list counts only where both lists reach the chair. With lengths 3 and 5, chair 2
    // reads kIntValue0, while chair 4 reads kTotalScore rounded to a whole number, 12.6 as 13.
    if (chair < totals) total = room_.kIntValue0[chair];
    else if (chair < room_.kTotalScore.size() && chair < kSeats) total = std::llround(room_.kTotalScore[chair]);
    putText(s.root, "Text_fen", record_ ? std::string("0") : std::to_string(total));
    show(s.root, "Image_fangzhu", p && haveRoom_ && p->GetUserID() == room_.dwCreateUserID);
    show(s.root, "Image_lixian", p && p->GetUserStatus() == kit::US_OFFLINE);
    const bool resultUp = result_ && result_->isVisible();
    // The ready mark waits until the hand result has been closed.
    show(s.root, "Image_ready", !playing && !record_ && p && p->GetUserStatus() == kit::US_READY && !resultUp);
    Node* clock = SceneLookups::child(s.root, "Image_clock");
    if (clock) {
        clock->setVisible(seat.clock);
        putText(clock, "AtlasLabel_num", std::to_string(seat.seconds));
    }
    Node* count = SceneLookups::child(s.root, "Image_card");
    if (count) {
        count->setVisible(seat.countShown && (playing || model_->lastEnd()));
        putText(count, "AtlasLabel_num", std::to_string(seat.count));
    }
    show(s.root, "Image_buchu", seat.passed);
    show(s.root, "FileNode_Aniation", seat.warning && (playing || record_));
    drawCards(s.out, seat.shown, outAnchor(view), false);
    // The own hand face up; the others' at the end of a hand and in a replay.
    if (view == 0 && !model_->lastEnd()) {
        if (s.hand) s.hand->removeChildByName("Other");
        drawHand(s.hand, sorted(model_->handOf(chair), handKey));
        return;
    }
    // At the end of a hand the own seat empties its large row and shows what was left in the small
    // one, like the other seats.
    if (view == 0) drawHand(s.hand, {});
    Cards others;
    // A replay knows every hand. A live table learns the others' cards only from the end message,
    // so until then this list stays empty.
    if (record_) others = model_->handOf(chair);
    else if (model_->lastEnd() && chair < kSeats) others = model_->lastEnd()->left[chair];
    Node* row = s.hand ? s.hand->getChildByName("Other") : nullptr;
    // The small row is created once for each seat and found again by its name on later redraws.
    if (s.hand && !row) {
        auto n = engine::Node::create();
        n->setName("Other");
        s.hand->addChild(n.get());
        row = n.get();
    }
    if (row) drawCards(row, others, handAnchor(view), true);
}

void WBGDYGameScene::drawButtons()
{
    // In a replay this one flag turns off play, pass, hint, start and invite together, whatever
    // the model says.
    const bool live = !record_;
    show(root_.get(), "Button_chupai", live && model_->showPlay());
    show(root_.get(), "Button_buchu", live && model_->showPass());
    show(root_.get(), "Button_tishi", live && model_->showHint());
    const GamePlayer* me = getSelfGamePlayer();
    const bool resultUp = (result_ && result_->isVisible()) || roomEndShown();
    // Start shows only to a seated player who is not ready yet, on a free table with no result in
    // the way and with another hand still to come.
    show(root_.get(), "Button_start", live && me && me->GetUserStatus() < kit::US_READY && model_->gameState() == GS_FREE &&
                                          !resultUp && !lastHand_ && !roomEnded_);
    // The invite button while the room still has a free chair and nothing has been played.
    int seated = 0;
    for (uint16_t c = 0; c < kSeats; ++c) seated += getPlayerByChairID(c) != nullptr;
    show(root_.get(), "Button_weixin", live && !offline_ && seated < kSeats && haveRoom_ && room_.dwPlayCout == 0 &&
                                           model_->gameState() == GS_FREE && !roomEnded_);
}

void WBGDYGameScene::drawChoice()
{
    if (!tips_) return;
    // The rows are rebuilt on every redraw, so the old ones leave the panel before the list of
    // pointers is cleared. NextPressNode uses that list as well.
    for (Node* r : choiceRows_) r->removeFromParent();
    choiceRows_.clear();
    const auto& readings = model_->readings();
    tips_->setVisible(!readings.empty() && !record_);
    if (readings.empty()) return;
    const std::size_t cards = model_->pendingCards().size();
    // Up to 7 cards fit the plain width. With 8 cards extra is 96, so the panel is 706 wide and
    // the second column moves by the same 96.
    const float extra = cards > 7 ? 12.0f * float(cards) : 0.0f;
    // Two readings share a line, rounded up: 3 readings need 2 lines. Reading 3 then stands in the
    // right column of the second line, at a height of 50 + 90 = 140 for fewer than 10 cards.
    const std::size_t rows = (readings.size() + 1) / 2;
    const bool many = cards >= 10;
    const float rowStep = many ? 70.0f : 90.0f;
    tips_->setContentSize({610.0f + extra, 100.0f * float(rows)});
    const float scale = many ? 0.6f : 0.8f;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        // The cards as they would show once played with this reading.
        const Cards shown = GDYTableModel::DisplayedBytes(model_->pendingCards(), readings[i]);
        auto row = engine::ui::Layout::create();
        row->setName("Choice" + std::to_string(i));
        const float width = (float(cards) - 1) * 30.0f + 72.0f;
        row->setContentSize({width, 97.0f});
        row->setAnchorPoint({0.5f, 0.5f});
        row->setScale(scale);
        row->setPosition(150.0f + (330.0f + extra) * float(i % 2), 50.0f + float(i / 2) * rowStep);
        row->setTouchEnabled(true);
        auto cardsNode = engine::Node::create();
        cardsNode->setPosition(width / 2, 48.5f);
        row->addChild(cardsNode.get());
        drawCards(cardsNode.get(), shown, 0.5f, false);
        // Only the index is captured. Choose checks it against the readings of that moment and
        // returns false when it is past their end.
        row->addClickEventListener([this, i](engine::Ref*) {
            if (model_->Choose(i)) stuck_ = true;
            Refresh();
        });
        tips_->addChild(row.get(), 1);
        choiceRows_.push_back(row.get());
    }
}

void WBGDYGameScene::tip(const char* name)
{
    show(root_.get(), name, true);
    // The name is copied into the callback, which runs kTipSeconds later, when the caller's
    // pointer need not be valid any more.
    const std::string n = name;
    scheduleOnce([this, n](float) { show(root_.get(), n.c_str(), false); }, "GDY tip", kTipSeconds);
}

void WBGDYGameScene::tickClocks()
{
    // Because of this test the model's clocks stand still while the scene is hidden. When it
    // shows, only the clock numbers are rewritten, which spares a full redraw every second.
    if (!isVisible()) return;
    if (model_->TickClock()) playEffect(WBGDYSoundPaths::effectPath("daoji13.mp3"));
    for (int v = 0; v < kSeats; ++v) {
        if (!seats_[v].root) continue;
        const GDYSeat& seat = model_->seat(chairOfView(v));
        if (Node* clock = SceneLookups::child(seats_[v].root, "Image_clock"))
            putText(clock, "AtlasLabel_num", std::to_string(seat.seconds));
    }
}

// --- the hand row ---

void WBGDYGameScene::onSwipeOver(int from, int to)
{
    // A swipe may run either way: from 5 to 2 marks cards 2 to 5. A negative end makes lo
    // negative, which marks nothing and takes every old mark off. Shielded cards are skipped.
    const int lo = std::min(from, to), hi = std::max(from, to);
    const auto& cards = handCards();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const bool marked = lo >= 0 && int(i) >= lo && int(i) <= hi && !isShielded(i);
        Node* mark = cards[i]->getChildByName("Touched");
        if (marked && !mark) {
            auto m = picture(kTouchedMark);
            m->setName("Touched");
            m->setAnchorPoint({0.0f, 0.0f});
            cards[i]->addChild(m.get(), 1);
        } else if (!marked && mark) {
            mark->removeFromParent();
        }
    }
}

void WBGDYGameScene::onSelectionChanged() { playEffect(WBGDYSoundPaths::effectPath("CardClick.mp3")); }

// --- presses ---

void WBGDYGameScene::SetEnabledBtnDelayed(Node* button, float seconds)
{
    auto* b = dynamic_cast<engine::ui::Widget*>(button);
    if (!b) return;
    constexpr int kLockAction = 0x6479;
    b->setEnabled(false);
    // An earlier wait is stopped first. Otherwise, after a second press, the first wait would
    // enable the button before the new time is up.
    b->stopActionByTag(kLockAction);
    auto wait = engine::Sequence::create(
        {engine::DelayTime::create(seconds), engine::CallFunc::create([b] { b->setEnabled(true); })});
    wait->setTag(kLockAction);
    b->runAction(wait);
}

void WBGDYGameScene::pressStart()
{
    SetEnabledBtnDelayed(SceneLookups::child(root_.get(), "Button_start"), kPressLockSeconds);
    sendReady();
    // Clearing the model also drops the last result, so the cards left over from the previous hand
    // disappear from the seats.
    model_->ClearUI();
    removeResult();
    show(root_.get(), "Button_start", false);
    Refresh();
}

void WBGDYGameScene::pressHint()
{
    const Cards c = model_->Hint();
    if (c.empty()) {
        tip("Image_chutishi");
        // Nothing in the hand answers; the mark tells NextPressNode to pass instead of asking for
        // a hint again.
        stuck_ = true;
        return;
    }
    selectCards(c);
}

// The button is locked for a moment because the model's pass flag falls only when the server's
// reply arrives.
void WBGDYGameScene::pressPass()
{
    SetEnabledBtnDelayed(SceneLookups::child(root_.get(), "Button_buchu"), kPressLockSeconds);
    clearSelection();
    show(root_.get(), "Image_guotishi", false);
    model_->Pass();
    Refresh();
}

void WBGDYGameScene::pressPlay()
{
    SetEnabledBtnDelayed(SceneLookups::child(root_.get(), "Button_chupai"), kPressLockSeconds);
    // Has to be read before Play, which clears the readings. Play also returns Refused when the
    // press merely closed the choice, and that must not show the tip.
    const bool closing = !model_->readings().empty();
    switch (model_->Play(selectedCards())) {
    // A sent play counts as unanswered until the server's next accepted message clears the mark in
    // onMessage.
    case GDYTableModel::PlayResult::Sent: stuck_ = true; break;
    case GDYTableModel::PlayResult::Choose: break;
    case GDYTableModel::PlayResult::Refused:
        if (!closing) {
            tip("Image_chutishi");
            stuck_ = true;
        }
        break;
    }
    Refresh();
}

// --- the hand result and the room result ---

void WBGDYGameScene::removeResult()
{
    if (result_) result_->removeFromParent();
    result_.reset();
}

// Builds a fresh panel from the model's last result and the players now seated. Whether it leads
// on to the next hand or to the room result depends on lastHand_ and roomEnded_, so both must be
// up to date before the call.
void WBGDYGameScene::showResult()
{
    const auto& end = model_->lastEnd();
    if (!end) return;
    removeResult();
    result_ = engine::SceneReader::instance().load(kResultFile);
    addChild(result_.get(), 50);
    resultLook_ = true;
    Node* bg = SceneLookups::child(result_.get(), "Image_bg");
    onClick(result_.get(), "Button_share", [this] {
        if (share_) share_->setVisible(true);
    });
    onClick(result_.get(), "Button_start", [this] {
        // Hidden rather than removed, since the pressed button belongs to this panel. The redraw
        // then finds no result in the way and can offer the table's own start button.
        result_->setVisible(false);
        Refresh();
    });
    onClick(result_.get(), "Button_da", [this] {
        result_->setVisible(false);
        showRoomEnd();
    });
    onClick(result_.get(), "Button_look", [this] {
        // resultLook_ holds whether the result is open. The button flips it, so the player can
        // look at the table beneath and come back.
        show(result_.get(), "Image_bg", !resultLook_);
        show(result_.get(), "Panel_show", !resultLook_);
        resultLook_ = !resultLook_;
    });
    const uint16_t me = model_->localChair();
    // Someone without a chair has a score of 0 and so sees the draw picture and hears neither the
    // win nor the lose sound.
    const int32_t mine = me < kSeats ? end->scores[me] : 0;
    show(bg, "Image_win", mine > 0);
    show(bg, "Image_shu", mine < 0);
    show(bg, "Image_ping", mine == 0);
    show(bg, "Image_yingti", end->yingti);
    show(bg, "Image_baopei", end->baopei);
    if (mine > 0) playEffect(WBGDYSoundPaths::effectPath("win.mp3"));
    if (mine < 0) playEffect(WBGDYSoundPaths::effectPath("lose.mp3"));
    for (uint16_t c = 0; c < kSeats; ++c) {
        Node* row = SceneLookups::descendant(bg, "user_" + std::to_string(c));
        const GamePlayer* p = getPlayerByChairID(c);
        if (!row) continue;
        row->setVisible(p != nullptr);
        if (!p) continue;
        // A seat marked as spring counts double: a multiple of 8 shows as 16. The product is
        // formed in 64 bits, so the doubling cannot overflow.
        const int64_t multiple = int64_t(end->multiple) * (end->spring[c] ? 2 : 1);
        putText(row, "Text_nickname", p->GetNickName());
        putText(row, "Text_id", std::to_string(p->GetUserID()));
        putText(row, "Text_bei", std::to_string(multiple));
        putText(row, "Text_pai", std::to_string(end->left[c].size()));
        show(row, "Image_chuntian", end->spring[c]);
        const int32_t s = end->scores[c], v = end->seconds[c];
        if (auto* t = SceneLookups::child<Text>(row, "Text_fen")) {
            t->setString(signedScore(s));
            // Green for a win or a score without a second value, red for a negative second value.
            const bool red = v < 0;
            const bool green = v > 0 || (v == 0 && s != 0);
            t->setTextColor(red ? engine::Color4B{255, 0, 0, 255} : green ? engine::Color4B{0, 255, 0, 255}
                                                                          : engine::Color4B{255, 255, 255, 255});
        }
        // The mark is moved to the height of the seat with a negative second value. Should several
        // seats have one, the last in chair order keeps it.
        if (v < 0)
            if (Node* mark = SceneLookups::child(bg, "Image_baopei")) mark->setPositionY(row->getPositionY());
    }
    show(bg, "Button_da", lastHand_ || roomEnded_);
    show(bg, "Button_start", !(lastHand_ || roomEnded_));
    show(result_.get(), "Button_look", true);
    result_->setVisible(true);
}

void WBGDYGameScene::showRoomEnd()
{
    // Without the stored end record there is nothing to fill in, so Button_da does no more than
    // hide the hand result.
    if (!roomEndInfo_) return;
    // The panel is built with its handlers once and only refilled afterwards.
    if (!roomEnd_) {
        roomEnd_ = engine::SceneReader::instance().load(kRoomEndFile);
        addChild(roomEnd_.get(), 60);
        onClick(roomEnd_.get(), "Button_fan", [this] {
            roomEnd_->setVisible(false);
            // The end marks are dropped before leaving, so that they cannot hold back the start
            // button or the closing of the game at the next table.
            roomEndInfo_.reset();
            roomEnded_ = false;
            lastHand_ = false;
            ExitGame();
        });
        onClick(roomEnd_.get(), "Button_share", [this] {
            if (share_) share_->setVisible(true);
        });
    }
    roomEnd_->setVisible(true);
    putText(roomEnd_.get(), "Text_roomid", std::to_string(room_.dwRoomNum));
    putText(roomEnd_.get(), "Text_Time", UserInfo::Instance()->printTime());
    // Totals are read by chair as the low 32 bits taken as a signed number: 0xFFFFFFFB shows as
    // -5.
    const auto& totals = roomEndInfo_->lPlayerWinLose;
    for (uint16_t c = 0; c < kSeats; ++c) {
        Node* row = SceneLookups::descendant(roomEnd_.get(), "user_" + std::to_string(c));
        if (!row) continue;
        const SeatAtRoomEnd who = c < roomEndSeats_.size() ? roomEndSeats_[c] : SeatAtRoomEnd{};
        row->setVisible(who.userId != 0 || !who.name.empty());
        putText(row, "Text_nickname", utility::TruncationName(who.name, 8, 5));
        putText(row, "Text_id", who.userId ? std::to_string(who.userId) : std::string());
        // Only the totals the record holds; a short list leaves the rest empty.
        putText(row, "Text_fen", c < totals.size() ? signedScore(int32_t(uint32_t(totals[c] & 0xFFFFFFFF))) : std::string());
        show(row, "fangzhu", who.userId != 0 && who.userId == room_.dwCreateUserID);
    }
    show(root_.get(), "Button_start", false);
}

void WBGDYGameScene::LoadSharePanel()
{
    if (share_) return;
    share_ = engine::SceneReader::instance().load(kShareFile);
    share_->setPosition(640, 360);
    share_->setVisible(false);
    // At 65 the share panel lies above the hand result at 50, the dismiss vote at 55 and the room
    // result at 60, two of which have a button that opens it.
    addChild(share_.get(), 65);
    onClick(share_.get(), "Button_exit", [this] { share_->setVisible(false); });
    onClick(share_.get(), "Button_haoyou", [this] { share(0); });
    onClick(share_.get(), "Button_xianliao", [this] { share(1); });
}

// Over a result the table is shared as a picture; otherwise the room as an invitation.
void WBGDYGameScene::share(int channel)
{
    // Hidden before the capture, so that the panel itself is not in the picture.
    share_->setVisible(false);
    const bool resultUp = (result_ && result_->isVisible()) || roomEndShown();
    if (resultUp) {
        const std::string file = channel == 1 ? "screenshot_XL.png" : "screenshot.png";
        engine::captureScreen(
            [](bool ok, const std::string& path) {
                if (ok) MissionWeiXin::Instance()->shareScreenWeiXin(path, 0);
            },
            file);
        return;
    }
    const Invite i = MakeInvite(utility::getScriptString("GDYWeiXinSharTitle"), utility::getScriptString("GDYPrivateTxt1"),
                                room_.bGameRuleIdex, room_.cbByte0, room_.dwRoomNum, UserInfo::Instance()->getUserID(),
                                QX::WebSettings::baseUrl());
    MissionWeiXin::Instance()->shareUrlWeiXin(i.link, i.title, i.text, 0, channel);
}

void WBGDYGameScene::removeDismiss()
{
    // The countdown goes with its panel, so the next vote starts its own.
    unschedule("GDY dismiss");
    if (dismiss_) dismiss_->removeFromParent();
    dismiss_.reset();
}

void WBGDYGameScene::OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info)
{
    if (!info) return;
    // Read before the panel is created. Only a vote that was not on show starts the countdown;
    // later updates of the same vote change the rows and leave the time running.
    const bool wasHidden = !dismiss_ || !dismiss_->isVisible();
    if (!dismiss_) {
        dismiss_ = engine::SceneReader::instance().load(kDismissFile);
        addChild(dismiss_.get(), 55);
        dismiss_->setVisible(false);
        onClick(dismiss_.get(), "Button_DismissPrivate", [] {
            if (auto* room = QX::QXPrivateScenceBase::get()) room->sendJieSuan(0);
        });
        onClick(dismiss_.get(), "Button_DismissPrivateNot", [] {
            if (auto* room = QX::QXPrivateScenceBase::get()) room->Button_DismissPrivateNot();
        });
    }
    // A room dismissed this early is not one the hall should lead back into.
    if (const GamePlayer* me = getSelfGamePlayer(); me && room_.dwPlayCout <= 1 && me->GetUserStatus() <= kit::US_READY)
        UserInfo::Instance()->setPrivateInGameServerID(0);
    // Counts past the record's lists are cut to them; chairs past the seats name nobody.
    const uint32_t agree = std::min(info->dwAgreeCount, CMD_GF_Private_Dismiss_Info::kMaxAgree);
    const uint32_t refuse = std::min(info->dwRefuseCount, CMD_GF_Private_Dismiss_Info::kMaxRefuse);
    int seated = 0;
    for (uint16_t c = 0; c < kSeats; ++c) seated += getPlayerByChairID(c) != nullptr;
    // With fewer than two players seated, or nobody agreeing, there is no vote to show, and a
    // panel left from an earlier one is removed.
    if (seated < 2 || agree == 0) {
        removeDismiss();
        return;
    }
    if (wasHidden) {
        // The start is capped at 3600 seconds, which also keeps a huge unsigned value from turning
        // negative in the cast.
        dismissSeconds_ = static_cast<int>(std::min<uint32_t>(info->dwSecondsLeft, 3600));
        putText(dismiss_.get(), "DissPrivateStateWaiteTime", std::to_string(dismissSeconds_));
        schedule(
            [this](float) {
                if (dismissSeconds_ > 0) --dismissSeconds_;
                if (dismiss_) putText(dismiss_.get(), "DissPrivateStateWaiteTime", std::to_string(dismissSeconds_));
            },
            "GDY dismiss", 1.0f);
    }
    dismiss_->setVisible(true);
    // Each chair gets one row at most, in the order agreed, refused, waiting. With chairs 0 to 3
    // seated, 1 agreeing and 3 refusing, the rows show 1, 3, 0, 2.
    std::array<bool, kSeats> listed{};
    int row = 0;
    const uint16_t self = model_->localChair();
    bool voted = false;
    auto put = [&](uint16_t chair, const std::string& state, engine::Color4B colour) {
        if (chair >= kSeats || listed[chair] || row >= kSeats) return;
        listed[chair] = true;
        const GamePlayer* p = getPlayerByChairID(chair);
        putText(dismiss_.get(), ("DissPrivateName" + std::to_string(row)).c_str(), p ? p->GetNickName() : std::string());
        if (auto* t = SceneLookups::descendant<Text>(dismiss_.get(), "DissPrivateState" + std::to_string(row))) {
            t->setString(state);
            t->setTextColor(colour);
        }
        ++row;
    };
    const engine::Color4B green{9, 249, 9, 255}, red{255, 0, 0, 255}, white{255, 255, 255, 255};
    for (uint32_t i = 0; i < agree; ++i) {
        const uint32_t c = info->dwAgreeChair[i];
        if (c < kSeats && uint16_t(c) == self) voted = true;
        if (c < kSeats) put(uint16_t(c), utility::getScriptString("yes_for_private_dismiss"), green);
    }
    for (uint32_t i = 0; i < refuse; ++i) {
        const uint32_t c = info->dwRefuseChair[i];
        if (c < kSeats && uint16_t(c) == self) voted = true;
        if (c < kSeats) put(uint16_t(c), utility::getScriptString("no_for_private_dismiss"), red);
    }
    // Those who voted are already listed and put skips them, so only the undecided are added here.
    for (uint16_t c = 0; c < kSeats; ++c)
        if (getPlayerByChairID(c)) put(c, utility::getScriptString("wait_for_private_dismiss"), white);
    // Rows left over from a fuller list are blanked, since the panel is reused from one update to
    // the next.
    for (int r = row; r < kSeats; ++r) {
        putText(dismiss_.get(), ("DissPrivateName" + std::to_string(r)).c_str(), "");
        putText(dismiss_.get(), ("DissPrivateState" + std::to_string(r)).c_str(), "");
    }
    show(dismiss_.get(), "btn_panel", !voted);
    // With the buttons gone the countdown slides down into their place.
    if (Node* timer = SceneLookups::descendant(dismiss_.get(), "timer_bg")) {
        // A slide still running from an earlier update is stopped first, or it would go on moving
        // the timer after its place is set.
        timer->stopAllActions();
        if (voted) timer->runAction(engine::MoveTo::create(kTimerSlideSeconds, {timer->getPositionX(), kTimerVotedY}));
        else timer->setPositionY(kTimerWaitingY);
    }
}

void WBGDYGameScene::ExitGame()
{
    // A replay has its own way out, back to the list of records, and does not go through the base
    // class's leaving.
    if (record_) {
        recordExit();
        return;
    }
    GameBase::ExitGame();
}

// --- the replay ---

bool WBGDYGameScene::StartRecord(datastream& stream)
{
    // The record and the viewer are both checked before anything on screen changes, so a refused
    // record leaves the scene as it was.
    auto r = ReadReplay(stream);
    if (!r) {
        engine::log("WBGDYGameScene::StartRecord: the record cannot be read");
        return false;
    }
    const int viewer = ReplayViewer(*r, QX::GameScreens::get().recordUserId());
    if (viewer < 0) {
        engine::log("WBGDYGameScene::StartRecord: the viewer is not among the record's players");
        return false;
    }
    removeResult();
    if (roomEnd_) roomEnd_->setVisible(false);
    // From here until it is reset, the scene counts as replaying: live messages are ignored and
    // the live buttons stay hidden.
    record_ = std::move(r);
    recordStep_ = 0;
    recordPlaying_ = false;
    speed_ = ReplaySpeed{};
    model_->SetGameRule(record_->rule);
    std::vector<Cards> hands;
    for (const auto& p : record_->players) hands.push_back(p.hand);
    model_->ReplayBegin(hands, record_->first, uint16_t(viewer));
    setVisible(true);
    root_->setVisible(true);
    Node* panel = SceneLookups::child(root_.get(), "Panel_RecordButton");
    if (panel) panel->setVisible(true);
    putText(panel, "Text_Percentage", "0%");
    for (const char* n : {"Button_start", "Button_weixin", "Image_system", "Button_talk", "Button_biaoqing", "Button_down"})
        show(root_.get(), n, false);
    foldSystemMenu();
    if (chat_) chat_->setVisible(false);
    Refresh();
    // The replay was set to paused above, so this first toggle starts it.
    recordPlayPause();
    return true;
}

void WBGDYGameScene::recordTimer()
{
    // The running timer is dropped first, so a change of speed takes effect from now. The interval
    // is in whole seconds: a speed of 28 tenths waits 2 seconds.
    unschedule("GDY record");
    schedule([this](float) { recordStep(); }, "GDY record", float(speed_.seconds()));
}

void WBGDYGameScene::recordPlayPause()
{
    if (!record_) return;
    Node* panel = SceneLookups::child(root_.get(), "Panel_RecordButton");
    auto* play = SceneLookups::child<engine::ui::Button>(panel, "Button_play");
    // With steps left the call toggles between pause and play. With none left it only stops the
    // timer, which is how recordStep ends the replay after the last step.
    const bool more = recordStep_ < record_->steps.size();
    if (more && recordPlaying_) {
        recordPlaying_ = false;
        unschedule("GDY record");
        if (play) play->loadTextureNormal("GameGDY/images/record/hist_rec_play.png");
        if (play) play->setTag(0);
        return;
    }
    if (play) play->setTag(1);
    if (play) play->loadTextureNormal("GameGDY/images/record/hist_rec_pause.png");
    if (!more) {
        recordPlaying_ = false;
        unschedule("GDY record");
        return;
    }
    recordPlaying_ = true;
    recordTimer();
}

void WBGDYGameScene::recordStep()
{
    if (!record_) return;
    Node* panel = SceneLookups::child(root_.get(), "Panel_RecordButton");
    if (recordStep_ < record_->steps.size()) {
        const ReplayStep& st = record_->steps[recordStep_];
        model_->ApplyReplayStep(st);
        if (st.kind == 1 && st.player < kSeats) {
            // A play record carrying the type alone is enough, because playTypeSound reads nothing
            // else from it; the face comes from the shown cards.
            OutCard o;
            o.type = st.type;
            playTypeSound(o, model_->seat(st.player).shown);
        } else if (st.kind == 2) {
            playEffect(WBGDYSoundPaths::passPath(1));
        }
        ++recordStep_;
        // The step just applied is counted, rounded down: 3 of 8 steps show 37%.
        putText(panel, "Text_Percentage", std::to_string(recordStep_ * 100 / record_->steps.size()) + "%");
        Refresh();
        // Runs after Refresh because the animation is centred on the cards that were just laid.
        if (st.kind == 1 && st.player < kSeats) typeAnimation(st.type, st.player);
    }
    // Tested in the same call as the last step, so the replay stops at once and not one interval
    // later. A record without steps ends here too.
    if (recordStep_ >= record_->steps.size()) {
        putText(panel, "Text_Percentage", "100%");
        recordPlayPause();
    }
}

void WBGDYGameScene::recordExit()
{
    SoundFun::Instance()->playButtonEffect();
    // The replay was no room of the player's: the hall has no game to lead back into.
    UserInfo::Instance()->setPrivateInGameServerID(0);
    unschedule("GDY record");
    recordPlaying_ = false;
    record_.reset();
    show(root_.get(), "Panel_RecordButton", false);
    model_->ClearUI();
    // ClearUI leaves the replay flag and the playing state alone; an empty body resets both and
    // frees the table.
    model_->OnSceneBody(nullptr, 0);
    clearSelection();
    setVisible(false);
    root_->setVisible(false);
    QX::GameScreens::get().GameBackScence();
    QX::GameScreens::get().showRecordDeals();
}

// --- the headless player ---

Node* WBGDYGameScene::NextPressNode()
{
    if (record_ || roomEndShown()) return nullptr;
    if (result_ && result_->isVisible())
        return shownNode(result_.get(), "Button_da") ? shownNode(result_.get(), "Button_da")
                                                     : shownNode(result_.get(), "Button_start");
    if (Node* start = visibleButton("Button_start")) return start;
    if (!choiceRows_.empty() && tips_ && tips_->isVisible()) return choiceRows_.front();
    if (!model_->showPlay()) return nullptr;
    if (stuck_) {
        // What went out was not taken (or nothing could): pass when the turn allows it.
        if (Node* pass = visibleButton("Button_buchu")) return pass;
        leadTarget_.clear();
    }
    if (model_->showHint()) {
        // Cards already raised by the hint are played, an empty hint means pass, and otherwise the
        // hint button is pressed first.
        if (!selectedCards().empty()) return visibleButton("Button_chupai");
        if (model_->Hint().empty()) return visibleButton("Button_buchu");
        return visibleButton("Button_tishi");
    }
    // A lead has no hint: the lowest natural card, else the whole hand, else a wild card alone.
    const Cards hand = sorted(model_->hand(), handKey);
    if (hand.empty()) return nullptr;
    if (leadTarget_.empty() || stuck_) {
        std::vector<Cards> tries;
        // The hand is sorted highest first, so walking it backwards tries the lowest cards first.
        for (auto it = hand.rbegin(); it != hand.rend(); ++it)
            if (!Logic::Instance()->isLaiziCard(*it)) tries.push_back({*it});
        tries.push_back(hand);
        for (auto it = hand.rbegin(); it != hand.rend(); ++it) tries.push_back({*it});
        const std::size_t skip = stuck_ ? 1 : 0;
        stuck_ = false;
        leadTarget_ = tries.size() > skip ? tries[skip] : tries.front();
        // The first try that the logic knows as a combination, or that the lone-joker rule allows,
        // becomes the target. The value set above holds only when none of them does.
        for (const Cards& t : tries) {
            if (Logic::Instance()->GetCardType(t.data(), t.size()) || model_->isSigleWangOut(t)) {
                leadTarget_ = t;
                break;
            }
        }
    }
    const auto& nodes = handTouches();
    // The target is used up card by card on a copy, so of two equal cards only as many are raised
    // as it asks for. The first card whose raised state differs is returned; when all agree, the
    // play button follows.
    Cards want = leadTarget_;
    for (std::size_t i = 0; i < nodes.size() && i < hand.size(); ++i) {
        auto it = std::find(want.begin(), want.end(), hand[i]);
        const bool wanted = it != want.end();
        if (wanted) want.erase(it);
        if (wanted != isSelected(i)) return nodes[i];
    }
    return visibleButton("Button_chupai");
}

}  // namespace WBGDY
