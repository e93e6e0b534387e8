/*
 * Shows the table model on screen and carries the player's presses to it. A server message goes to
 * the model first; the deal animation, bid marks, card counter, sounds, clock and result timer
 * then follow from the updated model or from the same bytes decoded once more, and Refresh()
 * redraws the table at the end. Presses mostly take the short path of one model call and then
 * Refresh(), which works out the visible buttons from the model's button state. Seats are kept by
 * view, with the local player at 0, and are translated to chairs when needed. While replay_ is
 * set, Refresh() draws the recorded hand and leaves the live table alone.
 */
#include "games/poker/doudizhu/view/DDZGameScence.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/Log.h"
#include "engine/ui/Text.h"
#include "framework/account/UserInfo.h"
#include "framework/game/GameScreens.h"
#include "framework/ui/MyGameUI.h"
#include "framework/wechat/MissionWeiXin.h"
#include "framework/web/WebSettings.h"
#include "kit/util/GbkText.h"
#include "kit/util/ScriptData.h"
#include "games/poker/sound/PokerSoundPaths.h"
#include "kit/server/GameRecords.h"
#include "kit/sound/SoundFun.h"

namespace DDZ {

using engine::Node;
using engine::SceneLookups;
using engine::ui::Text;

namespace {

// Entries 0 to 3 stand at the index of their points, which bidMarkName() relies on. The whole list
// is also walked to hide marks, so a mark missing from it would stay on screen.
const char* const kBidMarks[] = {"Image_bujiao", "Image_1fen", "Image_2fen", "Image_3fen", "Image_jiaodizhu", "Image_qiangdizhu", "Image_buqiang"};

// 5 becomes "+5", while 0 and -5 stay "0" and "-5".
std::string signedScore(int64_t v) { return (v > 0 ? "+" : "") + std::to_string(v); }

// Whole values lose their decimals and others get two: 12.0 gives "12" and 12.5 gives "12.50". The
// small tolerance lets a sum with rounding noise still count as whole.
std::string scoreText(double v)
{
    char buf[48];
    if (std::fabs(v - std::round(v)) < 1e-9) std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llround(v)));
    else std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Where a seat's played cards are laid from: the local row centred, the right seat's ending at its
// node, the left seat's starting at it.
float outAnchor(int view) { return view == 0 ? 0.5f : view == 1 ? 1.0f : 0.0f; }

// Everything drawButtons() may show has to be listed here, because each redraw first hides this
// list and then shows what the state needs. The refusal tip Image_Tishi_2 is in it too, and so
// goes away with the next redraw.
const char* const kActionButtons[] = {"Button_bujiao", "Button_jiaodizhu", "Button_qiangdizhu", "Button_buqiangdizhu", "Button_1Fen", "Button_2Fen", "Button_3Fen", "Button_buchu",
                                      "Button_tishi", "Button_chupai", "Button_yaobuqi", "Button_chupai1", "Image_Tishi_1",
                                      "Image_Tishi_2"};

}  // namespace

// Builds the parts in order of need: the model with its way to the server, the scene tree, the
// seat nodes found in it, and then the callbacks that use all of them.
DDZGameScence::DDZGameScence() : TestGameScene(kSoundFamily, kOptionWord, PokerArt::kDDZ)
{
    setName("DDZGameScence");
    ScriptData::Instance()->loadStrings(kStringFile);
    // The model knows nothing of sockets; what it sends comes through this callback. The length is
    // passed on as 16 bits, so a message has to stay below 65536 bytes.
    model_ = std::make_unique<DDZTableModel>(
        [this](uint16_t sub, const std::vector<uint8_t>& bytes) {
            SendSocketData(sub, bytes.data(), static_cast<uint16_t>(bytes.size()));
        },
        logic_);
    root_ = engine::SceneReader::instance().load(kTableFile);
    addChild(root_.get());
    for (int v = 0; v < kSeats; ++v) {
        SeatNodes& s = seats_[v];
        s.root = SceneLookups::child(root_.get(), "Player" + std::to_string(v));
        // A seat missing from the scene file keeps null nodes, and the drawing code skips it.
        if (!s.root) continue;
        // Only view 0 shows a live hand. The other two seats have a row that is filled during a
        // replay.
        if (v == 0) s.hand = SceneLookups::child(s.root, "HandNode");
        else s.recordHand = SceneLookups::child(s.root, "RecordHand");
        s.out = SceneLookups::child(s.root, "OutNode");
        s.state = SceneLookups::child<Text>(s.root, "StateTxt");
        s.ready = SceneLookups::child(s.root, "ReadyState");
        s.head = SceneLookups::child(s.root, "Head");
    }
    for (uint16_t sub : {SUB_S_SEND_CARD, SUB_S_LAND_SCORE, SUB_S_GAME_START, SUB_S_OUT_CARD, SUB_S_PASS_CARD, SUB_S_GAME_END})
        addNetCB(sub, this, [this, sub](void* data, int size) { onMessage(sub, data, size); }, "DDZ sub " + std::to_string(sub));

    Node* panel = SceneLookups::child(root_.get(), "Panel_private");
    // The no-bid button also says "no call" in a room that calls the landlord.
    onClick(panel, "Button_bujiao", [this] {
        if (model_->buttons() == Buttons::Call) model_->Call(false);
        else model_->Bid(kNoBid);
        Refresh();
    });
    onClick(panel, "Button_jiaodizhu", [this] {
        model_->Call(true);
        Refresh();
    });
    onClick(panel, "Button_qiangdizhu", [this] {
        model_->Rob(true);
        Refresh();
    });
    onClick(panel, "Button_buqiangdizhu", [this] {
        model_->Rob(false);
        Refresh();
    });
    onClick(panel, "Button_1Fen", [this] { pressBid(1); });
    onClick(panel, "Button_2Fen", [this] { pressBid(2); });
    onClick(panel, "Button_3Fen", [this] { pressBid(3); });
    onClick(panel, "Button_buchu", [this] { pressPass(); });
    onClick(panel, "Button_yaobuqi", [this] { pressPass(); });
    onClick(panel, "Button_tishi", [this] { pressHint(); });
    onClick(panel, "Button_chupai", [this] { pressPlay(); });
    onClick(panel, "Button_chupai1", [this] { pressPlay(); });
    Node* hosted = SceneLookups::child(root_.get(), "Panel_Hosted");
    // Switching hosting on can send a move at once, so cards the player had raised are dropped
    // before the redraw.
    onClick(hosted, "Button_Hosted", [this] {
        model_->SetHosted(!model_->hosted());
        clearSelection();
        Refresh();
    });
    onClick(hosted, "Button_cancelHosted", [this] {
        model_->SetHosted(false);
        Refresh();
    });
    initChatTools("DDZGameTalkTxt", kPhrases);
    onClick(root_.get(), "Button_biaoqing", [this] { openChat(); });
    initBattery(root_.get());
    onClick(root_.get(), "Button_GPS", [this] { toggleGps(); });
    // The view is captured and not the chair: the chair is worked out at the press, because the
    // local chair can change after this point.
    for (int v = 0; v < kSeats; ++v)
        onClick(seats_[v].head, "HeadImagic", [this, v] {
            if (!replay_) ButtonPlayerHeadClick(getPlayerByChairID(chairOfView(v)), seats_[v].head);
        });
    onClick(root_.get(), "Button_ready", [this] {
        sendReady();
        show(root_.get(), "Button_ready", false);
    });
    hideActionButtons();
    initJipaiqi(root_.get(), false);
    std::vector<Node*> clocks;
    // A missing seat contributes a null entry, so that the index in the list stays the view
    // number.
    for (const SeatNodes& st : seats_) clocks.push_back(st.root ? SceneLookups::child(st.root, "Clock") : nullptr);
    setClocks(clocks);
}

