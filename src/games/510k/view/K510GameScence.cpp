/*
 * Runs one card table, live or as a replay, for three variants that differ in their rules and
 * scene files. Server records go through onMessage into model_, and button presses call model_
 * directly; afterModel then plays the cues, arms the timed press and calls Refresh, which redraws
 * the table from the model's state. During a replay server records are dropped and drawReplay
 * draws from replay_ instead. Seats are drawn by view, with the local player at view 0, and
 * chairOfView and viewOfChair convert. The hand result, room end and dismissal vote are panels
 * loaded on first use and hidden when closed.
 */
#include "games/510k/view/K510GameScence.h"
#include "games/510k/view/K510Player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "engine/image/SpriteFrameCache.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/ResourceContext.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "framework/account/UserInfo.h"
#include "framework/chat/ChatTools.h"
#include "framework/device/YvVoiceManager.h"
#include "framework/popup/PopPlayerCard.h"
#include "framework/wechat/MissionGaode.h"
#include "engine/core/Engine.h"
#include "kit/records/CMD_Frame.h"
#include "framework/game/GameScreens.h"
#include "framework/room/QXPrivateScenceBase.h"
#include "games/510k/art/CardArt510K.h"
#include "games/510k/model/K510Autoplay.h"
#include "games/510k/model/K510CardTypeEffect.h"
#include "games/510k/model/K510HandResult.h"
#include "games/510k/model/K510RoomRules.h"
#include "games/510k/sound/QX510KSoundPaths.h"
#include "kit/records/datastream.h"
#include "kit/server/GameRecords.h"
#include "kit/sound/SoundFun.h"
#include "kit/util/GbkText.h"
#include "kit/util/ScriptData.h"

