/*
 * Shows a zipai table from one of two sources, the live model or a replay, and turns presses and
 * drags into model calls. A server record goes from onMessage into the model, and afterModelChange
 * then plays the queued cues as voices and flights before Refresh redraws everything. Game state
 * stays in the model; this class keeps what is on screen for a while, such as the drag, the open
 * chi strip, the centre card's node and running effects. EnterScence starts the timers and HideAll
 * stops them.
 */
#include "games/zipai/view/QXPaoHuZiGameScence.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "framework/seat/SeatDistance.h"
#include "framework/account/UserInfo.h"
#include "framework/chat/ChatTools.h"
#include "framework/device/JniFun.h"
#include "framework/device/YvVoiceManager.h"
#include "framework/game/GameScreens.h"
#include "framework/popup/PopPlayerCard.h"
#include "framework/room/QXPrivateScenceBase.h"
#include "games/zipai/logic/GamePaoHuZiLogic.h"
#include "games/zipai/model/PaoHuZiAutoplay.h"
#include "games/zipai/sound/QXPaoHuZiSoundFun.h"
#include "games/zipai/view/CardAction.h"
#include "games/zipai/view/ChiLayer.h"
#include "games/zipai/view/PaoHuZiTouchScence.h"
#include "games/zipai/view/ZipaiPictures.h"
#include "kit/records/CMD_Frame.h"
#include "kit/server/GameRecords.h"
#include "kit/sound/SoundFun.h"
#include "kit/util/GbkText.h"
#include "kit/util/ScriptData.h"
#include "kit/util/TextUtil.h"

namespace PaoHuZi {

using engine::Node;
using engine::RefPtr;
using engine::SceneLookups;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::ImageView;
using engine::ui::Text;

namespace {

std::string scriptText(const std::string& key) { return utility::getScriptString(key); }

// A node the scene does not have is passed over quietly; show and onClick do the same, so a
// mistyped name simply has no effect.
void putText(Node* parent, const char* name, const std::string& value)
{
    if (auto* t = SceneLookups::descendant<Text>(parent, name)) t->setString(value);
}

void show(Node* parent, const char* name, bool on)
{
    if (Node* n = SceneLookups::descendant(parent, name)) n->setVisible(on);
}

void onClick(Node* parent, const char* name, std::function<void()> fn)
{
    auto* b = SceneLookups::descendant<engine::ui::Widget>(parent, name);
    if (!b) return;
    // The lookup accepts any widget, not just buttons, so touch is switched on explicitly.
    b->setTouchEnabled(true);
    b->addClickEventListener([fn = std::move(fn)](engine::Ref*) { fn(); });
}

void playButton() { SoundFun::Instance()->playButtonEffect(); }

// A node counts as shown when it and its ancestors are all visible. A null node comes back true,
// which is why visibleButton tests for null first.
bool shownInTree(const Node* n)
{
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Tests the point in the image's own space, so the image's scale and position count. The near
// edges are inside and the far ones outside: with width 100, x 0 hits and x 100 misses.
bool contains(const Node* image, Vec2 world)
{
    if (!image) return false;
    const Vec2 p = image->convertToNodeSpace(world);
    const engine::Size s = image->getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x < s.width && p.y < s.height;
}

// Where the centre card stands for each view, live and in a replay.
constexpr Vec2 kSeatCardLive[kChairs] = {{844, 497}, {935, 580}, {340, 580}};
// The replay spots keep the live x but share y 450, which is 47 lower for view 0 and 130 lower for
// the other two.
constexpr Vec2 kSeatCardReplay[kChairs] = {{844, 450}, {935, 450}, {340, 450}};
// Indexed by view: 0 in the middle, 1 to the right, 2 to the left.
constexpr Vec2 kAnimationAt[kChairs] = {{640, 469}, {880, 469}, {390, 469}};
// The three button slots from left to right; drawOffer fills them from the right end.
constexpr float kOfferX[3] = {88.94f, 251.63f, 414.31f};
constexpr float kOfferY = 49.97f;

// handleCues chooses the kind: 1 ti, 2 pao, 8 a plain chi, 144 a chi with more rows, 32 peng, 64 a
// win, 128 a drawn round. An unlisted kind gives null and animate then does nothing.
const char* animationFile(uint8_t kind)
{
    switch (kind) {
    case 1: return "GamePaoHuZi/animation/long/long.csb";
    case 2: return "GamePaoHuZi/animation/kaichao/kaichao.csb";
    case 8: return "GamePaoHuZi/animation/chi/chiAnimation.csb";
    case 32: return "GamePaoHuZi/animation/peng/peng.csb";
    case 64: return "GamePaoHuZi/animation/hu/huAnimation.csb";
    case 128: return "GamePaoHuZi/animation/huang/huang.csb";
    case 144: return "GamePaoHuZi/animation/ba/ba.csb";
    default: return nullptr;
    }
}

}  // namespace

int QXPaoHuZiGameScence::missingPictures() { return missingPictureCount(); }
void QXPaoHuZiGameScence::resetMissingPictures() { missingPictureCount() = 0; }

namespace {
// What sets one zipai table apart from another sits in such a record. The default constructor uses
// this one, and a derived table passes its own, so code below reads look_ instead of naming a
// table.
const ZipaiTableLook kHuangshi{415,
                               "QXPaoHuZiGameScence",
                               "GamePaoHuZi/dayezipai/huangshititle.png",
                               "GamePaoHuZi/dayezipai/huangshijiesuan.png",
                               "WeiXinSharTitleHSZP",
                               "QXPaoHuZiGameScence::",
                               "QXPaoHuZiPlayer",
                               &GamePaoHuZiLogic::skin,
                               [](int32_t n) {
                                   // The three tags get the same number, so value, foreground and
                                   // background change together.
                                   GamePaoHuZiLogic::kSkinValueTag = n;
                                   GamePaoHuZiLogic::kSkinForegroundTag = n;
                                   GamePaoHuZiLogic::kSkinBackgroundTag = n;
                               },
                               200};
}  // namespace

QXPaoHuZiGameScence::QXPaoHuZiGameScence() : QXPaoHuZiGameScence(kHuangshi) {}

QXPaoHuZiGameScence::QXPaoHuZiGameScence(const ZipaiTableLook& look) : GameBase(kSoundFamily, kOptionWord), look_(look)
{
    setName(look_.className);
    // The model's commands leave through this callback, so the model itself needs no knowledge of
    // sockets.
    model_ = std::make_unique<PaoHuZiTableModel>([this](uint16_t sub, const std::vector<uint8_t>& bytes) {
        SendSocketData(sub, bytes.data(), static_cast<uint16_t>(bytes.size()));
    });
    model_->EnterRoom(look_.kind);
    ScriptData::Instance()->loadStrings(kStringsFile);
    init();
    LoadSharePanel();
    // Comes after init because it hides nodes and stops effects that init has just looked up. The
    // table then stays hidden until EnterScence.
    HideAll();
}

QXPaoHuZiGameScence::~QXPaoHuZiGameScence()
{
    // The touch layer is reference counted and points back to this table with a raw pointer.
    // Detaching it here keeps a touch from reaching a table that is being destroyed.
    if (touch_) touch_->detach();
}

// Looks the scene's nodes up once and keeps raw pointers to them, while root_ owns them. The names
// are the contract with the scene file, and a null pointer means that the scene lacks that node.
void QXPaoHuZiGameScence::init()
{
    root_ = engine::SceneReader::instance().load(kTableFile);
    addChild(root_.get());
    top_ = SceneLookups::child(root_.get(), "Panel_top");
    hand_ = SceneLookups::childByPath(root_.get(), "self_card_node/Panel_card_layout");
    offer_ = SceneLookups::child(root_.get(), "hu_chi_peng_guo");
    chibi_ = SceneLookups::child(root_.get(), "chibi_node");
    pao_ = SceneLookups::child(root_.get(), "send_or_not_send_card");
    line_ = SceneLookups::childByPath(root_.get(), "Panel_bg/Image_line");
    holder_ = SceneLookups::childByPath(root_.get(), "self_card_node/will_send_card");
    setting_ = SceneLookups::childByPath(root_.get(), "Panel_control/Panel_setting");
    dfeng_ = SceneLookups::childByPath(root_.get(), "Panel_bg/Panel_dfeng");
    Node* panel = hand_ ? SceneLookups::child(hand_, "card_panel") : nullptr;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            Node* cell = panel ? SceneLookups::child(panel, "card_" + std::to_string(c) + "_" + std::to_string(r)) : nullptr;
            if (!cell) continue;
            // The cell wraps a node already in the scene, so its place comes from the layout. It
            // starts with value 0, no card, and its tag keeps the row.
            cells_[c][r] = BigCardNode::create(look_.skin, cell, c, r);
            cells_[c][r]->setTag(r);
            cells_[c][r]->setCardValue(0);
        }
    for (int v = 0; v < kChairs; ++v) {
        Node* node = SceneLookups::child(root_.get(), "player_node_" + std::to_string(v));
        if (!node) continue;
        // Ownership moves to adoptPlayer and seats_ keeps a plain pointer. The cast holds because
        // the object handed over is created as a QXPaoHuZiPlayer in the same expression.
        seats_[v] = static_cast<QXPaoHuZiPlayer*>(
            adoptPlayer(std::make_unique<QXPaoHuZiPlayer>(v, node, this, look_.skin, look_.clockKey)));
    }
    initNet();
    initButtons();

