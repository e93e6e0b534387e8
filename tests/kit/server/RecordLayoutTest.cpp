/*
 * Pins the byte layout of the records exchanged with the servers, and the readers for bodies of
 * variable length. Fixed records are checked by comparing offsets; the readers get bodies built
 * field by field, some of them cut short or with false counts. Nothing here needs an engine or a
 * connection, so these are plain tests without the network fixture.
 */
#include "kit/records/CMD_Private.h"
#include "kit/server/GameRecords.h"
#include "kit/server/LoginRecords.h"
#include "kit/server/RecordIO.h"
#include "servers/core/Fields.h"

#include <gtest/gtest.h>

#include <cstddef>

// Offsets as docs/protocol.md gives them; the servers write the same fields by these numbers.
TEST(RecordLayout, FieldsSitAtTheDocumentedOffsets)
{
    struct Case {
        const char* field;
        std::size_t actual, documented;
    };
    // The differences between offsets also fix the field sizes: 37 to 70 leaves 33 bytes for the
    // password, 70 to 102 leaves 32 for the account. A u16 at the odd offset 103 is possible only
    // without alignment padding, so a record that lost its packing fails here.
    const Case cases[] = {
        {"LogonAccounts.password", offsetof(CMD_GP_LogonAccounts, szPassword), 37},
        {"LogonAccounts.account", offsetof(CMD_GP_LogonAccounts, szAccounts), 70},
        {"LogonAccounts.mark", offsetof(CMD_GP_LogonAccounts, wMark), 102},
        {"Register.password", offsetof(CMD_GP_RegisterAccounts, szPassword), 37},
        {"Register.zero u16", offsetof(CMD_GP_RegisterAccounts, wZero), 103},
        {"Register.account", offsetof(CMD_GP_RegisterAccounts, szAccounts), 106},
        {"Register.nickname", offsetof(CMD_GP_RegisterAccounts, szNickName), 138},
        {"Register.unionid", offsetof(CMD_GP_RegisterAccounts, szUnionID), 202},
        {"Register.mark", offsetof(CMD_GP_RegisterAccounts, cbMark), 267},
        {"ByUserID.device", offsetof(CMD_GP_LogonByUserID, cbDeviceType), 37},
        {"Visitor.password", offsetof(CMD_GP_VisitorLogon, szPassword), 37},
        {"Visitor.nickname", offsetof(CMD_GP_VisitorLogon, szNickName), 70},
        {"Visitor.face", offsetof(CMD_GP_VisitorLogon, wFaceID), 134},
        {"Visitor.device", offsetof(CMD_GP_VisitorLogon, cbDeviceType), 137},
        {"LogonSuccess.score", offsetof(CMD_GP_LogonSuccess, lUserScore), 18},
        {"LogonSuccess.gender", offsetof(CMD_GP_LogonSuccess, cbGender), 34},
        {"LogonSuccess.nickname", offsetof(CMD_GP_LogonSuccess, szNickName), 67},
        {"LogonSuccess.dynamic", offsetof(CMD_GP_LogonSuccess, szDynamicPass), 99},
        {"LogonSuccess.head", offsetof(CMD_GP_LogonSuccess, szHeadHttp), 132},
        {"GameServer.host", offsetof(tagGameServer, szServerAddr), 8},
        {"GameServer.name", offsetof(tagGameServer, szServerName), 40},
        {"Notice.value", offsetof(CMD_GP_PublicNoticeReply, lValue), 516},
        {"GRLogon.kind", offsetof(CMD_GR_LogonUserID, wKindID), 37},
        {"GRLogon.version", offsetof(CMD_GR_LogonUserID, dwProcessVersion), 39},
        {"UserInfo.status", offsetof(tagUserInfo, cbUserStatus), 16},
        {"UserInfo.score", offsetof(tagUserInfo, lScore), 20},
        {"UserInfo.ip", offsetof(tagUserInfo, szIP), 60},
        {"UserInfo.head", offsetof(tagUserInfo, szHeadHttp), 92},
        {"UserInfo.latitude", offsetof(tagUserInfo, dLatitude), 348},
        {"UserInfo.gps", offsetof(tagUserInfo, cbGPSValid), 364},
        {"Option.game version", offsetof(CMD_GF_GameOption, dwClientVersion), 5},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.documented) << c.field;
}

