/*
 * Sorts a play into a numbered type, lists the answers a hand has to a play, and tells whether one
 * exists. Card bytes first go through Load, which rejects bad input and sorts; Analyse then groups
 * them into singles, pairs, threes and fours, and the rule functions read those groups highest
 * value first. Types are 1 single, 2 straight, 3 pair or linked pairs, 4 bare threes, 5 three with
 * one, 6 three with two, 7 four with three and 8 bomb, with 0 for no play. CardType itself does
 * not return 4 or 5. The grouping comes from the shared PDKGameLogic instance.
 */
#pragma once

// The paodekuai rules read plainly, step by step over the grouped analysis and walks of the hand,
// with no counting shortcuts: the reference the client's logic is compared against. Inputs are
// checked and sorted highest first the same way the client does, so only the rules differ.

#include "games/poker/paodekuai/logic/PDKGameLogic.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pdk_oracle {

using PDK::PDKGameLogic;
using PDK::tagAnalyseResult;
using PDK::tagOutCardResult;

inline std::uint8_t V(std::uint8_t c) { return PDKGameLogic::GetCardLogicValue(c); }

// ok separates rejected input from an empty hand: both leave c empty, but zero cards load with ok
// true.
struct Cards {
    std::vector<std::uint8_t> c;
    bool ok = false;
};

inline Cards Load(const std::uint8_t* in, std::size_t n)
{
    Cards r;
    // A null pointer is accepted only together with a count of zero.
    if (n > 16 || (n && !in)) return r;
    for (std::size_t i = 0; i < n; ++i)
        if (!PDKGameLogic::IsValidCard(in[i])) return r;
    r.c.assign(in, in + n);
    // Sorting by value puts equal cards side by side, which the pair walks rely on when they take
    // c[i + 1]. The raw byte breaks ties, so the order does not depend on how the cards came in.
    std::sort(r.c.begin(), r.c.end(), [](std::uint8_t a, std::uint8_t b) { return V(a) != V(b) ? V(a) > V(b) : a > b; });
    r.ok = true;
    return r;
}

inline tagAnalyseResult Analyse(const std::vector<std::uint8_t>& c)
{
    tagAnalyseResult a;
    PDKGameLogic::Instance()->AnalysebCardData(c.data(), c.size(), a);
    return a;
}

// True when the first m values fall by exactly one each: 9, 8, 7 passes, 9, 7 fails. With m of 0
// or 1 there is nothing to compare and the answer is true.
inline bool AddLine(const std::uint8_t* v, int m)
{
    for (int i = 1; i < m; ++i)
        if (v[i] != v[i - 1] - 1) return false;
    return true;
}

// Here n is the number of cards played and hc the number held before the play. The result is 6 or
// 0.
inline std::uint8_t ThreeLine(const tagAnalyseResult& a, std::size_t n, std::size_t hc)
{
    const int t = a.cbThreeCount;
    const std::uint8_t* v = a.cbThreeValues;
    // Fewer than two wing cards per three are allowed only when the play empties the hand. Three
    // 8s and one 4 pass with hc 4, but not with hc 9.
    auto last = [&](std::size_t lo, std::size_t hi) { return n == hc && hc >= lo && hc <= hi; };
    if (t == 1) return (n == 5 || last(3, 5)) ? 6 : 0;
    if (t == 2) return AddLine(v, 2) && (n == 10 || last(6, 10)) ? 6 : 0;
    if (t == 3) {
        if (AddLine(v, 3) && (n == 15 || last(9, 15))) return 6;
        // Two linked threes need 10 cards, and an unlinked third three counts among the wings: 9,
        // 8 and 5 as threes plus one more card make 6 + 3 + 1.
        return ((AddLine(v, 2) || AddLine(v + 1, 2)) && n == 10) ? 6 : 0;
    }
    if (t == 4) {
        if (AddLine(v, 4)) return 6;
        // Same idea one step longer: three linked threes are 9 cards, and the odd three supplies
        // half of the six wings.
        return ((AddLine(v, 3) || AddLine(v + 1, 3)) && (n == 15 || last(9, 15))) ? 6 : 0;
    }
    if (t == 5) {
        if (AddLine(v, 5) || AddLine(v, 4) || AddLine(v + 1, 4)) return 6;
        return ((AddLine(v, 3) || AddLine(v + 1, 3) || AddLine(v + 2, 3)) && n == 15) ? 6 : 0;
    }
    return 0;
}

