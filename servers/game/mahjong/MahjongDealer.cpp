/*
 * Plays one mahjong deal from the wall to the settlement. Start() builds the wall and gives the
 * banker the first draw; from there drawFor() and discard() pass the turn on, with a claims phase
 * in between when another chair can use a discard. OnClient() takes the commands that phase_ and
 * the chair's open offer permit, and win() or an empty wall leads to endDeal(). offers_ links
 * these methods: it is filled when tiles move and says what each chair may answer. Records collect
 * in out_ for Take(), and steps_ keeps the course for the replay.
 */
#include "servers/game/mahjong/MahjongDealer.h"

#include "servers/core/Fields.h"

#include <algorithm>
#include <cstring>

namespace standin::mahjong {
namespace {

// Operation bits as the table reads them.
constexpr uint32_t kChiLeft = 0x001, kChiCenter = 0x002, kChiRight = 0x004, kPeng = 0x008, kGang = 0x010,
                   kHu = 0x040, kZiMo = 0x080, kSingleGang = 0x800;
constexpr uint8_t kPlaceholder = 0x31;  // a tile byte for somebody else's draw; no such tile is in the wall

using Record = standin::FieldWriter;


// The high four bits hold the suit and the low four the rank: 0x29 gives 2 * 9 + 9 - 1 = 26, the
// last suit tile, and 0x35 gives 31.
int Index(uint8_t t) { return (t >> 4) * 9 + (t & 0x0F) - 1; }
uint8_t TileOf(int i) { return uint8_t(((i / 9) << 4) | (i % 9 + 1)); }
bool IsSuit(uint8_t t) { return (t >> 4) <= 2; }

// Steps through a cycle: 0x19 wraps to 0x11 within its suit, and 0x37 to 0x35 among the three
// non-suit tiles of the wall.
uint8_t After(uint8_t t)
{
    if (IsSuit(t)) return (t & 0x0F) == 9 ? uint8_t((t & 0xF0) | 1) : uint8_t(t + 1);
    return t == 0x37 ? 0x35 : uint8_t(t + 1);
}

// Tells whether the counts and wilds split wholly into triplets and runs. The lowest tile left
// must belong to some meld, so each call tries just the melds that start with it and recurses.
// Counts are put back after each try, so the second branch and the caller see them unchanged.
bool Melds(std::array<int, 34>& c, int wild)
{
    int i = 0;
    while (i < 34 && c[i] == 0) ++i;
    // Wilds left over must form melds of their own, so 0 or 3 pass while 1 or 2 fail.
    if (i == 34) return wild % 3 == 0;
    // A triplet, with wilds where copies are missing.
    const int need = c[i] >= 3 ? 0 : 3 - c[i];
    if (need <= wild) {
        const int used = std::min(c[i], 3);
        c[i] -= used;
        const bool ok = Melds(c, wild - need);
        c[i] += used;
        if (ok) return true;
    }
    // A run from here, suits only; a wild stands in for a missing tile (or, at 8, for the 7 below).
    if (i < 27 && i % 9 <= 7) {
        // Remembers which tiles came from the hand, so that only those are put back. A run from a
        // 9 isn't tried: it would need two wilds, and a triplet costs no more.
        bool took[3] = {true, false, false};
        int missing = 0;
        c[i]--;
        for (int k = 1; k <= 2; ++k) {
            // The rank test keeps a run from an 8 out of the next suit, whose 1 has the index
            // right after the 9.
            if (i % 9 + k <= 8 && c[i + k] > 0) {
                c[i + k]--;
                took[k] = true;
            } else {
                ++missing;
            }
        }
        const bool ok = missing <= wild && Melds(c, wild - missing);
        for (int k = 0; k <= 2; ++k)
            if (took[k]) c[i + k]++;
        if (ok) return true;
    }
    return false;
}

}  // namespace

// Accepts seven pairs, or one pair plus melds, with laizi tiles as wilds; a laizi of 0 means there
// are none. Melds already laid down aren't passed in, so sizes such as 2, 5, 8, 11 and 14 are
// possible.
bool MahjongDealer::IsWinningHand(const std::vector<uint8_t>& tiles, uint8_t laizi)
{
    if (tiles.size() % 3 != 2) return false;
    std::array<int, 34> c{};
    int wild = 0;
    for (uint8_t t : tiles) {
        if (t == laizi && laizi != 0) {
            ++wild;
            continue;
        }
        const int i = Index(t);
        if (i < 0 || i >= 34) return false;
        ++c[i];
    }
    // Seven pairs.
    if (tiles.size() == 14) {
        int singles = 0;
        // Each odd count needs one wild, and four alike pass as two pairs: thirteen tiles with one
        // odd count plus one laizi win.
        for (int n : c) singles += n % 2;
        if (singles <= wild) return true;
    }
    // A pair, then melds.
    for (int i = 0; i < 34; ++i) {
        for (int useWild = 0; useWild <= 2 && useWild <= wild; ++useWild) {
            const int fromHand = 2 - useWild;
            // A pair of two wilds is the same whatever tile it stands for, so it is tried once, at
            // i = 0.
            if (c[i] < fromHand || (fromHand == 0 && i > 0)) continue;
            c[i] -= fromHand;
            std::array<int, 34> copy = c;
            const bool ok = Melds(copy, wild - useWild);
            c[i] += fromHand;
            if (ok) return true;
        }
    }
    return false;
}

MahjongDealer::MahjongDealer(uint16_t kind, uint32_t ruleWord, int players, uint64_t seed)
    : kind_(kind), rule_(ruleWord), players_(std::clamp(players, 2, 4)), rng_(seed)
{
}

// Start() fills the list. Discarding a listed tile lays it out as a gang and brings a new draw
// instead of offers to the others.
bool MahjongDealer::isSpecialGang(uint8_t tile) const
{
    return tile != 0 && std::find(special_.begin(), special_.end(), tile) != special_.end();
}

void MahjongDealer::send(uint16_t chair, uint16_t sub, std::vector<uint8_t> bytes)
{
    out_.push_back({chair, sub, std::move(bytes)});
}

std::vector<Outgoing> MahjongDealer::Take()
{
    std::vector<Outgoing> out;
    out.swap(out_);
    return out;
}

// Packs one replay entry into ten bytes, low byte first: kind, two chairs, operation code, tile.
// The kinds are 1 offer, 2 operation, 3 draw, 4 discard and 5 win.
void MahjongDealer::step(uint8_t kind, uint16_t a, uint16_t b, uint32_t code, uint8_t tile)
{
    std::array<uint8_t, 10> s{kind,           uint8_t(a),          uint8_t(a >> 8),        uint8_t(b),
                              uint8_t(b >> 8), uint8_t(code),      uint8_t(code >> 8),     uint8_t(code >> 16),
                              uint8_t(code >> 24), tile};
    steps_.push_back(s);
}

int MahjongDealer::count(uint16_t chair, uint8_t tile) const
{
    return int(std::count(hands_[chair].begin(), hands_[chair].end(), tile));
}

bool MahjongDealer::removeTiles(uint16_t chair, uint8_t tile, int n)
{
    // Checked first so that removal is all or nothing and the find below can't miss.
    if (count(chair, tile) < n) return false;
    for (int i = 0; i < n; ++i) hands_[chair].erase(std::find(hands_[chair].begin(), hands_[chair].end(), tile));
    return true;
}

void MahjongDealer::Start(uint16_t banker)
{
    // Four copies of 27 suit tiles and three others make 120; with the pizi turned and four hands
    // of 13 dealt, 67 remain before the banker draws.
    wall_.clear();
    for (int i = 0; i < 27; ++i)
        for (int k = 0; k < 4; ++k) wall_.push_back(TileOf(i));
    for (uint8_t d : {0x35, 0x36, 0x37})
        for (int k = 0; k < 4; ++k) wall_.push_back(d);
    std::shuffle(wall_.begin(), wall_.end(), rng_);
    dice_[0] = uint8_t(1 + rng_() % 6);
    dice_[1] = uint8_t(1 + rng_() % 6);
    banker_ = banker < players_ ? banker : 0;

    // The pizi is the last tile of the wall, turned; the laizi the tile after it.
    pizi_ = wall_.front();
    wall_.erase(wall_.begin());
    laizi_ = After(pizi_);
    special_.clear();
    // Kinds 362, 366 and 367 skip the fixed tiles; the others get 0x35, and 0x36 with rule bit 2.
    // Bit 3 adds the pizi except for kind 361, and the laizi is added for all.
    const bool yangXin = kind_ == 362 || kind_ == 366 || kind_ == 367;
    if (!yangXin) {
        special_.push_back(0x35);
        if (rule_ & (1u << 2)) special_.push_back(0x36);
    }
    if ((rule_ & (1u << 3)) && kind_ != 361) special_.push_back(pizi_);
    special_.push_back(laizi_);

    // All four chairs are cleared even with fewer players, so nothing stays from an earlier deal.
    for (int c = 0; c < 4; ++c) {
        hands_[c].clear();
        melds_[c].clear();
        discards_[c].clear();
        gangRows_[c].clear();
        offers_[c] = {};
    }
    for (int c = 0; c < players_; ++c) {
        for (int i = 0; i < 13 && !wall_.empty(); ++i) {
            hands_[c].push_back(wall_.back());
            wall_.pop_back();
        }
        // The replay starts from these tiles; the banker's fourteenth follows as a draw step.
        dealt_[c] = hands_[c];
    }
    steps_.clear();
    scores_ = {};
    winner_ = winProvider_ = kNobody;
    winRights_ = 0;
    winTile_ = 0;

    for (uint16_t c = 0; c < players_; ++c) {
        Record r(71);
        r.u8(0, dice_[0]).u8(1, dice_[1]).u16(2, banker_).u16(4, banker_).u32(6, 0);
        r.row(10 + 14 * c, hands_[c], 14);  // only the receiver's own row
        r.u8(66, uint8_t(wall_.size())).u8(67, 0).u8(68, pizi_).u8(69, laizi_).u8(70, 0);
        send(c, 100, r.take());
    }
    // Follows the deal records, so each client knows its hand before the first draw arrives. It
    // also opens the discard phase.
    drawFor(banker_);
}

// Works out what a chair may do after its draw: win, lay four alike from the hand, or add a tile
// to an earlier peng. The laizi is left out of the four-alike check. OnClient() accepts only gangs
// listed here.
void MahjongDealer::ownTurnOffer(uint16_t chair, uint32_t& mask, std::vector<uint8_t>& gangs) const
{
    mask = 0;
    gangs.clear();
    if (IsWinningHand(hands_[chair], laizi_)) mask |= kZiMo;
    for (uint8_t t : hands_[chair])
        if (t != laizi_ && count(chair, t) == 4 && std::find(gangs.begin(), gangs.end(), t) == gangs.end())
            gangs.push_back(t);
    for (const Meld& m : melds_[chair])
        if (m.kind == kPeng && count(chair, m.tile) >= 1 && gangs.size() < 8) gangs.push_back(m.tile);
    if (gangs.size() > 8) gangs.resize(8);
    if (!gangs.empty()) mask |= kGang;
}

void MahjongDealer::drawFor(uint16_t chair)
{
    // An empty wall ends the deal with no winner, and the scores stay at 0.
    if (wall_.empty()) {
        endDeal();
        return;
    }
    const uint8_t tile = wall_.back();
    wall_.pop_back();
    hands_[chair].push_back(tile);
    current_ = chair;
    drawn_ = tile;
    phase_ = Phase::Discard;
    step(3, chair, chair, 0, tile);

    uint32_t mask = 0;
    std::vector<uint8_t> gangs;
    ownTurnOffer(chair, mask, gangs);
    offers_ = {};
    offers_[chair] = {mask, gangs};
    for (uint16_t c = 0; c < players_; ++c) {
        Record r(17);
        const bool own = c == chair;
        // The other chairs learn that a tile was drawn, but not which one or what it allows.
        r.u8(0, own ? tile : kPlaceholder).u32(1, own ? mask : 0).u16(5, chair);
        if (own) r.row(7, gangs, 8).u8(15, uint8_t(gangs.size()));
        send(c, 102, r.take());
    }
}

// Puts a tile on the table and settles who moves next: the same chair after a special tile, the
// chairs that can claim it, or else the next chair. OnClient() has already checked that the tile
// is held.
void MahjongDealer::discard(uint16_t chair, uint8_t tile)
{
    removeTiles(chair, tile, 1);
    offers_ = {};
    drawn_ = 0;
    send(kAllChairs, 101, Record(3).u16(0, chair).u8(2, tile).take());
    step(4, chair, chair, 0, tile);
    // Handled before offers are made, so a special tile, the laizi included, can't be claimed.
    if (isSpecialGang(tile)) {
        // It stays on the table in the player's gang row; a play snapshot lists it with the
        // discards, where the table picks the gang tiles out again.
        gangRows_[chair].push_back(tile);
        send(kAllChairs, 105, Record(10).u16(0, chair).u16(2, chair).u32(4, kSingleGang).u8(8, tile).take());
        step(2, chair, chair, kSingleGang, tile);
        drawFor(chair);
        return;
    }
    claimTile_ = tile;
    claimFrom_ = chair;
    bool any = false;
    for (uint16_t c = 0; c < players_; ++c) {
        if (c == chair) continue;
        uint32_t mask = 0;
        // The win test runs on a copy with the discard added; the real hand takes the tile only in
        // win().
        std::vector<uint8_t> tiles = hands_[c];
        tiles.push_back(tile);
        if (IsWinningHand(tiles, laizi_)) mask |= kHu;
        const int n = count(c, tile);
        if (n >= 2) mask |= kPeng;
        if (n >= 3) mask |= kGang;
        if (c == next(chair) && IsSuit(tile)) {
            const int v = tile & 0x0F;
            auto has = [&](int d) {
                const int w = v + d;
                if (w < 1 || w > 9) return false;
                const uint8_t t = uint8_t((tile & 0xF0) | w);
                return t != laizi_ && count(c, t) > 0;
            };
            // For a discard of 0x14, kChiLeft needs the 5 and 6, kChiCenter the 3 and 5, and
            // kChiRight the 2 and 3.
            if (has(1) && has(2)) mask |= kChiLeft;
            if (has(-1) && has(1)) mask |= kChiCenter;
            if (has(-2) && has(-1)) mask |= kChiRight;
        }
        if (mask == 0) continue;
        any = true;
        offers_[c] = {mask, {}};
        send(c, 104, Record(7).u32(2, mask).u8(6, tile).take());
        step(1, c, chair, mask, tile);
    }
    if (!any) {
        // A discard joins the pile once it is clear that nobody melds it; while claims are open
        // claimTile_ holds it.
        discards_[chair].push_back(tile);
        drawFor(next(chair));
        return;
    }
    phase_ = Phase::Claims;
    // Nobody is on turn while claims are open; Waiting() names the chairs that owe an answer.
    current_ = kNobody;
}

void MahjongDealer::win(uint16_t chair, uint16_t provider, uint8_t tile, bool selfDrawn)
{
    if (!selfDrawn) {
        hands_[chair].push_back(tile);
        discards_[provider].push_back(tile);  // it stays on the table, as every client shows it
    }
    winner_ = chair;
    winProvider_ = provider;
    winTile_ = tile;
    winRights_ = selfDrawn ? (0x02 | 0x20000) : 0x02;
    send(kAllChairs, 108, Record(19).u16(0, chair).u16(2, provider).u8(4, tile).u32(15, winRights_).take());
    step(5, chair, provider, winRights_, tile);
    const double unit = 2.0;
    if (selfDrawn) {
        for (uint16_t c = 0; c < players_; ++c)
            if (c != chair) {
                scores_[c] -= unit;
                scores_[chair] += unit;
            }
    } else {
        // With four players the winner gets 6 either way: 2 from each chair on a self-drawn win,
        // or 3 * 2 from the provider alone.
        const double all = unit * (players_ - 1);
        scores_[provider] -= all;
        scores_[chair] += all;
    }
    endDeal();
}

// Reached from win() and from drawFor() on an empty wall. In the second case winner_ is kNobody,
// so no chair matches it and none shows a provider or rights.
void MahjongDealer::endDeal()
{
    phase_ = Phase::Over;
    current_ = kNobody;
    offers_ = {};
    Record r(466);
    for (uint16_t c = 0; c < players_; ++c) {
        r.u8(c, uint8_t(std::min<std::size_t>(hands_[c].size(), 14)));
        r.row(4 + 14 * c, hands_[c], 14);
        r.u16(60 + 2 * c, c == winner_ ? winProvider_ : kNobody);
        r.u32(68 + 4 * c, c == winner_ ? winRights_ : 0);
        r.f64(180 + 8 * c, scores_[c]);
        uint8_t exposed = 0, concealed = 0;
        for (const Meld& m : melds_[c])
            if (m.kind == kGang) (m.open ? exposed : concealed)++;
        r.u8(314 + c, exposed).u8(318 + c, concealed);
        r.u8(322 + c, uint8_t(std::min<std::size_t>(melds_[c].size(), 4)));
        for (std::size_t i = 0; i < melds_[c].size() && i < 4; ++i) {
            // Each chair has four slots of eight bytes: the second meld of chair 1 starts at 326 +
            // (4 + 1) * 8 = 366.
            const std::size_t off = 326 + (c * 4 + i) * 8;
            r.u32(off, melds_[c][i].kind).u8(off + 4, melds_[c][i].tile).u8(off + 5, melds_[c][i].open ? 1 : 0);
            r.u16(off + 6, melds_[c][i].provider);
        }
    }
    // Chairs nobody sits on need kNobody too, since 0 is a real chair.
    for (uint16_t c = uint16_t(players_); c < 4; ++c) r.u16(60 + 2 * c, kNobody);
    r.i64(220, 0);
    send(kAllChairs, 106, r.take());
}

// Sub 1 discards one tile; sub 3 is an operation, a 32-bit code and a tile, used both on the
// chair's own turn and for claims. A false return leaves the deal as it was.
bool MahjongDealer::OnClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size)
{
    if (chair >= players_ || phase_ == Phase::Over || phase_ == Phase::Idle) return false;
    if (sub == 1) {
        if (size != 1 || phase_ != Phase::Discard || chair != current_) return false;
        const uint8_t tile = data[0];
        if (count(chair, tile) == 0) return false;
        discard(chair, tile);
        return true;
    }
    if (sub != 3 || size != 5) return false;  // trustee, liang, agreement: nothing offered; set-card: never
    uint32_t code = 0;
    std::memcpy(&code, data, 4);
    const uint8_t tile = data[4];
    Offer& offer = offers_[chair];
    if (offer.mask == 0 || offer.answered) return false;

    if (phase_ == Phase::Discard) {
        if (chair != current_) return false;
        if (code == 0) {
            // Declining drops the offer but not the turn: the chair still has to discard.
            offer = {};
            return true;
        }
        // The offer on a chair's own turn carries kZiMo, yet the command that takes it is kHu.
        if (code == kHu && (offer.mask & (kHu | kZiMo))) {
            win(chair, chair, drawn_, true);  // the drawn tile is already in the hand
            return true;
        }
        if (code == kGang && (offer.mask & kGang) &&
            std::find(offer.gangs.begin(), offer.gangs.end(), tile) != offer.gangs.end()) {
            // A matching peng is tried first: it takes one tile and stays open. Otherwise all four
            // tiles leave the hand as a closed gang.
            bool added = false;
            for (Meld& m : melds_[chair])
                if (m.kind == kPeng && m.tile == tile && removeTiles(chair, tile, 1)) {
                    m.kind = kGang;
                    m.provider = chair;
                    added = true;
                    break;
                }
            if (!added) {
                if (!removeTiles(chair, tile, 4)) return false;
                melds_[chair].push_back({kGang, tile, false, chair});
            }
            offer = {};
            send(kAllChairs, 105, Record(10).u16(0, chair).u16(2, chair).u32(4, kGang).u8(8, tile).take());
            step(2, chair, chair, kGang, tile);
            drawFor(chair);
            return true;
        }
        return false;
    }

    // An answer to an offer on somebody else's discard.
    const bool offered = code == 0 || (code == kHu && (offer.mask & kHu)) || ((code & offer.mask) == code &&
                         (code == kPeng || code == kGang || code == kChiLeft || code == kChiCenter || code == kChiRight));
    // A claim names a single operation; several bits in one code are refused even when each was
    // offered.
    if (!offered) return false;
    offer.answered = true;
    offer.answer = code;
    offer.answerTile = tile;

    // Decide once every offer is answered.
    for (uint16_t c = 0; c < players_; ++c)
        if (offers_[c].mask && !offers_[c].answered) return true;
    // With all answers in, rank decides and not speed: a win, then gang or peng, then a run. Among
    // equals the chair nearest after the discarder takes it: for a discard by chair 2 of four the
    // order is 3, 0, 1.
    auto pick = [&](auto pred) -> uint16_t {
        for (int k = 1; k < players_; ++k) {
            const uint16_t c = uint16_t((claimFrom_ + k) % players_);
            if (offers_[c].mask && pred(offers_[c].answer)) return c;
        }
        return kNobody;
    };
    const uint16_t from = claimFrom_;
    const uint8_t t = claimTile_;
    uint16_t taker = pick([](uint32_t a) { return a == kHu; });
    if (taker != kNobody) {
        offers_ = {};
        win(taker, from, t, false);
        return true;
    }
    taker = pick([](uint32_t a) { return a == kGang || a == kPeng; });
    if (taker == kNobody) taker = pick([](uint32_t a) { return a == kChiLeft || a == kChiCenter || a == kChiRight; });
    if (taker == kNobody) {
        offers_ = {};
        discards_[from].push_back(t);
        drawFor(next(from));
        return true;
    }
    // Read before the offers are cleared, which would wipe the answer.
    const uint32_t how = offers_[taker].answer;
    offers_ = {};
    // Only the chair's own tiles leave the hand, as the claimed one was never in it: kChiLeft on
    // 0x14 removes 0x15 and 0x16.
    switch (how) {
    case kPeng: removeTiles(taker, t, 2); break;
    case kGang: removeTiles(taker, t, 3); break;
    case kChiLeft: removeTiles(taker, uint8_t(t + 1), 1), removeTiles(taker, uint8_t(t + 2), 1); break;
    case kChiCenter: removeTiles(taker, uint8_t(t - 1), 1), removeTiles(taker, uint8_t(t + 1), 1); break;
    default: removeTiles(taker, uint8_t(t - 1), 1), removeTiles(taker, uint8_t(t - 2), 1); break;
    }
    melds_[taker].push_back({how, t, true, from});
    send(kAllChairs, 105, Record(10).u16(0, taker).u16(2, from).u32(4, how).u8(8, t).take());
    step(2, taker, from, how, t);
    // From 13 tiles a gang leaves 10, so a draw is due. A peng or run leaves 11, already one to
    // discard, and that turn starts with no offer open.
    if (how == kGang) {
        drawFor(taker);
    } else {
        current_ = taker;
        drawn_ = 0;
        phase_ = Phase::Discard;
    }
    return true;
}

