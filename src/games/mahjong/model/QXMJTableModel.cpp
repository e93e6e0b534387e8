/*
 * Decoded server messages and snapshots change the table here, and the local player's presses go
 * out as commands. OnGameMessage() and OnSceneMessage() decode a record and hand it to a handler,
 * which updates the seats, the turn (current_, drawing_) and the offer, then queues cues for the
 * scene. Handlers that open a turn go through setCurrentPlayer() or setCurrentPlayerGang(), which
 * also plan the automatic step that RunAuto() carries out later. A sent discard does not touch the
 * hand; the tile leaves it when the server's out-card message arrives. EnterRoom() has to come
 * first, because it sets the seat count that decoding and chair mapping use.
 */
#include "games/mahjong/model/QXMJTableModel.h"

#include <algorithm>

namespace QXMJ {

// The sender must hold a callable: the actions invoke it without a test, and an empty
// std::function throws.
QXMJTableModel::QXMJTableModel(Sender sender) : send_(std::move(sender)) {}

// Seats are stored by view, not by chair. Two players sit at views 0 and 2, three at 0, 1 and 3.
// emplace() replaces a seat left from an earlier room with a new one, and a kind without a seat
// count gets kMaxChairs.
void QXMJTableModel::EnterRoom(uint16_t kind, uint32_t ruleWord)
{
    kind_ = kind;
    seats_ = SeatsOfKind(kind);
    if (seats_ == 0) seats_ = kMaxChairs;
    ruleWord_ = ruleWord;
    lastDeal_ = false;
    played_ = total_ = 0;
    for (int v = 0; v < kMaxChairs; ++v) {
        const bool used = seats_ == 4 || (seats_ == 2 && (v == 0 || v == 2)) || (seats_ == 3 && v != 2);
        if (used) {
            seatsByView_[v].emplace();
            seatsByView_[v]->setTilesKnown(v == 0);
        } else {
            seatsByView_[v].reset();
        }
    }
    defaultState();
}

void QXMJTableModel::SetRoomProgress(uint32_t played, uint32_t total)
{
    played_ = played;
    total_ = total;
}

// No seat moves here: the seats stay at their views, and only the mapping from chair to view
// changes.
void QXMJTableModel::SetLocalChair(uint16_t chair)
{
    localChair_ = CheckedChair(chair, seats_);
}

// Views count against the chair order. With four seats and local chair 1, chair 0 gives (1 - 0 +
// 4) % 4 = 1 and chair 2 gives 3. With three seats and local chair 0, chair 1 gives 2, which
// becomes view 3 because view 2 is not used.
int QXMJTableModel::viewOfChair(uint16_t chair) const
{
    if (chair >= seats_) return -1;
    if (localChair_ == kInvalidChair) return 0;
    const int l = localChair_, c = chair;
    switch (seats_) {
    case 2: return c == l ? 0 : 2;
    case 3: {
        const int v = (l - c + 3) % 3;
        return v == 2 ? 3 : v;
    }
    default: return (l - c + 4) % 4;
    }
}

// Searches with viewOfChair(), so the two mappings cannot disagree. Before seating, every valid
// chair maps to view 0, so that view answers chair 0 and the others have none.
uint16_t QXMJTableModel::chairOfView(int view) const
{
    if (localChair_ == kInvalidChair) return view == 0 ? 0 : kInvalidChair;
    for (uint16_t c = 0; c < seats_; ++c)
        if (viewOfChair(c) == view) return c;
    return kInvalidChair;
}

QXMJSeatModel* QXMJTableModel::seatOfView(int view)
{
    if (view < 0 || view >= kMaxChairs || !seatsByView_[view]) return nullptr;
    return &*seatsByView_[view];
}

const QXMJSeatModel* QXMJTableModel::seatOfView(int view) const
{
    if (view < 0 || view >= kMaxChairs || !seatsByView_[view]) return nullptr;
    return &*seatsByView_[view];
}

QXMJSeatModel* QXMJTableModel::seatOfChair(uint16_t chair)
{
    return seatOfView(viewOfChair(chair));
}

// The pointer leads into tingData_, so it must not be kept past the next message or reset. Tile 0
// is refused first, so that a zero entry in the candidates cannot match.
const Tiles34* QXMJTableModel::waitsAfterDiscarding(uint8_t tile) const
{
    if (!tingData_ || tile == 0) return nullptr;
    for (int i = 0; i < kMaxHand; ++i)
        if (tingData_->discards[i] == tile) return &tingData_->waits[i];
    return nullptr;
}

bool QXMJTableModel::isReadyDiscard(uint8_t tile) const
{
    if (tile == 0) return false;
    if (waitsAfterDiscarding(tile)) return true;
    return tingTest_ && std::find(tingTest_->begin(), tingTest_->end(), tile) != tingTest_->end();
}

// The swap empties the queue while handing it over, so each cue is delivered once and in the order
// it was queued.
std::vector<TableCue> QXMJTableModel::TakeCues()
{
    std::vector<TableCue> out;
    out.swap(cues_);
    return out;
}

// Clears what belongs to one deal. The banker, laizi, pizi, gang tiles, wall and dice keep their
// old values; OnSubGameStart() and OnPlayScence() set them right after calling this.
void QXMJTableModel::defaultState()
{
    lastTile_ = false;
    ready_ = false;
    waits_ = {};
    tingData_.reset();
    tingTest_.reset();
    discardPending_ = false;
    autoPlay_ = false;
    localTrustee_ = false;
    state_ = GameState::Free;
    offer_ = {};
    current_ = kInvalidChair;
    drawing_ = kInvalidChair;
    pending_ = {};
    for (auto& s : seatsByView_)
        if (s) s->defaultState();
}

// Special gang tiles, in this order: outside Yangxin the red dragon and, with its rule, the green
// one; the pizi where its rule asks and the kind is not Daye; the laizi once it is known.
void QXMJTableModel::rebuildGangTiles()
{
    // Starting from empty lets a laizi announced in mid-deal be added without duplicates. For
    // example, outside Yangxin and Daye with rules 2 and 3, pizi 0x11 and laizi 0x12 give 0x35,
    // 0x36, 0x11, 0x12.
    gangTiles_.clear();
    if (!isYangXin()) {
        gangTiles_.push_back(0x35);
        if (hasRule(2)) gangTiles_.push_back(0x36);
    }
    if (hasRule(3) && !isDaye() && pizi_ != 0) gangTiles_.push_back(pizi_);
    if (laizi_ != 0) gangTiles_.push_back(laizi_);
}

// Each seat keeps its own copy of the gang tiles, so this must follow every rebuildGangTiles() and
// come before a seat is asked isInGangPai().
void QXMJTableModel::giveSeatsTheRules()
{
    for (auto& s : seatsByView_) {
        if (!s) continue;
        s->setVtGangPai(gangTiles_);
        s->setPiaiPaiAndLaiziPai(pizi_, laizi_);
    }
}

void QXMJTableModel::clearClock()
{
    pending_ = {};
}

void QXMJTableModel::autoOff()
{
    autoPlay_ = false;
    pending_ = {};
}

// Opens a turn or an offer for a chair. An invalid chair only cancels the planned step and leaves
// the turn and the offer as they were. Other players' turns end after current_ is set, since only
// the local player gets an offer or automatic play.
void QXMJTableModel::setCurrentPlayer(uint16_t chair, uint32_t mask, uint8_t tile, OfferSource source)
{
    pending_ = {};
    if (chair == kInvalidChair) return;
    current_ = chair;
    offer_ = {};
    QXMJSeatModel* seat = seatOfChair(chair);
    // The last test is needed because an unseated player has every chair mapped to view 0, where
    // any chair would pass for the local one.
    if (seat == nullptr || seat != localSeat() || localChair_ == kInvalidChair) return;
    if (mask != 0) {
        // A hand of nothing but laizi in a luan room must take the hu it is offered on its own turn.
        const bool passAllowed = source == OfferSource::OthersDiscard ||
                                 !(isYangXinLuan() && (mask & WIK_CHI_HU) && seat->isAllNaiziPai());
        offer_ = QXMJOffer::Plain(mask, tile, source, passAllowed, laizi_);
    }
    // Planned even when the mask is 0, because automatic play still has to throw a tile on a turn
    // that offers nothing.
    planAuto(mask, tile, false);
}

// The variant for messages that carry gang candidates. The candidates are used only when the mask
// has WIK_GANG; otherwise the offer is a plain one on the own turn that may always be passed.
void QXMJTableModel::setCurrentPlayerGang(uint16_t chair, uint32_t mask, uint8_t tile, const GangCandidates& gangs)
{
    pending_ = {};
    if (chair == kInvalidChair) return;
    current_ = chair;
    offer_ = {};
    QXMJSeatModel* seat = seatOfChair(chair);
    if (seat == nullptr || seat != localSeat() || localChair_ == kInvalidChair) return;
    if (mask & WIK_GANG)
        offer_ = QXMJOffer::Gang(mask, tile, gangs);
    else if (mask != 0)
        offer_ = QXMJOffer::Plain(mask, tile, OfferSource::OwnTurn, true, laizi_);
    planAuto(mask, tile, true);
}

// Automatic play takes every hu it is offered and otherwise plays on, but never throws the laizi
// away and never decides a gang for the player.
void QXMJTableModel::planAuto(uint32_t mask, uint8_t tile, bool gangList)
{
    if (!autoPlay_ || current_ != localChair_) return;
    // Hu is tested before the laizi and gang exits, so a winning laizi draw is still taken. Hiding
    // the offer makes Operate() refuse a press during the delay.
    if (mask & kHuMask) {
        offer_.shown = false;
        pending_ = {AutoAction::Hu, gangList ? 2.0 : 1.0};
        return;
    }
    // The second test matters while the laizi is unknown: tile 0, as passed after an operation,
    // would otherwise equal laizi_ 0 and stop the step.
    if (tile == laizi_ && laizi_ != 0) return;
    if (gangList && (mask & WIK_GANG)) return;
    pending_ = {AutoAction::Step, 1.0};
}

// Carries out a planned step when the timer fires. The plan is cleared first so that it runs once,
// and the conditions are tested again because the switch or the turn may have changed during the
// delay.
void QXMJTableModel::RunAuto(AutoAction action)
{
    pending_ = {};
    if (!autoPlay_ || localChair_ == kInvalidChair) return;
    if (action == AutoAction::Hu) {
        sendOperate({WIK_CHI_HU, 0});
        return;
    }
    if (action != AutoAction::Step || current_ != localChair_) return;
    if (!offer_.shown) {
        QXMJSeatModel* seat = localSeat();
        const uint8_t tile = seat ? seat->getNewInCard() : 0;
        // planAuto() may have been given tile 0, so the laizi test is repeated on the tile that
        // would really be thrown, the last one in the hand.
        if (tile == 0 || tile == laizi_) return;
        if (seat->isInGangPai(tile)) discardPending_ = true;
        current_ = drawing_ = kInvalidChair;
        send_(SUB_C_OUT_CARD, EncodeOutCard(tile));
        return;
    }
    // A step can meet a hu offer when SetAutoPlay() runs it directly on an offer that is already
    // open, without planAuto() choosing the Hu action.
    sendOperate(offer_.hu ? OperateCommand{WIK_CHI_HU, 0} : OperateCommand{WIK_NULL, 0});
}

// An offer that can be passed or cancelled has to be answered before a tile may be thrown.
bool QXMJTableModel::CanTouchHand() const
{
    if (offer_.shown && (offer_.pass || offer_.liangCancel)) return false;
    if (state_ != GameState::Playing || autoPlay_ || lastTile_ || discardPending_) return false;
    if (localChair_ == kInvalidChair) return false;
    // Either field is enough: after a snapshot, for instance, only current_ names the local chair,
    // since drawing_ was reset.
    return drawing_ == localChair_ || current_ == localChair_;
}

bool QXMJTableModel::Discard(uint8_t tile)
{
    if (!CanTouchHand() || tile == 0) return false;
    QXMJSeatModel* seat = localSeat();
    if (seat == nullptr) return false;
    const auto hand = seat->hand();
    if (std::find(hand.begin(), hand.end(), tile) == hand.end()) return false;
    if (seat->isInGangPai(tile)) {
        if (isYangXinLuan()) return false;
        // Locks the hand until the server answers. An out-card, send-card, operate-result or
        // tian-hu message lifts the lock, and so does a reset.
        discardPending_ = true;
    }
    // Giving up the turn before sending makes a second quick press fail in CanTouchHand(), so one
    // turn sends one discard.
    current_ = drawing_ = kInvalidChair;
    offer_ = {};
    pending_ = {};
    send_(SUB_C_OUT_CARD, EncodeOutCard(tile));
    return true;
}

void QXMJTableModel::sendOperate(const OperateCommand& c)
{
    // The turn is the server's now: after an answer to somebody else's discard, and after a hu or a
    // gang on the own turn, the hand may not discard until the server says whose turn it is. Only a
    // pass on the own turn leaves the discard to the player.
    if (offer_.source == OfferSource::OthersDiscard || c.code != WIK_NULL) current_ = drawing_ = kInvalidChair;
    // Cleared only now, because the test above still reads the offer's source.
    offer_ = {};
    pending_ = {};
    send_(SUB_C_OPERATE_CARD, EncodeOperateCard(c.code, c.tile));
}

bool QXMJTableModel::Operate(const std::optional<OperateCommand>& command)
{
    if (!command || !offer_.shown) return false;
    sendOperate(*command);
    return true;
}

// Either liang flag admits both answers. The turn fields are left alone, so answering does not
// give up the turn.
bool QXMJTableModel::Liang(bool show)
{
    if (!offer_.shown || !(offer_.liang || offer_.liangCancel)) return false;
    offer_ = {};
    pending_ = {};
    send_(SUB_C_LIANG_PAI, EncodeLiangPai(show));
    return true;
}

// localTrustee_ stays set until the server's trustee message changes it, so pressing again sends
// the command again.
bool QXMJTableModel::CancelTrustee()
{
    if (!localTrustee_) return false;
    send_(SUB_C_TRUSTEE, EncodeTrustee());
    return true;
}

// The result says whether the switch took the requested position, not whether a command went out.
// Switching on runs a step at once, so a turn already open is played without waiting for the next
// message.
bool QXMJTableModel::SetAutoPlay(bool on)
{
    if (!on) {
        autoOff();
        return true;
    }
    if (!ready_) return false;
    autoPlay_ = true;
    RunAuto(AutoAction::Step);
    return true;
}

// A record that fails to decode changes almost nothing but still returns true; false means only
// that the sub command is unknown.
bool QXMJTableModel::OnGameMessage(uint16_t sub, const void* data, std::size_t size)
{
    switch (sub) {
    case SUB_S_GAME_START:
        if (auto g = DecodeGameStart(data, size, seats_, localChair_)) OnSubGameStart(*g);
        return true;
    case SUB_S_OUT_CARD:
        discardPending_ = false;  // the tip goes whatever the record says
        if (auto o = DecodeOutCard(data, size, seats_)) OnSubOutCard(*o);
        return true;
    case SUB_S_SEND_CARD:
        if (auto s = DecodeSendCard(data, size, seats_)) OnSubSendCard(*s);
        return true;
    case SUB_S_OPERATE_NOTIFY:
        if (auto n = DecodeOperateNotify(data, size))
            setCurrentPlayer(localChair_, n->mask, n->tile, OfferSource::OthersDiscard);
        return true;
    case SUB_S_OPERATE_RESULT:
        if (auto r = DecodeOperateResult(data, size, seats_)) OnSubOperateResult(*r);
        return true;
    case SUB_S_GAME_END:
        if (auto e = DecodeGameEnd(data, size, seats_)) OnSubGameEnd(*e);
        return true;
    case SUB_S_TRUSTEE:
        if (auto t = DecodeTrustee(data, size, seats_)) {
            if (QXMJSeatModel* seat = seatOfChair(t->chair)) seat->setTrustee(t->on);
            // Without the first test, an invalid chair in the record would equal the local chair
            // of a player who is not seated.
            if (t->chair != kInvalidChair && t->chair == localChair_) localTrustee_ = t->on;
            cue({TableCue::Kind::TrusteeChanged, t->chair});
        }
        return true;
    case SUB_S_CHI_HU:
        if (auto h = DecodeChiHu(data, size, seats_)) OnSubUserChiHu(*h);
        return true;
    case SUB_S_GANG_SCORE:
        DecodeGangScore(data, size);
        return true;
    case SUB_S_XIAO_HU:
        if (auto x = DecodeXiaoHu(data, size, seats_)) {
            if (seatOfChair(x->chair))
                cue({TableCue::Kind::XiaoHu, x->chair, kInvalidChair, x->kind, 0, false,
                     std::vector<uint8_t>(x->tiles.begin(), x->tiles.end())});
        }
        return true;
    case SUB_S_LIANG_NOTIFY:
        pending_ = {};
        offer_ = QXMJOffer::LiangOnly();
        return true;
    case SUB_S_HAIDI_NOTIFY:
        lastTile_ = true;
        cue({TableCue::Kind::LastTile});
        return true;
    case SUB_S_TING_TEST:
        if (auto t = DecodeTingTest(data, size)) {
            ready_ = true;
            tingTest_ = *t;
            cue({TableCue::Kind::ReadyChanged, localChair_, kInvalidChair, 0, 0, false,
                 std::vector<uint8_t>(t->begin(), t->end())});
        }
        return true;
    case SUB_S_TING_RESULT:
        if (auto w = DecodeTingResult(data, size)) OnSubTingResult(*w);
        return true;
    case SUB_S_GANG_NOTIFY:
        if (auto g = DecodeGangNotify(data, size, seats_)) setCurrentPlayerGang(g->chair, g->mask, 0, g->gangs);
        return true;
    case SUB_S_MASTER_HAND:
        return true;  // other chairs' hands: never kept
    case SUB_S_SET_CARD_RESULT:
        DecodeSetCardResult(data, size);
        return true;
    case SUB_S_TIAN_HU:
        if (auto t = DecodeTianHu(data, size, seats_)) {
            discardPending_ = false;
            // Cleared here because setCurrentPlayer() returns before touching the offer when the
            // chair is invalid.
            offer_ = {};
            if (!t->gangs.empty())
                setCurrentPlayerGang(t->chair, t->mask, t->tile, t->gangs);
            else
                setCurrentPlayer(t->chair, t->mask, t->tile, OfferSource::OwnTurn);
        }
        return true;
    case SUB_S_LAIZI_NOTIFY:
        if (auto l = DecodeLaiziNotify(data, size)) OnSubLaiziNotify(*l);
        return true;
    case SUB_S_TING_PAI_DATA:
        if (auto t = DecodeTingPaiData(data, size)) tingData_ = *t;
        return true;
    case SUB_S_AGREE_START:
        if (auto a = DecodeAgreeStart(data, size, seats_)) {
            // 0xFF hides the mark and stays unless the chair agreed in a game of two or three.
            // Three players with `extra` set give 2, without it 1; two players give 0.
            uint32_t mark = 0xFF;
            if (a->agreed && a->chair != kInvalidChair) {
                if (a->players == 2) mark = 0;
                else if (a->players == 3) mark = a->extra ? 2 : 1;
            }
            cue({TableCue::Kind::AgreeMark, a->chair, kInvalidChair, mark});
        }
        return true;
    default:
        return false;
    }
}

void QXMJTableModel::OnSceneMessage(uint8_t status, const void* data, std::size_t size)
{
    if (status == GS_MJ_FREE) {
        DecodeStatusFree(data, size);
        state_ = GameState::Free;
        return;
    }
    if (status != GS_MJ_PLAY && status != GS_MJ_PLAY_ALT) return;
    if (auto p = DecodeStatusPlay(data, size, seats_)) OnPlayScence(*p);
    // Set after the snapshot is applied, because OnPlayScence() resets the state to Free on its
    // way.
    state_ = GameState::Playing;
}

void QXMJTableModel::OnSubGameStart(const GameStart& g)
{
    defaultState();
    laizi_ = g.laizi;
    pizi_ = g.pizi;
    rebuildGangTiles();
    // While the laizi is still to come no LaiziShown cue is queued; OnSubLaiziNotify() queues it
    // later. The liang offer is taken over only in this case.
    if (g.laiziLater && g.laizi == 0) {
        if (g.liangOffered) offer_ = QXMJOffer::LiangOnly();
    } else {
        cue({TableCue::Kind::LaiziShown, kInvalidChair, kInvalidChair, 0, laizi_});
    }
    banker_ = g.banker;
    current_ = g.current;
    wallLeft_ = g.wallLeft;
    dice_[0] = g.dice[0];
    dice_[1] = g.dice[1];
    giveSeatsTheRules();
    // Every seat first gets 13 hidden tiles, then the own seat's are replaced by the real ones. A
    // list of 14 is cut to 13.
    for (auto& s : seatsByView_)
        if (s) s->setHiddenHand(13);
    if (QXMJSeatModel* own = localSeat()) {
        const uint8_t n = std::min<uint8_t>(g.ownTiles.count, 13);
        own->setHandCard(std::span<const uint8_t>(g.ownTiles.items.data(), n));
    }
    // In the Dealt state CanTouchHand() refuses; the next send-card message changes it to Playing.
    state_ = g.discardLocked ? GameState::Dealt : GameState::Playing;
    cue({TableCue::Kind::GameStarted, g.banker});
}

void QXMJTableModel::OnSubOutCard(const OutCard& o)
{
    drawing_ = kInvalidChair;
    // The pointer is taken from every seat before the discarding one shows it, so at most one seat
    // points at its last discard.
    for (auto& s : seatsByView_)
        if (s) s->setOutCardPointEnd();
    if (QXMJSeatModel* seat = seatOfChair(o.chair)) {
        seat->sendOutCard(o.tile);
        seat->showMJPoint();
        cue({TableCue::Kind::Discarded, o.chair, kInvalidChair, 0, o.tile});
    }
    offer_ = {};
    current_ = kInvalidChair;
    // The candidates were for the hand before this discard.
    if (o.chair == localChair_) {
        tingData_.reset();
        tingTest_.reset();
    }
    clearClock();
}

void QXMJTableModel::OnSubSendCard(const SendCard& s)
{
    discardPending_ = false;
    offer_ = {};
    drawing_ = s.chair;
    // A draw for a chair without a seat (one the kind does not have) takes nothing from the wall.
    QXMJSeatModel* seat = s.tile != 0 ? seatOfChair(s.chair) : nullptr;
    if (seat) {
        // The tile joins the hand before the turn is opened below, because the all-laizi test
        // there has to see the drawn tile as well.
        seat->addNewInCard(s.tile);
        if (wallLeft_ > 0) --wallLeft_;
        cue({TableCue::Kind::Drew, s.chair, kInvalidChair, 0, s.tile});
    }
    if (!s.gangs.empty())
        setCurrentPlayerGang(s.chair, s.mask, s.tile, s.gangs);
    else
        setCurrentPlayer(s.chair, s.mask, s.tile, OfferSource::OwnTurn);
    state_ = GameState::Playing;
}

void QXMJTableModel::OnSubOperateResult(const OperateResult& r)
{
    discardPending_ = false;
    if (QXMJSeatModel* seat = seatOfChair(r.chair)) {
        seat->setOperateResoult(r);
        cue({TableCue::Kind::Operated, r.chair, r.provider, r.code, r.tile});
    }
    // A claimed discard now lies in the claimer's meld, so it is taken back from the provider's
    // row.
    if (r.TakesDiscard())
        if (QXMJSeatModel* from = seatOfChair(r.provider)) from->removeHandOutCard(r.tile);
    // A liang that does not continue leaves nobody on turn. Any other result gives the turn to the
    // operating chair with no offer, and automatic play, if on, then plans its discard.
    if (r.code == WIK_LIANG && !r.liangContinues) {
        current_ = kInvalidChair;
        clearClock();
    } else {
        setCurrentPlayer(r.chair, 0, 0, OfferSource::OwnTurn);
    }
    offer_ = {};
}

void QXMJTableModel::OnSubGameEnd(const GameEnd& e)
{
    // A total of 0 means no progress was given, so 0 of 0 does not count as the last deal, while 8
    // of 8 does.
    if (total_ != 0 && played_ == total_) lastDeal_ = true;
    lastGameEnd_ = e;
    state_ = GameState::Free;
    for (uint16_t c = 0; c < seats_; ++c) {
        QXMJSeatModel* seat = seatOfChair(c);
        if (seat == nullptr) continue;
        const GameEndSeat& es = e.seats[c];
        seat->savePlayerHandCardData(std::span<const uint8_t>(es.hand.items.data(), es.hand.count));
        seat->setWeaveItems(std::span<const Weave>(es.weaves.items.data(), es.weaves.count));
        seat->setMingPai(true);
    }
    offer_ = {};
    current_ = kInvalidChair;
    clearClock();
    cue({TableCue::Kind::DealEnded});
}

// Any win stops automatic play, whoever won. The win is self-drawn when provider and winner are
// the same chair.
void QXMJTableModel::OnSubUserChiHu(const ChiHu& h)
{
    QXMJSeatModel* winner = seatOfChair(h.winner);
    if (winner) winner->setChiHuCard(h.tile);
    offer_ = {};
    waits_ = {};
    autoOff();
    if (winner)
        cue({TableCue::Kind::Won, h.winner, h.provider, h.rights, h.tile, h.provider == h.winner});
}

// An empty list of waits means the hand is no longer ready, and automatic play goes off with it
// because it may run only while ready.
void QXMJTableModel::OnSubTingResult(const Tiles34& waits)
{
    ready_ = waits.count > 0;
    waits_ = waits;
    if (!ready_) autoOff();
    cue({TableCue::Kind::ReadyChanged, localChair_});
}

void QXMJTableModel::OnSubLaiziNotify(uint8_t laizi)
{
    laizi_ = laizi;
    rebuildGangTiles();
    giveSeatsTheRules();
    // Sorted last, once the seat has been given the new laizi.
    if (QXMJSeatModel* own = localSeat()) own->SortHandCard();
    cue({TableCue::Kind::LaiziShown, kInvalidChair, kInvalidChair, 0, laizi_});
}

// Rebuilds the table from a snapshot. The order matters: gang tiles before the discards they sort,
// the own hand before the turn is opened, and the liang flags after it, since opening a turn
// clears the offer.
void QXMJTableModel::OnPlayScence(const StatusPlay& p)
{
    defaultState();
    banker_ = p.banker;
    pizi_ = p.pizi;
    laizi_ = p.laizi;
    rebuildGangTiles();
    giveSeatsTheRules();
    cue({TableCue::Kind::LaiziShown, kInvalidChair, kInvalidChair, 0, laizi_});

    for (uint16_t c = 0; c < seats_; ++c) {
        QXMJSeatModel* seat = seatOfChair(c);
        if (seat == nullptr) continue;
        seat->setWeaveItems(std::span<const Weave>(p.weaves[c].items.data(), p.weaves[c].count));
        // Each meld takes three tiles off the hand: with two melds the current chair holds 14 - 6
        // = 8 and another 7. The sum is signed so that too many melds end at 0 instead of
        // wrapping.
        const int held = (c == p.current ? 14 : 13) - 3 * p.weaves[c].count;
        seat->setHiddenHand(static_cast<uint8_t>(std::max(held, 0)));
        for (uint8_t t : p.discards[c]) {
            if (seat->isInGangPai(t))
                seat->AddGangPai(t);
            else
                seat->addHandOutCard(t);
        }
    }
    // The claimable last discard is not in the rows; it lies on its seat's row again.
    if (p.current != localChair_ && p.lastDiscard != 0)
        if (QXMJSeatModel* seat = seatOfChair(p.lastDiscardChair)) {
            if (seat->isInGangPai(p.lastDiscard))
                seat->AddGangPai(p.lastDiscard);
            else
                seat->addHandOutCard(p.lastDiscard);
        }
    if (QXMJSeatModel* own = localSeat())
        own->setHandCard(std::span<const uint8_t>(p.hand.items.data(), p.hand.count));

    if (p.current != kInvalidChair) {
        if (!p.gangs[p.current].empty())
            setCurrentPlayerGang(p.current, p.mask, p.actionTile, p.gangs[p.current]);
        else
            setCurrentPlayer(p.current, p.mask, p.actionTile, OfferSource::OwnTurn);
        // Moves the drawn tile to the end, where getNewInCard() and so the automatic discard look
        // for it.
        if (p.current == localChair_ && p.newTile != 0)
            if (QXMJSeatModel* own = localSeat()) own->setNewInCard(p.newTile);
    } else if (p.mask != 0) {
        // Nobody is on turn but something is offered, so the offer answers another player's
        // discard.
        setCurrentPlayer(localChair_, p.mask, p.actionTile, OfferSource::OthersDiscard);
    }
    // Called after the rows are filled, because the pointer appears only on a seat that has a last
    // discard.
    if (QXMJSeatModel* seat = seatOfChair(p.lastDiscardChair)) seat->showMJPoint();
    if (p.liangOffered || (p.mask & WIK_LIANG)) {
        // Adds the liang choice to whatever the turn already offers instead of replacing it.
        offer_.shown = true;
        offer_.liang = true;
        offer_.liangCancel = true;
    }
    wallLeft_ = p.wallLeft;
    dice_[0] = p.dice[0];
    dice_[1] = p.dice[1];
    ready_ = p.waits.count > 0;
    waits_ = p.waits;
}

}  // namespace QXMJ
