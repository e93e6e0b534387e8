/*
 * Takes the player from a sign-in button, or a kept WeChat token, to the hall. Both kinds of
 * sign-in meet in logon, which stores the profile and password and sends the request; the mission
 * callbacks do the rest. Success keeps the credentials, completion shows the hall and asks for the
 * server list, and the finished list leads to the question about a running game. A refusal can
 * send a registration built from the same stored profile, so those fields must be set before the
 * request goes out.
 */
#include "hall/QXLogonScence.h"

#include "device/ProtectedStore.h"
#include "engine/core/Engine.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "framework/account/UserInfo.h"
#include "framework/device/JniFun.h"
#include "framework/device/YvVoiceManager.h"
#include "framework/game/GameScreens.h"
#include "framework/log/QXLog.h"
#include "framework/missions/LoginServerSetting.h"
#include "framework/screen/NoticeMsg.h"
#include "framework/wechat/MissionGaode.h"
#include "hall/GuestIdentity.h"
#include "hall/HallSound.h"
#include "hall/QXLeaf.h"
#include "hall/LogonRecords.h"
#include "hall/QXUpdateVersions.h"
#include "kit/sound/SoundFun.h"
#include "kit/util/GbkText.h"
#include "kit/util/ScriptData.h"

using engine::SceneLookups;
using engine::ui::Button;
using engine::ui::CheckBox;

namespace {

std::function<int64_t()>& clockFn()
{
    static std::function<int64_t()> fn;
    return fn;
}

// Whole seconds of the engine's wall clock, as the list throttle counts them.
int64_t now()
{
    // A replaced clock wins; setting an empty function brings back the engine's clock, and without
    // an engine the time is 0.
    if (clockFn()) return clockFn()();
    auto* e = engine::Engine::instance();
    return e ? static_cast<int64_t>(e->clock().wallSeconds()) : 0;
}

QX::GameScreens& screens() { return QX::GameScreens::get(); }

void showLoading(const std::string& key, float seconds, std::function<void()> timeOut = {})
{
    screens().showLoadingView(key, seconds, std::move(timeOut));
}

void hideLoading() { screens().hideLoadingView(); }

void topMessage(const std::string& key) { QX::NoticeMsg::Instance()->ShowTopMsgByScript(key); }

void bind(engine::Node* root, const char* name, std::function<void()> fn)
{
    // A button absent from the scene is skipped, so a layout may leave one out.
    if (auto* b = SceneLookups::descendant<Button>(root, name)) b->addClickEventListener([fn](engine::Ref*) { fn(); });
}

}  // namespace

void QXLogonScence::setClock(std::function<int64_t()> clock) { clockFn() = std::move(clock); }

QXLogonScence::QXLogonScence()
    : QX::ScenePanel(kSceneFile, false),
      login_(std::make_unique<CGPLoginMission>()),
      inGame_(std::make_unique<CGUserInGameServerInfo>(missions::LoginServerHost(), missions::LoginServerPort()))
{
    inGame_->followLoginSetting();
    setName("QXLogonScence");
    login_->setMissionSink(this);
    inGame_->setMissionSink(this);

    addChild(QXLeaf::create().get(), 0);
    engine::Node* root = sceneRoot();
    xieYi_ = SceneLookups::descendant(root, "XieYiNode");
    if (xieYi_) xieYi_->setVisible(false);
    tick_ = SceneLookups::descendant<CheckBox>(root, "Button_UserXieYiCheak");
    // The box starts ticked, so a player can sign in without touching it.
    if (tick_) tick_->setSelected(true);
    bind(root, "Button_WeiXinLogon", [this] { Button_WeiXinLogon(); });
    bind(root, "Button_GuestLogon", [this] { Button_GuestLogon(); });
    bind(root, "Button_UserXieYi", [this] { Button_UserXieYi(); });
    bind(root, "Button_close", [this] { Button_close(); });
}

QXLogonScence::~QXLogonScence()
{
    // Closing first takes the touch listener, whose callback captures this object, out of the
    // dispatcher. The sinks are then cleared so that the missions no longer point here.
    Button_close();
    if (MissionWeiXin::hasInstance()) MissionWeiXin::Instance()->setMissionSink(nullptr);
    login_->setMissionSink(nullptr);
    inGame_->setMissionSink(nullptr);
}

