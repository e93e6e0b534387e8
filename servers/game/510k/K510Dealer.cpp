/*
 * Runs one hand of a 510K family game on the server: shuffle, call, play and score. Start deals
 * and opens the call; OnClient then takes messages from the chair in current_, and endCall, play,
 * pass and closeTurn move the state on until endHand closes the hand. Records are queued in out_
 * until the caller collects them with Take. RobotMove builds the bytes a client would send,
 * Snapshot describes the running hand to one chair, and ReplayBytes writes out the steps gathered
 * on the way.
 */
#include "servers/game/510k/K510Dealer.h"

#include "servers/core/Fields.h"

#include <algorithm>
#include <stdexcept>

namespace standin::k510 {
namespace {

using K510::Game;

// Sub commands and snapshot statuses, as the table reads them.
constexpr uint16_t SUB_S_GAME_START = 100, SUB_S_CALL_BANKER = 101, SUB_S_BANKER_OVER = 102, SUB_S_OUT_CARD = 104,
                   SUB_S_PASS_CARD = 105, SUB_S_GAME_END = 107;
constexpr uint16_t SUB_C_CALL_BANKER = 1, SUB_C_OUT_CARD = 2, SUB_C_PASS_CARD = 3;
constexpr uint8_t GS_FREE = 0, GS_CALL = 100, GS_PLAY = 101;

using Record = standin::FieldWriter;


// Two decks of 4 * 13 suited cards and 2 jokers make 108. The high four bits are the suit and the
// low four the face: suit 3, face 2 gives 0x32. Each card occurs twice, so hands hold copies and
// cannot be treated as sets.
Cards TwoDecks()
{
    Cards d;
    for (int deck = 0; deck < 2; ++deck) {
        for (int suit = 0; suit < 4; ++suit)
            for (int face = 1; face <= 13; ++face) d.push_back(uint8_t(suit << 4 | face));
        d.push_back(0x4E);
        d.push_back(0x4F);
    }
    return d;
}

int Points(const Cards& c)
{
    int p = 0;
    for (uint8_t x : c) p += K510::CardPoints(x);
    return p;
}

int CountOf(const Cards& h, uint8_t c) { return int(std::count(h.begin(), h.end(), c)); }
int Jokers(const Cards& h) { return CountOf(h, 0x4E) + CountOf(h, 0x4F); }

bool Holds(const Cards& hand, const Cards& take)
{
    // Each card found is taken out of a copy, so two equal cards in a play need two in the hand. A
    // plain lookup would accept one card played twice.
    Cards pool = hand;
    for (uint8_t c : take) {
        auto it = std::find(pool.begin(), pool.end(), c);
        if (it == pool.end()) return false;
        pool.erase(it);
    }
    return true;
}

void Remove(Cards& hand, const Cards& take)
{
    for (uint8_t c : take)
        if (auto it = std::find(hand.begin(), hand.end(), c); it != hand.end()) hand.erase(it);
}

}  // namespace

// An unknown kind throws before rules_ is built. rules_ takes v_, so v_ must be declared ahead of
// it in the class: members are initialized in declaration order, not in the order written here.
K510Dealer::K510Dealer(uint16_t kind, uint32_t ruleWord, uint64_t seed)
    : v_([&]() -> const K510::Variant& {
          const K510::Variant* v = K510::VariantOfKind(kind);
          if (!v) throw std::invalid_argument("not a 510K family kind");
          return *v;
      }()),
      rule_(ruleWord),
      rules_(v_, ruleWord),
      rng_(seed)
{
}

void K510Dealer::send(uint16_t chair, uint16_t sub, std::vector<uint8_t> bytes)
{
    out_.push_back({chair, sub, std::move(bytes)});
}

std::vector<Outgoing> K510Dealer::Take()
{
    std::vector<Outgoing> o;
    o.swap(out_);
    return o;
}

void K510Dealer::Start(uint16_t firstCaller)
{
    Cards deck = TwoDecks();
    // Fisher-Yates from the end: the card at i swaps with one from 0 to i. The range includes i,
    // so a card may stay where it is; without that some orders could not come up.
    for (std::size_t i = deck.size() - 1; i > 0; --i) {
        std::uniform_int_distribution<std::size_t> pick(0, i);
        std::swap(deck[i], deck[pick(rng_)]);
    }
    const int n = v_.DealtUnder(rule_);
    for (int c = 0; c < v_.seats; ++c) {
        // Chair c gets the n cards from c * n on, and the bottom cards follow the last hand, so
        // seats * n + bottom must not exceed 108. dealt_ keeps the start hand, because hands_
        // shrinks during play and the replay and end record need it.
        hands_[c].assign(deck.begin() + c * n, deck.begin() + (c + 1) * n);
        rules_.SortByRank(hands_[c]);
        dealt_[c] = hands_[c];
        played_[c].clear();
    }
    bottom_.clear();
    if (v_.bottom > 0) bottom_.assign(deck.begin() + v_.seats * n, deck.begin() + v_.seats * n + v_.bottom);
    firstCaller_ = current_ = uint16_t(firstCaller % v_.seats);
    answers_.fill(0xFF);
    banker_ = lone_ = friend_ = kNobody;
    friendCard_ = 0;
    friendShown_ = false;
    table_ = {};
    tableChair_ = kNobody;
    toAnswer_.clear();
    turnPoints_ = 0;
    grasped_.fill(0);
    finish_.clear();
    scores_.fill(0);
    steps_.clear();
    phase_ = Phase::Call;
    for (int c = 0; c < v_.seats; ++c)
        send(uint16_t(c), SUB_S_GAME_START,
             Record(std::size_t(v_.gameStart)).u16(0, firstCaller_).row(2, hands_[c], std::size_t(v_.cards)).take());
}

bool K510Dealer::OnClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size)
{
    // False means the message was dropped and nothing changed; a play refused by the rules still
    // returns true, as it is answered with a pass. After the hand current_ is kNobody, so no
    // seated chair gets past this line.
    if (chair >= v_.seats || chair != current_ || (size > 0 && data == nullptr)) return false;
    if (sub == SUB_C_CALL_BANKER) {
        if (phase_ != Phase::Call || size != 3) return false;
        const bool du = data[0] != 0;
        answers_[chair] = du ? 1 : 0;
        uint16_t next = nextChair(chair);
        // The call ends at the first yes, or when the turn would come back to the first caller, so
        // no chair is asked twice.
        const bool ends = du || next == firstCaller_;
        send(kAllChairs, SUB_S_CALL_BANKER,
             Record(5).u16(0, chair).u8(2, du ? 1 : 0).u16(3, ends ? kNobody : next).take());
        if (du) lone_ = chair;
        if (ends)
            endCall();
        else
            current_ = next;
        return true;
    }
    if (phase_ != Phase::Play || size != std::size_t(v_.clientOut)) return false;
    if (sub == SUB_C_PASS_CARD) {
        pass(chair);
        return true;
    }
    if (sub != SUB_C_OUT_CARD) return false;
    const int at = v_.typed ? 2 : 1;
    // The count byte can say up to 255, so it is cut to the v_.cards slots of the message. In
    // typed variants data[1] carries the claimed type and the cards start one byte later.
    const int n = std::min<int>(data[0], v_.cards);
    Cards cards(data + at, data + at + n);
    const uint8_t claimed = v_.typed ? data[1] : 0;
    const int hold = int(hands_[chair].size());
    // all_of is true for an empty list, hence the test for n > 0. DeclaredType is asked only about
    // real cards that are in the hand.
    const bool valid = n > 0 && std::all_of(cards.begin(), cards.end(), K510::IsCard) && Holds(hands_[chair], cards);
    const uint8_t declared = valid ? rules_.DeclaredType(cards, claimed) : 0;
    if (!valid || !rules_.Beats(table_, cards, hold, declared)) {
        ++answeredAsPass_;
        pass(chair);
        return true;
    }
    play(chair, cards, declared);
    return true;
}

