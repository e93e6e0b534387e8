#pragma once

// Login-server records of the account requests, main command 3. Packed, little-endian. Texts are
// GBK as the server stores them; fixed fields are zero-padded and read up to their size even when no
// terminator is there.
//
// Client to server
//   303 change request: 38-byte head {0 u8 gender | 1 u32 user id | 5 char[33] password}, then
//       chunks {u16 byte length, u16 type, the bytes, no terminator} of the non-empty texts, in the
//       order nickname (type 1, at most 31 bytes), phone (7, 11), head picture URL (10, 255),
//       channel (12, 31)
//   106 CMD_GP_ModifyUserGPS, 277 bytes: 0 u32 user id | 4 f64 latitude | 12 f64 longitude |
//       20 char[256] address | 276 u8 valid
//
// Server to client (each decoder checks the size before it reads a field)
//   304 CMD_GP_UserAccountInfo, at least 212 bytes: 0 u16 face | 2 u32 user id | 6 u32 game id |
//       22 u32 experience | 30 u32 referrer | 67 char[32] account | 99 char[32] nickname |
//       163 char[32] IP text | 195 i64 score | 203 i64 diamonds | 211 u8 gender
//   301 u32 user id, then chunks as above: 11 IP text (at most 32), 10 head URL (256), 12 channel (32)
//   900, 901 at least 4 bytes: 0 i32 code | 4 text to the end of the body
//   520 at least 13 bytes: 0 u8 | 1 i32 result | 5 u32 referrer | 13 text
//   600 at least 6 bytes: 4 u16 game-server id | 6 text
//   601 DBO_GP_CreateRoomResoult, at least 504 bytes: 4 u16[50] server ids | 104 u32[50] room
//       numbers | 304 u32[50] states
//   602 DBO_GP_DaiRenDissResoult, at least 8 bytes: 0 u32 result | 4 u32 value | 8 text
//   603 at least 5 bytes: 4 u8 hall features
//   501 at least 520 bytes: 0 i32 result | 4 char[512] text | 516 i32 value
//   1104 exactly 9 bytes: 0 u8 result | 1 u32 experience | 5 u32 diamonds

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/records/WireBytes.h"

#pragma pack(push, 1)

struct CMD_GP_UserAccountInfo {
    uint16_t wFaceID;
    uint32_t dwUserID;
    uint32_t dwGameID;
    uint8_t cbReserved10[12];
    uint32_t dwExperience;
    uint8_t cbReserved26[4];
    uint32_t dwSpreaderID;
    uint8_t cbReserved34[33];
    char szAccounts[32];
    char szNickName[32];
    uint8_t cbReserved131[32];
    char szLogonIp[32];
    int64_t lUserScore;
    int64_t lUserInsure;
    uint8_t cbGender;
};
static_assert(sizeof(CMD_GP_UserAccountInfo) == 212);
static_assert(offsetof(CMD_GP_UserAccountInfo, dwExperience) == 22);
static_assert(offsetof(CMD_GP_UserAccountInfo, dwSpreaderID) == 30);
static_assert(offsetof(CMD_GP_UserAccountInfo, szAccounts) == 67);
static_assert(offsetof(CMD_GP_UserAccountInfo, szNickName) == 99);
static_assert(offsetof(CMD_GP_UserAccountInfo, szLogonIp) == 163);
static_assert(offsetof(CMD_GP_UserAccountInfo, lUserScore) == 195);
static_assert(offsetof(CMD_GP_UserAccountInfo, cbGender) == 211);

struct CMD_GP_ModifyIndividual_Head {
    uint8_t cbGender;
    uint32_t dwUserID;
    char szPassword[33];
};
static_assert(sizeof(CMD_GP_ModifyIndividual_Head) == 38);

struct CMD_GP_ModifyUserGPS {
    uint32_t dwUserID;
    double dLatitude;
    double dLongitude;
    char szAddress[256];
    uint8_t bValid;
};
static_assert(sizeof(CMD_GP_ModifyUserGPS) == 277);

struct DBO_GP_CreateRoomResoult {
    static constexpr int kRooms = 50;
    uint32_t dwValue0;
    uint16_t wServerID[kRooms];
    uint32_t dwRoomNum[kRooms];
    uint32_t dwState[kRooms];
};
static_assert(sizeof(DBO_GP_CreateRoomResoult) == 504);

#pragma pack(pop)

