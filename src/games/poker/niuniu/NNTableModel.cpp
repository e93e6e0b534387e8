/*
 * Turns server messages and snapshots into the state of one round and decides from it what the
 * local player may press. The messages move phase_ from GS_CALL through GS_SCORE and GS_PLAY back
 * to GS_FREE, while offer() reads the phase, the local seat and the sent flags to guard each
 * press. A snapshot rebuilds the same state in one step. The local chair, the rule word and the
 * round count must be set before the messages that depend on them, because the handlers use them
 * as they stand.
 */
#include "games/poker/niuniu/NNTableModel.h"

#include <algorithm>

namespace NUINUI {

NNTableModel::NNTableModel(Sender sender, Logger logger) : send_(std::move(sender)), log_(std::move(logger)) {}

void NNTableModel::EnterRoom(uint32_t rule)
{
    rule_ = rule;
    totals_ = {};
    lastRounds_.clear();
    lastEnd_.reset();
    roomOver_ = false;
    lastRound_ = false;
    dynamicJoin_ = false;
    resetRound();
}

void NNTableModel::SetRounds(uint32_t played, uint32_t total)
{
    played_ = played;
    total_ = total;
}

// Clears what belongs to a single round. Totals, kept rounds, lastEnd_ and dynamicJoin_ survive,
// so callers that need those changed do it themselves.
void NNTableModel::resetRound()
{
    phase_ = GS_FREE;
    seats_ = {};
    banker_ = kNoChair;
    bankerTimes_ = 1;
    rotation_ = kNoChair;
    grabSent_ = betSent_ = openSent_ = false;
    clock_.stop();
}

int NNTableModel::viewOfChair(uint16_t chair) const
{
    if (chair >= kSeats) return -1;
    if (local_ == kNoChair) return 0;
    // Adding kSeats keeps the left side of the remainder from going negative. With six seats and
    // local chair 2, chair 1 is view 1 and chair 3 is (2 - 3 + 6) % 6 = 5; chairOfView applies the
    // same formula to go back.
    return (local_ - chair + kSeats) % kSeats;
}

uint16_t NNTableModel::chairOfView(int view) const
{
    if (view < 0 || view >= kSeats) return kNoChair;
    if (local_ == kNoChair) return static_cast<uint16_t>(view);
    return static_cast<uint16_t>((local_ - view + kSeats) % kSeats);
}

std::array<int64_t, 3> NNTableModel::betValues() const
{
    if (rule_ & 0x80) return {2, 3, 4};
    return {3, 6, 8};
}

// The special types do not depend on the room's table: 103 to 105 score 5, and 106 to 108 score 6
// to 8. For the others the table matters: type 9 scores 2 in a high-table room and 3 elsewhere.
int NNTableModel::timesOf(uint8_t type) const
{
    if (type >= 103 && type <= 105) return 5;
    if (type >= 106 && type <= 108) return type - 100;
    if (highTable()) {
        if (type == 8 || type == 9) return 2;
        if (type == 10) return 3;
    } else {
        if (type == 7 || type == 8) return 2;
        if (type == 9) return 3;
        if (type == 10) return 4;
    }
    return 1;
}

// Three cards face up after the deal, four with rule bit 12 in a grabbing room, all five when the
// banker is given.
int NNTableModel::dealtFaceUp() const
{
    if (bankerGiven()) return kHand;
    if ((rule_ & 0x1000) && (rule_ & 0x24)) return 4;
    return 3;
}

// The single gate for all presses. The sent flags close an offer as soon as the press goes out,
// before the server's answer reaches the seat, so a second press sends nothing.
Offer NNTableModel::offer() const
{
    if (roomOver_ || !localPlays()) return Offer::None;
    const SeatState& me = seats_[local_];
    switch (phase_) {
    case GS_CALL:
        // A given or rotating banker is not grabbed.
        return !(rule_ & 0x50) && me.grab == kNotGrabbed && !grabSent_ ? Offer::Grab : Offer::None;
    case GS_SCORE: return banker_ != local_ && me.bet == 0 && !betSent_ ? Offer::Bet : Offer::None;
    case GS_PLAY: return me.type == kNotOpened && !openSent_ && !openHidden() ? Offer::Open : Offer::None;
    default: return Offer::None;
    }
}

bool NNTableModel::Grab(uint8_t times)
{
    if (offer() != Offer::Grab || times < 1 || times > 4) return false;
    // Set before send_, so that a sender which calls back into the model already finds the offer
    // closed.
    grabSent_ = true;
    send_(SUB_C_CALL_BANKER, EncodeGrab(times));
    return true;
}

bool NNTableModel::Bet(int index)
{
    if (offer() != Offer::Bet) return false;
    // Only the three buttons' indexes bet; another index bets 0, which the server refuses.
    const int64_t bet = index >= 2 && index <= 4 ? betValues()[std::size_t(index - 2)] : 0;
    betSent_ = true;
    send_(SUB_C_ADD_SCORE, EncodeBet(bet));
    return true;
}

bool NNTableModel::Open()
{
    if (offer() != Offer::Open) return false;
    openSent_ = true;
    send_(SUB_C_OPEN_CARD, EncodeOpen());
    return true;
}

// Tries the special hands first and the ordinary niu after that. An empty slot among the five
// cards ends it with type 0, so an incomplete hand gets no hint.
std::vector<uint8_t> NNTableModel::Hint(uint8_t* type) const
{
    if (type) *type = 0;
    if (local_ == kNoChair) return {};
    const Hand& h = seats_[local_].cards;
    if (std::count(h.begin(), h.end(), 0) != 0) return {};
    int flags[NNGameLogic::kSpecialCount] = {};
    if (logic_.isSpecialNiu(h.data(), kHand, flags)) {
        // Runs from the highest flag down, so the highest type the room enables wins and a
        // disabled one gives way to a lower. Flag 5, for example, needs rule bit 24 and is
        // reported as type 108.
        for (int f = NNGameLogic::kSpecialCount - 1; f >= 0; --f)
            if (flags[f] && specialEnabled(f)) {
                if (type) *type = uint8_t(103 + f);
                return {h.begin(), h.end()};
            }
    }
    // Must start at zero, because GetOxCard writes the ones and leaves the other entries alone.
    int marks[kHand] = {};
    if (!logic_.GetOxCard(h.data(), kHand, marks)) return {};
    std::vector<uint8_t> three;
    for (int i = 0; i < kHand; ++i)
        if (marks[i]) three.push_back(h[i]);
    if (type) *type = uint8_t(NiuOfRaised(three));
    return three;
}

// Raised cards 10, 4 and 6 add up to 20, so the two left, 5 and 8, give 13 % 10 = 3. A remainder
// of 0 counts as 10, which keeps 0 free to mean no niu.
int NNTableModel::NiuOfRaised(const std::vector<uint8_t>& raised) const
{
    if (local_ == kNoChair || raised.size() != 3) return 0;
    int sum = 0;
    for (uint8_t c : raised) sum += logic_.GetCardLogicValue(c);
    if (sum == 0 || sum % 10 != 0) return 0;
    std::vector<uint8_t> left(seats_[local_].cards.begin(), seats_[local_].cards.end());
    for (uint8_t c : raised) {
        auto it = std::find(left.begin(), left.end(), c);
        if (it == left.end()) return 0;
        // Removes one copy for each raised card, so a card raised twice but held once is refused.
        left.erase(it);
    }
    int rest = 0;
    for (uint8_t c : left) rest += logic_.GetCardLogicValue(c);
    rest %= 10;
    return rest == 0 ? 10 : rest;
}

void NNTableModel::drop(uint16_t sub, std::size_t size)
{
    if (log_)
        log_("niuniu: message " + std::to_string(sub) + " of " + std::to_string(size) + " bytes (at least " +
             std::to_string(LeastSize(sub)) + ") or with a bad chair or type, ignored");
}

bool NNTableModel::ignoredAfterRoomEnd(const char* name)
{
    if (!roomOver_) return false;
    if (log_) log_(std::string(" ") + name + " m_cmdPriteInfo.bValid");
    return true;
}

// A refused or ignored message still returns true, since its sub belongs to this table; the comma
// expressions log through drop() and then yield true.
bool NNTableModel::OnGameMessage(uint16_t sub, const void* data, std::size_t size)
{
    switch (sub) {
    case SUB_S_ALL_CARD: {
        if (ignoredAfterRoomEnd("OnSubAllCard")) return true;
        auto d = DecodeDeal(data, size);
        if (!d) return drop(sub, size), true;
        // resetRound() clears rotation_, so the chair is saved across it.
        const uint16_t rotation = rotation_;
        resetRound();
        // The banker in turn comes before the deal and stays named through it.
        if (bankerRotates() || bankerGiven()) rotation_ = rotation;
        phase_ = GS_CALL;
        lastEnd_.reset();
        for (int c = 0; c < kSeats; ++c) {
            seats_[c].playing = d->playing[c];
            if (!d->playing[c]) continue;
            seats_[c].faceUp = c == local_ ? dealtFaceUp() : 0;
            // Only the local hand is taken from the deal; the other seats keep empty cards until
            // the full hands arrive.
            if (c == local_) seats_[c].cards = d->cards[c];
        }
        clock_.start(shortClock() ? 5 : 10);
        return true;
    }
    case SUB_S_LUN_ZHUANG: {
        if (ignoredAfterRoomEnd("OnLunZhuang")) return true;
        auto r = DecodeBankerInTurn(data, size);
        if (!r) return drop(sub, size), true;
        rotation_ = r->chair;
        return true;
    }
    case SUB_S_CALL_BANKER: {
        if (ignoredAfterRoomEnd("OnSubCallBanker")) return true;
        auto g = DecodeGrabbed(data, size);
        if (!g) return drop(sub, size), true;
        seats_[g->chair].grab = int8_t(std::min<uint8_t>(g->times, 4));
        return true;
    }
    case SUB_S_GAME_START: {
        // Started ahead of both checks, so the countdown restarts even when the message is then
        // ignored or refused.
        clock_.start(10);
        if (ignoredAfterRoomEnd("OnSubGameStart")) return true;
        auto b = DecodeBankerNamed(data, size);
        if (!b) return drop(sub, size), true;
        phase_ = GS_SCORE;
        banker_ = b->banker;
        bankerTimes_ = std::max<int>(1, b->times);
        // The banker is settled now, so the banker in turn is no longer named.
        rotation_ = kNoChair;
        return true;
    }
    case SUB_S_ADD_SCORE: {
        if (ignoredAfterRoomEnd("OnSubAddScore")) return true;
        auto b = DecodeBet(data, size);
        if (!b) return drop(sub, size), true;
        seats_[b->chair].bet = b->bet;
        return true;
    }
    case SUB_S_SEND_CARD: {
        clock_.start(10);
        if (ignoredAfterRoomEnd("OnSubSendCard")) return true;
        auto f = DecodeFullHands(data, size);
        if (!f) return drop(sub, size), true;
        phase_ = GS_PLAY;
        for (int c = 0; c < kSeats; ++c) {
            if (!seats_[c].playing) continue;
            seats_[c].cards = f->cards[c];
            // A player who joined during the round sees no hand face up here, not even at the
            // local chair.
            seats_[c].faceUp = c == local_ && !dynamicJoin_ ? kHand : 0;
        }
        return true;
    }
    case SUB_S_OPEN_CARD: {
        if (ignoredAfterRoomEnd("OnSubOpenCard")) return true;
        auto o = DecodeOpened(data, size);
        if (!o) return drop(sub, size), true;
        seats_[o->chair].type = o->type;
        seats_[o->chair].faceUp = kHand;
        if (o->chair == local_) clock_.stop();
        return true;
    }
    case SUB_S_GAME_END: {
        auto e = DecodeRoundEnd(data, size);
        if (!e) return drop(sub, size), true;
        // Has to be read before dynamicJoin_ is cleared, because localPlays() depends on that
        // flag.
        const bool watched = !localPlays();
        dynamicJoin_ = false;
        clock_.stop();
        phase_ = GS_FREE;
        // A total of 0 means the count is not known, so no round is taken for the last one.
        lastRound_ = total_ != 0 && played_ >= total_;
        // For a watcher the seats, the totals and the kept rounds stay as they were.
        if (watched) return true;
        lastEnd_ = *e;
        LastRound r;
        r.round = int(played_);
        for (int c = 0; c < kSeats; ++c) {
            r.took[c] = seats_[c].playing;
            seats_[c].cards = e->cards[c];
            seats_[c].faceUp = seats_[c].playing ? kHand : 0;
            totals_[c] += e->scores[c];
        }
        r.cards = e->cards;
        r.bets = e->bets;
        r.scores = e->scores;
        // A hand that was not opened is stored as type 0, so kNotOpened does not get into the kept
        // rounds.
        for (int c = 0; c < kSeats; ++c) r.types[c] = seats_[c].type == kNotOpened ? 0 : seats_[c].type;
        lastRounds_.push_back(r);
        // The panel shows the last round; two are plenty to keep.
        if (lastRounds_.size() > 2) lastRounds_.erase(lastRounds_.begin());
        return true;
    }
    case SUB_S_PLAYER_EXIT:
    case SUB_S_ADMIN_CONTROL: return true;
    default: return false;
    }
}

// A snapshot's previous round joins the store unless it is incomplete or already kept.
void NNTableModel::storeLast(const LastGame& block)
{
    LastRound r;
    // Takes the number SetRounds gave last; the duplicate check below compares by it.
    r.round = int(played_);
    bool any = false;
    for (int c = 0; c < kSeats; ++c) {
        const bool whole = std::count(block.cards[c].begin(), block.cards[c].end(), 0) == 0;
        // An empty slot in the local hand rejects the whole block, while in another chair's hand
        // it just marks that chair as not having played.
        if (c == local_ && !whole) return;
        r.took[c] = whole;
        any = any || whole;
    }
    if (!any || lastRounds_.size() >= 3) return;
    for (const auto& k : lastRounds_)
        if (k.round == r.round) return;
    r.cards = block.cards;
    r.types = block.types;
    r.bets = block.bets;
    r.scores = block.scores;
    lastRounds_.push_back(r);
}

void NNTableModel::OnSceneBody(const void* data, std::size_t size)
{
    auto s = DecodeSnapshot(data, size);
    if (!s) {
        if (log_) log_("niuniu: a snapshot of " + std::to_string(size) + " bytes, ignored");
        return;
    }
    resetRound();
    dynamicJoin_ = s->dynamicJoin;
    phase_ = s->status;
    // Comes before the GS_FREE return, so a snapshot taken between rounds still fills the
    // last-game panel.
    storeLast(s->last);
    if (s->status == GS_FREE) return;
    for (int c = 0; c < kSeats; ++c) {
        SeatState& st = seats_[c];
        st.playing = s->playing[c];
        if (!st.playing) continue;
        if (c == local_) st.cards = s->cards[c];
        st.bet = s->bets[c];
    }
    switch (s->status) {
    case GS_CALL:
        clock_.start(shortClock() ? 5 : 10);
        if (bankerGiven() || bankerRotates()) rotation_ = s->bankerInTurn;
        for (int c = 0; c < kSeats; ++c) {
            seats_[c].grab = s->playing[c] ? std::clamp<int8_t>(s->times[c], -1, 4) : kNotGrabbed;
            // A 0 counts as not chosen, which leaves the grab on offer to the local player.
            if (seats_[c].grab == 0) seats_[c].grab = kNotGrabbed;
            if (c == local_ && seats_[c].playing) seats_[c].faceUp = dealtFaceUp();
        }
        break;
    case GS_SCORE:
        // The reset also cleared the sent flags, so the bet is offered again exactly when the
        // snapshot shows 0 for a local player who takes part and is not the banker.
        clock_.start(10);
        banker_ = s->banker;
        bankerTimes_ = std::max<int>(1, s->last.bankerTimes);
        if (local_ != kNoChair && seats_[local_].playing) seats_[local_].faceUp = dealtFaceUp();
        break;
    case GS_PLAY:
        clock_.start(10);
        banker_ = s->banker;
        bankerTimes_ = std::max<int>(1, s->last.bankerTimes);
        for (int c = 0; c < kSeats; ++c) {
            SeatState& st = seats_[c];
            if (!st.playing) continue;
            st.type = s->types[c];
            // Another chair's cards are copied once that hand is open; until then they stay empty.
            if (st.type != kNotOpened) st.cards = s->cards[c];
            st.faceUp = (c == local_ && !dynamicJoin_) || st.type != kNotOpened ? kHand : 0;
        }
        break;
    default: break;
    }
}

}  // namespace NUINUI