    // The drag on the hand: a layer above the table that claims only a touch on a hand card.
    touch_ = PaoHuZiTouchScence::create(this);
    // Order 100 in the root puts it under the GPS panel, which updateGPSView adds at 106.
    root_->addChild(touch_.get(), 100);
}

// The twelve subs share onMessage; the name in each row serves just for the label, which
// look_.labelPrefix makes the table's own. A further sub needs a row here before this table hears
// it.
void QXPaoHuZiGameScence::initNet()
{
    static constexpr struct {
        uint16_t sub;
        const char* name;
    } kHandlers[] = {
        {SUB_S_GAME_START, "OnSubGameStart"},       {SUB_S_SEND_BANKER_CARD, "OnSendBankerCard"},
        {SUB_S_USER_TI_CARD, "OnSubUserTiCard"},    {SUB_S_USER_PAO_CARD, "OnSubUserPaoCard"},
        {SUB_S_USER_PAO_CARD_EX, "OnSubUserPaoExCard"}, {SUB_S_USER_PENG_CARD, "OnSubUserPengCard"},
        {SUB_S_USER_CHI_CARD, "OnSubUserChiCard"},  {SUB_S_OPERATE_NOTIFY, "OnOperateNotify"},
        {SUB_S_OUT_CARD_NOTIFY, "OnOutCardNotify"}, {SUB_S_OUT_CARD, "OnOutCard"},
        {SUB_S_SEND_CARD, "OnSendCard"},            {SUB_S_GAME_END, "OnGameEnd"},
    };
    for (const auto& h : kHandlers) {
        // Copied out so that the lambda holds the number itself and not the loop's reference.
        const uint16_t sub = h.sub;
        addNetCB(sub, this, [this, sub](void* data, int size) { onMessage(sub, data, size); },
                 std::string(look_.labelPrefix) + h.name);
    }
}

void QXPaoHuZiGameScence::initButtons()
{
    Node* offer = SceneLookups::childByPath(root_.get(), "hu_chi_peng_guo/Panel_bg");
    // The fields are chiKind, biCount, bi1Kind, bi2Kind and code. Hu and peng fill in the code
    // alone, and the empty command of guo carries the default ACK_NULL.
    onClick(offer, "Button_hu", [this] { pressOperation({0, 0, 0, 0, ACK_CHIHU}); });
    onClick(offer, "Button_peng", [this] { pressOperation({0, 0, 0, 0, ACK_PENG}); });
    onClick(offer, "Button_guo", [this] { pressOperation({}); });
    // Only opens or closes the strips, with chiStage_ -1 meaning closed. The command itself goes
    // out from onChiCell once a choice is complete.
    onClick(offer, "Button_chi", [this] {
        playButton();
        if (chiStage_ >= 0) closeChi();
        else openChi();
    });
    Node* pao = SceneLookups::childByPath(root_.get(), "send_or_not_send_card/Panel_1");
    onClick(pao, "Button_yes", [this] {
        playButton();
        // The drag is dropped before the answer, so no card hangs under the finger while the model
        // changes. Button_no does the same.
        removeTouchNode();
        model_->ChoosePao(true);
        afterModelChange();
    });
    onClick(pao, "Button_no", [this] {
        playButton();
        removeTouchNode();
        model_->ChoosePao(false);
        afterModelChange();
    });
    onClick(top_, "Button_ready", [this] {
        playButton();
        show(top_, "Button_ready", false);
        // The old result and a banker card still standing are cleared before the ready goes out,
        // so the next deal starts on an empty table.
        closeResult();
        removeTiNode();
        sendReady();
    });
    onClick(top_, "Button_share", [this] {
        auto* b = SceneLookups::child<engine::ui::Widget>(top_, "Button_share");
        b->setEnabled(false);
        // Disabled for 0.3 seconds, so a double tap shares once. The timer sits on the button
        // itself, which lets it use the raw pointer.
        b->scheduleOnce([b](float) { b->setEnabled(true); }, "share again", 0.3f);
        shareGame();
    });
    Node* control = SceneLookups::child(root_.get(), "Panel_control");
    onClick(control, "Button_setting", [] {
        playButton();
        QX::GameScreens::get().showSettings();
    });
    onClick(control, "Button_skin", [this, control] {
        playButton();
        Node* b = SceneLookups::descendant(control, "Button_skin");
        // The button's tag is the skin number and alternates between 1 and 2: tag 1 gives 2, while
        // tag 2 would give 3 and so returns to 1.
        const int next = b->getTag() + 1 > 2 ? 1 : b->getTag() + 1;
        b->setTag(next);
        changedForegroundSkin(next);
    });
    onClick(control, "Button_reconnnetGame", [this, control] {
        // lastRound_ is set when the room's final round ends; from then on this button does
        // nothing.
        if (lastRound_) return;
        playButton();
        auto* b = SceneLookups::descendant<engine::ui::Widget>(control, "Button_reconnnetGame");
        b->setEnabled(false);
        // The button rests for 2.5 seconds, so impatient tapping does not start a second reconnect
        // on top of the first.
        b->scheduleOnce([b](float) { b->setEnabled(true); }, "reconnect again", 2.5f);
        RefreshGame();
    });
    onClick(control, "Button_biaoqing", [this, control] {
        playButton();
        Node* holder = SceneLookups::child(root_.get(), "Node_Talk");
        // The chat is built for the local player, so it cannot open before he has a seat.
        if (!holder || !getSelfGamePlayer()) return;
        Node* chat = holder->getChildByTag(kChatTag);
        // Created at the first press and kept under kChatTag, by which RevTalkAll finds it later.
        // Opening it also clears the unread dot.
        if (!chat) {
            auto tools = ChatTools::create(getSelfGamePlayer(), 11, "GameTalkTxt", this);
            tools->setTag(kChatTag);
            holder->addChild(tools.get());
            chat = tools.get();
        }
        chat->setVisible(true);
        show(control, "Image_tishi", false);
    });
    onClick(control, "Button_help", [this] { openHelp(); });
    if (auto* talk = SceneLookups::descendant<engine::ui::Widget>(control, "Button_talk")) {
        talk->setTouchEnabled(true);
        // Takes the raw touch phases and not a click, so the handler learns of the press as well
        // as of the release.
        talk->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType t) { QXMJButton_TalkAll(t); });
    }
    onClick(control, "Button_gps", [this] {
        playButton();
        // Before the first use gps_ is null, which counts as hidden, so the first press opens the
        // panel.
        updateGPSView(!(gps_ && gps_->isVisible()));
    });
    onClick(control, "Button_refresh", [this] {
        playButton();
        // After a round or during a replay the press is ignored. Otherwise it redraws from the
        // model alone; the reconnect button is the one that calls RefreshGame.
        if (roundOver_ || replay_) return;
        removeTouchNode();
        Refresh();
    });
}

// --- entering and leaving ---

void QXPaoHuZiGameScence::EnterScence()
{
    setVisible(true);
    if (replay_) {
        // The timer goes before the replay, so it cannot fire on an empty replay_.
        unschedule("zipai record");
        replay_.reset();
        if (record_) record_->setVisible(false);
    }
    for (QXPaoHuZiPlayer* s : seats_)
        if (s) s->removeRcordCard();
    // A room that ended before leaves nothing behind: the next room starts clean on the same table.
    if (roomEnded_ || roomEndInfo_) {
        roomEnded_ = false;
        roomEndInfo_.reset();
        lastRound_ = false;
        roundOver_ = false;
        if (roomEnd_) roomEnd_->setVisible(false);
        closeResult();
        // The model starts over as well, or the ended room's cards would be drawn again by the
        // Refresh below.
        model_->EnterRoom(look_.kind);
    }
    if (dismiss_) dismiss_->setVisible(false);
    if (auto* title = SceneLookups::childByPath(root_.get(), "Panel_bg/bg_view/Image_title")) loadPicture(title, look_.title);
    show(root_.get(), "Panel_control", true);
    playInGameMusic();
    refreshPowerAndTime();
    // Set once directly above because the first tick comes a whole minute later.
    schedule([this](float) { refreshPowerAndTime(); }, "dianchi", 60.0f);
    // Time for the model: the continue command after a turn without a play, the unanswered play.
    schedule(
        [this](float dt) {
            // Ten ticks a second would redraw the whole table each time, so a redraw follows only
            // when waiting as a whole begins or ends. A switch straight from one wait to the other
            // counts as no change.
            const bool before = model_->continuePending() || model_->playPending();
            model_->Tick(dt);
            if (before != (model_->continuePending() || model_->playPending())) afterModelChange();
        },
        "zipai time", 0.1f);
    Refresh();
}

void QXPaoHuZiGameScence::playInGameMusic()
{
    QXPaoHuZiSoundFun::playBackMusic(QXPaoHuZiSoundPaths::kTableMusic);
}

void QXPaoHuZiGameScence::SetLocalChair(uint16_t chair)
{
    // Views are counted from the local chair, so a new chair can move every seat on screen and
    // needs a full redraw.
    model_->SetLocalChair(chair);
    Refresh();
}

void QXPaoHuZiGameScence::LocalPlayerEnter()
{
    // The chair goes in first, since the ready button is judged after the table has been redrawn
    // for it.
    SetLocalChair(getSelfChairID());
    refreshReady();
}

// The table can still be visible while this is false: once the room has ended its result stays on
// screen.
bool QXPaoHuZiGameScence::IsInGame() { return !roomEnded_ && !roomEndShown(); }

bool QXPaoHuZiGameScence::BackKey()
{
    // False leaves the key to the caller, for a hidden table or a replay; true says that it has
    // been dealt with here.
    if (!isVisible() || replay_) return false;
    QX::GameScreens::get().showSettings();
    return true;
}

// A close once the room has ended keeps the table and its result on screen.
void QXPaoHuZiGameScence::CloseGameClient()
{
    if (roomEnded_) return;
    GameBase::CloseGameClient();
}

bool QXPaoHuZiGameScence::roomEndShown() const { return roomEnd_ && roomEnd_->isVisible(); }

void QXPaoHuZiGameScence::HideAll()
{
    // The table itself goes too: it stands above the home screen, whose buttons it would cover.
    setVisible(false);
    // Also runs from the constructor, so a seat the scene lacks has to be allowed for.
    for (QXPaoHuZiPlayer* s : seats_)
        if (s) s->hideClock();
    // Without this the model would go on ticking behind a hidden table. EnterScence schedules both
    // timers again.
    unschedule("zipai time");
    unschedule("dianchi");
    removeTouchNode();
    removeCardAction();
    removeTiNode();
    removeFlyingCard();
    closeChi();
    for (const char* n : {"hu_chi_peng_guo", "chibi_node", "send_or_not_send_card"}) show(root_.get(), n, false);
}

// The inverse of viewOfChair. With local chair 1, view 0 is chair 1, view 1 is (1 + 3 - 1) % 3 = 0
// and view 2 is chair 2. Adding kChairs keeps the sum from going negative, and an unknown local
// chair counts as 0.
uint16_t QXPaoHuZiGameScence::chairOfView(int view) const
{
    if (view < 0 || view >= kChairs) return kInvalidChair;
    const int local = replay_ ? replayLocal_ : model_->localChair() == kInvalidChair ? 0 : model_->localChair();
    return static_cast<uint16_t>((local + kChairs - view) % kChairs);
}

// With local chair 0, chair 1 gives (0 - 1 + 3) % 3 = 2, the left seat, and chair 2 gives 1, the
// right one. A chair out of range gives -1, which callers take as nobody.
int QXPaoHuZiGameScence::viewOfChair(uint16_t chair) const
{
    if (chair >= kChairs) return -1;
    const int local = replay_ ? replayLocal_ : model_->localChair() == kInvalidChair ? 0 : model_->localChair();
    return (local - chair + kChairs) % kChairs;
}

