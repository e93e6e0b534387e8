/*
 * Reads the player's data from the one global user record at the time of each getter call and
 * sends requests through two missions. query_ reports back to this object, while change_ gets no
 * sink here, so a change sent through it brings no reply to these methods. Events of the global
 * record arrive in upPlayerInfo and LoginSucess, which run the registered callbacks. Rooms and
 * screens are reached through hooks, and an unset hook is skipped. The constructor registers this
 * object in three places, and the destructor has to undo that before the object goes.
 */
#include "framework/account/UserInfo.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include <rapidjson/document.h>

#include "engine/core/Engine.h"
#include "engine/core/NotificationCenter.h"
#include "framework/log/QXLog.h"
#include "framework/missions/LoginServerSetting.h"
#include "framework/missions/MissionHooks.h"
#include "kit/records/WireBytes.h"
#include "kit/util/GbkText.h"
#include "kit/util/ScriptData.h"
#include "kit/util/TimeManager.h"

using QX::QXLog;
using records::FixedText;

namespace {

// Built on first use and independent of the account object, so setHooks works before a UserInfo
// exists and the hooks stay in place after it is destroyed.
UserInfoHooks& hooks()
{
    static UserInfoHooks h;
    return h;
}

// A reference to the live record, not a copy: writing through it changes what the whole program
// sees.
tagGlobalUserData& user() { return *CGlobalUserInfo::Instance()->GetGlobalUserData(); }

// A decimal text as a double; anything else gives 0. Independent of the C locale.
double decimalToDouble(const char* text, std::size_t size)
{
    while (size > 0 && (*text == ' ' || *text == '+')) ++text, --size;
    // from_chars accepts neither a leading space nor a plus sign, which is why both are stripped
    // above: " +113.5" gives 113.5. On failure it leaves v alone, so the starting 0 is returned.
    double v = 0;
    std::from_chars(text, text + size, v);
    return v;
}

// Without an engine there is no clock, and the time texts are then made from a default-constructed
// time.
engine::LocalDateTime localNow()
{
    engine::Engine* e = engine::Engine::instance();
    return e ? e->clock().localTime() : engine::LocalDateTime{};
}

}  // namespace

UserInfo::UserInfo()
    : query_(std::make_unique<CGPIndividualMission>()), change_(std::make_unique<CGPIndividualMission>())
{
    query_->setMissionSink(this);
    CGlobalUserInfo::Instance()->setSink(this);
    // The lambda holds a plain this, so the hook must not stay set after this object is gone.
    missions::SetAccountRefreshHook([this] { on_reqAccountInfo(); });
}

UserInfo::~UserInfo()
{
    missions::SetAccountRefreshHook(nullptr);
    // The sink is cleared only if it is still this object, so one that another owner has set since
    // is left in place. hasInstance comes first so that shutdown does not ask for a record that no
    // longer exists.
    if (CGlobalUserInfo::hasInstance() && CGlobalUserInfo::Instance()->getSink() == this)
        CGlobalUserInfo::Instance()->setSink(nullptr);
    query_.reset();
    change_.reset();
    upInfoCalls_.clear();
    loginCalls_.clear();
}

void UserInfo::setHooks(UserInfoHooks h) { hooks() = std::move(h); }

// --- getters -------------------------------------------------------------------------------------

tagGlobalUserData* UserInfo::getUserData() { return &user(); }
uint32_t UserInfo::getUserID() { return user().dwUserID; }
uint8_t UserInfo::getGender() { return user().cbGender; }
// sizeof has to see the array member itself; on a char pointer it would give the size of the
// pointer and cut the text.
std::string UserInfo::getHeadHttp() { return FixedText(user().szHeadHttp, sizeof user().szHeadHttp); }
std::string UserInfo::getUserChannel() { return FixedText(user().szChannel, sizeof user().szChannel); }
std::string UserInfo::getUserIP() { return FixedText(user().szIP, sizeof user().szIP); }
std::string UserInfo::getUserNicName() { return FixedText(user().szNickName, sizeof user().szNickName); }
std::string UserInfo::getAccounts() { return FixedText(user().szAccounts, sizeof user().szAccounts); }
int64_t UserInfo::getUserScore() { return user().lUserScore; }
int64_t UserInfo::getUserInsure() { return user().lUserInsure; }
uint32_t UserInfo::getUserDwSpreaderID() { return user().dwSpreaderID; }
uint32_t UserInfo::getExperience() { return user().dwExperience; }
std::string UserInfo::getPhoneNumber() { return FixedText(user().szPhone, sizeof user().szPhone); }
// The record keeps this text in GBK. The other text getters return the stored bytes without
// converting them.
std::string UserInfo::getUserGPS() { return utility::a_u8(FixedText(user().szGPS, sizeof user().szGPS)); }

