/*
 * Sends small queries about players and rooms to the login server, one packet each, and passes the
 * decoded answers to the sink. Every request goes through queue(), which copies the body, queues
 * the sending and starts the link. Replies arrive under subs different from the requests'. A reply
 * that cannot be decoded is logged and dropped without stop(). The player info handler calls the
 * sink before stop(), the others after it, and that order decides how each guards against the sink
 * destroying this object.
 */
#include "framework/missions/CGPReqPlayerInfoMission.h"

#include <cstring>
#include <vector>

#include "framework/log/QXLog.h"
#include "framework/missions/LoginServerSetting.h"

using QX::QXLog;

namespace {
constexpr uint16_t kSubQuery = 302, kSubQueryReply = 301;
constexpr uint16_t kSubServerID = 307, kSubServerIDReply = 600;
constexpr uint16_t kSubRoomInfo = 308, kSubRoomInfoReply = 601;
constexpr uint16_t kSubDissolve = 309, kSubDissolveReply = 602;
constexpr uint16_t kSubDRGame = 330, kSubDRGameReply = 603;
// Has no request of its own; its handler does not look at which query was refused.
constexpr uint16_t kSubFailure = 901;
}  // namespace

CGPReqPlayerInfoMission::CGPReqPlayerInfoMission() : CGPReqPlayerInfoMission(missions::LoginServerHost(), missions::LoginServerPort())
{
    // Only this constructor follows the login setting; the one taking a host and port does not
    // make the call.
    followLoginSetting();
}

CGPReqPlayerInfoMission::CGPReqPlayerInfoMission(std::string host, uint16_t port)
    : CCallMission("CGPReqPlayerInfoMission", std::move(host), port)
{
    addNetCall([this](void* d, int n) { Net_QueryPlayerInfo(d, n); }, kSubQueryReply);
    addNetCall([this](void* d, int n) { Net_QueryServerID(d, n); }, kSubServerIDReply);
    addNetCall([this](void* d, int n) { Net_QueryUserRoomInfo(d, n); }, kSubRoomInfoReply);
    addNetCall([this](void* d, int n) { Net_DissolveGameRoom(d, n); }, kSubDissolveReply);
    addNetCall([this](void* d, int n) { Net_QueryDRGame(d, n); }, kSubDRGameReply);
    addNetCall([this](void* d, int n) { Net_Failure(d, n); }, kSubFailure);
}

void CGPReqPlayerInfoMission::queue(uint16_t sub, const void* body, std::size_t size)
{
    // Callers pass the address of a local, so the bytes are copied into the callback, which may
    // run after they return.
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + size);
    addLinkCallFun([this, sub, bytes = std::move(bytes)] {
        send(records::kMainIndividual, sub, bytes.data(), bytes.size());
    });
    start();
}

void CGPReqPlayerInfoMission::query(int userId)
{
    QXLog::logDebug("CGPReqPlayerInfoMission::query userid=%d", userId);
    uint32_t id = static_cast<uint32_t>(userId);
    queue(kSubQuery, &id, sizeof id);
}

void CGPReqPlayerInfoMission::QueryServerID(int roomNumber)
{
    QXLog::logDebug("QueryServerID::query roomid=%d", roomNumber);
    uint32_t number = static_cast<uint32_t>(roomNumber);
    queue(kSubServerID, &number, sizeof number);
}

void CGPReqPlayerInfoMission::QueryUserRoomInfo(int userId)
{
    QXLog::logDebug("QueryUserRoomInfo::userid=%d", userId);
    uint32_t id = static_cast<uint32_t>(userId);
    queue(kSubRoomInfo, &id, sizeof id);
}

void CGPReqPlayerInfoMission::DissolveGameRoom(int roomId, int userId)
{
    QXLog::logDebug("DissolveGameRoom::roomid=%d, userid=%d", roomId, userId);
    // Room first, then user: two 4-byte integers, 8 bytes on the wire.
    int32_t body[2] = {roomId, userId};
    queue(kSubDissolve, body, sizeof body);
}

