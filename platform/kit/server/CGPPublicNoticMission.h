/*
 * Declares a login-server request that sends one key and reports the answer, a result, a number
 * and a text, to a sink.
 */
#pragma once

// Server-defined script values by key (main 3: 500 asks with a 32-byte key, 501 answers).

#include "kit/server/CCallMission.h"

#include <string>

class CGPublicNoticMissionSink {
public:
    virtual ~CGPublicNoticMissionSink() = default;
    virtual void onGPPublicNoticeResult(const std::string& key, int result, int value, const char* text)
    {
        (void)key, (void)result, (void)value, (void)text;
    }
};

class CGPPublicNoticMission : public CCallMission {
public:
    explicit CGPPublicNoticMission(std::string host, uint16_t port = kit::kLoginPort);
    // The sink is borrowed, so it must outlive the mission or be replaced before it goes.
    void setMissionSink(CGPublicNoticMissionSink* sink) { sink_ = sink; }
    void query(const std::string& key);

private:
    void Net_PublicNotice(void* data, int size);
    CGPublicNoticMissionSink* sink_ = nullptr;
    std::string currentKey_;
};
