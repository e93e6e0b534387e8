/*
 * Runs the three-seat table on screen: server messages and button presses go into the table model,
 * and Refresh redraws seats, buttons and hosting marks from what the model then holds. Seats are
 * drawn by view, with the local player at view 0, and chairOfView translates to chairs. Named
 * timers carry the delayed steps: the automatic pass, the release of the play lock, the hand
 * result and the room result. While replay_ is set, live messages are ignored and Refresh draws
 * the recorded hand instead. A pending or open hand result is shown before the room result.
 */
#include "games/poker/paodekuai/view/PDKGameScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/ImageView.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/Log.h"
#include "engine/ui/Text.h"
#include "framework/account/UserInfo.h"
#include "framework/game/GameScreens.h"
#include "framework/ui/MyGameUI.h"
#include "framework/wechat/MissionWeiXin.h"
#include "framework/web/WebSettings.h"
#include "games/poker/sound/PokerSoundPaths.h"
#include "kit/server/GameRecords.h"
#include "kit/sound/SoundFun.h"
#include "kit/util/GbkText.h"
#include "kit/util/ScriptData.h"

namespace PDK {

using engine::Node;
using engine::SceneLookups;
using engine::ui::Text;

namespace {

// View 1 gets 1.0 and view 2 gets 0.0, the same split drawReplay uses for the open hands of those
// seats.
float outAnchor(int view) { return view == 0 ? 0.5f : view == 1 ? 1.0f : 0.0f; }

const char* const kActionButtons[] = {"Button_buchu", "Button_tishi", "Button_chupai", "Button_chupai1", "Button_yaobuqi"};
const char* const kTips[] = {"Image_Tishi_1", "Image_Tishi_2", "Image_tishi3"};

// Timers are scheduled under these names so that they can be cancelled by name, as pressPass does
// with the pass timer and closeSmallResult with the result timer.
constexpr const char* kPassKey = "PDK";
constexpr const char* kLockKey = "PDK play lock";
constexpr const char* kResultKey = "PDK result";
constexpr const char* kRoomEndKey = "PDK room end";

// The positions of the hint and play buttons with and without the pass button.
constexpr float kHintX = 688, kPlayX = 913, kHintAloneX = 515, kPlayAloneX = 765, kButtonY = 268;

// A face as the sound files name it: A is 1, 2 is 2.
int soundFace(uint8_t card)
{
    const int f = card & 0x0F;
    return f == 14 ? 1 : f == 15 ? 2 : f;
}

std::string name8(const std::string& utf8)
{
    // Names longer than eight characters end in their first four and "...".
    std::size_t chars = 0, cut = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // UTF-8 continuation bytes are skipped, so chars counts characters and cut can only fall
        // at the start of one. Nine characters of three bytes each give cut = 12, which keeps the
        // first four whole.
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
        if (chars == 4) cut = i;
        ++chars;
    }
    return chars > 8 ? utf8.substr(0, cut) + "..." : utf8;
}

}  // namespace

PDKGameScene::PDKGameScene() : TestGameScene(kSoundFamily, kOptionWord, PokerArt::kPDK)
{
    setName("PDKGameScene");
    ScriptData::Instance()->loadStrings(kStringFile);
    // The model sends through this callback and knows nothing of the socket. The size is narrowed
    // to 16 bits, so a body must stay below 65536 bytes.
    model_ = std::make_unique<PDKTableModel>(
        [this](uint16_t sub, const std::vector<uint8_t>& bytes) {
            SendSocketData(sub, bytes.data(), static_cast<uint16_t>(bytes.size()));
        },
        logic_);
    root_ = engine::SceneReader::instance().load(kTableFile);
    addChild(root_.get());
    for (int v = 0; v < kSeats; ++v) {
        SeatNodes& s = seats_[v];
        s.root = SceneLookups::child(root_.get(), "Player" + std::to_string(v));
        // A layout without this seat leaves its entry empty; the drawing code tests root before it
        // uses the rest.
        if (!s.root) continue;
        // The own seat has a touchable hand; the other two have a row that is filled only in a
        // replay, where their cards are known.
        if (v == 0) s.hand = SceneLookups::child(s.root, "HandNode");
        else s.recordHand = SceneLookups::child(s.root, "RecordHand");
        s.out = SceneLookups::child(s.root, "OutNode");
        s.state = SceneLookups::child<Text>(s.root, "StateTxt");
        s.ready = SceneLookups::child(s.root, "ReadyState");
        s.head = SceneLookups::child(s.root, "Head");
    }
    small_ = SceneLookups::child(root_.get(), "Node_SmallResult");
    big_ = SceneLookups::child(root_.get(), "Node_BigResult");
    Node* info = SceneLookups::child(root_.get(), "Panel_info");
    roomInfo_ = SceneLookups::child(info, "Panel_RoomInfo");
    recordRoomInfo_ = SceneLookups::child(info, "Panel_recordRoomInfo");
    // One handler serves the four messages; sub is captured by value, so each registration keeps
    // its own number after the loop ends.
    for (uint16_t sub : {SUB_S_GAME_START, SUB_S_OUT_CARD, SUB_S_PASS_CARD, SUB_S_GAME_END})
        addNetCB(sub, this, [this, sub](void* data, int size) { onMessage(sub, data, size); }, "PDK sub " + std::to_string(sub));

    Node* panel = SceneLookups::child(root_.get(), "Panel_private");
    onClick(panel, "Button_buchu", [this] { pressPass(); });
    onClick(panel, "Button_yaobuqi", [this] { pressPass(); });
    onClick(panel, "Button_tishi", [this] { pressHint(); });
    onClick(panel, "Button_chupai", [this] { pressPlay(); });
    onClick(panel, "Button_chupai1", [this] { pressPlay(); });
    onClick(SceneLookups::child(root_.get(), "Panel_Canvas"), "Button_hosted", [this] {
        // The same state test decides in drawHosted whether the button shows, so a press that
        // arrives after the hand has ended does nothing.
        if (model_->gameState() != 3) return;
        clearSelection();
        model_->SetHosted(true);
        Refresh();
    });
    onClick(SceneLookups::child(root_.get(), "Panel_new_private"), "Button_cancelHosted", [this] {
        model_->SetHosted(false);
        Refresh();
    });
    initChatTools("PDKGameTalkTxt", kPhrases);
    onClick(root_.get(), "Button_biaoqing", [this] { openChat(); });
    initBattery(root_.get());
    onClick(root_.get(), "Button_GPS", [this] { toggleGps(); });
    // The chair is worked out when the head is pressed, not here, because the view-to-chair
    // mapping changes once the local chair is known.
    for (int v = 0; v < kSeats; ++v)
        onClick(seats_[v].head, "HeadImagic", [this, v] {
            if (!replay_) ButtonPlayerHeadClick(getPlayerByChairID(chairOfView(v)), seats_[v].head);
        });
    onClick(root_.get(), "Button_ready", [this] {
        sendReady();
        show(root_.get(), "Button_ready", false);
    });
    onClick(info, "Image_infoBG", [this] {
        if (roomInfo_ && !replay_) roomInfo_->setVisible(!roomInfo_->isVisible());
    });
    onClick(small_, "Button_StartGame", [this] {
        closeSmallResult();
        // Ready is sent only between hands; if the next hand is already running, the press just
        // closes the result and returns to the table.
        if (model_->gameState() == 0) sendReady();
        playInGameMusic();
        Refresh();
    });
    onClick(small_, "Button_ShowBigResult", [this] {
        closeSmallResult();
        showBigResult();
    });
    onClick(small_, "Button_fenxiang", [this] { showSharePanel([this](int t) { shareRoom(t); }); });
    onClick(big_, "Button_fenxiang", [this] { showSharePanel([this](int t) { shareRoom(t); }); });
    onClick(big_, "Button_backDating", [this] {
        if (big_) big_->setVisible(false);
        ExitGame();
    });
    // The settings panel opens on the cloth the table lies on.
    onClick(root_.get(), "Button_set", [] {
        QX::GameScreens::get().setClothTick(engine::SettingsStore::instance().getInt(kClothKey, 1));
        QX::GameScreens::get().showSettings();
    });
    // The stored cloth is applied once now, and again whenever the settings panel announces a
    // change.
    setZhuobu();
    if (auto* e = engine::Engine::instance()) e->notifications().addObserver(this, kClothNote, [this](engine::Ref*) { setZhuobu(); });
    for (const char* n : kActionButtons) show(root_.get(), n, false);
    initJipaiqi(root_.get(), true);
    // A missing seat still adds a null entry, so that a clock's position in the list stays equal
    // to its view number, which runClock passes on.
    std::vector<Node*> clocks;
    for (const SeatNodes& st : seats_) clocks.push_back(st.root ? SceneLookups::child(st.root, "Clock") : nullptr);
    setClocks(clocks);
}

