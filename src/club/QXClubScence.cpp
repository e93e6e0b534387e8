/*
 * Runs the club screen: the list of clubs, the four-tab layer of an entered club, and the popups
 * over both. Requests leave through mission_, and the replies come back as calls on this object,
 * its sink, which store the data and redraw. Entering a club copies its record into current_,
 * which the layer's labels, buttons and requests read. createClubDetalLayer builds the layer once
 * and refreshes it on later entries, until resetClub tears it down. Paged replies gather in
 * source_, and the table is reloaded only at the last page.
 */
#include "club/QXClubScence.h"

// Sections: building and the club list · the club layer (tabs, rooms, share, details) · members,
// applicants, settings and dismissal · rule templates · the replies.

#include <algorithm>
#include <cstring>

#include "club/ClubCreatorRoominfo.h"
#include "club/ClubRuleText.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "framework/account/UserInfo.h"
#include "framework/device/JniFun.h"
#include "framework/game/GameScreens.h"
#include "framework/log/QXLog.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/screen/NoticeMsg.h"
#include "framework/wechat/MissionWeiXin.h"
#include "hall/QXGameRecord.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/ui/PictureRefresh.h"
#include "kit/util/GbkText.h"
#include "kit/util/PictureName.h"
#include "kit/util/TextUtil.h"

using engine::Node;
using engine::SceneLookups;
using engine::ui::Button;
using engine::ui::EditBox;
using engine::ui::ListView;
using engine::ui::Text;
using engine::ui::Widget;
using QX::QXLog;

namespace {

constexpr uint16_t kMain = 5;
constexpr uint16_t kSubSearch = 100, kSubJoin = 202, kSubMembers = 203, kSubDismiss = 204, kSubOperate = 205;
constexpr engine::Color4B kGrey{160, 160, 160, 255}, kWhite{255, 255, 255, 255};
constexpr float kLoadingSeconds = 5;
constexpr const char* kAgentText = "该账号不是代理，请联系客服！";

// A null parent gives null, so lookups can be nested and a node absent from the scene passes
// quietly through setText, show, onClick and styleBox, which ignore null.
template <class T = Node>
T* in(const Node* parent, std::string_view name)
{
    return parent ? SceneLookups::descendant<T>(parent, name) : nullptr;
}

void setText(Node* n, const std::string& t)
{
    if (auto* x = dynamic_cast<Text*>(n)) x->setString(t);
}

void show(Node* n, bool v)
{
    if (n) n->setVisible(v);
}

void onClick(Node* n, std::function<void()> fn)
{
    auto* w = dynamic_cast<Widget*>(n);
    if (!w) return;
    // A widget receives clicks only while touch is enabled, so it is switched on here for images
    // as well as buttons.
    w->setTouchEnabled(true);
    w->addClickEventListener([fn = std::move(fn)](engine::Ref*) { fn(); });
}

// Plays the button sound before the action. Nothing is installed when the node is null or no
// Widget, so a handler may use its own button without a null check.
void onButton(Node* n, std::function<void()> fn)
{
    onClick(n, [fn = std::move(fn)] {
        QX::GameScreens::get().playButtonSound();
        fn();
    });
}

void topMsg(const std::string& t) { QX::GameScreens::get().topMessage(t); }

// A server field as UTF-8, read within the field whether or not the zero came.
template <std::size_t N>
std::string text(const char (&f)[N])
{
    return utility::a_u8(std::string(f, strnlen(f, N)));
}

// UTF-8 into a GBK field: whole characters only, and always room for the zero.
template <std::size_t N>
void putGbk(char (&field)[N], const std::string& utf8)
{
    const std::string gbk = utility::u8_a(utf8);
    std::size_t n = 0;
    while (n < gbk.size()) {
        // A byte of 0x81 or more leads a two-byte GBK character. With a five-byte field and "ab"
        // followed by two Chinese characters, n goes 1, 2, 4 and then stops, because 4 + 2 exceeds
        // 4; the last character is dropped whole.
        const std::size_t step = static_cast<unsigned char>(gbk[n]) >= 0x81 ? 2 : 1;
        if (n + step > N - 1) break;
        n += step;
    }
    // Clearing the whole field first supplies the closing zero and leaves no old bytes behind a
    // shorter text, which matters when current_ is overwritten in place.
    std::memset(field, 0, N);
    std::memcpy(field, gbk.data(), n);
}

tagGlobalUserData* user() { return CGlobalUserInfo::Instance()->GetGlobalUserData(); }

void password(char (&dst)[33])
{
    std::memcpy(dst, user()->szPassword, sizeof dst);
    // Ends the copy with a zero even if the stored password fills all 33 bytes.
    dst[sizeof dst - 1] = 0;
}

// Copies the record's memory as it stands, so its field order and padding are the message format.
// R must be a plain record: a pointer or string member would send an address instead of its
// content.
template <class R>
std::vector<uint8_t> bytesOf(const R& r)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&r);
    return std::vector<uint8_t>(p, p + sizeof r);
}

// The decimal number a box holds, blanks after it allowed; anything else is 0.
uint32_t typedNumber(const std::string& s)
{
    std::size_t end = s.find_last_not_of(' ');
    if (end == std::string::npos) return 0;
    uint64_t v = 0;
    for (std::size_t i = 0; i <= end; ++i) {
        // Testing v before multiplying keeps the 64-bit value small however long the text is.
        // "4294967295" passes with v at 429496729 before its last digit; "4294967296" also gets
        // through the loop and is turned into 0 by the final test. A blank before the digits gives
        // 0 too.
        if (s[i] < '0' || s[i] > '9' || v > 0xffffffffull / 10) return 0;
        v = v * 10 + uint64_t(s[i] - '0');
    }
    return v > 0xffffffffull ? 0 : uint32_t(v);
}

void styleBox(EditBox* box, int maxChars, EditBox::InputMode mode, const std::string& placeholder, float phSize, float size)
{
    if (!box) return;
    box->setBackground("club/qinYouQuan/inputBg.png");
    box->setMaxLength(maxChars);
    box->setInputMode(mode);
    box->setPlaceHolder(placeholder);
    box->setPlaceholderFontSize(phSize);
    box->setPlaceholderFontColor(kGrey);
    box->setFontSize(size);
    box->setFontColor(kWhite);
}

}  // namespace

// --- building and the club list ----------------------------------------------------------------

QXClubScence::QXClubScence() : QX::ScenePanel(kSceneFile, true), mission_(std::make_unique<CGPClubInMission>())
{
    setName("QXClubScence");
    clubs_.fill(ClubInfo{});
    mission_->setMissionSink(this);
    build();
    setVisible(false);
}

