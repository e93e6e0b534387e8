/*
 * Drives a game-server connection from connect to close and turns its packets into sink calls.
 * ConnectServer opens a link, onLinkConnected sends the logon, and the logon-finish record puts
 * the connection in service. From then on route() picks a handler by main code; the handler checks
 * the body, updates the stored users, tables or attributes, and then tells the sinks. The handlers
 * share users_, with me_ pointing at the own user's item, and the choice of kernel calls depends
 * on which table me_ sits at. Records that fit no case are handed to DroppedRecords.
 */
#include "kit/server/CServerItem.h"

#include "engine/services/Log.h"
#include "kit/net/DroppedRecords.h"
#include "kit/records/CMD_Frame.h"
#include "kit/records/CMD_Private.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/server/GV.h"
#include "kit/server/RecordIO.h"

#include <cstring>

namespace {

// Set by the constructor and cleared by the destructor, but only while it still points at the
// object being destroyed.
CServerItem* gCurrent = nullptr;

enum : uint16_t {
    MDM_HEART = 0,
    MDM_LOGON = 1,
    MDM_CONFIG = 2,
    MDM_USER = 3,
    MDM_STATUS = 4,
    MDM_PRIVATE = 10,
    MDM_FRAME = 100,
    MDM_GAME = 200,
    MDM_SYSTEM = 1000,
};

constexpr uint16_t kSubHeart = 1;
constexpr uint16_t kSubLogonUser = 1, kSubLogonSuccess = 100, kSubLogonFailure = 101, kSubLogonFinish = 102,
                   kSubUpdateNotify = 103;
constexpr uint16_t kSubConfigColumn = 100, kSubConfigServer = 101, kSubConfigProperty = 102,
                   kSubConfigUserRight = 103, kSubConfigFinish = 104;
constexpr uint16_t kSubSitDown = 1, kSubStandUp = 2, kSubUserEnter = 100, kSubUserScore = 101,
                   kSubUserStatus = 102, kSubUserLeave = 103, kSubRequestFailure = 104;
constexpr uint16_t kSubTableStatus = 100;
constexpr uint16_t kSubGameOption = 1, kSubUserReady = 2, kSubExpression = 11, kSubTalk = 12, kSubGps = 13,
                   kSubScene = 101;
constexpr uint16_t kSubPrivateInfo = 401, kSubCreateSuccess = 403, kSubRoomInfo = 405, kSubDismiss = 406,
                   kSubRoomEnd = 407, kSubPrivateNotice = 411, kSubAward = 413, kSubDaiRenSuccess = 415,
                   kSubClubCreate = 416, kSubPrivateFailure = 418;
constexpr uint16_t kSubSystemMessage = 1;

// Sinks that take a raw body want a non-const pointer. Nothing is copied, so they see the packet's
// own bytes.
void* bodyPtr(const uint8_t* data) { return const_cast<uint8_t*>(data); }

}  // namespace

// One user as last reported by the server. The map holds each item through a unique_ptr, so its
// address stays the same while other users come and go.
class CServerItem::UserItem : public IUserItem {
public:
    explicit UserItem(const tagUserInfo& i) : info(i) {}
    std::string GetNickName() const override { return kit::fieldText(info.szNickName); }
    uint32_t GetUserID() const override { return info.dwUserID; }
    uint32_t GetGameID() const override { return info.dwGameID; }
    uint32_t GetSpreaderID() const override { return info.dwSpreaderID; }
    uint16_t GetTableID() const override { return info.wTableID; }
    uint16_t GetChairID() const override { return info.wChairID; }
    uint8_t GetUserStatus() const override { return info.cbUserStatus; }
    int64_t GetUserScore() const override { return info.lScore; }
    uint16_t GetFaceID() const override { return info.wFaceID; }
    uint8_t GetGender() const override { return info.cbGender; }
    tagUserInfo* GetUserInfo() override { return &info; }

    tagUserInfo info;
    // False once the user has left or the link was reset. The item then stays in users_ with its
    // old data, but findPresent and GetTableUserItem skip it.
    bool present = true;
};