PDKGameScene::~PDKGameScene()
{
    // The observer registered in the constructor captures this scene, so it has to go before the
    // scene does.
    if (auto* e = engine::Engine::instance()) e->notifications().removeAllObservers(this);
}

std::string PDKGameScene::clothPicture(int n)
{
    // A stored setting outside 1 to kCloths falls back to the first cloth rather than naming a
    // picture out of range.
    if (n < 1 || n > kCloths) n = 1;
    return "GamePDK/NewImage/gamebg" + std::to_string(n) + ".png";
}

void PDKGameScene::CreateImageBG(int n)
{
    auto* bg = SceneLookups::child<engine::ui::ImageView>(SceneLookups::child(root_.get(), "Panel_bg"), "Image_bg");
    if (!bg) return;
    bg->setVisible(true);
    bg->loadTexture(clothPicture(n));
}

void PDKGameScene::setZhuobu() { CreateImageBG(engine::SettingsStore::instance().getInt(kClothKey, 1)); }

void PDKGameScene::EnterScence()
{
    setVisible(true);
    if (Node* c = SceneLookups::descendant(root_.get(), "Panel_private")) c->setVisible(true);
    playInGameMusic();
    Refresh();
}

void PDKGameScene::playInGameMusic()
{
    const PokerSound s = PokerSoundPaths::sound(PokerSoundPaths::kPaodekuai, PokerSoundPaths::kPdkMusic, 0);
    // The sound table says how an entry is to be played; one that is not music is left silent
    // here, as sound() does for entries that are not effects.
    if (s.use == PokerSound::Use::Music) SoundFun::Instance()->playMusic(s.path);
}

void PDKGameScene::EnterRoom(uint32_t ruleWord)
{
    // The word is kept in the scene as well as given to the model, because leaving a replay enters
    // the room again with it.
    ruleWord_ = ruleWord;
    model_->EnterRoom(ruleWord);
    // Both this and lastHand_ make showSmallResult treat the room as over, so what an earlier room
    // left behind must be cleared before the first hand here.
    roomEndInfo_.reset();
    lastHand_ = false;
    if (big_) big_->setVisible(false);
    closeSmallResult();
    Refresh();
}

void PDKGameScene::SetLocalChair(uint16_t chair)
{
    model_->SetLocalChair(chair);
    Refresh();
}

void PDKGameScene::LocalPlayerEnter()
{
    // The chair has to be set first, since the seats, the own hand and the button state are all
    // drawn relative to it.
    SetLocalChair(getSelfChairID());
    refreshReady();
}

bool PDKGameScene::roomEndShown() const { return big_ && big_->isVisible(); }

engine::Node* PDKGameScene::talkSeatOfChair(uint16_t chair) const
{
    if (replay_ || chair >= kSeats) return nullptr;
    // Searches the views for the one that shows this chair, which keeps the mapping in chairOfView
    // alone.
    for (int v = 0; v < kSeats; ++v)
        if (chairOfView(v) == chair) return seats_[v].root;
    return nullptr;
}

bool PDKGameScene::resultOnShow() const { return (small_ && small_->isVisible()) || roomEndShown(); }

void PDKGameScene::HideAll()
{
    setVisible(false);
    for (const char* n : kActionButtons) show(root_.get(), n, false);
}

