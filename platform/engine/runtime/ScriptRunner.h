#pragma once

// The automation driver: runs a script of one command a line against a running Runtime.
//
//   click <node path>          clicks the centre of the node (world space) through the dispatcher
//   touch <x> <y>              clicks a design-space point
//   key back                   presses and releases the back key (code 6)
//   wait <seconds>             steps whole frames (at least one for any positive time)
//   expect-visible <path>      the node exists and is visible through every ancestor
//   expect-hidden <path>       the node exists and is not visible (itself or through an ancestor)
//   expect-text <path> <text>  Text, Label, Button title, EditBox or TextAtlas text; the rest of the
//                              line is the text, inner spaces included
//   wait-text <s> <path> <text>  steps frames until the node shows the text, at most s seconds
//   shot <file.png>            draws the current frame and writes it into the output folder
//   locate <path>              prints "locate <path> <x> <y>": where a click on the node lands, in
//                              window pixels from the top left (for tools that click a real window)
//   dump                       the visible tree as indented text: type, name, position, size, text
//   <host command> [args]      a command the host added with addCommand (the client's autoplay)
//   # ...                      a comment; blank lines are skipped
//
// Node paths: names separated by '/'. A direct child named by several steps at once (a loaded scene
// file, "platform/x.csb") is taken first; otherwise each step takes a direct child by that name, else the first
// match of a depth-first search below (so the first step finds a node anywhere in the scene, and
// "list/item" finds an item inside the list's own container).
//
// The first failure stops the script: an expectation that does not hold says what it found, an
// unknown command or bad arguments give the line number.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Node;
class Runtime;

struct ScriptResult {
    bool ok = true;
    int line = 0;         // the failing line, 1-based; 0 when the whole script ran
    std::string message;  // "<file>:<line>: ..." on failure
};

class ScriptRunner {
public:
    static constexpr double kFrameSeconds = 1.0 / 60;

    // `out` receives the dump and a line per shot; `outDir` is where shots go.
    ScriptRunner(Runtime& runtime, std::string outDir, std::ostream& out);

    // Runs one frame (step and draw). The desktop host replaces it to also show the frame.
    void setFrameFunction(std::function<void()> fn) { frameFn_ = std::move(fn); }

    // A command of the host's own: gets the rest of the line; false (with the error set) stops the script.
    using Command = std::function<bool(std::string_view args, std::string& error)>;
    void addCommand(std::string name, Command fn);
    // Runs n frames through the frame function (for host commands that play on).
    void frames(int n) { stepFrames(n); }

    ScriptResult runFile(const std::string& path);
    ScriptResult runText(std::string_view text, const std::string& name = "script");

    // The node a path names in the running scene, or null.
    Node* find(std::string_view path) const;
    // The text a node shows, when it is a kind that shows text.
    static bool nodeText(const Node& node, std::string& text);
    // The visible tree below `root`, one node a line, two spaces of indent per level.
    static std::string dumpTree(const Node& root);

private:
    bool runLine(std::string_view line, std::string& error);
    void stepFrames(int n);

    Runtime& runtime_;
    std::string outDir_;
    std::ostream& out_;
    std::function<void()> frameFn_;
    std::vector<std::pair<std::string, Command>> commands_;
};

}  // namespace engine