CServerItem::CServerItem() : link_(std::make_unique<kit::TcpLink>(this))
{
    gCurrent = this;
    kit::NetPoller::instance().add(this);
}

CServerItem::~CServerItem()
{
    // A newer connection may have taken the place: if A and then B are built and A is destroyed,
    // get() must go on returning B.
    if (gCurrent == this) gCurrent = nullptr;
    kit::NetPoller::instance().remove(this);
    // The link is handed to the poller instead of being destroyed here, since this destructor may
    // be running inside one of the link's callbacks.
    kit::NetPoller::instance().retire(std::move(link_));
}

CServerItem* CServerItem::get() { return gCurrent; }

// A pure function of status and event, so it can also be asked without moving anything. The first
// three events demand a certain starting status; the last four leave ok true and apply from
// anywhere. For example, LogonFinished in status 1 sets applies to false and returns 1, while in
// status 2 it returns 4.
CServerItem::ServiceStatus CServerItem::next(ServiceStatus from, ServiceEvent event, bool* applies)
{
    ServiceStatus to = from;
    bool ok = true;
    switch (event) {
    case ServiceEvent::Connect:
        ok = from == SERVICE_STATUS_UNKNOW || from == SERVICE_STATUS_NETWORK_DOWN;
        to = SERVICE_STATUS_LINKING;
        break;
    case ServiceEvent::LinkUp:
        ok = from == SERVICE_STATUS_LINKING;
        to = SERVICE_STATUS_LOGON;
        break;
    case ServiceEvent::LogonFinished:
        ok = from == SERVICE_STATUS_LOGON;
        to = SERVICE_STATUS_SERVICEING;
        break;
    case ServiceEvent::Intermit: to = SERVICE_STATUS_UNKNOW; break;
    case ServiceEvent::SocketError:
    case ServiceEvent::LinkLost:
    case ServiceEvent::GiveUp: to = SERVICE_STATUS_NETWORK_DOWN; break;
    }
    if (applies) *applies = ok;
    return ok ? to : from;
}

// The false result serves callers as a guard: onLinkConnected and the logon-finish record do
// nothing further when their event comes in the wrong status.
bool CServerItem::move(ServiceEvent event)
{
    bool applies = false;
    const ServiceStatus to = next(status_, event, &applies);
    if (!applies) {
        engine::log("CServerItem: event %d does not apply in status %d", static_cast<int>(event), status_);
        return false;
    }
    status_ = to;
    return true;
}

void CServerItem::MarkNetworkDown() { move(ServiceEvent::GiveUp); }

bool CServerItem::ConnectServer(const CGameServerItem* server)
{
    bool mayConnect = false;
    // Only a question to the table. The real move comes at the end, so a refused connect leaves
    // the status at 0 or 5 and another attempt is still allowed.
    next(status_, ServiceEvent::Connect, &mayConnect);
    if (!mayConnect) {
        engine::log("CServerItem::ConnectServer refused in status %d", status_);
        return false;
    }
    if (server == nullptr) return false;
    // A fresh link: this may run inside the old link's own callback (a reconnect after an error).
    kit::NetPoller::instance().retire(std::move(link_));
    link_ = std::make_unique<kit::TcpLink>(this);
    kit::NetPoller::instance().ensureHook();
    if (!link_->connect(server->szServerAddr, server->wServerPort, kit::NetPoller::now())) {
        engine::log("CServerItem::ConnectServer %s:%d refused: %s", server->szServerAddr.c_str(), server->wServerPort,
                    link_->lastError().c_str());
        return false;
    }
    // Done only after the connect was accepted. Items of the previous link become absent and me_
    // is null until the own user's enter record arrives.
    resetUsers();
    closeAnnounced_ = false;
    attribute_ = {};
    // The list entry supplies the kind id that the logon record needs. Table and chair counts stay
    // 0, and tables_ empty, until the server's configuration record fills them.
    attribute_.wKindID = server->wKindID;
    attribute_.wServerID = server->wServerID;
    attribute_.wServerType = server->wServerType;
    tables_.clear();
    move(ServiceEvent::Connect);
    return true;
}