void K510Dealer::endCall()
{
    if (lone_ == kNobody) {
        banker_ = firstCaller_;
        // A card the banker does not hold and exactly one other player does.
        static const uint8_t kPreference[] = {0x4F, 0x4E, 0x32, 0x22, 0x12, 0x02, 0x31, 0x21, 0x11, 0x01,
                                              0x3D, 0x2D, 0x1D, 0x0D, 0x3C, 0x2C, 0x1C, 0x0C, 0x3B, 0x2B,
                                              0x1B, 0x0B, 0x3A, 0x2A, 0x1A, 0x0A, 0x39, 0x29, 0x19, 0x09,
                                              0x38, 0x28, 0x18, 0x08, 0x37, 0x27, 0x17, 0x07, 0x36, 0x26,
                                              0x16, 0x06, 0x35, 0x25, 0x15, 0x05, 0x34, 0x24, 0x14, 0x04,
                                              0x33, 0x23, 0x13, 0x03};
        // Players are counted, not copies: a chair holding both copies counts as 1 and becomes the
        // partner, while one copy in each of two chairs counts as 2 and the search goes on.
        for (uint8_t card : kPreference) {
            if (CountOf(hands_[banker_], card) > 0) continue;
            int holders = 0;
            uint16_t who = kNobody;
            for (int c = 0; c < v_.seats; ++c)
                if (CountOf(hands_[c], card) > 0) {
                    ++holders;
                    who = uint16_t(c);
                }
            if (holders == 1) {
                friendCard_ = card;
                friend_ = who;
                break;
            }
        }
        // No such card: the banker plays alone.
        if (friend_ == kNobody) {
            // With this swap exactly one of lone_ and banker_ is set once the call is over.
            // onBankerSide and the choice of leader below rely on that.
            lone_ = banker_;
            banker_ = kNobody;
        }
    }
    const uint16_t leader = lone_ != kNobody ? lone_ : banker_;
    if (lone_ != kNobody && !bottom_.empty()) {
        hands_[lone_].insert(hands_[lone_].end(), bottom_.begin(), bottom_.end());
        rules_.SortByRank(hands_[lone_]);
    }
    for (int c = 0; c < v_.seats; ++c) {
        Record r(std::size_t(v_.bankerOver));
        r.u8(0, friendCard_).u16(1, banker_ == kNobody ? leader : banker_).u16(3, lone_);
        r.u8(5, lone_ != kNobody ? 1 : 0);
        if (v_.bottom > 0 && c == lone_) r.row(6, bottom_, 6);
        send(uint16_t(c), SUB_S_BANKER_OVER, r.take());
    }
    phase_ = Phase::Play;
    current_ = leader;
}

