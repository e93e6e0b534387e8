#pragma once

#include "games/zipai/logic/tagChiCardInfo.h"
#include "games/zipai/logic/tagWeaveItem.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

// Card knowledge shared by both zipai tables. Stateless: every function works on arrays the caller
// owns. The server decides the rules of play; these functions only offer choices, group hands for
// display and count hu-xi, so their orders of search must stay exactly as the server expects.
//
// Card byte: colour << 4 | value, value 1-10, colour 0 small or 1 big (valid 1-10 and 17-26, 0 none).
// Card index: 0-19, small 1-10 then big 1-10. A hand list is 21 bytes with 0 for empty places.
//
// Sections: conversions | hu-xi | chi search | hand grouping | picture paths.
class ZipaiCardRules {
public:
    static constexpr int kIndexCount = 20;     // places of a card-index array
    static constexpr int kHandSize = 21;       // places of a hand list (the banker holds 21)
    static constexpr int kMaxChiInfo = 6;      // one entry per chi candidate
    static constexpr uint8_t kNoIndex = 0xFF;  // index of a byte that is not a card

    // Weave kinds.
    static constexpr uint8_t kWeaveTi = 1;
    static constexpr uint8_t kWeavePao = 2;
    static constexpr uint8_t kWeaveWei = 4;
    static constexpr uint8_t kWeaveChi = 8;
    static constexpr uint8_t kWeaveChi2 = 16;
    static constexpr uint8_t kWeavePeng = 32;
    static constexpr uint8_t kWeaveKan = 145;
    static constexpr uint8_t kWeaveHand2710 = 146;
    static constexpr uint8_t kWeaveHand123 = 147;

    // Chi kinds, as sent back in the operate command.
    static constexpr uint8_t kChiJiaoSmall = 1;  // two small and one big of the value
    static constexpr uint8_t kChiJiaoBig = 2;    // two big and one small of the value
    static constexpr uint8_t kChi2710 = 4;
    static constexpr uint8_t kChiLeft = 16;      // the card lowest
    static constexpr uint8_t kChiCenter = 32;    // the card in the middle
    static constexpr uint8_t kChiRight = 64;     // the card highest

    using CardIndex = std::span<uint8_t, kIndexCount>;
    using ConstCardIndex = std::span<const uint8_t, kIndexCount>;
    using HandList = std::span<uint8_t, kHandSize>;
    using ConstHandList = std::span<const uint8_t, kHandSize>;
    using CardGroupMap = std::map<int, std::vector<uint8_t>>;

    // Card-picture skin numbers (face set, front, back); each table keeps its own.
    struct Skin {
        int32_t value = 1;
        int32_t foreground = 1;
        int32_t background = 1;
    };

    // --- conversions
    static bool IsValidCard(uint8_t card);
    // Index 0-19 -> card byte; any other index gives 0 (no card).
    static uint8_t SwitchToCardData(uint8_t index);
    // Card -> index 0-19; a byte that is not a card gives kNoIndex.
    static uint8_t SwitchToCardIndex(uint8_t card);
    // Clears the counts and counts every card of the list; bytes that are not cards are skipped.
    static int SwitchToCardIndex(std::span<const uint8_t> cards, CardIndex counts);
    static int findIndexByValue(uint8_t card, ConstHandList hand);
    static int getjiaoCradValue(uint8_t card, ConstHandList hand);

    // --- hu-xi
    static bool IsLpBrother(uint8_t jiang, uint8_t centre);
    static int GetWeaveHuXi(uint8_t jiang, const PaoHuZi::tagWeaveItem& weave);

    // --- chi search
    // Every way to eat `card` with the hand `counts` (the card itself not included), in the order
    // jiao same, jiao other, 2-7-10, sequences low/middle/high. The whole of `out` is cleared first,
    // so entries past the result hold no stale cards. `flag` has no effect.
    static uint8_t GetActionChiCard(ConstCardIndex counts, uint8_t card,
                                    std::span<PaoHuZi::tagChiCardInfo, kMaxChiInfo> out, bool flag = false);
    // Removes one combination holding the hand's own copy of `card`; returns its kind, or 0 with
    // `counts` and `out` untouched.
    static uint8_t TakeOutChiCard(CardIndex counts, uint8_t card, std::span<uint8_t, 3> out);

    // --- hand grouping; each takes its cards out of the list (sets them to 0)
    static bool compare(uint8_t a, uint8_t b) { return a > b; }
    static void sortHand(HandList hand);
    static CardGroupMap getDiCradMap(HandList hand);
    static CardGroupMap getKanCradMap(HandList hand);
    static CardGroupMap getShun1232710CradMap(HandList hand);
    static std::vector<uint8_t> getSpecialshun(HandList hand, uint8_t a, uint8_t b, uint8_t c);
    static CardGroupMap getDuiCradMap(HandList hand);
    static CardGroupMap getmJiaoCradMap(CardGroupMap& pairs, HandList hand);
    static CardGroupMap getShunCradMap(HandList hand);
    static CardGroupMap getShunInDui(CardGroupMap& pairs);
    static std::vector<uint8_t> getDuiCrad(HandList hand);

    // --- picture paths, under "GamePaoHuZi/images/skin<n>/"
    static std::string getCardPath(const Skin& skin, bool big, uint8_t card);
    static std::string getsmallCardBgPath1(const Skin& skin);
    static std::string getsmallCardBgPath2(const Skin& skin);
    static std::string getbigCardBgPath1(const Skin& skin);
    static std::string getbigCardBgPath2(const Skin& skin);
    static std::string getbigbigCardBgPath1(const Skin& skin);
    static std::string getbigbigCardBgPath2(const Skin& skin);
};