// Breaks the link from this side and tells no sink; callers that need a notice send it themselves,
// as the logon failure does. The status ends at 0, from which ConnectServer is accepted again.
void CServerItem::IntermitConnect()
{
    link_->close();
    resetUsers();
    move(ServiceEvent::Intermit);
}

void CServerItem::OnSocketError(int code)
{
    link_->close();
    resetUsers();
    move(ServiceEvent::SocketError);
    // The sink is called last, when the status is already 5, so it may call ConnectServer from
    // inside this callback.
    if (itemSink_) itemSink_->onEventTCPSocketError(code);
}

// Marks items absent without erasing them, so pointers held outside stay valid. When the same user
// id enters again, userEnter fills the same item.
void CServerItem::resetUsers()
{
    for (auto& [id, u] : users_) u->present = false;
    me_ = nullptr;
}

void CServerItem::pollNet(double now)
{
    if (link_) link_->poll(now);
}

void CServerItem::onLinkConnected()
{
    if (!move(ServiceEvent::LinkUp)) return;
    if (itemSink_) itemSink_->onEventTCPSocketLink();
    const auto* user = CGlobalUserInfo::Instance()->GetGlobalUserData();
    CMD_GR_LogonUserID logon{};
    logon.dwUserID = user->dwUserID;
    // The password field of this record carries the session text, not the account's logon
    // password. The next line forces a terminator in case the source fills the whole field.
    std::memcpy(logon.szPassword, user->szDynamicPass, sizeof logon.szPassword);
    logon.szPassword[sizeof logon.szPassword - 1] = 0;
    logon.wKindID = attribute_.wKindID;
    logon.dwProcessVersion = GV::GetVersion();
    sendRecord(MDM_LOGON, kSubLogonUser, &logon, sizeof logon);
    std::memset(&logon, 0, sizeof logon);
}

void CServerItem::onLinkError(int code, const std::string& why)
{
    engine::log("CServerItem: link lost (%d: %s) in status %d", code, why.c_str(), status_);
    resetUsers();
    move(ServiceEvent::LinkLost);
    if (!itemSink_) return;
    if (code == kit::kLinkPeerClosed) {
        // The flag is taken and cleared before the sinks run, so it counts for one close only. If
        // a system message has already announced the close, OnGFServerClose is not called a second
        // time; otherwise it is called here with an empty text.
        bool announced = closeAnnounced_;
        closeAnnounced_ = false;
        itemSink_->onEventTCPSocketShutDown();
        if (!announced) itemSink_->OnGFServerClose("");
        return;
    }
    itemSink_->onEventTCPSocketError(code);
}

// The one place here that calls the link's send. It checks the link and not the service status,
// because the logon record has to go out before the connection is in service.
bool CServerItem::sendRecord(uint16_t main, uint16_t sub, const void* data, std::size_t size)
{
    if (!link_->connected()) {
        engine::log("CServerItem: send %d/%d refused: not linked", main, sub);
        return false;
    }
    return link_->send(main, sub, data, size);
}

int CServerItem::SendSocketData(uint16_t main, uint16_t sub, const void* data, int size)
{
    // A null pointer with size 0 is a valid record without a body; a null pointer with a size
    // above 0, or a negative size, returns 0 and sends nothing.
    if (size < 0 || (size > 0 && data == nullptr)) return 0;
    return sendRecord(main, sub, data, static_cast<std::size_t>(size)) ? 1 : 0;
}

bool CServerItem::PerformQuickSitDown()
{
    if (status_ != SERVICE_STATUS_SERVICEING || !me_) return false;
    // Both fields carry the invalid marker, so the request names no seat. Nothing changes locally:
    // the own item gets its table and chair only when a status record arrives.
    CMD_GR_UserSitDown s{kit::kInvalidTable, kit::kInvalidChair};
    return sendRecord(MDM_USER, kSubSitDown, &s, sizeof s);
}