// The table belongs to the node tree, which the base class releases after this class's members,
// source_ and delegate_ among them, are gone. Detaching them here keeps the table from calling
// freed objects, and clearing the sink keeps the mission from calling this one.
QXClubScence::~QXClubScence()
{
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
    mission_->setMissionSink(nullptr);
}

void QXClubScence::build()
{
    bg_ = find("Image_bg");
    onClick(in(bg_, "Button_back"), [this] {
        setVisible(false);
        QX::GameScreens::get().GameBackScence();
        QX::GameScreens::get().playButtonSound();
        mission_->stop();
        // Emptied because searchClub puts the number typed here into every request, the plain list
        // request included.
        if (clubIdBox_) clubIdBox_->setText("");
    });
    onButton(in(bg_, "Button_create"), [this] { openCreatePopup(); });
    onButton(in(bg_, "Button_search"), [this] {
        if (!clubIdBox_ || clubIdBox_->getText().empty()) return topMsg("ID不能为空!");
        searchClub(1);
    });
    onButton(in(bg_, "Button_refresh"), [this] { sendQingYouLayer(); });
    clubIdBox_ = in<EditBox>(bg_, "TextField_clubID");
    styleBox(clubIdBox_, 6, EditBox::InputMode::Numeric, "请输入俱乐部ID", 26, 27);
    list_ = in<ListView>(bg_, "ListView_content");
    // The RefPtr keeps the row alive once it is taken out of the scene below; setClubListData
    // clones it for each club.
    itemModel_ = engine::RefPtr<Widget>(in<Widget>(bg_, "Image_item"));
    if (list_) {
        list_->setItemModel(itemModel_.get());
        list_->removeAllItems();
    }
    if (itemModel_) itemModel_->removeFromParent();
}

// Sends a request whose bytes are made late: make runs when the mission calls the queued function,
// not here. Whatever make reads through this or user() is therefore the value at sending time,
// while captured copies are fixed now. The function is queued before start() so that it is in
// place when the mission begins.
void QXClubScence::queueRequest(uint16_t sub, std::function<std::vector<uint8_t>()> make)
{
    CGPClubInMission* m = mission_.get();
    m->addLinkCallFun([m, sub, make = std::move(make)] {
        const auto bytes = make();
        m->send(kMain, sub, bytes.data(), bytes.size());
    });
    m->start();
}

void QXClubScence::sendQingYouLayer()
{
    setVisible(true);
    // Opening the list directly cancels a return still owed by hideAll; otherwise a later
    // showClubLayer would bring the screen up again.
    shownAtHide_ = false;
    searchClub(0);
}

void QXClubScence::hideAll()
{
    // Only a hide that finds the screen shown counts: a game hides everything more than once on
    // the way in, and the player still comes back to the clubs.
    if (!isVisible()) return;
    setVisible(false);
    shownAtHide_ = true;
}

// Brings the screen back only if hideAll took it away while it was shown, and uses that up: a
// second call does nothing until the next such hide.
void QXClubScence::showClubLayer()
{
    if (!shownAtHide_) return;
    shownAtHide_ = false;
    setVisible(true);
}

void QXClubScence::searchClub(uint8_t kind)
{
    // Remembered for showHint, since an empty reply reads differently for the player's own list
    // (0) and for a search by ID (1).
    searchKind_ = kind;
    queueRequest(kSubSearch, [this, kind] {
        CMD_GP_C_SEARCH_CLUB r{};
        r.cbMode = kind;
        r.dwUserID = user()->dwUserID;
        r.dwClubID = clubIdBox_ ? typedNumber(clubIdBox_->getText()) : 0;
        return bytesOf(r);
    });
}

void QXClubScence::joinClub(uint32_t clubId)
{
    queueRequest(kSubJoin, [clubId] {
        CMD_GP_C_CLUB_REQUEST r{};
        r.dwClubID = clubId;
        r.dwUserID = user()->dwUserID;
        password(r.szPassword);
        return bytesOf(r);
    });
}

void QXClubScence::sendCancelJoinClub(uint32_t clubId)
{
    CMD_GP_C_CANCEL_JOIN_CLUB r{};
    r.dwClubID = clubId;
    r.dwUserID = user()->dwUserID;
    password(r.szPassword);
    mission_->sendCancleJoinClub(r);
}

// Refuses an empty text or one with an ordinary blank anywhere in it, and shows the message
// itself, so callers just stop on false.
bool QXClubScence::judgeString(const std::string& t)
{
    if (t.empty()) {
        topMsg("内容不能为空!");
        return false;
    }
    if (t.find(' ') != std::string::npos) {
        topMsg("不能含有空字符!");
        return false;
    }
    return true;
}

void QXClubScence::sendCreateClub(const std::string& name)
{
    CMD_GP_C_CREATE_CLUB r{};
    r.dwUserID = user()->dwUserID;
    putGbk(r.szClubName, name);
    mission_->sendCreateClub(r);
}

void QXClubScence::openCreatePopup()
{
    // Removes a popup left from an earlier press, so that no more than one with this name exists
    // and the new one starts with fresh input.
    removeChildByName("createClubNode");
    engine::RefPtr<Node> pop = engine::SceneReader::instance().load("club/createClub.csb");
    if (!pop) return;
    pop->setPosition(640, 360);
    addChild(pop.get(), 5, "createClubNode");
    Node* p = pop.get();
    auto* box = in<EditBox>(p, "TextField_clubName");
    styleBox(box, 19, EditBox::InputMode::SingleLine, "", 26, 27);
    onClick(in(p, "ButtonClose"), [p] { p->removeFromParent(); });
    onButton(in(p, "ButtonCreate"), [this, p, box] {
        const std::string name = box ? box->getText() : std::string();
        if (!judgeString(name)) return;
        sendCreateClub(name);
        p->removeFromParent();
    });
}

void QXClubScence::showHint()
{
    auto* hint = in<Text>(bg_, "Text_hint");
    if (!hint) return;
    hint->setVisible(true);
    if (searchKind_ == 0) hint->setString("您好，您还没有任何俱乐部，点击“创建”创建一个俱乐部吧！");
    else if (searchKind_ == 1) hint->setString("对不起,您所查询的俱乐部不存在！");
}

