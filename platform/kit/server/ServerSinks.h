/*
 * Declares the callback interfaces through which connection, message, private-room and table
 * events reach the rest of the program, plus the user record they pass along. The sinks have
 * default bodies that ignore their arguments and, where a result is due, return a fixed value.
 * IUserItem is the exception: its accessors are pure virtual and need an implementation. Because
 * of the defaults, an override with a slightly different signature still compiles while the
 * default keeps running, so mark overrides with "override".
 */
#pragma once

// What the game-server connection reports, and to whom. Every operation has a harmless default so
// that each side overrides only what it handles.

#include "kit/server/GameRecords.h"

#include <cstdint>
#include <string>

// The program's records (framework/records): the scenes read them by those definitions.
class datastream;
// Forward declarations suffice because the records appear here only as pointers or references. An
// override that reads their fields must include the full definitions.
struct CMD_GR_Private_Info;
struct CMD_GR_Create_Private_Sucess;
struct CMD_GF_Private_Room_Info;
struct CMD_GF_Private_End_Info;
struct CMD_GF_Private_Dismiss_Info;
struct CMD_GF_CreateCount_Sucess;
struct CMD_GF_DairenCreate_Room_Sucess;
struct CMD_GF_C_UserGPS;
struct CMD_RECV_GF_UserExpression;

// One user the game server told us about. The record is writable: the scenes fill in the IP text,
// head URL and location they learn from elsewhere.
class IUserItem {
public:
    virtual ~IUserItem() = default;
    virtual std::string GetNickName() const = 0;  // GBK
    virtual uint32_t GetUserID() const = 0;
    virtual uint32_t GetGameID() const = 0;
    virtual uint32_t GetSpreaderID() const = 0;
    virtual uint16_t GetTableID() const = 0;
    virtual uint16_t GetChairID() const = 0;
    // Returned as a plain byte; compare it with kit::UserStatus, where for example 5 is US_PLAYING
    // and 4 is US_LOOKON.
    virtual uint8_t GetUserStatus() const = 0;
    virtual int64_t GetUserScore() const = 0;
    virtual uint16_t GetFaceID() const = 0;
    virtual uint8_t GetGender() const = 0;
    // Not const, unlike the getters, because the pointer gives write access to the record. Its
    // text fields are fixed arrays, such as 32 bytes for szIP, so write them with kit::copyText,
    // which cuts long text and keeps the final zero.
    virtual tagUserInfo* GetUserInfo() = 0;
};

class IServerItemSink {
public:
    virtual ~IServerItemSink() = default;
    virtual void onGRRequestFailure(int code, const char* text) { (void)code, (void)text; }
    // The body comes as untyped bytes with a size. Check the size before reading a record from it;
    // kit::readExact does so and refuses a mismatch.
    virtual void OnGRLogonSuccess(void* data, int size) { (void)data, (void)size; }
    virtual void OnGRLogonFailure(int code, const char* text) { (void)code, (void)text; }
    virtual void OnGRLogonFinish() {}
    virtual void OnGRUpdateNotify(uint8_t mustUpdate, const char* url) { (void)mustUpdate, (void)url; }
    virtual void OnGRConfigColumn() {}
    virtual void OnGRConfigServer() {}
    virtual void OnGRConfigProperty() {}
    virtual void OnGRConfigUserRight() {}
    virtual void OnGRConfigFinish() {}
    virtual void OnGRUserEnter(IUserItem* user) { (void)user; }
    virtual void OnGRUserUpdate(IUserItem* user) { (void)user; }
    virtual void OnGRUserDelete(IUserItem* user) { (void)user; }
    virtual void OnGFUserInvite(const char* text) { (void)text; }
    virtual void OnGFUserInviteFailure(const char* text) { (void)text; }
    virtual void OnGFServerClose(const char* text) { (void)text; }
    // This and StartGame default to false, unlike the bool callbacks of the string sink, so a
    // class that leaves them alone reports that nothing was created or started.
    virtual bool CreateKernel() { return false; }
    virtual bool StartGame() { return false; }
    virtual void HeartTick() {}
    // The table's scene message arrived: the game scene is entered and shows its state.
    virtual void OnGFSceneArrived() {}
    virtual void onEventTCPSocketError(int code) { (void)code; }
    virtual void onEventTCPSocketLink() {}
    virtual void onEventTCPSocketShutDown() {}
};

