/*
 * Checks the two script tables, values and strings, from XML input to look-up, and the filling of
 * "#" marks in a text. The fixture points the file service at a fresh folder, so the relative
 * script paths resolve to files the test wrote itself. ScriptData is one shared object, and what a
 * test loads or sets stays in it until TearDown destroys it. The placeholder tests work on plain
 * text and need no fixture.
 */
#include <gtest/gtest.h>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "kit/util/ScriptData.h"
#include "KitTestEnv.h"

namespace {

class ScriptDataTest : public ::testing::Test {
protected:
    // Must run before a load by relative path, since the root decides where "Script/..." is looked
    // up.
    void SetUp() override { engine::FileUtils::instance().setResourceRoot(dir.path()); }
    void TearDown() override
    {
        // Without this the next test would find the keys of this one, and counts such as
        // stringCount() would be off.
        ScriptData::destroy();
        engine::FileUtils::destroyInstance();
    }
    kittest::TempDir dir;
};

TEST_F(ScriptDataTest, StartupFilesFillBothTables)
{
    dir.write("Script/QXScriptValue.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<ScriptValue>
    <item key="UseWidth">1280</item>
    <item key="UseHeight">720</item>
    <item key="Scale">0.75</item>
    <item key="QXMJHeadImgic">GameMJ/head.png</item>
</ScriptValue>)");
    dir.write("Script/QXScriptValueStr.xml", R"(<ScriptValueStr>
    <item key="GameName">QX Games</item>
    <item key="CreateRoomAward">You received # diamonds</item>
    <item key="Empty"/>
    <item key="Lines">one
two</item>
    <item>no key, skipped</item>
</ScriptValueStr>)");
    ScriptData* d = ScriptData::Instance();
    // Capturing starts before the loads, because the message about the keyless item is logged
    // while the file is read.
    engine::ScopedLogCapture log;
    ASSERT_TRUE(d->loadValues("Script/QXScriptValue.xml"));
    ASSERT_TRUE(d->loadStrings("Script/QXScriptValueStr.xml"));
    EXPECT_EQ(log.count({"Script/QXScriptValueStr.xml", "no key"}), 1u);

    EXPECT_EQ(d->getValueInt("UseWidth"), 1280);
    EXPECT_EQ(d->getValueInt("UseHeight"), 720);
    EXPECT_FLOAT_EQ(d->getValueFloat("Scale"), 0.75f);
    EXPECT_EQ(d->getValueStr("QXMJHeadImgic"), "GameMJ/head.png");
    // The key exists, but "GameMJ/head.png" does not parse as a number, so the result is the same
    // as for an absent key.
    EXPECT_EQ(d->getValueInt("QXMJHeadImgic", -3), -3);  // not a number: the caller's fallback
    EXPECT_EQ(d->getValueInt("Missing", 9), 9);

    EXPECT_EQ(utility::getScriptString("GameName"), "QX Games");
    EXPECT_EQ(utility::getScriptString("Empty"), "");
    EXPECT_EQ(utility::getScriptString("Lines"), "one\ntwo");
    EXPECT_EQ(utility::getScriptReplaceValue<int>("CreateRoomAward", 30), "You received 30 diamonds");
    // The file has five items; the one without a key is logged and left out, while the empty one
    // is stored and counts.
    EXPECT_EQ(d->stringCount(), 4u);
}

TEST_F(ScriptDataTest, MissingKeyNamesTheKey)
{
    // A missing string yields a visible text that starts with the key, not an empty string, so it
    // can be told from a key stored empty.
    EXPECT_EQ(utility::getScriptString("NoGameRoom"), "NoGameRoom Can't Find ScriptConstValue");
    // Filling works on the missing-key text too: it has no "#".
    EXPECT_EQ(utility::getScriptReplaceValueStr("NoGameRoom", "1"), "NoGameRoom Can't Find ScriptConstValue");
}

TEST(FillPlaceholders, EachNonEmptyValueTakesTheNextHash)
{
    // The search goes on behind the inserted value. For "# meets #", "A#B" fills the first mark
    // and "C" the second one of the original text, not the "#" that came with "A#B".
    struct {
        const char* text;
        const char* a;
        const char* b;
        const char* c;
        const char* expected;
    } cases[] = {
        {"# pays, # rounds, # seats free", "Creator", "8", "2", "Creator pays, 8 rounds, 2 seats free"},
        {"room #", "123456", "", "", "room 123456"},
        {"# and #", "", "x", "", "x and #"},          // empty values are skipped, not consumed
        {"no mark", "a", "b", "c", "no mark"},
        {"#", "a", "b", "c", "a"},                     // extra values dropped
        {"## end", "1", "2", "", "12 end"},
        {"# meets #", "A#B", "C", "", "A#B meets C"},  // a "#" inside a value is not filled
        {"", "a", "", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utility::fillPlaceholders(c.text, {c.a, c.b, c.c}), c.expected) << c.text;
}

// Named slots: an empty value empties its own slot and never moves the later values up.
TEST(FillPlaceholders, InTurnAnEmptyValueKeepsItsSlot)
{
    EXPECT_EQ(utility::fillInTurn("# pays, # rounds, # seats", {"", "8", "2"}), " pays, 8 rounds, 2 seats");
    EXPECT_EQ(utility::fillInTurn("# meets #", {"A#B", "C"}), "A#B meets C");
    // With fewer values than marks, the marks left over stay in the text as "#".
    EXPECT_EQ(utility::fillInTurn("#, #", {"a"}), "a, #");
}

TEST_F(ScriptDataTest, SetValueIsSeenByLaterLookUps)
{
    ScriptData* d = ScriptData::Instance();
    EXPECT_FALSE(d->hasValue("NoticeKey"));
    // Setting adds a key that was absent, and setting it again overwrites it. The value is given
    // as text, and getValueInt turns it into a number.
    d->setValue("NoticeKey", "42");
    EXPECT_EQ(d->getValueInt("NoticeKey"), 42);
    d->setValue("NoticeKey", "7");
    EXPECT_EQ(d->getValueStr("NoticeKey"), "7");
}

TEST_F(ScriptDataTest, LaterFilesReplaceAndBadFilesChangeNothing)
{
    // Tables merge key by key: the second one replaces B and adds C, while A keeps its value from
    // the first.
    ScriptData* d = ScriptData::Instance();
    ASSERT_TRUE(d->parseStrings(R"(<r><item key="A">1</item><item key="B">2</item></r>)", "base"));
    // A game's own table adds and overrides.
    ASSERT_TRUE(d->parseStrings(R"(<r><item key="B">two</item><item key="C">3</item></r>)", "game"));
    EXPECT_EQ(d->getString("A"), "1");
    EXPECT_EQ(d->getString("B"), "two");
    EXPECT_EQ(d->getString("C"), "3");

    engine::ScopedLogCapture log;
    // The cut file holds a complete item for A before it breaks off. A parser that stored items as
    // it went would leave "changed" behind, so the table may be touched only once the whole text
    // has proved to be XML.
    struct {
        const char* xml;
        const char* logged;
    } bad[] = {
        {R"(<r><item key="A">changed</item>)", "not XML"},  // cut file
        {"", "not XML"},
        {"plain text", "not XML"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(d->parseStrings(b.xml, "bad.xml"));
        EXPECT_GE(log.count({"bad.xml", b.logged}), 1u) << b.xml;
    }
    EXPECT_FALSE(d->loadStrings("Script/Missing.xml"));
    EXPECT_GE(log.count({"Script/Missing.xml"}), 1u);
    // Checked after the three bad texts and the missing file: A is still "1", and the count is
    // still A, B and C.
    EXPECT_EQ(d->getString("A"), "1");
    EXPECT_EQ(d->stringCount(), 3u);
}

}  // namespace
