#pragma once

// Frame messages between the players of a table, main command 100. Packed, little-endian.
//
//   12 CMD_GR_C_TableTalk, 514 bytes, both directions
//        0 u8 type: 0 voice clip, 1 typed text, 2 quick phrase, 3 emoji
//        1 u8 chair of the sender
//        2 char[256] text, zero-terminated (types 1, 2, 3)
//      258 char[256] data, zero-terminated (type 0: "url>ms", the clip's address and length)
//   11 CMD_SEND_GF_UserExpression, 6 bytes, client to server: 0 u16 expression | 2 u32 target user
//   11 CMD_RECV_GF_UserExpression, 10 bytes, server to client: 0 u16 expression | 2 u32 sender |
//        6 u32 target
//   13 CMD_GF_C_UserGPS, exactly 21 bytes, both directions: 0 u32 user id | 4 f64 latitude |
//        12 f64 longitude | 20 u8 valid
//
// Talk texts are UTF-8 end to end: clients write and read them, the server only relays them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/records/WireBytes.h"

#pragma pack(push, 1)

struct CMD_GR_C_TableTalk {
    static constexpr uint8_t kVoice = 0;
    static constexpr uint8_t kText = 1;
    static constexpr uint8_t kPhrase = 2;
    static constexpr uint8_t kEmoji = 3;
    uint8_t cbType;
    uint8_t cbChairID;
    char strString[256];
    char strData[256];
};
static_assert(sizeof(CMD_GR_C_TableTalk) == 514);

struct CMD_SEND_GF_UserExpression {
    uint16_t wExpression;
    uint32_t dwTargetUserID;
};
static_assert(sizeof(CMD_SEND_GF_UserExpression) == 6);

struct CMD_RECV_GF_UserExpression {
    uint16_t wExpression;
    uint32_t dwSendUserID;
    uint32_t dwTargetUserID;
};
static_assert(sizeof(CMD_RECV_GF_UserExpression) == 10);

struct CMD_GF_C_UserGPS {
    uint32_t dwUserID;
    double dLatitude;
    double dLongitude;
    uint8_t bValid;
};
static_assert(sizeof(CMD_GF_C_UserGPS) == 21);

#pragma pack(pop)

namespace records {

inline constexpr uint16_t kMainFrame = 100;

// A zeroed talk record of the given type and chair; text goes to the text field (types 1 to 3) or to
// the data field (type 0), cut to 255 bytes at a character boundary so the other side never shows
// half a character.
CMD_GR_C_TableTalk MakeTableTalk(uint8_t type, uint8_t chair, std::string_view text);
std::array<uint8_t, 514> EncodeTableTalk(const CMD_GR_C_TableTalk& r);

// Any body becomes a talk record: its first min(size, 514) bytes over a zeroed record, with both
// texts terminated, because a server or a peer may fill them to the last byte.
CMD_GR_C_TableTalk DecodeTableTalk(const void* body, std::size_t size);
inline std::string TalkText(const CMD_GR_C_TableTalk& r) { return FixedText(r.strString, sizeof r.strString); }
inline std::string TalkData(const CMD_GR_C_TableTalk& r) { return FixedText(r.strData, sizeof r.strData); }

// A voice clip's reference "url>ms".
std::string MakeVoiceClipRef(std::string_view url, int milliseconds);
struct VoiceClipRef {
    std::string url;
    int milliseconds = 0;  // 0 unless the part after ">" is a decimal number and blanks at most
};
VoiceClipRef ParseVoiceClipRef(std::string_view data);

std::array<uint8_t, 6> EncodeUserExpression(const CMD_SEND_GF_UserExpression& r);
// 10 bytes at least; a longer record keeps its first 10.
std::optional<CMD_RECV_GF_UserExpression> DecodeUserExpression(const void* body, std::size_t size);

std::array<uint8_t, 21> EncodeUserGPS(const CMD_GF_C_UserGPS& r);
// Exactly 21 bytes.
std::optional<CMD_GF_C_UserGPS> DecodeUserGPS(const void* body, std::size_t size);

}  // namespace records