void QXClubScence::headInto(Node* head, const std::string& url, uint32_t userId)
{
    if (!head || url.empty()) return;
    // The picture may arrive after the row has been removed from its list. The callback's own
    // reference keeps the node alive until then, so refreshPic works on a valid node.
    engine::RefPtr<Node> keep(head);
    const std::string name = utility::getPicNameById(url, userId);
    QX::ImagicDownManager::GetInstance()->addHeadImage(
        url, int(userId), QX::DownLoadHead, [keep, name](int code) { utility::refreshPic(keep.get(), code, name); }, true);
}

// Adds one row for a club; a record with ID 0 is an empty slot and is passed over. cbStanding
// picks both picture and action: 0 joins, 1 withdraws the request, 2 and 3 enter, and 3 also shows
// the dot when applicants wait.
void QXClubScence::setClubListData(const ClubInfo& c, std::size_t)
{
    if (c.dwClubID == 0 || !list_ || !itemModel_) return;
    engine::RefPtr<Node> copy = itemModel_->clone();
    auto* item = dynamic_cast<Widget*>(copy.get());
    if (!item) return;
    item->setVisible(true);
    list_->pushBackCustomItem(item);
    if (auto* enter = in<Button>(item, "Button_enter")) {
        enter->setTag(c.cbStanding);
        static const char* const pics[] = {"club/qinYouQuan/joint.png", "club/qinYouQuan/quxiao.png",
                                           "club/qinYouQuan/enter.png", "club/qinYouQuan/enter.png"};
        // The table has four pictures, so a larger standing keeps the model's own picture, and the
        // click handler ignores it as well.
        if (c.cbStanding < 4) enter->loadTextureNormal(pics[c.cbStanding]);
        show(in(enter, "Image_dian"), c.cbStanding == 3 && c.cbApplicants != 0);
        // Copied into the handler because clubs_ is overwritten by the next list reply while a
        // click may still come from this row.
        const ClubInfo club = c;
        onClick(enter, [this, club] {
            switch (club.cbStanding) {
            case 0: joinClub(club.dwClubID); break;
            case 1: sendCancelJoinClub(club.dwClubID); break;
            case 2:
            case 3:
                // Set before the layer opens, because its labels, creator-only buttons and first
                // room query all read current_.
                current_ = club;
                createClubDetalLayer();
                break;
            default: break;
            }
        });
    }
    setText(in(item, "Text_ClubName"), text(c.szClubName));
    setText(in(item, "Text_ClubID"), "ID:" + std::to_string(c.dwClubID));
    if (Node* k = in(item, "Image_kuang")) headInto(in(k, "Image_head"), text(c.szCreatorHead), c.dwCreatorID);
}

// --- the club layer ------------------------------------------------------------------------------

bool QXClubScence::isCreator() const { return current_.dwCreatorID == user()->dwUserID; }

Node* QXClubScence::inDetail(std::string_view name) const { return in(detailBg_, name); }

void QXClubScence::setClubLabels()
{
    setText(inDetail("Text_clubName"), "名称:" + utility::TruncationName(text(current_.szClubName), 12, 10));
    setText(inDetail("Text_clubID"), "ID:" + std::to_string(current_.dwClubID));
}

// Opens the layer for current_. The first call loads the scene and wires it; later calls reuse it
// and only refresh what depends on the club. The panels have to be looked up before the init
// functions run, since these search inside panels_, and detail_ stays null if loading fails, so
// the next entry tries again.
void QXClubScence::createClubDetalLayer()
{
    if (detail_) {
        detail_->setVisible(true);
        showFirstLayer();
        showClubDetail();
        updateUserList();
        return;
    }
    detail_ = engine::SceneReader::instance().load("club/clubDetail.csb");
    if (!detail_) return;
    detail_->setPosition(640, 360);
    addChild(detail_.get(), 3, "clubDetailNode");
    detailBg_ = in(detail_.get(), "Image_bg");
    static const char* const panels[] = {"Panel_deskList", "Panel_userList", "Panel_share", "Panel_clubDetail"};
    Node* left = inDetail("ListView_left");
    for (int t = 0; t < 4; ++t) {
        // Button number, tab index and panel index are the same t: 0 rooms, 1 members, 2 sharing,
        // 3 details. The order of the panels array must keep to that.
        tabs_[std::size_t(t)] = in<Button>(left, "Button_" + std::to_string(t));
        if (tabs_[std::size_t(t)]) tabs_[std::size_t(t)]->setTag(t);
        onButton(tabs_[std::size_t(t)], [this, t] { LeftLivtViewBtnClickCallback(t); });
        panels_[std::size_t(t)] = inDetail(panels[t]);
        if (panels_[std::size_t(t)]) {
            panels_[std::size_t(t)]->setTag(t);
            panels_[std::size_t(t)]->setLocalZOrder(2);
        }
    }
    showClubDetail();
    initDeskList();
    initUserList();
    initShareLayout();
    setClubLabels();
    onButton(inDetail("Button_friend"), [this] {
        show(detail_.get(), false);
        sendQingYouLayer();
    });
    delegate_ = std::make_unique<club::ClubTableViewDelegate>();
    // Made after the handlers above are installed, which is why those that use source_ test it
    // first. Its view type starts at 0, ITEM_ROOM, so the first opening needs no UpdateViewType.
    source_ = std::make_unique<club::ClubDataViewDelegate>();
    auto table = engine::ui::TableView::create(source_.get(), {890, 540});
    // At (360, 120) from its lower left corner, as the engine's table views place themselves.
    table->setAnchorPoint({0, 0});
    table->setPosition(360, 120);
    table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
    table->setDelegate(delegate_.get());
    table->setName("clubTableView");
    // A plain pointer: detailBg_ owns the table once it is added, so table_ must be cleared
    // whenever the layer is dropped, as resetClub does.
    table_ = table.get();
    detailBg_->addChild(table_, 3);
    for (int t = 0; t < 4; ++t) show(panels_[std::size_t(t)], t == 0);
    Node* room = in(panels_[0], "Pane_item");
    Node* member = in(panels_[1], "Panel_item");
    // The two tiles are patterns for the table's cells, so the originals stay hidden.
    show(room, false);
    show(member, false);
    source_->setItem(0, room, mission_.get());
    source_->setItem(1, member, mission_.get());
    showImageDian(current_.cbApplicants != 0);
    QueryClubRoomlist(current_.dwClubID);
    setDataSourceInfo();
    for (int t = 0; t < 4; ++t)
        if (tabs_[std::size_t(t)]) tabs_[std::size_t(t)]->setEnabled(t != 0);
    setDeskQuickButtonPos();
}

