/*
 * Routes type tests, comparisons and hint searches to the logic object of the room's variant. The
 * two dagong logics share templates, while 510K has its own branches because its typing also
 * depends on the player's holding. Around each call the code checks card counts against the
 * logic's limits and sorts copies into the order the logic is given, so callers' lists stay
 * unchanged except in SortByRank. The rule switches are set once, in the constructor.
 */
#include "games/510k/rules/K510PlayRules.h"

#include <algorithm>

namespace K510 {

const Variant* VariantOfKind(uint16_t kind)
{
    switch (kind) {
    case 217: return &k510K;
    case 251: return &kDaGong;
    case 253: return &kDaGong3R;
    default: return nullptr;
    }
}

// Sets up all three logic objects whatever the variant; only the one matching v_->game is
// consulted for plays. The variant is kept by pointer and must outlive this object, as the
// constants in K510Variant.h do. A rule word of 0x140 turns on both 510K switches and makes 0x02
// the dagong wild value.
PlayRules::PlayRules(const Variant& v, uint32_t ruleWord) : v_(&v)
{
    k_.m_cbHuangshiOrder = (ruleWord & kRuleHuangshi) ? 1 : 0;
    k_.m_cbWildJoker = (ruleWord & kRuleWildJoker) ? 1 : 0;
    const uint8_t wild = (ruleWord & kRuleHuangshi) ? 0x02 : 0x03;
    dg_.m_cbWildValueCard = wild;
    dg3_.m_cbWildValueCard = wild;
}

namespace {

template <typename Logic>
uint8_t DgType(const Logic& l, const Cards& c)
{
    // The size test comes first so that the logic is not given an empty or oversized list; both
    // read as type 0, no valid play.
    if (c.empty() || int(c.size()) > Logic::kMaxCount) return 0;
    return Logic::GetMaxType(l.GetCardType(c.data(), int(c.size())));
}

template <typename Logic>
bool DgBoth(const Logic& l, const Cards& c)
{
    if (c.empty() || int(c.size()) > Logic::kMaxCount) return false;
    // GetCardType returns a mask with bit n set for each type n the cards can be read as, so two
    // readings can be present at once.
    const uint32_t m = l.GetCardType(c.data(), int(c.size()));
    return (m & (1u << DaGong::CT_DOUBLE_LINK)) && (m & (1u << DaGong::CT_THREE_LINK));
}

// The dagong table play as the logic's search and compare want it: links sorted by kind 2, and the
// type to search with (the declared one when the table reads as a link).
template <typename Logic>
int DgSearchType(const Logic& l, Cards& table, uint8_t declared)
{
    // `table` is sorted in place, so callers pass a copy.
    const uint8_t t = DgType(l, table);
    if (t == DaGong::CT_DOUBLE_LINK || t == DaGong::CT_THREE_LINK) {
        Logic::SortCardList(table.data(), int(table.size()), 2);
        // Cards that read as both links went out as one of them. If the highest reading is the
        // triple link but the pair link was declared, the search must look for pair links; a
        // declared value that is no link is ignored.
        return declared == DaGong::CT_DOUBLE_LINK || declared == DaGong::CT_THREE_LINK ? declared : t;
    }
    return t;
}

template <typename Logic>
bool DgBeats(Logic& l, const TablePlay& table, Cards play)
{
    // Validity is tested before the empty-table case, so an invalid play cannot lead either.
    if (DgType(l, play) == 0) return false;
    if (table.empty()) return true;
    if (int(table.cards.size()) > Logic::kMaxCount) return false;
    // `play` is a by-value parameter, so this sort does not reach the caller's list.
    Logic::SortCardList(play.data(), int(play.size()), 0);
    return l.CompareCard(table.cards.data(), play.data(), int(table.cards.size()), int(play.size()),
                         table.declared);
}

template <typename Logic>
Cards DgHint(Logic& l, const Cards& hand, const TablePlay& base)
{
    if (hand.empty() || int(hand.size()) > Logic::kMaxCount) return {};
    Cards h = hand;
    Logic::SortCardList(h.data(), int(h.size()), 0);
    Cards t = base.cards;
    // Type 0 with an empty table asks the search for a lead instead of an answer.
    const int type = t.empty() ? 0 : DgSearchType(l, t, base.declared);
    typename Logic::tagOutCardResult r{};
    if (!l.SearchOutCard(h.data(), int(h.size()), t.data(), int(t.size()), r, type)) return {};
    // Caps the count so that the copied range stays within the result array.
    const int n = std::min<int>(r.cbCardCount, Logic::kMaxCount);
    return Cards(r.cbResultCard, r.cbResultCard + n);
}

}  // namespace

// `hold` matters only in 510K; both dagong branches type the cards alone.
uint8_t PlayRules::TypeOf(const Cards& cards, int hold) const
{
    switch (v_->game) {
    case Game::QX510K: {
        if (cards.empty() || cards.size() > QX510k::MAX_COUNT) return 0;
        return k_.GetCardType(cards.data(), int(cards.size()), hold);
    }
    case Game::DaGong: return DgType(dg_, cards);
    case Game::DaGong3R: return DgType(dg3_, cards);
    }
    return 0;
}

bool PlayRules::BothLinks(const Cards& cards) const
{
    switch (v_->game) {
    case Game::QX510K: return false;
    case Game::DaGong: return DgBoth(dg_, cards);
    case Game::DaGong3R: return DgBoth(dg3_, cards);
    }
    return false;
}

uint8_t PlayRules::DeclaredType(const Cards& play, uint8_t choice) const
{
    if (!v_->typed) return 0;
    // The player's choice counts only when both readings exist; otherwise it is ignored and the
    // highest type is used.
    if (BothLinks(play) && (choice == DaGong::CT_DOUBLE_LINK || choice == DaGong::CT_THREE_LINK)) return choice;
    return TypeOf(play, int(play.size()));
}

bool PlayRules::Beats(const TablePlay& table, const Cards& play, int hold, uint8_t declared) const
{
    (void)declared;
    switch (v_->game) {
    case Game::QX510K: {
        if (TypeOf(play, hold) == 0) return false;
        if (table.empty()) return true;
        if (table.cards.size() > QX510k::MAX_COUNT) return false;
        Cards p = play;
        QX510k::C510KGameLogic::SortCardList(p.data(), int(p.size()), 0);
        // Each side is compared with its own player's holding: holdBefore for the table's play,
        // `hold` for the new one.
        return k_.CompareCard(table.cards.data(), p.data(), int(table.cards.size()), int(p.size()),
                              table.holdBefore, hold);
    }
    case Game::DaGong: return DgBeats(dg_, table, play);
    case Game::DaGong3R: return DgBeats(dg3_, table, play);
    }
    return false;
}

Cards PlayRules::Hint(const Cards& hand, const TablePlay& base) const
{
    switch (v_->game) {
    case Game::QX510K: {
        if (hand.empty() || hand.size() > QX510k::MAX_COUNT || base.cards.size() > QX510k::MAX_COUNT) return {};
        Cards h = hand;
        QX510k::C510KGameLogic::SortCardList(h.data(), int(h.size()), 0);
        Cards t = base.cards;
        // The base is typed with the holding its player had, not with this hand's size, so it
        // reads here as it did when it was played.
        const uint8_t type = t.empty() ? 0 : k_.GetCardType(t.data(), int(t.size()), base.holdBefore);
        // Only link types need the kind 2 order before the search; other bases go in as they came.
        if (type == QX510k::CT_SINGLE_LINK || type == QX510k::CT_DOUBLE_LINK)
            QX510k::C510KGameLogic::SortCardList(t.data(), int(t.size()), 2);
        QX510k::tagOutCardResult r{};
        if (!k_.SearchOutCard(h.data(), int(h.size()), t.data(), int(t.size()), r, base.holdBefore, int(h.size())))
            return {};
        const int n = std::min<int>(r.cbCardCount, QX510k::MAX_COUNT);
        return Cards(r.cbResultCard, r.cbResultCard + n);
    }
    case Game::DaGong: return DgHint(dg_, hand, base);
    case Game::DaGong3R: return DgHint(dg3_, hand, base);
    }
    return {};
}

// Both dagong variants use the three-player sorter, and at most 40 cards are sorted: in a list of
// 45 the last five stay where they are.
void PlayRules::SortByRank(Cards& cards) const
{
    if (v_->game == Game::QX510K)
        QX510k::C510KGameLogic::SortCardList(cards.data(), int(cards.size()), 0);
    else
        DaGong3R::CGameLogic::SortCardList(cards.data(), int(std::min<std::size_t>(cards.size(), 40)), 0);
}

}  // namespace K510
