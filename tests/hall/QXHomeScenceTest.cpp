// The home screen on the booted client: the player's texts, the rooms created for others from a
// canned answer, the room detail, the feature flags, the marquee reply and the panel buttons.

#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "framework/account/UserInfo.h"
#include "framework/records/CMD_Individual.h"
#include "framework/registry/GameRegistry.h"
#include "hall/HallFeatures.h"
#include "hall/QXApplyAgent.h"
#include "club/QXClubScence.h"
#include "hall/QXCustomerService.h"
#include "hall/QXGameRecord.h"
#include "hall/QXNoticeUpdate.h"
#include "hall/QXShareGetCard.h"
#include "hall/QXTopUpScence.h"
#include "hall/QXUserInfo.h"
#include "hall/QXJoinRoom.h"
#include "hall/QXLogonScence.h"
#include "hall/QXPrivateScenceQX.h"
#include "hall/QXUpdateVersions.h"
#include "hall/QXHomeScence.h"
#include "hall/QXSetScence.h"
#include "kit/server/CServerListData.h"
#include "kit/util/GbkText.h"
#include "kit/util/ScriptData.h"
#include "framework/screen/NoticeMsg.h"
#include "tests/Main/ClientFixture.h"

namespace qxtest {
namespace {

using engine::SceneLookups;
using engine::ui::ListView;
using engine::ui::Text;

std::string textOf(const engine::Node* parent, const char* name)
{
    auto* t = SceneLookups::descendant<Text>(parent, name);
    return t ? t->getString() : "<none>";
}

// One occupied slot of the answer. The slot is the index into all three arrays, so a test can
// leave gaps between rooms, and it must stay within 0..49 because roomAnswer writes at offsets
// computed from it without a check.
struct Room {
    int slot;
    uint16_t server;
    uint32_t number;
    uint32_t state;
};

// The answer as the login server sends it: count, 50 server ids, 50 numbers, 50 states.
std::vector<uint8_t> roomAnswer(uint32_t count, const std::vector<Room>& rooms)
{
    // 4 bytes of count, 50 * 2 of servers, 50 * 4 of numbers and 50 * 4 of states make 504. The
    // zero fill is what marks the slots that no room names as empty.
    std::vector<uint8_t> bytes(504, 0);
    // The count is written as given, not taken from the number of rooms, so a case can claim more
    // rooms than it supplies.
    std::memcpy(bytes.data(), &count, 4);
    for (const Room& r : rooms) {
        // The arrays start at 4, 104 and 304. For slot 7 the server goes to 4 + 14 = 18, the
        // number to 104 + 28 = 132 and the state to 304 + 28 = 332.
        std::memcpy(bytes.data() + 4 + 2 * r.slot, &r.server, 2);
        std::memcpy(bytes.data() + 104 + 4 * r.slot, &r.number, 4);
        std::memcpy(bytes.data() + 304 + 4 * r.slot, &r.state, 4);
    }
    return bytes;
}

// Supplies two known servers and a way to feed the home screen a raw answer. Room rows name a
// server id only, so the list filled here is where their game names come from.
class Home : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        auto* list = CServerListData::Instance();
        list->beginUpdate();
        // The server id 501 or 502 is what a room in an answer refers to; the name at the end is
        // what its row shows in "Text_0". The names pass through u8_a while the tests expect the
        // plain literals back.
        list->upsert({360, 501, 8, 8301, "127.0.0.1", utility::u8_a("黄石麻将")});
        list->upsert({28, 502, 8, 8302, "127.0.0.1", utility::u8_a("跑得快")});
        list->finishUpdate();
    }
    void TearDown() override
    {
        // The server list and the feature flags are shared by the whole process, so both are put
        // back here or the next test would start from this one's values.
        CServerListData::Instance()->clear();
        hall::Features::shared() = {};
        ClientFixture::TearDown();
    }
    QXHomeScence* home() { return QXHomeScence::Instance(); }
    engine::Node* bg() { return home()->find("main_imageBg"); }
    void answerRooms(const std::vector<uint8_t>& bytes)
    {
        // The bytes take the decoder's path before they reach the screen, so the offsets in
        // roomAnswer and the record layout are checked against each other. The record lives only
        // as long as this call.
        auto record = records::DecodeCreateRoomResult(bytes.data(), bytes.size());
        // A failed assertion in a helper ends only the helper: the calling test goes on and then
        // fails on the rows.
        ASSERT_TRUE(record);
        home()->onQueryUserRoominfo(&*record);
    }
};

