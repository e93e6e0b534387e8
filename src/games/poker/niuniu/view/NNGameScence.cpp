/*
 * Draws the niuniu table and turns touches into calls on NNTableModel, which holds the round. A
 * server message goes to the model first; Refresh() then redraws seats, panels, sum boxes and
 * clock from the model, and only after that do the deal, banker and special-hand animations start
 * on the nodes just drawn. Seats are addressed by view (0 is the local player) and the model
 * translates between views and chairs. raised_ keeps the own cards in the order they went up and
 * is shared by the hint, the selection and the sum boxes. EnterScence() starts the timers and
 * HideAll() stops them.
 */
#include "games/poker/niuniu/view/NNGameScence.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>

#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "framework/picture/ImagicDownManager.h"
#include "kit/ui/PictureRefresh.h"
#include "kit/util/PictureName.h"
#include "engine/core/IntervalActions.h"
#include "engine/core/InstantActions.h"
#include "framework/account/UserInfo.h"
#include "engine/core/Engine.h"
#include "engine/services/SettingsStore.h"
#include "framework/chat/ChatTools.h"
#include "framework/device/JniFun.h"
#include "framework/device/YvVoiceManager.h"
#include "framework/game/GameScreens.h"
#include "engine/core/EaseActions.h"
#include "kit/records/CMD_Frame.h"
#include "framework/popup/PopPlayerCard.h"
#include "framework/ui/aniUI.h"
#include "framework/room/QXPrivateScenceBase.h"
#include "framework/screen/NoticeMsg.h"
#include "framework/web/WebSettings.h"
#include "framework/wechat/MissionWeiXin.h"
#include "games/poker/niuniu/NNShare.h"
#include "kit/util/ScriptData.h"
#include "games/poker/niuniu/sound/NNSoundPaths.h"
#include "kit/server/GameRecords.h"
#include "kit/sound/SoundFun.h"
#include "kit/util/GbkText.h"
#include "kit/util/TextUtil.h"

namespace NUINUI {

using engine::Node;
using engine::SceneLookups;

namespace {

// Timer keys: EnterScence() starts the one-second tick under the first, OnSocketSubPrivateEnd()
// the delayed final result under the second. HideAll() cancels both by the same strings, so a
// timer started under another key would run on after the table is hidden.
constexpr const char* kClockKey = "DaoJiShi";
constexpr const char* kEndKey = "NN final result";


// The picture of a hand type; empty for a byte that is none.
std::string typePicture(uint8_t type)
{
    // Indexed by type - 103. The numbers in the file names are not the type bytes: type 105 reads
    // special[2], which is niu_104, and type 107 reads special[4], which is niu_103.
    static const char* const special[] = {"niu_shunziW", "niu_tonghuaW", "niu_104", "niu_huluW", "niu_103", "niu_105"};
    if (type == 0) return "GameNN/niuType/non_niu_0.png";
    if (type <= 10) return "GameNN/niuType/niu_" + std::to_string(type) + ".png";
    if (type >= 103 && type <= 108) return std::string("GameNN/niuType/") + special[type - 103] + ".png";
    // Types 11 to 102 and those above 108 end here; drawTip() and fillEnd() hide the picture when
    // the path is empty.
    return {};
}

// Later tests overwrite earlier ones: a rule word with 0x40 and 0x20 set gives the text of 0x20.
// With none of the three bits set the first text stays, so the word 0 also reads as a mode;
// Refresh() therefore asks roomSeen_ before it shows the text.
const char* bankerModeText(uint32_t rule)
{
    // The later bit wins, as the room panel reads them.
    const char* t = "抢庄牛牛";
    if (rule & 0x40) t = "轮庄牛牛";
    if (rule & 0x10) t = "霸王庄";
    if (rule & 0x20) t = "自由抢庄";
    return t;
}

}  // namespace

// The order matters: the model must exist before a button can call it, and the table scene must be
// loaded before loadSkinPanel(), which puts the chosen cloth on a node of that scene.
NNGameScence::NNGameScence() : TestGameScene(kSoundFamily, kOptionWord, PokerArt::kNiuniu)
{
    setName("NNGameScence");
    setHandStep(kOwnStep);
    ScriptData::Instance()->loadStrings(kStringsFile);
    // Both callbacks hold a bare this, which is sound because the scene owns the model. The byte
    // count is narrowed to 16 bits for the socket call, so a message of the model has to stay
    // below 65536 bytes.
    model_ = std::make_unique<NNTableModel>(
        [this](uint16_t sub, const std::vector<uint8_t>& bytes) {
            SendSocketData(sub, bytes.data(), static_cast<uint16_t>(bytes.size()));
        },
        [this](const std::string& line) { addLog(line); });
    root_ = engine::SceneReader::instance().load(kTableFile);
    addChild(root_.get());
    // The seat nodes are plain pointers into the tree that root_ keeps alive. A seat the layout
    // lacks stays null, and the drawing methods test for that before they use it.
    for (int v = 0; v < kSeats; ++v) {
        SeatNodes& s = seats_[v];
        s.root = SceneLookups::child(root_.get(), "player" + std::to_string(v));
        if (!s.root) continue;
        s.head = SceneLookups::descendant(s.root, "Button_head");
        s.cards = SceneLookups::descendant(s.root, "Panel_handcard");
        s.tip = SceneLookups::descendant(s.root, "tip_bg");
        // The resting place is read here, before a flight can have moved the mark; flyBanker()
        // flies to it and settleBanker() puts an interrupted mark back on it.
        if (Node* mark = s.head ? SceneLookups::child(s.head, "zhuang") : nullptr) s.bankerHome = mark->getPosition();
        if (s.head) onClick(s.head, "head_view", [this, v] { openPlayerCard(v); });
    }
    // One handler takes all the listed commands. The number is captured by value because the
    // callbacks run long after the loop has ended.
    for (uint16_t sub : {SUB_S_ALL_CARD, SUB_S_CALL_BANKER, SUB_S_GAME_START, SUB_S_ADD_SCORE, SUB_S_SEND_CARD,
                         SUB_S_OPEN_CARD, SUB_S_PLAYER_EXIT, SUB_S_GAME_END, SUB_S_ADMIN_CONTROL, SUB_S_LUN_ZHUANG})
        addNetCB(sub, this, [this, sub](void* data, int size) { onMessage(sub, data, size); },
                 "NNGameScence sub " + std::to_string(sub));

    // Grab value 1 is the answer without a multiple: drawSeat() gives it its own picture and no
    // "x" text, and drawMarks() lights the seat's ring only from 2 on.
    Node* grab = SceneLookups::child(root_.get(), "panel_x");
    onClick(grab, "Button_buqiang", [this] { pressGrab(1); });
    onClick(grab, "Button_x2", [this] { pressGrab(2); });
    onClick(grab, "Button_x3", [this] { pressGrab(3); });
    onClick(grab, "Button_x4", [this] { pressGrab(4); });
    Node* bet = SceneLookups::child(root_.get(), "Panel_xiazhu");
    // The arguments 2 to 4 name the button and are not the coins bet. The room's real values come
    // from betValues(), whose entries 0 to 2 drawPanels() writes on these same three buttons.
    onClick(bet, "Button_x2_0", [this] { pressBet(2); });
    onClick(bet, "Button_x3_0", [this] { pressBet(3); });
    onClick(bet, "Button_x4_0", [this] { pressBet(4); });
    Node* tip = SceneLookups::child(root_.get(), "Panel_cow_tip");
    onClick(tip, "Button_tip", [this] { pressHint(); });
    onClick(tip, "Button_tip_0", [this] { pressOpen(); });
    onClick(root_.get(), "readyBtn", [this] { pressReady(); });
    onClick(root_.get(), "Button_share", [this] { shareRoom(); });
    onClick(root_.get(), "Button_info", [this] { infoBtnTouch(); });
    // Both lines have a child called "Text_0", so each search starts at its own parent; a search
    // from the panel could not tell the two apart.
    if (Node* info = SceneLookups::child(root_.get(), "Panel_info")) {
        onClick(SceneLookups::child(info, "Text_7"), "Text_0", [this] { onRuleBtnTouch(1); });
        onClick(SceneLookups::child(info, "Text_8"), "Text_0", [this] { onRuleBtnTouch(2); });
    }

    tipNode_ = engine::SceneReader::instance().load(kTipFile);
    root_->addChild(tipNode_.get(), 15);

    menu_ = engine::SceneReader::instance().load(kMenuFile);
    menu_->setPosition(640, 360);
    // The panels added straight to the scene stack by this number: menu 30, chat 40, skins 45,
    // rules 100, dismissal vote 900, last game 950, final result 1000. A new panel needs its place
    // in that row or it ends up under another one.
    addChild(menu_.get(), 30);
    onClick(menu_.get(), "Button_setting", [this] { menuOpen() ? closeMenu() : openMenu(); });
    onClick(menu_.get(), "Image_array", [this] { closeMenu(); });
    onClick(menu_.get(), "Button_biaoqing", [this] { openChat(); });
    onClick(menu_.get(), "Button_set", [this] {
        closeMenu();
        if (chat_) chat_->setVisible(false);
        QX::GameScreens::get().showSettings();
    });
    onClick(menu_.get(), "Button_guize", [this] {
        closeMenu();
        openRules();
    });
    onClick(menu_.get(), "Button_reconnect", [this] {
        closeMenu();
        RefreshGame();
    });
    onClick(menu_.get(), "Button_showLastGame", [this] {
        closeMenu();
        showLastGame();
    });
    onClick(menu_.get(), "Button_changeSkin", [this] {
        closeMenu();
        toggleSkinPanel();
    });
    loadSkinPanel();
    // Talking needs the press, the move and the release, not just a finished click, so this button
    // takes the raw touch events and passes them to talkTouch().
    if (auto* talk = SceneLookups::descendant<engine::ui::Widget>(menu_.get(), "Button_talk")) {
        talk->setTouchEnabled(true);
        talk->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType t) { talkTouch(t); });
    }
}

NNGameScence::~NNGameScence() = default;

// Also runs when the table is entered again after HideAll(): what the previous stay left behind (a
// pending or shown final result, raised cards, a banker mark in flight) is dropped first, then the
// timers start, and the drawing comes last.
void NNGameScence::EnterScence()
{
    setVisible(true);
    inGame_ = true;
    // Left true, this would keep the ready button hidden in drawPanels() and make NextPressNode()
    // answer nothing. The stored result and its timer go with it, so the old room's result cannot
    // appear over the new one.
    endPending_ = false;
    endInfo_.reset();
    unschedule(kEndKey);
    if (end_) end_->setVisible(false);
    // The room information may have come before the entry: its rule word stays.
    settleBanker();
    model_->EnterRoom(model_->rule());
    raised_.clear();
    playInGameMusic();
    schedule([this](float) { tick(); }, kClockKey, 1.0f);
    QX::GameScreens::get().setPlayerState(2);
    if (!version_) version_ = GetGameVersion();
    if (version_) version_->setName("Text_version");
    aniUI::Instance()->showGameVersion(true, version_.get(), root_.get(), kVersionDisplay);
    ShowRoomInfo();
    // Cancelled before it is started, so entering twice without HideAll() in between still leaves
    // one timer under this key.
    unschedule("dianchi");
    schedule([this](float) { ShowRoomInfo(); }, "dianchi", kTipSeconds);
    Refresh();
}

// Besides passing on the rule word this sets roomSeen_, from which moment the information panel
// may show texts derived from the rule.
void NNGameScence::EnterRoom(uint32_t ruleWord)
{
    model_->EnterRoom(ruleWord);
    roomSeen_ = true;
    Refresh();
}