// Puts a reused layer back on the rooms tab. The player may have entered another club with another
// role, so the labels, the creator's template button, the button positions and the IDs in source_
// are all set again.
void QXClubScence::showFirstLayer()
{
    setClubLabels();
    QueryClubRoomlist(current_.dwClubID);
    showImageDian(current_.cbApplicants != 0);
    show(table_, true);
    show(in(panels_[0], "Button_TemplateSet"), isCreator());
    for (int t = 0; t < 4; ++t) {
        show(panels_[std::size_t(t)], t == 0);
        if (tabs_[std::size_t(t)]) tabs_[std::size_t(t)]->setEnabled(t != 0);
    }
    if (source_) source_->UpdateViewType(club::ITEM_ROOM);
    setDataSourceInfo();
    setDeskQuickButtonPos();
}

void QXClubScence::setDataSourceInfo()
{
    if (!source_) return;
    source_->setClubID(current_.dwClubID);
    source_->setCreateClubUserid(current_.dwCreatorID);
}

void QXClubScence::showImageDian(bool flag)
{
    if (!tabs_[1]) return;
    // The flag can only hold the dot back: it also needs the creator and a nonzero applicant
    // count. Passing true for a club without applicants still hides it.
    show(in(tabs_[1], "Image_dian"), isCreator() && current_.cbApplicants != 0 && flag);
}

void QXClubScence::setDeskQuickButtonPos()
{
    Node* zhanji = in(panels_[0], "Button_zhanji");
    Node* quick = in(panels_[0], "Button_quickStart");
    const bool creator = isCreator();
    // Only a creator sees the template button in this panel, so the other two buttons have one set
    // of places with it and another without it.
    if (zhanji) zhanji->setPositionX(creator ? 409 : 264);
    if (quick) quick->setPositionX(creator ? 645 : 590);
}

// Shows panel t and disables its own tab button, so the open tab cannot be pressed again. Rooms
// and members share the one table; it is hidden for the other two tabs. The member view type is
// set only when the last page of that list arrives, in userListResoult.
void QXClubScence::LeftLivtViewBtnClickCallback(int t)
{
    for (int k = 0; k < 4; ++k) {
        show(panels_[std::size_t(k)], k == t);
        if (tabs_[std::size_t(k)]) tabs_[std::size_t(k)]->setEnabled(k != t);
    }
    auto& screens = QX::GameScreens::get();
    if (t == 0) {
        QueryClubRoomlist(current_.dwClubID);
        screens.showLoadingView("loading", kLoadingSeconds, nullptr);
        if (source_) source_->UpdateViewType(club::ITEM_ROOM);
        show(table_, true);
    } else if (t == 1) {
        requestUserData();
        screens.showLoadingView("loading", kLoadingSeconds, nullptr);
        show(table_, true);
        show(applyNode_, false);
    } else {
        show(table_, false);
    }
    // Opening the member tab clears its dot; on the other tabs it returns if applicants are still
    // counted.
    showImageDian(t != 1);
}

void QXClubScence::initDeskList()
{
    Node* p = panels_[0];
    onButton(in(p, "Button_TemplateSet"), [this] {
        QureyClubRuleList(current_.dwClubID);
        showCreateTemplateRule();
    });
    show(in(p, "Button_TemplateSet"), isCreator());
    onButton(in(p, "Button_quickStart"), [this] { QuickStartButton(); });
    onButton(in(p, "Button_refresh"), [this] { QueryClubRoomlist(current_.dwClubID); });
    auto* notStart = in<Button>(p, "Button_notstart");
    auto* playing = in<Button>(p, "Button_playing");
    auto* quick = in<Button>(p, "Button_quickStart");
    // Starts disabled because the filter in source_ begins at DESK_NOTSTART.
    if (notStart) notStart->setEnabled(false);
    onButton(notStart, [this, notStart, playing, quick] {
        if (playing) playing->setEnabled(true);
        if (quick) quick->setEnabled(true);
        notStart->setEnabled(false);
        setDeskFilter(club::ClubDataViewDelegate::DESK_NOTSTART);
    });
    onButton(playing, [this, notStart, playing, quick] {
        playing->setEnabled(false);
        // Quick start takes the first listed room, which makes sense only among rooms not yet
        // started, so it is off while the playing ones are listed.
        if (quick) quick->setEnabled(false);
        if (notStart) notStart->setEnabled(true);
        setDeskFilter(club::ClubDataViewDelegate::DESK_PLAYING);
    });
    onButton(in(p, "Button_zhanji"), [this] { QXGameRecord::Instance()->showClubGameRecord(current_.dwClubID); });
}

void QXClubScence::setDeskFilter(int filter)
{
    // The filter is stored before the query, so it is already in force when the pages of the reply
    // come in.
    if (source_) source_->setDeskStatus(filter);
    QueryClubRoomlist(current_.dwClubID);
}

void QXClubScence::QueryClubRoomlist(uint32_t clubId) { mission_->QueryGameRoomlist(int(clubId)); }
void QXClubScence::QureyClubRuleList(uint32_t clubId) { mission_->QueryDeskList(int(clubId)); }

// Enters the first room of the list now shown. It does nothing while the button is disabled,
// before the layer exists or when the list is empty.
void QXClubScence::QuickStartButton()
{
    if (!source_) return;
    if (auto* quick = in<Button>(panels_[0], "Button_quickStart"); quick && !quick->isEnabled()) return;
    const ClubGameTable* first = source_->getDeskFirest();
    if (!first) return;
    club::ClubTableViewCell::GotoClubRoom(*first, current_.dwClubID);
}

// Built from current_ at each press, so a name or notice changed by updateclubInfoNotify is in the
// next invitation.
std::string QXClubScence::invitationText() const
{
    return "青石岭棋牌 邀请您加入俱乐部\n\n俱乐部名称:" + text(current_.szClubName) + "\n俱乐部ID:" +
           std::to_string(current_.dwClubID) + "\n俱乐部公告:" + text(current_.szNotice) +
           "\n\n进入游戏俱乐部 输入俱乐部ID申请加入";
}

void QXClubScence::initShareLayout()
{
    Node* p = panels_[2];
    onButton(in(p, "Button_weChat"), [this] { MissionWeiXin::Instance()->shareTextWeiXin(invitationText(), 0); });
    onButton(in(p, "Button_friend"), [this] { MissionWeiXin::Instance()->shareTextWeiXin(invitationText(), 1); });
    onButton(in(p, "Button_xianLiao"), [this] { MissionWeiXin::Instance()->shareTextXianliao(invitationText()); });
    onButton(in(p, "Button_copy"), [this] {
        QX::JniFun::setClipboard(invitationText().c_str());
        topMsg("复制成功");
    });
}

