/*
 * Streams a recorded hand in both directions and plays it back step by step. Each StreamValue
 * handles reading and writing with the same field order, so moving a line changes the format.
 * Start() reads and trims a record, then Restart() rebuilds the table from the start hands. Each
 * Next() applies one step to hands_, plays_ and passed_, and last_ points into record_.steps, so
 * the steps must not be altered during playback.
 */
#include "games/poker/doudizhu/DDZGameRecord.h"

#include "games/poker/RecordFields.h"

#include <algorithm>

namespace DDZ {
namespace {

using PokerRecord::bytes;
using PokerRecord::field;
using PokerRecord::text;

constexpr std::size_t kMostCards = 20;

void cut(std::vector<uint8_t>& v)
{
    if (v.size() > kMostCards) v.resize(kMostCards);
}

}  // namespace

void DDZGameRecordPlayer::StreamValue(datastream& s, bool write)
{
    field(s, write, userId);
    text(s, write, first);
    text(s, write, name);
    bytes(s, write, hand);
}

void DDZRecordOperateResult::StreamValue(datastream& s, bool write)
{
    field(s, write, kind);
    field(s, write, count);
    field(s, write, spare);
    field(s, write, playChair);
    field(s, write, type);
    field(s, write, spare2);
    field(s, write, passChair);
    bytes(s, write, cards);
    bytes(s, write, shown);
}

void DDZGameRecord::StreamValue(datastream& s, bool write)
{
    if (write) {
        records::WriteRecordList(s, players);
        records::WriteRecordList(s, steps);
    } else {
        players.clear();
        steps.clear();
        records::ReadRecordList(s, players);
        records::ReadRecordList(s, steps);
    }
    field(s, write, spareA);
    field(s, write, spareB);
    field(s, write, spareC);
    field(s, write, landlord);
    field(s, write, wild);
}

bool DDZReplay::Start(datastream& stream, uint32_t viewer)
{
    // Reading into a local record leaves a replay already loaded untouched when the player count
    // is wrong.
    DDZGameRecord r;
    r.StreamValue(stream, false);
    if (r.players.size() != static_cast<std::size_t>(kSeats)) return false;
    r.landlord = CheckedChair(r.landlord);
    for (auto& p : r.players) cut(p.hand);
    for (auto& st : r.steps) {
        cut(st.cards);
        cut(st.shown);
    }
    record_ = std::move(r);
    viewerChair_ = 0;
    for (uint16_t c = 0; c < kSeats; ++c)
        if (viewer != 0 && record_.players[c].userId == viewer) viewerChair_ = c;
    // Also drops last_, which would otherwise still point into the steps of the replaced record.
    Restart();
    return true;
}

void DDZReplay::Restart()
{
    record_.stepIndex = 0;
    last_ = nullptr;
    passesInRow_ = 0;
    plays_ = {};
    passed_ = {};
    for (uint16_t c = 0; c < kSeats; ++c) {
        hands_[c].clear();
        // Zero bytes are empty slots and do not become cards.
        for (uint8_t card : record_.players[c].hand)
            if (card) hands_[c].push_back(card);
    }
}

int DDZReplay::viewOfChair(uint16_t chair) const
{
    if (chair >= kSeats) return -1;
    // With viewer chair 1, chairs 1, 0 and 2 map to views 0, 1 and 2. The mapping is its own
    // inverse, so chairOfView() uses the same formula.
    return (viewerChair_ + kSeats - chair) % kSeats;
}

uint16_t DDZReplay::chairOfView(int view) const
{
    if (view < 0 || view >= kSeats) return kNoChair;
    return static_cast<uint16_t>((viewerChair_ + kSeats - view) % kSeats);
}

bool DDZReplay::Next()
{
    while (!ended()) {
        const DDZRecordOperateResult& st = record_.steps[static_cast<std::size_t>(record_.stepIndex)];
        // Advancing before the checks keeps a step that cannot be performed from looping forever.
        ++record_.stepIndex;
        if (st.kind == 1 && st.playChair < kSeats && !st.cards.empty()) {
            const uint16_t c = st.playChair;
            // Each played byte removes one matching card; a card missing from the hand is ignored,
            // yet still appears in the play.
            for (uint8_t card : st.cards) {
                auto it = std::find(hands_[c].begin(), hands_[c].end(), card);
                if (it != hands_[c].end()) hands_[c].erase(it);
            }
            plays_[c] = {st.cards, st.shown.empty() ? st.cards : st.shown, st.type};
            passed_[c] = false;
            passesInRow_ = 0;
            // The seat after the player is about to act, so its old play or pass goes: after chair
            // 2 that is chair 0.
            const uint16_t next = static_cast<uint16_t>((c + 1) % kSeats);
            plays_[next] = {};
            passed_[next] = false;
            last_ = &st;
            return true;
        }
        if (st.kind == 2 && st.passChair < kSeats) {
            const uint16_t c = st.passChair;
            plays_[c] = {};
            passed_[c] = true;
            // Two passes in a row: the table clears for a new lead.
            if (++passesInRow_ == 2) {
                // This wipes the second pass's own mark too, leaving that pass visible only
                // through lastStep().
                plays_ = {};
                passed_ = {};
                passesInRow_ = 0;
            } else {
                const uint16_t next = static_cast<uint16_t>((c + 1) % kSeats);
                plays_[next] = {};
                passed_[next] = false;
            }
            last_ = &st;
            return true;
        }
    }
    return false;
}

int DDZReplay::percent() const
{
    if (record_.steps.empty()) return 100;
    // Skipped steps count as done, and the result rounds down: 1 of 3 gives 33.
    return static_cast<int>(static_cast<std::size_t>(record_.stepIndex) * 100 / record_.steps.size());
}

}  // namespace DDZ