// A new local chair changes which chair each view shows, so the whole table is redrawn and not
// only the own seat.
void NNGameScence::SetLocalChair(uint16_t chair)
{
    model_->SetLocalChair(chair);
    Refresh();
}

void NNGameScence::LocalPlayerEnter() { SetLocalChair(getSelfChairID()); }

void NNGameScence::playInGameMusic() { SoundFun::Instance()->playMusic(NNSoundPaths::musicPath(NNSoundPaths::kTableMusic)); }

// An empty name is a normal case: NNSoundPaths::handTypePath() returns one for a type that is
// neither 0-10 nor 103-108, and such a hand opens without a sound.
void NNGameScence::effect(const std::string& name)
{
    if (!name.empty()) SoundFun::Instance()->playEffect(name);
}

bool NNGameScence::roomEndShown() const { return end_ && end_->isVisible(); }

// Counterpart of EnterScence(). The offer panels are hidden by name here because no Refresh()
// follows that would derive them from the model.
void NNGameScence::HideAll()
{
    setVisible(false);
    inGame_ = false;
    unschedule(kClockKey);
    unschedule(kEndKey);
    unschedule("dianchi");
    unschedule("NN dismiss");
    for (const char* n : {"panel_x", "Panel_xiazhu", "Panel_box", "Panel_cow_tip"}) show(root_.get(), n, false);
    closeMenu();
    if (chat_) chat_->setVisible(false);
    if (skin_) skin_->setVisible(false);
}

// --- messages ---

void NNGameScence::onMessage(uint16_t sub, const void* data, int size)
{
    // A negative size would become a huge std::size_t in the next line, and the decoders would
    // take it for the length of the data.
    if (size < 0) return;
    const auto n = static_cast<std::size_t>(size);
    // A new deal ends what belonged to the last round before the model changes. The banker mark
    // has to be at rest by the Refresh() below, since drawSeat() leaves the visibility of a flying
    // mark alone. Once the room is over the message still reaches the model, but it starts no
    // sound or animation.
    if (sub == SUB_S_ALL_CARD && !model_->roomOver()) {
        settleBanker();
        raised_.clear();
        target_.clear();
        effect(NNSoundPaths::effectPath("gameStart.mp3"));
    }
    // Comes before anything below that reads the model: the own seat, the last result and the
    // banker must be those after the message.
    model_->OnGameMessage(sub, data, n);
    // Once the own hand is open or the round is settled its cards lie down again.
    const SeatState& me = model_->seat(model_->localChair());
    // When another player opens first, the own type is still kNotOpened and the cards already
    // raised stay up, so the local player can go on choosing.
    if (sub == SUB_S_GAME_END || (sub == SUB_S_OPEN_CARD && me.type != kNotOpened)) {
        clearSelection();
        raised_.clear();
    }
    // Decoded a second time beside the model, for the sound and the burst only. It is kept past
    // the Refresh() because showSpecial() has to run on the redrawn seat; if decoding fails,
    // neither is played.
    std::optional<Opened> opened;
    if (sub == SUB_S_OPEN_CARD && !model_->roomOver())
        if ((opened = DecodeOpened(data, n))) effect(NNSoundPaths::handTypePath(opened->type));
    if (sub == SUB_S_GAME_END && model_->lastEnd() && model_->localPlays()) flyCoins();
    if (sub == SUB_S_LUN_ZHUANG && !model_->roomOver()) {
        // Set before the Refresh(), where drawMarks() creates the countdown with this value as its
        // text; tick() then counts it down.
        rotationLeft_ = kRotationSeconds;
        QX::GameScreens::get().setPlayerState(4);
    }
    // The animations wait for this line: playDeal() moves the card nodes that drawCards() creates
    // here, and flyBanker() hides a mark that drawSeat() may just have shown. The other way round,
    // the redraw would throw away or undo the start of the animation.
    Refresh();
    if (model_->roomOver()) return;
    if (sub == SUB_S_ALL_CARD) playDeal();
    // A given banker shows its mark at once; a grabbed or rotating one has it fly in.
    if (sub == SUB_S_GAME_START && !model_->bankerGiven() && model_->banker() < kSeats) flyBanker(model_->viewOfChair(model_->banker()));
    if (opened && opened->type >= 103 && opened->type <= 108) showSpecial(model_->viewOfChair(opened->chair));
}

// A snapshot replaces the round, so everything chosen locally is forgotten and the table is drawn
// at once, with no deal or banker flight. The answer is true even for a negative size, which is
// ignored.
bool NNGameScence::OnEventSceneMessage(void* data, int size)
{
    if (size < 0) return true;
    settleBanker();
    model_->OnSceneBody(data, static_cast<std::size_t>(size));
    raised_.clear();
    target_.clear();
    clearSelection();
    Refresh();
    return true;
}

void NNGameScence::OnEventUserStatus(GamePlayer* player)
{
    if (player) noteStatus(player->GetChairID(), player);
    Refresh();
}

// Going offline and coming back are told at the top, with the player's name.
void NNGameScence::noteStatus(uint16_t chair, const GamePlayer* p)
{
    if (chair >= kSeats || !p) return;
    // id and before are references into statuses_, so the comparisons have to be finished before
    // the last line overwrites the entry.
    auto& [id, before] = statuses_[chair];
    const uint8_t now = p->GetUserStatus();
    const bool same = id == p->GetUserID();
    const std::string name = p->GetNickName();
    // Repeated offline reports of one player are told once. A player first seen offline in this
    // chair is told as well, since same is false then. Coming back needs the same user id: someone
    // else taking an offline player's chair is not a return.
    if (now == kit::US_OFFLINE && (!same || before != kit::US_OFFLINE))
        QX::NoticeMsg::Instance()->ShowTopMsgByScript("UserLeave", name);
    else if (same && before == kit::US_OFFLINE && now != kit::US_OFFLINE && !name.empty())
        QX::NoticeMsg::Instance()->ShowTopMsgByScript("UserComeBack", name);
    statuses_[chair] = {p->GetUserID(), now};
}

// Sets the rule through SetRule() and not EnterRoom(), and keeps a copy of the record; the room
// number, the rounds, the creator and the list of players are read from that copy all over this
// class.
void NNGameScence::OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info)
{
    if (!info) return;
    room_ = *info;
    // The table keeps its round when the information follows a snapshot.
    model_->SetRule(info->bGameRuleIdex);
    roomSeen_ = true;
    model_->SetRounds(info->dwPlayCout, info->dwPlayTotal);
    Refresh();
    // Runs after Refresh() because setLeaveLayout() looks for the waiting picture that drawMarks()
    // adds or removes there. With an empty player list the layout stays as it is.
    if (!room_.kUserID.empty()) setLeaveLayout();
}

// Stores the result, marks the room as over in the model and shows the result either at once or
// after kEndDelay. From SetRoomOver(true) on, later round messages no longer start sounds, deals
// or flights.
void NNGameScence::OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info)
{
    if (!info) return;
    endInfo_ = *info;
    // Who sat where is noted now: fillEnd() may run a moment later, when players may already have
    // left their chairs.
    endSeats_ = seatsAtRoomEnd(kSeats, room_.kUserID);
    model_->SetRoomOver(true);
    show(root_.get(), "readyBtn", false);
    if (dismiss_) dismiss_->setVisible(false);
    // The last round's result stays on the table a moment before the final result covers it.
    if (model_->lastEnd()) {
        // While this is set, drawPanels() offers no ready button and NextPressNode() waits;
        // showEnd() clears it.
        endPending_ = true;
        scheduleOnce([this](float) { showEnd(); }, kEndKey, kEndDelay);
    } else {
        showEnd();
    }
    Refresh();
}

// Rows from the top: the agreeing chairs, the refusing ones, then every other seated chair waiting.
// The counts are cut to the record's arrays and a chair outside the six seats marks nothing.
void NNGameScence::OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info)
{
    if (!info) return;
    // Before the first round the server dissolves the room at once: nothing to vote on here.
    if (room_.dwPlayCout == 0 && !model_->lastEnd() && model_->phase() == GS_FREE) return;
    // The panel is loaded with the first vote and kept for later ones. It starts hidden, because
    // its visibility is what tells a new vote from a further answer below.
    if (!dismiss_) {
        dismiss_ = engine::SceneReader::instance().load(kDismissFile);
        dismiss_->setPosition(640, 360);
        dismiss_->setVisible(false);
        addChild(dismiss_.get(), 900);
        onClick(dismiss_.get(), "Button_DismissPrivate", [] {
            if (auto* room = QX::QXPrivateScenceBase::get()) room->sendJieSuan(0);
        });
        onClick(dismiss_.get(), "Button_DismissPrivateNot", [] {
            if (auto* room = QX::QXPrivateScenceBase::get()) room->Button_DismissPrivateNot();
        });
    }
    const uint32_t agree = std::min(info->dwAgreeCount, CMD_GF_Private_Dismiss_Info::kMaxAgree);
    const uint32_t refuse = std::min(info->dwRefuseCount, CMD_GF_Private_Dismiss_Info::kMaxRefuse);
    // No agreeing chair means that no vote is running. The countdown is not cancelled here;
    // tickVoteClock() finds the panel hidden at its next tick and removes itself.
    if (agree == 0) {
        dismiss_->setVisible(false);
        return;
    }
    // The countdown starts with the vote and runs on by itself; later answers do not restart it.
    if (!dismiss_->isVisible()) {
        // Cut before the cast: a 32-bit count above INT32_MAX could otherwise turn into a negative
        // number of seconds.
        dismissLeft_ = int(std::min<uint32_t>(info->dwSecondsLeft, INT32_MAX));
        putText(dismiss_.get(), "DissPrivateStateWaiteTime", std::to_string(dismissLeft_) + "秒");
        // A vote hidden less than a second ago may still have its timer, which would count
        // alongside the new one.
        unschedule("NN dismiss");
        schedule([this](float) { tickVoteClock(); }, "NN dismiss", 1.0f);
    }
    dismiss_->setVisible(true);
    // Both answers are offered again on each message; mark() takes them away once the local chair
    // is found among those that have answered.
    show(dismiss_.get(), "Button_DismissPrivate", true);
    show(dismiss_.get(), "Button_DismissPrivateNot", true);
    std::array<bool, kSeats> answered{};
    int row = 0;
    auto name = [this](uint16_t chair) {
        const GamePlayer* p = getPlayerByChairID(chair);
        return p ? utility::TruncationName(p->GetNickName(), 8, 6) : std::string();
    };
    auto fill = [&](uint16_t chair, const std::string& state) {
        if (row >= kSeats) return;
        putText(dismiss_.get(), ("DissPrivateName" + std::to_string(row)).c_str(), name(chair));
        putText(dismiss_.get(), ("DissPrivateState" + std::to_string(row)).c_str(), state);
        ++row;
    };
    // The range is tested on the full 32-bit value, before it is narrowed: 65537 would otherwise
    // pass as chair 1. A chair named twice keeps its first answer, so one listed as both agreeing
    // and refusing shows as agreeing.
    auto mark = [&](uint32_t chair, const char* state) {
        if (chair >= uint32_t(kSeats) || answered[chair]) return;
        answered[chair] = true;
        fill(uint16_t(chair), state);
        if (chair == model_->localChair()) {
            show(dismiss_.get(), "Button_DismissPrivate", false);
            show(dismiss_.get(), "Button_DismissPrivateNot", false);
        }
    };
    // With chairs 2 and 5 agreeing and chair 0 refusing, rows 0 to 2 show chairs 2, 5 and 0, and
    // the loop over the rest gives rows 3 to 5 to chairs 1, 3 and 4. An empty chair takes a row
    // with blank texts.
    for (uint32_t k = 0; k < agree; ++k) mark(info->dwAgreeChair[k], "同意");
    for (uint32_t k = 0; k < refuse; ++k) mark(info->dwRefuseChair[k], "拒绝");
    for (uint16_t c = 0; c < kSeats; ++c) {
        if (answered[c]) continue;
        const std::string n = name(c);
        fill(c, n.empty() ? std::string() : "等待中");
    }
    for (; row < kSeats; ++row) {
        putText(dismiss_.get(), ("DissPrivateName" + std::to_string(row)).c_str(), "");
        putText(dismiss_.get(), ("DissPrivateState" + std::to_string(row)).c_str(), "");
    }
}

