/*
 * Checks the resource path from the cipher up to whole files: XXTEA on raw blocks, the signed and
 * padded resource format built on it, and FileUtils, which decrypts such files as it reads them.
 * The FilesTest cases write files into a scratch folder, set roots, search paths or a key on the
 * FileUtils singleton, and then look at the content or the log lines that come back. File contents
 * name their own location, so a wrong lookup shows which copy was picked. A last case checks that
 * long log lines are kept whole.
 */
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/ResourceCipher.h"
#include "engine/services/Xxtea.h"

using namespace engine;
using qxtest::fromHex;
using qxtest::toHex;

namespace {

// Published XXTEA test vectors (key, plaintext, ciphertext), bytes taken as little-endian words.
struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};
const Vector kVectors[] = {
    {"00000000000000000000000000000000", "0000000000000000", "ab043705808c5d57"},
    {"0102040810204080fffefcf8f0e0c080", "0000000000000000", "d1e78be2c746728a"},
    {"9e3779b99b9773e9b979379e6b695156", "ffffffffffffffff", "67ed0ea8e8973fc5"},
    {"0102040810204080fffefcf8f0e0c080", "fffefcf8f0e0c080", "8c3707c01c7fccc4"},
    {"ffffffffffffffffffffffffffffffff", "157c13a850ba5e57306d7791", "b2601cefb078b772abccba6a"},
    {"9e3779b99b9773e9b979379e6b695156", "157c13a850ba5e57306d7791", "579016d143ed6247ac6710dd"},
    {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "0102040810204080fffefcf8f0e0c080", "c0a19f06ebb0d63925aa27f74cc6b2d0"},
    {"0102040810204080fffefcf8f0e0c080", "157c13a850ba5e57306d77916fa2c37be1949616",
     "51f0ffeb46012a245e0c6c4fa097db27caec698d"},
    {"9e3779b99b9773e9b979379e6b695156", "3555da434c9d868a1431e73e73372fc0688e09ce11d00b6fd936a764",
     "8e63ae7d8a119566990eb756f16abf94ff87359803ca12fbaa03fdfb"},
    {"0102040810204080fffefcf8f0e0c080", "db9af3c96e36a30c643c6e97f4d75b7a4b51a40e9d8759e581e3c40b341b4436",
     "5ef1b6e010a2227ba337374b59beffc5263503054745fb513000641e2c7dd107"},
};

// The hex text must give at least 16 bytes, as the fixed-size span is built over the first 16
// without a check.
xxtea::Key keyOf(const char* hex)
{
    const auto b = fromHex(hex);
    return xxtea::keyFromBytes(std::span<const uint8_t, 16>(b.data(), 16));
}

constexpr const char* kKeyText = "k3yForTests0123abcd";  // 19 characters, like the deployed one

}  // namespace

TEST(Xxtea, PublishedVectorsEncryptAndDecrypt)
{
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.plain);
        auto bytes = fromHex(v.plain);
        // Both calls work in place, so the same buffer goes from plain to cipher and back;
        // stopping on a failure keeps the second half from running on unchanged bytes.
        ASSERT_TRUE(xxtea::encryptBytes(bytes, keyOf(v.key)));
        EXPECT_EQ(toHex(bytes), v.cipher);
        ASSERT_TRUE(xxtea::decryptBytes(bytes, keyOf(v.key)));
        EXPECT_EQ(toHex(bytes), v.plain);
    }
}

TEST(Xxtea, RefusesBlocksShorterThanTwoWordsOrNotWholeWords)
{
    // Four bytes are whole words but only one of them; nine bytes are long enough but leave one
    // byte over. Each buffer therefore breaks just one of the two rules.
    std::vector<uint8_t> four(4, 7), nine(9, 7);
    EXPECT_FALSE(xxtea::encryptBytes(four, keyOf(kVectors[1].key)));
    EXPECT_FALSE(xxtea::decryptBytes(nine, keyOf(kVectors[1].key)));
    // A refused block must be left as it was, not half encrypted.
    EXPECT_EQ(four, std::vector<uint8_t>(4, 7));
}

