/*
 * Runs one round as phases: Start shuffles, deals and computes each hand's type, then OnClient
 * checks a command against the current phase, applies it and moves on once the last chair owing an
 * answer has given it. Grabs lead to nameBanker, bets to dealFullHands, opens to settle, which
 * ends in Over. Without grabbing, Start names the banker itself and the round begins at the bets.
 * Records for the clients queue up in out_ until Take collects them. RobotMove builds commands in
 * the form OnClient accepts, while the snapshot, block and replay functions write the same round
 * state out without changing it.
 */
#include "servers/game/niuniu/NNDealer.h"

#include "servers/core/Fields.h"

#include <algorithm>
#include <cstring>

namespace standin::niuniu {
namespace {

using Record = standin::FieldWriter;

constexpr uint16_t kAll = standin::kEveryChair;
// The block holds hands at 0, types at 30, bets at 36, the banker's multiple at 84 and scores at
// 86: 86 + 6 * 8 = 134.
constexpr std::size_t kBlock = 134;

// Higher is better: the special hands above niuniu, niuniu above niu 9 ... no niu last.
int rankOf(uint8_t type) { return type; }

// The highest card decides between equal hands: face first (K highest), then colour.
int topCard(const std::array<uint8_t, 5>& h)
{
    int best = 0;
    // The low four bits are the face and the high bits the colour. Weighting the face by 4 lets
    // colours 0 to 3 only break ties: 0x3C gives 51, 0x0D gives 52, 0x3D gives 55.
    for (uint8_t c : h) best = std::max(best, (c & 0x0F) * 4 + (c >> 4));
    return best;
}

}  // namespace

NNDealer::NNDealer(uint32_t ruleWord, uint64_t seed) : rule_(ruleWord), rng_(seed) {}

std::array<int64_t, 3> NNDealer::bets() const
{
    // No bet may be 0, because a 0 in bets_ marks a chair that has not bet yet.
    if (rule_ & 0x80) return {2, 3, 4};
    return {3, 6, 8};
}

std::vector<Outgoing> NNDealer::Take()
{
    std::vector<Outgoing> out;
    out.swap(out_);
    return out;
}

uint8_t NNDealer::HandType(const std::array<uint8_t, 5>& h) const
{
    // Special flags are tried from the highest down, and flag f counts only if rule bit 19 + f is
    // set: flag 2 needs bit 21 and gives type 105. A special hand the room has not enabled is
    // rated as an ordinary one.
    int flags[NNGameLogic::kSpecialCount] = {};
    if (logic_.isSpecialNiu(h.data(), 5, flags))
        for (int f = NNGameLogic::kSpecialCount - 1; f >= 0; --f)
            if (flags[f] && (rule_ >> (19 + f) & 1)) return uint8_t(103 + f);
    int marks[5] = {};
    if (!logic_.GetOxCard(h.data(), 5, marks)) return 0;
    // The cards GetOxCard left unmarked decide the type: a sum of 15 gives 5, while 20 leaves 0
    // and becomes 10, because 0 already means no niu.
    int rest = 0;
    for (int i = 0; i < 5; ++i)
        if (!marks[i]) rest += logic_.GetCardLogicValue(h[i]);
    rest %= 10;
    return uint8_t(rest == 0 ? 10 : rest);
}

int NNDealer::TimesOf(uint8_t type) const
{
    if (type >= 103 && type <= 105) return 5;
    // Types 106 to 108 pay 6 to 8 times.
    if (type >= 106 && type <= 108) return type - 100;
    if (rule_ & 0x40000) return type == 10 ? 3 : (type == 8 || type == 9) ? 2 : 1;
    return type == 10 ? 4 : type == 9 ? 3 : (type == 7 || type == 8) ? 2 : 1;
}

void NNDealer::Start(const std::array<bool, kSeats>& playing, uint16_t banker)
{
    playing_ = playing;
    hands_ = {};
    // -1 has to be restored each round: OnClient accepts a grab only from a chair still at -1, and
    // the grabbing ends when no playing chair is.
    grabs_.fill(-1);
    bets_ = {};
    types_ = {};
    opened_ = {};
    scores_ = {};
    banker_ = kNobody;
    bankerTimes_ = 1;
    uint8_t deck[NNGameLogic::kFullCount];
    logic_.RandCardList(deck, NNGameLogic::kFullCount, [this] { return unsigned(rng_()); });
    // Counts cards taken, not chairs, so empty chairs use none; six players take 30.
    int next = 0;
    for (int c = 0; c < kSeats; ++c) {
        if (!playing_[c]) continue;
        std::copy_n(deck + next, 5, hands_[c].begin());
        next += 5;
        // Fixed at the deal, since robots weigh it while grabbing, long before the hand is opened.
        types_[c] = HandType(hands_[c]);
    }
    // A banker chair nobody plays in passes to the next chair that plays.
    for (int step = 0; step < kSeats && (banker >= kSeats || !playing_[banker]); ++step)
        banker = uint16_t((banker + 1) % kSeats);
    // A given or rotating banker is named before the deal and keeps the mark through it.
    if (!grabbing()) send(kAll, 109, Record(2).u16(0, banker).take());
    // Watchers get the record too, with the playing flags but no cards. Chair 2 finds its own hand
    // at 12 + 5 * 2 = 22.
    for (uint16_t to = 0; to < kSeats; ++to) {
        Record r(42);
        for (int c = 0; c < kSeats; ++c) r.u8(6 + c, playing_[c] ? 1 : 0);
        // Only the receiver's own cards.
        if (playing_[to]) r.row(12 + 5 * to, std::vector<uint8_t>(hands_[to].begin(), hands_[to].end()), 5);
        send(to, 107, r.take());
    }
    // Must come before nameBanker, which moves the phase on to Bet; set afterwards, it would put
    // the round back to Grab.
    phase_ = Phase::Grab;
    if (!grabbing()) nameBanker(banker, 1);
}

void NNDealer::nameBanker(uint16_t banker, int times)
{
    banker_ = banker;
    bankerTimes_ = times;
    Record r(9);
    r.u8(0, uint8_t(banker)).u8(2, uint8_t(times));
    for (int c = 0; c < kSeats; ++c) r.u8(3 + c, playing_[c] ? 1 : 0);
    send(kAll, 100, r.take());
    phase_ = Phase::Bet;
}

void NNDealer::dealFullHands()
{
    // Set before the automatic opening below: the last open settles the round and sets Over, which
    // also stops that loop. Setting Play later would overwrite Over.
    phase_ = Phase::Play;
    for (uint16_t to = 0; to < kSeats; ++to) {
        Record r(30);
        if (playing_[to]) r.row(5 * to, std::vector<uint8_t>(hands_[to].begin(), hands_[to].end()), 5);
        send(to, 103, r.take());
    }
    if (rule_ & 0x10000)
        for (uint16_t c = 0; c < kSeats && phase_ == Phase::Play; ++c)
            if (playing_[c]) open(c);
}

void NNDealer::open(uint16_t chair)
{
    opened_[chair] = true;
    send(kAll, 105, Record(3).u16(0, chair).u8(2, types_[chair]).take());
    // The chair opening last triggers the settlement, so the final open and the result go out from
    // the same call.
    for (int c = 0; c < kSeats; ++c)
        if (playing_[c] && !opened_[c]) return;
    settle();
}

bool NNDealer::beats(uint16_t a, uint16_t b) const
{
    // Special types from 103 up outrank 10 by plain number. A full tie returns false, which settle
    // counts for the banker.
    if (rankOf(types_[a]) != rankOf(types_[b])) return rankOf(types_[a]) > rankOf(types_[b]);
    return topCard(hands_[a]) > topCard(hands_[b]);
}

void NNDealer::settle()
{
    for (uint16_t c = 0; c < kSeats; ++c) {
        if (!playing_[c] || c == banker_) continue;
        const bool wins = beats(c, banker_);
        // The winning hand's type sets the multiple: a bet of 6, a banker at 3 and a winning type
        // 9 without rule bit 0x40000 move 6 * 3 * 3 = 54. The banker's score accumulates over the
        // chairs, so this relies on the scores Start cleared and must run once a round.
        const int64_t amount = bets_[c] * bankerTimes_ * TimesOf(types_[wins ? c : banker_]);
        scores_[c] = wins ? amount : -amount;
        scores_[banker_] -= scores_[c];
    }
    Record r(174);
    for (int c = 0; c < kSeats; ++c) {
        r.i64(48 + 8 * c, scores_[c]);
        if (playing_[c]) r.row(96 + 5 * c, std::vector<uint8_t>(hands_[c].begin(), hands_[c].end()), 5);
        r.i64(126 + 8 * c, bets_[c]);
    }
    send(kAll, 104, r.take());
    phase_ = Phase::Over;
}

bool NNDealer::OnClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size)
{
    // Null data is refused for every command, even an open, whose single byte is not read.
    if (chair >= kSeats || !playing_[chair] || !data) return false;
    switch (sub) {
    case 1: {
        if (phase_ != Phase::Grab || !grabbing() || size != 1 || grabs_[chair] != -1) return false;
        if (data[0] < 1 || data[0] > 4) return false;
        grabs_[chair] = data[0];
        send(kAll, 106, Record(3).u16(0, chair).u8(2, data[0]).take());
        for (int c = 0; c < kSeats; ++c)
            if (playing_[c] && grabs_[c] == -1) return true;
        // Chairs not playing stay at -1 and every player has at least 1 here, so the maximum is a
        // player's and top is not empty. Grabs of 1, 3 and 3 draw between the last two at multiple
        // 3; if all grabbed 1, everyone is in the draw at multiple 1.
        const int best = *std::max_element(grabs_.begin(), grabs_.end());
        std::vector<uint16_t> top;
        for (uint16_t c = 0; c < kSeats; ++c)
            if (playing_[c] && grabs_[c] == best) top.push_back(c);
        nameBanker(top[rng_() % top.size()], best);
        return true;
    }
    case 2: {
        if (phase_ != Phase::Bet || chair == banker_ || size != 8 || bets_[chair] != 0) return false;
        int64_t bet = 0;
        // Copied because the command bytes need not be aligned for an int64_t; the size check
        // above guarantees all eight are there.
        std::memcpy(&bet, data, 8);
        const auto allowed = bets();
        if (std::find(allowed.begin(), allowed.end(), bet) == allowed.end()) return false;
        bets_[chair] = bet;
        send(kAll, 101, Record(10).u16(0, chair).i64(2, bet).take());
        for (int c = 0; c < kSeats; ++c)
            if (playing_[c] && c != banker_ && bets_[c] == 0) return true;
        dealFullHands();
        return true;
    }
    case 3:
        if (phase_ != Phase::Play || size != 1 || opened_[chair]) return false;
        open(chair);
        return true;
    default: return false;
    }
}