// --- drawing ---

void NNGameScence::Refresh()
{
    // May be called at any time and as often as needed: the texts and marks come from the model
    // and room_, while drawCards() and drawHead() remember what they drew and skip an unchanged
    // seat. Seats come before the boxes, since drawSeat() leaves the own tip to drawBoxes().
    for (int v = 0; v < kSeats; ++v) drawSeat(v);
    if (Node* info = SceneLookups::child(root_.get(), "Panel_info")) {
        const uint32_t rule = model_->rule();
        putText(info, "Text_1", room_.dwRoomNum ? "房号: " + std::to_string(room_.dwRoomNum) : std::string());
        const auto bets = model_->betValues();
        putText(info, "Text_2", "下注: " + std::to_string(bets[0]) + "/" + std::to_string(bets[1]) + "/" + std::to_string(bets[2]));
        putText(info, "Text_3", room_.dwPlayTotal ? "局数: " + std::to_string(room_.dwPlayCout) + "/" + std::to_string(room_.dwPlayTotal)
                                                  : std::string());
        // Without room information the rule word says nothing yet, and bankerModeText() would
        // still name a mode for it, so the line stays empty until roomSeen_ is set.
        putText(info, "Text_4", roomSeen_ ? bankerModeText(rule) : "");
        // The later bit of each pair wins, as the banker mode's does.
        std::string open, shown;
        // Bits 0x8000 and 0x10000 form one pair, 0x800 and 0x1000 the other. A word with 0x18000
        // set ends with the text of NNGameType12; a pair with no bit set leaves its line empty.
        if (rule & 0x8000) open = utility::getScriptString("NNGameType11");
        if (rule & 0x10000) open = utility::getScriptString("NNGameType12");
        if (rule & 0x800) shown = utility::getScriptString("NNGameType9");
        if (rule & 0x1000) shown = utility::getScriptString("NNGameType10");
        putText(info, "Text_5", roomSeen_ ? open : std::string());
        putText(info, "Text_6", roomSeen_ ? shown : std::string());
    }
    drawPanels();
    drawBoxes();
    drawClock();
}

// Draws one view from the chair the model maps to it. A chair outside the table hides the seat but
// does not end the method, so the lines below repeat the range test wherever they index by chair.
void NNGameScence::drawSeat(int view)
{
    const SeatNodes& s = seats_[view];
    if (!s.root) return;
    const uint16_t chair = model_->chairOfView(view);
    const GamePlayer* p = chair < kSeats ? getPlayerByChairID(chair) : nullptr;
    // Asked before the range is tested, so the model has to give an answer for a chair outside the
    // table too.
    const SeatState& st = model_->seat(chair);
    const uint8_t phase = model_->phase();
    // The free phase covers both the time before a round and the time after one; only a kept
    // result tells the second case, in which the bets, the banker and the scores stay on the
    // table.
    const bool result = phase == GS_FREE && model_->lastEnd().has_value();
    // A player who has left in mid-round keeps the seat visible as long as it still plays, so its
    // cards do not vanish.
    s.root->setVisible(chair < kSeats && (p != nullptr || st.playing));
    if (s.head) {
        putText(s.head, "name", p ? utility::TruncationName(p->GetNickName(), 5, 3) : std::string());
        putText(s.head, "fen", std::to_string(chair < kSeats ? model_->totals()[chair] : 0));
        const bool banker = chair < kSeats && (model_->banker() == chair || model_->rotationChair() == chair) &&
                            (phase != GS_FREE || result);
        // The flying mark is left alone: flyBanker() keeps it hidden through its opening delay,
        // and a redraw in that time would show it standing in the middle of the table. The lit
        // ground waits for the landing for the same reason.
        if (!bankerFlying(view)) show(s.head, "zhuang", banker);
        show(s.head, "bg_zhuang", banker && model_->banker() == chair && !bankerFlying(view));
        // The grab marks while the banker is grabbed; afterwards the banker keeps its multiple.
        int grab = 0;
        // 0 hides the mark, 1 shows the picture without a number, and 3 shows the other picture
        // with "x3". Once grabbing is over only the banker has a number here, its final multiple.
        if (phase == GS_CALL && st.grab != kNotGrabbed) grab = st.grab;
        if (phase != GS_CALL && banker && model_->banker() == chair && model_->bankerTimes() >= 1) grab = model_->bankerTimes();
        if (auto* mark = SceneLookups::child<engine::ui::ImageView>(s.head, "jzhuang")) {
            mark->loadTexture(grab == 1 ? "GameNN/images/images/player/qiang.png" : "GameNN/images/images/player/jzhuang.png");
            mark->setVisible(grab >= 1);
            putText(mark, "AtlasLabel_qiangzhuang", grab >= 2 ? "x" + std::to_string(grab) : std::string());
        }
        // The banker bets nothing, so a bet is shown for the other seats only, from the betting
        // phase until the result is cleared.
        const bool betShown = st.bet > 0 && (phase == GS_SCORE || phase == GS_PLAY || result) && model_->banker() != chair;
        putText(s.head, "xiazhuText_0", betShown ? "下注" + std::to_string(st.bet) : std::string());
        show(s.head, "xiazhuText_0", betShown);
        show(s.head, "ready", p && phase == GS_FREE && !result && p->GetUserStatus() == kit::US_READY && !model_->roomOver());
        drawMarks(view, chair, p);
        drawHead(view, p);
    }
    drawScore(view, chair);
    drawCards(view, chair);
    // The own tip is skipped: it also shows the niu of raised cards while the hand is still
    // closed, which drawBoxes() works out.
    if (s.tip && view != 0) {
        if (st.playing && st.type != kNotOpened) drawTip(s.tip, st.type, model_->timesOf(st.type));
        else s.tip->setVisible(false);
    }
}

// The creator and offline marks, the bright ring of a seat that grabbed or is banker in turn, the
// waiting mark of a seated player who sits the round out, the countdown of the banker in turn.
void NNGameScence::drawMarks(int view, uint16_t chair, const GamePlayer* p)
{
    const SeatNodes& s = seats_[view];
    const SeatState& st = model_->seat(chair);
    const uint8_t phase = model_->phase();
    // The test for 0 matters before the room information arrives: the creator's id may still be 0
    // then, and a player without an id would be marked as creator.
    show(s.head, "fangzhu", p && p->GetUserID() != 0 && p->GetUserID() == room_.dwCreateUserID);
    show(s.head, "out_link", p && p->GetUserStatus() == kit::US_OFFLINE);
    const bool inTurn = model_->bankerRotates() && phase == GS_CALL && model_->rotationChair() == chair && chair < kSeats;
    const bool grabbed = phase == GS_CALL && st.playing && st.grab >= 2;
    Node* rings = SceneLookups::child(SceneLookups::child(s.root, "Panel_bg"), "Panel_lunzhuang");
    show(rings, "liangImg", grabbed || inTurn);
    show(rings, "anImg", false);
    // Seated but dealt nothing: the player waits for the next round.
    const bool waits = p && chair < kSeats && phase != GS_FREE && !st.playing && !model_->roomOver();
    // The picture is found by its name and exists only while the player waits. setLeaveLayout()
    // looks for the same name on seat 0 to learn whether the local player sits out, so renaming it
    // here changes the leave buttons too.
    Node* wait = s.root->getChildByName("waitImg");
    if (waits && !wait) {
        auto img = picture(kWaitPicture);
        img->setName("waitImg");
        if (s.cards) img->setPosition(s.cards->getPosition() + engine::Vec2{0, view == 0 ? 90.0f : 0.0f});
        s.root->addChild(img.get(), 10);
    } else if (!waits && wait) {
        wait->removeFromParent();
    }
    // Created when the seat's turn begins and removed when it ends. tick() finds it by this name
    // and writes the seconds between two redraws; the text set below covers a redraw in mid-count
    // and never goes below 0.
    Node* clock = s.root->getChildByName("lunzhuangClock");
    if (inTurn && !clock && s.head) {
        auto img = picture(kRotationPicture);
        img->setName("lunzhuangClock");
        img->setPosition(s.head->getPosition() + engine::Vec2{62, 40});
        auto text = engine::ui::Text::create(std::to_string(rotationLeft_), "font/fangzhengjian.ttf", 24);
        text->setName("Text_count");
        text->setTextColor({0, 0, 0, 255});
        text->setPosition({26, 26});
        img->addChild(text.get());
        s.root->addChild(img.get(), 10);
    } else if (!inTurn && clock) {
        clock->removeFromParent();
    }
    if (Node* shown = inTurn ? s.root->getChildByName("lunzhuangClock") : nullptr)
        putText(shown, "Text_count", std::to_string(std::max(rotationLeft_, 0)));
}

// Loads a head picture only when the player or the address has changed, so frequent redraws start
// no new download. The shown pair is stored before the download is asked for.
void NNGameScence::drawHead(int view, const GamePlayer* p)
{
    Node* head = SceneLookups::child(seats_[view].head, "head_view");
    if (!head) return;
    const uint32_t id = p ? p->GetUserID() : 0;
    const std::string url = p ? p->GetHeadHttp() : std::string();
    auto& shown = heads_[size_t(view)];
    if (shown.first == id && shown.second == url) return;
    shown = {id, url};
    // Dropping the token makes the weak pointer of an earlier download expire. Its late answer is
    // then ignored and cannot put the previous player's picture on this seat.
    headTokens_[size_t(view)].reset();
    // The default picture first: the seat may have held someone else.
    utility::refreshPic(head, QX::ImagicDownManager::kFailed, "");
    if (url.empty() || !id) return;
    const std::string name = utility::getPicNameById(url, id);
    // The callback holds the node itself and not the scene, so the node still exists when the
    // answer comes, even if the table has gone by then.
    engine::RefPtr<Node> keep(head);
    headTokens_[size_t(view)] = std::make_shared<int>(view);
    std::weak_ptr<int> token = headTokens_[size_t(view)];
    QX::ImagicDownManager::GetInstance()->addHeadImage(
        url, static_cast<int>(id), QX::DownLoadHead,
        [token, keep, name](int code) {
            if (!token.expired()) utility::refreshPic(keep.get(), code, name);
        },
        true);
}

// A leading '/' marks a win and a leading '.' a loss, the two characters just before '0' in ASCII:
// 25 becomes "/25", while an even round is a plain "0".
std::string NNGameScence::winText(int64_t score) { return score == 0 ? "0" : "/" + std::to_string(score); }

// Expects a score of 0 or less and drops its sign: -25 becomes ".25" and 0 becomes ".0".
std::string NNGameScence::loseText(int64_t score) { return "." + std::to_string(-score); }

