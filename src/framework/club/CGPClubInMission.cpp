/*
 * Sends club requests over a login-server link and hands each reply to the sink as a typed record.
 * A request is copied into a queued call and the link is started; the handlers registered in the
 * constructor bring replies to onReply(), which checks the size, decides whether the request is
 * finished, calls the sink and then stops the link if it is. Failures take a shorter path through
 * onFailure(). The sink may delete this object during its call, so both paths test a weak pointer
 * to alive_ before they touch a member again.
 */
#include "framework/club/CGPClubInMission.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/log/QXLog.h"
#include "framework/missions/LoginServerSetting.h"
#include "kit/records/WireBytes.h"

using QX::QXLog;

namespace {

constexpr uint16_t kSubSearch = 100, kSubCreate = 201, kSubJoin = 202, kSubUserList = 203,
                   kSubDismiss = 204, kSubOperate = 205, kSubSetRule = 206, kSubRuleList = 207,
                   kSubTableList = 208, kSubModify = 209, kSubRemark = 210, kSubTableUsers = 211,
                   kSubCancelJoin = 212, kSubFailure = 901;

// The least size of a reply: every byte the club screen reads of it.
std::size_t leastSize(uint16_t sub)
{
    switch (sub) {
    case kSubSearch: return sizeof(CMD_GP_S_PARTY_LIST);
    case kSubCreate: return sizeof(ClubInfo);
    // The name starts at offset 8, so 9 bytes bring at least its first character; the rest of the
    // 40-byte record may be absent and is then zero.
    case kSubJoin: return offsetof(CMD_GP_S_JOIN_CLUB, szClubName) + 1;
    case kSubUserList: return sizeof(CMD_GP_S_USERLIST);
    case kSubRuleList: return sizeof(CMD_GP_S_ClubGameList);
    case kSubTableList: return sizeof(CMD_GP_S_ClubGameTableList);
    case kSubTableUsers: return sizeof(CMD_GP_S_CLUBUSERLIST);
    // These replies are judged by their first byte, so one byte is enough. No case returns 0,
    // which is what allows onReply() to read that byte for every sub.
    default: return 1;
    }
}

// Replies are copied into a zeroed record of their own (records::ZeroPadded): longer replies are cut,
// texts that ran to the end of the reply are terminated here.
void terminate(char* field, std::size_t size) { field[size - 1] = 0; }

}  // namespace

CGPClubInMission::CGPClubInMission() : CGPClubInMission(missions::LoginServerHost(), missions::LoginServerPort())
{
    followLoginSetting();
}

CGPClubInMission::CGPClubInMission(std::string host, uint16_t port)
    : CCallMission("CGPClubInMission", std::move(host), port)
{
    // Each handler captures its own sub by value, since the callback receives only the data and
    // its length.
    for (uint16_t sub : {kSubSearch, kSubCreate, kSubJoin, kSubUserList, kSubDismiss, kSubOperate, kSubSetRule,
                         kSubRuleList, kSubTableList, kSubModify, kSubRemark, kSubTableUsers, kSubCancelJoin})
        addNetCall([this, sub](void* d, int n) { onReply(sub, d, n); }, sub);
    addNetCall([this](void* d, int n) { onFailure(d, n); }, kSubFailure);
}

// --- requests ------------------------------------------------------------------------------------

void CGPClubInMission::queueSend(uint16_t sub, const void* data, std::size_t size)
{
    // The queued call may run after the caller's record is gone, so it owns a copy of the bytes.
    // It is queued before start(), so the link has something to send when it comes up.
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    addLinkCallFun([this, sub, bytes = std::move(bytes)] { send(club::kMainClub, sub, bytes.data(), bytes.size()); });
    start();
}

void CGPClubInMission::sendCreateClub(CMD_GP_C_CREATE_CLUB r)
{
    // The record came by value, so the caller's copy is untouched. The last byte is overwritten
    // even in a full field: a 32-byte name keeps at most 31 bytes.
    terminate(r.szClubName, sizeof r.szClubName);
    queueSend(kSubCreate, &r, sizeof r);
}