TEST_F(Home, PlayerTextsFollowTheAccount)
{
    struct Case {
        uint32_t id;
        const char* nickname;
        int64_t diamonds;
        uint32_t points;
        const char* idText;
        const char* nameText;
        const char* diamondText;
    };
    // 42 is padded on the left to five characters, while seven digits are shown whole. The
    // eleven-character Chinese name is cut to five characters and dots, but ten Latin letters
    // stay. 5000000000 does not fit in 32 bits, so it proves the diamonds keep their full width.
    const std::vector<Case> cases = {
        {42, "张三", 12, 7, "   42", "张三", "12"},
        {1234567, "一二三四五六七八九十壹", 5000000000LL, 0, "1234567", "一二三四五...", "5000000000"},
        {10001, "abcdefghij", 0, 99, "10001", "abcdefghij", "0"},
    };
    manager->InHomeScence();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nickname);
        tagGlobalUserData* data = CGlobalUserInfo::Instance()->GetGlobalUserData();
        data->dwUserID = c.id;
        // Copying one byte less than the field leaves its last byte alone. For a shorter name
        // strncpy fills the rest with zeros, so nothing of a longer name from the case before
        // remains.
        std::strncpy(data->szNickName, c.nickname, sizeof(data->szNickName) - 1);
        data->lUserInsure = c.diamonds;
        data->dwExperience = c.points;
        // Assigning the fields tells nobody, so this call has to come after all four and before
        // the texts are read.
        UserInfo::Instance()->upPlayerInfo();
        EXPECT_EQ(textOf(bg(), "Text_UserID"), c.idText);
        EXPECT_EQ(textOf(bg(), "Text_nickname"), c.nameText);
        EXPECT_EQ(textOf(bg(), "Text_zuanshi"), c.diamondText);
        EXPECT_EQ(textOf(bg(), "Text_jb"), std::to_string(c.points));
    }
    const std::string version = textOf(bg(), "Text_version");
    // Without two characters the subtraction below would wrap round to a huge unsigned position
    // and substr would throw.
    ASSERT_GE(version.size(), 2u);
    EXPECT_EQ(version.substr(version.size() - 2), "V2");
}