bool CServerItem::PerformStandUpAction()
{
    if (!me_ || me_->info.wTableID == kit::kInvalidTable) return false;
    // The own item keeps its table and chair until the server confirms with a status record, so a
    // second call before that sends the request again.
    CMD_GR_UserStandUp s{me_->info.wTableID, me_->info.wChairID, 0};
    return sendRecord(MDM_USER, kSubStandUp, &s, sizeof s);
}

bool CServerItem::SendUserReady()
{
    if (!me_) return false;
    return sendRecord(MDM_FRAME, kSubUserReady, nullptr, 0);
}

bool CServerItem::SendGPSData(const CMD_GF_C_UserGPS& gps) { return sendRecord(MDM_FRAME, kSubGps, &gps, sizeof gps); }

IUserItem* CServerItem::GetMeUserItem() const { return me_; }

// Searches the present users at the own user's table, the own user included. Onlookers are
// skipped, so a chair number held only by an onlooker gives null.
IUserItem* CServerItem::GetTableUserItem(uint16_t chair) const
{
    if (!me_ || me_->info.wTableID == kit::kInvalidTable || chair == kit::kInvalidChair) return nullptr;
    for (auto& [id, u] : users_)
        if (u->present && u->info.wTableID == me_->info.wTableID && u->info.wChairID == chair &&
            u->info.cbUserStatus != kit::US_LOOKON)
            return u.get();
    return nullptr;
}

// Called when the game is ready to be set up. The option record goes out even if no kernel sink is
// set, but the result is then false.
bool CServerItem::OnGFGameReady()
{
    CMD_GF_GameOption option{};
    option.cbAllowLookon = 0;
    option.dwFrameVersion = GV::kFrameVersion;
    option.dwClientVersion = GV::GetVersion();
    sendRecord(MDM_FRAME, kSubGameOption, &option, sizeof option);
    if (!kernelSink_) return false;
    IClientKernelSink* kernel = kernelSink_;
    bool ok = kernel->SetupGameClient();
    // The users arrived before the scene existed: the scene seats the whole table from the own
    // user's enter.
    if (kernelSink_ == kernel && me_ && me_->info.wTableID != kit::kInvalidTable)
        kernel->OnEventUserEnter(me_, me_->info.cbUserStatus == kit::US_LOOKON);
    return ok;
}

void CServerItem::OnGFGameClose(int code)
{
    engine::log("CServerItem::OnGFGameClose %d", code);
    CGlobalUserInfo::Instance()->GetGlobalUserData()->dwInGameServerID = 0;
    IClientKernelSink* kernel = kernelSink_;
    // Cleared before the calls below, so a nested OnGFGameClose finds no kernel and does not close
    // it twice. Game records that arrive from here on are dropped until a new sink is set.
    kernelSink_ = nullptr;
    if (kernel) {
        kernel->CloseGameClient();
        kernel->ResetGameClient();
    }
}

bool CServerItem::OnGFBackKey() { return kernelSink_ ? kernelSink_->BackKey() : false; }

// --- routing -------------------------------------------------------------------------------------

void CServerItem::route(const kit::PacketView& p)
{
    // A packet without a body counts as size 0 whatever its size field says, so the handlers' size
    // checks see 0 and not a length with no bytes behind it.
    const std::size_t size = p.body ? p.size : 0;
    const uint8_t* data = p.body;
    switch (p.main) {
    case MDM_HEART:
        if (p.sub != kSubHeart) break;
        sendRecord(MDM_HEART, kSubHeart, nullptr, 0);
        if (itemSink_) itemSink_->HeartTick();
        return;
    case MDM_LOGON: onLogon(p.sub, data, size); return;
    case MDM_CONFIG: onConfig(p.sub, data, size); return;
    case MDM_USER: onUser(p.sub, data, size); return;
    case MDM_STATUS: onTableStatus(p.sub, data, size); return;
    case MDM_PRIVATE: onPrivate(p.sub, data, size); return;
    case MDM_FRAME:
        // Handled cases return, while break leads to the drop note at the end. An oversized game
        // record that arrives with no kernel sink is noted as "game record without a game".
        if (size > kit::kMaxBodySize) break;
        onFrame(p.sub, data, size);
        return;
    case MDM_GAME:
        if (size > kit::kMaxBodySize) break;
        if (!kernelSink_) break;
        kernelSink_->OnEventGameMessage(p.sub, bodyPtr(data), static_cast<int>(size));
        return;
    case MDM_SYSTEM: onSystemMessage(p.sub, data, size); return;
    default: break;
    }
    kit::DroppedRecords::note(p.main, p.sub, size, p.main == MDM_GAME && !kernelSink_ ? "game record without a game" : "unknown or too long");
}

