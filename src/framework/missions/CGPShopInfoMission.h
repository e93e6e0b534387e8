#pragma once

// The shop's exchange of experience for diamonds (main 3).
//
//   1103 ExchangeExpReq  41 bytes: 0 u32 user id | 4 char[33] password | 37 u32 index + 1
//   1104 answer          exactly 9 bytes: 0 u8 result (0 done) | 1 u32 experience | 5 u32 diamonds
//   900 / 901            0 i32 code | 4 GBK text
//
// A 1104 of any other size is logged and ignored (no stop). The top messages go through
// missions::ShowTopMessage; a 900 asks the local account for its account information.

#include <cstdint>
#include <memory>

#include "kit/server/CCallMission.h"

class CGShopInfoMissionSink {
public:
    virtual ~CGShopInfoMissionSink() = default;
    // The exchange went through and the account record holds the new values.
    virtual void onCGPShopInfoResult() {}
};

class CGPShopInfoMission : public CCallMission {
public:
    CGPShopInfoMission();
    CGPShopInfoMission(std::string host, uint16_t port);

    void setMissionSink(CGShopInfoMissionSink* sink) { sink_ = sink; }
    void ExchangeExpReq(int index);

private:
    void Net_ExchangeResult(void* data, int size);
    void Net_OperateSuccess(void* data, int size);
    void Net_OperateFailure(void* data, int size);

    CGShopInfoMissionSink* sink_ = nullptr;
};
