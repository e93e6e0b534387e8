// What each reply does to the sink, to the global user record and to the link: a reply that is
// handled stops its call (the next queued request goes out), a short one is ignored and does not.

#include "MissionTestEnv.h"

#include "framework/missions/CGPGameRecordMission.h"
#include "framework/missions/CGPIndividualMission.h"
#include "framework/missions/CGPReqPlayerInfoMission.h"
#include "framework/missions/CGPShopInfoMission.h"
#include "framework/missions/MissionHooks.h"
#include "kit/util/GbkText.h"

#include <functional>

using namespace fwtest;

namespace {

// Stands in for every sink at once and turns each callback into a short text, so a case can state
// the expected calls and their order as a plain list of strings.
struct Recorder : IGPIndividualMissionSink, ICGPReqPlayerInfoSink, CGShopInfoMissionSink, CGGameRecordSink,
                  GlobalUserInfoSink {
    std::vector<std::string> calls;
    // Counted apart from calls, so the order between an announcement and a sink call is not
    // checked.
    int announced = 0;
    void add(std::string s) { calls.push_back(std::move(s)); }

    // The text is appended even when empty, so a 900 reply without text is expected as "success 0
    // " with a trailing space. A null text would be undefined behaviour here.
    void onGPIndividualSuccess(int code, const char* text) override { add("success " + std::to_string(code) + " " + text); }
    void onGPIndividualFailure(int code, const char* text) override { add("failure " + std::to_string(code) + " " + text); }
    void onGPAccountInfo(CMD_GP_UserAccountInfo* info) override { add("account " + std::to_string(info->dwUserID)); }
    void onGPIndividualInfo(int mode) override { add("info " + std::to_string(mode)); }
    void onGPAccountInfoHttpIP(uint32_t id, const std::string& ip, const std::string& head) override
    {
        add("httpip " + std::to_string(id) + " " + ip + " " + head);
    }
    void onGPServerID(int id) override { add("server " + std::to_string(id)); }
    void onQueryUserRoominfo(DBO_GP_CreateRoomResoult* r) override
    {
        // Shows the count and the first slot only. The 601 case sends a count of 4000000000 and
        // expects "rooms 50 5 777", so the count must be bounded before it gets here.
        add("rooms " + std::to_string(r->dwValue0) + " " + std::to_string(r->wServerID[0]) + " " +
            std::to_string(r->dwRoomNum[0]));
    }
    void onDissvoleGameRoominfo(DBO_GP_DaiRenDissResoult* r) override
    {
        add("dissolve " + std::to_string(r->dwResult) + " " + std::to_string(r->dwValue));
    }
    void onQueryDRGame(int v) override { add("drgame " + std::to_string(v)); }
    void onCGPShopInfoResult() override { add("shop"); }
    void onGPBackGameRecordList(tagPrivateRandTotalRecordList* l) override
    {
        // The first room is read only when there is one; an empty list gives just "list 0".
        add("list " + std::to_string(l->kList.size()) + (l->kList.empty() ? "" : " " + std::to_string(l->kList[0].iRoomNum)));
    }
    void onGPBackGameTotalRecord(tagPrivateRandTotalRecordEX* r) override { add("room " + std::to_string(r->iRoomNum)); }
    void onGPBackGameChildRecord(tagPrivateRandRecordChild& r) override
    {
        // The replay is reported by its size, so "replay 3" stands for the bytes xyz that deal()
        // writes.
        add("deal " + std::to_string(r.iRecordChildID) + " replay " + std::to_string(r.kRecordGame.size()));
    }
    void upPlayerInfo() override { ++announced; }
};

// The four missions of one case, all talking to the same local port and reporting to the same
// recorder. They are given the recorder's address, so it has to outlive them.
struct Missions {
    explicit Missions(uint16_t port, Recorder& r)
        : individual("127.0.0.1", port), playerInfo("127.0.0.1", port), shop("127.0.0.1", port), record("127.0.0.1", port)
    {
        individual.setMissionSink(&r);
        playerInfo.setMissionSink(&r);
        shop.setMissionSink(&r);
        record.setMissionSink(&r);
    }
    CGPIndividualMission individual;
    CGPReqPlayerInfoMission playerInfo;
    CGPShopInfoMission shop;
    CGPGameRecordMission record;
};

enum class Which { Individual, PlayerInfo, Shop, Record };

// One row of the table: act sends the request, the service answers it with reply, and the
// remaining fields say what must follow.
struct ReplyCase {
    const char* name;
    Which which;
    std::function<void(Missions&)> act;
    // The sub that act must send. The reply is scripted under it, so a request with another sub
    // would get no answer.
    uint16_t requestSub;
    uint16_t replySub;
    Bytes reply;
    std::vector<std::string> calls;
    // True when the reply ends its call, even if no sink is called, as with a refused 1104.
    bool stops;
    int announced;
    // Looks at the global user record after the reply; null when the case has nothing to check
    // there.
    std::function<void(tagGlobalUserData&)> check;
};

// A second call queued on the same request: it goes out only when the first one was stopped.
void probe(Missions& m, Which w)
{
    // The probe has to go through the mission under test, because only calls waiting on that
    // mission are held back by its unfinished one.
    switch (w) {
    case Which::Individual: m.individual.sendQueueBind(1); break;
    case Which::PlayerInfo: m.playerInfo.QueryDRGame(1); break;
    case Which::Shop: m.shop.ExchangeExpReq(0); break;
    case Which::Record: m.record.GetPrivateRandChildRecord(1); break;
    }
}

// Builds the 304 body, 212 bytes in all. Fields the test does not look at are zero, and the text
// fields are padded to 32 bytes. The values differ from one another, so a field read from the
// wrong offset shows up in the checks.
Bytes accountInfo(uint32_t userId)
{
    // 张三 in GBK
    return B().u16(3).u32(userId).u32(5555).zeros(12).u32(80).zeros(4).u32(66).zeros(33).text("acc", 32)
        .text("\xd5\xc5\xc8\xfd", 32).zeros(32).text("9.8.7.6", 32).i64(1000).i64(55).u8(1);
}

Bytes deal(int32_t id, bool replay)
{
    B b;
    b.i32(1).i32(id).u32(2).i32(0).i32(0);
    // The replay is its length, 3, followed by that many bytes. Without a replay the length is
    // left out too, not written as 0, which is the form used for a deal inside a room.
    if (replay) b.i32(3).str("xyz");
    // Lists are written as a count followed by the items: here 2, then the values 3 and -3.
    b.zeros(16).i32(0).u32(360).u32(0).u32(2).f64(3).f64(-3);
    return b;
}

Bytes room(int32_t number)
{
    B b;
    b.u32(1).i32(number).u32(2).i32(1).i32(2).u32(2).i32(1).str("a").i32(1).str("b").u32(2).i32(0).i32(0).zeros(16);
    // One deal follows, nested in full; the fields after it can be found only by reading the deal
    // to its end.
    b.i32(1);
    Bytes d = deal(11, false);
    b.bytes.insert(b.bytes.end(), d.begin(), d.end());
    b.i32(number).i32(0).u32(360).u32(8).u32(2).f64(3).f64(-3);
    return b;
}

std::vector<ReplyCase> replyCases()
{
    auto ind = Which::Individual;
    auto info = Which::PlayerInfo;
    // A chunk of the same type as the IP but with 300 characters, far more than the address field
    // is meant to take.
    Bytes ip300 = B().chunk(11, std::string(300, '1'));
    // The list holds one room, and its header takes 8 bytes.
    Bytes list = B().u32(0).i32(1);
    Bytes r = room(123456);
    list.insert(list.end(), r.begin(), r.end());
    // Of the 30 bytes, 8 are the list header and 22 belong to the room. The room number lies at
    // bytes 12 to 15 and survives, while the cut falls inside the count that starts at byte 28.
    // That is why the sink is still expected to see "list 1 123456".
    Bytes cutList(list.begin(), list.begin() + 30);
    // Several short replies sit one byte under the smallest size that is handled: 3 against 4 for
    // 900, 12 against 13 for 520, 503 against 504 for 601, 7 against 8 for 602, 4 against 5 for
    // 603 and 8 against 9 for 1104. Changing a record's size moves these limits, so both sides
    // need to change together. User id 16909060 in the expected calls is kUserId, 0x01020304, in
    // decimal.
    return {
        {"304 of the local user fills the record", ind, [](Missions& m) { m.individual.queryAccountInfo(-1); }, 304,
         304, accountInfo(kUserId), {"account 16909060"}, true, 1, [](tagGlobalUserData& u) {
             // The name travels as GBK and is stored as UTF-8, so four bytes on the wire become
             // six here.
             EXPECT_STREQ(u.szNickName, "\xe5\xbc\xa0\xe4\xb8\x89");
             EXPECT_EQ(u.dwGameID, 5555u);
             EXPECT_EQ(u.dwExperience, 80u);
             EXPECT_EQ(u.dwSpreaderID, 66u);
             EXPECT_STREQ(u.szIP, "9.8.7.6");
             EXPECT_EQ(u.lUserScore, 1000);
             EXPECT_EQ(u.lUserInsure, 55);
             EXPECT_EQ(u.cbGender, 1);
         }},
        {"304 of another user changes nothing but reaches the sink", ind,
         [](Missions& m) { m.individual.queryAccountInfo(99); }, 304, 304, accountInfo(99), {"account 99"}, true, 0,
         [](tagGlobalUserData& u) { EXPECT_STREQ(u.szNickName, "old"); }},
        {"304 one byte short is ignored", ind, [](Missions& m) { m.individual.queryAccountInfo(-1); }, 304, 304,
         [] {
             Bytes b = accountInfo(kUserId);
             // This leaves 211 of 212 bytes. The reply must be dropped as a whole, so even fields
             // that arrived complete, such as lUserInsure, stay as they were.
             b.pop_back();
             return b;
         }(), {}, false, 0,
         [](tagGlobalUserData& u) { EXPECT_EQ(u.lUserInsure, 0); }},
        {"900 after a change with an empty head URL keeps the stored one and reports success", ind,
         [](Missions& m) { m.individual.modifyUserinfo("", "Ann", 1); }, 303, 900, B().i32(0).str("ok"),
         {"success 0 ok"}, true, 1, [](tagGlobalUserData& u) {
             // The reply carries only a code and a text, so the new name and gender come from the
             // request that was sent. An empty head URL in that request means no change.
             EXPECT_STREQ(u.szHeadHttp, "old-head");
             EXPECT_STREQ(u.szNickName, "Ann");
             EXPECT_EQ(u.cbGender, 1);
         }},
        {"900 after a channel change stores the channel", ind, [](Missions& m) { m.individual.modifyUserChannel("c9"); },
         303, 900, B().i32(0), {"success 0 "}, true, 1,
         [](tagGlobalUserData& u) { EXPECT_STREQ(u.szChannel, "c9"); }},
        {"900 of three bytes is ignored", ind, [](Missions& m) { m.individual.modifyName("Ann"); }, 303, 900,
         B().u8(0).u8(0).u8(0), {}, false, 0, [](tagGlobalUserData& u) { EXPECT_STREQ(u.szNickName, "old"); }},
        {"901 reaches the sink and changes nothing", ind, [](Missions& m) { m.individual.modifyName("Ann"); }, 303, 901,
         B().i32(2).str("bad"), {"failure 2 bad"}, true, 0,
         [](tagGlobalUserData& u) { EXPECT_STREQ(u.szNickName, "old"); }},
        {"520 bound stores the referrer", ind, [](Missions& m) { m.individual.modifySpreader("4242"); }, 105, 520,
         B().u8(0).i32(0).u32(4242).zeros(4).str("bound"), {"success 0 bound"}, true, 1,
         [](tagGlobalUserData& u) { EXPECT_EQ(u.dwSpreaderID, 4242u); }},
        {"520 result 5 with byte 1 calls nobody", ind, [](Missions& m) { m.individual.modifySpreader("1"); }, 105, 520,
         B().u8(1).i32(5).u32(7).zeros(4), {}, true, 0, [](tagGlobalUserData& u) { EXPECT_EQ(u.dwSpreaderID, 0u); }},
        {"520 of twelve bytes is ignored", ind, [](Missions& m) { m.individual.modifySpreader("1"); }, 105, 520,
         B().u8(0).i32(0).u32(7).zeros(3), {}, false, 0, [](tagGlobalUserData& u) { EXPECT_EQ(u.dwSpreaderID, 0u); }},
        {"530 makes the uploaded address the location text", ind,
         [](Missions& m) { m.individual.modifyGPS(records::MakeModifyUserGPS(kUserId, 1, 2, "addrX", true)); }, 106, 530,
         {}, {}, true, 1, [](tagGlobalUserData& u) { EXPECT_STREQ(u.szGPS, "addrX"); }},
        {"301 skips an oversized IP chunk and reads the one after it", ind, [](Missions& m) { m.individual.query(kUserId); },
         302, 301, [&] {
             // After the 4-byte user id comes the oversized chunk with 4 bytes of header and 300
             // of text, so the good chunk starts at offset 308. The reader gets there only if it
             // steps over the first one by its stated size.
             B b;
             b.u32(kUserId);
             b.bytes.insert(b.bytes.end(), ip300.begin(), ip300.end());
             b.chunk(11, "1.2.3.4");
             return Bytes(b);
         }(), {"httpip 16909060 1.2.3.4 ", "info 1"}, true, 1,
         [](tagGlobalUserData& u) {
             // The long value must be neither cut to fit nor allowed to end the reading.
             EXPECT_STREQ(u.szIP, "1.2.3.4");
             // The reply has no chunk of type 10, the one that carries the head URL, so the stored
             // value stays.
             EXPECT_STREQ(u.szHeadHttp, "old-head");
         }},
        {"301 of three bytes is ignored", ind, [](Missions& m) { m.individual.query(kUserId); }, 302, 301,
         B().u8(1).u8(2).u8(3), {}, false, 0, nullptr},
        {"player info 301 leaves the global record alone", info, [](Missions& m) { m.playerInfo.query(kUserId); }, 302,
         301, B().u32(kUserId).chunk(10, "http://x"), {"httpip 16909060  http://x"}, true, 0,
         [](tagGlobalUserData& u) { EXPECT_STREQ(u.szHeadHttp, "old-head"); }},
        {"600 gives the room's game server", info, [](Missions& m) { m.playerInfo.QueryServerID(123456); }, 307, 600,
         B().u32(123456).u16(7).str("srv"), {"server 7"}, true, 0, nullptr},
        {"600 of five bytes is ignored", info, [](Missions& m) { m.playerInfo.QueryServerID(1); }, 307, 600,
         B().u32(1).u8(7), {}, false, 0, nullptr},
        {"901 to a lookup gives server 0", info, [](Missions& m) { m.playerInfo.QueryServerID(1); }, 307, 901,
         B().i32(1), {"server 0"}, true, 0, nullptr},
        {"601 count is bounded to the 50 slots", info, [](Missions& m) { m.playerInfo.QueryUserRoomInfo(9); }, 308, 601,
         B().u32(4000000000u).u16(5).zeros(98).u32(777).zeros(196).zeros(200), {"rooms 50 5 777"}, true, 0, nullptr},
        {"601 one byte short is ignored", info, [](Missions& m) { m.playerInfo.QueryUserRoomInfo(9); }, 308, 601,
         B().zeros(503), {}, false, 0, nullptr},
        {"602 answer", info, [](Missions& m) { m.playerInfo.DissolveGameRoom(123, 9); }, 309, 602, B().u32(0).u32(123),
         {"dissolve 0 123"}, true, 0, nullptr},
        {"602 of seven bytes is ignored", info, [](Missions& m) { m.playerInfo.DissolveGameRoom(123, 9); }, 309, 602,
         B().zeros(7), {}, false, 0, nullptr},
        {"603 hall features", info, [](Missions& m) { m.playerInfo.QueryDRGame(9); }, 330, 603, B().u32(9).u8(2),
         {"drgame 2"}, true, 0, nullptr},
        {"603 of four bytes is ignored", info, [](Missions& m) { m.playerInfo.QueryDRGame(9); }, 330, 603, B().u32(9), {},
         false, 0, nullptr},
        {"1104 done stores experience and diamonds", Which::Shop, [](Missions& m) { m.shop.ExchangeExpReq(0); }, 1103,
         1104, B().u8(0).u32(12).u32(340), {"shop"}, true, 1, [](tagGlobalUserData& u) {
             // The two numbers after the result byte replace the stored values; they are not added
             // to them.
             EXPECT_EQ(u.dwExperience, 12u);
             EXPECT_EQ(u.lUserInsure, 340);
         }},
        {"1104 refused changes nothing", Which::Shop, [](Missions& m) { m.shop.ExchangeExpReq(0); }, 1103, 1104,
         B().u8(1).u32(12).u32(340), {}, true, 0, [](tagGlobalUserData& u) { EXPECT_EQ(u.lUserInsure, 0); }},
        {"1104 of eight bytes does nothing", Which::Shop, [](Missions& m) { m.shop.ExchangeExpReq(0); }, 1103, 1104,
         B().u8(0).u32(12).u8(1).u8(1).u8(1), {}, false, 0, [](tagGlobalUserData& u) { EXPECT_EQ(u.lUserInsure, 0); }},
        {"550 list", Which::Record, [](Missions& m) { m.record.GetGameRecordList({kUserId, 0, 0}); }, 550, 550, list,
         {"list 1 123456"}, true, 0, nullptr},
        {"550 cut short still reaches the sink with what could be read", Which::Record,
         [](Missions& m) { m.record.GetGameRecordList({kUserId, 0, 0}); }, 550, 550, cutList, {"list 1 123456"}, true, 0, nullptr},
        {"551 room", Which::Record, [](Missions& m) { m.record.GetPrivateRandTotalRecord(123456); }, 551, 551,
         room(123456), {"room 123456"}, true, 0, nullptr},
        {"552 deal with its replay", Which::Record, [](Missions& m) { m.record.GetPrivateRandChildRecord(11); }, 552, 552,
         deal(11, true), {"deal 11 replay 3"}, true, 0, nullptr},
    };
}

class ReplyHandlingTest : public MissionNetTest {};

}  // namespace

