/*
 * Turns the ticked boxes of a game's panel into a rule word, a round index and an option byte.
 * Each reader ORs together the bits of its radio groups and single flags, so every group must own
 * bits that no other group of that game uses. readPokerGame picks the reader by game, and the cost
 * functions look at the same round boxes again on their own. Nothing is stored between calls; the
 * previous round index comes in as an argument.
 */
#include "hall/PokerRules.h"

#include <string>

namespace hall {

namespace {

// An empty Selection reads as every box unticked, so the readers then return their fallbacks.
bool on(const Selection& s, int k) { return s && s("CheckBox_" + std::to_string(k)); }

struct BoxValue {
    int box;
    uint32_t value;
};

// A radio group: the first ticked box counts; none ticked gives `none`.
uint32_t radio(const Selection& s, std::initializer_list<BoxValue> group, uint32_t none = 0)
{
    // The order of the list decides: if two boxes of a group are ticked at once, the earlier entry
    // wins and their bits are never mixed.
    for (const auto& b : group)
        if (on(s, b.box)) return b.value;
    return none;
}

int rounds(const Selection& s, std::initializer_list<BoxValue> group, int previous)
{
    // The previous index serves as the "none ticked" value, so an untouched group keeps the last
    // choice.
    return int(radio(s, group, uint32_t(previous)));
}

uint32_t flag(const Selection& s, int k, uint32_t bits) { return on(s, k) ? bits : 0; }

// Base score, card counter, interaction: the groups 510K and dagong share.
uint32_t k510Common(const Selection& s)
{
    return radio(s, {{6, 0x2}, {7, 0x4}, {8, 0x8}}) | radio(s, {{9, 0x10}, {10, 0x20}}) | flag(s, 12, 0x80);
}

}  // namespace

int pokerKind(int game, bool threePlayers)
{
    switch (game) {
    case kNiuniu: return 26;
    case k510K: return 217;
    case kDagong: return threePlayers ? 253 : 251;
    case kGandengyan: return 226;
    case kDoudizhu: return 211;
    case kPaodekuai: return 28;
    default: return 0;
    }
}

int pokerSeats(int game, bool threePlayers)
{
    switch (game) {
    case k510K: return 4;
    case kDagong: return threePlayers ? 3 : 4;
    case kGandengyan: return 5;
    case kNiuniu: return 5;
    default: return 3;
    }
}

int pokerHelpId(int game, bool threePlayers)
{
    if (game == kNiuniu) return 100;
    if (game == kDagong && threePlayers) return 115;
    // Gives 110 for 510K up to 114 for paodekuai; 115, the next one, is three-player dagong above.
    return 109 + game;
}

RuleRead read510K(const Selection& s, int previousRound)
{
    RuleRead r;
    // Example: boxes 4, 1, 7, 9 and 13 give round index 1 and rule 0 | 0x4 | 0x10 | 0x100 = 0x114;
    // with box 2 in place of box 1, box 13 is ignored and the rule is 0x54.
    r.roundIndex = rounds(s, {{3, 0}, {4, 1}, {5, 2}}, previousRound);
    // Box 13 belongs to box 1's rules; the panel clears it with box 2, the reader agrees.
    r.rule = radio(s, {{1, 0}, {2, 0x40}}) | k510Common(s) | (on(s, 1) ? flag(s, 13, 0x100) : 0) | flag(s, 14, 0x200);
    r.option = on(s, 11) ? 1 : 0;
    return r;
}

RuleRead readDagong(const Selection& s, bool threePlayers, int previousRound)
{
    RuleRead r;
    r.roundIndex = rounds(s, {{3, 0}, {4, 1}, {5, 2}}, previousRound);
    r.rule = radio(s, {{1, 0x40}, {2, 0}}) | k510Common(s) | (threePlayers ? flag(s, 13, 0x100) : 0);
    r.option = on(s, 11) ? 1 : 0;
    return r;
}

RuleRead readGandengyan(const Selection& s, int previousRound)
{
    RuleRead r;
    r.roundIndex = rounds(s, {{1, 0}, {2, 1}}, previousRound);
    r.rule = radio(s, {{3, 0x2}, {4, 0x4}, {5, 0x8}}) | radio(s, {{6, 0x10}, {7, 0x20}}) | flag(s, 9, 0x40);
    r.option = on(s, 8) ? 1 : 0;
    return r;
}

RuleRead readDoudizhu(const Selection& s, int previousRound)
{
    RuleRead r;
    // The second round box gives index 2 here, not 1 as in the other two-box games.
    r.roundIndex = rounds(s, {{1, 0}, {2, 2}}, previousRound);
    // Hard bombs need the wild card.
    r.rule = flag(s, 3, 0x08) | (on(s, 3) ? flag(s, 4, 0x10) : 0) | radio(s, {{5, 0x20}, {6, 0x40}, {7, 0x80}}) |
             radio(s, {{8, 0x200000}, {9, 0x100000}}) | flag(s, 11, 0x800000);
    r.option = on(s, 10) ? 1 : 0;
    return r;
}

RuleRead readPaodekuai(const Selection& s, int previousRound)
{
    RuleRead r;
    r.roundIndex = rounds(s, {{1, 0}, {2, 1}}, previousRound);
    // Boxes 13 and 14 are shown and chosen but the record has no place for them.
    r.rule = radio(s, {{3, 0x4}, {4, 0x2}}) | flag(s, 6, 0x800000) | radio(s, {{7, 0x20}, {8, 0x40}}) |
             radio(s, {{9, 0x80}, {10, 0x100}}) | radio(s, {{11, 0x8}, {12, 0x10}}) | flag(s, 15, 0x800);
    r.option = on(s, 5) ? 1 : 0;
    return r;
}

RuleRead readNiuniu(const Selection& s, int previousRound)
{
    RuleRead r;
    r.roundIndex = rounds(s, {{1, 0}, {2, 1}}, previousRound);
    r.rule = radio(s, {{3, 0x20}, {4, 0x4}, {5, 0x40}, {6, 0x10}}) | radio(s, {{7, 0x80}, {8, 0x100}}) |
             radio(s, {{9, 0x800}, {10, 0x1000}}) | radio(s, {{11, 0x8000}, {12, 0x10000}});
    // The multiple tables and the six special hands are toggles of their own.
    uint32_t bit = 0x20000;
    // Box k sets 0x20000 << (k - 13), so box 13 gives 0x20000 and box 20 gives 0x1000000, all
    // above the radio bits, which end at 0x10000.
    for (int k = 13; k <= 20; ++k, bit <<= 1) r.rule |= flag(s, k, bit);
    return r;
}

RuleRead readPokerGame(int game, const Selection& panel, bool threePlayers, int previousRound)
{
    switch (game) {
    case k510K: return read510K(panel, previousRound);
    case kDagong: return readDagong(panel, threePlayers, previousRound);
    case kGandengyan: return readGandengyan(panel, previousRound);
    case kDoudizhu: return readDoudizhu(panel, previousRound);
    case kPaodekuai: return readPaodekuai(panel, previousRound);
    case kNiuniu: return readNiuniu(panel, previousRound);
    default: return RuleRead{0, previousRound, 0};
    }
}

int pokerCostUnit(int game, const Selection& s)
{
    // These two games have their round boxes at 3 to 5, the others at 1 and 2; box 4 ticked in
    // 510K is round index 1 and cost unit 2.
    if (game == k510K || game == kDagong) return int(radio(s, {{3, 1}, {4, 2}, {5, 3}}, 1));
    return int(radio(s, {{1, 1}, {2, 2}}, 1));
}

RuleRead readZipai(const Selection& s, int previousRound)
{
    RuleRead r;
    r.roundIndex = rounds(s, {{1, 1}, {2, 2}, {3, 3}}, previousRound);
    r.rule = radio(s, {{4, 0x2}, {5, 0x4}, {6, 0x8}});
    r.option = on(s, 7) ? 1 : 0;
    return r;
}

// Boxes 2 and 3 cost the same, and so does a panel with no round box ticked.
int zipaiCostUnit(const Selection& s) { return on(s, 1) ? 1 : 2; }

}  // namespace hall
