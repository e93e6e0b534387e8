/*
 * Feeds a club's table view with rooms or members and builds its rows from cloned tiles. Server
 * pages are gathered in temporary lists first, and a separate step moves them into the lists the
 * table reads, so a half-received reply is not drawn. For a row, the delegate hands its lists, ids
 * and mission to a cell, and buildCell then lays out one room or up to five members. Taps in a
 * cell lead to joining or creating a room, or to a detail panel whose requests go out through the
 * mission. A separate scrolling text view at the end fits its label to the text.
 */
#include "club/ClubDataViewDelegate.h"

#include <algorithm>
#include <cstring>

#include "club/ClubRuleText.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "framework/account/UserInfo.h"
#include "framework/device/JniFun.h"
#include "framework/game/GameScreens.h"
#include "framework/log/QXLog.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/room/QXPrivateScenceBase.h"
#include "framework/screen/NoticeMsg.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/ui/PictureRefresh.h"
#include "kit/util/GbkText.h"
#include "kit/util/PictureName.h"
#include "kit/util/TextUtil.h"

using engine::Node;
using engine::SceneLookups;
using engine::ui::Button;
using engine::ui::ImageView;
using engine::ui::Text;
using engine::ui::Widget;
using QX::QXLog;

namespace club {

namespace {

constexpr engine::Color4B kWhite{255, 255, 255, 255}, kGreen{90, 230, 110, 255};
// Size of the seat array in setHeadImage. SeatCount returns at most 5, so an index below its
// result stays inside the array.
constexpr int kSeats = 5;

// A null parent gives null, so lookups can be chained without a test at each step; setText and
// onClick accept the null in turn.
template <class T = Node>
T* in(const Node* parent, std::string_view name)
{
    return parent ? SceneLookups::descendant<T>(parent, name) : nullptr;
}

void setText(Node* n, const std::string& text)
{
    if (auto* t = dynamic_cast<Text*>(n)) t->setString(text);
}

// Does nothing when the node is null or no widget. Touch is switched on here because a plain image
// or panel from a layout may have it off, and the listener would then not be called.
void onClick(Node* n, std::function<void()> fn)
{
    auto* w = dynamic_cast<Widget*>(n);
    if (!w) return;
    w->setTouchEnabled(true);
    w->addClickEventListener([fn = std::move(fn)](engine::Ref*) { fn(); });
}

// A field of a reply, read within its bounds even when the server left out the zero.
template <std::size_t N>
std::string field(const char (&f)[N])
{
    // strnlen stops at N, so a text that fills the whole array without a closing zero is still
    // read correctly. The result is converted to UTF-8 for the labels.
    return utility::a_u8(std::string(f, strnlen(f, N)));
}

uint32_t localUserId() { return CGlobalUserInfo::Instance()->GetGlobalUserData()->dwUserID; }

std::string lastOnline(const ClubDateTime& t)
{
    char s[48];
    std::snprintf(s, sizeof s, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return s;
}

// The "Image_userSign" of a member: the creator's mark, else the local user's.
void userSign(Node* parent, const ClubUser& u)
{
    auto* sign = in<ImageView>(parent, "Image_userSign");
    if (!sign) return;
    sign->setVisible(false);
    if (u.cbRole == 3) {
        sign->loadTexture("club/userList/ower.png");
        sign->setVisible(true);
    } else if (u.dwUserID == localUserId()) {
        sign->loadTexture("club/userList/me.png");
        sign->setVisible(true);
    }
}

}  // namespace

// Number of heads shown for a game. Kinds not listed, such as 226 and 26, get 5, the largest
// value, which must not exceed kSeats.
int SeatCount(uint32_t kindId)
{
    switch (kindId) {
    case 364: case 366: return 2;
    case 365: case 367: case 28: case 211: case 253: case 415: case 417: return 3;
    case 360: case 361: case 362: case 217: case 251: return 4;
    default: return 5;
    }
}

// An empty result means there is no picture for this kind, and the caller then leaves the tile's
// own image in place.
std::string DeskGameImage(uint32_t kindId, uint32_t rule)
{
    switch (kindId) {
    case 28: return "club/clubDetail/pdk.png";
    case 211: return "club/clubDetail/ddz.png";
    case 217:
        // Kind 217 covers three variants told apart by rule bits. Bit 6 is tested first and wins
        // when bit 8 is set too; with neither set the third picture is used.
        if (HasAnyRule(rule, 6)) return "club/clubDetail/huangshi510K.png";
        return HasAnyRule(rule, 8) ? "club/clubDetail/laizi510K.png" : "club/clubDetail/daye510K.png";
    case 226: return "club/clubDetail/gdy.png";
    case 251: return "club/clubDetail/4rendg.png";
    case 253: return "club/clubDetail/3rendg.png";
    case 360: return "club/clubDetail/hsmj.png";
    case 361: return "club/clubDetail/dayemj.png";
    case 362: return "club/clubDetail/yxmj.png";
    case 364: return "club/clubDetail/2renhsmj.png";
    case 365: return "club/clubDetail/3renhsmj.png";
    case 366: return "club/clubDetail/2renyxmj.png";
    case 367: return "club/clubDetail/3renyxmj.png";
    case 415: return "club/clubDetail/zipai.png";
    case 417: return "club/clubDetail/dayezipai.png";
    default: return {};
    }
}

std::string GameName(uint32_t kindId)
{
    switch (kindId) {
    case 360: return "黄石麻将";
    case 364: return "二人黄石麻将";
    case 365: return "三人黄石麻将";
    case 361: return "大冶麻将";
    case 362: return "阳新麻将";
    case 366: return "二人阳新麻将";
    case 367: return "三人阳新麻将";
    case 415: return "黄石字牌";
    case 417: return "大冶字牌";
    case 217: return "510K";
    case 251: return "打拱";
    case 253: return "三人打拱";
    case 226: return "干瞪眼";
    case 211: return "斗地主";
    case 28: return "跑得快";
    case 26: return "牛牛";
    default: return {};
    }
}

// --- data source -------------------------------------------------------------------------------

void ClubDataViewDelegate::UpdateViewType(int type)
{
    // The old type is kept because buildCell is told both the new view and the one before it.
    previous_ = type_;
    type_ = type;
}

// Tiles are later looked up with type_ as the index, so they must be added in the order of the
// view types. The first argument is not read; the order of calls alone decides the position.
void ClubDataViewDelegate::setItem(int, Node* tile, CGPClubInMission* mission)
{
    tiles_.emplace_back(tile);
    mission_ = mission;
}

void ClubDataViewDelegate::setTempRoomListData(const CMD_GP_S_ClubGameTableList& page)
{
    for (const auto& t : page.kTables) {
        // A kind of 0 marks an unused entry of the page.
        if (t.dwKindID == 0) continue;
        // Two yes/no answers are compared. With the filter DESK_NOTSTART, rooms of status 0 pass;
        // with another filter, rooms of a non-zero status pass. A room of status 2 is thus dropped
        // under DESK_NOTSTART and kept otherwise.
        if ((filter_ == DESK_NOTSTART) == (t.wGameStatus == 0)) gatheredRooms_.push_back(t);
    }
}

// Call it once the last page has gone through setTempRoomListData. Until then rooms_ still holds
// the previous list. The clear after the move leaves the gathering list empty for the next reply.
void ClubDataViewDelegate::setUpdateRoomListData()
{
    rooms_ = std::move(gatheredRooms_);
    gatheredRooms_.clear();
}

// Splits a page by role: 1 goes to the applicants, all other roles to the members. Sorting waits
// for setUpdateUserData, since the creator or the local user may come on a later page.
void ClubDataViewDelegate::setTempUserData(const CMD_GP_S_USERLIST& page)
{
    for (const auto& u : page.kUsers) {
        if (u.dwUserID == 0) continue;
        (u.cbRole == 1 ? gatheredApplicants_ : gatheredMembers_).push_back(u);
    }
}

// Puts the creator first, the local user next and the other members after them in order of
// arrival. Gathered A, creator, self, B become creator, self, A, B. Entries whose role is neither
// 2 nor 3 are left out.
void ClubDataViewDelegate::setUpdateUserData(uint32_t localUser)
{
    members_.clear();
    applicants_ = std::move(gatheredApplicants_);
    // Held back until the loop ends, because the creator may still be inserted at the front and
    // would shift the position.
    std::optional<ClubUser> self;
    for (const auto& u : gatheredMembers_) {
        if (u.cbRole == 3) members_.insert(members_.begin(), u);
        else if (u.cbRole == 2) {
            if (u.dwUserID == localUser) self = u;
            else members_.push_back(u);
        }
    }
    // Index 1 is right behind the creator. An empty list has no index 1, so the local user is then
    // inserted at its end.
    if (self) members_.insert(members_.empty() ? members_.end() : members_.begin() + 1, *self);
    gatheredMembers_.clear();
    gatheredApplicants_.clear();
}

// Unlike the room and member lists, this one commits itself: pages are collected until one has
// cbLastPage set, and only then is seated_ replaced. Entries with room number 0 are skipped, as
// they belong to no table.
void ClubDataViewDelegate::setTableUserlist(const CMD_GP_S_CLUBUSERLIST& page)
{
    for (const auto& u : page.kUsers)
        if (u.dwRoomNum != 0) gatheredSeated_.push_back(u);
    if (page.cbLastPage == 0) return;
    seated_ = std::move(gatheredSeated_);
    gatheredSeated_.clear();
}

ptrdiff_t ClubDataViewDelegate::numberOfCellsInTableView(engine::ui::TableView*)
{
    if (type_ == ITEM_ROOM) return ptrdiff_t(rooms_.size());
    // Five members share a row, rounded up: 11 members give (11 + 4) / 5 = 3 rows, and none give
    // 0.
    return ptrdiff_t((members_.size() + 4) / 5);
}

engine::Size ClubDataViewDelegate::tableCellSizeForIndex(engine::ui::TableView*, ptrdiff_t)
{
    // The view type may be unset or have no tile yet; an empty size is returned then instead of
    // reading outside tiles_.
    if (type_ < 0 || std::size_t(type_) >= tiles_.size() || !tiles_[std::size_t(type_)]) return {};
    return tiles_[std::size_t(type_)]->getContentSize();
}

engine::RefPtr<engine::ui::TableViewCell> ClubDataViewDelegate::tableCellAtIndex(engine::ui::TableView* table,
                                                                                 ptrdiff_t idx)
{
    engine::RefPtr<engine::ui::TableViewCell> reused = table ? table->dequeueCell() : nullptr;
    // Takes over a cell that scrolled out of sight when the table offers one. Such a cell still
    // carries its old row, so everything buildCell reads has to be set again below.
    engine::RefPtr<ClubTableViewCell> cell(dynamic_cast<ClubTableViewCell*>(reused.get()));
    if (!cell) cell = ClubTableViewCell::create();
    QXLog::logDebug("tableCellAtIndex=%d", int(idx));
    cell->setIdx(idx);
    cell->setMission(mission_);
    cell->setClubID(clubId_);
    cell->setCreateUserid(creatorId_);
    cell->setName("clubcell" + std::to_string(type_));
    // A negative type turns into a huge unsigned number, fails the comparison and gives null,
    // which buildCell accepts by leaving the cell empty.
    Node* tile = std::size_t(type_) < tiles_.size() ? tiles_[std::size_t(type_)].get() : nullptr;
    if (type_ == ITEM_ROOM) {
        cell->setDeskListData(rooms_);
        // A room row needs the seated users as well, because heads are matched to a room by its
        // number.
        cell->setTableUserlist(seated_);
    } else {
        cell->setUserListData(members_);
    }
    // Must come after the setters above: it reads the index, the lists and the club id while it
    // builds.
    cell->buildCell(type_, tile, previous_);
    return engine::RefPtr<engine::ui::TableViewCell>(cell.get());
}

void ClubTableViewDelegate::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell)
{
    QXLog::logDebug("tableCellTouched:%d", cell ? int(cell->getIdx()) : -1);
}

// --- cell ----------------------------------------------------------------------------------------

engine::RefPtr<ClubTableViewCell> ClubTableViewCell::create() { return engine::make<ClubTableViewCell>(); }

// Rebuilds the cell from nothing, whether it is new or reused. The tile is cloned, since the same
// tile serves as the pattern for other rows and must stay unchanged.
void ClubTableViewCell::buildCell(int type, Node* tile, int previousType)
{
    removeAllChildren();
    for (uint32_t id : downloads_) QXLog::logDebug("buildcell userid=%d", int(id));
    downloads_.clear();
    // Replacing the mark lets go of the old one, so the weak pointers held by pending picture
    // callbacks expire and those callbacks do not paint into the new row.
    build_ = std::make_shared<bool>(true);
    type_ = type;
    previous_ = previousType;
    if (!tile) return;
    engine::RefPtr<Node> copy = tile->clone();
    addChild(copy.get());
    copy->setVisible(true);
    copy->setPosition(0, 0);
    const std::size_t index = getIdx() < 0 ? 0 : std::size_t(getIdx());
    if (type == ITEM_ROOM) preDeskTableCell(index, copy.get());
    else {
        // The detail panel is hung two levels above the pattern tile, outside the row, so it does
        // not scroll or vanish with it. Without such a node, showUserDetail does nothing.
        Node* holder = tile->getParent() ? tile->getParent()->getParent() : nullptr;
        preUserList(copy.get(), index, holder);
    }
}

// Asks for a head picture and paints it when it arrives, provided the cell still shows the same
// build. The callback owns references to both node and cell, so they outlive a slow download.
void ClubTableViewCell::requestHead(Node* node, const std::string& url, uint32_t userId)
{
    // Each request adds its own entry, even for a user already listed. The row and the detail
    // panel can therefore ask for the same head, and the first to finish does not cancel the
    // other.
    downloads_.push_back(userId);
    if (url.empty() || !node) return;
    engine::RefPtr<Node> keep(node);
    std::weak_ptr<bool> build = build_;
    engine::RefPtr<ClubTableViewCell> self(this);
    const std::string name = utility::getPicNameById(url, userId);
    QX::ImagicDownManager::GetInstance()->addHeadImage(
        url, int(userId), QX::DownLoadHead,
        [self, keep, build, userId, name](int code) {
            // The row was built again since the picture was asked for: the node is not the user's any more.
            auto& list = self->downloads_;
            auto it = std::find(list.begin(), list.end(), userId);
            if (build.expired() || it == list.end()) {
                QXLog::logDebug("downPicCallBack error userid %d", int(userId));
                return;
            }
            utility::refreshPic(keep.get(), code, name);
            // The entry goes only when the picture is available; after another code it stays, so a
            // further callback for this user is still accepted.
            if (code == QX::ImagicDownManager::kAvailable) list.erase(it);
        },
        true);
}

// Fills one room row. The name goes by the kind of the room, while picture, rule text and seats go
// by its rule template.
void ClubTableViewCell::preDeskTableCell(std::size_t index, Node* tile)
{
    if (index >= rooms_.size()) return;
    const ClubGameTable& r = rooms_[index];
    const CMD_GP_CCLUBGAMERULE& t = r.kRule;
    if (auto* bg = in(tile, "Image_item")) bg->setVisible(true);
    if (auto* enter = in<Button>(tile, "Button_enterRoom")) {
        enter->setTag(int(index));
        // Rooms that have started cannot be entered from here, except for kind 226, whose button
        // stays visible at each status.
        enter->setVisible(r.wGameStatus == 0 || r.dwKindID == 226);
        const uint32_t club = clubId_;
        // The tap may come after the list was replaced or the cell reused, so the listener owns a
        // copy of the room rather than a reference or an index.
        const ClubGameTable room = r;
        onClick(enter, [room, club] {
            QXLog::logDebug("BtnClickEnterClubRoom begin");
            GotoClubRoom(room, club);
            QXLog::logDebug("BtnClickEnterClubRoom end");
        });
    }
    const std::string name = GameName(r.dwKindID);
    if (!name.empty()) setText(in(tile, "Text_GameName"), name);
    if (auto* image = in<ImageView>(tile, "Image_game")) {
        // Keeps the size given by the layout; otherwise the image would take on the size of each
        // loaded texture.
        image->ignoreContentAdaptWithSize(false);
        const std::string pic = DeskGameImage(t.dwKindID, t.dwRuleWord);
        if (!pic.empty()) image->loadTexture(pic);
    }
    setText(in(tile, "Text_RoomName"), r.dwEmptyRoom == 1 ? std::string("空桌子") : std::to_string(r.dwRoomNum));
    setText(in(tile, "Text_RuleInfo"), RuleText(t));
    setHeadImage(t.dwKindID, tile, r);
}

// Spreads the heads evenly over a strip 270 wide that starts at x 168, then fills them with the
// users seated in this room.
void ClubTableViewCell::setHeadImage(uint32_t kindId, Node* tile, const ClubGameTable& room)
{
    Node* seats[kSeats] = {};
    for (int k = 0; k < kSeats; ++k) {
        seats[k] = in(tile, "Image_head" + std::to_string(k));
        if (seats[k]) seats[k]->setVisible(false);
    }
    const int n = SeatCount(kindId);
    const int w = seats[0] ? int(seats[0]->getContentSize().width) : 0;
    // n heads leave n + 1 gaps. With 4 heads 50 wide, g = (270 - 200) / 5 = 14, which puts them at
    // x 182, 246, 310 and 374. Five heads 60 wide give g = -5, so they overlap a little instead of
    // leaving the strip.
    const int g = (270 - n * w) / (n + 1);
    for (int k = 1; k <= n; ++k)
        if (Node* s = seats[k - 1]) {
            s->setPositionX(float(168 + k * g + (k - 1) * w));
            s->setVisible(true);
        }
    // An unopened table has nobody to look up. The return comes after the layout, so its seats
    // still show with the tile's own picture.
    if (room.dwEmptyRoom == 1) return;
    int seat = 0;
    for (const auto& u : seated_) {
        // Users beyond the seats of the game are not shown; the test also keeps the index inside
        // the array.
        if (seat >= kSeats || seat >= n) break;
        if (u.dwRoomNum != room.dwRoomNum) continue;
        requestHead(seats[seat], std::string(u.szHeadHttp, strnlen(u.szHeadHttp, sizeof u.szHeadHttp)), u.dwUserID);
        ++seat;
    }
}

// Enters a room that exists, or creates one from the rule when the entry is an empty table. It is
// static in use: all it needs comes in as arguments, so the cell may be gone by then.
void ClubTableViewCell::GotoClubRoom(const ClubGameTable& room, uint32_t clubId)
{
    auto* base = QX::QXPrivateScenceBase::get();
    if (!base) return;
    if (room.dwEmptyRoom != 1) {
        // Join type, room number and club are stored in the base before goInPrivateRoom starts the
        // entry, which takes just the server id.
        base->setInRoomType(QX::QXPrivateScenceBase::Type_ClubJoin);
        base->setClubRoomID(int(room.dwRoomNum));
        base->setClubID(int(clubId));
        base->goInPrivateRoom(room.wServerID);
        return;
    }
    CMD_GR_Club_CreateRoom create{};
    create.dwClubID = clubId;
    // The slots have fixed meanings by position: game type, round index, pay type, IP limit. The
    // rule word and template index travel in the two values below, and the remaining fields stay
    // zero from the initialiser.
    create.cbSetting[0] = room.kRule.cbGameType;
    create.cbSetting[1] = room.kRule.cbRoundIndex;
    create.cbSetting[2] = room.kRule.cbPayType;
    create.cbSetting[3] = room.kRule.cbIPLimit;
    create.dwValue0 = room.kRule.dwRuleWord;
    create.dwValue1 = room.kRule.dwTemplateIndex;
    base->ConnectAndCreateClubByKindID(int(room.dwKindID), create);
}

void ClubTableViewCell::preUserList(Node* row, std::size_t rowIndex, Node* holder)
{
    for (std::size_t j = 0; j < 5; ++j) {
        Node* sun = in(row, "Panel_sun" + std::to_string(j));
        if (!sun) continue;
        // Touches go on to the parents as well, so a drag that begins on a member can still reach
        // the table.
        if (auto* w = dynamic_cast<Widget*>(sun)) w->setPropagateTouchEvents(true);
        // Position in the whole list: row 2, panel 3 is member 2 * 5 + 3 = 13, shown as number 14.
        const std::size_t m = rowIndex * 5 + j;
        if (m >= members_.size()) {
            // The last row is often not full. With 11 members, row 2 shows panel 0 and hides the
            // other four.
            sun->setVisible(false);
            continue;
        }
        sun->setVisible(true);
        const ClubUser& u = members_[m];
        Node* kuang = in(sun, "Image_kuang");
        Node* head = kuang ? in(kuang, "Image_head") : nullptr;
        if (head) {
            // The head is the cell's own child: a raw pointer, or the cell would keep itself alive.
            onClick(head, [this, holder, m] { showUserDetail(holder, m); });
            const std::string url(u.szHeadHttp, strnlen(u.szHeadHttp, sizeof u.szHeadHttp));
            QXLog::logDebug("userid=%d", int(u.dwUserID));
            requestHead(head, url, u.dwUserID);
        }
        userSign(sun, u);
        setText(in(sun, "Text_order"), std::to_string(m + 1));
        setText(in(sun, "Text_nick"), utility::TruncationName(field(u.szNickName), 10, 8));
        setText(in(sun, "TextID"), std::to_string(u.dwUserID));
        if (auto* state = in<Text>(sun, "TextState")) {
            state->setString(u.cbGameState == 1 ? "游戏中" : "未开始");
            state->setTextColor(u.cbGameState != 0 ? kGreen : kWhite);
        }
    }
}

// Opens the detail panel of member m. The index was fixed when the row was built, so it is checked
// again here against the current list.
void ClubTableViewCell::showUserDetail(Node* holder, std::size_t m)
{
    if (!holder || m >= members_.size()) return;
    // A copy, because the panel's buttons use it later, when members_ may already hold another
    // list.
    shown_ = members_[m];
    // Takes away a panel still open from an earlier tap, so there is one at a time under this
    // name.
    holder->removeChildByName("userDetailNode");
    engine::RefPtr<Node> detail = engine::SceneReader::instance().load("club/userDetail.csb");
    if (!detail) return;
    detail->setPosition(640, 360);
    holder->addChild(detail.get(), 5, "userDetailNode");
    const uint32_t me = localUserId();
    const bool self = shown_.dwUserID == me;
    setText(in(detail.get(), "Text_nick"), field(shown_.szNickName));
    setText(in(detail.get(), "Text_ID"), std::to_string(shown_.dwUserID));
    setText(in(detail.get(), "Text_quanXuan"), std::string("权限:") + (shown_.cbRole == 3 ? "圈主" : "成员"));
    setText(in(detail.get(), "Text_State"), std::string("状态:") + (shown_.cbGameState == 1 ? "游戏中" : "未开始"));
    setText(in(detail.get(), "text_lastOnline"), "最近上线:" + lastOnline(shown_.kLastOnline));
    // The panel hangs on the holder, not on this cell, so here the buttons do need to keep the
    // cell alive. The panel itself is captured as a raw pointer, since its own children hold these
    // listeners.
    engine::RefPtr<ClubTableViewCell> keep(this);
    Node* detailNode = detail.get();
    if (auto* out = in<Button>(detailNode, "btnOut")) {
        // Kicking is for the creator of the club, and not on themselves.
        out->setEnabled(me == creatorId_ && !self);
        onClick(out, [keep, detailNode] { keep->showOutUserLayer(detailNode); });
    }
    const std::string remark = field(shown_.szRemark);
    onClick(in(detailNode, "btnCopy"), [remark] {
        QX::JniFun::setClipboard(remark.c_str());
        QX::GameScreens::get().topMessage("复制成功");
    });
    onClick(in(detailNode, "btnClose"), [detailNode] { detailNode->removeFromParent(); });
    Node* editBg = in(detailNode, "Image_editBg");
    if (editBg) {
        remark_ = engine::ui::EditBox::create(editBg->getContentSize(), "club/qinYouQuan/inputBg.png");
        remark_->setName("editboxUserRemark");
        remark_->setPosition(editBg->getContentSize().width / 2, editBg->getContentSize().height / 2);
        remark_->setMaxLength(32);
        remark_->setPlaceHolder(remark);
        remark_->setPlaceholderFontSize(26);
        remark_->setPlaceholderFontColor(kWhite);
        remark_->setFontSize(27);
        remark_->setFontColor(kWhite);
        // A member may edit just their own remark; for others the box and the update button are
        // disabled and the box merely shows the text.
        remark_->setEnabled(self);
        editBg->addChild(remark_.get());
    }
    if (auto* update = in<Button>(detailNode, "btnUpdateRemark")) {
        update->setEnabled(self);
        onClick(update, [keep] {
            CMD_GP_C_REMARKNAME r{};
            r.dwTargetUserID = keep->shown_.dwUserID;
            r.dwClubID = keep->clubId_;
            const std::string gbk = keep->remark_ ? utility::u8_a(keep->remark_->getText()) : std::string();
            // The remark goes back to the server's encoding and is cut to one byte less than the
            // field, so the zero from the initialiser still ends it.
            std::memcpy(r.szRemark, gbk.data(), std::min(gbk.size(), sizeof r.szRemark - 1));
            if (keep->mission_) keep->mission_->ModifyUserRemark(r);
        });
    }
    // This request joins the cell's list and build mark, so rebuilding the row before the picture
    // arrives drops it for the panel too.
    if (auto* k = in(detailNode, "Image_kuang"))
        requestHead(in(k, "Image_head"), std::string(shown_.szHeadHttp, strnlen(shown_.szHeadHttp, sizeof shown_.szHeadHttp)),
                    shown_.dwUserID);
    userSign(detailNode, shown_);
}

// Asks for confirmation before a kick. The hint is a sibling of the detail panel with order 6
// against 5, so it lies on top.
void ClubTableViewCell::showOutUserLayer(Node* detail)
{
    Node* parent = detail ? detail->getParent() : nullptr;
    if (!parent) return;
    engine::RefPtr<Node> hint = engine::SceneReader::instance().load("club/exitHint.csb");
    if (!hint) return;
    hint->setPosition(640, 360);
    parent->addChild(hint.get(), 6, "kickHintNode");
    setText(in(hint.get(), "Text_1"), "您确定要踢出此成员吗?");
    engine::RefPtr<ClubTableViewCell> keep(this);
    Node* h = hint.get();
    engine::RefPtr<Node> d(detail);
    onClick(in(h, "ButtonConfire"), [keep, h, d] {
        if (keep->mission_) {
            CGPClubInMission* mission = keep->mission_;
            // Copied at the tap: the request is built later, and by then the cell may show another
            // member.
            const uint32_t club = keep->clubId_, target = keep->shown_.dwUserID;
            // The request is registered before start() is called, so it is in place when the link
            // comes up.
            mission->addLinkCallFun([mission, club, target] {
                CMD_GP_C_OPERATE_USER r{};
                auto* g = CGlobalUserInfo::Instance()->GetGlobalUserData();
                r.dwUserID = g->dwUserID;
                std::memcpy(r.szPassword, g->szPassword, sizeof r.szPassword);
                // The whole array was copied as it is; a zero in the last byte makes sure the text
                // ends inside the field.
                r.szPassword[sizeof r.szPassword - 1] = 0;
                r.dwClubID = club;
                r.dwTargetUserID = target;
                r.cbOperate = 0;
                mission->send(5, 205, &r, sizeof r);
            });
            mission->start();
        }
        h->removeFromParent();
        d->removeFromParent();
        QX::GameScreens::get().playButtonSound();
    });
    // Shared by the cancel and close buttons. It removes the hint alone and leaves the detail
    // panel open, while confirming removes both.
    auto close = [h] {
        h->removeFromParent();
        QX::GameScreens::get().playButtonSound();
    };
    onClick(in(h, "ButtonCancel"), close);
    onClick(in(h, "ButtonClose"), close);
}

// Builds the same request as the confirm button but sends it at once, without addLinkCallFun and
// start(). The target is the member last opened through showUserDetail.
void ClubTableViewCell::kickOutUser()
{
    if (!mission_) return;
    CMD_GP_C_OPERATE_USER r{};
    auto* g = CGlobalUserInfo::Instance()->GetGlobalUserData();
    r.dwUserID = g->dwUserID;
    std::memcpy(r.szPassword, g->szPassword, sizeof r.szPassword);
    r.szPassword[sizeof r.szPassword - 1] = 0;
    r.dwClubID = clubId_;
    r.dwTargetUserID = shown_.dwUserID;
    r.cbOperate = 0;
    mission_->send(5, 205, &r, sizeof r);
}

// --- notice view ---------------------------------------------------------------------------------

engine::RefPtr<TextView> TextView::createWithSize(engine::Size size)
{
    engine::RefPtr<TextView> v = engine::make<TextView>();
    v->size_ = size;
    v->setContentSize(size);
    v->setAnchorPoint({0.5f, 0.5f});
    v->setCascadeOpacityEnabled(true);
    auto scroll = engine::ui::ScrollView::create();
    scroll->setContentSize(size);
    scroll->setAnchorPoint({0.5f, 0.5f});
    scroll->setPosition(size.width / 2, size.height / 2);
    scroll->setDirection(engine::ui::ScrollView::Direction::Vertical);
    scroll->setTouchEnabled(true);
    scroll->setBounceEnabled(true);
    scroll->setInnerContainerSize(size);
    v->addChild(scroll.get());
    v->scroll_ = scroll.get();
    auto label = Text::create("", "", 20);
    label->setTextColor({0, 0, 0, 255});
    // A height of 0 lets the label grow with its text, while the fixed width makes long lines
    // wrap. resize() relies on that to measure the text.
    label->setTextAreaSize({size.width - 5, 0});
    label->setPositionX(size.width / 2);
    scroll->getInnerContainer()->addChild(label.get());
    v->label_ = label.get();
    // Comes last because it uses both scroll_ and label_. These are plain pointers, kept valid by
    // the node tree that owns the two children.
    v->resize();
    return v;
}

void TextView::setString(const std::string& text)
{
    label_->setString(text);
    resize();
}

std::string TextView::getString() const { return label_->getString(); }

void TextView::setFontSize(float size)
{
    label_->setFontSize(size);
    resize();
}

float TextView::getFontSize() const { return label_->getFontSize(); }
void TextView::setTextColor(engine::Color4B c) { label_->setTextColor(c); }

void TextView::setAlignment(int horizontal, int vertical)
{
    label_->setTextHorizontalAlignment(engine::HAlign(horizontal));
    label_->setTextVerticalAlignment(engine::VAlign(vertical));
    // Remembered for resize(), where it matters just for text shorter than the view; longer text
    // starts at the top regardless.
    top_ = engine::VAlign(vertical) == engine::VAlign::Top;
    resize();
}

// Must run after each change of text, font size or alignment. It measures the label, then either
// scrolls or places it in the fixed area.
void TextView::resize()
{
    label_->updateSize();
    const engine::Size text = label_->getContentSize();
    if (text.height > size_.height) {
        scroll_->setTouchEnabled(true);
        scroll_->setInnerContainerSize(text);
        label_->setAnchorPoint({0.5f, 1});
        // y grows upwards, so the top edge sits at the full text height. In a view 100 high, a
        // text of 250 gets an inner area of 250 with its top at y 250.
        label_->setPosition(size_.width / 2, text.height);
    } else {
        // Text that fits needs no scrolling, and the inner area goes back to the view size in case
        // a longer text had stretched it. In a view 100 high, a text of 40 is centred at y 50, or
        // has its top at y 100 when aligned to the top.
        scroll_->setTouchEnabled(false);
        scroll_->setInnerContainerSize(size_);
        if (!top_) {
            label_->setAnchorPoint({0.5f, 0.5f});
            label_->setPosition(size_.width / 2, size_.height / 2);
        } else {
            label_->setAnchorPoint({0.5f, 1});
            label_->setPosition(size_.width / 2, size_.height);
        }
    }
}

}  // namespace club