// The reference points into the model or the replay, so it should not be kept across a model
// change. Views must be 0-2 here; others turn into kInvalidChair.
const PaoHuZiSeat& QXPaoHuZiGameScence::seatAt(int view) const
{
    const uint16_t chair = chairOfView(view);
    return replay_ ? replay_->seat(chair) : model_->seat(chair);
}

uint8_t QXPaoHuZiGameScence::jiang() const { return replay_ ? replay_->data().jiang : model_->jiang(); }

// Null both for an index outside the grid and for a cell the scene lacks.
BigCardNode* QXPaoHuZiGameScence::handCard(int column, int row) const
{
    return column >= 0 && column < kColumns && row >= 0 && row < kRows ? cells_[column][row].get() : nullptr;
}

Node* QXPaoHuZiGameScence::handCell(int column, int row) const
{
    BigCardNode* card = handCard(column, row);
    return card ? card->getCsbNode() : nullptr;
}

GamePlayer* QXPaoHuZiGameScence::CreatePlayer(IUserItem* user)
{
    if (!user) return nullptr;
    // The local player gets seat 0 whatever his chair, recognised by user id or by the link's own
    // item, because his chair may not be known yet.
    if (user->GetUserID() == UserInfo::Instance()->getUserID() || user == link().meUserItem()) return seats_[0];
    const uint16_t chair = user->GetChairID();
    if (chair >= kChairs) return nullptr;
    // Views count from the local player's chair, known once he sits.
    const GamePlayer* me = getSelfGamePlayer();
    // His own chair comes first, then the one the model was told, then 0. A local chair outside
    // 0-2 leads to no seat in the test below.
    const int local = me ? me->GetChairID() : model_->localChair() == kInvalidChair ? 0 : model_->localChair();
    const int view = (local - chair + kChairs) % kChairs;
    // Nobody else takes the local player's seat.
    return local < kChairs && view != 0 ? seats_[view] : nullptr;
}

void QXPaoHuZiGameScence::LocalPlayerLeave()
{
    GameBase::LocalPlayerLeave();
    // The player card of somebody who has gone closes.
    if (QX::PopPlayerCard::hasInstance()) {
        // Reached only when the card already exists, so that checking for an open one does not
        // create it.
        auto* card = QX::PopPlayerCard::Instance();
        if (card->card() && card->shownUserId() != 0 && !getPlayerByUserID(card->shownUserId())) card->removePlayerInfoCab();
    }
    handerShareBtn();
    Refresh();
}

void QXPaoHuZiGameScence::onGPAccountInfoHttpIP(uint32_t userId, const std::string& ip, const std::string& headUrl)
{
    GameBase::onGPAccountInfoHttpIP(userId, ip, headUrl);
    // The rest concerns replays: the picture is matched to a replay player by user id. An empty
    // address or user id 0 names nobody and is dropped.
    if (!replay_ || headUrl.empty() || userId == 0) return;
    int chair = -1;
    for (int i = 0; i < kChairs; ++i)
        if (replay_->data().players[static_cast<std::size_t>(i)].userId == userId) chair = i;
    // The replay knows players by chair, so the chair is turned into a view before a seat can be
    // asked.
    if (QXPaoHuZiPlayer* s = chair < 0 ? nullptr : seat(viewOfChair(static_cast<uint16_t>(chair))))
        s->setRecordHeadView(headUrl, static_cast<int>(userId));
}

void QXPaoHuZiGameScence::upSelfPlayerInfo()
{
    handerShareBtn();
    Refresh();
}

void QXPaoHuZiGameScence::ButtonPlayerHeadClick(GamePlayer* player)
{
    // Heads in a replay belong to recorded players, who have no live user record to show.
    if (!player || replay_ || !player->GetUserInfo()) return;
    const GamePlayer* me = getSelfGamePlayer();
    const bool self = player == me;
    // The room's owner may send another player away before the first round.
    const bool kick = me && !self && haveRoom_ && me->GetUserID() == room_.dwCreateUserID && room_.dwPlayCout == 0;
    auto* card = QX::PopPlayerCard::Instance();
    card->setGameBasePoint(this);
    card->showIPInfo(self, player->GetNickName(), player->GetUserID(), static_cast<int32_t>(player->GetUserScore()),
                     player->GetHeadHttp(), player->getHeadNode());
    card->ShowOrHideBtnTiRen(kick);
    card->setOtherUserID(GetOtherUserID());
}

Node* QXPaoHuZiGameScence::visibleButton(const std::string& name) const
{
    Node* n = SceneLookups::descendant(root_.get(), name);
    // Being found is not enough: a button inside a hidden panel counts as absent, so neither a
    // press nor a touch test can land on it.
    return n && shownInTree(n) ? n : nullptr;
}

float QXPaoHuZiGameScence::playLineY() const
{
    // The world height that divides moving a card within the hand from playing it. 380 serves when
    // the scene has no line; ccTouchEnded and NextDrag both measure from here.
    return line_ ? line_->convertToWorldSpaceAR({0, 0}).y : 380.0f;
}

// --- messages ---

void QXPaoHuZiGameScence::onMessage(uint16_t sub, const void* data, int size)
{
    // A negative size would become a huge one in the cast below. During a replay live records are
    // ignored, as the screen belongs to the recording.
    if (size < 0 || replay_) return;
    if (sub == SUB_S_GAME_START) {
        closeResult();
        roundOver_ = false;
        lastRound_ = false;
    }
    const bool weave = sub == SUB_S_USER_TI_CARD || sub == SUB_S_USER_PAO_CARD || sub == SUB_S_USER_PENG_CARD ||
                       sub == SUB_S_USER_CHI_CARD;
    // These records bring their own movement, so what the previous one still shows is taken down
    // at once. The notify records are not in the list and leave it running.
    if (weave || sub == SUB_S_GAME_START || sub == SUB_S_OUT_CARD || sub == SUB_S_SEND_CARD || sub == SUB_S_GAME_END)
        removeCardAction();
    // createCardAction needs the hand as it stood before the record, to find which cards left it
    // and from which cells. After OnGameMessage the model has only the new hand.
    if (weave) gridBefore_ = model_->columns().grid();
    model_->OnGameMessage(sub, data, static_cast<std::size_t>(size));
    afterModelChange();
    // Dropped again, so a cue raised later outside a weave record cannot start a flight from an
    // old grid.
    gridBefore_.reset();
}

bool QXPaoHuZiGameScence::OnEventSceneMessage(void* data, int size)
{
    if (size < 0 || replay_) return true;
    // A snapshot replaces the whole state, so the drag, the result and the running effects of the
    // old one go first.
    removeTouchNode();
    removeCardAction();
    closeResult();
    // Stopping the node's actions below also cancels the callback that would have cleared this
    // flag. Left true, it would keep the jiang card hidden in drawHand.
    liangRunning_ = false;
    if (Node* liang = holder_ ? SceneLookups::child(holder_, "Liang_node") : nullptr) {
        liang->stopAllActions();
        liang->setVisible(false);
    }
    removeTiNode();
    removeFlyingCard();
    model_->OnSceneBody(data, static_cast<std::size_t>(size));
    // A banker card still to give stands at the banker's seat.
    if (model_->bankerCardPending()) showBankerCard(viewOfChair(model_->banker()), model_->bankerCard(), false);
    roundOver_ = false;
    afterModelChange();
    refreshReady();
    return true;
}

void QXPaoHuZiGameScence::OnEventUserStatus(GamePlayer* player)
{
    // Only the local player's own status decides about the ready button; a change at another seat
    // needs just the redraw.
    if (player && player == getSelfGamePlayer()) refreshReady();
    Refresh();
}

void QXPaoHuZiGameScence::refreshReady()
{
    const GamePlayer* me = getSelfGamePlayer();
    Node* ready = top_ ? SceneLookups::child(top_, "Button_ready") : nullptr;
    if (!ready) return;
    // resultPending_ covers the gap between the end of a round and its result panel, when neither
    // the game state nor result_ would keep the button away.
    if (!me || replay_ || resultPending_ || (result_ && result_->isVisible()) || roomEndShown() ||
        model_->gameState() == GameState::Playing) {
        ready->setVisible(false);
        return;
    }
    // Relies on the order of the status values: from US_READY upwards no ready press is wanted.
    ready->setVisible(me->GetUserStatus() < kit::US_READY);
    handerShareBtn();
}

// The invite button while seats are free and no deal runs; beside the ready button when both show.
void QXPaoHuZiGameScence::handerShareBtn()
{
    Node* ready = top_ ? SceneLookups::child(top_, "Button_ready") : nullptr;
    Node* share = top_ ? SceneLookups::child(top_, "Button_share") : nullptr;
    if (!ready || !share) return;
    int seated = 0;
    // The comparison adds 1 for a taken chair and 0 for a free one, so a full table reaches 3 and
    // hides the invite button.
    for (uint16_t c = 0; c < kChairs; ++c) seated += getPlayerByChairID(c) != nullptr;
    const bool free = !replay_ && model_->gameState() == GameState::Free && !roomEnded_ && !resultPending_ &&
                      !(result_ && result_->isVisible());
    // Needs the room record as well: without it there is no room to invite anybody to.
    share->setVisible(free && haveRoom_ && seated < kChairs);
    if (ready->isVisible() && share->isVisible()) {
        ready->setPositionX(470);
        share->setPositionX(812);
    } else {
        ready->setPositionX(640);
        share->setPositionX(640);
    }
}

void QXPaoHuZiGameScence::afterModelChange()
{
    // Comes before Refresh because flyToPlayed and createCardAction take the centre card over as
    // it was last drawn. drawCentre would already have removed it or given it the next card.
    handleCues();
    // The strips were built from the choices of an offer that is now gone.
    if (model_->offerMask() == 0) closeChi();
    // A played card that waits for the server shows the tip after a second.
    Node* tip = getChildByName("send_card_tip");
    if (!model_->playPending()) {
        // An answer within the second drops the timer, so on a quick connection the tip does not
        // appear.
        unschedule("zipai tip");
        if (tip) tip->removeFromParent();
    } else if (!tip && !isScheduled("zipai tip")) {
        // Started only when no such timer runs, so further model changes during that second do not
        // push the tip back.
        scheduleOnce(
            [this](float) {
                // Asked again when the timer fires, since the server may have answered meanwhile.
                if (!model_->playPending() || getChildByName("send_card_tip")) return;
                auto sprite = ImageView::create();
                loadPicture(sprite.get(), "GameQXMJ/send_card_tip.png");
                sprite->setName("send_card_tip");
                sprite->setAnchorPoint({0.5f, 0});
                sprite->setPosition(640, 240);
                // Order 3000 in the table itself, outside top_, and found again by its name.
                addChild(sprite.get(), 3000);
            },
            "zipai tip", 1.0f);
    }
    Refresh();
}