namespace K510 {

using engine::Node;
using engine::SceneLookups;
using engine::ui::ImageView;
using engine::ui::Text;

namespace {

struct Pt {
    float x, y;
};

// Head positions by view: waiting, in play, replay (scale 0.8); and where the played cards lie from
// the head, live and in a replay.
struct SeatLayout {
    Pt waiting, playing, replay, out, outReplay;
};
constexpr SeatLayout k4Seats[4] = {
    {{640, 120}, {135, 250}, {101, 51}, {627, 13}, {812, 235}},
    {{1090, 337}, {1189, 489}, {1220, 252}, {-200, -10}, {-444, 215}},
    {{669, 655}, {670, 655}, {212, 595}, {90, -123}, {667, -113}},
    {{90, 336}, {83, 489}, {62, 252}, {347, -10}, {582, 215}},
};
constexpr SeatLayout kDGSeats[4] = {
    {{640, 120}, {145, 250}, {110, 47}, {627, 13}, {812, 235}},
    {{1090, 337}, {1189, 480}, {1220, 252}, {-200, -10}, {-444, 215}},
    {{669, 655}, {717, 655}, {212, 580}, {90, -123}, {667, -113}},
    {{90, 336}, {83, 480}, {62, 252}, {347, -10}, {582, 215}},
};
// The three-seat table has no seat across: view 1 is on the right and view 2 on the left, where
// the four-seat tables have view 3. Code that tells the sides apart by view must look at the seat
// count too, as drawSeat and drawReplayHand do.
constexpr SeatLayout k3Seats[3] = {
    {{640, 120}, {145, 350}, {110, 47}, {627, 13}, {812, 235}},
    {{1090, 337}, {1189, 520}, {1220, 252}, {-200, -10}, {-444, 215}},
    {{90, 336}, {83, 520}, {62, 252}, {347, -10}, {582, 215}},
};

// view has to be below the variant's seat count, because k3Seats has 3 entries and the index is
// not checked here. layoutHeads keeps to this by looping up to v_.seats.
const SeatLayout& layoutOf(const Variant& v, int view)
{
    if (v.game == Game::DaGong3R) return k3Seats[view];
    return v.game == Game::DaGong ? kDGSeats[view] : k4Seats[view];
}

const char* const kActionButtons[] = {"Button_dupai", "Button_budu", "Button_buchu", "Button_yaobuqi", "Button_chupai1",
                                      "Button_chupai", "Button_tishi"};

// The voice variant of a call, 1 or 2.
int voiceVariant()
{
    // The seed is fixed and the generator is shared by all tables of the process, so each run
    // gives the same sequence of 1 and 2.
    static std::minstd_rand rng(12345);
    return int(rng() % 2) + 1;
}

// 5 gives "+5", 0 gives "0", and -5 keeps the minus sign that to_string writes.
std::string signedText(int64_t v) { return (v > 0 ? "+" : "") + std::to_string(v); }

std::string scriptOr(const char* key, const char* fallback)
{
    std::string s = utility::getScriptString(key);
    // A key the string table lacks comes back as a note, not a text.
    return s.empty() || s == key || s.find("Can't Find") != std::string::npos ? std::string(fallback) : s;
}

const PokerArt::CardSheet k510KRows{"Game510K/cardplist/cardplist0.plist", "Game510K/cardplist/cardplist_small.plist", ""};
const PokerArt::CardSheet kDaGongRows{"Game510K/plist/puke.plist", "Game510K/plist/puke_small.plist", ""};

}  // namespace

// Builds the table once and leaves it hidden until EnterScence. The order counts: the model exists
// before the callbacks that use it, and the scene file is loaded before its children are looked
// up. The callbacks capture this, so they depend on the scene staying alive.
K510GameScence::K510GameScence(const Variant& v, const K510SceneFiles& files)
    : TestGameScene(kSoundFamily, kOptionWord, v.game == Game::QX510K ? k510KRows : kDaGongRows), v_(v), files_(files)
{
    // The style sheets are loaded up front, because the board and the friend card ask for their
    // frames by name. Without a resource context there is no frame cache and the step is skipped.
    if (v_.game == Game::QX510K)
        if (auto* frames = engine::ResourceContext::frames())
            for (const char* sheet : Art510K::kStyleSheets) frames->addSpriteFramesWithFile(sheet);
    // The model knows nothing of the socket: it hands its commands to this callback as bytes. The
    // size is passed on as 16 bits, so a command has to stay below 65536 bytes.
    model_ = std::make_unique<K510TableModel>(v_, [this](uint16_t sub, const std::vector<uint8_t>& bytes) {
        SendSocketData(sub, bytes.data(), static_cast<uint16_t>(bytes.size()));
    });
    root_ = engine::SceneReader::instance().load(files_.table);
    addChild(root_.get());
    private_ = SceneLookups::child(root_.get(), "Panel_private");
    canvas_ = SceneLookups::child(root_.get(), "Panel_Canvas");
    Node* players = SceneLookups::child(root_.get(), files_.seatsPanel);
    if (v_.game == Game::DaGong3R) {
        // The three-player seats stand in their own panel of the dagong table.
        show(root_.get(), "Panel_Player", false);
        show(root_.get(), "Image_LOGO", false);
        show(root_.get(), "Image_LOGO_0", true);
    }
    for (int s = 0; s < v_.seats; ++s) seats_[std::size_t(s)] = SceneLookups::child(players, "Image_user_" + std::to_string(s));
    // The six game records share one handler. sub is captured by value, so each callback passes on
    // the number it was registered for.
    for (uint16_t sub : {SUB_S_GAME_START, SUB_S_CALL_BANKER, SUB_S_BANKER_OVER, SUB_S_OUT_CARD, SUB_S_PASS_CARD, SUB_S_GAME_END})
        addNetCB(sub, this, [this, sub](void* data, int size) { onMessage(sub, data, size); }, "510K sub " + std::to_string(sub));

    onClick(private_, "Button_dupai", [this] { ButtonCallBackDupai(); });
    onClick(private_, "Button_budu", [this] { ButtonCallBackBudu(); });
    // Both play buttons run the same press: drawButtons shows Button_chupai when answering and
    // Button_chupai1 when leading. Button_buchu and Button_yaobuqi share the pass in the same way,
    // the second one for a turn that cannot beat the table.
    onClick(private_, "Button_chupai", [this] { ButtonCallBackChupai(); });
    onClick(private_, "Button_chupai1", [this] { ButtonCallBackChupai(); });
    onClick(private_, "Button_buchu", [this] { ButtonCallBackBuchu(); });
    onClick(private_, "Button_yaobuqi", [this] { ButtonCallBackBuchu(); });
    onClick(private_, "Button_tishi", [this] { ButtonCallBackTishi(); });
    onClick(private_, "Button_paixu", [this] { ButtonCallBackPaixu(); });
    onClick(private_, "Button_ready", [this] {
        // The button is hidden at once instead of waiting for the new user status to come back,
        // which keeps a quick second press from sending ready twice.
        sendReady();
        show(private_, "Button_ready", false);
    });
    if (v_.typed) {
        onClick(private_, "Button_liandui", [this] { ButtonCallBackCardType(DaGong::CT_DOUBLE_LINK); });
        onClick(private_, "Button_feiji", [this] { ButtonCallBackCardType(DaGong::CT_THREE_LINK); });
        // A press on the panel itself gives up the type choice. The model leaves the choice first,
        // then the cards drop, and afterModel brings the play buttons back.
        onClick(private_, "Panel_tishi", [this] {
            model_->CancelTypeChoice();
            if (board_) board_->downCards();
            afterModel();
        });
    }
    // The menu and its reconnect: the framework drops the link and the table comes back from the
    // snapshot. The dagong tables keep the button disabled for two seconds after a press.
    onClick(canvas_, "Button_down", [this] { BtnCsbGameDown(); });
    onClick(canvas_, "Button_Chonglian", [this] {
        SoundFun::Instance()->playButtonEffect();
        setSystemNodeHide();
        if (v_.typed) {
            if (auto* b = SceneLookups::descendant<engine::ui::Widget>(canvas_, "Button_Chonglian")) {
                b->setEnabled(false);
                scheduleOnce([b](float) { b->setEnabled(true); }, "510K reconnect lock", 2.0f);
            }
        }
        RefreshGame();
    });
    onClick(canvas_, "Button_jipaiqi", [this] {
        SoundFun::Instance()->playButtonEffect();
        // The detail panel opens in state 3, the state in which ButtonState also shows the counter
        // it belongs to.
        if (counter_ && counterState_ == 3) show(counter_.get(), "Panel_jipaiqi", true);
    });

    // The hand board stands in "Panel_Card" at (640, 10).
    Node* cards = SceneLookups::child(root_.get(), "Panel_Card");
    // The board gets its sprites from the scene through these two makers. The first one captures
    // this, so the board must not outlive the scene.
    auto board = engine::make<K510CardListBoard>(
        v_, true, [this](const std::string& f) { return sheetFrame(f); }, [](const std::string& p) { return picture(p); });
    board->setPosition(640, 10);
    board->setScale(0.9f);
    // Sorting is offered while no card is raised. The board calls this after a tap, so the button
    // follows without a full Refresh. drawButtons applies much the same test, and the two have to
    // agree or the button would jump between taps and refreshes. board_ is tested because the
    // callback is installed before it is set.
    board->setDianpaiCallBack([this] {
        show(private_, "Button_paixu", model_->gameState() != GameState::Free && board_ && !board_->hasUpCards() && !inReplay());
    });
    if (cards) cards->addChild(board.get());
    board_ = board.get();

    // The card counter stands in "Node_Jipaiqi".
    if (Node* holder = SceneLookups::descendant(root_.get(), "Node_Jipaiqi")) {
        counter_ = K510Jipaiqi::create();
        holder->addChild(counter_.get());
    }
    record_ = SceneLookups::child(root_.get(), "Panel_RecordButton");
    if (record_) {
        onClick(record_, "Button_backward", [this] { Button_GameRecordLeft(); });
        onClick(record_, "Button_forward", [this] { Button_GameRecordRight(); });
        onClick(record_, "Button_play", [this] { Button_GameRecordPlayPause(true); });
        onClick(record_, "Button_exit", [this] { Button_GameRecordExit(); });
        record_->setVisible(false);
    }
    // The expression and talk buttons stand aside during a hand; their resting places are the file's.
    for (const char* n : {"Button_biaoqing", "Button_talk"})
        if (Node* b = SceneLookups::descendant(canvas_, n)) sideHomes_.push_back({b, b->getPosition()});
    bindPeriphery();
    root_->setVisible(false);
    ButtonState(0);
}

K510GameScence::~K510GameScence()
{
    // An observer still registered for this scene would be called on a destroyed object. The
    // engine may be gone before the scene, hence the test.
    if (auto* e = engine::Engine::instance()) e->notifications().removeAllObservers(this);
}

// Shows the table, live or for a replay. A live entry also starts the music, the chat tools, the
// location service and a room info update every 60 seconds, while a replay hides the chat, menu
// and action buttons. For a replay, replay_ has to be in place before this call, because the
// Refresh at the end then draws from it.
void K510GameScence::EnterScence(bool replay)
{
    setVisible(true);
    root_->setVisible(true);
    // The head layout is 2 for a replay, 0 between hands and 1 during a hand, so entering in
    // mid-hand puts the heads straight into their playing places.
    layoutHeads(replay ? 2 : model_->gameState() == GameState::Free ? 0 : 1);
    for (const char* n : {"Button_biaoqing", "Button_talk", "Image_array", "Button_down"}) show(canvas_, n, !replay);
    private_->setVisible(!replay);
    // In a replay the info panel moves left at the 510K and dagong tables. A live entry sets it
    // back to 0, which undoes the shift of an earlier replay.
    if (Node* info = SceneLookups::child(canvas_, "Panel_info"))
        info->setPositionX(replay && v_.game != Game::DaGong3R ? (v_.game == Game::DaGong ? -310.0f : -266.0f) : 0.0f);
    if (!replay) {
        playInGameMusic();
        initChatTools();
        ShowRoomInfo();
        schedule([this](float) { ShowRoomInfo(); }, "dianchi", 60.0f);
        MissionGaode::Instance()->startGetInGamelocation();
        UpUserGPS();
    } else if (gps_) {
        gps_->setVisible(false);
    }
    // The cloth and the card style of the settings at the 510K table; the dagong tables have one.
    setzhuoBuFunc();
    setPukeStyleFunc();
    Refresh();
}

void K510GameScence::playInGameMusic() { SoundFun::Instance()->playMusic(QX510KSoundPaths::musicPath(QX510KSoundPaths::kTableMusic)); }

void K510GameScence::sound(const std::string& path) { SoundFun::Instance()->playEffect(path); }

// Starts the table afresh for a rule word. The totals go to 0, so a caller that already holds
// valid totals has to save them and put them back, as OnSocketSubPrivateRoomInfo does. The counter
// begins with its button alone when the rule allows it, and hidden otherwise.
void K510GameScence::EnterRoom(uint32_t ruleWord)
{
    roomRule_ = ruleWord;
    model_->EnterRoom(ruleWord);
    roomEndInfo_.reset();
    lastHand_ = false;
    if (roomEnd_) roomEnd_->setVisible(false);
    closeResult();
    totals_.fill(0);
    ButtonState(ruleWord & kRuleCounter ? 1 : 0);
    Refresh();
}

void K510GameScence::SetLocalChair(uint16_t chair)
{
    model_->SetLocalChair(chair);
    Refresh();
}

void K510GameScence::LocalPlayerEnter()
{
    SetLocalChair(getSelfChairID());
    Refresh();
}

bool K510GameScence::roomEndShown() const { return roomEnd_ && roomEnd_->isVisible(); }

// Leaves the table without destroying it, so what belongs to this room has to be stopped by hand:
// the named timers, the open windows and the last-hand flag. popTip_ is reset and not just hidden,
// because drawButtons offers no action button while it is set.
void K510GameScence::HideAll()
{
    unschedule("510K auto");
    unschedule("510K clock");
    unschedule("510K record");
    unschedule("dianchi");
    lastHand_ = false;
    if (dismiss_) dismiss_->setVisible(false);
    closeRules();
    if (popTip_) {
        popTip_->removeFromParent();
        popTip_.reset();
    }
    for (const char* n : kActionButtons) show(private_, n, false);
    if (counter_) counter_->initNumber();
    setVisible(false);
}

// The chair number falls as the view number rises, round the table. With 4 seats and the local
// player in chair 1, views 0 to 3 are chairs 1, 0, 3 and 2. Adding v_.seats before the subtraction
// keeps the value from going negative. A replay counts from its viewer's chair, and without a
// local chair the table is seen from chair 0.
uint16_t K510GameScence::chairOfView(int view) const
{
    if (view < 0 || view >= v_.seats) return kNobody;
    const uint16_t own = replay_ ? replay_->viewerChair() : model_->localChair() == kNobody ? 0 : model_->localChair();
    return uint16_t((own + v_.seats - view) % v_.seats);
}

// The inverse of chairOfView: with 4 seats and own chair 1, chair 3 gives (1 - 3 + 4) % 4 = 2.
// Both must take the own chair by the same rule, or cards would be drawn at the wrong seat. A
// chair outside the table gives -1.
int K510GameScence::viewOfChair(uint16_t chair) const
{
    if (chair >= v_.seats) return -1;
    const uint16_t own = replay_ ? replay_->viewerChair() : model_->localChair() == kNobody ? 0 : model_->localChair();
    return (own - chair + v_.seats) % v_.seats;
}

Node* K510GameScence::seatChild(int view, const char* name) const
{
    Node* s = seatNode(view);
    return s ? SceneLookups::child(s, name) : nullptr;
}

// --- messages ---

void K510GameScence::onMessage(uint16_t sub, const void* data, int size)
{
    if (size < 0 || inReplay()) return;
    // A new hand closes the last result before the model reads the record, so neither the panel
    // nor its waiting timer can cover the fresh deal.
    if (sub == SUB_S_GAME_START) {
        closeResult();
        hintEmpty_ = false;
    }
    model_->OnGameMessage(sub, data, std::size_t(size));
    afterModel();
}

bool K510GameScence::OnEventSceneMessage(void* data, int size)
{
    if (size < 0 || inReplay()) return true;
    closeResult();
    model_->OnSceneBody(data, std::size_t(size));
    // A snapshot replaces the whole state, so the countdown starts again even when the same chair
    // is to act as before. A snapshot with a hand under way also makes a stored room end out of
    // date, which is why it is dropped next.
    restartClock_ = true;
    if (model_->gameState() != GameState::Free) roomEndInfo_.reset();
    if (model_->gameState() == GameState::Play && gps_) gps_->setVisible(false);
    layoutHeads(model_->gameState() == GameState::Free ? 0 : 1);
    // Joining a hand under way shows the counter as a deal would; without the rule it stays as it was.
    if (model_->gameState() != GameState::Free && model_->counterShown()) ButtonState(3);
    afterModel();
    return true;
}

// Sounds and pictures of what just happened, then the table drawn again and the timers armed.
void K510GameScence::afterModel()
{
    // The cues come first because playCues sets restartClock_ and counterDrop_, which Refresh
    // reads and clears. Drawn the other way round, this record would not restart the countdown and
    // another player's play would not drop its labels.
    playCues();
    armAuto();
    Refresh();
}

void K510GameScence::playCues()
{
    for (const TableCue& c : model_->TakeCues()) {
        playEffects(c);
        // Every record that hands on the turn starts its countdown again.
        restartClock_ = restartClock_ || c.kind == TableCue::Kind::Dealt || c.kind == TableCue::Kind::Called ||
                        c.kind == TableCue::Kind::BankerOver || c.kind == TableCue::Kind::Played || c.kind == TableCue::Kind::Passed;
        switch (c.kind) {
        case TableCue::Kind::Dealt:
            if (gps_) gps_->setVisible(false);
            layoutHeads(1);
            ButtonState(model_->counterShown() ? 3 : 0);
            break;
        case TableCue::Kind::BankerOver:
            sound(c.du ? QX510KSoundPaths::alonePath() : QX510KSoundPaths::friendPath());
            break;
        case TableCue::Kind::HoldsFriend:
            show(private_, v_.typed ? "Image_Text" : "Image_Friend", true);
            scheduleOnce([this](float) { show(private_, v_.typed ? "Image_Text" : "Image_Friend", false); }, "510K friend", 4.0f);
            break;
        case TableCue::Kind::FriendRevealed: sound(QX510KSoundPaths::effectPath(QX510KSoundPaths::kMingji)); break;
        case TableCue::Kind::Played: {
            if (c.cards.empty() || c.chair >= kMaxSeats) break;
            // The flag is joined with its earlier value, so one play by another seat among several
            // cues is enough, and drawCounter clears it. The test above keeps the chair inside the
            // arrays that are indexed with it below.
            counterDrop_ = counterDrop_ || c.chair != model_->localChair();
            // The holding the play was typed with, and whether it answers a play of its own size.
            const int hold = model_->cardsLeft()[c.chair] + int(c.cards.size());
            // hold adds the played cards back to those left: 4 cards left after a play of 3 give a
            // holding of 7. sameSize needs c.du as well, so equal counts alone do not make it
            // true.
            const bool sameSize = c.du && model_->previousTableCount() == int(c.cards.size());
            const PlayVoice voice = VoiceOfPlay(model_->rules(), c.cards, hold, c.type, c.du, sameSize, voiceVariant());
            if (!voice.sound.empty()) sound(voice.sound);
            if (v_.typed && model_->cardsLeft()[c.chair] == 1) sound(QX510KSoundPaths::lastCardPath());
            break;
        }
        case TableCue::Kind::Passed: sound(QX510KSoundPaths::passPath()); break;
        case TableCue::Kind::Refused: imageTishi("Game510K/510KnewImage/Image_Luoji.png"); break;
        case TableCue::Kind::CannotBeat: imageTishi("Game510K/510KnewImage/Image_Guo.png"); break;
        case TableCue::Kind::NoAnswer: imageTishi("Game510K/510KnewImage/Image_xiao.png"); break;
        case TableCue::Kind::HandEnded: scheduleResult(); break;
        default: break;
        }
    }
}

// The model's timed presses (the automatic pass, the unlock of an unanswered command) run on the
// scene's scheduler; a new decision replaces the old one.
void K510GameScence::armAuto()
{
    const PendingAuto p = model_->pendingAuto();
    // afterModel runs after each record and press, so an unchanged decision has to leave its
    // running timer alone. Restarting it each time would keep putting the press off.
    if (p.action == armed_.action && p.delay == armed_.delay && isScheduled("510K auto")) return;
    unschedule("510K auto");
    armed_ = p;
    if (p.action == AutoAction::None) return;
    scheduleOnce(
        [this, a = p.action](float) {
            // armed_ is cleared before the press runs, so the afterModel below compares the
            // model's next decision with nothing, not with the timer that has just fired.
            armed_ = {};
            model_->RunAuto(a);
            afterModel();
        },
        "510K auto", float(p.delay));
}

// Shows a notice picture for 2 seconds and hides it again by timer. A table file without
// Image_Tishi simply shows no notice.
void K510GameScence::imageTishi(const std::string& pic)
{
    auto* tip = SceneLookups::descendant<ImageView>(private_, "Image_Tishi");
    if (!tip) return;
    (void)picture(pic);  // counted when missing
    tip->loadTexture(pic);
    tip->setVisible(true);
    scheduleOnce([this](float) { show(private_, "Image_Tishi", false); }, "510K tip", 2.0f);
}

void K510GameScence::OnEventUserStatus(GamePlayer* player)
{
    (void)player;
    Refresh();
}

// --- drawing ---

void K510GameScence::layoutHeads(int mode)
{
    // mode is 0 between hands, 1 during a hand and 2 in a replay. Each call sets position, scale
    // and visibility outright, so the modes can follow one another in any order.
    for (int v = 0; v < v_.seats; ++v) {
        Node* s = seatNode(v);
        if (!s) continue;
        const SeatLayout& l = layoutOf(v_, v);
        const Pt p = mode == 0 ? l.waiting : mode == 1 ? l.playing : l.replay;
        s->setPosition(p.x, p.y);
        s->setScale(mode == 2 ? 0.8f : 1.0f);
        if (Node* out = SceneLookups::child(s, "Panel_CardList")) {
            // Panel_CardList is a child of the head, so its place counts from the head and takes
            // on the head's scale: in a replay a distance of 100 here is 80 on the table.
            const Pt o = mode == 2 ? l.outReplay : l.out;
            out->setPosition(o.x, o.y);
        }
        show(s, "Text_defen", mode != 2);
        show(s, "Text_jifen", mode != 2);
        // The grasped points only while a hand is on.
        show(s, "Text_flourTitle", mode != 0);
        show(s, "Text_flourCount", mode != 0);
    }
    // The expression and talk buttons: their own places during a hand, the file's between hands.
    static constexpr Pt kInPlay[] = {{1190, 333}, {1190, 220}};
    // The two lists are paired by index. The constructor stores the expression button before the
    // talk button, and kInPlay has to keep the same order.
    for (std::size_t i = 0; i < sideHomes_.size() && i < std::size(kInPlay); ++i)
        sideHomes_[i].first->setPosition(mode == 1 ? engine::Vec2{kInPlay[i].x, kInPlay[i].y} : sideHomes_[i].second);
}

// Redraws the table from the model's current state, so it can be called as often as needed. Two
// things depend on what happened before: the countdown restarts on a new turn or on restartClock_,
// and the counter uses counterDrop_ once. In a replay it hands over to drawReplay before any of
// the live state is read.
void K510GameScence::Refresh()
{
    if (inReplay()) {
        drawReplay();
        return;
    }
    const bool playing = model_->gameState() != GameState::Free;
    // The countdown follows whoever must act now.
    const uint16_t turn = model_->gameState() == GameState::Call ? model_->callerChair() : playing ? model_->current() : kNobody;
    // The same chair can be due twice running, for example when all the others passed, and then
    // the chair number alone shows no change; restartClock_ covers that case. clock_ starts at the
    // turn's seconds plus the grace and both counts fall together, so when grace_ reaches 0 the
    // full kTurnSeconds are still left on clock_.
    if (turn != clockChair_ || restartClock_) {
        restartClock_ = false;
        clockChair_ = turn;
        clock_ = kTurnSeconds + kGraceSeconds;
        grace_ = kGraceSeconds;
        unschedule("510K clock");
        if (turn != kNobody) schedule([this](float) { tickClock(); }, "510K clock", 1.0f);
    }
    for (int v = 0; v < v_.seats; ++v) drawSeat(v);
    if (board_) {
        // The result and the room end show the cards still held themselves.
        board_->setVisible(!(result_ && result_->isVisible()) && !roomEndShown());
        // The wild flag goes in before the cards, because setCards picks the faces while it makes
        // the sprites. setCards and showUserJiPai return early when nothing changed, so a plain
        // refresh leaves the sprites and the raised cards as they are.
        board_->setWildJoker(v_.game == Game::QX510K && (model_->ruleWord() & kRuleWildJoker));
        board_->setCards(model_->hand(), OrderOfSortMode(v_, model_->sortMode()));
        // The hand cannot be touched while a command waits for its answer or a type is being
        // chosen, so the selection the model is working with stays as it was.
        board_->setTouchEnabled(!model_->locked() && !model_->typeChoiceOpen());
        if (v_.game != Game::DaGong3R) board_->showUserJiPai(model_->friendCard());
    }
    if (Node* info = SceneLookups::child(canvas_, "Panel_info")) {
        // A room number or round total of 0 gives an empty text here, so no "0" shows before the
        // room record has come.
        putText(info, "Text_fangNum", roomNumber_ ? std::to_string(roomNumber_) : std::string());
        putText(info, "Text_playcount",
                playTotal_ ? std::to_string(ShownRound(playCount_, playTotal_, roomStarted_)) + "/" + std::to_string(playTotal_)
                           : std::string());
        const std::string rule = RuleText(roomRule_);
        putText(info, "Text_fen", rule.empty() ? std::string() : "底分: " + rule);
        if (v_.typed) {
            // The wild jokers count as 2 under 0x040, else as 3.
            putText(info, "Text_laizi", roomRule_ & kRuleHuangshi ? scriptOr("DGGameLaizi2Text", "王当2") : scriptOr("DGGameLaizi3Text", "王当3"));
            if (v_.game == Game::DaGong3R) {
                putText(info, "Text_twoking", scriptOr("DGGameTwoKingText", "双王必独"));
                show(info, "Text_twoking", (roomRule_ & kRuleWildJoker) != 0);
            }
        }
    }
    if (v_.game == Game::QX510K)
        if (auto* logo = SceneLookups::descendant<ImageView>(root_.get(), "Image_LOGO"))
            logo->loadTexture((roomRule_ & kRuleHuangshi) && !(roomRule_ & kRuleWildJoker) ? "Game510K/510KnewImage/Image_HSLOGO.png"
                                                                                        : "Game510K/510KnewImage/Image_DYLOGO.png");
    // No interaction in the room: no expression or voice button.
    for (const char* n : {"Button_biaoqing", "Button_talk"}) show(canvas_, n, !(roomRule_ & kRuleNoInteraction));
    putText(canvas_, "AtlasLabel_fen", std::to_string(model_->turnScore()));
    show(canvas_, "Panel_fen", playing && model_->turnScore() > 0);
    drawFriend(model_->friendCard(), model_->gameState() == GameState::Play);
    drawButtons();
    drawCounter();
    const GamePlayer* me = getSelfGamePlayer();
    // A status of US_READY or above counts as ready here and hides the ready button. The ready
    // picture in drawSeat is stricter and needs exactly US_READY.
    const bool ready = me && me->GetUserStatus() >= kit::US_READY;
    // resultPending_ covers the delay between the end of a hand and its result panel. Without it
    // the ready panel would flash up in that gap.
    show(private_, "Panel_Ready", !playing && !resultPending_ && !(result_ && result_->isVisible()) && !roomEndShown());
    show(private_, "Button_ready", me && !ready && !playing);
    // The invitation while seats are free, no hand is on and the room has not ended.
    show(private_, "Button_share", int(players().size()) < v_.seats && !playing && !roomEndInfo_ && !roomEndShown());
}

// Every turn counts the grace seconds first: the other seats show the whole count, the local player's
// clock only the turn's own seconds after the grace, unless the turn passes by itself before then.
bool K510GameScence::clockShown() const
{
    if (clockChair_ == kNobody || model_->gameState() == GameState::Free) return false;
    if (clockChair_ != model_->localChair()) return true;
    const ButtonIsShow b = model_->buttons();
    return b == ButtonIsShow::CannotBeat || b == ButtonIsShow::AutoPass || grace_ <= 0;
}

// Runs once a second for the seat in clockChair_, and both counts stop at 0. In the local player's
// turn, after the grace, the seconds 3, 2 and 1 sound a tick and 0 stops the timer. For another
// seat the timer goes on with 0 on show until a new turn replaces it.
void K510GameScence::tickClock()
{
    if (clock_ > 0) --clock_;
    if (grace_ > 0) --grace_;
    const ButtonIsShow b = model_->buttons();
    if (clockChair_ == model_->localChair() && grace_ <= 0 && b != ButtonIsShow::CannotBeat && b != ButtonIsShow::AutoPass) {
        if (clock_ <= 3 && clock_ > 0) sound(QX510KSoundPaths::effectPath(QX510KSoundPaths::kClockTick));
        // The timer is stopped from inside its own call. The lines below still run this once, so
        // the final 0 gets drawn.
        if (clock_ == 0) unschedule("510K clock");
    }
    const int v = viewOfChair(clockChair_);
    if (Node* s = seatNode(v)) {
        putText(s, "AtlasLabel_time", std::to_string(clock_));
        show(s, "Image_clock", clockShown());
    }
}

// Draws one seat by its view. An empty chair is hidden between hands but stays visible while a
// hand is on, with an empty name, so its cards and marks remain on the table.
void K510GameScence::drawSeat(int view)
{
    Node* s = seatNode(view);
    if (!s) return;
    const uint16_t chair = chairOfView(view);
    const GamePlayer* p = getPlayerByChairID(chair);
    const bool playing = model_->gameState() != GameState::Free;
    s->setVisible(p != nullptr || playing);
    putText(s, "Text_userName", p ? p->GetNickName() : std::string());
    putText(s, "Text_defen", std::to_string(chair < kMaxSeats ? totals_[chair] : 0));
    putText(s, "Text_flourCount", std::to_string(playing && chair < kMaxSeats ? model_->grasped()[chair] : 0));
    const bool lone = model_->lone() != kNobody;
    show(s, "Image_ready", !playing && p && p->GetUserStatus() == kit::US_READY && !(result_ && result_->isVisible()));
    show(s, "Image_lixian", p && p->GetUserStatus() == kit::US_OFFLINE);
    show(s, "Image_Fangzhu", p && roomCreator_ && p->GetUserID() == roomCreator_);
    // The lone player's mark and the banker's exclude each other: with a lone player only Image_du
    // can show. The banker mark also stays off while markFlag() is set.
    show(s, "Image_du", playing && lone && model_->lone() == chair);
    show(s, "Image_zhuangjia", playing && !lone && model_->banker() == chair && !model_->markFlag());
    show(s, "Image_friend", playing && model_->friendChair() == chair && chair != kNobody);
    show(s, "Image_guo", playing && chair < kMaxSeats && model_->passMarks()[chair]);
    show(s, "Image_bujiao", model_->gameState() == GameState::Call && chair < kMaxSeats && model_->buduMarks()[chair]);
    show(s, "Image_clock", playing && chair == clockChair_ && clockShown());
    if (chair == clockChair_) putText(s, "AtlasLabel_time", std::to_string(clock_));
    // Cards left, on every seat while a hand is on.
    const int left = chair < kMaxSeats ? model_->cardsLeft()[chair] : 0;
    show(s, "Image_card", playing && left > 0);
    putText(s, "Text_cardCount", std::to_string(left));
    // The finishing rank of those who went out.
    const auto& finish = model_->finishOrder();
    const auto at = std::find(finish.begin(), finish.end(), chair);
    auto* rank = SceneLookups::child<ImageView>(s, "Image_paiming");
    if (rank) {
        const bool out = playing && at != finish.end();
        // finish holds the chairs in the order they went out, so the second one has distance 1 and
        // loads paiming_2.png. The picture is changed for a seat that is out and otherwise just
        // hidden.
        if (out) rank->loadTexture("Game510K/510KnewImage/paiming_" + std::to_string(at - finish.begin() + 1) + ".png");
        rank->setVisible(out);
    }
    Node* row = SceneLookups::child(s, "Panel_CardList");
    const Cards shown = playing && chair < kMaxSeats ? model_->shownPlays()[chair] : Cards{};
    // The anchor follows the seat's side: 1.0 on the right, 0.5 at the bottom and across, 0.0 on
    // the left. View 2 is across with four seats but on the left with three, hence the seat count
    // in the test.
    drawRow(row, shown, view == 1 ? 1.0f : (view == 0 || (view == 2 && v_.seats == 4)) ? 0.5f : 0.0f, shown.size() > 10 ? 24.0f : 30.0f);
    if (v_.typed) {
        // A lead of more than 5 cards that read both as a pair link and a triple link shows its type.
        auto* badge = SceneLookups::child<ImageView>(s, "Image_CardType");
        const TablePlay& t = model_->table();
        // The badge belongs to the play now on the table, so it is tied to tableChair(). It goes
        // away when the turn comes back to the seat that made the play.
        const bool on = playing && model_->tableChair() == chair && t.cards.size() > 5 && model_->rules().BothLinks(t.cards) &&
                        (t.declared == DaGong::CT_DOUBLE_LINK || t.declared == DaGong::CT_THREE_LINK) &&
                        chair != model_->current();
        if (badge) {
            if (on) badge->loadTexture("GameDaGong/Image/CardType_" + std::to_string(t.declared) + ".png");
            badge->setVisible(on);
        }
    }
}

void K510GameScence::drawButtons()
{
    const ButtonIsShow b = model_->buttons();
    // leadTarget_ and hintEmpty_ belong to one decision of the headless player, so they are
    // dropped when the wanted buttons change. Refreshes within the same decision keep them, which
    // matters because a press sets hintEmpty_ and then refreshes.
    if (b != drawnButtons_) {
        leadTarget_.clear();
        hintEmpty_ = false;
        drawnButtons_ = b;
    }
    for (const char* n : kActionButtons) show(private_, n, false);
    // No action button shows while a command waits for its answer, a type is being chosen or the
    // confirm window is open. The buttons were all hidden just above, so the switch needs to turn
    // on those of one state and nothing else.
    const bool open = !model_->locked() && !model_->typeChoiceOpen() && !popTip_;
    switch (open ? b : ButtonIsShow::None) {
    case ButtonIsShow::Call:
        show(private_, "Button_dupai", true);
        show(private_, "Button_budu", true);
        break;
    case ButtonIsShow::Answer:
        for (const char* n : {"Button_buchu", "Button_tishi", "Button_chupai"}) show(private_, n, true);
        break;
    case ButtonIsShow::CannotBeat: show(private_, "Button_yaobuqi", true); break;
    case ButtonIsShow::Lead: show(private_, "Button_chupai1", true); break;
    default: break;
    }
    if (v_.typed) show(private_, "Panel_tishi", model_->typeChoiceOpen());
    show(private_, "Button_paixu", model_->gameState() != GameState::Free && board_ && !board_->hasUpCards());
    // The three-player lone player's buttons stand higher over a hand of more than 34 cards.
    if (v_.game == Game::DaGong3R) {
        static const std::pair<const char*, Pt> kSpots[] = {{"Button_buchu", {460, 250}}, {"Button_chupai", {820, 250}},
                                                            {"Button_tishi", {640, 250}}, {"Button_yaobuqi", {640, 250}},
                                                            {"Button_chupai1", {640, 250}}};
        // The positions are set from kSpots each time and not moved from where they are, so the
        // raise cannot add up over refreshes: y is either 250 or 290.
        for (const auto& [name, pt] : kSpots)
            if (Node* n = SceneLookups::descendant(private_, name))
                n->setPosition(pt.x, pt.y + (model_->playButtonsRaised() ? 40.0f : 0.0f));
    }
}

// Shows the called card in Node_pengyou, one sprite at a time. The sprite is found again by tag
// 101 and its name carries the card byte, so card 0x15 stays as "Friend21" over refreshes and is
// replaced when the card changes or removed when nothing is to be shown.
void K510GameScence::drawFriend(uint8_t card, bool on)
{
    Node* holder = SceneLookups::child(canvas_, "Node_pengyou");
    on = on && IsCard(card);
    show(canvas_, "Image_jiaopai", on);
    if (!holder) return;
    Node* old = nullptr;
    for (Node* c : holder->getChildren())
        if (c->getTag() == 101) old = c;
    if (old && (!on || old->getName() != "Friend" + std::to_string(card))) {
        old->removeFromParent();
        old = nullptr;
    }
    if (on && !old) {
        auto c = sheetFrame(v_.game == Game::QX510K ? Art510K::cardFrame(board_ ? 0 : 0, card) : Art510K::plainFrame(card));
        c->setTag(101);
        c->setName("Friend" + std::to_string(card));
        holder->addChild(c.get());
        holder->setScale(0.55f);
    }
}

// --- the card counter ---

void K510GameScence::ButtonState(int state)
{
    // State 0 hides the counter and its button, 1 shows the button alone, and 3 shows both.
    // Leaving state 3 also closes the detail panel, which would otherwise be open again when the
    // counter comes back with the next deal.
    counterState_ = state;
    show(root_.get(), "Node_Jipaiqi", state == 3);
    show(canvas_, "Button_jipaiqi", state != 0);
    if (counter_) {
        show(counter_.get(), "Panel_Widget", state == 3);
        if (state != 3) show(counter_.get(), "Panel_jipaiqi", false);
    }
}

void K510GameScence::drawCounter()
{
    if (!counter_) return;
    // Only another player's play drops the labels; the own hand and a snapshot set them.
    if (counterDrop_)
        counter_->setDeleteOutCard(model_->counter());
    else
        counter_->ShowCardCount(model_->counter());
    // One play drops the labels once; later refreshes of the same state set the counts plainly
    // until another seat plays.
    counterDrop_ = false;
}

// --- presses ---

void K510GameScence::ButtonCallBackDupai()
{
    // A second press while the window is open does nothing, and neither does one that comes when
    // the call is no longer the local player's.
    if (popTip_ || model_->buttons() != ButtonIsShow::Call) return;
    showDuConfirm();
}

// Asks before the call to play alone is sent; declining goes through ButtonCallBackBudu without a
// question. popTip_ is set before the Refresh at the end, so drawButtons hides the call buttons
// behind the window. Cancelling sends nothing, and its own Refresh shows them again.
void K510GameScence::showDuConfirm()
{
    popTip_ = engine::SceneReader::instance().load(kPopTipFile);
    popTip_->setPosition(640, 360);
    addChild(popTip_.get(), 18);
    putText(popTip_.get(), "AccessTxt", scriptOr(files_.duTextKey, files_.duText));
    onClick(popTip_.get(), "Button_PopAccess", [this] {
        // popTip_ is reset before the model acts, because afterModel redraws the buttons and would
        // keep them hidden while the window still counts as open.
        popTip_->removeFromParent();
        popTip_.reset();
        model_->PressCall(true);
        afterModel();
    });
    onClick(popTip_.get(), "Button_PopCancel", [this] {
        popTip_->removeFromParent();
        popTip_.reset();
        Refresh();
    });
    Refresh();
}

void K510GameScence::ButtonCallBackBudu()
{
    model_->PressCall(false);
    afterModel();
}

// The raised cards are copied into the model first, since PressPlay works on that selection. If it
// returns false with the type choice open, the play is not refused but waits for
// ButtonCallBackCardType, so the cards stay up.
void K510GameScence::ButtonCallBackChupai()
{
    if (!board_ || model_->locked()) return;
    model_->SetRaised(board_->getUpCards());
    const bool sent = model_->PressPlay();
    if (!sent && !model_->typeChoiceOpen()) {
        // A refused selection drops, and the headless player passes next.
        board_->downCards();
        hintEmpty_ = true;
    }
    afterModel();
}

// Finishes a play that read as two types: Button_liandui passes CT_DOUBLE_LINK and Button_feiji
// CT_THREE_LINK. The raised cards are handed over again, so the type is applied to what the board
// shows.
void K510GameScence::ButtonCallBackCardType(int type)
{
    if (board_) model_->SetRaised(board_->getUpCards());
    model_->ChooseType(uint8_t(type));
    afterModel();
}

// Serves both pass buttons. The cards drop first, so no selection is left standing when the turn
// moves on.
void K510GameScence::ButtonCallBackBuchu()
{
    if (board_) board_->downCards();
    model_->PressPass();
    afterModel();
}

// upCards shows the model's answer and at the same time lowers whatever else the player had
// raised. Without an answer the board is cleared, and hintEmpty_ tells NextPressNode to pass
// instead of asking for the same hint again.
void K510GameScence::ButtonCallBackTishi()
{
    if (!board_ || model_->locked()) return;
    if (model_->PressHint()) {
        board_->upCards(model_->raised());
    } else {
        board_->downCards();
        hintEmpty_ = true;
    }
    Refresh();
}

// PressSort changes the mode in the model, and Refresh then gives the board the same cards in the
// new order. The hand itself is unchanged, so setCards keeps the raised cards up.
void K510GameScence::ButtonCallBackPaixu()
{
    model_->PressSort();
    Refresh();
}

// --- the hand result ---

void K510GameScence::scheduleResult()
{
    // First half of a hand's end: the sound, the totals and the win or lose banner come now, and
    // showResult brings the panel after kResultDelay. resultPending_ marks the time between, in
    // which a room end record has to wait and the headless player presses nothing.
    resultPending_ = true;
    const auto& end = model_->lastGameEnd();
    const uint16_t me = model_->localChair();
    // A win needs a score above 0, so 0 takes the lose side, as do a missing end record and a
    // local chair outside the score array.
    const bool win = end && me < kMaxSeats && end->score[me] > 0;
    sound(QX510KSoundPaths::effectPath(win ? QX510KSoundPaths::kWin : QX510KSoundPaths::kLose));
    // The scores are added at once so the heads are up to date. The next room record replaces the
    // totals if it carries one for each seat.
    if (end)
        for (int c = 0; c < v_.seats; ++c) totals_[std::size_t(c)] += end->score[std::size_t(c)];
    // The room's last hand: its rounds played have reached the round count (the room record of this
    // hand may come before or after its end record; the room end switches the buttons either way).
    if (playTotal_ && playCount_ >= playTotal_) lastHand_ = true;
    if (Node* wl = SceneLookups::child(root_.get(), "Panel_WinLose")) {
        putText(wl, "Text_WinLose", win ? "胜利" : "失败");
        wl->setVisible(true);
    }
    scheduleOnce([this](float) { showResult(); }, "510K result", kResultDelay);
}

// Fills and opens the result panel, and does nothing without an end record. The panel is loaded
// for the first result and then reused, so texts that do not apply to this hand are set to empty
// instead of being left over from the last one.
void K510GameScence::showResult()
{
    resultPending_ = false;
    show(root_.get(), "Panel_WinLose", false);
    const auto& end = model_->lastGameEnd();
    if (!end) return;
    if (!result_) {
        result_ = engine::SceneReader::instance().load(files_.result);
        result_->setPosition(640, 360);
        addChild(result_.get(), 50);
        // Starting the next hand undoes the playing layout: heads to their waiting places, the
        // counter back to its button, then ready is sent. closeResult comes first, because Refresh
        // keeps the board and the ready panel hidden while the result is visible.
        onClick(result_.get(), "Button_kaishi", [this] {
            closeResult();
            layoutHeads(0);
            ButtonState(roomRule_ & kRuleCounter ? 1 : 0);
            if (counter_) counter_->initNumber();
            sendReady();
            Refresh();
        });
        onClick(result_.get(), "Button_dajiesuan", [this] {
            // Before the room's end record there is nothing to show yet: the button waits for it.
            if (!roomEndInfo_) return;
            closeResult();
            showRoomEnd();
        });
        onClick(result_.get(), "Button_fenxiang", [this] { openShare(); });
    }
    const int base = BaseScoreOf(model_->ruleWord());
    const HandResult r = BuildHandResult(v_, *end, model_->localChair(), base, model_->ruleWord());
    const bool dg = v_.game != Game::QX510K;
    for (int row = 0; row < 4; ++row) {
        Node* n = SceneLookups::descendant(result_.get(), "Panel_User_" + std::to_string(row));
        if (!n) continue;
        // The panel is searched for four rows. A row beyond the result's own rows or the seat
        // count is hidden, so the three-seat table leaves out the fourth.
        const bool used = std::size_t(row) < r.rows.size() && row < v_.seats;
        n->setVisible(used);
        if (!used) continue;
        const ResultRow& rr = r.rows[std::size_t(row)];
        const GamePlayer* p = getPlayerByChairID(rr.chair);
        putText(n, "Text_Name", p ? p->GetNickName() : std::string());
        putText(n, "Text_ID", p ? std::to_string(p->GetUserID()) : std::string());
        putText(n, "Text_zhuafen", std::to_string(rr.grasped));
        putText(n, "Text_zongfeng", signedText(rr.score));
        // The sign has a text of its own beside the amount: a gain of 20 is "+" in Text_defen1 and
        // "20" in Text_defen. Both are shown or hidden together by amountShown.
        putText(n, "Text_defen1", rr.sign == ResultRow::Sign::Gain ? "+" : "-");
        putText(n, "Text_defen", std::to_string(rr.amount));
        show(n, "Text_defen1", rr.amountShown);
        show(n, "Text_defen", rr.amountShown);
        putText(n, "Text_zongzhuafen", std::to_string(rr.total));
        putText(n, "Text_zongzhuafen0", rr.winner ? (dg ? "赢方总分" : "胜方总分") : (dg ? "输方总分" : "负方总分"));
        show(n, "Text_zongzhuafen", rr.totalShown);
        show(n, "Text_zongzhuafen0", rr.totalShown);
        if (auto* you = SceneLookups::child<ImageView>(n, "Image_you")) {
            // place counts from 0, so place 0 loads paiming_1.png. A negative place means no rank,
            // and the picture is hidden.
            if (rr.place >= 0) you->loadTexture("Game510K/510KnewImage/paiming_" + std::to_string(rr.place + 1) + ".png");
            you->setVisible(rr.place >= 0);
        }
        if (dg) {
            show(n, "Image_Win", rr.winner);
            show(n, "Image_Lose", !rr.winner);
        }
        drawRow(SceneLookups::child(n, "Panel_CardList"), rr.cards, 0.0f, 22.0f);
    }
    putText(result_.get(), "Text_difen", base > 0 ? "底分: " + std::to_string(base) : std::string());
    putText(result_.get(), "Text_beishu", r.multiple > 0 ? std::to_string(r.multiple) + "倍" : std::string());
    show(result_.get(), "Image_beishu", r.multiple > 0);
    if (v_.game == Game::DaGong3R)
        putText(result_.get(), "Text_bihouinfo", r.callType == 0 ? "0王叫庄" : r.callType == 1 ? "1王叫庄" : "");
    putText(result_.get(), "Text_title", r.localWins ? "胜利" : "失败");
    // Either sign of the last hand is enough: the room's end record is already here, or
    // scheduleResult saw the round count reached. The button to the room end then takes the place
    // of the one that starts the next hand.
    const bool over = roomEndInfo_.has_value() || lastHand_;
    show(result_.get(), "Button_kaishi", !over);
    show(result_.get(), "Button_dajiesuan", over);
    result_->setVisible(true);
    Refresh();
}

void K510GameScence::closeResult()
{
    // Stopping the timer matters as much as hiding the panel: a result still waiting would
    // otherwise open over the next hand.
    unschedule("510K result");
    resultPending_ = false;
    show(root_.get(), "Panel_WinLose", false);
    if (result_) result_->setVisible(false);
}

// --- the room ---

void K510GameScence::OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info)
{
    if (!info) return;
    roomInfo_ = *info;
    QX::PopPlayerCard::Instance()->setIsForbidJiaoHu((info->bGameRuleIdex & kRuleNoInteraction) != 0);
    // This has to be worked out before roomKnown_ and roomNumber_ are overwritten just below;
    // after that the comparison would find the same room each time.
    const bool newRoom = !roomKnown_ || info->dwRoomNum != roomNumber_;
    roomKnown_ = true;
    roomNumber_ = info->dwRoomNum;
    roomCreator_ = info->dwCreateUserID;
    roomUsers_ = info->kUserID;
    playCount_ = info->dwPlayCout;
    playTotal_ = info->dwPlayTotal;
    roomStarted_ = info->bStartGame != 0;
    // The record's totals are taken over when there is one for each seat, rounded to whole
    // numbers: 11.6 becomes 12. With any other count the totals added up here stay.
    if (info->kTotalScore.size() == std::size_t(v_.seats))
        for (int c = 0; c < v_.seats; ++c) totals_[std::size_t(c)] = int64_t(std::llround(info->kTotalScore[std::size_t(c)]));
    // A new room (or a changed rule word between hands) sets the table's rule switches.
    if ((newRoom || info->bGameRuleIdex != roomRule_) && model_->gameState() == GameState::Free && !inReplay()) {
        // EnterRoom sets totals_ to 0, so the totals just read from the record are kept aside and
        // put back. The local chair is given to the model again after the reset. All this waits
        // until no hand is on, so the rules do not change in the middle of one.
        const auto totals = totals_;
        EnterRoom(info->bGameRuleIdex);
        totals_ = totals;
        model_->SetLocalChair(getSelfChairID());
    }
    // The counter's display: hidden under 0x010; under 0x020 its button between hands and the
    // counter itself during one.
    if (model_->gameState() == GameState::Free)
        ButtonState(roomRule_ & kRuleCounter ? 1 : 0);
    else if (info->bGameRuleIdex & kRuleCounter)
        ButtonState(3);
    else if (info->bGameRuleIdex & kRuleNoCounter)
        ButtonState(0);
    Refresh();
}

