/*
 * Deals and runs one three-player hand without bidding. Start deals and picks who leads, OnClient
 * checks each play or pass against the context built from the table, and endHand scores once a
 * hand is empty. Robots use the same context and rule checks, so their choices are judged like a
 * player's. Records wait in out_ until Take() collects them.
 */
#include "servers/game/poker/PDKDealer.h"

#include "servers/core/Fields.h"

#include <algorithm>

namespace standin::pdk {
namespace {

Cards Sorted(Cards c) { return PDK::Sorted(std::move(c)); }

// Numbers from 101 up go out to clients; kPlay and kPass come in from them.
enum : uint16_t { kStart = 101, kPlayed = 102, kPassed = 103, kEnd = 104, kPlay = 1, kPass = 3 };

// Builds the body RobotMove returns, type first and then the cards, in the order OnClient reads
// them.
std::vector<uint8_t> Command(uint8_t type, const Cards& cards)
{
    StreamWriter w;
    w.put(type).block(cards);
    return w.take();
}

}  // namespace

// The rule word is normalised once here, and every later test uses the result.
PDKDealer::PDKDealer(uint32_t ruleWord, uint64_t seed) : rule_(PDK::EffectiveRule(ruleWord)), rng_(seed) {}

std::vector<Outgoing> PDKDealer::Take()
{
    std::vector<Outgoing> out;
    out.swap(out_);
    return out;
}

// Resets the whole hand, so one dealer can be started again; only the generator carries on from
// where it was.
void PDKDealer::Start(uint16_t firstToAct, uint32_t handNumber)
{
    handNumber_ = handNumber;
    Cards deck = PDK::Deck();
    std::shuffle(deck.begin(), deck.end(), rng_);
    const std::size_t n = static_cast<std::size_t>(PDK::HandSize(rule_));
    current_ = uint16_t(firstToAct % 3);
    firstPlay_ = false;
    for (uint16_t c = 0; c < 3; ++c) {
        hands_[c] = Sorted(Cards(deck.begin() + long(n * c), deck.begin() + long(n * (c + 1))));
        // When the rule applies to this hand, the holder of kFirstCard leads in place of
        // firstToAct, and firstPlay_ tells the play check that this is the opening play.
        if (PDK::FirstCardRule(rule_, handNumber_) &&
            std::find(hands_[c].begin(), hands_[c].end(), PDK::kFirstCard) != hands_[c].end()) {
            current_ = c;
            firstPlay_ = true;
        }
    }
    startHands_ = hands_;
    playsBy_ = {};
    bombs_ = {};
    turnChair_ = kNobody;
    turnCards_.clear();
    turnType_ = 0;
    passes_ = 0;
    winner_ = kNobody;
    scores_ = {};
    spring_ = 0;
    steps_.clear();
    over_ = false;
    // A second loop, because the leader may turn out to be chair 2, and all three records must
    // name the same one.
    for (uint16_t c = 0; c < 3; ++c) {
        StreamWriter s;
        s.put(uint16_t(0)).put(current_).put(c).block(hands_[c]);
        send(c, kStart, s.take());
    }
}

// Gathers what the rule checks need to know. It points into hands_, so use it before that hand
// changes. On a lead the turn stays empty, which OnClient takes as the sign that passing is not
// allowed.
PDK::PlayContext PDKDealer::context(uint16_t chair) const
{
    PDK::PlayContext ctx;
    ctx.hand = &hands_[chair];
    const bool lead = turnChair_ == kNobody || turnChair_ == chair;
    if (!lead) {
        ctx.turn = turnCards_;
        ctx.turnType = turnType_;
    }
    ctx.rule = rule_;
    ctx.firstPlay = firstPlay_;
    // Chair 2 is followed by chair 0.
    ctx.nextHasOne = hands_[(chair + 1) % 3].size() == 1;
    return ctx;
}

std::vector<uint8_t> PDKDealer::bombList() const { return {bombs_.begin(), bombs_.end()}; }

bool PDKDealer::OnClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size)
{
    if (over_ || chair >= 3 || chair != current_ || data == nullptr) return false;
    // u8 type | u32 n | n cards, and nothing more.
    if (size < 5) return false;
    // Low byte first: 3, 0, 0, 0 means three cards and a body of 8 bytes.
    const uint32_t n = uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 | uint32_t(data[4]) << 24;
    // Testing n against the limit first keeps 5 + n from wrapping round.
    if (n > PDK::PDKGameLogic::kMaxCount || size != 5 + n) return false;
    Cards cards(data + 5, data + 5 + n);
    const PDK::PlayContext ctx = context(chair);
    if (sub == kPass) {
        if (!cards.empty() || ctx.turn.empty()) return false;  // a lead cannot pass
        // Unless the rule lets a player hold back, a pass is refused while any answer exists.
        if (!PDK::MayPassWhenAble(rule_) && !PDK::Answers(logic_, ctx).empty()) return false;
        ++passes_;
        // After two passes in a row the chair of the last play leads again on an empty table.
        const bool newTurn = passes_ == 2;
        current_ = uint16_t((chair + 1) % 3);
        if (newTurn) {
            current_ = turnChair_;
            turnChair_ = kNobody;
            turnCards_.clear();
            turnType_ = 0;
            passes_ = 0;
        }
        StreamWriter w;
        w.put(uint8_t(newTurn ? 1 : 0)).put(chair).put(current_).block(bombList());
        send(kAll, kPassed, w.take());
        steps_.push_back({2, chair, 0, {}});
        return true;
    }
    if (sub != kPlay) return false;
    uint8_t found = 0;
    // The type is the one Check finds; the type byte sent by the client is not used.
    if (PDK::Check(logic_, ctx, cards, &found) != PDK::PlayCheck::Ok) return false;
    cards = Sorted(cards);
    // Erasing needs a position that was found, so this depends on Check accepting only cards the
    // hand holds.
    for (uint8_t c : cards) hands_[chair].erase(std::find(hands_[chair].begin(), hands_[chair].end(), c));
    ++playsBy_[chair];
    if (found == PDK::PDKGameLogic::CT_BOMB_CARD) ++bombs_[chair];
    firstPlay_ = false;
    turnChair_ = chair;
    turnCards_ = cards;
    turnType_ = found;
    passes_ = 0;
    const bool finished = hands_[chair].empty();
    current_ = finished ? kNobody : uint16_t((chair + 1) % 3);
    StreamWriter w;
    w.put(current_).put(chair).put(uint8_t(0)).block(bombList()).block(cards);
    send(kAll, kPlayed, w.take());
    steps_.push_back({1, chair, found, cards});
    if (finished) endHand(chair);
    return true;
}