// Runs each row against a new server and user record: the request and a probe are queued, the
// scripted reply comes back, and then the calls, the announcements and the record are compared.
TEST_F(ReplyHandlingTest, EachReplyReachesSinkRecordAndLinkAsSpecified)
{
    for (const ReplyCase& c : replyCases()) {
        SCOPED_TRACE(c.name);
        // GoogleTest runs SetUp once for the whole test, so the fixture is rebuilt by hand for
        // each row. Tearing down first pairs with the SetUp already done, and the last SetUp is
        // matched by GoogleTest's own TearDown.
        TearDown();
        SetUp();
        // The reply answers the first request only. Some probes use the same sub as the request,
        // such as 330 or 1103, and a repeated reply would add a second call to the recorder.
        login_->repeatLast = false;
        login_->script(c.requestSub, c.replySub, c.reply);
        Recorder rec;
        // This has to follow SetUp, which destroys the user record and creates a new one.
        CGlobalUserInfo::Instance()->setSink(&rec);
        {
            // The inner block ends the missions while the recorder, the engine and the server
            // still exist.
            Missions m(port_, rec);
            c.act(m);
            // Queued before the engine is stepped, so the probe is already waiting when the reply
            // arrives.
            probe(m, c.which);
            // Stops the test here if nothing was sent, since requests()[0] is read below.
            ASSERT_TRUE(seen(1));
            if (c.stops) {
                EXPECT_TRUE(seen(2)) << "the handled reply did not stop its call";
            } else {
                // Nothing can be waited for when no second request is expected, so 60 steps of
                // 0.01 s give a wrong one time to appear.
                settle();
                EXPECT_EQ(login_->requests().size(), 1u) << "an ignored reply stopped its call";
            }
            // A few more steps let late or doubled callbacks reach the recorder before it is
            // compared.
            settle(10);
        }
        EXPECT_EQ(login_->requests()[0].sub, c.requestSub);
        EXPECT_EQ(rec.calls, c.calls);
        EXPECT_EQ(rec.announced, c.announced);
        if (c.check) c.check(user());
        // The recorder ends with this pass of the loop, so the user record must not keep its
        // address.
        CGlobalUserInfo::Instance()->setSink(nullptr);
    }
}

