/*
 * Prepares stored game records for display: scores and times become text, kinds become picture
 * paths, and niuniu seats and scores are packed to the front. RecordFolds tracks which deals are
 * unfolded and allows one detail request at a time: click() starts it, arrived() ends it, and
 * reset() drops it along with all folds.
 */
#include "hall/GameRecordTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hall {

std::string recordScoreText(double v)
{
    // Scores come from the server as doubles: a value no integer holds is formatted as a double
    // throughout, and one that is no number at all reads as 0.
    if (!std::isfinite(v)) v = 0;
    char buf[400];  // "%.2f" of the largest double fits
    // Tests for cents after cutting to two places: 12.5 gives 1250, remainder 50, hence "+12.50",
    // while 5.004 gives 500 and is shown as whole. If v * 100 overflows, the remainder is NaN,
    // which differs from 0, so huge values take this branch too.
    if (std::fmod(std::trunc(v * 100), 100) != 0) {
        std::snprintf(buf, sizeof buf, "%s%.2f", v > 0 ? "+" : "-", std::fabs(v));
        return buf;
    }
    // A small negative such as -0.004 truncates to negative zero, which is not below 0, so it
    // prints as plain "   0" without a sign.
    const double n = std::trunc(v);
    if (n >= 1)
        std::snprintf(buf, sizeof buf, "+%4.0f", n);
    else if (n < 0)
        std::snprintf(buf, sizeof buf, "-%4.0f", -n);
    else
        std::snprintf(buf, sizeof buf, "%4d", 0);
    return buf;
}

std::string niuniuScoreText(double v)
{
    // 12.5 becomes "/12.50", -3 becomes ".3" and 0 becomes ".0".
    std::string out = v > 0 ? "/" : ".";
    for (char c : recordScoreText(v))
        if (c != ' ' && c != '+' && c != '-') out += c;
    return out;
}

std::string recordTimeText(const systemtime& t)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d-%2d-%2d\n%2d:%2d:%2d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return buf;
}

std::string recordGamePicture(uint32_t kindId)
{
    switch (kindId) {
    case 26: return "club/clubDetail/niuniu.png";
    case 28: return "club/clubDetail/pdk.png";
    case 211: return "club/clubDetail/ddz.png";
    case 217: return "club/clubDetail/tongyong510K.png";
    case 226: return "club/clubDetail/gdy.png";
    case 251: return "club/clubDetail/4rendg.png";
    case 253: return "club/clubDetail/3rendg.png";
    case 360: return "club/clubDetail/hsmj.png";
    case 361: return "club/clubDetail/dayemj.png";
    case 362: return "club/clubDetail/yxmj.png";
    case 364: return "club/clubDetail/2renhsmj.png";
    case 365: return "club/clubDetail/3renhsmj.png";
    case 366: return "club/clubDetail/2renyxmj.png";
    case 367: return "club/clubDetail/3renyxmj.png";
    case 415: return "club/clubDetail/zipai.png";
    default: return "club/clubDetail/dayezipai.png";
    }
}

float recordSeatDrop(int seated)
{
    if (seated == 3) return 30;
    if (seated == 2) return 40;
    return 0;
}

void compactNiuniuSeats(tagPrivateRandTotalRecordEX& room)
{
    // All four vectors get the longest one's length, so the rotations below can use the same
    // indexes on each.
    const std::size_t n = std::max({room.kUserID.size(), room.kNickName.size(), room.kSeatValue.size(), room.kAllScore.size()});
    room.kUserID.resize(n, 0);
    room.kNickName.resize(n);
    room.kSeatValue.resize(n, 0);
    room.kAllScore.resize(n, 0);
    std::size_t front = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Seats before front are taken and those from front up to i are empty. Ids {0, 7, 0, 9}
        // become {7, 0, 0, 9} at i = 1 and {7, 9, 0, 0} at i = 3. The four vectors must be rotated
        // alike, or names and scores would change owner.
        if (room.kUserID[i] <= 0) continue;
        if (i != front) {
            // Rotating [front, i] keeps the order of the empty seats passed over as well.
            std::rotate(room.kUserID.begin() + long(front), room.kUserID.begin() + long(i), room.kUserID.begin() + long(i) + 1);
            std::rotate(room.kNickName.begin() + long(front), room.kNickName.begin() + long(i), room.kNickName.begin() + long(i) + 1);
            std::rotate(room.kSeatValue.begin() + long(front), room.kSeatValue.begin() + long(i), room.kSeatValue.begin() + long(i) + 1);
            std::rotate(room.kAllScore.begin() + long(front), room.kAllScore.begin() + long(i), room.kAllScore.begin() + long(i) + 1);
        }
        ++front;
    }
}

void compactNiuniuDealScores(std::vector<double>& scores, std::size_t namedSeats)
{
    const std::size_t n = std::min(scores.size(), kNiuniuSeats);
    bool beyond = false;
    // With two named seats, {5, 0, -5, 0, 0, 0} has a score past them and becomes {5, -5, 0, 0, 0,
    // 0}. {0, 5, 0, 0, 0, 0} stays, so a named seat's zero keeps its place.
    for (std::size_t k = namedSeats; k < n; ++k) beyond = beyond || scores[k] != 0;
    if (!beyond) return;
    std::stable_partition(scores.begin(), scores.begin() + long(n), [](double s) { return s != 0; });
}

void RecordFolds::reset(std::size_t deals)
{
    // A detail arriving after this is ignored by arrived(), as nothing is pending any more.
    expanded_.assign(deals, false);
    shown_.assign(deals, false);
    pending_ = false;
    pendingDeal_ = pendingPosition_ = -1;
}

int RecordFolds::position(std::size_t deal) const
{
    int p = int(deal);
    // Deal 3 with details shown under deals 0 and 2 sits at 3 + 2 = 5.
    for (std::size_t k = 0; k < deal && k < shown_.size(); ++k) p += shown_[k] ? 1 : 0;
    return p;
}

RecordFolds::Click RecordFolds::click(std::size_t deal)
{
    if (deal >= expanded_.size()) return Click::Wait;
    const int p = position(deal);
    // Two deals never share a position, and no detail is added or removed while a request is
    // pending, so a different position means a different deal.
    if (pending_ && pendingPosition_ != p) return Click::Busy;
    if (expanded_[deal]) {
        if (pending_) return Click::Wait;
        expanded_[deal] = false;
        // Read before it is cleared, since it decides whether the caller has a list item to
        // remove.
        const bool wasShown = shown_[deal];
        shown_[deal] = false;
        return wasShown ? Click::FoldAndRemove : Click::Fold;
    }
    expanded_[deal] = true;
    // Until arrived() or reset() is called, every further click gives Busy or Wait, so a failed
    // request has to be reported as well.
    pending_ = true;
    pendingDeal_ = int(deal);
    pendingPosition_ = p;
    return Click::Unfold;
}

void RecordFolds::arrived(bool shown)
{
    if (!pending_) return;
    // With shown false the deal stays expanded, and its next click gives Fold. The pending deal
    // and position keep their values after the arrival.
    if (pendingDeal_ >= 0 && std::size_t(pendingDeal_) < shown_.size()) shown_[std::size_t(pendingDeal_)] = shown;
    pending_ = false;
}

}  // namespace hall