void QXPaoHuZiGameScence::handleCues()
{
    // Cues are handled in the order the model gives them, the voice before the movement, so a
    // record that raises two is heard and shown in sequence.
    for (const TableCue& c : model_->TakeCues()) {
        voiceOf(c);
        // A cue without a chair gives -1, which animate and the banker card functions refuse.
        const int view = viewOfChair(c.chair);
        switch (c.kind) {
        case TableCue::Kind::Turned:
            // centre_ still shows the previous card here, and that is the one flown to the played
            // cards. The new card is drawn by the next Refresh, coming from the wall because
            // centreTurned_ is then true.
            flyToPlayed();
            centreTurned_ = true;
            break;
        case TableCue::Kind::Played: centreTurned_ = false; break;
        case TableCue::Kind::Ti:
            // The kind passed here and the one for animate come from the same set of numbers, and
            // both functions must know it.
            createCardAction(1, view == 0, view, c.card);
            animate(view, 1);
            break;
        case TableCue::Kind::Pao:
            createCardAction(2, view == 0, view, c.card);
            animate(view, 2);
            break;
        case TableCue::Kind::Peng:
            createCardAction(32, view == 0, view, c.card);
            animate(view, 32);
            break;
        case TableCue::Kind::Chi:
            createCardAction(8, view == 0, view, c.card, c.rows);
            // With more than one row the word changes to 144, but the flight stays kind 8, since
            // its cards still lie in rows of three.
            animate(view, c.rows > 1 ? 144 : 8);
            break;
        case TableCue::Kind::RoundEnded:
            // A card still held under the finger when the round ends is put back, as it can no
            // longer be played.
            removeTouchNode();
            roundOver_ = true;
            // With a total of 8, round 8 makes this true. A total of 0 does not count as reached,
            // and without a room record the round is not taken as the last.
            lastRound_ = haveRoom_ && room_.dwPlayTotal > 0 && room_.dwPlayCout >= room_.dwPlayTotal;
            // A drawn round has no chair and so view -1; its word then stands where view 0 has its
            // own.
            animate(view < 0 ? 0 : view, c.chair == kInvalidChair ? 128 : 64);
            scheduleResult();
            break;
        case TableCue::Kind::BankerCardShown: showBankerCard(view, c.card, true); break;
        case TableCue::Kind::BankerCardGiven: giveBankerCard(view); break;
        case TableCue::Kind::Dealt: {
            // The new deal may arrive while the last round's result or flights are still up, so
            // they are cleared before its own card turns over.
            closeResult();
            roundOver_ = false;
            removeTiNode();
            removeFlyingCard();
            onLiangAction(c.card);
            // Looked up by name, so a second deal within two seconds does not stack another
            // picture.
            if (top_ && !top_->getChildByName("liangpai")) {
                auto liang = ImageView::create();
                loadPicture(liang.get(), "GamePaoHuZi/images/liangpai.png");
                liang->setName("liangpai");
                liang->setPosition(640, 450);
                top_->addChild(liang.get(), 2514);
                // The timer belongs to the picture, so the pointer it holds is alive whenever it
                // fires.
                liang->scheduleOnce([l = liang.get()](float) { l->removeFromParent(); }, "liang", 2.0f);
            }
            break;
        }
        case TableCue::Kind::NetworkTip: QX::GameScreens::get().topMessageScript("NetError"); break;
        default: break;
        }
    }
}

void QXPaoHuZiGameScence::voiceOf(const TableCue& c)
{
    const GamePlayer* p = getPlayerByChairID(c.chair);
    // An empty chair, and so a drawn round too, falls back to 1, which the path builder takes as
    // the male voice.
    const int gender = p ? p->GetGender() : 1;
    switch (c.kind) {
    case TableCue::Kind::Ti: QXPaoHuZiSoundFun::playEffectByGender(gender, "ti"); break;
    case TableCue::Kind::Pao: QXPaoHuZiSoundFun::playEffectByGender(gender, "kaichao"); break;
    case TableCue::Kind::Peng: QXPaoHuZiSoundFun::playEffectByGender(gender, "peng"); break;
    case TableCue::Kind::Chi: QXPaoHuZiSoundFun::playEffectByGender(gender, c.rows > 1 ? "bi" : "chi"); break;
    case TableCue::Kind::RoundEnded:
        // A drawn round says nothing.
        QXPaoHuZiSoundFun::playEffectByGender(gender, c.chair != kInvalidChair ? "hu" : "");
        break;
    case TableCue::Kind::Played:
    case TableCue::Kind::Turned:
        // A card byte of 0 names no card and stays silent.
        if (c.card) QXPaoHuZiSoundFun::playCardByGender(gender, c.card);
        break;
    default: break;
    }
}

// The operation word over the seat; the next one or its own end event takes it away.
void QXPaoHuZiGameScence::animate(int view, uint8_t kind)
{
    const char* file = animationFile(kind);
    if (!file || !top_ || view < 0 || view >= kChairs) return;
    // One word stands at a time: the old one goes even if its timeline has not finished.
    if (animation_) animation_->removeFromParent();
    animation_ = engine::SceneReader::instance().load(file);
    animation_->setTag(kind);
    animation_->setPosition(kAnimationAt[view]);
    // Drawn over the other nodes this code adds to top_, of which the card action at 44400 is the
    // highest.
    top_->addChild(animation_.get(), 100000);
    auto timeline = engine::SceneReader::instance().loadTimeline(file);
    Node* shown = animation_.get();
    timeline->setFrameEventCallFunc([this, shown](const engine::ActionTimeline::FrameEvent& e) {
        // A timeline may report its end after a newer word has taken the place. Comparing with the
        // node it was started for lets a word remove just itself.
        if (e.name == "HupaiHaid" && animation_.get() == shown) {
            animation_->removeFromParent();
            animation_ = nullptr;
        }
    });
    animation_->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
}

// The banker's extra card: it comes from the wall to the banker's seat, and when it is given it goes
// into the banker's corner.
void QXPaoHuZiGameScence::showBankerCard(int view, uint8_t card, bool fly)
{
    // The name diCard marks a card already standing, so a repeated cue does not put a second one
    // on top.
    if (!top_ || view < 0 || view >= kChairs || top_->getChildByName("diCard")) return;
    auto node = BigBigCardNode::create(look_.skin, card);
    node->setName("diCard");
    node->setTag(card);
    node->setChick(view == 0);
    top_->addChild(node.get(), 2513);
    const float scale = view == 0 ? 0.8f : 0.7f;
    if (!fly) {
        // Without a flight, as after a snapshot, the card is simply placed at the spot and size
        // the flight would have ended with.
        node->setCardPosition(kSeatCardLive[view]);
        node->getCsbNode()->setScale(scale);
        return;
    }
    // The same point from which drawCentre brings a card turned from the wall; the card grows from
    // 0.2 on its way.
    node->setCardPosition({640, 630});
    node->getCsbNode()->setScale(0.2f);
    node->runMyAction(
        engine::Spawn::create(engine::MoveTo::create(0.4f, kSeatCardLive[view]), engine::ScaleTo::create(0.4f, scale)));
}

void QXPaoHuZiGameScence::giveBankerCard(int view)
{
    auto* node = top_ ? dynamic_cast<BigBigCardNode*>(top_->getChildByName("diCard")) : nullptr;
    if (!node || view < 0 || view >= kChairs) return;
    static constexpr Vec2 kCorner[kChairs] = {{640, 180}, {1200, 650}, {64, 650}};
    Node* shown = node->getCsbNode();
    // The flight from the wall may still be running. It is cut short and the card set to its end
    // place and scale, so the way to the corner starts from there.
    shown->stopAllActions();
    shown->setScale(view == 0 ? 0.8f : 0.7f);
    node->setCardPosition(kSeatCardLive[view]);
    // The card shrinks to nothing as it reaches the corner, and removeTiNode then takes the node
    // away by name.
    node->runMyAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(0.2f, kCorner[view]), engine::ScaleTo::create(0.2f, 0.0f)),
        engine::CallFunc::create([this] { removeTiNode(); })));
}

// A wall card taken by nobody goes to its owner's played cards: a copy of the centre card flies to the
// seat's next free place, which shows the card once it is there.
void QXPaoHuZiGameScence::flyToPlayed()
{
    // An earlier copy still in the air is landed first, because landing_ can remember just one
    // cell.
    removeFlyingCard();
    QXPaoHuZiPlayer* s = seat(viewOfChair(centreChair_));
    SmallCardNode* cell = s ? s->nextOutCell() : nullptr;
    if (!centre_ || !top_ || !cell || !centreCard_) return;
    // A copy flies, not centre_ itself, since drawCentre reuses that node for the card now turned.
    auto copy = BigBigCardNode::create(look_.skin, centreCard_);
    copy->setName("bigbigNode11");
    copy->setChick(viewOfChair(centreChair_) == 0);
    top_->addChild(copy.get(), 2514);
    copy->setCardPosition(centre_->getCardPosition());
    copy->getCsbNode()->setScale(0.85f);
    // The cell and top_ have different parents, so the target goes through world space.
    const Vec2 to = top_->convertToNodeSpace(cell->getcsbNode()->convertToWorldSpaceAR({0, 0}));
    // The cell gets its card from the next Refresh; landing_ tells drawSeat to keep it hidden
    // until the copy is there.
    landing_ = cell;
    copy->runMyAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(0.2f, to), engine::ScaleTo::create(0.2f, 0.2f)),
        engine::CallFunc::create([this] { removeFlyingCard(); })));
}

void QXPaoHuZiGameScence::removeFlyingCard()
{
    // Serves as the normal landing and as an early end alike: the cell shows at once, even when
    // the copy was still on its way. A cell that got no card stays as it is.
    if (landing_ && landing_->getCardValue()) landing_->getcsbNode()->setVisible(true);
    landing_ = nullptr;
    if (top_)
        while (Node* node = top_->getChildByName("bigbigNode11")) node->removeFromParent();
}

void QXPaoHuZiGameScence::removeTiNode()
{
    if (!top_) return;
    while (Node* node = top_->getChildByName("diCard")) {
        // Stops a flight first, so that its end callback does not run for a node already taken
        // away.
        if (auto* card = dynamic_cast<BigBigCardNode*>(node)) card->getCsbNode()->stopAllActions();
        node->removeFromParent();
    }
}