void K510GameScence::OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info)
{
    if (!info) return;
    roomEndInfo_ = *info;
    // The seats are gathered now and kept, because showRoomEnd may run much later, after the
    // player has closed the last result, and it reads names and ids from this copy.
    roomEndSeats_ = seatsAtRoomEnd(v_.seats, roomUsers_);
    if (dismiss_) dismiss_->setVisible(false);
    // The last hand's result comes first: its button then leads to the room end.
    if (resultPending_ || (result_ && result_->isVisible())) {
        // A result already loaded has its buttons switched here. If it is still to come,
        // showResult finds roomEndInfo_ set and chooses the same button itself.
        if (result_) {
            show(result_.get(), "Button_kaishi", false);
            show(result_.get(), "Button_dajiesuan", true);
        }
        return;
    }
    showRoomEnd();
}

// Opens the final totals from the record kept by OnSocketSubPrivateEnd, and does nothing without
// one. It is reached straight from there, or from the last result's button after that panel has
// closed.
void K510GameScence::showRoomEnd()
{
    if (!roomEndInfo_) return;
    if (!roomEnd_) {
        roomEnd_ = engine::SceneReader::instance().load(files_.roomEnd);
        roomEnd_->setPosition(640, 360);
        addChild(roomEnd_.get(), 60);
        onClick(roomEnd_.get(), "Button_fanhui", [this] {
            roomEnd_->setVisible(false);
            roomEndInfo_.reset();
            ExitGame();
        });
        onClick(roomEnd_.get(), "Button_fenxiang", [this] { openShare(); });
    }
    for (const char* n : kActionButtons) show(private_, n, false);
    roomEnd_->setVisible(true);
    if (v_.game == Game::QX510K)
        if (auto* logo = SceneLookups::descendant<ImageView>(roomEnd_.get(), "Image_logo"))
            logo->loadTexture(roomRule_ & kRuleHuangshi ? "Game510K/510KnewImage/Image_HSLOGO.png" : "Game510K/510KnewImage/Image_DYLOGO.png");
    putText(roomEnd_.get(), "Text_roomNum", std::to_string(roomNumber_));
    putText(roomEnd_.get(), "Text_date", UserInfo::Instance()->printTime());
    // Totals only from a record that has one for each seat; any other shows none.
    const auto& totals = roomEndInfo_->kPlayerScore;
    const bool whole = totals.size() == std::size_t(v_.seats);
    for (int v = 0; v < 4; ++v) {
        Node* row = SceneLookups::descendant(roomEnd_.get(), "PanelUser_" + std::to_string(v));
        if (!row) continue;
        row->setVisible(v < v_.seats);
        if (v >= v_.seats) continue;
        // The rows go by view, so the local player is in the first one, while totals and names are
        // stored by chair and need the conversion. A seat without a stored entry gets an empty
        // one.
        const uint16_t c = chairOfView(v);
        const SeatAtRoomEnd who = c < roomEndSeats_.size() ? roomEndSeats_[c] : SeatAtRoomEnd{};
        putText(row, "Text_Name", who.name);
        putText(row, "Text_ID", who.userId ? std::to_string(who.userId) : std::string());
        const long long t = whole ? static_cast<long long>(totals[c]) : 0;
        putText(row, "Text_zongfen", whole ? std::to_string(t) : std::string());
        if (auto* wl = SceneLookups::child<ImageView>(row, "Image_WinLose")) wl->loadTexture(t >= 1 ? files_.winPicture : files_.losePicture);
    }
}

