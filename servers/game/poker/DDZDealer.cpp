/*
 * Runs one three-player hand as a state machine: deal() shuffles and hands out cards, OnClient
 * takes a bid, play or pass from the chair in current_, and endHand scores the result. Both ways
 * of bidding meet in decideLandlord or, when nobody wants the hand, go back to deal(). Each step
 * queues its records through send(), and the host collects them with Take(). RobotMove only
 * proposes a command, which must still go through OnClient to take effect. Start has to come
 * first, since until then current_ names no chair and commands are refused.
 */
#include "servers/game/poker/DDZDealer.h"

#include "servers/core/Fields.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace standin::ddz {
namespace {

using TestGame::BYTE;

using Record = standin::FieldWriter;

// Rests on the order of the type numbers: whatever is numbered from CT_BOMB_SOFT up doubles the
// multiple in OnClient.
bool IsBomb(uint8_t type) { return type >= TestGame::CT_BOMB_SOFT; }

}  // namespace

DDZDealer::DDZDealer(uint32_t ruleWord, uint64_t seed) : rule_(ruleWord), rng_(seed)
{
    logic_.SetHardBomb((rule_ & 0x10) != 0);
    callRob_ = (rule_ & kCallRobRule) != 0;
    // The lowest of the three bits wins if several are set. 0 means no cap, which OnClient tests
    // for before it compares the bomb count.
    cap_ = (rule_ & 0x20) ? 3 : (rule_ & 0x40) ? 4 : (rule_ & 0x80) ? 5 : 0;
}

// Swapping leaves out_ empty, so a record is handed over once and in the order it was queued.
std::vector<Outgoing> DDZDealer::Take()
{
    std::vector<Outgoing> out;
    out.swap(out_);
    return out;
}

void DDZDealer::SetRoomTotals(const std::vector<double>& totals)
{
    // Missing and non-finite totals become 0, and the clamp keeps llround within the range of
    // int64_t.
    for (std::size_t c = 0; c < 3; ++c) roomTotals_[c] = c < totals.size() && std::isfinite(totals[c]) ? int64_t(std::llround(std::clamp(totals[c], -1e15, 1e15))) : 0;
}

// Resets what lasts for the whole hand; deal() resets the rest, because it also runs again after a
// round without bids. The generator is not reseeded, so a new deal continues its sequence.
void DDZDealer::Start(uint16_t firstBidder, uint16_t handNumber)
{
    firstBidder_ = firstBidder % 3;
    handNumber_ = handNumber;
    scores_ = {};
    spring_ = 0;
    deals_ = 0;
    deal();
}

void DDZDealer::deal()
{
    ++deals_;
    std::vector<uint8_t> deck;
    // A card is colour in the high four bits and face in the low four: colour 2, face 13 gives
    // 0x2D. The 52 cards here and the two jokers below make 54.
    for (int colour = 0; colour < 4; ++colour)
        for (int face = 1; face <= 13; ++face) deck.push_back(uint8_t(colour << 4 | face));
    deck.push_back(0x4E);
    deck.push_back(0x4F);
    std::shuffle(deck.begin(), deck.end(), rng_);
    for (int c = 0; c < 3; ++c) {
        // Chair 1, for example, gets deck positions 17 to 33; positions 51 to 53 are left for the
        // bottom.
        hands_[c].assign(deck.begin() + 17 * c, deck.begin() + 17 * (c + 1));
        logic_.SortCardList(hands_[c].data(), 17, 0);
    }
    std::copy(deck.begin() + 51, deck.end(), bottom_.begin());
    // A face from 1 to 13, or 0 without the rule. The logic is kept at 0 during the bidding and
    // learns the drawn face in decideLandlord.
    wild_ = (rule_ & 0x08) ? uint8_t(1 + rng_() % 13) : 0;
    logic_.SetLaiZiCard(0);
    bids_ = {255, 255, 255};
    bidsMade_ = 0;
    highest_ = 0;
    highestChair_ = kNobody;
    caller_ = lastRobber_ = kNobody;
    robQueue_.clear();
    callerAsked_ = false;
    landlord_ = kNobody;
    winner_ = kNobody;
    steps_.clear();
    current_ = firstBidder_;
    turnChair_ = kNobody;
    turnCards_.clear();
    turnShown_.clear();
    turnType_ = 0;
    passes_ = 0;
    multiple_ = 1;
    bombs_ = 0;
    playsBy_ = {};
    phase_ = Phase::Bidding;
    for (uint16_t c = 0; c < 3; ++c) {
        Record r(73);
        // Rows are 20 bytes apart, at 5, 25 and 45, because a hand can grow to 17 + 3 = 20 cards.
        r.u16(3, current_).row(5 + 20 * c, hands_[c], 20);  // only the receiver's own cards
        r.row(65, std::vector<uint8_t>(bottom_.begin(), bottom_.end()), 3).u8(68, wild_);
        send(c, 100, r.take());
    }
}

