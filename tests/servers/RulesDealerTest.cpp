// The rules dealer at a table of stand-in players: it deals when the table is ready, plays every
// stand-in chair to the end of the deal at its own pace and hands the round its scores and replay.
// Every family's snapshot is read back by that family's own client table.

#include "servers/game/RulesDealer.h"
#include "servers/game/510k/K510Rules.h"
#include "servers/game/mahjong/MahjongRules.h"
#include "servers/game/poker/DDZRules.h"
#include "servers/game/zipai/ZipaiRules.h"

#include "games/510k/model/K510TableModel.h"
#include "games/poker/doudizhu/DDZTableModel.h"
#include "games/zipai/model/PaoHuZiTableModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <set>

namespace standin {
namespace {

// One message the dealer sent, with its body copied so a test can read it after the dealer's own
// buffer is gone. A chair of -1 stands for the whole table, which is why the readers below match
// it against whichever chair they look for.
struct Sent {
    int chair;
    uint16_t main, sub;
    std::vector<uint8_t> body;
};

// A table without a network or a real clock. What the dealer sends, logs and scores lands in
// public fields the tests read, and time stands still until a test moves `clock` or passes a time
// to onTick itself. The tests also change the fields before or during a deal to set the rule word,
// the totals or the person's chair.
class FakeTable : public DealerTable {
public:
    explicit FakeTable(uint16_t chairs, uint16_t kind = 360) : chairs_(chairs), kind_(kind) {}
    uint16_t index() const override { return 0; }
    uint16_t chairCount() const override { return chairs_; }
    uint16_t kind() const override { return kind_; }
    bool seated(uint16_t chair) const override { return chair < chairs_; }
    // The chair is widened to int for the comparison, so a `human` of -1 matches no chair and the
    // whole table plays by itself.
    bool robot(uint16_t chair) const override { return chair < chairs_ && chair != human; }
    RecordedPlayer player(uint16_t chair) const override { return {1000u + chair, "p" + std::to_string(chair)}; }
    uint32_t ruleWord() const override { return rule; }
    // `deals` counts finished deals, so the first deal is number 1 and the number moves on as soon
    // as finishRound has run.
    uint32_t dealNumber() const override { return deals + 1; }
    // The seed depends on the deal count alone: 77 for the first deal, 78 for the second. A run
    // therefore repeats exactly, while the deals within one test get different seeds.
    uint64_t seed() const override { return 77 + deals; }
    std::vector<double> roomTotals() const override { return totals; }
    void send(int chair, uint16_t main, uint16_t sub, const void* body, std::size_t size) override
    {
        const auto* b = static_cast<const uint8_t*>(body);
        sent.push_back({chair, main, sub, std::vector<uint8_t>(b, b + size)});
    }
    void drop(int) override {}
    void setHeartbeat(bool) override {}
    void finishRound(const std::vector<double>& s, std::vector<uint8_t> r) override
    {
        // The loops that play a deal watch this counter, so it is what tells them that the deal is
        // over.
        ++deals;
        scores = s;
        replay = std::move(r);
    }
    double now() const override { return clock; }
    void log(const std::string& line) override { logged.push_back(line); }

