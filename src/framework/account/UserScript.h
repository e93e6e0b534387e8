#pragma once

// Server-defined script values by key: main 3 sub 500 asks with a 32-byte key, 501 answers
// {0 i32 result | 4 char[512] text | 516 i32 value}. A found key's value lands in the script-value
// table as a decimal text.

#include <memory>
#include <string>

#include "kit/KdSingleton.h"
#include "kit/server/CGPPublicNoticMission.h"

class UserScript : public CGPublicNoticMissionSink, public KdSingleton<UserScript> {
public:
    ~UserScript() override;

    // The key is sent with at most 31 characters.
    void getUserDefine(const std::string& key);
    void onGPPublicNoticeResult(const std::string& key, int result, int value, const char* text) override;

private:
    friend class KdSingleton<UserScript>;
    UserScript();

    std::unique_ptr<CGPPublicNoticMission> mission_;
};