// Shows the vote on closing the room and runs again for each record of it. The rows are refilled
// from the top each time: agreeing chairs, then refusing ones, then those still to answer. With 4
// seats, agree {2} and refuse {0} give the rows 2, 0, 1, 3.
void K510GameScence::OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info)
{
    if (!info) return;
    if (!dismiss_) {
        dismiss_ = engine::SceneReader::instance().load(kDismissFile);
        dismiss_->setVisible(false);
        addChild(dismiss_.get(), 55);
        onClick(dismiss_.get(), "Button_DismissPrivate", [] {
            if (auto* room = QX::QXPrivateScenceBase::get()) room->Button_SureeDismissPrivate();
        });
        onClick(dismiss_.get(), "Button_DismissPrivateNot", [] {
            if (auto* room = QX::QXPrivateScenceBase::get()) room->Button_DismissPrivateNot();
        });
    }
    // The counts come from the record, so they are held to the limits its type declares before the
    // loops below use them as bounds for the chair lists.
    const uint32_t agree = std::min(info->dwAgreeCount, CMD_GF_Private_Dismiss_Info::kMaxAgree);
    const uint32_t refuse = std::min(info->dwRefuseCount, CMD_GF_Private_Dismiss_Info::kMaxRefuse);
    // No agreeing player ends the vote.
    if (agree == 0) {
        dismiss_->setVisible(false);
        closeRules();
        unschedule("510K dismiss");
        return;
    }
    const uint16_t self = model_->localChair();
    bool voted = false;
    int row = 0;
    std::array<bool, kMaxSeats> waiting{};
    for (int c = 0; c < v_.seats; ++c) waiting[std::size_t(c)] = true;
    auto put = [&](uint32_t chair, const std::string& state, engine::Color4B colour, bool answered) {
        // waiting marks the chairs without a row yet. A chair listed twice keeps its first answer,
        // a chair outside the table is skipped, and the last loop can therefore offer all chairs
        // and add just those that have not answered.
        if (chair >= uint32_t(v_.seats) || !waiting[chair] || row >= v_.seats) return;
        waiting[chair] = false;
        const GamePlayer* p = getPlayerByChairID(uint16_t(chair));
        if (chair == self && answered) voted = true;
        putText(dismiss_.get(), ("DissPrivateName" + std::to_string(row)).c_str(), p ? p->GetNickName() : std::string());
        putText(dismiss_.get(), ("DissPrivateState" + std::to_string(row)).c_str(), state);
        if (auto* t = SceneLookups::descendant<Text>(dismiss_.get(), "DissPrivateState" + std::to_string(row))) t->setTextColor(colour);
        ++row;
    };
    for (uint32_t k = 0; k < agree; ++k) put(info->dwAgreeChair[k], scriptOr("yes_for_private_dismiss", "同意"), {9, 249, 9, 255}, true);
    for (uint32_t k = 0; k < refuse; ++k) put(info->dwRefuseChair[k], scriptOr("no_for_private_dismiss", "拒绝"), {255, 0, 0, 255}, true);
    for (int c = 0; c < v_.seats; ++c) put(uint32_t(c), scriptOr("wait_for_private_dismiss", "等待中"), {255, 255, 255, 255}, false);
    for (int r = 0; r < 4; ++r) {
        show(dismiss_.get(), ("DissPrivateName" + std::to_string(r)).c_str(), r < v_.seats);
        show(dismiss_.get(), ("DissPrivateState" + std::to_string(r)).c_str(), r < v_.seats);
    }
    // Both buttons go once the local chair has answered either way. Its row in the waiting list
    // does not count as an answer, because that loop passes false.
    show(dismiss_.get(), "Button_DismissPrivate", !voted);
    show(dismiss_.get(), "Button_DismissPrivateNot", !voted);
    // The countdown starts when the window opens. Later records of the same vote refresh the rows
    // and leave the running timer alone, so an answer does not set the time back.
    if (!dismiss_->isVisible()) {
        // The seconds left count down from the record's, as minutes and seconds.
        int left = int(std::min<uint32_t>(info->dwSecondsLeft, 3600));
        auto draw = [this](int s) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%02d:%02d", (s / 60) % 60, s % 60);
            putText(dismiss_.get(), "DissPrivateStateWaiteTime", buf);
        };
        draw(left);
        unschedule("510K dismiss");
        // left is captured by value in a mutable lambda, so the count lives in the timer itself:
        // 125 seconds draw 02:05, then 02:04, and the text stays at 00:00 once it gets there.
        schedule([left, draw](float) mutable { draw(left = std::max(0, left - 1)); }, "510K dismiss", 1.0f);
    }
    dismiss_->setVisible(true);
}

