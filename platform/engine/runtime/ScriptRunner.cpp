/*
 * Drives a Runtime from a plain text script, one command per line, to inject input, advance
 * frames, check what nodes show and write pictures or reports. runFile loads the text, runText
 * cuts it into lines and stops at the first that fails, and runLine carries out one command. Node
 * paths are resolved by find against the scene running at that moment, and shown text is read
 * through nodeText. The built-in commands advance frames through stepFrames, so a script's timing
 * is counted in fixed frames rather than real time.
 */
#include "engine/runtime/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/image/Canvas.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace engine {

namespace {

// runFile's error message spells this limit out as 1 MiB, so the two must change together.
constexpr size_t kMaxScriptBytes = 1u << 20;
// A day of frames: a typo such as "wait 1e9" must not hang a test run.
constexpr double kMaxWaitSeconds = 24 * 3600;

// The result is a view into the caller's text and lives no longer than it. Dropping '\r' lets
// scripts with Windows line ends run unchanged.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits off the first word; `rest` keeps the remainder with its inner spaces.
std::string_view firstWord(std::string_view s, std::string_view& rest)
{
    s = trim(s);
    size_t end = s.find_first_of(" \t");
    if (end == std::string_view::npos) {
        rest = {};
        return s;
    }
    // For "expect-text a/b  Hello  you" the word is "expect-text" and rest becomes "a/b  Hello
    // you", the double spaces kept.
    rest = trim(s.substr(end));
    return s.substr(0, end);
}

// The whole word must be a number: "1.5s" fails because characters are left over, and "+5" because
// from_chars takes no plus sign. from_chars does accept "inf" and "nan", so the isfinite test is
// what refuses them.
bool parseNumber(std::string_view s, double& v)
{
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

std::string describeNode(const Node& n)
{
    std::ostringstream o;
    const Vec2 p = n.getPosition();
    const Size s = n.getContentSize();
    o << n.typeName() << " \"" << n.getName() << "\" pos=(" << p.x << "," << p.y << ") size=(" << s.width << ","
      << s.height << ")";
    std::string text;
    if (ScriptRunner::nodeText(n, text)) o << " text=\"" << text << "\"";
    return o.str();
}

// Why a node does not show: itself or the first hidden ancestor.
std::string hiddenReason(const Node& n)
{
    for (const Node* p = &n; p; p = p->getParent()) {
        if (!p->isVisible()) return p == &n ? "itself hidden" : "hidden through " + p->describe();
    }
    // Reached when no node up the parent chain is hidden, as when expect-hidden fails on a shown
    // node.
    return "shown";
}

void dumpNode(const Node& n, int depth, std::string& out)
{
    // A hidden node takes its whole subtree out of the dump, since its children cannot show
    // either.
    if (!n.isVisible()) return;
    int childDepth = depth;
    // A widget's own parts (title label, inner container) are not listed themselves, but what they
    // hold (a list's items) is.
    if (!n.isCloneExcluded()) {
        out.append(size_t(depth) * 2, ' ');
        out += describeNode(n);
        out += '\n';
        childDepth = depth + 1;
    }
    // An unlisted part passes its own depth on. With a list at depth 1, its inner container gets
    // depth 2 and prints nothing, and the items also get depth 2, directly below the list.
    for (const auto& c : n.getChildren()) dumpNode(*c, childDepth, out);
}

}  // namespace

// The runtime and the output stream are kept by reference and must outlive the runner.
ScriptRunner::ScriptRunner(Runtime& runtime, std::string outDir, std::ostream& out)
    : runtime_(runtime), outDir_(std::move(outDir)), out_(out)
{
    // The lambda captures this, so the runner must stay at the same address while frameFn_ is in
    // use.
    frameFn_ = [this] { runtime_.frame(kFrameSeconds); };
}

ScriptResult ScriptRunner::runFile(const std::string& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxScriptBytes) {
        return {false, 0, path + ": cannot read the script" + (ec ? "" : " (larger than 1 MiB)")};
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves the stream failed without end-of-file set, which is the
    // case caught here.
    if (!in && !in.eof()) return {false, 0, path + ": cannot read the script"};
    return runText(text, path);
}

ScriptResult ScriptRunner::runText(std::string_view text, const std::string& name)
{
    int lineNo = 0;
    while (!text.empty()) {
        // Counted before blank lines and comments are skipped, so the reported number matches the
        // line in an editor.
        ++lineNo;
        const size_t nl = text.find('\n');
        // Without a final newline nl is npos, and substr then takes everything that is left.
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        line = trim(line);
        // Only a '#' at the start of a line makes a comment; later in the line it belongs to the
        // arguments, so an expected text may contain it.
        if (line.empty() || line.front() == '#') continue;
        std::string error;
        if (!runLine(line, error)) return {false, lineNo, name + ":" + std::to_string(lineNo) + ": " + error};
    }
    return {};
}

// Built-in names are compared first and added commands last, so an added command cannot replace a
// built-in one.
bool ScriptRunner::runLine(std::string_view line, std::string& error)
{
    std::string_view rest;
    const std::string_view cmd = firstWord(line, rest);
    Engine& engine = runtime_.engine();
    // Takes the whole rest of the line as the path, so node names with spaces work here.
    // expect-text and wait-text end the path at the first blank, because the expected text follows
    // it.
    auto needPath = [&](Node*& node) {
        if (rest.empty()) {
            error = std::string(cmd) + ": a node path is needed";
            return false;
        }
        node = find(rest);
        if (!node) {
            error = std::string(cmd) + " " + std::string(rest) + ": no such node in the running scene";
            return false;
        }
        return true;
    };

    if (cmd == "click") {
        Node* node = nullptr;
        if (!needPath(node)) return false;
        engine.eventDispatcher().clickNode(node);
        return true;
    }
    if (cmd == "touch") {
        std::string_view ys;
        const std::string_view xs = firstWord(rest, ys);
        double x = 0, y = 0;
        // A third word stays in ys, as in "20 30", and makes the second parse fail.
        if (!parseNumber(xs, x) || !parseNumber(trim(ys), y)) {
            error = "touch: two numbers are needed (design x and y), got \"" + std::string(rest) + "\"";
            return false;
        }
        engine.eventDispatcher().click(Vec2(float(x), float(y)));
        return true;
    }
    if (cmd == "drag") {
        // A finger put down, moved in ten steps a frame apart, and lifted: scrolls a list as a swipe does.
        double v[4] = {};
        std::string_view left = rest;
        for (double& n : v) {
            std::string_view next;
            const std::string_view word = firstWord(left, next);
            if (!parseNumber(word, n)) {
                error = "drag: four numbers are needed (from x y, to x y), got \"" + std::string(rest) + "\"";
                return false;
            }
            left = trim(next);
        }
        auto& input = engine.eventDispatcher();
        const Vec2 from{static_cast<float>(v[0]), static_cast<float>(v[1])};
        const Vec2 to{static_cast<float>(v[2]), static_cast<float>(v[3])};
        input.injectTouchBegan(0, from);
        // Each move follows a frame, so the scene sees the finger travel over time. Dragging from
        // y 300 to y 100 gives moves at 280, 260 and so on down to 100, and the lift then comes at
        // the point of the last move.
        for (int i = 1; i <= 10; ++i) {
            stepFrames(1);
            input.injectTouchMoved(0, from + (to - from) * (static_cast<float>(i) / 10.0f));
        }
        input.injectTouchEnded(0, to);
        return true;
    }
    if (cmd == "key") {
        if (rest != "back") {
            error = "key: only \"back\" is known, got \"" + std::string(rest) + "\"";
            return false;
        }
        // Press and release arrive with no frame between them.
        engine.eventDispatcher().injectKey(KeyCode::Back, true);
        engine.eventDispatcher().injectKey(KeyCode::Back, false);
        return true;
    }
    if (cmd == "wait") {
        double s = 0;
        if (!parseNumber(rest, s) || s < 0 || s > kMaxWaitSeconds) {
            error = "wait: a number of seconds from 0 to 86400 is needed, got \"" + std::string(rest) + "\"";
            return false;
        }
        int frames = int(std::lround(s / kFrameSeconds));
        // A positive wait of less than half a frame rounds to 0 but still runs one frame; "wait 0"
        // runs none.
        if (s > 0 && frames == 0) frames = 1;
        stepFrames(frames);
        return true;
    }
    if (cmd == "expect-visible" || cmd == "expect-hidden") {
        Node* node = nullptr;
        // A missing node fails expect-hidden too: hidden means present in the scene but not shown.
        if (!needPath(node)) return false;
        const bool shown = node->isVisibleInTree();
        if (shown != (cmd == "expect-visible")) {
            error = std::string(cmd) + " " + std::string(rest) + ": found " + describeNode(*node) + ", " +
                    hiddenReason(*node);
            return false;
        }
        return true;
    }
    // The node at `path` shows `want`; false with the error set when it does not.
    auto textHolds = [&](std::string_view path, std::string_view want, const char* what) {
        Node* node = find(path);
        if (!node) {
            error = std::string(what) + " " + std::string(path) + ": no such node in the running scene";
            return false;
        }
        std::string text;
        if (!nodeText(*node, text)) {
            error = std::string(what) + " " + std::string(path) + ": found " + describeNode(*node) + ", which shows no text";
            return false;
        }
        // The match is exact, including case and inner spaces. want was trimmed along with its
        // line, so a text that begins or ends with a blank cannot be matched.
        if (text != want) {
            error = std::string(what) + " " + std::string(path) + ": expected \"" + std::string(want) + "\", found \"" + text +
                    "\" on " + describeNode(*node);
            return false;
        }
        return true;
    };
    if (cmd == "expect-text") {
        std::string_view want;
        // With nothing after the path, want is empty and the node must show an empty text.
        const std::string_view path = firstWord(rest, want);
        if (path.empty()) {
            error = "expect-text: a node path and a text are needed";
            return false;
        }
        return textHolds(path, want, "expect-text");
    }
    if (cmd == "wait-text") {
        std::string_view after;
        const std::string_view secs = firstWord(rest, after);
        std::string_view want;
        const std::string_view path = firstWord(after, want);
        double s = 0;
        if (!parseNumber(secs, s) || s < 0 || s > kMaxWaitSeconds || path.empty()) {
            error = "wait-text: seconds (0 to 86400), a node path and a text are needed, got \"" + std::string(rest) + "\"";
            return false;
        }
        // Frame by frame until the text holds; what the last look found is the failure's message.
        const int frames = int(std::lround(s / kFrameSeconds));
        // The first look comes before any frame, so a text that already holds costs no time and
        // "0" seconds means a single look. The path is resolved again at each look, so the node
        // may appear or be replaced during the wait.
        for (int i = 0; !textHolds(path, want, "wait-text"); ++i) {
            // The end of the runtime must stop the loop as well, since stepFrames then does
            // nothing and the remaining looks would find nothing new.
            if (i >= frames || runtime_.isEnded()) {
                error += " after " + std::string(secs) + " s";
                return false;
            }
            stepFrames(1);
        }
        // Failed looks have left their message in error, which must not survive a success.
        error.clear();
        return true;
    }
    if (cmd == "shot") {
        const std::filesystem::path file(rest);
        bool inside = !rest.empty() && !file.is_absolute();
        for (const auto& part : file) inside = inside && part != "..";
        if (!inside) {
            error = "shot: a file name inside the output folder is needed, got \"" + std::string(rest) + "\"";
            return false;
        }
        // Draws without stepping, so the picture includes changes made by earlier commands while
        // the engine's time stands still.
        runtime_.draw();
        const std::string path = (std::filesystem::path(outDir_) / file).string();
        const auto png = runtime_.canvas().image().encodePng();
        if (png.empty() ||
            !writeFileAtomic(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
            error = "shot: cannot write " + path;
            return false;
        }
        out_ << "shot " << path << "\n";
        return true;
    }
    if (cmd == "locate") {
        Node* node = nullptr;
        if (!needPath(node)) return false;
        // The point a click takes, in window pixels from the top left, as a desktop tool clicks it.
        const Size s = node->getContentSize();
        const Vec2 world = node->convertToWorldSpace({s.width / 2, s.height / 2});
        const Size design = runtime_.designSize();
        const float w = float(runtime_.canvas().width()), h = float(runtime_.canvas().height());
        // Scales each axis separately, as fitDesignSize does, and flips y because design space
        // counts from the bottom. With a 640x360 design on a 1280x720 canvas, the point (100, 50)
        // becomes 200 and 720 - 100 = 620.
        out_ << "locate " << rest << " " << std::lround(world.x * w / design.width) << " "
             << std::lround(h - world.y * h / design.height) << "\n";
        // Flushed at once so that a tool reading the output can act on the point while the script
        // is still running.
        out_.flush();
        return true;
    }
    if (cmd == "dump") {
        if (!rest.empty()) {
            error = "dump: takes no arguments";
            return false;
        }
        Scene* scene = engine.getRunningScene();
        // The absence of a running scene is reported in the output and does not fail the script.
        out_ << (scene ? dumpTree(*scene) : std::string("(no running scene)\n"));
        out_.flush();
        return true;
    }
    // Searched in the order of adding, so of two commands with the same name the first one runs
    // and its result stands.
    for (auto& [name, fn] : commands_)
        if (cmd == name) return fn(rest, error);
    error = "unknown command \"" + std::string(cmd) + "\"";
    return false;
}

void ScriptRunner::addCommand(std::string name, Command fn) { commands_.emplace_back(std::move(name), std::move(fn)); }

// The end is tested before every frame, so fewer than n may run; zero or a negative n runs none.
void ScriptRunner::stepFrames(int n)
{
    for (int i = 0; i < n && !runtime_.isEnded(); ++i) frameFn_();
}

Node* ScriptRunner::find(std::string_view path) const
{
    Node* node = runtime_.engine().getRunningScene();
    bool any = false;
    while (node && !path.empty()) {
        const size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        // A loaded scene file is a node named by its file ("platform/x.csb"): a direct child whose name
        // takes several steps is taken first, the longest such name winning.
        Node* next = nullptr;
        // Tries the longest name first and shortens it by one step at a time. For
        // "platform/x.csb/btn" it tries the whole text, then "platform/x.csb"; if that child
        // exists, "btn" remains for the next round. A path without a slash skips this loop, and a
        // single step is looked up below.
        for (size_t end = path.size(); end != std::string_view::npos && end > slash; end = path.rfind('/', end - 1)) {
            if ((next = node->getChildByName(path.substr(0, end)))) {
                step = path.substr(0, end);
                break;
            }
            if (end == 0) break;
        }
        path = step.size() >= path.size() ? std::string_view{} : path.substr(step.size() + 1);
        // An empty step comes from a leading or doubled slash and leaves the search at the same
        // node.
        if (step.empty()) continue;
        if (!next) next = node->getChildByName(step);
        // A direct child wins over a deeper node of the same name. The deep search lets a script
        // leave out levels: "panel/ok" finds ok anywhere below panel. Finding nothing sets node to
        // null, which ends the loop.
        node = next ? next : node->findChildRecursive(step);
        any = true;
    }
    // A path that named no step, such as an empty one, gives null rather than the scene itself.
    return any ? node : nullptr;
}

// False means the node is of no kind that shows text, and leaves text untouched; an empty label
// still gives true with an empty string. The casts run in order, so the first matching type
// decides.
bool ScriptRunner::nodeText(const Node& node, std::string& text)
{
    if (auto* t = dynamic_cast<const ui::Text*>(&node)) {
        text = t->getString();
    } else if (auto* l = dynamic_cast<const Label*>(&node)) {
        text = l->getString();
    } else if (auto* b = dynamic_cast<const ui::Button*>(&node)) {
        text = b->getTitleText();
    } else if (auto* e = dynamic_cast<const ui::EditBox*>(&node)) {
        text = e->getText();
    } else if (auto* a = dynamic_cast<const ui::TextAtlas*>(&node)) {
        text = a->getString();
    } else {
        return false;
    }
    return true;
}

// A hidden root gives an empty string.
std::string ScriptRunner::dumpTree(const Node& root)
{
    std::string out;
    dumpNode(root, 0, out);
    return out;
}

}  // namespace engine
