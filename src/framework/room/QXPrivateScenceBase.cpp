/*
 * Carries a private-room request across the connection to a game server. The entry calls store a
 * record and a link action and ask the game manager to connect; when the private info arrives,
 * OnSocketSubPrivateInfo() turns the stored action into the packet to send. The room information
 * that follows is kept in roomInfo_, where the rejoin and dismiss paths read it, and goes on to a
 * screen sink when the action was a look-up or a list request. The action therefore has to be set
 * before the connection is made.
 */
#include "framework/room/QXPrivateScenceBase.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/services/Log.h"
#include "framework/account/UserInfo.h"
#include "framework/game/GameScreens.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/server/CServerItem.h"
#include "kit/util/ScriptData.h"

namespace QX {

namespace {
GameScreens& screens() { return GameScreens::get(); }
constexpr uint16_t kSubCreate = 402, kSubJoin = 404, kSubDismiss = 406, kSubLook = 409, kSubForOthers = 414,
                   kSubClubCreate = 416;
}  // namespace

QXPrivateScenceBase::QXPrivateScenceBase()
{
    s_instance = this;
    if (GameManagerBase* gm = GameManagerBase::get()) {
        gm->connection()->setServerPrivateSink(this);
        gm->setPrivateRoomLink(this);
    } else {
        engine::log("QXPrivateScenceBase: no game manager yet, the private-room records will not arrive");
    }
}

QXPrivateScenceBase::~QXPrivateScenceBase()
{
    if (GameManagerBase* gm = GameManagerBase::get()) {
        gm->connection()->setServerPrivateSink(nullptr);
        gm->setPrivateRoomLink(nullptr);
    }
    // A newer object may have taken over s_instance; its pointer must survive the end of this one.
    if (s_instance == this) s_instance = nullptr;
}

// --- requests ---------------------------------------------------------------------------------

CServerItem* QXPrivateScenceBase::connectByKind(int kindId)
{
    GameManagerBase* gm = GameManagerBase::get();
    // The manager takes a 16-bit kind. Without the range check 65562 would be cut to 26 and
    // connect to a different game.
    if (!gm || kindId < 0 || kindId > 0xFFFF) return nullptr;
    return gm->connectGameServerByKindID(static_cast<uint16_t>(kindId), kPrivateServerType);
}

CServerItem* QXPrivateScenceBase::ConnectAndCreatePrivateByKindID(int kindId, const CMD_GR_Create_Private& create)
{
    // Record and action are in place before connecting, because the answer to the private info is
    // built from them.
    pendingCreate_ = create;
    setInRoomType(Type_Create);
    return connectByKind(kindId);
}

CServerItem* QXPrivateScenceBase::ConnectAndCreateDaiRenGVByKindID(int kindId, const CMD_GR_Create_Private& create)
{
    // Only the first 10 bytes of the create record are kept; they are the whole body of the 414
    // request.
    std::memcpy(pendingForOthers_, &create, sizeof pendingForOthers_);
    setInRoomType(Type_CreateForOthers);
    return connectByKind(kindId);
}

CServerItem* QXPrivateScenceBase::ConnectAndCreateClubByKindID(int kindId, const CMD_GR_Club_CreateRoom& create)
{
    pendingClub_ = create;
    setInRoomType(Type_ClubCreate);
    return connectByKind(kindId);
}

// Sets no link action itself. The caller chooses one with setInRoomType() first, otherwise the
// private info is answered by whatever action was left over.
void QXPrivateScenceBase::goInPrivateRoom(int serverId)
{
    if (!screens().isNetWorkVisible(true)) return;
    GameManagerBase* gm = GameManagerBase::get();
    if (!gm || !gm->connectGameServerByServerID(serverId)) {
        screens().topMessageScript("JoinRoomNumError");
        screens().hideLoadingView();
    }
}

void QXPrivateScenceBase::setInRoomType(Type_LinkAction action)
{
    linkAction_ = action;
    // A fresh request drops the number left by a reconnect, which would otherwise win over the
    // join number in the Type_Join answer.
    rejoinRoomNum_ = 0;
}

void QXPrivateScenceBase::PrepareRejoin()
{
    linkAction_ = Type_Join;
    // The creator never typed a number: the join panel's is empty or from an older room.
    rejoinRoomNum_ = roomInfo_.dwRoomNum;
}

void QXPrivateScenceBase::send(uint16_t sub, const void* data, int size)
{
    GameManagerBase* gm = GameManagerBase::get();
    if (!gm || !gm->connection()->SendSocketData(records::kMainPrivate, sub, data, size))
        engine::log("QXPrivateScenceBase: send 10/%d failed", sub);
}

void QXPrivateScenceBase::sendJoin(uint16_t sub, uint32_t room, uint32_t second)
{
    auto bytes = records::EncodeJoin(room, second);
    send(sub, bytes.data(), static_cast<int>(bytes.size()));
}

void QXPrivateScenceBase::sendDismiss(uint8_t request, uint8_t agree)
{
    auto bytes = records::EncodeDismiss(request, agree);
    send(kSubDismiss, bytes.data(), static_cast<int>(bytes.size()));
}

void QXPrivateScenceBase::closeGame()
{
    if (GameManagerBase* gm = GameManagerBase::get()) gm->closeClinet();
}

// The remembered server id lives in two places; both are cleared together so that they cannot
// disagree after a mere look at a room.
void QXPrivateScenceBase::forgetInGameServer()
{
    UserInfo::Instance()->setPrivateInGameServerID(0);
    CGlobalUserInfo::Instance()->GetGlobalUserData()->dwInGameServerID = 0;
}

// --- the server's records ---------------------------------------------------------------------

void QXPrivateScenceBase::OnSocketSubPrivateInfo(CMD_GR_Private_Info* info)
{
    if (!info) return;
    privateInfo_ = *info;
    switch (linkAction_) {
    case Type_None:
        engine::log("QXPrivateScenceBase::OnSocketSubPrivateInfo no pending request");
        return;
    case Type_Create: {
        auto bytes = records::EncodeCreatePrivate(pendingCreate_);
        // The body is encoded before the pending record is wiped. With the action moved on to
        // Type_Join, a second private info joins instead of creating another room.
        linkAction_ = Type_Join;
        pendingCreate_ = CMD_GR_Create_Private{};
        send(kSubCreate, bytes.data(), static_cast<int>(bytes.size()));
        return;
    }
    case Type_Join:
        // After a reconnect to room 123456 with 654321 still in the join panel, 123456 is sent. A
        // rejoin number of 0 means there is none, and the panel's number goes out.
        sendJoin(kSubJoin, rejoinRoomNum_ ? rejoinRoomNum_ : joinRoomNum_, 0);
        return;
    case Type_ClubJoin:
        sendJoin(kSubJoin, static_cast<uint32_t>(clubRoomId_), static_cast<uint32_t>(clubId_));
        return;
    case Type_Lookup:
        // For these kinds the action stays Type_Lookup, so the room information that comes back
        // reaches roomSink_ and the link is closed. The other kinds join at once; under Type_Join
        // the room information is only stored and the link stays open.
        if (privateInfo_.wKindID == 26 || privateInfo_.wKindID == 27) {
            sendJoin(kSubLook, joinRoomNum_, 0);
            forgetInGameServer();
            screens().hideLoadingView();
        } else {
            linkAction_ = Type_Join;
            sendJoin(kSubJoin, joinRoomNum_, 0);
        }
        return;
    case Type_CreateForOthers: {
        uint8_t bytes[sizeof pendingForOthers_];
        std::memcpy(bytes, pendingForOthers_, sizeof bytes);
        std::memset(pendingForOthers_, 0, sizeof pendingForOthers_);
        send(kSubForOthers, bytes, static_cast<int>(sizeof bytes));
        return;
    }
    case Type_ListEnter:
    case Type_ListShare:
        sendJoin(kSubLook, joinRoomNum_, 0);
        forgetInGameServer();
        screens().hideLoadingView();
        return;
    case Type_ClubCreate: {
        auto bytes = records::EncodeClubCreate(pendingClub_);
        linkAction_ = Type_Join;
        pendingClub_ = CMD_GR_Club_CreateRoom{};
        send(kSubClubCreate, bytes.data(), static_cast<int>(bytes.size()));
        return;
    }
    }
}

void QXPrivateScenceBase::OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info)
{
    if (!info) return;
    // The sinks get a pointer to this member, so what they see through it changes with the next
    // room information.
    roomInfo_ = *info;
    if (roomSink_ && linkAction_ == Type_Lookup) {
        // Closed before the sink is told: in the other order a connection opened by the sink would
        // be closed right after.
        closeGame();
        roomSink_->PrivateRoomInfo(&roomInfo_);
    }
    if (homeSink_) {
        if (linkAction_ == Type_ListEnter) {
            closeGame();
            homeSink_->PrivateRoomInfo(&roomInfo_);
        } else if (linkAction_ == Type_ListShare) {
            closeGame();
            homeSink_->PrivateWeixinRoominfo(&roomInfo_);
        }
    }
}

