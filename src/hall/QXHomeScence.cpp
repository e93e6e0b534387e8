/*
 * Runs the hall screen: it looks up the scene's nodes once, sends questions to the login server,
 * the web service and the private-room flow, and turns the later answers into texts, list rows and
 * pop-up panels. Construction wires sinks, links and buttons but leaves the screen hidden;
 * EnterScence then shows it and starts the requests. The enter and share buttons of a room row
 * store serverId_ and set an entry type in the flow; room info delivered to the home sink is then
 * read together with that serverId_. The destructor withdraws the sinks again.
 */
#include "hall/QXHomeScence.h"

#include <cstring>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "framework/account/UserInfo.h"
#include "kit/records/CMD_Frame.h"
#include "framework/device/JniFun.h"
#include "framework/game/QXGameManager.h"
#include "framework/log/QXLog.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/registry/GameRegistry.h"
#include "framework/game/GameScreens.h"
#include "framework/screen/HallNavigator.h"
#include "framework/screen/NoticeMsg.h"
#include "framework/web/JsonHelper.h"
#include "framework/web/TWWebReq.h"
#include "framework/web/WebSettings.h"
#include "framework/wechat/MissionWeiXin.h"
#include "hall/HallFeatures.h"
#include "hall/HallLinks.h"
#include "hall/HallSound.h"
#include "hall/QXJoinRoom.h"
#include "hall/QXLeaf.h"
#include "hall/QXPrivateScenceQX.h"
#include "hall/QXUpdateVersions.h"
#include "kit/server/CGlobalUserInfo.h"
#include "hall/QXSetScence.h"
#include "hall/RollAdvertisement.h"
#include "kit/ui/PictureRefresh.h"
#include "kit/util/GbkText.h"
#include "kit/util/PictureName.h"
#include "kit/util/ScriptData.h"
#include "kit/util/TextUtil.h"

using engine::SceneLookups;
using engine::ui::Button;
using engine::ui::ListView;
using engine::ui::Text;
using engine::ui::Widget;

namespace {

// A table built only to share a listed room sits under the home screen (z -2).
constexpr int kZShareTable = -3;
// The strip's two resting places. The closed x is negative and the open x positive, and
// ShowRoomList uses that sign to tell whether a slide has come far enough to be left alone.
constexpr float kStripOpenX = 830;
constexpr float kStripClosedX = -450;
constexpr float kStripY = 340;

// A missing node or one that is not a Text is skipped, since dynamic_cast gives null for both;
// callers pass lookup results straight in.
void setText(engine::Node* n, const std::string& text)
{
    if (auto* t = dynamic_cast<Text*>(n)) t->setString(text);
}

// Touch is switched on as well, so that images and panels of the scene can serve as buttons. A
// null node or one that is not a Widget gets no listener.
void onClick(engine::Node* n, std::function<void()> fn)
{
    if (auto* w = dynamic_cast<Widget*>(n)) {
        w->setTouchEnabled(true);
        w->addClickEventListener([fn = std::move(fn)](engine::Ref*) { fn(); });
    }
}

using Panel = QX::HallNavigator::Panel;

// Binds only the panel's id; the navigator is fetched at the click, not when the buttons are
// wired.
std::function<void()> opener(Panel p)
{
    return [p] { QX::HallNavigator::get().open(p); };
}

// The flow can be absent, so each use in this class tests the pointer first.
QX::QXPrivateScenceBase* flow() { return QX::QXPrivateScenceBase::get(); }

// Converts the listed server's name for display; an id that is not in the server list gives an
// empty string, which leaves the label blank.
std::string serverName(int serverId)
{
    CGameServerItem* item = CServerListData::Instance()->SearchGameServer(serverId);
    return item ? utility::a_u8(item->szServerName) : std::string();
}

}  // namespace

