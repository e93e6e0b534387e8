/*
 * Asks for a public notice by its key on main 3 and hands the answer to the sink, one query in
 * flight at a time.
 */
#include "kit/server/CGPPublicNoticMission.h"

#include "engine/services/Log.h"
#include "kit/server/LoginRecords.h"
#include "kit/server/RecordIO.h"

namespace {
constexpr uint16_t kMainUser = 3, kSubQuery = 500, kSubReply = 501;
}

CGPPublicNoticMission::CGPPublicNoticMission(std::string host, uint16_t port)
    : CCallMission("CGPPublicNoticMission", std::move(host), port)
{
    addNetCall([this](void* d, int n) { Net_PublicNotice(d, n); }, kSubReply);
}

void CGPPublicNoticMission::query(const std::string& key)
{
    addLinkCallFun([this, key] {
        char body[32];
        kit::copyText(body, key);
        // Set when the call runs, not when it is queued, so with two queries waiting each reply is
        // paired with its own key.
        currentKey_ = key;
        send(kMainUser, kSubQuery, body, sizeof body);
    });
    start();
}

void CGPPublicNoticMission::Net_PublicNotice(void* data, int size)
{
    CMD_GP_PublicNoticeReply r;
    if (!kit::readExact(data, static_cast<std::size_t>(size), r)) {
        engine::log("CGPPublicNoticMission: reply of %d bytes ignored", size);
        return;
    }
    // Taken out before stop(), which may run the next query and overwrite currentKey_.
    std::string key = std::move(currentKey_);
    std::string text = kit::fieldText(r.szText);
    auto* sink = sink_;
    stop();
    if (sink) sink->onGPPublicNoticeResult(key, r.lResult, r.lValue, text.c_str());
}