TEST_F(Home, RoomRowsFromTheAnswer)
{
    std::vector<Room> all;
    // Numbers run from 100000 to 100049 in slot order, and the states alternate between 0 and 1,
    // so both kinds of row occur in the full list.
    for (int i = 0; i < 50; ++i) all.push_back({i, 501, 100000u + i, static_cast<uint32_t>(i % 2)});
    struct Case {
        const char* name;
        std::vector<uint8_t> answer;
        size_t rows;
        std::vector<uint32_t> firstNumbers;  // the first rows, in order
    };
    // Slots 0 and 7 with a count of 2 must give two rows: the slots between are skipped, and the
    // scan does not stop after the first two slots. The rows keep slot order.
    const std::vector<Case> cases = {
        {"slots 0 and 7", roomAnswer(2, {{0, 501, 123456, 0}, {7, 502, 654321, 1}}), 2, {123456, 654321}},
        {"none", roomAnswer(0, {}), 0, {}},
        // The count claims more rooms than the record has slots: every slot, nothing beyond.
        {"count past the slots", roomAnswer(80, all), 50, {100000, 100001}},
    };
    manager->InHomeScence();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerRooms(c.answer);
        ListView* list = home()->roomList();
        ASSERT_NE(list, nullptr);
        // This is an assertion rather than an expectation because the items below are fetched by
        // index.
        ASSERT_EQ(list->getItemCount(), c.rows);
        for (size_t i = 0; i < c.firstNumbers.size(); ++i)
            EXPECT_EQ(textOf(list->getItem(i), "Text_1"), std::to_string(c.firstNumbers[i]));
    }
    // This reads the last row left by the final case, so the fifty-room case has to stay at the
    // end of the table.
    EXPECT_EQ(textOf(home()->roomList()->getItem(49), "Text_1"), "100049");

    // State 0 is a room still waiting and state 1 one under way; each has its own label, "Text_2"
    // or "Text_3". This answer also has to replace the fifty rows with just two.
    answerRooms(roomAnswer(2, {{0, 501, 123456, 0}, {7, 502, 654321, 1}}));
    ListView* list = home()->roomList();
    engine::Node* waiting = list->getItem(0);
    engine::Node* playing = list->getItem(1);
    EXPECT_EQ(textOf(waiting, "Text_0"), "黄石麻将");
    EXPECT_EQ(textOf(playing, "Text_0"), "跑得快");
    EXPECT_TRUE(SceneLookups::descendant(waiting, "Text_2")->isVisible());
    EXPECT_FALSE(SceneLookups::descendant(waiting, "Text_3")->isVisible());
    EXPECT_TRUE(SceneLookups::descendant(playing, "Text_3")->isVisible());
    // The room number travels in the button's tag, which ties the button to its room.
    EXPECT_EQ(SceneLookups::descendant(playing, "Button_1")->getTag(), 654321);
    engine::Node* strip = home()->find("Image_roomlist");
    EXPECT_EQ(strip->getTag(), 1);
    // The tag is set at once but the strip moves over time, so its position is read only after
    // half a second.
    seconds(0.5);
    EXPECT_FLOAT_EQ(strip->getPositionX(), 830);

    // A room under way is not dissolved from the device.
    ASSERT_TRUE(input().clickNode(SceneLookups::descendant(playing, "Button_1")));
    // The expected text is looked up by its key, so rewording the script does not break the test.
    EXPECT_EQ(QX::NoticeMsg::Instance()->stripText()->getString(), utility::getScriptString("PrivateTxt1"));
    EXPECT_EQ(SceneLookups::missCount(), 0u);
}

TEST_F(Home, DissolveAnswerShowsItsText)
{
    manager->InHomeScence();
    // A first field of 0 means success, and the 5 is the number of diamonds given back. The text
    // is empty here, so the message has to be composed by the client.
    DBO_GP_DaiRenDissResoult ok{0, 5, ""};
    home()->onDissvoleGameRoominfo(&ok);
    EXPECT_EQ(QX::NoticeMsg::Instance()->stripText()->getString(), "解散成功，返还5颗钻石");
    // With a nonzero result the sender's own text is shown instead, converted back for display.
    DBO_GP_DaiRenDissResoult refused{3, 0, utility::u8_a("房间不存在")};
    home()->onDissvoleGameRoominfo(&refused);
    EXPECT_EQ(QX::NoticeMsg::Instance()->stripText()->getString(), "房间不存在");
}

TEST_F(Home, DetailPanelFillsAtMostSixSeats)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> ids;
        std::vector<double> scores;
        std::vector<uint32_t> slots;  // user shown in slots 0..5
        std::vector<std::string> money;
    };
    // In the first case seats 1 and 3 are taken, and they close up into slots 0 and 1, each
    // keeping the score of its own seat: 12.5 and -3. A seat without a score shows "0". The money
    // column lists occupied slots only.
    const std::vector<Case> cases = {
        {"gaps", {0, 123, 0, 456}, {0, 12.5, 0, -3}, {123, 456, 0, 0, 0, 0}, {"12.5", "-3"}},
        // More seats than slots, and fewer scores than seats: nothing is read past either.
        {"nine seats, two scores", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 20}, {1, 2, 3, 4, 5, 6}, {"10", "20", "0", "0", "0", "0"}},
        {"empty", {}, {}, {0, 0, 0, 0, 0, 0}, {}},
    };
    manager->InHomeScence();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMD_GF_Private_Room_Info info;
        info.dwPlayCout = 2;
        info.dwPlayTotal = 8;
        info.kUserID = c.ids;
        info.kTotalScore = c.scores;
        home()->PrivateRoomInfo(&info);
        engine::Node* detail = home()->detailPanel();
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(textOf(detail, "Text_infoTotal"), "8");
        for (int i = 0; i < 6; ++i) {
            const uint32_t user = c.slots[static_cast<size_t>(i)];
            EXPECT_EQ(home()->detailUsers()[static_cast<size_t>(i)], user) << i;
            engine::Node* slot = SceneLookups::descendant(detail, "FileNode_" + std::to_string(i));
            EXPECT_TRUE(slot->isVisible());
            // An empty slot keeps its node visible and hides just the head panel inside it.
            EXPECT_EQ(SceneLookups::descendant(slot, "Panel_head")->isVisible(), user != 0) << i;
            // The money column has no entry for an empty slot, so indexing it past this point
            // would run off the end.
            if (user == 0) continue;
            // No nickname has come in for these users, so the slot shows the id in its place.
            EXPECT_EQ(textOf(slot, "Text_nickname"), std::to_string(user));
            EXPECT_EQ(textOf(slot, "Text_money"), c.money[static_cast<size_t>(i)]);
        }
        home()->onGPAccountInfoHttpIP(999, "", "");  // a player no slot shows changes nothing
    }
    ASSERT_TRUE(input().clickNode(SceneLookups::descendant(home()->detailPanel(), "Panel_Detail")));
    // Closing drops the panel altogether: the accessor gives null, not a hidden node.
    EXPECT_EQ(home()->detailPanel(), nullptr);
}