void QXLogonScence::onEnter()
{
    QX::ScenePanel::onEnter();
    // A node can enter the scene more than once; the named strip shows that the version line is
    // already there.
    if (getChildByName("warring")) return;
    auto strip = engine::Sprite::create("ScenceLogin/warring.png");
    if (!strip) return;
    strip->setName("warring");
    strip->setAnchorPoint({0.5f, 0.0f});
    strip->setPosition(640, 0);
    addChild(strip.get(), 10);
    auto label = engine::Label::createWithTTF(QX::JniFun::getAppVersion(), "font/fangzhengjian.ttf", 24);
    if (!label) return;
    label->setAnchorPoint({1.0f, 0.5f});
    auto size = strip->getContentSize();
    label->setPosition(size.width - 50, size.height / 2);
    strip->addChild(label.get(), 11);
}

void QXLogonScence::EnterScence()
{
    QX::ScenePanel::EnterScence();
    MissionWeiXin::Instance()->setMissionSink(this);
    // The throttle starts on entry, so an unforced list request in the first 61 seconds is
    // dropped.
    lastListTime_ = now();
    hall::playHallMusic();
    SoundFun::Instance()->restoreStoredMusicVolume();
    QXUpdateVersions* check = QXUpdateVersions::Instance();
    check->LoadingUrl();
    check->SetFunctionIsUpdate([this](bool shown) { onUpdateChecked(shown); });
}

void QXLogonScence::onUpdateChecked(bool updateShown)
{
    if (updateShown) return;
    // A missing token and an empty one count the same: the player has to press a button. With a
    // token, the WeChat sign-in starts by itself, but only if no update is on show.
    if (device::protectedStore().get("access_token").value_or("").empty()) return;
    showLoading("logining", 6);
    MissionWeiXin::Instance()->logonWeiXin();
}

// A scene without the check box counts as agreed.
bool QXLogonScence::agreementTicked() const { return !tick_ || tick_->isSelected(); }

void QXLogonScence::later(float seconds, std::function<void()> fn)
{
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(fn))));
}

void QXLogonScence::Button_WeiXinLogon()
{
    if (!agreementTicked()) {
        topMessage("AcceptXieYi");
        return;
    }
    showLoading("logining", 10, [this] { logonFaileCallBack(); });
    if (screens().isNetWorkVisible(true)) {
        QX::QXLog::logInfo("调用微信");
        // EnterScence has set this sink already; it is claimed again so that the answer to this
        // request comes here.
        MissionWeiXin::Instance()->setMissionSink(this);
        MissionWeiXin::Instance()->logonWeiXin();
    }
}

std::string QXLogonScence::guestPrefix() const
{
    std::string prefix = ScriptData::Instance()->getValueStr(kGuestPrefixKey, hall::GuestIdentityStore::kDefaultPrefix);
    // Thirteen bytes pass and fourteen do not. A prefix that is too long is replaced by the
    // default as a whole, not cut.
    if (prefix.empty() || prefix.size() > kMaxGuestPrefix) prefix = hall::GuestIdentityStore::kDefaultPrefix;
    return prefix;
}

void QXLogonScence::Button_GuestLogon()
{
    if (!agreementTicked()) {
        topMessage("AcceptXieYi");
        return;
    }
    hall::GuestIdentityStore identities(device::protectedStore());
    auto guest = identities.loadOrCreate(guestPrefix());
    if (!guest) {
        topMessage("GuestUnavailable");
        return;
    }
    // A fresh profile: nothing of a WeChat user signed in before may reach registration or the upload.
    WxUserInfo profile;
    // The guest name stands in for the openid, so the account name and a later registration are
    // derived as for a WeChat user. Only the password differs: it is the stored secret, not the
    // name.
    profile.openid = guest->name;
    profile.nickname = guest->name;
    logon(profile, guest->secret, true);
}

