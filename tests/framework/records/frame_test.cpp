/*
 * Pins the byte layout of the talk, location and expression records by comparing encoded values
 * with whole byte vectors, then tries their decoders on bodies of other lengths. A talk body of
 * whatever length becomes a record, whereas the location and expression decoders answer the wrong
 * sizes tried here with an empty result. Voice clips travel as a URL and a length joined by '>' in
 * the second text of a talk record.
 */
#include "kit/records/CMD_Frame.h"

#include <gtest/gtest.h>

#include "RecordTestBytes.h"

namespace {

using recordtest::Bytes;
using recordtest::v;
using recordtest::vec;

TEST(FrameRecords, TalkEncodesTypeChairAndTheRightField)
{
    // The record is 2 + 256 + 256 bytes: type and chair first, one text from byte 2 and the other
    // from byte 258.
    Bytes text(514, 0);
    text[0] = 1, text[1] = 2, text[2] = 'h', text[3] = 'i';
    EXPECT_EQ(vec(records::EncodeTableTalk(records::MakeTableTalk(1, 2, "hi"))), text);

    const std::string clip = records::MakeVoiceClipRef("http://v/1.amr", 3500);
    EXPECT_EQ(clip, "http://v/1.amr>3500");
    Bytes voice(514, 0);
    // Type 0 leaves byte 0 at zero and moves the string to the second text, so bytes 2 to 257 stay
    // zero.
    voice[1] = 3;
    std::memcpy(voice.data() + 258, clip.data(), clip.size());
    EXPECT_EQ(vec(records::EncodeTableTalk(records::MakeTableTalk(0, 3, clip))), voice);
}

TEST(FrameRecords, LongTalkIsCutAtACharacterBoundary)
{
    EXPECT_EQ(records::TalkText(records::MakeTableTalk(1, 0, std::string(300, 'a'))), std::string(255, 'a'));
    // 254 ASCII bytes and a three-byte character: the character does not fit and is left out whole.
    std::string mixed = std::string(254, 'a') + "\xE4\xBD\xA0";
    EXPECT_EQ(records::TalkText(records::MakeTableTalk(1, 0, mixed)), std::string(254, 'a'));
    // 252 + 3 fills the 255 usable bytes exactly, so the character stays and only the "b" is lost.
    std::string fits = std::string(252, 'a') + "\xE4\xBD\xA0" + "b";
    EXPECT_EQ(records::TalkText(records::MakeTableTalk(1, 0, fits)), std::string(252, 'a') + "\xE4\xBD\xA0");
}

TEST(FrameRecords, AnyTalkBodyBecomesAZeroedTerminatedRecord)
{
    const std::size_t sizes[] = {0, 1, 2, 100, 258, 300, 513, 514, 600};
    for (std::size_t n : sizes) {
        // A body filled with 'x' to the last byte: no terminator anywhere.
        std::unique_ptr<uint8_t[]> body(new uint8_t[n + 1]);
        std::memset(body.get(), 'x', n);
        CMD_GR_C_TableTalk r = records::DecodeTableTalk(body.get(), n);
        // 255 bytes at most, as the last one is kept for the terminator. A body of 300 gives
        // min(298, 255) = 255 bytes of text and 300 - 258 = 42 of data.
        std::size_t inText = n <= 2 ? 0 : std::min<std::size_t>(n - 2, 255);
        std::size_t inData = n <= 258 ? 0 : std::min<std::size_t>(n - 258, 255);
        EXPECT_EQ(r.cbType, n >= 1 ? 'x' : 0) << n;
        EXPECT_EQ(r.cbChairID, n >= 2 ? 'x' : 0) << n;
        EXPECT_EQ(records::TalkText(r), std::string(inText, 'x')) << n;
        EXPECT_EQ(records::TalkData(r), std::string(inData, 'x')) << n;
        EXPECT_EQ(r.strString[255], 0) << n;
        EXPECT_EQ(r.strData[255], 0) << n;
    }
    EXPECT_EQ(records::TalkText(records::DecodeTableTalk(nullptr, 514)), "");
}

struct ClipCase {
    const char* data;
    const char* url;
    int ms;
};

TEST(FrameRecords, VoiceClipLengthCountsOnlyAsADecimalNumber)
{
    // Blanks may follow the digits but not precede them, a number too large for an int counts as
    // 0, and a second '>' ends the length.
    const ClipCase cases[] = {
        {"u>1000", "u", 1000},       {"u>1001", "u", 1001},  {"u>1500 \t ", "u", 1500},
        {"u>15a", "u", 0},          {"u", "u", 0},          {">3000", "", 3000},
        {"u>", "u", 0},             {"u> 1500", "u", 0},    {"u>99999999999", "u", 0},
        {"a>2000>x", "a", 2000},
    };
    for (const ClipCase& c : cases) {
        records::VoiceClipRef ref = records::ParseVoiceClipRef(c.data);
        EXPECT_EQ(ref.url, c.url) << c.data;
        EXPECT_EQ(ref.milliseconds, c.ms) << c.data;
    }
}

TEST(FrameRecords, LocationIsExactly21Bytes)
{
    CMD_GF_C_UserGPS gps{10001, 30.5, 114.25, 1};
    // 4 + 8 + 8 + 1 bytes without padding, low byte first: 10001 is 0x2711.
    const Bytes expected = {0x11, 0x27, 0, 0,  0, 0, 0, 0, 0, 0x80, 0x3E, 0x40,
                            0, 0, 0, 0, 0, 0x90, 0x5C, 0x40,  1};
    Bytes b = vec(records::EncodeUserGPS(gps));
    EXPECT_EQ(b, expected);
    auto back = records::DecodeUserGPS(b.data(), 21);
    ASSERT_TRUE(back);
    EXPECT_EQ(v(back->dwUserID), 10001u);
    EXPECT_EQ(v(back->dLongitude), 114.25);
    EXPECT_FALSE(records::DecodeUserGPS(b.data(), 20));
    b.push_back(0);
    EXPECT_FALSE(records::DecodeUserGPS(b.data(), 22));
}

TEST(FrameRecords, Expressions)
{
    EXPECT_EQ(vec(records::EncodeUserExpression({3, 10002})), (Bytes{3, 0, 0x12, 0x27, 0, 0}));
    // The received form has the sender's ID between the expression and the target, so it takes 10
    // bytes where the sent one takes 6.
    const uint8_t recv[] = {5, 0, 0x11, 0x27, 0, 0, 0x12, 0x27, 0, 0};
    auto e = records::DecodeUserExpression(recv, sizeof recv);
    ASSERT_TRUE(e);
    EXPECT_EQ(v(e->wExpression), 5);
    EXPECT_EQ(v(e->dwSendUserID), 10001u);
    EXPECT_EQ(v(e->dwTargetUserID), 10002u);
    EXPECT_FALSE(records::DecodeUserExpression(recv, 9));
}

}  // namespace