TEST_F(Home, FeatureFlagsFromTheHallAnswer)
{
    // The answer adjusts flags instead of replacing them, so the order of the cases matters. After
    // 0 both are on, 1 turns dkRoominfo off, 2 turns nnShow off as well, and 3 turns dkRoominfo on
    // again while nnShow stays off.
    struct Case {
        int value;
        bool dk, nn;
    };
    // Each case starts from the flags the one before left; 5 changes nothing.
    const std::vector<Case> cases = {{0, true, true}, {1, false, true}, {5, false, true}, {2, false, false},
                                     {3, true, false}, {255, true, false}};
    for (const Case& c : cases) {
        home()->onQueryDRGame(c.value);
        EXPECT_EQ(hall::Features::shared().dkRoominfo, c.dk) << c.value;
        EXPECT_EQ(hall::Features::shared().nnShow, c.nn) << c.value;
    }
}

TEST_F(Home, MarqueeReply)
{
    struct Case {
        const char* json;
        bool shown;
    };
    // The strip shows only when "Message" is an array whose entry has the string status "1" and a
    // content that is not empty. Each later case breaks one of these conditions.
    const std::vector<Case> cases = {
        {R"({"Message":[{"status":"1","content":"欢迎"}]})", true},
        {R"({"Message":[{"status":"1","content":""}]})", false},
        {R"({"Message":[{"status":"0","content":"x"}]})", false},
        {R"({"Message":[{"status":1,"content":7}]})", false},  // wrong types read as empty
        {R"({"Message":{"status":"1"}})", false},
        {R"([1,2])", false},
    };
    engine::Node* strip = home()->find("Image_paomadeng");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        rapidjson::Document doc;
        doc.Parse(c.json);
        // The strip starts in the opposite state to the expected one, so a reply that is simply
        // ignored fails the case.
        strip->setVisible(!c.shown);
        home()->onMarqueeReply(&doc);
        EXPECT_EQ(strip->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(textOf(strip, "Text_paomadeng"), "欢迎");
        }
    }
    // The last case left the strip hidden, and a missing reply must neither show it nor be
    // dereferenced.
    home()->onMarqueeReply(nullptr);
    EXPECT_FALSE(strip->isVisible());
}

TEST_F(Home, ButtonsOpenTheirPanels)
{
    manager->InHomeScence();
    ASSERT_TRUE(input().clickNode(SceneLookups::descendant(bg(), "Image_moneyA")));
    EXPECT_EQ(QXTopUpScence::Instance()->currentTab(), 2);
    // Returning to the home screen first puts it in front again, so the next click reaches its own
    // button and not the top-up screen.
    manager->InHomeScence();
    ASSERT_TRUE(input().clickNode(SceneLookups::descendant(bg(), "Button_set")));
    EXPECT_TRUE(QXSetScence::Instance()->isVisible());
    EXPECT_TRUE(QXSetScence::Instance()->getLayoutExit()->isVisible());
    // The settings panel's switch-account button leads back to sign-in while the hall is shown.
    ASSERT_TRUE(input().clickNode(QXSetScence::Instance()->getButtonExit()));
    EXPECT_FALSE(QXSetScence::Instance()->isVisible());
    EXPECT_FALSE(home()->isVisible());
    EXPECT_TRUE(QXLogonScence::Instance()->isVisible());
}

