/*
 * Reads a recorded hand from a byte stream and steps through it as table state. Start loads the
 * record, checks the number of players, sets up the rules and fills the hands; Next then applies
 * one step to the hands, played cards, pass marks, points and finish order, and moves the index.
 * Read and Write share one field order, which depends on the variant, so a change to one must be
 * made in the other.
 */
#include "games/510k/model/K510Replay.h"

#include <algorithm>

namespace K510 {
namespace {

// The least an entry can take: an id, two string lengths and a vector count; a step: its single
// bytes and two vector counts.
constexpr std::size_t kMinPlayerBytes = 16;
// Ten single bytes plus two 4-byte counts make 18. A typed step has two bytes where this one has
// the reserved byte, hence 19.
constexpr std::size_t kMin510KStep = 18;
constexpr std::size_t kMinDGStep = 19;

void ReadBytes(datastream& s, std::vector<uint8_t>& out)
{
    uint32_t k = 0;
    s.pop(k);
    // A count of 100 with 7 bytes left reads 7, so a bad count cannot force a large allocation.
    const std::size_t take = std::min<std::size_t>(k, s.remaining());
    out.resize(take);
    if (take) s.popValue(out.data(), unsigned(take));
}

void WriteBytes(datastream& s, const std::vector<uint8_t>& b)
{
    s.push(uint32_t(b.size()));
    if (!b.empty()) s.pushValue(b.data(), unsigned(b.size()));
}

}  // namespace

bool QX510KGameRecord::Read(datastream& s, const Variant& v)
{
    *this = {};
    int32_t n = 0;
    s.pop(n);
    for (int32_t i = 0; i < n && s.remaining() >= kMinPlayerBytes; ++i) {
        QX510KGameRecordPlayer p;
        s.pop(p.userId).popValue(p.nickname).popValue(p.headUrl);
        ReadBytes(s, p.hand);
        players.push_back(std::move(p));
    }
    const std::size_t minStep = v.typed ? kMinDGStep : kMin510KStep;
    int32_t m = 0;
    s.pop(m);
    for (int32_t i = 0; i < m && s.remaining() >= minStep; ++i) {
        QX510KRecordOperateResult r;
        s.pop(r.kind).pop(r.friendShown).pop(r.cardCount).pop(r.nextChair).pop(r.actChair);
        if (v.typed)
            s.pop(r.cardType).pop(r.turnScore);
        else
            s.pop(r.reserved);
        s.pop(r.cardsLeft);
        ReadBytes(s, r.cards);
        s.pop(r.newTurn).pop(r.passChair).pop(r.takeChair);
        ReadBytes(s, r.points);
        steps.push_back(std::move(r));
    }
    s.pop(spare1).pop(spare2).pop(logo).pop(spare3).pop(alone).pop(friendCard);
    if (v.game == Game::DaGong3R) s.pop(spare4);
    // Where the rule word is not in the stream, it stays 0 from the reset at the top.
    if (v.game != Game::DaGong) s.pop(ruleWord);
    return true;
}

void QX510KGameRecord::Write(datastream& s, const Variant& v) const
{
    s.push(int32_t(players.size()));
    for (const auto& p : players) {
        s.push(p.userId).pushValue(p.nickname).pushValue(p.headUrl);
        WriteBytes(s, p.hand);
    }
    s.push(int32_t(steps.size()));
    for (const auto& r : steps) {
        s.push(r.kind).push(r.friendShown).push(r.cardCount).push(r.nextChair).push(r.actChair);
        if (v.typed)
            s.push(r.cardType).push(r.turnScore);
        else
            s.push(r.reserved);
        s.push(r.cardsLeft);
        WriteBytes(s, r.cards);
        s.push(r.newTurn).push(r.passChair).push(r.takeChair);
        WriteBytes(s, r.points);
    }
    s.push(spare1).push(spare2).push(logo).push(spare3).push(alone).push(friendCard);
    if (v.game == Game::DaGong3R) s.push(spare4);
    if (v.game != Game::DaGong) s.push(ruleWord);
}

bool K510Replay::Start(datastream& stream, uint32_t viewerUserId)
{
    rec_.Read(stream, v_);
    index_ = 0;
    friendChair_ = banker_ = kNobody;
    finish_.clear();
    turnScore_ = 0;
    if (int(rec_.players.size()) != v_.seats) return false;
    rules_ = PlayRules(v_, rec_.ruleWord);
    // A user who is not among the players watches from chair 0.
    viewer_ = 0;
    for (int i = 0; i < v_.seats; ++i)
        if (rec_.players[i].userId == viewerUserId) viewer_ = uint16_t(i);
    for (int c = 0; c < v_.seats; ++c) {
        hands_[c].clear();
        const auto& h = rec_.players[c].hand;
        for (std::size_t i = 0; i < h.size() && i < std::size_t(v_.cards); ++i)
            if (IsCard(h[i])) hands_[c].push_back(h[i]);
        played_[c].clear();
        passed_[c] = false;
        grasped_[c] = 0;
        shownCount_[c] = v_.game == Game::DaGong3R ? int(hands_[c].size()) : v_.DealtUnder(rec_.ruleWord);
    }
    return true;
}

int K510Replay::percentage() const
{
    // Rounds down, so 3 of 8 steps give 37. A record without steps counts as finished.
    return rec_.steps.empty() ? 100 : int(index_ * 100 / int(rec_.steps.size()));
}

bool K510Replay::Next()
{
    if (index_ >= int(rec_.steps.size())) return false;
    const auto& s = rec_.steps[index_];
    // The index is not moved, so further calls stop at the same step.
    if (s.kind == 0) return false;
    if (index_ == 0 && chair(s.actChair)) banker_ = s.actChair;
    if (s.friendShown && friendChair_ == kNobody && chair(s.actChair)) friendChair_ = s.actChair;
    if (s.kind == 2) {
        // A new turn clears the whole table, and the taker's points replace the old figure instead
        // of adding to it.
        if (s.newTurn) {
            for (int c = 0; c < v_.seats; ++c) {
                passed_[c] = false;
                played_[c].clear();
            }
            // The taker's points, when the vector has an entry for it.
            if (chair(s.takeChair) && s.takeChair < s.points.size()) grasped_[s.takeChair] = s.points[s.takeChair];
        } else {
            if (chair(s.nextChair)) {
                passed_[s.nextChair] = false;
                played_[s.nextChair].clear();
            }
            if (chair(s.passChair)) passed_[s.passChair] = true;
        }
    } else if (s.kind == 1) {
        // Cleared before the actor's cards are set, so if both fields name the same chair the new
        // play remains.
        if (chair(s.nextChair)) {
            passed_[s.nextChair] = false;
            played_[s.nextChair].clear();
        }
        if (chair(s.actChair)) {
            Cards cards;
            // Takes the smallest of the stated count, the cards present and the variant's limit,
            // so the loop stays inside the vector.
            const int n = std::min<int>({int(s.cardCount), int(s.cards.size()), v_.cards});
            for (int i = 0; i < n; ++i)
                if (IsCard(s.cards[i])) cards.push_back(s.cards[i]);
            Cards& h = hands_[s.actChair];
            // Erases one copy per card played, since two decks can put equal cards in one hand. A
            // card the hand lacks is skipped here but still shown as played.
            for (uint8_t c : cards)
                if (auto it = std::find(h.begin(), h.end(), c); it != h.end()) h.erase(it);
            played_[s.actChair] = cards;
            shownCount_[s.actChair] = std::min<int>(s.cardsLeft, v_.cards);
            // A chair enters the order once, even if a later step reports zero cards again.
            if (s.cardsLeft == 0 && std::find(finish_.begin(), finish_.end(), s.actChair) == finish_.end())
                finish_.push_back(s.actChair);
        }
    }
    if (v_.game == Game::DaGong3R) turnScore_ = s.turnScore;
    ++index_;
    return true;
}

}  // namespace K510