TEST(RecordLayout, RoomInformationStreamIsReadInOrder)
{
    standin::FieldWriter w(0);
    auto u8 = [&](uint8_t v) { w.append(&v, 1); };
    auto u32 = [&](uint32_t v) { w.append(&v, 4); };
    // The fixed part takes 27 bytes with no gaps. The single bytes after the total of 8 lie at
    // offsets 23 to 26, which is where the names cbByte23 to cbByte25 come from.
    u8(9), u8(2), u32(0x11223344), u8(1), u32(3), u32(654321), u32(5001), u32(8), u8(4), u8(6), u8(1), u8(2);
    // Four lists follow, each a u32 count and then its elements: one int, two doubles, none, and
    // three user ids. The empty third list shows that a count of 0 is read and the next list still
    // found.
    u32(1), u32(0);
    u32(2);
    for (double d : {1.5, -2.0}) w.append(&d, 8);
    u32(0);
    u32(3), u32(5001), u32(0), u32(5003);
    CMD_GF_Private_Room_Info r;
    ASSERT_TRUE(kit::readPrivateRoomInfo(w.data(), w.size(), r));
    EXPECT_EQ(r.cbByte0, 9);
    EXPECT_EQ(r.bGameTypeIdex, 2);
    EXPECT_EQ(r.bGameRuleIdex, 0x11223344u);
    EXPECT_EQ(r.bStartGame, 1);
    EXPECT_EQ(r.dwPlayCout, 3u);
    EXPECT_EQ(r.dwRoomNum, 654321u);
    EXPECT_EQ(r.dwCreateUserID, 5001u);
    EXPECT_EQ(r.dwPlayTotal, 8u);
    EXPECT_EQ(r.cbByte23, 4);
    EXPECT_EQ(r.cbByte24, 6);
    EXPECT_EQ(r.cbByte25, 1);
    EXPECT_EQ(r.cbPayType, 2);
    EXPECT_EQ(r.kIntValue0, std::vector<int>{0});
    EXPECT_EQ(r.kTotalScore, (std::vector<double>{1.5, -2.0}));
    EXPECT_TRUE(r.kIntValue1.empty());
    EXPECT_EQ(r.kUserID, (std::vector<uint32_t>{5001, 0, 5003}));

    CMD_GF_Private_Room_Info untouched;
    untouched.dwRoomNum = 77;
    // One byte less cuts into the last user id, after everything before it could be read. The 77
    // survives only if the reader leaves the caller's record alone until the whole body has been
    // accepted.
    EXPECT_FALSE(kit::readPrivateRoomInfo(w.data(), w.size() - 1, untouched));
    EXPECT_EQ(untouched.dwRoomNum, 77u) << "a failed read leaves the record as it was";
}

// A list longer than any table, or one that runs past the body, drops the whole record.
TEST(RecordLayout, RoomEndListsAreBoundedByChairsAndBody)
{
    // The claimed count and the bytes really written are separate arguments, so a body can lie.
    // With 10 claimed and 2 present, just 6 bytes follow the count, the closing zero number
    // included.
    auto endInfo = [](uint32_t flags, uint32_t present) {
        standin::FieldWriter w(0);
        const uint32_t none = 0;
        w.append(&none, 4);
        w.append(&flags, 4);
        for (uint32_t i = 0; i < present; ++i) w.append("\x01", 1);
        w.append(&none, 4);
        return w;
    };
    struct {
        const char* what;
        uint32_t count, present;
        bool ok;
    } cases[] = {{"a hundred", 100, 100, true}, {"more than a hundred", 101, 101, false},
                 {"past the body", 10, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto w = endInfo(c.count, c.present);
        CMD_GF_Private_End_Info r;
        EXPECT_EQ(kit::readPrivateEndInfo(w.data(), w.size(), r), c.ok);
        if (c.ok) {
            EXPECT_EQ(r.cbPlayerFlag.size(), c.count);
        }
    }
}

TEST(RecordLayout, TextsStopAtTheirFieldAndCopiesAlwaysEndInZero)
{
    // Filled to the last byte with no closing zero, as a text that takes up its whole field would
    // arrive.
    char full[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(kit::fieldText(full), "abcd") << "no zero: the field's length, not beyond";
    char dst[4];
    // Four bytes hold three characters and the zero, so "abcdef" is cut to "abc".
    kit::copyText(dst, "abcdef");
    EXPECT_STREQ(dst, "abc");
    uint16_t type = 0;
    std::string text;
    // Two bytes of type, two of text length, then the text without a closing zero. The 3 bytes
    // tried next end inside the length itself.
    const uint8_t exact[] = {2, 0, 2, 0, 'h', 'i'};
    EXPECT_TRUE(kit::readSystemMessage(exact, sizeof exact, type, text));
    EXPECT_EQ(text, "hi");
    EXPECT_FALSE(kit::readSystemMessage(exact, 3, type, text));
    // The length claims 3 characters but the body holds 2, so the message is refused and not
    // shortened.
    const uint8_t overlong[] = {2, 0, 3, 0, 'h', 'i'};
    EXPECT_FALSE(kit::readSystemMessage(overlong, sizeof overlong, type, text));
}