// Children and node pointers come first, because bindButtons and the version text search below bg_
// and roomStrip_. The sinks are registered after that, and the screen stays hidden until
// EnterScence.
QXHomeScence::QXHomeScence() : QX::ScenePanel(kSceneFile, true)
{
    setName("QXHomeScence");
    QX::QXLog::logInfo("QXHomeScence::init()-------------");
    // The web service tells who asks by the session the login server gave at sign-in.
    QX::TWWebReq::instance()->setSessionSource([] {
        // Read anew each time the source is asked, so a request carries the current user's id and
        // session, not those known when the hall was built. strnlen bounds the copy to the array
        // even if the text fills it without a closing zero.
        const tagGlobalUserData* u = CGlobalUserInfo::Instance()->GetGlobalUserData();
        return std::pair<uint32_t, std::string>(u->dwUserID, std::string(u->szDynamicPass, strnlen(u->szDynamicPass, sizeof u->szDynamicPass)));
    });
    // The gold pieces fall over the hall's background.
    addChild(QXLeaf::create().get(), 0);
    mission_ = std::make_unique<CGPReqPlayerInfoMission>();
    mission_->setMissionSink(this);

    bg_ = find("main_imageBg");
    head_ = SceneLookups::descendant(bg_, "Sprite_head");
    marquee_ = SceneLookups::descendant(bg_, "Image_paomadeng");
    marqueeStrip_ = SceneLookups::descendant(marquee_, "Panel_paomadeng");
    marqueeText_ = SceneLookups::descendant(marqueeStrip_, "Text_paomadeng");
    roomStrip_ = SceneLookups::descendant(bg_, "Image_roomlist");
    list_ = SceneLookups::descendant<ListView>(roomStrip_, "ListView_roomlist");
    rowTemplate_ = SceneLookups::descendant<Widget>(roomStrip_, "Image_template");
    // The tag is the strip's state: 0 for closed or closing, 1 for open or opening. ShowRoomList
    // and CloseRoomList keep it.
    if (roomStrip_) roomStrip_->setTag(0);
    // The template row stays hidden in the scene and serves only as the source that addRoomRow
    // clones.
    if (rowTemplate_) rowTemplate_->setVisible(false);
    if (engine::Node* left = SceneLookups::descendant(bg_, "Node_leftRoll")) left->addChild(RollAdvertisement::create().get());
    setText(SceneLookups::descendant(bg_, "Text_version"), QX::JniFun::getAppVersion() + "V2");
    bindButtons();

    UserInfo::Instance()->addUpPlayerInfoCB(this, &QXHomeScence::upPlayerInfo);
    CServerListData::Instance()->setServerListDataSink(this);
    hall::HallLinks links;
    // The links look the hall up at each call instead of capturing this, so they do nothing when
    // no hall exists. Other panels can call them without knowing this class.
    links.setHomeButtons = [] {
        if (QXHomeScence::hasInstance()) QXHomeScence::Instance()->setBtnState();
    };
    links.refreshHomeRoomList = [] {
        if (QXHomeScence::hasInstance()) QXHomeScence::Instance()->RefreshRoomList();
    };
    // Reads the shared feature flag at the moment of asking, so a value applied later by
    // onQueryDRGame counts without setting the links again.
    links.mayCreateForOthers = [] { return hall::Features::shared().dkRoominfo; };
    hall::setHallLinks(links);
    setVisible(false);
}

QXHomeScence::~QXHomeScence()
{
    *alive_ = false;
    // hasInstance is asked before Instance, so that tearing down the hall does not call up a
    // singleton that is not there.
    if (UserInfo::hasInstance()) UserInfo::Instance()->delCallByPoint(this);
    if (CServerListData::hasInstance()) CServerListData::Instance()->setServerListDataSink(nullptr);
    // The location sink is cleared only while it is still this object; if another screen has
    // registered since, its registration stays.
    if (MissionGaode::hasInstance() && MissionGaode::Instance()->getGaodeMissionSink() == this)
        MissionGaode::Instance()->setGaodeMissionSink(nullptr);
    if (auto* f = flow()) f->setHomeInfoMissionSink(nullptr);
    // The mission is told to forget its sink before the members are destroyed, so it holds no
    // pointer to a hall that is going away.
    if (mission_) mission_->setMissionSink(nullptr);
}