void CGPClubInMission::sendCreateGameRoom(CMD_GP_C_CLUB_SETGAMERULE r)
{
    terminate(r.szPassword, sizeof r.szPassword);
    queueSend(kSubSetRule, &r, sizeof r);
}

void CGPClubInMission::QueryDeskList(int clubId)
{
    // The body is the bare 4-byte id; a local is enough because queueSend() copies it before
    // returning.
    const uint32_t id = static_cast<uint32_t>(clubId);
    queueSend(kSubRuleList, &id, sizeof id);
}

void CGPClubInMission::QueryGameRoomlist(int clubId)
{
    const uint32_t id = static_cast<uint32_t>(clubId);
    queueSend(kSubTableList, &id, sizeof id);
}

void CGPClubInMission::UpdateClubInfo(CMD_GP_C_MODIFY_CLUB r)
{
    // Both texts are cut to fit their fields, the name to 31 bytes and the notice to 511.
    terminate(r.szClubName, sizeof r.szClubName);
    terminate(r.szNotice, sizeof r.szNotice);
    queueSend(kSubModify, &r, sizeof r);
}

void CGPClubInMission::ModifyUserRemark(CMD_GP_C_REMARKNAME r)
{
    terminate(r.szRemark, sizeof r.szRemark);
    queueSend(kSubRemark, &r, sizeof r);
}

void CGPClubInMission::sendCancleJoinClub(CMD_GP_C_CANCEL_JOIN_CLUB r)
{
    terminate(r.szPassword, sizeof r.szPassword);
    queueSend(kSubCancelJoin, &r, sizeof r);
}

// --- replies -------------------------------------------------------------------------------------