void QXLogonScence::Win32InGame(int index)
{
    // Each test account is ten digits; its name is "WeiXin" and the digits. Any other index sends
    // the record with empty names, as the server then refuses it.
    std::string digits;
    // The key table has two entries; the check keeps any other index from reading outside it.
    if (index == 0 || index == 1)
        digits = engine::SettingsStore::instance().getString(kTestAccountKeys[index], "");
    WxUserInfo profile;
    profile.openid = digits;
    profile.headimgurl = engine::SettingsStore::instance().getString(kTestHeadKey, "");
    profile_ = profile;
    password_ = digits;
    guest_ = false;
    registerSent_ = false;
    // Without digits the name is sent empty, not passed through accountName. As openid is empty
    // too, RegisterAccount does nothing if the server refuses.
    login_->loginAccount(hall::makeLogonAccounts(password_, digits.empty() ? "" : hall::accountName(digits)));
}

void QXLogonScence::onWxLoginSuccess(WxUserInfo info)
{
    std::string password = info.openid;
    logon(info, password, false);
}

void QXLogonScence::logon(const WxUserInfo& profile, const std::string& password, bool guest)
{
    // All four fields are set before the request, because onGPLoginFailure may register from them.
    // Clearing registerSent_ gives each new sign-in its one registration.
    profile_ = profile;
    password_ = password;
    guest_ = guest;
    registerSent_ = false;
    std::string account = hall::accountName(profile_.openid);
    login_->loginAccount(hall::makeLogonAccounts(password_, account));
    QX::YvVoiceManager::GetInstance()->CpLogin(account, account);
    // The loading view goes away once the request is sent, not when the answer arrives.
    resetLogonBtn();
}

void QXLogonScence::RegisterAccount()
{
    // Without an openid there is no account to name. The flag is set before sending, so a refusal
    // of the registration itself, which comes back through onGPLoginFailure, stops here.
    if (profile_.openid.empty() || registerSent_) return;
    registerSent_ = true;
    login_->registerServer(hall::makeRegisterAccounts(password_, hall::accountName(profile_.openid),
                                                      profile_.nickname, profile_.unionid));
}

void QXLogonScence::resetLogonBtn() { hideLoading(); }

// Only tells the player; the stored profile and any request under way stay as they are.
void QXLogonScence::logonFaileCallBack() { topMessage("logon_time_out"); }

void QXLogonScence::onGPLoginSuccess()
{
    QX::QXLog::logInfo("QXLogonScence onGPLoginSuccess ");
    loginSuccess_ = true;
    registerSent_ = false;
    auto& store = device::protectedStore();
    // If the account cannot be stored, the password is not tried. Either failure is only logged,
    // and the sign-in goes on.
    if (!store.set("Accounts", UserInfo::Instance()->getAccounts()) || !store.set("Password", password_))
        QX::QXLog::logError("QXLogonScence: sign-in not kept");
    QXUpdateVersions::Instance()->ContrastVersions();
    // The upload carries the last WeChat profile the bridge fetched; a guest has none of its own.
    if (!guest_) MissionWeiXin::Instance()->SendToNetServerUserInfo();
    UserInfo::Instance()->reqBindSpreaderID(static_cast<int>(UserInfo::Instance()->getUserID()));
    // A profile without a picture sends the word null as its address, not an empty string.
    if (profile_.headimgurl.empty()) profile_.headimgurl = "null";
    UserInfo::Instance()->modeGenderAndNameAndHeadHttp(profile_.headimgurl, hall::shortNickname(profile_.nickname),
                                                       static_cast<uint8_t>(profile_.sex & 0xff));
}

void QXLogonScence::onGPLoginComplete()
{
    loginSuccess_ = true;
    hideLoading();
    screens().InHomeScence();
    // Forced, so the throttle started in EnterScence cannot swallow the first list. It follows
    // hideLoading because it puts up a loading view of its own.
    getServerRoomList(true);
    MissionGaode::Instance()->startGetlocation();
}

void QXLogonScence::getServerRoomList(bool force)
{
    if (!force) {
        int64_t t = now();
        // With the last time at 1000, a call at 1060 is dropped and one at 1061 goes out. Forced
        // calls neither check nor move that time.
        if (t - lastListTime_ < kListThrottleSeconds) return;
        lastListTime_ = t;
    }
    login_->GetServerList();
    showLoading("getListGame", 5);
}

void QXLogonScence::onGPGetListFinish()
{
    hideLoading();
    SendUserInGameID(true);
}

