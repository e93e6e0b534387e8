#pragma once

// Account information and changes of the local user (main 3). The user id and password of every
// request are the global user record's.
//
//   304 queryAccountInfo   4 bytes: u32 user id       -> 304 CMD_GP_UserAccountInfo (at least 212)
//   303 change request     38-byte head + chunks      -> 900 / 901
//   106 modifyGPS          CMD_GP_ModifyUserGPS (277)  -> 530 / 901
//   105 modifySpreader     69 bytes: 0 u32 user id | 4 char[33] password | 37 char[32] referrer text
//                                                     -> 520 / 901
//   306 sendQueueBind      4 bytes: u32 referrer id   -> 900 / 901
//   302 query              4 bytes: u32 user id       -> 301 u32 user id, then chunks
//
// Replies: 900 and 901 {0 i32 code | 4 text}, 520 {0 u8 | 1 i32 result | 5 u32 referrer | 13 text},
// 530 (no fields). Each is size-checked before a field is read; a short one is logged and ignored
// without stop().
//
// The mode (1 query, 2 account info, 3 change, 4 referrer change, 6 channel change) and the change
// buffer belong to the request that went out last: they are set when a request is sent, not when it
// is queued, so that a reply is applied with the change it answers.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/records/CMD_Individual.h"
#include "kit/server/CCallMission.h"

class IGPIndividualMissionSink {
public:
    virtual ~IGPIndividualMissionSink() = default;
    // code is the server's code of a 900 reply (0: done), or the result of a 520 reply.
    virtual void onGPIndividualSuccess(int code, const char* text) { (void)code, (void)text; }
    virtual void onGPIndividualFailure(int code, const char* text) { (void)code, (void)text; }
    virtual void onGPAccountInfo(CMD_GP_UserAccountInfo* info) { (void)info; }
    virtual void onGPIndividualInfo(int mode) { (void)mode; }
    virtual void onGPAccountInfoHttpIP(uint32_t userId, const std::string& ip, const std::string& headUrl)
    {
        (void)userId, (void)ip, (void)headUrl;
    }
};

class CGPIndividualMission : public CCallMission {
public:
    enum Mode { kModeNone = 0, kModeQuery = 1, kModeAccountInfo = 2, kModeChange = 3, kModeSpreader = 4,
                kModeChannel = 6 };

    // The texts of a change as sent: each already cut to its field on a whole character.
    struct ChangeBuffer {
        uint8_t cbGender = 0;
        std::string szNickName;
        std::string szPhone;
        std::string szHeadHttp;
        std::string szChannel;
        std::string szGPSAddress;  // GBK, kept by modifyGPS for the 530 reply
    };

    CGPIndividualMission();
    CGPIndividualMission(std::string host, uint16_t port);

    void setMissionSink(IGPIndividualMissionSink* sink) { sink_ = sink; }

    // A negative id asks for the local user.
    void queryAccountInfo(int userId);
    void query(int userId);
    void modifyUserinfo(const std::string& headUrl, const std::string& nickname, uint8_t gender);
    void modifyName(const std::string& nickname);
    void modifyHeadHttp(const std::string& headUrl);
    void modifyGender(uint8_t gender);
    void modifyUserChannel(const std::string& channel);
    void modifyPhoneNumber(const std::string& phone);
    void modifyGPS(const CMD_GP_ModifyUserGPS& gps);
    void modifySpreader(const std::string& referrer);
    void sendQueueBind(int referrerId);

    int getMode() const { return mode_; }
    const ChangeBuffer& getChangeBuffer() const { return change_; }

private:
    void queueChange(int mode, ChangeBuffer change);

    void Net_AccountInfo(void* data, int size);
    void Net_OperateSuccess(void* data, int size);
    void Net_OperateFailure(void* data, int size);
    void Net_SpreaderResult(void* data, int size);
    void Net_GPSResult(void* data, int size);
    void Net_IndividualInfo(void* data, int size);

    IGPIndividualMissionSink* sink_ = nullptr;
    int mode_ = kModeNone;
    ChangeBuffer change_;
    // The sink is called before stop() and may let go of this request.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