namespace records {

inline constexpr uint16_t kMainIndividual = 3;

// Chunk types of the change request and of the 301 reply.
enum : uint16_t {
    DTP_GP_UI_NICKNAME = 1,
    DTP_GP_UI_PHONE = 7,
    DTP_GP_UI_HEAD_HTTP = 10,
    DTP_GP_UI_IP = 11,
    DTP_GP_UI_CHANNEL = 12,
};

// Appends chunks {u16 length, u16 type, bytes} to a caller's buffer.
class CSendPacketHelper {
public:
    CSendPacketHelper(uint8_t* buffer, uint16_t capacity) : buffer_(buffer), capacity_(capacity) {}
    // An empty text adds nothing and succeeds; a chunk that would not fit adds nothing and fails.
    bool AddPacket(std::string_view text, uint16_t type);
    uint16_t GetDataSize() const { return used_; }
    const uint8_t* GetDataBuffer() const { return buffer_; }

private:
    uint8_t* buffer_;
    uint16_t used_ = 0;
    uint16_t capacity_;
};

inline constexpr uint16_t kChangeChunkCapacity = 40914;

struct IndividualChange {
    uint8_t cbGender = 0;
    uint32_t dwUserID = 0;
    std::string szPassword;   // at most 32 bytes are sent
    std::string szNickName;   // at most 31
    std::string szPhone;      // at most 11
    std::string szHeadHttp;   // at most 255
    std::string szChannel;    // at most 31
};
// The whole 303 body: the 38-byte head and the chunks of the non-empty texts.
std::vector<uint8_t> EncodeModifyIndividual(const IndividualChange& change);

// 106: the GBK address cut to at most 255 bytes, never inside a character.
CMD_GP_ModifyUserGPS MakeModifyUserGPS(uint32_t userId, double latitude, double longitude,
                                       std::string_view addressGbk, bool valid);
std::array<uint8_t, 277> EncodeModifyUserGPS(const CMD_GP_ModifyUserGPS& r);
std::optional<CMD_GP_ModifyUserGPS> DecodeModifyUserGPS(const void* body, std::size_t size);

// 301 and its chunks. A chunk that would run past the end, or of type 0, ends the parse; texts
// longer than their limit and unknown types are skipped and the chunks after them still read.
struct IndividualInfo {
    uint32_t dwUserID = 0;
    std::string szIP;
    std::string szHeadHttp;
    std::string szChannel;
    int iChunksTaken = 0;
};
// nullopt when the body cannot hold the user id.
std::optional<IndividualInfo> DecodeIndividualInfo(const void* body, std::size_t size);
// The chunks alone, appended to info.
void ParseIndividualChunks(const uint8_t* chunks, std::size_t size, IndividualInfo& info);

std::optional<CMD_GP_UserAccountInfo> DecodeUserAccountInfo(const void* body, std::size_t size);

struct CodeText {
    int32_t iCode = 0;
    std::string szText;
};
// 900, 901, 602 text part and the like: code at 0, text from 4 up to a zero or the end.
std::optional<CodeText> DecodeOperateResult(const void* body, std::size_t size);

struct SpreaderResult {
    uint8_t cbValue0 = 0;
    int32_t iResult = 0;
    uint32_t dwSpreaderID = 0;
    std::string szText;
};
std::optional<SpreaderResult> DecodeSpreaderResult(const void* body, std::size_t size);  // 520

struct ServerIDResult {
    uint16_t wServerID = 0;
    std::string szText;
};
std::optional<ServerIDResult> DecodeServerID(const void* body, std::size_t size);  // 600

std::optional<DBO_GP_CreateRoomResoult> DecodeCreateRoomResult(const void* body, std::size_t size);  // 601

struct DaiRenDissResult {
    uint32_t dwResult = 0;
    uint32_t dwValue = 0;
    std::string szText;
};
std::optional<DaiRenDissResult> DecodeDaiRenDissResult(const void* body, std::size_t size);  // 602

std::optional<uint8_t> DecodeDRGame(const void* body, std::size_t size);  // 603

struct PublicNoticeResult {
    int32_t iResult = 0;
    std::string szText;
    int32_t iValue = 0;
};
std::optional<PublicNoticeResult> DecodePublicNotice(const void* body, std::size_t size);  // 501

struct ExchangeResult {
    uint8_t cbResult = 0;
    uint32_t dwExperience = 0;
    uint32_t dwDiamonds = 0;
};
std::optional<ExchangeResult> DecodeExchangeResult(const void* body, std::size_t size);  // 1104

}  // namespace records