// Lookups go by name below bg_, the bottom bar or the room strip. A name that is not found yields
// null, which onClick ignores, so a scene without one of these buttons still loads.
void QXHomeScence::bindButtons()
{
    auto at = [this](const char* name) { return SceneLookups::descendant(bg_, name); };
    onClick(at("Image_headbg"), opener(Panel::UserInfo));
    onClick(at("Image_moneyB"), opener(Panel::TopUpDiamonds));
    onClick(at("Image_moneyA"), opener(Panel::TopUpGold));
    onClick(at("Button_shop"), opener(Panel::TopUpDiamonds));
    onClick(at("Button_set"), [] {
        QXSetScence::Instance()->getPlayerState(QXSetScence::Hall);
        QXSetScence::Instance()->Button_SheZhi();
    });
    onClick(at("Button_createRoom"), [] { QXPrivateScenceQX::Instance()->Button_Show_Create_Private(); });
    onClick(at("Button_JoinRoom"), [] { QXJoinRoom::Instance()->button_showJoin(); });
    onClick(at("Button_JuLeBu"), opener(Panel::Club));
    onClick(at("Button_daili"), opener(Panel::Agent));
    // The strip slides in at once with the rows it already has; the query's answer then replaces
    // them in onQueryUserRoominfo.
    onClick(at("Button_roomlist"), [this] {
        ShowRoomList();
        RefreshRoomList();
    });
    engine::Node* bottom = at("Image_bottom");
    onClick(SceneLookups::descendant(bottom, "Button_0"), opener(Panel::Notice));
    onClick(SceneLookups::descendant(bottom, "Button_1"), opener(Panel::CustomerService));
    onClick(SceneLookups::descendant(bottom, "Button_2"), opener(Panel::GameRecord));
    onClick(SceneLookups::descendant(bottom, "Button_3"), opener(Panel::ShareCard));
    onClick(SceneLookups::descendant(bottom, "Button_4"), opener(Panel::WeiXinShare));
    onClick(SceneLookups::descendant(roomStrip_, "Button_roomlistright"), [this] { CloseRoomList(); });
    onClick(SceneLookups::descendant(roomStrip_, "Panel_layout"), [this] { CloseRoomList(); });
    onClick(SceneLookups::descendant(roomStrip_, "Button_Refresh"), [this] { RefreshRoomList(); });
}

// Called on each entry to the hall, so it must bear repetition: it takes over the flow's home sink
// and the location sink, asks for the marquee text, and redraws the player's data. The last
// query's answer arrives later in onQueryDRGame.
void QXHomeScence::EnterScence()
{
    setVisible(true);
    if (auto* f = flow()) f->setHomeInfoMissionSink(this);
    GetHomeScenceHttpMessage();
    if (auto* roll = RollAdvertisement::Instance()) {
        roll->ShowNode();
        roll->TestUpdateUrl();
    }
    upPlayerInfo();
    setBtnState();
    hall::playHallMusic();
    QXSetScence* set = QXSetScence::Instance();
    set->getPlayerState(QXSetScence::Hall);
    // The settings dialog is shared, so its exit button is given the hall's meaning here, after
    // getPlayerState has put the dialog into its Hall state.
    if (auto* b = set->getButtonExit()) b->addClickEventListener([this](engine::Ref*) { Button_Exit(); });
    set->InitSlider();
    QXUpdateVersions::Instance()->LoadingUrl();
    MissionGaode::Instance()->setGaodeMissionSink(this);
    QX::HallNavigator::get().showClubLayer();
    mission_->QueryDRGame(static_cast<int>(UserInfo::Instance()->getUserID()));
}

// The advertisement roll is reached through its own instance and hidden explicitly, in addition to
// what the base class hides.
void QXHomeScence::hideAll()
{
    QX::ScenePanel::hideAll();
    if (auto* roll = RollAdvertisement::Instance()) roll->HideAll();
}

// Puts the settings dialog away and restores its background scale before the login screen opens,
// because the dialog is a shared object that outlives this visit to the hall.
void QXHomeScence::Button_Exit()
{
    QXSetScence* set = QXSetScence::Instance();
    set->setVisible(false);
    set->setBgScale(1.0f);
    MissionWeiXin::Instance()->restWeiXin();
    QX::HallNavigator::get().InLogonScence();
}

// Serves both as the UserInfo callback and as a direct call from EnterScence, so it rewrites every
// text from the current UserInfo values.
void QXHomeScence::upPlayerInfo()
{
    UserInfo* user = UserInfo::Instance();
    const uint32_t id = user->getUserID();
    setText(SceneLookups::descendant(bg_, "Text_UserID"), utility::paddedInt(id, 5));
    setText(SceneLookups::descendant(bg_, "Text_nickname"), utility::TruncationName(user->getUserNicName(), 10, 5));
    setText(SceneLookups::descendant(bg_, "Text_zuanshi"), std::to_string(user->getUserInsure()));
    setText(SceneLookups::descendant(bg_, "Text_jb"), std::to_string(user->getExperience()));
    const std::string url = user->getHeadHttp();
    // Without a picture address there is nothing to download: the head is refreshed with code 2
    // and the method ends here, so ShowGPS is not reached on this path.
    if (url.empty()) {
        refresHead(2);
        return;
    }
    showHead(head_, url, id);
    QX::HallNavigator::get().ShowGPS();
}