void QXPrivateScenceBase::OnSocketSubPrivateCreateSuceess(CMD_GR_Create_Private_Sucess* result)
{
    engine::log("OnSocketSubPrivateCreateSuceess");
    // Both fields have to be 0 for the message to appear; a room number or a paid amount alone
    // suppresses it.
    if (result && result->dwRoomNum == 0 && result->dwPaid == 0) screens().FangkaDeficiency();
}

void QXPrivateScenceBase::OnSocketSubPrivateDaiRenSuceess(CMD_GF_DairenCreate_Room_Sucess* result)
{
    // The loading view is hidden in any case, while closing the link and showing the tip need both
    // a room sink and a result.
    screens().hideLoadingView();
    if (!roomSink_ || !result) return;
    closeGame();
    screens().tip(utility::getScriptReplaceValueStr("CreateDaiRenKFRoomInfo", std::to_string(result->dwRoomNum), "", ""),
                  3);
}

void QXPrivateScenceBase::OnSocketSubPrivateAward(CMD_GF_CreateCount_Sucess* award)
{
    if (!award) return;
    std::string text = utility::getScriptReplaceValue<uint32_t>("CreateRoomAward", award->dwAwardCount);
    screens().messageBox(utility::getScriptString("GameName"), text);
}

void QXPrivateScenceBase::OnSocketSubPrivateEnd(CMD_GF_Private_End_Info*)
{
    engine::log("OnSocketSubPrivateEnd");
    screens().setPlayerState(1);
}

