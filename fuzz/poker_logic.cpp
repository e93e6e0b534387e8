// Feeds arbitrary bytes and counts to every type test and search of the doudizhu card logic: the
// header picks the wild card, the rule, the counts, the turn type and the stage; the rest are cards.
// Counts may run past 20 (and past the bytes given) to check that nothing reads beyond a hand.
#include "games/poker/logic/DDZGameLogic.h"

#include <cstdlib>
#include <cstring>

using namespace TestGame;

namespace {

void CheckResult(int found, const tagOutCardResult& r)
{
    if (r.cbCount > MAX_COUNT) std::abort();
    if (!found) {
        tagOutCardResult zero{};
        if (std::memcmp(&r, &zero, sizeof r) != 0) std::abort();  // a failed search leaves no cards behind
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 7) return 0;
    BYTE buf[512] = {};
    std::memcpy(buf, data + 7, std::min<size_t>(size - 7, sizeof buf));
    const BYTE wild = data[0];
    const BYTE flags = data[1];
    const BYTE handCount = data[2];
    const BYTE turnCount = data[3];
    const BYTE turnType = data[4];
    const int stage = static_cast<int8_t>(data[5]);
    const BYTE* hand = buf;
    const BYTE* turn = buf + 256;

    DDZGameLogic logic;
    logic.SetLaiZiCard(wild);
    logic.SetHardBomb(flags & 1);
    BYTE need[256];
    std::memcpy(need, turn, sizeof need);
    logic.setNeedSearchCards(need, data[6], turnType);

    volatile unsigned sink = logic.GetCardType(hand, handCount);
    sink = sink + logic.GetCardOnlyType(hand, handCount);

    tagOutCardResult r;
    std::memset(&r, 0xCD, sizeof r);
    CheckResult(logic.SearchOutCard(hand, handCount, turn, turnCount, turnType, stage, r), r);
    std::memset(&r, 0xCD, sizeof r);
    CheckResult(logic.SearchMaxLongCard(hand, handCount, r), r);

    CardsLists lists;
    int n = logic.GetAllTypeCardsList(hand, handCount, turn, turnCount, turnType, lists);
    if (n != static_cast<int>(lists.size()) || n > 16 * TestGameLogic::kMaxListEntries) std::abort();
    for (const auto& one : lists)
        if (one.cbCount > MAX_COUNT) std::abort();

    // The searches on an analysis record made of raw bytes: counts in it must never index past its arrays.
    if (flags & 2) {
        tagAnalyseResult a;
        std::memcpy(&a, buf, sizeof a < sizeof buf ? sizeof a : sizeof buf);
        BYTE hc = std::min<BYTE>(handCount, MAX_COUNT);
        BYTE tc = std::min<BYTE>(turnCount, MAX_COUNT);
        bool found = false;
        switch ((flags >> 2) & 15) {
        case 0: found = logic.Find_Single_Card(turn[0], a, r, stage); break;
        case 1: found = logic.Find_Double_Card(turn[0], a, r, stage); break;
        case 2: found = logic.Find_Single_Line_card(hand, hc, turn, tc, a, r, stage); break;
        case 3: found = logic.Find_Double_Line_card(hand, hc, turn, tc, a, r, stage); break;
        case 4: found = logic.Find_Three_Line_card(hand, hc, turn, tc, turnType, a, r, stage); break;
        case 5: found = logic.Find_Four_TAKE_Card(turn, tc, a, turnType, r, stage); break;
        case 6: found = logic.Find_Four_Ruan_Card(turn[0], a, turnType, r, stage); break;
        case 7: found = logic.Find_Four_Ying_Card(turn[0], a, turnType, r); break;
        case 8: found = logic.Find_Four_Card(turn[0], a, turnType, r, stage); break;
        case 9: found = logic.Find_Four_Laizi_Card(turn[0], a, turnType, r); break;
        case 10: found = logic.Find_King_Bomb(turn, tc, a, r); break;
        default: {
            tagAnalyseResult b;
            logic.AnalysebCardData(hand, handCount, b);
            sink = sink + logic.GetType(a, hand, hc, hand) + logic.GetType(b, hand, hc, hand);
            BYTE copy[256];
            std::memcpy(copy, hand, sizeof copy);
            logic.SortCardList(copy, handCount, flags >> 6);
            found = false;
            std::memset(&r, 0, sizeof r);
        }
        }
        CheckResult(found, r);
    }
    (void)sink;
    return 0;
}
