#pragma once

// Club requests of main 5 on their own login-server link (port 8200). The operations here send the
// requests with a fixed record; the club screen sends search, join, member list, dismiss and member
// operations itself on the same link (queue a call, then send(5, sub, record, size)).
//
//   sub  request                        reply record (least size read)       link after the reply
//   100  search (club screen)            CMD_GP_S_PARTY_LIST        4170      closed
//   201  sendCreateClub          36      ClubInfo                    834      closed
//   202  join (club screen)              CMD_GP_S_JOIN_CLUB            9      closed
//   203  member list (club screen)       CMD_GP_S_USERLIST         10261      closed on the last page
//   204  dismiss (club screen)           CMD_GP_S_DIS_CLUB             1      closed
//   205  member operation (club screen)  CMD_GP_S_OPERATE_RESULT       1      closed
//   206  sendCreateGameRoom      61      CMD_GP_S_SetGame_RESULT       1      closed
//   207  QueryDeskList            4      CMD_GP_S_ClubGameList       480      closed
//   208  QueryGameRoomlist        4      CMD_GP_S_ClubGameTableList  961      left open for 211
//   209  UpdateClubInfo         552      first byte                    1      closed
//   210  ModifyUserRemark        40      first byte                    1      closed
//   211  (no request)                    CMD_GP_S_CLUBUSERLIST      9031      closed on the last page
//   212  sendCancleJoinClub      41      CMD_GP_CANCELJOINCLUB         1      closed
//   901  failure of any of them          i32 code | text               4      closed
//
// A reply shorter than what is read from it is logged and ignored, and the link stays as it was:
// the club screen reads every field of the page it is handed, so a cut page must never reach it.
// A reply that arrives while no sink is set is logged and dropped (the link rule still applies, so
// queued requests go on).

#include <cstdint>
#include <memory>
#include <string>

#include "framework/club/ClubRecords.h"
#include "kit/server/CCallMission.h"

class IGPClubMissionSink {
public:
    virtual ~IGPClubMissionSink() = default;
    virtual void queryResoult(CMD_GP_S_PARTY_LIST* list) { (void)list; }
    virtual void onSubCreate(ClubInfo* club) { (void)club; }
    virtual void onGPIndividualFailure(int code, const char* text) { (void)code, (void)text; }
    virtual void joinResoult(CMD_GP_S_JOIN_CLUB* join) { (void)join; }
    virtual void dismissResoult(CMD_GP_S_DIS_CLUB* result) { (void)result; }
    virtual void userListResoult(CMD_GP_S_USERLIST* page) { (void)page; }
    virtual void operateUserResoult(CMD_GP_S_OPERATE_RESULT* result) { (void)result; }
    virtual void createGameRuleCallback(CMD_GP_S_SetGame_RESULT* result) { (void)result; }
    virtual void queryTemplateRuleListData(CMD_GP_S_ClubGameList* list) { (void)list; }
    virtual void queryGameRoomlist(CMD_GP_S_ClubGameTableList* page) { (void)page; }
    virtual void updateclubInfoNotify(bool ok) { (void)ok; }
    virtual void modifyUserRemarkNotify(int code) { (void)code; }
    virtual void clubGameTableUserlist(CMD_GP_S_CLUBUSERLIST* page) { (void)page; }
    virtual void ClubMissCancelJoinClub(CMD_GP_CANCELJOINCLUB* result) { (void)result; }
};

class CGPClubInMission : public CCallMission {
public:
    CGPClubInMission();
    CGPClubInMission(std::string host, uint16_t port);

    void setMissionSink(IGPClubMissionSink* sink) { sink_ = sink; }
    IGPClubMissionSink* getMissionSink() const { return sink_; }

    void sendCreateClub(CMD_GP_C_CREATE_CLUB record);
    void sendCreateGameRoom(CMD_GP_C_CLUB_SETGAMERULE record);
    void QueryDeskList(int clubId);
    void QueryGameRoomlist(int clubId);
    void UpdateClubInfo(CMD_GP_C_MODIFY_CLUB record);
    void ModifyUserRemark(CMD_GP_C_REMARKNAME record);
    void sendCancleJoinClub(CMD_GP_C_CANCEL_JOIN_CLUB record);
    // The club screen's search (sub 100), a record the screen builds itself.
    void searchClub(const void* record, std::size_t size) { queueSend(100, record, size); }

    // Replies dropped for being short or for want of a sink, since construction.
    int droppedReplies() const { return dropped_; }

private:
    void queueSend(uint16_t sub, const void* data, std::size_t size);
    void onReply(uint16_t sub, const void* data, int size);
    void onFailure(const void* data, int size);

    IGPClubMissionSink* sink_ = nullptr;
    int dropped_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