// The round score on its plate once the round is settled, until the next deal or ready.
void NNGameScence::drawScore(int view, uint16_t chair)
{
    const SeatNodes& s = seats_[view];
    Node* place = s.head ? SceneLookups::child(s.head, "Node_score") : nullptr;
    if (!place) return;
    // Each seat's plate is loaded once, hung on its place at the head and from then on only shown
    // or hidden.
    if (!scores_[view]) {
        scores_[view] = engine::SceneReader::instance().load(kScoreFile);
        scores_[view]->setVisible(false);
        place->addChild(scores_[view].get());
    }
    Node* node = scores_[view].get();
    const auto& end = model_->lastEnd();
    const bool scored = model_->phase() == GS_FREE && end && chair < kSeats && model_->seat(chair).playing;
    node->setVisible(scored);
    if (!scored) return;
    const int64_t score = end->scores[chair];
    // An even round uses the winner's plate with "0". The final result and the last-game list
    // differ: there 0 stands with the losers.
    show(node, "Image_losebg", score < 0);
    show(node, "Image_winbg", score >= 0);
    if (auto* win = SceneLookups::descendant<engine::ui::TextAtlas>(node, "AtlasLabel_win")) win->setString(score >= 0 ? winText(score) : "");
    if (auto* lose = SceneLookups::descendant<engine::ui::TextAtlas>(node, "AtlasLabel_lose")) lose->setString(score < 0 ? loseText(score) : "");
}

// The own hand is handed to drawHand() once all five cards are face up and known, which makes it
// touchable. Any other state is built here from plain pictures: large ones for view 0, small ones
// for the other views.
void NNGameScence::drawCards(int view, uint16_t chair)
{
    Node* row = seats_[view].cards;
    if (!row) return;
    const SeatState& st = model_->seat(chair);
    const bool whole = std::count(st.cards.begin(), st.cards.end(), 0) == 0;
    // A key of what the row shows: three cards up, back 1 and the bytes 1, 18, 35, 0, 0 give
    // "3/1/1,18,35,0,0,". An equal key leaves the nodes as they are, so a redraw during the deal
    // does not destroy cards in flight. The chosen back is part of it, or a new back would not
    // appear. A seat without cards has an empty key and is simply cleared each time.
    std::string drawn;
    if (st.playing && chair < kSeats) {
        drawn = std::to_string(st.faceUp) + "/" + std::to_string(back_) + "/";
        for (uint8_t c : st.cards) drawn += std::to_string(c) + ",";
    }
    if (view == 0) {
        // A zero byte means the card is not known, so five cards counted as face up are not
        // enough. The stored key is cleared because drawHand() replaces the row's cards; a later
        // return to plain pictures must build them anew.
        if (st.playing && st.faceUp == kHand && whole) {
            drawnCards_[0].clear();
            drawHand(row, {st.cards.begin(), st.cards.end()});
            return;
        }
        if (!drawn.empty() && drawn == drawnCards_[0]) return;
        drawnCards_[0] = drawn;
        // Dealt cards not all turned yet: face up the first, backs for the rest, none to touch.
        drawHand(row, {});
        row->removeAllChildren();
        if (!st.playing || chair >= kSeats) return;
        // Centres five cards on the row's origin: they stand at -2, -1, 0, 1 and 2 steps.
        const float start = -2 * kOwnStep;
        for (int i = 0; i < kHand; ++i) {
            // A card within the face-up count whose byte is still 0 keeps its back, as there is no
            // face to draw for it.
            const bool face = i < st.faceUp && st.cards[i] != 0;
            auto c = face ? card(st.cards[i], PokerArt::CardSize::Large) : cardBack(true);
            c->setName((face ? "Card" : "Back") + std::to_string(i));
            c->setAnchorPoint({0.5f, 0.0f});
            c->setPosition(start + kOwnStep * static_cast<float>(i), 0);
            row->addChild(c.get(), i);
        }
        return;
    }
    if (!drawn.empty() && drawn == drawnCards_[size_t(view)]) return;
    drawnCards_[size_t(view)] = drawn;
    row->removeAllChildren();
    if (!st.playing || chair >= kSeats) return;
    const float start = -2 * kCardStep;
    for (int i = 0; i < kHand; ++i) {
        const bool face = i < st.faceUp && st.cards[i] != 0;
        auto c = face ? card(st.cards[i], PokerArt::CardSize::Small) : cardBack(false);
        c->setName((face ? "Card" : "Back") + std::to_string(i));
        c->setAnchorPoint({0.5f, 0.5f});
        c->setPosition(start + kCardStep * static_cast<float>(i), 0);
        row->addChild(c.get(), i);
    }
}

engine::RefPtr<engine::ui::ImageView> NNGameScence::cardBack(bool large) const
{
    auto back = picture(backPicture(back_));
    // One picture per back, at the large card's size (128 wide); the other seats' cards are 72.
    if (!large) back->setScale(72.0f / 128.0f);
    return back;
}

void NNGameScence::drawTip(Node* tip, uint8_t type, int times)
{
    // Type 0 has a picture of its own and so shows a tip; only a byte that is no hand type hides
    // it.
    const std::string pic = typePicture(type);
    auto* img = SceneLookups::descendant<engine::ui::ImageView>(tip, "niu_type");
    if (img && !pic.empty()) {
        if (engine::FileUtils::instance().isFileExist(pic)) img->loadTexture(pic);
        else picture(pic);  // counted and logged as missing
    }
    putText(tip, "AtlasLabel_x", "x" + std::to_string(times));
    tip->setVisible(!pic.empty());
}

void NNGameScence::drawPanels()
{
    // The offer is a single value, so at most one of the grab, bet and open panels is up, and a
    // press that changes the offer takes its panel away with the next redraw.
    const Offer offer = model_->offer();
    show(root_.get(), "panel_x", offer == Offer::Grab);
    Node* bet = SceneLookups::child(root_.get(), "Panel_xiazhu");
    if (bet) {
        bet->setVisible(offer == Offer::Bet);
        const auto values = model_->betValues();
        const char* names[] = {"Button_x2_0", "Button_x3_0", "Button_x4_0"};
        for (int i = 0; i < 3; ++i)
            if (auto* b = SceneLookups::descendant<engine::ui::Button>(bet, names[i])) b->setTitleText("x" + std::to_string(values[i]));
    }
    show(root_.get(), "Panel_cow_tip", offer == Offer::Open);
    show(root_.get(), "Panel_box", offer == Offer::Open);
    const GamePlayer* me = getSelfGamePlayer();
    const bool free = model_->phase() == GS_FREE && !model_->roomOver() && !endPending_;
    const bool notReady = me && me->GetUserStatus() < kit::US_READY;
    // Someone who joined while a round runs sees the button in every phase, though it cannot make
    // them ready: pressReady() answers them with a notice.
    show(root_.get(), "readyBtn", (free && notReady) || (model_->dynamicJoin() && !model_->roomOver()));
    // After the first round the ready button steps aside to the right, off the last hand's cards.
    if (auto* ready = SceneLookups::descendant(root_.get(), "readyBtn"); ready && ready->getParent()) {
        // Taking off the parent's position turns table coordinates into the parent's: with the
        // parent at y 50 the button gets y 120 and stands at 170. This holds as long as the parent
        // is not scaled and sits directly in the table's space.
        const bool aside = room_.dwPlayCout >= 1 && !model_->dynamicJoin();
        const engine::Vec2 origin = ready->getParent()->getPosition();
        ready->setPosition(aside ? engine::Vec2{kReadyAsideX - origin.x, 170 - origin.y} : engine::Vec2{0, 0});
    }
    show(root_.get(), "okImg", free && me && me->GetUserStatus() == kit::US_READY);
    // The invitation while the room still has a free seat and no round is under way.
    int seated = 0;
    for (uint16_t c = 0; c < kSeats; ++c)
        if (const GamePlayer* p = getPlayerByChairID(c); p && p->GetUserStatus() != kit::US_NULL) ++seated;
    show(root_.get(), "Button_share", free && me && me->GetUserStatus() <= kit::US_READY && seated < kSeats && !model_->dynamicJoin());
    // Grey while there is no round to show, and then it takes no touch.
    if (auto* last = SceneLookups::descendant<engine::ui::Widget>(menu_.get(), "Button_showLastGame")) {
        // Set on each redraw, because the first settled round makes the button usable while the
        // menu stays loaded.
        const bool none = model_->lastRounds().empty();
        last->setColor(none ? engine::Color3B{127, 127, 127} : engine::Color3B{253, 253, 223});
        last->setTouchEnabled(!none);
    }
    // Stays empty in the free phase and for someone who neither plays nor waits to join; the empty
    // text hides the tip panel below.
    std::string prompt;
    if (model_->dynamicJoin()) prompt = "本局观战, 下局加入";
    else if (model_->localPlays()) {
        switch (model_->phase()) {
        // A rotating or given banker is not grabbed: the table only waits for it to be named.
        case GS_CALL:
            prompt = offer == Offer::Grab ? "请抢庄" : (model_->rule() & 0x50) ? "等待确定庄家" : "等待其他玩家抢庄";
            break;
        case GS_SCORE: prompt = offer == Offer::Bet ? "请选择下注倍数" : "等待闲家下注"; break;
        case GS_PLAY: prompt = offer == Offer::Open ? "请选出三张凑成十的倍数" : "等待其他玩家亮牌"; break;
        default: break;
        }
    }
    if (Node* ui = SceneLookups::child(root_.get(), "Panel_ui")) {
        // The prompt's own text: the rules panel beside it has a "Text_1" too.
        putText(SceneLookups::child(ui, "Panel_tip"), "Text_1", prompt);
        show(ui, "Panel_tip", !prompt.empty());
    }
}

// The sum boxes add the raised cards in the order they went up; three that make a multiple of ten
// show the niu of the other two.
void NNGameScence::drawBoxes()
{
    Node* boxes = SceneLookups::child(root_.get(), "Panel_box");
    Node* tip = seats_[0].tip;
    if (!boxes || !tip) return;
    const SeatState& me = model_->seat(model_->localChair());
    // Outside the opening phase the own tip shows the opened hand or nothing; during it, the tip
    // follows the raised cards further down.
    if (model_->offer() != Offer::Open) {
        if (model_->localChair() < kSeats && me.playing && me.type != kNotOpened) drawTip(tip, me.type, model_->timesOf(me.type));
        else tip->setVisible(false);
        return;
    }
    NNGameLogic logic;
    int sum = 0;
    for (int i = 1; i <= 4; ++i) putText(SceneLookups::child(boxes, "ImageBox_" + std::to_string(i)), "Text_130", "");
    // Only the first three raised cards are added, even when the hint has raised all five. A king,
    // a 7 and a 3 fill the boxes with 10, 7 and 3, and the fourth box shows 20.
    for (std::size_t i = 0; i < raised_.size() && i < 3; ++i) {
        const int v = std::min<int>(logic.GetCardLogicValue(raised_[i]), 10);
        sum += v;
        putText(SceneLookups::child(boxes, "ImageBox_" + std::to_string(i + 1)), "Text_130", std::to_string(v));
    }
    if (sum > 0) putText(SceneLookups::child(boxes, "ImageBox_4"), "Text_130", std::to_string(sum));
    // All five can be up only through the hint, since mayRaise() stops a touch at three. The hint
    // is then asked again for the hand's type, as five raised cards leave no other two to count.
    if (raised_.size() == kHand) {
        uint8_t type = 0;
        model_->Hint(&type);
        drawTip(tip, type, model_->timesOf(type));
    } else if (raised_.empty()) {
        tip->setVisible(false);
    } else {
        const int niu = model_->NiuOfRaised(raised_);
        drawTip(tip, uint8_t(niu), model_->timesOf(uint8_t(niu)));
    }
}

void NNGameScence::drawClock()
{
    auto* clock = SceneLookups::child(root_.get(), "Image_clock");
    if (!clock) return;
    const Clock& k = model_->clock();
    clock->setVisible(k.shown());
    if (auto* digits = SceneLookups::child<engine::ui::TextAtlas>(clock, "AtlasLabel_clock"))
        digits->setString(k.shown() ? std::to_string(std::max(k.value(), 0)) : std::string());
}

