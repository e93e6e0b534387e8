/*
 * Finds every card type a list can take once its jokers are replaced, as a mask with one bit per
 * type number. WildTypeMask overrides the base class's method, notes where up to four jokers lie
 * and starts substitute, which recurses one joker per level. At the bottom each filled list is
 * copied, sorted high to low and typed by plainType. That order is needed because plainType and
 * link compare cards by position.
 */
#pragma once

// The plain reading of the dagong type mask: every joker, in list order, takes each of the values
// A..K (the fourth never a 2), and every substituted list is sorted and typed on its own. Slow by
// design; it is the reference the counting mask is checked against.

#include "games/510k/logic/DaGongLogicCore.h"

#include <cstdint>
#include <cstring>

template <int L>
class DaGongTypeOracle : public DaGong::DaGongLogicCore<L> {
    using Base = DaGong::DaGongLogicCore<L>;
    using BYTE = DaGong::BYTE;

public:
    static int rank(BYTE c)
    {
        // Jokers rank 16, above the 2 at 15 and the ace at 14; 3 to K keep their own number.
        if (c == 0x4E || c == 0x4F) return 16;
        int v = c & 0x0F;
        return v <= 2 ? v + 13 : v;
    }

    static void bubbleSort(BYTE* s, int n)
    {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j + 1 < n - i; ++j) {
                int a = rank(s[j]), b = rank(s[j + 1]);
                if (a < b || (a == b && s[j] < s[j + 1])) {
                    BYTE t = s[j];
                    s[j] = s[j + 1];
                    s[j + 1] = t;
                }
            }
    }

    static bool link(const BYTE* s, int n, int size)
    {
        if (n % size != 0) return false;
        // A link may start at the ace but not at a 2 or a joker, so AAKK passes and 22AA does not.
        if (rank(s[0]) > 14) return false;
        for (int i = 0; i < n / size; ++i)
            if (rank(s[i * size]) != rank(s[0]) - i) return false;
        return true;
    }

    // GetCardLaiZiType on a sorted list without jokers.
    static int plainType(const BYTE* s, int n)
    {
        if (n == 1) return 1;
        if (n == 2) return rank(s[0]) == rank(s[1]) ? 2 : 0;
        if (n == 3) {
            if (rank(s[0]) == 13 && rank(s[1]) == 10 && rank(s[2]) == 5)
                return ((s[0] >> 4) == (s[1] >> 4) && (s[1] >> 4) == (s[2] >> 4)) ? 7 : 6;
            if (rank(s[0]) == rank(s[2])) return 3;
        }
        bool same = true;
        for (int i = 1; i < n; ++i) same = same && rank(s[i]) == rank(s[0]);
        // Four to eight equal cards give types 8 to 12. This comes before the link tests, so six
        // equal cards are a bomb of type 10.
        if (n >= 4 && n <= 8 && same) return n + 4;
        int runs[16] = {}, nr = 0;
        for (int i = 0; i < n;) {
            int j = i;
            while (j < n && rank(s[j]) == rank(s[i])) ++j;
            runs[nr++ & 15] = j - i;
            i = j;
        }
        bool pairs = true, triples = true;
        for (int i = 0; i < nr; ++i) {
            pairs = pairs && runs[i & 15] == 2;
            triples = triples && runs[i & 15] == 3;
        }
        if (nr > 16) pairs = triples = false;
        if (pairs && link(s, n, 2)) return 4;
        if (n > 5 && triples && link(s, n, 3)) return 5;
        return 0;
    }

protected:
    std::uint32_t WildTypeMask(const BYTE s[], int n, int jokers) const override
    {
        BYTE list[L];
        if (n <= 0 || n > L) return 0;
        std::memcpy(list, s, static_cast<std::size_t>(n));
        int pos[4], np = 0;
        for (int i = 0; i < n && np < 4; ++i)
            if (list[i] == 0x4E || list[i] == 0x4F) pos[np++] = i;
        std::uint32_t mask = 0;
        // With no joker np is 0, so substitute types the list as it stands.
        substitute(list, n, pos, np, 0, mask);
        (void)jokers;
        return mask;
    }

private:
    static void substitute(BYTE* list, int n, const int* pos, int np, int k, std::uint32_t& mask)
    {
        if (k == np) {
            BYTE t[L];
            for (int i = 0; i < n && i < L; ++i) t[i] = list[i];
            bubbleSort(t, n);
            int type = plainType(t, n);
            // Type 0 means no valid play and sets no bit.
            if (type) mask |= 1u << type;
            return;
        }
        for (BYTE v = 0x01; v <= 0x0D; ++v) {
            // This limits four jokers to 13 * 13 * 13 * 12 = 26364 lists. One 2 with four jokers
            // therefore never becomes five 2s.
            if (k == 3 && v == 0x02) continue;
            // The joker byte need not be put back: each level writes its own position again before
            // going deeper.
            list[pos[k]] = v;
            substitute(list, n, pos, np, k + 1, mask);
        }
    }
};
