// The automation driver against the test scene on the manual clock.

#include <fstream>
#include <sstream>

#include "RuntimeFixture.h"
#include "engine/image/Canvas.h"
#include "engine/image/Image.h"
#include "engine/runtime/ScriptRunner.h"

namespace engine::test {
namespace {

class ScriptRunnerTest : public RuntimeFixture {
protected:
    // Each call gets a new runner and an empty output, but the runtime and its scene carry over,
    // so clicks, keys and elapsed time add up from one script to the next. The name given here is
    // what messages show as the script's file.
    ScriptResult run(const std::string& script)
    {
        out.str("");
        ScriptRunner runner(*runtime, (dir / "out").string(), out);
        return runner.runText(script, "t.qxs");
    }
    std::ostringstream out;
};

TEST_F(ScriptRunnerTest, CommandsThatHoldRunToTheEnd)
{
    boot(config());
    // The order of these cases matters, as they share one scene. "count" goes 1, 2, 3 over the
    // click and touch cases; (150,150) is inside the panel's 100..300 by 100..200, while (10,10)
    // misses it. The wait case needs the earlier ones to use less than half a second, since "late"
    // must still be waiting after its first 0.5. By the last case the text is already there, so
    // the 30 second limit is never used up.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"comments and blank lines are skipped", "# nothing\n\n   \n# still nothing\n"},
        {"click goes through the dispatcher to the node's centre", "click panel\nexpect-text count 1\n"},
        {"a path finds a node at any depth for its first step", "click root/panel\nexpect-text root/count 2\n"},
        {"touch clicks a design point", "touch 150 150\nexpect-text count 3\ntouch 10 10\nexpect-text count 3\n"},
        {"key back reaches the keyboard listeners", "key back\nkey back\nexpect-text keys 2\n"},
        {"expectations on visibility", "expect-visible panel\nexpect-hidden hidden\nexpect-hidden hidden/inner\n"},
        {"the text is the rest of the line, inner spaces included", "expect-text title 确定 好\n"},
        {"wait steps whole frames of the manual clock",
         "expect-text late waiting\nwait 0.5\nexpect-text late waiting\nwait 0.5\nexpect-text late done\n"},
        {"wait-text stops as soon as the text shows", "wait-text 30 late done\nexpect-text late done\n"},
    };
    for (const auto& [name, script] : cases) {
        SCOPED_TRACE(name);
        const ScriptResult r = run(script);
        EXPECT_TRUE(r.ok) << r.message;
        // Line numbers start at 1, so 0 means that no line failed.
        EXPECT_EQ(r.line, 0);
    }
}

TEST_F(ScriptRunnerTest, TheFirstFailureStopsWithItsLineAndWhatWasFound)
{
    boot(config());
    struct Case {
        const char* name;
        std::string script;
        int line;
        std::vector<std::string> fragments;
    };
    const std::vector<Case> cases = {
        {"unknown command", "# a comment\nexpect-visible panel\nfrobnicate panel\nclick panel\n", 3,
         {"t.qxs:3:", "unknown command \"frobnicate\""}},
        {"a shown node expected hidden", "expect-hidden panel\n", 1, {"Layout \"panel\"", "shown"}},
        {"a hidden ancestor", "expect-visible hidden/inner\n", 1, {"inner", "hidden through", "hidden"}},
        {"wrong text", "\nexpect-text count 99\n", 2, {"expected \"99\"", "found \"0\"", "Text \"count\""}},
        {"a node without text", "expect-text panel x\n", 1, {"shows no text"}},
        {"missing node", "click nowhere/at/all\n", 1, {"nowhere/at/all", "no such node"}},
        {"bad touch", "touch 1\n", 1, {"two numbers"}},
        {"locate without a node", "locate nowhere\n", 1, {"nowhere", "no such node"}},
        {"bad wait", "wait -1\n", 1, {"wait"}},
        {"a text that does not come in time", "wait-text 0.5 late done\n", 1, {"expected \"done\"", "found \"waiting\"", "after 0.5 s"}},
        {"wait-text without its text", "wait-text 3\n", 1, {"wait-text: seconds"}},
        {"unknown key", "key home\n", 1, {"only \"back\""}},
        {"a shot outside the output folder", "shot ../x.png\n", 1, {"inside the output folder"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptResult r = run(c.script);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.line, c.line);
        for (const auto& f : c.fragments) EXPECT_NE(r.message.find(f), std::string::npos) << r.message;
    }
    // Nothing after a failure ran: the click on line 4 of the first case never happened.
    const ScriptResult r = run("expect-text count 0\n");
    EXPECT_TRUE(r.ok) << r.message;
}

TEST_F(ScriptRunnerTest, ShotWritesTheCurrentFrameAndDumpListsTheVisibleTree)
{
    boot(config());
    // The click comes first so that the dump has a changed text to show. The shot's name is
    // relative to the output folder, and its "shots" subfolder does not exist beforehand.
    const ScriptResult r = run("click panel\nshot shots/a.png\nlocate panel\ndump\n");
    ASSERT_TRUE(r.ok) << r.message;
    std::ifstream in(dir / "out" / "shots" / "a.png", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Image shot = decodeImage(bytes, "a.png");
    // With no window size configured the canvas has the design's 1280x720, so design points and
    // pixels match apart from the flipped y.
    ASSERT_EQ(shot.width(), 1280);
    ASSERT_EQ(shot.height(), 720);
    EXPECT_EQ(shot.pixel(150, 720 - 1 - 150), Color4B(0, 128, 255, 255));

    // The output holds what both locate and dump print. Window y counts down from the top, so the
    // centre's design y of 150 becomes 720 - 150 = 570.
    const std::string dump = out.str();
    // The panel's centre, design (200,150), from the window's top left.
    EXPECT_NE(dump.find("locate panel 200 570\n"), std::string::npos) << dump;
    // The indent is two spaces for each level: the root layer sits one level below the scene, the
    // panel two.
    EXPECT_NE(dump.find("\n  Layer \"root\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n    Layout \"panel\" pos=(100,100) size=(200,100)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Text \"count\""), std::string::npos);
    EXPECT_NE(dump.find("text=\"1\""), std::string::npos);
    EXPECT_NE(dump.find("Button \"title\""), std::string::npos);
    // This looks for the bare word, so no visible node in the test scene may carry "hidden" in its
    // name or text.
    EXPECT_EQ(dump.find("hidden"), std::string::npos) << "hidden nodes are not listed";
}

TEST_F(ScriptRunnerTest, LocateGivesWindowPixelsOfAStretchedDesign)
{
    RuntimeConfig c = config();
    c.windowSize = {640, 360};
    boot(std::move(c));
    // A node named after its scene file, with slashes, is one step of a path.
    auto file = Node::create();
    // The path "ui/a.csb/spot" is thus two steps and not three; splitting it at each slash would
    // look for a node named "ui" and fail.
    file->setName("ui/a.csb");
    auto spot = Node::create();
    spot->setName("spot");
    spot->setPosition(10, 20);
    file->addChild(spot.get());
    runtime->engine().getRunningScene()->addChild(file.get());
    const ScriptResult r = run("locate panel\nlocate ui/a.csb/spot\n");
    ASSERT_TRUE(r.ok) << r.message;
    // Everything is halved and then flipped in a window 360 high. The panel's centre (200,150)
    // becomes (100, 360 - 75 = 285), and the spot, which has no size, goes from (10,20) to (5, 360
    // - 10 = 350).
    EXPECT_EQ(out.str(), "locate panel 100 285\nlocate ui/a.csb/spot 5 350\n");
}

TEST_F(ScriptRunnerTest, ScriptFilesAreReadWithTheirNameInMessages)
{
    boot(config());
    const auto path = (dir / "s.qxs").string();
    std::ofstream(path) << "expect-visible panel\nexpect-visible hidden\n";
    // Built directly because run() takes only script text. The same runner is used again after a
    // failure.
    ScriptRunner runner(*runtime, (dir / "out").string(), out);
    const ScriptResult r = runner.runFile(path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.rfind(path + ":2:", 0), 0u) << r.message;
    // A file that cannot be read comes back as an ordinary failed result, so a caller needs only
    // one way to handle errors.
    const ScriptResult missing = runner.runFile((dir / "none.qxs").string());
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace engine::test