// Ends the bidding and opens the play. highestChair_ must name a real chair here, as it indexes
// hands_; callers get here only after a bid or a call.
void DDZDealer::decideLandlord()
{
    landlord_ = highestChair_;
    for (uint8_t c : bottom_) hands_[landlord_].push_back(c);
    logic_.SortCardList(hands_[landlord_].data(), uint8_t(hands_[landlord_].size()), 0);
    // Taken after the bottom cards are added, so the replay's start hands agree with the plays
    // that follow.
    startHands_ = hands_;
    logic_.SetLaiZiCard(wild_);
    current_ = landlord_;
    phase_ = Phase::Playing;
    Record r(16);
    r.u16(4, landlord_).u8(6, highest_).u16(7, current_).row(9, std::vector<uint8_t>(bottom_.begin(), bottom_.end()), 3);
    r.u32(12, uint32_t(multiple_));
    send(kAll, 102, r.take());
}

uint8_t DDZDealer::typeOfReading(const std::vector<uint8_t>& shown)
{
    // A substitute (colour 5) plays as a card of its face; the reading is then typed as real cards,
    // with the bombs told apart by how many wild cards they hold.
    std::vector<uint8_t> real;
    // Counts the wild cards in the reading, since the logic sees only real cards and cannot tell
    // the bombs apart.
    int substitutes = 0;
    for (uint8_t c : shown) {
        // 0x57, for example, becomes 0x07. Four sevens with one such card are a soft bomb, with
        // four such cards a CT_BOMB_LAIZI, and with none they keep the logic's own type.
        if (c >= 0x51 && c <= 0x5D) {
            real.push_back(uint8_t(c & 0x0F));
            ++substitutes;
        } else {
            real.push_back(c);
        }
    }
    const BYTE type = logic_.GetCardOnlyType(real.data(), uint8_t(real.size()));
    if (type == TestGame::CT_BOMB_CARD) {
        if (substitutes == 4) return TestGame::CT_BOMB_LAIZI;
        if (substitutes > 0) return TestGame::CT_BOMB_SOFT;
    }
    return type;
}

