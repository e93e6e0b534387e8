// The niuniu table model against the stand-in dealer: whole rounds in each banker mode played with
// the model's own presses, a player coming back in each phase, the records' least sizes, chairs and
// hand types, and the clock.

#include "games/poker/niuniu/NNRecord.h"
#include "games/poker/niuniu/NNShare.h"
#include "games/poker/niuniu/NNTableModel.h"
#include "servers/game/niuniu/NNDealer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace {

using namespace NUINUI;
using standin::niuniu::NNDealer;

// Joins dealer and model without a network. deliver carries the dealer's messages to the model,
// and the model's presses collect in sent until the test passes them to the dealer. The model's
// callback captures this, so a Table must not be copied or moved.
struct Table {
    explicit Table(uint32_t rule, uint64_t seed, uint16_t local = 0)
        : dealer(rule, seed), model([this](uint16_t sub, const std::vector<uint8_t>& b) { sent.push_back({sub, b}); })
    {
        model.EnterRoom(rule);
        model.SetLocalChair(local);
        me = local;
    }
    void deliver()
    {
        // Only what goes to every chair or to the local one reaches the model, so it knows no more
        // than that player would be told.
        for (const auto& o : dealer.Take())
            if (o.chair == standin::kEveryChair || o.chair == me) model.OnGameMessage(o.sub, o.bytes.data(), o.bytes.size());
    }
    // Answers what the dealer waits on: the model's presses for the local chair, robots for the rest.
    void playRound()
    {
        // Start has already produced the deal, and the model offers nothing until it has seen it.
        deliver();
        // The bound ends a round that no longer moves; the check after the loop then reports it as
        // not over.
        for (int i = 0; i < 200 && !dealer.over(); ++i) {
            switch (model.offer()) {
            case Offer::Grab: ASSERT_TRUE(model.Grab(2)); break;
            case Offer::Bet: ASSERT_TRUE(model.Bet(3)); break;
            case Offer::Open: ASSERT_TRUE(model.Open()); break;
            default: {
                const uint16_t c = dealer.waiting();
                // Without this check a robot would answer for the local chair and hide an offer
                // that the model failed to make.
                ASSERT_NE(c, me) << "the dealer waits on the local player, who is offered nothing";
                ASSERT_NE(c, standin::niuniu::kNobody);
                auto m = dealer.RobotMove(c);
                ASSERT_TRUE(dealer.OnClient(c, m->first, m->second.data(), m->second.size()));
            }
            }
            for (const auto& s : sent) EXPECT_TRUE(dealer.OnClient(me, s.first, s.second.data(), s.second.size())) << s.first;
            // Cleared before the next turn, or the same presses would be sent to the dealer again.
            sent.clear();
            deliver();
        }
        ASSERT_TRUE(dealer.over());
    }
    NNDealer dealer;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> sent;
    // Declared after sent, so the list that its callback fills already exists when the model is
    // built.
    NNTableModel model;
    uint16_t me = 0;
};

constexpr std::array<bool, 6> kAll6{true, true, true, true, true, true};

struct ModeCase {
    const char* name;
    uint32_t rule;
    uint16_t banker;  // the given or rotating banker handed in
};

class BankerModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(BankerModes, RoundsArePlayedAndSettledAsTheDealerScoresThem)
{
    const ModeCase m = GetParam();
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        Table t(m.rule, seed);
        t.dealer.Start(kAll6, m.banker);
        t.playRound();
        // A failed ASSERT inside playRound returns from that method only, so the remaining seeds
        // are stopped here.
        if (testing::Test::HasFatalFailure()) return;
        const auto& scores = t.dealer.scores();
        EXPECT_EQ(std::accumulate(scores.begin(), scores.end(), int64_t{0}), 0);
        ASSERT_TRUE(t.model.lastEnd());
        for (uint16_t c = 0; c < 6; ++c) {
            EXPECT_EQ(t.model.lastEnd()->scores[c], scores[c]);
            EXPECT_EQ(t.model.seat(c).type, t.dealer.typeOf(c));
            EXPECT_EQ(t.model.seat(c).cards, t.dealer.hand(c));
        }
        EXPECT_EQ(t.model.banker(), t.dealer.banker());
        // 0x50 covers the bits 0x10 and 0x40, the given and rotating modes, in which the banker
        // handed in must stay. For the grabbing rule 0x104 & 0x50 is 0, as there the grabs decide.
        if (m.rule & 0x50) {
            EXPECT_EQ(t.dealer.banker(), m.banker);
        }
        // Each player who is not the banker bet one of the room's three bets.
        for (uint16_t c = 0; c < 6; ++c) {
            if (c == t.dealer.banker()) continue;
            const auto allowed = t.dealer.bets();
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), t.dealer.betOf(c)), allowed.end());
        }
        // Each seed has a new Table, so exactly this one round is stored.
        EXPECT_EQ(t.model.lastRounds().size(), 1u);
        EXPECT_EQ(t.model.phase(), GS_FREE);
    }
}