DDZGameScence::~DDZGameScence() = default;

void DDZGameScence::EnterScence()
{
    setVisible(true);
    playInGameMusic();
    Refresh();
}

// The lookup may answer with something other than music, and then nothing is started.
void DDZGameScence::playInGameMusic()
{
    const PokerSound s = PokerSoundPaths::sound(PokerSoundPaths::kDoudizhu, PokerSoundPaths::kMusic, 0);
    if (s.use == PokerSound::Use::Music) SoundFun::Instance()->playMusic(s.path);
}

// Entering a room drops what the last one left behind: its end record, its result and any marks.
// The rule word is kept here as well, for the card counter and the share text.
void DDZGameScence::EnterRoom(uint32_t ruleWord)
{
    ruleWord_ = ruleWord;
    model_->EnterRoom(ruleWord);
    roomEndInfo_.reset();
    if (roomEnd_) roomEnd_->setVisible(false);
    hideBidMarks();
    closeResult();
    Refresh();
}

// All views are counted from the local chair, so the whole table has to be drawn again when it
// changes.
void DDZGameScence::SetLocalChair(uint16_t chair)
{
    model_->SetLocalChair(chair);
    Refresh();
}

void DDZGameScence::LocalPlayerEnter()
{
    SetLocalChair(getSelfChairID());
    refreshReady();
}

bool DDZGameScence::roomEndShown() const { return roomEnd_ && roomEnd_->isVisible(); }

// Searches the views through chairOfView(), which also works before the local chair is known, when
// view and chair numbers are the same. During a replay there is no seat to talk from.
engine::Node* DDZGameScence::talkSeatOfChair(uint16_t chair) const
{
    if (replay_ || chair >= kSeats) return nullptr;
    for (int v = 0; v < kSeats; ++v)
        if (chairOfView(v) == chair) return seats_[v].root;
    return nullptr;
}

bool DDZGameScence::resultOnShow() const { return (result_ && result_->isVisible()) || roomEndShown(); }

// The table itself goes too: it stands above the home screen, whose buttons it would cover.
void DDZGameScence::HideAll()
{
    setVisible(false);
    hideActionButtons();
}

void DDZGameScence::hideActionButtons()
{
    for (const char* n : kActionButtons) show(root_.get(), n, false);
}

// Inverse of the model's viewOfChair() once the local chair is known; the same subtraction undoes
// itself. With local chair 1, view 1 is chair 0 and view 2 is chair 2. Without a local chair,
// views stand for the chairs of the same number.
uint16_t DDZGameScence::chairOfView(int view) const
{
    const uint16_t local = model_->localChair();
    if (view < 0 || view >= kSeats) return kNoChair;
    if (local == kNoChair) return static_cast<uint16_t>(view);
    return static_cast<uint16_t>((local + kSeats - view) % kSeats);
}

// --- messages ---

void DDZGameScence::onMessage(uint16_t sub, const void* data, int size)
{
    // A negative size would become a huge one in the unsigned conversion below.
    if (size < 0) return;
    const auto n = static_cast<std::size_t>(size);
    // A new deal may arrive while the last result is still waiting or showing. Closing it also
    // cancels its timer, so it cannot open over the new hand.
    if (sub == SUB_S_SEND_CARD) {
        closeResult();
        hideBidMarks();
    }
    // Comes before the rest, because the steps below read the hand, the counts and the last result
    // from the model as they are after this message.
    model_->OnGameMessage(sub, data, n);
    // The own cards come as dealt, and are put in order before the player's eyes.
    if (sub == SUB_S_SEND_CARD)
        if (auto d = DecodeDeal(data, n, model_->localChair()); d && !d->own.empty() && !replay_)
            playSendCardsAnimation(seats_[0].hand, d->own, model_->hand());
    if (sub == SUB_S_LAND_SCORE)
        if (auto b = DecodeBid(data, n); b && b->bidder < kSeats) showBidMark(b->bidder, b->bid);
    // A seat's first play or pass takes its answer away: the cards lie where the mark stands.
    if (sub == SUB_S_OUT_CARD)
        if (auto p = DecodePlay(data, n); p && p->player < kSeats) hideBidMark(p->player);
    if (sub == SUB_S_PASS_CARD)
        if (auto p = DecodePass(data, n); p && p->passer < kSeats) hideBidMark(p->passer);
    if (TestJipaiqi* counter = jipaiqi()) {
        // The counter shows what the local player has not seen: the deck less its own cards and the
        // cards the others played.
        auto& counts = counter->counts();
        if (sub == SUB_S_SEND_CARD) {
            // Starts from a full deck and takes out the own 17 cards, which leaves 37 of 54.
            counts.init(1);
            counts.remove(model_->hand().data(), model_->hand().size());
            counter->setWild(model_->wild());
        } else if (sub == SUB_S_GAME_START && model_->landlord() == model_->localChair()) {
            // Only the landlord holds the bottom cards. For the other players they remain among
            // the cards not yet seen.
            counts.remove(model_->bottom().data(), model_->bottom().size());
        } else if (sub == SUB_S_OUT_CARD) {
            // The local player's cards were taken out at the deal, so removing them again when
            // played would count them twice.
            if (auto p = DecodePlay(data, n); p && p->player != model_->localChair()) counts.remove(p->cards.data(), p->cards.size());
        }
        counter->update();
    }
    playSound(sub, data, size);
    playAnimations(sub, data, size);
    runClock();
    if (sub == SUB_S_GAME_END && model_->lastEnd()) scheduleResult();
    Refresh();
}

