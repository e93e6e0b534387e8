/*
 * Turns a play into a sound path and an effect. VoiceOfPlay asks the rules for the card type, then
 * switches on it, with one table for the 510K game and another for the dagong games, which have
 * their own type codes. The dagong side may first replace the type by the declared one, and uses
 * Set510KColor to pick the suit of a pure 510K. A type with no case leaves the sound empty and the
 * effect None.
 */
#include "games/510k/model/K510CardTypeEffect.h"

#include "games/510k/sound/QX510KSoundPaths.h"

namespace K510 {
namespace {

using S = QX510KSoundPaths;

// A bomb that answers a play of the same size takes the random clip; otherwise the size names it,
// as in bomb_5.
std::string bombOf(int size, bool sameSize) { return sameSize ? S::randBombPath() : S::bombPath("bomb_" + std::to_string(size)); }

bool jokerNibble(uint8_t c) { return (c & 0x0F) == 14 || (c & 0x0F) == 15; }

}  // namespace

// With one joker the two other cards must share a suit: 0x25, 0x2A and a joker give 0x20. With two
// jokers the single other card decides, and three give 0x30. Without jokers the fallback stands,
// which VoiceOfPlay sets to the last card's suit.
uint8_t Set510KColor(uint8_t type, const Cards& cards, uint8_t fallback)
{
    if (type != DaGong::CT_510K_PURE) return fallback;
    Cards jokers, others;
    for (uint8_t c : cards) (jokerNibble(c) ? jokers : others).push_back(c);
    if (jokers.size() == 3) return 0x30;
    if (jokers.size() == 1 && others.size() == 2) return (others[0] & 0xF0) == (others[1] & 0xF0) ? uint8_t(others[0] & 0xF0) : fallback;
    if (jokers.size() == 2 && others.size() == 1) return uint8_t(others[0] & 0xF0);
    return fallback;
}

PlayVoice VoiceOfPlay(const PlayRules& rules, const Cards& cards, int hold, uint8_t declared, bool answers, bool sameSize,
                      int variant)
{
    PlayVoice v;
    // The front() and back() calls below need at least one card.
    if (cards.empty()) return v;
    const uint8_t type = rules.TypeOf(cards, hold);
    const bool same = answers && sameSize;
    const int face = cards.front() & 0x0F;
    if (rules.variant().game == Game::QX510K) {
        switch (type) {
        case QX510k::CT_SINGLE: v.sound = S::singlePath(face); break;
        case QX510k::CT_DOUBLE: v.sound = S::pairPath(face); break;
        case QX510k::CT_SINGLE_LINK: v = {S::straightPath(variant, answers), PlayEffect::Shunzi}; break;
        case QX510k::CT_DOUBLE_LINK: v = {S::pairStraightPath(variant, answers), PlayEffect::Liandui}; break;
        case QX510k::CT_THREE: v = {bombOf(3, same), PlayEffect::Bomb}; break;
        case QX510k::CT_FOUR: v = {bombOf(4, same), PlayEffect::Bomb}; break;
        case QX510k::CT_FIVE: v = {bombOf(5, same), PlayEffect::Bomb}; break;
        case QX510k::CT_SIX_WILD:
        case QX510k::CT_SIX: v = {bombOf(6, same), PlayEffect::Bomb}; break;
        case QX510k::CT_SEVEN_WILD:
        case QX510k::CT_SEVEN: v = {bombOf(7, same), PlayEffect::Bomb}; break;
        case QX510k::CT_EIGHT_WILD:
        case QX510k::CT_EIGHT: v = {bombOf(8, same), PlayEffect::Bomb}; break;
        case QX510k::CT_510K_MIXED:
        case QX510k::CT_HS_510K_MIXED: v = {S::bombPath("510K"), PlayEffect::Bomb510K}; break;
        case QX510k::CT_510K_PURE:
        case QX510k::CT_HS_510K_PURE:
            // The suit stays in the high nibble, so a last card of 0x35 gives 510K_48, not 510K_3.
            v = {S::bombPath("510K_" + std::to_string(cards.back() & 0xF0)), PlayEffect::Bomb510K};
            break;
        case QX510k::CT_TWO_JOKER:
        case QX510k::CT_THREE_JOKER:
        case QX510k::CT_FOUR_JOKER:
        case QX510k::CT_HS_TWO_JOKER:
        case QX510k::CT_HS_THREE_JOKER:
        case QX510k::CT_HS_FOUR_JOKER: v = {S::kingBombPath(), PlayEffect::BombKing}; break;
        default: break;
        }
        return v;
    }
    // Dagong: the highest reading, or the declared type where the cards read as a link or a pure 510K.
    uint8_t t = type;
    // A declared value outside 1 to 12 is ignored and the type from the rules stays. A play read
    // as a plain pair or triple keeps its type whatever was declared.
    if ((t == DaGong::CT_DOUBLE_LINK || t == DaGong::CT_THREE_LINK || t == DaGong::CT_510K_PURE) && declared >= 1 && declared <= 12)
        t = declared;
    switch (t) {
    case DaGong::CT_SINGLE: v.sound = S::singlePath(face); break;
    case DaGong::CT_DOUBLE: v.sound = S::pairPath(cards.size() > 1 ? cards[1] & 0x0F : face); break;
    case DaGong::CT_THREE: v.sound = S::triplePath(cards.size() > 2 ? cards[2] & 0x0F : face); break;
    case DaGong::CT_DOUBLE_LINK: v = {S::pairStraightPath(1, answers), PlayEffect::Liandui}; break;
    case DaGong::CT_THREE_LINK: v = {S::straightPath(1, answers), PlayEffect::Feiji}; break;
    case DaGong::CT_510K_MIXED: v = {S::bombPath("510K"), PlayEffect::Bomb510K}; break;
    case DaGong::CT_510K_PURE:
        v = {S::bombPath("510K_" + std::to_string(Set510KColor(t, cards, uint8_t(cards.back() & 0xF0)))), PlayEffect::Bomb510K};
        break;
    case DaGong::CT_BOMB_4:
    case DaGong::CT_BOMB_5:
    case DaGong::CT_BOMB_6:
    case DaGong::CT_BOMB_7:
    // The clip number comes from the type code, not from the card count: a code of 12 gives
    // bomb_8. Renumbering the bomb types would change the clip.
    case DaGong::CT_BOMB_8: v = {same ? S::randBombPath() : S::bombPath("bomb_" + std::to_string(t - 4)), PlayEffect::Bomb}; break;
    default: break;
    }
    return v;
}

}  // namespace K510