uint16_t K510Dealer::nextActive(uint16_t c) const
{
    for (int i = 1; i <= v_.seats; ++i) {
        const uint16_t n = uint16_t((c + i) % v_.seats);
        if (active(n)) return n;
    }
    return kNobody;
}

bool K510Dealer::onBankerSide(uint16_t c) const { return lone_ != kNobody ? c == lone_ : (c == banker_ || c == friend_); }

bool K510Dealer::sideDone(bool bankerSide) const
{
    for (int c = 0; c < v_.seats; ++c)
        if (onBankerSide(uint16_t(c)) == bankerSide && active(uint16_t(c))) return false;
    return true;
}

void K510Dealer::play(uint16_t chair, const Cards& cards, uint8_t declared)
{
    Remove(hands_[chair], cards);
    played_[chair].push_back(cards);
    turnPoints_ += Points(cards);
    const bool reveals = !friendShown_ && chair == friend_ && CountOf(cards, friendCard_) > 0;
    if (reveals) friendShown_ = true;
    const int left = int(hands_[chair].size());
    if (left == 0) finish_.push_back(chair);
    table_.cards = cards;
    rules_.SortByRank(table_.cards);
    table_.declared = declared;
    table_.holdBefore = left + int(cards.size());
    tableChair_ = chair;
    // Each play refills the list, so chairs that passed on the earlier cards are asked again. It
    // starts after the player: with 4 active chairs, a play by chair 1 gives 2, 3, 0.
    toAnswer_.clear();
    for (int i = 1; i < v_.seats; ++i) {
        const uint16_t c = uint16_t((chair + i) % v_.seats);
        if (active(c)) toAnswer_.push_back(c);
    }
    // If neither side is done, the side opposite the player still has an active chair, and that
    // chair is in toAnswer_. So next is a real chair whenever play goes on, and current_ can take
    // it.
    const bool ends = sideDone(true) || sideDone(false);
    const uint16_t next = ends || toAnswer_.empty() ? kNobody : toAnswer_.front();
    const int tail = v_.game == Game::DaGong3R ? 78 : 65;
    Record r(std::size_t(v_.outCard));
    r.u8(0, reveals ? 1 : 0).u8(1, uint8_t(cards.size())).u16(2, next).u16(4, chair).i64(6, turnPoints_);
    r.row(38, cards, std::size_t(v_.cards)).u8(tail, uint8_t(left));
    if (v_.typed) r.u8(tail + 1, declared);
    send(kAllChairs, SUB_S_OUT_CARD, r.take());
    steps_.push_back({1, uint8_t(reveals), uint8_t(cards.size()), uint8_t(next == kNobody ? 255 : next),
                      uint8_t(chair), declared, uint8_t(std::min(turnPoints_, 255)), uint8_t(left), cards, 0, 255, 0,
                      {}});
    if (ends) {
        // Nobody will answer the last play, so its player takes the points of the open turn now.
        // endHand reads grasped_ and would otherwise miss them.
        grasped_[chair] += turnPoints_;
        turnPoints_ = 0;
        endHand();
        return;
    }
    current_ = next;
}