void CServerItem::onLogon(uint16_t sub, const uint8_t* data, std::size_t size)
{
    switch (sub) {
    case kSubLogonSuccess:
        if (itemSink_) itemSink_->OnGRLogonSuccess(bodyPtr(data), static_cast<int>(size));
        return;
    case kSubLogonFailure: {
        if (size < 4) break;
        int32_t code = 0;
        std::memcpy(&code, data, 4);
        // The code and text are copied out before IntermitConnect closes the link the packet came
        // from. The sink then hears of the failure in status 0, where it may connect again.
        std::string text = kit::tailText(data, size, 4);
        IntermitConnect();
        if (itemSink_) itemSink_->OnGRLogonFailure(code, text.c_str());
        return;
    }
    case kSubLogonFinish:
        // Only the logon under way finishes; a second finish is no news.
        if (!move(ServiceEvent::LogonFinished)) break;
        if (itemSink_) itemSink_->OnGRLogonFinish();
        return;
    case kSubUpdateNotify: {
        if (size < 1) break;
        std::string url = kit::tailText(data, size, 1);
        if (itemSink_) itemSink_->OnGRUpdateNotify(data[0], url.c_str());
        return;
    }
    default: break;
    }
    kit::DroppedRecords::note(MDM_LOGON, sub, size, "unknown logon record or wrong size");
}

void CServerItem::onConfig(uint16_t sub, const uint8_t* data, std::size_t size)
{
    switch (sub) {
    case kSubConfigColumn:
        if (itemSink_) itemSink_->OnGRConfigColumn();
        return;
    case kSubConfigServer: {
        CMD_GR_ConfigServer c;
        if (!kit::readExact(data, size, c)) break;
        attribute_ = {c.wKindID, c.wServerID, c.wServerType, c.wTableCount, c.wChairCount};
        // Replaces the old table list with blank entries. With a table count of 60, onTableStatus
        // then accepts ids 0 to 59 and drops 60.
        tables_.assign(c.wTableCount, CMD_GR_TableStatus{});
        if (itemSink_) itemSink_->OnGRConfigServer();
        return;
    }
    case kSubConfigProperty:
        if (itemSink_) itemSink_->OnGRConfigProperty();
        return;
    case kSubConfigUserRight:
        if (!kit::readExact(data, size, userRight_)) break;
        if (itemSink_) itemSink_->OnGRConfigUserRight();
        return;
    case kSubConfigFinish:
        if (itemSink_) itemSink_->OnGRConfigFinish();
        return;
    default: break;
    }
    kit::DroppedRecords::note(MDM_CONFIG, sub, size, "unknown configuration record or wrong size");
}