// Puts the table into the state of a snapshot and then discards what ran on the old state: marks,
// a deal in progress and a result.
bool DDZGameScence::OnEventSceneMessage(void* data, int size)
{
    if (size < 0) return true;
    model_->OnSceneBody(data, static_cast<std::size_t>(size));
    if (TestJipaiqi* counter = jipaiqi()) {
        auto& counts = counter->counts();
        const auto n = static_cast<std::size_t>(size);
        // The earlier plays are unknown after joining in mid-hand, so a playing snapshot brings
        // the list of unseen cards itself. For other snapshots the full deck less the own hand is
        // right, since nothing has been played.
        if (auto s = SceneStatusOfSize(n); s && *s == GS_PLAY) {
            if (auto snap = DecodePlaySnapshot(data, n, model_->localChair())) counts.setRemaining(snap->unseen.data(), snap->unseen.size());
        } else {
            counts.init(1);
            counts.remove(model_->hand().data(), model_->hand().size());
        }
        counter->setWild(model_->wild());
        counter->update();
    }
    hideBidMarks();
    finishDeal();
    // Has to come before refreshReady(), which does nothing while a result is pending or visible.
    closeResult();
    runClock();
    Refresh();
    refreshReady();
    return true;
}

void DDZGameScence::OnEventUserStatus(GamePlayer* player)
{
    // Another player's status changes only the drawing; the ready button depends on the local
    // player alone.
    if (player && player == getSelfGamePlayer()) refreshReady();
    Refresh();
}

// The local player who is not ready gets the ready button, unless a result is on its way or showing:
// its own button sends the ready then.
void DDZGameScence::refreshReady()
{
    const GamePlayer* me = getSelfGamePlayer();
    if (!me || resultPending_ || (result_ && result_->isVisible()) || roomEndShown()) return;
    // Offered only between hands, to a player whose status is still below ready.
    show(root_.get(), "Button_ready", me->GetUserStatus() < kit::US_READY && model_->gameState() == 0);
}

// Plays the sound only if the lookup gives an effect; music and missing entries stay silent.
void DDZGameScence::sound(int type, int value)
{
    const PokerSound s = PokerSoundPaths::sound(PokerSoundPaths::kDoudizhu, type, value);
    if (s.use == PokerSound::Use::Effect) SoundFun::Instance()->playEffect(s.path);
}

void DDZGameScence::playSound(uint16_t sub, const void* data, int size)
{
    const auto n = static_cast<std::size_t>(size);
    if (sub == SUB_S_PASS_CARD) {
        sound(PokerSoundPaths::kPass);
    } else if (sub == SUB_S_OUT_CARD) {
        auto p = DecodePlay(data, n);
        // The sounds follow the cards as they count and not as held, so a wild card is announced
        // as the card it stands for. The empty test also protects front() below.
        if (!p || p->shown.empty()) return;
        // Keeps the low four bits: 0x1A gives 10.
        const uint8_t face = p->shown.front() & 0x0F;
        switch (p->type) {
        case TestGame::CT_SINGLE: sound(PokerSoundPaths::kSingle, p->shown.front() == 0x4F ? 15 : p->shown.front() == 0x4E ? 14 : face); break;
        case TestGame::CT_DOUBLE: sound(PokerSoundPaths::kPair, face); break;
        case TestGame::CT_THREE: sound(PokerSoundPaths::kThree, face); break;
        case TestGame::CT_THREE_TAKE_ONE: sound(PokerSoundPaths::kThreeWithOne); break;
        case TestGame::CT_BOMB_SOFT:
        case TestGame::CT_BOMB_CARD:
        case TestGame::CT_BOMB_LAIZI: sound(PokerSoundPaths::kBomb); break;
        case TestGame::CT_MISSILE_CARD: sound(PokerSoundPaths::kKingBomb); break;
        default: break;
        }
        if (p->player != kNoChair && p->player != model_->localChair()) {
            // The model has already taken the played cards off, so a player who held three and
            // played one is announced with two left. The local player's own count is not
            // announced.
            const int left = model_->cardCount(p->player);
            if (left == 1) sound(PokerSoundPaths::kRemain1);
            if (left == 2) sound(PokerSoundPaths::kRemain2);
        }
    } else if (sub == SUB_S_GAME_END) {
        const auto& end = model_->lastEnd();
        const uint16_t me = model_->localChair();
        // A score of zero counts as a win, the same as in the title of the result panel.
        if (end && me < kSeats) sound(end->scores[me] >= 0 ? PokerSoundPaths::kWin : PokerSoundPaths::kLose);
    }
}

// The landlord's mark flies to its seat, a bomb or the rocket bursts over the table, a spring or an
// anti-spring shows with the result.
void DDZGameScence::playAnimations(uint16_t sub, const void* data, int size)
{
    const auto n = static_cast<std::size_t>(size);
    if (sub == SUB_S_GAME_START) {
        // The view is -1 when there is no landlord, and must not index the seats then.
        const int view = model_->viewOfChair(model_->landlord());
        if (view >= 0) playAnimation(CSB_Landlord, kCentre, screenPointOf(seats_[view].head));
    } else if (sub == SUB_S_OUT_CARD) {
        if (auto p = DecodePlay(data, n)) playPlayAnimation(p->type, p->cards.size());
    } else if (sub == SUB_S_GAME_END) {
        const auto& end = model_->lastEnd();
        if (end && end->spring) playAnimation(end->spring == 1 ? CSB_Spring : CSB_CounterSpring, kCentre);
    }
}

