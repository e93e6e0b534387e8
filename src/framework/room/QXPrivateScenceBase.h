#pragma once

// Every way into a private room ends here. The pending request is kept while the game manager
// connects; when the server's private info (main 10 sub 401) arrives, the link action decides what
// is sent:
//
//   action  sent on 401                                   then
//   0       nothing (no request is pending)
//   1       402 pending create, 42 bytes                  action 2, pending zeroed
//   2       404 {room, 0}                                 room: the last room information's number
//                                                         after a reconnect, else the join number
//   3       404 {club room id, club id}
//   4       kind 26/27: 409 {join number, 0}              remembered server cleared, loading hidden
//           other kinds: 404 {join number, 0}             action 2
//   5       414 pending create for others, 10 bytes       pending zeroed, action stays 5
//   6, 7    409 {join number, 0}                          remembered server cleared, loading hidden
//   8+      416 pending club create, 16 bytes             action 2, pending zeroed
//
// This is a mix-in, not a node: the room-creation screen that derives from it is already a panel
// node of its own. The constructor registers with the game manager's connection, so the manager
// must exist first.

#include <cstdint>

#include "framework/game/GameManagerBase.h"
#include "kit/records/CMD_Private.h"
#include "kit/server/ServerSinks.h"

class CServerItem;
class WidgetUserInfo;
namespace engine { class Ref; }

namespace QX {

// The home screen and the join panel (empty defaults).
class IRoomInfoMissonSink {
public:
    virtual ~IRoomInfoMissonSink() = default;
    virtual void PrivateRoomInfo(CMD_GF_Private_Room_Info* info) { (void)info; }
    virtual void PrivateWeixinRoominfo(CMD_GF_Private_Room_Info* info) { (void)info; }
};

class QXPrivateScenceBase : public IServerPrivateSink, public IPrivateRoomLink {
public:
    // What the next private-room information (401) on the link is answered with.
    enum Type_LinkAction : int {
        Type_None = 0,
        Type_Create = 1,
        Type_Join = 2,
        Type_ClubJoin = 3,
        Type_Lookup = 4,
        Type_CreateForOthers = 5,
        Type_ListEnter = 6,
        Type_ListShare = 7,
        Type_ClubCreate = 8,
    };
    static constexpr uint16_t kPrivateServerType = 8;

    QXPrivateScenceBase();
    ~QXPrivateScenceBase() override;
    QXPrivateScenceBase(const QXPrivateScenceBase&) = delete;
    QXPrivateScenceBase& operator=(const QXPrivateScenceBase&) = delete;

    static QXPrivateScenceBase* get() { return s_instance; }

    CServerItem* ConnectAndCreatePrivateByKindID(int kindId, const CMD_GR_Create_Private& create);
    CServerItem* ConnectAndCreateDaiRenGVByKindID(int kindId, const CMD_GR_Create_Private& create);
    CServerItem* ConnectAndCreateClubByKindID(int kindId, const CMD_GR_Club_CreateRoom& create);
    void goInPrivateRoom(int serverId);

    void setInRoomType(Type_LinkAction action);
    Type_LinkAction getInRoomType() const { return linkAction_; }
    void setClubID(int id) { clubId_ = id; }
    void setClubRoomID(int id) { clubRoomId_ = id; }
    int getClubRoomID() const { return clubRoomId_; }
    void setShareKind(int k) { shareKind_ = k; }
    int GetShareKind() const { return shareKind_; }
    // The join panel's room number (the panel writes it; the home screen too, for its room list).
    void setJoinRoomNum(uint32_t n) { joinRoomNum_ = n; }
    uint32_t getJoinRoomNum() const { return joinRoomNum_; }
    void setRoomInfoMissionSink(IRoomInfoMissonSink* s) { roomSink_ = s; }
    void setHomeInfoMissionSink(IRoomInfoMissonSink* s) { homeSink_ = s; }

    const CMD_GR_Private_Info& privateInfo() const { return privateInfo_; }
    const CMD_GF_Private_Room_Info& roomInfo() const { return roomInfo_; }

    // Dismiss: ask (settings panel), agree, refuse; sendJieSuan(agree) sends {agree, 1}.
    void Button_DismissPrivate(engine::Ref* sender = nullptr, WidgetUserInfo* info = nullptr);
    void Button_SureeDismissPrivate(engine::Ref* sender = nullptr, WidgetUserInfo* info = nullptr);
    void Button_DismissPrivateNot(engine::Ref* sender = nullptr, WidgetUserInfo* info = nullptr);
    void sendJieSuan(int agree);

    // --- IPrivateRoomLink ---
    void PrepareRejoin() override;

    // --- IServerPrivateSink ---
    void OnSocketSubPrivateInfo(CMD_GR_Private_Info* info) override;
    void OnSocketSubPrivateCreateSuceess(CMD_GR_Create_Private_Sucess* result) override;
    void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info) override;
    void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info) override;
    void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info) override;
    void OnSocketSubPrivateAward(CMD_GF_CreateCount_Sucess* award) override;
    void OnSocketSubPrivateDaiRenSuceess(CMD_GF_DairenCreate_Room_Sucess* result) override;

private:
    static inline QXPrivateScenceBase* s_instance = nullptr;

    CServerItem* connectByKind(int kindId);
    void send(uint16_t sub, const void* data, int size);
    void sendJoin(uint16_t sub, uint32_t room, uint32_t second);
    void sendDismiss(uint8_t request, uint8_t agree);
    void closeGame();
    void forgetInGameServer();

    int clubId_ = 0;
    int clubRoomId_ = 0;
    CMD_GR_Private_Info privateInfo_{};
    CMD_GF_Private_Room_Info roomInfo_{};
    CMD_GR_Create_Private pendingCreate_{};
    uint8_t pendingForOthers_[10] = {};
    CMD_GR_Club_CreateRoom pendingClub_{};
    Type_LinkAction linkAction_ = Type_None;
    int shareKind_ = 0;
    uint32_t joinRoomNum_ = 0;
    uint32_t rejoinRoomNum_ = 0;  // set by a reconnect: the room of this visit
    IRoomInfoMissonSink* homeSink_ = nullptr;
    IRoomInfoMissonSink* roomSink_ = nullptr;
};

}  // namespace QX