void CServerItem::onUser(uint16_t sub, const uint8_t* data, std::size_t size)
{
    switch (sub) {
    case kSubUserEnter: {
        tagUserInfo info;
        if (!kit::readExact(data, size, info)) break;
        userEnter(info);
        return;
    }
    case kSubUserScore: {
        CMD_GR_UserScore s;
        if (!kit::readExact(data, size, s)) break;
        UserItem* u = findPresent(s.dwUserID);
        // A score for an absent user is dropped. Otherwise the item is updated before either sink
        // is told, and the kernel hears only about users at the own table.
        if (!u) break;
        u->info.lScore = s.lScore;
        if (itemSink_) itemSink_->OnGRUserUpdate(u);
        if (kernelSink_ && atMyTable(u)) kernelSink_->OnEventUserScore(u, false);
        return;
    }
    case kSubUserStatus: {
        CMD_GR_UserStatus s;
        if (!kit::readExact(data, size, s)) break;
        userStatus(s);
        return;
    }
    case kSubUserLeave: {
        uint32_t id = 0;
        if (!kit::readExact(data, size, id)) break;
        userLeave(id);
        return;
    }
    case kSubRequestFailure: {
        if (size < 4) break;
        int32_t code = 0;
        std::memcpy(&code, data, 4);
        std::string text = kit::tailText(data, size, 4);
        if (itemSink_) itemSink_->onGRRequestFailure(code, text.c_str());
        return;
    }
    default: break;
    }
    kit::DroppedRecords::note(MDM_USER, sub, size, "unknown user record, wrong size or absent user");
}

CServerItem::UserItem* CServerItem::findPresent(uint32_t userId) const
{
    auto it = users_.find(userId);
    return it != users_.end() && it->second->present ? it->second.get() : nullptr;
}

// The check for the invalid table matters: without it, two users who both sit nowhere would
// compare equal and count as sharing a table.
bool CServerItem::atMyTable(const UserItem* u) const
{
    return me_ && u && me_->info.wTableID != kit::kInvalidTable && u->info.wTableID == me_->info.wTableID;
}

void CServerItem::userEnter(const tagUserInfo& info)
{
    auto& slot = users_[info.dwUserID];
    if (!slot) {
        // The lookup above has already inserted the empty slot, so the size includes the newcomer.
        // With 4095 items stored the next user makes 4096 and is kept; one more makes 4097 and is
        // erased again. Absent users count too.
        if (users_.size() > kMaxUsers) {
            users_.erase(info.dwUserID);
            engine::log("CServerItem: more than %zu users, user %u ignored", kMaxUsers, info.dwUserID);
            return;
        }
        slot = std::make_unique<UserItem>(info);
    } else {
        // Overwritten in place, not replaced, so pointers to the item from before a reconnect now
        // show the new data.
        slot->info = info;
        slot->present = true;
    }
    UserItem* u = slot.get();
    // Must come before the sink calls: atMyTable depends on me_, and the sinks may ask for the own
    // user.
    if (info.dwUserID == CGlobalUserInfo::Instance()->GetGlobalUserData()->dwUserID) me_ = u;
    if (itemSink_) itemSink_->OnGRUserEnter(u);
    if (kernelSink_ && atMyTable(u)) kernelSink_->OnEventUserEnter(u, u->info.cbUserStatus == kit::US_LOOKON);
}

void CServerItem::userStatus(const CMD_GR_UserStatus& s)
{
    UserItem* u = findPresent(s.dwUserID);
    if (!u) {
        engine::log("CServerItem: status of unknown user %u ignored", s.dwUserID);
        return;
    }
    // Both values must be taken before the fields are overwritten, because the calls below are
    // chosen by comparing the old seat with the new one.
    const bool wasAtMyTable = atMyTable(u);
    const uint16_t oldTable = u->info.wTableID;
    u->info.wTableID = s.wTableID;
    u->info.wChairID = s.wChairID;
    u->info.cbUserStatus = s.cbUserStatus;
    if (itemSink_) itemSink_->OnGRUserUpdate(u);

    if (u == me_) {
        const bool seatedNow = oldTable == kit::kInvalidTable && s.wTableID != kit::kInvalidTable;
        // No enter is reported on this path. Once the kernel exists and the game is ready,
        // OnGFGameReady reports the own user's enter.
        if (seatedNow && !kernelSink_) {
            if (itemSink_) itemSink_->CreateKernel();
            return;
        }
        if (!kernelSink_) return;
        if (seatedNow)
            kernelSink_->OnEventUserEnter(u, false);
        else if (s.wTableID == kit::kInvalidTable)
            kernelSink_->OnEventUserLeave(u, false);
        else
            kernelSink_->OnEventUserStatus(u, false);
        return;
    }
    if (!kernelSink_) return;
    // The own table is the measure. If it is 7, a user going from 7 to 9 is a leave, from 9 to 7
    // an enter, and staying at 7 a status change; from 9 to 4 the kernel hears nothing.
    const bool nowAtMyTable = atMyTable(u);
    const bool lookon = s.cbUserStatus == kit::US_LOOKON;
    if (wasAtMyTable && !nowAtMyTable)
        kernelSink_->OnEventUserLeave(u, lookon);
    else if (!wasAtMyTable && nowAtMyTable)
        kernelSink_->OnEventUserEnter(u, lookon);
    else if (nowAtMyTable)
        kernelSink_->OnEventUserStatus(u, lookon);
}