// Picks the animation by play type. The card count decides just for the threes, where one type
// covers both short and long plays.
int DDZGameScence::animationOfPlay(uint8_t type, std::size_t count)
{
    switch (type) {
    case TestGame::CT_SINGLE_LINE: return CSB_Straight;
    case TestGame::CT_DOUBLE_LINE: return CSB_Pairs;
    // Threes carrying what they may: a lone three, three with one and three with two stay quiet,
    // longer ones are planes.
    case TestGame::CT_THREE:
    case TestGame::CT_THREE_LINE:
    case TestGame::CT_THREE_TAKE_ONE:
    // Three with one is 4 cards and stays quiet; the same type with 8 cards is two such groups and
    // gets the plane.
    case TestGame::CT_THREE_TAKE_TWO: return count >= 3 && count <= 5 ? CSB_None : CSB_Plane;
    case TestGame::CT_MISSILE_CARD: return CSB_KingBombDDZ;
    default: break;
    }
    // Relies on the bomb types lying next to each other in the enum. The rocket was already
    // answered in the switch.
    if (type >= TestGame::CT_BOMB_SOFT && type <= TestGame::CT_BOMB_LAIZI) return CSB_Bomb;
    return CSB_None;
}

// A bomb or the rocket doubles the multiple, and says so over the table.
void DDZGameScence::playPlayAnimation(uint8_t type, std::size_t count)
{
    playAnimation(animationOfPlay(type, count), kCentre);
    // Relies on the enum order as well: bombs and the rocket come after CT_FOUR_TAKE_TWO, and
    // ordinary plays do not.
    if (type > TestGame::CT_FOUR_TAKE_TWO) MyGameUI::Instance()->Play_Multiple_Animation(animationLayer(), 2, kDoubled);
}

// The clock of the chair to act, thirty seconds a turn; none between hands.
void DDZGameScence::runClock()
{
    const uint16_t c = model_->current();
    // -1 stands for no seat, so no clock runs.
    setWaitTime(model_->gameState() != 0 && c != kNoChair ? model_->viewOfChair(c) : -1, kTurnSeconds);
}

// --- drawing ---

void DDZGameScence::Refresh()
{
    // The choose panel asks about a play the player may still make. Once the turn is over, by a
    // message or by hosting, its question no longer applies.
    if (model_->buttons() != Buttons::Follow && model_->buttons() != Buttons::Lead) CloseOutCardChoosePanel();
    // The live panels below read the model, which knows nothing of the recorded hand.
    if (replay_) {
        drawReplay();
        return;
    }
    show(root_.get(), "BottomBg", true);
    show(root_.get(), "Button_biaoqing", !interactionForbidden());
    show(root_.get(), "Button_GPS", true);
    setJipaiqiState(ruleWord_, model_->gameState() != 0);
    for (int v = 0; v < kSeats; ++v) drawSeat(v);
    if (Node* info = SceneLookups::child(root_.get(), "Panel_Roominfo")) {
        putText(info, "Text_roomNum", roomNumber_ ? "房号: " + std::to_string(roomNumber_) : std::string());
        putText(info, "Text_playcount",
                playTotal_ ? "局数: " + std::to_string(playCount_) + "/" + std::to_string(playTotal_) : std::string());
        putText(info, "Text_beishu", "倍数: " + std::to_string(model_->multiple()));
        // The base score is the highest bid so far, whoever bid last; one while nobody has bid.
        putText(info, "Text_difen", "底分: " + std::to_string(model_->highestBid() ? model_->highestBid() : 1));
        // The bombs of this hand against the room's cap, when it has one.
        const std::string cap = model_->bombCap() ? "/" + std::to_string(model_->bombCap()) : std::string();
        // The count is shown as 0 between hands, although the model keeps the last hand's number
        // until the next deal. With a cap of 3 and two bombs the text ends in "2/3".
        putText(info, "Text_BombNum", "炸弹: " + std::to_string(model_->gameState() != 0 ? model_->bombs() : 0) + cap);
    }
    if (Node* bottom = SceneLookups::descendant(root_.get(), "Node_dipai")) {
        // Face down while the bidding goes on, face up once the landlord has taken them.
        const auto& b = model_->bottom();
        // The bottom is all zeros until a deal or snapshot fills it, so a nonzero first card means
        // there is something to show.
        const bool dealt = model_->gameState() != 0 && b[0] != 0;
        // The model can hold the faces from the deal on, so it is the landlord test that keeps
        // them covered during the bidding.
        if (model_->landlord() != kNoChair && dealt) {
            drawRow(bottom, Cards(b.begin(), b.end()), 0.5f, 80.0f);
        } else {
            bottom->removeAllChildren();
            for (int i = 0; dealt && i < 3; ++i) {
                auto back = sheetFrame(PokerArt::backFrame(PokerArt::CardSize::Small));
                back->setName("Card" + std::to_string(i));
                // Offsets of -80, 0 and 80 centre the three backs on the node.
                back->setPosition(static_cast<float>(i - 1) * 80.0f, 0);
                bottom->addChild(back.get());
            }
        }
    }
    drawButtons();
    // Hosting is offered while a hand is played; a hosted player sees the mark and the way back.
    if (Node* hosted = SceneLookups::child(root_.get(), "Panel_Hosted")) {
        const bool playing = model_->gameState() != 0;
        show(hosted, "Button_Hosted", playing && !model_->hosted());
        show(hosted, "Button_cancelHosted", playing && model_->hosted());
        show(hosted, "Image_hosted", playing && model_->hosted());
    }
}

// Draws one seat from the model and the player list. It runs for each view at every live redraw,
// so what an earlier state showed has to be switched off here as well as switched on.
void DDZGameScence::drawSeat(int view)
{
    const SeatNodes& s = seats_[view];
    if (!s.root) return;
    const uint16_t chair = chairOfView(view);
    const GamePlayer* p = getPlayerByChairID(chair);
    const bool playing = model_->gameState() != 0;
    if (s.head) {
        // A seat whose player has left stays visible during a hand, because its cards and count
        // still matter.
        s.head->setVisible(p != nullptr || playing);
        putText(s.head, "Name", p ? p->GetNickName() : std::string());
        putText(s.head, "GoldTxt", std::to_string(chair < kSeats ? model_->totals()[chair] : 0));
        // The kNoChair test keeps a seat without a chair from matching a landlord who is not known
        // yet.
        const bool landlord = playing && model_->landlord() == chair && chair != kNoChair;
        show(s.head, "Dizhu", landlord);
        sway(SceneLookups::child(s.head, "Dizhu"), landlord);
        if (view != 0) {
            show(s.head, "CountBg", playing);
            putText(s.head, "CardCount", std::to_string(model_->cardCount(chair)));
            const int left = model_->cardCount(chair);
            setAlarm(s.head, kAlarmAt, playing && left >= 1 && left <= kAlarmCards);
        }
    }
    // Ready marks wait until the result panel is gone.
    if (s.ready) s.ready->setVisible(!playing && p && p->GetUserStatus() == kit::US_READY && !(result_ && result_->isVisible()));
    if (view == 0) {
        // A hand that changed while it was being dealt (the bottom cards) is shown as it is now.
        if (dealing() && model_->hand() != dealtHand()) finishDeal();
        // While the deal runs, the animation owns this row and a redraw would cut it short.
        if (!dealing()) drawHand(s.hand, model_->hand());
    }
    // Clears cards a replay may have left; live opponents' hands are not shown.
    if (s.recordHand) s.recordHand->removeAllChildren();
    const SeatPlay& play = model_->lastPlayOf(chair);
    // Between hands an empty row is drawn, which clears the last plays even though the model still
    // holds them.
    drawRow(s.out, playing ? play.cards : Cards{}, outAnchor(view));
    if (s.state) {
        std::string word;
        if (playing && model_->passedOf(chair)) word = "不出";
        s.state->setString(word);
        s.state->setVisible(!word.empty());
    }
}

