// The sound-set generator: files in the format their names say, made again only when their
// description changes, and nothing written outside the generated root.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "app/soundset/lib/SoundGenerator.h"
#include "app/soundset/lib/SoundSet.h"

namespace {

namespace fs = std::filesystem;
using soundset::Entry;
using soundset::Kind;
using soundset::Voice;

// Owns one uniquely named temporary directory for the length of a test and deletes the whole tree
// at the end of its scope. The stored path ends in a slash, so tests append relative entry paths
// directly; it stays empty if the directory could not be made.
class ScratchRoot {
public:
    ScratchRoot()
    {
        std::string tmpl = (fs::temp_directory_path() / "qx-soundset-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl + "/";
    }
    ~ScratchRoot()
    {
        std::error_code ec;
        // An empty path means there is nothing to delete. The error_code overload reports
        // filesystem failures through ec instead of throwing, since an exception escaping a
        // destructor would end the program.
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string head(const std::string& name, size_t n) const
    {
        std::ifstream in(path_ + name, std::ios::binary);
        std::string s(n, '\0');
        in.read(s.data(), std::streamsize(n));
        // A short file delivers fewer than n bytes, and a missing one none. Cutting to gcount
        // drops the zero padding, so a missing file gives an empty string.
        s.resize(size_t(in.gcount()));
        return s;
    }

private:
    std::string path_;
};

// Accepts an ID3 tag or a bare MPEG frame, whose sync is eleven set bits: 0xFF, then a byte with
// its top three bits set, such as 0xFB (0xFB & 0xE0 is 0xE0). Without the casts, a signed char
// holding 0xFF would compare as -1.
bool looksLikeMp3(const std::string& head)
{
    if (head.rfind("ID3", 0) == 0) return true;
    return head.size() >= 2 && uint8_t(head[0]) == 0xFF && (uint8_t(head[1]) & 0xE0) == 0xE0;
}

TEST(SoundGeneratorTest, MakesEachFormatOnceAndAgainOnlyWhenItsDescriptionChanges)
{
    ScratchRoot root;
    ASSERT_FALSE(root.path().empty());
    std::vector<Entry> set = {
        {"a/woman/peng.mp3", Kind::Voice, Voice::Female, "碰"},
        {"b/woman/peng.mp3", Kind::Voice, Voice::Female, "碰"},  // the same line in another folder
        {"fx/click.mp3", Kind::Effect, Voice::None, "click"},
        {"music/loop.wav", Kind::Music, Voice::None, "mahjong"},
    };
    soundset::GenerateResult r = soundset::generate(set, root.path(), 4);
    ASSERT_TRUE(r.ok()) << r.errors.front();
    EXPECT_EQ(r.made, 4u);
    EXPECT_TRUE(looksLikeMp3(root.head("a/woman/peng.mp3", 4)));
    EXPECT_TRUE(looksLikeMp3(root.head("fx/click.mp3", 4)));
    EXPECT_EQ(root.head("music/loop.wav", 4), "RIFF");
    EXPECT_EQ(fs::file_size(root.path() + "a/woman/peng.mp3"), fs::file_size(root.path() + "b/woman/peng.mp3"));

    r = soundset::generate(set, root.path(), 4);
    EXPECT_EQ(r.made, 0u);
    EXPECT_EQ(r.kept, 4u);

    // One changed line, one file gone by hand, one entry dropped.
    set[2].content = "bomb";
    fs::remove(root.path() + "b/woman/peng.mp3");
    set.pop_back();
    // Each edit hits a different entry: the click is remade for its new content and
    // b/woman/peng.mp3 because its file is gone (made 2), a/woman/peng.mp3 is untouched (kept 1),
    // and the dropped loop is deleted (removed 1).
    r = soundset::generate(set, root.path(), 4);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.made, 2u);
    EXPECT_EQ(r.kept, 1u);
    EXPECT_EQ(r.removed, 1u);
    EXPECT_FALSE(fs::exists(root.path() + "music/loop.wav"));
    EXPECT_TRUE(fs::exists(root.path() + "b/woman/peng.mp3"));
    // No temporary is left beside the files.
    for (const auto& e : fs::recursive_directory_iterator(root.path()))
        EXPECT_EQ(e.path().filename().string().rfind(".tmp", 0), std::string::npos) << e.path();
}

TEST(SoundGeneratorTest, AnEffectWithoutARecipeFailsByNameAndIsTriedAgain)
{
    ScratchRoot root;
    const std::vector<Entry> set = {{"fx/unknown.mp3", Kind::Effect, Voice::None, "no-such-effect"}};
    soundset::GenerateResult r = soundset::generate(set, root.path(), 1);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("fx/unknown.mp3"), std::string::npos);
    EXPECT_FALSE(fs::exists(root.path() + "fx/unknown.mp3"));
    // A failure must not be remembered as done: the same set run again reports the error again and
    // counts nothing as kept.
    r = soundset::generate(set, root.path(), 1);
    EXPECT_EQ(r.kept, 0u);
    EXPECT_EQ(r.errors.size(), 1u);
}

TEST(SoundSetManifestTest, LinesRoundTripAndPathsStayInsideTheRoot)
{
    const Entry e{"GameQXMJ/sound/putong/man/peng.mp3", Kind::Voice, Voice::Male, "碰"};
    Entry back;
    ASSERT_TRUE(soundset::parseManifestLine(soundset::manifestLine(e), back));
    EXPECT_EQ(back, e);
    // One defect per line, in order: a path climbing out of the root, an absolute path, a voice
    // without a gender, an effect with one, an unknown kind, empty content, and missing fields.
    for (const char* bad : {"../x.mp3\teffect\t-\tclick", "/etc/x.mp3\teffect\t-\tclick", "a.mp3\tvoice\t-\t碰",
                            "a.mp3\teffect\tmale\tclick", "a.mp3\tsong\t-\tclick", "a.mp3\teffect\t-\t", "a.mp3"}) {
        EXPECT_FALSE(soundset::parseManifestLine(bad, back)) << bad;
    }
}

TEST(SoundSetManifestTest, TheDescriptionNamesEachPathOnceWithAllThreeKinds)
{
    std::string error;
    // The path is relative, so the test needs a working directory from which resources/ can be
    // reached.
    const auto phrases = soundset::readPhraseTexts("resources/Script/ChatTalkTxt.xml", error);
    ASSERT_FALSE(phrases.empty()) << error;
    const auto set = soundset::describeSoundSet(phrases);
    std::set<std::string> paths;
    size_t voices = 0, music = 0, effects = 0;
    for (const Entry& e : set) {
        EXPECT_TRUE(paths.insert(e.path).second) << e.path;
        voices += e.kind == Kind::Voice;
        music += e.kind == Kind::Music;
        effects += e.kind == Kind::Effect;
        Entry back;
        EXPECT_TRUE(soundset::parseManifestLine(soundset::manifestLine(e), back)) << e.path;
    }
    EXPECT_GT(voices, 0u);
    EXPECT_GT(effects, 0u);
    // One loop per family, and the hall's.
    EXPECT_GE(music, 8u);
}

}  // namespace