uint16_t PDKGameScene::chairOfView(int view) const
{
    if (replay_) return replay_->chairOfView(view);
    const uint16_t local = model_->localChair();
    if (view < 0 || view >= kSeats) return kNoChair;
    // Until the local chair is known, views and chairs coincide.
    if (local == kNoChair) return static_cast<uint16_t>(view);
    // Counts backwards from the local chair. With local chair 1, view 0 is chair 1, view 1 is
    // (1+3-1)%3 = 0 and view 2 is (1+3-2)%3 = 2. The formula is its own inverse, so the same
    // expression turns a chair into a view elsewhere.
    return static_cast<uint16_t>((local + kSeats - view) % kSeats);
}

// --- messages ---

void PDKGameScene::onMessage(uint16_t sub, const void* data, int size)
{
    // A negative size would turn into a huge one in the cast below, and live messages must not
    // disturb a replay.
    if (size < 0 || replay_) return;
    const auto n = static_cast<std::size_t>(size);
    if (sub == SUB_S_GAME_START) {
        // A new hand may start while the last result is open or still waiting on its timer; this
        // ends both.
        closeSmallResult();
        // Set before the start message is handled, so the model already has the number when it
        // takes in the deal.
        model_->SetHandNumber(playCount_ + 1);
        if (roomInfo_) roomInfo_->setVisible(false);
    }
    const bool alarmBefore = model_->oneCardAlarm();
    // Taken before the model handles the message, so that the card counts before and after can be
    // compared below.
    const int countsBefore[kSeats] = {model_->cardCount(0), model_->cardCount(1), model_->cardCount(2)};
    // From here on the model holds the new state, and the sounds, the counter and the drawing
    // below read it.
    model_->OnGameMessage(sub, data, n);
    // The own cards come as dealt, and are put in order before the player's eyes.
    if (sub == SUB_S_GAME_START)
        if (const GameStart g = DecodeStart(data, n); g.cardChair != kNoChair && g.cardChair == model_->localChair() && !g.cards.empty())
            playSendCardsAnimation(seats_[0].hand, g.cards, model_->hand());
    if (TestJipaiqi* counter = jipaiqi()) {
        auto& counts = counter->counts();
        if (sub == SUB_S_GAME_START) {
            counts.init(1);
            // The counter tracks cards the player has not seen, so the own hand leaves it at the
            // deal. That is why own plays are not removed again below.
            counts.remove(model_->hand().data(), model_->hand().size());
        } else if (sub == SUB_S_OUT_CARD) {
            const OutCard p = DecodePlay(data, n);
            if (p.player != kNoChair && p.player != model_->localChair()) counts.remove(p.cards.data(), p.cards.size());
        }
        counter->update();
    }
    if (sub == SUB_S_OUT_CARD) {
        const OutCard p = DecodePlay(data, n);
        if (p.player != kNoChair) {
            // The model's record of the play is preferred, since it carries the type; the decoded
            // cards stand in when that record is empty.
            const PDKSeatPlay& shown = model_->lastPlayOf(p.player);
            const int view = model_->localChair() == kNoChair ? p.player
                                                              : (model_->localChair() + kSeats - p.player) % kSeats;
            playSound(view, shown.cards.empty() ? p.cards : shown.cards, shown.type);
            playAnimation(animationOfPlay(shown.type, shown.cards.empty() ? p.cards.size() : shown.cards.size()), kCentre);
            // Sounds on the step down to one card and not again while the seat stays there: 2 to 1
            // or 3 to 1 triggers it, 1 to 1 does not. The two sounds are half a second apart.
            if (model_->cardCount(p.player) == 1 && countsBefore[p.player] != 1) {
                scheduleOnce([this](float) { sound(PokerSoundPaths::kAlarm); }, "PDK alarm", 1.0f);
                scheduleOnce([this](float) { sound(PokerSoundPaths::kRemain1); }, "PDK one left", 1.5f);
            }
        }
    } else if (sub == SUB_S_PASS_CARD) {
        sound(PokerSoundPaths::kPass);
    } else if (sub == SUB_S_GAME_END && model_->lastEnd()) {
        // The spring shows over the table while the last play stays on show.
        if (model_->lastEnd()->spring) playAnimation(CSB_Spring, kCentre);
        // Covers the time between the end message and the result panel. Until it is cleared,
        // refreshReady leaves the ready button alone and a room end waits for the hand result.
        resultPending_ = true;
        show(root_.get(), "Button_ready", false);
        scheduleOnce([this](float) { showSmallResult(); }, kResultKey, kResultDelay);
    }
    (void)alarmBefore;
    runClock();
    Refresh();
}

bool PDKGameScene::OnEventSceneMessage(void* data, int size)
{
    if (size < 0 || replay_) return true;
    // A deal still being animated belongs to the state before this snapshot, so it is ended before
    // the model changes.
    finishDeal();
    model_->OnSceneBody(data, static_cast<std::size_t>(size));
    if (TestJipaiqi* counter = jipaiqi()) {
        // The cards not yet seen are what the other two still hold, when the snapshot names them
        // (a seat's cards as zeros name only their number); else the counter starts again from the
        // own hand and the play on the table.
        const auto snap = DecodeSnapshot(data, static_cast<std::size_t>(size));
        Cards out;
        bool named = snap.has_value();
        for (const SeatInfo& s : snap ? snap->seats : std::vector<SeatInfo>{}) {
            if (s.chair == model_->localChair()) continue;
            // One seat with hidden cards is enough to give up on naming. A count of 5 sent as five
            // zeros fails the zero test, and a list shorter than its count fails the size test.
            named = named && s.cards.size() == s.count &&
                    std::none_of(s.cards.begin(), s.cards.end(), [](uint8_t c) { return c == 0; });
            out.insert(out.end(), s.cards.begin(), s.cards.end());
        }
        if (named) {
            // With both other hands known, their cards are exactly the unseen ones, so nothing has
            // to be subtracted.
            counter->counts().setRemaining(out.data(), out.size());
        } else {
            counter->counts().init(1);
            counter->counts().remove(model_->hand().data(), model_->hand().size());
            for (uint16_t c = 0; c < kSeats; ++c)
                if (c != model_->localChair())
                    counter->counts().remove(model_->lastPlayOf(c).cards.data(), model_->lastPlayOf(c).cards.size());
        }
        counter->update();
    }
    // Also cancels a result still waiting on its timer, which would otherwise open over the
    // restored table.
    closeSmallResult();
    runClock();
    Refresh();
    // Has to follow closeSmallResult, because refreshReady does nothing while a result is open or
    // pending.
    refreshReady();
    return true;
}

