/*
 * Stateless functions that classify a play, list what its wild cards may stand for, list the types
 * that may answer it and pick an answer from a hand. Types, Great, Readings and Hint are the entry
 * points the tests compare; the shape tests below them return the logic value of the shape found,
 * or 0 for none. The order of types, readings and cards is part of each result. Card values,
 * validity and the value-to-byte conversion come from CGDYGameLogic, so a comparison covers the
 * rules built on them, not those conversions.
 */
#pragma once

// The gandengyan rules read plainly: every shape test recounts the cards for every start it tries,
// every search walks the hand card by card. The reference the client's logic is compared against.
// Wild cards are the four 3s and both jokers and are never counted under a value; a sub-search that
// fails leaves nothing behind.

#include "games/gandengyan/logic/CGDYGameLogic.h"

#include <algorithm>
#include <vector>

namespace gdy_oracle {

using Bytes = std::vector<std::uint8_t>;
using WBGDY::CGDYGameLogic;

// Logic values order the cards: 3 to 13 by face, 14 for an ace, 15 for a 2, 16 and 17 for the
// jokers.
inline int V(std::uint8_t c) { return CGDYGameLogic::GetCardLogicValue(c); }
inline bool Wild(std::uint8_t c) { return c == 0x03 || c == 0x13 || c == 0x23 || c == 0x33 || c == 0x4E || c == 0x4F; }
inline bool Joker(std::uint8_t c) { return c == 0x4E || c == 0x4F; }
inline bool Face2(std::uint8_t c) { return (c & 0x0F) == 2; }
inline std::uint8_t ToValue(int v) { return CGDYGameLogic::CardLogicValueToCardValue(static_cast<std::uint8_t>(v)); }

// An empty set passes, so callers that need a card test for emptiness themselves.
inline bool Valid(const Bytes& c)
{
    if (c.size() > 27) return false;
    for (auto b : c)
        if (!CGDYGameLogic::IsValidCard(b)) return false;
    return true;
}
inline int WildCount(const Bytes& c) { return (int)std::count_if(c.begin(), c.end(), Wild); }
// Gives 0 for value 3 and for the jokers, since those cards are wild.
inline int Naturals(const Bytes& c, int v)
{
    return (int)std::count_if(c.begin(), c.end(), [&](std::uint8_t b) { return !Wild(b) && V(b) == v; });
}
inline bool AnyJoker(const Bytes& c) { return std::any_of(c.begin(), c.end(), Joker); }
inline bool Any2(const Bytes& c) { return std::any_of(c.begin(), c.end(), Face2); }

inline int Double(const Bytes& c)
{
    if (c.size() != 2 || !Valid(c)) return 0;
    if ((c[0] & 0x0F) == (c[1] & 0x0F)) return V(c[0]);
    const int w = WildCount(c);
    if (w == 2) return AnyJoker(c) ? 0 : V(c[0]);
    // The wild card takes the natural card's value: 2 X gives 15.
    if (w == 1) return Wild(c[0]) ? V(c[1]) : V(c[0]);
    return 0;
}

// The naturals must agree and wild cards follow them, so 3 3 5 gives 5. With no natural, only
// three 3s count.
inline int Three(const Bytes& c)
{
    if (c.size() != 3 || !Valid(c)) return 0;
    if (WildCount(c) == 3) return AnyJoker(c) ? 0 : 3;
    int value = 0;
    for (auto b : c) {
        if (Wild(b)) continue;
        if (value && V(b) != value) return 0;
        value = V(b);
    }
    return value;
}

// k cards a value: 1 straight, 2 pair straight, 3 triple straight.
inline int Link(const Bytes& c, int k, int start)
{
    const int n = (int)c.size();
    // An empty set also stops here, since its wild count of 0 equals its size.
    if (!Valid(c) || Any2(c) || WildCount(c) == n) return 0;
    if ((k == 1 && n <= 2) || (k == 2 && (n < 4 || n % 2)) || (k == 3 && (n <= 5 || n % 3))) return 0;
    const int m = n / k;
    // The last value is s + m - 1 and may not pass 14, the ace. Q K A has m = 3 and fits at s =
    // 12, as 12 + 3 = 15.
    for (int s = std::max(start, 3); s <= 14 && s + m <= 15; ++s) {
        int w = WildCount(c);
        bool ok = true;
        for (int v = s; v < s + m; ++v) {
            const int have = v == 3 ? 0 : Naturals(c, v);
            if (k == 1 && have > 1) { ok = false; break; }
            if (v == 3) w -= k;
            else if (have <= k - 1) w -= k - have;
            // The run has exactly n places, so a natural outside it, or beyond k of one value,
            // leaves more gaps than wild cards. For 5 5 5 6 with k = 2, the 6 lacks a partner and
            // w drops to -1.
            if (w < 0) { ok = false; break; }
        }
        // This is the lowest start that fits, not the only one; Readings calls again from higher
        // starts to find the rest.
        if (ok) return s;
    }
    return 0;
}

inline int Bomb(const Bytes& c)
{
    if (c.size() != 4 || !Valid(c)) return 0;
    const int w = WildCount(c);
    if (w == 4) return AnyJoker(c) ? 0 : 3;
    // A bomb with naturals and wild cards mixed belongs to Ruan, so a play is never both.
    if (w) return 0;
    for (int v = 3; v <= 15; ++v)
        if (Naturals(c, v) == 4) return v;
    return 0;
}

// A soft bomb needs at least one natural, and the wild cards must fill it to exactly four: 5 5 3 X
// is 2 + 2 and gives 5.
inline int Ruan(const Bytes& c)
{
    if (c.size() != 4 || !Valid(c)) return 0;
    const int w = WildCount(c);
    if (w < 1 || w > 3) return 0;
    for (int v = 4; v <= 15; ++v)
        if (Naturals(c, v) >= 1 && Naturals(c, v) + w == 4) return v;
    return 0;
}

// A set can have several types, and the first pushed must match the single answer of GetCardType.
// 3 3 5 yields 4, then 3.
inline Bytes Types(const Bytes& c)
{
    Bytes t;
    const std::size_t n = c.size();
    if (n == 0 || !Valid(c)) return t;
    if (n == 1) {
        if (!Joker(c[0])) t.push_back(1);
    } else if (n == 2) {
        if (Joker(c[0]) && Joker(c[1])) t.push_back(9);
        if (Double(c)) t.push_back(2);
    } else if (n == 3) {
        if (Link(c, 1, 3)) t.push_back(4);
        if (Three(c)) t.push_back(3);
    } else if (n == 4) {
        if (Bomb(c)) t.push_back(8);
        if (Ruan(c)) t.push_back(7);
        if (Link(c, 1, 3)) t.push_back(4);
        if (Link(c, 2, 3)) t.push_back(5);
    } else {
        if (Link(c, 1, 3)) t.push_back(4);
        if (Link(c, 2, 3)) t.push_back(5);
        if (Link(c, 3, 3)) t.push_back(6);
    }
    return t;
}

// Sub-searches: append to r only on success.
inline bool Single(const Bytes& h, int v, Bytes& r)
{
    // Hint asks for values 4 to 15 only, so a 3 or a joker is never picked as a single.
    for (auto b : h)
        if (V(b) == v) { r.push_back(b); return true; }
    return false;
}

inline bool Group(const Bytes& h, int v, std::size_t want, bool needWild, Bytes& r)
{
    Bytes got;
    for (auto b : h)
        if (!Wild(b) && V(b) == v && got.size() < want) got.push_back(b);
    // Wild cards alone never form a group, however many the hand holds.
    if (got.empty()) return false;
    // needWild asks only that the hand holds a wild card. Naturals are still taken first, so four
    // of them fill the group without it.
    if (needWild && WildCount(h) == 0) return false;
    for (auto b : h)
        if (Wild(b) && got.size() < want) got.push_back(b);
    if (got.size() < want) return false;
    r.insert(r.end(), got.begin(), got.end());
    return true;
}

// Wild cards are not filtered out here, so v = 3 finds the bomb of four 3s.
inline bool HardBomb(const Bytes& h, int v, Bytes& r)
{
    Bytes got;
    for (auto b : h)
        if (V(b) == v && got.size() < 4) got.push_back(b);
    if (got.size() < 4) return false;
    r.insert(r.end(), got.begin(), got.end());
    return true;
}

inline bool KingBomb(const Bytes& h, Bytes& r)
{
    Bytes got;
    for (auto b : h)
        if (Joker(b) && got.size() < 2) got.push_back(b);
    if (got.size() < 2) return false;
    r.insert(r.end(), got.begin(), got.end());
    return true;
}

// Tries one window only, from start, with len / k values. The first pass decides how many naturals
// each value gives and charges the gaps to the wild cards; the second collects cards in hand
// order, wild cards last.
inline bool LinkSearch(const Bytes& h, int k, int start, std::size_t len, Bytes& r)
{
    r.clear();
    if (len > 27) return false;
    int w = WildCount(h);
    std::vector<int> notes(64, 0);
    for (int v = start; v <= start + (int)len / k - 1; ++v) {
        const int have = (v == 3 || v >= 18) ? 0 : Naturals(h, v);
        if (have >= k) notes[v] = k;
        else {
            notes[v] = have;
            w -= k - have;
            if (w < 0) return false;
        }
    }
    Bytes wilds;
    for (auto b : h) {
        if (Wild(b)) wilds.push_back(b);
        else if (notes[V(b)] > 0) { --notes[V(b)]; r.push_back(b); }
    }
    // Enough wild cards could cover the whole window, but a run needs a natural: 3 3 X D does not
    // answer Q Q K K as a pair straight.
    if (r.empty()) return false;
    for (auto b : wilds)
        if (r.size() < len) r.push_back(b);
    return true;
}

// Looks for an answer of the same type first, then for a soft bomb, a hard bomb and the king bomb,
// taking the lowest value that works.
inline int Hint(const Bytes& h, const Bytes& last, int type, bool hardRule, Bytes& out)
{
    out.clear();
    if (!Valid(h) || !Valid(last) || last.empty() || type == 0 || type == 9) return 0;
    const int n = (int)last.size();
    Bytes r;
    bool ok = false;
    if (type == 1) {
        const int v = V(last[0]);
        // A single is topped by exactly one higher or by a 2: a 9 by a T, else a 2. Over a 2 only
        // bombs remain.
        if (v <= 14) ok = Single(h, v + 1, r) || Single(h, 15, r);
    } else if (type == 2) {
        const int v = Double(last);
        // Double gives 0 when last is not a pair; that passes the test, but then only a pair of 2s
        // can match.
        if (v <= 14) ok = Group(h, v + 1, 2, false, r) || Group(h, 15, 2, false, r);
    } else if (type == 3) {
        const int v = Three(last);
        if (v <= 14) ok = Group(h, v + 1, 3, false, r) || Group(h, 15, 3, false, r);
    } else if (type >= 4 && type <= 6) {
        const int k = type - 3;
        const int s = Link(last, k, 3);
        // The answer starts one higher and ends at s + n / k, which may not pass the ace: 4 5 6
        // gives 7, while Q K A gives 15 and has none.
        if (s + n / k <= 14) ok = LinkSearch(h, k, s + 1, n, r);
    }
    if (ok) { out = r; return 1; }
    r.clear();
    const int v = V(last[0]);
    // S and B are the lowest soft and hard bomb values to try. Against a play that is no bomb, any
    // bomb will do.
    int S = 4, B = 3;
    if (!hardRule && (type == 7 || type == 8)) S = B = v + 1;
    // With the rule on, a soft bomb falls to a higher soft bomb or to any hard one, so B stays at
    // 3.
    if (hardRule && type == 7) { S = v + 1; B = 3; }
    // S = 16 skips the soft search, because no soft bomb tops a hard one under the rule.
    if (hardRule && type == 8) { S = 16; B = v + 1; }
    for (int s = S; s <= 15 && !ok; ++s) ok = Group(h, s, 4, true, r);
    for (int b = B; b <= 15 && !ok; ++b) ok = HardBomb(h, b, r);
    if (!ok) ok = KingBomb(h, r);
    if (ok) out = r;
    return ok ? 1 : 0;
}

// Returns the start value of a straight type, which Readings takes as its start, and 0 for other
// types.
inline int Great(const Bytes& last, int type, bool hardRule, Bytes& allowed)
{
    if (last.empty() || !Valid(last)) return 0;
    const int n = (int)last.size();
    const Bytes bombs = {8, 7, 9};
    int start = 0;
    if (type == 1) {
        if (!Face2(last[n - 1])) allowed.push_back(1);
        allowed.insert(allowed.end(), bombs.begin(), bombs.end());
    } else if (type == 2 || type == 3) {
        if (!Any2(last)) allowed.push_back(static_cast<std::uint8_t>(type));
        allowed.insert(allowed.end(), bombs.begin(), bombs.end());
    } else if (type >= 4 && type <= 6) {
        const int k = type - 3;
        start = Link(last, k, 3);
        if (start + n / k <= 14) allowed.push_back(static_cast<std::uint8_t>(type));
        allowed.insert(allowed.end(), bombs.begin(), bombs.end());
    } else if (type == 7) {
        if (Any2(last)) allowed.insert(allowed.end(), {8, 9});
        else allowed.insert(allowed.end(), bombs.begin(), bombs.end());
    } else if (type == 8) {
        if (Any2(last)) allowed.push_back(9);
        else if (hardRule) allowed.insert(allowed.end(), {8, 9});
        else allowed.insert(allowed.end(), {8, 7, 9});
    } else if (type != 9) {
        allowed.push_back(9);
    }
    return start;
}

inline std::vector<Bytes> Readings(int start, int type, const Bytes& c)
{
    std::vector<Bytes> out;
    if (c.empty() || !Valid(c)) return out;
    const int n = (int)c.size();
    if (WildCount(c) == 0 || type == 8 || type == 9) {
        Bytes same = c;
        // Bomb plays are padded with zeros to four bytes, so X D becomes 0x4E, 0x4F, 0, 0.
        if (type >= 7 && type <= 9) while (same.size() < 4) same.push_back(0);
        out.push_back(same);
        return out;
    }
    if (type == 1 && n == 1) out.push_back(c);
    if (type == 2 && Double(c)) out.push_back(Bytes(2, ToValue(Double(c))));
    if (type == 3 && Three(c)) out.push_back(Bytes(3, ToValue(Three(c))));
    if (type == 7 && Ruan(c)) out.push_back(Bytes(4, ToValue(Ruan(c))));
    if (type >= 4 && type <= 6) {
        const int k = type - 3, m = n / k;
        for (int s = start; s <= 15 - m; ++s) {
            const int f = Link(c, k, s);
            if (f == 0) continue;
            // A nonzero start is the run to beat, and only the placement one higher counts. For 5
            // 6 3 from 4, the fit at 4 is skipped and 5 6 7 is kept.
            if (start != 0 && f != start + 1) continue;
            Bytes vals;
            for (int v = f; v < f + m; ++v)
                for (int i = 0; i < k; ++i) vals.push_back(ToValue(v));
            out.push_back(vals);
            // Without this jump a start below f would find f again: 3 3 5 from 0 would list 3 4 5
            // for s = 0, 1, 2 and 3.
            s = f;  // the next start tried is f + 1
        }
    }
    return out;
}

}  // namespace gdy_oracle