// Starts a download and draws the picture when the callback comes. The file name is made from both
// address and user id, and is computed now so that the callback needs neither.
void QXHomeScence::showHead(engine::Node* sprite, const std::string& url, uint32_t userId)
{
    if (!sprite) return;
    // The callback holds this reference, so the sprite stays alive even if its panel, such as the
    // room detail, is closed before the download ends.
    engine::RefPtr<engine::Node> keep(sprite);
    const std::string name = utility::getPicNameById(url, userId);
    QX::ImagicDownManager::GetInstance()->addHeadImage(
        url, static_cast<int>(userId), QX::DownLoadHead,
        [keep, name](int code) { utility::refreshPic(keep.get(), code, name); }, true);
}

void QXHomeScence::refresHead(int code)
{
    UserInfo* user = UserInfo::Instance();
    utility::refreshPic(head_, code, utility::getPicNameById(user->getHeadHttp(), user->getUserID()));
}

// Only sends the question; the rows change when onQueryUserRoominfo receives the answer.
void QXHomeScence::RefreshRoomList() { mission_->QueryUserRoomInfo(static_cast<int>(UserInfo::Instance()->getUserID())); }

void QXHomeScence::ShowRoomList()
{
    if (!roomStrip_) return;
    roomStrip_->setVisible(true);
    // An open strip that has already reached x 0 or more keeps its place, and just the list is
    // laid out again. Without this test the call from onQueryUserRoominfo would restart the slide
    // after every refresh.
    if (roomStrip_->getTag() != 0 && roomStrip_->getPositionX() >= 0) {
        if (list_) list_->refreshView();
        return;
    }
    roomStrip_->setTag(1);
    // Any running slide is stopped and the start position set by hand, since an older MoveTo would
    // otherwise pull against the new one. The strip then travels from -450 to 830 in 0.4 s.
    roomStrip_->stopAllActions();
    roomStrip_->setPosition(kStripClosedX, kStripY);
    roomStrip_->runAction(engine::MoveTo::create(0.4f, {kStripOpenX, kStripY}));
    if (list_) list_->refreshView();
}

// The tag goes back to 0 at the start of the slide, not at its end, so a ShowRoomList during those
// 0.4 s opens the strip again instead of taking it for open.
void QXHomeScence::CloseRoomList()
{
    if (!roomStrip_) return;
    roomStrip_->setTag(0);
    roomStrip_->stopAllActions();
    roomStrip_->setPosition(kStripOpenX, kStripY);
    roomStrip_->runAction(engine::MoveTo::create(0.4f, {kStripClosedX, kStripY}));
}

void QXHomeScence::FangkaDeficiency() { QX::HallNavigator::get().ShowPromptjiaru(); }

void QXHomeScence::GetHomeScenceHttpMessage()
{
    const std::string url = QX::WebSettings::url("/advert/advertInfo.aspx?MessageType=2&GameID=1");
    QX::QXLog::logInfo("GetHomeScenceHttpMessage url=%s", url.c_str());
    // The reply may arrive after the hall is destroyed. The weak pointer expires together with
    // alive_, and the callback then returns before touching this.
    std::weak_ptr<bool> alive = alive_;
    QX::TWWebReq::instance()->sendRequestDocument(url, [this, alive](rapidjson::Document* doc) {
        if (alive.expired()) return;
        onMarqueeReply(doc);
    });
}

// A null document, a first message that is not an object, a status other than the text "1" or an
// empty content all end the same way: the strip is hidden and the old text is left unchanged.
void QXHomeScence::onMarqueeReply(const rapidjson::Value* document)
{
    const QX::JsonHelper* json = QX::JsonHelper::getInstance();
    std::string status, content;
    if (document) {
        const rapidjson::Value& first = json->getDictionaryFromArray_json(*document, "Message", 0);
        if (first.IsObject()) {
            status = json->getStringValue_json(first, "status");
            content = json->getStringValue_json(first, "content");
        }
    }
    const bool shown = status == "1" && !content.empty();
    if (marquee_) marquee_->setVisible(shown);
    if (shown) UpdatePaomadeng(content);
}

