/*
 * Translates private-room requests and replies to and from their wire bytes. Fixed records are
 * copied as they lie in memory, with a size check in each decoder that reflects how much of the
 * record must be present. Room and end info hold vectors of varying length, so they go field by
 * field through a datastream, and each Encode function must keep the same field order as its Read
 * counterpart.
 */
#include "kit/records/CMD_Private.h"

#include <algorithm>

namespace records {

CMD_GR_Create_Private MakeCreatePrivate(uint8_t roundIndex, uint8_t gameTypeIndex, uint8_t payType,
                                        uint8_t option, uint32_t ruleWord)
{
    CMD_GR_Create_Private r;
    // The reserved bytes are not assigned below but are sent by EncodeCreatePrivate, so they have
    // to be cleared here.
    std::memset(&r, 0, sizeof r);
    r.cbRoundIndex = roundIndex;
    r.cbGameTypeIndex = gameTypeIndex;
    r.cbPayType = payType;
    r.cbOption = option;
    r.dwRuleWord = ruleWord;
    return r;
}

std::array<uint8_t, 42> EncodeCreatePrivate(const CMD_GR_Create_Private& r) { return BytesOf<42>(r); }

// Ten bytes end exactly after dwRuleWord, at offset 6 plus 4, which leaves off the 32 reserved
// bytes.
std::array<uint8_t, 10> EncodeCreateForOthers(const CMD_GR_Create_Private& r) { return BytesOf<10>(r); }

std::array<uint8_t, 16> EncodeClubCreate(const CMD_GR_Club_CreateRoom& r) { return BytesOf<16>(r); }

std::array<uint8_t, 8> EncodeJoin(uint32_t roomNum, uint32_t clubId)
{
    CMD_GR_Join_Private r{roomNum, clubId};
    return BytesOf<8>(r);
}

std::array<uint8_t, 2> EncodeDismiss(uint8_t request, uint8_t agree) { return {request, agree}; }

std::array<uint8_t, 4> EncodeLeave(uint32_t userId)
{
    CMD_GR_Leave_Private r{userId};
    return BytesOf<4>(r);
}

std::vector<uint8_t> EncodeRoomInfo(const CMD_GF_Private_Room_Info& r)
{
    datastream s;
    // The field types set the widths on the wire: 1+1+4+1 bytes here, 16 in the next line and 4
    // after it, 27 in all before the vectors. Changing a member's type changes the format.
    s.push(r.cbByte0).push(r.bGameTypeIdex).push(r.bGameRuleIdex).push(r.bStartGame);
    s.push(r.dwPlayCout).push(r.dwRoomNum).push(r.dwCreateUserID).push(r.dwPlayTotal);
    s.push(r.cbByte23).push(r.cbByte24).push(r.cbByte25).push(r.cbPayType);
    s.pushValue(r.kIntValue0).pushValue(r.kTotalScore).pushValue(r.kIntValue1).pushValue(r.kUserID);
    return std::vector<uint8_t>(s.data(), s.data() + s.size());
}

std::vector<uint8_t> EncodeEndInfo(const CMD_GF_Private_End_Info& r)
{
    datastream s;
    s.pushValue(r.lPlayerWinLose).pushValue(r.cbPlayerFlag).pushValue(r.kPlayerScore);
    return std::vector<uint8_t>(s.data(), s.data() + s.size());
}

std::optional<CMD_GR_Private_Info> DecodePrivateInfo(const void* body, std::size_t size)
{
    // Two bytes are enough for wKindID; the fields a short body does not reach read as zero.
    if (body == nullptr || size < sizeof(uint16_t)) return std::nullopt;
    return ZeroPadded<CMD_GR_Private_Info>(body, size);
}

std::optional<CMD_GR_Create_Private_Sucess> DecodeCreateSuccess(const void* body, std::size_t size)
{
    // Padding would be misleading here: zero room number and zero paid have a meaning of their
    // own, so a truncated body must not turn into them.
    if (body == nullptr || size != sizeof(CMD_GR_Create_Private_Sucess)) return std::nullopt;
    return ZeroPadded<CMD_GR_Create_Private_Sucess>(body, size);
}

std::optional<CMD_GF_DairenCreate_Room_Sucess> DecodeDaiRenSuccess(const void* body, std::size_t size)
{
    if (body == nullptr || size < sizeof(CMD_GF_DairenCreate_Room_Sucess)) return std::nullopt;
    return ZeroPadded<CMD_GF_DairenCreate_Room_Sucess>(body, size);
}

std::optional<CMD_GF_CreateCount_Sucess> DecodeCreateCount(const void* body, std::size_t size)
{
    // dwReserved starts at offset 8, so an 8-byte body is accepted and a 7-byte one, which cuts
    // into dwAwardCount, is not.
    if (body == nullptr || size < offsetof(CMD_GF_CreateCount_Sucess, dwReserved)) return std::nullopt;
    return ZeroPadded<CMD_GF_CreateCount_Sucess>(body, size);
}

std::optional<CMD_GF_Private_Dismiss_Info> DecodeDismissInfo(const void* body, std::size_t size)
{
    if (body == nullptr || size != sizeof(CMD_GF_Private_Dismiss_Info)) return std::nullopt;
    auto r = ZeroPadded<CMD_GF_Private_Dismiss_Info>(body, size);
    // The counts come from the server; the chair arrays have room for 100 and 99.
    r.dwAgreeCount = std::min(r.dwAgreeCount, CMD_GF_Private_Dismiss_Info::kMaxAgree);
    r.dwRefuseCount = std::min(r.dwRefuseCount, CMD_GF_Private_Dismiss_Info::kMaxRefuse);
    return r;
}

bool ReadRoomInfo(datastream& s, CMD_GF_Private_Room_Info& r)
{
    // Starting from a fresh record keeps values of an earlier read out of a reused r when the
    // stream ends early.
    r = CMD_GF_Private_Room_Info{};
    // The failure flag is set aside so that the result speaks for this record alone. If an earlier
    // read had failed but this one succeeds, the function returns true and markShort() puts the
    // stream's failure back for whoever checks it later.
    bool before = s.failed();
    s.clearFailed();
    s.pop(r.cbByte0).pop(r.bGameTypeIdex).pop(r.bGameRuleIdex).pop(r.bStartGame);
    s.pop(r.dwPlayCout).pop(r.dwRoomNum).pop(r.dwCreateUserID).pop(r.dwPlayTotal);
    s.pop(r.cbByte23).pop(r.cbByte24).pop(r.cbByte25).pop(r.cbPayType);
    s.popValue(r.kIntValue0).popValue(r.kTotalScore).popValue(r.kIntValue1).popValue(r.kUserID);
    bool ok = !s.failed();
    if (before) s.markShort();
    return ok;
}

bool ReadEndInfo(datastream& s, CMD_GF_Private_End_Info& r)
{
    r = CMD_GF_Private_End_Info{};
    // Saves and restores the failure flag in the same way as ReadRoomInfo.
    bool before = s.failed();
    s.clearFailed();
    s.popValue(r.lPlayerWinLose).popValue(r.cbPlayerFlag).popValue(r.kPlayerScore);
    bool ok = !s.failed();
    if (before) s.markShort();
    return ok;
}

}  // namespace records
