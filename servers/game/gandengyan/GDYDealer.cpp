/*
 * Runs one hand from the shuffle to the payment. Start() deals and names the leader; after that
 * OnClient() moves the hand, checking a command in full before it changes state and calling
 * newTurn() or endHand() when the command closes a turn or empties a hand. Outgoing records pile
 * up in order until Take() collects them, while steps_ gathers the course of play for
 * ReplayBytes(). RobotMove() proposes commands in the client's byte layout and judges plays with
 * the same typeOf() and beats() as OnClient().
 */
#include "servers/game/gandengyan/GDYDealer.h"

#include "servers/core/Fields.h"

#include <algorithm>
#include <cstring>

namespace standin::gdy {
namespace {

using Logic = WBGDY::CGDYGameLogic;
using Record = standin::FieldWriter;

// Card rows have this many slots; a client command is a count byte and two such rows, 1 + 27 + 27
// = 55 bytes.
constexpr std::size_t kMax = 27;

bool IsBomb(uint8_t t) { return t == Logic::CT_RUAN_BOMB || t == Logic::CT_BOMB || t == Logic::CT_WANG_BOMB; }

// Compares as multisets: the by-value copies are sorted here, so order doesn't matter but
// duplicates do.
bool SameCards(Cards a, Cards b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// The value a reading ranks by: its lowest logic value (the start of a run, the value of a group).
uint8_t RankOf(const Cards& values)
{
    uint8_t v = 0xFF;
    for (uint8_t c : values) v = std::min(v, Logic::GetCardLogicValue(c));
    return values.empty() ? 0 : v;
}

}  // namespace

GDYDealer::GDYDealer(uint32_t ruleWord, uint64_t seed, uint16_t seats)
    : rule_(ruleWord), seats_(std::clamp<uint16_t>(seats, 2, kSeats)), rng_(seed)
{
    // The bit keeps its place, so a set rule reads 0x40, not 1; test it for non-zero.
    logic_.m_cbHardBombRule = static_cast<uint8_t>(rule_ & 0x40);
}

std::vector<Outgoing> GDYDealer::Take()
{
    std::vector<Outgoing> out;
    // The swap leaves out_ empty, so no record is handed out twice.
    out.swap(out_);
    return out;
}

Cards GDYDealer::counts() const
{
    // Has kSeats entries even with fewer players; unused chairs stay 0.
    Cards c(kSeats, 0);
    for (uint16_t i = 0; i < seats_; ++i) c[i] = uint8_t(hands_[i].size());
    return c;
}

void GDYDealer::Start(uint16_t first)
{
    deck_.assign(Logic::m_cbCardData, Logic::m_cbCardData + Logic::kDeckCount);
    std::shuffle(deck_.begin(), deck_.end(), rng_);
    for (uint16_t c = 0; c < seats_; ++c) {
        hands_[c].clear();
        for (std::size_t k = 0; k < kStartCards; ++k) {
            hands_[c].push_back(deck_.back());
            deck_.pop_back();
        }
        // Kept apart because hands_ changes with play, and the replay needs the hand as dealt.
        startHands_[c] = hands_[c];
    }
    first_ = first % seats_;
    current_ = first_;
    started_ = true;
    over_ = false;
    winner_ = kNobody;
    turnChair_ = kNobody;
    turnCards_.clear();
    turnValues_.clear();
    turnType_ = 0;
    passes_ = 0;
    multiple_ = 1;
    scores_ = {};
    playsBy_ = {};
    steps_.clear();
    // Counted after all chairs are dealt, so each record shows the full sizes.
    const Cards sizes = counts();
    for (uint16_t c = 0; c < seats_; ++c) {
        Record r(38);
        r.u16(2, current_).row(4, hands_[c], kMax).u8(31, uint8_t(hands_[c].size())).u8(32, uint8_t(deck_.size()));
        r.row(33, sizes, kSeats);
        send(c, 100, r.take());
    }
}

uint8_t GDYDealer::typeOf(const Cards& cards, const Cards& values, bool lone) const
{
    // A lone joker stands only for itself, so a value that differs from the card gives type 0.
    if (lone) return values.size() == 1 && values[0] == cards[0] ? Logic::CT_SINGLE : 0;
    std::vector<uint8_t> types;
    logic_.GetCardType(cards.data(), cards.size(), types);
    // The first type with a matching reading is returned, so the order GetCardType() gives decides
    // when several would fit.
    for (uint8_t t : types)
        for (auto r : logic_.CardTypeToCardValue(0, t, cards.data(), cards.size())) {
            r.resize(cards.size());  // a king bomb's reading carries two empty bytes
            if (SameCards(r, values)) return t;
        }
    return 0;
}

bool GDYDealer::beats(uint8_t type, const Cards& values) const
{
    return turnChair_ == kNobody || beatsPlay(turnType_, turnValues_, type, values);
}

bool GDYDealer::beatsPlay(uint8_t lastType, const Cards& lastValues, uint8_t type, const Cards& values) const
{
    std::vector<uint8_t> allowed;
    logic_.GetCardGreat(lastValues.data(), lastValues.size(), lastType, allowed);
    if (std::find(allowed.begin(), allowed.end(), type) == allowed.end()) return false;
    const uint8_t v = RankOf(values), last = RankOf(lastValues);
    // The order of these tests matters: a king bomb needs no rank, and a bomb on a plain play
    // skips the match of type and length demanded further down.
    if (type == Logic::CT_WANG_BOMB) return true;
    if (IsBomb(type) && !IsBomb(lastType)) return true;
    if (IsBomb(type)) {
        if (type != lastType) {
            // A hard bomb over a soft one; with the hard-bomb rule clear, by value first.
            if (logic_.m_cbHardBombRule) return type == Logic::CT_BOMB;
            // With a soft bomb of value 7 on the table, a hard bomb of 5 wins when the rule is set
            // but loses here, since 5 > 7 fails.
            return v > last || (v == last && type == Logic::CT_BOMB);
        }
        return v > last;
    }
    if (type != lastType || values.size() != lastValues.size()) return false;
    // Relies on the run types being numbered from CT_SINGLE_LINK up. A run starting at 5 is beaten
    // by one starting at 6, not 7.
    if (type >= Logic::CT_SINGLE_LINK) return v == last + 1;
    // On a 9 this takes a 10 or anything from 15 up, but not an 11; on a 15 only a 16 will do.
    return v == last + 1 || (v >= 15 && last < 15);
}

bool GDYDealer::OnClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size)
{
    if (!started_ || over_ || chair >= seats_ || chair != current_ || data == nullptr || size != 55) return false;
    const bool lead = turnChair_ == kNobody;
    if (sub == 2) {
        if (lead) return false;
        for (std::size_t i = 0; i < size; ++i)
            if (data[i]) return false;
        ++passes_;
        // passes_ goes back to 0 with each play, so with five chairs the fourth pass in a row
        // closes the turn.
        const bool turnOver = passes_ >= seats_ - 1;
        const uint16_t winner = turnChair_;
        current_ = turnOver ? winner : uint16_t((chair + 1) % seats_);
        send(kAll, 102, Record(147).u8(0, turnOver ? 1 : 0).u16(2, chair).u16(4, current_).take());
        Step st{2};
        st.next = current_;
        st.passer = chair;
        steps_.push_back(st);
        // Called after the pass is sent and recorded, so clients and the replay see the pass
        // before the draw and the new turn.
        if (turnOver) newTurn(winner);
        return true;
    }
    if (sub != 1) return false;
    const uint8_t count = data[0];
    if (count == 0 || count > kMax) return false;
    Cards cards(data + 1, data + 1 + count), values(data + 28, data + 28 + count);
    for (std::size_t i = count; i < kMax; ++i)
        if (data[1 + i] || data[28 + i]) return false;
    // Cards are struck from a copy, one per match, so a card named twice must be held twice and a
    // refused play leaves the hand whole.
    Cards rest = hands_[chair];
    for (uint8_t c : cards) {
        auto it = std::find(rest.begin(), rest.end(), c);
        if (it == rest.end()) return false;
        rest.erase(it);
    }
    // A joker alone only as the last card once the deck is empty.
    const bool lone = count == 1 && Logic::IsWang(cards[0]) && hands_[chair].size() == 1 && deck_.empty();
    const uint8_t type = typeOf(cards, values, lone);
    if (type == 0 || !beats(type, values)) return false;

    hands_[chair] = rest;
    ++playsBy_[chair];
    // Doubled before the record and any payment are made, so a bomb that ends the hand counts in
    // its own settlement.
    if (IsBomb(type)) multiple_ *= 2;
    turnChair_ = chair;
    turnCards_ = cards;
    turnValues_ = values;
    turnType_ = type;
    passes_ = 0;
    const bool finished = hands_[chair].empty();
    current_ = finished ? kNobody : uint16_t((chair + 1) % seats_);
    const Cards sizes = counts();
    Record r(96);
    r.u8(0, count).u16(1, current_).u16(3, chair).row(5, sizes, kSeats).row(10, cards, kMax).row(37, values, kMax);
    r.i32(64, multiple_).u8(68, type).row(69, hands_[chair], kMax);
    send(kAll, 101, r.take());
    Step st{1};
    st.next = current_;
    st.player = chair;
    st.multiple = multiple_;
    st.type = type;
    st.cards = cards;
    st.values = values;
    st.counts = sizes;
    steps_.push_back(st);
    // Comes last so that the winning play goes out before the result.
    if (finished) endHand(chair);
    return true;
}

// The draw comes first, so the sizes and deck count announced to all chairs already include it;
// the new hand itself goes to the leader alone. With an empty deck the leader simply leads again.
void GDYDealer::newTurn(uint16_t leader)
{
    if (!deck_.empty()) {
        hands_[leader].push_back(deck_.back());
        deck_.pop_back();
        Record d(31);
        d.row(3, hands_[leader], kMax).u8(30, uint8_t(hands_[leader].size()));
        send(leader, 103, d.take());
        Step st{3};
        st.next = leader;
        // Holds the hand size after the draw, not the drawn card.
        st.drawn = uint8_t(hands_[leader].size());
        st.hand = hands_[leader];
        steps_.push_back(st);
    }
    turnChair_ = kNobody;
    turnCards_.clear();
    turnValues_.clear();
    turnType_ = 0;
    passes_ = 0;
    current_ = leader;
    const Cards sizes = counts();
    send(kAll, 104, Record(8).u8(0, uint8_t(deck_.size())).u16(1, leader).row(3, sizes, kSeats).take());
    Step st{4};
    st.next = leader;
    st.deckLeft = uint8_t(deck_.size());
    st.counts = sizes;
    steps_.push_back(st);
}

void GDYDealer::endHand(uint16_t winner)
{
    winner_ = winner;
    over_ = true;
    current_ = kNobody;
    Record r(199);
    for (uint16_t c = 0; c < seats_; ++c) {
        if (c == winner) continue;
        const bool spring = playsBy_[c] == 0;
        // Three cards left at multiple 4 cost 12, or 24 for a chair that never played. The winner
        // gains the same amount, so the scores sum to zero.
        const int64_t pay = int64_t(hands_[c].size()) * multiple_ * (spring ? 2 : 1);
        scores_[c] = -pay;
        scores_[winner] += pay;
        r.u8(188 + c, spring ? 1 : 0);
    }
    for (uint16_t c = 0; c < seats_; ++c) {
        r.i32(8 + 8 * c, int32_t(scores_[c])).i32(12 + 8 * c, int32_t(scores_[c]));
        r.u8(48 + c, uint8_t(hands_[c].size())).row(53 + 27 * c, hands_[c], kMax);
    }
    r.i32(193, multiple_);
    send(kAll, 105, r.take());
}

std::optional<std::pair<uint16_t, std::vector<uint8_t>>> GDYDealer::RobotMove(uint16_t chair)
{
    if (chair != waiting()) return std::nullopt;
    const Cards& hand = hands_[chair];
    auto command = [](uint16_t sub, const Cards& cards, const Cards& values) {
        std::vector<uint8_t> b(55, 0);
        b[0] = uint8_t(cards.size());
        std::copy(cards.begin(), cards.end(), b.begin() + 1);
        std::copy(values.begin(), values.end(), b.begin() + 28);
        return std::make_pair(sub, b);
    };
    // The first reading of these cards that the table takes.
    auto reading = [&](const Cards& cards) -> std::optional<Cards> {
        const bool lone = cards.size() == 1 && Logic::IsWang(cards[0]) && hand.size() == 1 && deck_.empty();
        if (lone) return cards;
        std::vector<uint8_t> types;
        logic_.GetCardType(cards.data(), cards.size(), types);
        for (uint8_t t : types)
            for (auto r : logic_.CardTypeToCardValue(0, t, cards.data(), cards.size())) {
                r.resize(cards.size());
                if (const uint8_t type = typeOf(cards, r, false); type && beats(type, r)) return r;
            }
        return std::nullopt;
    };
    if (turnChair_ == kNobody) {
        // The lead: the lowest natural card, else what the wild cards make alone.
        std::vector<Cards> tries;
        Cards sorted = hand;
        std::sort(sorted.begin(), sorted.end(),
                  [](uint8_t a, uint8_t b) { return Logic::GetCardLogicValue(a) < Logic::GetCardLogicValue(b); });
        for (uint8_t c : sorted)
            if (!logic_.isLaiziCard(c)) tries.push_back({c});
        for (uint8_t c : sorted)
            if (!Logic::IsWang(c)) tries.push_back({c});
        tries.push_back(hand);
        for (uint8_t c : sorted) tries.push_back({c});
        for (const Cards& t : tries)
            if (auto r = reading(t)) return command(1, t, *r);
        // There is no pass to fall back on, since OnClient() refuses one on a lead.
        return std::nullopt;
    }
    WBGDY::tagSouCardResult found{};
    if (logic_.SouHandCard(hand.data(), hand.size(), turnValues_.data(), turnValues_.size(), turnType_, found)) {
        const Cards cards(found.cbResultCard, found.cbResultCard + found.cbCardCount);
        // The cards found are checked as a client's play would be; if no reading holds, the chair
        // passes.
        if (auto r = reading(cards)) return command(1, cards, *r);
    }
    // Empty lists leave all 55 bytes zero, the form OnClient() accepts as a pass.
    return command(2, {}, {});
}

std::vector<uint8_t> GDYDealer::PlaySnapshot(uint16_t chair) const
{
    Record r(303);
    r.i32(2, multiple_).u16(14, turnChair_ == kNobody ? kNobody : turnChair_).u16(16, current_);
    // Only the asking chair's row is filled; other hands show as sizes, and a chair outside the
    // table gets no row.
    if (chair < seats_) r.row(21 + 27 * chair, hands_[chair], kMax);
    r.row(156, counts(), kSeats).u8(161, uint8_t(turnCards_.size())).row(162, turnCards_, kMax).row(189, turnValues_, kMax);
    r.u8(221, uint8_t(deck_.size())).u8(222, turnType_);
    return r.take();
}

std::vector<uint8_t> GDYDealer::ReplayBytes(const std::vector<RecordedPlayer>& players) const
{
    StreamWriter s;
    s.put(int32_t(seats_));
    for (uint16_t c = 0; c < seats_; ++c) {
        // Chairs without a recorded player still get an entry, so the stream holds as many as the
        // count announced.
        const RecordedPlayer p = c < players.size() ? players[c] : RecordedPlayer{};
        s.put(p.userId).text(p.nickname).text("").block(startHands_[c]);
    }
    s.put(int32_t(steps_.size()));
    for (const Step& st : steps_) {
        // Each step writes the same fields in the same order whatever its kind; those it doesn't
        // use go out with their defaults, such as kNobody for the player of a draw.
        s.put(st.kind).put(uint8_t(st.cards.size())).put(st.next).put(st.player).put(st.multiple).put(st.type);
        s.put(uint8_t(0)).put(st.passer).put(st.deckLeft).put(uint8_t(0)).put(st.drawn);
        s.block(st.cards).block(st.values).block(st.counts).block(st.hand);
    }
    // Just the low byte of the rule word is stored; it still includes the 0x40 hard-bomb bit.
    s.put(uint32_t(0)).put(uint32_t(0)).put(uint8_t(rule_ & 0xFF)).put(first_);
    return s.take();
}

}  // namespace standin::gdy
