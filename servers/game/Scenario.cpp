/*
 * Turns scenario text into blocks of steps, each block tied to the event that starts it. Parsing
 * goes line by line: an "on" line opens a block, and the lines after it add steps to that block
 * until the next "on" line. Numbers and chairs go through strict helpers that refuse a word unless
 * all of it parses, and send bodies become raw bytes already at this stage. The first bad line
 * ends the parse, and the half-built scenario is dropped.
 */
#include "servers/game/Scenario.h"

#include "servers/core/Fields.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <fstream>
#include <sstream>

namespace standin {

const ScenarioBlock* Scenario::find(ScenarioBlock::Event e, uint16_t sub) const
{
    // Blocks are tried in file order, so the first of two blocks for the same event wins; sub
    // counts only for Record.
    for (const auto& b : blocks)
        if (b.event == e && (e != ScenarioBlock::Event::Record || b.sub == sub)) return &b;
    return nullptr;
}

namespace {

// Accepts a word only if all of it is one number that fits T: 12z fails, and so do 300 for a
// uint8_t and -1 for an unsigned type. Integers may be written in hex, so 0x10 gives 16. On
// failure out may already hold a partial value, so callers must check the result first.
template <typename T>
bool number(const std::string& s, T& out)
{
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        // An overflow such as 1e999 comes back as infinity and is refused, as are a written inf or
        // nan.
        if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
        out = T(v);
        return true;
    } else {
        const char* b = s.data();
        int base = 10;
        if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            b += 2;
            base = 16;
        }
        auto r = std::from_chars(b, s.data() + s.size(), out, base);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    }
}

bool parseChair(const std::string& w, int& chair)
{
    if (w == "all") {
        chair = -1;
        return true;
    }
    // A typed -1 fails, so "all" is the one way to name every chair; numbers run from 0 to 99.
    return number(w, chair) && chair >= 0 && chair < 100;
}

template <typename T>
bool putField(std::vector<uint8_t>& body, const std::string& value)
{
    T v{};
    if (!number(value, v)) return false;  // out of range for the kind fails too
    // The bytes go in with the host's own order and no padding: on a little-endian machine u16:258
    // adds 02 01.
    uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    body.insert(body.end(), b, b + sizeof(T));
    return true;
}

bool putFieldWord(std::vector<uint8_t>& body, const std::string& word, std::string& why)
{
    auto colon = word.find(':');
    if (colon == std::string::npos) {
        why = "field \"" + word + "\" is not kind:value";
        return false;
    }
    // The split is at the first colon, so a text value may hold further ones.
    std::string kind = word.substr(0, colon), value = word.substr(colon + 1);
    bool ok = false;
    if (kind == "u8") ok = putField<uint8_t>(body, value);
    else if (kind == "u16") ok = putField<uint16_t>(body, value);
    else if (kind == "u32") ok = putField<uint32_t>(body, value);
    else if (kind == "i8") ok = putField<int8_t>(body, value);
    else if (kind == "i16") ok = putField<int16_t>(body, value);
    else if (kind == "i32") ok = putField<int32_t>(body, value);
    else if (kind == "i64") ok = putField<int64_t>(body, value);
    else if (kind == "f64") ok = putField<double>(body, value);
    else if (kind.rfind("text", 0) == 0) {
        std::size_t n = 0;
        if (number(kind.substr(4), n) && n > 0 && n <= 4096) {
            std::string gbk = utf8ToGbk(value);
            // textN fills exactly N bytes. The GBK bytes are cut at N - 1 so that a zero byte ends
            // the field: text4:abcdef gives a, b, c and a zero.
            std::vector<uint8_t> field(n, 0);
            std::memcpy(field.data(), gbk.data(), std::min(gbk.size(), n - 1));
            body.insert(body.end(), field.begin(), field.end());
            ok = true;
        }
    }
    if (!ok) why = "bad field \"" + word + "\"";
    return ok;
}

}  // namespace

