// Club requests byte for byte, the size check and the missing sink on every reply, and the link
// staying open across member pages and from a table list to its seated users.

#include "tests/framework/missions/MissionTestEnv.h"

#include "framework/club/CGPClubInMission.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>

using namespace fwtest;

namespace {

// Records the name of each call in order, and keeps the last text and code so that a test can
// check how a reply was read. Text is copied during the call, so nothing here depends on the reply
// buffer afterwards.
class RecordingSink : public IGPClubMissionSink {
public:
    std::vector<std::string> calls;
    std::vector<uint8_t> lastFlags;
    std::string text;
    int code = 0;
    bool notify = false;
    // Takes the fifth entry, the last of the five clubs in the list, so a wrong club size or count
    // shows up as a wrong name.
    void queryResoult(CMD_GP_S_PARTY_LIST* l) override { calls.push_back("queryResoult"), text = l->kClubs[4].szClubName; }
    void onSubCreate(ClubInfo*) override { calls.push_back("onSubCreate"); }
    void onGPIndividualFailure(int c, const char* t) override { calls.push_back("failure"), code = c, text = t; }
    void joinResoult(CMD_GP_S_JOIN_CLUB* j) override { calls.push_back("joinResoult"), text = j->szClubName; }
    void dismissResoult(CMD_GP_S_DIS_CLUB*) override { calls.push_back("dismissResoult"); }
    void userListResoult(CMD_GP_S_USERLIST* p) override
    {
        calls.push_back("userListResoult");
        // One flag per page, kept in order, so a test can see that only the final page was marked
        // as last.
        lastFlags.push_back(p->cbLastPage);
    }
    void operateUserResoult(CMD_GP_S_OPERATE_RESULT*) override { calls.push_back("operateUserResoult"); }
    void createGameRuleCallback(CMD_GP_S_SetGame_RESULT*) override { calls.push_back("createGameRuleCallback"); }
    void queryTemplateRuleListData(CMD_GP_S_ClubGameList*) override { calls.push_back("queryTemplateRuleListData"); }
    void queryGameRoomlist(CMD_GP_S_ClubGameTableList*) override { calls.push_back("queryGameRoomlist"); }
    void updateclubInfoNotify(bool ok) override { calls.push_back("updateclubInfoNotify"), notify = ok; }
    void modifyUserRemarkNotify(int c) override { calls.push_back("modifyUserRemarkNotify"), code = c; }
    void clubGameTableUserlist(CMD_GP_S_CLUBUSERLIST*) override { calls.push_back("clubGameTableUserlist"); }
    void ClubMissCancelJoinClub(CMD_GP_CANCELJOINCLUB* r) override { calls.push_back("ClubMissCancelJoinClub"), text = r->szText; }
};

// Hands a reply straight to receive with no connection involved, which lets a test choose the body
// size to the byte.
void deliver(CGPClubInMission& m, uint16_t sub, const Bytes& body)
{
    m.receive(kit::PacketView{club::kMainClub, sub, body.data(), body.size()});
}

// One reply per sub at exactly the size read, and one byte short of it.
struct ReplyCase {
    uint16_t sub;
    // Smallest body that is accepted; one byte less must be ignored.
    std::size_t least;
    const char* call;
};
// Sizes are written as numbers rather than sizeof, so a changed struct layout fails here. The club
// list is five clubs of 834 bytes, 4170 in all, and creating a club returns a single one. Sub 901
// needs just its four-byte code, as its text may be absent.
const ReplyCase kReplies[] = {
    {100, 4170, "queryResoult"},          {201, 834, "onSubCreate"},
    {202, 9, "joinResoult"},              {203, 10261, "userListResoult"},
    {204, 1, "dismissResoult"},           {205, 1, "operateUserResoult"},
    {206, 1, "createGameRuleCallback"},   {207, 480, "queryTemplateRuleListData"},
    {208, 961, "queryGameRoomlist"},      {209, 1, "updateclubInfoNotify"},
    {210, 1, "modifyUserRemarkNotify"},   {211, 9031, "clubGameTableUserlist"},
    {212, 1, "ClubMissCancelJoinClub"},   {901, 4, "failure"},
};

TEST(ClubReplies, EveryReplyIsSizeCheckedBeforeTheSinkSeesIt)
{
    for (const ReplyCase& c : kReplies) {
        SCOPED_TRACE(c.sub);
        // A new mission and sink for each row, so the call list starts empty and the single call
        // counted below belongs to this row.
        CGPClubInMission m("127.0.0.1", 1);
        RecordingSink sink;
        m.setMissionSink(&sink);
        // One byte short: for sub 202 that is 8 bytes of the 9 needed, and the sink must hear
        // nothing.
        deliver(m, c.sub, Bytes(c.least - 1, 0x41));
        EXPECT_TRUE(sink.calls.empty());
        deliver(m, c.sub, Bytes(c.least, 0));
        ASSERT_EQ(sink.calls.size(), 1u);
        EXPECT_EQ(sink.calls[0], c.call);
    }
}

TEST(ClubReplies, AReplyWithoutASinkIsDropped)
{
    for (const ReplyCase& c : kReplies) {
        SCOPED_TRACE(c.sub);
        CGPClubInMission m("127.0.0.1", 1);
        // Twenty bytes more than needed and no zero among them, so the size check passes and the
        // missing sink is what stops the reply.
        deliver(m, c.sub, Bytes(c.least + 20, 0xff));
        // The failure reply, 901, is the exception: without a sink it does not add to the dropped
        // count, while the other subs each add one.
        EXPECT_EQ(m.droppedReplies(), c.sub == 901 ? 0 : 1);
    }
}

TEST(ClubReplies, FieldsReadAsTheScreenReadsThem)
{
    CGPClubInMission m("127.0.0.1", 1);
    RecordingSink sink;
    m.setMissionSink(&sink);

    // For this reply zero means success, and the 3 sent next must come out as false.
    deliver(m, 209, B().u8(0));
    EXPECT_TRUE(sink.notify);
    deliver(m, 209, B().u8(3));
    EXPECT_FALSE(sink.notify);
    deliver(m, 210, B().u8(200));
    // Read as a signed byte, 200 would come out as -56.
    EXPECT_EQ(sink.code, 200);  // unsigned byte
    // A name that fills its field and the reply without a terminator still reads bounded.
    deliver(m, 202, B().zeros(8).str(std::string(40, 'n')));
    // The name starts after eight bytes. Of the 40 letters that follow, 31 are kept, which leaves
    // room for a terminator in a 32-byte field.
    EXPECT_EQ(sink.text, std::string(31, 'n'));
    // The fifth club's name, 4 * 834 + 8 bytes in.
    deliver(m, 100, B().zeros(4 * 834 + 8).text("fifth", 32).zeros(834 - 40));
    // The zeros behind the name fill the fifth club up to 834 bytes, so the body is exactly the
    // 4170 that the list needs.
    EXPECT_EQ(sink.text, "fifth");
    deliver(m, 901, B().i32(-7).str("no club"));
    EXPECT_EQ(sink.code, -7);
    EXPECT_EQ(sink.text, "no club");
    // A body of just the code must give an empty text, not the "no club" left from the reply
    // before.
    deliver(m, 901, B().i32(5));
    EXPECT_EQ(sink.text, "");
    deliver(m, 212, B().u8(1).str(std::string(300, 'x')));
    // The 300 letters sent are cut to 254.
    EXPECT_EQ(sink.text.size(), 254u);
}

// --- on the wire ---------------------------------------------------------------------------------

class ClubNetTest : public MissionNetTest {};

TEST_F(ClubNetTest, RequestsGoOutWithTheirExactBytes)
{
    // act fills in a request and sends it through the mission; sub and body are what the server
    // must then have received.
    struct Case {
        const char* name;
        std::function<void(CGPClubInMission&)> act;
        uint16_t sub;
        Bytes body;
    };
    const Case cases[] = {
        {"delete template 3", [](CGPClubInMission& m) {
             // Zeroing the request first matters: the bytes behind the password and the 16 bytes
             // not set here go out too, and are expected as zeros.
             CMD_GP_C_CLUB_SETGAMERULE r{};
             r.dwUserID = kUserId;
             std::strcpy(r.szPassword, "secret");
             // On the wire the club id follows the 4-byte user id and the 33-byte password
             // directly, at byte 37, so the struct must have no padding.
             r.dwClubID = 77;
             r.dwTemplateIndex = 3;
             m.sendCreateGameRoom(r);
         }, 206, B().u32(kUserId).text("secret", 33).u32(77).zeros(16).u32(3)},
        {"create club, name cut to 31 bytes", [](CGPClubInMission& m) {
             CMD_GP_C_CREATE_CLUB r;
             r.dwUserID = kUserId;
             // Fills the whole field, leaving no terminator. The expected body has 31 letters and
             // a zero, so sending has to overwrite the last byte.
             std::memset(r.szClubName, 'c', sizeof r.szClubName);
             m.sendCreateClub(r);
         }, 201, B().u32(kUserId).str(std::string(31, 'c')).u8(0)},
        {"template list", [](CGPClubInMission& m) { m.QueryDeskList(12); }, 207, B().u32(12)},
        {"table list", [](CGPClubInMission& m) { m.QueryGameRoomlist(13); }, 208, B().u32(13)},
        {"modify club, last notice byte 0", [](CGPClubInMission& m) {
             CMD_GP_C_MODIFY_CLUB r;
             // Fills every byte first, both text endings included; the ids must be set afterwards
             // or they would be overwritten. Both texts go out with their last byte zero: 31
             // letters of name and 511 of notice.
             std::memset(&r, 'z', sizeof r);
             r.dwUserID = 1;
             r.dwClubID = 2;
             m.UpdateClubInfo(r);
         }, 209, B().u32(1).u32(2).str(std::string(31, 'z')).u8(0).str(std::string(511, 'z')).u8(0)},
        {"remark", [](CGPClubInMission& m) {
             CMD_GP_C_REMARKNAME r{};
             r.dwTargetUserID = 9;
             r.dwClubID = 2;
             std::strcpy(r.szRemark, "pal");
             m.ModifyUserRemark(r);
         }, 210, B().u32(9).u32(2).text("pal", 32)},
        {"cancel join", [](CGPClubInMission& m) {
             CMD_GP_C_CANCEL_JOIN_CLUB r{};
             // This request carries the club id before the user id, the other way round from the
             // delete-template one.
             r.dwClubID = 5;
             r.dwUserID = kUserId;
             std::strcpy(r.szPassword, "secret");
             m.sendCancleJoinClub(r);
         }, 212, B().u32(5).u32(kUserId).text("secret", 33)},
    };
    // The server keeps the requests of all cases, so the awaited count rises by one each time and
    // the newest entry is this case's.
    std::size_t seenSoFar = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGPClubInMission m("127.0.0.1", port_);
        c.act(m);
        ASSERT_TRUE(seen(++seenSoFar));
        const auto r = login_->requests().back();
        EXPECT_EQ(r.main, 5);
        EXPECT_EQ(r.sub, c.sub);
        EXPECT_EQ(r.body, c.body);
    }
}