// The text enters at the strip's right edge and leaves at its left, 10 s plus 1 s per 250 units of
// its width, again and again until replaced.
void QXHomeScence::UpdatePaomadeng(const std::string& text)
{
    auto* label = dynamic_cast<Text*>(marqueeText_);
    if (!label || !marqueeStrip_) return;
    label->setString(text);
    // The previous loop must end first, or two moves would drive the label at once. The width is
    // read after setString because it has to be that of the new text.
    label->stopAllActions();
    const float stripWidth = marqueeStrip_->getContentSize().width;
    const float width = label->getContentSize().width;
    const float y = label->getPositionY();
    // With the anchor's x at 0 the position is the text's left edge, so stripWidth places it just
    // outside on the right and -width just outside on the left. A 500 wide text in a 600 wide
    // strip runs from 600 to -500 in 12 s.
    label->setAnchorPoint({0, label->getAnchorPoint().y});
    const float seconds = 10.0f + width / 250.0f;
    engine::Node* node = label;
    // The loop begins with a jump back to the right edge, because MoveTo starts from wherever the
    // label stands and a second round would otherwise not move at all.
    auto restart = engine::CallFunc::create([node, stripWidth, y] { node->setPosition(stripWidth, y); });
    auto move = engine::MoveTo::create(seconds, {-width, y});
    label->setPosition(stripWidth, y);
    label->runAction(engine::RepeatForever::create(engine::Sequence::create({restart, move})));
}

// The old rows go before the null test, so an answer without data leaves an empty list. Entries
// with server id 0 are unused and skipped; state 0 is passed on as waiting. The strip opens by
// itself only if at least one row was added.
void QXHomeScence::onQueryUserRoominfo(DBO_GP_CreateRoomResoult* info)
{
    if (!list_) return;
    list_->removeAllItems();
    if (!info) return;
    int added = 0;
    for (int i = 0; i < DBO_GP_CreateRoomResoult::kRooms; ++i) {
        if (info->wServerID[i] == 0) continue;
        addRoomRow(info->wServerID[i], info->dwRoomNum[i], info->dwState[i] == 0);
        ++added;
    }
    if (added > 0) ShowRoomList();
}

// Builds one row from the template. The ids are captured by value in the click handlers, because
// the answer they came from is not kept.
void QXHomeScence::addRoomRow(int serverId, uint32_t roomNumber, bool waiting)
{
    if (!rowTemplate_) return;
    engine::RefPtr<engine::Node> copy = rowTemplate_->clone();
    auto* row = dynamic_cast<Widget*>(copy.get());
    if (!row) return;
    // The clone is taken from a hidden template, so it has to be shown explicitly.
    row->setVisible(true);
    onClick(row, [serverId, roomNumber] {
        if (auto* f = flow()) {
            f->setInRoomType(QX::QXPrivateScenceBase::Type_Join);
            f->setJoinRoomNum(roomNumber);
            f->goInPrivateRoom(serverId);
        }
    });
    setText(SceneLookups::descendant(row, "Text_0"), serverName(serverId));
    setText(SceneLookups::descendant(row, "Text_1"), std::to_string(roomNumber));
    engine::Node* waitingText = SceneLookups::descendant(row, "Text_2");
    engine::Node* playingText = SceneLookups::descendant(row, "Text_3");
    if (waitingText) waitingText->setVisible(waiting);
    if (playingText) playingText->setVisible(!waiting);
    onClick(SceneLookups::descendant(row, "Button_0"), [this, serverId, roomNumber] {
        // Remembered because the room info handlers take the server from serverId_:
        // PrivateRoomInfo uses it for the game's name.
        serverId_ = serverId;
        if (auto* f = flow()) {
            f->setInRoomType(QX::QXPrivateScenceBase::Type_ListEnter);
            f->setJoinRoomNum(roomNumber);
            f->goInPrivateRoom(serverId);
        }
    });
    if (auto* dissolve = SceneLookups::descendant(row, "Button_1")) {
        dissolve->setTag(static_cast<int>(roomNumber));
        onClick(dissolve, [this, roomNumber, waiting] {
            // A room whose play has begun is not dissolved from here; the player gets a message
            // and no request is sent. The waiting value is the one from the last list answer.
            if (!waiting) {
                QX::NoticeMsg::Instance()->ShowTopMsgByScript("PrivateTxt1");
                return;
            }
            mission_->DissolveGameRoom(static_cast<int>(roomNumber), static_cast<int>(UserInfo::Instance()->getUserID()));
        });
    }
    onClick(SceneLookups::descendant(row, "Button_2"), [this, serverId, roomNumber] {
        // Sharing takes two steps: this button stores the server, entry type and room number, and
        // goInPrivateRoom is called only once a target is chosen in the share panel.
        serverId_ = serverId;
        if (auto* f = flow()) {
            f->setInRoomType(QX::QXPrivateScenceBase::Type_ListShare);
            f->setJoinRoomNum(roomNumber);
        }
        LoadSharePanel();
    });
    list_->pushBackCustomItem(row);
}