// Routes a command by phase. The tests come before the changes to hands, turn and bids, so a false
// return leaves the hand as it was.
bool DDZDealer::OnClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size)
{
    if (chair >= 3 || chair != current_ || data == nullptr) return false;
    if (phase_ == Phase::Bidding && callRob_) return sub == 1 && onCallRob(chair, data, size);
    if (phase_ == Phase::Bidding) {
        if (sub != 1 || size != 1) return false;
        const uint8_t bid = data[0];
        // With a highest bid of 2 only 3 or 255 passes, so an accepted bid is always the new
        // highest.
        if (!(bid == 255 || (bid >= 1 && bid <= 3 && bid > highest_))) return false;
        bids_[chair] = bid;
        ++bidsMade_;
        if (bid != 255) {
            highest_ = bid;
            highestChair_ = chair;
        }
        const bool done = highest_ == 3 || bidsMade_ == 3;
        const uint16_t next = done ? kNobody : uint16_t((chair + 1) % 3);
        // Queued before deal() or decideLandlord() runs, so that clients see the last bid before
        // the record of what it led to.
        send(kAll, 101, Record(6).u16(0, chair).u16(2, next).u8(4, bid).u8(5, highest_).take());
        if (!done) {
            current_ = next;
            return true;
        }
        if (highest_ == 0) {
            deal();  // nobody bid: a new deal
            return true;
        }
        decideLandlord();
        return true;
    }
    // One count byte, 20 bytes of cards and 20 of their reading make 41. A pass must have the same
    // size.
    if (phase_ != Phase::Playing || size != 41) return false;
    if (sub == 3) {
        if (turnChair_ == kNobody || turnChair_ == chair) return false;  // a lead cannot pass
        ++passes_;
        // Two passes in a row mean both other chairs gave up, so the chair of the last play leads
        // again on an empty table. Example: chair 1 plays, 2 and 0 pass, and chair 1 is next. A
        // play sets the count back to 0.
        const bool newTurn = passes_ == 2;
        current_ = uint16_t((chair + 1) % 3);
        if (newTurn) {
            current_ = turnChair_;
            turnChair_ = kNobody;
            turnCards_.clear();
            turnShown_.clear();
            turnType_ = 0;
            passes_ = 0;
        }
        send(kAll, 104, Record(6).u8(0, newTurn ? 1 : 0).u16(1, chair).u16(3, current_).u8(5, uint8_t(bombs_)).take());
        steps_.push_back({2, chair, 0, {}, {}});
        return true;
    }
    if (sub != 2) return false;
    const uint8_t count = data[0];
    // The limit of 20 keeps both slices below inside the 41 bytes.
    if (count == 0 || count > 20) return false;
    std::vector<uint8_t> cards(data + 1, data + 1 + count), reading(data + 21, data + 21 + count);
    // Every card must be held, as many times as it is played.
    std::vector<uint8_t> rest = hands_[chair];
    // Works on a copy of the hand, which replaces the real one only after the reading has been
    // accepted too. Erasing each match stops one held card from covering two played ones.
    for (uint8_t c : cards) {
        auto it = std::find(rest.begin(), rest.end(), c);
        if (it == rest.end()) return false;
        rest.erase(it);
    }
    TestGame::CardsLists lists;
    // Lists the readings these cards can have against the table. On a lead the table's cards are
    // empty and its type is 0.
    logic_.GetAllTypeCardsList(cards.data(), count, turnShown_.data(), uint8_t(turnShown_.size()), turnType_, lists);
    // Compares sorted copies, so the client may send its reading in any order while repeated cards
    // still count.
    auto same = [](std::vector<uint8_t> a, std::vector<uint8_t> b) {
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        return a == b;
    };
    bool listed = false;
    for (const auto& l : lists)
        if (l.cbCount == count && same(std::vector<uint8_t>(l.cbCards, l.cbCards + l.cbCount), reading)) listed = true;
    if (!listed) return false;
    // The type comes from the accepted reading, because cards with a wild one among them can stand
    // for more than one combination.
    const uint8_t type = typeOfReading(reading);
    if (type == 0) return false;

    hands_[chair] = rest;
    ++playsBy_[chair];
    if (IsBomb(type)) {
        ++bombs_;
        // bombs_ counts on past the cap, but the multiple stops. With a cap of 3, four bombs give
        // 2 x 2 x 2 = 8, not 16.
        if (cap_ == 0 || bombs_ <= cap_) multiple_ *= 2;
    }
    turnChair_ = chair;
    turnCards_ = cards;
    turnShown_ = reading;
    turnType_ = type;
    passes_ = 0;
    const bool finished = hands_[chair].empty();
    current_ = finished ? kNobody : uint16_t((chair + 1) % 3);
    Record r(51);
    r.u8(0, count).u16(1, current_).u16(3, chair).row(5, cards, 20).row(25, reading, 20).u8(45, type);
    r.u32(46, uint32_t(multiple_)).u8(50, uint8_t(bombs_));
    send(kAll, 103, r.take());
    steps_.push_back({1, chair, type, cards, reading});
    // Comes after the play record and the replay step, so the last play is reported before the
    // result.
    if (finished) endHand(chair);
    return true;
}

