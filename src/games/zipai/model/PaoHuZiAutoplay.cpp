/*
 * Chooses the next press from the table's state and carries it out through the table's own calls.
 * NextPress answers a pending offer first, then a pao question, and looks for a card only when the
 * hand may play. Press hands back the table's own result.
 */
#include "games/zipai/model/PaoHuZiAutoplay.h"

#include "games/zipai/logic/ZipaiCardRules.h"

namespace PaoHuZi {

std::optional<AutoPress> NextPress(const PaoHuZiTableModel& table)
{
    if (table.gameState() != GameState::Playing) return std::nullopt;
    if (const uint8_t mask = table.offerMask()) {
        AutoPress p{AutoPress::Kind::Operate};
        if (mask & ACK_CHIHU) p.command.code = ACK_CHIHU;
        else if (mask & ACK_PENG) p.command.code = ACK_PENG;
        else if ((mask & kChiMask) && !table.chiChoices().empty()) p.command = table.chiChoices().front().command;
        return p;
    }
    if (table.paoChoicePending()) return AutoPress{AutoPress::Kind::Pao, {}, true};
    if (!table.CanPlay()) return std::nullopt;
    // The loneliest card: held once, with the fewest neighbours of its colour.
    const CardCounts& hand = table.hand();
    // The lowest score wins. Each copy costs 100, while neighbours add at most 24 and the other
    // colour 8, so a single beats a pair. One small 5 beside one small 6 and one big 5 scores 100
    // + 2 + 2 = 104.
    int best = -1, bestScore = 1 << 20;
    for (int i = 0; i < 20; ++i) {
        if (hand[i] == 0 || hand[i] == 3) continue;
        int score = hand[i] * 100;
        const int v = i % 10, base = i - v;
        for (int d = -2; d <= 2; ++d)
            if (d != 0 && v + d >= 0 && v + d < 10) score += hand[base + v + d] * (3 - (d < 0 ? -d : d));
        score += hand[(i + 10) % 20] * 2;
        if (score < bestScore) bestScore = score, best = i;
    }
    // An empty hand, or one made only of threes, has no candidate.
    if (best < 0) return std::nullopt;
    return AutoPress{AutoPress::Kind::Play, {}, false, ZipaiCardRules::SwitchToCardData(uint8_t(best))};
}

bool Press(PaoHuZiTableModel& table, const AutoPress& press)
{
    switch (press.kind) {
    case AutoPress::Kind::Operate: return table.Operate(press.command);
    case AutoPress::Kind::Pao: return table.ChoosePao(press.pao);
    case AutoPress::Kind::Play: return table.PlayCard(press.card);
    }
    return false;
}

}  // namespace PaoHuZi
