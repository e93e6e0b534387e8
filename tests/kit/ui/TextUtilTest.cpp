/*
 * Checks the text helpers: bounded copies and cuts, splitting, replacing, number parsing and
 * formatting, emoji removal, GBK conversion and picture file names. Most tests run a table of
 * inputs and expected results through one helper. Byte strings are spelled out in hex, so that the
 * source file's own encoding cannot change them. Many rows hold damaged or cut input, since the
 * helpers must give a defined result there too. Apart from the picture path test, which sets the
 * file service's writable folder, the tests share no state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/services/FileUtils.h"
#include "kit/util/GbkText.h"
#include "kit/util/PictureName.h"
#include "kit/util/TextUtil.h"
#include "KitTestEnv.h"

using utility::TextEncoding;

namespace {

// "中文" in each encoding.
const std::string kZhongWenU8 = "\xE4\xB8\xAD\xE6\x96\x87";
// Two bytes per character, against three in UTF-8, so the whole text needs a buffer of 5 here and
// 7 there, terminator included.
const std::string kZhongWenGbk = "\xD6\xD0\xCE\xC4";

struct CutCase {
    const char* what;
    std::string text;
    size_t size;  // buffer size, terminator included
    TextEncoding enc;
    std::string expected;
};

class BoundedCopy : public ::testing::TestWithParam<CutCase> {};

// The returned length leaves out the terminator, so buf[n] must be the NUL. The buffer is filled
// with 'X' first, which makes a write at or behind the given size show up.
TEST_P(BoundedCopy, KeepsWholeCharactersAndTerminates)
{
    const CutCase& c = GetParam();
    char buf[32];
    std::memset(buf, 'X', sizeof buf);
    ASSERT_LE(c.size, sizeof buf);
    const size_t n = utility::strncpyBounded(buf, c.text, c.size, c.enc);
    EXPECT_EQ(n, c.expected.size());
    EXPECT_EQ(std::string(buf), c.expected);
    EXPECT_EQ(buf[n], '\0');
    EXPECT_EQ(buf[c.size], 'X') << "wrote past the buffer";
}

// A size of 6 leaves 5 bytes for text: the first UTF-8 character takes 3, the second would end at
// 6, so 3 bytes are kept. In the GBK row 81 41 81 41 with size 4, 3 bytes are free; walking from
// the front finds pairs at 0 and 2, and the second does not fit. Bytes that form no character have
// no boundary to respect and are cut at the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundedCopy,
    ::testing::Values(
        CutCase{"fits", "abc", 8, TextEncoding::Utf8, "abc"},
        CutCase{"exactly size minus one", "abcdefg", 8, TextEncoding::Utf8, "abcdefg"},
        CutCase{"ascii cut", "abcdefghij", 4, TextEncoding::Utf8, "abc"},
        CutCase{"size one gives empty", "abc", 1, TextEncoding::Utf8, ""},
        CutCase{"stops at an inner NUL", std::string("ab\0cd", 5), 8, TextEncoding::Utf8, "ab"},
        CutCase{"utf8 cut inside second char", kZhongWenU8, 6, TextEncoding::Utf8, "\xE4\xB8\xAD"},
        CutCase{"utf8 cut after first lead byte", kZhongWenU8, 2, TextEncoding::Utf8, ""},
        CutCase{"utf8 exact boundary", kZhongWenU8, 7, TextEncoding::Utf8, kZhongWenU8},
        CutCase{"utf8 four-byte char not split", "a\xF0\x9F\x98\x80", 5, TextEncoding::Utf8, "a"},
        CutCase{"damaged utf8 is cut bytewise", "\x80\x80\x80\x80", 3, TextEncoding::Utf8, "\x80\x80"},
        CutCase{"gbk cut inside second char", kZhongWenGbk, 4, TextEncoding::Gbk, "\xD6\xD0"},
        CutCase{"gbk exact boundary", kZhongWenGbk, 5, TextEncoding::Gbk, kZhongWenGbk},
        // The trail byte 0x41 is 'A' on its own: a backward scan would take it for a boundary.
        CutCase{"gbk pair with ascii-looking trail", "\x81\x41\x81\x41", 4, TextEncoding::Gbk, "\x81\x41"},
        CutCase{"gbk mixed", "a\xD6\xD0" "b", 3, TextEncoding::Gbk, "a"},
        CutCase{"gbk lone lead byte at end", "ab\xD6", 8, TextEncoding::Gbk, "ab\xD6"}),
    [](const auto& info) {
        // GoogleTest does not accept spaces or punctuation in a parameter name, so they become
        // '_': "ascii cut" turns into "ascii_cut". The names must stay distinct after this change.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(BoundedCopyEdge, SizeZeroWritesNothing)
{
    char buf[2] = {'X', 'X'};
    // With size 0 there is no room even for the terminator, so the buffer must stay as it was. A
    // null target also gives 0.
    EXPECT_EQ(utility::strncpyBounded(buf, "abc", 0), 0u);
    EXPECT_EQ(buf[0], 'X');
    EXPECT_EQ(utility::strncpyBounded(nullptr, "abc", 4), 0u);
}

// A text that is itself a formatter's cut (the log line buffer): a character the buffer left short
// is dropped whole, yet damaged bytes never make the cut back off more than one character.
TEST(BoundedLengthOfCutText, DamagedBytesNeverMakeTheCutBackOffMoreThanOneCharacter)
{
    struct Case {
        const char* name;
        std::string text;
        size_t max;
        size_t expected;
    };
    // For a C3 A9 with limit 2, the character would end at 3, so the cut moves back to 1. For a E4
    // b c the lead byte has no continuation; it is damage, not a split character, and the cut
    // stays at 2. For a E4 B8 the text ends inside a sequence that was good so far, so in Cut mode
    // it counts as a character cut short and the result is 1.
    const Case cases[] = {
        {"fits", "ab", 5, 2},
        {"two-byte character split", "a\xC3\xA9", 2, 1},
        {"lead byte with no continuation", "a\xE4" "bc", 2, 2},
        {"stray continuation bytes", "a\x80\x80\x80\x80\x80", 4, 4},
        {"lead whose sequence is broken after the cut", "a\xE4\xB8" "b", 2, 2},
        {"character cut short at the end of the text", "a\xE4\xB8", 2, 1},
        {"limit zero", kZhongWenU8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utility::boundedLength(c.text, c.max, TextEncoding::Utf8, utility::TextEnd::Cut), c.expected);
    }
    // A whole text keeps the short character's bytes: they are damage, not a character to drop.
    EXPECT_EQ(utility::boundedLength("a\xE4\xB8", 2), 2u);
}

TEST(TruncationName, CutsWholeCharactersOnlyWhenLonger)
{
    // Both limits count characters, not bytes: three Chinese characters are 9 bytes but 3
    // characters, over the limit of 2, so one is kept and "..." added. A text of exactly maxChars
    // stays whole. The dots come on top of keepChars, and a negative keepChars keeps nothing.
    struct {
        std::string text;
        int maxChars, keepChars;
        std::string expected;
    } cases[] = {
        {"short", 10, 6, "short"},
        {"exactlyten", 10, 6, "exactlyten"},
        {"elevenchars", 10, 6, "eleven..."},
        {"", 10, 6, ""},
        {std::string(30, 'x'), 10, 6, "xxxxxx..."},
        {"\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", 2, 1, "\xE4\xB8\xAD..."},
        {"\xE4\xB8\xAD\xE4\xB8\xAD", 2, 1, "\xE4\xB8\xAD\xE4\xB8\xAD"},
        {"abc", -1, -1, "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utility::TruncationName(c.text, c.maxChars, c.keepChars), c.expected) << c.text;
}

TEST(StringReplace, FirstOrAll)
{
    // The search resumes behind the inserted text, so "aaa" with "a" to "aa" ends after three
    // replacements with six letters. An empty pattern matches nothing and leaves the text alone.
    struct {
        const char* text;
        const char* pat;
        const char* rep;
        bool all;
        const char* expected;
    } cases[] = {
        {"a-b-c", "-", "+", false, "a+b-c"},
        {"a-b-c", "-", "+", true, "a+b+c"},
        {"aaa", "a", "aa", true, "aaaaaa"},  // replacement holds the pattern: no loop
        {"abc", "", "x", true, "abc"},
        {"abc", "z", "x", true, "abc"},
        {"abab", "ab", "", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utility::StringReplace(c.text, c.pat, c.rep, c.all), c.expected) << c.text;
}

TEST(Split, KeepsEmptyPiecesAndEmptyTextGivesNone)
{
    using V = std::vector<std::string>;
    // Two separators always give three pieces, even if some are empty: ",a," yields "", "a" and
    // "". The empty text is the exception and yields no piece at all rather than one empty one. An
    // empty separator cannot split, so the text comes back as one piece.
    struct {
        const char* text;
        const char* sep;
        V expected;
    } cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",a,", ",", {"", "a", ""}},
        {"", ",", {}},
        {"abc", ",", {"abc"}},
        {"a::b", "::", {"a", "b"}},
        {"sound.mp3:hello", ":", {"sound.mp3", "hello"}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : cases) EXPECT_EQ(utility::split(c.text, c.sep), c.expected) << c.text;
}

TEST(ParseInt, WholeTextOrZero)
{
    // Blanks, tabs and line ends are allowed after the number but not before it. One sign may
    // lead. A value outside int gives 0 and is not clamped, so the caller cannot tell a failure
    // from a real "0". The smallest int is written as -2147483647 - 1 because 2147483648 on its
    // own does not fit an int.
    struct {
        const char* text;
        int expected;
    } cases[] = {
        {"123", 123},     {"-45", -45},   {"+7", 7},       {"12  ", 12},     {"12\t\r\n", 12},
        {" 12", 0},       {"12a", 0},     {"1 2", 0},      {"", 0},          {"   ", 0},
        {"-", 0},         {"+-1", 0},     {"3.5", 0},      {"2147483647", 2147483647},
        {"2147483648", 0}, {"-2147483648", -2147483647 - 1}, {"0x10", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(utility::parseInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Numbers, PaddedAndFixed)
{
    EXPECT_EQ(utility::paddedInt(5, 3), "  5");
    // The sign takes part in the width: "-5" is two characters, so one space is added. The width
    // is a minimum, and longer numbers are not cut.
    EXPECT_EQ(utility::paddedInt(-5, 3), " -5");
    EXPECT_EQ(utility::paddedInt(12345, 3), "12345");
    EXPECT_EQ(utility::paddedInt(7, 0), "7");
    EXPECT_EQ(utility::paddedInt(7, -4), "7");
    EXPECT_EQ(utility::paddedInt(7, 1000).size(), 64u);  // width is bounded
    EXPECT_EQ(utility::toFixed(1.5, 2), "1.50");
    EXPECT_EQ(utility::toFixed(2.345, 0), "2");
    EXPECT_EQ(utility::toFixed(-0.25, 1), "-0.2");  // printf rounds half to even on the binary value
    // A negative number of decimals counts as none.
    EXPECT_EQ(utility::toFixed(3.14159, -2), "3");
    // 1e308 has 309 digits before the point; the point and two decimals make 312. The result must
    // not be limited by a small fixed buffer.
    EXPECT_EQ(utility::toFixed(1e308, 2).size(), 312u);
}

TEST(FilterEmoji, RemovesEmojiAndDamagedBytesKeepsText)
{
    // Joining marks go along with the emoji: U+FE0F after the heart, U+200D between the two
    // persons and U+20E3 of the keycap, whose digit stays as plain text. C0 AF is an overlong form
    // of "/", and it is dropped rather than decoded.
    struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"abc", "abc"},
        {kZhongWenU8, kZhongWenU8},
        {"a\xF0\x9F\x98\x80" "b", "ab"},                    // U+1F600
        {"\xE2\x9D\xA4\xEF\xB8\x8F" "x", "x"},              // U+2764 U+FE0F
        {"1\xE2\x83\xA3", "1"},                              // keycap
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", ""}, // ZWJ family
        {"a\xFF" "b\xC0\xAF", "ab"},                         // not UTF-8, overlong
        {"a\xE4\xB8", "a"},                                  // cut at the end
    };
    for (const auto& c : cases) EXPECT_EQ(utility::FilterEmoji(c.text), c.expected);
}

TEST(Gbk, ConvertsBothWays)
{
    // a_u8 goes from GBK to UTF-8 and u8_a the other way; ASCII is the same in both.
    EXPECT_EQ(utility::a_u8(kZhongWenGbk), kZhongWenU8);
    EXPECT_EQ(utility::u8_a(kZhongWenU8), kZhongWenGbk);
    EXPECT_EQ(utility::a_u8("plain"), "plain");
    EXPECT_EQ(utility::a_u8(""), "");
    const std::string mixed = "Ab" + kZhongWenU8 + "9";
    // The round trip mixes one-byte and two-byte characters, so a wrong step width in either
    // direction would shift the text behind it.
    EXPECT_EQ(utility::a_u8(utility::u8_a(mixed)), mixed);
}

TEST(Gbk, DamagedInputGoesOn)
{
    // A bad byte or a character without a GBK form becomes one "?", and reading goes on behind it.
    // A character cut off by the end of the text vanishes without a mark. A NUL ends the text even
    // if the string goes on: of the six bytes D6 D0 00 00 z z, just the first pair is converted.
    struct {
        std::string in;
        bool fromGbk;
        std::string expected;
    } cases[] = {
        {"a\xFF" "b", true, "a?b"},                                // no GBK byte
        {"a\xD6", true, "a"},                                      // cut pair at the end
        {kZhongWenGbk + "\xFF" + kZhongWenGbk, true, kZhongWenU8 + "?" + kZhongWenU8},
        {"a\xF0\x9F\x98\x80" "b", false, "a?b"},                   // emoji has no GBK form
        {"a\xC3" "b", false, "a?b"},                               // damaged UTF-8
        {"a\xE4\xB8", false, "a"},                                 // cut at the end
        {std::string("\xD6\xD0\0\0zz", 6), true, "\xE4\xB8\xAD"},       // a whole wire field
        {std::string("ab\0cd", 5), false, "ab"},
    };
    for (const auto& c : cases) {
        const std::string out = c.fromGbk ? utility::a_u8(c.in) : utility::u8_a(c.in);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(PictureName, UserIdThenByteSum)
{
    // The number at the end is the sum of the name's bytes: 'a' 97 + 'b' 98 = 195.
    EXPECT_EQ(utility::getPicNameById("ab", 123), "123UserIdex195");
    EXPECT_EQ(utility::getPicNameById("", 7), "7UserIdex0");
    // Bytes above 0x7F count as unsigned.
    EXPECT_EQ(utility::getPicNameById("\xFF\x01", 1), "1UserIdex256");
}

TEST(PictureName, PathRefusesNamesThatLeaveTheFolder)
{
    kittest::TempDir dir;
    engine::FileUtils::instance().setWritablePath(dir.path());
    // Single dots inside a name are fine, as in "1.0.2". Both kinds of slash, "..", a NUL and the
    // empty name are refused, and the path function answers a refused name with an empty path.
    struct {
        std::string name;
        bool safe;
    } cases[] = {
        {"123UserIdex195", true}, {"QXUpdateVersions_1.0.2", true}, {"", false},
        {"../x", false},          {"a/b", false},                    {"a\\b", false},
        {"..", false},            {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utility::isSafePictureName(c.name), c.safe) << c.name;
        const std::string path = utility::getPicPathByName(c.name, ".png");
        if (c.safe) {
            EXPECT_EQ(path, dir.path() + c.name + ".png");
        } else {
            EXPECT_EQ(path, "");
        }
    }
    // The name "x" is good by itself; the ending is checked as well, because it too could lead out
    // of the folder.
    EXPECT_EQ(utility::getPicPathByName("x", "/../.png"), "");
    // The writable path points into this test's folder, which is removed when dir goes out of
    // scope, so the service must not keep it.
    engine::FileUtils::destroyInstance();
}

}  // namespace
