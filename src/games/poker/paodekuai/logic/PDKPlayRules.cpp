/*
 * Decides whether a play is taken and lists the plays that would be. Check is the single gate: it
 * confirms the cards are held, has PDKGameLogic type them, applies the room's rules and ends with
 * Beats, which compares the play with the turn. Answers collects candidates from the searches and
 * passes each one through Check, so it never offers a play that Check refuses. Nothing here keeps
 * state between calls.
 */
#include "games/poker/paodekuai/logic/PDKPlayRules.h"

#include <algorithm>

namespace PDK {
namespace {

std::uint8_t Value(std::uint8_t c) { return PDKGameLogic::GetCardLogicValue(c); }

// The value held most often (the four of a four with three), highest first among equals.
std::uint8_t MainValue(const PDKCards& cards)
{
    std::uint8_t count[16] = {};
    for (std::uint8_t c : cards) ++count[c & 0x0F];
    std::uint8_t best = 0;
    // Counting down with a strict comparison lets the higher value win a tie. For 9-9-9-4-4-4-4,
    // best becomes 9 with three cards, then 4 with four, so 4 is returned.
    for (std::uint8_t v = 15; v >= 3; --v)
        if (count[v] > count[best]) best = v;
    return best;
}

}  // namespace

PDKCards Deck()
{
    PDKCards d;
    for (std::uint8_t f = 3; f <= 13; ++f)
        for (std::uint8_t c = 0; c < 4; ++c) d.push_back(static_cast<std::uint8_t>(c << 4 | f));
    for (std::uint8_t c = 0; c < 3; ++c) d.push_back(static_cast<std::uint8_t>(c << 4 | 14));
    d.push_back(0x0F);
    return d;
}

PDKCards Sorted(PDKCards cards)
{
    PDKGameLogic logic;
    if (!cards.empty()) logic.SortCardList(cards.data(), cards.size());
    return cards;
}

bool Beats(const PDKCards& turnIn, std::uint8_t turnType, const PDKCards& playIn, std::uint8_t playType)
{
    if (turnIn.empty()) return playType != 0;
    if (playType == 0 || playIn.empty()) return false;
    const PDKCards turn = Sorted(turnIn), play = Sorted(playIn);
    PDKGameLogic logic;
    // A bomb beats any other type, so this comes before the test for equal types; bomb against
    // bomb goes on to MainValue.
    if (playType == PDKGameLogic::CT_BOMB_CARD && turnType != PDKGameLogic::CT_BOMB_CARD) return true;
    if (playType != turnType) return false;
    switch (playType) {
    case PDKGameLogic::CT_SINGLE:
    case PDKGameLogic::CT_DOUBLE_LINE:
        return play.size() == turn.size() && Value(play[0]) > Value(turn[0]);
    case PDKGameLogic::CT_SINGLE_LINE: {
        // isBigShunzi sorts its first argument in place, and turn is const, so it gets a copy.
        PDKCards first = turn;
        return logic.isBigShunzi(first.data(), first.size(), play.data(), play.size());
    }
    case PDKGameLogic::CT_THREE_LINE_TAKE: return logic.ThreeBigOther(turn.data(), turn.size(), play.data(), play.size());
    case PDKGameLogic::CT_FOUR_TAKE_THREE:
    case PDKGameLogic::CT_BOMB_CARD: return MainValue(play) > MainValue(turn);
    default: return false;
    }
}

PlayCheck Check(const PDKGameLogic& logic, const PlayContext& ctx, const PDKCards& playIn, std::uint8_t* typeOut)
{
    if (typeOut) *typeOut = 0;
    if (!ctx.hand || playIn.empty() || playIn.size() > PDKGameLogic::kMaxCount) return PlayCheck::NoType;
    // Each played card is struck from a copy of the hand, so naming a card twice needs two of it
    // in the hand.
    PDKCards rest = *ctx.hand;
    for (std::uint8_t c : playIn) {
        auto it = std::find(rest.begin(), rest.end(), c);
        if (it == rest.end()) return PlayCheck::NotHeld;
        rest.erase(it);
    }
    const PDKCards play = Sorted(playIn);
    // The hand size passed is the one before the play, which the three-based types depend on.
    const std::uint8_t type = logic.GetCardType(play.data(), play.size(), ctx.hand->size());
    if (type == 0) return PlayCheck::NoType;
    if (type == PDKGameLogic::CT_FOUR_TAKE_THREE && !FourWithThree(ctx.rule)) return PlayCheck::NotAllowed;
    if (ctx.firstPlay && std::find(play.begin(), play.end(), kFirstCard) == play.end()) return PlayCheck::NoFirstCard;
    if (ctx.nextHasOne && type == PDKGameLogic::CT_SINGLE) {
        std::uint8_t highest = 0;
        for (std::uint8_t c : *ctx.hand) highest = std::max(highest, Value(c));
        // Values are compared, not bytes, so any colour of the highest value will do.
        if (Value(play[0]) != highest) return PlayCheck::NotHighest;
    }
    if (!Beats(ctx.turn, ctx.turnType, play, type)) return PlayCheck::DoesNotBeat;
    if (typeOut) *typeOut = type;
    return PlayCheck::Ok;
}

std::vector<PDKCards> Answers(const PDKGameLogic& logic, const PlayContext& ctx)
{
    std::vector<PDKCards> out;
    if (!ctx.hand || ctx.hand->empty()) return out;
    const PDKCards hand = Sorted(*ctx.hand);
    // Drops empty candidates and repeats of the same cards, then keeps what Check accepts; the
    // order of the calls is the order of the hints.
    auto take = [&](const PDKCards& p) {
        if (p.empty() || std::find(out.begin(), out.end(), p) != out.end()) return;
        if (Check(logic, ctx, p) == PlayCheck::Ok) out.push_back(p);
    };
    if (ctx.turn.empty()) {
        // A lead: the whole hand when it goes at once, the hosted lead, then every single and
        // every group of one value, lowest first; the highest single when the next holds one.
        take(hand);
        tagOutCardResult r{};
        if (logic.SearchMaxLongCard(hand.data(), hand.size(), r, true, true)) take(PDKCards(r.cbCards, r.cbCards + r.cbCount));
        // The hand is sorted highest first, so walking it backwards offers the lowest cards first.
        for (std::size_t i = hand.size(); i-- > 0;) {
            take({hand[i]});
            PDKCards same;
            for (std::uint8_t c : hand)
                if ((c & 0x0F) == (hand[i] & 0x0F)) same.push_back(c);
            take(same);
        }
        take({hand.front()});
        return out;
    }
    const PDKCards turn = Sorted(ctx.turn);
    std::vector<tagOutCardResult> list;
    logic.SearchAllOutCard(hand.data(), hand.size(), turn.data(), turn.size(), ctx.turnType, list);
    // A listing that keeps going is cut: no hand has this many answers.
    if (list.size() > 64) list.resize(64);
    for (const auto& r : list) take(PDKCards(r.cbCards, r.cbCards + std::min<std::size_t>(r.cbCount, 16)));
    // While the next player holds one card, Check refuses singles below the top value, so the top
    // card is offered explicitly.
    if (ctx.nextHasOne && ctx.turnType == PDKGameLogic::CT_SINGLE) take({hand.front()});
    return out;
}

}  // namespace PDK
