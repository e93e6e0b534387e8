/*
 * Gives reference answers for chi search, chi take-out, weave hu-xi and the grouping of named
 * triples, keeping no state between calls. The chi rules work on twenty counts, small cards at
 * places 0 to 9 and big ones at 10 to 19, so the other colour is always ten places away.
 * GetActionChiCard spends cards on a copy and then calls TakeOutChiCard for the bi rows, so the
 * order of the take-out rules decides which rows appear. The grouping edits its hand in place,
 * with 0 for an empty place.
 */
#pragma once

// The rules read plainly, one step after another, with fresh copies of the counts for every
// candidate and a full sort in every round. Test and benchmark code only: the client's rules are
// checked against these answers.

#include "games/zipai/logic/tagChiCardInfo.h"
#include "games/zipai/logic/tagWeaveItem.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace zipai_oracle {

using PaoHuZi::tagChiCardInfo;
using PaoHuZi::tagWeaveItem;

// Nothing is checked here: 0 gives -1, so callers sort that byte out first.
inline int cardIndex(uint8_t card) { return (card & 0x0F) + (card >> 4) * 10 - 1; }
inline uint8_t cardData(int index) { return static_cast<uint8_t>((index / 10) << 4 | (index % 10 + 1)); }
// A place holding exactly three is a kan and gives no card away, while a place of four does.
inline bool usable(uint8_t n) { return n == 1 || n == 2 || n == 4; }
inline bool valid(uint8_t c) { return (c & 0x0F) >= 1 && (c & 0x0F) <= 10 && (c >> 4) <= 1; }

// Callers give a card of the deck and a hand holding at least one copy of it.
inline uint8_t TakeOutChiCard(uint8_t counts[20], uint8_t card, uint8_t out[3])
{
    if (card == 0) return 0;
    const int i = cardIndex(card), o = (i + 10) % 20;
    const bool big = i >= 10;
    const uint8_t other = cardData(o);
    if (counts[i] >= 2 && usable(counts[o])) {
        counts[i] -= 2;
        counts[o] -= 1;
        out[0] = card, out[1] = card, out[2] = other;
        return big ? 2 : 1;
    }
    // The rule above has already taken hands with two or more own copies, so exactly one is left
    // here. With none, the subtraction would wrap the count to 255.
    if (counts[o] == 2) {
        counts[i] -= 1;
        counts[o] -= 2;
        out[0] = card, out[1] = other, out[2] = other;
        return big ? 1 : 2;
    }
    const int value = i % 10 + 1;
    if (value == 2 || value == 7 || value == 10) {
        const int b = big ? 10 : 0;
        if (usable(counts[b + 1]) && usable(counts[b + 6]) && usable(counts[b + 9])) {
            --counts[b + 1], --counts[b + 6], --counts[b + 9];
            out[0] = cardData(b + 1), out[1] = cardData(b + 6), out[2] = cardData(b + 9);
            return 4;
        }
    }
    const int v = i % 10;
    // p is the card's position in the run, and a start from 0 to 7 keeps the run inside one
    // colour. For a 10, v is 9 and only p = 2 fits, giving 8-9-10 and kind 16 << 2 = 64.
    for (int p = 0; p < 3; ++p) {
        if (!(v >= p && v - p <= 7)) continue;
        const int s = i - p;
        if (usable(counts[s]) && usable(counts[s + 1]) && usable(counts[s + 2])) {
            --counts[s], --counts[s + 1], --counts[s + 2];
            out[0] = cardData(s), out[1] = cardData(s + 1), out[2] = cardData(s + 2);
            return static_cast<uint8_t>(16 << p);
        }
    }
    return 0;
}

