/*
 * Keeps one player's view of the card table, driven by server records, snapshots, clock ticks and
 * the player's presses. OnGameMessage decodes a record and passes it to a handler, which changes
 * the seats, centre card, hand and turn, then usually queues a cue for TakeCues. The local hand
 * lives twice, as counts_ and as the columns in hand_, so handlers change the counts first and
 * then lay out or adjust the columns from them. Presses are checked against that state and sent
 * through send_; a played card leaves the hand only when the server's record of it arrives.
 */
#include "games/zipai/model/PaoHuZiTableModel.h"

#include "games/zipai/logic/ZipaiCardRules.h"

#include <algorithm>

namespace PaoHuZi {

// The result points into a static table, so it stays valid for the whole run: 417 gives the second
// entry, 416 gives null.
const ZipaiKind* FindZipaiKind(uint16_t kind)
{
    static constexpr ZipaiKind kKinds[] = {{415, "Huangshi zipai"}, {417, "Daye zipai"}};
    for (const ZipaiKind& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

PaoHuZiTableModel::PaoHuZiTableModel(Sender sender) : send_(std::move(sender)) {}

// An unknown kind returns before anything is written, so the present table stays as it was.
bool PaoHuZiTableModel::EnterRoom(uint16_t kind)
{
    if (!FindZipaiKind(kind)) return false;
    kind_ = kind;
    defaultState();
    state_ = GameState::Free;
    return true;
}

// While the chair is kInvalidChair, isLocal is false for every seat, so no record touches the
// local hand and nothing can be played.
void PaoHuZiTableModel::SetLocalChair(uint16_t chair) { localChair_ = CheckedChair(chair); }

// Clears the round but leaves the room kind, local chair, state_, queued cues, lastGameEnd_ and
// heldColumns_ alone. Callers set those themselves; OnPlayScence depends on heldColumns_ surviving
// this call.
void PaoHuZiTableModel::defaultState()
{
    banker_ = kInvalidChair;
    jiang_ = 0;
    wallLeft_ = 0;
    roundStarted_ = false;
    outCardChair_ = kInvalidChair;
    bankerCard_ = 0;
    bankerCardUsed_ = false;
    bankerFirstTurn_ = false;
    counts_ = {};
    hand_.Clear();
    for (auto& s : seats_) s.Clear();
    clearCentre();
    clearOffer();
    paoChoice_ = false;
    playPending_.reset();
    continueIn_.reset();
}

// The swap empties the queue as it hands it over, so each cue is delivered once and in the order
// it was queued.
std::vector<TableCue> PaoHuZiTableModel::TakeCues()
{
    std::vector<TableCue> out;
    out.swap(cues_);
    return out;
}

// The comma expressions run the handler and then yield true. A record the decoder refuses reaches
// no handler and changes nothing. Decoders of records that act on a seat refuse a bad chair, which
// is why the handlers index seats_ without checking again.
bool PaoHuZiTableModel::OnGameMessage(uint16_t sub, const void* data, std::size_t size)
{
    switch (sub) {
    case SUB_S_GAME_START:
        if (auto r = DecodeGameStart(data, size)) return OnSubGameStart(*r), true;
        return false;
    case SUB_S_SEND_BANKER_CARD:
        if (auto r = DecodeSendBankerCard(data, size)) return OnSendBankerCard(*r), true;
        return false;
    case SUB_S_USER_TI_CARD:
        if (auto r = DecodeUserTiCard(data, size)) return OnSubUserTiCard(*r), true;
        return false;
    case SUB_S_USER_PAO_CARD:
        if (auto r = DecodeUserPaoCard(data, size)) return OnSubUserPaoCard(*r), true;
        return false;
    case SUB_S_USER_PAO_CARD_EX:
        if (auto r = DecodeUserPaoCardEx(data, size)) return OnSubUserPaoCardEx(*r), true;
        return false;
    case SUB_S_USER_PENG_CARD:
        if (auto r = DecodeUserPengCard(data, size)) return OnSubUserPengCard(*r), true;
        return false;
    case SUB_S_USER_CHI_CARD:
        if (auto r = DecodeUserChiCard(data, size)) return OnSubUserChiCard(*r), true;
        return false;
    case SUB_S_OPERATE_NOTIFY:
        if (auto r = DecodeOperateNotify(data, size)) return setOffer(r->card, r->mask), true;
        return false;
    case SUB_S_OUT_CARD_NOTIFY:
        if (auto r = DecodeOutCardNotify(data, size)) return OnOutCardNotify(*r), true;
        return false;
    case SUB_S_OUT_CARD:
        if (auto r = DecodeOutCard(data, size)) return OnOutCard(*r), true;
        return false;
    case SUB_S_SEND_CARD:
        if (auto r = DecodeSendCard(data, size)) return OnSendCard(*r), true;
        return false;
    case SUB_S_GAME_END:
        if (auto r = DecodeGameEnd(data, size)) return OnGameEnd(*r), true;
        return false;
    default:
        return false;
    }
}

void PaoHuZiTableModel::OnSceneMessage(uint8_t status, const void* data, std::size_t size)
{
    // The columns must be copied here, before defaultState clears hand_. They are kept only from a
    // deal in play that shows cards.
    if (state_ == GameState::Playing && hand_.cardsShown() > 0) heldColumns_ = hand_.grid();
    if (status == GS_FREE) {
        defaultState();
        state_ = GameState::Free;
        return;
    }
    if (status != GS_PLAYING) return;
    state_ = GameState::Playing;
    clearCentre();
    // CanTouchHand refuses while a round result is held, so a snapshot of play has to drop it or
    // the hand would stay locked.
    lastGameEnd_.reset();
    if (auto p = DecodeStatusPlay(data, size)) OnPlayScence(*p);
}

void PaoHuZiTableModel::clearOffer()
{
    offerCard_ = 0;
    offerMask_ = 0;
    chiChoices_.clear();
}

void PaoHuZiTableModel::clearCentre()
{
    centreCard_ = 0;
    centreChair_ = kInvalidChair;
}

// The old offer goes first, so a mask of 0 simply withdraws it. Chi choices are worked out from
// counts_, which must therefore be current before this is called. A mask of 0x28, for example,
// holds ACK_CHI and ACK_PENG: the choices are filled and Operate will also take a peng.
void PaoHuZiTableModel::setOffer(uint8_t card, uint8_t mask)
{
    clearOffer();
    if (mask == 0) return;
    offerCard_ = card;
    offerMask_ = mask;
    if (mask & kChiMask) chiChoices_ = ChiChoices(counts_, card);
    cue(TableCue::Kind::Offer, localChair_, card, mask);
}

// Dropping the countdown before sending keeps Tick from sending the command a second time.
void PaoHuZiTableModel::sendContinue()
{
    continueIn_.reset();
    send_(SUB_C_CONTINUE_CARD, EncodeContinueCard());
}

// Both timers run on the caller's elapsed seconds. With ticks of 0.4 the continue countdown goes
// 1.0, 0.6, 0.2, -0.2 and is sent on the third tick.
void PaoHuZiTableModel::Tick(double seconds)
{
    if (continueIn_) {
        *continueIn_ -= seconds;
        if (*continueIn_ <= 0) sendContinue();
    }
    if (playPending_) {
        // Once the wait is given up, a late SUB_S_OUT_CARD still removes the card in OnOutCard,
        // only without the remembered column and row.
        playPending_->waited += seconds;
        if (playPending_->waited >= kPlayAnswerWindow) {
            // No answer to the play: give the hand back, with the network tip, instead of a hand
            // that stays locked until a reconnect.
            playPending_.reset();
            cue(TableCue::Kind::NetworkTip, localChair_);
        }
    }
}

// Columns held from an earlier deal are dropped, so a later snapshot cannot bring them back. The
// counts are filled card by card before Regroup, which lays the columns out from them.
void PaoHuZiTableModel::OnSubGameStart(const GameStart& g)
{
    defaultState();
    heldColumns_.reset();
    lastGameEnd_.reset();
    state_ = GameState::Playing;
    banker_ = g.banker;
    jiang_ = g.liang;
    wallLeft_ = g.wallLeft;
    for (uint8_t c : g.hand) AddCard(counts_, c);
    hand_.Regroup(counts_);
    bankerFirstTurn_ = isLocal(banker_);
    cue(TableCue::Kind::Dealt, banker_, g.liang);
}

// Handles both sendings of the card: the first shows it and takes it off the wall count, the
// second gives it and starts the round without counting the wall again.
void PaoHuZiTableModel::OnSendBankerCard(const BankerCard& b)
{
    bankerCard_ = b.card;
    banker_ = b.banker;
    if (!b.giveNow) {
        if (wallLeft_ > 0) --wallLeft_;
        cue(TableCue::Kind::BankerCardShown, b.banker, b.card);
        return;
    }
    // The tests run left to right, so AddCard changes the counts only for the local banker, a real
    // card and a card not yet used. The last test matters when a ti has already consumed the card.
    if (isLocal(b.banker) && !bankerCardUsed_ && b.card != 0 && AddCard(counts_, b.card)) hand_.Regroup(counts_);
    bankerCardUsed_ = true;
    roundStarted_ = true;
    cue(TableCue::Kind::BankerCardGiven, b.banker, b.card);
}

void PaoHuZiTableModel::OnSubUserTiCard(const TiCard& t)
{
    PaoHuZiSeat& s = seats_[t.chair];
    for (uint8_t c : t.cards) {
        s.AddTi(c);
        // A card taken into a weave must leave the centre, or the next OnSendCard would file it
        // under its chair's played cards.
        if (c == centreCard_) clearCentre();
        if (isLocal(t.chair)) {
            // Marks the banker's card as spent, so the later giving record does not add it to the
            // hand after the ti has taken it.
            if (c == bankerCard_ && !bankerCardUsed_) bankerCardUsed_ = true;
            TakeForSame(counts_, c);
        }
        cue(TableCue::Kind::Ti, t.chair, c);
    }
    if (isLocal(t.chair)) hand_.Sync(counts_);
}

void PaoHuZiTableModel::OnSubUserPaoCard(const ChairCard& p)
{
    roundStarted_ = true;
    clearOffer();
    clearCentre();
    outCardChair_ = kInvalidChair;
    seats_[p.chair].AddPao(p.card);
    if (isLocal(p.chair)) {
        TakeForSame(counts_, p.card);
        hand_.Sync(counts_);
    }
    cue(TableCue::Kind::Pao, p.chair, p.card);
}

// Unlike a finished pao, the centre card stays, since the choice is still open. Other seats only
// lose their offer and turn; the choice itself is raised for the local chair alone.
void PaoHuZiTableModel::OnSubUserPaoCardEx(uint16_t chair)
{
    roundStarted_ = true;
    clearOffer();
    outCardChair_ = kInvalidChair;
    if (isLocal(chair)) {
        paoChoice_ = true;
        cue(TableCue::Kind::PaoChoice, chair);
    }
}

// Clearing the centre marks the card as claimed, so it is not added to the played cards of the
// chair it came from.
void PaoHuZiTableModel::OnSubUserPengCard(const ChairCard& p)
{
    roundStarted_ = true;
    clearCentre();
    clearOffer();
    outCardChair_ = kInvalidChair;
    seats_[p.chair].AddPeng(p.card);
    if (isLocal(p.chair)) {
        TakeForSame(counts_, p.card);
        hand_.Sync(counts_);
    }
    cue(TableCue::Kind::Peng, p.chair, p.card);
}

void PaoHuZiTableModel::OnSubUserChiCard(const ChiCard& c)
{
    roundStarted_ = true;
    clearOffer();
    clearCentre();
    outCardChair_ = kInvalidChair;
    // The rows are kept with the record, so the weave the card lands in is filled however late the
    // view's flight ends.
    seats_[c.chair].AddChi(c.rows, c.card);
    if (isLocal(c.chair)) {
        // The counts are reduced first; the columns then lose their cells one by one, and Sync
        // gets the reduced counts last.
        TakeForChi(counts_, c.card, c.rows);
        // Each row's cards leave from the end of the hand, one cell a card; a card the hand no longer
        // shows (the eaten one when it held none) is passed over.
        for (const ChiRow& r : c.rows)
            for (uint8_t card : r)
                if (ZipaiCardRules::IsValidCard(card)) hand_.RemoveFromEnd(card);
        hand_.Sync(counts_);
    }
    // One row makes the cue a plain chi, two or three a chi with bi. The decoder caps the rows at
    // 3, so the cast loses nothing.
    cue(TableCue::Kind::Chi, c.chair, c.card, uint8_t(c.rows.size()));
}

void PaoHuZiTableModel::OnOutCardNotify(const OutCardNotify& n)
{
    paoChoice_ = false;
    clearOffer();
    if (n.mustPlay) {
        // Runs once, at the first must-play notice of a deal. A snapshot clears the flag through
        // defaultState, so restored columns are not laid out again here.
        if (bankerFirstTurn_ && isLocal(banker_)) hand_.Regroup(counts_);
        bankerFirstTurn_ = false;
        outCardChair_ = n.chair;
        return;
    }
    outCardChair_ = kInvalidChair;
    // The turn passes without a play: Tick sends the continue once the delay is over, unless
    // OnSendCard or the round's end cancels it first.
    if (isLocal(n.chair)) continueIn_ = kContinueDelay;
}

void PaoHuZiTableModel::OnOutCard(const ChairCard& o)
{
    roundStarted_ = true;
    clearOffer();
    outCardChair_ = kInvalidChair;
    centreCard_ = o.card;
    centreChair_ = o.chair;
    if (isLocal(o.chair)) {
        int column = -1, row = -1;
        // The remembered cell is used only if the server played the very card that was pressed;
        // otherwise -1, -1 leaves the cell to Remove.
        if (playPending_ && playPending_->card == o.card) column = playPending_->column, row = playPending_->row;
        playPending_.reset();
        if (o.card && CountOf(counts_, o.card) > 0) {
            --CountOf(counts_, o.card);
            hand_.Remove(o.card, column, row);
        }
        hand_.Compact(counts_);
    }
    cue(TableCue::Kind::Played, o.chair, o.card);
}

void PaoHuZiTableModel::OnSendCard(const ChairCard& s)
{
    roundStarted_ = true;
    clearOffer();
    continueIn_.reset();  // the turn has moved on
    // A card still in the centre was claimed by nobody, so it joins its chair's played cards
    // before the new card replaces it.
    if (centreChair_ != kInvalidChair) seats_[centreChair_].AddPlayed(centreCard_);
    centreCard_ = s.card;
    centreChair_ = s.chair;
    if (wallLeft_ > 0) --wallLeft_;
    cue(TableCue::Kind::Turned, s.chair, s.card);
}

// Everything that could still send or accept a press is shut here: offer, pao choice, waiting
// play, countdown and turn. The winner may be kInvalidChair for a drawn round.
void PaoHuZiTableModel::OnGameEnd(const GameEnd& e)
{
    lastGameEnd_ = e;
    state_ = GameState::RoundOver;
    heldColumns_.reset();
    clearOffer();
    paoChoice_ = false;
    playPending_.reset();
    continueIn_.reset();
    outCardChair_ = kInvalidChair;
    cue(TableCue::Kind::RoundEnded, e.winner, e.huCard);
}

// Rebuilds the table in a fixed order: the reset first, then the counts, since both the columns
// and any chi choices in setOffer are made from them.
void PaoHuZiTableModel::OnPlayScence(const StatusPlay& p)
{
    defaultState();
    state_ = GameState::Playing;
    counts_ = p.hand;
    // Columns the client still holds, showing exactly these cards, stand as the player left them;
    // any other hand is laid out from its counts, as a deal is.
    if (heldColumns_) hand_.Restore(*heldColumns_, counts_);
    else hand_.Regroup(counts_);
    heldColumns_.reset();
    banker_ = p.banker;
    wallLeft_ = p.wallLeft;
    jiang_ = p.jiang;
    // Only a local banker still waiting for his extra card is held back; CanTouchHand then keeps
    // his hand locked until that card is given. An open offer or pao choice below proves the round
    // is under way and overrides this.
    roundStarted_ = !isLocal(p.banker) || p.bankerCard == 0;
    bankerCardUsed_ = p.bankerCard == 0;
    bankerCard_ = p.bankerCard;
    for (uint16_t c = 0; c < kChairs; ++c) {
        for (const tagWeaveItem& w : p.weaves[c]) seats_[c].weaves.push_back(w);
        for (uint8_t card : p.played[c]) seats_[c].AddPlayed(card);
    }
    if (p.centre) {
        centreCard_ = p.centreCard;
        centreChair_ = p.centreChair;
    }
    if (p.offerOpen) {
        roundStarted_ = true;
        setOffer(p.centreCard, p.offerMask);
    } else if (p.paoPending) {
        roundStarted_ = true;
        paoChoice_ = true;
    }
    // The current chair is taken as the one to play, then withdrawn where it owes something else:
    // an answer to an offer or pao choice, or the continue. A continue owed by the local player is
    // sent at once, without the usual delay.
    outCardChair_ = p.current;
    if (isLocal(p.current)) {
        if (p.owesContinue && !p.paoPending) {
            outCardChair_ = kInvalidChair;
            sendContinue();
        } else if (p.paoPending || offerMask_ != 0) {
            outCardChair_ = kInvalidChair;
        }
    } else if (p.owesContinue) {
        outCardChair_ = kInvalidChair;
    }
}

bool PaoHuZiTableModel::CanTouchHand() const
{
    return state_ == GameState::Playing && !playPending_ && !(isLocal(banker_) && !roundStarted_) &&
           !lastGameEnd_;
}

bool PaoHuZiTableModel::CanPlay() const
{
    return CanTouchHand() && roundStarted_ && isLocal(outCardChair_);
}

// Nothing leaves the hand here. The cell is remembered, and because a waiting play also blocks
// MoveCard, it still names the same card when OnOutCard uses it.
bool PaoHuZiTableModel::PlayCard(uint8_t card, int column, int row)
{
    if (!CanPlay() || !ZipaiCardRules::IsValidCard(card)) return false;
    const uint8_t n = CountOf(counts_, card);
    if (n == 0 || n == 3) return false;  // a kan stays together
    playPending_ = PendingPlay{card, column, row, 0.0};
    send_(SUB_C_OUT_CARD, EncodeOutCard(card));
    return true;
}

bool PaoHuZiTableModel::MoveCard(int column, int row, int toColumn)
{
    if (!CanTouchHand()) return false;
    return hand_.Move(column, row, toColumn, counts_);
}

// Each command is compared whole, so a peng or hu with a stray chi or bi field is refused. An
// accepted answer clears the offer, so a second press sends nothing.
bool PaoHuZiTableModel::Operate(const OperateCommand& command)
{
    if (offerMask_ == 0) return false;
    bool allowed = false;
    switch (command.code) {
    case ACK_NULL: allowed = command == OperateCommand{}; break;
    case ACK_CHIHU: allowed = (offerMask_ & ACK_CHIHU) != 0 && command == OperateCommand{0, 0, 0, 0, ACK_CHIHU}; break;
    case ACK_PENG: allowed = (offerMask_ & ACK_PENG) != 0 && command == OperateCommand{0, 0, 0, 0, ACK_PENG}; break;
    case ACK_CHI:
        allowed = (offerMask_ & kChiMask) != 0 &&
                  std::any_of(chiChoices_.begin(), chiChoices_.end(),
                              [&](const ChiChoice& c) { return c.command == command; });
        break;
    default: break;
    }
    if (!allowed) return false;
    send_(SUB_C_OPERATE_CARD, EncodeOperateCard(command));
    if (command.code == ACK_CHI) outCardChair_ = kInvalidChair;
    clearOffer();
    return true;
}

// The flag falls before sending, so one choice gives one answer.
bool PaoHuZiTableModel::ChoosePao(bool pao)
{
    if (!paoChoice_) return false;
    paoChoice_ = false;
    roundStarted_ = true;
    send_(SUB_C_PAO_CARD_EX, EncodePaoCardEx(pao));
    return true;
}

}  // namespace PaoHuZi