// Handles both stages of call-and-rob bidding; caller_ tells them apart, being kNobody until
// someone calls. robQueue_ then holds who is still to answer, and its front is the next chair.
bool DDZDealer::onCallRob(uint16_t chair, const uint8_t* data, std::size_t size)
{
    if (caller_ == kNobody) {
        // Calling: 1 calls, 255 does not.
        if (size != 1 || (data[0] != kCalled && data[0] != kNoCall)) return false;
        const bool call = data[0] == kCalled;
        bids_[chair] = data[0];
        ++bidsMade_;
        if (call) {
            caller_ = highestChair_ = chair;
            // The bid stays 1 in this mode, so the score unit is simply the multiple.
            highest_ = 1;
            // The chairs after the caller that have not answered yet may rob.
            for (int k = 1; k < 3 - (bidsMade_ - 1); ++k) robQueue_.push_back(uint16_t((chair + k) % 3));
        }
        // If the first chair asked calls, two chairs are queued; if the second calls, one. If the
        // third calls, the queue is empty and the caller is landlord at once.
        const bool nobody = !call && bidsMade_ == 3;
        const bool decided = call && robQueue_.empty();
        const uint16_t next = nobody || decided ? kNobody : call ? robQueue_.front() : uint16_t((chair + 1) % 3);
        send(kAll, 101, Record(6).u16(0, chair).u16(2, next).u8(4, data[0]).u8(5, highest_).take());
        if (nobody) {
            deal();
            return true;
        }
        if (decided) {
            decideLandlord();
            return true;
        }
        current_ = next;
        return true;
    }
    // Robbing: u8 rob (1 or 0), u16 own chair, u8 1, three zero bytes.
    if (size != 7 || data[0] > 1 || uint16_t(data[1] | data[2] << 8) != chair) return false;
    const bool rob = data[0] == 1;
    bids_[chair] = rob ? kRobbed : kNotRobbed;
    if (rob) {
        // Each rob moves highestChair_ on; a refusal leaves it, so with no rob at all the caller
        // stays landlord.
        lastRobber_ = highestChair_ = chair;
        multiple_ *= 2;
    }
    if (!robQueue_.empty() && robQueue_.front() == chair) robQueue_.erase(robQueue_.begin());
    // Example: chair 0 calls, 1 and 2 both rob, and the multiple is 4. The queue is empty, so
    // chair 0 is asked once more: robbing makes it landlord at 8, refusing leaves chair 2 at 4.
    // callerAsked_ keeps this from happening twice.
    if (robQueue_.empty() && lastRobber_ != kNobody && lastRobber_ != caller_ && !callerAsked_) {
        callerAsked_ = true;
        robQueue_.push_back(caller_);
    }
    const uint16_t next = robQueue_.empty() ? kNobody : robQueue_.front();
    send(kAll, 101, Record(6).u16(0, chair).u16(2, next).u8(4, bids_[chair]).u8(5, highest_).take());
    if (next == kNobody) {
        decideLandlord();
        return true;
    }
    current_ = next;
    return true;
}

