/*
 * Fetches private-room history from the login server at three depths: the list, one room and one
 * deal. Each request copies its body into a queued callback and starts the link. The reply arrives
 * under the same sub, is decoded into a local record, handed to the sink and followed by stop().
 * The room request sends the user id stored by the last list request or by setUserCurrentID, so
 * one of them has to come first.
 */
#include "framework/missions/CGPGameRecordMission.h"

#include <vector>

#include "framework/log/QXLog.h"
#include "framework/missions/LoginServerSetting.h"
#include "framework/records/CMD_Individual.h"

using QX::QXLog;

namespace {
constexpr uint16_t kSubList = 550, kSubTotal = 551, kSubChild = 552;
}

CGPGameRecordMission::CGPGameRecordMission() : CGPGameRecordMission(missions::LoginServerHost(), missions::LoginServerPort())
{
    followLoginSetting();
}

CGPGameRecordMission::CGPGameRecordMission(std::string host, uint16_t port)
    : CCallMission("CGPGameRecordMission", std::move(host), port)
{
    addNetCall([this](void* d, int n) { Net_GetGameRecordList(d, n); }, kSubList);
    addNetCall([this](void* d, int n) { Net_GetGameTotalRecord(d, n); }, kSubTotal);
    addNetCall([this](void* d, int n) { Net_GetGameChildRecord(d, n); }, kSubChild);
}

void CGPGameRecordMission::queue(uint16_t sub, const void* body, std::size_t size)
{
    // The body is copied because callers pass the address of a local or a parameter, which is gone
    // once they return, while the callback may run later.
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + size);
    addLinkCallFun([this, sub, bytes = std::move(bytes)] {
        send(records::kMainIndividual, sub, bytes.data(), bytes.size());
    });
    start();
}

void CGPGameRecordMission::GetGameRecordList(CMD_GP_GetGameRecordList request)
{
    // Stored at the call, before any reply, so a room request made right after it already uses
    // this user.
    userId_ = request.dwUserID;
    kindId_ = request.dwKindID;
    queue(kSubList, &request, sizeof request);
}

void CGPGameRecordMission::GetPrivateRandTotalRecord(int recordId)
{
    // The user of the last list: the record screen asks for a room of the list it shows.
    struct {
        uint32_t user;
        int32_t record;
    } body{userId_, recordId};
    // Two 4-byte fields without padding, so the struct goes out as raw bytes.
    static_assert(sizeof body == 8);
    queue(kSubTotal, &body, sizeof body);
}

void CGPGameRecordMission::GetPrivateRandChildRecord(int dealId)
{
    struct {
        uint32_t zero;
        int32_t deal;
    } body{0, dealId};
    static_assert(sizeof body == 8);
    queue(kSubChild, &body, sizeof body);
}

void CGPGameRecordMission::Net_GetGameRecordList(void* data, int size)
{
    QXLog::logDebug("CGPGameRecordMission::Net_GetGameRecordList\n");
    tagPrivateRandTotalRecordList list;
    if (!records::DecodeTotalRecordList(data, size, list))
        QXLog::logWarning("CGPGameRecordMission: record list of %d bytes fell short", size);
    // alive_ is the sole owner of the flag, so the weak pointer expires when the sink destroys
    // this object. The test reads a local and touches no member.
    std::weak_ptr<bool> alive = alive_;
    // The list is a local: the sink must copy what it wants to keep past the call.
    if (sink_) sink_->onGPBackGameRecordList(&list);
    if (!alive.expired()) stop();
}

void CGPGameRecordMission::Net_GetGameTotalRecord(void* data, int size)
{
    tagPrivateRandTotalRecordEX record;
    if (!records::DecodeTotalRecord(data, size, record))
        QXLog::logWarning("CGPGameRecordMission: room record of %d bytes fell short", size);
    std::weak_ptr<bool> alive = alive_;
    if (sink_) sink_->onGPBackGameTotalRecord(&record);
    if (!alive.expired()) stop();
}

void CGPGameRecordMission::Net_GetGameChildRecord(void* data, int size)
{
    tagPrivateRandRecordChild record;
    if (!records::DecodeChildRecord(data, size, record))
        QXLog::logWarning("CGPGameRecordMission: deal record of %d bytes fell short", size);
    std::weak_ptr<bool> alive = alive_;
    if (sink_) sink_->onGPBackGameChildRecord(record);
    if (!alive.expired()) stop();
}