void QXClubScence::showClubDetail()
{
    if (current_.dwClubID == 0) return;
    Node* p = panels_[3];
    setText(in(p, "Text_name"), text(current_.szClubName));
    setText(in(p, "Text_ID"), std::to_string(current_.dwClubID));
    setText(in(p, "Text_creator"), std::to_string(current_.dwCreatorID));
    const auto& t = current_.kCreateTime;
    setText(in(p, "Text_time"), std::to_string(t.wYear) + "年" + std::to_string(t.wMonth) + "月" + std::to_string(t.wDay) + "日");
    setText(in(p, "Text_user"), std::to_string(current_.dwMemberFigure1) + "/" + std::to_string(current_.dwMemberFigure2));
    Node* noticeBg = in(p, "Image_noticeBg");
    // The notice view is made once and afterwards only gets new text. Its anchor is the top left
    // corner, so the background's half size is taken off x and added to y: with x 500 and width
    // 400 it starts at 500 - 200 + 3 = 303 and is 380 wide.
    if (!notice_ && noticeBg && p) {
        const engine::Size s = noticeBg->getContentSize();
        notice_ = club::TextView::createWithSize({s.width * 0.95f, s.height * 0.95f});
        notice_->setName("textView");
        notice_->setAnchorPoint({0, 1});
        notice_->setPosition(noticeBg->getPositionX() - s.width / 2 + 3, noticeBg->getPositionY() + s.height / 2 - 20);
        notice_->setTextColor({255, 255, 255, 255});
        notice_->setFontSize(26);
        notice_->setAlignment(int(engine::HAlign::Left), int(engine::VAlign::Top));
        p->addChild(notice_.get(), 3);
    }
    // The leading blanks indent the first line of the notice.
    if (notice_) notice_->setString("        " + text(current_.szNotice));
    const bool creator = isCreator();
    // The creator gets the settings button in place of the leave button; a creator ends the club
    // from the settings popup.
    show(in(p, "Button_exitClub"), !creator);
    show(in(p, "Button_set"), creator);
    onButton(in(p, "Button_exitClub"), [this] { leaveClub(); });
    onButton(in(p, "Button_set"), [this] { showClubSetLayer(); });
    onButton(in(p, "Button_refresh"), [this] {
        show(detail_.get(), false);
        sendQingYouLayer();
    });
    if (Node* k = in(p, "Image_headKuang")) headInto(in(k, "Image_head"), text(current_.szCreatorHead), current_.dwCreatorID);
}

// --- members, applicants, settings and dismissal -----------------------------------------------

void QXClubScence::requestUserData()
{
    // Copied now, so a request still waiting to be sent keeps its club even if the player enters
    // another meanwhile. The user ID and password are read at sending time.
    const uint32_t club = current_.dwClubID;
    queueRequest(kSubMembers, [club] {
        CMD_GP_C_CLUB_REQUEST r{};
        r.dwClubID = club;
        r.dwUserID = user()->dwUserID;
        password(r.szPassword);
        return bytesOf(r);
    });
}

// One request serves several actions: op 0 refuses an applicant or, aimed at the player's own ID,
// leaves the club; 2 accepts one, 3 refuses all and 4 accepts all. The last two name no target and
// pass 0.
void QXClubScence::operateApplyList(uint8_t op, uint32_t target)
{
    const uint32_t club = current_.dwClubID;
    queueRequest(kSubOperate, [club, op, target] {
        CMD_GP_C_OPERATE_USER r{};
        r.dwUserID = user()->dwUserID;
        password(r.szPassword);
        r.dwClubID = club;
        r.dwTargetUserID = target;
        r.cbOperate = op;
        return bytesOf(r);
    });
}

void QXClubScence::jiesanClub()
{
    const uint32_t club = current_.dwClubID;
    queueRequest(kSubDismiss, [club] {
        CMD_GP_C_CLUB_REQUEST r{};
        r.dwClubID = club;
        r.dwUserID = user()->dwUserID;
        password(r.szPassword);
        return bytesOf(r);
    });
}

void QXClubScence::leaveClub()
{
    // The reply does not say which operation it answers, so operateUserResoult relies on this mark
    // to tell a leave from the rest.
    pending_ = kLeaving;
    operateApplyList(0, user()->dwUserID);
}

void QXClubScence::initUserList()
{
    Node* p = panels_[1];
    onButton(in(p, "Button_apply"), [this] {
        show(applyNode_, true);
        upDateApplyList();
    });
    show(in(p, "Button_apply"), isCreator());
    onButton(in(p, "Button_search"), [this] {
        if (!memberIdBox_ || memberIdBox_->getText().empty()) return topMsg("玩家ID不能为空!");
        showUserInfoDetail(typedNumber(memberIdBox_->getText()));
    });
    auto* refresh = in<Widget>(p, "Button_refresh");
    onButton(refresh, [this, refresh] {
        // Blocks repeated presses for 1.2 seconds, so that quick tapping does not queue a member
        // request each time. The callback holds a reference to the button it re-enables.
        refresh->setTouchEnabled(false);
        engine::RefPtr<Widget> keep(refresh);
        refresh->scheduleOnce([keep](float) { keep->setTouchEnabled(true); }, "delayTimeCanTouch", 1.2f);
        requestUserData();
    });
    memberIdBox_ = in<EditBox>(p, "TextField_userID");
    styleBox(memberIdBox_, 6, EditBox::InputMode::Numeric, "请输入成员ID号!", 25, 25);
}

void QXClubScence::updateUserList()
{
    show(in(panels_[1], "Button_apply"), isCreator());
    if (memberIdBox_) memberIdBox_->setText("");
}

void QXClubScence::showUserInfoDetail(uint32_t userId)
{
    if (!source_) return;
    // One copy serves both the search and the cell, so the index worked out below fits the very
    // list the cell is given.
    const auto members = source_->members();
    auto it = std::find_if(members.begin(), members.end(), [userId](const ClubUser& u) { return u.dwUserID == userId; });
    if (it == members.end()) return QX::GameScreens::get().tip("对不起，搜索不到该玩家!", 2);
    // The popup code lives in the cell class, so the first row lends itself to show it whoever was
    // found; without a row 0 nothing opens.
    auto* cell = dynamic_cast<club::ClubTableViewCell*>(table_ ? table_->cellAtIndex(0) : nullptr);
    if (!cell) return;
    cell->setMission(mission_.get());
    cell->setClubID(current_.dwClubID);
    cell->setUserListData(members);
    cell->showUserDetail(detailBg_, std::size_t(it - members.begin()));
}