// Settles the hand. The spring has to be decided before the unit is worked out, since it doubles
// the multiple.
void DDZDealer::endHand(uint16_t winner)
{
    winner_ = winner;
    const bool landlordWon = winner == landlord_;
    int farmerPlays = 0;
    for (uint16_t c = 0; c < 3; ++c)
        if (c != landlord_) farmerPlays += playsBy_[c];
    // Spring 1 means neither farmer played a card; spring 2 means the landlord played only its
    // opening lead.
    if (landlordWon && farmerPlays == 0) spring_ = 1;
    if (!landlordWon && playsBy_[landlord_] == 1) spring_ = 2;
    // cap_ holds back bombs only, so this doubling comes on top of it.
    if (spring_) multiple_ *= 2;
    // A bid of 3, one bomb and a spring give 3 x 4 = 12: a winning landlord gets 24 and each
    // farmer loses 12. The three scores add up to 0.
    const int64_t unit = int64_t(highest_) * multiple_;
    for (uint16_t c = 0; c < 3; ++c) {
        if (c == landlord_) continue;
        scores_[c] = landlordWon ? -unit : unit;
        scores_[landlord_] += landlordWon ? unit : -unit;
    }
    phase_ = Phase::Over;
    current_ = kNobody;
    Record r(130);
    for (uint16_t c = 0; c < 3; ++c) {
        r.i64(8 + 8 * c, scores_[c]);
        r.row(35 + 20 * c, hands_[c], 20);
    }
    r.u8(95, spring_).u32(96, uint32_t(multiple_)).u16(100, handNumber_);
    send(kAll, 105, r.take());
}

// Chooses a command for the chair whose turn it is and returns nothing for any other. Bodies are
// built in the layouts that OnClient and onCallRob check.
std::optional<std::pair<uint16_t, std::vector<uint8_t>>> DDZDealer::RobotMove(uint16_t chair)
{
    if (chair != current_ || chair >= 3) return std::nullopt;
    if (phase_ == Phase::Bidding && callRob_) {
        // Two high cards call; three rob.
        int high = 0;
        for (uint8_t c : hands_[chair]) high += (c == 0x4E || c == 0x4F || (c & 0x0F) == 2);
        if (caller_ == kNobody) return std::make_pair(uint16_t(1), std::vector<uint8_t>{high >= 2 ? kCalled : kNoCall});
        return std::make_pair(uint16_t(1), std::vector<uint8_t>{uint8_t(high >= 3 ? 1 : 0), uint8_t(chair & 0xFF),
                                                                 uint8_t(chair >> 8), 1, 0, 0, 0});
    }
    if (phase_ == Phase::Bidding) {
        // A hand with two high cards (jokers or twos) bids one above the table, if it can.
        int high = 0;
        for (uint8_t c : hands_[chair]) high += (c == 0x4E || c == 0x4F || (c & 0x0F) == 2);
        // 255 is no bid. With two high cards and a highest bid of 1 the robot bids 2.
        const uint8_t bid = (high >= 2 && highest_ < 3) ? uint8_t(highest_ + 1) : uint8_t(255);
        return std::make_pair(uint16_t(1), std::vector<uint8_t>{bid});
    }
    if (phase_ != Phase::Playing) return std::nullopt;
    TestGame::tagOutCardResult r{};
    auto& hand = hands_[chair];
    const bool lead = turnChair_ == kNobody || turnChair_ == chair;
    std::vector<uint8_t> turn = lead ? std::vector<uint8_t>{} : turnShown_;
    const uint8_t type = lead ? TestGame::CT_SINGLE : turnType_;
    // Set and cleared around the search, so that nothing meant for this move stays in logic_,
    // which OnClient uses as well.
    logic_.setNeedSearchCards(turn.data(), uint8_t(turn.size()), type);
    const bool found =
        logic_.SearchOutCard(hand.data(), uint8_t(hand.size()), turn.data(), uint8_t(turn.size()), type, 0, r) && r.cbCount;
    logic_.ClearNeedSearchCards();
    std::vector<uint8_t> b(41, 0);
    if (!found) {
        // With no answer the robot passes, sending all 41 bytes. A lead may not pass, so it plays
        // the last card of its hand as a single instead.
        if (!lead) return std::make_pair(uint16_t(3), b);
        r.cbCount = 1;
        r.cbCards[0] = hand.back();
        r.cbShownCards[0] = hand.back();
    }
    b[0] = r.cbCount;
    std::memcpy(b.data() + 1, r.cbCards, r.cbCount);
    std::memcpy(b.data() + 21, r.cbShownCards, r.cbCount);
    return std::make_pair(uint16_t(2), b);
}