// The local player sits at chair 0, so the model is the banker in the given case and places a bet
// in the rotating one, where chair 3 is banker.
INSTANTIATE_TEST_SUITE_P(Niuniu, BankerModes,
                         ::testing::Values(ModeCase{"grab", 0x4 | 0x100, 0}, ModeCase{"given", 0x10 | 0x80, 0},
                                           ModeCase{"rotating", 0x40 | 0x100, 3}),
                         [](const auto& i) { return std::string(i.param.name); });

// With free chairs at the table, a given or rotating banker's chair that nobody plays in passes to
// the next chair that plays, wrapping round; the watchers are dealt nothing and owe nothing.
TEST(NiuniuSeats, ABankerChairNobodyPlaysInPassesToTheNextPlayer)
{
    const std::array<bool, 6> some{true, false, false, true, true, false};
    struct Case {
        uint32_t rule;
        uint16_t handed;
        uint16_t banker;
    };
    // Chairs 0, 3 and 4 play. Chair 1 passes over the free chair 2 to 3, chair 5 wraps round to 0,
    // and 0 and 4 are played in and keep the bank.
    for (const Case& c : {Case{0x40, 1, 3}, Case{0x40, 5, 0}, Case{0x10, 0, 0}, Case{0x40, 4, 4}}) {
        SCOPED_TRACE(c.handed);
        NNDealer d(c.rule | 0x100, 7);
        d.Start(some, c.handed);
        EXPECT_EQ(d.banker(), c.banker);
        for (uint16_t ch = 0; ch < 6; ++ch) {
            if (some[ch]) continue;
            EXPECT_EQ(d.hand(ch), (std::array<uint8_t, 5>{}));
            EXPECT_FALSE(d.RobotMove(ch));
        }
    }
}

// A player who comes back in each phase finds the same cards, multiples and bets.
TEST(NiuniuReconnect, EachPhaseRestoresTheSameTable)
{
    for (uint32_t rule : {0x4u, 0x40u}) {
        SCOPED_TRACE(rule);
        Table t(rule, 77, 2);
        t.dealer.Start(kAll6, 1);
        t.deliver();
        // Each pass compares a fresh model, restored from a snapshot, with the one that has
        // followed the round from the start, then lets exactly one answer in. The next snapshot is
        // therefore one answer further on.
        for (int step = 0; step < 60 && !t.dealer.over(); ++step) {
            // Someone else's answer first, so each phase is caught with some of its answers in.
            const uint16_t c = t.dealer.waiting();
            if (c == standin::niuniu::kNobody) break;
            // Its presses go nowhere; this model exists only to be filled from the snapshot and
            // compared.
            NNTableModel back([](uint16_t, const std::vector<uint8_t>&) {});
            back.EnterRoom(rule);
            back.SetLocalChair(2);
            // The snapshot is asked for as chair 2, the chair both models sit at.
            const auto snap = t.dealer.Snapshot(2);
            back.OnSceneBody(snap.data(), snap.size());
            EXPECT_EQ(back.phase(), t.model.phase());
            EXPECT_EQ(back.offer(), t.model.offer());
            for (uint16_t k = 0; k < 6; ++k) {
                EXPECT_EQ(back.seat(k).playing, t.model.seat(k).playing);
                EXPECT_EQ(back.seat(k).bet, t.model.seat(k).bet);
                EXPECT_EQ(back.seat(k).type, t.model.seat(k).type);
                if (t.model.phase() == GS_CALL) {
                    EXPECT_EQ(back.seat(k).grab, t.model.seat(k).grab);
                }
            }
            EXPECT_EQ(back.seat(2).cards, t.model.seat(2).cards);
            EXPECT_EQ(back.seat(2).faceUp, t.model.seat(2).faceUp);
            if (t.model.phase() != GS_CALL) {
                EXPECT_EQ(back.banker(), t.model.banker());
                EXPECT_EQ(back.bankerTimes(), t.model.bankerTimes());
            }
            if (t.model.offer() == Offer::Grab) t.model.Grab(3);
            else if (t.model.offer() == Offer::Bet) t.model.Bet(2);
            else if (t.model.offer() == Offer::Open) t.model.Open();
            else {
                auto m = t.dealer.RobotMove(c);
                ASSERT_TRUE(t.dealer.OnClient(c, m->first, m->second.data(), m->second.size()));
            }
            for (const auto& s : t.sent) ASSERT_TRUE(t.dealer.OnClient(2, s.first, s.second.data(), s.second.size()));
            t.sent.clear();
            t.deliver();
        }
        // Tells a finished round from a loop that ran out of steps or found the dealer waiting for
        // nobody.
        EXPECT_TRUE(t.dealer.over());
    }
}

