/*
 * Checks settings by writing them through one SettingsStore and reading them through another on
 * the same path, so the values have been through the XML file. Other tests cover defaults, a
 * damaged file and the shared instance. The fixture resets the FileUtils and SettingsStore
 * singletons around every test and points the writable path at a scratch folder, which has to
 * happen before the shared store is first used.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "ServicesTestSupport.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"

using namespace engine;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileUtils::destroyInstance();
        SettingsStore::destroyInstance();
        FileUtils::instance().setWritablePath(dir.path());
    }
    void TearDown() override
    {
        // The store goes first because ending it writes pending changes; the scratch folder and
        // FileUtils still exist at that point.
        SettingsStore::destroyInstance();
        FileUtils::destroyInstance();
    }
    std::string file() const { return dir / "settings.xml"; }

    qxtest::ScratchDir dir;
};

TEST_F(SettingsTest, ValuesOfEveryTypeSurviveAReload)
{
    {
        // The inner scope ends this store before the next one opens the file.
        SettingsStore s(file());
        s.setFloat("Sound", 0.35f);
        s.setInt("RoomID", 123456);
        s.setInt("Zhuobu", -2);
        s.setBool("GangTips", true);
        s.setDouble("lat", 28.228209812345678);
        // Mixes the characters XML must escape with multi-byte UTF-8.
        s.setString("openid", "o<&>\"'微信");
        s.setString("empty", "");
        s.setString("spaced", "  two  spaces\nand a line ");
        s.setString("gone", "x");
        s.remove("gone");
        ASSERT_TRUE(s.flush());
    }
    SettingsStore s(file());
    // The default differs from the stored value, so a lost key cannot pass as a hit.
    EXPECT_EQ(s.getFloat("Sound", 1.0f), 0.35f);
    EXPECT_EQ(s.getInt("RoomID"), 123456);
    EXPECT_EQ(s.getInt("Zhuobu", 1), -2);
    EXPECT_TRUE(s.getBool("GangTips", false));
    EXPECT_EQ(s.getDouble("lat"), 28.228209812345678);
    EXPECT_EQ(s.getString("openid"), "o<&>\"'微信");
    // A stored empty string counts as present, so the default "def" must not replace it.
    EXPECT_TRUE(s.has("empty"));
    EXPECT_EQ(s.getString("empty", "def"), "");
    EXPECT_EQ(s.getString("spaced"), "  two  spaces\nand a line ");
    EXPECT_FALSE(s.has("gone"));
    // Loading alone does not mark the store as changed.
    EXPECT_FALSE(s.dirty());
}

TEST_F(SettingsTest, FloatsAndDoublesComeBackBitForBit)
{
    // Values that too few printed digits would alter, such as the float just above 1, along with
    // the range limits. 16777217 is 2^24 + 1, which a float already rounds to 16777216 here.
    const float floats[] = {0.1f, 1.0f / 3.0f, 1e-7f, FLT_MIN, FLT_MAX, std::nextafter(1.0f, 2.0f), -0.0f, 16777217.0f};
    const double doubles[] = {0.1, 1.0 / 3.0, DBL_MIN, DBL_MAX, std::nextafter(1.0, 2.0), 5e-324};
    {
        SettingsStore s(file());
        for (size_t i = 0; i < std::size(floats); ++i) s.setFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < std::size(doubles); ++i) s.setDouble("d" + std::to_string(i), doubles[i]);
        ASSERT_TRUE(s.flush());
    }
    SettingsStore s(file());
    for (size_t i = 0; i < std::size(floats); ++i) {
        const float back = s.getFloat("f" + std::to_string(i), 99.0f);
        // Compares bits because -0.0f == 0.0f is true and would hide a lost sign.
        EXPECT_EQ(std::memcmp(&back, &floats[i], sizeof back), 0) << floats[i];
    }
    for (size_t i = 0; i < std::size(doubles); ++i) EXPECT_EQ(s.getDouble("d" + std::to_string(i), 99.0), doubles[i]);
}

TEST_F(SettingsTest, AMissingKeyOrAValueOfAnotherTypeGivesTheDefault)
{
    SettingsStore s(file());
    s.setString("word", "abc");
    s.setFloat("Sound", 0.5f);
    // Above 2147483647, so a 32-bit int cannot hold it; getInt must give the default 7, not a
    // wrapped number.
    s.setString("big", "99999999999");
    EXPECT_EQ(s.getInt("nothing", 7), 7);
    EXPECT_EQ(s.getInt("word", 7), 7);
    // 0.5 is not cut down to 0: a fraction counts as another type.
    EXPECT_EQ(s.getInt("Sound", 7), 7);
    EXPECT_EQ(s.getInt("big", 7), 7);
    EXPECT_FALSE(s.getBool("word", false));
    EXPECT_EQ(s.getFloat("word", 1.0f), 1.0f);
    EXPECT_EQ(s.getString("nothing", "d"), "d");
}

TEST_F(SettingsTest, AnUnreadableFileIsKeptAndNeverOverwrittenWithDefaults)
{
    const std::string broken = "<settings><item key=\"Sound\">0.2</item";  // cut off mid-write
    dir.write("settings.xml", broken);
    ScopedLogCapture logs;
    {
        SettingsStore s(file());
        EXPECT_TRUE(s.keepingUnreadableFile());
        EXPECT_EQ(s.getFloat("Sound", 1.0f), 1.0f);
        s.setFloat("Sound", 0.8f);
        // False means settings.xml was not written. The change is not lost, though: it ends up in
        // the .unsaved file read below.
        EXPECT_FALSE(s.flush());
    }
    EXPECT_EQ(logs.count({"settings.xml", "cannot be parsed"}), 1u);
    EXPECT_EQ(dir.read("settings.xml"), broken);
    SettingsStore side(dir / "settings.xml.unsaved");
    EXPECT_EQ(side.getFloat("Sound"), 0.8f);
}

TEST_F(SettingsTest, TheSharedStoreFlushesPendingChangesWhenItEnds)
{
    // No flush here: destroyInstance() has to write the change, and the next instance() has to
    // load it from disk.
    SettingsStore::instance().setInt("MJStyle", 3);
    SettingsStore::destroyInstance();
    EXPECT_EQ(SettingsStore::instance().getInt("MJStyle", 1), 3);
    EXPECT_EQ(SettingsStore::instance().filePath(), file());
}
