/*
 * Keeps one table's state in step with the server and turns the local player's presses into
 * commands. Live messages are decoded by sub command and snapshots by status; a handler updates
 * hand, table, turn and marks, queues cues, and picks the buttons once the turn reaches the local
 * chair. Presses are checked against those buttons and the lock. A sent play leaves the hand as it
 * is until the server's record removes the cards. The automatic pass and the unlock share one
 * pending slot, so arming one replaces the other.
 */
#include "games/510k/model/K510TableModel.h"

#include <algorithm>

namespace K510 {
namespace {

int Jokers(const Cards& c) { return int(std::count_if(c.begin(), c.end(), IsJoker)); }

}  // namespace

// The variant is held by reference and must outlive the model. Until EnterRoom the rules and the
// dealt count are those of rule word 0.
K510TableModel::K510TableModel(const Variant& v, Sender sender) : v_(v), send_(std::move(sender)), rules_(v, 0)
{
    newHand();
}

// The rule word has to be stored before newHand, which reads it for the dealt count. The local
// chair, the last result and cues not yet taken stay.
void K510TableModel::EnterRoom(uint32_t ruleWord)
{
    rule_ = ruleWord;
    rules_ = PlayRules(v_, ruleWord);
    state_ = GameState::Free;
    newHand();
}

// Counts for later messages; buttons already set are not worked out again.
void K510TableModel::SetLocalChair(uint16_t chair) { local_ = CheckedChair(chair, v_.seats); }

int K510TableModel::viewOfChair(uint16_t chair) const
{
    if (chair >= v_.seats) return -1;
    const int own = local_ == kNobody ? 0 : local_;
    // Adding the seats keeps the remainder from going negative: with 4 seats and own chair 1,
    // chair 3 gives (1 - 3 + 4) % 4 = 2, and the own chair gives 0.
    return (own - chair + v_.seats) % v_.seats;
}

std::vector<TableCue> K510TableModel::TakeCues()
{
    std::vector<TableCue> out;
    // The swap empties the queue, so a cue is handed over once. newHand does not touch the queue,
    // so cues of a finished hand survive the next deal.
    out.swap(cues_);
    return out;
}

// Resets what belongs to one hand. The game state is left alone, so callers set it themselves, and
// lastEnd_ stays readable through the next deal.
void K510TableModel::newHand()
{
    buttons_ = ButtonIsShow::None;
    locked_ = callSent_ = typeChoice_ = false;
    caller_ = current_ = kNobody;
    hand_.clear();
    raised_.clear();
    table_ = {};
    hintBase_ = {};
    tableChair_ = kNobody;
    prevTableCount_ = 0;
    friendCard_ = 0;
    banker_ = lone_ = friendChair_ = kNobody;
    mark_ = false;
    finish_.clear();
    grasped_.fill(0);
    turnScore_ = 0;
    // Cards left start from the dealt size at every deal, so a last card is never judged on the
    // previous hand's counts.
    left_.fill(0);
    for (int c = 0; c < v_.seats; ++c) left_[c] = v_.DealtUnder(rule_);
    passed_.fill(false);
    budu_.fill(false);
    for (auto& s : shown_) s.clear();
    counter_.Reset();
    sortMode_ = 0;
    pending_ = {};
}

// Keeps the buttons and the automatic pass together: the two states without a playable answer arm
// it, any other state disarms it. A pending unlock is kept in that other case, because it belongs
// to a command already sent.
void K510TableModel::setButtons(ButtonIsShow b)
{
    buttons_ = b;
    if (b != ButtonIsShow::Lead) typeChoice_ = false;
    switch (b) {
    case ButtonIsShow::CannotBeat: pending_ = {AutoAction::Pass, 5.0}; break;
    case ButtonIsShow::AutoPass: pending_ = {AutoAction::Pass, 1.0}; break;
    default:
        if (pending_.action == AutoAction::Pass) pending_ = {};
        break;
    }
}

// A known sub command returns true even when its record does not decode. Such a record changes
// nothing, except that the three-player deal and the end of the call have by then cleared the
// table.
bool K510TableModel::OnGameMessage(uint16_t sub, const void* data, std::size_t size)
{
    switch (sub) {
    case SUB_S_GAME_START:
        if (v_.game == Game::DaGong3R) {
            // The three-player deal clears the table before it looks at the record.
            setButtons(ButtonIsShow::None);
            newHand();
        }
        if (auto g = DecodeGameStart(v_, data, size)) OnSubGameStart(*g);
        return true;
    case SUB_S_CALL_BANKER:
        if (auto c = DecodeCallBanker(v_, data, size)) OnSubCallBanker(*c);
        return true;
    case SUB_S_BANKER_OVER:
        table_ = {};
        hintBase_ = {};
        if (auto b = DecodeBankerOver(v_, data, size, local_)) OnSubBankerOver(*b);
        return true;
    case SUB_S_OUT_CARD:
        if (auto o = DecodeOutCard(v_, data, size)) OnSubOutCard(*o);
        return true;
    case SUB_S_PASS_CARD:
        if (auto p = DecodePassCard(v_, data, size)) OnSubPassCard(*p);
        return true;
    case SUB_S_GAME_END:
        if (auto e = DecodeGameEnd(v_, data, size)) OnSubGameEnd(*e);
        return true;
    default: return false;
    }
}

void K510TableModel::OnSceneMessage(uint8_t status, const void* data, std::size_t size)
{
    switch (status) {
    case GS_FREE:
        state_ = GameState::Free;
        if (DecodeStatusFree(v_, data, size)) {
            newHand();
        }
        break;
    case GS_CALL:
        // The phase is taken from the status before the body is decoded, so it changes even if the
        // body is rejected.
        state_ = GameState::Call;
        if (auto s = DecodeStatusCall(v_, data, size)) OnScenceCallBanker(*s);
        break;
    case GS_PLAY:
        state_ = GameState::Play;
        if (auto s = DecodeStatusPlay(v_, data, size)) OnScencePlaying(*s);
        break;
    default: break;
    }
}

// Within a variant the three snapshot bodies differ in size, for 510K 13, 46 and 267 bytes, so the
// size is enough to tell them apart.
void K510TableModel::OnSceneBody(const void* data, std::size_t size)
{
    if (auto status = SceneStatusOfSize(v_, size)) OnSceneMessage(*status, data, size);
}

void K510TableModel::becomeCaller()
{
    setButtons(ButtonIsShow::Call);
    // Three-player rooms with the two-joker rule call du by themselves.
    if (v_.game == Game::DaGong3R && (rule_ & kRuleWildJoker) && Jokers(hand_) > 1) {
        // PressCall still accepts this with the buttons gone, through its exception for du in the
        // three-player game. It needs the Call state, current_ on the local chair and callSent_
        // cleared, so callers set these before coming here.
        setButtons(ButtonIsShow::None);
        PressCall(true);
    }
}

void K510TableModel::OnSubGameStart(const GameStart& g)
{
    newHand();
    state_ = GameState::Call;
    caller_ = current_ = g.firstCaller;
    hand_ = g.hand;
    rules_.SortByRank(hand_);
    // Own cards leave the counter at the deal, which is why OnSubOutCard does not take them off
    // again when they are played.
    counter_.Delete(hand_);
    cue({TableCue::Kind::Dealt, g.firstCaller});
    if (isLocal(g.firstCaller)) becomeCaller();
}

void K510TableModel::OnSubCallBanker(const CallBanker& c)
{
    // Must come before becomeCaller, whose automatic du is refused while this flag is set.
    callSent_ = false;
    if (c.chair != kNobody) budu_[c.chair] = !c.du;
    current_ = c.next;
    cue({TableCue::Kind::Called, c.chair, c.du});
    if (isLocal(c.chair)) setButtons(ButtonIsShow::None);
    if (isLocal(c.next) && state_ == GameState::Call) becomeCaller();
}

void K510TableModel::OnSubBankerOver(const BankerOver& b)
{
    callSent_ = false;
    budu_.fill(false);
    setButtons(ButtonIsShow::None);
    tableChair_ = kNobody;
    mark_ = b.mark;
    if (b.lone != kNobody) {
        lone_ = b.lone;
        banker_ = kNobody;
        friendCard_ = 0;
        current_ = b.lone;
        // With 34 cards dealt and 6 at the bottom, the lone player's count becomes 40.
        if (v_.bottom > 0) left_[b.lone] = v_.dealt + v_.bottom;
        // The bottom cards join the hand once, at the end of the call; a repeated record adds nothing,
        // and a hand never grows past the variant's size.
        if (isLocal(b.lone) && state_ == GameState::Call &&
            hand_.size() + b.bottom.size() <= std::size_t(v_.cards)) {
            hand_.insert(hand_.end(), b.bottom.begin(), b.bottom.end());
            rules_.SortByRank(hand_);
            counter_.Delete(b.bottom);
        }
        cue({TableCue::Kind::BankerOver, b.lone, true});
    } else {
        lone_ = kNobody;
        banker_ = b.banker;
        friendCard_ = b.friendCard;
        current_ = b.banker;
        cue({TableCue::Kind::BankerOver, b.banker, false});
        // Friend card 0 means no card, so the hand is not searched. A local banker gets no cue
        // even when holding the card.
        if (!isLocal(b.banker) && friendCard_ && std::count(hand_.begin(), hand_.end(), friendCard_))
            cue({TableCue::Kind::HoldsFriend, local_});
    }
    // The state changes after the bottom cards are handled, since that step requires Call.
    state_ = GameState::Play;
    locked_ = false;
    if (isLocal(current_)) setButtons(ButtonIsShow::Lead);
}

// Makes this the play to beat and restarts the hint search from it. A play of 5 cards that leaves
// 22 was typed with a holding of 27.
void K510TableModel::setTable(uint16_t chair, const Cards& cards, uint8_t declared, int cardsLeft)
{
    tableChair_ = chair;
    table_.cards = cards;
    rules_.SortByRank(table_.cards);
    table_.declared = declared;
    // The holding the play was typed with when it was made.
    table_.holdBefore = cardsLeft + int(cards.size());
    hintBase_ = table_;
}

void K510TableModel::OnSubOutCard(const OutCard& o)
{
    // The cue comes once a hand: after the first reveal friendChair_ is set and later flags are
    // ignored.
    if (o.revealsFriend && friendChair_ == kNobody && o.chair != kNobody) {
        friendChair_ = o.chair;
        cue({TableCue::Kind::FriendRevealed, o.chair});
    }
    locked_ = false;
    if (pending_.action == AutoAction::Unlock) pending_ = {};
    // The old play's size and whether there was one must be read before setTable overwrites the
    // table. A lead keeps the earlier count.
    if (!table_.empty()) prevTableCount_ = int(table_.cards.size());
    turnScore_ = o.turnScore;
    const bool followed = !table_.empty();
    if (isLocal(o.chair)) {
        removeFromHand(o.cards);
        raised_.clear();
        setButtons(ButtonIsShow::None);
    }
    if (followed) passed_.fill(false);
    if (o.chair != kNobody) {
        shown_[o.chair] = o.cards;
        left_[o.chair] = o.cardsLeft;
        // The search keeps a chair from entering the finish order twice.
        if (o.cardsLeft == 0 && std::find(finish_.begin(), finish_.end(), o.chair) == finish_.end())
            finish_.push_back(o.chair);
        if (!isLocal(o.chair)) counter_.Delete(o.cards);
    }
    setTable(o.chair, o.cards, o.declared, o.cardsLeft);
    cue({TableCue::Kind::Played, o.chair, followed, o.cards, o.declared});
    current_ = o.next;
    if (o.next != kNobody) {
        // The next player's seat is cleared for the coming decision, but a player who is next
        // after their own play keeps those cards on show.
        passed_[o.next] = false;
        if (o.next != o.chair) shown_[o.next].clear();
    }
    if (isLocal(o.next)) decide();
}

void K510TableModel::OnSubPassCard(const PassCard& p)
{
    locked_ = false;
    if (pending_.action == AutoAction::Unlock) pending_ = {};
    turnScore_ = p.turnScore;
    current_ = p.next;
    // The pass that closes a turn empties the table, takes over the grasped scores and gives the
    // next player the lead. It returns before the passer is marked, so the new turn starts without
    // pass marks.
    if (p.newTurn) {
        setButtons(ButtonIsShow::None);
        passed_.fill(false);
        for (auto& s : shown_) s.clear();
        grasped_ = p.grasped;
        table_ = {};
        hintBase_ = {};
        tableChair_ = kNobody;
        raised_.clear();
        cue({TableCue::Kind::Passed, p.chair, true});
        if (isLocal(p.next)) setButtons(ButtonIsShow::Lead);
        return;
    }
    if (p.chair != kNobody) {
        passed_[p.chair] = true;
        shown_[p.chair].clear();
    }
    if (isLocal(p.chair)) {
        raised_.clear();
        setButtons(ButtonIsShow::None);
    }
    cue({TableCue::Kind::Passed, p.chair, false});
    if (p.next != kNobody) {
        passed_[p.next] = false;
        shown_[p.next].clear();
    }
    if (isLocal(p.next)) decide();
}

void K510TableModel::OnSubGameEnd(const GameEnd& e)
{
    state_ = GameState::Free;
    setButtons(ButtonIsShow::None);
    // setButtons leaves a pending unlock in place, so the slot is cleared outright here.
    pending_ = {};
    locked_ = false;
    current_ = kNobody;
    lastEnd_ = e;
    cue({TableCue::Kind::HandEnded});
}

void K510TableModel::OnScenceCallBanker(const StatusCall& s)
{
    newHand();
    state_ = GameState::Call;
    caller_ = current_ = s.caller;
    hand_ = s.hand;
    rules_.SortByRank(hand_);
    counter_.Delete(hand_);
    // The three-player call snapshot carries card counts and answers by chair. The four-player one
    // has neither, so the dealt counts from newHand stand.
    if (v_.game == Game::DaGong3R)
        for (int c = 0; c < v_.seats; ++c) {
            left_[c] = s.held[c];
            budu_[c] = s.answered[c];
        }
    if (isLocal(s.caller)) becomeCaller();
}

void K510TableModel::OnScencePlaying(const StatusPlay& s)
{
    newHand();
    state_ = GameState::Play;
    current_ = s.current;
    // One snapshot field serves both cases: with a friend card its chair is the banker, without
    // one it is the lone player.
    if (s.friendCard) {
        friendCard_ = s.friendCard;
        banker_ = s.banker;
    } else {
        lone_ = s.banker;
    }
    friendChair_ = s.friendChair;
    finish_.clear();
    // A listed chair counts as finished when it has no cards left; an entry still holding 3 cards
    // is dropped.
    for (uint16_t c : s.finish)
        if (s.cardsLeft[c] == 0) finish_.push_back(c);
    for (int c = 0; c < v_.seats; ++c) left_[c] = s.cardsLeft[c];
    grasped_ = s.grasped;
    turnScore_ = s.turnScore;
    hand_ = s.hand;
    rules_.SortByRank(hand_);
    // The plays before the snapshot are not known here, so the counter takes the server's unseen
    // cards instead of being worked out from the hand.
    counter_.SetAll(s.unseen);
    // With a new turn the table stays empty and the local player leads. left_ must be filled by
    // now, because setTable derives the holding from it.
    if (s.turnChair != kNobody && !s.turnCards.empty() && !s.newTurn) {
        setTable(s.turnChair, s.turnCards, s.turnType, left_[s.turnChair]);
        shown_[s.turnChair] = s.turnCards;
    }
    if (isLocal(s.current)) {
        if (table_.empty())
            setButtons(ButtonIsShow::Lead);
        else
            decide();
    }
}

// The buttons rest on the hint search: when it finds nothing, PressPlay is refused and the pass
// timer starts.
bool K510TableModel::canBeat() const { return !rules_.Hint(hand_, table_).empty(); }

void K510TableModel::decide()
{
    if (hand_.size() == 1 && table_.cards.size() > 1) {
        if (v_.typed) {
            // Dagong: one card cannot follow a larger play; it passes at once.
            setButtons(ButtonIsShow::None);
            // The pass leaves from inside the message handling, so the sender runs before that
            // call returns.
            sendPass();
        } else {
            setButtons(ButtonIsShow::AutoPass);
            cue({TableCue::Kind::CannotBeat, local_});
        }
        return;
    }
    if (canBeat()) {
        setButtons(ButtonIsShow::Answer);
    } else {
        setButtons(ButtonIsShow::CannotBeat);
        cue({TableCue::Kind::CannotBeat, local_});
    }
}

// Erases one match per listed card, so of two equal cards the other stays. The rest keep their
// order and need no new sort.
void K510TableModel::removeFromHand(const Cards& cards)
{
    for (uint8_t c : cards) {
        auto it = std::find(hand_.begin(), hand_.end(), c);
        if (it != hand_.end()) hand_.erase(it);
    }
}

bool K510TableModel::PressCall(bool du)
{
    if (state_ != GameState::Call || callSent_ || caller_ == kNobody) return false;
    // The exception lets the automatic du through without buttons.
    if (buttons_ != ButtonIsShow::Call && !(v_.game == Game::DaGong3R && du && isLocal(current_))) return false;
    // Set before sending, so a second press is refused until a call, banker or deal record clears
    // it. The command carries the first caller's chair, not the answering one.
    callSent_ = true;
    send_(SUB_C_CALL_BANKER, EncodeCallBanker(du, caller_));
    return true;
}

void K510TableModel::SetRaised(const Cards& cards)
{
    raised_.clear();
    // Matching against a shrinking copy means a card held once but listed twice is raised once.
    Cards pool = hand_;
    for (uint8_t c : cards) {
        auto it = std::find(pool.begin(), pool.end(), c);
        if (it == pool.end()) continue;
        pool.erase(it);
        raised_.push_back(c);
    }
}

// Hand, raised cards and buttons stay as they are, so if no answer comes the unlock lets the
// player press again.
void K510TableModel::sendPlay(const Cards& cards, uint8_t declared)
{
    locked_ = true;
    typeChoice_ = false;
    pending_ = {AutoAction::Unlock, kNoAnswerSeconds};
    send_(SUB_C_OUT_CARD, EncodeOutCard(v_, cards, declared));
}

void K510TableModel::sendPass()
{
    raised_.clear();
    locked_ = true;
    // Replaces a pending automatic pass, so a pass pressed by hand is not followed by a second
    // one.
    pending_ = {AutoAction::Unlock, kNoAnswerSeconds};
    send_(SUB_C_PASS_CARD, EncodePass(v_));
}

bool K510TableModel::PressPlay()
{
    if (locked_ || typeChoice_ || state_ != GameState::Play || !isLocal(current_)) return false;
    if (buttons_ != ButtonIsShow::Answer && buttons_ != ButtonIsShow::Lead) return false;
    Cards cards = raised_;
    rules_.SortByRank(cards);
    // The raised cards still count as held here, which matches the holding before the play that
    // setTable records.
    const int hold = int(hand_.size());
    // A lead that reads as both links is not sent yet; the choice opens, and ChooseType sends it
    // or CancelTypeChoice puts the cards down.
    if (!cards.empty() && leading() && int(cards.size()) > 5 && rules_.BothLinks(cards)) {
        typeChoice_ = true;
        cue({TableCue::Kind::TypeChoice, local_});
        return false;
    }
    const uint8_t declared = rules_.DeclaredType(cards, 0);
    if (cards.empty() || !rules_.Beats(table_, cards, hold, declared)) {
        cue({TableCue::Kind::Refused, local_});
        return false;
    }
    sendPlay(cards, declared);
    return true;
}

bool K510TableModel::ChooseType(uint8_t type)
{
    if (!typeChoice_ || (type != DaGong::CT_DOUBLE_LINK && type != DaGong::CT_THREE_LINK)) return false;
    Cards cards = raised_;
    rules_.SortByRank(cards);
    sendPlay(cards, rules_.DeclaredType(cards, type));
    return true;
}

void K510TableModel::CancelTypeChoice()
{
    typeChoice_ = false;
    raised_.clear();
}

bool K510TableModel::PressPass()
{
    if (locked_ || state_ != GameState::Play || !isLocal(current_)) return false;
    // Lead is missing from the list: whoever opens a turn has to play.
    if (buttons_ != ButtonIsShow::Answer && buttons_ != ButtonIsShow::CannotBeat &&
        buttons_ != ButtonIsShow::AutoPass)
        return false;
    sendPass();
    return true;
}

bool K510TableModel::PressHint()
{
    if (locked_ || buttons_ != ButtonIsShow::Answer || hintBase_.empty()) return false;
    // The search starts from the last suggestion, so repeated presses climb from one answer to the
    // next. When nothing is left it goes back to the table's play, and the following press starts
    // over.
    Cards r = rules_.Hint(hand_, hintBase_);
    if (r.empty()) {
        hintBase_ = table_;
        raised_.clear();
        return false;
    }
    SetRaised(r);
    hintBase_.cards = r;
    rules_.SortByRank(hintBase_.cards);
    return true;
}

// 510K cycles through modes 0, 1 and 2, the dagong tables through 0 and 1.
void K510TableModel::PressSort() { sortMode_ = (sortMode_ + 1) % (v_.game == Game::QX510K ? 3 : 2); }

Cards K510TableModel::LeadSuggestion() const
{
    Cards r = rules_.Hint(hand_, TablePlay{});
    if (!r.empty() && rules_.TypeOf(r, int(hand_.size())) != 0) return r;
    // Fallback: the lowest single that is a valid play.
    for (auto it = hand_.rbegin(); it != hand_.rend(); ++it)
        if (rules_.TypeOf(Cards{*it}, int(hand_.size())) != 0) return Cards{*it};
    // When no single has a valid type, the last card is still offered; an empty hand gives an
    // empty suggestion.
    return hand_.empty() ? Cards{} : Cards{hand_.back()};
}

void K510TableModel::RunAuto(AutoAction action)
{
    // A late timer whose action is no longer the pending one does nothing.
    if (action != pending_.action) return;
    // Cleared before acting, because sendPass arms the unlock in the same slot and clearing
    // afterwards would wipe it.
    pending_ = {};
    if (action == AutoAction::Pass) {
        if (!locked_ && isLocal(current_)) sendPass();
    } else if (action == AutoAction::Unlock && locked_) {
        locked_ = false;
        cue({TableCue::Kind::NoAnswer, local_});
    }
}

}  // namespace K510