// Answers a member list with two pages, a table list with its page and then the seated users, and
// every template list with one list; records the link of each request.
class PagingService : public standin::Service {
public:
    // Guards seen, which the server fills while the test reads it.
    std::mutex m;
    std::vector<std::pair<uint64_t, uint16_t>> seen;
    void onPacket(standin::Link& link, const kit::PacketView& p) override
    {
        {
            // The inner block frees the lock before any reply is sent.
            std::lock_guard<std::mutex> g(m);
            seen.push_back({link.id(), p.sub});
        }
        if (p.sub == 203) {
            Bytes page(10261, 0);
            link.send(5, 203, page.data(), page.size());
            // The last byte of a page is its last-page flag: 0 in the first page sent, 1 in this
            // one.
            page.back() = 1;
            link.send(5, 203, page.data(), page.size());
        } else if (p.sub == 208) {
            Bytes page(961, 0);
            link.send(5, 208, page.data(), page.size());
            // The seated users in two pages: the request ends with the second.
            Bytes users(9031, 0);
            link.send(5, 211, users.data(), users.size());
            users.back() = 1;
            link.send(5, 211, users.data(), users.size());
        } else if (p.sub == 207) {
            Bytes list(480, 0);
            link.send(5, 207, list.data(), list.size());
        }
    }
    // Returns a copy made under the lock, so the caller can look through it while the server goes
    // on.
    std::vector<std::pair<uint64_t, uint16_t>> requests()
    {
        std::lock_guard<std::mutex> g(m);
        return seen;
    }
};

