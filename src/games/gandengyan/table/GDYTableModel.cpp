/*
 * Turns server messages, snapshots and replay steps into table state, and the local player's
 * presses into packets handed to the sender callback. Messages, snapshots and replay steps write
 * the same seats, hands, last play and clocks, so the accessors show whatever was applied last.
 * Play tests raised cards against the rules and either sends them or parks several readings until
 * Choose or CloseChoice. Hint and an answering Play both measure against the last play. The local
 * chair has to be set before a start message arrives, because own cards and buttons are given to
 * that chair alone.
 */
#include "games/gandengyan/table/GDYTableModel.h"

#include <algorithm>

namespace WBGDY {

// The logic is held by reference, so it must outlive the model. SetGameRule writes into it, and
// everyone sharing that instance then sees the rule.
GDYTableModel::GDYTableModel(Sender sender, CGDYGameLogic& logic) : send_(std::move(sender)), logic_(logic) {}

void GDYTableModel::SetGameRule(uint32_t rule)
{
    // A room without a cap bit plays to the highest cap, as the club's rule summary reads it.
    scoreLevel_ = "80/100";
    // Later tests overwrite earlier ones, so the highest bit set wins: 0x0A carries 0x02 and 0x08
    // and ends as 80/100.
    if (rule & 0x02) scoreLevel_ = "25/30";
    if (rule & 0x04) scoreLevel_ = "40/50";
    if (rule & 0x08) scoreLevel_ = "80/100";
    // The field holds 0x40 or 0 rather than 1 or 0, so it has to be tested against zero, as
    // hardBomb() does.
    logic_.m_cbHardBombRule = static_cast<uint8_t>(rule & 0x40);
}

// Own chair lands on view 0. With own chair 2, chair 4 gives (2 - 4 + 5) % 5 = 3; adding kSeats
// keeps the remainder from going negative. Until the own chair is known, chairs and views are the
// same numbers.
int GDYTableModel::viewOfChair(uint16_t chair) const
{
    if (chair >= kSeats) return -1;
    if (local_ == kNoChair) return chair;
    return (local_ - chair + kSeats) % kSeats;
}

// The mapping is its own inverse, so the formula is the same: with own chair 2, view 3 gives (2 -
// 3 + 5) % 5 = 4, the chair it came from.
uint16_t GDYTableModel::chairOfView(int view) const
{
    if (view < 0 || view >= kSeats) return kNoChair;
    if (local_ == kNoChair) return static_cast<uint16_t>(view);
    return static_cast<uint16_t>((local_ - view + kSeats) % kSeats);
}

void GDYTableModel::buttons(bool play, bool pass, bool hint)
{
    play_ = play;
    pass_ = pass;
    hint_ = hint;
}

// A chair past the seats is ignored, which lets callers pass current_ without a test. No other
// clock is stopped here: each caller has to stop the previous seat's clock itself.
void GDYTableModel::startClock(uint16_t chair)
{
    if (chair >= kSeats) return;
    seats_[chair].clock = true;
    seats_[chair].seconds = kTurnSeconds;
}

// A stopped clock is hidden at 0, so it never ticks on unseen.
void GDYTableModel::stopClock(uint16_t chair)
{
    if (chair >= kSeats) return;
    seats_[chair].clock = false;
    seats_[chair].seconds = 0;
}

// The value is lowered first and then tested, so a clock started at 15 first reports a tick on the
// twelfth call, when 3 is left. The step from 1 to 0 is silent, and the clock then stays on show
// at 0 until stopClock hides it.
bool GDYTableModel::TickClock()
{
    bool tick = false;
    for (auto& s : seats_) {
        if (!s.clock || s.seconds <= 0) continue;
        --s.seconds;
        tick = tick || (s.seconds >= 1 && s.seconds <= 3);
    }
    return tick;
}

// Hands, last play, acting chair and game state are left as they were. A caller that needs those
// fresh resets them too, as ReplayBegin does.
void GDYTableModel::ClearUI()
{
    for (auto& s : seats_) s = GDYSeat{};
    multiple_ = 1;
    deckLeft_ = 0;
    buttons(false, false, false);
    readings_.clear();
    pending_.clear();
    lastEnd_.reset();
}

// Each case decodes the whole message before it touches any member, so a false return means the
// table is exactly as it was.
bool GDYTableModel::OnGameMessage(uint16_t sub, const void* data, std::size_t size)
{
    switch (sub) {
    case SUB_S_GAME_START: {
        auto g = DecodeGameStart(data, size);
        if (!g) return false;
        replay_ = false;
        buttons(false, false, false);
        current_ = g->first;
        state_ = GS_STARTED;
        deckLeft_ = g->deckLeft;
        multiple_ = 1;
        last_ = OutCard{};
        lastEnd_.reset();
        readings_.clear();
        // A start brings the own cards only, so the other chairs keep empty hands and are drawn
        // from their counts.
        hands_ = {};
        for (uint16_t c = 0; c < kSeats; ++c) {
            seats_[c] = GDYSeat{};
            seats_[c].count = g->counts[c];
            seats_[c].countShown = true;
        }
        startClock(current_);
        if (local_ != kNoChair) hands_[local_] = g->own;
        if (current_ != kNoChair && current_ == local_) {
            // A leader has nothing to pass on or to beat. The hint flag matters beyond its button:
            // Play reads it to know whether the cards must beat the last play.
            buttons(true, false, false);
            touch_ = true;
        }
        return true;
    }
    case SUB_S_OUT_CARD: {
        auto o = DecodeOutCard(data, size);
        if (!o) return false;
        // The waiting readings were worked out against the previous play, so they go before last_
        // is replaced.
        CloseChoice();
        last_ = *o;
        multiple_ = o->multiple;
        for (uint16_t c = 0; c < kSeats; ++c) seats_[c].count = o->counts[c];
        if (o->player != kNoChair) {
            GDYSeat& s = seats_[o->player];
            if (o->counts[o->player] == 1) s.warning = true;
            // The player's clock stops before the next seat's starts; the other way round, a seat
            // that plays and is next again would be left without a clock.
            stopClock(o->player);
            if (o->player == local_) {
                hands_[local_] = o->handLeft;
                buttons(false, false, false);
            }
            s.shown = DisplayedBytes(o->cards, o->values);
            s.countShown = true;
        }
        if (o->next != kNoChair) {
            if (o->next == local_) {
                touch_ = true;
                buttons(true, true, true);
            }
            // A seat's pass mark and its old cards last until its turn comes round again.
            seats_[o->next].passed = false;
            startClock(o->next);
            seats_[o->next].shown.clear();
        }
        current_ = o->next;
        return true;
    }
    case SUB_S_PASS_CARD: {
        auto p = DecodePassCard(data, size);
        if (!p) return false;
        // Both values may be kNoChair while the own chair is unknown, and two unknown chairs would
        // compare equal, hence the first test.
        if (p->passer != kNoChair && p->passer == local_) buttons(false, false, false);
        if (p->next != kNoChair) {
            seats_[p->next].passed = false;
            seats_[p->next].shown.clear();
            startClock(p->next);
            // When the pass closes the turn no buttons are given here. The leader gets the play
            // button from SUB_S_GAME_LETE.
            if (p->next == local_ && !p->newTurn) {
                buttons(true, true, true);
                touch_ = true;
            }
        }
        if (p->passer != kNoChair) {
            stopClock(p->passer);
            seats_[p->passer].passed = true;
        }
        current_ = p->next;
        return true;
    }
    case SUB_S_SEND_CARD: {
        auto d = DecodeSendCard(data, size);
        if (!d) return false;
        // A draw sweeps every seat's laid cards off. Only the own hand and count change with it;
        // the other counts follow with the next message that carries them.
        for (auto& s : seats_) s.shown.clear();
        if (local_ != kNoChair) {
            hands_[local_] = d->own;
            seats_[local_].count = static_cast<uint8_t>(d->own.size());
        }
        return true;
    }
    case SUB_S_GAME_LETE: {
        auto l = DecodeGameLete(data, size);
        if (!l) return false;
        deckLeft_ = l->deckLeft;
        current_ = l->leader;
        if (current_ != kNoChair && current_ == local_) {
            buttons(true, false, false);
            touch_ = true;
            last_ = OutCard{};
        }
        // All clocks stop in this loop, so the leader's must start after it. The one-card warning
        // is worked out anew from the counts: a seat that went from one card to two loses it.
        for (uint16_t c = 0; c < kSeats; ++c) {
            GDYSeat& s = seats_[c];
            s.count = l->counts[c];
            s.countShown = true;
            stopClock(c);
            s.passed = false;
            s.warning = s.count == 1;
        }
        startClock(current_);
        return true;
    }
    case SUB_S_GAME_END: {
        auto e = DecodeGameEnd(data, size);
        if (!e) return false;
        state_ = GS_FREE;
        // The result stays readable after the hand, until ClearUI, the next start or a snapshot
        // drops it.
        lastEnd_ = *e;
        multiple_ = e->multiple;
        buttons(false, false, false);
        readings_.clear();
        for (uint16_t c = 0; c < kSeats; ++c) stopClock(c);
        current_ = kNoChair;
        return true;
    }
    case SUB_S_HUAN_CARD:
        // The test panel's reply: this client has no test panel, so there is nothing to show it on.
        return true;
    default: return false;
    }
}

// Puts a returning player back into a running hand. When the body does not decode, only the replay
// flag and the game state change, so a caller that wants an empty table calls ClearUI first.
void GDYTableModel::OnSceneBody(const void* data, std::size_t size)
{
    replay_ = false;
    auto s = DecodeStatusPlay(data, size);
    if (!s) {
        state_ = GS_FREE;
        return;
    }
    state_ = GS_PLAYING;
    lastEnd_.reset();
    readings_.clear();
    // The last play is rebuilt from the snapshot because Hint and an answering Play compare with
    // it.
    last_ = OutCard{};
    last_.cards = s->turnCards;
    last_.values = s->turnValues;
    last_.type = s->turnType;
    last_.next = s->current;
    last_.player = s->turnChair;
    last_.multiple = s->multiple;
    for (uint16_t c = 0; c < kSeats; ++c) {
        GDYSeat& seat = seats_[c];
        seat = GDYSeat{};
        seat.count = s->counts[c];
        seat.countShown = true;
        seat.warning = seat.count == 1;
        hands_[c] = c == local_ ? s->hands[c] : Cards{};
    }
    current_ = s->current;
    startClock(current_);
    buttons(false, false, false);
    if (current_ != kNoChair && current_ == local_) {
        touch_ = true;
        // With nobody's cards on the table, or the own ones still unbeaten, the player leads and
        // gets play alone; otherwise pass and hint come too.
        const bool answer = s->turnChair != kNoChair && s->turnChair != local_;
        buttons(true, answer, answer);
    }
    if (s->turnChair != kNoChair) seats_[s->turnChair].shown = DisplayedBytes(s->turnCards, s->turnValues);
    deckLeft_ = s->deckLeft;
    multiple_ = s->multiple;
}

bool GDYTableModel::isSigleWangOut(const Cards& raised) const
{
    return raised.size() == 1 && CGDYGameLogic::IsWang(raised[0]) && hand().size() == 1 && deckLeft_ == 0;
}

// Works in stages: find which types may answer, refuse what is no combination, collect every
// reading of the wild cards, then send, ask or refuse. Each refusal turns touch back on, since it
// is switched off while the check runs.
GDYTableModel::PlayResult GDYTableModel::Play(const Cards& raised)
{
    if (!readings_.empty()) {
        // A second press closes the choice.
        CloseChoice();
        touch_ = true;
        return PlayResult::Refused;
    }
    std::vector<uint8_t> allowed;
    uint8_t start = 0;
    const bool answering = hint_;
    // Yields the types that may beat the last play and the start value from which the readings
    // below are built. For a lead the start stays 0 and no type is filtered out.
    if (answering) start = logic_.GetCardGreat(last_.values.data(), last_.values.size(), last_.type, allowed);
    touch_ = false;
    const std::size_t n = raised.size();
    if (n == 0 || n > static_cast<std::size_t>(kMaxCards)) {
        touch_ = true;
        return PlayResult::Refused;
    }
    const uint8_t t = logic_.GetCardType(raised.data(), n);
    const bool lone = isSigleWangOut(raised);
    // Type 0 means no combination. A joker as the last card with the deck empty is let through
    // although the logic gives it no type.
    if (t == 0 && !lone) {
        touch_ = true;
        return PlayResult::Refused;
    }
    std::vector<uint8_t> types;
    logic_.GetCardType(raised.data(), n, types);
    if (lone) types.push_back(CGDYGameLogic::CT_SINGLE);
    if (answering)
        types.erase(std::remove_if(types.begin(), types.end(),
                                   [&](uint8_t x) { return std::find(allowed.begin(), allowed.end(), x) == allowed.end(); }),
                    types.end());
    std::vector<Cards> all;
    for (uint8_t type : types)
        for (auto& r : logic_.CardTypeToCardValue(start, type, raised.data(), n)) {
            r.resize(n);  // a king bomb's reading carries two empty bytes
            all.push_back(std::move(r));
        }
    // A lone joker stands for itself.
    if (lone && all.empty()) all.push_back(raised);
    if (all.empty()) {
        touch_ = true;
        return PlayResult::Refused;
    }
    if (all.size() == 1) {
        send(raised, all.front());
        return PlayResult::Sent;
    }
    readings_ = std::move(all);
    // The raised cards are kept beside their readings, so Choose sends these even if the selection
    // has changed meanwhile.
    pending_ = raised;
    touch_ = true;
    return PlayResult::Choose;
}

bool GDYTableModel::Choose(std::size_t reading)
{
    if (reading >= readings_.size()) return false;
    // Both are copied before CloseChoice, which empties the vectors they come from.
    const Cards values = readings_[reading];
    const Cards cards = pending_;
    CloseChoice();
    send(cards, values);
    return true;
}

void GDYTableModel::CloseChoice()
{
    readings_.clear();
    pending_.clear();
}

// Nothing leaves the hand here. The cards and buttons go when the server's SUB_S_OUT_CARD comes
// back, so a play the server does not take changes no state.
void GDYTableModel::send(const Cards& cards, const Cards& values)
{
    send_(SUB_C_OUT_CARD, EncodeOutCard(cards, values));
    touch_ = true;
}

bool GDYTableModel::Pass()
{
    if (!pass_) return false;
    CloseChoice();
    send_(SUB_C_PASS_CARD, EncodePass());
    return true;
}

// Searches the hand for cards that answer the last play, and cuts the result to kMaxCards. It only
// names the cards; raising them is the caller's part.
Cards GDYTableModel::Hint()
{
    const Cards& h = hand();
    tagSouCardResult r{};
    if (h.empty() || !logic_.SouHandCard(h.data(), h.size(), last_.values.data(), last_.values.size(), last_.type, r))
        return {};
    return Cards(r.cbResultCard, r.cbResultCard + std::min<std::size_t>(r.cbCardCount, kMaxCards));
}

Cards GDYTableModel::DisplayedBytes(const Cards& cards, const Cards& values)
{
    int wild = 0;
    for (uint8_t c : cards) wild += CGDYGameLogic::Instance()->isLaiziCard(c);
    // With no wild card there is nothing to translate, and a play of wild cards alone is shown as
    // the cards themselves.
    if (wild == 0 || wild == static_cast<int>(cards.size())) return cards;
    Cards left = values;
    Cards natural, stand;
    for (uint8_t c : cards) {
        // Each card takes its own face out of the values, so one value cannot serve two cards. For
        // 0x05 and the wild 0x13 read as 5, 5, the first takes a 5, the second finds no 3 and
        // stands for the 5 that is left: 0x55.
        auto it = std::find(left.begin(), left.end(), static_cast<uint8_t>(c & 0x0F));
        if (it != left.end()) {
            left.erase(it);
            natural.push_back(c);
        } else {
            stand.push_back(c);
        }
    }
    Cards out = natural;
    for (std::size_t i = 0; i < stand.size(); ++i) {
        // With fewer values than wild cards, the rest show as themselves.
        if (i >= left.size()) {
            out.push_back(stand[i]);
            continue;
        }
        const uint8_t v = left[i];
        // Ace and 2 become faces 14 and 15, so a 3 played as a 2 is 0x5F and a joker played as an
        // ace is 0x6E. The 0x50 or 0x60 tells which kind of wild card stands there.
        const uint8_t face = static_cast<uint8_t>((v == 1 || v == 2) ? v + 13 : v);
        out.push_back(static_cast<uint8_t>(face + (CGDYGameLogic::IsWang(stand[i]) ? 0x60 : 0x50)));
    }
    return out;
}

void GDYTableModel::ReplayBegin(const std::vector<Cards>& hands, uint16_t first, uint16_t viewer)
{
    replay_ = true;
    players_ = static_cast<int>(std::min<std::size_t>(hands.size(), kSeats));
    local_ = CheckedChair(viewer);
    state_ = GS_PLAYING;
    // Runs before the seats are filled, since it resets them and the deck count.
    ClearUI();
    hands_ = {};
    last_ = OutCard{};
    // Five start cards a player have left the deck: 20 with four players.
    deckLeft_ = CGDYGameLogic::kDeckCount - 5 * players_;
    for (int c = 0; c < players_; ++c) {
        hands_[c] = hands[c];
        seats_[c].count = 5;
        seats_[c].countShown = true;
    }
    current_ = CheckedChair(first) < players_ ? first : kNoChair;
    startClock(current_);
}

// The next seat's clock and marks are set before the kind is handled, so a draw can stop again the
// clock that was just started. Chairs are compared with the replay's player count, not with
// kSeats.
void GDYTableModel::ApplyReplayStep(const ReplayStep& st)
{
    auto countOf = [&](uint16_t c) -> uint8_t {
        return c < st.counts.size() ? std::min<uint8_t>(st.counts[c], kMaxCards) : 0;
    };
    const auto n = static_cast<uint16_t>(players_);
    if (st.next < n) {
        seats_[st.next].passed = false;
        startClock(st.next);
        seats_[st.next].shown.clear();
        current_ = st.next;
    }
    switch (st.kind) {
    case 1:
        if (st.player >= n) break;
        seats_[st.player].shown = DisplayedBytes(st.cards, st.values);
        // One copy is removed for each byte played. With two equal cards in hand and one of them
        // played, the other stays.
        for (uint8_t c : st.cards) {
            Cards& h = hands_[st.player];
            auto it = std::find(h.begin(), h.end(), c);
            if (it != h.end()) h.erase(it);
        }
        seats_[st.player].count = countOf(st.player);
        stopClock(st.player);
        multiple_ = st.multiple;
        last_.cards = st.cards;
        last_.values = st.values;
        last_.type = st.type;
        last_.player = st.player;
        break;
    case 2:
        if (st.passer >= n) break;
        stopClock(st.passer);
        seats_[st.passer].passed = true;
        break;
    case 3:
        if (st.drawnCount == 0 || st.next >= n) break;
        for (auto& s : seats_) s.shown.clear();
        stopClock(st.next);
        seats_[st.next].count = static_cast<uint8_t>(st.hand.size());
        hands_[st.next] = st.hand;
        break;
    case 4:
        deckLeft_ = st.deckLeft;
        for (uint16_t c = 0; c < n; ++c) {
            seats_[c].count = countOf(c);
            seats_[c].passed = false;
        }
        break;
    default: break;
    }
}

}  // namespace WBGDY