inline std::uint8_t CardType(const std::uint8_t* in, std::size_t n, std::size_t hc)
{
    Cards s = Load(in, n);
    if (!s.ok || n == 0) return 0;
    const auto& c = s.c;
    if (n == 1) return 1;
    if (n == 2) return V(c[0]) == V(c[1]) ? 3 : 0;
    const tagAnalyseResult a = Analyse(c);
    // Fours are tested before threes because the three cards carried by a four may themselves be a
    // three, which would otherwise go to ThreeLine.
    if (a.cbFourCount == 1 && n == 4) return 8;
    if (a.cbFourCount == 1 && n == 7) return 7;
    if (a.cbThreeCount > 0) return ThreeLine(a, n, hc);
    if (a.cbPairCount == 1 && n == 2) return 3;
    if (a.cbPairCount >= 2) {
        // The count check rejects stray cards: 8 8 7 7 3 has two linked pairs but n is 5, not 4.
        if (a.cbPairValues[0] != 15 && AddLine(a.cbPairValues, a.cbPairCount) && 2u * a.cbPairCount == n) return 3;
        return 0;
    }
    // Singles equal to n means no value repeats, so the run check covers the whole play.
    if (a.cbSingleCount >= 5 && a.cbSingleCount == n && a.cbSingleValues[0] != 15 &&
        AddLine(a.cbSingleValues, a.cbSingleCount))
        return 2;
    return 0;
}

inline tagOutCardResult Entry(const std::uint8_t* cards, int k)
{
    tagOutCardResult r{};
    r.cbCount = static_cast<std::uint8_t>(k);
    std::memcpy(r.cbCards, cards, k);
    return r;
}

