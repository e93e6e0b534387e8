/*
 * Checks the account records in both directions: requests are compared byte for byte, replies are
 * decoded from hand-built bodies. Optional texts travel as chunks, each a two-byte length, a
 * two-byte type and the text, behind a fixed head. The chunk helpers here build such bodies
 * independently of the encoder under test, so an error in the encoder can't hide in the
 * expectation. Two parameterized suites cover the chunk rules and the smallest size each reply
 * decoder accepts, and the last test reads single fields at their offsets.
 */
#include "framework/records/CMD_Individual.h"

#include <gtest/gtest.h>

#include "RecordTestBytes.h"

#include <functional>

namespace {

using recordtest::Bytes;
using recordtest::v;

// The length is written as given and not taken from the text, so a case can claim more bytes than
// it supplies, as OverrunStops does with 9 for 3.
void chunk(Bytes& b, uint16_t length, uint16_t type, const std::string& text)
{
    b.push_back(uint8_t(length)), b.push_back(uint8_t(length >> 8));
    b.push_back(uint8_t(type)), b.push_back(uint8_t(type >> 8));
    b.insert(b.end(), text.begin(), text.end());
}

TEST(IndividualRecords, PacketHelperFitsOrAddsNothing)
{
    uint8_t buf[16] = {};
    // The limit of 12 is below the real 16 bytes, so the helper has to stop at the size it was
    // told.
    records::CSendPacketHelper h(buf, 12);
    // An empty text succeeds but adds not even a header, so the data size stays 0.
    EXPECT_TRUE(h.AddPacket("", 1));
    EXPECT_EQ(h.GetDataSize(), 0);
    EXPECT_TRUE(h.AddPacket("abcd", 7));
    EXPECT_EQ(h.GetDataSize(), 8);
    EXPECT_FALSE(h.AddPacket("a", 1)) << "8 + 1 + 4 > 12";
    EXPECT_EQ(h.GetDataSize(), 8);
    // The ninth byte is where the refused packet would have begun. It is still 0, so the refusal
    // came before a write there.
    EXPECT_EQ(Bytes(buf, buf + 9), (Bytes{4, 0, 7, 0, 'a', 'b', 'c', 'd', 0}));
    // A new helper starts again at the front of the buffer. 4 + 1 = 5 equals the limit and still
    // fits.
    records::CSendPacketHelper exact(buf, 5);
    EXPECT_TRUE(exact.AddPacket("z", 12));
    EXPECT_EQ(exact.GetDataSize(), 5);
}

TEST(IndividualRecords, ChangeRequestIsTheHeadAndTheChunksInOrder)
{
    records::IndividualChange c;
    c.cbGender = 1;
    c.dwUserID = 10001;
    c.szPassword = "pw";
    c.szNickName = std::string(40, 'n');  // cut to 31
    c.szPhone = "";                       // left out
    c.szHeadHttp = "http://h/1.png";
    c.szChannel = "ch";
    // The head is 1 byte of gender, 4 of user ID and 33 of password, which makes 38. The password
    // starts at byte 5.
    Bytes expected(38, 0);
    expected[0] = 1;
    expected[1] = 0x11, expected[2] = 0x27;
    expected[5] = 'p', expected[6] = 'w';
    // Lengths count the text alone, without header or terminator. The empty phone leaves no chunk
    // at all between the nickname and the head address.
    chunk(expected, 31, 1, std::string(31, 'n'));
    chunk(expected, 14, 10, "http://h/1.png");
    chunk(expected, 2, 12, "ch");
    EXPECT_EQ(records::EncodeModifyIndividual(c), expected);

    records::IndividualChange nothing;
    // 40 characters are cut to 32, which fill bytes 5 to 36 and leave byte 37 for the zero.
    nothing.szPassword = std::string(40, 'p');
    Bytes head = records::EncodeModifyIndividual(nothing);
    ASSERT_EQ(head.size(), 38u);
    EXPECT_EQ(head[36], 'p');
    EXPECT_EQ(head[37], 0) << "the password field keeps its terminator";
}

TEST(IndividualRecords, GpsChangeIs277Bytes)
{
    CMD_GP_ModifyUserGPS r = records::MakeModifyUserGPS(10001, 30.5, 114.25, "\xBA\xFE\xB1\xB1", true);
    // 4 + 8 + 8 + 256 + 1 bytes: the address begins at 20 and the valid flag is the last byte,
    // 276.
    Bytes expected(277, 0);
    const Bytes head = {0x11, 0x27, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3E, 0x40, 0, 0, 0, 0, 0, 0x90, 0x5C, 0x40,
                        0xBA, 0xFE, 0xB1, 0xB1};
    std::copy(head.begin(), head.end(), expected.begin());
    expected[276] = 1;
    auto b = records::EncodeModifyUserGPS(r);
    EXPECT_EQ(Bytes(b.begin(), b.end()), expected);

    CMD_GP_ModifyUserGPS longer = records::MakeModifyUserGPS(1, 0, 0, std::string(300, 'a'), false);
    EXPECT_EQ(records::FixedText(longer.szAddress, 256), std::string(255, 'a'));
    EXPECT_EQ(longer.bValid, 0);
    // The two-byte character would need bytes 254 and 255, but 255 belongs to the terminator, so
    // both of its bytes are dropped.
    CMD_GP_ModifyUserGPS cut = records::MakeModifyUserGPS(1, 0, 0, std::string(254, 'a') + "\xBA\xFE", true);
    EXPECT_EQ(records::FixedText(cut.szAddress, 256), std::string(254, 'a')) << "no half character";
    EXPECT_TRUE(records::DecodeModifyUserGPS(b.data(), 277));
    EXPECT_FALSE(records::DecodeModifyUserGPS(b.data(), 276));
}

// The last member counts the chunks whose text was stored, not the ones walked over, so a skipped
// chunk doesn't raise it.
struct ChunkCase {
    const char* name;
    Bytes chunks;
    std::string ip, head, channel;
    int taken;
};

Bytes chunks(std::initializer_list<std::tuple<uint16_t, uint16_t, std::string>> list)
{
    Bytes b;
    for (const auto& [length, type, text] : list) chunk(b, length, type, text);
    return b;
}

class IndividualChunks : public testing::TestWithParam<ChunkCase> {};

TEST_P(IndividualChunks, ParseByTheirRules)
{
    const ChunkCase& c = GetParam();
    // The user ID, 10001, is the only fixed part. Chunks start right behind it.
    Bytes body = {0x11, 0x27, 0, 0};
    body.insert(body.end(), c.chunks.begin(), c.chunks.end());
    // A heap block of just the body's size lets a memory checker see a read past the last chunk.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[body.size()]);
    std::memcpy(exact.get(), body.data(), body.size());
    auto info = records::DecodeIndividualInfo(exact.get(), body.size());
    ASSERT_TRUE(info);
    EXPECT_EQ(v(info->dwUserID), 10001u);
    EXPECT_EQ(info->szIP, c.ip);
    EXPECT_EQ(info->szHeadHttp, c.head);
    EXPECT_EQ(info->szChannel, c.channel);
    EXPECT_EQ(v(info->iChunksTaken), c.taken);
}

// A chunk that is too long or of unknown type is stepped over by its length, and the walk goes on.
// Type zero, a length past the end of the body or an incomplete header ends the walk, but the
// texts already taken stay. In LimitsAreInclusive the 32 and 256 byte texts are stored and the 33
// byte one is skipped, which gives 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndividualChunks,
    testing::Values(
        ChunkCase{"All", chunks({{3, 11, "1.2"}, {3, 10, "h/x"}, {2, 12, "ch"}}), "1.2", "h/x", "ch", 3},
        ChunkCase{"LongIpSkippedAndLaterStillRead",
                  chunks({{300, 11, std::string(300, 'i')}, {3, 10, "h/x"}}), "", "h/x", "", 1},
        ChunkCase{"LimitsAreInclusive",
                  chunks({{32, 11, std::string(32, 'i')}, {256, 10, std::string(256, 'h')}, {33, 12, std::string(33, 'c')}}),
                  std::string(32, 'i'), std::string(256, 'h'), "", 2},
        ChunkCase{"OverrunStops", chunks({{3, 11, "1.2"}, {9, 10, "h/x"}}), "1.2", "", "", 1},
        ChunkCase{"TypeZeroStops", chunks({{1, 0, "z"}, {3, 11, "1.2"}}), "", "", "", 0},
        ChunkCase{"UnknownTypeSkipped", chunks({{2, 99, "zz"}, {2, 12, "ch"}}), "", "", "ch", 1},
        ChunkCase{"TextEndsAtItsFirstZero", chunks({{5, 11, std::string("1.2\0x", 5)}}), "1.2", "", "", 1},
        ChunkCase{"CutHeaderStops", Bytes{3, 0, 11}, "", "", "", 0},
        ChunkCase{"Empty", Bytes{}, "", "", "", 0}),
    [](const testing::TestParamInfo<ChunkCase>& i) { return i.param.name; });

