// The club layer's table: rooms gathered by the filter until the last page, members ordered creator
// first and the local user second, seated users kept over every page, tiles drawn from the
// templates, and head pictures that land only in the row they were asked for.

#include "club/ClubDataViewDelegate.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "tests/club/ClubFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using clubtest::walk;

ClubUser member(uint32_t id, uint8_t role)
{
    ClubUser u{};
    u.dwUserID = id;
    u.cbRole = role;
    std::snprintf(u.szNickName, sizeof u.szNickName, "u%u", id);
    return u;
}

std::vector<uint32_t> ids(const std::vector<ClubUser>& v)
{
    std::vector<uint32_t> out;
    for (const auto& u : v) out.push_back(+u.dwUserID);
    return out;
}

TEST(ClubDataView, MembersShowTheCreatorFirstAndTheLocalUserSecond)
{
    struct Case {
        const char* what;
        std::vector<ClubUser> page;
        std::vector<uint32_t> shown, applicants;
    };
    const Case cases[] = {
        {"the local user before the creator", {member(5, 2), member(9, 2), member(1, 3), member(7, 2)}, {1, 9, 5, 7}, {}},
        {"applicants apart, unknown roles dropped", {member(1, 3), member(4, 1), member(6, 0), member(9, 2)}, {1, 9}, {4}},
        {"only the local user", {member(9, 2)}, {9}, {}},
        {"the creator's own view", {member(9, 3), member(2, 2)}, {9, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        club::ClubDataViewDelegate d;
        auto page = std::make_unique<CMD_GP_S_USERLIST>();
        std::memset(page.get(), 0, sizeof *page);
        for (std::size_t i = 0; i < c.page.size(); ++i) page->kUsers[i] = c.page[i];
        d.setTempUserData(*page);
        d.setUpdateUserData(9);
        EXPECT_EQ(ids(d.members()), c.shown);
        EXPECT_EQ(ids(d.applicants()), c.applicants);
    }
}

TEST(ClubDataView, AMemberListOverThreePagesShowsOnlyAtTheLast)
{
    club::ClubDataViewDelegate d;
    auto page = std::make_unique<CMD_GP_S_USERLIST>();
    for (uint32_t p = 0; p < 3; ++p) {
        std::memset(page.get(), 0, sizeof *page);
        for (uint32_t i = 0; i < 30; ++i) page->kUsers[i] = member(100 * (p + 1) + i, p == 0 && i == 0 ? 3 : 2);
        d.setTempUserData(*page);
        if (p < 2) {
            EXPECT_TRUE(d.members().empty());
        }
    }
    d.setUpdateUserData(0);
    EXPECT_EQ(d.members().size(), 90u);
    d.UpdateViewType(club::ITEM_MEMBER);
    EXPECT_EQ(d.numberOfCellsInTableView(nullptr), 18);
}

TEST(ClubDataView, RoomsAreFilteredByStatusAndShownAtTheLastPage)
{
    CMD_GP_S_ClubGameTableList page{};
    const uint16_t statuses[] = {0, 1, 256, 0};
    for (int i = 0; i < 4; ++i) {
        page.kTables[i].dwKindID = 360;
        page.kTables[i].dwRoomNum = 100000 + uint32_t(i);
        page.kTables[i].wGameStatus = statuses[i];
    }
    for (int filter : {0, 1}) {
        SCOPED_TRACE(filter);
        club::ClubDataViewDelegate d;
        d.setDeskStatus(filter);
        d.setTempRoomListData(page);
        EXPECT_TRUE(d.rooms().empty()) << "nothing shown before the last page";
        d.setUpdateRoomListData();
        std::vector<uint32_t> numbers;
        for (const auto& r : d.rooms()) numbers.push_back(+r.dwRoomNum);
        const std::vector<uint32_t> want = filter == 0 ? std::vector<uint32_t>{100000, 100003} : std::vector<uint32_t>{100001, 100002};
        EXPECT_EQ(numbers, want) << "status 256 is under way";
    }
}

TEST(ClubDataView, SeatedUsersOfEveryPageAreKeptUntilTheLastPage)
{
    club::ClubDataViewDelegate d;
    auto page = std::make_unique<CMD_GP_S_CLUBUSERLIST>();
    std::memset(page.get(), 0, sizeof *page);
    for (uint32_t i = 0; i < 30; ++i) {
        page->kUsers[i].dwRoomNum = 100000 + i / 5;
        page->kUsers[i].dwUserID = 1 + i;
    }
    d.setTableUserlist(*page);
    EXPECT_TRUE(d.seated().empty());
    std::memset(page.get(), 0, sizeof *page);
    page->kUsers[0].dwRoomNum = 200000;
    page->kUsers[0].dwUserID = 99;
    page->cbLastPage = 1;
    d.setTableUserlist(*page);
    ASSERT_EQ(d.seated().size(), 31u);
    EXPECT_EQ(+d.seated().front().dwUserID, 1u);
    EXPECT_EQ(+d.seated().back().dwUserID, 99u);
    // A new list replaces the old one whole.
    d.setTableUserlist(*page);
    EXPECT_EQ(d.seated().size(), 1u);
}

TEST(ClubDataView, SeatsAndPicturesByKind)
{
    struct Case {
        uint32_t kind, rule;
        int seats;
        const char* picture;
    };
    const Case cases[] = {
        {364, 0, 2, "club/clubDetail/2renhsmj.png"},    {366, 0, 2, "club/clubDetail/2renyxmj.png"},
        {365, 0, 3, "club/clubDetail/3renhsmj.png"},    {211, 0, 3, "club/clubDetail/ddz.png"},
        {360, 0, 4, "club/clubDetail/hsmj.png"},        {251, 0, 4, "club/clubDetail/4rendg.png"},
        {226, 0, 5, "club/clubDetail/gdy.png"},         {217, 0x140, 4, "club/clubDetail/huangshi510K.png"},
        {217, 0x100, 4, "club/clubDetail/laizi510K.png"}, {217, 0, 4, "club/clubDetail/daye510K.png"},
        {417, 0, 3, "club/clubDetail/dayezipai.png"},   {26, 0, 5, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(club::SeatCount(c.kind), c.seats) << c.kind;
        EXPECT_EQ(club::DeskGameImage(c.kind, c.rule), c.picture) << c.kind;
    }
}

class ClubTiles : public fwtest::GameFixture {};

TEST_F(ClubTiles, ARoomTileShowsItsSeatsAndAHeadLandsOnlyInTheRowThatAskedForIt)
{
    engine::RefPtr<engine::Node> layer = engine::SceneReader::instance().load("club/clubDetail.csb");
    ASSERT_TRUE(layer);
    scene_->addChild(layer.get());
    engine::Node* tile = walk(layer.get(), "Pane_item");
    ASSERT_NE(tile, nullptr);
    club::ClubDataViewDelegate d;
    d.setItem(0, tile, nullptr);
    CMD_GP_S_ClubGameTableList page{};
    page.kTables[0] = ClubGameTable{364, 123456, 1, 0, 0, {364, 0x4, 1, 1, 1, 1, 0}};
    page.kTables[1] = ClubGameTable{226, 0, 1, 1, 0, {226, 0x2, 0, 0, 1, 0, 1}};
    page.cbLastPage = 1;
    d.setTempRoomListData(page);
    d.setUpdateRoomListData();
    auto seated = std::make_unique<CMD_GP_S_CLUBUSERLIST>();
    std::memset(seated.get(), 0, sizeof *seated);
    seated->kUsers[0].dwRoomNum = 123456;
    seated->kUsers[0].dwUserID = 42;
    std::strcpy(seated->kUsers[0].szHeadHttp, "http://127.0.0.1:1/head/42/0");
    seated->cbLastPage = 1;
    d.setTableUserlist(*seated);

    auto cell = d.tableCellAtIndex(nullptr, 0);
    auto* c = dynamic_cast<club::ClubTableViewCell*>(cell.get());
    ASSERT_NE(c, nullptr);
    int shownSeats = 0;
    for (int k = 0; k < 5; ++k) shownSeats += walk(c, "Image_head" + std::to_string(k))->isVisible() ? 1 : 0;
    EXPECT_EQ(shownSeats, 2);
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(walk(c, "Text_RoomName"))->getString(), "123456");
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(walk(c, "Text_RuleInfo"))->getString(), "AA支付  8局 发财晃 同IP限制");
    EXPECT_EQ(c->downloads(), (std::vector<uint32_t>{42}));

    // The same cell rebuilt for the empty gandengyan table: five seats, no heads, nothing waited for.
    c->setIdx(1);
    c->buildCell(0, tile, 0);
    EXPECT_TRUE(c->downloads().empty()) << "a rebuilt row waits for no earlier picture";
    shownSeats = 0;
    for (int k = 0; k < 5; ++k) shownSeats += walk(c, "Image_head" + std::to_string(k))->isVisible() ? 1 : 0;
    EXPECT_EQ(shownSeats, 5);
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(walk(c, "Text_RoomName"))->getString(), "空桌子");
    layer->removeFromParent();
}

}  // namespace