void NNGameScence::tick()
{
    // The model's clock decides when the warning sound is due: its tick() moves one second on and
    // answers true for that second.
    if (model_->clock().tick()) effect(NNSoundPaths::effectPath("daojishi.mp3"));
    drawClock();
    // Writes straight to the countdown texts instead of redrawing the table. At 0 the picture
    // stays until a Refresh() finds that the turn is over.
    if (rotationLeft_ > 0) {
        --rotationLeft_;
        for (const SeatNodes& seat : seats_)
            if (Node* clock = seat.root ? seat.root->getChildByName("lunzhuangClock") : nullptr)
                putText(clock, "Text_count", std::to_string(rotationLeft_));
    }
}

// --- the tip, the back key and the settings' leave buttons ---

void NNGameScence::ShowRoomInfo()
{
    ShowBattery();
    // Hours and minutes of the kit's time text.
    const std::string now = UserInfo::Instance()->printTime();
    // Takes five characters after the first dash, so "x-12:34:56" gives "12:34"; a text without a
    // dash is shown whole.
    const std::size_t dash = now.find('-');
    putText(tipNode_.get(), "Text_time", dash == std::string::npos ? now : now.substr(dash + 1, 5));
}

void NNGameScence::ShowBattery()
{
    const int level = QX::JniFun::getBatteryPower();
    Node* battery = tipNode_ ? SceneLookups::descendant(tipNode_.get(), "Image_dianchi") : nullptr;
    // A negative level means there is no reading, and the battery keeps what it showed before.
    if (level < 0 || !battery) return;
    for (const auto& c : battery->getChildren()) c->setVisible(false);
    // 41 and above takes the third bar, 21 to 40 the second, 20 and below the first. All children
    // were hidden just before, so exactly one bar is left beside the number.
    const char* bar = level > 40 ? "Image_3" : level > 20 ? "Image_2" : "Image_1";
    if (Node* b = SceneLookups::child(battery, bar)) {
        b->setVisible(true);
        // The bar is 0.55 wide per percent: 80 gives 44 and a full battery 55.
        b->setContentSize({float(level) * 0.55f, b->getContentSize().height});
    }
    if (auto* t = SceneLookups::child<engine::ui::Text>(battery, "Text_num")) {
        t->setVisible(true);
        t->setString(std::to_string(level) + "%");
    }
}

// On a running table the back key opens the settings, which hold the leave buttons, instead of
// leaving directly; otherwise the base class decides.
bool NNGameScence::BackKey()
{
    if (!IsInGame()) return GameBase::BackKey();
    QX::GameScreens::get().showSettings();
    return true;
}

// Time and battery may have gone stale in the background, so they are drawn at once and not at the
// next timer step.
void NNGameScence::EnterForeground() { ShowRoomInfo(); }

// The settings panel's leave buttons: before the room's first round the creator's (dissolve) or a
// guest's (leave); once it runs, those of a player in the game.
void NNGameScence::setLeaveLayout()
{
    const uint32_t me = UserInfo::Instance()->getUserID();
    int layout = 3;
    if (!room_.bStartGame) {
        layout = room_.dwCreateUserID == me ? 2 : 3;
    } else {
        const bool listed = std::find(room_.kUserID.begin(), room_.kUserID.end(), me) != room_.kUserID.end();
        // The waiting picture on seat 0 is the sign that the local player sits out, so this answer
        // is only as fresh as the last drawMarks(). In a running room someone not on the list and
        // still waiting gets layout 3, anyone else layout 4.
        const bool waits = seats_[0].root && seats_[0].root->getChildByName("waitImg");
        layout = listed || !waits ? 4 : 3;
    }
    QX::GameScreens::get().setPlayerState(layout);
}

void NNGameScence::tickVoteClock()
{
    // The timer ends itself once the panel is hidden, whichever way that happened: the vote was
    // dropped, the room ended or the panel was never shown again. At 0 it keeps running and shows
    // 0.
    if (!dismiss_ || !dismiss_->isVisible()) {
        unschedule("NN dismiss");
        return;
    }
    if (dismissLeft_ > 0) --dismissLeft_;
    putText(dismiss_.get(), "DissPrivateStateWaiteTime", std::to_string(dismissLeft_) + "秒");
}

// --- the deal and the banker's mark ---

// Every dealt seat's cards fly in from the middle, a seat after the other in chair order.
void NNGameScence::playDeal()
{
    // Counts dealt seats, not chairs: with chairs 1, 3 and 4 in the round their cards start after
    // 0, 1 and 2 seat steps, without a pause for the empty chairs.
    int order = 0;
    for (uint16_t c = 0; c < kSeats; ++c) {
        if (!model_->seat(c).playing) continue;
        const int view = model_->viewOfChair(c);
        const float begin = kDealSeatStep * float(order++);
        Node* row = view >= 0 ? seats_[size_t(view)].cards : nullptr;
        if (!row) continue;
        // The cards are children of the row, so the middle of the table has to be turned into the
        // row's own coordinates.
        const engine::Vec2 from = row->convertToNodeSpace(convertToWorldSpace({640, 360}));
        int k = 0;
        for (const auto& card : row->getChildren()) {
            // The place drawCards() gave the card is read before the card is moved; it is where
            // the flight ends.
            const engine::Vec2 home = card->getPosition();
            card->stopAllActions();
            card->setVisible(false);
            card->setPosition(from);
            card->setRotation(0);
            // The half turn during the flight leaves the card upside down, and the last, very
            // short action sets it upright. Each card of a seat starts kDealCardStep after the one
            // before it.
            card->runAction(engine::Sequence::create(
                engine::DelayTime::create(begin + kDealCardStep * float(k++)), engine::Show::create(),
                engine::Spawn::create(engine::RotateBy::create(kDealFlight, 180), engine::MoveTo::create(kDealFlight, home)),
                engine::RotateTo::create(0.01f, 0)));
        }
        // The view in the key gives each seat a timer of its own; with one shared key the seats'
        // sounds could not be scheduled side by side.
        scheduleOnce([this](float) { effect(NNSoundPaths::effectPath("fapai.mp3")); }, "NN fapai " + std::to_string(view), begin + 0.001f);
    }
}

// A flight cut short (a new deal, a snapshot, the table entered again) leaves the mark at home.
void NNGameScence::settleBanker()
{
    for (const SeatNodes& seat : seats_) {
        Node* mark = seat.head ? SceneLookups::child(seat.head, "zhuang") : nullptr;
        // A mark at rest is left alone. For a moving one only place and scale are restored;
        // whether it shows is decided by the next drawSeat().
        if (!mark || mark->getNumberOfRunningActions() == 0) continue;
        mark->stopAllActions();
        mark->setScale(1.0f);
        mark->setPosition(seat.bankerHome);
    }
}

// True while any card of the row still has an action running. NextPressNode() asks this to keep
// its hands off cards in flight.
bool NNGameScence::dealing(int view) const
{
    Node* row = view >= 0 && view < kSeats ? seats_[size_t(view)].cards : nullptr;
    if (!row) return false;
    for (const auto& card : row->getChildren())
        if (card->getNumberOfRunningActions() > 0) return true;
    return false;
}

// Counts the delay before the flight as flying too, since the mark is already under its sequence
// then; drawSeat() relies on that to keep it hidden.
bool NNGameScence::bankerFlying(int view) const
{
    Node* mark = view >= 0 && view < kSeats ? SceneLookups::child(seats_[size_t(view)].head, "zhuang") : nullptr;
    return mark && mark->getNumberOfRunningActions() > 0;
}

// A moment after the banker is named its mark grows in the middle of the table and flies to the
// banker's head.
void NNGameScence::flyBanker(int view)
{
    Node* head = view >= 0 && view < kSeats ? seats_[size_t(view)].head : nullptr;
    Node* mark = head ? SceneLookups::child(head, "zhuang") : nullptr;
    if (!mark) return;
    // The recorded home is used and not the mark's present place, which would be somewhere on the
    // way if an earlier flight was still running.
    const engine::Vec2 home = seats_[size_t(view)].bankerHome;
    mark->stopAllActions();
    // Stays hidden through the first second, until the sequence's Show.
    mark->setVisible(false);
    mark->setScale(1.0f);
    mark->setPosition(head->convertToNodeSpace(convertToWorldSpace({640, 360})));
    // One second of waiting, 0.1 to grow to three times its size and 0.8 to fly home while
    // shrinking, 1.9 seconds in all. No redraw is due at the landing, so the callback lights the
    // banker's ground itself; drawSeat() held it back until then.
    mark->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.0f), engine::Show::create(), engine::ScaleTo::create(0.1f, 3.0f),
        engine::Spawn::create(engine::MoveTo::create(0.8f, home), engine::ScaleTo::create(0.8f, 1.0f)),
        engine::CallFunc::create([this, head] {
            effect(NNSoundPaths::effectPath("qiangzhuang.mp3"));
            show(head, "bg_zhuang", true);
        })));
}

// A special hand opened: its burst grows on the seat and goes again.
void NNGameScence::showSpecial(int view)
{
    if (view < 0 || view >= kSeats) return;
    const SeatNodes& s = seats_[size_t(view)];
    if (!s.root || !s.tip) return;
    auto burst = picture(kSpecialPicture);
    burst->setName("specialNiu");
    burst->setPosition(s.tip->getPosition() + engine::Vec2{0, 60});
    burst->setScale(0.1f);
    s.root->addChild(burst.get(), 40);
    // Grows for 0.8 seconds, stays for one and removes itself, so no member has to keep track of
    // the burst.
    burst->runAction(engine::Sequence::create(engine::ScaleTo::create(0.8f, 1.0f), engine::DelayTime::create(1.0f),
                                              engine::RemoveSelf::create()));
}

// --- presses ---

void NNGameScence::pressGrab(uint8_t times)
{
    // The model takes the answer; the redraw right after it brings the panels in line with the new
    // offer without waiting for the next message.
    model_->Grab(times);
    Refresh();
}

void NNGameScence::pressBet(int index)
{
    model_->Bet(index);
    Refresh();
}

void NNGameScence::pressHint()
{
    if (model_->offer() != Offer::Open) return;
    // Takes over the hint's own order, which the sum boxes then show: three cards for a niu, or
    // all five when there is nothing to choose.
    raised_ = model_->Hint();
    selectCards(raised_);
    drawBoxes();
}

void NNGameScence::pressOpen()
{
    model_->Open();
    Refresh();
}

void NNGameScence::pressReady()
{
    // A player waiting to join is told so and sends nothing; the server is only told by those who
    // can take part in the next round.
    if (model_->dynamicJoin()) {
        QX::NoticeMsg::Instance()->ShowTopMsgByScript("UserDynamicJoin");
        return;
    }
    if (model_->roomOver()) return;
    // Clears the settled round first, so the last hand, the scores and the banker leave the table
    // with this press.
    model_->ClearRound();
    raised_.clear();
    sendReady();
    show(root_.get(), "readyBtn", false);
    Refresh();
    // Comes after Refresh(), which draws this picture from the player's known status and may hide
    // it, as that status need not have changed yet.
    show(root_.get(), "okImg", true);
}

// Keeps the order of raising: cards no longer selected are taken out, new ones go to the end. From
// 7, K, lowering the 7 and raising a 3 gives K, 3. Comparing bytes is enough because a deck holds
// each card once.
void NNGameScence::onSelectionChanged()
{
    const std::vector<uint8_t> now = selectedCards();
    std::erase_if(raised_, [&](uint8_t c) { return std::find(now.begin(), now.end(), c) == now.end(); });
    for (uint8_t c : now)
        if (std::find(raised_.begin(), raised_.end(), c) == raised_.end()) raised_.push_back(c);
    drawBoxes();
}

