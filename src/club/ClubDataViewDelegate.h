#pragma once

// The club layer's one table view: rooms (one a row) or members (five a row). The data source
// gathers the paged replies and swaps a gathered list in only at its last page; the cell draws a
// row from a clone of the scene's tile template.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/EditBox.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "framework/club/CGPClubInMission.h"

namespace engine::ui {
class ImageView;
class Layout;
class ScrollView;
class Text;
}  // namespace engine::ui

namespace club {

enum ITEMTYPE { ITEM_ROOM = 0, ITEM_MEMBER = 1 };

// Seats a room of the kind shows on its tile.
int SeatCount(uint32_t kindId);
// The tile picture of a room's game.
std::string DeskGameImage(uint32_t kindId, uint32_t ruleWord);
// The game's name as the tiles and the template list show it; empty for a kind not played.
std::string GameName(uint32_t kindId);

class ClubDataViewDelegate : public engine::ui::TableViewDataSource {
public:
    enum enumDeskstatus { DESK_NOTSTART = 0, DESK_PLAYING = 1 };

    void UpdateViewType(int type);
    int viewType() const { return type_; }
    void setItem(int type, engine::Node* tile, CGPClubInMission* mission);
    void setClubID(uint32_t id) { clubId_ = id; }
    void setCreateClubUserid(uint32_t id) { creatorId_ = id; }
    void setDeskStatus(int filter) { filter_ = filter; }
    int deskStatus() const { return filter_; }

    void setTempRoomListData(const CMD_GP_S_ClubGameTableList& page);
    void setUpdateRoomListData();
    void setTempUserData(const CMD_GP_S_USERLIST& page);
    void setUpdateUserData(uint32_t localUserId);
    void setUserData(std::vector<ClubUser> members) { members_ = std::move(members); }
    // Every page is kept; the whole list replaces the shown one at the last page.
    void setTableUserlist(const CMD_GP_S_CLUBUSERLIST& page);

    const ClubGameTable* getDeskFirest() const { return rooms_.empty() ? nullptr : &rooms_.front(); }
    const std::vector<ClubGameTable>& rooms() const { return rooms_; }
    const std::vector<ClubUser>& members() const { return members_; }
    const std::vector<ClubUser>& applicants() const { return applicants_; }
    const std::vector<ClubDeskUser>& seated() const { return seated_; }

    ptrdiff_t numberOfCellsInTableView(engine::ui::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, ptrdiff_t idx) override;
    engine::RefPtr<engine::ui::TableViewCell> tableCellAtIndex(engine::ui::TableView* table, ptrdiff_t idx) override;

private:
    int type_ = 0, previous_ = 0;
    std::vector<engine::RefPtr<engine::Node>> tiles_;
    CGPClubInMission* mission_ = nullptr;
    uint32_t clubId_ = 0, creatorId_ = 0;
    int filter_ = DESK_NOTSTART;
    std::vector<ClubGameTable> rooms_, gatheredRooms_;
    std::vector<ClubUser> members_, applicants_, gatheredMembers_, gatheredApplicants_;
    std::vector<ClubDeskUser> seated_, gatheredSeated_;
};

class ClubTableViewDelegate : public engine::ui::TableViewDelegate {
public:
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    void tableCellHighlight(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    void tableCellWillRecycle(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
};

class ClubTableViewCell : public engine::ui::TableViewCell, public engine::ui::EditBoxDelegate {
public:
    static engine::RefPtr<ClubTableViewCell> create();
    const char* typeName() const override { return "ClubTableViewCell"; }

    void setMission(CGPClubInMission* m) { mission_ = m; }
    void setClubID(uint32_t id) { clubId_ = id; }
    void setCreateUserid(uint32_t id) { creatorId_ = id; }
    void setDeskListData(std::vector<ClubGameTable> rooms) { rooms_ = std::move(rooms); }
    void setUserListData(std::vector<ClubUser> members) { members_ = std::move(members); }
    void setTableUserlist(std::vector<ClubDeskUser> seated) { seated_ = std::move(seated); }

    void buildCell(int type, engine::Node* tile, int previousType);
    static void GotoClubRoom(const ClubGameTable& room, uint32_t clubId);
    void showUserDetail(engine::Node* holder, std::size_t member);
    void kickOutUser();
    // Users whose head pictures this row still waits for.
    const std::vector<uint32_t>& downloads() const { return downloads_; }

    void editBoxReturn(engine::ui::EditBox*) override {}

private:
    void preDeskTableCell(std::size_t index, engine::Node* tile);
    void setHeadImage(uint32_t kindId, engine::Node* tile, const ClubGameTable& room);
    void preUserList(engine::Node* row, std::size_t rowIndex, engine::Node* holder);
    void requestHead(engine::Node* node, const std::string& url, uint32_t userId);
    void showOutUserLayer(engine::Node* detail);

    CGPClubInMission* mission_ = nullptr;
    uint32_t clubId_ = 0, creatorId_ = 0;
    std::vector<ClubGameTable> rooms_;
    std::vector<ClubUser> members_;
    std::vector<ClubDeskUser> seated_;
    ClubUser shown_{};
    engine::RefPtr<engine::ui::EditBox> remark_;
    std::vector<uint32_t> downloads_;
    int type_ = 0, previous_ = 0;
    // Dies with every rebuild: a head picture that arrives for an earlier row finds it gone.
    std::shared_ptr<bool> build_ = std::make_shared<bool>(true);
};

// A scrolling multi-line text: the club notice.
class TextView : public engine::Node {
public:
    static engine::RefPtr<TextView> createWithSize(engine::Size size);
    const char* typeName() const override { return "TextView"; }
    void setString(const std::string& text);
    std::string getString() const;
    void setFontSize(float size);
    float getFontSize() const;
    void setTextColor(engine::Color4B c);
    void setAlignment(int horizontal, int vertical);
    engine::ui::ScrollView* scroll() const { return scroll_; }

private:
    void resize();
    engine::Size size_{};
    engine::ui::ScrollView* scroll_ = nullptr;
    engine::ui::Text* label_ = nullptr;
    bool top_ = false;
};

}  // namespace club