std::optional<Scenario> parseScenario(const std::string& text, std::string& error)
{
    Scenario sc;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // A # cuts the line wherever it stands, even inside a text field. The split at whitespace
        // below also drops the carriage return of a CRLF file, and means that no field can hold a
        // space.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream ws(line);
        std::vector<std::string> w;
        for (std::string x; ws >> x;) w.push_back(x);
        if (w.empty()) continue;

        if (w[0] == "on") {
            ScenarioBlock b;
            if (w.size() == 2 && w[1] == "seated") b.event = ScenarioBlock::Event::Seated;
            else if (w.size() == 2 && w[1] == "ready") b.event = ScenarioBlock::Event::Ready;
            else if (w.size() == 2 && w[1] == "options") b.event = ScenarioBlock::Event::Options;
            else if (w.size() == 3 && w[1] == "record" && number(w[2], b.sub)) b.event = ScenarioBlock::Event::Record;
            else return fail("unknown event");
            sc.blocks.push_back(std::move(b));
            continue;
        }
        if (sc.blocks.empty()) return fail("a step before the first \"on\" line");
        ScenarioStep s;
        s.line = lineNo;
        if (w[0] == "send") {
            s.kind = ScenarioStep::Kind::Send;
            // Five words are enough: a bare hex or fields at the end gives an empty body.
            if (w.size() < 5 || !parseChair(w[1], s.chair) || !number(w[2], s.main) || !number(w[3], s.sub))
                return fail("send needs all|CHAIR MAIN SUB hex|fields ...");
            if (w[4] == "hex") {
                for (std::size_t i = 5; i < w.size(); ++i) {
                    uint8_t b = 0;
                    // A byte is exactly two hex digits: 7f passes, while 7 and 0x7f fail on their
                    // length.
                    if (w[i].size() != 2 || std::from_chars(w[i].data(), w[i].data() + 2, b, 16).ptr != w[i].data() + 2)
                        return fail("bad hex byte \"" + w[i] + "\"");
                    s.body.push_back(b);
                }
            } else if (w[4] == "fields") {
                std::string why;
                for (std::size_t i = 5; i < w.size(); ++i)
                    if (!putFieldWord(s.body, w[i], why)) return fail(why);
            } else {
                return fail("send body must be hex or fields");
            }
            if (s.body.size() > 16376) return fail("body over 16376 bytes");
        } else if (w[0] == "expect") {
            s.kind = ScenarioStep::Kind::Expect;
            // Set before parsing because the fourth word may be absent; a number there replaces
            // it.
            s.seconds = 30;
            if (w.size() < 3 || w.size() > 4 || !number(w[1], s.sub) || !number(w[2], s.size) ||
                (w.size() == 4 && (!number(w[3], s.seconds) || s.seconds < 0)))
                return fail("expect needs SUB SIZE [SECONDS]");
        } else if (w[0] == "wait") {
            s.kind = ScenarioStep::Kind::Wait;
            if (w.size() != 2 || !number(w[1], s.seconds) || s.seconds < 0 || s.seconds > 3600)
                return fail("wait needs SECONDS (0..3600)");
        } else if (w[0] == "drop") {
            s.kind = ScenarioStep::Kind::Drop;
            if (w.size() != 2 || !parseChair(w[1], s.chair)) return fail("drop needs all|CHAIR");
        } else if (w[0] == "heartbeat") {
            if (w.size() != 2 || (w[1] != "stop" && w[1] != "start")) return fail("heartbeat needs stop|start");
            s.kind = w[1] == "stop" ? ScenarioStep::Kind::HeartbeatStop : ScenarioStep::Kind::HeartbeatStart;
        } else if (w[0] == "round") {
            s.kind = ScenarioStep::Kind::Round;
            // A bare "round" is valid and leaves the scores empty.
            for (std::size_t i = 1; i < w.size(); ++i) {
                double v = 0;
                if (!number(w[i], v)) return fail("bad score \"" + w[i] + "\"");
                s.scores.push_back(v);
            }
        } else {
            return fail("unknown step \"" + w[0] + "\"");
        }
        sc.blocks.back().steps.push_back(std::move(s));
    }
    return sc;
}

std::optional<Scenario> loadScenario(const std::string& path, std::string& error)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream all;
    all << f.rdbuf();
    auto sc = parseScenario(all.str(), error);
    if (sc) sc->name = path;
    else error = path + ": " + error;
    return sc;
}

}  // namespace standin
