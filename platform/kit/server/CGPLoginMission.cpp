/*
 * Signs a user in with one of four logon records, or fetches the game server list, through the
 * call queue of CCallMission. Each public request queues a link call and starts the link; replies
 * arrive at the handlers registered in addHandlers(). A logon success fills the global user record
 * but leaves the call in flight until its finish. Handlers that end the call copy sink_ before
 * stop(), which may run the next queued call, and call the sink last, as it may destroy the
 * request.
 */
#include "kit/server/CGPLoginMission.h"

#include "engine/services/Log.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/server/CServerListData.h"
#include "kit/server/GV.h"
#include "kit/server/RecordIO.h"
#include "kit/util/GbkText.h"

#include <array>
#include <cstring>

namespace {
constexpr uint16_t kMainLogon = 1;
constexpr uint16_t kMainServerList = 2;
constexpr uint16_t kSubLogonSuccess = 100, kSubLogonFailure = 101, kSubLogonFinish = 102, kSubUpdateNotify = 103;
constexpr uint16_t kSubListRequest = 1, kSubListServers = 110, kSubListFinish = 111;
// Counts the closing zero, so at most 32 bytes of password are kept in the user record.
constexpr std::size_t kPasswordSize = 33;
}  // namespace

CGPLoginMission::CGPLoginMission() : CCallMission("CGPLoginMission") { addHandlers(); }

CGPLoginMission::CGPLoginMission(std::string host, uint16_t port)
    : CCallMission("CGPLoginMission", std::move(host), port)
{
    addHandlers();
}

// Each handler names its main. This matters for receive(), which skips the in-flight check of
// onLinkPacket() and leaves the handler key as the one test of the main.
void CGPLoginMission::addHandlers()
{
    using namespace std::placeholders;
    addNetCall(std::bind(&CGPLoginMission::Net_LogonSuccess, this, _1, _2), kSubLogonSuccess, kMainLogon);
    addNetCall(std::bind(&CGPLoginMission::Net_LogonFailure, this, _1, _2), kSubLogonFailure, kMainLogon);
    addNetCall(std::bind(&CGPLoginMission::Net_LogonFinish, this, _1, _2), kSubLogonFinish, kMainLogon);
    addNetCall(std::bind(&CGPLoginMission::Net_UpdateNotify, this, _1, _2), kSubUpdateNotify, kMainLogon);
    addNetCall(std::bind(&CGPLoginMission::Net_ServerList, this, _1, _2), kSubListServers, kMainServerList);
    addNetCall(std::bind(&CGPLoginMission::Net_ServerListFinish, this, _1, _2), kSubListFinish, kMainServerList);
}

template <typename R>
void CGPLoginMission::queueLogon(int mode, uint16_t sub, const R& record, std::size_t passwordAt)
{
    mode_ = mode;
    // The record is captured by value as bytes: the caller's record may be gone by the time the
    // link is up, and the same bytes go out again if the link is lost before the call ends.
    std::array<uint8_t, sizeof(R)> bytes;
    std::memcpy(bytes.data(), &record, sizeof(R));
    addLinkCallFun([this, sub, bytes, passwordAt] {
        // Reset at each send: a link lost between success (100) and finish (102) repeats the
        // logon, and the new finish then needs a new success.
        logonSucceeded_ = false;
        auto* user = CGlobalUserInfo::Instance()->GetGlobalUserData();
        // Reads kPasswordSize bytes from passwordAt, so the password field of every record type
        // used here must be at least that long.
        std::memcpy(user->szPassword, bytes.data() + passwordAt, kPasswordSize);
        user->szPassword[kPasswordSize - 1] = 0;
        send(kMainLogon, sub, bytes.data(), bytes.size());
    });
    start();
}

// Modes and subs are numbered apart: an account logon is mode 1 but goes out as sub 2, and a
// game-id logon is mode 2 but sub 1.
void CGPLoginMission::loginAccount(const CMD_GP_LogonAccounts& record)
{
    queueLogon(kAccount, 2, record, offsetof(CMD_GP_LogonAccounts, szPassword));
}

void CGPLoginMission::registerServer(const CMD_GP_RegisterAccounts& record)
{
    queueLogon(kRegister, 3, record, offsetof(CMD_GP_RegisterAccounts, szPassword));
}

void CGPLoginMission::loginGameID(const CMD_GP_LogonByUserID& record)
{
    queueLogon(kGameId, 1, record, offsetof(CMD_GP_LogonByUserID, szPassword));
}

void CGPLoginMission::loginVisitor(const CMD_GP_VisitorLogon& record)
{
    CMD_GP_VisitorLogon r = record;
    r.dwPlazaVersion = GV::GetPlazaVersion();
    queueLogon(kVisitor, 6, r, offsetof(CMD_GP_VisitorLogon, szPassword));
}