// Rebuilds the applicant list from source_. The popup is loaded hidden on the first call and found
// by name afterwards; showing it is left to the apply button, because the member reply runs this
// too and must not open it.
void QXClubScence::upDateApplyList()
{
    if (!source_ || !detailBg_) return;
    applyNode_ = in(detailBg_, "applyListNode");
    if (!applyNode_) {
        engine::RefPtr<Node> n = engine::SceneReader::instance().load("club/applyList.csb");
        if (!n) return;
        n->setPosition(640, 360);
        detailBg_->addChild(n.get(), 5, "applyListNode");
        n->setVisible(false);
        applyNode_ = n.get();
        onButton(in(applyNode_, "btnAllAgree"), [this] {
            show(applyNode_, false);
            operateApplyList(4, 0);
        });
        onButton(in(applyNode_, "btnAllReject"), [this] {
            show(applyNode_, false);
            operateApplyList(3, 0);
        });
        onButton(in(applyNode_, "ButtonClose"), [this] { show(applyNode_, false); });
        if (Node* row = in(applyNode_, "Image_item")) {
            // Taken into a RefPtr before it leaves its parent, which may hold the last other
            // reference. The rows below are clones of it.
            templateRowApply_ = engine::RefPtr<Node>(row);
            row->removeFromParent();
        }
    }
    auto* list = in<ListView>(applyNode_, "ListView_ApplyList");
    if (list) list->removeAllItems();
    const auto& applicants = source_->applicants();
    for (const auto& a : applicants) {
        // A user ID of 0 marks no applicant and gets no row.
        if (a.dwUserID == 0 || !list || !templateRowApply_) continue;
        engine::RefPtr<Node> copy = templateRowApply_->clone();
        auto* row = dynamic_cast<Widget*>(copy.get());
        if (!row) continue;
        row->setVisible(true);
        list->pushBackCustomItem(row);
        setText(in(row, "Text_nick"), text(a.szNickName));
        setText(in(row, "Text_userID"), std::to_string(a.dwUserID));
        const uint32_t id = a.dwUserID;
        onButton(in(row, "Button_agree"), [this, id] { operateApplyList(2, id); });
        onButton(in(row, "Button_reject"), [this, id] { operateApplyList(0, id); });
        if (Node* k = in(row, "Image_kuang")) headInto(in(k, "Image_head"), text(a.szHeadHttp), a.dwUserID);
    }
    Node* apply = in(panels_[1], "Button_apply");
    // The apply button is visible for the creator only, so other members' replies leave the count
    // alone.
    if (apply && apply->isVisible()) {
        show(in(apply, "Image_dian"), !applicants.empty());
        // The count is a single byte. Without the cap 256 applicants would become 0 and read as
        // none; with it they become 255.
        current_.cbApplicants = uint8_t(std::min<std::size_t>(applicants.size(), 255));
        showImageDian(false);
    }
}

void QXClubScence::showClubSetLayer()
{
    removeChildByName("setClubNode");
    engine::RefPtr<Node> pop = engine::SceneReader::instance().load("club/setClub.csb");
    if (!pop) return;
    pop->setPosition(640, 360);
    addChild(pop.get(), 20, "setClubNode");
    Node* p = pop.get();
    onButton(in(p, "ButtonJieSan"), [this] { showJieSanLayer(); });
    onButton(in(p, "ButtonSave"), [this] { saveClubSet(); });
    onClick(in(p, "ButtonClose"), [p] { p->removeFromParent(); });
    auto* name = in<EditBox>(p, "inputBg");
    auto* notice = in<EditBox>(p, "gonggaoBg");
    // The present values serve as placeholder too, so a cleared box still shows what it held; the
    // text set below lets the player edit rather than retype.
    styleBox(name, 15, EditBox::InputMode::SingleLine, text(current_.szClubName), 26, 28);
    styleBox(notice, 255, EditBox::InputMode::Any, text(current_.szNotice), 26, 28);
    if (name) name->setText(text(current_.szClubName));
    if (notice) notice->setText(text(current_.szNotice));
}

void QXClubScence::saveClubSet()
{
    Node* p = getChildByName("setClubNode");
    auto* name = in<EditBox>(p, "inputBg");
    auto* notice = in<EditBox>(p, "gonggaoBg");
    if (!name || !notice) return;
    // Blanks are refused in the name only: a notice is free text.
    if (!judgeString(name->getText())) return;
    CMD_GP_C_MODIFY_CLUB r{};
    r.dwUserID = user()->dwUserID;
    r.dwClubID = current_.dwClubID;
    putGbk(r.szClubName, name->getText());
    putGbk(r.szNotice, notice->getText());
    // current_ is left unchanged here: updateclubInfoNotify takes the new values over once the
    // server has accepted them.
    mission_->UpdateClubInfo(r);
}

void QXClubScence::showJieSanLayer()
{
    engine::RefPtr<Node> hint = engine::SceneReader::instance().load("club/hint.csb");
    if (!hint) return;
    hint->setPosition(640, 360);
    // One layer above the settings popup at 20, from which it is opened.
    addChild(hint.get(), 21, "jiesanHintNode");
    Node* h = hint.get();
    onButton(in(h, "ButtonConfire"), [this, h] {
        jiesanClub();
        h->removeFromParent();
    });
    onButton(in(h, "ButtonCancel"), [h] { h->removeFromParent(); });
    onButton(in(h, "ButtonClose"), [h] { h->removeFromParent(); });
}

// Drops the whole club layer after a dismissal. The table and the form let go of source_,
// delegate_ and the mission before anything is released, in case the tree outlives them for a
// moment. With detail_ null again, the next entry builds a new layer from the start.
void QXClubScence::resetClub()
{
    setVisible(false);
    QX::GameScreens::get().GameBackScence();
    QX::GameScreens::get().playButtonSound();
    mission_->stop();
    removeChildByName("setClubNode");
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
    if (form_) form_->setCGPClubInMission(nullptr);
    if (detail_) detail_->removeFromParent();
    detail_ = nullptr;
    detailBg_ = nullptr;
    table_ = nullptr;
    applyNode_ = nullptr;
    templateRowApply_ = nullptr;
    form_ = nullptr;
    notice_ = nullptr;
    // These point into the removed tree and own nothing, so they are emptied along with it.
    tabs_.fill(nullptr);
    panels_.fill(nullptr);
    source_.reset();
    delegate_.reset();
    templates_.clear();
    templateRow_ = nullptr;
}

// --- rule templates ------------------------------------------------------------------------------