// Can name several chairs during claims, but one during a turn and none before or after the deal.
std::vector<uint16_t> MahjongDealer::Waiting() const
{
    std::vector<uint16_t> out;
    if (phase_ == Phase::Discard && current_ != kNobody) out.push_back(current_);
    if (phase_ == Phase::Claims)
        for (uint16_t c = 0; c < players_; ++c)
            if (offers_[c].mask && !offers_[c].answered) out.push_back(c);
    return out;
}

std::optional<std::pair<uint16_t, std::vector<uint8_t>>> MahjongDealer::RobotMove(uint16_t chair) const
{
    if (chair >= players_) return std::nullopt;
    auto operate = [](uint32_t code, uint8_t tile) {
        std::vector<uint8_t> b(5, 0);
        std::memcpy(b.data(), &code, 4);
        b[4] = tile;
        return std::make_pair(uint16_t(3), b);
    };
    const Offer& offer = offers_[chair];
    if (phase_ == Phase::Claims) {
        if (offer.mask == 0 || offer.answered) return std::nullopt;
        if (offer.mask & kHu) return operate(kHu, 0);
        // A gang on a discard is offered only together with a peng, so the robot takes the peng in
        // both cases.
        if (offer.mask & kPeng) return operate(kPeng, 0);
        return operate(0, 0);
    }
    if (phase_ != Phase::Discard || chair != current_) return std::nullopt;
    if (offer.mask & (kHu | kZiMo)) return operate(kHu, 0);
    if ((offer.mask & kGang) && !offer.gangs.empty()) return operate(kGang, offer.gangs.front());
    // A special gang tile is always worth laying out; otherwise the loneliest tile goes.
    const auto& h = hands_[chair];
    for (uint8_t t : h)
        if (isSpecialGang(t) && t != laizi_) return std::make_pair(uint16_t(1), std::vector<uint8_t>{t});
    uint8_t best = 0;
    int bestScore = 1 << 30;
    for (uint8_t t : h) {
        if (t == laizi_) continue;
        // Each copy counts 4, the tile itself included, a neighbour one rank away 2 and one two
        // ranks away 1. A 5 with only a 6 beside it scores 6 and a single non-suit tile 4, so the
        // latter goes; on a tie the first in the hand goes.
        int score = count(chair, t) * 4;
        if (IsSuit(t))
            for (int d : {-2, -1, 1, 2}) {
                const int w = (t & 0x0F) + d;
                if (w >= 1 && w <= 9) score += count(chair, uint8_t((t & 0xF0) | w)) * (d == 1 || d == -1 ? 2 : 1);
            }
        if (score < bestScore) {
            bestScore = score;
            best = t;
        }
    }
    // best is still 0 when the hand holds nothing but laizi tiles, so one of them has to go.
    if (best == 0 && !h.empty()) best = h.back();
    if (best == 0) return std::nullopt;
    return std::make_pair(uint16_t(1), std::vector<uint8_t>{best});
}

