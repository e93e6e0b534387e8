/*
 * Converts table talk, expressions and positions between packed records and the bytes sent.
 * Encoders copy a record out whole; decoders copy the body into a local record, and they differ in
 * strictness: talk takes any size, an expression needs a minimum and a position must match
 * exactly. A voice clip reference is plain text that MakeVoiceClipRef joins and ParseVoiceClipRef
 * splits.
 */
#include "kit/records/CMD_Frame.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "kit/util/TextUtil.h"

namespace records {

CMD_GR_C_TableTalk MakeTableTalk(uint8_t type, uint8_t chair, std::string_view text)
{
    CMD_GR_C_TableTalk r;
    std::memset(&r, 0, sizeof r);
    r.cbType = type;
    r.cbChairID = chair;
    // Any type other than kVoice, even an unknown one, uses strString. Both fields are 256 bytes,
    // so the one limit of 255 below fits either, and the memset has already supplied the
    // terminator.
    char* field = type == CMD_GR_C_TableTalk::kVoice ? r.strData : r.strString;
    std::size_t n = utility::boundedLength(text, sizeof r.strString - 1);
    std::memcpy(field, text.data(), n);
    return r;
}

std::array<uint8_t, 514> EncodeTableTalk(const CMD_GR_C_TableTalk& r) { return BytesOf<514>(r); }

CMD_GR_C_TableTalk DecodeTableTalk(const void* body, std::size_t size)
{
    CMD_GR_C_TableTalk r;
    std::memset(&r, 0, sizeof r);
    // A null body leaves the record all zero, which reads as a voice message with empty texts.
    if (body != nullptr) std::memcpy(&r, body, std::min(size, sizeof r));
    r.strString[sizeof r.strString - 1] = 0;
    r.strData[sizeof r.strData - 1] = 0;
    return r;
}

std::string MakeVoiceClipRef(std::string_view url, int milliseconds)
{
    std::string out(url);
    out += '>';
    out += std::to_string(milliseconds);
    return out;
}

VoiceClipRef ParseVoiceClipRef(std::string_view data)
{
    VoiceClipRef out;
    std::size_t gt = data.find('>');
    // Without a ">" gt is npos, so substr takes the whole input as the address.
    out.url = std::string(data.substr(0, gt));
    if (gt == std::string_view::npos) return out;
    std::string_view rest = data.substr(gt + 1);
    // Only the text between the first and a second ">" is the length.
    rest = rest.substr(0, rest.find('>'));
    int value = 0;
    // from_chars accepts a minus sign but no leading blank or plus, and reports overflow through
    // ec. "a>1500 " and "a>1500>x" give 1500, while "a>1500ms" stops at the "m" and leaves
    // milliseconds at 0.
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc{} || end == rest.data()) return out;
    for (const char* p = end; p != rest.data() + rest.size(); ++p) {
        if (*p != ' ' && *p != '\t') return out;
    }
    out.milliseconds = value;
    return out;
}

std::array<uint8_t, 6> EncodeUserExpression(const CMD_SEND_GF_UserExpression& r) { return BytesOf<6>(r); }

std::optional<CMD_RECV_GF_UserExpression> DecodeUserExpression(const void* body, std::size_t size)
{
    if (body == nullptr || size < sizeof(CMD_RECV_GF_UserExpression)) return std::nullopt;
    CMD_RECV_GF_UserExpression r;
    std::memcpy(&r, body, sizeof r);
    return r;
}

std::array<uint8_t, 21> EncodeUserGPS(const CMD_GF_C_UserGPS& r) { return BytesOf<21>(r); }

std::optional<CMD_GF_C_UserGPS> DecodeUserGPS(const void* body, std::size_t size)
{
    if (body == nullptr || size != sizeof(CMD_GF_C_UserGPS)) return std::nullopt;
    CMD_GF_C_UserGPS r;
    std::memcpy(&r, body, sizeof r);
    return r;
}

}  // namespace records