void CGPLoginMission::GetServerList()
{
    mode_ = kServerList;
    // beginUpdate() runs when the call goes out, not when it is queued, and so runs again if a
    // lost link repeats the call.
    addLinkCallFun([this] {
        CServerListData::Instance()->beginUpdate();
        send(kMainServerList, kSubListRequest);
    });
    start();
}

// Replaces the base version without calling it, so the shared failure hook does not hear failures
// of this request.
void CGPLoginMission::onMissionLinkFailed(int code)
{
    if (sink_) sink_->onGPError(code);
}

void CGPLoginMission::Net_LogonSuccess(void* data, int size)
{
    // A short reply still signs in: its missing fields count as zero (texts end at the field).
    if (size < 0) size = 0;
    if (static_cast<std::size_t>(size) != sizeof(CMD_GP_LogonSuccess))
        engine::log("CGPLoginMission: logon success of %d bytes, missing fields taken as zero", size);
    auto s = kit::readPadded<CMD_GP_LogonSuccess>(data, static_cast<std::size_t>(size));
    auto* user = CGlobalUserInfo::Instance()->GetGlobalUserData();
    user->wFaceID = s.wFaceID;
    user->dwUserID = s.dwUserID;
    user->dwGameID = s.dwGameID;
    user->dwSpreaderID = s.dwSpreaderID;
    user->dwExperience = s.dwExperience;
    user->lUserScore = s.lUserScore;
    user->lUserInsure = s.lUserInsure;
    user->cbGender = s.cbGender;
    kit::copyText(user->szAccounts, kit::fieldText(s.szAccounts));
    kit::copyText(user->szNickName, utility::a_u8(kit::fieldText(s.szNickName)));
    kit::copyText(user->szDynamicPass, kit::fieldText(s.szDynamicPass));
    kit::copyText(user->szHeadHttp, kit::fieldText(s.szHeadHttp));
    std::memset(&s, 0, sizeof s);
    // The call is not stopped here: it stays in flight for the finish, which Net_LogonFinish()
    // accepts only while this flag is set.
    logonSucceeded_ = true;
    CGlobalUserInfo::Instance()->LoginSucess();
    if (sink_) sink_->onGPLoginSuccess();
}

void CGPLoginMission::Net_LogonFailure(void* data, int size)
{
    // Too short for the 4-byte code: the call stays in flight until another reply or the time-out
    // ends it.
    if (size < 4) {
        engine::log("CGPLoginMission: logon failure of %d bytes ignored", size);
        return;
    }
    auto* p = static_cast<const uint8_t*>(data);
    uint32_t code = 0;
    std::memcpy(&code, p, 4);
    std::string text = kit::tailText(p, static_cast<std::size_t>(size), 4);
    auto* sink = sink_;
    stop();
    if (sink) sink->onGPLoginFailure(code, text.c_str());
}

void CGPLoginMission::Net_LogonFinish(void*, int)
{
    if (!logonSucceeded_) {
        dropReply("logon finish before a logon success");
        return;
    }
    logonSucceeded_ = false;
    auto* sink = sink_;
    stop();
    if (sink) sink->onGPLoginComplete();
}

void CGPLoginMission::Net_UpdateNotify(void* data, int size)
{
    if (size < 1) return;
    auto* p = static_cast<const uint8_t*>(data);
    std::string url = kit::tailText(p, static_cast<std::size_t>(size), 1);
    auto* sink = sink_;
    stop();
    if (sink) sink->onGPUpdateNotify(p[0], url.c_str());
}

void CGPLoginMission::Net_ServerList(void* data, int size)
{
    auto n = static_cast<std::size_t>(size) / sizeof(tagGameServer);
    // The list is taken whole or not at all: a body of two entries and one extra byte stores
    // neither. A negative size gives a meaningless n, but the first test already refuses it.
    if (size <= 0 || static_cast<std::size_t>(size) % sizeof(tagGameServer) != 0 || n > kit::kMaxServerEntries) {
        engine::log("CGPLoginMission: server list of %d bytes ignored", size);
        return;
    }
    auto* p = static_cast<const uint8_t*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        tagGameServer g;
        std::memcpy(&g, p + i * sizeof g, sizeof g);
        CGameServerItem item;
        item.wKindID = g.wKindID;
        item.wServerID = g.wServerID;
        item.wServerType = g.wServerType;
        item.wServerPort = g.wServerPort;
        item.szServerAddr = kit::fieldText(g.szServerAddr);
        item.szServerName = kit::fieldText(g.szServerName);
        CServerListData::Instance()->upsert(item);
    }
}

// The body is not read; the arrival of this sub is what ends the list.
void CGPLoginMission::Net_ServerListFinish(void*, int)
{
    auto* sink = sink_;
    stop();
    CServerListData::Instance()->finishUpdate();
    if (sink) sink->onGPGetListFinish();
}