TEST(ResourceCipher, RoundTripsEveryPaddingLength)
{
    const auto key = *resourceKeyFromText(kKeyText);
    // Lengths 0 to 13 meet each remainder modulo 4 at least three times, and include the empty
    // resource and those shorter than the 8 bytes XXTEA needs.
    for (size_t n = 0; n <= 13; ++n) {
        std::vector<uint8_t> plain(n);
        // The bytes are nonzero and differ from each other, so a dropped, moved or zeroed byte
        // shows in the comparison.
        for (size_t i = 0; i < n; ++i) plain[i] = static_cast<uint8_t>(0xA0 + i);
        const auto file = encryptResource(plain, key);
        EXPECT_TRUE(hasResourceSignature(file));
        // What follows the signature must be whole 4-byte words, since the cipher refuses anything
        // else.
        EXPECT_EQ((file.size() - kResourceSignature.size()) % 4, 0u);
        std::vector<uint8_t> back;
        EXPECT_EQ(decryptResource(file, key, back), ResourceError::None) << n;
        EXPECT_EQ(back, plain) << n;
    }
}

TEST(ResourceCipher, EveryCharacterOfTheKeyTextCounts)
{
    // The 19-character key is longer than the cipher key; characters 16..18 must still matter.
    const auto a = resourceKeyFromText("abcdefghijklmnopqrs");
    // Differs from the other text in its last character, index 18, so a key made from the first 16
    // characters would come out equal.
    const auto b = resourceKeyFromText("abcdefghijklmnopqrX");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_FALSE(resourceKeyFromText(""));
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileUtils::destroyInstance();
        files().setResourceRoot(dir.path() + "res");
        files().setGeneratedRoot(dir.path() + "gen");
        files().setWritablePath(dir.path() + "writable");
    }
    void TearDown() override { FileUtils::destroyInstance(); }
    // Asks for the instance on each call instead of keeping a reference, because SetUp and
    // TearDown destroy it.
    static FileUtils& files() { return FileUtils::instance(); }

    qxtest::ScratchDir dir;
};

TEST_F(FilesTest, EncryptedResourceReadsAsPlainTextWithTheKey)
{
    const std::string xml = "<root><a name=\"麻将\"/></root>";
    dir.writeBytes("res/Script/Table.xml", encryptResource(qxtest::bytesOf(xml), *resourceKeyFromText(kKeyText)));
    dir.write("res/Script/Plain.xml", "<plain/>");
    files().setResourceKey(kKeyText);
    EXPECT_EQ(files().getStringFromFile("Script/Table.xml"), xml);
    // A file without the signature is passed through as it is even while a key is set, so plain
    // and encrypted resources can be mixed.
    EXPECT_EQ(files().getStringFromFile("Script/Plain.xml"), "<plain/>");
}

TEST_F(FilesTest, CorruptedEncryptedResourceLogsOneLineNamingTheFileAndGivesNothing)
{
    const auto good = encryptResource(qxtest::bytesOf("some resource content"), *resourceKeyFromText(kKeyText));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* key;
        const char* expect;
    };
    auto cut = good;
    // One byte less leaves the part after the signature one short of whole words, which is caught
    // by the length before any decryption.
    cut.pop_back();
    auto flipped = good;
    // Changes one bit and keeps the length, so the length check passes and the damage has to be
    // found in the decrypted result. The byte must lie past the signature, or the file would no
    // longer count as encrypted.
    flipped[10] ^= 0x40;
    // Nothing follows the signature here. Zero is a multiple of 4, so this case needs more than
    // the whole-words check.
    const std::vector<uint8_t> sigOnly(kResourceSignature.begin(), kResourceSignature.end());
    const Case cases[] = {
        {"cut.bin", cut, kKeyText, "bad length"},
        {"sig.bin", sigOnly, kKeyText, "bad length"},
        {"flipped.bin", flipped, kKeyText, "wrong key or corrupted"},
        {"wrongkey.bin", good, "anotherKey123456789", "wrong key or corrupted"},
        {"nokey.bin", good, "", "no resource key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.writeBytes(std::string("res/") + c.name, c.bytes);
        files().setResourceKey(c.key);
        // Opened inside the loop, after the key is set, so the count of one line covers this read
        // alone.
        ScopedLogCapture logs;
        // Starts with content to prove that a failed read empties the buffer and does not leave
        // old bytes for the caller.
        std::vector<uint8_t> out{1, 2, 3};
        EXPECT_FALSE(files().readFile(c.name, out));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(logs.lines().size(), 1u);
        EXPECT_EQ(logs.count({c.name, c.expect}), 1u);
    }
}