// Translates an answer into the node to show. No bid is tested first because it means the same in
// both kinds of bidding. When robbing is in use, any value that is neither of the two rob answers
// counts as a call; in bidding by points a value outside 1 to 3 has no mark and gives null.
const char* DDZGameScence::bidMarkName(uint8_t bid, bool callRob)
{
    if (bid == kNoBid) return "Image_bujiao";
    if (callRob) return bid == kRobbed ? "Image_qiangdizhu" : bid == kNotRobbed ? "Image_buqiang" : "Image_jiaodizhu";
    if (bid >= 1 && bid <= 3) return kBidMarks[bid];
    return nullptr;
}

// A seat's answer stands beside it for a moment, with its spoken word; the next answer of the same
// seat replaces it.
void DDZGameScence::showBidMark(uint16_t chair, uint8_t bid)
{
    const int view = model_->viewOfChair(chair);
    Node* seat = view >= 0 && view < kSeats ? seats_[view].root : nullptr;
    if (!seat) return;
    // Takes away the seat's earlier mark and its timer first, so that two answers never stand on
    // top of each other.
    hideBidMark(chair);
    const char* name = bidMarkName(bid, model_->callRob());
    // Only bidding by points is spoken here. No bid arrives as 255 and is looked up as 0.
    if (!model_->callRob()) sound(PokerSoundPaths::kScore, bid == kNoBid ? 0 : bid);
    if (Node* m = name ? SceneLookups::child(seat, name) : nullptr)
        MyGameUI::Instance()->PlayDelayDisappearAnimation(m, kBidMarkSeconds, nullptr, kBidMarkKey);
}

void DDZGameScence::hideBidMark(uint16_t chair)
{
    const int view = model_->viewOfChair(chair);
    Node* seat = view >= 0 && view < kSeats ? seats_[view].root : nullptr;
    for (const char* n : kBidMarks)
        if (Node* m = seat ? SceneLookups::child(seat, n) : nullptr) {
            // The timer has to go together with the mark, or it could still fire later and hide a
            // newer answer shown on the same node.
            m->unschedule(kBidMarkKey);
            m->setVisible(false);
        }
}

// Clears all seats directly and without going through chairs, so it works whatever the local chair
// is.
void DDZGameScence::hideBidMarks()
{
    for (const SeatNodes& st : seats_)
        for (const char* n : kBidMarks)
            if (Node* m = st.root ? SceneLookups::child(st.root, n) : nullptr) {
                m->unschedule(kBidMarkKey);
                m->setVisible(false);
            }
}

// The landlord's mark sways at its seat for as long as it is shown; a mark taken away stands still
// and upright again.
void DDZGameScence::sway(Node* mark, bool on)
{
    if (!mark) return;
    // The running action is found by its tag. Since sway() is called on every redraw, this test
    // keeps the movement from starting over each time.
    const bool swaying = mark->getActionByTag(kSwayTag) != nullptr;
    if (on == swaying) return;
    if (!on) {
        mark->stopActionByTag(kSwayTag);
        // Stopping leaves the mark at whatever angle it had reached.
        mark->setRotation(0);
        return;
    }
    auto timeline = engine::SceneReader::instance().loadTimeline(kSwayFile);
    if (!timeline) return;
    // The tag must be set, or the next call would not find the action and would start a second
    // one.
    timeline->setTag(kSwayTag);
    mark->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
}

// Hides everything and then shows what the present state allows, so a button left from an earlier
// state cannot remain.
void DDZGameScence::drawButtons()
{
    hideActionButtons();
    const Buttons b = model_->buttons();
    // A changed state means a new decision, so the cards picked for an earlier lead are forgotten.
    // A plain redraw in the same state keeps them.
    if (b != drawnButtons_) {
        leadTarget_.clear();
        drawnButtons_ = b;
    }
    Node* panel = SceneLookups::child(root_.get(), "Panel_private");
    switch (b) {
    case Buttons::Bidding:
        show(panel, "Button_bujiao", true);
        // After a bid of 1, just 2 and 3 are left to choose. The model applies the same limit to
        // the press itself.
        show(panel, "Button_1Fen", model_->highestBid() < 1);
        show(panel, "Button_2Fen", model_->highestBid() < 2);
        show(panel, "Button_3Fen", model_->highestBid() < 3);
        break;
    case Buttons::Call:
        show(panel, "Button_jiaodizhu", true);
        show(panel, "Button_bujiao", true);
        break;
    case Buttons::Rob:
        show(panel, "Button_qiangdizhu", true);
        show(panel, "Button_buqiangdizhu", true);
        break;
    case Buttons::Follow:
        for (const char* n : {"Button_buchu", "Button_tishi", "Button_chupai"}) show(panel, n, true);
        break;
    case Buttons::CannotBeat:
        show(panel, "Button_yaobuqi", true);
        show(panel, "Image_Tishi_1", true);
        break;
    case Buttons::Lead: show(panel, "Button_chupai1", true); break;
    default: break;
    }
}

// A swipe over five or more cards that make no play keeps only the longest straight among them.
void DDZGameScence::onSwipe(std::size_t touched)
{
    // Five cards is the shortest selection this narrowing looks at; smaller swipes stay as the
    // player made them.
    if (touched < 5) return;
    Cards sel = selectedCards();
    // The count is passed on in one byte and the logic works on hands of limited size, so the list
    // is cut before it is used.
    if (sel.size() > static_cast<std::size_t>(kMaxCards)) sel.resize(kMaxCards);
    // The swipe already makes a play and is left as it is.
    if (logic_.GetCardType(sel.data(), static_cast<uint8_t>(sel.size())) != 0) return;
    TestGame::tagOutCardResult r{};
    if (logic_.SearchMaxLongCard(sel.data(), static_cast<uint8_t>(sel.size()), r) && r.cbCount)
        selectCards(Cards(r.cbCards, r.cbCards + std::min<int>(r.cbCount, kMaxCards)));
}

