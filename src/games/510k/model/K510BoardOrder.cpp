/*
 * Orders a hand for display and computes where each card sits. A game variant and sort mode select
 * a BoardOrder, SortBoard rearranges the card vector in place by it, and LayoutBoard then works
 * from the count alone, so spot i belongs to card i of the sorted vector. Nothing is kept between
 * calls.
 */
#include "games/510k/model/K510BoardOrder.h"

#include <algorithm>
#include <array>

namespace K510 {
namespace {

int face(uint8_t c) { return c & 0x0F; }
int suit(uint8_t c) { return c >> 4; }

// Ace and 2 have faces 1 and 2, so they are lifted to 17 and 18, above the king's 13 and below the
// jokers.
int plainKey(uint8_t c)
{
    if (c == 0x4F) return 20;
    if (c == 0x4E) return 19;
    const int f = face(c);
    return f == 1 ? 17 : f == 2 ? 18 : f;
}

// Smaller comes first.
int order510KRank(uint8_t c)
{
    if (c == 0x4F) return 3;
    if (c == 0x4E) return 4;
    switch (face(c)) {
    case 13: return 0;
    case 10: return 1;
    case 5: return 2;
    case 2: return 5;
    case 1: return 6;
    default: return 7 + (12 - face(c));  // Q 7 ... 3 16
    }
}

bool isScoring(uint8_t c) { return IsCard(c) && !IsJoker(c) && (face(c) == 5 || face(c) == 10 || face(c) == 13); }

void plain(std::vector<uint8_t>& cards)
{
    std::stable_sort(cards.begin(), cards.end(), [](uint8_t a, uint8_t b) {
        if (plainKey(a) != plainKey(b)) return plainKey(a) > plainKey(b);
        return suit(a) > suit(b);
    });
}

// Pulls complete K-10-5 sets to the front, same-suit sets before mixed ones, and sorts the
// leftovers plainly. For example 3D 3A 35 2D 1A 05 gives the suit 3 set, then 2D 1A 05 as a mixed
// one.
void group510K(std::vector<uint8_t>& cards)
{
    std::vector<uint8_t> rest = cards, front;
    auto take = [&](auto pred) -> bool {
        auto it = std::find_if(rest.begin(), rest.end(), pred);
        if (it == rest.end()) return false;
        front.push_back(*it);
        rest.erase(it);
        return true;
    };
    auto has = [&](int s, int f) {
        return std::any_of(rest.begin(), rest.end(), [&](uint8_t c) { return !IsJoker(c) && suit(c) == s && face(c) == f; });
    };
    // Two passes, because two decks can hold the same suited set twice. All three faces are
    // checked before any is taken, so an incomplete set stays whole in rest.
    for (int pass = 0; pass < 2; ++pass)
        for (int s = 3; s >= 0; --s)
            if (has(s, 5) && has(s, 10) && has(s, 13))
                for (int f : {13, 10, 5}) take([&](uint8_t c) { return !IsJoker(c) && suit(c) == s && face(c) == f; });
    // Two decks hold eight cards of a face, which bounds the mixed sets. Each take picks the first
    // match left, so the suits chosen depend on the incoming order.
    for (int mixed = 0; mixed < 8; ++mixed) {
        auto ofFace = [&](int f) { return std::any_of(rest.begin(), rest.end(), [&](uint8_t c) { return !IsJoker(c) && face(c) == f; }); };
        if (!ofFace(13) || !ofFace(10) || !ofFace(5)) break;
        for (int f : {13, 10, 5}) take([&](uint8_t c) { return !IsJoker(c) && face(c) == f; });
    }
    plain(rest);
    front.insert(front.end(), rest.begin(), rest.end());
    cards = std::move(front);
}

}  // namespace

BoardOrder OrderOfSortMode(const Variant& v, int sortMode)
{
    // The same mode number means different orders per game: 1 is Plain for the first two but
    // Order510K for DaGong3R.
    switch (v.game) {
    case Game::QX510K: return sortMode == 1 ? BoardOrder::Plain : sortMode == 2 ? BoardOrder::Group510K : BoardOrder::Order510K;
    case Game::DaGong: return sortMode == 1 ? BoardOrder::Plain : BoardOrder::Order510K;
    case Game::DaGong3R: return sortMode == 1 ? BoardOrder::Order510K : BoardOrder::Plain;
    }
    return BoardOrder::Plain;
}

void SortBoard(const Variant& v, std::vector<uint8_t>& cards, BoardOrder order)
{
    switch (order) {
    case BoardOrder::Plain: plain(cards); break;
    case BoardOrder::Group510K: group510K(cards); break;
    case BoardOrder::Order510K:
        if (v.game == Game::QX510K) {
            std::stable_sort(cards.begin(), cards.end(), [](uint8_t a, uint8_t b) {
                if (order510KRank(a) != order510KRank(b)) return order510KRank(a) < order510KRank(b);
                return suit(a) > suit(b);
            });
        } else {
            // The scoring cards in the order they were held, then the others by rank.
            std::vector<uint8_t> scoring, other;
            for (uint8_t c : cards) (isScoring(c) ? scoring : other).push_back(c);
            plain(other);
            scoring.insert(scoring.end(), other.begin(), other.end());
            cards = std::move(scoring);
        }
        break;
    }
}

BoardLayout LayoutBoard(const Variant& v, int count, float cardWidth)
{
    BoardLayout out;
    // Leaving here on an empty hand also keeps main above zero for the division below.
    if (count <= 0) return out;
    const bool three = v.game == Game::DaGong3R;
    const float base = three ? 35.0f : 44.0f;
    const int fit = three ? 34 : 27;
    const int main = std::min(count, fit);
    const int upper = count - main;
    // This equals base * fit / main, capped at 60: with base 44, 27 cards sit 44 apart, 20 cards
    // 59.4, and 19 or fewer 60.
    out.spacing = std::min(60.0f, base + float(fit - main) * base / float(main));
    if (three && count > fit) out.spacing = base;
    const float s = out.spacing;
    out.width = float(main - 1) * s + cardWidth;
    out.spots.resize(std::size_t(count));
    auto place = [&](int first, int n, float y, float raise) {
        // An even row has no middle card, so it shifts half a step: four cards land at -1.5, -0.5,
        // 0.5 and 1.5 spacings.
        const float mid = (n % 2) ? 0.0f : s / 2;
        for (int i = 0; i < n; ++i) out.spots[std::size_t(first + i)] = {mid + float(i - n / 2) * s, y, raise};
    };
    // The upper row holds the cards beyond the main row's 34, centred above it.
    if (upper > 0) place(0, upper, 80.0f, 110.0f - 80.0f);
    // The main row starts at index upper because the first cards went to the upper row; 40 cards
    // split into 6 and 34.
    place(upper, main, 0.0f, 30.0f);
    return out;
}

}  // namespace K510
