// Every reply handler of the program's login-server requests over arbitrary bytes, with sinks that
// read what they are given, and the account's location text. First byte: which request and which
// reply; the rest is the body.
#include "framework/account/UserInfo.h"
#include "framework/missions/CGPGameRecordMission.h"
#include "framework/missions/CGPIndividualMission.h"
#include "framework/missions/CGPReqPlayerInfoMission.h"
#include "framework/missions/CGPShopInfoMission.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One object serves as the sink of all four missions. Its handlers add what they receive to a
// volatile, so the reads really happen: strlen runs to the terminator, and record fields and list
// sizes are loaded.
struct ReadingSink : IGPIndividualMissionSink, ICGPReqPlayerInfoSink, CGShopInfoMissionSink, CGGameRecordSink {
    volatile std::size_t seen = 0;
    void onGPIndividualSuccess(int code, const char* text) override { seen = seen + std::strlen(text) + code; }
    void onGPIndividualFailure(int code, const char* text) override { seen = seen + std::strlen(text) + code; }
    void onGPAccountInfo(CMD_GP_UserAccountInfo* info) override { seen = seen + info->dwUserID; }
    void onGPAccountInfoHttpIP(uint32_t id, const std::string& ip, const std::string& head) override
    {
        if (ip.size() > 32 || head.size() > 256) std::abort();
        seen = seen + id;
    }
    void onQueryUserRoominfo(DBO_GP_CreateRoomResoult* r) override
    {
        // The count is checked before the loop, since it indexes both the room number and the
        // server id arrays.
        if (r->dwValue0 > 50) std::abort();
        for (uint32_t i = 0; i < r->dwValue0; ++i) seen = seen + r->dwRoomNum[i] + r->wServerID[i];
    }
    void onDissvoleGameRoominfo(DBO_GP_DaiRenDissResoult* r) override { seen = seen + r->szText.size(); }
    void onGPBackGameRecordList(tagPrivateRandTotalRecordList* l) override
    {
        for (auto& room : l->kList) seen = seen + room.kRecordChild.size() + room.kNickName.size();
    }
    void onGPBackGameTotalRecord(tagPrivateRandTotalRecordEX* r) override { seen = seen + r->kUserID.size(); }
    void onGPBackGameChildRecord(tagPrivateRandRecordChild& r) override { seen = seen + r.kRecordGame.size(); }
};

// Looks for a zero anywhere within each array's own size. A text that fills its array to the last
// byte without one would let a later strlen run on into the next field.
void check(const tagGlobalUserData& u)
{
    // Every text of the record keeps its terminator.
    if (!std::memchr(u.szNickName, 0, sizeof u.szNickName) || !std::memchr(u.szIP, 0, sizeof u.szIP) ||
        !std::memchr(u.szHeadHttp, 0, sizeof u.szHeadHttp) || !std::memchr(u.szChannel, 0, sizeof u.szChannel) ||
        !std::memchr(u.szGPS, 0, sizeof u.szGPS) || !std::memchr(u.szAccounts, 0, sizeof u.szAccounts))
        std::abort();
}

}  // namespace

// Builds one packet from the input, hands it straight to the receive of a freshly made mission,
// and then checks the shared user record. The fifth choice sends no packet and passes the body to
// the location setter as text instead.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static const uint16_t kIndividual[] = {304, 900, 901, 520, 530, 301};
    static const uint16_t kPlayerInfo[] = {301, 600, 601, 602, 603, 901};
    static const uint16_t kShop[] = {1104, 900, 901};
    static const uint16_t kRecord[] = {550, 551, 552};

    // A reference to the one global record, which outlives this call. Texts stored by earlier
    // inputs are still there, so the id is set again on each run.
    tagGlobalUserData& u = *CGlobalUserInfo::Instance()->GetGlobalUserData();
    u.dwUserID = 0;  // a user id of 0 in the body is the local user's
    // Declared ahead of the missions, which live in the inner case blocks, so the sink outlasts
    // the mission that points to it.
    ReadingSink sink;
    kit::PacketView p;
    p.main = 3;
    // The packet points into the input without copying it.
    p.body = data + 1;
    p.size = size - 1;
    // The remainder by 5 picks the request and the quotient picks the reply: 37 gives 37 % 5 = 2,
    // the shop mission, and 37 / 5 = 7, 7 % 3 = 1, sub 900.
    uint8_t pick = data[0];
    switch (pick % 5) {
    case 0: {
        CGPIndividualMission m("127.0.0.1", 1);
        m.setMissionSink(&sink);
        p.sub = kIndividual[(pick / 5) % 6];
        m.receive(p);
        break;
    }
    case 1: {
        CGPReqPlayerInfoMission m("127.0.0.1", 1);
        m.setMissionSink(&sink);
        p.sub = kPlayerInfo[(pick / 5) % 6];
        m.receive(p);
        break;
    }
    case 2: {
        CGPShopInfoMission m("127.0.0.1", 1);
        m.setMissionSink(&sink);
        p.sub = kShop[(pick / 5) % 3];
        m.receive(p);
        break;
    }
    case 3: {
        CGPGameRecordMission m("127.0.0.1", 1);
        m.setMissionSink(&sink);
        p.sub = kRecord[(pick / 5) % 3];
        m.receive(p);
        break;
    }
    case 4: {
        CMD_GP_ModifyUserGPS gps =
            UserInfo::Instance()->setUserGPS(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
        // A zero in the last byte bounds the address however long the text was, and the flag must
        // be exactly 0 or 1.
        if (gps.szAddress[255] != 0 || gps.bValid > 1) std::abort();
        break;
    }
    }
    check(u);
    return 0;
}