void QXLogonScence::SendUserInGameID(bool check)
{
    showLoading("getUserinfo", 5);
    // Set before the request because the answer reads it to decide whether to act on the server
    // number or only to record it.
    checkInGame_ = check;
    inGame_->PerformInGameServerID(UserInfo::Instance()->getUserID());
}

void QXLogonScence::onUserInGameServerID(CMD_GP_InGameSeverID* info)
{
    hideLoading();
    // A null answer ends here, with the stored numbers and checkInGame_ unchanged.
    if (!info) return;
    const int kind = static_cast<int>(info->dwKindID), server = static_cast<int>(info->dwServerID);
    QX::QXLog::logInfo("GameServerID KindID=%d,ServerID=%d", kind, server);
    UserInfo::Instance()->setUserCurKindIDAndServerID(kind, server);
    if (checkInGame_) UserInfo::Instance()->checkInGameServerBySeverId(server);
    // The check holds for one answer; a later one only records its numbers unless SendUserInGameID
    // asks again.
    checkInGame_ = false;
}

void QXLogonScence::onGPLoginFailure(unsigned int code, const char* text)
{
    loginSuccess_ = false;
    QX::QXLog::logInfo("QXLogonScence::onGPLoginFailure code = %d", static_cast<int>(code));
    hideLoading();
    std::string shown = text ? utility::a_u8(text) : std::string();
    // A refusal without text ends here: no tip, no registration and no WeChat reset.
    if (shown.empty()) return;
    // The code and the converted text are captured by value, since the caller's pointer need not
    // last through the 1.5 seconds.
    later(1.5f, [this, code, shown] {
        QX::NoticeMsg::Instance()->showTipView(shown, 3);
        // Clearing the bit of value 2 maps 1 and 3 to 1, while 2 becomes 0 and 5 stays 5, so only
        // codes 1 and 3 register. loginSuccess_ is read after the delay, so a success in the
        // meantime prevents it.
        if ((code & ~2u) == 1 && !loginSuccess_) RegisterAccount();
        MissionWeiXin::Instance()->restWeiXin();
    });
}

void QXLogonScence::onGPError(int code)
{
    QX::QXLog::logInfo("QXLogonScence::onGPError %d", code);
    hideLoading();
    later(0.1f, [] { topMessage("NetError"); });
}

void QXLogonScence::onWxLoginFail(std::string text)
{
    hideLoading();
    // Every text other than "no" is reported as a cancelled sign-in.
    std::string key = text == "no" ? "wxNotWXAppInstalled" : "user_cancel_loging";
    later(0.1f, [key] { topMessage(key); });
}

void QXLogonScence::onXlshareResult(std::string text)
{
    std::string key;
    if (text == "ERR_OK") key = "xlShareSuccess";
    else if (text == "ERR_CANCEL") key = "xlShareCancel";
    else if (text == "ERR_FAIL") key = "xlShareFail";
    else if (text == "ERR_UNINSTALL") key = "xlUnintalled";
    later(0.1f, [key] { topMessage(key); });
}

void QXLogonScence::Button_UserXieYi()
{
    if (!xieYi_) return;
    xieYi_->setVisible(true);
    auto* e = engine::Engine::instance();
    // One listener serves the open panel; pressing the button again does not add a second.
    if (!e || xieYiTouch_) return;
    xieYiTouch_ = engine::EventListenerTouchOneByOne::create();
    xieYiTouch_->setSwallowTouches(true);
    // A touch anywhere closes the panel. Returning true claims the touch, and swallowing keeps it
    // from listeners further down.
    xieYiTouch_->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        Button_close();
        return true;
    };
    e->eventDispatcher().addEventListenerWithSceneGraphPriority(xieYiTouch_, xieYi_);
}

void QXLogonScence::Button_close()
{
    if (xieYi_) xieYi_->setVisible(false);
    if (!xieYiTouch_) return;
    // The dispatcher needs the pointer, so removal comes before the reset. The reset also lets
    // Button_UserXieYi create a listener next time.
    if (auto* e = engine::Engine::instance()) e->eventDispatcher().removeEventListener(xieYiTouch_.get());
    xieYiTouch_.reset();
}