struct RecordCase {
    uint16_t sub;
    std::size_t least;
};

// Each record one byte short is ignored; at its least size it is taken.
TEST(NiuniuRecords, OneByteShortIsIgnored)
{
    const RecordCase cases[] = {{100, 9}, {101, 10}, {103, 30}, {104, 174}, {105, 3}, {106, 3}, {107, 42}, {109, 2}};
    for (const auto& rc : cases) {
        SCOPED_TRACE(rc.sub);
        EXPECT_EQ(LeastSize(rc.sub), rc.least);
        std::vector<uint8_t> body(rc.least, 0);
        if (rc.sub == 107) body[6] = 1;
        std::vector<std::string> lines;
        // A new model for each record, so its log starts empty and its phase at GS_FREE.
        NNTableModel m([](uint16_t, const std::vector<uint8_t>&) {}, [&](const std::string& l) { lines.push_back(l); });
        m.SetLocalChair(0);
        // A short record still returns true: the message is known, but it logs one line and leaves
        // the phase alone. At full size the line count stays at 1, so nothing more was reported.
        EXPECT_TRUE(m.OnGameMessage(rc.sub, body.data(), rc.least - 1));
        EXPECT_EQ(lines.size(), 1u);
        EXPECT_EQ(m.phase(), GS_FREE);
        EXPECT_TRUE(m.OnGameMessage(rc.sub, body.data(), rc.least));
        EXPECT_EQ(lines.size(), 1u);
    }
    for (std::size_t n : {270u, 275u, 349u, 355u}) {
        std::vector<uint8_t> body(n, 0);
        EXPECT_TRUE(DecodeSnapshot(body.data(), n)) << n;
        // 274 and 354 bytes are refused although each is longer than a smaller accepted size, so
        // being long enough is not sufficient for a snapshot.
        EXPECT_FALSE(DecodeSnapshot(body.data(), n - 1)) << n;
    }
}

TEST(NiuniuRecords, ChairSixAndHandType200AreRefused)
{
    // The first two bytes are the chair, low byte first. Chairs run from 0 to 5, which makes 6 the
    // first one out of range.
    uint8_t bet[10] = {6, 0, 3};
    EXPECT_FALSE(DecodeBet(bet, sizeof bet));
    uint8_t grab[3] = {0xFF, 0xFF, 2};
    EXPECT_FALSE(DecodeGrabbed(grab, sizeof grab));
    uint8_t banker[9] = {6, 0, 2};
    EXPECT_FALSE(DecodeBankerNamed(banker, sizeof banker));
    uint8_t turn[2] = {6, 0};
    EXPECT_FALSE(DecodeBankerInTurn(turn, sizeof turn));
    uint8_t open[3] = {1, 0, 200};
    EXPECT_FALSE(DecodeOpened(open, sizeof open));
    // The same record with another hand type is accepted, so the refusal above was due to the 200
    // and not to the chair or size.
    open[2] = 108;
    ASSERT_TRUE(DecodeOpened(open, sizeof open));
    // A betting snapshot naming banker chair 6 restores nothing.
    std::vector<uint8_t> snap(349, 0);
    // A snapshot of 349 zero bytes decodes, so this one byte is what makes it refused.
    snap[55] = 6;
    EXPECT_FALSE(DecodeSnapshot(snap.data(), snap.size()));
    // A card byte that is no card reads as none.
    uint8_t hands[30] = {0x11, 0x7F, 0x0E};
    auto f = DecodeFullHands(hands, sizeof hands);
    ASSERT_TRUE(f);
    // 0x0E is dropped along with 0x7F: its value is 14, one above the highest card value, 13. Both
    // become 0, which means no card.
    EXPECT_EQ(f->cards[0], (Hand{0x11, 0, 0, 0, 0}));
}