void CServerItem::userLeave(uint32_t userId)
{
    UserItem* u = findPresent(userId);
    if (!u) return;
    if (itemSink_) itemSink_->OnGRUserDelete(u);
    if (kernelSink_ && atMyTable(u)) kernelSink_->OnEventUserLeave(u, u->info.cbUserStatus == kit::US_LOOKON);
    // Only now, after the sinks: during their calls the user can still be found, and me_ must
    // still be set for atMyTable to recognise the own user's leave.
    u->present = false;
    if (u == me_) me_ = nullptr;
}

void CServerItem::onTableStatus(uint16_t sub, const uint8_t* data, std::size_t size)
{
    CMD_GR_TableStatus t;
    // The order of the tests counts, since the table id is meaningful only after the read
    // succeeded. Before the server configuration arrives the list is empty and every id is
    // refused.
    if (sub != kSubTableStatus || !kit::readExact(data, size, t) || t.wTableID >= tables_.size()) {
        kit::DroppedRecords::note(MDM_STATUS, sub, size, "unknown table-status record, wrong size or no such table");
        return;
    }
    tables_[t.wTableID] = t;
}

void CServerItem::onPrivate(uint16_t sub, const uint8_t* data, std::size_t size)
{
    switch (sub) {
    case kSubPrivateInfo: {
        CMD_GR_Private_Info info;
        if (!kit::readExact(data, size, info)) break;
        if (privateSink_) privateSink_->OnSocketSubPrivateInfo(&info);
        return;
    }
    case kSubCreateSuccess: {
        CMD_GR_Create_Private_Sucess r;
        if (!kit::readExact(data, size, r)) break;
        if (privateSink_) privateSink_->OnSocketSubPrivateCreateSuceess(&r);
        return;
    }
    case kSubRoomInfo: {
        CMD_GF_Private_Room_Info info;
        if (!kit::readPrivateRoomInfo(data, size, info)) break;
        if (privateSink_) privateSink_->OnSocketSubPrivateRoomInfo(&info);
        // The private sink may have closed the game; read the kernel sink only now.
        if (kernelSink_) kernelSink_->OnSocketSubPrivateRoomInfo(&info);
        return;
    }
    case kSubDismiss: {
        CMD_GF_Private_Dismiss_Info info;
        if (!kit::readExact(data, size, info)) break;
        // A body of the right size can still claim more votes than the record has room for, so
        // both counts are checked before a sink sees them. A count equal to its limit passes.
        if (info.dwAgreeCount > info.kMaxAgree || info.dwRefuseCount > info.kMaxRefuse) break;
        if (privateSink_) privateSink_->OnSocketSubPrivateDismissInfo(&info);
        if (kernelSink_) kernelSink_->OnSocketSubPrivateDismissInfo(&info);
        return;
    }
    case kSubRoomEnd: {
        CMD_GF_Private_End_Info info;
        if (!kit::readPrivateEndInfo(data, size, info)) break;
        if (privateSink_) privateSink_->OnSocketSubPrivateEnd(&info);
        if (kernelSink_) kernelSink_->OnSocketSubPrivateEnd(&info);
        return;
    }
    case kSubPrivateNotice:
        if (privateSink_) privateSink_->OnSocketSubPrivateNotice(bodyPtr(data), static_cast<int>(size));
        return;
    case kSubAward: {
        CMD_GF_CreateCount_Sucess a;
        if (!kit::readExact(data, size, a)) break;
        if (privateSink_) privateSink_->OnSocketSubPrivateAward(&a);
        return;
    }
    case kSubDaiRenSuccess: {
        CMD_GF_DairenCreate_Room_Sucess r;
        if (!kit::readExact(data, size, r)) break;
        if (privateSink_) privateSink_->OnSocketSubPrivateDaiRenSuceess(&r);
        return;
    }
    case kSubClubCreate:  // from the server: a failed create, as 418
    case kSubPrivateFailure: {
        uint16_t type = 0;
        std::string text;
        // The type is read but not used: the text goes out as a system string whatever flags it
        // carries, unlike in onSystemMessage.
        if (!kit::readSystemMessage(data, size, type, text)) break;
        if (stringSink_) stringSink_->InsertSystemString(text.c_str());
        return;
    }
    default: break;
    }
    kit::DroppedRecords::note(MDM_PRIVATE, sub, size, "unknown private-room record or wrong size");
}

