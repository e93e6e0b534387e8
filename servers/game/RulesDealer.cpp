#include "servers/game/RulesDealer.h"

#include <algorithm>
#include <string>

namespace standin {

namespace {
constexpr uint16_t kMainFrame = 100, kSubScene = 101, kMainGame = 200;
}

// A negative delay counts as none, so a move never falls due before the moment it was scheduled.
RulesDealer::RulesDealer(RulesFamily family, double robotThinkSeconds)
    : family_(std::move(family)), think_(robotThinkSeconds < 0 ? 0 : robotThinkSeconds)
{
}

void RulesDealer::onEvent(DealerTable& table, Event e)
{
    if (e != Event::Ready) return;
    State& s = tables_[table.index()];
    if (s.deal && !s.deal->over()) {
        table.log("a deal is under way; the ready is ignored");
        return;
    }
    start(table, s);
}

void RulesDealer::onOptions(DealerTable& table, uint16_t chair)
{
    auto it = tables_.find(table.index());
    const bool dealing = it != tables_.end() && it->second.deal && !it->second.deal->over();
    // A deal that is over counts as no deal here, and the per-table freeSceneOf goes before the
    // fixed freeScene.
    const std::vector<uint8_t> scene = dealing                ? it->second.deal->scene(chair)
                                       : family_.freeSceneOf ? family_.freeSceneOf(table.index())
                                                             : family_.freeScene;
    table.send(chair, kMainFrame, kSubScene, scene.data(), scene.size());
}

void RulesDealer::start(DealerTable& table, State& s)
{
    DealSetup setup;
    setup.kind = table.kind();
    setup.ruleWord = table.ruleWord();
    setup.seats = table.chairCount();
    setup.seed = table.seed();
    // The banker kept from the last deal may lie outside the seats of this one: banker 3 with 3
    // seats becomes 0.
    setup.banker = s.banker < setup.seats ? s.banker : 0;
    setup.number = table.dealNumber() ? table.dealNumber() : 1;
    setup.table = table.index();
    for (uint16_t c = 0; c < setup.seats; ++c) setup.dealtIn.push_back(table.seated(c));
    setup.totals = table.roomTotals();
    s.deal = family_.start(setup);
    s.banker = setup.banker;
    s.robotAt.reset();
    if (!s.deal) {
        table.log("the rules cannot deal kind " + std::to_string(setup.kind));
        return;
    }
    flush(table, s);
}

void RulesDealer::onMessage(DealerTable& table, uint16_t chair, const kit::PacketView& message)
{
    auto it = tables_.find(table.index());
    if (it == tables_.end() || !it->second.deal || it->second.deal->over()) {
        // Between deals the family may answer by itself, and that answer goes to the whole table;
        // without an answer the message counts as refused.
        if (family_.between) {
            if (auto answer = family_.between(chair, message.sub, message.body, message.size)) {
                table.send(-1, kMainGame, answer->sub, answer->bytes.data(), answer->bytes.size());
                return;
            }
        }
        ++refused_;
        table.log("game message " + std::to_string(message.sub) + " with no deal under way, refused");
        return;
    }
    State& s = it->second;
    if (!s.deal->onClient(chair, message.sub, message.body, message.size)) {
        ++refused_;
        table.log("chair " + std::to_string(chair) + ": game message " + std::to_string(message.sub) + " of " +
                  std::to_string(message.size) + " bytes refused");
        return;
    }
    flush(table, s);
}

void RulesDealer::onTick(DealerTable& table, double now)
{
    // One move a thought: an answer can change what the others owe. Without a think delay the
    // stand-in players play on within the tick until a person owes the next move, so a headless room
    // takes no longer than its players' own presses; the bound only keeps a faulty deal from holding
    // the loop.
    for (int moves = 0; moves < 10000; ++moves) {
        // Each pass looks the state up anew, because the flush below may have erased it or ended
        // the deal.
        auto it = tables_.find(table.index());
        if (it == tables_.end() || !it->second.deal || !it->second.robotAt || now < *it->second.robotAt) return;
        State& s = it->second;
        // Cleared first so that flush sets a fresh time. With a delay of 1.5 and the table's clock
        // at 10, the next move waits until 11.5 and the loop stops; with no delay it is due at
        // once.
        s.robotAt.reset();
        bool moved = false;
        for (uint16_t c = 0; c < table.chairCount() && !moved; ++c) {
            if (!table.robot(c)) continue;
            auto move = s.deal->robotMove(c);
            if (!move) continue;
            if (!s.deal->onClient(c, move->first, move->second.data(), move->second.size())) {
                ++refused_;
                table.log("the stand-in player in chair " + std::to_string(c) + " made a move the rules refused");
                continue;
            }
            moved = true;
        }
        // The deal may end here, and the room with it, which forgets this table's state.
        flush(table, s);
        if (!moved) return;  // tried again at the next tick
    }
}

std::vector<uint8_t> RulesDealer::roomTally(uint16_t table, uint16_t chairs) const
{
    std::vector<uint8_t> out(std::size_t(8) * chairs, 0);
    auto it = tables_.find(table);
    if (it != tables_.end()) std::copy_n(it->second.tally.begin(), std::min(out.size(), it->second.tally.size()), out.begin());
    return out;
}

void RulesDealer::flush(DealerTable& table, State& s)
{
    for (const auto& o : s.deal->take())
        table.send(o.chair == kEveryChair ? -1 : int(o.chair), kMainGame, o.sub, o.bytes.data(), o.bytes.size());
    if (s.deal->over()) return settle(table, s);
    bool robotOwes = false;
    for (uint16_t c = 0; c < table.chairCount() && !robotOwes; ++c) robotOwes = table.robot(c) && s.deal->robotMove(c);
    // A time already set is left alone: if a move is due at 11.5, a person's message at 11 does
    // not push it back.
    if (!robotOwes) s.robotAt.reset();
    else if (!s.robotAt) s.robotAt = table.now() + think_;
}

void RulesDealer::settle(DealerTable& table, State& s)
{
    std::vector<RecordedPlayer> players;
    for (uint16_t c = 0; c < table.chairCount(); ++c) players.push_back(table.player(c));
    std::vector<double> scores = s.deal->scores();
    // Resizing keeps the counts of earlier deals and adds zeros for new entries.
    s.tally.resize(std::size_t(8) * table.chairCount(), 0);
    for (uint16_t c = 0; c < table.chairCount(); ++c) {
        const auto t = s.deal->tally(c);
        for (std::size_t k = 0; k < t.size(); ++k) {
            uint8_t& n = s.tally[8 * std::size_t(c) + k];
            // For example 250 plus 10 stays at 255 instead of wrapping to 4.
            n = uint8_t(std::min(255, n + t[k]));  // a counter is one byte on the wire
        }
    }
    std::vector<uint8_t> replay = s.deal->replay(players);
    s.banker = s.deal->nextBanker();
    // Scores, tally, replay and next banker must be read before this. The deal goes before
    // finishRound is called, so whatever arrives from then on finds no deal under way.
    s.deal.reset();
    s.robotAt.reset();
    // The room may end here, which forgets this table's state.
    table.finishRound(scores, std::move(replay));
}

}  // namespace standin