uint16_t NNDealer::waiting() const
{
    // Asking RobotMove keeps one definition of who owes an answer. It is const and draws nothing
    // from rng_, so asking does not alter the round.
    for (uint16_t c = 0; c < kSeats; ++c)
        if (RobotMove(c)) return c;
    return kNobody;
}

std::optional<Command> NNDealer::RobotMove(uint16_t chair) const
{
    if (chair >= kSeats || !playing_[chair]) return std::nullopt;
    switch (phase_) {
    case Phase::Grab:
        if (!grabbing() || grabs_[chair] != -1) return std::nullopt;
        // A strong hand grabs higher.
        return Command{1, {uint8_t(types_[chair] >= 7 ? 3 : types_[chair] >= 1 ? 2 : 1)}};
    case Phase::Bet: {
        if (chair == banker_ || bets_[chair] != 0) return std::nullopt;
        std::vector<uint8_t> b(8);
        // Robots take the first listed bet, the lowest: 2 with rule bit 0x80, otherwise 3.
        const int64_t bet = bets()[0];
        std::memcpy(b.data(), &bet, 8);
        return Command{2, b};
    }
    case Phase::Play:
        if (opened_[chair]) return std::nullopt;
        return Command{3, {0}};
    default: return std::nullopt;
    }
}