// Text lines for display, split by kind so that an implementation can show each differently. The
// defaults return true although they show nothing, so true from here doesn't prove that a line
// appeared.
class IStringMessageSink {
public:
    virtual ~IStringMessageSink() = default;
    virtual bool InsertUserEnter(const char* name) { (void)name; return true; }
    virtual bool InsertUserLeave(const char* name) { (void)name; return true; }
    virtual bool InsertUserOffLine(const char* name) { (void)name; return true; }
    virtual bool InsertNormalString(const char* text) { (void)text; return true; }
    virtual bool InsertSystemString(const char* text) { (void)text; return true; }
    // Takes a key rather than finished text, so an override has to look the wording up itself.
    virtual bool InsertSystemStringScript(const char* key) { (void)key; return true; }
    virtual bool InsertPromptString(const char* text, int kind) { (void)text, (void)kind; return true; }
    virtual bool InsertGladString(const char* text) { (void)text; return true; }
};

class IServerPrivateSink {
public:
    virtual ~IServerPrivateSink() = default;
    virtual void OnSocketSubPrivateInfo(CMD_GR_Private_Info* info) { (void)info; }
    virtual void OnSocketSubPrivateCreateSuceess(CMD_GR_Create_Private_Sucess* result) { (void)result; }
    // This record holds variable-length lists, so it cannot be copied from the body with memcpy.
    // kit::readPrivateRoomInfo fills it from a stream and refuses lists of more than 100 entries;
    // the room-end record below has the same limit.
    virtual void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info) { (void)info; }
    virtual void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info) { (void)info; }
    virtual void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info) { (void)info; }
    // Unlike its neighbours this passes raw bytes, so the override must check size itself.
    virtual void OnSocketSubPrivateNotice(void* data, int size) { (void)data, (void)size; }  // sub 411
    virtual void OnSocketSubPrivateAward(CMD_GF_CreateCount_Sucess* award) { (void)award; }
    virtual void OnSocketSubPrivateDaiRenSuceess(CMD_GF_DairenCreate_Room_Sucess* result) { (void)result; }
};

// The current game scene.
class IClientKernelSink {
public:
    virtual ~IClientKernelSink() = default;
    virtual bool SetupGameClient() { return true; }
    virtual void ResetGameClient() {}
    virtual void CloseGameClient() {}
    virtual bool OnGFTableMessage(const char* text) { (void)text; return true; }
    virtual bool OnGFMatchInfo(void* data, int size) { (void)data, (void)size; return true; }
    virtual bool OnGFMatchWaitTips(void* data, int size) { (void)data, (void)size; return true; }
    virtual bool OnGFMatchResult(void* data, int size) { (void)data, (void)size; return true; }
    virtual bool OnEventLookonMode(void* data, int size) { (void)data, (void)size; return true; }
    virtual bool OnEventSceneMessage(void* data, int size) { (void)data, (void)size; return true; }
    // sub selects the message, and the layout of data depends on it, so check size separately for
    // each sub value.
    virtual bool OnEventGameMessage(int sub, void* data, int size) { (void)sub, (void)data, (void)size; return true; }
    // The lookon flag lets an override tell watchers from seated players without inspecting the
    // user's status.
    virtual void OnEventUserEnter(IUserItem* user, bool lookon) { (void)user, (void)lookon; }
    virtual void OnEventUserLeave(IUserItem* user, bool lookon) { (void)user, (void)lookon; }
    virtual void OnEventUserScore(IUserItem* user, bool lookon) { (void)user, (void)lookon; }
    virtual void OnEventUserStatus(IUserItem* user, bool lookon) { (void)user, (void)lookon; }
    virtual void OnEventUserAttrib(IUserItem* user, bool lookon) { (void)user, (void)lookon; }
    virtual void OnEventCustomFace(IUserItem* user, bool lookon) { (void)user, (void)lookon; }
    // Passed by reference, so no null check is needed here, unlike the pointer callbacks.
    virtual void OnEventUserGps(const CMD_GF_C_UserGPS& gps) { (void)gps; }
    virtual void OnEventUserExpression(const CMD_RECV_GF_UserExpression& e) { (void)e; }
    virtual bool RevTalk(void* data, int size) { (void)data, (void)size; return true; }
    virtual void SendGpsData(const CMD_GF_C_UserGPS& gps) { (void)gps; }
    // This and the next two have the same signatures as in IServerPrivateSink. A class deriving
    // from both interfaces overrides both versions with one function, so it must expect calls
    // through either.
    virtual void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info) { (void)info; }
    virtual void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info) { (void)info; }
    virtual void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info) { (void)info; }
    virtual void LoadEmergencyAnnouncement() {}
    // BackKey and IsInGame default to false, so a scene that has to answer true must override
    // them.
    virtual bool BackKey() { return false; }
    virtual bool IsInGame() { return false; }
    virtual void EnterBackground() {}
    virtual void EnterForeground() {}
    virtual void NetworkDisconnectClearUI() {}
    // The stream is a non-const reference, so an override can change the caller's stream object.
    virtual bool StartRecord(datastream& stream) { (void)stream; return true; }
};