// Three purchases on one mission get three different answers: done, refused and a plain 900 with
// text. Each must show one message at the top, and the account is refreshed once in all.
TEST_F(ReplyHandlingTest, ShopTopMessagesAndAccountRefresh)
{
    std::vector<std::string> shown;
    int refreshed = 0;
    // Both hooks capture locals of this test by reference, so they are cleared at the end.
    missions::SetTopMessageHook([&](const std::string& t) { shown.push_back(t); });
    missions::SetAccountRefreshHook([&] { ++refreshed; });
    // Replies for one sub are used in the order they were scripted, so the calls below meet result
    // 0, then result 1, then the 900.
    login_->script(1103, 1104, B().u8(0).u32(1).u32(2));
    login_->script(1103, 1104, B().u8(1).u32(1).u32(2));
    login_->script(1103, 900, B().i32(0).str("\xb3\xc9\xb9\xa6"));  // 成功 in GBK
    CGPShopInfoMission shop("127.0.0.1", port_);
    shop.ExchangeExpReq(0);
    shop.ExchangeExpReq(1);
    shop.ExchangeExpReq(2);
    ASSERT_TRUE(pump([&] { return shown.size() >= 3; }));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[0].find("exchangeSuccess"), std::string::npos);
    EXPECT_NE(shown[1].find("exchangeFail"), std::string::npos);
    // The server's text is shown as it came, apart from the change from GBK to UTF-8.
    EXPECT_EQ(shown[2], "\xe6\x88\x90\xe5\x8a\x9f");
    EXPECT_EQ(refreshed, 1);
    missions::SetTopMessageHook(nullptr);
    missions::SetAccountRefreshHook(nullptr);
}