std::vector<uint8_t> NNDealer::lastBlock() const
{
    Record b(kBlock);
    if (previous_.size() == kBlock) b.row(0, previous_, kBlock);
    // The banker's multiple of the round under way rides in the previous round's block.
    b.u16(84, uint16_t(bankerTimes_));
    return b.take();
}

std::vector<uint8_t> NNDealer::RoundBlock() const
{
    Record b(kBlock);
    for (int c = 0; c < kSeats; ++c) {
        if (!playing_[c]) continue;
        b.row(5 * c, std::vector<uint8_t>(hands_[c].begin(), hands_[c].end()), 5);
        // Chair 2 has its type at 32, bet at 52 and score at 102. The multiple at 84 is left to
        // lastBlock.
        b.u8(30 + c, types_[c]).i64(36 + 8 * c, bets_[c]).i64(86 + 8 * c, scores_[c]);
    }
    return b.take();
}

std::vector<uint8_t> NNDealer::FreeSnapshot(const std::vector<uint8_t>& previous)
{
    Record r(270);
    // A block of any other size is left out; a full one fills the record's end, 136 + 134 = 270.
    if (previous.size() == kBlock) r.row(136, previous, kBlock);
    return r.take();
}

std::vector<uint8_t> NNDealer::Snapshot(uint16_t chair) const
{
    const bool mine = chair < kSeats && playing_[chair];
    const std::vector<uint8_t> block = lastBlock();
    auto own = [&](Record& r, std::size_t at) {
        if (mine) r.row(at + 5 * chair, std::vector<uint8_t>(hands_[chair].begin(), hands_[chair].end()), 5);
    };
    if (phase_ == Phase::Grab) {
        Record r(275);
        r.u16(0, grabbing() ? kNobody : banker_);
        r.u8(2, chair < kSeats && !playing_[chair] ? 1 : 0);
        for (int c = 0; c < kSeats; ++c) {
            r.u8(3 + c, playing_[c] ? 1 : 0);
            // A chair that has not grabbed yet goes out as 0xFF, the byte form of -1.
            r.u8(9 + c, uint8_t(int8_t(grabs_[c])));
        }
        own(r, 15);
        r.row(141, block, kBlock);
        return r.take();
    }
    // Every phase but Grab and Play takes the shorter layout. Play inserts six type bytes at 87,
    // which moves the previous block from 215 to 221.
    const bool play = phase_ == Phase::Play;
    Record r(play ? 355 : 349);
    for (int c = 0; c < kSeats; ++c) {
        r.u8(c, playing_[c] ? 1 : 0);
        r.i64(7 + 8 * c, bets_[c]);
    }
    r.u8(6, chair < kSeats && !playing_[chair] ? 1 : 0);
    r.u16(55, banker_);
    own(r, 57);
    if (play) {
        for (uint16_t c = 0; c < kSeats; ++c) {
            // 0xFF marks an unopened hand, as 0 is a real type.
            r.u8(87 + c, playing_[c] && opened_[c] ? types_[c] : 0xFF);
            // An opened hand is on show to everyone.
            if (playing_[c] && opened_[c])
                r.row(57 + 5 * c, std::vector<uint8_t>(hands_[c].begin(), hands_[c].end()), 5);
        }
        r.row(221, block, kBlock);
    } else {
        r.row(215, block, kBlock);
    }
    return r.take();
}

std::vector<uint8_t> NNDealer::ReplayBytes(const std::vector<RecordedPlayer>& players) const
{
    StreamWriter s;
    // The count goes first and matches the entries below, since both pass over chairs that are not
    // playing.
    int32_t n = 0;
    for (bool p : playing_) n += p;
    s.put(n);
    for (std::size_t c = 0; c < std::size_t(kSeats); ++c) {
        if (!playing_[c]) continue;
        // The list is indexed by chair; a chair beyond its end is written with a default player,
        // which keeps the entry count right.
        const RecordedPlayer p = c < players.size() ? players[c] : RecordedPlayer{};
        s.put(p.userId).text(p.nickname).text("").block(std::vector<uint8_t>(hands_[c].begin(), hands_[c].end()));
        s.put(types_[c]);
    }
    s.put(uint32_t(banker_)).put(uint32_t(bankerTimes_)).put(uint32_t(0)).put(uint8_t(0));
    return s.take();
}

}  // namespace standin::niuniu
