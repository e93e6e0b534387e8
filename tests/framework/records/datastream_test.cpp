/*
 * Checks the byte stream that records are written to and read from. Pushes append little-endian
 * values without padding, and pops take from the front while the unread rest stays available
 * through data() and size(). A read that lacks bytes sets a failed mark that stays until it is
 * cleared, and later reads still go ahead. The cases centre on damaged input: wrong lengths, huge
 * counts and elements cut short.
 */
#include "kit/records/datastream.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Bytes = std::vector<uint8_t>;

datastream streamOf(const Bytes& b) { return datastream(b.data(), static_cast<int>(b.size())); }
// data() and size() cover only the unread part, so bytes already popped do not appear here.
Bytes unread(const datastream& s) { return Bytes(s.data(), s.data() + s.size()); }

TEST(Datastream, WritesLittleEndianWithoutPadding)
{
    datastream s;
    // The argument type decides the width on the wire, which is why the smaller values are cast.
    s.push(0x01234567).push(uint16_t(0xBEEF)).push(uint8_t(7)).push(true).push(int64_t(-2)).push(1.0);
    // Strings and vectors get a four-byte count in front, and an empty string is that count alone.
    s.pushValue(std::string("ab")).pushValue(std::string()).pushValue(std::vector<int>{1, -1});
    s.pushValue(std::vector<std::string>{"x", ""});
    const Bytes expected = {
        0x67, 0x45, 0x23, 0x01,                          // int
        0xEF, 0xBE,                                      // unsigned short
        0x07, 0x01,                                      // unsigned char, bool
        0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // long long -2
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // double 1.0
        0x02, 0x00, 0x00, 0x00, 'a', 'b',                // "ab"
        0x00, 0x00, 0x00, 0x00,                          // ""
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 'x', 0x00, 0x00, 0x00, 0x00,
    };
    EXPECT_EQ(unread(s), expected);
}

TEST(Datastream, ShortReadsTakeNothingAndAreSeen)
{
    datastream s = streamOf({1, 2, 3});
    int v = 42;
    // An int needs four bytes and only three are there, so the target keeps 42 and nothing is
    // consumed.
    s.pop(v);
    EXPECT_EQ(v, 42);
    EXPECT_EQ(s.size(), 3u);
    EXPECT_TRUE(s.failed());

    uint16_t w = 0;
    // Two bytes are enough here: 01 02 reads as 0x0201. The success does not remove the mark of
    // the earlier failure.
    s.pop(w);
    EXPECT_EQ(w, 0x0201);
    EXPECT_TRUE(s.failed()) << "the mark is sticky";
    s.clearFailed();

    long long ll = 9;
    unsigned char c = 0;
    // The first pop fails with one byte left and takes nothing, so the second in the chain still
    // gets the 3.
    s.popValue(ll).popValue(c);
    EXPECT_EQ(ll, 9);
    EXPECT_EQ(c, 3);
    EXPECT_TRUE(s.failed());
    EXPECT_TRUE(s.empty());
    s.clearFailed();
    s.popValue(c);
    EXPECT_TRUE(s.failed()) << "a byte from an empty stream";
}

// before is the target's text ahead of the read, after its text behind it, and left the number of
// bytes still unread.
struct StringCase {
    const char* name;
    Bytes bytes;
    std::string before;
    std::string after;
    std::size_t left;
    bool failed;
};

class DatastreamString : public testing::TestWithParam<StringCase> {};

TEST_P(DatastreamString, ReadsByTheLengthRule)
{
    const StringCase& c = GetParam();
    datastream s = streamOf(c.bytes);
    std::string text = c.before;
    s.popValue(text);
    EXPECT_EQ(text, c.after);
    EXPECT_EQ(s.size(), c.left);
    EXPECT_EQ(s.failed(), c.failed);
}

// The length is written as given, whatever the number of bytes behind it, so the two can disagree.
Bytes lengthThenBytes(int32_t length, std::size_t bytes)
{
    Bytes b(4 + bytes, 'z');
    std::memcpy(b.data(), &length, 4);
    return b;
}

// A zero length leaves the old text in place instead of clearing it. A length that is negative or
// larger than the rest is itself consumed: of 14 bytes, 10 remain. With fewer than four bytes
// there is no length to read, and both bytes stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatastreamString,
    testing::Values(StringCase{"ZeroLengthKeepsTarget", {0, 0, 0, 0}, "old", "old", 0, false},
                    StringCase{"Exact", {2, 0, 0, 0, 'h', 'i', 9}, "old", "hi", 1, false},
                    StringCase{"TooLongConsumesOnlyTheLength", lengthThenBytes(100, 10), "old", "old", 10, true},
                    StringCase{"NegativeLength", lengthThenBytes(-1, 3), "old", "old", 3, true},
                    StringCase{"NoLengthField", {1, 0}, "old", "old", 2, true}),
    [](const testing::TestParamInfo<StringCase>& i) { return i.param.name; });