std::vector<uint8_t> K510Dealer::passRecord(bool newTurn, uint16_t next, uint16_t chair) const
{
    Record r(std::size_t(v_.passCard));
    r.u8(0, newTurn ? 1 : 0).u16(1, next).u16(3, chair).i64(5, turnPoints_);
    for (int c = 0; c < v_.seats; ++c) r.i64(13 + 8 * std::size_t(c), grasped_[c]);
    return r.take();
}

void K510Dealer::giveLeadBack(uint16_t chair)
{
    // No state changes and no replay step is added: the chair is told that it leads, and current_
    // stays on it.
    send(kAllChairs, SUB_S_PASS_CARD, passRecord(true, chair, chair));
}

void K510Dealer::pass(uint16_t chair)
{
    if (table_.empty()) {
        // Nothing to follow: the leader keeps the lead.
        giveLeadBack(chair);
        return;
    }
    toAnswer_.erase(std::remove(toAnswer_.begin(), toAnswer_.end(), chair), toAnswer_.end());
    if (toAnswer_.empty()) {
        closeTurn(chair);
        return;
    }
    // The next to answer after the passer, in chair order.
    uint16_t next = toAnswer_.front();
    for (int i = 1; i < v_.seats; ++i) {
        const uint16_t c = uint16_t((chair + i) % v_.seats);
        if (std::find(toAnswer_.begin(), toAnswer_.end(), c) != toAnswer_.end()) {
            next = c;
            break;
        }
    }
    send(kAllChairs, SUB_S_PASS_CARD, passRecord(false, next, chair));
    steps_.push_back({2, 0, 0, uint8_t(next), 255, 0, uint8_t(std::min(turnPoints_, 255)), 0, {}, 0, uint8_t(chair), 0, {}});
    current_ = next;
}

void K510Dealer::closeTurn(uint16_t passer)
{
    // The points move before passRecord runs, so the message shows the taker's new sum and 0 for
    // the turn. A taker that is no longer active cannot lead, so the next active chair does.
    const uint16_t taker = tableChair_;
    grasped_[taker] += turnPoints_;
    turnPoints_ = 0;
    const uint16_t leader = active(taker) ? taker : nextActive(taker);
    table_ = {};
    tableChair_ = kNobody;
    toAnswer_.clear();
    send(kAllChairs, SUB_S_PASS_CARD, passRecord(true, leader, passer));
    std::vector<uint8_t> pts;
    for (int c = 0; c < v_.seats; ++c) pts.push_back(uint8_t(std::min(grasped_[c], 255)));
    steps_.push_back({2, 0, 0, uint8_t(leader), 255, 0, 0, 0, {}, 1, uint8_t(passer), uint8_t(taker), pts});
    current_ = leader;
}

void K510Dealer::endHand()
{
    phase_ = Phase::Over;
    current_ = kNobody;
    const bool bankerWins = sideDone(true);
    int bankerSide = 0, others = 0, losersGrasp = 0;
    for (int c = 0; c < v_.seats; ++c) {
        const bool b = onBankerSide(uint16_t(c));
        (b ? bankerSide : others)++;
        if (b != bankerWins) losersGrasp += grasped_[c];
    }
    // Every player wins or loses one unit per player of the other side, so the sides' totals match
    // whatever their sizes; a losing side that took no point pays double.
    const int64_t unit = losersGrasp == 0 ? 2 : 1;
    for (int c = 0; c < v_.seats; ++c) {
        const bool b = onBankerSide(uint16_t(c));
        // One against three gives 3 to the single player and -1 to each other player when the
        // single side wins; if the losers took no point it is 6 and -2. Two against two gives 2
        // and -2. The scores add up to 0 each time.
        const int64_t stake = unit * (b ? others : bankerSide);
        scores_[c] = (b == bankerWins) ? stake : -stake;
    }
    const bool three = v_.game == Game::DaGong3R;
    Record r(std::size_t(v_.gameEnd));
    // Each block starts where the one before ends. At three seats: 8 + 3 * 8 = 32, 32 + 24 = 56,
    // 56 + 3 * 2 = 62, 62 + 24 = 86, 86 + 3 = 89, and three hands of 40 end at 209, the byte
    // written separately below.
    const std::size_t grasp = 8, points = three ? 32 : 40, fin = three ? 56 : 72, score = three ? 62 : 80,
                      left = three ? 86 : 112, cards = three ? 89 : 116;
    for (int c = 0; c < v_.seats; ++c) {
        r.i64(grasp + 8 * c, grasped_[c]).i64(points + 8 * c, grasped_[c]).i64(score + 8 * c, scores_[c]);
        r.u16(fin + 2 * c, c < int(finish_.size()) ? finish_[c] : kNobody);
        r.u8(left + c, uint8_t(hands_[c].size())).row(cards + std::size_t(v_.cards) * c, hands_[c], std::size_t(v_.cards));
    }
    if (three) {
        const int j = lone_ != kNobody ? Jokers(dealt_[lone_]) : 2;
        r.u8(209, uint8_t(j == 0 ? 0 : j == 1 ? 1 : 2));
    }
    send(kAllChairs, SUB_S_GAME_END, r.take());
}