// Shows the table as one chair may see it: its own hand and open offer, and of the others only
// what lies on the table.
std::vector<uint8_t> MahjongDealer::PlaySnapshot(uint16_t chair) const
{
    Record r(529);
    r.u16(8, banker_);
    const bool claims = phase_ == Phase::Claims;
    r.u16(10, claims ? kNobody : current_);
    r.u8(12, pizi_).u8(13, laizi_);
    if (chair < players_) {
        const Offer& o = offers_[chair];
        if (o.mask && !o.answered) {
            r.u8(14, claims ? claimTile_ : drawn_).u32(15, o.mask);
            if (!claims) r.row(466 + 14 * chair, o.gangs, 14);
        }
    }
    r.u8(23, uint8_t(wall_.size()));
    r.u16(36, claims ? claimFrom_ : kNobody).u8(38, claims ? claimTile_ : 0);
    for (uint16_t c = 0; c < players_; ++c) {
        std::vector<uint8_t> laid = gangRows_[c];
        laid.insert(laid.end(), discards_[c].begin(), discards_[c].end());
        r.u8(39 + c, uint8_t(std::min<std::size_t>(laid.size(), 60)));
        r.row(43 + 60 * c, laid, 60);
        r.u8(334 + c, uint8_t(std::min<std::size_t>(melds_[c].size(), 4)));
        for (std::size_t i = 0; i < melds_[c].size() && i < 4; ++i) {
            const std::size_t off = 338 + (c * 4 + i) * 8;
            r.u32(off, melds_[c][i].kind).u8(off + 4, melds_[c][i].tile).u8(off + 5, melds_[c][i].open ? 1 : 0);
            r.u16(off + 6, melds_[c][i].provider);
        }
    }
    if (chair < players_) {
        r.u8(283, uint8_t(std::min<std::size_t>(hands_[chair].size(), 14)));
        r.row(284, hands_[chair], 14);
        // drawn_ is 0 after a peng or run, when the chair discards without having drawn.
        if (!claims && chair == current_) r.u8(298, drawn_);
    }
    r.u8(526, dice_[0]).u8(527, dice_[1]);
    return r.take();
}

std::vector<uint8_t> MahjongDealer::ReplayBytes(const std::vector<RecordedPlayer>& players) const
{
    StreamWriter s;
    s.put(int32_t(players_));
    for (int c = 0; c < players_; ++c) {
        // A chair without a recorded player gets default data, so the number of entries still
        // matches the count written first.
        const RecordedPlayer p = c < int(players.size()) ? players[c] : RecordedPlayer{};
        s.put(p.userId);
        s.text("");
        s.text(p.nickname);
        s.put(uint32_t(dealt_[c].size()));
        s.raw(dealt_[c].data(), dealt_[c].size());
    }
    s.put(int32_t(steps_.size()));
    for (const auto& st : steps_) s.raw(st.data(), st.size());
    s.put(uint32_t(kind_));
    s.put(uint32_t(0));
    s.put(rule_);
    s.put(laizi_);
    s.put(pizi_);
    // Kinds 360, 364 and 365 write 2 when rule bit 2 is set and 1 otherwise; all others write 0.
    const bool huangShi = kind_ == 360 || kind_ == 364 || kind_ == 365;
    s.put(uint8_t(huangShi ? ((rule_ & (1u << 2)) ? 2 : 1) : 0));
    return s.take();
}

}  // namespace standin::mahjong