// Three cards make the niu: a fourth stays down.
bool NNGameScence::mayRaise(std::size_t index) const
{
    (void)index;
    // Asked before the touched card goes up: with two raised a third is allowed, with three the
    // answer is no for any card, whichever index it has.
    return selectedCards().size() < 3;
}

// --- coins, emotes and the player card ---

engine::Vec2 NNGameScence::headPlace(int view) const
{
    // The head's position belongs to its parent, so the conversion goes through the parent.
    // Without a head the middle of the table stands in, and flights still have an end point.
    Node* head = view >= 0 && view < kSeats ? seats_[view].head : nullptr;
    if (!head || !head->getParent()) return {640, 360};
    return convertToNodeSpace(head->getParent()->convertToWorldSpace(head->getPosition()));
}

void NNGameScence::flyCoins()
{
    const auto& end = model_->lastEnd();
    const uint16_t banker = model_->banker();
    // The banker is one end of every flight, so without a result or a known banker there is
    // nothing to draw.
    if (!end || banker >= kSeats) return;
    const int from = model_->viewOfChair(banker);
    // Each player settles with the banker alone, so the banker's own score needs no flight. The
    // amount is cut at 1000: a score of -2500 sends 1000 from that player's head to the banker's.
    for (uint16_t c = 0; c < kSeats; ++c) {
        const int64_t score = end->scores[c];
        if (c == banker || !model_->seat(c).playing || score == 0) continue;
        const int view = model_->viewOfChair(c);
        // A winner is paid by the banker, a loser pays the banker; more points, more coins.
        if (score > 0) aniUI::Instance()->playGoldAction(this, headPlace(from), headPlace(view), int(std::min<int64_t>(score, 1000)));
        else aniUI::Instance()->playGoldAction(this, headPlace(view), headPlace(from), int(std::min<int64_t>(-score, 1000)));
    }
}

void NNGameScence::OnEventUserExpression(const CMD_RECV_GF_UserExpression& expression)
{
    const GamePlayer* from = getPlayerByUserID(expression.dwSendUserID);
    const GamePlayer* to = getPlayerByUserID(expression.dwTargetUserID);
    if (!from || !to) return;
    // Both players must have a place at this table; the emote flies from the sender's head to the
    // target's.
    const int a = model_->viewOfChair(from->GetChairID()), b = model_->viewOfChair(to->GetChairID());
    if (a < 0 || b < 0) return;
    aniUI::Instance()->PlayExpressionAction(this, headPlace(a), headPlace(b), expression.wExpression);
}

void NNGameScence::openPlayerCard(int view)
{
    const uint16_t chair = model_->chairOfView(view);
    GamePlayer* p = chair < kSeats ? getPlayerByChairID(chair) : nullptr;
    if (!p) return;
    const uint32_t me = UserInfo::Instance()->getUserID();
    const bool self = p->GetUserID() == me;
    // The room's creator may ask a player to leave who has not played in the room yet.
    const bool played = std::find(room_.kUserID.begin(), room_.kUserID.end(), p->GetUserID()) != room_.kUserID.end();
    // Three conditions together: the local player is the creator, the card is not their own, and
    // the user is not on the room's player list. With an empty list the creator may remove anyone
    // else.
    const bool kick = room_.dwCreateUserID == me && !self && !played;
    auto* card = QX::PopPlayerCard::Instance();
    card->setGameBasePoint(this);
    // The savings are filled in for the player's own card only; for anyone else the card gets 0.
    card->showIPInfo(self, p->GetNickName(), p->GetUserID(), int32_t(self ? UserInfo::Instance()->getUserInsure() : 0),
                     p->GetHeadHttp(), SceneLookups::descendant(seats_[view].head, "head_view"));
    card->ShowOrHideBtnTiRen(kick);
    card->setOtherUserID(GetOtherUserID());
}

// --- the menu, the chat and the rules ---

std::string NNGameScence::deskPicture(int choice) { return "GameNN/changeSkin/desk0" + std::to_string(choice + 1) + ".png"; }

// Choices count from 0 and files from 1: choice 0 is card01.png. The fixed "0" limits the scheme
// to nine pictures.
std::string NNGameScence::backPicture(int choice) { return "GameNN/changeSkin/card0" + std::to_string(choice + 1) + ".png"; }

void NNGameScence::loadSkinPanel()
{
    skin_ = engine::SceneReader::instance().load(kSkinFile);
    skin_->setPosition(640, 360);
    skin_->setVisible(false);
    addChild(skin_.get(), 45);
    for (int i = 0; i < kSkins; ++i) {
        const std::string name = "Image_" + std::to_string(i + 1);
        // Both groups name their pictures Image_1, Image_2 and so on, so each is looked up inside
        // its own group; i is captured by value for the later press.
        onClick(SceneLookups::descendant(skin_.get(), "Image_desk"), name.c_str(), [this, i] { changeSkin(true, i); });
        onClick(SceneLookups::descendant(skin_.get(), "Image_card"), name.c_str(), [this, i] { changeSkin(false, i); });
    }
    onClick(skin_.get(), "Button_x", [this] { toggleSkinPanel(); });
    // The frame marks the cloth actually on the table, which is not the first one.
    if (auto* cloth = SceneLookups::child<engine::ui::ImageView>(root_.get(), "Image_bg")) cloth->loadTexture(deskPicture(desk_));
    Node* deskFrame = SceneLookups::descendant(skin_.get(), "Image_deskChoose");
    Node* choice = SceneLookups::descendant(SceneLookups::descendant(skin_.get(), "Image_desk"), "Image_" + std::to_string(desk_ + 1));
    if (deskFrame && choice) deskFrame->setPosition(choice->getPosition());
}

// Ends a running dip and restores the full size first, or a panel closed in mid-dip would open
// small the next time.
void NNGameScence::toggleSkinPanel()
{
    if (!skin_) return;
    skin_->stopAllActions();
    skin_->setScale(1.0f);
    skin_->setVisible(!skin_->isVisible());
}

void NNGameScence::changeSkin(bool desk, int choice)
{
    if (!skin_ || choice < 0 || choice >= kSkins) return;
    Node* group = SceneLookups::descendant(skin_.get(), desk ? "Image_desk" : "Image_card");
    Node* picked = SceneLookups::descendant(group, "Image_" + std::to_string(choice + 1));
    Node* frame = SceneLookups::descendant(group, desk ? "Image_deskChoose" : "Image_cardChoose");
    if (frame && picked) frame->setPosition(picked->getPosition());
    // The cloth is one picture and changed directly. The backs are part of the drawn card rows, so
    // they need a Refresh(), where the new number in drawCards()'s key makes the rows rebuild.
    if (desk) {
        desk_ = choice;
        if (auto* cloth = SceneLookups::child<engine::ui::ImageView>(root_.get(), "Image_bg")) cloth->loadTexture(deskPicture(desk_));
    } else {
        back_ = choice;
        Refresh();
    }
    // The panel dips and comes back: the choice has been taken.
    skin_->stopAllActions();
    // ScaleBy multiplies the present size: a second choice made in mid-dip must start from 1
    // again, or the panel would shrink to a tenth of an already small one.
    skin_->setScale(1.0f);
    skin_->runAction(engine::Sequence::create({engine::ScaleBy::create(0.5f, 0.1f), engine::ScaleTo::create(0.5f, 1.0f),
                                               engine::CallFunc::create([this] { skin_->setScale(1.0f); })}));
}

// The tag says whether the menu is open. Visibility would not do, since the drop-down stays
// visible for 0.3 seconds while it slides out.
bool NNGameScence::menuOpen() const
{
    Node* array = SceneLookups::descendant(menu_.get(), "Image_array");
    return array && array->getTag() != 0;
}

// The drop-down slides in from the right edge and out again.
void NNGameScence::openMenu()
{
    Node* array = SceneLookups::descendant(menu_.get(), "Image_array");
    if (!array || array->getTag() != 0) return;
    array->setTag(1);
    array->stopAllActions();
    array->setVisible(true);
    // Slides to 1280 less its own width, so a drop-down 300 wide stops at 980; closed, it rests at
    // 1280. Stopping the actions above also drops the Hide of an unfinished closing, which would
    // otherwise make the open menu vanish.
    array->runAction(engine::EaseExponentialIn::create(engine::MoveTo::create(0.3f, {1280 - array->getContentSize().width, array->getPositionY()})));
}

// Called by nearly every menu button and by HideAll(), whether the menu is open or not; a closed
// one returns at once and starts no second slide. The drop-down is hidden only after it has left.
void NNGameScence::closeMenu()
{
    Node* array = SceneLookups::descendant(menu_.get(), "Image_array");
    if (!array || array->getTag() == 0) return;
    array->setTag(0);
    array->stopAllActions();
    array->runAction(engine::Sequence::create({engine::EaseExponentialIn::create(engine::MoveTo::create(0.3f, {1280, array->getPositionY()})),
                                               engine::Hide::create()}));
}

engine::Node* NNGameScence::chatPanel() const { return chat_.get(); }

// The chat is created on first use and kept. If creating it fails, chat_ stays empty and the next
// call tries again. Opening it also clears the dot for unseen talk.
void NNGameScence::openChat()
{
    closeMenu();
    if (!chat_) {
        engine::RefPtr<ChatTools> made = ChatTools::create(getSelfGamePlayer(), kPhraseCount, kPhraseKeys, this);
        if (!made) return;
        made->setMsgGross(20);
        chat_ = made;
        addChild(chat_.get(), 40);
    }
    show(menu_.get(), "Image_tishi", false);
    chat_->setVisible(true);
}

void NNGameScence::openRules()
{
    // The name doubles as a guard: while a rules page is open, a further press adds no second one
    // on top.
    if (getChildByName("helpScene")) return;
    engine::RefPtr<Node> help = QX::GameScreens::get().createHelp(kHelpId);
    if (!help) return;
    help->setName("helpScene");
    addChild(help.get(), 100);
}

// The talk helper is built on the first touch. Its overlay node is looked up through a function
// each time it is wanted, and a finished clip is sent under the local chair.
void NNGameScence::talkTouch(engine::ui::Widget::TouchEventType type)
{
    if (!IsInGame()) return;
    if (!talk_) {
        auto hooks = QX::TalkButton::OverlayNode([this] { return SceneLookups::descendant(menu_.get(), "Node_talking"); });
        hooks.send = [this](const std::string& clip) { sendTalkFile(getSelfChairID(), clip); };
        talk_ = std::make_unique<QX::TalkButton>(std::move(hooks));
    }
    talk_->touch(type, SceneLookups::descendant<engine::ui::Widget>(menu_.get(), "Button_talk"));
}

// Returns a player that reports its talk back to this table. The seat keeps a bare pointer to the
// table, so the table has to outlive the players made here; it holds no pointer to them itself.
GamePlayer* NNGameScence::CreatePlayer(IUserItem* user)
{
    // The seat's talk is drawn by the table, beside the seat's head.
    class Seat : public GamePlayer {
    public:
        Seat(IUserItem* u, NNGameScence* table) : GamePlayer(u), table_(table) {}
        void showTalkState(CMD_GR_C_TableTalk* talk) override
        {
            if (talk) table_->showSeatTalk(GetChairID(), *talk);
        }
        bool isTalkStringViable() override { return table_->seatTalkShown(GetChairID()); }

    private:
        NNGameScence* table_;
    };
    return new Seat(user, this);
}