void QXPaoHuZiGameScence::removeCardAction()
{
    // The pending removal goes first. Left running, the timer of the old card action would take
    // down the next one too early.
    unschedule("zipai card action");
    if (cardAction_) {
        cardAction_->stopAllActions();
        cardAction_->resetCardValue();
        cardAction_->removeFromParent();
        // Being null here also tells cards still in flight to land without effect, as their
        // callbacks compare this pointer with their own.
        cardAction_ = nullptr;
    }
    if (!top_) return;
    while (Node* left = top_->getChildByName("cardAction")) {
        left->stopAllActions();
        left->removeFromParent();
    }
    // The cards still flying.
    for (int tag = 100; tag <= 120; ++tag)
        while (Node* flying = top_->getChildByTag(tag)) flying->removeFromParent();
}

// Shows a new weave in one of two ways. For another seat the centre card flies to that seat's
// column; for the local player the cards that left his hand fly to the middle and a CardAction
// fills in as they land. The model has already taken the record in, so weaves includes the new
// one.
void QXPaoHuZiGameScence::createCardAction(uint8_t kind, bool local, int view, uint8_t card, int chiRows)
{
    if (!top_ || view < 0 || view >= kChairs) return;
    const std::vector<tagWeaveItem>& weaves = seatAt(view).weaves;
    if (!local) {
        // The seat's column the weave went into: the last one holding the card.
        if (!centre_) return;
        int column = -1;
        for (int k = static_cast<int>(weaves.size()) - 1; k >= 0 && column < 0; --k)
            for (int i = 0; i < weaves[k].cardCount && i < 4; ++i)
                if (weaves[k].cardList[i] == card) column = k;
        // Both x tables have seven entries, so a weave beyond the seventh column has no place to
        // fly to.
        if (column < 0 || column > 6) return;
        static constexpr float kRight[7] = {1235, 1195, 1155, 1115, 1075, 1035, 995};
        static constexpr float kLeft[7] = {32, 70, 110, 150, 190, 230, 270};
        const float x = view == 1 ? kRight[column] : kLeft[column];
        // The flight takes the node over. The local reference keeps it alive, and clearing the
        // three fields makes drawCentre build a fresh node for the next card.
        RefPtr<BigBigCardNode> flying = centre_;
        centre_ = nullptr;
        centreCard_ = 0;
        centreChair_ = kInvalidChair;
        flying->setName("bigbigNodeFly");
        flying->getCsbNode()->stopAllActions();
        // The card shrinks away over 0.95 seconds and removes itself, as nobody else points to it
        // by then.
        flying->runMyAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(0.95f, Vec2(x, 460)), engine::ScaleTo::create(0.95f, 0.0f)),
            engine::CallFunc::create([f = flying.get()] { f->removeFromParent(); })));
        return;
    }
    // One card action a record: a record of two ti raises two cues.
    if (!gridBefore_) return;
    const HandGrid before = *gridBefore_;
    gridBefore_.reset();
    // What left the hand, in the order of the grid: the cards shown before and held no more.
    CardCounts gone{};
    for (const auto& column : before)
        for (uint8_t c : column)
            if (c) ++gone[ZipaiCardRules::SwitchToCardIndex(c)];
    // Cards still held cancel out wherever they now stand: three before and one after leave 2
    // gone, while a mere regrouping leaves 0.
    for (const auto& column : model_->columns().grid())
        for (uint8_t c : column)
            if (c && gone[ZipaiCardRules::SwitchToCardIndex(c)] > 0) --gone[ZipaiCardRules::SwitchToCardIndex(c)];
    std::vector<uint8_t> cards;
    std::vector<Vec2> points;
    for (int col = 0; col < kColumns; ++col)
        for (int row = 0; row < kRows; ++row) {
            const uint8_t c = before[col][row];
            // Equal cards cannot be told apart, so the first cells in grid order stand for those
            // that left, until the count in gone is used up.
            if (!c || gone[ZipaiCardRules::SwitchToCardIndex(c)] == 0 || !cells_[col][row]) continue;
            --gone[ZipaiCardRules::SwitchToCardIndex(c)];
            cards.push_back(c);
            // Taken before Refresh has run, so the cell is still where the player last saw the
            // card.
            points.push_back(top_->convertToNodeSpace(cells_[col][row]->getCsbNode()->convertToWorldSpaceAR({0, 0})));
        }
    // removeCardAction sweeps the tags 100 to 120, which is 21 cards. One more would be out of its
    // reach.
    if (cards.size() > 21) cards.resize(21), points.resize(21);
    // Nothing left the hand, so there is nothing to fly and centre_ stays for drawCentre.
    if (cards.empty()) return;
    // The panels' contents are taken now, as the flight starts: later records cannot change them.
    std::vector<std::array<uint8_t, 3>> rows;
    if (kind == 8) {
        // The record's rows are the seat's newest weaves.
        const int count = std::min<int>({chiRows, 3, static_cast<int>(weaves.size())});
        // With five weaves and two rows k runs over 3 and 4. The count is also held to the weaves
        // there are, so k does not start below 0.
        for (int k = static_cast<int>(weaves.size()) - count; k < static_cast<int>(weaves.size()); ++k)
            rows.push_back({weaves[k].cardList[0], weaves[k].cardList[1], weaves[k].cardList[2]});
    }
    // Four cards to a panel, rounded up: four give (4 + 3) / 4 = 1 panel, eight give 2, and three
    // still give 1.
    const int tiPanels = static_cast<int>((cards.size() + 3) / 4);
    cardAction_ = CardAction::create(look_.skin);
    cardAction_->setPosition(430, 480);
    top_->addChild(cardAction_.get(), 44400);
    // The callbacks keep this plain pointer to recognise their own card action, and use it only
    // after that check.
    CardAction* action = cardAction_.get();
    const int n = static_cast<int>(cards.size());
    for (int i = 0; i < n; ++i) {
        RefPtr<BigCardNode> flying = BigCardNode::create(look_.skin, points[i]);
        flying->setCardValue(cards[i]);
        // The tag is how removeCardAction finds a card that has not landed yet.
        flying->setTag(100 + i);
        flying->getCsbNode()->setScale(0.8f);
        top_->addChild(flying.get(), 2555);
        Vec2 to;
        float scale = 0.6f;
        // Chi cards land in columns of three, 42 apart and 40 from card to card: card 0 goes to
        // (388, 400) and card 4, with 4 / 3 = 1 and 4 % 3 = 1, to (430, 440). Ti cards do the same
        // in fours.
        if (kind == 8) to = Vec2(430.0f + 42.0f * static_cast<float>(i / 3 - 1), 400.0f + 40.0f * static_cast<float>(i % 3));
        else if (kind == 1) to = Vec2(430.0f + 42.0f * static_cast<float>(i / 4 - 1), 400.0f + 40.0f * static_cast<float>(i % 4));
        else to = Vec2(430.0f, 400.0f + 40.0f * static_cast<float>(i)), scale = 0.0f;
        // The centre card leaves together with the first hand card, once. In a ti it takes no part
        // and is left to drawCentre.
        if (i == 0 && centre_ && kind != 1) {
            // In the single-column case it goes to the place after the hand cards: with two of
            // them, 400 + 40 * 2 = 480.
            const Vec2 centreTo = kind == 8 ? Vec2(430, 520) : Vec2(430.0f, 400.0f + 40.0f * static_cast<float>(n));
            RefPtr<BigBigCardNode> centre = centre_;
            centre_ = nullptr;
            centreCard_ = 0;
            centreChair_ = kInvalidChair;
            centre->setName("bigbigNodeFly");
            centre->getCsbNode()->stopAllActions();
            centre->runMyAction(engine::Sequence::create(
                engine::Spawn::create(engine::MoveTo::create(0.2f, centreTo), engine::ScaleTo::create(0.2f, 0.0f)),
                engine::CallFunc::create([c = centre.get()] { c->removeFromParent(); })));
        }
        const bool last = i == n - 1;
        auto land = [this, action, kind, i, n, last, cards, rows, tiPanels] {
            // By the time a card lands a newer record may have removed or replaced the card
            // action, and then this card changes nothing.
            if (cardAction_.get() != action) return;
            if (kind == 8) {
                // Chi and ti panels appear as a whole with the last card, while peng and pao fill
                // place by place.
                if (!last) return;
                for (std::size_t r = 0; r < rows.size(); ++r)
                    for (int place = 0; place < 3; ++place) action->setCardValue(static_cast<int>(r), place, rows[r][place]);
            } else if (kind == 1) {
                if (!last) return;
                // A panel repeats the first card of its group of four, so it is full even when
                // three cards came from the hand. This counts on equal cards standing together in
                // the grid.
                for (int p = 0; p < tiPanels && p < CardAction::kPanels; ++p)
                    for (int place = 0; place < CardAction::kPlaces; ++place) action->setCardValue(p, place, cards[4 * p]);
            } else {
                action->setCardValue(0, i, cards[i]);
                // A peng from a pair shows three equal cards, a pao from a kan four.
                if (last) action->setCardValue(0, n, cards[0]);
            }
        };
        // Landing and removal are separate steps, so a flying card disappears even when its
        // landing was ignored.
        flying->runMyAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(0.2f, to), engine::ScaleTo::create(0.2f, scale)),
            engine::CallFunc::create(land), engine::CallFunc::create([f = flying.get()] { f->removeFromParent(); })));
    }
    // Shown for a moment, unless the seat's columns are all taken: then until the next card record.
    if (weaves.size() <= 7) scheduleOnce([this](float) { removeCardAction(); }, "zipai card action", 0.5f);
}

// The card shown to all at the deal turns over in the card holder, then becomes the jiang and is said.
void QXPaoHuZiGameScence::onLiangAction(uint8_t card)
{
    Node* node = holder_ ? SceneLookups::child(holder_, "Liang_node") : nullptr;
    // Card 0 means that the deal showed none, and the jiang then appears without this turn.
    if (!card || !node) return;
    Node* shown = SceneLookups::child(node, "Image_last_card");
    for (const char* face : {"Image_value1", "Image_value2"})
        loadPicture(SceneLookups::child(shown, face), ZipaiCardRules::getCardPath(look_.skin(), true, card));
    // A turn still running from an earlier deal is stopped and the node put back, because the
    // moves below assume it starts at the origin, unrotated.
    node->stopAllActions();
    node->setPosition(0, 0);
    node->setRotation(0);
    node->setVisible(true);
    // While this is true drawHand hides the standing jiang card, or the card would be seen twice.
    liangRunning_ = true;
    // Down, part of the way back, a quarter turn and a pause: 0.7 + 0.5 + 0.5 + 0.5 = 2.2 seconds
    // until the jiang is said. The flag is cleared before Refresh so that this very redraw shows
    // it.
    node->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.7f, Vec2(0, -70)), engine::MoveTo::create(0.5f, Vec2(0, -30)),
        engine::RotateTo::create(0.5f, 90), engine::DelayTime::create(0.5f), engine::CallFunc::create([this, node, card] {
            node->setVisible(false);
            node->setPosition(0, 0);
            node->setRotation(0);
            liangRunning_ = false;
            const GamePlayer* me = getSelfGamePlayer();
            QXPaoHuZiSoundFun::playCardByGender(me ? me->GetGender() : 1, card);
            Refresh();
        })));
}