// The picture for a chair that joins during bidding: hand sizes for all three chairs, but cards
// only for the one asking. A chair number of 3 or more gets no hand.
std::vector<uint8_t> DDZDealer::CallSnapshot(uint16_t chair) const
{
    Record r(140);
    r.u16(9, current_);
    for (uint16_t c = 0; c < 3; ++c) {
        r.u8(11 + c, bids_[c]);
        r.u8(74 + c, uint8_t(hands_[c].size()));
    }
    if (chair < 3) r.row(14 + 20 * chair, hands_[chair], 20);
    r.row(87, std::vector<uint8_t>(bottom_.begin(), bottom_.end()), 3).u8(90, wild_);
    for (uint16_t c = 0; c < 3; ++c) r.i64(91 + 8 * c, roomTotals_[c]);
    return r.take();
}

// Also serves a finished hand. An empty table is written as chair 3 here instead of kNobody.
std::vector<uint8_t> DDZDealer::PlaySnapshot(uint16_t chair) const
{
    Record r(239);
    r.u16(0, landlord_).u32(2, uint32_t(multiple_)).u8(14, highest_).u16(15, turnChair_ == kNobody ? 3 : turnChair_);
    r.u16(17, current_).row(19, std::vector<uint8_t>(bottom_.begin(), bottom_.end()), 3);
    for (uint16_t c = 0; c < 3; ++c) r.u8(82 + c, uint8_t(hands_[c].size()));
    if (chair < 3) r.row(22 + 20 * chair, hands_[chair], 20);
    r.u8(85, uint8_t(turnCards_.size())).row(86, turnCards_, 20).row(106, turnShown_, 20).u8(126, turnType_);
    // The cards the chair has not seen: what the other two still hold.
    std::vector<uint8_t> unseen;
    for (uint16_t c = 0; c < 3; ++c)
        if (c != chair) unseen.insert(unseen.end(), hands_[c].begin(), hands_[c].end());
    // 54 is the whole deck, the most this row could need. A farmer at the start of play sees 20 +
    // 17 = 37 cards here.
    r.u8(130, wild_).row(134, unseen, 54).u8(188, uint8_t(std::min<std::size_t>(unseen.size(), 54))).u8(189, uint8_t(bombs_));
    for (uint16_t c = 0; c < 3; ++c) r.i64(190 + 8 * c, roomTotals_[c]);
    return r.take();
}

// Writes the players with their start hands, then the steps in order. A chair without a recorded
// player gets default values.
std::vector<uint8_t> DDZDealer::ReplayBytes(const std::vector<RecordedPlayer>& players) const
{
    StreamWriter s;
    s.put(int32_t(3));
    for (std::size_t c = 0; c < 3; ++c) {
        const RecordedPlayer p = c < players.size() ? players[c] : RecordedPlayer{};
        s.put(p.userId).text("").text(p.nickname).block(startHands_[c]);
    }
    s.put(int32_t(steps_.size()));
    for (const Step& st : steps_) {
        // The chair goes into one of two fields: the first for a play, the later one for a pass,
        // with kNobody in the other.
        const bool play = st.kind == 1;
        s.put(st.kind).put(uint8_t(st.cards.size())).put(uint16_t(kNobody));
        s.put(uint16_t(play ? st.chair : kNobody)).put(st.type).put(uint8_t(0));
        s.put(uint16_t(play ? kNobody : st.chair)).block(st.cards).block(st.shown);
    }
    s.put(uint32_t(0)).put(uint32_t(0)).put(uint8_t(0)).put(uint16_t(landlord_)).put(wild_);
    return s.take();
}

}  // namespace standin::ddz