// Cuts the counts in the record passed in, not in a copy, so a reader of the same record gets the
// limited values only after this call.
void QXPrivateScenceBase::OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info)
{
    engine::log("OnSocketSubPrivateDismissInfo");
    if (!info) return;
    // The counts index the chair arrays wherever the vote is shown.
    info->dwAgreeCount = std::min(info->dwAgreeCount, CMD_GF_Private_Dismiss_Info::kMaxAgree);
    info->dwRefuseCount = std::min(info->dwRefuseCount, CMD_GF_Private_Dismiss_Info::kMaxRefuse);
}

// --- dismiss ----------------------------------------------------------------------------------

void QXPrivateScenceBase::Button_DismissPrivate(engine::Ref*, WidgetUserInfo*)
{
    if (!screens().isNetWorkVisible(true)) return;
    screens().hideSettings();
    screens().playButtonSound();
    // With a play count other than 0 the request goes out at once. At 0 the player is asked first
    // and the packet leaves from the confirm callback, which holds a bare this, so the object has
    // to outlive the question.
    if (roomInfo_.dwPlayCout != 0) {
        sendDismiss(1, 1);
        return;
    }
    screens().confirm(utility::getScriptString("PrivateTxt0"), [this] { sendDismiss(1, 1); });
}

void QXPrivateScenceBase::Button_SureeDismissPrivate(engine::Ref*, WidgetUserInfo*) { sendDismiss(0, 1); }
void QXPrivateScenceBase::Button_DismissPrivateNot(engine::Ref*, WidgetUserInfo*) { sendDismiss(0, 0); }
// The argument becomes the request byte: 1 sends the same {1, 1} as asking for the dismissal, 0
// the same {0, 1} as agreeing to it.
void QXPrivateScenceBase::sendJieSuan(int agree) { sendDismiss(static_cast<uint8_t>(agree), 1); }

}  // namespace QX