TEST(IndividualRecords, AccountInfoNeedsAllItsFieldsAndBoundsItsTexts)
{
    // Most bytes stay zero and a few fields get a small value in their lowest byte, so a shifted
    // offset reads something else. The gender is the last byte, 211, which is why 212 bytes are
    // needed.
    Bytes b(212, 0);
    b[0] = 3;
    b[2] = 0x11, b[3] = 0x27;
    b[22] = 50;
    b[30] = 7;
    std::fill(b.begin() + 99, b.begin() + 131, 'n');  // nickname filled to the brim
    b[163] = '1';
    b[195] = 100;
    b[203] = 9;
    b[211] = 1;
    EXPECT_FALSE(records::DecodeUserAccountInfo(b.data(), 211));
    auto a = records::DecodeUserAccountInfo(b.data(), 212);
    ASSERT_TRUE(a);
    EXPECT_EQ(v(a->wFaceID), 3);
    EXPECT_EQ(v(a->dwUserID), 10001u);
    EXPECT_EQ(v(a->dwExperience), 50u);
    EXPECT_EQ(v(a->dwSpreaderID), 7u);
    // The field has no terminator, so the reader has to stop at the field's size and return all 32
    // characters.
    EXPECT_EQ(records::FixedText(a->szNickName, sizeof a->szNickName), std::string(32, 'n'));
    EXPECT_EQ(records::FixedText(a->szAccounts, sizeof a->szAccounts), "");
    EXPECT_EQ(records::FixedText(a->szLogonIp, sizeof a->szLogonIp), "1");
    EXPECT_EQ(v(a->lUserScore), 100);
    EXPECT_EQ(v(a->lUserInsure), 9);
    EXPECT_EQ(v(a->cbGender), 1);
}