// Callers give a card of the deck; `out` holds six entries.
inline int GetActionChiCard(const uint8_t counts[20], uint8_t card, tagChiCardInfo out[6])
{
    if (card == 0) return 0;
    const int i = cardIndex(card), o = (i + 10) % 20;
    if (counts[i] >= 3) return 0;
    const bool big = i >= 10;
    const uint8_t other = cardData(o);
    int n = 0;
    // Row 0 is the eaten combination. Each further row removes at least one own copy, and at most
    // two exist, so three rows are enough. A copy that cannot be placed drops the way.
    auto finish = [&](uint8_t copy[20], uint8_t kind, uint8_t a, uint8_t b, uint8_t c) {
        tagChiCardInfo e{};
        e.cardData[0][0] = a, e.cardData[0][1] = b, e.cardData[0][2] = c;
        int r = 1;
        while (copy[i] > 0 && r < 3) {
            if (TakeOutChiCard(copy, card, e.cardData[r]) == 0) break;
            ++r;
        }
        if (copy[i] > 0) return;
        e.chiKind = kind;
        e.centerCard = card;
        e.resultCount = static_cast<uint8_t>(r);
        out[n++] = e;
    };
    uint8_t copy[20];

    std::memcpy(copy, counts, 20);
    // The eaten card comes from outside the counts, so this jiao spends one own copy and not two.
    if ((copy[i] == 1 || copy[i] == 2) && usable(copy[o])) {
        --copy[i], --copy[o];
        finish(copy, big ? 2 : 1, card, card, other);
    }
    std::memcpy(copy, counts, 20);
    if (copy[o] == 2) {
        copy[o] -= 2;
        finish(copy, big ? 1 : 2, card, other, other);
    }
    std::memcpy(copy, counts, 20);
    const int value = i % 10 + 1;
    if (value == 2 || value == 7 || value == 10) {
        const int b = big ? 10 : 0;
        const int places[3] = {b + 1, b + 6, b + 9};
        // The card's own place is not tested, since the eaten card fills it; the hand may hold
        // none.
        bool ok = true;
        for (int p : places)
            if (p != i && !usable(copy[p])) ok = false;
        if (ok) {
            for (int p : places)
                if (p != i) --copy[p];
            finish(copy, 4, cardData(b + 1), cardData(b + 6), cardData(b + 9));
        }
    }
    const int v = i % 10;
    for (int p = 0; p < 3; ++p) {
        // Each start needs fresh counts, because finish spends cards from the copy even when it
        // drops the way.
        std::memcpy(copy, counts, 20);
        if (!(v >= p && v - p <= 7)) continue;
        const int s = i - p;
        bool ok = true;
        for (int k = s; k < s + 3; ++k)
            if (k != i && !usable(copy[k])) ok = false;
        if (!ok) continue;
        for (int k = s; k < s + 3; ++k)
            if (k != i) --copy[k];
        finish(copy, static_cast<uint8_t>(16 << p), cardData(s), cardData(s + 1), cardData(s + 2));
    }
    return n;
}

inline bool brother(uint8_t jiang, uint8_t centre)
{
    if (!valid(jiang) || !valid(centre)) return false;
    const int next = (jiang & 0x0F) == 10 ? 1 : (jiang & 0x0F) + 1;
    return (centre & 0x0F) == next;
}

inline int GetWeaveHuXi(uint8_t jiang, const tagWeaveItem& w)
{
    const bool big = (w.cardList[0] >> 4) == 1;
    const bool bro = brother(jiang, w.centerCard);
    if (w.kind == 1) return big ? (bro ? 24 : 12) : (bro ? 12 : 9);
    if (w.kind == 2) return big ? (bro ? 18 : 9) : (bro ? 9 : 6);
    if (w.kind == 4 || w.kind == 145) return big ? (bro ? 12 : 6) : (bro ? 6 : 3);
    if (w.kind == 32) return big ? (bro ? 6 : 3) : (bro ? 3 : 1);
    if (w.kind == 8 || w.kind == 16 || w.kind == 146 || w.kind == 147) {
        const int a = w.cardList[0] & 0x0F, b = w.cardList[1] & 0x0F, c = w.cardList[2] & 0x0F;
        // The order matters: cards stored as 3-2-1 score 0.
        if ((a == 1 && b == 2 && c == 3) || (a == 2 && b == 7 && c == 10)) return big ? 6 : 3;
    }
    return 0;
}

inline void sortDown(uint8_t hand[21]) { std::sort(hand, hand + 21, std::greater<uint8_t>()); }

inline int find(uint8_t card, const uint8_t hand[21])
{
    // Card 0 is never found, so an empty place cannot pass for a card.
    for (int k = 0; k < 21; ++k)
        if (card != 0 && hand[k] == card) return k;
    return -1;
}

// Twenty-one rounds, each a full sort and the four named triples.
inline std::map<int, std::vector<uint8_t>> getShun1232710CradMap(uint8_t hand[21])
{
    // The order decides who gets a shared card: with a single 18, the triple 18-23-26 takes it
    // before 17-18-19 can.
    const uint8_t triples[4][3] = {{18, 23, 26}, {2, 7, 10}, {17, 18, 19}, {1, 2, 3}};
    std::map<int, std::vector<uint8_t>> groups;
    int key = 0;
    // A round takes each triple at most once, so 1, 1, 2, 2, 3, 3 needs two. Twenty-one cards hold
    // at most seven triples, so the later rounds take nothing and the hand ends sorted, empty
    // places last.
    for (int round = 0; round < 21; ++round) {
        sortDown(hand);
        for (const auto& t : triples) {
            const int a = find(t[0], hand), b = find(t[1], hand), c = find(t[2], hand);
            if (a < 0 || b < 0 || c < 0) continue;
            hand[a] = hand[b] = hand[c] = 0;
            groups[key++] = {t[0], t[1], t[2]};
        }
    }
    return groups;
}

}  // namespace zipai_oracle
