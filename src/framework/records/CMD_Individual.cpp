/*
 * Builds the bodies of the account requests and reads the replies into plain structs. Encoders
 * zero a packed record, fill it and copy its bytes; the change request then appends a chunk for
 * each non-empty text. Decoders reject a null body or a wrong size with nullopt before touching a
 * field, then read at fixed offsets or copy the whole record. Texts that close a body share one
 * helper, and the chunk parser keeps what it read before a broken chunk.
 */
#include "framework/records/CMD_Individual.h"

#include <algorithm>

#include "kit/util/TextUtil.h"

namespace records {

namespace {

// The result is a view into the caller's text, not a copy, so that text must outlive it. The limit
// counts bytes.
std::string_view capped(std::string_view text, std::size_t maxBytes)
{
    return text.substr(0, std::min(text.size(), maxBytes));
}

// Text from offset to the first zero or the end of the body.
std::string tailText(const uint8_t* body, std::size_t size, std::size_t offset)
{
    // This test also keeps size - offset from wrapping below zero.
    if (size <= offset) return {};
    return FixedText(body + offset, size - offset);
}

}  // namespace

bool CSendPacketHelper::AddPacket(std::string_view text, uint16_t type)
{
    if (text.empty()) return true;
    // Summed as size_t so it cannot wrap: 40000 used plus a text of 30000 needs 70004 and is
    // refused, where 16 bits would give 4468 and pass.
    std::size_t need = std::size_t(used_) + text.size() + 4;
    if (need > capacity_) return false;
    // The cast loses nothing, as need was just held to a 16-bit capacity.
    auto length = static_cast<uint16_t>(text.size());
    // Copied bytewise because a chunk may start at an odd address: after a 5-byte text the next
    // one begins at offset 9.
    std::memcpy(buffer_ + used_, &length, 2);
    std::memcpy(buffer_ + used_ + 2, &type, 2);
    std::memcpy(buffer_ + used_ + 4, text.data(), text.size());
    used_ = static_cast<uint16_t>(need);
    return true;
}

// Allocates the largest body, then cuts it to what was used: a nickname of 3 bytes alone gives 38
// + 7 = 45 bytes.
std::vector<uint8_t> EncodeModifyIndividual(const IndividualChange& c)
{
    CMD_GP_ModifyIndividual_Head head;
    std::memset(&head, 0, sizeof head);
    head.cbGender = c.cbGender;
    head.dwUserID = c.dwUserID;
    PutFixedText(head.szPassword, sizeof head.szPassword, c.szPassword);

    std::vector<uint8_t> body(sizeof head + kChangeChunkCapacity);
    std::memcpy(body.data(), &head, sizeof head);
    CSendPacketHelper chunks(body.data() + sizeof head, kChangeChunkCapacity);
    // The results can be ignored: the capped texts and their four chunk heads take at most 328 +
    // 16 = 344 bytes, far below the capacity.
    chunks.AddPacket(capped(c.szNickName, 31), DTP_GP_UI_NICKNAME);
    chunks.AddPacket(capped(c.szPhone, 11), DTP_GP_UI_PHONE);
    chunks.AddPacket(capped(c.szHeadHttp, 255), DTP_GP_UI_HEAD_HTTP);
    chunks.AddPacket(capped(c.szChannel, 31), DTP_GP_UI_CHANNEL);
    body.resize(sizeof head + chunks.GetDataSize());
    return body;
}

// The address limit is one less than the field, leaving room for a terminator. 200 two-byte
// characters are cut to 127 of them, 254 bytes.
CMD_GP_ModifyUserGPS MakeModifyUserGPS(uint32_t userId, double latitude, double longitude,
                                       std::string_view addressGbk, bool valid)
{
    CMD_GP_ModifyUserGPS r;
    std::memset(&r, 0, sizeof r);
    r.dwUserID = userId;
    r.dLatitude = latitude;
    r.dLongitude = longitude;
    // Cut whole characters only: half a character would show as garbage on every other client.
    PutFixedText(r.szAddress, sizeof r.szAddress,
                 addressGbk.substr(0, utility::boundedLength(addressGbk, sizeof r.szAddress - 1, utility::TextEncoding::Gbk)));
    r.bValid = valid ? 1 : 0;
    return r;
}

// The copy fits because the header asserts that the record is 277 bytes; a changed record needs
// this array size changed too.
std::array<uint8_t, 277> EncodeModifyUserGPS(const CMD_GP_ModifyUserGPS& r)
{
    std::array<uint8_t, 277> out{};
    std::memcpy(out.data(), &r, sizeof r);
    return out;
}

// Takes the exact size only, unlike the account record, which may be longer.
std::optional<CMD_GP_ModifyUserGPS> DecodeModifyUserGPS(const void* body, std::size_t size)
{
    if (body == nullptr || size != sizeof(CMD_GP_ModifyUserGPS)) return std::nullopt;
    return ZeroPadded<CMD_GP_ModifyUserGPS>(body, size);
}

void ParseIndividualChunks(const uint8_t* p, std::size_t size, IndividualInfo& info)
{
    std::size_t at = 0;
    // at never passes size, so the subtraction cannot wrap, and at least 4 bytes remain for the
    // length check below. A chunk of length 0 still advances by 4, so the loop ends.
    while (size - at >= 4) {
        uint16_t length = ReadAt<uint16_t>(p, at);
        uint16_t type = ReadAt<uint16_t>(p, at + 2);
        if (type == 0 || length > size - at - 4) return;
        const uint8_t* text = p + at + 4;
        switch (type) {
        case DTP_GP_UI_IP:
            // An overlong text leaves the field untouched, and the parse moves on past it. A
            // repeated type overwrites the earlier text but is counted again.
            if (length <= 32) {
                info.szIP = FixedText(text, length);
                ++info.iChunksTaken;
            }
            break;
        case DTP_GP_UI_HEAD_HTTP:
            if (length <= 256) {
                info.szHeadHttp = FixedText(text, length);
                ++info.iChunksTaken;
            }
            break;
        case DTP_GP_UI_CHANNEL:
            if (length <= 32) {
                info.szChannel = FixedText(text, length);
                ++info.iChunksTaken;
            }
            break;
        default:
            break;
        }
        at += 4 + std::size_t(length);
    }
}

// A body of just 4 bytes is valid and gives the id without texts. A broken chunk does not fail the
// decode either: the texts before it are kept.
std::optional<IndividualInfo> DecodeIndividualInfo(const void* body, std::size_t size)
{
    if (body == nullptr || size < 4) return std::nullopt;
    const auto* p = static_cast<const uint8_t*>(body);
    IndividualInfo info;
    info.dwUserID = ReadAt<uint32_t>(p, 0);
    ParseIndividualChunks(p + 4, size - 4, info);
    return info;
}

std::optional<CMD_GP_UserAccountInfo> DecodeUserAccountInfo(const void* body, std::size_t size)
{
    if (body == nullptr || size < sizeof(CMD_GP_UserAccountInfo)) return std::nullopt;
    return ZeroPadded<CMD_GP_UserAccountInfo>(body, size);
}

// A body of exactly 4 bytes gives the code with an empty text.
std::optional<CodeText> DecodeOperateResult(const void* body, std::size_t size)
{
    if (body == nullptr || size < 4) return std::nullopt;
    const auto* p = static_cast<const uint8_t*>(body);
    return CodeText{ReadAt<int32_t>(p, 0), tailText(p, size, 4)};
}

// Bytes 9 to 12 are required by the size check but not read.
std::optional<SpreaderResult> DecodeSpreaderResult(const void* body, std::size_t size)
{
    if (body == nullptr || size < 13) return std::nullopt;
    const auto* p = static_cast<const uint8_t*>(body);
    return SpreaderResult{p[0], ReadAt<int32_t>(p, 1), ReadAt<uint32_t>(p, 5), tailText(p, size, 13)};
}

// The first 4 bytes are skipped.
std::optional<ServerIDResult> DecodeServerID(const void* body, std::size_t size)
{
    if (body == nullptr || size < 6) return std::nullopt;
    const auto* p = static_cast<const uint8_t*>(body);
    return ServerIDResult{ReadAt<uint16_t>(p, 4), tailText(p, size, 6)};
}

std::optional<DBO_GP_CreateRoomResoult> DecodeCreateRoomResult(const void* body, std::size_t size)
{
    if (body == nullptr || size < sizeof(DBO_GP_CreateRoomResoult)) return std::nullopt;
    return ZeroPadded<DBO_GP_CreateRoomResoult>(body, size);
}

std::optional<DaiRenDissResult> DecodeDaiRenDissResult(const void* body, std::size_t size)
{
    if (body == nullptr || size < 8) return std::nullopt;
    const auto* p = static_cast<const uint8_t*>(body);
    return DaiRenDissResult{ReadAt<uint32_t>(p, 0), ReadAt<uint32_t>(p, 4), tailText(p, size, 8)};
}

std::optional<uint8_t> DecodeDRGame(const void* body, std::size_t size)
{
    if (body == nullptr || size < 5) return std::nullopt;
    return static_cast<const uint8_t*>(body)[4];
}

// The text field has a fixed width, so the last value sits at 516 however short the text is.
std::optional<PublicNoticeResult> DecodePublicNotice(const void* body, std::size_t size)
{
    if (body == nullptr || size < 520) return std::nullopt;
    const auto* p = static_cast<const uint8_t*>(body);
    return PublicNoticeResult{ReadAt<int32_t>(p, 0), FixedText(p + 4, 512), ReadAt<int32_t>(p, 516)};
}

// The fields are packed, so both numbers lie at odd offsets and are read through ReadAt rather
// than a pointer cast.
std::optional<ExchangeResult> DecodeExchangeResult(const void* body, std::size_t size)
{
    if (body == nullptr || size != 9) return std::nullopt;
    const auto* p = static_cast<const uint8_t*>(body);
    return ExchangeResult{p[0], ReadAt<uint32_t>(p, 1), ReadAt<uint32_t>(p, 5)};
}

}  // namespace records