// Adds up two separate accounts, cards left and bombs. Each moves points from one chair to
// another, so the scores sum to 0.
void PDKDealer::endHand(uint16_t winner)
{
    winner_ = winner;
    over_ = true;
    current_ = kNobody;
    const std::size_t full = static_cast<std::size_t>(PDK::HandSize(rule_));
    std::array<int64_t, 3> bombScore{};
    for (uint16_t c = 0; c < 3; ++c) {
        if (c == winner) continue;
        const std::size_t left = hands_[c].size();
        // One card left costs nothing, five cost 5. A chair that never played pays double for its
        // full hand, which also marks the spring.
        int64_t pay = left == 1 ? 0 : int64_t(left);
        if (playsBy_[c] == 0 && left == full) {
            pay *= 2;
            spring_ = 1;
        }
        scores_[c] -= pay;
        scores_[winner] += pay;
    }
    for (uint16_t c = 0; c < 3; ++c)
        for (uint16_t o = 0; o < 3; ++o)
            if (o != c) {
                // Each bomb is paid for by both other chairs, whoever wins: one bomb by chair 0
                // gives it 2 x kBombScore and takes kBombScore from chairs 1 and 2.
                bombScore[c] += kBombScore * bombs_[c];
                bombScore[o] -= kBombScore * bombs_[c];
            }
    for (uint16_t c = 0; c < 3; ++c) scores_[c] += bombScore[c];
    StreamWriter w;
    w.put(spring_).put(int64_t(0)).put(uint32_t(3));
    for (uint16_t c = 0; c < 3; ++c)
        w.put(c).put(scores_[c]).put(bombs_[c]).put(bombScore[c]).block(hands_[c]);
    send(kAll, kEnd, w.take());
}

std::optional<std::pair<uint16_t, std::vector<uint8_t>>> PDKDealer::RobotMove(uint16_t chair)
{
    if (over_ || chair != current_ || chair >= 3) return std::nullopt;
    const PDK::PlayContext ctx = context(chair);
    // The first answer listed is played. Check runs on it again only to get its type.
    const std::vector<Cards> answers = PDK::Answers(logic_, ctx);
    if (answers.empty()) return std::make_pair(uint16_t(kPass), Command(0, {}));
    uint8_t type = 0;
    PDK::Check(logic_, ctx, answers.front(), &type);
    return std::make_pair(uint16_t(kPlay), Command(type, answers.front()));
}

// With an empty table the turn chair is kNobody and the card block is empty.
std::vector<uint8_t> PDKDealer::Snapshot(uint16_t chair) const
{
    StreamWriter w;
    const bool table = turnChair_ != kNobody;
    w.put(uint16_t(0)).put(table ? turnChair_ : kNobody).put(current_).block(table ? turnCards_ : Cards{});
    w.put(uint32_t(3));
    for (uint16_t c = 0; c < 3; ++c) {
        // Every seat's cards, as the table expects them: it shows only their number, and its card
        // counter counts the others' as the cards still out.
        w.put(c).put(bombs_[c]).block(hands_[c]);
    }
    return w.take();
}

std::vector<uint8_t> PDKDealer::ReplayBytes(const std::vector<RecordedPlayer>& players) const
{
    StreamWriter s;
    s.put(int32_t(3));
    for (std::size_t c = 0; c < 3; ++c) {
        const RecordedPlayer p = c < players.size() ? players[c] : RecordedPlayer{};
        s.put(p.userId).text(p.nickname).text("").block(startHands_[c]);
    }
    s.put(int32_t(steps_.size()));
    for (const Step& st : steps_) {
        const bool play = st.kind == 1;
        // A play names its chair in the first field and a pass in the later one; the unused field
        // holds kNobody.
        s.put(st.kind).put(uint8_t(st.cards.size())).put(uint16_t(kNobody));
        s.put(uint16_t(play ? st.chair : kNobody)).put(st.type).put(uint8_t(0));
        s.put(uint16_t(play ? kNobody : st.chair)).block(st.cards);
    }
    s.put(uint32_t(0)).put(uint32_t(0)).put(rule_).put(uint16_t(0)).put(uint8_t(0));
    return s.take();
}

}  // namespace standin::pdk