// The hint list as walked over the analysis of the hand.
inline std::uint8_t AllOutCard(const std::uint8_t* hand, std::size_t hc, const std::uint8_t* turn, std::size_t tc,
                               std::uint8_t type, std::vector<tagOutCardResult>& list)
{
    // Cleared before the input checks, so rejected input leaves an empty list and not the previous
    // answers.
    list.clear();
    Cards h = Load(hand, hc), t = Load(turn, tc);
    if (!h.ok || !t.ok || tc == 0) return 0;
    const auto& c = h.c;
    const tagAnalyseResult a = Analyse(c);
    const tagAnalyseResult ta = Analyse(t.c);
    // The highest card of the turn. For threes with wings it may be a wing, so those branches
    // compare the value of the three instead.
    const std::uint8_t tv = V(t.c[0]);
    auto held = [&](std::uint8_t v) { return (int)std::count_if(c.begin(), c.end(), [&](std::uint8_t x) { return V(x) == v; }); };
    auto firstOf = [&](std::uint8_t v) { return std::find_if(c.begin(), c.end(), [&](std::uint8_t x) { return V(x) == v; }) - c.begin(); };

    if (type == 1) {
        // Groups are stored highest first, so walking backwards offers the lowest answer first.
        // Loose singles come before cards that break up a pair or a three.
        for (int i = a.cbSingleCount - 1; i >= 0; --i)
            if (a.cbSingleValues[i] > tv) list.push_back(Entry(&a.cbSingleCards[i], 1));
        for (int i = a.cbPairCount - 1; i >= 0; --i)
            if (a.cbPairValues[i] > tv) list.push_back(Entry(&a.cbPairCards[2 * i], 1));
        for (int i = a.cbThreeCount - 1; i >= 0; --i)
            if (a.cbThreeValues[i] > tv) list.push_back(Entry(&a.cbThreeCards[3 * i], 1));
    } else if (type == 3 && tc == 2) {
        for (int i = a.cbPairCount - 1; i >= 0; --i)
            if (a.cbPairValues[i] > tv) list.push_back(Entry(&a.cbPairCards[2 * i], 2));
        for (int i = a.cbThreeCount - 1; i >= 0; --i)
            if (a.cbThreeValues[i] > tv) list.push_back(Entry(&a.cbThreeCards[3 * i], 2));
    } else if (type == 3) {
        std::uint8_t started = 0;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const std::uint8_t v = V(c[i]);
            // After the first card of a value has been tried, its other copies are skipped; they
            // would give the same chain.
            if (v == started || v <= tv || held(v) < 2) continue;
            started = v;
            tagOutCardResult r{};
            r.cbCards[r.cbCount++] = c[i];
            r.cbCards[r.cbCount++] = c[i + 1];
            std::uint8_t cur = v;
            while (r.cbCount < tc) {
                const std::uint8_t next = static_cast<std::uint8_t>(cur - 1);
                // The chain grows downwards and ends at value 3 or at the first value without two
                // cards. Against 6 6 5 5, a hand with 9 9 8 8 starts at 9, adds 8 and reaches four
                // cards.
                if (next < 3 || held(next) < 2) break;
                const auto at = firstOf(next);
                r.cbCards[r.cbCount++] = c[at];
                r.cbCards[r.cbCount++] = c[at + 1];
                cur = next;
            }
            if (r.cbCount == tc) list.push_back(r);
        }
    } else if (type == 6 && ta.cbThreeCount >= 2) {
        // linked threes: as many linked threes, lowest chain first, each three above their highest
        const int tt = ta.cbThreeCount;
        const std::size_t want = 5u * tt;
        // With fewer threes than the turn has, i starts negative and nothing is tried.
        for (int i = a.cbThreeCount - tt; i >= 0; --i) {
            // The lowest three of the window must top the highest of the turn: against 7 and 6,
            // the window 9, 8 passes and 8, 7 does not.
            if (a.cbThreeValues[i + tt - 1] <= ta.cbThreeValues[0] || !AddLine(a.cbThreeValues + i, tt)) continue;
            tagOutCardResult r{};
            for (int k = 0; k < tt; ++k)
                for (int j = 0; j < 3; ++j) r.cbCards[r.cbCount++] = a.cbThreeCards[3 * (i + k) + j];
            // Wings are the lowest singles, then cards of the lowest pairs; threes outside the
            // window are not used.
            for (int j = a.cbSingleCount - 1; j >= 0 && r.cbCount < want; --j) r.cbCards[r.cbCount++] = a.cbSingleCards[j];
            for (int p = a.cbPairCount - 1; p >= 0 && r.cbCount < want; --p)
                for (int j = 0; j < 2 && r.cbCount < want; ++j) r.cbCards[r.cbCount++] = a.cbPairCards[2 * p + j];
            std::vector<std::uint8_t> sel(r.cbCards, r.cbCards + r.cbCount);
            // A chain short of wings stays only if it is the whole hand. The selection is then
            // classified again, and the client logic has the last word on whether it beats the
            // turn.
            if ((r.cbCount == want || r.cbCount == hc) && ThreeLine(Analyse(Load(sel.data(), sel.size()).c), sel.size(), hc) == 6 &&
                PDKGameLogic::Instance()->ThreeBigOther(turn, tc, sel.data(), sel.size()))
                list.push_back(r);
        }
    } else if (type == 6) {
        // At most one three is left in this branch. Three 5s carrying a 13 must be compared as 5,
        // though tv is 13.
        const std::uint8_t tlow = ta.cbThreeCount ? ta.cbThreeValues[ta.cbThreeCount - 1] : tv;
        for (int i = a.cbThreeCount - 1; i >= 0; --i) {
            if (a.cbThreeValues[i] <= tlow) continue;
            tagOutCardResult r = Entry(&a.cbThreeCards[3 * i], 3);
            for (int j = a.cbSingleCount - 1; j >= 0 && r.cbCount < 5; --j) r.cbCards[r.cbCount++] = a.cbSingleCards[j];
            if (a.cbPairCount > 0) {
                const int p = a.cbPairCount - 1;
                // One single and a pair give 3 + 1 + 1: the second card of the pair is left out
                // once five are reached.
                for (int j = 0; j < 2 && r.cbCount <= 4; ++j) r.cbCards[r.cbCount++] = a.cbPairCards[2 * p + j];
            }
            if (r.cbCount == 5) list.push_back(r);
            if (r.cbCount == hc) list.push_back(r);
        }
    } else if (type == 4) {
        const int chain = ta.cbThreeCount ? ta.cbThreeCount : 1;
        // Unlike the other three-card branches, this one lists the highest chain first.
        for (int i = 0; i + chain <= a.cbThreeCount; ++i) {
            if (a.cbThreeValues[i] <= tv || a.cbThreeValues[i] == 15 || !AddLine(a.cbThreeValues + i, chain)) continue;
            list.push_back(Entry(&a.cbThreeCards[3 * i], 3 * chain));
        }
    } else if (type == 5) {
        const std::uint8_t bar = ta.cbThreeCount ? ta.cbThreeValues[0] : tv;
        for (int i = a.cbThreeCount - 1; i >= 0; --i) {
            if (a.cbThreeValues[i] <= bar) continue;
            tagOutCardResult r = Entry(&a.cbThreeCards[3 * i], 3);
            if (a.cbSingleCount) r.cbCards[r.cbCount++] = a.cbSingleCards[a.cbSingleCount - 1];
            else if (a.cbPairCount) r.cbCards[r.cbCount++] = a.cbPairCards[2 * (a.cbPairCount - 1)];
            // With neither a single nor a pair to add, the count stays at 3 and the three is not
            // offered.
            if (r.cbCount == 4) list.push_back(r);
        }
    } else if (type == 2) {
        std::uint8_t prevFirst = 0;
        for (std::size_t i = 0; i + tc <= c.size(); ++i) {
            const std::uint8_t v = V(c[i]);
            if (v <= tv || v == 15 || (prevFirst && v == prevFirst)) continue;
            tagOutCardResult r{};
            r.cbCards[r.cbCount++] = c[i];
            std::uint8_t cur = v;
            for (std::size_t j = i + 1; j < c.size() && r.cbCount < tc; ++j) {
                // Extra copies of a value are stepped over, while a gap ends the run. For five
                // cards, 9 8 8 7 6 5 gives 9 8 7 6 5; starting from 8 yields only four and is
                // dropped.
                if (V(c[j]) == cur) continue;
                if (V(c[j]) != cur - 1) break;
                r.cbCards[r.cbCount++] = c[j];
                cur = V(c[j]);
            }
            if (r.cbCount == tc) {
                list.push_back(r);
                prevFirst = v;
            }
        }
    }
    bool bomb = false;
    for (int i = 0; i < a.cbFourCount; ++i) {
        // Fours answer every type up to 7 whatever their value; only against a bomb must they be
        // higher.
        if (type > 7 && a.cbFourValues[i] <= tv) continue;
        list.push_back(Entry(&a.cbFourCards[4 * i], 4));
        bomb = true;
    }
    // Reports whether a four was listed, not whether the list has answers.
    return bomb ? 1 : 0;
}