void PDKGameScene::OnEventUserStatus(GamePlayer* player)
{
    // Another player's status changes only the marks at the seats, which Refresh draws; the ready
    // button depends on the own status.
    if (player && player == getSelfGamePlayer()) refreshReady();
    Refresh();
}

void PDKGameScene::refreshReady()
{
    const GamePlayer* me = getSelfGamePlayer();
    // While a result is open or due, the button is left as it is, since the result panel's own
    // button sends the ready.
    if (!me || replay_ || resultPending_ || (small_ && small_->isVisible()) || roomEndShown()) return;
    // Offered between hands to a player whose status is still below ready.
    show(root_.get(), "Button_ready", me->GetUserStatus() < kit::US_READY && model_->gameState() == 0);
}

void PDKGameScene::sound(int type, int value)
{
    const PokerSound s = PokerSoundPaths::sound(PokerSoundPaths::kPaodekuai, type, value);
    if (s.use == PokerSound::Use::Effect) SoundFun::Instance()->playEffect(s.path);
}

void PDKGameScene::playSound(int view, const Cards& cards, uint8_t type)
{
    (void)view;
    if (cards.empty()) return;
    const std::size_t n = cards.size();
    switch (type) {
    case PDKGameLogic::CT_SINGLE: sound(PokerSoundPaths::kSingle, soundFace(cards.front())); break;
    case PDKGameLogic::CT_SINGLE_LINE: sound(1013); break;
    // A single pair is named by its face, while a longer run of pairs has one sound whatever its
    // values.
    case PDKGameLogic::CT_DOUBLE_LINE: n <= 3 ? sound(PokerSoundPaths::kPair, soundFace(cards.front())) : sound(1014); break;
    case PDKGameLogic::CT_THREE_LINE_TAKE:
        // This one type covers several shapes, told apart by count: 3 cards are a bare three, 4
        // add one card, 5 add two, and anything longer shares one sound.
        if (n == 3) sound(PokerSoundPaths::kThree, soundFace(cards.front()));
        else if (n == 4) sound(PokerSoundPaths::kThreeWithOne);
        else if (n == 5) sound(1012);
        else sound(1015);
        break;
    case PDKGameLogic::CT_BOMB_CARD: sound(PokerSoundPaths::kBomb); break;
    default: break;
    }
}

void PDKGameScene::runClock()
{
    const uint16_t c = model_->current();
    const uint16_t local = model_->localChair();
    // A view of -1 stands for no running clock. It is used when nobody is to act and, on the next
    // line, whenever no hand is being played.
    const int view = c == kNoChair ? -1 : local == kNoChair ? c : (local + kSeats - c) % kSeats;
    setWaitTime(model_->gameState() != 0 ? view : -1, kTurnSeconds);
}

// --- drawing ---

void PDKGameScene::Refresh()
{
    // Drawing takes everything from the model or the replay, so Refresh may be called after any
    // change and as often as needed; in a replay the live controls below must not reappear.
    if (replay_) {
        drawReplay();
        return;
    }
    if (recordRoomInfo_) recordRoomInfo_->setVisible(false);
    show(root_.get(), "Image_infoBG", true);
    show(root_.get(), "Button_biaoqing", !interactionForbidden());
    show(root_.get(), "Button_GPS", true);
    show(root_.get(), "Button_set", true);
    setJipaiqiState(ruleWord_, model_->gameState() != 0);
    for (int v = 0; v < kSeats; ++v) drawSeat(v);
    drawButtons();
    drawHosted();
}

// Hosting is offered while a hand is played (the button shows in play); a hosted player sees the
// mark and the way back.
void PDKGameScene::drawHosted()
{
    const bool playing = model_->gameState() == 3 && !replay_;
    show(root_.get(), "Button_hosted", playing && !model_->hosted());
    show(root_.get(), "Button_cancelHosted", playing && model_->hosted());
    show(root_.get(), "Image_hosted", playing && model_->hosted());
}

void PDKGameScene::drawSeat(int view)
{
    const SeatNodes& s = seats_[view];
    if (!s.root) return;
    const uint16_t chair = chairOfView(view);
    const GamePlayer* p = getPlayerByChairID(chair);
    const bool playing = model_->gameState() != 0;
    if (s.head) {
        // The head stays while a hand runs even if the player record is gone, so the seat's cards
        // and counts keep their place.
        s.head->setVisible(p != nullptr || playing);
        putText(s.head, "Name", p ? name8(p->GetNickName()) : std::string());
        // chairOfView can return kNoChair, so the index is tested before the totals are read.
        putText(s.head, "GoldTxt", std::to_string(chair < kSeats ? model_->totals()[chair] : 0));
        const int bombs = model_->bombsOf(chair);
        putText(s.head, "BombTxt", bombs ? "炸弹 x" + std::to_string(bombs) : std::string());
        if (view != 0) {
            show(s.head, "CountBg", playing);
            putText(s.head, "CardCount", std::to_string(model_->cardCount(chair)));
            const int left = model_->cardCount(chair);
            // Lit from 1 to kAlarmCards cards left. Zero is left out, so a seat that has gone out
            // shows no alarm.
            setAlarm(s.head, kAlarmAt, playing && left >= 1 && left <= kAlarmCards);
        }
    }
    if (s.ready)
        s.ready->setVisible(!playing && p && p->GetUserStatus() == kit::US_READY && !(small_ && small_->isVisible()));
    if (view == 0) {
        // A hand that changed while it was being dealt is shown as it is now.
        if (dealing() && model_->hand() != dealtHand()) finishDeal();
        // The row belongs to the animation while cards are being dealt; redrawing it then would
        // cut the animation short.
        if (!dealing()) drawHand(s.hand, model_->hand());
        // Cards that answer nothing on the table cannot be chosen while the player must answer.
        shieldCards(model_->buttons() == PDKButtons::MayBeat ? model_->Unplayable() : Cards{});
    }
    // Clears open cards that a finished replay may have left at this seat.
    if (s.recordHand) s.recordHand->removeAllChildren();
    drawRow(s.out, playing ? model_->lastPlayOf(chair).cards : Cards{}, outAnchor(view));
    if (s.state) {
        const bool passed = playing && model_->passedOf(chair);
        s.state->setString(passed ? "不出" : "");
        s.state->setVisible(passed);
    }
}

