#pragma once

// The plain reading of the doudizhu type mask, kept as the reference the client's counting version
// must agree with: every wild card, in the order played, takes each of the thirteen values A, 2, 3 ..
// K in turn (the fourth never a 2), and every state is sorted, grouped and judged from scratch.
// Deliberately slow and literal; test and benchmark code only.

#include <cstdint>
#include <cstring>

namespace ddz_oracle {

using BYTE = std::uint8_t;

inline const BYTE kCandidates[13] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D};

// The counters count groups, not cards: pair number i starts at pairCards[2 * i] and three number
// i at threeCards[3 * i]. Groups are stored from the highest value down, which the chain checks in
// GetType rely on.
struct Analyse {
    BYTE laiZi, four, three, pair, single, joker;
    BYTE jokerCards[20], fourCards[60], threeCards[200], pairCards[200], singleCards[200], laiZiCards[20];
    BYTE reserved;
};

// Gives the playing order: 3 to K keep their face, A is 14, 2 is 15, and the jokers 0x4E and 0x4F
// become 16 and 17. No card stays 0.
inline BYTE Value(BYTE c)
{
    if (c == 0) return 0;
    if ((c >> 4) == 4) return (c & 0x0F) + 2;
    BYTE f = c & 0x0F;
    return (f == 1 || f == 2) ? f + 13 : f;
}

inline void SortDescending(BYTE* c, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j + 1 < n - i; ++j) {
            // Equal values are ordered by the whole byte, so colours also have a fixed order.
            bool swap = Value(c[j]) < Value(c[j + 1]) || (Value(c[j]) == Value(c[j + 1]) && c[j] < c[j + 1]);
            if (swap) {
                BYTE t = c[j];
                c[j] = c[j + 1];
                c[j + 1] = t;
            }
        }
}

inline void AnalyseCards(const BYTE* cards, int n, Analyse& r)
{
    // The counters double as write positions below, so they must start at zero.
    std::memset(&r, 0, sizeof r);
    BYTE tmp[20];
    std::memcpy(tmp, cards, n);
    SortDescending(tmp, n);
    for (int i = 0; i < n;) {
        int same = 1;
        while (i + same < n && Value(tmp[i + same]) == Value(tmp[i])) ++same;
        if (same == 1) r.singleCards[r.single++] = tmp[i];
        if (same == 2) std::memcpy(r.pairCards + 2 * r.pair++, tmp + i, 2);
        if (same == 3) std::memcpy(r.threeCards + 3 * r.three++, tmp + i, 3);
        if (same == 4) std::memcpy(r.fourCards + 4 * r.four++, tmp + i, 4);
        i += same;
    }
}

// Comparing values lets a wild card of any colour match. Without the zero test, a 0 byte would
// match when no wild card is set.
inline bool IsWild(BYTE c, BYTE wildCard) { return wildCard != 0 && Value(c) == Value(wildCard); }