void QXPaoHuZiGameScence::refreshPowerAndTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    // The minutes are padded and the hours are not: five past nine reads 9:05.
    std::snprintf(buf, sizeof buf, "%d:%02d", local.tm_hour, local.tm_min);
    if (setting_) putText(setting_, "timerlb", buf);
}

// Every card on show takes the new skin; the centre card only its front.
void QXPaoHuZiGameScence::changedForegroundSkin(int skin)
{
    // The number is stored first because the card nodes were given look_.skin as a function and
    // ask it when they redraw.
    look_.setSkin(skin);
    for (auto& column : cells_)
        for (auto& cell : column)
            if (cell) cell->refreshSkin();
    if (drag_.node) drag_.node->refreshSkin();
    if (centre_) centre_->refreshSkin();
    for (QXPaoHuZiPlayer* s : seats_)
        if (s) s->refreshSkin();
    if (Node* chibi = chibi_ ? SceneLookups::child(chibi_, "Panel_chibi") : nullptr)
        for (const char* strip : {"Image_chi_bg", "Image_bi_bg", "Image_bibi_bg"})
            if (Node* st = SceneLookups::child(chibi, strip))
                for (Node* n : st->getChildren())
                    if (auto* cell = dynamic_cast<ChiLayer*>(n)) cell->refreshSkin();
    Refresh();
}

void QXPaoHuZiGameScence::RevTalkAll(CMD_GR_C_TableTalk* talk)
{
    if (!talk || replay_) return;
    // The chat's record, and its dot while the chat is closed and the talk is somebody else's.
    if (Node* holder = SceneLookups::child(root_.get(), "Node_Talk"))
        if (auto* chat = dynamic_cast<ChatTools*>(holder->getChildByTag(kChatTag))) {
            // Reached only after the chat has been opened once, as the button creates it. Until
            // then a talk shows at the sender's seat alone.
            const bool unread = talk->cbChairID != getSelfChairID() && !chat->isVisible();
            // A voice record without any data is left out of the chat and does not light the dot.
            if (talk->cbType != CMD_GR_C_TableTalk::kVoice || !records::TalkData(*talk).empty()) {
                chat->setTalkAll(talk, unread);
                show(SceneLookups::child(root_.get(), "Panel_control"), "Image_tishi", unread);
            }
        }
    // The sender's seat shows it; the framework's own call for the same record finds it shown.
    if (QXPaoHuZiPlayer* seat = this->seat(viewOfChair(talk->cbChairID))) seat->showTalk(talk);
}

void QXPaoHuZiGameScence::updateGPSView(bool on)
{
    // Loaded at the first call and kept afterwards, so later calls only show or hide it.
    if (!gps_) {
        gps_ = engine::SceneReader::instance().load("GamePaoHuZi/GPS.csb");
        gps_->setName("gps_node");
        gps_->setPosition(640, 423);
        root_->addChild(gps_.get(), 106);
    }
    gps_->setVisible(on);
    // The texts are filled in on opening, so players who moved or left in between are shown as
    // they are then.
    if (!on) return;
    Node* bg = SceneLookups::childByPath(gps_.get(), "Panel_gps/bg_gps");
    if (!bg) return;
    auto colour = [](bool yes) { return yes ? engine::Color4B{255, 255, 255, 255} : engine::Color4B{255, 0, 0, 255}; };
    // A rule counts as on when either its byte or its bit in the rule word says so; the distance
    // rule is read the same way.
    const bool ip = room_.cbByte24 || (room_.bGameRuleIdex & 0x04000000u);
    const bool distance = room_.cbByte25 || (room_.bGameRuleIdex & 0x08000000u);
    if (auto* t = SceneLookups::child<Text>(bg, "Text_ip")) {
        t->setString(scriptText(ip ? "ip_yes" : "ip_no"));
        t->setTextColor(colour(ip));
    }
    if (auto* t = SceneLookups::child<Text>(bg, "Text_distance")) {
        t->setString(scriptText(distance ? "distance_yes" : "distance_no"));
        t->setTextColor(colour(distance));
    }
    static constexpr const char* kPairs[3] = {"Text_01", "Text_02", "Text_12"};
    std::vector<std::pair<int, GamePlayer*>> located;
    for (uint16_t c = 0; c < kChairs; ++c) {
        const int v = viewOfChair(c);
        GamePlayer* p = getPlayerByChairID(c);
        show(bg, ("bg_" + std::to_string(v)).c_str(), p != nullptr);
        show(bg, v == 2 ? "tip_2" : "tip_1", p != nullptr);
        // The names stand for pairs, but as the loop meets views 0, 1 and 2 once each, indexing by
        // view clears all three.
        putText(bg, kPairs[v], "");
        // A player without a valid position is left out, and the texts of his pairs stay blank.
        if (p && p->bGpsValidate()) located.emplace_back(v, p);
    }
    // Sorting by view makes the built names match the scene: seats 2 and 0 give Text_02 and not
    // Text_20.
    std::sort(located.begin(), located.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < located.size(); ++i)
        for (std::size_t j = i + 1; j < located.size(); ++j) {
            const auto& [va, a] = located[i];
            const auto& [vb, b] = located[j];
            const double metres = QX::DistanceBetween(*a, *b);
            auto* t = SceneLookups::child<Text>(bg, "Text_" + std::to_string(va) + std::to_string(vb));
            if (!t) continue;
            t->setString(QX::DistanceText(metres, scriptText));
            // Far apart is green and close together red, since players who sit near each other are
            // the ones to notice.
            t->setTextColor(QX::DistanceIsFar(metres) ? engine::Color4B{0, 255, 0, 255} : engine::Color4B{255, 0, 0, 255});
        }
}

// --- drawing ---

void QXPaoHuZiGameScence::Refresh()
{
    // A full redraw that many callers repeat, so what it calls must not restart things in motion:
    // the clock starts only when hidden and the centre card moves only when it has changed.
    for (int v = 0; v < kChairs; ++v) drawSeat(v);
    drawHand();
    drawCentre();
    drawOffer();
    drawRoomInfo();
    handerShareBtn();
    if (replay_) drawReplayHands();
}

void QXPaoHuZiGameScence::drawSeat(int view)
{
    QXPaoHuZiPlayer* s = seat(view);
    if (!s || !s->seatNode()) return;
    const uint16_t chair = chairOfView(view);
    // A replay counts as playing from beginning to end, whatever the live model says.
    const bool playing = replay_ || model_->gameState() != GameState::Free;
    // In a replay the live players are ignored, even if some still sit at these chairs.
    GamePlayer* p = replay_ ? nullptr : getPlayerByChairID(chair);
    s->setGameRecord(replay_ != nullptr);
    s->setrecordChairId(chair);
    // The weaves and played cards of a seat show during a deal even while its player is away.
    s->seatNode()->setVisible(p != nullptr || playing);
    if (Node* head = s->playerPanel()) head->setVisible(p != nullptr || replay_ != nullptr);
    if (replay_ && chair < replay_->data().players.size()) s->setRecordName(replay_->data().players[chair].name);
    else s->setNickName(p ? p->GetNickName() : "");
    if (Node* face = s->getHeadNode()) face->setVisible(p != nullptr || replay_ != nullptr);
    double score = 0;
    if (!replay_ && haveRoom_ && chair < room_.kTotalScore.size()) score = room_.kTotalScore[chair];
    s->setFengValue(score);
    // kInvalidChair matches no seat, so a replay shows no banker mark.
    const uint16_t banker = replay_ ? kInvalidChair : model_->banker();
    s->setZhuang(playing && chair == banker);
    s->setFengJu(p && haveRoom_ && p->GetUserID() == room_.dwCreateUserID);
    s->setOffline(p && p->GetUserStatus() == kit::US_OFFLINE);
    s->setReadyState(!playing && p && p->GetUserStatus() == kit::US_READY && !(result_ && result_->isVisible()));
    if (!replay_ && playing && model_->roundStarted() && chair == model_->outCardChair()) {
        // Started only when not yet shown, because a redraw during the turn would otherwise begin
        // the clock again.
        if (!s->clockShown()) s->showClock();
    } else if (s->clockShown()) {
        s->hideClock();
    }
    const PaoHuZiSeat& seat = seatAt(view);
    // Between rounds the jiang counts as 0, so the seats drop the marks of the last deal.
    const uint8_t j = playing ? jiang() : 0;
    s->setTableShown(playing);
    // Has to come before the landing test, which reads the card this call has just put into the
    // cell.
    s->showTable(seat.weaves, seat.played);
    // A played card on its way shows when it lands.
    if (landing_ && landing_->getCardValue() && s->owns(landing_.get())) landing_->getcsbNode()->setVisible(false);
    s->setJiangValue(j);
    if (!j) s->setHuLayout(false);
}

void QXPaoHuZiGameScence::drawHand()
{
    const bool playing = replay_ || model_->gameState() != GameState::Free;
    if (hand_) hand_->setVisible(playing);
    HandGrid grid{};
    if (replay_) {
        PaoHuZiHand h;
        // The recorded hand has no columns of its own, so a temporary hand groups it. The live
        // hand uses the model's columns, which the player may have rearranged with MoveCard.
        h.Regroup(replay_->hand(chairOfView(0)));
        grid = h.grid();
    } else {
        grid = model_->columns().grid();
    }
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            BigCardNode* cell = cells_[c][r].get();
            if (!cell) continue;
            // Between rounds every cell gets 0, so an old hand does not linger after the model has
            // gone back to free.
            cell->setCardValue(playing ? grid[c][r] : 0);
            // The cell the drag came from gets 100 and the others 255. Setting it here keeps the
            // mark when a record redraws the hand in mid-drag.
            cell->setChickAction(drag_.node && drag_.column == c && drag_.row == r ? 100 : 255);
        }
    Node* holder = holder_;
    if (!holder) return;
    const int wall = replay_ ? 0 : model_->wallLeft();
    // The wall's back disappears with its last card; a replay does not show it at all.
    show(holder, "send_card_bg", playing && !replay_ && wall > 0);
    putText(holder, "Text_Card_amount", std::to_string(wall));
    Node* liang = SceneLookups::child(holder, "Panel_liang_card");
    const uint8_t j = jiang();
    if (liang) {
        liang->setVisible(playing && j != 0 && !liangRunning_);
        if (j) loadPicture(SceneLookups::child(liang, "Image_value"), ZipaiCardRules::getCardPath(look_.skin(), true, j));
    }
}