void PDKGameScene::drawButtons()
{
    Node* panel = SceneLookups::child(root_.get(), "Panel_private");
    for (const char* n : kActionButtons) show(panel, n, false);
    const PDKButtons b = model_->buttons();
    // Refresh runs far more often than the turn changes. Work that belongs to a change, such as
    // starting the automatic pass, sits in here so that a redraw neither restarts the timer nor
    // removes a tip still on show.
    if (b != drawnButtons_) {
        leadTarget_.clear();
        drawnButtons_ = b;
        // A pass timer from the previous turn must not fire into the next one.
        unschedule(kPassKey);
        Node* tips = SceneLookups::child(root_.get(), "Node_AllTishi");
        for (const char* n : kTips) show(tips, n, false);
        // The player who can beat nothing sees the reason first and is passed after
        // kAutoPassDelay. A hosted seat gets neither the tip nor this timer.
        if (b == PDKButtons::CannotBeat && !model_->hosted()) {
            show(tips, "Image_Tishi_1", true);
            scheduleOnce([this](float) { pressPass(); }, kPassKey, kAutoPassDelay);
        }
    }
    switch (b) {
    case PDKButtons::MayBeat: {
        // With rule bit 0x100 the pass button is offered, and hint and play sit to its right at
        // 688 and 913. Without it they move to 515 and 765, so no gap is left.
        const bool pass = MayPassWhenAble(model_->rule());
        show(panel, "Button_buchu", pass);
        show(panel, "Button_tishi", true);
        show(panel, "Button_chupai", true);
        if (Node* h = SceneLookups::child(panel, "Button_tishi")) h->setPosition(pass ? kHintX : kHintAloneX, kButtonY);
        if (Node* p = SceneLookups::child(panel, "Button_chupai")) p->setPosition(pass ? kPlayX : kPlayAloneX, kButtonY);
        break;
    }
    case PDKButtons::Lead: show(panel, "Button_chupai1", true); break;
    default: break;
    }
}

void PDKGameScene::tip(const char* name)
{
    Node* tips = SceneLookups::child(root_.get(), "Node_AllTishi");
    // Clearing the others first keeps a single tip on show.
    for (const char* n : kTips) show(tips, n, false);
    show(tips, name, true);
    // After 1.5 seconds the tips go, except the one drawButtons put up for a turn that cannot be
    // beaten, which stays until that turn is over.
    scheduleOnce([this, tips](float) {
        for (const char* n : kTips)
            if (std::string(n) != "Image_Tishi_1" || model_->buttons() != PDKButtons::CannotBeat) show(tips, n, false);
    }, "PDK tip", 1.5f);
}

// --- presses ---

void PDKGameScene::pressPass()
{
    // Both the buttons and the timer end up here. Cancelling the timer first keeps a manual pass
    // from being followed by an automatic one.
    unschedule(kPassKey);
    // The selection is dropped only when the model accepted the pass, so a refused press costs the
    // player nothing.
    if (model_->PassTurn()) clearSelection();
    Refresh();
}

void PDKGameScene::pressHint()
{
    const Cards c = model_->Hint();
    // With no hint to give, the player's own selection stays as it was.
    if (!c.empty()) selectCards(c);
}

void PDKGameScene::pressPlay()
{
    const Cards sel = selectedCards();
    switch (model_->Play(sel)) {
    case PDKTableModel::PlayResult::Sent:
        // Bounds how long further plays are held back: the lock opens after kPlayLockTime even if
        // nothing else has released it.
        scheduleOnce([this](float) { model_->ReleasePlayLock(); }, kLockKey, kPlayLockTime);
        break;
    // A press while an earlier play is still locked changes nothing, and the selected cards stay
    // up.
    case PDKTableModel::PlayResult::Locked: return;
    // A refusal says why and leaves the play lock free for the next try.
    case PDKTableModel::PlayResult::NotHighest:
        clearSelection();
        // Forgetting the target makes NextPressNode ask for a new lead instead of tapping the
        // refused one again.
        leadTarget_.clear();
        tip("Image_tishi3");
        return;
    case PDKTableModel::PlayResult::Invalid:
        clearSelection();
        leadTarget_.clear();
        tip("Image_Tishi_2");
        return;
    }
    Refresh();
}

// --- the hand result and the room result ---

