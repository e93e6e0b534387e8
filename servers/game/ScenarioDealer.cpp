/*
 * Plays scripted blocks of steps against a table. Events and client records are queued per table,
 * and run() takes them one at a time, looks up the block for each and walks its steps until one
 * has to wait. onTick() calls run() again with the clock, so a wait ends on time even when nothing
 * arrives. A record that comes while a step expects one is checked first and then queued as an
 * event itself.
 */
#include "servers/game/ScenarioDealer.h"

#include <algorithm>
#include <cstdio>

namespace standin {

namespace {

ScenarioBlock::Event blockEvent(Dealer::Event e)
{
    switch (e) {
    case Dealer::Event::Seated: return ScenarioBlock::Event::Seated;
    case Dealer::Event::Ready: return ScenarioBlock::Event::Ready;
    case Dealer::Event::Options: return ScenarioBlock::Event::Options;
    }
    return ScenarioBlock::Event::Seated;
}

}  // namespace

void ScenarioDealer::onEvent(DealerTable& table, Event e) { fire(table, {blockEvent(e)}); }

void ScenarioDealer::onMessage(DealerTable& table, uint16_t, const kit::PacketView& p)
{
    State& t = tables_[table.index()];
    // The record ends the expectation whether or not it matches; a mismatch is counted and logged,
    // and the block goes on.
    if (t.expecting && t.block && t.step < t.block->steps.size()) {
        const ScenarioStep& s = t.block->steps[t.step];
        if (s.sub != p.sub || s.size != p.size) {
            ++mismatches_;
            char line[160];
            std::snprintf(line, sizeof line, "scenario line %d expected sub %u of %zu bytes, got sub %u of %zu bytes", s.line,
                          s.sub, s.size, p.sub, p.size);
            table.log(line);
        }
        t.expecting = false;
        t.resumeAt = 0;
        ++t.step;
    }
    fire(table, {ScenarioBlock::Event::Record, p.sub});
}

void ScenarioDealer::reset(uint16_t table)
{
    State& t = tables_[table];
    t.block = nullptr;
    t.events.clear();
    t.expecting = false;
    t.resumeAt = 0;
    // run() compares this count around finishRound() to notice a reset made during the call.
    ++t.resets;
}

void ScenarioDealer::fire(DealerTable& table, Pending e)
{
    tables_[table.index()].events.push_back(e);
    run(table, table.now());
}

void ScenarioDealer::run(DealerTable& table, double now)
{
    State& t = tables_[table.index()];
    // Bounds the steps done in one call; the state is kept, so the next call carries on where this
    // one stopped.
    for (int guard = 0; guard < 10000; ++guard) {
        if (!t.block) {
            if (t.events.empty()) return;
            Pending e = t.events.front();
            t.events.pop_front();
            // If this yields null, the loop passes on to the next queued event.
            t.block = scenario_.find(e.kind, e.sub);
            t.step = 0;
            t.resumeAt = 0;
            t.expecting = false;
            continue;
        }
        if (t.step >= t.block->steps.size()) {
            t.block = nullptr;
            continue;
        }
        const ScenarioStep& s = t.block->steps[t.step];
        if (t.resumeAt > 0) {
            if (now < t.resumeAt) return;
            t.resumeAt = 0;
            if (t.expecting) {
                // Waiting must end: a record that never comes is a mismatch, and the block goes on.
                ++mismatches_;
                char line[120];
                std::snprintf(line, sizeof line, "scenario line %d: no sub %u arrived in %.0f s", s.line, s.sub, s.seconds);
                table.log(line);
                t.expecting = false;
            }
            ++t.step;
            continue;
        }
        switch (s.kind) {
        case ScenarioStep::Kind::Send: table.send(s.chair, s.main, s.sub, s.body.data(), s.body.size()); break;
        case ScenarioStep::Kind::Expect:
            t.expecting = true;
            // A resumeAt above 0 marks a wait in progress, so the minimum matters: at time 0 with
            // 0 seconds it becomes 0.001, not 0.
            t.resumeAt = now + std::max(s.seconds, 0.001);
            return;
        case ScenarioStep::Kind::Wait: t.resumeAt = now + std::max(s.seconds, 0.001); return;
        case ScenarioStep::Kind::Drop: table.drop(s.chair); break;
        case ScenarioStep::Kind::HeartbeatStop:
        case ScenarioStep::Kind::HeartbeatStart: table.setHeartbeat(s.kind == ScenarioStep::Kind::HeartbeatStart); break;
        case ScenarioStep::Kind::Round: {
            // Stepped on before the call, because finishRound() may reset the table, and after a
            // reset this state must not be advanced.
            ++t.step;
            unsigned resets = t.resets;
            table.finishRound(s.scores);
            if (t.resets != resets) return;  // the room ended and the table was reset
            continue;
        }
        }
        ++t.step;
    }
}

}  // namespace standin
