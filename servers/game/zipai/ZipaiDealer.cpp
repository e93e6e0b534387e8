/*
 * Runs a three-handed zipai deal as a state machine driven by client commands. Start shuffles,
 * deals and asks the banker to play; after that, a card played or turned from the wall lies in the
 * centre and resolveCentre settles it: ti or pao first, then offers of hu, peng and chi. If nobody
 * takes it, the next chair turns a wall card. centre_, centreChair_ and centreFromWall_ describe
 * that card, and a meld clears the first two before mustPlay. phase_ decides which command
 * OnClient accepts. Messages gather in out_ until Take, while steps_ keeps the replay log.
 */
#include "servers/game/zipai/ZipaiDealer.h"

#include "servers/core/Fields.h"

#include "games/zipai/logic/ZipaiCardRules.h"

#include <algorithm>
#include <cstring>

namespace standin::zipai {
namespace {

// Operation bits and sub commands as the table reads them.
constexpr uint8_t kTi = 0x01, kPao = 0x02, kChi = 0x08, kChiEx = 0x10, kPeng = 0x20, kHu = 0x40;
enum : uint16_t {
    kGameStart = 100, kTiCard = 101, kPaoCard = 102, kPaoChoice = 103, kPengCard = 104, kChiCard = 105,
    kOperateNotify = 106, kOutCardNotify = 107, kOutCard = 108, kSendCard = 109, kGameEnd = 110,
    kBankerCard = 112,
    kClientOutCard = 1, kClientOperate = 2, kClientContinue = 3, kClientPao = 4,
};
enum : uint8_t { kStepOffer = 1, kStepDone = 2, kStepWall = 3, kStepPlayed = 4, kStepEnd = 5 };

// Indexes 0 to 9 are the small cards 0x01 to 0x0A and 10 to 19 the big ones 0x11 to 0x1A: index 16
// gives colour 1 and value 7, so 0x17.
uint8_t CardOf(int index) { return uint8_t(((index / 10) << 4) | (index % 10 + 1)); }

using Record = standin::FieldWriter;

// One weave at its place: kind, card count, centre card and its four cards.
void PutWeave(Record& r, std::size_t off, const Weave& w)
{
    // A weave fills seven bytes, which is why the callers step their offsets by 7.
    r.u8(off, w.kind).u8(off + 1, w.cardCount).u8(off + 2, w.centerCard);
    for (int i = 0; i < 4; ++i) r.u8(off + 3 + i, w.cardList[i]);
}

Weave Group(uint8_t kind, std::initializer_list<uint8_t> cards, uint8_t centre)
{
    // The weave starts zeroed, so unused card slots stay 0; there is no bounds check, and the list
    // must fit cardList.
    Weave w{};
    w.kind = kind;
    w.centerCard = centre;
    for (uint8_t c : cards) w.cardList[w.cardCount++] = c;
    return w;
}

Weave Same(uint8_t kind, int n, uint8_t card)
{
    Weave w{};
    w.kind = kind;
    w.cardCount = uint8_t(n);
    w.centerCard = card;
    for (int i = 0; i < n; ++i) w.cardList[i] = card;
    return w;
}

// The three cards of a chi kind made with `card`, in the order the chi search lays them out; nullopt
// when the kind cannot hold the card.
std::optional<std::array<uint8_t, 3>> Combination(uint8_t kind, uint8_t card)
{
    // The low four bits are the value and the high bits the colour (0 small, 1 big). For 0x13 the
    // value is 3, small is 0x03 and big is 0x13.
    const int v = card & 0x0F, colour = card >> 4;
    const uint8_t small = uint8_t(v), big = uint8_t(0x10 | v);
    auto seq = [&](int low) -> std::optional<std::array<uint8_t, 3>> {
        // A run must stay within values 1 to 10, so a card of value 1 cannot be the centre of one
        // (low would be 0) and a 9 cannot be the left end (9 + 2 is 11).
        if (low < 1 || low + 2 > 10) return std::nullopt;
        const uint8_t c = uint8_t(colour << 4);
        return std::array<uint8_t, 3>{uint8_t(c | low), uint8_t(c | (low + 1)), uint8_t(c | (low + 2))};
    };
    switch (kind) {
    case ZipaiCardRules::kChiJiaoSmall:  // two small, one big
        // The given card comes first in both branches: 0x03 yields 03 03 13, while 0x13 yields 13
        // 03 03.
        return colour == 0 ? std::array<uint8_t, 3>{card, card, big} : std::array<uint8_t, 3>{card, small, small};
    case ZipaiCardRules::kChiJiaoBig:  // two big, one small
        return colour == 1 ? std::array<uint8_t, 3>{card, card, small} : std::array<uint8_t, 3>{card, big, big};
    case ZipaiCardRules::kChi2710: {
        if (v != 2 && v != 7 && v != 10) return std::nullopt;
        const uint8_t c = uint8_t(colour << 4);
        return std::array<uint8_t, 3>{uint8_t(c | 2), uint8_t(c | 7), uint8_t(c | 10)};
    }
    case ZipaiCardRules::kChiLeft: return seq(v);
    case ZipaiCardRules::kChiCenter: return seq(v - 1);
    case ZipaiCardRules::kChiRight: return seq(v - 2);
    default: return std::nullopt;
    }
}

// The kind of a bi row the chi search laid out for `card`.
uint8_t KindOfRow(const uint8_t* row, uint8_t card)
{
    // Each kind is rebuilt around the card and compared with the row after sorting both, so the
    // order of cards in the row does not matter. The result is 0 when no kind matches.
    for (uint8_t k : {ZipaiCardRules::kChiJiaoSmall, ZipaiCardRules::kChiJiaoBig, ZipaiCardRules::kChi2710,
                      ZipaiCardRules::kChiLeft, ZipaiCardRules::kChiCenter, ZipaiCardRules::kChiRight}) {
        auto c = Combination(k, card);
        if (!c) continue;
        std::array<uint8_t, 3> a = *c, b{row[0], row[1], row[2]};
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        if (a == b) return k;
    }
    return 0;
}

// Backtracking search over all ways to split the counts into groups of three and at most one pair.
// Each call places the lowest card still held, which must belong to some group, so no split is
// missed by working upwards. c and cur are shared by the whole recursion and are put back to their
// entry state before returning. best stays empty if the cards cannot all be placed.
void BestGroups(Counts& c, uint8_t jiang, bool pairUsed, HandGroups& cur, std::optional<HandGroups>& best)
{
    int i = 0;
    while (i < 20 && c[i] == 0) ++i;
    if (i == 20) {
        // Reached only when every card is placed. The strict comparison keeps the first split
        // found among those with equal hu xi.
        if (!best || cur.huXi > best->huXi) best = cur;
        return;
    }
    const uint8_t card = CardOf(i);
    auto tryGroup = [&](std::initializer_list<int> idx, uint8_t kind) {
        // Cards are taken one at a time because a group may name the same index twice. With one
        // copy of i, the group i, i, j fails at its second card and only the one card already
        // taken is given back.
        std::size_t taken = 0;
        for (int k : idx) {
            if (c[k] == 0) break;
            --c[k];
            ++taken;
        }
        if (taken < idx.size()) {
            for (std::size_t u = 0; u < taken; ++u) ++c[idx.begin()[u]];
            return;
        }
        std::vector<uint8_t> cards;
        for (int k : idx) cards.push_back(CardOf(k));
        Weave w{};
        w.kind = kind;
        w.centerCard = card;
        for (uint8_t x : cards) w.cardList[w.cardCount++] = x;
        // The score of a group depends on the jiang card as well as on its kind, so it is worked
        // out here and undone after the recursive call.
        const int hx = ZipaiCardRules::GetWeaveHuXi(jiang, w);
        cur.groups.push_back(w);
        cur.huXi += hx;
        BestGroups(c, jiang, pairUsed, cur, best);
        cur.huXi -= hx;
        cur.groups.pop_back();
        for (int k : idx) ++c[k];
    };
    // j is the same value in the other colour: index 4 (0x05) pairs with index 14 (0x15).
    const int v = i % 10, j = (i + 10) % 20;
    if (c[i] >= 3) tryGroup({i, i, i}, ZipaiCardRules::kWeaveKan);
    if (v == 0) tryGroup({i, i + 1, i + 2}, ZipaiCardRules::kWeaveHand123);
    else if (v <= 7) tryGroup({i, i + 1, i + 2}, 0);
    // From value 2 (v is 1), steps of 5 and 8 reach values 7 and 10 of the same colour.
    if (v == 1) tryGroup({i, i + 5, i + 8}, ZipaiCardRules::kWeaveHand2710);
    // True only for small cards. A big card reached as the lowest has no small partner left, since
    // the smaller indexes are already used up.
    if (j > i) {
        tryGroup({i, i, j}, 0);
        tryGroup({i, j, j}, 0);
    }
    // The pair adds no hu xi, and the flag passed down stops a second one from being set aside.
    if (!pairUsed && c[i] >= 2) {
        c[i] -= 2;
        cur.pair = card;
        BestGroups(c, jiang, true, cur, best);
        cur.pair = 0;
        c[i] += 2;
    }
}

}  // namespace

// The generator is seeded once and carries on from one Start to the next, so the shuffles follow
// from the seed and the number of deals before.
ZipaiDealer::ZipaiDealer(uint16_t kind, uint64_t seed) : kind_(kind), rng_(seed) {}

std::optional<HandGroups> ZipaiDealer::WinningHand(const Counts& cards, uint8_t jiang)
{
    // The search takes cards out of the counts as it goes, so it works on a copy.
    Counts c = cards;
    HandGroups cur;
    std::optional<HandGroups> best;
    BestGroups(c, jiang, false, cur, best);
    return best;
}

void ZipaiDealer::send(uint16_t chair, uint16_t sub, std::vector<uint8_t> bytes)
{
    out_.push_back(Outgoing{chair, sub, std::move(bytes)});
}

void ZipaiDealer::step(uint8_t kind, uint16_t chair, uint8_t mask, uint8_t card, uint8_t chiKind, uint8_t biCount,
                       uint8_t bi1, uint8_t bi2)
{
    // Ten bytes per step, with the chair split low byte first. ReplayBytes writes them raw, so
    // this order is the stream layout.
    steps_.push_back({kind, uint8_t(chair), uint8_t(chair >> 8), chiKind, biCount, mask, card, bi1, bi2, jiang_});
}

std::vector<Outgoing> ZipaiDealer::Take()
{
    std::vector<Outgoing> o;
    // Swapping leaves out_ empty, so each message is handed over once.
    o.swap(out_);
    return o;
}

void ZipaiDealer::Start(uint16_t banker)
{
    // The wall has 20 cards in four copies, 80 in all. Each of the three hands gets 20, and the
    // next card becomes both the jiang card and the banker's 21st, which leaves 19 to turn.
    banker_ = banker % kChairs;
    wall_.clear();
    for (int i = 0; i < 20; ++i)
        for (int k = 0; k < 4; ++k) wall_.push_back(CardOf(i));
    std::shuffle(wall_.begin(), wall_.end(), rng_);
    for (int c = 0; c < kChairs; ++c) {
        hands_[c] = {};
        weaves_[c].clear();
        played_[c].clear();
        dealt_[c].clear();
        for (int k = 0; k < 20; ++k) {
            const uint8_t card = wall_.back();
            wall_.pop_back();
            ++count(uint16_t(c), card);
            dealt_[c].push_back(card);
        }
    }
    const uint8_t bankerCard = wall_.back();
    jiang_ = bankerCard;
    for (uint16_t c = 0; c < kChairs; ++c) {
        // Sent to each chair separately, since the record holds that chair's own cards.
        Record r(25);
        r.u16(0, banker_);
        for (std::size_t k = 0; k < dealt_[c].size(); ++k) r.u8(2 + k, dealt_[c][k]);
        r.u8(23, bankerCard);
        // The banker's card has not been removed yet, so this count is 20 and includes it.
        r.u8(24, uint8_t(wall_.size()));
        send(c, kGameStart, r.take());
    }
    wall_.pop_back();
    for (uint8_t flag : {0, 1}) {
        Record r(4);
        r.u8(0, bankerCard);
        r.u16(1, banker_);
        r.u8(3, flag);
        send(kAllChairs, kBankerCard, r.take());
    }
    ++count(banker_, bankerCard);
    // dealt_ keeps the cards as dealt for the replay, so it takes the extra card too; hands_ will
    // shrink during play.
    dealt_[banker_].push_back(bankerCard);
    // Four equal cards in a hand are laid down at once, the banker first.
    for (int k = 0; k < kChairs; ++k) {
        const uint16_t c = uint16_t((banker_ + k) % kChairs);
        Record r(17);
        r.u16(0, c);
        int n = 0;
        for (int i = 0; i < 20; ++i)
            if (hands_[c][i] == 4) {
                const uint8_t card = CardOf(i);
                // The four cards leave the hand for the table, so from here on no count in a hand
                // is above three.
                hands_[c][i] = 0;
                weaves_[c].push_back(Same(ZipaiCardRules::kWeaveTi, 4, card));
                step(kStepDone, c, kTi, card);
                r.u8(2 + n++, card);
            }
        // A chair without four equal cards sends nothing.
        if (n == 0) continue;
        r.u8(16, uint8_t(n));
        send(kAllChairs, kTiCard, r.take());
    }
    mustPlay(banker_);
}

bool ZipaiDealer::canPlay(uint16_t chair) const
{
    // Three equal cards may not be broken up, so only a card held in another number can be played.
    // A hand of just 05 05 05 has no play. OnClient and RobotMove apply the same rule.
    for (uint8_t n : hands_[chair])
        if (n != 0 && n != 3) return true;
    return false;
}

void ZipaiDealer::mustPlay(uint16_t chair)
{
    if (!canPlay(chair)) {
        // Nothing the hand may give up: the turn passes on without a play.
        centre_ = 0;
        centreChair_ = kNobody;
        beginTurn(next(chair));
        return;
    }
    phase_ = Phase::Play;
    current_ = chair;
    Record r(3);
    // The first byte tells the two notices apart: 1 here asks for a card, 0 in beginTurn asks the
    // chair to continue.
    r.u8(0, 1);
    r.u16(1, chair);
    send(kAllChairs, kOutCardNotify, r.take());
}

void ZipaiDealer::beginTurn(uint16_t chair)
{
    // The wall card is not turned yet; that waits for the chair's continue command, which calls
    // turnWallCard.
    phase_ = Phase::Continue;
    current_ = chair;
    Record r(3);
    r.u8(0, 0);
    r.u16(1, chair);
    send(kAllChairs, kOutCardNotify, r.take());
}

void ZipaiDealer::turnWallCard(uint16_t chair)
{
    if (wall_.empty()) {
        // An empty wall ends the deal with no winner and no groups, and the scores are left as
        // they are.
        endDeal(kNobody, nullptr);
        return;
    }
    const uint8_t card = wall_.back();
    wall_.pop_back();
    // The last centre card was taken by nobody, so it now joins its owner's played cards. The
    // limit of 40 matches the slots PlaySnapshot has for each chair.
    if (centreChair_ != kNobody && centre_ != 0 && played_[centreChair_].size() < 40) played_[centreChair_].push_back(centre_);
    Record r(3);
    r.u8(0, card);
    r.u16(1, chair);
    send(kAllChairs, kSendCard, r.take());
    step(kStepWall, chair, 0, card);
    centre_ = card;
    centreChair_ = chair;
    centreFromWall_ = true;
    resolveCentre();
}

void ZipaiDealer::pao(uint16_t chair)
{
    // Kept in a local because centre_ is cleared before the message and the step are written.
    const uint8_t card = centre_;
    bool upgraded = false;
    // With a matching set of three on the table, the fourth card turns that weave into a pao.
    // Otherwise the other three come from the hand and a new weave is added.
    for (Weave& w : weaves_[chair])
        if ((w.kind == ZipaiCardRules::kWeavePeng || w.kind == ZipaiCardRules::kWeaveWei) && w.centerCard == card) {
            w = Same(ZipaiCardRules::kWeavePao, 4, card);
            upgraded = true;
            break;
        }
    if (!upgraded) weaves_[chair].push_back(Same(ZipaiCardRules::kWeavePao, 4, card));
    // Removes the three held cards; after an upgrade the hand holds no copy and this changes
    // nothing.
    count(chair, card) = 0;
    centre_ = 0;
    centreChair_ = kNobody;
    Record r(4);
    r.u16(0, chair);
    r.u8(2, card);
    send(kAllChairs, kPaoCard, r.take());
    step(kStepDone, chair, kPao, card);
    mustPlay(chair);
}

void ZipaiDealer::resolveCentre()
{
    const uint8_t card = centre_;
    const uint16_t owner = centreChair_;
    // Only the chair that turned the card from the wall can complete a ti, and it does so without
    // being asked.
    if (centreFromWall_ && count(owner, card) == 3) {
        count(owner, card) = 0;
        weaves_[owner].push_back(Same(ZipaiCardRules::kWeaveTi, 4, card));
        centre_ = 0;
        centreChair_ = kNobody;
        Record r(17);
        r.u16(0, owner);
        r.u8(2, card);
        r.u8(16, 1);
        send(kAllChairs, kTiCard, r.take());
        step(kStepDone, owner, kTi, card);
        mustPlay(owner);
        return;
    }
    // There are four copies of a card, so at most one chair can hold the other three in its hand
    // or in a peng. The seat order therefore cannot change who takes it.
    for (int k = 0; k < kChairs; ++k) {
        const uint16_t c = uint16_t((owner + k) % kChairs);
        bool peng = false;
        for (const Weave& w : weaves_[c]) peng |= w.kind == ZipaiCardRules::kWeavePeng && w.centerCard == card;
        const bool kan = c != owner && count(c, card) == 3;
        // A peng on the table takes the fourth card at once, and so does a hand of three when the
        // card came from the wall. A hand of three facing a played card falls through to the
        // choice below.
        if (peng || (kan && centreFromWall_)) {
            pao(c);
            return;
        }
        if (kan) {
            // The deal stops here until that chair answers; a refusal goes on to offerCentre with
            // the same centre card.
            phase_ = Phase::PaoChoice;
            paoChair_ = c;
            current_ = c;
            Record r(2);
            r.u16(0, c);
            send(kAllChairs, kPaoChoice, r.take());
            return;
        }
    }
    offerCentre();
}

uint8_t ZipaiDealer::chiMask(uint16_t chair) const
{
    const uint16_t owner = centreChair_;
    // Only the chair after the owner may chi, plus the owner itself when the card came from the
    // wall. With owner 2 and a played card, only chair 0 is considered.
    if (chair != next(owner) && !(centreFromWall_ && chair == owner)) return 0;
    PaoHuZi::tagChiCardInfo ways[ZipaiCardRules::kMaxChiInfo];
    return ZipaiCardRules::GetActionChiCard(hands_[chair], centre_, ways) > 0 ? kChi : 0;
}

void ZipaiDealer::offerCentre()
{
    const uint8_t card = centre_;
    const uint16_t owner = centreChair_;
    bool any = false;
    for (uint16_t c = 0; c < kChairs; ++c) {
        Offer& o = offers_[c];
        o = {};
        // A chair cannot win on the card it has just played, but it can on one it has turned.
        if (c != owner || centreFromWall_) {
            Counts with = hands_[c];
            ++with[Index(card)];
            int table = 0;
            for (const Weave& w : weaves_[c]) table += ZipaiCardRules::GetWeaveHuXi(jiang_, w);
            // The hand's best split and the weaves already on the table count together towards the
            // threshold, so a hand that groups fully may still get no hu offer.
            if (with[Index(card)] <= 4)
                if (auto g = WinningHand(with, jiang_); g && g->huXi + table >= huXiThreshold()) o.mask |= kHu;
        }
        // Exactly two copies: three are handled by the pao rules before this point.
        if (c != owner && count(c, card) == 2) o.mask |= kPeng;
        o.mask |= chiMask(c);
        if (o.mask == 0) continue;
        any = true;
        Record r(4);
        r.u8(2, card);
        r.u8(3, o.mask);
        send(c, kOperateNotify, r.take());
        step(kStepOffer, c, o.mask, card);
    }
    if (!any) {
        noTake();
        return;
    }
    phase_ = Phase::Offers;
    // Several chairs may have to answer at once, so no single chair is current; Waiting reads the
    // offers instead.
    current_ = kNobody;
}

void ZipaiDealer::noTake()
{
    // The card stays in the centre until the next wall card sends it to its owner's played cards.
    beginTurn(next(centreChair_));
}

bool ZipaiDealer::applyChi(uint16_t chair, uint8_t chiKind, uint8_t biCount, uint8_t bi1, uint8_t bi2, bool apply)
{
    // Checks a chi with up to two bi rows and, if apply is set, carries it out. Say the centre is
    // 02 and the hand 02 03 04 12 12. The left run uses 03 and 04, and a bi of 02 12 12 uses the
    // remaining 02, so the choice is accepted. With no bi, the leftover 02 makes it fail.
    const uint8_t card = centre_;
    if (biCount > 2) return false;
    // All removals are made on this copy, so a refusal or a trial run leaves the hand untouched.
    Counts h = hands_[chair];
    std::vector<std::array<uint8_t, 3>> rows;
    const uint8_t kinds[3] = {chiKind, bi1, bi2};
    for (int r = 0; r <= biCount; ++r) {
        auto combo = Combination(kinds[r], card);
        if (!combo) return false;
        // The chi eats the offered card; each bi lays down one of the hand's own copies.
        if (r > 0) {
            if (h[Index(card)] == 0) return false;
            --h[Index(card)];
        }
        bool skipped = false;
        for (uint8_t x : *combo) {
            // One copy of the card is skipped per row: in the first row it is the centre card, in
            // a bi row it was already taken just above. A second copy in the same row must still
            // come from the hand.
            if (x == card && !skipped) {
                skipped = true;
                continue;
            }
            if (h[Index(x)] == 0) return false;
            --h[Index(x)];
        }
        rows.push_back(*combo);
    }
    if (h[Index(card)] != 0) return false;  // a copy left without its bi
    if (!apply) return true;
    hands_[chair] = h;
    for (const auto& row : rows) weaves_[chair].push_back(Group(ZipaiCardRules::kWeaveChi, {row[0], row[1], row[2]}, card));
    Record r(13);
    r.u16(0, chair);
    r.u8(2, card);
    r.u8(3, uint8_t(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int k = 0; k < 3; ++k) r.u8(4 + i * 3 + k, rows[i][k]);
    send(kAllChairs, kChiCard, r.take());
    step(kStepDone, chair, kChi, card, chiKind, biCount, bi1, bi2);
    centre_ = 0;
    centreChair_ = kNobody;
    return true;
}

void ZipaiDealer::settleOffers()
{
    // Nothing is decided until every chair with an offer has answered, even if one has already
    // claimed the hu.
    for (const Offer& o : offers_)
        if (o.mask && !o.answered) return;
    const uint16_t owner = centreChair_;
    // The kind of claim ranks before the seat: with owner 0, a peng from chair 2 beats a chi from
    // chair 1. Among equal claims the first chair counting from the owner wins.
    for (uint8_t want : {kHu, kPeng, kChi})
        for (int k = 0; k < kChairs; ++k) {
            const uint16_t c = uint16_t((owner + k) % kChairs);
            // A copy, because offers_ is cleared before the chi choices are read.
            const Offer o = offers_[c];
            if (!o.mask || o.code != want) continue;
            offers_ = {};
            if (want == kHu) {
                win(c);
            } else if (want == kPeng) {
                const uint8_t card = centre_;
                count(c, card) = 0;
                weaves_[c].push_back(Same(ZipaiCardRules::kWeavePeng, 3, card));
                centre_ = 0;
                centreChair_ = kNobody;
                Record r(3);
                r.u16(0, c);
                r.u8(2, card);
                send(kAllChairs, kPengCard, r.take());
                step(kStepDone, c, kPeng, card);
                mustPlay(c);
            } else {
                // The result needs no check: OnClient tested this choice when it arrived, and
                // neither hands nor centre have changed since.
                applyChi(c, o.chiKind, o.biCount, o.bi1, o.bi2, true);
                mustPlay(c);
            }
            return;
        }
    // Every answer was a pass, whose code 0 matches none of the claims.
    offers_ = {};
    noTake();
}

void ZipaiDealer::win(uint16_t chair)
{
    const uint8_t card = centre_;
    // The winning card stays in the centre and is added only to this copy, so endDeal can still
    // report it from centre_.
    Counts with = hands_[chair];
    ++with[Index(card)];
    auto g = WinningHand(with, jiang_);
    if (!g) g = HandGroups{};
    int table = 0;
    for (const Weave& w : weaves_[chair]) table += ZipaiCardRules::GetWeaveHuXi(jiang_, w);
    g->huXi += table;
    const bool selfTurned = centreFromWall_ && centreChair_ == chair;
    // One point plus one for each full three hu xi above the threshold, doubled on a card the
    // winner turned. Seven above gives 1 + 2 = 3, or 6 when self-turned; each of the other two
    // chairs pays that, so the winner gains 12.
    const int64_t pay = (1 + (g->huXi - huXiThreshold()) / 3) * (selfTurned ? 2 : 1);
    for (uint16_t c = 0; c < kChairs; ++c)
        if (c != chair) {
            scores_[c] -= pay;
            scores_[chair] += pay;
        }
    step(kStepDone, chair, kHu, card);
    endDeal(chair, &*g);
}

void ZipaiDealer::endDeal(uint16_t winner, const HandGroups* groups)
{
    winner_ = winner;
    phase_ = Phase::Over;
    current_ = kNobody;
    Record r(230);
    r.u8(0, winner != kNobody ? centre_ : 0);
    r.u16(1, winner);
    for (int c = 0; c < kChairs; ++c) {
        // Scores take 8 bytes a chair from 13, card counts one byte each from 42, and hands 21
        // bytes each from 45, enough for the banker's full hand. The last hand ends at 108, where
        // the wall begins.
        r.i64(13 + 8 * c, int64_t(scores_[c]));
        int n = 0;
        for (int i = 0; i < 20; ++i)
            for (int k = 0; k < hands_[c][i] && n < 21; ++k) r.u8(45 + 21 * c + n++, CardOf(i));
        r.u8(42 + c, uint8_t(n));
    }
    // Cards are drawn from the back of the wall, so this list starts with the one that would have
    // been turned last.
    for (std::size_t i = 0; i < wall_.size() && i < 20; ++i) r.u8(108 + i, wall_[i]);
    if (groups) {
        r.u8(128, groups->pair);
        // Seven weaves of seven bytes fill 131 to 179 and, for the table weaves, 181 to 229. More
        // than seven would run over the next field or the end of the record.
        const std::size_t hn = std::min<std::size_t>(groups->groups.size(), 7);
        r.u8(130, uint8_t(hn));
        for (std::size_t i = 0; i < hn; ++i) PutWeave(r, 131 + 7 * i, groups->groups[i]);
        const std::size_t tn = std::min<std::size_t>(weaves_[winner].size(), 7);
        r.u8(180, uint8_t(tn));
        for (std::size_t i = 0; i < tn; ++i) PutWeave(r, 181 + 7 * i, weaves_[winner][i]);
    }
    send(kAllChairs, kGameEnd, r.take());
    step(kStepEnd, winner, 0, 0);
}

bool ZipaiDealer::OnClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size)
{
    // The range check comes first because the cases below index hands and offers by chair. Every
    // refusal returns false before any state is changed.
    if (chair >= kChairs || phase_ == Phase::Over || phase_ == Phase::Idle) return false;
    switch (sub) {
    case kClientOutCard: {
        if (phase_ != Phase::Play || chair != current_ || size != 1 || data == nullptr) return false;
        const uint8_t card = data[0];
        // Must come before count, which looks the card up in the hand.
        if (!ZipaiCardRules::IsValidCard(card)) return false;
        const uint8_t n = count(chair, card);
        if (n == 0 || n == 3) return false;
        --count(chair, card);
        Record r(3);
        r.u16(0, chair);
        r.u8(2, card);
        send(kAllChairs, kOutCard, r.take());
        step(kStepPlayed, chair, 0, card);
        centre_ = card;
        centreChair_ = chair;
        centreFromWall_ = false;
        resolveCentre();
        return true;
    }
    case kClientContinue:
        if (phase_ != Phase::Continue || chair != current_ || size != 0) return false;
        turnWallCard(chair);
        return true;
    case kClientPao: {
        if (phase_ != Phase::PaoChoice || chair != paoChair_ || size != 1 || data == nullptr) return false;
        // Cleared before acting, so the choice can be answered only once.
        paoChair_ = kNobody;
        if (data[0]) pao(chair);
        else offerCentre();
        return true;
    }
    case kClientOperate: {
        if (phase_ != Phase::Offers || size != 5 || data == nullptr) return false;
        Offer& o = offers_[chair];
        if (!o.mask || o.answered) return false;
        // The five bytes are chi kind, number of bi rows, the two bi kinds and the operation;
        // operation 0 is a pass and must have the other four at zero.
        const uint8_t code = data[4];
        if (code == 0) {
            if (data[0] || data[1] || data[2] || data[3]) return false;
        } else if (code == kHu || code == kPeng) {
            if (!(o.mask & code)) return false;
        } else if (code == kChi) {
            // The trial run refuses a bad chi now, while the chair can still send another answer.
            if (!(o.mask & (kChi | kChiEx)) || !applyChi(chair, data[0], data[1], data[2], data[3], false)) return false;
        } else {
            return false;
        }
        o.answered = true;
        o.code = code;
        o.chiKind = data[0];
        o.biCount = data[1];
        o.bi1 = data[2];
        o.bi2 = data[3];
        settleOffers();
        return true;
    }
    default:
        return false;
    }
}

std::vector<uint16_t> ZipaiDealer::Waiting() const
{
    // Stays empty before the first deal and after the end; during offers it can name several
    // chairs.
    std::vector<uint16_t> w;
    switch (phase_) {
    case Phase::Play:
    case Phase::Continue: w.push_back(current_); break;
    case Phase::PaoChoice: w.push_back(paoChair_); break;
    case Phase::Offers:
        for (uint16_t c = 0; c < kChairs; ++c)
            if (offers_[c].mask && !offers_[c].answered) w.push_back(c);
        break;
    default: break;
    }
    return w;
}

std::optional<std::pair<uint16_t, std::vector<uint8_t>>> ZipaiDealer::RobotMove(uint16_t chair) const
{
    if (chair >= kChairs) return std::nullopt;
    switch (phase_) {
    case Phase::Continue:
        if (chair == current_) return std::pair{uint16_t(kClientContinue), std::vector<uint8_t>{}};
        return std::nullopt;
    case Phase::PaoChoice:
        // A robot always accepts the pao.
        if (chair == paoChair_) return std::pair{uint16_t(kClientPao), std::vector<uint8_t>{1}};
        return std::nullopt;
    case Phase::Offers: {
        const Offer& o = offers_[chair];
        if (!o.mask || o.answered) return std::nullopt;
        std::vector<uint8_t> cmd(5, 0);
        // Takes the strongest offer first, hu then peng then chi, in the same order as
        // settleOffers.
        if (o.mask & kHu) {
            cmd[4] = kHu;
        } else if (o.mask & kPeng) {
            cmd[4] = kPeng;
        } else if (o.mask & (kChi | kChiEx)) {
            // The first way the chi search finds, with the bi rows it laid out.
            PaoHuZi::tagChiCardInfo ways[ZipaiCardRules::kMaxChiInfo];
            if (ZipaiCardRules::GetActionChiCard(hands_[chair], centre_, ways) > 0) {
                const auto& w = ways[0];
                // The first row is the chi itself, so the bi count is one less than the number of
                // rows.
                cmd = {w.chiKind, uint8_t(w.resultCount - 1), 0, 0, kChi};
                if (w.resultCount > 1) cmd[2] = KindOfRow(w.cardData[1], centre_);
                if (w.resultCount > 2) cmd[3] = KindOfRow(w.cardData[2], centre_);
                // The cast changes nothing, because a call with apply false leaves the dealer as
                // it was. If the choice does not hold up, the robot sends five zeros, which is a
                // pass.
                if (!const_cast<ZipaiDealer*>(this)->applyChi(chair, cmd[0], cmd[1], cmd[2], cmd[3], false))
                    cmd = {0, 0, 0, 0, 0};
            }
        }
        return std::pair{uint16_t(kClientOperate), cmd};
    }
    case Phase::Play: {
        if (chair != current_) return std::nullopt;
        // The loneliest card: held once, with the fewest neighbours.
        const Counts& h = hands_[chair];
        int best = -1, bestScore = 1 << 20;
        for (int i = 0; i < 20; ++i) {
            if (h[i] == 0 || h[i] == 3) continue;
            // Each copy held weighs 100, a card of the other colour 2, a neighbour one step away 2
            // and two steps away 1. A lone 05 beside one 06 and one 15 scores 104, a pair at least
            // 200. Neighbours add at most 24, so any single goes before any pair.
            int score = h[i] * 100 + h[(i + 10) % 20] * 2;
            const int v = i % 10;
            for (int d = -2; d <= 2; ++d)
                if (d && v + d >= 0 && v + d < 10) score += h[i + d] * (3 - std::abs(d));
            if (score < bestScore) bestScore = score, best = i;
        }
        if (best < 0) return std::nullopt;
        return std::pair{uint16_t(kClientOutCard), std::vector<uint8_t>{CardOf(best)}};
    }
    default: return std::nullopt;
    }
}

std::vector<uint8_t> ZipaiDealer::PlaySnapshot(uint16_t chair) const
{
    Record r(320);
    // An unknown chair gets the record without any fields set.
    if (chair >= kChairs) return r.take();
    r.u16(8, banker_);
    // Only a chair that must play or continue is acting; a pao choice or open offers stop the clocks.
    const uint16_t acting = phase_ == Phase::Play || phase_ == Phase::Continue ? current_ : kNobody;
    r.u16(10, acting);
    r.u8(12, jiang_);
    r.u8(13, 0);  // the banker card is given with the deal
    const bool centre = centre_ != 0 && centreChair_ != kNobody;
    // 0 while a chair is to continue, 1 when a card lies in the centre, 255 when neither holds.
    r.u8(14, phase_ == Phase::Continue ? 0 : centre ? 1 : 255);
    r.u16(15, centre ? centreChair_ : kNobody);
    r.u8(17, centre ? centre_ : 0);
    for (int c = 0; c < kChairs; ++c) {
        const std::size_t n = std::min<std::size_t>(played_[c].size(), 40);
        r.u8(18 + c, uint8_t(n));
        // Each chair has 40 bytes of played cards from 21, and 49 bytes (seven weaves of seven)
        // from 171. The third chair's weaves end at 318, where the offer fields start.
        for (std::size_t i = 0; i < n; ++i) r.u8(21 + 40 * c + i, played_[c][i]);
        const std::size_t w = std::min<std::size_t>(weaves_[c].size(), 7);
        r.u8(168 + c, uint8_t(w));
        for (std::size_t i = 0; i < w; ++i) PutWeave(r, 171 + 49 * c + 7 * i, weaves_[c][i]);
    }
    r.u8(143, phase_ == Phase::PaoChoice && paoChair_ == chair ? 1 : 0);
    r.u8(144, uint8_t(wall_.size()));
    // Only the asking chair's own hand is written, as 20 counts by card index rather than a card
    // list.
    for (int i = 0; i < 20; ++i) r.u8(145 + i, hands_[chair][i]);
    const Offer& o = offers_[chair];
    // An offer is shown again only while this chair still owes an answer; 318 then holds 0 and 319
    // the mask.
    const bool open = phase_ == Phase::Offers && o.mask && !o.answered;
    r.u8(318, open ? 0 : 1);
    r.u8(319, open ? o.mask : 0);
    return r.take();
}

std::vector<uint8_t> ZipaiDealer::ReplayBytes(const std::vector<RecordedPlayer>& players) const
{
    StreamWriter s;
    s.put(uint32_t(kChairs));
    for (int c = 0; c < kChairs; ++c) {
        // Seats beyond the given list get an empty player, so the stream still has one entry for
        // each chair.
        const RecordedPlayer p = c < int(players.size()) ? players[c] : RecordedPlayer{};
        s.put(uint32_t(p.userId));
        s.text("");
        s.text(p.nickname);
        // The deal is written, not the present hand, so the steps can be replayed from it; the
        // banker's entry has 21 cards.
        s.put(uint32_t(dealt_[c].size()));
        s.raw(dealt_[c].data(), dealt_[c].size());
    }
    s.put(uint32_t(steps_.size()));
    for (const auto& st : steps_) s.raw(st.data(), st.size());
    s.put(uint32_t(0));
    s.put(uint32_t(0));
    s.put(uint8_t(jiang_));
    s.put(uint8_t(0));
    s.put(uint32_t(1));
    s.put(uint8_t(0));
    s.put(uint16_t(winner_));
    s.put(uint16_t(0));
    s.put(uint32_t(0));
    s.put(uint8_t(0));
    return s.take();
}

}  // namespace standin::zipai