void QXHomeScence::onDissvoleGameRoominfo(DBO_GP_DaiRenDissResoult* info)
{
    // The list is asked for again whatever the outcome, even for a null answer, so the rows follow
    // the server's state rather than a local guess.
    RefreshRoomList();
    if (!info) return;
    // A result other than 0 is a refusal, and the server's own text explains it; otherwise dwValue
    // is put into the scripted message.
    if (info->dwResult != 0) {
        QX::NoticeMsg::Instance()->ShowTopMsg(utility::a_u8(info->szText));
        return;
    }
    QX::NoticeMsg::Instance()->ShowTopMsgByScript("DissolveDaiRenKFRoomInfo", std::to_string(info->dwValue));
}

void QXHomeScence::onQueryDRGame(int value) { hall::Features::shared().apply(value); }

// Replaces a share panel that is still open, so at most one hangs on the hall. serverId_ must be
// set before a choice is made, as the row's share button does.
void QXHomeScence::LoadSharePanel()
{
    if (share_) share_->removeFromParent();
    share_ = engine::SceneFile::load(kShareFile);
    share_->setPosition(640, 360);
    share_->setTag(0);
    addChild(share_.get(), 22);
    onClick(SceneLookups::descendant(share_.get(), "Button_exit"), [this] {
        if (share_) share_->removeFromParent();
        share_.reset();
    });
    // The kind is stored in the flow before entering, because PrivateWeixinRoominfo reads it back
    // from there when the room info arrives: 0 for Button_haoyou, 1 for Button_xianliao.
    auto choose = [this](int kind) {
        if (auto* f = flow()) {
            f->setShareKind(kind);
            f->goInPrivateRoom(serverId_);
        }
    };
    onClick(SceneLookups::descendant(share_.get(), "Button_haoyou"), [choose] { choose(0); });
    onClick(SceneLookups::descendant(share_.get(), "Button_xianliao"), [choose] { choose(1); });
}

// Hands the room to its game's own share function, found through the remembered server's game
// kind. Nothing happens if the game is not registered or has no share function.
void QXHomeScence::PrivateWeixinRoominfo(CMD_GF_Private_Room_Info* info)
{
    if (!info) return;
    int seated = 0;
    // Counts occupied seats, since a free one has user id 0: ids 7, 0, 9 give 2.
    for (uint32_t id : info->kUserID) seated += id != 0;
    const int shareKind = flow() ? flow()->GetShareKind() : 0;
    CGameServerItem* item = CServerListData::Instance()->SearchGameServer(serverId_);
    const uint16_t kind = item ? item->wKindID : 0;
    auto& registry = QX::GameRegistry::instance();
    const QX::GameEntry* entry = registry.find(kind);
    if (!entry || !entry->share) return;
    bool made = false;
    engine::Node* table = registry.obtain(kind, &made);
    if (!table) return;
    // Only a table built by this very call is put into the scene; one that existed before is used
    // where it is.
    if (made) {
        if (engine::Node* root = QX::GameScreens::get().rootNode()) root->addChild(table, kZShareTable);
    }
    entry->share(table, *info, seated, shareKind);
}

// Gives null when the panel is closed or the index lies outside 0 to 5, and the lookups built on
// it then find nothing.
engine::Node* QXHomeScence::detailSlot(int i) const
{
    if (!detail_ || i < 0 || i >= kDetailSeats) return nullptr;
    auto* bg = SceneLookups::descendant(detail_.get(), "Image_bg");
    return SceneLookups::descendant(bg, "FileNode_" + std::to_string(i));
}