std::vector<uint16_t> K510Dealer::Waiting() const
{
    if ((phase_ == Phase::Call || phase_ == Phase::Play) && current_ != kNobody) return {current_};
    return {};
}

Cards K510Dealer::robotPlay(uint16_t chair, uint8_t& declared) const
{
    const Cards& h = hands_[chair];
    const int hold = int(h.size());
    // The hint is put to the same Beats test that OnClient applies, because a refused play would
    // be answered as a pass. disagree_ counts the hints that fail it.
    Cards c = rules_.Hint(h, table_);
    if (!c.empty() && rules_.Beats(table_, c, hold, rules_.DeclaredType(c, DaGong::CT_DOUBLE_LINK))) {
        declared = rules_.DeclaredType(c, DaGong::CT_DOUBLE_LINK);
        return c;
    }
    if (!c.empty()) ++disagree_;
    // No cards means a pass, which will do while there is something to follow. A leader's pass
    // would just return the lead, so the search goes on below.
    if (!table_.empty()) return {};
    // A lead the search did not give as a valid play: the lowest valid single.
    for (auto it = h.rbegin(); it != h.rend(); ++it)
        if (rules_.TypeOf(Cards{*it}, hold)) {
            declared = rules_.DeclaredType(Cards{*it}, 0);
            return Cards{*it};
        }
    return {};
}

std::optional<std::pair<uint16_t, std::vector<uint8_t>>> K510Dealer::RobotMove(uint16_t chair) const
{
    if (chair != current_) return std::nullopt;
    if (phase_ == Phase::Call) {
        // Two jokers are enough in DaGong3R under the wild joker rule; otherwise the robot calls
        // with three or more of the four.
        const bool autoDu = v_.game == Game::DaGong3R && (rule_ & K510::kRuleWildJoker) && Jokers(hands_[chair]) > 1;
        const bool du = autoDu || Jokers(hands_[chair]) >= 3;
        return std::make_pair(uint16_t(SUB_C_CALL_BANKER),
                              Record(3).u8(0, du ? 1 : 0).u16(1, firstCaller_).take());
    }
    if (phase_ != Phase::Play) return std::nullopt;
    uint8_t declared = 0;
    const Cards c = robotPlay(chair, declared);
    // A pass also uses the full record size, because OnClient checks the size before it looks at
    // the sub command.
    Record r(std::size_t(v_.clientOut));
    if (c.empty()) return std::make_pair(uint16_t(SUB_C_PASS_CARD), r.take());
    const std::size_t at = v_.typed ? 2 : 1;
    r.u8(0, uint8_t(c.size())).row(at, c, std::size_t(v_.cards));
    if (v_.typed) r.u8(1, declared);
    return std::make_pair(uint16_t(SUB_C_OUT_CARD), r.take());
}