void QXPaoHuZiGameScence::drawCentre()
{
    const uint8_t card = replay_ ? replay_->centreCard() : model_->centreCard();
    const uint16_t chair = replay_ ? replay_->centreChair() : model_->centreChair();
    const int view = viewOfChair(chair);
    // A view below 0 covers kInvalidChair, so a card without an owner is not drawn either.
    if (!card || view < 0 || !top_) {
        if (centre_) centre_->removeFromParent();
        centre_ = nullptr;
        centreCard_ = 0;
        centreChair_ = kInvalidChair;
        return;
    }
    const Vec2 at = replay_ ? kSeatCardReplay[view] : kSeatCardLive[view];
    const float scale = view == 0 ? (replay_ ? 0.78f : 0.95f) : 0.7f;
    // An unchanged card keeps its node and its flight; without this return each Refresh would
    // start it from the wall or the seat again.
    if (centre_ && card == centreCard_ && chair == centreChair_) return;
    if (centre_) {
        // The node is used again for the new card, so the flight of the old one has to end first.
        centre_->getCsbNode()->stopAllActions();
        centre_->setCardValue(card);
    } else {
        centre_ = BigBigCardNode::create(look_.skin, card);
        centre_->setName("bigbigNode");
        top_->addChild(centre_.get(), 2513);
    }
    centre_->setcurChairPlayerId(chair);
    centre_->setChick(view == 0);
    centreCard_ = card;
    centreChair_ = chair;
    Node* shown = centre_->getCsbNode();
    // A card turned from the wall comes from the wall; one played by another seat from that seat.
    static constexpr Vec2 kPlayedFrom[kChairs] = {{615, 200}, {1207, 648}, {64, 648}};
    if (centreTurned_) {
        // A turned card keeps its full size on the way, unlike a played one, which grows from 0
        // out of its player's corner.
        centre_->setCardPosition({640, 630});
        shown->setScale(scale);
        centre_->runMyAction(engine::MoveTo::create(0.5f, at));
    } else if (view != 0 || replay_) {
        centre_->setCardPosition(kPlayedFrom[view]);
        shown->setScale(0);
        centre_->runMyAction(engine::Spawn::create(engine::MoveTo::create(0.2f, at), engine::ScaleTo::create(0.2f, scale)));
    } else {
        // The local player has just dragged this card out himself, so it stands in place without
        // another flight.
        centre_->setCardPosition(at);
        shown->setScale(scale);
    }
}

void QXPaoHuZiGameScence::drawOffer()
{
    Node* panel = offer_;
    const uint8_t mask = replay_ ? 0 : model_->offerMask();
    if (panel) panel->setVisible(mask != 0);
    if (mask && panel) {
        Node* bg = SceneLookups::child(panel, "Panel_bg");
        const bool on[3] = {(mask & ACK_CHIHU) != 0, (mask & ACK_PENG) != 0, (mask & kChiMask) != 0};
        const char* names[3] = {"Button_hu", "Button_peng", "Button_chi"};
        const int n = on[0] + on[1] + on[2];
        // The shown buttons close up to the right. Hu and chi without peng give n = 2 and slot 1,
        // so hu stands at 251.63, chi at 414.31, and the first slot stays free. Button_guo is not
        // in the list and appears with the panel.
        int slot = 3 - n;
        for (int i = 0; i < 3; ++i) {
            Node* b = SceneLookups::child(bg, names[i]);
            if (!b) continue;
            b->setVisible(on[i]);
            if (on[i]) b->setPosition(kOfferX[slot++], kOfferY);
        }
    }
    if (chibi_) chibi_->setVisible(mask != 0 && chiStage_ >= 0);
    // The pao question has a flag of its own in the model and can be open while the offer mask is
    // 0.
    if (pao_) pao_->setVisible(!replay_ && model_->paoChoicePending());
    // The line shows exactly while a card is held, as a guide to where a drop becomes a play.
    if (line_) line_->setVisible(drag_.node != nullptr);
}

void QXPaoHuZiGameScence::drawRoomInfo()
{
    Node* setting = setting_;
    // Before the room record has come there are no numbers to show, and the scene's texts are left
    // alone.
    if (!setting || !haveRoom_) return;
    putText(setting, "room_num", "房号: " + std::to_string(room_.dwRoomNum));
    putText(setting, "jushu", std::to_string(room_.dwPlayCout) + "/" + std::to_string(room_.dwPlayTotal));
    Node* dfeng = dfeng_;
    if (!dfeng) return;
    const bool playing = model_->gameState() != GameState::Free && !replay_;
    dfeng->setVisible(playing);
    dfeng->setPosition(playing ? Vec2(531, 620) : Vec2(700, 420));
    static constexpr struct {
        uint32_t bit;
        const char* key;
    } kBase[] = {{0x2, "paohuzi_hu_feng_1"}, {0x4, "paohuzi_hu_feng_2"}, {0x8, "paohuzi_hu_feng_3"}, {0x10, "paohuzi_hu_feng_5"}};
    // The first bit set in table order wins, so 0x4 and 0x10 together give paohuzi_hu_feng_2. With
    // none of the four set this first key stays.
    std::string key = "paohuzi_hu_feng_1";
    for (const auto& b : kBase)
        if (room_.bGameRuleIdex & b.bit) {
            key = b.key;
            break;
        }
    putText(dfeng, "Text_dfeng", scriptText(key));
}

// --- presses ---

void QXPaoHuZiGameScence::pressOperation(const OperateCommand& command)
{
    playButton();
    removeTouchNode();
    // The command may be a reference into the model's own chi choices, so it is not read again
    // after this call.
    model_->Operate(command);
    closeChi();
    afterModelChange();
}

void QXPaoHuZiGameScence::openChi()
{
    // With no complete choice the strips would be empty, so they are not opened.
    if (model_->chiChoices().empty()) return;
    chiStage_ = 0;
    chiPicked_ = {};
    Node* chibi = SceneLookups::childByPath(root_.get(), "chibi_node/Panel_chibi");
    // An earlier opening may have left the later strips and their arrows visible, so just the chi
    // strip is to show at first.
    for (const char* n : {"Image_to", "Image_bi_bg", "bi_small_2", "Image_bibi_to", "Image_bibi_bg"}) show(chibi, n, false);
    fillChiStrip(0);
    show(root_.get(), "chibi_node", true);
}

void QXPaoHuZiGameScence::closeChi()
{
    // Below 0 means closed, which drawOffer, the chi button and NextPressNode all test for.
    chiStage_ = -1;
    chiPicked_ = {};
    Node* chibi = chibi_;
    if (!chibi) return;
    chibi->setVisible(false);
    Node* strips = SceneLookups::child(chibi, "Panel_chibi");
    // Taking the cells out drops their callbacks too, so no press can still pick from an offer
    // that is over.
    for (const char* n : {"Image_chi_bg", "Image_bi_bg", "Image_bibi_bg"})
        if (Node* s = SceneLookups::child(strips, n)) s->removeAllChildren();
}

// The cells of one stage: each different way among the complete choices that agree with what the
// earlier stages picked. Stage 0 is the chi, 1 and 2 the bi rows.
void QXPaoHuZiGameScence::fillChiStrip(int stage)
{
    static constexpr const char* kStrips[3] = {"Image_chi_bg", "Image_bi_bg", "Image_bibi_bg"};
    static constexpr const char* kArrows[3] = {nullptr, "Image_to", "Image_bibi_to"};
    Node* chibi = SceneLookups::childByPath(root_.get(), "chibi_node/Panel_chibi");
    Node* strip = chibi ? SceneLookups::child(chibi, kStrips[stage]) : nullptr;
    if (!strip) return;
    strip->removeAllChildren();
    std::vector<const ChiChoice*> cells;
    std::set<uint8_t> kinds;
    for (const ChiChoice& c : model_->chiChoices()) {
        const uint8_t picked[3] = {c.command.chiKind, c.command.bi1Kind, c.command.bi2Kind};
        // A choice has one stage for the chi and one for each bi row. With biCount 0 it has stage
        // 0 alone and drops out of the later strips.
        bool agrees = c.command.biCount + 1 > stage;
        for (int s = 0; s < stage && agrees; ++s) agrees = picked[s] == chiPicked_[s];
        // Choices that differ only in a later stage share one cell: the same chi with two
        // different first bi rows is one cell in strip 0 and two in strip 1.
        if (agrees && kinds.insert(picked[stage]).second) cells.push_back(&c);
    }
    // Each cell takes 65 and the frame 58, so two cells make a strip 188 wide.
    const float width = 65.0f * static_cast<float>(cells.size()) + 58.0f;
    strip->setContentSize({width, strip->getContentSize().height});
    // The strips stand right to left, each with its arrow before it.
    float x = 0;
    // x runs to the left from 0. With a chi strip 188 wide and an arrow of 40, the arrow goes to
    // -188 - 7 = -195 and the next strip to -188 - 54 = -242, which leaves a gap of 7 on both
    // sides of the arrow.
    for (int s = 0; s <= stage; ++s) {
        Node* st = SceneLookups::child(chibi, kStrips[s]);
        if (s > 0) {
            Node* arrow = SceneLookups::child(chibi, kArrows[s]);
            arrow->setPositionX(x - 7);
            arrow->setVisible(true);
            x -= arrow->getContentSize().width + 14;
        }
        st->setPositionX(x);
        st->setVisible(true);
        x -= st->getContentSize().width;
    }
    if (stage == 1) show(chibi, "bi_small_2", true);
    // Placed after the loop because Image_bi_bg has only now got its x, which depends on the width
    // of the chi strip.
    if (Node* bi = SceneLookups::child(chibi, "bi_small_2"); bi && stage >= 1)
        bi->setPositionX(SceneLookups::child(chibi, "Image_bi_bg")->getPositionX() - 5);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const uint8_t kind = stage == 0 ? cells[i]->command.chiKind : stage == 1 ? cells[i]->command.bi1Kind : cells[i]->command.bi2Kind;
        auto cell = ChiLayer::create(cells[i]->rows[static_cast<std::size_t>(stage)], kind, stage, look_.skin);
        cell->setTag(static_cast<int>(i));
        // The same 65 a cell as in the strip's width above; changing one means changing both.
        cell->setPosition(65.0f * static_cast<float>(i) + 46.0f, 80.0f);
        // Stage and kind are captured by value, since the pointers in cells are good only while
        // this function runs. The pick is stored before onChiCell, which compares the choices with
        // it.
        cell->setCallback([this, stage, kind] {
            chiPicked_[static_cast<std::size_t>(stage)] = kind;
            onChiCell(stage, kind);
        });
        strip->addChild(cell.get(), 20);
    }
    // From here on drawOffer keeps the strips on show, and NextPressNode looks for its cell in
    // this strip.
    chiStage_ = stage;
}

