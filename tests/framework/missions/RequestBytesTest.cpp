// Every request of the program's login-server requests, byte for byte as the scripted service
// receives it.

#include "MissionTestEnv.h"

#include "framework/missions/CGPGameRecordMission.h"
#include "framework/missions/CGPIndividualMission.h"
#include "framework/missions/CGPReqPlayerInfoMission.h"
#include "framework/missions/CGPShopInfoMission.h"
#include "framework/records/CMD_Individual.h"

#include <functional>
#include <memory>

using namespace fwtest;

namespace {

// act creates a mission on the given port, makes one request and returns the mission, so that the
// caller keeps it alive until the service has been asked for the request. sub and body are what
// must then have arrived.
struct RequestCase {
    const char* name;
    std::function<std::shared_ptr<CCallMission>(uint16_t port)> act;
    uint16_t sub;
    Bytes body;
};

// Common start of the 303 bodies: the gender byte, the user id and the password text in a 33-byte
// field. Each case adds the chunks of the values it changes.
B head(uint8_t gender) { return std::move(B().u8(gender).u32(kUserId).text("secret", 33)); }

std::vector<RequestCase> requestCases()
{
    const std::string nick10(30, 'n');
    std::string han;  // 11 three-byte characters: cut to 10 whole ones (30 bytes) for the 31-byte field
    for (int i = 0; i < 11; ++i) han += "\xe5\x90\x8d";
    std::string hanGbk;  // the same ten characters in GBK
    for (int i = 0; i < 10; ++i) hanGbk += "\xc3\xfb";
    return {
        {"record list", [](uint16_t p) {
             auto m = std::make_shared<CGPGameRecordMission>("127.0.0.1", p);
             m->GetGameRecordList({7, 360, 0});
             return m;
         }, 550, B().u32(7).u32(360).u32(0)},
        {"room record uses the user of the last list", [](uint16_t p) {
             auto m = std::make_shared<CGPGameRecordMission>("127.0.0.1", p);
             // The room record call is given only the room, so the 7 in front of the 99 must come
             // from this call.
             m->setUserCurrentID(7);
             m->GetPrivateRandTotalRecord(99);
             return m;
         }, 551, B().u32(7).i32(99)},
        {"deal record", [](uint16_t p) {
             auto m = std::make_shared<CGPGameRecordMission>("127.0.0.1", p);
             // No current user has been set on this mission, so the first field goes out as 0.
             m->GetPrivateRandChildRecord(5);
             return m;
         }, 552, B().u32(0).i32(5)},
        {"account info of the local user", [](uint16_t p) {
             auto m = std::make_shared<CGPIndividualMission>("127.0.0.1", p);
             // -1 selects the local user and goes out as kUserId, while any id given in the
             // ordering test below is sent as it stands.
             m->queryAccountInfo(-1);
             return m;
         }, 304, B().u32(kUserId)},
        {"account query", [](uint16_t p) {
             auto m = std::make_shared<CGPIndividualMission>("127.0.0.1", p);
             m->query(9);
             return m;
         }, 302, B().u32(9)},
        {"profile change with empty phone and channel", [](uint16_t p) {
             auto m = std::make_shared<CGPIndividualMission>("127.0.0.1", p);
             // The chunk order is fixed by the request, not by the arguments: the name goes first
             // as chunk 1, then the URL as chunk 10. The phone and channel were not given, so no
             // empty chunks are sent for them, and the gender 1 travels in the head.
             m->modifyUserinfo("http://h/a.png", "Ann", 1);
             return m;
         }, 303, head(1).chunk(1, "Ann").chunk(10, "http://h/a.png")},
        {"nickname cut on a whole character and sent in GBK", [han](uint16_t p) {
             auto m = std::make_shared<CGPIndividualMission>("127.0.0.1", p);
             // The cut happens before the conversion: 33 bytes of UTF-8 become 30, which are ten
             // characters, and those leave as 20 bytes of GBK.
             m->modifyName(han);
             return m;
         }, 303, head(0).chunk(1, hanGbk)},
        {"channel change", [](uint16_t p) {
             auto m = std::make_shared<CGPIndividualMission>("127.0.0.1", p);
             m->modifyUserChannel("ch");
             return m;
         }, 303, head(0).chunk(12, "ch")},
        {"phone change", [](uint16_t p) {
             auto m = std::make_shared<CGPIndividualMission>("127.0.0.1", p);
             // The 14 digits are cut to the first 11, so the trailing 999 never leaves.
             m->modifyPhoneNumber("13800000000999");
             return m;
         }, 303, head(0).chunk(7, "13800000000")},
        {"location upload", [](uint16_t p) {
             auto m = std::make_shared<CGPIndividualMission>("127.0.0.1", p);
             // The address fills a fixed field of 256 bytes, and the flag follows it as a single
             // byte.
             m->modifyGPS(records::MakeModifyUserGPS(kUserId, 30.5, 114.3, "addr", true));
             return m;
         }, 106, B().u32(kUserId).f64(30.5).f64(114.3).text("addr", 256).u8(1)},
        {"referrer change", [](uint16_t p) {
             auto m = std::make_shared<CGPIndividualMission>("127.0.0.1", p);
             // The referrer is sent here as text in a 32-byte field behind the password, unlike
             // the bind below, which sends a bare number.
             m->modifySpreader("123");
             return m;
         }, 105, B().u32(kUserId).text("secret", 33).text("123", 32)},
        {"referrer bind", [](uint16_t p) {
             auto m = std::make_shared<CGPIndividualMission>("127.0.0.1", p);
             m->sendQueueBind(77);
             return m;
         }, 306, B().u32(77)},
        {"player info", [](uint16_t p) {
             auto m = std::make_shared<CGPReqPlayerInfoMission>("127.0.0.1", p);
             m->query(9);
             return m;
         }, 302, B().u32(9)},
        {"room lookup", [](uint16_t p) {
             auto m = std::make_shared<CGPReqPlayerInfoMission>("127.0.0.1", p);
             m->QueryServerID(123456);
             return m;
         }, 307, B().u32(123456)},
        {"rooms created for others", [](uint16_t p) {
             auto m = std::make_shared<CGPReqPlayerInfoMission>("127.0.0.1", p);
             m->QueryUserRoomInfo(9);
             return m;
         }, 308, B().u32(9)},
        {"dissolve a room for others", [](uint16_t p) {
             auto m = std::make_shared<CGPReqPlayerInfoMission>("127.0.0.1", p);
             m->DissolveGameRoom(123456, 9);
             return m;
         }, 309, B().i32(123456).i32(9)},
        {"hall features", [](uint16_t p) {
             auto m = std::make_shared<CGPReqPlayerInfoMission>("127.0.0.1", p);
             m->QueryDRGame(9);
             return m;
         }, 330, B().u32(9)},
        {"experience exchange sends index + 1", [](uint16_t p) {
             auto m = std::make_shared<CGPShopInfoMission>("127.0.0.1", p);
             // The caller counts from 0 and the server gets the index plus one, so 2 goes out as
             // 3, behind the user id and password.
             m->ExchangeExpReq(2);
             return m;
         }, 1103, B().u32(kUserId).text("secret", 33).u32(3)},
    };
}

class RequestBytesTest : public MissionNetTest {};

}  // namespace