// The record is taken by value, as the plain reading does.
inline BYTE GetType(Analyse a, const BYTE* cards, int n, const BYTE* played, BYTE wildCard)
{
    if (n == 1) return 1;
    if (n == 0) return 0;
    if (n == 2) {
        if (cards[0] == 0x4F && cards[1] == 0x4E) return 14;
        if (Value(cards[0]) == Value(cards[1])) return 2;
        // The joker checks look at different positions, so they depend on the higher card being
        // first: 0x4E followed by a wild 0x05 is refused by its colour.
        if ((IsWild(cards[0], wildCard) || IsWild(cards[1], wildCard)) && (cards[0] >> 4) != 4 && cards[1] != 0x4E)
            return 2;
        return 0;
    }
    // Fours are judged before threes, pairs and singles, and this branch always returns, so a
    // state holding a four is never read as another shape.
    if (a.four > 1) return 0;
    if (a.four == 1) {
        if (n == 4) {
            int wild = 0;
            // The wild cards are counted in the selection as played, because in the judged state
            // they have already been replaced. A four of natural cards is 12, of wild cards only
            // 13, and a mix 11.
            for (int i = 0; i < n; ++i) wild += IsWild(played[i], wildCard);
            return wild == 0 ? 12 : wild == 4 ? 13 : 11;
        }
        if (a.single == 2 && n == 6) return 9;
        if (a.pair == 1 && n == 6) return 9;
        if (a.pair == 2 && n == 8) return 10;
        return 0;
    }
    if (a.three > 0) {
        int k = a.three;
        if (k == 1 && n == 3) return 3;
        // Only two or more threes must form a chain, so 2 2 2 3 still passes as type 7. Groups run
        // downwards, so checking the first against 14 is enough to keep 2s out.
        if (k >= 2) {
            int first = Value(a.threeCards[0]);
            if (first > 14) return 0;
            for (int i = 0; i < k; ++i)
                if (Value(a.threeCards[3 * i]) + i != first) return 0;
        }
        if (3 * k == n) return 6;
        // The wings may be any k cards: 3 3 3 4 4 4 5 5 has k = 2 and n = 8, which gives 7
        // although the wings are a pair.
        if (4 * k == n) return 7;
        if (5 * k == n && a.pair == k) return 8;
        return 0;
    }
    if (a.pair >= 3) {
        int first = Value(a.pairCards[0]);
        if (first > 14) return 0;
        for (int i = 0; i < a.pair; ++i)
            if (Value(a.pairCards[2 * i]) + i != first) return 0;
        // The length check refuses leftover cards: three pairs and a single have n = 7, not 6.
        return 2 * a.pair == n ? 5 : 0;
    }
    if (a.single >= 5 && a.single == n) {
        int first = Value(a.singleCards[0]);
        if (first > 14) return 0;
        for (int i = 0; i < a.single; ++i)
            if (Value(a.singleCards[i]) + i != first) return 0;
        return 4;
    }
    return 0;
}

inline unsigned GetCardType(const BYTE* cards, int n, BYTE wildCard)
{
    if (n == 1) return 1u << 1;
    if (n == 0) return 0;
    if (n == 2) {
        Analyse a;
        AnalyseCards(cards, n, a);
        BYTE t = GetType(a, cards, n, cards, wildCard);
        return t ? 1u << t : 0;
    }
    int pos[20];
    int wild = 0;
    for (int i = 0; i < n; ++i)
        if (IsWild(cards[i], wildCard)) pos[wild++] = i;
    if (wild == 0 || wild == n) {
        Analyse a;
        AnalyseCards(cards, n, a);
        BYTE t = GetType(a, cards, n, cards, wildCard);
        return t ? 1u << t : 0;
    }
    if (wild > 4) return 0;
    unsigned mask = 0;
    BYTE work[20];
    std::memcpy(work, cards, n);
    auto judge = [&] {
        BYTE state[20];
        std::memcpy(state, work, n);
        SortDescending(state, n);
        Analyse a;
        AnalyseCards(state, n, a);
        BYTE t = GetType(a, state, n, cards, wildCard);
        if (t) mask |= 1u << t;
    };
    // Each level fills one wild place and judges once all are filled, so one wild card gives 13
    // states, two give 169, three 2197 and four 13 * 13 * 13 * 12 = 26364.
    for (int i0 = 0; i0 < 13; ++i0) {
        work[pos[0]] = kCandidates[i0];
        if (wild == 1) { judge(); continue; }
        for (int i1 = 0; i1 < 13; ++i1) {
            work[pos[1]] = kCandidates[i1];
            if (wild == 2) { judge(); continue; }
            for (int i2 = 0; i2 < 13; ++i2) {
                work[pos[2]] = kCandidates[i2];
                if (wild == 3) { judge(); continue; }
                for (int i3 = 0; i3 < 13; ++i3) {
                    if (kCandidates[i3] == 0x02) continue;  // the fourth wild card never stands for a 2
                    work[pos[3]] = kCandidates[i3];
                    judge();
                }
            }
        }
    }
    return mask;
}

}  // namespace ddz_oracle
