#pragma once

// Game messages of main 200 come from scenario files, one line per step (docs/standin.md):
//
//   on seated | on ready | on options | on record SUB     starts the block run on that event
//   send all|CHAIR MAIN SUB hex 01 02 ..                   a record to every player or one chair
//   send all|CHAIR MAIN SUB fields u8:1 u16:2 i32:-3 ...    the same, built field by field
//   expect SUB SIZE [SECONDS]                              waits for a client record of main 200
//   wait SECONDS | drop all|CHAIR | heartbeat stop|start | round [SCORE ...]
//
// A parse error names its line; a scenario with an error is not used.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace standin {

struct ScenarioStep {
    enum class Kind { Send, Expect, Wait, Drop, HeartbeatStop, HeartbeatStart, Round };
    Kind kind = Kind::Wait;
    int chair = -1;  // -1: every chair
    uint16_t main = 0;
    uint16_t sub = 0;
    std::vector<uint8_t> body;  // Send
    std::size_t size = 0;       // Expect
    double seconds = 0;         // Wait; Expect's longest wait
    std::vector<double> scores; // Round
    int line = 0;
};

struct ScenarioBlock {
    enum class Event { Seated, Ready, Options, Record };
    Event event = Event::Seated;
    uint16_t sub = 0;  // Record
    std::vector<ScenarioStep> steps;
};

struct Scenario {
    std::string name;
    std::vector<ScenarioBlock> blocks;
    const ScenarioBlock* find(ScenarioBlock::Event e, uint16_t sub = 0) const;
};

// Parses the text of a scenario; on failure returns nothing and sets error to "line N: why".
std::optional<Scenario> parseScenario(const std::string& text, std::string& error);
std::optional<Scenario> loadScenario(const std::string& path, std::string& error);

}  // namespace standin