// --- table talk ---

GamePlayer* K510GameScence::CreatePlayer(IUserItem* user) { return new K510Player(user, this); }

// Shows a talk record at its sender's seat: voice goes to showTalkFileAction, words stand in a
// bubble for 3.6 seconds and a picture for 4. The timer keys carry the view, and the picture's key
// a suffix of its own, so one talk does not share its hiding timer with another seat's or with the
// other kind.
void K510GameScence::showSeatTalk(uint16_t chair, const CMD_GR_C_TableTalk& talk)
{
    const int view = viewOfChair(chair);
    Node* seat = seatNode(view);
    if (!seat) return;
    const std::string text = records::TalkText(talk);
    const std::string key = "510K talk " + std::to_string(view);
    if (talk.cbType == CMD_GR_C_TableTalk::kVoice) {
        showTalkFileAction(view);
        return;
    }
    if (talk.cbType == CMD_GR_C_TableTalk::kText || talk.cbType == CMD_GR_C_TableTalk::kPhrase) {
        std::string shown = text;
        if (talk.cbType == CMD_GR_C_TableTalk::kPhrase) {
            // A phrase comes as a sound name, a colon and the words, split at the first colon.
            // Without a colon the whole text is shown. The name is compared with the ten phrase
            // paths and played when it equals one, so a record cannot start any other sound.
            const auto colon = text.find(':');
            const std::string soundName = colon == std::string::npos ? std::string() : text.substr(0, colon);
            shown = colon == std::string::npos ? text : text.substr(colon + 1);
            for (int n = 1; n <= 10; ++n)
                if (soundName == QX510KSoundPaths::phrasePath(std::to_string(n))) sound(soundName);
        }
        putText(seat, "Text_talk", shown.substr(0, 90));
        show(seat, "Panel_Talk", !shown.empty());
        scheduleOnce([this, view](float) { show(seatNode(view), "Panel_Talk", false); }, key, 3.6f);
    } else if (talk.cbType == CMD_GR_C_TableTalk::kEmoji) {
        // Only a picture of the chat panel's own set: a name from another player is never a path.
        bool own = false;
        for (int i = 0; i < ChatTools::kEmojiCount; ++i) own = own || text == ChatTools::emojiFile(i);
        auto* emoji = SceneLookups::child<ImageView>(seat, "Node_biaoqing");
        if (!own || !emoji) return;
        emoji->loadTexture(text);
        emoji->setVisible(true);
        scheduleOnce([this, view](float) { show(seatNode(view), "Node_biaoqing", false); }, key + " emoji", 4.0f);
    }
}