// --- presses ---

void DDZGameScence::pressBid(uint8_t bid)
{
    model_->Bid(bid);
    Refresh();
}

// The raised cards are put down only if the pass really went out.
void DDZGameScence::pressPass()
{
    if (model_->PassTurn()) clearSelection();
    Refresh();
}

// Selects the hinted cards without a redraw, as a hint changes neither the table nor the buttons.
// If there is none, the player's selection stays.
void DDZGameScence::pressHint()
{
    const Cards c = model_->Hint();
    if (!c.empty()) selectCards(c);
}

// Sends the raised cards through the model and reacts to its three answers: sent, several readings
// to choose from, or refused.
void DDZGameScence::pressPlay()
{
    const Cards sel = selectedCards();
    switch (model_->Play(sel)) {
    case DDZTableModel::PlayResult::Sent: break;
    // Several readings of a wild-card play: the player picks one on the choose panel.
    case DDZTableModel::PlayResult::Choose:
        // The choice is made in the callback, after this method has returned. If the panel cannot
        // be opened, the first reading is taken so that the turn does not hang.
        if (!creatOutCardChoosePanel(model_->readings(), false, [this](std::size_t i) {
                model_->Choose(i);
                clearSelection();
                Refresh();
            }))
            model_->Choose(0);
        break;
    case DDZTableModel::PlayResult::Refused:
        clearSelection();
        leadTarget_.clear();
        // This redraw hides all tips, so it must come before the tip is shown. The early return
        // avoids the redraw at the end, which would hide it again.
        Refresh();
        // The player learns why nothing went out; the next change of the table takes the tip away.
        show(SceneLookups::child(root_.get(), "Panel_private"), "Image_Tishi_2", true);
        return;
    }
    Refresh();
}

// --- the round result and the room end ---

void DDZGameScence::scheduleResult()
{
    // Set from now until the panel opens, so that neither the ready button nor the automatic
    // player acts during the delay.
    resultPending_ = true;
    show(root_.get(), "Button_ready", false);
    // The key is what lets closeResult() cancel the waiting result.
    scheduleOnce([this](float) { showResult(); }, "DDZ result", kResultDelay);
}

// Fills the result panel from the last hand's record. The panel is loaded once and reused, so each
// text and mark has to be set again for every hand.
void DDZGameScence::showResult()
{
    resultPending_ = false;
    const auto& end = model_->lastEnd();
    if (!end) return;
    if (!result_) {
        result_ = engine::SceneReader::instance().load(kResultFile);
        addChild(result_.get(), 50);
        onClick(result_.get(), "Button_Continue", [this] {
            // Closed before the ready goes out, so the result of the old hand is gone when the
            // next deal can arrive.
            closeResult();
            sendReady();
            Refresh();
        });
        onClick(result_.get(), "Button_GameEnd", [this] {
            closeResult();
            showRoomEnd();
        });
        onClick(result_.get(), "Button_fenxiang", [this] { showSharePanel([this](int t) { shareRoom(t); }); });
    }
    const uint16_t me = model_->localChair();
    // Without a valid local chair the score counts as 0, which reads as a win in the title.
    const int64_t mine = me < kSeats ? end->scores[me] : 0;
    putText(result_.get(), "Text_title", mine >= 0 ? "胜利" : "失败");
    // The base score is the winning bid (one when the hand was played without one).
    const int base = model_->highestBid() ? model_->highestBid() : 1;
    for (int v = 0; v < kSeats; ++v) {
        Node* row = SceneLookups::descendant(result_.get(), "Player" + std::to_string(v));
        if (!row) continue;
        const uint16_t chair = chairOfView(v);
        row->setVisible(chair < kSeats);
        if (chair >= kSeats) continue;
        const GamePlayer* p = getPlayerByChairID(chair);
        putText(row, "Text_name", p ? p->GetNickName() : std::string());
        putText(row, "Text_fen", signedScore(end->scores[chair]));
        putText(row, "Text_difen", std::to_string(base));
        putText(row, "Text_beishu", "x" + std::to_string(end->multiple));
        // A winner's row reads in yellow, the others in white.
        const engine::Color4B colour = end->scores[chair] > 0 ? kWinColour : kRowColour;
        for (const char* n : {"Text_name", "Text_difen", "Text_beishu", "Text_fen"})
            if (auto* t = SceneLookups::child<Text>(row, n)) t->setTextColor(colour);
        show(row, "Dizhu", chair == model_->landlord());
        drawRow(SceneLookups::child(row, "CardNode"), end->left[chair], 0.0f);
    }
    show(result_.get(), "Image_chuntian", end->spring == 1);
    show(result_.get(), "Image_fanchuntian", end->spring == 2);
    putText(result_.get(), "Text_info", "倍数: " + std::to_string(end->multiple));
    // The room may have ended during the delay. Then the panel leads on to the room end and offers
    // no further hand.
    const bool roomOver = roomEndInfo_.has_value();
    show(result_.get(), "Button_Continue", !roomOver);
    show(result_.get(), "Button_GameEnd", roomOver);
    result_->setVisible(true);
    // Runs after the panel is visible, because the ready marks are hidden by that test.
    Refresh();
}

// Also cancels a result that is still waiting, so a call before it has opened is enough to prevent
// it.
void DDZGameScence::closeResult()
{
    unschedule("DDZ result");
    resultPending_ = false;
    if (result_) result_->setVisible(false);
}

void DDZGameScence::OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info)
{
    if (!info) return;
    roomNumber_ = info->dwRoomNum;
    roomCreator_ = info->dwCreateUserID;
    roomInfo_ = *info;
    // Kept for the room end, where the seats are looked up by these user numbers.
    roomUsers_ = info->kUserID;
    playCount_ = info->dwPlayCout;
    playTotal_ = info->dwPlayTotal;
    // The rule word is the room's; a hand under way keeps the one it was dealt with.
    ruleWord_ = info->bGameRuleIdex;
    setTalkRule(ruleWord_);
    // A room keeps its rule word, and its first deal may start before the room information arrives:
    // read it whenever it comes, or the first hand is judged by the default rules.
    model_->SetRule(ruleWord_);
    Refresh();
}