TEST(NiuniuButtons, BetsFollowTheRuleAndAnotherIndexBetsZero)
{
    struct C {
        uint32_t rule;
        int index;
        int64_t sent;
    } cases[] = {{0x80, 2, 2}, {0x80, 4, 4}, {0x100, 2, 3}, {0x100, 3, 6}, {0x100, 4, 8}, {0, 4, 8}, {0x100, 5, 0}};
    for (const auto& c : cases) {
        // With 0x10 the banker is given, so betting follows the deal without any grabbing. Chair 1
        // is not the banker and is therefore offered a bet.
        Table t(c.rule | 0x10, 5, 1);
        t.dealer.Start(kAll6, 0);
        t.deliver();
        ASSERT_EQ(t.model.offer(), Offer::Bet);
        ASSERT_TRUE(t.model.Bet(c.index));
        ASSERT_EQ(t.sent.size(), 1u);
        int64_t v = -1;
        // The press starts with the bet as an eight-byte integer: index 3 under 0x100 sends 6, and
        // index 5, which has no bet, sends 0.
        std::memcpy(&v, t.sent[0].second.data(), 8);
        EXPECT_EQ(v, c.sent) << c.rule << " " << c.index;
        // The press has not been passed to the dealer, so the model withdraws the offer by itself
        // and a second press cannot follow.
        EXPECT_EQ(t.model.offer(), Offer::None);
    }
}