bool K510GameScence::seatTalkShown(uint16_t chair) const
{
    Node* seat = seatNode(viewOfChair(chair));
    Node* bubble = seat ? SceneLookups::child(seat, "Panel_Talk") : nullptr;
    return bubble && bubble->isVisible();
}

// --- the replay ---

bool K510GameScence::StartRecord(datastream& stream)
{
    // The replay is built in a local variable first. If Start fails, the function returns false
    // with the live table, its panels and its timers unchanged.
    auto replay = std::make_unique<K510Replay>(v_);
    const uint32_t viewer = QX::GameScreens::get().recordUserId();
    if (!replay->Start(stream, viewer)) {
        engine::log("K510GameScence::StartRecord: the record does not hold %d players", v_.seats);
        return false;
    }
    closeResult();
    if (roomEnd_) roomEnd_->setVisible(false);
    if (dismiss_) dismiss_->setVisible(false);
    // From here on chairOfView counts from the replay's viewer, so replay_ has to be set before
    // EnterScence lays out and draws the seats.
    replay_ = std::move(replay);
    recordInterval_ = 2.0;
    recordRunning_ = false;
    unschedule("510K auto");
    unschedule("510K clock");
    // Without a clock chair, the next live Refresh that finds a turn sees a change and starts the
    // countdown again, which was stopped just above.
    clockChair_ = kNobody;
    ButtonState(0);
    EnterScence(true);
    if (record_) record_->setVisible(true);
    putText(record_, "Text_Percentage", "0%");
    if (v_.game == Game::QX510K)
        if (auto* logo = SceneLookups::descendant<ImageView>(root_.get(), "Image_LOGO"))
            logo->loadTexture(replay_->record().logo ? "Game510K/510KnewImage/Image_HSLOGO.png" : "Game510K/510KnewImage/Image_DYLOGO.png");
    Refresh();
    return true;
}