// --- requests ------------------------------------------------------------------------------------

void UserInfo::reqAccountInfo(float seconds)
{
    if (seconds > 0.01f) {
        TimeManager::Instance()->addCallFun(&UserInfo::on_reqAccountInfo, this, seconds, false);
        return;
    }
    on_reqAccountInfo();
}

// The common end of the direct call, the timer and the account refresh hook set in the
// constructor.
void UserInfo::on_reqAccountInfo() { query_->queryAccountInfo(-1); }

// This goes through query_, as do the binding and phone requests below, because that mission has
// this object as its sink; a reply on change_ would not reach onGPIndividualSuccess.
void UserInfo::setRefereesID(const std::string& text)
{
    QXLog::logDebug("UserInfo::setRefereesID");
    query_->modifySpreader(text);
}

void UserInfo::reqBindSpreaderID(int referrerId) { query_->sendQueueBind(referrerId); }
void UserInfo::reqIndividual() { query_->query(static_cast<int>(getUserID())); }
void UserInfo::setPhoneNumber(const std::string& text) { query_->modifyPhoneNumber(text); }

void UserInfo::modeGenderAndNameAndHeadHttp(const std::string& headUrl, const std::string& nickname, uint8_t gender)
{
    change_->modifyUserinfo(headUrl, nickname, gender);
}

void UserInfo::modeName(const std::string& text) { change_->modifyName(text); }
void UserInfo::modeHeadHttp(const std::string& text) { change_->modifyHeadHttp(text); }
void UserInfo::modeGender(uint8_t gender) { change_->modifyGender(gender); }

// Only builds the record; nothing is sent until the caller hands it to motifyUserGps.
CMD_GP_ModifyUserGPS UserInfo::setUserGPS(const std::string& json)
{
    // The early returns below give back this record: marked not valid, with zero coordinates and
    // no address.
    CMD_GP_ModifyUserGPS gps = records::MakeModifyUserGPS(getUserID(), 0, 0, "", false);
    if (json.size() <= 5) return gps;

    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError()) {
        QXLog::logDebug("ModifyUserGPS.bValid =false;");
        return gps;
    }
    // A text such as [1,2,3] parses without error but has no members, and HasMember may be called
    // only on an object.
    if (!doc.IsObject()) return gps;

    std::string addressGbk;
    if (doc.HasMember("address") && doc["address"].IsString()) {
        const auto& address = doc["address"];
        QXLog::logDebug("address:%s", address.GetString());
        addressGbk = utility::u8_a(std::string_view(address.GetString(), address.GetStringLength()));
    }
    // Coordinates are read from JSON strings: "longitude":"113.25" gives 113.25, while a missing
    // member or one of another type leaves 0. The record takes latitude before longitude, the
    // reverse of the reading order here.
    double longitude = 0, latitude = 0;
    if (doc.HasMember("longitude") && doc["longitude"].IsString()) {
        const auto& lon = doc["longitude"];
        longitude = decimalToDouble(lon.GetString(), lon.GetStringLength());
        QXLog::logDebug("setUserGPS logitude:%lf", longitude);
    }
    if (doc.HasMember("latitude") && doc["latitude"].IsString()) {
        const auto& lat = doc["latitude"];
        latitude = decimalToDouble(lat.GetString(), lat.GetStringLength());
        QXLog::logDebug("setUserGPS latitude:%lf", latitude);
    }
    QXLog::logDebug("ModifyUserGPS.bValid =true;");
    // The address is cut to 255 bytes on a whole GBK character.
    return records::MakeModifyUserGPS(getUserID(), latitude, longitude, addressGbk, true);
}

void UserInfo::motifyUserGps(CMD_GP_ModifyUserGPS& gps) { change_->modifyGPS(gps); }

// --- callback lists ------------------------------------------------------------------------------