// With exact set, only the given size is accepted. Otherwise longer bodies pass too.
struct ReplyCase {
    const char* name;
    std::function<bool(const void*, std::size_t)> decode;
    std::size_t smallestAccepted;
    bool exact;
};

class IndividualReplySize : public testing::TestWithParam<ReplyCase> {};

TEST_P(IndividualReplySize, IsCheckedBeforeAnyFieldIsRead)
{
    const ReplyCase& c = GetParam();
    // Runs from empty to three bytes above the smallest size, so both the refusal just below it
    // and the treatment of extra bytes are covered.
    for (std::size_t n = 0; n <= c.smallestAccepted + 3; ++n) {
        std::unique_ptr<uint8_t[]> body(new uint8_t[n + 1]);
        std::memset(body.get(), 'x', n);  // texts without a terminator
        bool want = c.exact ? n == c.smallestAccepted : n >= c.smallestAccepted;
        EXPECT_EQ(c.decode(body.get(), n), want) << n;
    }
}

// The decoders return optionals of different types. The lambda reduces each to a bool so that they
// fit one case type.
#define REPLY(name, fn, size, exact) \
    ReplyCase{name, [](const void* b, std::size_t n) { return records::fn(b, n).has_value(); }, size, exact}

INSTANTIATE_TEST_SUITE_P(Replies, IndividualReplySize,
                         testing::Values(REPLY("R301", DecodeIndividualInfo, 4, false),
                                         REPLY("R304", DecodeUserAccountInfo, 212, false),
                                         REPLY("R900", DecodeOperateResult, 4, false),
                                         REPLY("R520", DecodeSpreaderResult, 13, false),
                                         REPLY("R600", DecodeServerID, 6, false),
                                         REPLY("R601", DecodeCreateRoomResult, 504, false),
                                         REPLY("R602", DecodeDaiRenDissResult, 8, false),
                                         REPLY("R603", DecodeDRGame, 5, false),
                                         REPLY("R501", DecodePublicNotice, 520, false),
                                         REPLY("R1104", DecodeExchangeResult, 9, true)),
                         [](const testing::TestParamInfo<ReplyCase>& i) { return i.param.name; });

