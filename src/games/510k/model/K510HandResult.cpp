/*
 * Builds the panel in two passes over the hand-end record. The first counts the winners and sums
 * each side's points by the sign of the score; the second makes a row per seat. The sums must be
 * ready first because a row copies its side's total. Three-player dagong keeps chair order and
 * returns early, while the other games group winners above the rest.
 */
#include "games/510k/model/K510HandResult.h"

#include <algorithm>

namespace K510 {

HandResult BuildHandResult(const Variant& v, const GameEnd& e, uint16_t localChair, int baseScore, uint32_t ruleWord)
{
    HandResult r;
    const int n = v.seats;
    const int own = localChair < n ? localChair : 0;
    int winners = 0;
    int64_t lastWinner = 0;
    for (int c = 0; c < n; ++c) {
        if (e.score[c] > 0) {
            ++winners;
            lastWinner = e.score[c];
            r.winnersTotal += e.points[c];
        } else if (e.score[c] < 0) {
            r.losersTotal += e.points[c];
        }
    }
    r.localWins = e.score[own] > 0;
    const bool three = v.game == Game::DaGong3R;
    if (baseScore > 0) {
        // For three players, a score of 1600 at base 100 gives 16, a wild-joker room with call
        // type 0 makes it 4, and a lone winner halves it to 2. Other tables get a multiple only
        // with exactly two winners.
        int64_t m = lastWinner / baseScore;
        if (three) {
            if (ruleWord & kRuleWildJoker) m = e.callType == 0 ? m / 4 : e.callType == 1 ? m / 2 : m;
            m = winners == 1 ? m / 2 : winners == 2 ? m : 0;
        } else if (winners != 2) {
            m = 0;
        }
        r.multiple = int(std::max<int64_t>(m, 0));
    }
    if (three) r.callType = (ruleWord & kRuleWildJoker) && e.callType <= 1 ? e.callType : 3;

    auto row = [&](uint16_t c) {
        ResultRow x;
        x.chair = c;
        x.winner = e.score[c] > 0;
        x.score = e.score[c];
        x.grasped = e.grasped[c];
        x.cards = e.cards[c];
        const auto at = std::find(e.finish.begin(), e.finish.end(), c);
        x.place = at == e.finish.end() ? -1 : int(at - e.finish.begin());
        x.total = x.winner ? r.winnersTotal : r.losersTotal;
        return x;
    };
    if (three) {
        // Rows follow the chairs; every row shows its side's total, only the first two places a rank.
        for (int c = 0; c < n; ++c) {
            ResultRow x = row(uint16_t(c));
            if (x.place > 1) x.place = -1;
            x.totalShown = true;
            r.rows.push_back(std::move(x));
        }
        return r;
    }
    // Winners take the rows from the top in view order, the others the rows after them.
    std::vector<ResultRow> win, rest;
    for (int view = 0; view < n; ++view) {
        // With own chair 1 of 4 the order is 1, 0, 3, 2. Adding n keeps the left side of the
        // remainder from going negative.
        const uint16_t c = uint16_t((own - view + n) % n);
        ResultRow x = row(c);
        const int32_t final = e.points[c];
        if (!e.finish.empty() && e.finish.front() == c && final > x.grasped) {
            x.sign = ResultRow::Sign::Gain;
            x.amount = final - x.grasped;
            x.amountShown = true;
        } else if (x.grasped > final) {
            x.amount = x.grasped;
            x.amountShown = true;
        }
        (x.winner ? win : rest).push_back(std::move(x));
    }
    r.rows = std::move(win);
    r.rows.insert(r.rows.end(), rest.begin(), rest.end());
    if (winners == 2) {
        // Two winners fill rows 0 and 1, so rows 0 and 2 are the first of each side.
        r.rows[0].totalShown = true;
        r.rows[2].totalShown = true;
    }
    return r;
}

}  // namespace K510