void NNGameScence::RevTalkAll(CMD_GR_C_TableTalk* talk)
{
    if (!talk) return;
    // A message may come before the chat was ever opened, and it still has to be recorded.
    // openChat() creates the panel and shows it, so it is hidden again in the same step.
    if (!chat_) openChat(), chat_->setVisible(false);
    auto* tools = dynamic_cast<ChatTools*>(chat_.get());
    if (!tools) return;
    const bool own = talk->cbChairID == getSelfChairID();
    // Read while the record list is open counts as seen. Talk of another player with the panel
    // closed lights the dot; the player's own talk does not.
    const bool recordOnShow = tools->isVisible() && tools->getRecordListIsShow();
    tools->setTalkAll(talk, !own && !recordOnShow);
    // The dot tells of talk not yet seen: none for the player's own, none while the record is read.
    show(menu_.get(), "Image_tishi", !own && !recordOnShow);
}

void NNGameScence::HeadTishidian() { show(menu_.get(), "Image_tishi", false); }

void NNGameScence::showSeatTalk(uint16_t chair, const CMD_GR_C_TableTalk& talk)
{
    const int view = model_->viewOfChair(chair);
    Node* head = view >= 0 && view < kSeats ? seats_[view].head : nullptr;
    if (!head) return;
    const std::string text = records::TalkText(talk);
    const std::string key = "NN talk " + std::to_string(view);
    // Text and phrases share the bubble, emojis have their own picture node; a message of another
    // type draws nothing on the seat.
    if (talk.cbType == CMD_GR_C_TableTalk::kText || talk.cbType == CMD_GR_C_TableTalk::kPhrase) {
        std::string shown = text;
        if (talk.cbType == CMD_GR_C_TableTalk::kPhrase) {
            // Only the table's own phrases: their sound for the sender and their own words.
            const auto colon = text.find(':');
            const std::string sound = colon == std::string::npos ? std::string() : text.substr(0, colon);
            int phrase = -1;
            // The part before the first colon must equal one of the paths NNSoundPaths can build,
            // for either gender folder. A sound ending in m_voice_03.mp3 matches at i = 2, and the
            // words shown come from the own script string with that number, not from the message.
            for (int i = 0; i < kPhraseCount && phrase < 0; ++i)
                for (int g : {0, 1})
                    if (sound == NNSoundPaths::phrasePath(g, std::to_string(i + 1))) phrase = i;
            if (phrase < 0) return;
            effect(sound);
            shown = utility::getScriptString(kPhraseKeys + std::to_string(phrase));
        }
        Node* bubble = SceneLookups::child(head, "Panel_Talk");
        // Cut after 90 bytes, which is 30 Chinese characters at three UTF-8 bytes each.
        putText(bubble, "Text_1", shown.substr(0, 90));
        show(head, "Panel_Talk", !shown.empty());
        scheduleOnce([this, view](float) { show(seats_[view].head, "Panel_Talk", false); }, key, 2.0f);
    } else if (talk.cbType == CMD_GR_C_TableTalk::kEmoji) {
        // Only a picture of the chat panel's own set: a name from another player is never a path.
        bool own = false;
        // Compared with each file of the chat panel; a name that equals none of them leaves the
        // seat unchanged.
        for (int i = 0; i < ChatTools::kEmojiCount; ++i) own = own || text == ChatTools::emojiFile(i);
        auto* emoji = SceneLookups::child<engine::ui::ImageView>(head, "Node_biaoqing");
        if (!own || !emoji) return;
        emoji->loadTexture(text);
        emoji->setVisible(true);
        scheduleOnce([this, view](float) { show(seats_[view].head, "Node_biaoqing", false); }, key + " emoji", 3.0f);
    }
}

// The bubble's visibility is the only record of a running talk, so the answer turns false when the
// two-second timer hides it.
bool NNGameScence::seatTalkShown(uint16_t chair) const
{
    const int view = model_->viewOfChair(chair);
    Node* head = view >= 0 && view < kSeats ? seats_[view].head : nullptr;
    Node* bubble = head ? SceneLookups::child(head, "Panel_Talk") : nullptr;
    return bubble && bubble->isVisible();
}

// --- the final result ---

void NNGameScence::showEnd()
{
    endPending_ = false;
    // EnterScence() drops the stored result, so a call that comes after a new entry shows nothing.
    if (!endInfo_) return;
    if (!end_) {
        end_ = engine::SceneReader::instance().load(kEndFile);
        addChild(end_.get(), 1000);
        onClick(end_.get(), "Button_back", [this] {
            end_->setVisible(false);
            ExitGame();
        });
        // The final result as a picture to WeChat, the menu's drop-down out of it.
        onClick(end_.get(), "Button_weixin", [this] {
            closeMenu();
            Button_WeiXinImagic(0);
        });
    }
    // Filled again each time it is shown, since the panel is kept and may still hold an earlier
    // room's rows.
    fillEnd();
    show(root_.get(), "readyBtn", false);
    end_->setVisible(true);
    // The cleared endPending_ changes what drawPanels() offers, so the table under the result is
    // redrawn as well.
    Refresh();
}

void NNGameScence::fillEnd()
{
    Node* panel = SceneLookups::descendant(end_.get(), "panel_end");
    putText(panel, "Text_5", std::to_string(room_.dwRoomNum));
    putText(panel, "Text_time", UserInfo::Instance()->printTime());
    const auto& totals = endInfo_->kPlayerScore;
    // best starts at 0 and is beaten only by a larger total, so a room without a winner marks
    // nobody. With totals 30, 30 and -60 the first of the two rows keeps the mark.
    int row = 0, bestRow = -1;
    double best = 0;
    for (int i = 1; i <= kSeats; ++i) show(panel, ("FileNode_" + std::to_string(i)).c_str(), false);
    // Rows from the local player on, packed without a gap for an empty chair.
    for (int v = 0; v < kSeats; ++v) {
        const uint16_t chair = model_->chairOfView(v);
        const SeatAtRoomEnd who = chair < endSeats_.size() ? endSeats_[chair] : SeatAtRoomEnd{};
        // A chair counts as empty only if it has neither an id nor a name. Skipping it before row
        // is raised keeps the rows without gaps.
        if (who.userId == 0 && who.name.empty()) continue;
        Node* r = SceneLookups::descendant(panel, "FileNode_" + std::to_string(++row));
        if (!r) break;
        r->setVisible(true);
        putText(r, "Text_name", utility::TruncationName(who.name, 8, 5));
        putText(r, "Text_ID", "ID:" + std::to_string(who.userId));
        // Rounded to a whole number before it is compared, so a total falls either under t >= 1 or
        // under t <= 0 and one of the two labels is always filled: 0.4 becomes 0 and shows as
        // ".0".
        const int64_t t = chair < totals.size() ? std::llround(totals[chair]) : 0;
        // A room ended even stands with the losers, as ".0".
        if (auto* win = SceneLookups::descendant<engine::ui::TextAtlas>(r, "AtlasLabel_win")) win->setString(t >= 1 ? "/" + std::to_string(t) : "");
        if (auto* lose = SceneLookups::descendant<engine::ui::TextAtlas>(r, "AtlasLabel_lose")) lose->setString(t <= 0 ? loseText(t) : "");
        show(r, "AtlasLabel_win", t >= 1);
        show(r, "AtlasLabel_lose", t <= 0);
        show(r, "Image_fangzhu", who.userId != 0 && who.userId == room_.dwCreateUserID);
        // The head picture of the player still seated there.
        if (Node* head = SceneLookups::child(r, "Image_head")) {
            // The chair may have a new owner by now, so the address is taken only if the user id
            // is still the one noted at the room's end.
            const GamePlayer* p = getPlayerByChairID(chair);
            const std::string url = p && p->GetUserID() == who.userId ? p->GetHeadHttp() : std::string();
            if (!url.empty() && who.userId) {
                engine::RefPtr<Node> keep(head);
                const std::string name = utility::getPicNameById(url, who.userId);
                QX::ImagicDownManager::GetInstance()->addHeadImage(
                    url, int(who.userId), QX::DownLoadHead, [keep, name](int code) { utility::refreshPic(keep.get(), code, name); }, true);
            }
        }
        show(r, "Image_dayingjia", false);
        // The best hand of the room: eight flag bytes a chair, the second one; none reads as no niu.
        const std::size_t at = std::size_t(chair) * 8 + 1;
        // Chair 2 reads byte 17, which is 2 * 8 + 1. An index past the end of the record gives 0
        // instead of reading beyond it.
        const uint8_t bestType = at < endInfo_->cbPlayerFlag.size() ? endInfo_->cbPlayerFlag[at] : 0;
        if (auto* img = SceneLookups::descendant<engine::ui::ImageView>(r, "Image_7")) {
            const std::string pic = typePicture(bestType);
            if (!pic.empty()) img->loadTexture(pic);
            img->setScale(bestType >= 103 ? 0.8f : 1.0f);
            img->setVisible(!pic.empty());
        }
        if (double(t) > best) best = double(t), bestRow = row;
    }
    // Set after the loop, because the best row is known only when all totals have been compared;
    // every row had its mark hidden on the way.
    if (bestRow > 0) show(SceneLookups::descendant(panel, "FileNode_" + std::to_string(bestRow)), "Image_dayingjia", true);
}

void NNGameScence::WeiXinShare(const CMD_GF_Private_Room_Info& info)
{
    const Invitation inv = MakeInvitation(info.dwRoomNum, info.bGameRuleIdex, info.dwPlayTotal, info.cbPayType,
                                          UserInfo::Instance()->getUserID(), QX::WebSettings::baseUrl(),
                                          [](const std::string& key) { return utility::getScriptString(key); });
    MissionWeiXin::Instance()->shareUrlWeiXin(inv.link, inv.title, inv.text, 0, 0);
}

void NNGameScence::infoBtnTouch()
{
    Node* info = SceneLookups::child(root_.get(), "Panel_info");
    Node* button = SceneLookups::descendant(root_.get(), "Button_info");
    if (!info || !button) return;
    const bool showing = !info->isVisible();
    info->setVisible(showing);
    button->stopAllActions();
    // The button travels with the panel's edge, to 236 when it opens and back to 45 when it
    // closes. Older moves are stopped above, so quick presses do not leave two of them pulling at
    // it.
    button->runAction(engine::MoveTo::create(0.2f, showing ? engine::Vec2{236, 669} : engine::Vec2{45, 669}));
}

void NNGameScence::onRuleBtnTouch(int page)
{
    Node* rules = SceneLookups::child(SceneLookups::child(root_.get(), "Panel_ui"), "Image_2");
    if (!rules) return;
    // Either link toggles the same panel, so a press while it is open closes it, whichever page
    // was asked for.
    rules->setVisible(!rules->isVisible());
    // All six lines are emptied first, since the pages differ in length and a shorter one would
    // leave lines of the longer one standing.
    for (int i = 1; i <= 6; ++i) putText(rules, ("Text_" + std::to_string(i)).c_str(), "");
    std::vector<std::string> lines;
    if (page == 1) {
        if (model_->highTable()) lines = {"NIU_10x3", "NIU_9x2", "NIU_8x2"};
        else lines = {"NIU_10x4", "NIU_9x3", "NIU_8x2", "NIU_7x2"};
    } else if (page == 2) {
        // k is the flag position of NNGameLogic, while the string keys count from 1: the straight
        // at position 0 is SPECIAL_1. Only hands switched on in the room are listed, without gaps.
        for (int k = 0; k < 6; ++k)
            if (model_->specialEnabled(k)) lines.push_back("SPECIAL_" + std::to_string(k + 1));
    }
    for (std::size_t i = 0; i < lines.size() && i < 6; ++i)
        putText(rules, ("Text_" + std::to_string(i + 1)).c_str(), utility::getScriptString(lines[i]));
}

void NNGameScence::shareRoom()
{
    SoundFun::Instance()->playButtonEffect();
    // The room number goes to the clipboard in any case; the invitation itself is sent only from a
    // running table.
    QX::JniFun::setClipboard(std::to_string(room_.dwRoomNum).c_str());
    if (IsInGame()) WeiXinShare(room_);
}