TEST_F(ClubNetTest, MemberPagesAndSeatedUsersArriveOnTheLinkTheRequestOpened)
{
    auto paging = std::make_shared<PagingService>();
    standin::PacketServer server;
    // Port 0 lets the system pick a free port, and listen returns the one chosen.
    const uint16_t port = server.listen("club", "127.0.0.1", 0, paging);
    server.start();

    CGPClubInMission m("127.0.0.1", port);
    RecordingSink sink;
    m.setMissionSink(&sink);
    // The club screen's own member-list request, then a template list queued behind it.
    m.addLinkCallFun([&m] {
        CMD_GP_C_CLUB_REQUEST r{};
        r.dwClubID = 3;
        m.send(5, 203, &r, sizeof r);
    });
    m.start();
    // Asked for while the member list is still to be answered. Its reply has to come third, after
    // both member pages, which shows that the first page did not end the request.
    m.QueryDeskList(3);
    ASSERT_TRUE(pump([&] { return sink.calls.size() >= 3; }));
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"userListResoult", "userListResoult", "queryTemplateRuleListData"}));
    EXPECT_EQ(sink.lastFlags, (std::vector<uint8_t>{0, 1}));

    m.QueryGameRoomlist(3);
    m.QueryDeskList(3);
    // Seven calls in all: the three from before, one table page, two pages of seated users and one
    // template list.
    ASSERT_TRUE(pump([&] { return sink.calls.size() >= 7; }));
    EXPECT_EQ(sink.calls[3], "queryGameRoomlist");
    EXPECT_EQ(sink.calls[4], "clubGameTableUserlist");
    EXPECT_EQ(sink.calls[5], "clubGameTableUserlist");
    EXPECT_EQ(sink.calls[6], "queryTemplateRuleListData");
    // The template list behind each paged request waited for its last page on the same link.
    const auto r = paging->requests();
    // Four requests caused seven replies, so the further pages were not asked for separately.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].second, 203);
    EXPECT_EQ(r[1].second, 207);
    // Equal link ids show that the link stayed open between the paged request and the one queued
    // behind it. The ids are compared only within each pair; whether the second pair opened a new
    // link is left open.
    EXPECT_EQ(r[0].first, r[1].first);
    EXPECT_EQ(r[2].second, 208);
    EXPECT_EQ(r[3].second, 207);
    EXPECT_EQ(r[2].first, r[3].first);
    server.stop();
}

}  // namespace