// Only the seat's head panel is reset: hiding the slot node itself would hide every filled slot.
// Seats beyond the six slots, and scores the room does not carry, are left out rather than read.
void QXHomeScence::PrivateRoomInfo(CMD_GF_Private_Room_Info* info)
{
    if (!info) return;
    // Copied because lastRoomInfo is read after this call, when the caller's record may be gone.
    roomInfo_ = *info;
    if (detail_) detail_->removeFromParent();
    detail_ = engine::SceneFile::load(kDetailFile);
    detail_->setPosition(640, 360);
    addChild(detail_.get(), 1);
    onClick(SceneLookups::descendant(detail_.get(), "Panel_Detail"), [this] {
        if (detail_) detail_->removeFromParent();
        detail_.reset();
        detailUsers_.fill(0);
    });
    auto* bg = SceneLookups::descendant(detail_.get(), "Image_bg");
    setText(SceneLookups::descendant(bg, "Text_GameName"), serverName(serverId_));
    setText(SceneLookups::descendant(bg, "Text_info_playcount"), std::to_string(info->dwPlayCout));
    setText(SceneLookups::descendant(bg, "Text_infoTotal"), std::to_string(info->dwPlayTotal));
    detailUsers_.fill(0);
    for (int i = 0; i < kDetailSeats; ++i)
        if (auto* slot = detailSlot(i)) {
            if (auto* p = SceneLookups::descendant(slot, "Panel_head")) p->setVisible(false);
        }
    int slot = 0;
    // Players are packed into the slots without gaps, while the score keeps the seat's index k.
    // With ids 0, 501, 0, 502, slot 0 shows 501 with score 1 and slot 1 shows 502 with score 3,
    // counting scores from 0.
    for (size_t k = 0; k < info->kUserID.size() && slot < kDetailSeats; ++k) {
        const uint32_t userId = info->kUserID[k];
        if (userId == 0) continue;
        mission_->query(static_cast<int>(userId));
        engine::Node* node = detailSlot(slot);
        const double score = k < info->kTotalScore.size() ? info->kTotalScore[k] : 0.0;
        std::ostringstream text;
        text << score;
        setText(SceneLookups::descendant(node, "Text_money"), text.str());
        // The user id stands in the name label; the answer handled in onGPAccountInfoHttpIP adds
        // just the picture.
        setText(SceneLookups::descendant(node, "Text_nickname"), std::to_string(userId));
        if (auto* p = SceneLookups::descendant(node, "Panel_head")) p->setVisible(true);
        detailUsers_[static_cast<size_t>(slot)] = userId;
        ++slot;
    }
}

// Answers carry no slot, so the slot is found by user id. Id 0 is refused because it marks an
// empty slot and would match one. An answer that comes after the panel was closed or refilled with
// other players is dropped.
void QXHomeScence::onGPAccountInfoHttpIP(uint32_t userId, const std::string&, const std::string& headUrl)
{
    if (!detail_ || userId == 0) return;
    for (int i = 0; i < kDetailSeats; ++i) {
        if (detailUsers_[static_cast<size_t>(i)] != userId) continue;
        showHead(SceneLookups::descendant(detailSlot(i), "Sprite_head"), headUrl, userId);
        return;
    }
}

// UserInfo turns the location text into a record, which goes to two places: to the running table,
// if a game is on and has a sink, and in every case to motifyUserGps.
void QXHomeScence::setGeographicalPosition(const std::string& json)
{
    UserInfo* user = UserInfo::Instance();
    CMD_GP_ModifyUserGPS gps = user->setUserGPS(json);
    if (QX::QXGameManager::hasInstance()) {
        QX::QXGameManager* manager = QX::QXGameManager::Instance();
        IClientKernelSink* scene = manager->getClientKernelSink();
        if (manager->IsInGame() && scene) {
            CMD_GF_C_UserGPS frame{};
            frame.dwUserID = gps.dwUserID;
            frame.dLatitude = gps.dLatitude;
            frame.dLongitude = gps.dLongitude;
            frame.bValid = gps.bValid;
            scene->SendGpsData(frame);
        }
    }
    user->motifyUserGps(gps);
}