// The six rows of the last-game list, each the row template with the row's own file on it.
void NNGameScence::initLastGameList()
{
    auto* list = SceneLookups::descendant<engine::ui::ListView>(lastGame_.get(), "ListView_player");
    auto* model = SceneLookups::descendant<engine::ui::Widget>(lastGame_.get(), "Panel_playerDetail");
    if (!list || !model) return;
    list->removeAllItems();
    const Node* place = SceneLookups::child(model, "FileNode");
    for (int i = 0; i < kSeats; ++i) {
        // The reference keeps the clone alive until the list has taken the row; on the early
        // return it frees it.
        engine::RefPtr<Node> copy = model->clone();
        auto* row = dynamic_cast<engine::ui::Widget*>(copy.get());
        if (!row) return;
        row->setVisible(true);
        engine::RefPtr<Node> item = engine::SceneReader::instance().load(kLastGameItemFile);
        item->setName("insertNode");
        // Each row starts empty: showLastGame() finds this node by its name and shows it only for
        // a chair that took part.
        item->setVisible(false);
        if (place) item->setPosition(place->getPosition());
        row->addChild(item.get());
        list->pushBackCustomItem(row);
    }
}

// The picture of a hand in the last game: the won or the lost one.
std::string NNGameScence::lastGamePicture(uint8_t type, bool won)
{
    // Same order as typePicture(), won picture first: a lost hand of type 105 reads special[2][1],
    // which is non_niu_104.
    static const char* const special[][2] = {{"niu_shunziW", "niu_shunziL"}, {"niu_tonghuaW", "niu_tonghuaL"},
                                             {"niu_104", "non_niu_104"},     {"niu_huluW", "niu_huluL"},
                                             {"niu_103", "non_niu_103"},     {"niu_105", "non_niu_105"}};
    if (type >= 103 && type <= 108) return std::string("GameNN/niuType/") + special[type - 103][won ? 0 : 1] + ".png";
    if (type > 10) return {};
    return std::string("GameNN/niuType/") + (won ? "niu_" : "non_niu_") + std::to_string(type) + ".png";
}

void NNGameScence::showLastGame()
{
    const auto& kept = model_->lastRounds();
    if (kept.empty()) return;
    if (!lastGame_) {
        lastGame_ = engine::SceneReader::instance().load(kLastGameFile);
        lastGame_->setPosition(640, 360);
        addChild(lastGame_.get(), 950);
        onClick(lastGame_.get(), "Button_close", [this] { lastGame_->setVisible(false); });
        initLastGameList();
    }
    auto* list = SceneLookups::descendant<engine::ui::ListView>(lastGame_.get(), "ListView_player");
    if (!list) return;
    // All rows are hidden first, because the round shown before may have had more players.
    for (const auto& item : list->getItems()) show(item.get(), "insertNode", false);
    const LastRound& r = kept.back();
    NNGameLogic logic;
    std::size_t row = 0;
    for (int v = 0; v < kSeats; ++v) {
        const uint16_t chair = model_->chairOfView(v);
        // A row is used up only by a chair that took part, so the list starts with the local
        // player and has no gaps.
        if (chair >= kSeats || !r.took[chair] || row >= list->getItemCount()) continue;
        Node* line = SceneLookups::child(list->getItem(ptrdiff_t(row++)), "insertNode");
        if (!line) continue;
        line->setVisible(true);
        // The name and head are those of whoever sits there now; they stay blank when the chair is
        // empty, while cards and scores come from the kept round.
        const GamePlayer* p = getPlayerByChairID(chair);
        putText(line, "Text_name", p ? utility::TruncationName(p->GetNickName(), 4, 3) : std::string());
        if (auto* head = SceneLookups::child(line, "Image_headView")) {
            const std::string url = p ? p->GetHeadHttp() : std::string();
            // The row may have shown someone else's head, so the default picture replaces it
            // before a download is asked for.
            utility::refreshPic(head, QX::ImagicDownManager::kFailed, "");
            if (p && !url.empty()) {
                engine::RefPtr<Node> keep(head);
                const std::string name = utility::getPicNameById(url, p->GetUserID());
                QX::ImagicDownManager::GetInstance()->addHeadImage(
                    url, int(p->GetUserID()), QX::DownLoadHead, [keep, name](int code) { utility::refreshPic(keep.get(), code, name); }, true);
            }
        }
        // A bet shows its coins; the banker, who bets nothing, its mark.
        const int64_t bet = r.bets[chair];
        show(line, "FileNode_gold", bet != 0);
        show(line, "Image_169", bet == 0);
        putText(line, "Text_goldCount", bet != 0 ? std::to_string(bet) : std::string());
        // The niu's three cards first, in their order, then the other two.
        Hand h = r.cards[chair];
        // Must start at zero: GetOxCard() sets the three cards of the niu to 1 and does not touch
        // the other two entries.
        int marks[kHand] = {};
        std::vector<uint8_t> order;
        // Example: for 9, K, 2, 3, 7 the first pair that fits is 9 and 2, as K, 3 and 7 make 20;
        // the row becomes K, 3, 7, 9, 2. Without a niu nothing is marked, order is empty here, and
        // the second loop adds all five cards as they were dealt.
        if (logic.GetOxCard(h.data(), kHand, marks))
            for (int i = 0; i < kHand; ++i)
                if (marks[i]) order.push_back(h[i]);
        for (int i = 0; i < kHand; ++i)
            if (!marks[i] || order.size() < 3) order.push_back(h[i]);
        order.resize(kHand);
        for (int k = 0; k < kHand; ++k) {
            Node* slot = SceneLookups::child(line, "FileNode_" + std::to_string(k + 1));
            if (!slot) continue;
            slot->removeAllChildren();
            if (order[std::size_t(k)] == 0) continue;
            auto c = card(order[std::size_t(k)], PokerArt::CardSize::Small);
            c->setName("Card");
            c->setScale(0.6f);
            slot->addChild(c.get());
        }
        const int64_t score = r.scores[chair];
        if (auto* img = SceneLookups::child<engine::ui::ImageView>(line, "Image_niuType")) {
            // Only a score above 0 takes the won picture; an even round shows the lost one, and
            // the score labels below split the same way.
            const std::string pic = lastGamePicture(r.types[chair], score > 0);
            if (!pic.empty()) img->loadTexture(pic);
            img->setScale(0.8f);
            img->setVisible(!pic.empty());
        }
        if (auto* won = SceneLookups::child<engine::ui::TextAtlas>(line, "AtlasLabel_1")) {
            won->setString(score > 0 ? "/" + std::to_string(score) : std::string());
            won->setVisible(score > 0);
        }
        if (auto* lost = SceneLookups::child<engine::ui::TextAtlas>(line, "AtlasLabel_2")) {
            lost->setString(score <= 0 ? loseText(score) : std::string());
            lost->setVisible(score <= 0);
        }
    }
    lastGame_->setVisible(true);
}

// --- the round detail in the records ---

bool NNGameScence::startNNrecord(datastream& stream, Node* listView, int rowIndex, int last)
{
    (void)last;
    auto* list = dynamic_cast<engine::ui::ListView*>(listView);
    // On a wrong list or a record that cannot be decoded the method answers false before it has
    // changed the list.
    if (!list || !DecodeRoundRecord(stream, record_)) return false;
    engine::RefPtr<Node> scene = engine::SceneReader::instance().load(kRecordFile);
    // Holds the panel through removeFromParent() below, which drops the loaded scene's hold on it;
    // it has to be without a parent before the list can take it in.
    engine::RefPtr<engine::ui::Widget> panel(SceneLookups::child<engine::ui::Widget>(scene.get(), "Panel_8"));
    if (!panel) return false;
    panel->removeFromParent();
    for (std::size_t i = 0; i < record_.players.size(); ++i) {
        const KTNNGameRecordPlayer& p = record_.players[i];
        Node* place = SceneLookups::child(panel.get(), "FileNode_" + std::to_string(i));
        // A record with more players than the panel has places shows the first ones and leaves out
        // the rest.
        if (!place) break;
        engine::RefPtr<Node> item = engine::SceneReader::instance().load(kRecordItemFile);
        item->setName("child" + std::to_string(i));
        place->addChild(item.get());
        // The record's nickname is converted to UTF-8 before it is shortened, as the cut has to
        // fall between characters of the text that is shown.
        putText(item.get(), "Text_name", utility::TruncationName(utility::a_u8(p.nickname), 8, 6));
        for (int j = 0; j < 5; ++j) {
            Node* slot = SceneLookups::child(item.get(), "card0" + std::to_string(j + 1));
            if (!slot || p.cards[std::size_t(j)] == 0) continue;
            auto c = card(p.cards[std::size_t(j)], PokerArt::CardSize::Small);
            c->setName("Card");
            c->setScale(0.8f);
            slot->addChild(c.get());
        }
        if (auto* img = SceneLookups::child<engine::ui::ImageView>(item.get(), "Image_22")) {
            const std::string pic = typePicture(p.type);
            if (!pic.empty()) img->loadTexture(pic);
        }
    }
    // Opens right under the pressed row and is kept within the list: row 9 of a list of four
    // inserts at 4, the end, and a row below -1 inserts at 0.
    const ptrdiff_t at = std::min<ptrdiff_t>(rowIndex + 1, ptrdiff_t(list->getItemCount()));
    list->insertCustomItem(panel.get(), std::max<ptrdiff_t>(at, 0));
    list->refreshView();
    return true;
}

// --- the headless player ---

Node* NNGameScence::NextPressNode()
{
    // Answers which node to press next, or null when there is nothing to do or something to wait
    // for. The final result comes first because it covers the table; the ready button comes before
    // the round's offers.
    if (roomEndShown()) return shownNode(end_.get(), "Button_back");
    if (endPending_) return nullptr;
    // Someone waiting to join is left out: the ready button is visible for them, but pressing it
    // only brings a notice, and this would press it for ever.
    if (!model_->dynamicJoin())
        if (Node* ready = visibleButton("readyBtn")) return ready;
    switch (model_->offer()) {
    case Offer::Grab: return visibleButton("Button_x2");
    case Offer::Bet: return visibleButton("Button_x2_0");
    case Offer::Open: {
        // Cards still in flight are not at their places yet, so it waits and answers null until
        // the deal has ended.
        if (dealing(0)) return nullptr;
        const std::vector<uint8_t> want = model_->Hint();
        const std::vector<uint8_t> up = selectedCards();
        // A hint of all five cards cannot be raised by touch, as mayRaise() stops at three. The
        // hint button raises them, and once five are up the open button follows.
        if (want.size() == kHand) return up.size() == kHand ? visibleButton("Button_tip_0") : visibleButton("Button_tip");
        // The niu's three cards raised one by one (a wrong one lowered first), then open.
        const auto& hand = model_->seat(model_->localChair()).cards;
        const auto& touches = handTouches();
        auto wanted = [&](uint8_t c) { return std::find(want.begin(), want.end(), c) != want.end(); };
        // Wrong cards are lowered before any is raised: with three already up, mayRaise() would
        // refuse the wanted one and the same press would be repeated without effect.
        for (std::size_t i = 0; i < touches.size() && i < hand.size(); ++i)
            if (isSelected(i) && !wanted(hand[i])) return touches[i];
        for (std::size_t i = 0; i < touches.size() && i < hand.size(); ++i)
            if (!isSelected(i) && wanted(hand[i])) return touches[i];
        // Reached when exactly the wanted cards are up, so the hand can be opened.
        return visibleButton("Button_tip_0");
    }
    default: return nullptr;
    }
}

}  // namespace NUINUI
