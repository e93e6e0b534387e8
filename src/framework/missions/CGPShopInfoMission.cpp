/*
 * Sends an exchange request for the logged-in account and settles it on the first reply that
 * decodes. ExchangeExpReq queues the send and then starts the link. The handlers registered in the
 * constructor log and drop a reply that does not decode, and otherwise stop the link before acting
 * on it. A successful 1104 writes the account record first and then calls the sink, while 900 and
 * 901 show the server's text.
 */
#include "framework/missions/CGPShopInfoMission.h"

#include <cstring>

#include "framework/log/QXLog.h"
#include "framework/missions/LoginServerSetting.h"
#include "framework/missions/MissionHooks.h"
#include "framework/records/CMD_Individual.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/util/GbkText.h"
#include "kit/util/ScriptData.h"

using QX::QXLog;

namespace {

constexpr uint16_t kSubExchange = 1103, kSubExchangeReply = 1104, kSubSuccess = 900, kSubFailure = 901;

#pragma pack(push, 1)
// Packed because the struct is sent as raw bytes: the index must sit at 4 + 33 = 37. With default
// alignment it would move to 40 and the size would be 44, not 41.
struct CMD_GP_ExchangeExp {
    uint32_t dwUserID;
    char szPassword[33];
    uint32_t dwIndex;
};
#pragma pack(pop)
static_assert(sizeof(CMD_GP_ExchangeExp) == 41);

}  // namespace

CGPShopInfoMission::CGPShopInfoMission() : CGPShopInfoMission(missions::LoginServerHost(), missions::LoginServerPort())
{
    followLoginSetting();
}

CGPShopInfoMission::CGPShopInfoMission(std::string host, uint16_t port)
    : CCallMission("CGPShopInfoMission", std::move(host), port)
{
    addNetCall([this](void* d, int n) { Net_ExchangeResult(d, n); }, kSubExchangeReply);
    addNetCall([this](void* d, int n) { Net_OperateSuccess(d, n); }, kSubSuccess);
    addNetCall([this](void* d, int n) { Net_OperateFailure(d, n); }, kSubFailure);
}

void CGPShopInfoMission::ExchangeExpReq(int index)
{
    // The account is read when the queued function runs, not when it is queued; only index is
    // captured.
    addLinkCallFun([this, index] {
        tagGlobalUserData& u = *CGlobalUserInfo::Instance()->GetGlobalUserData();
        CMD_GP_ExchangeExp r;
        std::memset(&r, 0, sizeof r);
        r.dwUserID = u.dwUserID;
        records::PutFixedText(r.szPassword, sizeof r.szPassword, records::FixedText(u.szPassword, sizeof u.szPassword));
        // The wire index counts from 1, so index 0 is sent as 1.
        r.dwIndex = static_cast<uint32_t>(index + 1);
        send(records::kMainIndividual, kSubExchange, &r, sizeof r);
    });
    start();
}

void CGPShopInfoMission::Net_ExchangeResult(void* data, int size)
{
    // A negative size becomes 0 here instead of wrapping to a huge std::size_t.
    auto r = records::DecodeExchangeResult(data, size > 0 ? std::size_t(size) : 0);
    if (!r) {
        QXLog::logWarning("CGPShopInfoMission: 1104 of %d bytes ignored", size);
        return;
    }
    // Copied before stop(), so nothing after that call reads a member of this object.
    auto* sink = sink_;
    stop();
    // The exchange is done on the server whether or not the top-up screen is still there: the
    // account takes the new values either way, only the screen's call needs a sink.
    if (r->cbResult != 0) {
        missions::ShowTopMessage(utility::getScriptString("exchangeFail"));
        return;
    }
    missions::ShowTopMessage(utility::getScriptString("exchangeSuccess"));
    tagGlobalUserData& u = *CGlobalUserInfo::Instance()->GetGlobalUserData();
    u.dwExperience = r->dwExperience;
    u.lUserInsure = r->dwDiamonds;
    CGlobalUserInfo::Instance()->upPlayerInfo();
    if (sink) sink->onCGPShopInfoResult();
}

void CGPShopInfoMission::Net_OperateSuccess(void* data, int size)
{
    auto r = records::DecodeOperateResult(data, size > 0 ? std::size_t(size) : 0);
    if (!r) {
        QXLog::logWarning("CGPShopInfoMission: 900 of %d bytes ignored", size);
        return;
    }
    stop();
    missions::ShowTopMessage(utility::a_u8(r->szText));
    // This reply carries only a code and a text, so the new account values have to be asked for.
    missions::RefreshAccount();
}

void CGPShopInfoMission::Net_OperateFailure(void* data, int size)
{
    auto r = records::DecodeOperateResult(data, size > 0 ? std::size_t(size) : 0);
    if (!r) {
        QXLog::logWarning("CGPShopInfoMission: 901 of %d bytes ignored", size);
        return;
    }
    stop();
    missions::ShowTopMessage(utility::a_u8(r->szText));
}