void QXClubScence::SetRuleTextGameName(Text* label, uint32_t kindId)
{
    const std::string name = club::GameName(kindId);
    // A kind without a name leaves the label's existing text instead of blanking it.
    if (label && !name.empty()) label->setString(name);
}

void QXClubScence::SetRuleTextRule(Text* label, const CMD_GP_CCLUBGAMERULE& rule)
{
    if (label) label->setString(club::RuleText(rule));
}

void QXClubScence::showCreateTemplateRule()
{
    if (!detail_) return;
    detail_->removeChildByName("TemplateRuleNode");
    engine::RefPtr<Node> pop = engine::SceneReader::instance().load("club/TemplateRuleNode.csb");
    if (!pop) return;
    // The club layer is centred already.
    pop->setPosition(0, 0);
    detail_->addChild(pop.get(), 4, "TemplateRuleNode");
    Node* p = pop.get();
    Node* panel = in(p, "Panel_bg");
    if (Node* row = in(panel, "Image_template")) {
        // Kept for setTemplateListItem to clone. While it is null, as after closing, a template
        // reply updates templates_ but draws nothing.
        templateRow_ = engine::RefPtr<Node>(row);
        row->removeFromParent();
    }
    onButton(in(p, "Button_close"), [this, p] {
        // The templates may have been changed in this popup, so the room list is asked for again
        // on the way out.
        QueryClubRoomlist(current_.dwClubID);
        p->removeFromParent();
        templateRow_ = nullptr;
    });
    onButton(in(p, "Button_create"), [this] {
        if (getValidRuleIndex() == -1) return QX::GameScreens::get().tip("只能创建5个规则模板", 3);
        showCreatorRoominfo();
    });
    // Shows the templates already known at once; the reply to the query sent by the button that
    // opened this popup replaces them.
    setTemplateListItem();
}

void QXClubScence::setTemplateListItem()
{
    Node* p = detail_ ? detail_->getChildByName("TemplateRuleNode") : nullptr;
    if (!p || !templateRow_) return;
    auto* list = in<ListView>(in(p, "Panel_bg"), "ListView_items");
    if (!list) return;
    list->removeAllItems();
    for (std::size_t n = 0; n < templates_.size(); ++n) {
        engine::RefPtr<Node> copy = templateRow_->clone();
        auto* row = dynamic_cast<Widget*>(copy.get());
        if (!row) continue;
        row->setVisible(true);
        SetRuleTextGameName(in<Text>(row, "Text_name"), templates_[n].dwKindID);
        SetRuleTextRule(in<Text>(row, "Text_rulename"), templates_[n]);
        Node* del = in(row, "Button_delete");
        Node* upd = in(row, "Button_update");
        if (del) del->setTag(int(n));
        if (upd) upd->setTag(int(n));
        onButton(del, [this, n] { BtnTemplateRuleDelete(int(n)); });
        onButton(upd, [this, n] { BtnTemplateRuleUpdate(int(n)); });
        list->pushBackCustomItem(row);
    }
}

// Sends the rule setting record with only the player, the club and the slot filled in; everything
// else stays zero from r{}. The slot comes from dwTemplateIndex, not from n: a row's place in the
// list differs from its slot as soon as an earlier slot is empty.
void QXClubScence::BtnTemplateRuleDelete(int n)
{
    if (n < 0 || std::size_t(n) >= templates_.size()) return;
    CMD_GP_C_CLUB_SETGAMERULE r{};
    r.dwUserID = user()->dwUserID;
    password(r.szPassword);
    r.dwClubID = current_.dwClubID;
    r.dwTemplateIndex = templates_[std::size_t(n)].dwTemplateIndex;
    mission_->sendCreateGameRoom(r);
}

void QXClubScence::BtnTemplateRuleUpdate(int n)
{
    if (n < 0 || std::size_t(n) >= templates_.size()) return;
    // A copy, so the form is filled from a record that later changes to templates_ cannot touch.
    const CMD_GP_CCLUBGAMERULE t = templates_[std::size_t(n)];
    showCreatorRoominfo();
    if (!form_) return;
    form_->showUpdaterule(t);
    // Must follow showCreatorRoominfo, which gives the form the first free slot. With slots 0 and
    // 2 in use that would be 1, and editing slot 2 has to put 2 back.
    form_->setValidIndexRule(int(t.dwTemplateIndex));
}

void QXClubScence::showCreatorRoominfo()
{
    if (!detail_) return;
    // The form is made once and then shown again, but the club ID and free slot are set on each
    // opening because either may have changed.
    if (form_) {
        form_->setVisible(true);
    } else {
        engine::RefPtr<ClubCreatorRoominfo> f = ClubCreatorRoominfo::create();
        f->setCGPClubInMission(mission_.get());
        detail_->addChild(f.get(), 5, "ClubCreatorRoominfo");
        form_ = f.get();
    }
    form_->setClubID(int(current_.dwClubID));
    form_->setValidIndexRule(getValidRuleIndex());
}

// Returns the lowest free slot of the five, or -1 when all are taken: templates in slots 0, 1 and
// 3 give 2. An index above 4 is ignored, which also keeps the write inside the array.
int QXClubScence::getValidRuleIndex() const
{
    bool used[5] = {};
    for (const auto& t : templates_)
        if (t.dwTemplateIndex <= 4) used[t.dwTemplateIndex] = true;
    for (int i = 0; i < 5; ++i)
        if (!used[i]) return i;
    return -1;
}

// --- the replies ---------------------------------------------------------------------------------

void QXClubScence::queryResoult(CMD_GP_S_PARTY_LIST* l)
{
    std::copy(std::begin(l->kClubs), std::end(l->kClubs), clubs_.begin());
    if (list_) list_->removeAllItems();
    show(in(bg_, "Text_hint"), false);
    for (std::size_t i = 0; i < clubs_.size(); ++i) setClubListData(clubs_[i], i);
    // Counts the rows rather than the records, since setClubListData skips the empty slots of the
    // fixed-size reply.
    if (!list_ || list_->getItemCount() == 0) showHint();
}

void QXClubScence::onSubCreate(ClubInfo* c)
{
    clubs_.fill(ClubInfo{});
    clubs_[0] = *c;
    if (list_) list_->removeAllItems();
    // An ID of 0 in the reply means that no club was created.
    if (c->dwClubID == 0) return topMsg("创建失败!");
    show(in(bg_, "Text_hint"), false);
    setClubListData(*c, 0);
}

