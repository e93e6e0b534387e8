#pragma once

// Room and deal records of the private-room history (main 3), read from the byte stream.
//
//   550 GetGameRecordList          12 bytes: u32 user id | u32 kind id | u32 club id (0 outside a club)
//   551 GetPrivateRandTotalRecord   8 bytes: u32 user id of the last list | i32 room record id
//   552 GetPrivateRandChildRecord   8 bytes: u32 0 | i32 deal record id
//
// The replies carry the same sub. A damaged record still reaches the sink: what could be read, and
// default values for the rest (the stream never reads past its end).

#include <cstdint>
#include <memory>

#include "framework/records/PrivateRandRecord.h"
#include "kit/server/CCallMission.h"

#pragma pack(push, 1)
struct CMD_GP_GetGameRecordList {
    uint32_t dwUserID;
    uint32_t dwKindID;
    uint32_t dwClubID;
};
#pragma pack(pop)
static_assert(sizeof(CMD_GP_GetGameRecordList) == 12);

class CGGameRecordSink {
public:
    virtual ~CGGameRecordSink() = default;
    virtual void onGPBackGameRecordList(tagPrivateRandTotalRecordList* list) { (void)list; }
    virtual void onGPBackGameTotalRecord(tagPrivateRandTotalRecordEX* record) { (void)record; }
    virtual void onGPBackGameChildRecord(tagPrivateRandRecordChild& record) { (void)record; }
};

class CGPGameRecordMission : public CCallMission {
public:
    CGPGameRecordMission();
    CGPGameRecordMission(std::string host, uint16_t port);

    void setMissionSink(CGGameRecordSink* sink) { sink_ = sink; }

    void GetGameRecordList(CMD_GP_GetGameRecordList request);
    void GetPrivateRandTotalRecord(int recordId);
    void GetPrivateRandChildRecord(int dealId);

    uint32_t getUserCurrentID() const { return userId_; }
    void setUserCurrentID(uint32_t id) { userId_ = id; }
    uint32_t getGameKindID() const { return kindId_; }
    void setGameKindID(uint32_t id) { kindId_ = id; }

private:
    void queue(uint16_t sub, const void* body, std::size_t size);
    void Net_GetGameRecordList(void* data, int size);
    void Net_GetGameTotalRecord(void* data, int size);
    void Net_GetGameChildRecord(void* data, int size);

    CGGameRecordSink* sink_ = nullptr;
    uint32_t userId_ = 0;
    uint32_t kindId_ = 0;
    // The sink is called before stop() and may let go of this request.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