void CServerItem::onFrame(uint16_t sub, const uint8_t* data, std::size_t size)
{
    // Handled before the kernel check, so the request is answered even while no game is set.
    if (sub == kSubUserReady) {
        // The server asks again: answer while the own user has not got past sitting.
        if (me_ && me_->info.cbUserStatus <= kit::US_SIT) SendUserReady();
        return;
    }
    if (!kernelSink_) {
        kit::DroppedRecords::note(MDM_FRAME, sub, size, "frame record without a game");
        return;
    }
    switch (sub) {
    case kSubExpression: {
        CMD_RECV_GF_UserExpression e;
        if (!kit::readExact(data, size, e)) break;
        kernelSink_->OnEventUserExpression(e);
        return;
    }
    case kSubTalk:
        // The scenes read the body as a whole talk record: a shorter one would be read past its end.
        if (size != sizeof(CMD_GR_C_TableTalk)) break;
        kernelSink_->RevTalk(bodyPtr(data), static_cast<int>(size));
        return;
    case kSubGps: {
        CMD_GF_C_UserGPS g;
        if (!kit::readExact(data, size, g)) break;
        kernelSink_->OnEventUserGps(g);
        return;
    }
    case kSubScene:
        if (itemSink_) itemSink_->OnGFSceneArrived();
        kernelSink_->OnEventSceneMessage(bodyPtr(data), static_cast<int>(size));
        return;
    default: break;
    }
    kit::DroppedRecords::note(MDM_FRAME, sub, size, "unknown frame record or wrong size");
}

void CServerItem::onSystemMessage(uint16_t sub, const uint8_t* data, std::size_t size)
{
    uint16_t type = 0;
    std::string text;
    if (sub != kSubSystemMessage || !kit::readSystemMessage(data, size, type, text)) {
        kit::DroppedRecords::note(MDM_SYSTEM, sub, size, "unknown system record or wrong size");
        return;
    }
    if (stringSink_) {
        // The type is a set of flags, so one message may go to several outputs: with both the
        // normal and the prompt flag set, the text is inserted twice.
        if (type & kit::SMT_NORMAL) stringSink_->InsertNormalString(text.c_str());
        if (type & kit::SMT_SYSTEM) stringSink_->InsertSystemString(text.c_str());
        if (type & kit::SMT_PROMPT) stringSink_->InsertPromptString(text.c_str(), 0);
    }
    if (type & kit::SMT_CLOSE_LINK) {
        // Remembered for onLinkError, which then skips its own close notice when the peer closes.
        // The link is not closed here.
        closeAnnounced_ = true;
        if (itemSink_) itemSink_->OnGFServerClose(text.c_str());
    }
}