void DDZGameScence::OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info)
{
    if (!info) return;
    removemPrivateDismissPlaneNode();
    roomEndInfo_ = *info;
    // Worked out when the end arrives and kept, since the panel may open much later, after the
    // last result has been closed.
    roomEndSeats_ = seatsAtRoomEnd(kSeats, roomUsers_);
    // The last hand's result comes first: its button then leads to the room end.
    if (resultPending_ || (result_ && result_->isVisible())) {
        // A result still waiting may have no panel yet. showResult() then finds roomEndInfo_ set
        // and chooses the right button itself.
        if (result_) {
            show(result_.get(), "Button_Continue", false);
            show(result_.get(), "Button_GameEnd", true);
        }
        return;
    }
    showRoomEnd();
}

// Can be reached from the end message or from the result's button. Without an end record there is
// nothing to show.
void DDZGameScence::showRoomEnd()
{
    if (!roomEndInfo_) return;
    if (!roomEnd_) {
        roomEnd_ = engine::SceneReader::instance().load(kRoomEndFile);
        addChild(roomEnd_.get(), 60);
        onClick(roomEnd_.get(), "Button_GameExit", [this] {
            roomEnd_->setVisible(false);
            ExitGame();
        });
        onClick(roomEnd_.get(), "Button_fenxiang", [this] { showSharePanel([this](int t) { shareRoom(t); }); });
    }
    show(root_.get(), "Button_ready", false);
    roomEnd_->setVisible(true);
    putText(roomEnd_.get(), "Text_roomNum", std::to_string(roomNumber_));
    putText(roomEnd_.get(), "Text_date", UserInfo::Instance()->printTime());
    // Totals only from a record that has one for each of the three seats; any other shows none.
    const auto& totals = roomEndInfo_->kPlayerScore;
    const bool whole = totals.size() == static_cast<std::size_t>(kSeats);
    int bestView = -1;
    double best = 0;
    for (int v = 0; whole && v < kSeats; ++v) {
        const uint16_t c = chairOfView(v);
        // The best total starts at 0, so a player has to be above zero to be marked. On equal
        // totals the first view keeps the mark: with 10, 10 and -20 just one of the two is marked.
        if (c < kSeats && totals[c] > best) best = totals[c], bestView = v;
    }
    for (int v = 0; v < kSeats; ++v) {
        Node* row = SceneLookups::descendant(roomEnd_.get(), "Row" + std::to_string(v));
        if (!row) continue;
        const uint16_t c = chairOfView(v);
        // A chair without an entry gets an empty record, which blanks the name and number left in
        // a reused row.
        const SeatAtRoomEnd who = c < roomEndSeats_.size() ? roomEndSeats_[c] : SeatAtRoomEnd{};
        putText(row, "Name", who.name);
        putText(row, "ID", who.userId ? "ID: " + std::to_string(who.userId) : std::string());
        putText(row, "TotalScore", whole && c < kSeats ? (totals[c] > 0 ? "+" : "") + scoreText(totals[c]) : std::string());
        // The zero test keeps an empty seat from matching a creator number that is also zero.
        show(row, "FangZhu", who.userId != 0 && who.userId == roomCreator_);
        show(row, "DaYingJia", v == bestView);
    }
}

// --- the replay ---

bool DDZGameScence::StartRecord(datastream& stream)
{
    auto replay = std::make_unique<DDZReplay>();
    // The replay is built aside and takes over only after it has read the record, so a bad one
    // leaves the table as it was.
    if (!replay->Start(stream, QX::GameScreens::get().recordUserId())) {
        engine::log("DDZGameScence::StartRecord: not a hand of three players");
        return false;
    }
    closeResult();
    finishDeal();
    if (roomEnd_) roomEnd_->setVisible(false);
    // Has to be in place before the steps begin, as restartRecordSteps() and nextRecordStep() use
    // it without a null test.
    replay_ = std::move(replay);
    return beginRecord();
}

void DDZGameScence::restartRecordSteps()
{
    replay_->Restart();
    // Live play and the replay share the logic, so the recorded hand's wild card has to be set
    // before its steps.
    logic_.SetLaiZiCard(replay_->record().wild);
}

// Advances one step and plays its sound and animation. False means the record has no further step.
// A step of kind 2 is a pass and has no cards to announce.
bool DDZGameScence::nextRecordStep()
{
    if (!replay_->Next()) return false;
    if (const DDZRecordOperateResult* st = replay_->lastStep()) {
        if (st->kind == 2) sound(PokerSoundPaths::kPass);
        else playPlayAnimation(st->type, st->cards.size());
        if (st->kind != 2 && (!st->shown.empty() || !st->cards.empty())) {
            // If the record has no separate reading, the cards as played are used for the sound.
            const Cards& shown = st->shown.empty() ? st->cards : st->shown;
            const uint8_t face = shown.front() & 0x0F;
            // The rocket is tested before the open-ended bomb comparison so that it gets its own
            // sound.
            if (st->type == TestGame::CT_SINGLE) sound(PokerSoundPaths::kSingle, shown.front() == 0x4F ? 15 : shown.front() == 0x4E ? 14 : face);
            else if (st->type == TestGame::CT_DOUBLE) sound(PokerSoundPaths::kPair, face);
            else if (st->type == TestGame::CT_MISSILE_CARD) sound(PokerSoundPaths::kKingBomb);
            else if (st->type >= TestGame::CT_BOMB_SOFT) sound(PokerSoundPaths::kBomb);
        }
    }
    return true;
}

// Without a replay the progress reads as complete.
int DDZGameScence::recordPercent() const { return replay_ ? replay_->percent() : 100; }