    int human = -1;
    uint32_t rule = 0x1002;
    double clock = 0;
    int deals = 0;
    std::vector<double> totals;
    std::vector<double> scores;
    std::vector<uint8_t> replay;
    std::vector<Sent> sent;
    std::vector<std::string> logged;

private:
    uint16_t chairs_, kind_;
};

// Advances the clock a tenth of a second a tick until the deal ends, at most `seconds` of it.
bool runUntilDealt(RulesDealer& d, FakeTable& t, int before, double seconds)
{
    // The tick runs before the clock moves, so the first one comes at the current time. `before`
    // is the number of deals already finished: passing 1 waits for the second deal to end. Running
    // out of time returns false instead of hanging the test.
    for (double end = t.clock + seconds; t.clock < end && t.deals == before; t.clock += 0.1) d.onTick(t, t.clock);
    return t.deals > before;
}

TEST(RulesDealer, StandInPlayersPlayADealToItsEndAtTheirOwnPace)
{
    for (uint16_t seats : {2, 3, 4}) {
        SCOPED_TRACE(seats);
        // The kind goes with the number of chairs: 364 for two, 365 for three and 360 for four.
        FakeTable t(seats, seats == 2 ? 364 : seats == 3 ? 365 : 360);
        RulesDealer d(mahjong::mahjongRules(), 0.5);
        d.onEvent(t, Dealer::Event::Ready);
        ASSERT_FALSE(t.sent.empty());
        EXPECT_EQ(t.sent.front().sub, 100);  // the start
        // Nothing moves before a stand-in player has thought.
        const std::size_t dealt = t.sent.size();
        // 0.4 is below the think delay of 0.5, so nothing may be sent yet. The time is passed in
        // directly and t.clock stays 0, so the run below begins at 0 again.
        d.onTick(t, 0.4);
        EXPECT_EQ(t.sent.size(), dealt);
        ASSERT_TRUE(runUntilDealt(d, t, 0, 600));
        EXPECT_EQ(t.scores.size(), seats);
        // What some chairs win the others lose, so the scores add up to zero whatever the outcome,
        // a deal without a winner included.
        EXPECT_DOUBLE_EQ(std::accumulate(t.scores.begin(), t.scores.end(), 0.0), 0.0);
        EXPECT_FALSE(t.replay.empty());
        EXPECT_EQ(d.mismatches(), 0);
        // The next ready deals again.
        d.onEvent(t, Dealer::Event::Ready);
        // One deal has already ended, so this waits for the counter to go from 1 to 2.
        ASSERT_TRUE(runUntilDealt(d, t, 1, 600));
        // The room end's counters: wins, wins on a discard, tiles dealt in, by chair.
        const auto tally = d.roomTally(0, seats);
        // The tally is a flat byte row of eight for each chair. Chair c starts at 8 * c, so with
        // three chairs the last one starts at byte 16 and the row has 24 bytes.
        ASSERT_EQ(tally.size(), 8u * seats);
        int wins = 0, onDiscard = 0, dealtIn = 0;
        for (int c = 0; c < seats; ++c) {
            // A win on a discard is counted among the wins too, so the second counter cannot pass
            // the first.
            EXPECT_LE(tally[8 * c + 1], tally[8 * c]);
            wins += tally[8 * c], onDiscard += tally[8 * c + 1], dealtIn += tally[8 * c + 2];
        }
        // Two deals were played and a deal has at most one winner here, so two is the ceiling. The
        // sum may be lower, as a deal can end with no win.
        EXPECT_LE(wins, 2);
        // A win on a discard has one chair that dealt the tile in, so the two sums agree over the
        // table even though the counters belong to different chairs.
        EXPECT_EQ(onDiscard, dealtIn);
        // A reset also clears the tally: it keeps its size of eight bytes a chair but reads zero
        // throughout.
        d.reset(0);
        EXPECT_EQ(d.roomTally(0, seats), std::vector<uint8_t>(8u * seats, 0));
    }
}

// With no think delay the stand-in players play every move they owe within one tick, up to the
// person's move or the deal's end; nothing is left for the next tick.
TEST(RulesDealer, WithoutAThinkDelayTheStandInPlayersPlayOnUntilThePersonOwes)
{
    for (uint16_t seats : {2, 3, 4}) {
        SCOPED_TRACE(seats);
        FakeTable t(seats, seats == 2 ? 364 : seats == 3 ? 365 : 360);
        t.human = 1;  // chair 0 deals first: a stand-in player owes the first move
        RulesDealer d(mahjong::mahjongRules(), 0);
        d.onEvent(t, Dealer::Event::Ready);
        const std::size_t dealt = t.sent.size();
        d.onTick(t, 0.05);
        ASSERT_GT(t.sent.size(), dealt);
        bool discarded = false;
        // Sub 101 is the discard here. Finding one proves that the tick got as far as a real move
        // and did not merely send something.
        for (std::size_t i = dealt; i < t.sent.size(); ++i) discarded |= t.sent[i].sub == 101;
        EXPECT_TRUE(discarded);
        const std::size_t played = t.sent.size();
        d.onTick(t, 0.10);
        EXPECT_EQ(t.sent.size(), played) << "the person owes the next move";
        EXPECT_EQ(d.mismatches(), 0);
    }
}

TEST(RulesDealer, APlayerEnteringGetsTheFreeSceneOrTheDealsSnapshot)
{
    FakeTable t(4);
    t.human = 0;
    RulesDealer d(mahjong::mahjongRules(), 0.5);
    // No deal has started, so the options are answered with the free scene: main 100, sub 101 and
    // fourteen zero bytes.
    d.onOptions(t, 0);
    ASSERT_EQ(t.sent.size(), 1u);
    EXPECT_EQ(t.sent[0].main, 100);
    EXPECT_EQ(t.sent[0].sub, 101);
    EXPECT_EQ(t.sent[0].body, std::vector<uint8_t>(14, 0));

    d.onEvent(t, Dealer::Event::Ready);
    // The deal's own messages are dropped so that the size check below counts just the answer to
    // the options.
    t.sent.clear();
    d.onOptions(t, 2);
    ASSERT_EQ(t.sent.size(), 1u);
    EXPECT_EQ(t.sent[0].chair, 2);
    // Both scenes travel under the same main and sub numbers, so the length is what tells the
    // snapshot from the fourteen-byte free scene.
    EXPECT_GT(t.sent[0].body.size(), 14u);
}

// Between deals the mahjong rules answer the fewer-players agreement to every chair; a count other
// than two or three players, or any other message, is refused.
TEST(RulesDealer, TheFewerPlayersAgreementIsAnsweredToEveryChairBetweenDeals)
{
    FakeTable t(4, 362);
    t.human = 2;
    RulesDealer d(mahjong::mahjongRules(), 0.5);
    // The second byte is the count of players asked for, here three.
    const uint8_t agree[] = {1, 3, 1};
    d.onMessage(t, 2, kit::PacketView{200, 13, agree, 3});
    ASSERT_EQ(t.sent.size(), 1u);
    EXPECT_EQ(t.sent[0].chair, -1);
    EXPECT_EQ(t.sent[0].sub, 127);
    // The answer puts the sender's chair in front of the three bytes it sent. Chair 2 takes two
    // bytes, low byte first, so {1, 3, 1} comes back as {2, 0, 1, 3, 1}.
    EXPECT_EQ(t.sent[0].body, (std::vector<uint8_t>{2, 0, 1, 3, 1}));
    EXPECT_EQ(d.mismatches(), 0);
    // The same message with a count of four, which is the table's full size and so not an
    // agreement to play with fewer.
    const uint8_t four[] = {1, 4, 0};
    d.onMessage(t, 2, kit::PacketView{200, 13, four, 3});
    // The good bytes again but with a stated size of two, so the message is refused for its length
    // and not for its contents.
    d.onMessage(t, 2, kit::PacketView{200, 13, agree, 2});
    // The count is still one from the first agreement: the two refusals sent nothing and show up
    // as mismatches alone.
    EXPECT_EQ(t.sent.size(), 1u);
    EXPECT_EQ(d.mismatches(), 2);
}

TEST(RulesDealer, CommandsTheRulesRefuseOrWithNoDealAreCountedAndChangeNothing)
{
    FakeTable t(4);
    t.human = 1;
    RulesDealer d(mahjong::mahjongRules(), 0.5);
    const uint8_t tile = 0x11;
    kit::PacketView discard{200, 1, &tile, 1};
    d.onMessage(t, 1, discard);  // no deal yet
    // The command has no deal to act on. It is counted as a mismatch and the dealer carries on.
    EXPECT_EQ(d.mismatches(), 1);

    d.onEvent(t, Dealer::Event::Ready);
    const std::size_t sent = t.sent.size();
    d.onMessage(t, 1, discard);  // chair 0 deals first: out of turn
    EXPECT_EQ(d.mismatches(), 2);
    EXPECT_EQ(t.sent.size(), sent);
    // A second ready while dealing does not deal again.
    d.onEvent(t, Dealer::Event::Ready);
    EXPECT_EQ(t.sent.size(), sent);
}

TEST(RulesDealer, AResetForgetsTheDealUnderWay)
{
    FakeTable t(3, 365);
    // With no think delay a deal that survived the reset would move on the very first tick, which
    // makes the silence below meaningful.
    RulesDealer d(mahjong::mahjongRules(), 0);
    d.onEvent(t, Dealer::Event::Ready);
    d.reset(0);
    t.sent.clear();
    // Fifty ticks from 1.0 to 50.0 seconds give a forgotten deal ample time to show itself.
    for (int i = 0; i < 50; ++i) d.onTick(t, 1.0 + i);
    EXPECT_TRUE(t.sent.empty());
    EXPECT_EQ(t.deals, 0);
}

// A family's client table at one chair, as the test drives it: game messages, scene bodies and what a
// reconnect must show again.
class ClientTable {
public:
    // The tests hold these tables through a unique_ptr to this base, so the destructor has to be
    // virtual for the family's own model to be destroyed.
    virtual ~ClientTable() = default;
    virtual void game(uint16_t sub, const std::vector<uint8_t>& b) = 0;
    virtual void scene(const std::vector<uint8_t>& b) = 0;
    virtual bool dealing() const = 0;
    virtual std::vector<uint8_t> hand() const = 0;  // sorted
};

// Takes a copy, so the model's hand keeps its order. Two tables may hold the same cards in
// different orders, and sorting makes their hands comparable.
std::vector<uint8_t> sorted(std::vector<uint8_t> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Wraps the zipai client model. The callback given to it does nothing, so whatever the model would
// send is dropped and the table is a pure reader of the dealer's messages.
class ZipaiClient : public ClientTable {
public:
    ZipaiClient(uint16_t kind, uint16_t chair) : t_([](uint16_t, const std::vector<uint8_t>&) {})
    {
        t_.EnterRoom(kind);
        t_.SetLocalChair(chair);
    }
    void game(uint16_t sub, const std::vector<uint8_t>& b) override { t_.OnGameMessage(sub, b.data(), b.size()); }
    void scene(const std::vector<uint8_t>& b) override { t_.OnSceneBody(b.data(), b.size()); }
    bool dealing() const override { return t_.gameState() == PaoHuZi::GameState::Playing; }
    std::vector<uint8_t> hand() const override
    {
        std::vector<uint8_t> cards;
        // The model keeps a count for each of twenty card indexes, not a list. A count of 2 at
        // index 4 becomes 4, 4, and since the indexes rise the result is sorted without a further
        // step.
        for (int i = 0; i < 20; ++i)
            for (int n = 0; n < t_.hand()[i]; ++n) cards.push_back(uint8_t(i));
        return cards;
    }

private:
    PaoHuZi::PaoHuZiTableModel t_;
};

class K510Client : public ClientTable {
public:
    // VariantOfKind is dereferenced without a check, so `kind` has to be one of the family's own
    // kinds.
    K510Client(uint16_t kind, uint32_t rule, uint16_t chair)
        : t_(*K510::VariantOfKind(kind), [](uint16_t, const std::vector<uint8_t>&) {})
    {
        t_.EnterRoom(rule);
        t_.SetLocalChair(chair);
    }
    void game(uint16_t sub, const std::vector<uint8_t>& b) override { t_.OnGameMessage(sub, b.data(), b.size()); }
    void scene(const std::vector<uint8_t>& b) override { t_.OnSceneBody(b.data(), b.size()); }
    // Whatever state is not Free counts as dealing, so the phases before the first card is played
    // are included.
    bool dealing() const override { return t_.gameState() != K510::GameState::Free; }
    std::vector<uint8_t> hand() const override { return sorted(t_.hand()); }

private:
    K510::K510TableModel t_;
};

class DDZClient : public ClientTable {
public:
    DDZClient(uint32_t rule, uint16_t chair) : t_([](uint16_t, const std::vector<uint8_t>&) {}, logic_)
    {
        t_.EnterRoom(rule);
        t_.SetLocalChair(chair);
    }
    void game(uint16_t sub, const std::vector<uint8_t>& b) override { t_.OnGameMessage(sub, b.data(), b.size()); }
    void scene(const std::vector<uint8_t>& b) override { t_.OnSceneBody(b.data(), b.size()); }
    bool dealing() const override { return t_.gameState() != 0; }
    std::vector<uint8_t> hand() const override { return sorted(t_.hand()); }

private:
    // The model is constructed with logic_, and members are built in the order they are declared.
    // logic_ therefore has to stand before t_, which also makes it outlive the model on
    // destruction.
    DDZGameLogic logic_;
    DDZ::DDZTableModel t_;
};

// Finds the first game message (main 200) with this sub number. The default chair of -2 accepts
// any receiver, while a given chair also accepts messages sent to the whole table. The pointer
// leads into `sent` and goes stale once that vector is cleared or grows; null means nothing
// matched.
const Sent* firstOf(const std::vector<Sent>& sent, uint16_t sub, int chair = -2)
{
    for (const Sent& s : sent)
        if (s.main == 200 && s.sub == sub && (chair == -2 || s.chair == chair || s.chair == -1)) return &s;
    return nullptr;
}

// A hosted family: its rules, its client table, and who acts first in a deal as the client reads it.
struct HostedKind {
    const char* name;
    uint16_t kind, seats;
    uint32_t rule;
    // A function and not a finished family, so a dealer built from the entry gets its own rules.
    std::function<RulesFamily()> rules;
    std::function<std::unique_ptr<ClientTable>(uint16_t chair)> client;
    // The banker or first to act of the deal whose records these are.
    std::function<std::optional<uint16_t>(const std::vector<Sent>&)> dealtBy;
    // Who deals next by the family's rules, read from the records of a finished deal.
    std::function<std::optional<uint16_t>(const std::vector<Sent>&, uint16_t dealtBy)> next;
    // A well-formed command of the chair after the first to act: out of turn at the deal's start.
    uint16_t outOfTurnSub;
    std::vector<uint8_t> outOfTurnBody;
};

// Builds the table that the tests below loop over: two zipai kinds, three of the 510K family and
// doudizhu. A family added here is run through those tests unchanged, provided that its readers
// return nullopt for missing or undecodable records.
std::vector<HostedKind> hostedKinds()
{
    std::vector<HostedKind> kinds;
    for (uint16_t kind : {415, 417}) {
        kinds.push_back({kind == 415 ? "huangshi zipai" : "daye zipai", kind, 3, 0, [] { return zipai::zipaiRules(); },
                         [kind](uint16_t c) { return std::make_unique<ZipaiClient>(kind, c); },
                         [](const std::vector<Sent>& s) -> std::optional<uint16_t> {
                             // The start is looked up as chair 0 receives it, since the dealer may
                             // send the chairs different copies.
                             const Sent* g = firstOf(s, 100, 0);
                             if (!g) return std::nullopt;
                             auto d = PaoHuZi::DecodeGameStart(g->body.data(), g->body.size());
                             return d ? std::optional<uint16_t>(d->banker) : std::nullopt;
                         },
                         [](const std::vector<Sent>& s, uint16_t banker) -> std::optional<uint16_t> {
                             const Sent* g = firstOf(s, 110);
                             if (!g) return std::nullopt;
                             auto e = PaoHuZi::DecodeGameEnd(g->body.data(), g->body.size());
                             if (!e) return std::nullopt;
                             // Without a winner the banker keeps the deal; otherwise it passes to
                             // the winner.
                             return e->winner == PaoHuZi::kInvalidChair ? banker : e->winner;
                         },
                         1, {0x01}});
    }
    struct Named {
        uint16_t kind;
        const char* name;
    };
    for (const Named n : {Named{217, "510K"}, Named{251, "dagong"}, Named{253, "three-player dagong"}}) {
        const uint16_t kind = n.kind;
        // `v` refers to the object that VariantOfKind points to and not to a loop variable. The
        // lambdas below capture it by reference and run after this function has returned, so that
        // object has to last that long.
        const K510::Variant& v = *K510::VariantOfKind(kind);
        kinds.push_back({n.name, kind, uint16_t(v.seats), 0x20, [kind] { return *k510::k510Rules(kind); },
                         [kind](uint16_t c) { return std::make_unique<K510Client>(kind, 0x20, c); },
                         [&v](const std::vector<Sent>& s) -> std::optional<uint16_t> {
                             const Sent* g = firstOf(s, 100, 0);
                             if (!g) return std::nullopt;
                             auto d = K510::DecodeGameStart(v, g->body.data(), g->body.size());
                             return d ? std::optional<uint16_t>(d->firstCaller) : std::nullopt;
                         },
                         [&v](const std::vector<Sent>& s, uint16_t) -> std::optional<uint16_t> {
                             const Sent* g = firstOf(s, 107);
                             if (!g) return std::nullopt;
                             auto e = K510::DecodeGameEnd(v, g->body.data(), g->body.size());
                             if (!e || e->finish.empty()) return std::nullopt;
                             // The chair that finished first opens the next deal. An end record
                             // with an empty finishing order has been turned away just above, so
                             // front() is valid.
                             return e->finish.front();
                         },
                         1, {1, 0, 0}});
    }
    kinds.push_back({"doudizhu", 211, 3, 0x08, [] { return ddz::ddzRules(); },
                     [](uint16_t c) { return std::make_unique<DDZClient>(0x08, c); },
                     [](const std::vector<Sent>& s) -> std::optional<uint16_t> {
                         const Sent* g = firstOf(s, 100, 0);
                         if (!g) return std::nullopt;
                         // The last argument is the chair whose copy is being read. It has to
                         // match the chair 0 given to firstOf.
                         auto d = DDZ::DecodeDeal(g->body.data(), g->body.size(), 0);
                         return d ? std::optional<uint16_t>(d->current) : std::nullopt;
                     },
                     [](const std::vector<Sent>& s, uint16_t) -> std::optional<uint16_t> {
                         const Sent* g = firstOf(s, 105);
                         if (!g) return std::nullopt;
                         auto e = DDZ::DecodeHandEnd(g->body.data(), g->body.size());
                         if (!e) return std::nullopt;
                         // The end record shows the cards left in each hand, and the chair whose
                         // hand is empty opens the next deal. If no hand is empty there is no
                         // answer and the test stops there.
                         for (uint16_t c = 0; c < 3; ++c)
                             if (e->left[c].empty()) return c;
                         return std::nullopt;
                     },
                     1, {1}});
    return kinds;
}

TEST(RulesDealer, EveryHostedFamilyIsPlayedToItsEndAndDealsAgainFromItsNextBanker)
{
    for (const HostedKind& k : hostedKinds()) {
        SCOPED_TRACE(k.name);
        FakeTable t(k.seats, k.kind);
        t.rule = k.rule;
        RulesDealer d(k.rules(), 0.5);
        // The first deal is opened by chair 0; after that the expectation comes from the records
        // of the deal just played.
        uint16_t expected = 0;
        std::set<uint16_t> dealers;
        for (int deal = 0; deal < 4; ++deal) {
            SCOPED_TRACE(deal);
            // firstOf returns the first match, so the previous deal's records have to go or they
            // would be read in place of the new ones.
            t.sent.clear();
            d.onEvent(t, Dealer::Event::Ready);
            ASSERT_FALSE(t.sent.empty());
            EXPECT_EQ(t.sent.front().sub, 100);
            const auto by = k.dealtBy(t.sent);
            ASSERT_TRUE(by);
            EXPECT_EQ(*by, expected);
            dealers.insert(*by);
            // The loop index equals the number of deals finished so far, which is what
            // runUntilDealt waits to see exceeded.
            ASSERT_TRUE(runUntilDealt(d, t, deal, 3000));
            EXPECT_EQ(t.scores.size(), k.seats);
            EXPECT_DOUBLE_EQ(std::accumulate(t.scores.begin(), t.scores.end(), 0.0), 0.0);
            EXPECT_FALSE(t.replay.empty());
            EXPECT_EQ(d.mismatches(), 0) << (t.logged.empty() ? std::string() : t.logged.back());
            const auto next = k.next(t.sent, *by);
            ASSERT_TRUE(next);
            expected = *next;
        }
        // Four deals that were all opened by chair 0 would satisfy a rule that never moves the
        // deal, so at least two different openers must appear.
        EXPECT_GT(dealers.size(), 1u) << "the deal never passed on";
    }
}

// A deal starts with the room's totals, and a doudizhu snapshot hands them to a table that comes back.
TEST(RulesDealer, ADealsSnapshotCarriesTheRoomTotals)
{
    FakeTable t(3, 211);
    t.rule = 0;
    t.human = 1;
    t.totals = {6, -2, -4};
    RulesDealer d(ddz::ddzRules(), 0.5);
    d.onEvent(t, Dealer::Event::Ready);
    t.sent.clear();
    // No tick has run since the deal, so the table is still in the calling phase and the answer is
    // read with the call snapshot's decoder.
    d.onOptions(t, 1);
    ASSERT_EQ(t.sent.size(), 1u);
    const auto snap = DDZ::DecodeCallSnapshot(t.sent[0].body.data(), t.sent[0].body.size(), 1);
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->totals, (std::array<int64_t, 3>{6, -2, -4}));
}

// Two client tables for the same chair are compared. One follows the deal message by message, the
// other is built anew from a snapshot alone, and both must hold the same cards at many points of
// the deal.
TEST(RulesDealer, EveryHostedFamilysSnapshotRestoresItsClientTableMidDeal)
{
    for (const HostedKind& k : hostedKinds()) {
        SCOPED_TRACE(k.name);
        FakeTable t(k.seats, k.kind);
        t.rule = k.rule;
        RulesDealer d(k.rules(), 0.5);
        const uint16_t chair = 1;
        auto live = k.client(chair);
        d.onEvent(t, Dealer::Event::Ready);
        // `fed` is the index of the first message in t.sent that the live table has not yet seen.
        std::size_t fed = 0, restored = 0;
        std::unique_ptr<ClientTable> back;
        for (int i = 0; i < 30000 && t.deals == 0; ++i, t.clock += 0.1) {
            // The live table catches up before the snapshot is taken, so both tables describe the
            // same moment. It gets what its own chair would receive: messages for chair 1 and
            // those for the whole table.
            for (; fed < t.sent.size(); ++fed)
                if (t.sent[fed].main == 200 && (t.sent[fed].chair == -1 || t.sent[fed].chair == chair))
                    live->game(t.sent[fed].sub, t.sent[fed].body);
            // With 0.1 seconds a step this takes a snapshot every two seconds of play, starting at
            // step 0 straight after the deal.
            if (i % 20 == 0) {
                // Everything in the list has been fed by now, so it can be emptied. `fed` goes
                // back to 0 with it, or the messages that follow would be skipped.
                t.sent.clear();
                fed = 0;
                d.onOptions(t, chair);
                ASSERT_EQ(t.sent.size(), 1u);
                EXPECT_EQ(t.sent[0].main, 100);
                EXPECT_EQ(t.sent[0].sub, 101);
                back = k.client(chair);
                back->scene(t.sent[0].body);
                ASSERT_TRUE(back->dealing()) << "a snapshot of " << t.sent[0].body.size() << " bytes, step " << i;
                EXPECT_EQ(back->hand(), live->hand()) << "step " << i;
                t.sent.clear();
                ++restored;
            }
            d.onTick(t, t.clock);
        }
        ASSERT_EQ(t.deals, 1);
        // At least four snapshots were compared, which means the deal lasted to step 60 or beyond.
        EXPECT_GT(restored, 3u);
        // Once the deal is over the options answer the free scene, which frees a dealing table.
        t.sent.clear();
        d.onOptions(t, chair);
        ASSERT_EQ(t.sent.size(), 1u);
        // `back` is the table restored last, so it is known to have been dealing. Step 0 takes a
        // snapshot, which makes sure that the pointer is set.
        back->scene(t.sent[0].body);
        EXPECT_FALSE(back->dealing());
    }
}

TEST(RulesDealer, AHostedFamilyRefusesCommandsOutOfTurnOrMalformedAndTheyChangeNothing)
{
    for (const HostedKind& k : hostedKinds()) {
        SCOPED_TRACE(k.name);
        FakeTable t(k.seats, k.kind);
        t.rule = k.rule;
        t.human = 1;
        RulesDealer d(k.rules(), 0.5);
        d.onEvent(t, Dealer::Event::Ready);
        // Asks for the scene as chair 1 sees it and returns the body. at(0) throws if the dealer
        // sent no answer, so a missing snapshot cannot pass for an empty one.
        auto snapshot = [&] {
            t.sent.clear();
            d.onOptions(t, 1);
            return t.sent.at(0).body;
        };
        const std::vector<uint8_t> before = snapshot();
        t.sent.clear();
        const std::vector<uint8_t> garbage(7, 0x5A);
        kit::PacketView outOfTurn{200, k.outOfTurnSub, k.outOfTurnBody.data(), k.outOfTurnBody.size()};
        // Sub 2 carries seven bytes that form no valid command, whereas sub 77 below is a number
        // none of these families takes.
        kit::PacketView malformed{200, 2, garbage.data(), garbage.size()};
        kit::PacketView unknown{200, 77, nullptr, 0};
        d.onMessage(t, 1, outOfTurn);
        d.onMessage(t, 1, malformed);
        d.onMessage(t, 1, unknown);
        EXPECT_EQ(d.mismatches(), 3);
        EXPECT_TRUE(t.sent.empty());
        // No tick has run between the two snapshots, so the refused commands are the one thing
        // that could have changed the deal. Equal bytes show that they left chair 1's view as it
        // was.
        EXPECT_EQ(snapshot(), before);
    }
}

TEST(RulesDealer, AHostedFamilyDealsNothingAtATableOfAnotherSize)
{
    for (const HostedKind& k : hostedKinds()) {
        SCOPED_TRACE(k.name);
        // Families of three seats get a table of four and the others a table of three, so the size
        // is wrong for each of them.
        FakeTable t(uint16_t(k.seats == 3 ? 4 : 3), k.kind);
        RulesDealer d(k.rules(), 0);
        d.onEvent(t, Dealer::Event::Ready);
        EXPECT_TRUE(t.sent.empty());
        ASSERT_FALSE(t.logged.empty());
        // The dealer explains in the log why it sent nothing. This tells a deliberate refusal from
        // a ready event that was ignored.
        EXPECT_NE(t.logged.back().find("cannot deal"), std::string::npos);
    }
}

}  // namespace
}  // namespace standin