TEST(NiuniuClock, ShowsNAtTheStartAndHidesAfterZero)
{
    Clock k;
    k.start(3);
    std::vector<int> shown{k.value()};
    int sounds = 0;
    // From 3 the first three ticks show 2, 1 and 0, and the fourth hides the clock. Zero is thus
    // still displayed for one step, and three of the four ticks ask for a sound.
    while (k.shown()) {
        sounds += k.tick();
        if (k.shown()) shown.push_back(k.value());
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(sounds, 3);
    // Starting at zero shows nothing at all, unlike counting down to it.
    k.start(0);
    EXPECT_FALSE(k.shown());
}

TEST(NiuniuRoomOver, GameMessagesChangeNothingOnceTheRoomIsOver)
{
    Table t(0x4, 9);
    // Set before the deal, so that the deal itself is among the messages ignored and no grab is
    // offered.
    t.model.SetRoomOver(true);
    t.dealer.Start(kAll6, 0);
    t.deliver();
    EXPECT_EQ(t.model.phase(), GS_FREE);
    EXPECT_EQ(t.model.offer(), Offer::None);
}

TEST(NiuniuHint, RaisesTheThreeCardsOfTheNiuAndNamesTheNumber)
{
    NNTableModel m([](uint16_t, const std::vector<uint8_t>&) {});
    m.EnterRoom(0x4);
    m.SetLocalChair(0);
    // 10, J, Q, 5, 5: a niuniu.
    uint8_t deal[42] = {};
    deal[6] = 1;
    // J and Q count as 10, so the hand adds up to 40. Chair 0's five cards start at byte 12 of the
    // record.
    const uint8_t hand[5] = {0x0A, 0x1B, 0x2C, 0x05, 0x15};
    std::memcpy(deal + 12, hand, 5);
    m.OnGameMessage(SUB_S_ALL_CARD, deal, sizeof deal);
    uint8_t type = 0;
    const auto three = m.Hint(&type);
    // The first pair left over in the logic's order is 10, J: Q, 5, 5 go up.
    EXPECT_EQ(three, (std::vector<uint8_t>{0x2C, 0x05, 0x15}));
    // The pair left over adds up to 20; a remainder of 0 is named 10, the full niuniu.
    EXPECT_EQ(type, 10);
    // Raising 10, J, Q gives 30 and leaves 5 + 5 = 10, again a 10. Raising 10, J, 5 gives 25,
    // which is no multiple of ten, so the answer is 0 whatever is left.
    EXPECT_EQ(m.NiuOfRaised({0x0A, 0x1B, 0x2C}), 10);
    EXPECT_EQ(m.NiuOfRaised({0x0A, 0x1B, 0x05}), 0);
    EXPECT_EQ(m.timesOf(10), 4);
    // The rule word decides what a hand type pays: the same type 10 falls from 4 times to 3 once
    // this rule is entered.
    m.EnterRoom(0x40000);
    EXPECT_EQ(m.timesOf(10), 3);
}

// A stored round: more than six players are cut to six, a short hand is padded with no card, and
// the tail is still read.
TEST(NiuniuRecord, PlayersAreCutToSixAndShortHandsPadded)
{
    KTNNGameRecord r;
    for (int i = 0; i < 9; ++i) {
        KTNNGameRecordPlayer p;
        p.userId = uint32_t(100 + i);
        p.nickname = "p" + std::to_string(i);
        p.cards = {0x01, 0x12, 0x23, 0x34, 0x0D};
        p.type = uint8_t(i);
        r.players.push_back(p);
    }
    r.values = {7, 8, 9};
    r.last = 3;
    auto bytes = EncodeRoundRecord(r);
    datastream s(bytes.data(), int(bytes.size()));
    KTNNGameRecord back;
    ASSERT_TRUE(DecodeRoundRecord(s, back));
    ASSERT_EQ(back.players.size(), 6u);
    EXPECT_EQ(back.players[5].userId, 105u);
    // These values follow the players in the record, so they come out right only if the cut to six
    // leaves the reading position in step.
    EXPECT_EQ(back.values, (std::array<uint32_t, 3>{7, 8, 9}));
    EXPECT_EQ(back.last, 3);
    // One player holding three cards.
    std::vector<uint8_t> shortHand;
    // Appends the four bytes of the integer in the machine's own order.
    auto put32 = [&](uint32_t v) { shortHand.insert(shortHand.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
    put32(1);
    put32(42);
    put32(0);
    put32(0);
    // The number of cards that follow. Reading five regardless would take the type byte as a card.
    put32(3);
    shortHand.insert(shortHand.end(), {0x01, 0x7F, 0x0C, 5});
    datastream t(shortHand.data(), int(shortHand.size()));
    // The same record object is decoded into again, and its six earlier players have to give way
    // to this one. The bytes end at the type, which is still accepted.
    ASSERT_TRUE(DecodeRoundRecord(t, back));
    ASSERT_EQ(back.players.size(), 1u);
    // The byte that is no card becomes 0 in its own place, so 0x0C stays third; the two cards not
    // sent are zeros at the end.
    EXPECT_EQ(back.players[0].cards, (std::array<uint8_t, 5>{0x01, 0, 0x0C, 0, 0}));
    EXPECT_EQ(back.players[0].type, 5);
}

}  // namespace

namespace {

// Stands in for the client's text table. A key without a text comes back unchanged, so a missing
// text can be told by comparing the answer with the key.
std::string texts(const std::string& key)
{
    if (key == "NNWeiXinSharTitle") return "牛牛 房号:#";
    if (key == "NNPrivateTxt1") return "#，#，共#局，最高下注##倍";
    if (key == "NNPayTypeFZ") return "房主支付";
    if (key == "NNGameType1") return "抢庄牛牛";
    if (key == "NNGameType4") return "轮庄牛牛";
    return key;
}

// Each mark takes the value of its own place: a missing pay text leaves its mark empty.
TEST(NiuniuShare, MarksAreFilledByPlace)
{
    // The pattern ends in two neighbouring marks, and at most one of them gets a number: 8 under
    // 0x100, 4 under 0x80, neither under 0x20.
    struct C {
        uint8_t pay;
        uint32_t rule;
        const char* text;
    } cases[] = {
        {0, 0x4 | 0x100, "房主支付，抢庄牛牛，共8局，最高下注8倍"},
        {2, 0x40 | 0x80, "，轮庄牛牛，共8局，最高下注4倍"},
        {0, 0x20, "房主支付，，共8局，最高下注倍"},
    };
    for (const auto& c : cases) {
        const auto inv = NUINUI::MakeInvitation(123456, c.rule, 8, c.pay, 77, "http://w", texts);
        EXPECT_EQ(inv.text, c.text);
        EXPECT_EQ(inv.title, "牛牛 房号:123456");
        EXPECT_EQ(inv.link, "http://w/mycenterusers/Download.aspx?roomid=123456&UserID=77");
    }
    // One value for two marks: the second mark is removed and the text after it is kept.
    EXPECT_EQ(NUINUI::FillMarks("a#b#c", {"1"}), "a1bc");
}

}  // namespace