TEST_F(Home, ShareGoesThroughTheTableOfTheRoomsKind)
{
    // What a table's share callback was given. The list of these is the test's only evidence of
    // which kind was called.
    struct Shared {
        uint16_t kind;
        int seated, shareKind;
    };
    std::vector<Shared> shared;
    struct Kernel : IClientKernelSink {};
    // Being static, the kernel can be returned by a lambda without captures and stays valid for as
    // long as the registry holds the entry.
    static Kernel kernel;
    for (uint16_t kind : {uint16_t(366), uint16_t(28)}) {
        QX::GameEntry e;
        e.kinds = {kind};
        e.create = [] { return engine::Node::create(); };
        e.kernel = [](engine::Node*) -> IClientKernelSink* { return &kernel; };
        // The list is captured by reference and the kind by value, because the loop variable is
        // gone by the time the callback runs.
        e.share = [&shared, kind](engine::Node*, const CMD_GF_Private_Room_Info&, int seated, int shareKind) {
            shared.push_back({kind, seated, shareKind});
        };
        ASSERT_TRUE(QX::GameRegistry::instance().add(e));
    }
    auto* list = CServerListData::Instance();
    // Servers 503 and 502 belong to the two registered kinds, 366 and 28. Server 501 is of kind
    // 360, which has no entry in the registry.
    list->beginUpdate();
    list->upsert({360, 501, 8, 8301, "127.0.0.1", "a"});
    list->upsert({28, 502, 8, 8302, "127.0.0.1", "b"});
    list->upsert({366, 503, 8, 8303, "127.0.0.1", "c"});
    list->finishUpdate();

    struct Case {
        uint16_t server;
        std::vector<uint32_t> seats;
        bool shares;
        Shared expected;
    };
    // In the first case server 503 leads to kind 366, and of the four seats two are zero, so two
    // players are counted as seated.
    const std::vector<Case> cases = {
        {503, {0, 11, 0, 12}, true, {366, 2, 0}},
        {502, {11, 12, 13}, true, {28, 3, 0}},
        {501, {11}, false, {}},  // no table registered for the kind
        {999, {11}, false, {}},  // not in the server list
    };
    manager->InHomeScence();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        answerRooms(roomAnswer(1, {{0, c.server, 222333, 0}}));
        ASSERT_TRUE(input().clickNode(SceneLookups::descendant(home()->roomList()->getItem(0), "Button_2")));
        ASSERT_NE(home()->sharePanel(), nullptr);
        // The room information filled in below carries no server id, so the one remembered at the
        // click is what leads to the kind.
        EXPECT_EQ(home()->rememberedServer(), c.server);
        // Emptied after the click, so that only calls caused by the room information are counted.
        shared.clear();
        CMD_GF_Private_Room_Info info;
        info.kUserID = c.seats;
        home()->PrivateWeixinRoominfo(&info);
        ASSERT_EQ(shared.size(), c.shares ? 1u : 0u);
        if (!c.shares) continue;
        EXPECT_EQ(shared[0].kind, c.expected.kind);
        EXPECT_EQ(shared[0].seated, c.expected.seated);
        engine::Node* table = QX::GameRegistry::instance().existing(c.expected.kind);
        ASSERT_NE(table, nullptr);
        // Sharing needs the table's node, so it is created on demand and hung on the root at a
        // negative order, behind the screens.
        EXPECT_EQ(table->getParent(), manager->getRootNode());
        EXPECT_EQ(table->getLocalZOrder(), -3);
    }
    ASSERT_TRUE(input().clickNode(SceneLookups::descendant(home()->sharePanel(), "Button_exit")));
    EXPECT_EQ(home()->sharePanel(), nullptr);
    // The entries still refer to the local list above, so they have to leave the registry before
    // this test returns.
    QX::GameRegistry::instance().clear();
}

}  // namespace
}  // namespace qxtest