// The can-beat test: true when any answer exists.
inline bool CanBeat(const std::uint8_t* hand, std::size_t hc, const std::uint8_t* turn, std::size_t tc, std::uint8_t type)
{
    Cards h = Load(hand, hc), t = Load(turn, tc);
    if (!h.ok || !t.ok || tc == 0) return false;
    const tagAnalyseResult a = Analyse(h.c), ta = Analyse(t.c);
    const std::uint8_t tv = V(t.c[0]);
    auto held = [&](int v) { return (int)std::count_if(h.c.begin(), h.c.end(), [&](std::uint8_t x) { return V(x) == v; }); };
    // Settled early, because the final return accepts any four and would let a lower bomb beat a
    // higher one.
    if (type > 7) {
        for (int i = 0; i < a.cbFourCount; ++i)
            if (a.cbFourValues[i] > tv) return true;
        return false;
    }
    auto anyAbove = [&](const std::uint8_t* vals, int k) {
        for (int i = 0; i < k; ++i)
            if (vals[i] > tv) return true;
        return false;
    };
    bool found = false;
    if (type == 1) {
        found = anyAbove(a.cbSingleValues, a.cbSingleCount) || anyAbove(a.cbPairValues, a.cbPairCount) ||
                anyAbove(a.cbThreeValues, a.cbThreeCount);
    } else if (type == 3 && tc == 2) {
        found = anyAbove(a.cbPairValues, a.cbPairCount) || anyAbove(a.cbThreeValues, a.cbThreeCount);
    } else if (type == 3) {
        const int m = static_cast<int>(tc / 2);
        // Tries each top value and counts down m pairs. The lowest card may not go below 3, so
        // three pairs need a top of at least 5.
        for (int top = 15; m > 0 && top > tv && top - m + 1 >= 3 && !found; --top) {
            int k = 0;
            while (k < m && held(top - k) >= 2) ++k;
            found = k == m;
        }
    } else if (type == 2) {
        const int m = static_cast<int>(tc);
        // Starts at 14, since a straight may not contain 15.
        for (int top = 14; top > tv && top - m + 1 >= 3 && !found; --top) {
            int k = 0;
            while (k < m && held(top - k) >= 1) ++k;
            found = k == m;
        }
    } else if (type == 4 || type == 5 || type == 6) {
        const int tt = ta.cbThreeCount;
        const std::uint8_t bar = tt ? ta.cbThreeValues[0] : tv;
        const int chain = (type == 5 || tt <= 1) ? 1 : tt;
        // The lowest three of the window is compared with the highest of the turn. Type 5 also
        // needs a fourth card in hand as its wing.
        for (int i = 0; i + chain <= a.cbThreeCount && !found; ++i)
            found = a.cbThreeValues[i + chain - 1] > bar && AddLine(a.cbThreeValues + i, chain) && !(type == 5 && hc < 4);
    }
    return found || a.cbFourCount > 0;
}

}  // namespace pdk_oracle
