/*
 * Asks the server for one script value by key and stores a found value in ScriptData under the
 * same key, so the result is read from there and not from this class.
 */
#include "framework/account/UserScript.h"

#include "framework/log/QXLog.h"
#include "framework/missions/LoginServerSetting.h"
#include "kit/util/ScriptData.h"

UserScript::UserScript()
    : mission_(std::make_unique<CGPPublicNoticMission>(missions::LoginServerHost(), missions::LoginServerPort()))
{
    mission_->followLoginSetting();
    mission_->setMissionSink(this);
}

UserScript::~UserScript() { mission_.reset(); }

void UserScript::getUserDefine(const std::string& key) { mission_->query(key); }

void UserScript::onGPPublicNoticeResult(const std::string& key, int result, int value, const char* text)
{
    // With another result the key's present value stays.
    if (result == 0) {
        ScriptData::Instance()->setValue(key, std::to_string(value));
        return;
    }
    QX::QXLog::logDebug("UserScript::onGPPublicNoticeResult:%s", key.c_str());
}
