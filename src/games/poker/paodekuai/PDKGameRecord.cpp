/*
 * Streams a recorded three-seat hand in a fixed field order and plays it back step by step. Start
 * reads and checks the record, then Restart deals the opening hands; each Next call applies one
 * usable step to the hands, the shown plays and the pass marks. The step index drives both the end
 * test and the percentage.
 */
#include "games/poker/paodekuai/PDKGameRecord.h"

#include "games/poker/RecordFields.h"

#include <algorithm>

namespace PDK {
namespace {

using PokerRecord::bytes;
using PokerRecord::field;
using PokerRecord::text;

// Zero bytes count toward the limit here, because Restart drops them only later.
void cut(std::vector<uint8_t>& v)
{
    if (v.size() > kMaxCards) v.resize(kMaxCards);
}

}  // namespace

void PDKGameRecordPlayer::StreamValue(datastream& s, bool write)
{
    field(s, write, userId);
    text(s, write, nickname);
    text(s, write, headUrl);
    bytes(s, write, cards);
}

void PDKRecordOperateResult::StreamValue(datastream& s, bool write)
{
    field(s, write, kind);
    field(s, write, count);
    field(s, write, spare);
    field(s, write, playChair);
    field(s, write, type);
    field(s, write, spare2);
    field(s, write, passChair);
    bytes(s, write, cards);
}

void PDKGameRecord::StreamValue(datastream& s, bool write)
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
    field(s, write, rule);
    field(s, write, spareC);
    field(s, write, spareD);
}

bool PDKReplay::Start(datastream& stream, uint32_t viewer)
{
    PDKGameRecord r;
    r.StreamValue(stream, false);
    // Leaving here keeps the earlier record and playback state, since only the local record has
    // been filled.
    if (r.players.size() != static_cast<std::size_t>(kSeats)) return false;
    for (auto& p : r.players) cut(p.cards);
    for (auto& st : r.steps) cut(st.cards);
    record_ = std::move(r);
    viewerChair_ = 0;
    for (uint16_t c = 0; c < kSeats; ++c)
        if (viewer != 0 && record_.players[c].userId == viewer) viewerChair_ = c;
    // Needed after the record is replaced: the last-step pointer refers into its step list and
    // must be reset.
    Restart();
    return true;
}

void PDKReplay::Restart()
{
    record_.stepIndex = 0;
    last_ = nullptr;
    lastType_ = 0;
    passesInRow_ = 0;
    plays_ = {};
    passed_ = {};
    for (uint16_t c = 0; c < kSeats; ++c) {
        hands_[c].clear();
        for (uint8_t card : record_.players[c].cards)
            if (card) hands_[c].push_back(card);
        hands_[c] = Sorted(hands_[c]);
    }
}

// Views run against chair order: with the viewer in chair 1, chair 1 is view 0, chair 0 is view 1
// and chair 2 is view 2. Adding the seat count keeps the difference from going negative.
int PDKReplay::viewOfChair(uint16_t chair) const
{
    if (chair >= kSeats) return -1;
    return (viewerChair_ + kSeats - chair) % kSeats;
}

uint16_t PDKReplay::chairOfView(int view) const
{
    if (view < 0 || view >= kSeats) return kNoChair;
    return static_cast<uint16_t>((viewerChair_ + kSeats - view) % kSeats);
}

bool PDKReplay::Next()
{
    while (!ended()) {
        const PDKRecordOperateResult& st = record_.steps[static_cast<std::size_t>(record_.stepIndex)];
        ++record_.stepIndex;
        if (st.kind == 1 && st.playChair < kSeats && !st.cards.empty()) {
            const uint16_t c = st.playChair;
            Cards played;
            for (uint8_t card : st.cards) {
                if (!card) continue;
                played.push_back(card);
                // One matching card leaves the hand per played card; a card not found there is
                // still shown as played.
                auto it = std::find(hands_[c].begin(), hands_[c].end(), card);
                if (it != hands_[c].end()) hands_[c].erase(it);
            }
            played = Sorted(played);
            // The last argument is the hand size before the play, as the cards are already
            // removed: five played with eleven left gives 16.
            lastType_ = st.type == PDKGameLogic::CT_THREE_LINE_TAKE
                            ? st.type
                            : logic_.GetCardType(played.data(), played.size(), hands_[c].size() + played.size());
            plays_[c] = {played, lastType_};
            passed_[c] = false;
            passesInRow_ = 0;
            // The next seat is about to act, so its old play and pass mark are cleared.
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
            // If chair 0 plays and chairs 1 and 2 pass, the second pass empties the whole table,
            // its own mark included.
            if (++passesInRow_ == 2) {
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

// Skipped steps count too, and the division rounds down: 3 of 8 steps gives 37.
int PDKReplay::percent() const
{
    if (record_.steps.empty()) return 100;
    return static_cast<int>(static_cast<std::size_t>(record_.stepIndex) * 100 / record_.steps.size());
}

}  // namespace PDK