// Switches the replay between running and paused. The waiting step is unscheduled first, so a
// pause takes hold at once and a resume does not leave two steps queued. While it runs,
// NextPaoRecordAction queues the steps that follow.
void K510GameScence::Button_GameRecordPlayPause(bool pressed)
{
    if (pressed) SoundFun::Instance()->playButtonEffect();
    if (!replay_) return;
    unschedule("510K record");
    const bool ended = replay_->stepIndex() >= int(replay_->record().steps.size());
    recordRunning_ = ended ? true : !recordRunning_;
    if (recordRunning_ && !ended) scheduleOnce([this](float) { NextPaoRecordAction(); }, "510K record", float(recordInterval_));
    drawReplay();
}

// Slows the replay by 0.2 seconds a step, up to 4 seconds. A step already queued keeps its old
// delay, so the change is felt from the one after it.
void K510GameScence::Button_GameRecordLeft()
{
    SoundFun::Instance()->playButtonEffect();
    recordInterval_ = std::min(4.0, recordInterval_ + 0.2);
}

// Speeds the replay up in the same way: from the 2 seconds it starts with, five presses come down
// to the lower limit of 1.
void K510GameScence::Button_GameRecordRight()
{
    SoundFun::Instance()->playButtonEffect();
    recordInterval_ = std::max(1.0, recordInterval_ - 0.2);
}

// Plays one step and queues the next, so the replay runs on by itself. The chain ends at the last
// step, at a step that Next refuses, or when the scene is no longer visible, and a pause
// unschedules the waiting call.
void K510GameScence::NextPaoRecordAction()
{
    if (!replay_) return;
    const int before = replay_->stepIndex();
    const auto& steps = replay_->record().steps;
    if (!isVisible() || before >= int(steps.size())) {
        putText(record_, "Text_Percentage", "100%");
        return;
    }
    // The friend's chair and the step index are read before Next, which moves the replay on. A
    // different friend chair afterwards means this step revealed the friend, and steps[before] is
    // the step just played.
    const uint16_t friendBefore = replay_->friendChair();
    if (!replay_->Next()) {
        drawReplay();  // a step that is not drawn: the replay stays on it
        return;
    }
    const auto& s = steps[std::size_t(before)];
    if (replay_->friendChair() != friendBefore) sound(QX510KSoundPaths::effectPath(QX510KSoundPaths::kMingji));
    // Kind 2 sounds as a pass and kind 1 as a play. A play is voiced by its first card's rank
    // alone, the low four bits: 0x1A gives 10.
    if (s.kind == 2) sound(QX510KSoundPaths::passPath());
    else if (s.kind == 1 && !s.cards.empty()) sound(QX510KSoundPaths::singlePath(s.cards.front() & 0x0F));
    putText(record_, "Text_Percentage", std::to_string(replay_->percentage()) + "%");
    drawReplay();
    if (replay_->stepIndex() < int(steps.size()))
        scheduleOnce([this](float) { NextPaoRecordAction(); }, "510K record", float(recordInterval_));
    else
        putText(record_, "Text_Percentage", "100%");
}

