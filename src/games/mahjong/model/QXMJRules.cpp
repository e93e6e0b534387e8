/*
 * Turns a rule word and a deal's end data into the texts, numbers and picture names the table
 * shows. The Variant's kind picks a rule family first, and the same bit can mean something
 * different in each, so the family tests come before the bit tests. BuildRoundResult works in
 * passes: it fills each seat's score, marks, text and gross, then sets the banner and gang places,
 * and last overrides some marks for bao-pei or a reached cap. That last pass reads the gross
 * values of the first, so the order matters.
 */
#include "games/mahjong/model/QXMJRules.h"

#include "kit/util/ScriptData.h"

#include <cmath>
#include <cstdio>

namespace QXMJ {
namespace {

std::string S(const std::string& key) { return utility::getScriptString(key); }

std::string Fill(const std::string& key, long long n)
{
    return utility::fillPlaceholders(S(key), {std::to_string(n)});
}

// The key is the prefix followed by the bit number, so prefix "DAYE" and bit 3 look up "DAYE3".
// Lines come out in the order of the list, not in numeric order.
void AddLines(std::vector<std::string>& out, const Variant& v, const char* prefix, std::initializer_list<int> bits)
{
    // A bit whose text is empty is read by the server alone (Yangxin's bit 24 goes with its 258
    // rule, whose own line says so): it adds no line.
    for (int b : bits) {
        if (!v.has(b)) continue;
        std::string line = S(prefix + std::to_string(b));
        if (!line.empty()) out.push_back(std::move(line));
    }
}

// Yangxin's caps: one row by bit 12, 13 or 14, one column each for bits 8, 9 and 10.
void YangxinCapLines(std::vector<std::string>& out, const Variant& v)
{
    // Bit 11 overrides the cap bits, so its line stands alone.
    if (v.has(11)) {
        out.push_back("无封顶");
        return;
    }
    // If several row bits are set, 12 goes before 13 and 13 before 14. Bits 13 and 9 together pick
    // k50[1] and give "100封顶".
    const int* row = nullptr;
    static constexpr int k100[] = {100, 200, 400}, k50[] = {50, 100, 200}, k30[] = {30, 60, 120};
    if (v.has(12)) row = k100;
    else if (v.has(13)) row = k50;
    else if (v.has(14)) row = k30;
    if (row == nullptr) return;
    for (int col = 0; col < 3; ++col)
        if (v.has(8 + col)) out.push_back(std::to_string(row[col]) + "封顶");
}

// Scores are compared as whole hundredths, so that equality and sum-to-zero tests are not upset by
// binary fractions.
long long Cents(double v) { return std::llround(v * 100.0); }

// One bit of a seat's rights with its two script keys: dayeKey is used for Daye open, huKey for
// the other variants that list rights. A null huKey means the bit has no line there. The weight
// counts towards gross in Daye open alone.
struct Right {
    uint32_t bit;
    const char* huKey;
    const char* dayeKey;
    int weight;
};
// Row order is the order of the texts in the info line.
constexpr Right kRights[] = {
    {0x00001, "HuRight0", "DayeRight0", 2},   {0x00002, "HuRight1", "DayeRight1", 2},
    {0x00004, "HuRight2", "DayeRight2", 2},   {0x00008, "HuRight3", "HuRight3", 1},
    {0x00010, "HuRight4", "HuRight4", 1},     {0x00020, "HuRight5", "HuRight5", 0},
    {0x00040, "HuRight6", "DayeRight6", 4},   {0x00080, "HuRight7", "DayeRight7", 1},
    {0x00100, "HuRight8", "HuRight8", 0},     {0x00200, "HuRight9", "HuRight9", 0},
    {0x00400, "HuRight10", "DayeRight10", 0}, {0x00800, "HuRight11", "DayeRight11", 9},
    {0x40000, "HuRight13", "DayeRight13", 2}, {0x01000, nullptr, "DayeRight14", 0},
};

constexpr const char* kGameEnd = "platform/ExitUi/image/GameEnd/";

int OpenMelds(const GameEndSeat& s)
{
    // The subtraction is done in int, so more concealed gangs than weaves gives a negative number
    // to clamp instead of wrapping.
    const int open = int(s.weaves.count) - int(s.anGang);
    return open > 0 ? open : 0;
}

// True for a self-drawn win whose weaves are all WIK_LIANG or concealed WIK_GANG; a seat with no
// weaves passes the loop too.
bool IsMenQing(const GameEndSeat& s, uint16_t chair)
{
    for (const Weave& w : s.weaves)
        if (!(w.kind == WIK_LIANG || (w.kind == WIK_GANG && !w.open))) return false;
    return s.provider == chair;
}

// The number put into the LiangPai line. Yangxin must be tested first because its bits 1 and 2
// carry other meanings. Outside it, bit 1 with laizi 0x36 gives 4 and with laizi 0x35 gives 2,
// while bit 3 looks at the pizi instead. With none of the bits set the value is 0.
int LiangValue(const Variant& v, uint8_t laizi, uint8_t pizi)
{
    auto upper = [](uint8_t t) { return t == 0x36 || t == 0x37; };
    if (v.yangXin()) return (laizi == 0x35 || upper(laizi)) ? 2 : 1;
    if (v.has(1)) return upper(laizi) ? 4 : 2;
    if (v.has(2)) return upper(laizi) ? 5 : 3;
    if (v.has(3)) return upper(pizi) ? 5 : 2;
    return 0;
}

void GangLines(std::string& info, int& gross, const Variant& v, const GameEndSeat& s)
{
    // A zero count writes no line. Otherwise the count goes into the text and perGang times the
    // count into gross: one hongZhongGang and two laiZiGang add 1 + 4 = 5.
    auto line = [&](uint8_t n, const char* key, int perGang) {
        if (n == 0) return;
        info += Fill(key, n);
        gross += perGang * n;
    };
    line(s.hongZhongGang, "HongZhongGang", 1);
    line(s.faCaiGang, "FacaiGang", 1);
    line(s.piZiGang, "PiziGang", 0);
    line(s.laiZiGang, v.yangXin() ? "YangXinLaiziGang" : "LaiziGang", 2);
    line(s.mingGang, "MingGang", 1);
    line(s.anGang, v.yangXinLuan() ? "yangxinAnGang" : v.yangXin258() ? "yangxin258AnGang" : "AnGang", 1);
}

// The lines of how open the hand played: "kaikou" in Daye open, the three- and four-meld lines
// elsewhere, and "MenQing" for a closed hand where the rights ask for it.
void OpenLines(std::string& info, int& gross, const Variant& v, const GameEndSeat& s, uint16_t chair, bool holdsWin,
               uint32_t R)
{
    const bool withMenQing = (R & 0x10000) != 0;
    // Right 0x400 suppresses all the lines below unless 0x10000 is set as well.
    if (!withMenQing && (R & 0x400)) return;
    const int open = OpenMelds(s);
    if (v.dayeOpen()) {
        // True when at least one weave is not a concealed gang and the seat holds no winning tile.
        if (s.anGang < s.weaves.count && !holdsWin) {
            info += S("kaikou");
            gross += 1;
        }
    } else if (open > 2) {
        // Daye huang tells three melds from four; outside Daye and Yangxin both counts give the
        // SanZhu line.
        if (v.dayeHuang())
            info += S(open != 3 ? "siZhu" : "SanZhu");
        else if (!v.daye() && !v.yangXin())
            info += S("SanZhu");
    }
    if (withMenQing && !v.yangXin() && IsMenQing(s, chair)) info += S("MenQing");
}

}  // namespace

std::string isLastZeroStr(double value)
{
    // Choosing the format from integer hundredths avoids testing fractions: 250 ends in 0 but 25
    // does not, giving "2.5", while 300 gives "3". A tiny negative such as -0.001 becomes integer
    // 0 and prints "0", not "-0".
    const long long cents = Cents(value);
    char buf[64];
    const double v = static_cast<double>(cents) / 100.0;
    if (cents % 10 != 0)
        std::snprintf(buf, sizeof buf, "%.2lf", v);
    else if ((cents / 10) % 10 != 0)
        std::snprintf(buf, sizeof buf, "%.1lf", v);
    else
        std::snprintf(buf, sizeof buf, "%.0lf", v);
    return buf;
}

std::vector<std::string> RuleLines(const Variant& v)
{
    std::vector<std::string> out;
    if (v.yangXin()) {
        // Yangxin draws on two key families, with its cap lines set between the YXRule groups.
        AddLines(out, v, "YXRule", {1, 2, 5, 4});
        YangxinCapLines(out, v);
        AddLines(out, v, "YXRule", {26, 27, 28, 29, 30, 31});
        AddLines(out, v, "HSRule", {6, 7, 8, 9, 10, 16, 17, 18, 20, 21, 24});
    } else if (v.daye()) {
        AddLines(out, v, "DAYE", {3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18});
        // Bits 20 and 21 are listed for Daye huang alone.
        if (v.dayeHuang()) AddLines(out, v, "DAYE", {20, 21});
        AddLines(out, v, "DAYE", {22, 23, 25});
    } else {
        AddLines(out, v, "HSRule", {1, 3, 4, 2, 6, 7, 8, 9, 16, 17, 18, 11, 12, 13, 14, 20, 21, 22, 23});
    }
    return out;
}

int HelpIdOf(const Variant& v)
{
    if (v.huangShi()) return v.has(1) ? 12 : v.has(2) ? 11 : 0;
    if (v.daye()) return v.dayeOpen() ? 31 : v.dayeHuang() ? 32 : 0;
    if (v.yangXin()) return v.yangXinLuan() ? 52 : 51;
    return 0;
}

double RoomBaseScore(const Variant& v)
{
    double base = 0;
    // Later bits overwrite earlier ones here, whereas Huangshi below returns at the first match:
    // bits 12 and 13 together give 50 in Daye huang but 100 in Huangshi. A rule word that is both
    // open and huang goes on to the base bits, which replace the cap if one is set.
    if (v.dayeHuang()) {
        if (v.has(11)) base = 200;
        if (v.has(12)) base = 100;
        if (v.has(14)) base = 25;
        if (v.has(13)) base = 50;
        if (!v.dayeOpen()) return base;
    }
    if (v.huangShi()) {
        if (v.has(11)) return 200;
        if (v.has(12)) return 100;
        if (v.has(13)) return 50;
        if (v.has(14)) return 25;
        return base;
    }
    if (v.dayeOpen() || v.yangXin()) {
        if (v.has(6)) base = 0.25;
        if (v.has(7)) base = 0.5;
        if (v.has(8)) base = 1;
        if (v.has(9)) base = 2;
        if (v.has(10)) base = 3;
    }
    return base;
}

bool BaseScoreIsCap(const Variant& v)
{
    // Tested first, so a rule word with both Daye bits counts as a base.
    if (v.dayeOpen()) return false;
    return v.dayeHuang() || v.huangShi();
}

std::string PlayCountText(uint32_t played, uint32_t total, bool running)
{
    // With 3 of 8 played this gives "4/8" between deals and "3/8" during one; after the last deal
    // it stays at "8/8".
    const uint32_t shown = (!running && played < total) ? played + 1 : played;
    return std::to_string(shown) + "/" + std::to_string(total);
}

RoundResult BuildRoundResult(const ResultInput& in)
{
    RoundResult out;
    // Without end data the result stays empty: no seat is shown and the banner is 0.
    if (in.end == nullptr) return out;
    const Variant& v = in.variant;
    const GameEnd& e = *in.end;
    const int seats = v.seats() ? v.seats() : kMaxChairs;
    auto rights = [&](uint16_t c) { return e.seats[c].rights & 0x0FFFFFFFu; };
    auto selfDrawn = [&](uint16_t c) { return e.seats[c].SelfDrawn(c); };
    // A chair is the discarder when another seat with rights names it as provider.
    auto discarder = [&](uint16_t c) {
        for (uint16_t o = 0; o < seats; ++o)
            if (o != c && e.seats[o].rights != 0 && e.seats[o].provider == c) return true;
        return false;
    };

    bool capped = false;
    // These flags and capped are not cleared between seats, so what one view sets also affects the
    // views after it.
    bool sawSelfDrawn = false, sawDiscarder = false;
    for (uint16_t chair : in.chairByView) {
        if (chair >= seats) continue;
        ResultSeat& rs = out.seats[chair];
        const GameEndSeat& es = e.seats[chair];
        const uint32_t R = rights(chair);
        rs.shown = true;
        rs.score = isLastZeroStr(es.score);

        // Win kind and cap marks: the last that applies wins.
        const bool zimo = selfDrawn(chair);
        const bool jiepao = !zimo && R != 0;
        if ((zimo || jiepao) && e.capLevel > 0 && !v.dayeOpen()) rs.jinding = std::string(kGameEnd) + "jinding.png";
        if (zimo) rs.huType = std::string(kGameEnd) + "over_zm.png";
        if (jiepao) rs.huType = std::string(kGameEnd) + "over_jp.png";
        if (discarder(chair)) rs.huType = std::string(kGameEnd) + "over_dp.png";
        // A Daye open loser gets a mark by cap level. Under bit 22, levels 2 and 3 also depend on
        // having open melds: level 3 gives fengding.png with one and yangguang.png without.
        if (v.dayeOpen() && es.score < 0) {
            const int open = OpenMelds(es);
            const char* pic = nullptr;
            if (v.has(22)) {
                switch (e.capLevel) {
                case 1: pic = "yinding.png"; break;
                case 2: pic = open > 0 ? "fengding.png" : "DYjinding.png"; break;
                case 3: pic = open > 0 ? "fengding.png" : "yangguang.png"; break;
                case 4: pic = "sanyang.png"; break;
                default: break;
                }
            } else if (v.has(23) && e.capLevel > 0) {
                pic = "DYjinding.png";
            }
            if (pic) {
                rs.jinding = std::string(kGameEnd) + pic;
                // Tells the last pass that the cap is already marked, so it skips its own search
                // by score.
                capped = true;
            }
        }

        // Info text.
        if (v.dayeOpen()) {
            // Rights 0x00802, for instance, add two texts and 2 + 9 = 11 to gross.
            for (const Right& r : kRights)
                if (R & r.bit) {
                    rs.info += S(r.dayeKey);
                    rs.gross += r.weight;
                }
        } else if (!v.yangXinLuan()) {
            // The null test matters: the row for 0x01000 has no huKey, and a std::string cannot be
            // built from null.
            for (const Right& r : kRights)
                if ((R & r.bit) && r.huKey) rs.info += S(r.huKey);
        }
        const int liang = LiangValue(v, in.laizi, in.pizi);
        for (const Weave& w : es.weaves)
            if (w.kind == WIK_LIANG) rs.info += Fill("LiangPai", liang);
        GangLines(rs.info, rs.gross, v, es);
        OpenLines(rs.info, rs.gross, v, es, chair, in.holdsWinTile[chair], R);
        if (v.dayeOpen()) {
            if (es.score > 0 && es.provider == chair) sawSelfDrawn = true;
            if (discarder(chair)) sawDiscarder = true;
            for (uint16_t o = 0; o < seats; ++o) {
                if (e.seats[o].provider != chair || e.seats[o].provider == kInvalidChair) continue;
                if (sawSelfDrawn) {
                    rs.info += S("DayeZimo");
                    rs.gross += 1;
                }
                if (sawDiscarder) {
                    rs.info += S("DayeFangpao");
                    rs.gross += 1;
                }
            }
        }
    }

    // The local player's banner.
    if (in.localChair < seats) {
        // Compared in hundredths, so a residue such as 0.004 counts as zero and not as a win.
        const long long own = Cents(e.seats[in.localChair].score);
        bool allZero = true;
        for (uint16_t c = 0; c < seats; ++c) allZero = allZero && Cents(e.seats[c].score) == 0;
        out.banner = own > 0 ? 1 : own < 0 ? 2 : allZero ? 3 : 4;
    }

    // The deal's special gang tiles, marked by what each is.
    for (uint8_t t : in.gangTiles) {
        // At most three places are filled; a zero tile is skipped without using one up.
        if (out.gangPlaces.size() == 3) break;
        if (t != 0) out.gangPlaces.push_back({t, t == in.laizi});
    }

    // Bao-pei: a winner who took too many open melds from one player makes that player pay for all.
    auto markPayers = [&](long long w) {
        // The sole payer's loss mirrors the winner's gain: with w = 1250, a shown seat at -12.5 is
        // marked. This replaces any mark set earlier.
        for (uint16_t c = 0; c < seats; ++c)
            if (out.seats[c].shown && Cents(e.seats[c].score) + w == 0)
                out.seats[c].jinding = std::string(kGameEnd) + "baopei.png";
    };
    if (v.dayeOpen()) {
        bool noted = false;
        long long w = 0;
        int lastWinnerGross = 0;
        for (uint16_t chair : in.chairByView) {
            if (chair >= seats || !in.holdsWinTile[chair]) continue;
            const GameEndSeat& es = e.seats[chair];
            const int open = OpenMelds(es);
            const uint32_t R = rights(chair);
            // Bao-pei needs three or more open melds with one of rights 0x002, 0x004 or 0x1000, or
            // exactly four with 0x400. If several winners qualify, the last in view order supplies
            // w.
            if ((open > 2 && (R & (0x002 | 0x004 | 0x1000))) || (open == 4 && (R & 0x400))) {
                noted = true;
                w = Cents(es.score);
            }
            lastWinnerGross = out.seats[chair].gross;
        }
        if (noted) {
            markPayers(w);
        } else if (!capped) {
            // The cap is a loss of eight times the base, in hundredths: base 0.5 gives -400, or
            // -4.00. A loser is marked when the score is exactly that and its gross plus the last
            // winner's is above 5, such as 2 + 4.
            const long long cap = std::llround(in.baseScore * -800.0);
            for (uint16_t c = 0; c < seats; ++c)
                if (out.seats[c].shown && e.seats[c].score < 0 && out.seats[c].gross + lastWinnerGross > 5 &&
                    Cents(e.seats[c].score) == cap)
                    out.seats[c].jinding = std::string(kGameEnd) + "fengding.png";
        }
    } else if (v.yangXin258()) {
        bool sawZimo = false;
        for (uint16_t c = 0; c < seats; ++c) sawZimo = sawZimo || selfDrawn(c);
        // Bit 30 lowers the limit to two open melds, but not when any seat won by self-draw.
        const int threshold = (v.has(30) && !sawZimo) ? 2 : 3;
        bool noted = false;
        long long w = 0;
        for (uint16_t chair : in.chairByView) {
            if (chair >= seats || !in.holdsWinTile[chair]) continue;
            if (OpenMelds(e.seats[chair]) >= threshold && (rights(chair) & (0x002 | 0x004))) {
                noted = true;
                w = Cents(e.seats[chair].score);
            }
        }
        if (noted) markPayers(w);
    }
    return out;
}

}  // namespace QXMJ