// Draws the recorded hand with the same seat nodes as the live table. Everything that belongs to
// live play is switched off first, because Refresh() returns before its own handling of these
// nodes.
void DDZGameScence::drawReplay()
{
    hideActionButtons();
    show(root_.get(), "Button_ready", false);
    show(root_.get(), "BottomBg", false);
    show(root_.get(), "Button_biaoqing", false);
    show(root_.get(), "Button_GPS", false);
    if (gpsPanel()) gpsPanel()->setVisible(false);
    setJipaiqiState(0, false);
    for (const char* n : {"Button_Hosted", "Button_cancelHosted", "Image_hosted"}) show(root_.get(), n, false);
    if (Node* info = SceneLookups::child(root_.get(), "Panel_Roominfo")) {
        putText(info, "Text_roomNum", std::string());
        putText(info, "Text_playcount", std::string());
        putText(info, "Text_beishu", std::string());
        putText(info, "Text_difen", std::string());
        putText(info, "Text_BombNum", std::string());
    }
    const DDZGameRecord& r = replay_->record();
    for (int v = 0; v < kSeats; ++v) {
        const SeatNodes& s = seats_[v];
        if (!s.root) continue;
        // The replay has its own order of seats, which does not depend on the local chair of the
        // live table.
        const uint16_t chair = replay_->chairOfView(v);
        const DDZGameRecordPlayer& p = r.players[chair];
        if (s.head) {
            s.head->setVisible(true);
            putText(s.head, "Name", utility::a_u8(p.name));
            putText(s.head, "GoldTxt", "0");
            show(s.head, "Dizhu", chair == r.landlord);
            sway(SceneLookups::child(s.head, "Dizhu"), chair == r.landlord);
            if (v != 0) {
                show(s.head, "CountBg", true);
                putText(s.head, "CardCount", std::to_string(replay_->hand(chair).size()));
            }
        }
        if (s.ready) s.ready->setVisible(false);
        // All three hands lie open. The right seat's row ends at its node and the left seat's
        // starts there, closely spaced to fit a full hand.
        if (v == 0) drawHand(s.hand, replay_->hand(chair));
        else drawRow(s.recordHand, replay_->hand(chair), v == 1 ? 1.0f : 0.0f, 22.0f);
        drawRow(s.out, replay_->lastPlay(chair).shown, outAnchor(v));
        if (s.state) {
            s.state->setString(replay_->passed(chair) ? "不出" : "");
            s.state->setVisible(replay_->passed(chair));
        }
    }
}

// The replay goes first, so that later redraws show the live table again. Entering the room with
// rule word 0 empties the model and also clears the wild card the replay left in the logic.
void DDZGameScence::Button_GameRecordExit()
{
    replay_.reset();
    setHandListens(true);
    model_->EnterRoom(0);
    TestGameScene::Button_GameRecordExit();
}

// --- sharing ---

TestGame::ShareText DDZGameScence::shareText(const CMD_GF_Private_Room_Info& info, int seated) const
{
    TestGame::ShareRoom room;
    room.roomNumber = info.dwRoomNum;
    room.payType = info.cbPayType;
    room.roundIndex = info.cbByte0;
    room.rule = info.bGameRuleIdex;
    // The share text uses the same base score as the table: the highest bid, or 1 while there is
    // none.
    room.baseScore = model_->highestBid() ? model_->highestBid() : 1;
    // Limits the number to the seats of the table, so the text cannot name more players than fit.
    room.seated = std::clamp(seated, 0, kSeats);
    const TestGame::TextOf text = [](const std::string& key) { return ScriptData::Instance()->getString(key); };
    return TestGame::DDZShareText(room, text);
}

void DDZGameScence::WeiXinShare(const CMD_GF_Private_Room_Info& info, int seated, int target)
{
    const TestGame::ShareText s = shareText(info, seated);
    shareInvitation(info.dwRoomNum, s.title, s.body, target);
}

void DDZGameScence::shareRoom(int target) { WeiXinShare(roomInfo_, seatedCount(), target); }

// Builds the text from the stored room information. A replay has no room to invite to and gives an
// empty text.
std::string DDZGameScence::roomCopyText() const
{
    if (replay_) return {};
    const TestGame::ShareText s = shareText(roomInfo_, seatedCount());
    return copyText(s.title, s.body);
}

// --- the headless player ---

Node* DDZGameScence::NextPressNode()
{
    // Names the one node to press next, with whatever covers the table coming first: the choose
    // panel, then the result, then the ready button, then the turn itself. Null means to wait.
    if (replay_ || roomEndShown() || resultPending_) return nullptr;
    if (choosePanelShown()) return chooseRow(0);
    if (result_ && result_->isVisible())
        return roomEndInfo_ ? shownNode(result_.get(), "Button_GameEnd") : shownNode(result_.get(), "Button_Continue");
    if (Node* ready = visibleButton("Button_ready")) return ready;
    switch (model_->buttons()) {
    case Buttons::Bidding:
        // One point when nobody has bid, else none: the bidding always ends.
        return model_->highestBid() == 0 ? visibleButton("Button_1Fen") : visibleButton("Button_bujiao");
    // The first chance calls, every rob is declined: the bidding always ends.
    case Buttons::Call: return visibleButton("Button_jiaodizhu");
    case Buttons::Rob: return visibleButton("Button_buqiangdizhu");
    case Buttons::CannotBeat: return visibleButton("Button_yaobuqi");
    case Buttons::Follow:
        // Takes two calls: the first finds nothing selected and presses the hint, the next finds
        // the hinted cards raised and plays them.
        return selectedCards().empty() ? visibleButton("Button_tishi") : visibleButton("Button_chupai");
    case Buttons::Lead: {
        // The lead has no hint button: the cards a hint would pick are tapped one by one, once
        // the deal has settled and the row takes touches.
        if (dealing()) return nullptr;
        // The cards are picked once and kept over the following calls, since a lead takes several
        // presses. A refused play or a change of button state clears them.
        if (leadTarget_.empty()) {
            // What beats "nothing" first: the search's smallest lead.
            Cards hand = model_->hand();
            TestGame::tagOutCardResult r{};
            if (!hand.empty() &&
                logic_.SearchOutCard(hand.data(), static_cast<uint8_t>(hand.size()), nullptr, 0, TestGame::CT_SINGLE, 0, r) &&
                r.cbCount)
                leadTarget_.assign(r.cbCards, r.cbCards + r.cbCount);
            else if (!hand.empty())
                leadTarget_ = {hand.back()};
        }
        const auto& nodes = handTouches();
        const Cards hand = model_->hand();
        Cards want = leadTarget_;
        // Finds the first card whose raised state is not the wanted one. If card 3 is raised and
        // only card 16 is wanted, the first call returns 3, the second 16, and the third finds
        // nothing to change and presses play.
        for (std::size_t i = 0; i < nodes.size() && i < hand.size(); ++i) {
            auto it = std::find(want.begin(), want.end(), hand[i]);
            const bool wanted = it != want.end();
            // Each wanted card is used up by one match, so of two equal cards in the hand just one
            // is raised when one is wanted.
            if (wanted) want.erase(it);
            if (wanted != isSelected(i)) return nodes[i];
        }
        return visibleButton("Button_chupai1");
    }
    default: return nullptr;
    }
}

}  // namespace DDZ