TEST_F(FilesTest, RelativeNamesFollowTheSearchPathsInOrderThenTheRoot)
{
    dir.write("res/hd/a.png", "hd-a");
    dir.write("res/sd/a.png", "sd-a");
    dir.write("res/sd/b.png", "sd-b");
    dir.write("res/c.png", "root-c");
    dir.write("elsewhere/c.png", "abs-c");
    struct Case {
        std::vector<std::string> paths;
        const char* name;
        const char* expect;  // "" = not found
    };
    // With hd before sd, "a.png" gives the hd copy, "b.png" falls through to sd, and "c.png" falls
    // through both to the root. An absolute search path is used as it stands, not joined to the
    // root.
    const Case cases[] = {
        {{"hd", "sd"}, "a.png", "hd-a"},
        {{"sd", "hd"}, "a.png", "sd-a"},
        {{"hd", "sd"}, "b.png", "sd-b"},
        {{"hd", "sd"}, "c.png", "root-c"},
        {{dir.path() + "elsewhere", "hd"}, "c.png", "abs-c"},
        {{}, "a.png", ""},
        {{"hd"}, "missing.png", ""},
    };
    for (const Case& c : cases) {
        // The same instance serves the whole table, so a result found under earlier paths must not
        // be reused: "a.png" resolves to hd first and to sd in the next case.
        files().setSearchPaths(c.paths);
        SCOPED_TRACE(c.name);
        const std::string full = files().fullPathForFilename(c.name);
        // dir.read takes names inside the scratch folder, so that prefix is cut from the full path
        // first.
        EXPECT_EQ(full.empty() ? std::string() : dir.read(full.substr(dir.path().size())), c.expect);
        EXPECT_EQ(files().isFileExist(c.name), *c.expect != '\0');
    }
    files().setSearchPaths({"sd"});
    // With true the new path goes in front of "sd"; at the back it would give "sd-a".
    files().addSearchPath("hd", true);
    EXPECT_EQ(files().getStringFromFile("a.png"), "hd-a");
}

TEST_F(FilesTest, GeneratedRootIsSearchedAfterTheResourceRootWithTheSameSearchPaths)
{
    dir.write("res/sd/a.png", "res-sd-a");
    dir.write("gen/sd/a.png", "gen-sd-a");
    dir.write("gen/a.png", "gen-a");
    dir.write("res/b.png", "res-b");
    dir.write("gen/sd/b.png", "gen-sd-b");
    dir.write("gen/sd/c.png", "gen-sd-c");
    dir.write("gen/d.png", "gen-d");
    // The lookup order becomes res/sd, res, gen/sd, gen. "b.png" proves it: res/b.png wins
    // although gen/sd/b.png matches a search path.
    files().setSearchPaths({"sd"});
    struct Case {
        const char* name;
        const char* expect;  // "" = not found
    };
    const Case cases[] = {
        {"a.png", "res-sd-a"},  // the resource root wins over a drawn picture of the same name
        {"b.png", "res-b"},
        {"c.png", "gen-sd-c"},
        {"d.png", "gen-d"},
        {"e.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string full = files().fullPathForFilename(c.name);
        EXPECT_EQ(full.empty() ? std::string() : dir.read(full.substr(dir.path().size())), c.expect);
    }
    files().setGeneratedRoot("");
    EXPECT_EQ(files().fullPathForFilename("d.png"), "");
}

TEST_F(FilesTest, WritesLandInTheWritableFolderWholeAndLeaveNoTemporaries)
{
    const std::string writable = files().getWritablePath();
    EXPECT_TRUE(files().isDirectoryExist(writable));
    ASSERT_TRUE(files().writeStringToFile("first", "QXLog/today.txt"));
    // Names the same file by its full path, so this replaces the first text; the relative name
    // above was placed in the writable folder.
    ASSERT_TRUE(files().writeDataToFile({'s', 'e', 'c', 'o', 'n', 'd'}, writable + "QXLog/today.txt"));
    EXPECT_EQ(files().getStringFromFile(writable + "QXLog/today.txt"), "second");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(writable + "QXLog")) ++entries;
    // A single entry means that the second write replaced the file and that no helper file stayed
    // beside it.
    EXPECT_EQ(entries, 1u);
    EXPECT_TRUE(files().removeFile(writable + "QXLog/today.txt"));
    EXPECT_FALSE(files().isFileExist(writable + "QXLog/today.txt"));
}

TEST(Log, FormatsLongLinesWholeAndCapturesThem)
{
    ScopedLogCapture logs;
    // Makes a line of 2017 characters with "|42" at its very end, so any cut by a fixed-size
    // buffer would lose the number.
    const std::string big(2000, 'x');
    engine::log("initLogSystem:%s|%d", big.c_str(), 42);
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0], "initLogSystem:" + big + "|42");
}
