// Every club reply of main 5 with arbitrary bytes: the first byte picks the reply, the rest is its
// body. A sink reads every field of what it is handed, so a cut record would show up here.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/club/CGPClubInMission.h"

namespace {

volatile unsigned gSink;

template <typename R>
void touch(const R* r)
{
    unsigned sum = 0;
    const auto* b = reinterpret_cast<const uint8_t*>(r);
    for (std::size_t i = 0; i < sizeof(R); ++i) sum += b[i];
    gSink = sum;
}

class ReadingSink : public IGPClubMissionSink {
public:
    void queryResoult(CMD_GP_S_PARTY_LIST* r) override { touch(r); }
    void onSubCreate(ClubInfo* r) override { touch(r); }
    void onGPIndividualFailure(int code, const char* text) override { gSink = unsigned(code) + unsigned(std::strlen(text)); }
    void joinResoult(CMD_GP_S_JOIN_CLUB* r) override { gSink = unsigned(std::strlen(r->szClubName)); }
    void dismissResoult(CMD_GP_S_DIS_CLUB* r) override { touch(r); }
    void userListResoult(CMD_GP_S_USERLIST* r) override { touch(r); }
    void operateUserResoult(CMD_GP_S_OPERATE_RESULT* r) override { touch(r); }
    void createGameRuleCallback(CMD_GP_S_SetGame_RESULT* r) override { touch(r); }
    void queryTemplateRuleListData(CMD_GP_S_ClubGameList* r) override { touch(r); }
    void queryGameRoomlist(CMD_GP_S_ClubGameTableList* r) override { touch(r); }
    void updateclubInfoNotify(bool ok) override { gSink = ok; }
    void modifyUserRemarkNotify(int code) override { gSink = unsigned(code); }
    void clubGameTableUserlist(CMD_GP_S_CLUBUSERLIST* r) override { touch(r); }
    void ClubMissCancelJoinClub(CMD_GP_CANCELJOINCLUB* r) override { gSink = unsigned(std::strlen(r->szText)); }
};

constexpr uint16_t kSubs[] = {100, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 901};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    static ReadingSink sink;
    CGPClubInMission mission("127.0.0.1", 1);
    // Half the inputs run without a sink: those replies must be dropped.
    if (data[0] & 0x80) mission.setMissionSink(&sink);
    const uint16_t sub = kSubs[(data[0] & 0x7f) % (sizeof kSubs / sizeof kSubs[0])];
    mission.receive(kit::PacketView{club::kMainClub, sub, data + 1, size - 1});
    return 0;
}