TEST(Datastream, VectorAppendsAndStopsAtTheFirstMissingElement)
{
    // A count of four billion with two ints behind it: two elements, nothing reserved from the count.
    Bytes b = {0x00, 0x28, 0x6B, 0xEE, 1, 0, 0, 0, 2, 0, 0, 0};
    datastream s = streamOf(b);
    // The 7 shows that reading appends to the vector and does not replace its content.
    std::vector<int> v = {7};
    s.popValue(v);
    EXPECT_EQ(v, (std::vector<int>{7, 1, 2}));
    EXPECT_TRUE(s.empty());
    EXPECT_TRUE(s.failed());
    EXPECT_LT(v.capacity(), 1000u);
}

TEST(Datastream, HugeCountsAllocateNothing)
{
    // A count of 4294967295 with three bytes behind it, too few for an eight-byte element or for
    // the length of a string.
    const Bytes huge = {0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0};
    for (int kind = 0; kind < 4; ++kind) {
        datastream s = streamOf(huge);
        std::size_t got = 0;
        if (kind == 0) {
            std::vector<double> v;
            s.popValue(v);
            // Capacity is compared instead of size, since a reserve based on the count would leave
            // the size at 0.
            got = v.capacity();
        } else if (kind == 1) {
            std::vector<long long> v;
            s.popValue(v);
            got = v.capacity();
        } else if (kind == 2) {
            std::vector<std::string> v;
            s.popValue(v);
            got = v.capacity();
        } else {
            // Single bytes are the exception: the three that exist are elements of their own and
            // are delivered.
            std::vector<unsigned char> v;
            s.popValue(v);
            got = v.size();
            EXPECT_EQ(got, 3u);
            continue;
        }
        EXPECT_EQ(got, 0u) << kind;
        EXPECT_TRUE(s.failed());
    }
}

TEST(Datastream, StringVectorKeepsWholeElementsOnly)
{
    datastream s;
    // Announces three strings but holds one whole one, then a length of 50 with a single byte
    // behind it.
    s.push(uint32_t(3)).pushValue(std::string("one")).push(int32_t(50)).push(uint8_t('x'));
    std::vector<std::string> v = {"zero"};
    s.popValue(v);
    EXPECT_EQ(v, (std::vector<std::string>{"zero", "one"}));
    // Four bytes of length and the one byte. A single string read would have consumed the length,
    // but the vector read leaves a cut element whole.
    EXPECT_EQ(s.size(), 5u) << "the cut element's length stays unread";
    EXPECT_TRUE(s.failed());
}

TEST(Datastream, RawBlocksAndSkips)
{
    datastream s;
    // Points at the three new bytes. They are filled before the next push, which may move the
    // buffer.
    uint8_t* p = s.inc_size(3);
    p[0] = 1, p[1] = 2, p[2] = 3;
    s.push(uint8_t(4));
    uint8_t block[3] = {};
    // Skipping zero or a negative number of bytes does nothing and is no failure.
    s.popSize(0).popSize(-1);
    EXPECT_FALSE(s.failed());
    s.popValue(block, 3);
    EXPECT_EQ(block[2], 3);
    // Only the 4 is left, so a skip of two takes nothing and sets the mark.
    s.popSize(2);
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(s.size(), 1u);
    bool flag = false;
    s.pop<bool>(flag);
    EXPECT_TRUE(flag) << "any byte but 0 reads as true";
    std::vector<unsigned char> none;
    s.popValue<unsigned char>(none);
    EXPECT_TRUE(none.empty());
}

TEST(Datastream, ReadingKeepsAnOffsetAndWritingGoesOn)
{
    datastream s = streamOf({5, 0, 0, 0, 6, 0, 0, 0});
    int a = 0;
    s.pop(a);
    // Written behind the unread 6, although the first int has already been consumed.
    s.push(7);
    int b = 0, c = 0;
    s.pop(b).pop(c);
    // The weights keep the order visible: 5, 6 and 7 give 765, and any swap gives another sum.
    EXPECT_EQ(a + b * 10 + c * 100, 5 + 60 + 700);
    EXPECT_TRUE(s.empty());
    s.push(8);
    // Once all is read, a new push is the only content, with none of the old bytes in front.
    EXPECT_EQ(unread(s), (Bytes{8, 0, 0, 0}));
    EXPECT_FALSE(s.failed());
}

TEST(Datastream, BuiltFromNothingIsEmpty)
{
    uint8_t b = 1;
    EXPECT_TRUE(datastream(&b, 0).empty());
    EXPECT_TRUE(datastream(&b, -5).empty());
    // A null pointer gives an empty stream even when a length of 9 is claimed.
    EXPECT_TRUE(datastream(nullptr, 9).empty());
}

}  // namespace
