/*
 * Turns the end of a round into the columns of a result, with their hu-xi, marked cards and
 * winning types. `BuildRoundResult` gathers the weaves of the winner, or of the local player in a
 * draw, scores each one and then looks for the winning card among the columns. `HuTypes` and
 * `HandColumns` serve it, while `BigWinners` works separately on the players' totals. The
 * functions keep no state between calls.
 */
#include "games/zipai/view/ZipaiRoundResult.h"

#include <algorithm>

#include "games/zipai/logic/ZipaiCardRules.h"
#include "games/zipai/model/PaoHuZiHand.h"

namespace PaoHuZi {

// Bits 1 to 14 give the number one higher and bits 16 to 18 their own, so bit 14 gives 15 and bit
// 16 gives 16. Later tests overwrite the key: bits 3 and 19 give the number 4 and "paohuzi_1",
// unless `paohuzi8` is set, which is tested last.
HuTypeList HuTypes(uint32_t bits, bool paohuzi8)
{
    HuTypeList out;
    auto on = [bits](int b) { return (bits >> b) & 1u; };
    if (on(0)) out.multiplierKey = "paohuzi_8";
    for (int b = 1; b <= 14; ++b)
        if (on(b)) out.numbers.push_back(b + 1), out.multiplierKey = "paohuzi_8";
    if (on(15)) out.multiplierKey = "paohuzi_2";
    for (int b = 16; b <= 18; ++b)
        if (on(b)) out.numbers.push_back(b), out.multiplierKey = "paohuzi_2";
    if (on(19)) out.multiplierKey = "paohuzi_1";
    if (paohuzi8) out.multiplierKey = "paohuzi_8";
    return out;
}

namespace {

bool isRun(const tagWeaveItem& w, uint8_t a, uint8_t b, uint8_t c)
{
    return w.cardList[0] == a && w.cardList[1] == b && w.cardList[2] == c;
}

// Index of the card to mark: the fourth of a pao, the first of a peng, the centre card's place in
// a chi, or -1 for no mark.
int markOf(const tagWeaveItem& w)
{
    switch (w.kind) {
    case ZipaiCardRules::kWeavePao: return 3;
    case ZipaiCardRules::kWeavePeng: return 0;
    case ZipaiCardRules::kWeaveChi:
    case ZipaiCardRules::kWeaveChi2:
        for (int i = 0; i < 4 && i < w.cardCount; ++i)
            if (w.cardList[i] == w.centerCard) return i;
        return -1;
    default: return -1;
    }
}

// Zero bytes are skipped and the kind stays 0, so the column later scores no hu-xi.
tagWeaveItem plain(const std::array<uint8_t, 4>& cards)
{
    tagWeaveItem w{};
    for (int i = 0; i < 4; ++i)
        if (cards[static_cast<std::size_t>(i)]) w.cardList[w.cardCount++] = cards[static_cast<std::size_t>(i)];
    return w;
}

}  // namespace

RoundResult BuildRoundResult(const RoundResultInput& in)
{
    RoundResult r;
    if (!in.end) return r;
    const GameEnd& e = *in.end;
    r.drawn = e.winner == kInvalidChair;
    r.shownChair = r.drawn ? in.localChair : e.winner;
    std::vector<tagWeaveItem> list;
    if (!r.drawn) {
        for (const tagWeaveItem& w : e.tableWeaves) list.push_back(w);
        // Copied by value, so the changed kind does not reach the event. A chi of 2, 7, 10 becomes
        // the 2710 kind, while 3, 4, 5 becomes 0 and scores nothing.
        for (tagWeaveItem w : e.handWeaves) {
            // The hand as the server grouped it: a three of the hand is a kan unless it is the peng
            // the hu card made; the runs that count hu-xi keep their own kinds.
            if ((w.kind == ZipaiCardRules::kWeavePeng && w.centerCard != e.huCard) || w.kind == ZipaiCardRules::kWeaveWei)
                w.kind = ZipaiCardRules::kWeaveKan;
            else if (w.kind == ZipaiCardRules::kWeaveChi || w.kind == ZipaiCardRules::kWeaveChi2)
                w.kind = isRun(w, 2, 7, 10) || isRun(w, 18, 23, 26)  ? ZipaiCardRules::kWeaveHand2710
                         : isRun(w, 1, 2, 3) || isRun(w, 17, 18, 19) ? ZipaiCardRules::kWeaveHand123
                                                                     : 0;
            list.push_back(w);
        }
        if (e.pairCard) list.push_back(tagWeaveItem{0, 2, e.pairCard, {e.pairCard, e.pairCard, 0, 0}});
        const HuTypeList t = HuTypes(e.huRight, e.paohuzi8);
        r.huTypes = t.numbers;
        r.multiplierKey = t.multiplierKey;
    } else {
        list = in.localWeaves;
        const Cards21 none{};
        // A local chair out of range gives an empty hand instead of reading past `hands`.
        const Cards21& hand = in.localChair < kChairs ? e.hands[in.localChair] : none;
        for (const auto& column : HandColumns(hand)) list.push_back(plain(column));
    }
    for (const tagWeaveItem& w : list) {
        ResultWeave rw{w, w.kind ? ZipaiCardRules::GetWeaveHuXi(in.jiang, w) : 0, markOf(w)};
        r.huXiTotal += rw.huXi;
        r.weaves.push_back(rw);
    }
    if (!r.drawn && e.huCard) {
        // The card he won with, in the last shown column that holds it face up.
        const int shown = static_cast<int>(std::min<std::size_t>(r.weaves.size(), 7));
        // At most seven columns are searched: with nine weaves the search begins at column 6 and
        // goes left, ending after the first match because `huColumn` is then no longer negative.
        for (int c = shown - 1; c >= 0 && r.huColumn < 0; --c) {
            const tagWeaveItem& w = r.weaves[static_cast<std::size_t>(c)].weave;
            for (int j = 0; j < w.cardCount && j < 4; ++j) {
                // The first three cards of a ti lie face down, so just its fourth can be taken for
                // the winning card.
                const bool faceDown = w.kind == ZipaiCardRules::kWeaveTi && j < 3;
                if (w.cardList[j] == e.huCard && !faceDown) {
                    r.huColumn = c;
                    r.huCard = j;
                    r.weaves[static_cast<std::size_t>(c)].markAt = j;
                    break;
                }
            }
        }
    }
    return r;
}

std::vector<std::array<uint8_t, 4>> HandColumns(const CardCounts& hand)
{
    PaoHuZiHand h;
    h.Regroup(hand);
    std::vector<std::array<uint8_t, 4>> out;
    for (const auto& column : h.grid())
        if (column[0]) out.push_back(column);
    return out;
}

std::vector<std::array<uint8_t, 4>> HandColumns(const Cards21& hand)
{
    CardCounts counts{};
    for (uint8_t c : hand) AddCard(counts, c);
    return HandColumns(counts);
}

std::array<bool, kChairs> BigWinners(const std::array<int32_t, kChairs>& t)
{
    std::array<bool, kChairs> m{};
    // With three chairs `a` and `b` are the other two. A single highest total wins: 8, -3, -5
    // marks chair 0.
    for (int c = 0; c < kChairs; ++c) {
        const int a = (c + 1) % kChairs, b = (c + 2) % kChairs;
        if (t[c] > t[a] && t[c] > t[b]) m[c] = true;
    }
    // Two share the win when their equal totals are above zero and the third is negative: 5, 5,
    // -10 marks both. Three zeros mark nobody.
    for (int c = 0; c < kChairs; ++c) {
        const int a = (c + 1) % kChairs, b = (c + 2) % kChairs;
        if (t[c] == t[a] && t[c] > 0 && t[b] < 0) m[c] = m[a] = true;
    }
    return m;
}

}  // namespace PaoHuZi