void PDKGameScene::showSmallResult()
{
    // Cleared before the early return, so the waiting state cannot outlive its timer even when
    // there is nothing to show.
    resultPending_ = false;
    const auto& end = model_->lastEnd();
    if (!end || !small_) return;
    const uint16_t me = model_->localChair();
    // Either sign is enough: the room end may arrive before this panel opens, or the room
    // information may already have marked the last hand.
    const bool roomOver = roomEndInfo_.has_value() || lastHand_;
    show(small_, "Button_StartGame", !roomOver);
    show(small_, "Button_ShowBigResult", roomOver);
    int64_t mine = 0;
    // Collects what the others are left with, leaving out a seat with one card. If they hold 5 and
    // 1, the sum is 5.
    int othersLeft = 0;
    for (const EndInfo& e : end->entries)
        if (e.chair != me && e.leftCount != 1) othersLeft += static_cast<int>(e.leftCount);
    int nextRow = 1;
    // All rows start hidden, so a row that gets no entry this time cannot show the previous hand.
    for (int r = 0; r < kSeats; ++r) show(small_, ("Node_User" + std::to_string(r)).c_str(), false);
    for (const EndInfo& e : end->entries) {
        const bool local = e.chair == me;
        // The local player takes row 0 and the others fill 1 and 2 in the order of the entries. If
        // the local chair is not among them, a third entry would get row 3 and is skipped.
        const int row = local ? 0 : nextRow++;
        if (row >= kSeats) continue;
        Node* panel = SceneLookups::child(small_, "Node_User" + std::to_string(row));
        if (!panel) continue;
        panel->setVisible(true);
        int shownCount = static_cast<int>(e.leftCount);
        if (local) {
            mine = e.score;
            // The own row shows cards won or lost: 3 left reads 3, a single card reads 0, and a
            // player who went out sees the sum of the others, 5 in the example above.
            shownCount = e.leftCount > 1 ? static_cast<int>(e.leftCount) : e.leftCount == 1 ? 0 : othersLeft;
        }
        const GamePlayer* p = getPlayerByChairID(e.chair);
        putText(panel, "Text_UserName", p ? name8(p->GetNickName()) : std::string());
        putText(panel, "Text_CardsNum", std::to_string(shownCount));
        // Zero goes in the winning text here, while the background and the sound below need a
        // score of at least 1 to count as a win.
        const bool win = e.score >= 0;
        // A score of 0 reads "0".
        putText(panel, win ? "Text_WinTotalScore" : "Text_loseTotalScore", (e.score > 0 ? "+" : "") + std::to_string(e.score));
        show(panel, "Text_WinTotalScore", win);
        show(panel, "Text_loseTotalScore", !win);
        // Marks a player who still holds a full hand, for instance 16 cards in a 16-card room, and
        // so never got to play.
        show(panel, "Image_beiguan", e.leftCount == static_cast<uint32_t>(model_->handSize()));
        putText(panel, "Text_BombCount", "炸弹 x" + std::to_string(e.bombs));
        auto* bomb = SceneLookups::child<Text>(panel, "Text_BombScore");
        if (bomb) {
            bomb->setVisible(e.bombScore != 0);
            // A negative number brings its own sign, so only a gain needs the plus: 10 reads (+10)
            // and -10 reads (-10).
            bomb->setString(e.bombScore > 0 ? "(+" + std::to_string(e.bombScore) + ")" : "(" + std::to_string(e.bombScore) + ")");
            bomb->setTextColor(e.bombScore > 0 ? engine::Color4B{9, 249, 9, 255} : engine::Color4B{255, 0, 0, 255});
        }
    }
    show(small_, "Result_bg_win", mine > 0);
    show(small_, "Result_bg_lose", mine <= 0);
    sound(mine < 1 ? PokerSoundPaths::kLose : PokerSoundPaths::kWin);
    if (end->spring) sound(PokerSoundPaths::kSpring);
    small_->setVisible(true);
    // Redrawn after the panel is visible, because the ready marks at the seats are hidden while it
    // is open.
    Refresh();
}

void PDKGameScene::closeSmallResult()
{
    // Closing covers a result that has not opened yet: its timer goes too, so callers need not
    // know which stage it is in.
    unschedule(kResultKey);
    resultPending_ = false;
    if (small_) small_->setVisible(false);
}

void PDKGameScene::OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info)
{
    if (!info) return;
    // The whole record is kept because the invitation and copy texts are built from it later.
    roomRecord_ = *info;
    roomNumber_ = info->dwRoomNum;
    roomCreator_ = info->dwCreateUserID;
    roomUsers_ = info->kUserID;
    playCount_ = info->dwPlayCout;
    playTotal_ = info->dwPlayTotal;
    ruleWord_ = info->bGameRuleIdex;
    setTalkRule(ruleWord_);
    // A room keeps its rule word, and its first deal may start before the room information arrives:
    // read it whenever it comes, or the first hand is judged by the default rules.
    model_->SetRule(ruleWord_);
    model_->SetTotals(info->kTotalScore);
    // A total of 0 is not taken as a limit, so the result panel keeps offering the next hand. With
    // a total of 8, the flag is set once the count reaches 8.
    lastHand_ = playTotal_ != 0 && playCount_ >= playTotal_;
    // What the settings panel offers: the dismiss vote once a round runs, before that the creator's
    // dismiss or another player's leave; and, at this table, the cloth.
    const GamePlayer* me = getSelfGamePlayer();
    const bool creator = me && me->GetUserID() == info->dwCreateUserID;
    QX::GameScreens::get().setPlayerState(info->bStartGame ? 4 : creator ? 2 : 3);
    if (Node* bg = SceneLookups::descendant(root_.get(), "Image_infoBG"))
        putText(bg, "Text_fangNum", "房号: " + std::to_string(roomNumber_));
    if (roomInfo_) {
        // Before a round starts, the one about to be played is shown: 0 of 8 reads 1/8. Once it
        // has started the count is shown as received, and it never goes past the total.
        const uint32_t shown = playCount_ + (info->bStartGame == 0 && playCount_ < playTotal_ ? 1 : 0);
        putText(roomInfo_, "Text_1", "局数: " + std::to_string(shown) + "/" + std::to_string(playTotal_));
        // Text_1 holds the round number, so the rule lines begin at Text_2.
        setRoomRuleInfo(roomInfo_, ruleWord_ & 0xFFFF, 2);
    }
    Refresh();
}

// The rule texts from Text_<first> on, each the second key of its pair when both bits are set; a
// pair with neither keeps its text, the last line shows only with four with three.
void PDKGameScene::setRoomRuleInfo(Node* panel, uint32_t rule, int first)
{
    auto& strings = *ScriptData::Instance();
    const struct { uint32_t a, b; const char *ka, *kb; } pairs[] = {
        {0x4, 0x2, "PDKRoomRule1", "PDKRoomRule2"},
        {0x8, 0x10, "PDKRoomRule3", "PDKRoomRule4"},
        {0x20, 0x40, "PDKRoomRule5", "PDKRoomRule6"},
        {0x80, 0x100, "PDKRoomRule7", "PDKRoomRule8"},
    };
    // The line moves on even when a pair has neither bit, so each rule keeps its place. Starting
    // at 2, the pairs take Text_2 to Text_5 and the last line is Text_6; a replay starts at 1 and
    // ends at Text_5.
    int line = first;
    for (const auto& p : pairs) {
        const std::string name = "Text_" + std::to_string(line++);
        // The second bit is tested first. A word with both 0x4 and 0x2 therefore reads as the
        // second text, in step with HandSize, where 0x2 wins.
        if (rule & p.b) putText(panel, name.c_str(), strings.getString(p.kb));
        else if (rule & p.a) putText(panel, name.c_str(), strings.getString(p.ka));
    }
    const std::string last = "Text_" + std::to_string(line);
    putText(panel, last.c_str(), strings.getString("PDKRoomRule9"));
    show(panel, last.c_str(), (rule & 0x800) != 0);
}

