/*
 * Turns server messages and snapshots into the state of one table, and decides what the local
 * player may do with it. A record is decoded, copied into the fields, and then passed to judge(),
 * which sets buttons_ from the chair to act and the plays still lying on the table. The player's
 * actions are gated by buttons_: an action that does not match is refused, and one that goes out
 * clears buttons_ first, so nothing more can be sent until a later message judges again. Hosting
 * runs the same actions from inside judge(), so a hosted reply leaves while the message is still
 * being handled. The card logic object is shared and holds state of its own (wild card, search
 * cards), which reset() must clear together with the fields here.
 */
#include "games/poker/doudizhu/DDZTableModel.h"

#include <algorithm>
#include <cstring>

namespace DDZ {

// The logic is held by reference, so it must outlive the model. Whatever the model sets in it,
// such as the wild card, is also seen by other users of the same object.
DDZTableModel::DDZTableModel(Sender sender, DDZGameLogic& logic) : send_(std::move(sender)), logic_(logic) {}

// Splits the rule word into flags and touches nothing of the hand under way, so it may be called
// at any moment. For example 0x48 turns the wild card on and gives a bomb cap of 4.
void DDZTableModel::SetRule(uint32_t rule)
{
    rule_ = rule;
    wildRule_ = (rule & 0x08) != 0;
    hardBomb_ = (rule & 0x10) != 0;
    callRob_ = (rule & kCallRobRule) != 0;
    logic_.SetHardBomb(hardBomb_);
    // The lowest set bit wins: 0x60 gives 3, not 4. Zero stands for no cap.
    bombCap_ = (rule & 0x20) ? 3 : (rule & 0x40) ? 4 : (rule & 0x80) ? 5 : 0;
}

// Totals and hosting are cleared here and not in reset(), because reset() also runs at each deal
// and both must last from hand to hand.
void DDZTableModel::EnterRoom(uint32_t rule)
{
    SetRule(rule);
    hosted_ = false;
    totals_ = {};
    reset();
}

// Seats are counted backwards from the local chair, which is view 0. With local chair 1, chair 0
// is view 1 and chair 2 is view 2. kSeats is added before the subtraction so the remainder cannot
// turn negative.
int DDZTableModel::viewOfChair(uint16_t chair) const
{
    if (chair >= kSeats) return -1;
    if (local_ == kNoChair) return 0;
    return (local_ + kSeats - chair) % kSeats;
}

// Clears one hand. The rule flags, the local chair, totals_, hosted_ and lastEnd_ stay, and
// callers that begin a hand set state_ again afterwards.
void DDZTableModel::reset()
{
    state_ = 0;
    landlord_ = current_ = kNoChair;
    highestBid_ = 0;
    bids_ = {kNoBid, kNoBid, kNoBid};
    multiple_ = 1;
    bombs_ = 0;
    wild_ = 0;
    logic_.SetLaiZiCard(0);
    logic_.ClearNeedSearchCards();
    bottom_ = {};
    hand_.clear();
    counts_ = {};
    plays_ = {};
    passed_ = {};
    buttons_ = Buttons::None;
    readings_.clear();
    pendingSelection_.clear();
    resetHint();
}

// A zero cbCount tells Hint() to start from the play on the table and not from an earlier hint.
void DDZTableModel::resetHint()
{
    std::memset(&hint_, 0, sizeof hint_);
    hintRunning_ = false;
}

void DDZTableModel::sortHand()
{
    if (!hand_.empty()) logic_.SortCardList(hand_.data(), static_cast<uint8_t>(hand_.size()), 0);
}

// Takes out one copy for each listed card, so a card listed twice removes two copies. A card that
// is not held is skipped.
void DDZTableModel::removeFromHand(const Cards& cards)
{
    for (uint8_t c : cards) {
        auto it = std::find(hand_.begin(), hand_.end(), c);
        if (it != hand_.end()) hand_.erase(it);
    }
}

// Walks back through the seats that acted before the local one: for chair 0 it looks at chair 2,
// then chair 1. A pass empties the passer's play, so the first one found is the play still
// standing. The result is a copy, which callers may hand to the logic as a mutable buffer.
SeatPlay DDZTableModel::playToBeat() const
{
    if (local_ == kNoChair) return {};
    uint16_t c = local_;
    for (int i = 0; i < kSeats - 1; ++i) {
        c = static_cast<uint16_t>((c + kSeats - 1) % kSeats);
        if (!plays_[c].empty()) return plays_[c];
    }
    return {};
}

// A dry run of the search: the result goes into a scratch record, so hint_ and the hint cycle stay
// as they were.
bool DDZTableModel::canBeat()
{
    const SeatPlay turn = playToBeat();
    if (turn.empty()) return true;
    Cards shown = turn.shown;
    logic_.setNeedSearchCards(shown.data(), static_cast<uint8_t>(shown.size()), turn.type);
    TestGame::tagOutCardResult scratch{};
    return logic_.SearchOutCard(hand_.data(), static_cast<uint8_t>(hand_.size()), shown.data(),
                                static_cast<uint8_t>(shown.size()), turn.type, 0, scratch) != 0;
}

// Which buttons the acting chair's player gets after a message; a hosted local player acts instead.
void DDZTableModel::judge(uint16_t message, uint16_t chair, bool newTurn)
{
    // The readings belong to a selection made before this message, so a late Choose() is refused.
    readings_.clear();
    // A new turn clears every seat's play and pass mark, whoever leads it.
    if (newTurn && (message == SUB_S_OUT_CARD || message == SUB_S_PASS_CARD)) {
        plays_ = {};
        passed_ = {};
        logic_.ClearNeedSearchCards();
    }
    // The separate kNoChair test matters because local_ may be kNoChair too, and the two would
    // then compare equal.
    if (chair == kNoChair || chair != local_) {
        buttons_ = Buttons::None;
        return;
    }
    Buttons b = Buttons::None;
    switch (message) {
    case SUB_S_SEND_CARD:
    case SUB_S_LAND_SCORE: b = biddingButtons(); break;
    case SUB_S_GAME_START: b = Buttons::Lead; break;
    case SUB_S_GAME_END: b = Buttons::Ready; break;
    default:
        // Without the new-turn flag the lead is still recognised by an empty table, for example
        // after a snapshot that holds no play from another seat.
        if (newTurn) {
            b = Buttons::Lead;
        } else if (playToBeat().empty()) {
            b = Buttons::Lead;
        } else {
            b = canBeat() ? Buttons::Follow : Buttons::CannotBeat;
        }
        break;
    }
    // Must be set before hostedMove(), which switches on it and calls actions that check it.
    buttons_ = b;
    if (hosted_) hostedMove();
}

// By points, or by a call until somebody has called and by a rob after it.
Buttons DDZTableModel::biddingButtons() const
{
    if (!callRob_) return Buttons::Bidding;
    return highestBid_ ? Buttons::Rob : Buttons::Call;
}

// A hosted player bids nothing and passes, but leads with its smallest play: a lead cannot pass.
void DDZTableModel::hostedMove()
{
    switch (buttons_) {
    case Buttons::Bidding: Bid(kNoBid); break;
    case Buttons::Call: Call(false); break;
    case Buttons::Rob: Rob(false); break;
    case Buttons::Follow:
    case Buttons::CannotBeat: PassTurn(); break;
    case Buttons::Lead: {
        TestGame::tagOutCardResult r{};
        // The lowest single beats "nothing": the smallest lead there is.
        if (logic_.SearchOutCard(hand_.data(), static_cast<uint8_t>(hand_.size()), nullptr, 0, TestGame::CT_SINGLE, 0, r) &&
            r.cbCount) {
            // Two lists go out: the cards as held and the cards they count as. They can differ
            // when a wild card takes part.
            const Cards cards(r.cbCards, r.cbCards + r.cbCount);
            const Cards shown(r.cbShownCards, r.cbShownCards + r.cbCount);
            buttons_ = Buttons::None;
            send_(SUB_C_OUT_CARD, EncodePlay(cards, shown));
        } else if (!hand_.empty()) {
            // A lead has to produce something, so when the search finds nothing the last card of
            // the sorted hand goes out as itself.
            const Cards one{hand_.back()};
            buttons_ = Buttons::None;
            send_(SUB_C_OUT_CARD, EncodePlay(one, one));
        }
        break;
    }
    default: break;
    }
}

// With a highest bid of 2, only 3 or kNoBid is accepted. An accepted bid raises highestBid_ at
// once, before the server's answer confirms it.
bool DDZTableModel::Bid(uint8_t bid)
{
    if (buttons_ != Buttons::Bidding) return false;
    const bool valid = bid == kNoBid || (bid >= 1 && bid <= 3 && bid > highestBid_);
    if (!valid) return false;
    if (bid != kNoBid) highestBid_ = bid;
    buttons_ = Buttons::None;
    send_(SUB_C_LAND_SCORE, EncodeBid(bid));
    return true;
}

bool DDZTableModel::Call(bool call)
{
    if (buttons_ != Buttons::Call) return false;
    buttons_ = Buttons::None;
    send_(SUB_C_LAND_SCORE, EncodeCall(call));
    return true;
}

// The local chair is part of the message, so a rob is refused while that chair is unknown.
bool DDZTableModel::Rob(bool rob)
{
    if (buttons_ != Buttons::Rob || local_ == kNoChair) return false;
    buttons_ = Buttons::None;
    send_(SUB_C_LAND_SCORE, EncodeRob(rob, local_));
    return true;
}

// Narrows the selection step by step: right moment, cards really held, a play at all, then the
// readings that beat the table. Hints start over even when the play is refused.
DDZTableModel::PlayResult DDZTableModel::Play(const Cards& selected)
{
    resetHint();
    readings_.clear();
    if (buttons_ != Buttons::Follow && buttons_ != Buttons::Lead) return PlayResult::Refused;
    if (selected.empty() || selected.size() > kMaxCards) return PlayResult::Refused;
    // Compares the number of copies, so a card selected twice but held once is refused.
    for (uint8_t c : selected)
        if (std::count(hand_.begin(), hand_.end(), c) < std::count(selected.begin(), selected.end(), c))
            return PlayResult::Refused;
    Cards sel = selected;
    if (logic_.GetCardType(sel.data(), static_cast<uint8_t>(sel.size())) == 0) return PlayResult::Refused;
    // On a lead this is empty, and the logic gets zero cards and type 0 to beat.
    SeatPlay turn = playToBeat();
    TestGame::CardsLists lists;
    logic_.GetAllTypeCardsList(sel.data(), static_cast<uint8_t>(sel.size()), turn.shown.data(),
                               static_cast<uint8_t>(turn.shown.size()), turn.type, lists);
    if (lists.empty()) return PlayResult::Refused;
    if (lists.size() == 1) {
        buttons_ = Buttons::None;
        send_(SUB_C_OUT_CARD, EncodePlay(sel, Cards(lists[0].cbCards, lists[0].cbCards + lists[0].cbCount)));
        return PlayResult::Sent;
    }
    // Nothing is sent yet and buttons_ stays as it is, so the player can still change the
    // selection and call Play() again.
    pendingSelection_ = sel;
    for (const auto& l : lists) readings_.emplace_back(l.cbCards, l.cbCards + l.cbCount);
    return PlayResult::Choose;
}

bool DDZTableModel::Choose(std::size_t reading)
{
    if (reading >= readings_.size() || pendingSelection_.empty()) return false;
    buttons_ = Buttons::None;
    send_(SUB_C_OUT_CARD, EncodePlay(pendingSelection_, readings_[reading]));
    readings_.clear();
    pendingSelection_.clear();
    return true;
}

// Refused on a lead, where buttons_ is Lead: the player who leads has to play.
bool DDZTableModel::PassTurn()
{
    if (buttons_ != Buttons::Follow && buttons_ != Buttons::CannotBeat) return false;
    resetHint();
    buttons_ = Buttons::None;
    send_(SUB_C_PASS_CARD, EncodePass());
    return true;
}

// Each call searches for something above the previous hint, so repeated presses step upwards
// through the possible plays. When nothing higher is left, the cycle starts again from the play on
// the table. Play() and PassTurn() end the cycle through resetHint().
Cards DDZTableModel::Hint()
{
    if (buttons_ != Buttons::Follow && buttons_ != Buttons::Lead) return {};
    SeatPlay turn = playToBeat();
    // A lead beats "nothing": the hints start from the smallest single and step upwards.
    if (turn.empty()) turn.type = TestGame::CT_SINGLE;
    // Set once per cycle and from the table's play, even though later steps search above the
    // previous hint.
    if (!hintRunning_) logic_.setNeedSearchCards(turn.shown.data(), static_cast<uint8_t>(turn.shown.size()), turn.type);
    uint8_t beat[kMaxCards] = {};
    uint8_t beatCount = static_cast<uint8_t>(turn.shown.size());
    uint8_t beatType = turn.type;
    // The table's cards are copied first and then replaced when a hint exists. They must fit into
    // kMaxCards bytes.
    std::copy(turn.shown.begin(), turn.shown.end(), beat);
    if (hint_.cbCount) {
        beatCount = hint_.cbCount;
        std::memcpy(beat, hint_.cbShownCards, sizeof beat);
        beatType = hint_.cbType;
    }
    // The stage reached by the last hint lets the search go on from there; zero starts at the
    // beginning.
    const int stage = hint_.cbStage;
    TestGame::tagOutCardResult found{};
    if (logic_.SearchOutCard(hand_.data(), static_cast<uint8_t>(hand_.size()), beat, beatCount, beatType, stage, found)) {
        hint_ = found;
        hintRunning_ = true;
        return Cards(found.cbCards, found.cbCards + found.cbCount);
    }
    // The first search of the cycle already failed, so starting over would fail in the same way.
    if (!hintRunning_) return {};
    // The cycle starts over from the play on the table.
    std::memset(&hint_, 0, sizeof hint_);
    if (logic_.SearchOutCard(hand_.data(), static_cast<uint8_t>(hand_.size()), turn.shown.data(),
                             static_cast<uint8_t>(turn.shown.size()), turn.type, 0, found)) {
        hint_ = found;
        return Cards(found.cbCards, found.cbCards + found.cbCount);
    }
    return {};
}

void DDZTableModel::SetHosted(bool on)
{
    hosted_ = on;
    // Switching hosting on during the player's own turn has to act now, since no further message
    // comes to trigger it.
    if (on && buttons_ != Buttons::None) hostedMove();
}

// The result says whether the message number is one of the table's, not whether it was applied: a
// record that fails to decode returns true and changes nothing.
bool DDZTableModel::OnGameMessage(uint16_t sub, const void* data, std::size_t size)
{
    switch (sub) {
    case SUB_S_SEND_CARD:
        if (auto d = DecodeDeal(data, size, local_)) {
            reset();
            state_ = 1;
            current_ = d->current;
            hand_ = d->own;
            sortHand();
            // Three hands of 17 and three bottom cards make 54.
            counts_ = {17, 17, 17};
            bottom_ = d->bottom;
            // Only remembered here. The logic keeps the zero from reset() through the bidding and
            // gets the card at the game start.
            wild_ = wildRule_ ? d->wild : 0;
            judge(SUB_S_SEND_CARD, current_, false);
        }
        return true;
    case SUB_S_LAND_SCORE:
        if (auto b = DecodeBid(data, size)) {
            state_ = 2;
            // A value above 3 is no bid and leaves the known highest in place.
            highestBid_ = b->highest <= 3 ? b->highest : highestBid_;
            if (b->bidder != kNoChair) bids_[b->bidder] = b->bid;
            // Every rob doubles the hand's multiple.
            if (callRob_ && b->bid == kRobbed) multiple_ *= 2;
            current_ = b->next;
            judge(SUB_S_LAND_SCORE, current_, false);
        }
        return true;
    case SUB_S_GAME_START:
        if (auto l = DecodeLandlord(data, size)) {
            // The bottom cards join the landlord's hand once a hand: a repeated record adds nothing.
            const bool bottomDue = state_ != 3;
            state_ = 3;
            landlord_ = l->landlord;
            current_ = l->current;
            bottom_ = l->bottom;
            // The server's multiple replaces the one doubled locally during the robbing.
            multiple_ = l->multiple;
            highestBid_ = l->bid;
            logic_.SetLaiZiCard(wild_);
            if (landlord_ != kNoChair && bottomDue) {
                // The landlord takes as many cards as the bottom holds.
                const int taken = static_cast<int>(std::count_if(bottom_.begin(), bottom_.end(), [](uint8_t c) { return c != 0; }));
                // Normally 17 + 3 = 20, and never more than kMaxCards.
                counts_[landlord_] = std::min(counts_[landlord_] + taken, kMaxCards);
                if (landlord_ == local_ && hand_.size() + 3 <= std::size_t(kMaxCards)) {
                    for (uint8_t c : bottom_)
                        if (c) hand_.push_back(c);
                    sortHand();
                }
            }
            judge(SUB_S_GAME_START, kNoChair, false);
            judge(SUB_S_GAME_START, landlord_, false);
        }
        return true;
    case SUB_S_OUT_CARD:
        if (auto p = DecodePlay(data, size)) {
            bombs_ = p->bombs;
            if (p->player != kNoChair) {
                // Stored before the next player's play is cleared and before judge() runs, because
                // judge() looks for the play to beat in plays_.
                plays_[p->player] = {p->cards, p->shown, p->type};
                passed_[p->player] = false;
                counts_[p->player] = std::max(0, counts_[p->player] - int(p->cards.size()));
                if (p->player == local_) removeFromHand(p->cards);
            }
            current_ = p->next;
            multiple_ = p->multiple;
            // The next player's own earlier play leaves the table as its turn comes.
            if (current_ != kNoChair) plays_[current_] = {};
            judge(SUB_S_OUT_CARD, current_, false);
        }
        return true;
    case SUB_S_PASS_CARD:
        if (auto p = DecodePass(data, size)) {
            bombs_ = p->bombs;
            if (p->passer != kNoChair) {
                // With the passer's older play gone, playToBeat() finds the play before it.
                plays_[p->passer] = {};
                passed_[p->passer] = true;
            }
            current_ = p->next;
            if (current_ != kNoChair && !p->newTurn) plays_[current_] = {};
            judge(SUB_S_PASS_CARD, current_, p->newTurn);
        }
        return true;
    case SUB_S_GAME_END:
        if (auto e = DecodeHandEnd(data, size)) {
            // landlord_, highestBid_ and the cards stay until the next reset(), so a result panel
            // can still read them.
            state_ = 0;
            lastEnd_ = *e;
            current_ = kNoChair;
            judge(SUB_S_GAME_END, kNoChair, false);
            for (int c = 0; c < kSeats; ++c) totals_[c] += e->scores[c];
        }
        return true;
    default:
        return false;
    }
}

// Rebuilds the table from a snapshot, for example after a reconnect. The phase is set before
// decoding, so it holds even if the body does not decode, and again after reset() has zeroed it.
void DDZTableModel::OnSceneMessage(uint8_t status, const void* data, std::size_t size)
{
    switch (status) {
    case GS_FREE:
        state_ = 0;
        return;
    case GS_CALL:
        state_ = 2;
        if (auto s = DecodeCallSnapshot(data, size, local_)) {
            reset();
            state_ = 2;
            current_ = s->current;
            bids_ = s->bids;
            for (uint8_t b : s->bids) {
                if (callRob_) {
                    // Somebody has called once any chair has called or answered a rob.
                    if (b == kCalled || b == kRobbed || b == kNotRobbed) highestBid_ = 1;
                    // reset() left the multiple at 1, so two robbed marks among the chairs give 4.
                    if (b == kRobbed) multiple_ *= 2;
                } else if (b != kNoBid && b <= 3) {
                    // Bids of 1, none and 2 give a highest of 2.
                    highestBid_ = std::max(highestBid_, b);
                }
            }
            hand_ = s->own;
            sortHand();
            for (int c = 0; c < kSeats; ++c) counts_[c] = s->counts[c];
            bottom_ = s->bottom;
            wild_ = wildRule_ ? s->wild : 0;
            // The snapshot carries whole totals, so they replace the old ones and are not added.
            totals_ = s->totals;
            judge(SUB_S_LAND_SCORE, current_, false);
        }
        return;
    case GS_PLAY:
        state_ = 3;
        if (auto s = DecodePlaySnapshot(data, size, local_)) {
            reset();
            state_ = 3;
            landlord_ = s->landlord;
            multiple_ = s->multiple;
            highestBid_ = s->bid;
            current_ = s->current;
            bottom_ = s->bottom;
            hand_ = s->own;
            for (int c = 0; c < kSeats; ++c) counts_[c] = s->counts[c];
            wild_ = wildRule_ ? s->wild : 0;
            // reset() has just cleared the wild card in the logic. It must be back before judge(),
            // whose search runs on the logic.
            logic_.SetLaiZiCard(wild_);
            sortHand();
            bombs_ = s->bombs;
            totals_ = s->totals;
            // A play by the chair now to act has gone round unbeaten, so it is left out and that
            // chair leads.
            if (s->turnChair != kNoChair && s->turnChair != current_)
                plays_[s->turnChair] = {s->turnCards, s->turnShown, s->turnType};
            judge(SUB_S_OUT_CARD, current_, false);
        }
        return;
    case GS_PLAY_A:
    case GS_PLAY_B:
        state_ = 3;
        return;
    default:
        return;
    }
}

}  // namespace DDZ
