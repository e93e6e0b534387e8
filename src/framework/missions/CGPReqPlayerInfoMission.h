#pragma once

// Other players' information, room lookup by number and the rooms created for others (main 3).
//
//   302 query            4 bytes: u32 user id            -> 301 u32 user id, then chunks
//   307 QueryServerID    4 bytes: u32 room number        -> 600 4 u16 game-server id | 6 text
//   308 QueryUserRoomInfo 4 bytes: u32 user id           -> 601 DBO_GP_CreateRoomResoult (504)
//   309 DissolveGameRoom 8 bytes: i32 room id, i32 user  -> 602 u32 result | u32 value | 8 text
//   330 QueryDRGame      4 bytes: u32 value              -> 603 4 u8 hall features
//   901 failure                                          -> onGPServerID(0)
//
// Every reply is size-checked first; a short one is logged and ignored without stop(), so the link
// stays until the server closes it. The handlers stop before calling the sink (the 301 handler calls
// the sink first), so a sink may queue its next request or destroy the request from inside.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/records/CMD_Individual.h"
#include "kit/server/CCallMission.h"

using DBO_GP_DaiRenDissResoult = records::DaiRenDissResult;

class ICGPReqPlayerInfoSink {
public:
    virtual ~ICGPReqPlayerInfoSink() = default;
    virtual void onGPAccountInfoHttpIP(uint32_t userId, const std::string& ip, const std::string& headUrl)
    {
        (void)userId, (void)ip, (void)headUrl;
    }
    // The game server of a looked-up room, 0 when there is none or the lookup failed.
    virtual void onGPServerID(int serverId) { (void)serverId; }
    // dwValue0 (the room count) is already bounded to the 50 slots of the record.
    virtual void onQueryUserRoominfo(DBO_GP_CreateRoomResoult* info) { (void)info; }
    virtual void onDissvoleGameRoominfo(DBO_GP_DaiRenDissResoult* info) { (void)info; }
    virtual void onQueryDRGame(int value) { (void)value; }
};

class CGPReqPlayerInfoMission : public CCallMission {
public:
    // Host and port default to the login-server setting.
    CGPReqPlayerInfoMission();
    CGPReqPlayerInfoMission(std::string host, uint16_t port);

    void setMissionSink(ICGPReqPlayerInfoSink* sink) { sink_ = sink; }
    ICGPReqPlayerInfoSink* getMissionSink() const { return sink_; }

    void query(int userId);
    void QueryServerID(int roomNumber);
    void QueryUserRoomInfo(int userId);
    void DissolveGameRoom(int roomId, int userId);
    void QueryDRGame(int value);

private:
    void queue(uint16_t sub, const void* body, std::size_t size);

    void Net_QueryPlayerInfo(void* data, int size);
    void Net_QueryServerID(void* data, int size);
    void Net_QueryUserRoomInfo(void* data, int size);
    void Net_DissolveGameRoom(void* data, int size);
    void Net_QueryDRGame(void* data, int size);
    void Net_Failure(void* data, int size);

    ICGPReqPlayerInfoSink* sink_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