void QXClubScence::onGPIndividualFailure(int, const char* t)
{
    // Whatever the refused request was, a leave it may have been is over.
    pending_ = kNoOperation;
    const std::string shown = t ? utility::a_u8(t) : std::string();
    topMsg(shown);
    QX::GameScreens::get().hideLoadingView();
    // The extra popup hangs on an exact match with the server's sentence, after conversion to
    // UTF-8. Rewording kAgentText, even its punctuation, would stop it from appearing.
    if (shown == kAgentText) {
        engine::RefPtr<Node> hint = engine::SceneReader::instance().load("club/createClubHint.csb");
        if (!hint) return;
        hint->setPosition(640, 360);
        addChild(hint.get(), 5, "createClubHintNode");
        Node* h = hint.get();
        onClick(in(h, "ButtonClose"), [h] { h->removeFromParent(); });
    }
}

void QXClubScence::joinResoult(CMD_GP_S_JOIN_CLUB* j)
{
    topMsg("加入俱乐部 " + text(j->szClubName) + " 成功,请等待审核");
    // Asks for the list again so that the club's button reflects the new standing.
    sendQingYouLayer();
}

void QXClubScence::ClubMissCancelJoinClub(CMD_GP_CANCELJOINCLUB* r)
{
    if (r->cbResult != 0) return topMsg(text(r->szText));
    topMsg("取消申请成功");
    sendQingYouLayer();
}

void QXClubScence::userListResoult(CMD_GP_S_USERLIST* page)
{
    if (!source_) return;
    source_->setTempUserData(*page);
    // Earlier pages are only gathered. At the last one the member list is swapped in and the view
    // type set before reloadData, which asks source_ for its cells; the applicant popup is rebuilt
    // from the same reply.
    if (page->cbLastPage != 1) return;
    QX::GameScreens::get().hideLoadingView();
    source_->setUpdateUserData(user()->dwUserID);
    source_->UpdateViewType(club::ITEM_MEMBER);
    if (table_) table_->reloadData();
    upDateApplyList();
}

void QXClubScence::operateUserResoult(CMD_GP_S_OPERATE_RESULT* r)
{
    const uint8_t was = pending_;
    // Cleared before the result is looked at, so that a refused leave cannot turn the next
    // successful operation into one.
    pending_ = kNoOperation;
    if (r->cbResult != 0) return;
    if (was != kLeaving) {
        topMsg("操作成功!");
        // Accepting or refusing someone changes both lists, so they are fetched again instead of
        // being patched here.
        requestUserData();
        return;
    }
    show(detail_.get(), false);
    sendQingYouLayer();
}

void QXClubScence::dismissResoult(CMD_GP_S_DIS_CLUB* r)
{
    if (r->cbResult != 0) return;
    engine::RefPtr<Node> hint = engine::SceneReader::instance().load("club/exitHint.csb");
    if (!hint) return;
    hint->setPosition(640, 360);
    addChild(hint.get(), 21, "dismissedHintNode");
    Node* h = hint.get();
    setText(in(h, "Text_1"), "您所加入的亲友圈已解散,请重新加入");
    // With the cancel button hidden, the remaining one is moved to the middle.
    if (Node* ok = in(h, "ButtonConfire")) ok->setPositionX(0);
    show(in(h, "ButtonCancel"), false);
    auto done = [this, h] {
        h->removeFromParent();
        resetClub();
    };
    onClick(in(h, "ButtonConfire"), done);
    onClick(in(h, "ButtonClose"), done);
}

void QXClubScence::updateclubInfoNotify(bool ok)
{
    if (!ok) return topMsg("俱乐部信息更新失败");
    // The reply carries only success or failure, so the accepted texts are read back from the
    // popup that sent them; once it is closed nothing is taken over.
    Node* p = getChildByName("setClubNode");
    if (!p) return;
    auto* name = in<EditBox>(p, "inputBg");
    auto* notice = in<EditBox>(p, "gonggaoBg");
    if (!name || !notice || !judgeString(name->getText())) return;
    putGbk(current_.szClubName, name->getText());
    putGbk(current_.szNotice, notice->getText());
    for (auto& c : clubs_)
        if (c.dwClubID == current_.dwClubID) c = current_;
    p->removeFromParent();
    setClubLabels();
    showClubDetail();
}

void QXClubScence::modifyUserRemarkNotify(int code)
{
    if (code == 1) return topMsg("俱乐部ID错误");
    if (code != 0) return topMsg("无法修改");
    topMsg("修改成功");
    Node* popup = detailBg_ ? detailBg_->getChildByName("userDetailNode") : nullptr;
    if (!popup || !source_) return;
    auto* box = in<EditBox>(in(popup, "Image_editBg"), "editboxUserRemark");
    // members() gives read-only access, so the list is copied, changed and handed back whole
    // before the reload.
    auto members = source_->members();
    for (auto& m : members)
        if (m.dwUserID == user()->dwUserID && box) putGbk(m.szRemark, box->getText());
    source_->setUserData(std::move(members));
    if (table_) table_->reloadData();
    popup->removeFromParent();
}

void QXClubScence::queryTemplateRuleListData(CMD_GP_S_ClubGameList* l)
{
    templates_.clear();
    // A kind ID of 0 is an empty slot. Leaving these out makes a row's number an index into
    // templates_, which the delete and update buttons depend on.
    for (const auto& t : l->kRules)
        if (t.dwKindID != 0) templates_.push_back(t);
    setTemplateListItem();
}

void QXClubScence::createGameRuleCallback(CMD_GP_S_SetGame_RESULT* r)
{
    // The reply does not bring the new list, so it is queried; queryTemplateRuleListData then
    // redraws the rows.
    if (r->cbResult == 0) return QureyClubRuleList(current_.dwClubID);
    topMsg("创建规则模板失败");
}

// Takes one page of rooms. Until a page has cbLastPage set, the table keeps showing the old list;
// then the gathered one replaces it and the loading view goes away.
void QXClubScence::queryGameRoomlist(CMD_GP_S_ClubGameTableList* page)
{
    if (!source_) return;
    source_->setTempRoomListData(*page);
    if (page->cbLastPage == 0) return;
    QX::GameScreens::get().hideLoadingView();
    source_->UpdateViewType(club::ITEM_ROOM);
    source_->setUpdateRoomListData();
    if (table_) table_->reloadData();
}

// The players seated at the tables come in pages of their own, apart from the rooms, so the table
// is reloaded once more to draw them.
void QXClubScence::clubGameTableUserlist(CMD_GP_S_CLUBUSERLIST* page)
{
    if (!source_) return;
    source_->setTableUserlist(*page);
    if (page->cbLastPage == 0) return;
    if (table_) table_->reloadData();
}
