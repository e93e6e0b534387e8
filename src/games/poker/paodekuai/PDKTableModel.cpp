/*
 * Keeps the local view of one table: the server's messages change it, and it works out which
 * buttons the player gets. A message or snapshot is decoded, written into the hand, the counts and
 * the plays on the table, and then judge() derives the buttons from them. Play, PassTurn and Hint
 * are gated by those buttons. Sending a move does not take cards from the hand; that happens when
 * the server's own play message arrives. The local chair has to be set before a start or a
 * snapshot, because the hand is stored only when its chair matches.
 */
#include "games/poker/paodekuai/PDKTableModel.h"

#include <algorithm>
#include <cmath>

namespace PDK {

PDKTableModel::PDKTableModel(Sender sender, PDKGameLogic& logic) : send_(std::move(sender)), logic_(logic) {}

void PDKTableModel::EnterRoom(uint32_t rule)
{
    // The rule is set before anything is counted, since handSize() reads it. Totals and the last
    // result are cleared here because reset() leaves them alone between hands.
    rule_ = EffectiveRule(rule);
    hosted_ = false;
    totals_ = {};
    lastEnd_.reset();
    handNumber_ = 1;
    reset();
}

void PDKTableModel::SetTotals(const std::vector<double>& totals)
{
    if (totals.size() != static_cast<std::size_t>(kSeats)) return;
    // The clamp keeps llround inside the range of int64_t. NaN and infinity become 0.
    for (int c = 0; c < kSeats; ++c)
        totals_[c] = std::isfinite(totals[c]) ? static_cast<int64_t>(std::llround(std::clamp(totals[c], -1e15, 1e15))) : 0;
}

void PDKTableModel::reset()
{
    // Clears what belongs to one hand. The rule, hand number, local chair, totals, last result and
    // hosted flag survive, so a caller that wants hosting off clears it itself.
    state_ = 0;
    current_ = kNoChair;
    hand_.clear();
    counts_ = {};
    bombs_ = {};
    plays_ = {};
    passed_ = {};
    buttons_ = PDKButtons::None;
    alarm_ = firstPlay_ = playLock_ = false;
    resetHints();
}

void PDKTableModel::removeFromHand(const Cards& cards)
{
    // Each played card takes out one matching byte, and a card that is not held is passed over.
    // The hand keeps its order.
    for (uint8_t c : cards) {
        auto it = std::find(hand_.begin(), hand_.end(), c);
        if (it != hand_.end()) hand_.erase(it);
    }
}

PDKSeatPlay PDKTableModel::playToBeat() const
{
    if (local_ == kNoChair) return {};
    // Steps backwards round the table, at most two seats, so the local player's own play is not
    // considered. From chair 0 it looks at chair 2 and then chair 1, and the nearest play wins.
    uint16_t c = local_;
    for (int i = 0; i < kSeats - 1; ++i) {
        c = static_cast<uint16_t>((c + kSeats - 1) % kSeats);
        if (!plays_[c].empty()) return plays_[c];
    }
    return {};
}

PlayContext PDKTableModel::context() const
{
    PlayContext ctx;
    // The context points at hand_ and does not copy it, so use it before the hand changes.
    ctx.hand = &hand_;
    const PDKSeatPlay turn = playToBeat();
    ctx.turn = turn.cards;
    ctx.turnType = turn.type;
    ctx.rule = rule_;
    // Only a hand that holds 0x33 can be asked for it: an undealt 0x33 asks nothing.
    ctx.firstPlay = firstPlay_ && FirstCardRule(rule_, handNumber_) &&
                    std::find(hand_.begin(), hand_.end(), kFirstCard) != hand_.end();
    const uint16_t next = nextChair();
    ctx.nextHasOne = next != kNoChair && counts_[next] == 1;
    return ctx;
}

void PDKTableModel::judge(uint16_t sub, uint16_t chair, bool newTurn)
{
    // Every caller updates hand, counts, plays and current_ before calling here, because the
    // buttons and a hosted move are worked out from them at once.
    if (newTurn) {
        plays_ = {};
        passed_ = {};
    }
    playLock_ = false;
    resetHints();
    if (chair == kNoChair || chair != local_) {
        buttons_ = PDKButtons::None;
        return;
    }
    if (sub == SUB_S_GAME_END) {
        buttons_ = PDKButtons::Ready;
        return;
    }
    if (playToBeat().empty()) buttons_ = PDKButtons::Lead;
    else buttons_ = Answers(logic_, context()).empty() ? PDKButtons::CannotBeat : PDKButtons::MayBeat;
    // The hosted move goes out from inside judge(), so the sender may run before OnGameMessage has
    // returned.
    if (hosted_) hostedMove();
}

// A hosted player leads the table's own lead, follows with the first answer and passes otherwise.
void PDKTableModel::hostedMove()
{
    switch (buttons_) {
    case PDKButtons::Lead: Play(LeadChoice()); break;
    case PDKButtons::MayBeat: {
        const Cards c = Hint();
        // The pass is also the way out when the hint is refused, but PassTurn still sends nothing
        // if the rule makes an able player play.
        if (c.empty() || Play(c) != PlayResult::Sent) PassTurn();
        break;
    }
    case PDKButtons::CannotBeat: PassTurn(); break;
    default: break;
    }
}

PDKTableModel::PlayResult PDKTableModel::Play(const Cards& selected)
{
    if (playLock_) return PlayResult::Locked;
    if (buttons_ != PDKButtons::MayBeat && buttons_ != PDKButtons::Lead) return PlayResult::Invalid;
    uint8_t type = 0;
    const PlayCheck check = Check(logic_, context(), selected, &type);
    if (check == PlayCheck::NotHighest) return PlayResult::NotHighest;
    if (check != PlayCheck::Ok) return PlayResult::Invalid;
    // The lock and the buttons change before the send, so a sender that calls back into the model
    // cannot play twice. The next judge() frees the lock.
    playLock_ = true;
    buttons_ = PDKButtons::None;
    send_(SUB_C_OUT_CARD, EncodePlay(type, Sorted(selected)));
    return PlayResult::Sent;
}

bool PDKTableModel::PassTurn()
{
    // A lead cannot be passed, as there is nothing on the table to pass on.
    if (buttons_ != PDKButtons::MayBeat && buttons_ != PDKButtons::CannotBeat) return false;
    // Without the rule a player who can beat must play.
    if (buttons_ == PDKButtons::MayBeat && !MayPassWhenAble(rule_)) return false;
    buttons_ = PDKButtons::None;
    resetHints();
    send_(SUB_C_PASS_CARD, EncodePass());
    return true;
}

Cards PDKTableModel::Hint()
{
    if (buttons_ != PDKButtons::MayBeat && buttons_ != PDKButtons::Lead) return {};
    if (hints_.empty()) hints_ = Answers(logic_, context());
    if (hints_.empty()) return {};
    // The index starts at -1, so the first call gives answer 0; with three answers the calls give
    // 0, 1, 2 and then 0 again. The list is kept until resetHints().
    hintIndex_ = (hintIndex_ + 1) % static_cast<int>(hints_.size());
    return hints_[static_cast<std::size_t>(hintIndex_)];
}

Cards PDKTableModel::LeadChoice() const
{
    const PlayContext ctx = context();
    const std::vector<Cards> all = Answers(logic_, ctx);
    if (all.empty()) return {};
    // The whole hand in one play first; otherwise the hosted lead (the table's own first choice).
    return all.front();
}

Cards PDKTableModel::Unplayable() const
{
    const PDKSeatPlay turn = playToBeat();
    if (turn.empty() || hand_.empty()) return {};
    PDKOneCardsList list{};
    // The search takes the last card of the play as its bar, so the play is sorted highest first
    // to put the lowest card there.
    const Cards t = Sorted(turn.cards);
    logic_.Find_NotCanOutCarslist(hand_.data(), hand_.size(), t.data(), t.size(), list);
    return Cards(list.cbCards, list.cbCards + std::min<std::size_t>(list.cbCount, kMaxCards));
}

void PDKTableModel::SetHosted(bool on)
{
    // Hosting can be switched on only while a hand is being played. If it is already the player's
    // turn, the move is made at once.
    hosted_ = on && state_ == 3;
    if (hosted_ && buttons_ != PDKButtons::None) hostedMove();
}

bool PDKTableModel::OnGameMessage(uint16_t sub, const void* data, std::size_t size)
{
    switch (sub) {
    case SUB_S_GAME_START: {
        const GameStart g = DecodeStart(data, size);
        reset();
        state_ = 3;
        firstPlay_ = true;
        hosted_ = false;
        current_ = g.current;
        const int n = handSize();
        // Each seat is taken to start with the rule's hand size. Only the local seat is corrected,
        // from the cards actually received.
        counts_ = {n, n, n};
        if (g.cardChair != kNoChair && g.cardChair == local_) {
            hand_ = Sorted(g.cards);
            counts_[local_] = static_cast<int>(hand_.size());
        }
        judge(sub, current_, true);
        return true;
    }
    case SUB_S_OUT_CARD: {
        firstPlay_ = false;
        const OutCard p = DecodePlay(data, size);
        if (p.player == kNoChair) return true;
        setBombs(p.bombs);
        const Cards cards = Sorted(p.cards);
        // The type is judged against the hand size before the play, because some plays with few
        // wings are allowed only as the whole hand. The count must therefore be lowered
        // afterwards.
        const int before = counts_[p.player];
        const uint8_t type = logic_.GetCardType(cards.data(), cards.size(), static_cast<std::size_t>(std::max(before, 0)));
        // A play of no type still leaves the hand but does not become the play to beat.
        if (type != 0) {
            plays_[p.player] = {cards, type};
            resetHints();
        }
        passed_[p.player] = false;
        counts_[p.player] = std::max(0, before - static_cast<int>(cards.size()));
        if (p.player == local_) removeFromHand(cards);
        // The alarm stays on until the next reset(), even as the counts change.
        if (counts_[p.player] == 1) alarm_ = true;
        current_ = p.current;
        // The next player's own earlier play leaves the table as its turn comes.
        if (current_ != kNoChair && current_ != p.player) plays_[current_] = {};
        judge(sub, current_, false);
        return true;
    }
    case SUB_S_PASS_CARD: {
        const PassCard p = DecodePass(data, size);
        setBombs(p.bombs);
        if (p.passer != kNoChair) {
            plays_[p.passer] = {};
            passed_[p.passer] = true;
        }
        current_ = p.current;
        if (current_ != kNoChair && !p.newTurn) plays_[current_] = {};
        judge(sub, current_, p.newTurn);
        return true;
    }
    case SUB_S_GAME_END: {
        GameEnd e = DecodeEnd(data, size);
        // DecodeEnd drops unknown and repeated chairs, so three entries mean each chair exactly
        // once. With fewer, the message is consumed but nothing changes.
        if (e.entries.size() < static_cast<std::size_t>(kSeats)) return true;
        state_ = 0;
        current_ = kNoChair;
        hosted_ = false;
        judge(sub, kNoChair, false);
        // Scores add to the totals that SetTotals or earlier hands left. The loop must come before
        // the move below empties `e`.
        for (const EndInfo& x : e.entries) totals_[x.chair] += x.score;
        lastEnd_ = std::move(e);
        return true;
    }
    default: return false;
    }
}

void PDKTableModel::OnSceneBody(const void* data, std::size_t size)
{
    const auto snap = DecodeSnapshot(data, size);
    if (!snap) {
        reset();
        hosted_ = false;
        buttons_ = PDKButtons::Ready;
        return;
    }
    reset();
    state_ = 3;
    current_ = snap->current;
    for (const SeatInfo& s : snap->seats) {
        counts_[s.chair] = static_cast<int>(s.count);
        bombs_[s.chair] = s.bombs;
        if (s.chair == local_) hand_ = Sorted(s.cards);
        if (s.count == 1) alarm_ = true;
    }
    if (snap->turnChair != kNoChair && !snap->turn.empty()) {
        const Cards turn = Sorted(snap->turn);
        // The snapshot's count is what is left after the play, so the played cards are added back:
        // 2 left and 5 played were a hand of 7.
        const std::size_t before = static_cast<std::size_t>(counts_[snap->turnChair]) + turn.size();
        const uint8_t type = logic_.GetCardType(turn.data(), turn.size(), before);
        if (type != 0) plays_[snap->turnChair] = {turn, type};
    }
    // The snapshot is judged like a play message that starts no new turn, which keeps the play
    // just restored on the table.
    judge(SUB_S_OUT_CARD, current_, false);
}

}  // namespace PDK