void PDKGameScene::OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info)
{
    if (!info) return;
    removemPrivateDismissPlaneNode();
    roomEndInfo_ = *info;
    // The room result takes names and numbers from this copy, so it does not depend on the players
    // still being seated when the panel opens.
    roomEndSeats_ = seatsAtRoomEnd(kSeats, roomUsers_);
    // At the end of the last hand its result comes first and leads on; a room ended another way
    // shows its result at once.
    if (resultPending_ || (small_ && small_->isVisible())) {
        // An open result has already chosen its buttons, so they are switched here; one still
        // pending chooses again when it opens and finds roomEndInfo_ set.
        show(small_, "Button_StartGame", false);
        show(small_, "Button_ShowBigResult", true);
        return;
    }
    scheduleOnce([this](float) {
        // The hand result is closed first so the two panels never overlap.
        closeSmallResult();
        showBigResult();
    }, kRoomEndKey, 0.5f);
}

void PDKGameScene::showBigResult()
{
    if (!roomEndInfo_ || !big_) return;
    show(root_.get(), "Button_ready", false);
    const auto& totals = roomEndInfo_->kPlayerScore;
    for (uint16_t c = 0; c < kSeats; ++c) {
        // Turns the chair into its view, so the local player's total lands in row 0, as in the
        // hand result.
        const int view = model_->localChair() == kNoChair ? c : (model_->localChair() + kSeats - c) % kSeats;
        Node* panel = SceneLookups::child(big_, "Node_User" + std::to_string(view));
        if (!panel) continue;
        // A seat beyond the saved list gets an empty entry, and so a blank name and number.
        const SeatAtRoomEnd who = c < roomEndSeats_.size() ? roomEndSeats_[c] : SeatAtRoomEnd{};
        putText(panel, "Text_Name", name8(who.name));
        putText(panel, "Text_ID", who.userId ? std::to_string(who.userId) : std::string());
        // Only a record with a total for the seat shows one; a total of 0 reads "0".
        const bool has = c < totals.size() && std::isfinite(totals[c]);
        // The total arrives as a floating-point number. Converting a NaN or an infinity to an
        // integer is undefined, which is why has also asks for a finite value.
        const long long total = has ? static_cast<long long>(totals[c]) : 0;
        const bool win = total >= 0;
        putText(panel, win ? "Text_WinTotalScore" : "Text_loseTotalScore",
                !has ? std::string() : total > 0 ? "+" + std::to_string(total) : std::to_string(total));
        show(panel, "Text_WinTotalScore", win);
        show(panel, "Text_loseTotalScore", !win);
        // An empty seat has number 0, which must not match a creator number that was never filled
        // in.
        show(panel, "Image_fangzhu", who.userId != 0 && who.userId == roomCreator_);
    }
    big_->setVisible(true);
}

// --- the replay ---

bool PDKGameScene::StartRecord(datastream& stream)
{
    // The record is read into a local object first, so one that cannot be used leaves the table
    // and any running replay untouched.
    auto replay = std::make_unique<PDKReplay>();
    if (!replay->Start(stream, QX::GameScreens::get().recordUserId())) {
        engine::log("PDKGameScene::StartRecord: not a hand of three players");
        return false;
    }
    closeSmallResult();
    finishDeal();
    if (big_) big_->setVisible(false);
    // From this point the tests of replay_ turn the scene over to the record, so it must be set
    // before beginRecord starts the steps.
    replay_ = std::move(replay);
    return beginRecord();
}

void PDKGameScene::restartRecordSteps()
{
    replay_->Restart();
    if (recordRoomInfo_) {
        const uint32_t rule = replay_->record().rule;
        // setRoomRuleInfo leaves a line alone when neither bit of its pair is set, so text from an
        // earlier record would stay without this.
        for (int i = 1; i <= 5; ++i) putText(recordRoomInfo_, ("Text_" + std::to_string(i)).c_str(), std::string());
        setRoomRuleInfo(recordRoomInfo_, rule, 1);
        recordRoomInfo_->setVisible(true);
    }
}

int PDKGameScene::animationOfPlay(uint8_t type, std::size_t count)
{
    switch (type) {
    case PDKGameLogic::CT_SINGLE_LINE: return CSB_Straight;
    // A lone pair is quiet; two pairs and more are a run.
    case PDKGameLogic::CT_DOUBLE_LINE: return count > 3 ? CSB_Pairs : CSB_None;
    // A single three with up to two cards beside it stays quiet; six cards or more hold several
    // threes and get the larger animation.
    case PDKGameLogic::CT_THREE_LINE_TAKE: return count >= 3 && count <= 5 ? CSB_None : CSB_Plane;
    case PDKGameLogic::CT_BOMB_CARD: return CSB_Bomb;
    default: return CSB_None;
    }
}

bool PDKGameScene::nextRecordStep()
{
    // False tells the caller that the record has no further step.
    if (!replay_->Next()) return false;
    if (const PDKRecordOperateResult* st = replay_->lastStep()) {
        // Kind 2 is a pass, which has a sound but no cards; other kinds are played with the same
        // sounds and animations as at the live table.
        if (st->kind == 2) sound(PokerSoundPaths::kPass);
        else playSound(replay_->viewOfChair(st->playChair), replay_->lastPlay(st->playChair).cards, replay_->lastType());
        if (st->kind != 2)
            playAnimation(animationOfPlay(replay_->lastType(), replay_->lastPlay(st->playChair).cards.size()), kCentre);
    }
    return true;
}