void UserInfo::addCall(std::vector<UserCallInfo>& list, void* target, std::function<void()> fn)
{
    if (target == nullptr) return;
    // The first registration wins: adding the same target again, even with another method, changes
    // nothing.
    bool known = std::any_of(list.begin(), list.end(), [&](const UserCallInfo& c) { return c.pTarget == target; });
    if (known) return;
    // Both lists draw on one counter, so a target that is removed and added again gets a new id.
    list.push_back(UserCallInfo{target, std::move(fn), nextCallId_++});
}

void UserInfo::delCallByPoint(void* target)
{
    auto drop = [target](std::vector<UserCallInfo>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [&](const UserCallInfo& c) { return c.pTarget == target; }),
                   list.end());
    };
    drop(upInfoCalls_);
    drop(loginCalls_);
}

void UserInfo::callAll(const std::vector<UserCallInfo>& live)
{
    // A callback may remove itself or another target (a screen closing); the live list then
    // changes under the loop, so the loop runs over a copy and asks the live list before each call.
    std::vector<UserCallInfo> round = live;
    for (const UserCallInfo& c : round) {
        // Compared by id, not by target. With A, B and C in the round, if A removes B, B is
        // skipped; if A also adds B again, the new entry has another id and waits for the next
        // round.
        bool still = std::any_of(live.begin(), live.end(), [&](const UserCallInfo& x) { return x.uId == c.uId; });
        // Calling an empty std::function would throw, hence the second test.
        if (still && c.pFun) c.pFun();
    }
}

void UserInfo::upPlayerInfo() { callAll(upInfoCalls_); }
void UserInfo::LoginSucess() { callAll(loginCalls_); }

// --- replies -------------------------------------------------------------------------------------

void UserInfo::onGPIndividualSuccess(int code, const char* text)
{
    // The code picks the notification name, 0 for success and anything else for error; observers
    // of both get the server's text.
    const char* name = code == 0 ? "binding_Success" : "binding_Error";
    if (code == 0)
        QXLog::logDebug("====paifaleixing====%d===YES", code);
    else
        QXLog::logDebug("====paifaleixing====%d===NO", code);
    engine::Engine* e = engine::Engine::instance();
    if (!e) return;
    // A null text becomes an empty string, since a std::string cannot be made from a null pointer.
    auto object = engine::Boxed<std::string>::create(text ? text : "");
    e->notifications().postNotification(name, object.get());
}

// The reply is not read here; the getters take their values from the global record.
void UserInfo::onGPAccountInfo(CMD_GP_UserAccountInfo* info) { (void)info; }

// --- the game still holding the player ----------------------------------------------------------

void UserInfo::setUserCurKindIDAndServerID(int kindId, int serverId)
{
    kindId_ = kindId;
    serverId_ = serverId;
}

void UserInfo::checkInGameServerBySeverId(int serverId)
{
    // On a rejoin the stored server id stays as it is. Otherwise it is set to 0 at the end, which
    // makes checkIsInRoom false; the kind id is kept in both cases.
    if (serverId > 0) {
        if (hooks().rejoinGameServer) hooks().rejoinGameServer(serverId);
        return;
    }
    if (hooks().showCreateOrJoin) hooks().showCreateOrJoin();
    serverId_ = 0;
}

void UserInfo::handleRoomLeave()
{
    // Acts only while a join is being checked; an unset hook counts as no, so leaving a room at
    // other times shows no message.
    if (!hooks().isJoinChecking || !hooks().isJoinChecking()) return;
    missions::ShowTopMessage(utility::getScriptString("room_leavel"));
    if (hooks().refreshHomeButtons) hooks().refreshHomeButtons();
    if (hooks().hideLoading) hooks().hideLoading();
}

// --- time texts ----------------------------------------------------------------------------------

std::string UserInfo::printTime(const char* tag)
{
    engine::LocalDateTime t = localNow();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d.%02d.%02d-%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    // Only a call with a tag is logged; the returned text is the same either way.
    if (tag) QXLog::logDebug("--------------tag = %s---cur time= %d-%2d-%d", tag, t.hour, t.minute, t.second);
    return buf;
}

std::string UserInfo::getTimeYear()
{
    engine::LocalDateTime t = localNow();
    char buf[32];
    // Month and day are padded to two digits, so texts with four-digit years sort in date order.
    std::snprintf(buf, sizeof buf, "%d-%02d-%02d", t.year, t.month, t.day);
    return buf;
}

std::string UserInfo::getTimeHour()
{
    engine::LocalDateTime t = localNow();
    char buf[32];
    // Hour 9, minute 5 and second 3 give 09:05:03.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}