void CGPReqPlayerInfoMission::QueryDRGame(int value)
{
    QXLog::logDebug("QueryDRGame::%d", value);
    int32_t v = value;
    queue(kSubDRGame, &v, sizeof v);
}

void CGPReqPlayerInfoMission::Net_QueryPlayerInfo(void* data, int size)
{
    // A negative size becomes 0 here, so that the conversion to an unsigned length cannot make it
    // huge.
    auto info = records::DecodeIndividualInfo(data, size > 0 ? std::size_t(size) : 0);
    if (!info) {
        QXLog::logWarning("CGPReqPlayerInfoMission: 301 of %d bytes ignored", size);
        return;
    }
    // The sink first: a game scene fills the seat's record before the next query goes out.
    // The sink may let go of this request from inside; the token tells.
    std::weak_ptr<bool> alive = alive_;
    // A reply from which no chunk was taken carries neither IP nor head URL, so the sink is not
    // called, but the request still ends.
    if (sink_ && info->iChunksTaken > 0) sink_->onGPAccountInfoHttpIP(info->dwUserID, info->szIP, info->szHeadHttp);
    if (!alive.expired()) stop();
}

void CGPReqPlayerInfoMission::Net_QueryServerID(void* data, int size)
{
    auto r = records::DecodeServerID(data, size > 0 ? std::size_t(size) : 0);
    if (!r) {
        QXLog::logWarning("CGPReqPlayerInfoMission: 600 of %d bytes ignored", size);
        return;
    }
    QXLog::logDebug("Net_queryServerID =%s", r->szText.c_str());
    // The sink pointer is copied first, because after stop() this handler no longer touches a
    // member. The sink call comes last and uses locals alone, so the sink may destroy this object
    // without an alive token. A query it starts from inside is not ended by this handler's stop()
    // either, as that has already run.
    auto* sink = sink_;
    stop();
    if (sink) sink->onGPServerID(r->wServerID);
}

void CGPReqPlayerInfoMission::Net_QueryUserRoomInfo(void* data, int size)
{
    auto r = records::DecodeCreateRoomResult(data, size > 0 ? std::size_t(size) : 0);
    if (!r) {
        QXLog::logWarning("CGPReqPlayerInfoMission: 601 of %d bytes ignored", size);
        return;
    }
    // The count comes from outside; the record has 50 slots.
    if (r->dwValue0 > uint32_t(DBO_GP_CreateRoomResoult::kRooms)) r->dwValue0 = DBO_GP_CreateRoomResoult::kRooms;
    auto* sink = sink_;
    stop();
    // The record is a local, so the pointer is good only during the call. Its count is at most 50
    // here: 70 from the server arrives as 50, while 3 stays 3.
    if (sink) sink->onQueryUserRoominfo(&*r);
}

void CGPReqPlayerInfoMission::Net_DissolveGameRoom(void* data, int size)
{
    auto r = records::DecodeDaiRenDissResult(data, size > 0 ? std::size_t(size) : 0);
    if (!r) {
        QXLog::logWarning("CGPReqPlayerInfoMission: 602 of %d bytes ignored", size);
        return;
    }
    auto* sink = sink_;
    stop();
    // As above, the sink must copy what it needs from the record before it returns.
    if (sink) sink->onDissvoleGameRoominfo(&*r);
}

void CGPReqPlayerInfoMission::Net_QueryDRGame(void* data, int size)
{
    auto r = records::DecodeDRGame(data, size > 0 ? std::size_t(size) : 0);
    if (!r) {
        QXLog::logWarning("CGPReqPlayerInfoMission: 603 of %d bytes ignored", size);
        return;
    }
    auto* sink = sink_;
    stop();
    // The sink is called last here too, with stop() already done.
    if (sink) sink->onQueryDRGame(*r);
}

void CGPReqPlayerInfoMission::Net_Failure(void* data, int size)
{
    auto* sink = sink_;
    stop();
    // Any refused query is reported as server id 0, even if it asked for room information or a
    // dissolve. The reply's own bytes are not read, so no code or text reaches the sink.
    if (sink) sink->onGPServerID(0);
}