TEST(IndividualRecords, ReplyFieldsReadAtTheirOffsets)
{
    // The code is signed: 0xFFFFFFFB reads as -5. The text ends at the zero, so the 'z' behind it
    // isn't part of it.
    Bytes r900 = {0xFB, 0xFF, 0xFF, 0xFF, 'o', 'k', 0, 'z'};
    auto op = records::DecodeOperateResult(r900.data(), r900.size());
    EXPECT_EQ(v(op->iCode), -5);
    EXPECT_EQ(op->szText, "ok");

    // The text starts at byte 13 and has no terminator, so the end of the body ends it.
    Bytes r520 = {1, 5, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 'n', 'o'};
    auto sp = records::DecodeSpreaderResult(r520.data(), r520.size());
    EXPECT_EQ(v(sp->cbValue0), 1);
    EXPECT_EQ(v(sp->iResult), 5);
    EXPECT_EQ(v(sp->dwSpreaderID), 7u);
    EXPECT_EQ(sp->szText, "no");

    // The server ID sits at byte 4, behind a four-byte value, and 0x2A is 42.
    Bytes r600 = {0x40, 0xE2, 0x01, 0, 0x2A, 0, 'g', 's'};
    auto sv = records::DecodeServerID(r600.data(), r600.size());
    EXPECT_EQ(v(sv->wServerID), 42);
    EXPECT_EQ(sv->szText, "gs");

    Bytes r603 = {1, 0, 0, 0, 2};
    EXPECT_EQ(*records::DecodeDRGame(r603.data(), r603.size()), 2);

    // 4 + 512 + 4 bytes. The text fills its field without a zero and must not run on into the
    // value at 516.
    Bytes r501(520, 'y');
    r501[0] = 0, r501[1] = 0, r501[2] = 0, r501[3] = 0;
    r501[516] = 9, r501[517] = 0, r501[518] = 0, r501[519] = 0;
    auto pn = records::DecodePublicNotice(r501.data(), r501.size());
    EXPECT_EQ(v(pn->iValue), 9);
    EXPECT_EQ(pn->szText, std::string(512, 'y'));

    Bytes r1104 = {0, 30, 0, 0, 0, 12, 0, 0, 0};
    auto ex = records::DecodeExchangeResult(r1104.data(), r1104.size());
    EXPECT_EQ(v(ex->dwExperience), 30u);
    EXPECT_EQ(v(ex->dwDiamonds), 12u);

    // The last of 50 entries is set in each array, since a wrong element size or start shows most
    // at index 49. 4 + 100 + 200 + 200 gives the 504 bytes.
    Bytes r601(504, 0);
    r601[4 + 2 * 49] = 3;
    r601[104 + 4 * 49] = 0x40;
    r601[304 + 4 * 49] = 1;
    auto rooms = records::DecodeCreateRoomResult(r601.data(), r601.size());
    EXPECT_EQ(v(rooms->wServerID[49]), 3);
    EXPECT_EQ(v(rooms->dwRoomNum[49]), 0x40u);
    EXPECT_EQ(v(rooms->dwState[49]), 1u);
}

}  // namespace