void QXPaoHuZiGameScence::onChiCell(int stage, int kind)
{
    playButton();
    Node* chibi = SceneLookups::childByPath(root_.get(), "chibi_node/Panel_chibi");
    static constexpr const char* kStrips[3] = {"Image_chi_bg", "Image_bi_bg", "Image_bibi_bg"};
    // The clicked cell has already flipped its own mark, so a second click would have cleared it.
    // Setting the whole strip by kind leaves exactly the picked kind marked.
    for (Node* n : SceneLookups::child(chibi, kStrips[stage])->getChildren())
        if (auto* cell = dynamic_cast<ChiLayer*>(n)) cell->setChickState(cell->kind() == kind);
    // A choice complete with what is picked goes out; else the next strip opens.
    for (const ChiChoice& c : model_->chiChoices()) {
        const uint8_t picked[3] = {c.command.chiKind, c.command.bi1Kind, c.command.bi2Kind};
        // biCount equals the last stage of a choice: 0 when the chi stands alone, 2 when both bi
        // rows are needed. A longer choice has to wait for the next strip.
        bool agrees = c.command.biCount == stage;
        for (int s = 0; s <= stage && agrees; ++s) agrees = picked[s] == chiPicked_[static_cast<std::size_t>(s)];
        if (agrees) {
            // The offer may have ended while the strips stood open; then nothing is sent and they
            // just close.
            if (model_->offerMask() != 0) pressOperation(c.command);
            else closeChi();
            // Leaves at once, because the strips are closed and the model may have changed the
            // very list this loop walks.
            return;
        }
    }
    // Another pick in an earlier strip makes the later ones invalid, so they are hidden and
    // emptied before the next is filled anew.
    for (int s = stage + 1; s < 3; ++s) {
        show(chibi, kStrips[s], false);
        if (Node* n = SceneLookups::child(chibi, kStrips[s])) n->removeAllChildren();
    }
    // Stage 2 is the last one, so there is no strip after it to open.
    if (stage < 2) fillChiStrip(stage + 1);
}

// --- the hand under the finger ---

std::optional<std::pair<int, int>> QXPaoHuZiGameScence::cellAt(Vec2 world, bool visibleOnly) const
{
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            BigCardNode* cell = cells_[c][r].get();
            if (!cell || (visibleOnly && !shownInTree(cell->getCsbNode()))) continue;
            // The first hit wins where cells overlap: the lowest column and, within it, the lowest
            // row.
            if (contains(cell->getBGView(), world)) return std::make_pair(c, r);
        }
    return std::nullopt;
}

void QXPaoHuZiGameScence::removeTouchNode()
{
    if (drag_.node) drag_.node->removeFromParent();
    // Also drops the last reference held here to the dragged node.
    drag_ = {};
    for (auto& column : cells_)
        for (auto& cell : column)
            if (cell) cell->setChickAction(255);
    // The line and the cells are restored directly, because a caller such as ccTouchMoved does not
    // redraw afterwards.
    if (line_) line_->setVisible(false);
}

bool QXPaoHuZiGameScence::ccTouchBegan(Vec2 point)
{
    // A drag left over from a touch that did not end properly is cleared before a new one begins.
    removeTouchNode();
    // A touch on the table also puts away strips whose offer is already over.
    if (chiStage_ >= 0 && model_->offerMask() == 0) closeChi();
    if (replay_ || !model_->CanTouchHand() || (result_ && result_->isVisible()) || resultPending_ ||
        (dismiss_ && dismiss_->isVisible()) || roomEndShown())
        return false;
    // From here on the point itself is tested: a touch on something lying over the hand belongs to
    // that, and false leaves it to others.
    if (Node* setting = SceneLookups::childByPath(root_.get(), "Panel_control/Panel_setting"); setting && contains(setting, point))
        return false;
    // While the ready button shows no round is running, so the hand is left alone wherever the
    // finger lands.
    if (visibleButton("Button_ready")) return false;
    if (Node* share = visibleButton("Button_share"); share && share->hitTest(point)) return false;
    if (Node* offer = visibleButton("Panel_bg"); offer && offer->getParent() && offer->getParent()->getName() == "hu_chi_peng_guo" &&
                                                 contains(offer, point))
        return false;
    const auto at = cellAt(point, true);
    if (!at) return false;
    const uint8_t card = cells_[at->first][at->second]->getCardValue();
    // Asked again at the drop, because a record may change the hand while the finger is down.
    if (CountOf(model_->hand(), card) == 3) return false;  // a kan stays together
    drag_.column = at->first;
    drag_.row = at->second;
    drag_.card = card;
    // Remembers whether a play was allowed when the card was lifted. A card picked up just to sort
    // the hand is then not played by accident when the turn arrives before it is dropped.
    drag_.turnKnown = model_->CanPlay();
    drag_.node = BigCardNode::create(look_.skin, top_->convertToNodeSpace(point), at->first, at->second);
    drag_.node->setName("touchCardNode");
    drag_.node->setCardValue(card);
    drag_.node->setTag(kDragTag);
    drag_.node->getCsbNode()->setScale(0.8f);
    top_->addChild(drag_.node.get(), 2514);
    // Marks the cell the card came from and shows the play line, both of which follow from
    // drag_.node.
    Refresh();
    return true;
}

void QXPaoHuZiGameScence::ccTouchMoved(Vec2 point)
{
    if (!drag_.node) return;
    // A record can take the right to touch the hand away in mid-drag. The card then goes back, and
    // the events that follow find no node and do nothing.
    if (!model_->CanTouchHand()) {
        removeTouchNode();
        return;
    }
    drag_.node->setCardPosition(top_->convertToNodeSpace(point));
}

void QXPaoHuZiGameScence::ccTouchEnded(Vec2 point)
{
    if (!drag_.node) {
        removeTouchNode();
        return;
    }
    // Copied first because removeTouchNode clears drag_. The node is left out, as only the place,
    // the card and turnKnown matter now.
    const Drag d{drag_.column, drag_.row, drag_.card, drag_.turnKnown, nullptr};
    removeTouchNode();
    // Below the line the drop sorts the hand; on the line or above it the drop is a play.
    if (point.y < playLineY()) {
        // Onto a column, its own too: the highest column with a cell under the finger other than the
        // card's own.
        int target = -1;
        // Visibility is not asked here, unlike in ccTouchBegan, so an empty column can receive the
        // card.
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r)
                if ((c != d.column || r != d.row) && cells_[c][r] && contains(cells_[c][r]->getBGView(), point)) target = c;
        // Without a target nothing moves, and the redraw at the end shows the card where it was.
        if (target >= 0) model_->MoveCard(d.column, d.row, target);
    } else if (CountOf(model_->hand(), d.card) != 3) {
        if (!model_->CanPlay()) {
            // The message is for a drop out of turn or before the round has begun. On the player's
            // own turn a play that is not possible stays without a message.
            if (model_->outCardChair() != model_->localChair() || !model_->roundStarted())
                QX::GameScreens::get().topMessageScript("not_allow_send_card");
        } else if (d.turnKnown && model_->offerMask() == 0) {
            // Reached only with no offer open: that has to be answered first, and until then a
            // drop above the line just puts the card back.
            model_->PlayCard(d.card, d.column, d.row);
        }
    }
    // Runs whatever became of the drop, so the grid is drawn from the model again.
    afterModelChange();
}

void QXPaoHuZiGameScence::ccTouchCancelled()
{
    // A cancelled touch tells the model nothing; the card simply returns to its cell.
    removeTouchNode();
    Refresh();
}

// --- the headless player ---

Node* QXPaoHuZiGameScence::NextPressNode()
{
    // Names the node to press next: first a result to close, then the ready button, then what
    // NextPress advises for the model. Null means that there is nothing to press now.
    if (replay_ || roomEndShown() || resultPending_) return nullptr;
    if (result_ && result_->isVisible()) return SceneLookups::descendant(result_.get(), "Button_again");
    if (Node* ready = visibleButton("Button_ready")) return ready;
    const auto press = NextPress(*model_);
    if (!press) return nullptr;
    switch (press->kind) {
    case AutoPress::Kind::Pao: return visibleButton("Button_yes");
    // A play is a drag and not a press, so NextDrag answers for it.
    case AutoPress::Kind::Play: return nullptr;
    case AutoPress::Kind::Operate: break;
    }
    const OperateCommand& c = press->command;
    switch (c.code) {
    case ACK_CHIHU: return visibleButton("Button_hu");
    case ACK_PENG: return visibleButton("Button_peng");
    case ACK_NULL: return visibleButton("Button_guo");
    default: break;
    }
    // What is left is a chi, made over several calls. With one bi row they give Button_chi, then
    // the cell of chiKind, then the cell of bi1Kind, whose press completes the choice.
    if (chiStage_ < 0) return visibleButton("Button_chi");
    static constexpr const char* kStrips[3] = {"Image_chi_bg", "Image_bi_bg", "Image_bibi_bg"};
    const uint8_t want = chiStage_ == 0 ? c.chiKind : chiStage_ == 1 ? c.bi1Kind : c.bi2Kind;
    Node* strip = SceneLookups::childByPath(root_.get(), std::string("chibi_node/Panel_chibi/") + kStrips[chiStage_]);
    // Matches by kind and not by position, because a strip holds only the kinds that agree with
    // the earlier picks.
    for (Node* n : strip ? strip->getChildren() : std::vector<RefPtr<Node>>{})
        if (auto* cell = dynamic_cast<ChiLayer*>(n); cell && cell->kind() == want) return cell->clickArea();
    return nullptr;
}

bool QXPaoHuZiGameScence::NextDrag(Vec2& from, Vec2& to) const
{
    // The same states that stop NextPressNode stop a drag too; from and to are written only when
    // the answer is true.
    if (replay_ || !isVisible() || roomEndShown() || resultPending_ || (result_ && result_->isVisible())) return false;
    const auto press = NextPress(*model_);
    if (!press || press->kind != AutoPress::Kind::Play) return false;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            BigCardNode* card = cells_[c][r].get();
            Node* cell = card ? card->getCsbNode() : nullptr;
            // The first visible cell with this card will do, since equal cards are
            // interchangeable.
            if (!cell || !shownInTree(cell) || card->getCardValue() != press->card) continue;
            // The part of a card the cards in front leave free: its face.
            Node* face = SceneLookups::child(cell, "Image_1");
            from = face->convertToWorldSpaceAR({0, 0});
            // Ends 80 above the line, well on the side where ccTouchEnded takes the drop as a
            // play.
            to = {640, playLineY() + 80};
            return true;
        }
    return false;
}

}  // namespace PaoHuZi