void CGPClubInMission::onReply(uint16_t sub, const void* data, int size)
{
    // A negative size counts as 0, and since every reply needs at least one byte, an empty one is
    // dropped below before data is read.
    const std::size_t n = size > 0 ? std::size_t(size) : 0;
    if (n < leastSize(sub)) {
        ++dropped_;
        QXLog::logWarning("CGPClubInMission reply %u of %zu bytes, needs %zu: ignored", unsigned(sub), n,
                          leastSize(sub));
        // Returning here skips the stop() at the end, so the request still waits for a usable
        // reply.
        return;
    }
    // Whether this reply ends the request: member pages until the last one, table lists never.
    bool close = true;
    // The size check has already proved that the whole record is there, so the flag behind the 30
    // slots, at offset 10260, can be read straight from the raw bytes. 0 means more pages follow.
    if (sub == kSubUserList) close = static_cast<const uint8_t*>(data)[offsetof(CMD_GP_S_USERLIST, cbLastPage)] != 0;
    // Seated users come in pages too: a request queued behind waits for the last one, or the pages
    // still to come would be taken as its reply.
    if (sub == kSubTableUsers) close = static_cast<const uint8_t*>(data)[offsetof(CMD_GP_S_CLUBUSERLIST, cbLastPage)] != 0;
    // The record has a cbLastPage too, but it does not matter here: even the last table page
    // leaves the link open for the seated users of sub 211.
    if (sub == kSubTableList) {
        close = false;
        QXLog::logDebug("onSubQueryGameRooomlist");
    }
    if (sub == kSubCancelJoin) QXLog::logDebug("CGPClubInMission::onSubCancelJoinClub\n");

    // Taken before the sink is called: afterwards this object may be gone, and only locals such as
    // alive and close may be used until the test at the end.
    std::weak_ptr<bool> alive = alive_;
    IGPClubMissionSink* sink = sink_;
    // Without a sink the reply is lost but the code still falls through to the closing test, so a
    // finished request does not hold the link.
    if (!sink) {
        ++dropped_;
        QXLog::logWarning("CGPClubInMission reply %u without a sink: dropped", unsigned(sub));
    } else {
        const uint8_t first = *static_cast<const uint8_t*>(data);
        switch (sub) {
        case kSubSearch: {
            // This record, like those in the other cases, lives only until its case ends, so a
            // sink has to copy whatever it wants to keep.
            auto r = records::ZeroPadded<CMD_GP_S_PARTY_LIST>(data, n);
            sink->queryResoult(&r);
            break;
        }
        case kSubCreate: {
            auto r = records::ZeroPadded<ClubInfo>(data, n);
            sink->onSubCreate(&r);
            break;
        }
        case kSubJoin: {
            auto r = records::ZeroPadded<CMD_GP_S_JOIN_CLUB>(data, n);
            // A 40-byte reply may fill the name with no zero at its end; the last byte is given up
            // for one.
            terminate(r.szClubName, sizeof r.szClubName);
            sink->joinResoult(&r);
            break;
        }
        case kSubUserList: {
            // 10 KiB: kept off the stack of the link callback.
            auto r = std::make_unique<CMD_GP_S_USERLIST>(records::ZeroPadded<CMD_GP_S_USERLIST>(data, n));
            sink->userListResoult(r.get());
            break;
        }
        case kSubDismiss: {
            auto r = records::ZeroPadded<CMD_GP_S_DIS_CLUB>(data, n);
            sink->dismissResoult(&r);
            break;
        }
        case kSubOperate: {
            auto r = records::ZeroPadded<CMD_GP_S_OPERATE_RESULT>(data, n);
            sink->operateUserResoult(&r);
            break;
        }
        case kSubSetRule: {
            auto r = records::ZeroPadded<CMD_GP_S_SetGame_RESULT>(data, n);
            sink->createGameRuleCallback(&r);
            break;
        }
        case kSubRuleList: {
            auto r = records::ZeroPadded<CMD_GP_S_ClubGameList>(data, n);
            sink->queryTemplateRuleListData(&r);
            break;
        }
        case kSubTableList: {
            auto r = records::ZeroPadded<CMD_GP_S_ClubGameTableList>(data, n);
            sink->queryGameRoomlist(&r);
            break;
        }
        // Only 0 means success here, while the remark reply below passes its byte on as a number
        // for the sink to interpret.
        case kSubModify: sink->updateclubInfoNotify(first == 0); break;
        case kSubRemark: sink->modifyUserRemarkNotify(int(first)); break;
        case kSubTableUsers: {
            // About 9 KiB, so it goes on the heap like the member page.
            auto r = std::make_unique<CMD_GP_S_CLUBUSERLIST>(records::ZeroPadded<CMD_GP_S_CLUBUSERLIST>(data, n));
            sink->clubGameTableUserlist(r.get());
            break;
        }
        case kSubCancelJoin: {
            auto r = records::ZeroPadded<CMD_GP_CANCELJOINCLUB>(data, n);
            // A one-byte reply carries just the result, and the zero padding makes its text empty.
            terminate(r.szText, sizeof r.szText);
            sink->ClubMissCancelJoinClub(&r);
            break;
        }
        default: break;
        }
    }
    // The sink may have destroyed this request (the club screen closing on a reply).
    if (close && !alive.expired()) stop();
}

void CGPClubInMission::onFailure(const void* data, int size)
{
    QXLog::logDebug("CGPClubInMission::onSubOperateFailure\n");
    const std::size_t n = size > 0 ? std::size_t(size) : 0;
    // The code takes 4 bytes, and this check also keeps n - 4 below from wrapping around. A
    // shorter failure reaches no sink and leaves the link open.
    if (n < 4) return;
    const auto* body = static_cast<const uint8_t*>(data);
    const int32_t code = records::ReadAt<int32_t>(body, 0);
    const std::string text = records::FixedText(body + 4, n - 4);
    std::weak_ptr<bool> alive = alive_;
    // The text belongs to a local string, so the pointer is good only during this call.
    if (sink_) sink_->onGPIndividualFailure(code, text.c_str());
    // A failure ends the request whichever one it was, even between two pages of a list.
    if (!alive.expired()) stop();
}