std::pair<uint8_t, std::vector<uint8_t>> K510Dealer::Snapshot(uint16_t chair) const
{
    const bool three = v_.game == Game::DaGong3R;
    if (chair >= v_.seats || phase_ == Phase::Idle || phase_ == Phase::Over)
        return {GS_FREE, std::vector<uint8_t>(std::size_t(v_.statusFree), 0)};
    if (phase_ == Phase::Call) {
        Record r(std::size_t(v_.statusCall));
        r.u16(8, current_);
        if (three) {
            for (int c = 0; c < 3; ++c) {
                r.u8(10 + c, answers_[c]);
                r.u8(53 + c, uint8_t(hands_[c].size()));
            }
            r.row(13, hands_[chair], 40);
        } else {
            r.row(10, hands_[chair], 27);
        }
        return {GS_CALL, r.take()};
    }
    // Offsets past the table cards move by one with the dagong type byte and differ at three seats.
    const int N = v_.seats, L = v_.cards;
    // Each offset builds on the one before. With N = 4, L = 27 and no type byte: turnCards 55,
    // grasp 82, turnScore 114, hand 122, left 149, unseen 153, unseenCount 261. A type byte moves
    // everything from grasp on by 1.
    const std::size_t turnChair = three ? 49 : 51, turnCount = three ? 52 : 54, turnCards = turnCount + 1;
    const std::size_t typeAt = turnCards + L;
    const std::size_t grasp = typeAt + (v_.typed ? 1 : 0), turnScore = grasp + 8 * N, hand = turnScore + 8,
                      left = hand + L, unseen = left + N, unseenCount = unseen + 108;
    Record r(std::size_t(v_.statusPlay));
    // The partner's chair is withheld until the named card has been played; sending friend_
    // earlier would give it away.
    r.u16(8, current_).u8(34, friendCard_).u16(36, friendShown_ ? friend_ : kNobody);
    r.u16(38, lone_ != kNobody ? lone_ : banker_).u8(40, table_.empty() ? 1 : 0);
    r.u16(41, uint16_t(finish_.size()));
    for (int c = 0; c < N; ++c) r.u16(43 + 2 * c, c < int(finish_.size()) ? finish_[c] : kNobody);
    r.u16(turnChair, tableChair_).u8(turnCount, uint8_t(table_.cards.size())).row(turnCards, table_.cards, L);
    if (v_.typed) r.u8(typeAt, table_.declared);
    for (int c = 0; c < N; ++c) {
        r.i64(grasp + 8 * c, grasped_[c]);
        r.u8(left + c, uint8_t(hands_[c].size()));
    }
    r.i64(turnScore, turnPoints_).row(hand, hands_[chair], L);
    // Unseen for this player: both decks less the own hand and every card played.
    Cards rest = TwoDecks();
    // Remove takes one copy per card, so a second copy that is still out stays in the list. With
    // 27 cards in hand and 10 played, 108 - 27 - 10 = 71 remain.
    Remove(rest, hands_[chair]);
    for (int c = 0; c < N; ++c)
        for (const Cards& p : played_[c]) Remove(rest, p);
    r.row(unseen, rest, 108).u8(unseenCount, uint8_t(rest.size()));
    return {GS_PLAY, r.take()};
}

std::vector<uint8_t> K510Dealer::ReplayBytes(const std::vector<RecordedPlayer>& players) const
{
    StreamWriter s;
    s.put(int32_t(players.size()));
    for (std::size_t i = 0; i < players.size(); ++i) {
        s.put(players[i].userId).text(players[i].nickname).text("");
        // The lone player's start hand at three seats holds the bottom cards it took.
        Cards start = i < std::size_t(v_.seats) ? dealt_[i] : Cards{};
        if (i == lone_ && !bottom_.empty()) start.insert(start.end(), bottom_.begin(), bottom_.end());
        s.block(start);
    }
    s.put(int32_t(steps_.size()));
    for (const Step& st : steps_) {
        s.put(st.kind).put(st.friendShown).put(st.count).put(st.next).put(st.act);
        // Typed variants write two bytes here and the others one. The stream has no field tags at
        // this point, so a reader has to know the game to find the next step.
        if (v_.typed)
            s.put(st.type).put(st.turnScore);
        else
            s.put(uint8_t(0));
        s.put(st.left).block(st.cards).put(st.newTurn).put(st.passChair).put(st.takeChair).block(st.points);
    }
    s.put(uint32_t(0)).put(uint32_t(0)).put(uint8_t((rule_ & K510::kRuleHuangshi) ? 1 : 0)).put(uint8_t(0));
    s.put(uint8_t(lone_ != kNobody ? 1 : 0)).put(friendCard_);
    if (v_.game == Game::DaGong3R) s.put(uint8_t(0));
    if (v_.game != Game::DaGong) s.put(rule_);
    return s.take();
}

}  // namespace standin::k510
