#include "games/gandengyan/table/GDYReplay.h"

#include "kit/records/datastream.h"

#include <algorithm>

namespace WBGDY {
namespace {

// A byte list: a signed length, then that many bytes; nullopt when the length is negative, longer
// than max or longer than what remains.
std::optional<Cards> List(datastream& s, std::size_t max)
{
    int32_t n = -1;
    s.pop(n);
    if (s.failed() || n < 0 || static_cast<std::size_t>(n) > max || static_cast<std::size_t>(n) > s.remaining())
        return std::nullopt;
    Cards out(static_cast<std::size_t>(n));
    if (n > 0) s.popValue(out.data(), static_cast<unsigned>(n));
    if (s.failed()) return std::nullopt;
    return out;
}

// The fields of one step before its lists.
constexpr std::size_t kStepFields = 17, kStepLists = 16;

}  // namespace

std::optional<ReplayRecord> ReadReplay(datastream& s)
{
    ReplayRecord r;
    int32_t players = 0;
    s.pop(players);
    if (s.failed() || players < 1 || players > kSeats) return std::nullopt;
    for (int32_t i = 0; i < players; ++i) {
        ReplayPlayer p;
        s.pop(p.userId);
        s.popValue(p.nickname);
        s.popValue(p.head);
        auto hand = List(s, kMaxCards);
        if (!hand || s.failed()) return std::nullopt;
        p.hand = *hand;
        r.players.push_back(std::move(p));
    }
    int32_t steps = -1;
    s.pop(steps);
    if (s.failed() || steps < 0 || static_cast<std::size_t>(steps) > s.remaining() / (kStepFields + kStepLists))
        return std::nullopt;
    const auto n = static_cast<uint16_t>(players);
    for (int32_t i = 0; i < steps; ++i) {
        ReplayStep st;
        uint8_t count = 0, unused = 0;
        s.pop(st.kind).pop(count).pop(st.next).pop(st.player).pop(st.multiple).pop(st.type).pop(unused);
        s.pop(st.passer).pop(st.deckLeft).pop(unused).pop(st.drawnCount);
        auto cards = List(s, kMaxCards);
        auto values = cards ? List(s, kMaxCards) : std::nullopt;
        auto counts = values ? List(s, kSeats) : std::nullopt;
        auto hand = counts ? List(s, kMaxCards) : std::nullopt;
        if (!hand || s.failed()) return std::nullopt;
        st.cards = *cards;
        st.values = *values;
        st.counts = *counts;
        st.hand = *hand;
        if (st.values.size() > st.cards.size()) st.values.resize(st.cards.size());
        // The chair a step acts on must be a player's; the next to act may be nobody.
        if (st.kind == 1 && st.player >= n) return std::nullopt;
        if (st.kind == 2 && st.passer >= n) return std::nullopt;
        if (st.kind == 3 && st.drawnCount > 0 && st.next >= n) return std::nullopt;
        if (st.next >= n) st.next = kNoChair;
        r.steps.push_back(std::move(st));
    }
    uint32_t a = 0, b = 0;
    // A short trailer leaves its fields as they start: the hand plays back all the same.
    s.pop(a).pop(b).pop(r.rule).pop(r.first);
    if (r.first >= n) r.first = kNoChair;
    return r;
}

int ReplayViewer(const ReplayRecord& r, uint32_t userId)
{
    for (std::size_t i = 0; i < r.players.size(); ++i)
        if (r.players[i].userId == userId) return static_cast<int>(i);
    return -1;
}

bool ReplaySpeed::Slower()
{
    tenths_ = std::min(tenths_ + kStep, kSlowest);
    return true;
}

bool ReplaySpeed::Faster()
{
    tenths_ -= kStep;
    if (tenths_ < kFastest) {
        tenths_ = kFastest;
        return false;
    }
    return true;
}

}  // namespace WBGDY
