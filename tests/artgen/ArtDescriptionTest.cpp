// The art descriptions: `for` expansion, {var:fmt} substitution, group defaults, sheets, and the
// faults that must stop the generator before it draws anything.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ArtDescription.h"
#include "ArtStyle.h"

namespace {

using namespace artgen;
using Vars = std::map<std::string, long>;

class TempFile {
public:
    explicit TempFile(const std::string& text)
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qx-artgen-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
        path_ = dir_ + "/a.xml";
        std::ofstream(path_) << text;
    }
    ~TempFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string dir_, path_;
};

TEST(ArtFor, ExpandsRangesListsAndAlternativesInOrder)
{
    struct Case {
        const char* text;
        std::vector<Vars> expect;
    };
    const Case cases[] = {
        {"i=0..2", {{{"i", 0}}, {{"i", 1}}, {{"i", 2}}}},
        {"c=0,3 v=1..2", {{{"c", 0}, {"v", 1}}, {{"c", 0}, {"v", 2}}, {{"c", 3}, {"v", 1}}, {{"c", 3}, {"v", 2}}}},
        {"c=4 v=14,15 | c=5 v=1", {{{"c", 4}, {"v", 14}}, {{"c", 4}, {"v", 15}}, {{"c", 5}, {"v", 1}}}},
        {"x=0x4E", {{{"x", 0x4E}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Vars> out;
        std::string error;
        ASSERT_TRUE(expandFor(c.text, out, error)) << error;
        EXPECT_EQ(out, c.expect);
    }
}

TEST(ArtFor, RefusesMalformedTexts)
{
    for (const char* bad : {"i", "=1..2", "i=3..1", "i=a..b", "i=1,,2", "i=1 | ", "i=0..20000"}) {
        SCOPED_TRACE(bad);
        std::vector<Vars> out;
        std::string error;
        EXPECT_FALSE(expandFor(bad, out, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(ArtSubstitute, FormatsEachVariableAsAsked)
{
    const Vars vars{{"c", 1}, {"v", 10}, {"i", 7}};
    struct Case {
        const char* text;
        const char* expect;
    };
    const Case cases[] = {
        {"0x{c}{v:X}.png", "0x1A.png"},
        {"{v:02X}|{v:x}|{i:03d}", "0A|a|007"},
        {"EE{i}.png", "EE7.png"},
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        std::string out, error;
        ASSERT_TRUE(substitute(c.text, vars, out, error)) << error;
        EXPECT_EQ(out, c.expect);
    }
    for (const char* bad : {"{q}", "{c:s}", "{c", "{c:%n}"}) {
        std::string out, error;
        EXPECT_FALSE(substitute(bad, vars, out, error)) << bad;
    }
}

TEST(ArtDescriptionFile, GroupsGiveDefaultsAndFoldersAndSheetsKeepFrameNames)
{
    TempFile f(R"(<art>
      <group dir="hall/" tone="gold" w="10" h="20">
        <group dir="sub/"><picture for="i=1..2" name="b{i}.png" kind="plate" label="键{i}"/></group>
        <picture name="c.png" kind="plate" tone="red" w="30"/>
      </group>
      <sheet dir="cards/" name="puke.plist" w="8" h="9">
        <picture for="v=1..3" name="0x0{v:X}.png" kind="card" card="0x0{v:X}"/>
      </sheet>
    </art>)");
    ArtSet set;
    std::string error;
    ASSERT_TRUE(loadDescription(f.path(), set, error)) << error;
    ASSERT_EQ(set.pictures.size(), 3u);
    EXPECT_EQ(set.pictures[0].name, "hall/sub/b1.png");
    EXPECT_EQ(set.pictures[0].get("label"), "键1");
    EXPECT_EQ(set.pictures[0].get("tone"), "gold");
    EXPECT_EQ(set.pictures[1].name, "hall/sub/b2.png");
    EXPECT_EQ(set.pictures[2].name, "hall/c.png");
    EXPECT_EQ(set.pictures[2].get("tone"), "red");
    EXPECT_EQ(set.pictures[2].w, 30);
    EXPECT_EQ(set.pictures[2].h, 20);
    ASSERT_EQ(set.sheets.size(), 1u);
    EXPECT_EQ(set.sheets[0].name, "cards/puke.plist");
    EXPECT_EQ(set.sheets[0].image, "cards/puke.png");
    ASSERT_EQ(set.sheets[0].frames.size(), 3u);
    EXPECT_EQ(set.sheets[0].frames[2].name, "0x03.png");
    EXPECT_EQ(set.sheets[0].frames[2].get("card"), "0x03");
    EXPECT_EQ(set.sheets[0].frames[2].w, 8);
    EXPECT_TRUE(checkNames(set, error)) << error;
}

TEST(ArtDescriptionFile, FaultsNameTheLineAndStopTheRun)
{
    struct Case {
        const char* xml;
        const char* expect;  // in the message
    };
    const Case cases[] = {
        {"<art><picture name=\"a.png\" kind=\"plate\" w=\"0\" h=\"5\"/></art>", ":1: a.png: w and h"},
        {"<art>\n<picture name=\"a.png\" w=\"5\" h=\"5\"/></art>", ":2: a picture needs a name and a kind"},
        {"<art><picture for=\"i=1..\" name=\"a{i}.png\" kind=\"plate\" w=\"5\" h=\"5\"/></art>", "bad range"},
        {"<art><picture name=\"a{j}.png\" kind=\"plate\" w=\"5\" h=\"5\"/></art>", "names no variable"},
        {"<art><box/></art>", "unknown element <box>"},
        {"<art><sheet name=\"s.plist\"/></art>", "has no frames"},
        {"<pictures/>", "root element is not <art>"},
        {"<art><picture", "a.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        TempFile f(c.xml);
        ArtSet set;
        std::string error;
        EXPECT_FALSE(loadDescription(f.path(), set, error));
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
}

TEST(ArtDescriptionFile, TheSameOutputDescribedTwiceIsRefused)
{
    const char* cases[] = {
        "<art><picture for=\"i=1,1\" name=\"a{i}.png\" kind=\"plate\" w=\"5\" h=\"5\"/></art>",
        "<art><sheet name=\"s.plist\" w=\"5\" h=\"5\"><picture for=\"i=1,1\" name=\"f{i}\" kind=\"card\"/></sheet></art>",
        ("<art><picture name=\"s.png\" kind=\"plate\" w=\"5\" h=\"5\"/>"
         "<sheet name=\"s.plist\" w=\"5\" h=\"5\"><picture name=\"f\" kind=\"card\"/></sheet></art>"),
    };
    for (const char* xml : cases) {
        SCOPED_TRACE(xml);
        TempFile f(xml);
        ArtSet set;
        std::string error;
        ASSERT_TRUE(loadDescription(f.path(), set, error)) << error;
        EXPECT_FALSE(checkNames(set, error));
        EXPECT_TRUE(error.find("twice") != std::string::npos || error.find("clashes") != std::string::npos) << error;
    }
}

TEST(ArtStyle, TheProjectStyleSheetLoadsWithEveryToneItsPicturesUse)
{
    const char* env = std::getenv("QX_RESOURCES");
    const std::string root = env && *env ? env : "resources";
    Style style;
    std::string error;
    ASSERT_TRUE(loadStyle(root + "/art/style.xml", style, error)) << error;
    for (const char* t : {"gold", "green", "red", "blue", "grey", "dark", "panel", "cloth", "tab", "tileBack1",
                          "tileBack2", "tileBack3", "cardBack", "zipaiBack"})
        EXPECT_TRUE(style.tones.count(t)) << t;
    EXPECT_FALSE(style.fonts.empty());
    Rgba c;
    EXPECT_TRUE(parseColour("#d6a23e80", c));
    EXPECT_NEAR(c.a, 128 / 255.0, 1e-9);
    EXPECT_FALSE(parseColour("d6a23e", c));
    EXPECT_FALSE(parseColour("#d6a23g", c));
}

}  // namespace