// Without a replay the progress counts as complete.
int PDKGameScene::recordPercent() const { return replay_ ? replay_->percent() : 100; }

void PDKGameScene::drawReplay()
{
    for (const char* n : kActionButtons) show(root_.get(), n, false);
    show(root_.get(), "Button_ready", false);
    if (roomInfo_) roomInfo_->setVisible(false);
    show(root_.get(), "Image_infoBG", false);
    show(root_.get(), "Button_biaoqing", false);
    show(root_.get(), "Button_GPS", false);
    show(root_.get(), "Button_set", false);
    if (gpsPanel()) gpsPanel()->setVisible(false);
    setJipaiqiState(0, false);
    // drawHosted tests replay_ itself, so here it hides the hosting buttons and the mark.
    drawHosted();
    const PDKGameRecord& r = replay_->record();
    for (int v = 0; v < kSeats; ++v) {
        const SeatNodes& s = seats_[v];
        if (!s.root) continue;
        const uint16_t chair = replay_->chairOfView(v);
        const PDKGameRecordPlayer& p = r.players[chair];
        if (s.head) {
            s.head->setVisible(true);
            // name8 counts UTF-8 characters, so the recorded nickname is converted before it is
            // shortened.
            putText(s.head, "Name", name8(utility::a_u8(p.nickname)));
            putText(s.head, "GoldTxt", "0");
            putText(s.head, "BombTxt", std::string());
            if (v != 0) {
                show(s.head, "CountBg", true);
                putText(s.head, "CardCount", std::to_string(replay_->hand(chair).size()));
            }
        }
        if (s.ready) s.ready->setVisible(false);
        // In a replay all three hands lie open: the own one in the usual hand row, the others in
        // their record rows, anchored like their plays.
        if (v == 0) drawHand(s.hand, replay_->hand(chair));
        else drawRow(s.recordHand, replay_->hand(chair), v == 1 ? 1.0f : 0.0f, 22.0f);
        drawRow(s.out, replay_->lastPlay(chair).cards, outAnchor(v));
        if (s.state) {
            s.state->setString(replay_->passed(chair) ? "不出" : "");
            s.state->setVisible(replay_->passed(chair));
        }
    }
}

void PDKGameScene::Button_GameRecordExit()
{
    // Goes first, so the calls below, and any redraw they cause, see a live table again.
    replay_.reset();
    setHandListens(true);
    if (recordRoomInfo_) recordRoomInfo_->setVisible(false);
    // Entering the room anew with the kept rule word has the model start over for live play.
    model_->EnterRoom(ruleWord_);
    TestGameScene::Button_GameRecordExit();
}

// --- sharing ---

TestGame::ShareText PDKGameScene::shareText(const CMD_GF_Private_Room_Info& info, int seated) const
{
    TestGame::ShareRoom room;
    room.roomNumber = info.dwRoomNum;
    room.payType = info.cbPayType;
    room.roundIndex = info.cbByte0;
    room.rule = info.bGameRuleIdex;
    room.baseScore = 1;
    // Keeps the number of seated players between 0 and kSeats, whatever the caller counted.
    room.seated = std::clamp(seated, 0, kSeats);
    const TestGame::TextOf text = [](const std::string& key) { return ScriptData::Instance()->getString(key); };
    return TestGame::PDKShareText(room, HandSize(info.bGameRuleIdex), text);
}

void PDKGameScene::WeiXinShare(const CMD_GF_Private_Room_Info& info, int seated, int target)
{
    const TestGame::ShareText s = shareText(info, seated);
    shareInvitation(info.dwRoomNum, s.title, s.body, target);
}

void PDKGameScene::shareRoom(int target) { WeiXinShare(roomRecord_, seatedCount(), target); }

std::string PDKGameScene::roomCopyText() const
{
    if (replay_) return {};
    const TestGame::ShareText s = shareText(roomRecord_, seatedCount());
    return copyText(s.title, s.body);
}

// --- the headless player ---

Node* PDKGameScene::NextPressNode()
{
    // A null result means wait: nothing can be tapped in a replay, on the room result, or while a
    // hand result is due.
    if (replay_ || roomEndShown() || resultPending_) return nullptr;
    if (small_ && small_->isVisible())
        return roomEndInfo_ || lastHand_ ? shownNode(small_, "Button_ShowBigResult") : shownNode(small_, "Button_StartGame");
    if (Node* ready = visibleButton("Button_ready")) return ready;
    // The last play has not been settled yet, so another press would only be refused.
    if (model_->playLocked()) return nullptr;
    switch (model_->buttons()) {
    case PDKButtons::MayBeat:
        // An answer takes two calls: the first taps the hint, which selects cards, and the next
        // finds the selection and taps play.
        return selectedCards().empty() ? visibleButton("Button_tishi") : visibleButton("Button_chupai");
    case PDKButtons::Lead: {
        // The lead has no hint button: the cards the table would lead are tapped one by one, once
        // the deal has settled and the row takes touches.
        if (dealing()) return nullptr;
        // The target is kept between calls, because the cards are tapped one per call and must all
        // belong to the same choice.
        if (leadTarget_.empty()) leadTarget_ = model_->LeadChoice();
        const auto& nodes = handTouches();
        const Cards& hand = model_->hand();
        Cards want = leadTarget_;
        for (std::size_t i = 0; i < nodes.size() && i < hand.size(); ++i) {
            // Each match is struck from the copy, so a card listed once in the target claims one
            // card of the hand.
            auto it = std::find(want.begin(), want.end(), hand[i]);
            const bool wanted = it != want.end();
            if (wanted) want.erase(it);
            // Returns the first card whose state differs from the target, which also lowers cards
            // that should not be up. For a lead of two 5s, the first call taps one, the second
            // taps the other, and the third finds no difference and presses play.
            if (wanted != isSelected(i)) return nodes[i];
        }
        return visibleButton("Button_chupai1");
    }
    // A player who cannot beat is passed by the table itself.
    default: return nullptr;
    }
}

}  // namespace PDK