TEST_F(RequestBytesTest, EachRequestGoesOutAsItsRecord)
{
    // The service of the fixture lives through all cases and keeps earlier requests, so the
    // expected total grows by one per case and the newest request is the one to compare.
    std::size_t n = 0;
    for (const RequestCase& c : requestCases()) {
        SCOPED_TRACE(c.name);
        // The mission is held to the end of the iteration, since dropping it earlier could take
        // its link away before the request is out.
        auto mission = c.act(port_);
        // Fatal on purpose: without a request, back() below would read an empty list or the
        // request of the case before.
        ASSERT_TRUE(seen(++n));
        auto got = login_->requests().back();
        EXPECT_EQ(got.main, 3);
        EXPECT_EQ(got.sub, c.sub);
        EXPECT_EQ(got.body, c.body);
    }
}

TEST_F(RequestBytesTest, CallsQueuedBeforeTheLinkIsUpGoOutInOrderOnOneLink)
{
    // Gives request 304 a reply of 212 zero bytes, so the mission gets an answer to its queries.
    login_->script(304, 304, B().zeros(212));
    CGPIndividualMission m("127.0.0.1", port_);
    // The three calls follow each other at once, with no wait for the link or for a reply in
    // between.
    m.queryAccountInfo(1);
    m.queryAccountInfo(2);
    m.queryAccountInfo(3);
    ASSERT_TRUE(seen(3));
    auto got = login_->requests();
    // An exact count, so a request sent twice would fail here as well as a lost one.
    ASSERT_EQ(got.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].link, got[0].link);
        // Ids 1, 2 and 3 must arrive in the order of the calls, so the body at index i holds i +
        // 1.
        EXPECT_EQ(got[i].body, Bytes(B().u32(uint32_t(i + 1))));
    }
}