// Draws the seat nodes that drawSeat uses in live play, but from replay_. The clock, ready and
// no-call pictures are switched off outright, because a live hand may have left them on. The board
// shows the hand at view 0, so that seat's own row is given no cards.
void K510GameScence::drawReplay()
{
    if (!replay_) return;
    for (const char* n : kActionButtons) show(private_, n, false);
    for (int v = 0; v < v_.seats; ++v) {
        Node* s = seatNode(v);
        if (!s) continue;
        const uint16_t c = chairOfView(v);
        const auto& players = replay_->record().players;
        s->setVisible(true);
        putText(s, "Text_userName", c < players.size() ? utility::a_u8(players[c].nickname) : std::string());
        putText(s, "Text_flourCount", std::to_string(replay_->grasped(c)));
        show(s, "Image_guo", replay_->passMark(c));
        show(s, "Image_du", replay_->alone() && replay_->banker() == c);
        show(s, "Image_zhuangjia", !replay_->alone() && replay_->banker() == c);
        show(s, "Image_friend", replay_->friendChair() == c);
        show(s, "Image_clock", false);
        show(s, "Image_bujiao", false);
        show(s, "Image_ready", false);
        show(s, "Image_card", replay_->cardsShown(c) > 0);
        putText(s, "Text_cardCount", std::to_string(replay_->cardsShown(c)));
        const auto& finish = replay_->finishOrder();
        const auto at = std::find(finish.begin(), finish.end(), c);
        if (auto* rank = SceneLookups::child<ImageView>(s, "Image_paiming")) {
            if (at != finish.end()) rank->loadTexture("Game510K/510KnewImage/paiming_" + std::to_string(at - finish.begin() + 1) + ".png");
            rank->setVisible(at != finish.end());
        }
        if (v_.typed) show(s, "Image_CardType", false);
        drawRow(SceneLookups::child(s, "Panel_CardList"), replay_->played(c), 0.5f, 26.0f);
        // Every hand face up: the local one on the board, the others in a row beside their head.
        if (Node* hand = SceneLookups::child(s, "Panel_HandList")) drawReplayHand(v, hand, v == 0 ? Cards{} : replay_->hand(c));
    }
    if (board_) {
        // Smaller and to the right in a replay: the bottom seat's head stands at its left.
        board_->setVisible(true);
        board_->setScale(0.75f);
        board_->setPosition(700, 10);
        board_->setCards(replay_->hand(chairOfView(0)), BoardOrder::Plain);
        board_->setTouchEnabled(false);
    }
    putText(canvas_, "AtlasLabel_fen", std::to_string(replay_->turnScore()));
    show(canvas_, "Panel_fen", v_.game == Game::DaGong3R && replay_->turnScore() > 0);
    drawFriend(replay_->record().friendCard, true);
    show(private_, "Button_paixu", false);
    if (record_) {
        // The play button shows the pause picture while the steps run.
        show(record_, "Image_playing", recordRunning_);
        show(record_, "Image_paused", !recordRunning_);
    }
}

// A side seat's hand stands in columns of 9 cards (14 at the three-seat table), one row under the
// other; the seat across the table shows one row.
void K510GameScence::drawReplayHand(int view, Node* holder, const Cards& cards)
{
    // Which views are at the sides depends on the table: 1 and 3 of four seats, 1 and 2 of three.
    const bool side = v_.seats == 4 ? (view == 1 || view == 3) : (view == 1 || view == 2);
    const float anchor = view == 1 ? 1.0f : 0.0f;
    if (!side) {
        drawRow(holder, cards, anchor, 20.0f);
        return;
    }
    const std::size_t per = v_.game == Game::DaGong3R ? 14 : 9;
    // Three rows hold 27 cards at the four-seat tables and 42 at the three-seat one; this is the
    // most a side seat can show.
    for (std::size_t col = 0; col < 3; ++col) {
        const std::string name = "HandCardList" + std::to_string(col);
        Node* column = holder->getChildByName(name);
        // A row is made on first use and found by its name afterwards. made lets go of the node at
        // the end of this block, but holder keeps it as a child, so column stays valid.
        if (!column) {
            auto made = engine::make<Node>();
            made->setName(name);
            made->setTag(54321 + int(col));
            made->setPosition(0, -float(col) * 58.0f);
            holder->addChild(made.get(), int(col) - 10);
            column = made.get();
        }
        // Both ends are held to the hand's size. 20 cards at 9 a row give 0 to 9, 9 to 18 and 18
        // to 20. With 5 cards the second row runs from 5 to 5, an empty list, and is still passed
        // to drawRow.
        const std::size_t from = std::min(cards.size(), col * per), to = std::min(cards.size(), (col + 1) * per);
        drawRow(column, Cards(cards.begin() + std::ptrdiff_t(from), cards.begin() + std::ptrdiff_t(to)), anchor, 20.0f);
    }
}

// Puts back what the replay changed: its timer, the board's scale and place as the constructor set
// them, and the open hands beside the heads. replay_ is reset early, so the board and model calls
// that follow already run as on a live table. The model then enters the room again under the last
// rule word, and the screen returns to the list of recorded deals.
void K510GameScence::Button_GameRecordExit()
{
    unschedule("510K record");
    replay_.reset();
    recordRunning_ = false;
    if (record_) record_->setVisible(false);
    if (board_) {
        board_->setCards({}, BoardOrder::Plain);
        board_->setScale(0.9f);
        board_->setPosition(640, 10);
    }
    for (int v = 0; v < v_.seats; ++v)
        if (Node* hand = seatChild(v, "Panel_HandList")) hand->removeAllChildren();
    model_->EnterRoom(roomRule_);
    root_->setVisible(false);
    setVisible(false);
    UserInfo::Instance()->setPrivateInGameServerID(0);
    QX::GameScreens::get().GameBackScence();
    QX::GameScreens::get().showRecordDeals();
}

// In a replay this is the same as the replay's own exit button. A live table stops its timers and
// windows through HideAll before the base class takes over.
void K510GameScence::ExitGame()
{
    if (replay_) {
        Button_GameRecordExit();
        return;
    }
    HideAll();
    GameBase::ExitGame();
}

// --- the headless player ---

Node* K510GameScence::NextPressNode()
{
    // Gives the node the headless player should press next, or null while it has to wait. The
    // checks go from the windows on top down to the table: result, confirm window, ready button,
    // type choice, then the buttons of the turn.
    if (inReplay() || roomEndShown() || resultPending_) return nullptr;
    if (result_ && result_->isVisible()) {
        // Before the room's end record has come a press on this button does nothing, so null is
        // returned and the headless player waits.
        if (Node* end = shownNode(result_.get(), "Button_dajiesuan")) return roomEndInfo_ ? end : nullptr;
        return shownNode(result_.get(), "Button_kaishi");
    }
    // The confirm window is answered with cancel and a call with Button_budu, so the headless
    // player does not play alone.
    if (popTip_) return shownNode(popTip_.get(), "Button_PopCancel");
    if (Node* ready = visibleButton("Button_ready")) return ready;
    if (model_->locked()) return nullptr;
    if (model_->typeChoiceOpen()) return visibleButton("Button_liandui");
    switch (model_->buttons()) {
    case ButtonIsShow::Call: return visibleButton("Button_budu");
    case ButtonIsShow::CannotBeat: return visibleButton("Button_yaobuqi");
    case ButtonIsShow::Answer:
        // An answer takes several calls: first the hint, then the play of the cards it raised.
        // hintEmpty_ is set when the hint finds nothing or the play is refused, and leads to the
        // pass; without it the same hint would be asked for again and again.
        if (hintEmpty_) return visibleButton("Button_buchu");
        return board_ && board_->hasUpCards() ? visibleButton("Button_chupai") : visibleButton("Button_tishi");
    case ButtonIsShow::Lead: {
        if (!board_) return nullptr;
        // The lead has no hint button: the cards of the family's smallest lead are tapped one by one.
        if (leadTarget_.empty()) leadTarget_ = model_->LeadSuggestion();
        // Without a suggestion the last card on the board is led, so a hand with cards left does
        // not stall here. The target is kept between calls, so it cannot shift while its cards are
        // being tapped.
        if (leadTarget_.empty() && !board_->cards().empty()) leadTarget_ = {board_->cards().back()};
        // want is a copy that is used up card by card, so with two equal cards on the board and
        // one wanted, the second is not wanted. Each call returns the first card whose raised
        // state is wrong: two wanted cards take two taps, and the third call gives the play
        // button. A raised card that is not wanted is tapped down in the same way.
        Cards want = leadTarget_;
        const auto& cards = board_->cards();
        const auto& touches = board_->touches();
        for (std::size_t i = 0; i < cards.size() && i < touches.size(); ++i) {
            auto it = std::find(want.begin(), want.end(), cards[i]);
            const bool wanted = it != want.end();
            if (wanted) want.erase(it);
            if (wanted != board_->isUp(i)) return touches[i];
        }
        return visibleButton("Button_chupai1");
    }
    default: return nullptr;
    }
}

// --- the three tables ---

namespace {

const K510SceneFiles k510KFiles{"Game510K/MainDeskNode.csb", "Game510K/GameSmallNode.csb", "Game510K/GameOverNode.csb",
                                "Panel_Player", "510KPrivateText", "确定要独牌吗？",
                                "Game510K/510Kdajiesuan/ying.png", "Game510K/510Kdajiesuan/shu.png",
                                "Game510K/510Kxiaojiesuan/", 110};
const K510SceneFiles kDGFiles{"GameDaGong/MainDeskNode.csb", "GameDaGong/SmallSettlementNode.csb", "GameDaGong/GameOverNode.csb",
                              "Panel_Player", "DGPrivateText", "确定要独牌吗？",
                              "GameDaGong/dajiesuan/ying.png", "GameDaGong/dajiesuan/shu.png", "GameDaGong/xiaojiesuan/", 111};
// The three-seat table uses the scene files of dagong but takes its seats from Panel_Player_0 and
// has a confirm text key of its own. The constructor hides the four-seat Panel_Player for it.
const K510SceneFiles kDG3RFiles{"GameDaGong/MainDeskNode.csb", "GameDaGong/SmallSettlementNode.csb", "GameDaGong/GameOverNode.csb",
                                "Panel_Player_0", "DGPrivateText3", "确定要独牌吗？",
                                "GameDaGong/dajiesuan/ying.png", "GameDaGong/dajiesuan/shu.png", "GameDaGong/xiaojiesuan/", 115};

}  // namespace

// The three tables add no behaviour of their own: what differs between them follows from the
// variant and the file set passed here.
QX510KGameScence::QX510KGameScence() : K510GameScence(k510K, k510KFiles) { setName("QX510KGameScence"); }
DGGameScence::DGGameScence() : K510GameScence(kDaGong, kDGFiles) { setName("DGGameScence"); }
DG3RGameScence::DG3RGameScence() : K510GameScence(kDaGong3R, kDG3RFiles) { setName("DG3RGameScence"); }

}  // namespace K510
