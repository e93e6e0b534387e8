#include "Main/ClientWiring.h"

#include <charconv>

#include "Main/QXLogScence.h"
#include "Main/QXScenceManager.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"
#include "framework/account/UserInfo.h"
#include "framework/device/Native.h"
#include "framework/game/QXGameManager.h"
#include "framework/missions/LoginServerSetting.h"
#include "framework/missions/MissionHooks.h"
#include "framework/scene/GameBase.h"
#include "framework/screen/NoticeMsg.h"
#include "framework/wechat/MissionGaode.h"
#include "framework/wechat/MissionWeiXin.h"
#include "games/mahjong/sound/QXMJSoundFun.h"
#include "kit/server/CCallMission.h"
#include "kit/server/LoginServerAddress.h"
#include "hall/QXHomeScence.h"
#include "hall/QXJoinRoom.h"
#include "hall/HallSound.h"
#include "hall/QXPrivateScenceQX.h"

#include <memory>

namespace ClientWiring {

void install()
{
    // The login host and port are deployment settings; the host writes them from --login-host and
    // --login-port. A host written "HOST:PORT" names its port too (--login-port wins); a port that is
    // no number 1..65535 is refused with a log line. The requests read both when they connect, so
    // their order against the screens does not matter.
    auto& settings = engine::SettingsStore::instance();
    std::string host = settings.getString(engine::Runtime::kLoginHostKey, "");
    int port = 0;
    if (const size_t colon = host.rfind(':'); colon != std::string::npos && host.find(':') == colon) {
        const std::string digits = host.substr(colon + 1);
        unsigned long n = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec == std::errc() && end == digits.data() + digits.size() && n >= 1 && n <= 65535)
            port = int(n);
        else
            engine::log("login host %s: the port is not a number from 1 to 65535", host.c_str());
        host.resize(colon);
    }
    if (const int set = settings.getInt(engine::Runtime::kLoginPortKey, 0); set >= 1 && set <= 65535) port = set;
    if (host.empty()) host = missions::LoginServerHost();
    if (port < 1 || port > 65535) port = missions::LoginServerPort();
    missions::SetLoginServer(host, static_cast<uint16_t>(port));
    kit::setLoginReplySeconds(settings.getFloat(kLoginReplySecondsKey, static_cast<float>(kit::kDefaultReplySeconds)));

    missions::SetTopMessageHook([](const std::string& text) { QX::NoticeMsg::Instance()->ShowTopMsg(text); });
    // A login-server request that found no server, or no reply in time, frees the screen and says so.
    CCallMission::setFailureHook([](const std::string&, int) {
        if (auto* m = QXScenceManager::Instance()) m->hideLoadingView();
        QX::NoticeMsg::Instance()->ShowTopMsgByScript("NetError");
    });

    GameBaseHooks table;
    table.addLog = [](const std::string& line) { QXLogScence::Instance()->AddLog(line); };
    table.isNetworkUp = [](bool showTip) {
        auto* m = QXScenceManager::Instance();
        return m ? m->isNetWorkVisible(showTip) : true;
    };
    table.playTableMusic = [] { QXMJSoundFun::playInGame(); };
    hall::setHallMusicPlayer([] { QXMJSoundFun::playGameBgMusic(); });
    table.refreshGame = [] {
        if (QX::QXGameManager::hasInstance()) QX::QXGameManager::Instance()->GameManagerOnEventTimeOut();
    };
    GameBase::setHooks(std::move(table));

    // The phone's answers (here the desktop bridge's) reach the WeChat and location requests.
    QX::Native::install();
    auto& native = QX::Native::handlers();
    native.location = [](const std::string& json) { MissionGaode::Instance()->GetGaodeLocation(json); };
    native.wxShare = [] { MissionWeiXin::Instance()->WxShareCallBack(); };
    native.roomId = [](int room) { MissionWeiXin::Instance()->SetUserDefualtRoomID(room); };
    native.payResult = [](int result) { MissionWeiXin::Instance()->WXPayCallBack(result); };
    native.accessToken = [](const std::string& text) { MissionWeiXin::Instance()->Req_Access_token(text); };
    native.failToken = [](const std::string& text) { MissionWeiXin::Instance()->Req_Fail_token(text); };
    native.xlshare = [](const std::string& text) { MissionWeiXin::Instance()->Req_XlshareResult(text); };


    UserInfoHooks account;
    // A game server still holding the player: back in as a rejoin of that room.
    account.rejoinGameServer = [](int serverId) {
        auto* room = QXPrivateScenceQX::Instance();
        room->setInRoomType(QX::QXPrivateScenceBase::Type_Join);
        room->goInPrivateRoom(serverId);
    };
    account.showCreateOrJoin = [] { QXPrivateScenceQX::Instance()->showCreateJoinView(); };
    account.isJoinChecking = [] { return QXJoinRoom::hasInstance() && QXJoinRoom::Instance()->getisJoinChecking(); };
    account.refreshHomeButtons = [] {
        if (QXHomeScence::hasInstance()) QXHomeScence::Instance()->setBtnState();
    };
    account.hideLoading = [] {
        if (auto* m = QXScenceManager::Instance()) m->hideLoadingView();
    };
    UserInfo::setHooks(std::move(account));
}

void uninstall()
{
    hall::setHallMusicPlayer({});
    QX::Native::handlers() = {};
    missions::SetTopMessageHook({});
    CCallMission::setFailureHook({});
    GameBase::setHooks({});
    UserInfo::setHooks({});
}

}  // namespace ClientWiring
