#include "GameClient.h"

#include "servers/standin/StandinServers.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>

using namespace standin;
using namespace standin::testing;

namespace {

// One set of servers for each test: a login server, a web server and a single game of kind 360
// with two chairs. A short script takes the place of real play, so the outcome of a round is known
// beforehand.
class StandinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StandinConfig cfg;
        // The database lives in memory, so a test begins with no accounts or rooms of an earlier
        // one.
        cfg.db = ":memory:";
        // Port 0 lets the system pick a free port, so test runs can share a machine. The port in
        // use has to be asked for after the start, with loginPort, webPort or gamePort.
        cfg.loginPort = 0;
        cfg.webPort = 0;
        cfg.uploadDir = uploads_ / "uploads";
        GameConfig mj;
        mj.kindId = 360;
        mj.serverId = 3;
        mj.chairCount = 2;
        // An empty chair is filled almost at once, so a test with a single player soon has a full
        // table.
        mj.robotFillSeconds = 0.05;
        cfg.games.push_back(mj);
        std::string error;
        ASSERT_TRUE(servers_.start(cfg, error)) << error;
        std::string why;
        // When the table is ready the script ends the round at once with 3 for the first chair and
        // -3 for the second. The record test below looks for exactly these scores.
        auto sc = parseScenario("on ready\nround 3 -3\n", why);
        ASSERT_TRUE(sc) << why;
        // The servers are already running, so the script is handed over on their loop. runSync
        // returns after the call is done, which is why locals can be captured by reference here
        // and below.
        servers_.loop().runSync([&] { servers_.game(360)->setScenario(*sc); });
    }

    struct User {
        uint32_t id;
        std::string session;
    };
    // Creates an account together with a logged-in session, without going through a login. The
    // name has to be new in the store, because the result of createAccount is used unchecked.
    User user(const std::string& name, int64_t diamonds = 10)
    {
        User u;
        servers_.loop().runSync([&] {
            auto a = servers_.store().createAccount(name, "pw", name, "", 0, diamonds);
            u = {a->userId, servers_.store().newSession(a->userId)};
        });
        return u;
    }
    // Asks the login server one question over a connection of its own and waits for the given
    // reply. If none comes the packet is empty, so callers check the body size before reading
    // fields that a missing reply would lack.
    Packet ask(uint16_t sub, const std::vector<uint8_t>& body, uint16_t replySub)
    {
        GameClient c(servers_.loginPort());
        c.send(3, sub, body);
        auto r = c.waitFor(3, replySub);
        return r ? *r : Packet{};
    }
    static std::vector<uint8_t> u32(uint32_t v)
    {
        FieldWriter w(4);
        w.u32(0, v);
        return w.bytes();
    }

    // Declared before the servers so that it is destroyed after them: the upload folder is still
    // there while they shut down.
    testsupport::TempFolder uploads_{"standin"};
    StandinServers servers_;
};

// A request that failed leaves the document null. The IsObject checks in the tests then report it,
// where reading a member would abort.
rapidjson::Document json(const httplib::Result& r)
{
    rapidjson::Document d;
    if (r) d.Parse(r->body.c_str());
    return d;
}

}  // namespace

TEST_F(StandinTest, WebPathsAnswerFromTheDataFolder)
{
    httplib::Client web("127.0.0.1", servers_.webPort());
    auto r = web.Post("/version_update.aspx");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    auto d = json(r);
    ASSERT_TRUE(d.IsObject());
    EXPECT_TRUE(d.HasMember("version"));
    auto notice = json(web.Get("/advert/advertInfo.aspx?MessageType=1&GameID=360"));
    ASSERT_TRUE(notice.IsObject() && notice["Message"].IsArray());
    EXPECT_EQ(notice["Message"].Size(), 2u);
    // servers/data/standin.json lies outside the web folder; a path reaching it would answer it.
    ASSERT_TRUE(std::filesystem::exists("servers/data/web/../standin.json"));
    // The same climb out of the web folder is tried with plain dots and with %2e, which decodes to
    // a dot. In the last path one step up leaves "advert" and the second leaves the web folder,
    // which is where standin.json lies.
    for (const char* bad : {"/no_such_page.aspx", "/../standin", "/../standin.aspx", "/%2e%2e/standin",
                            "/advert/%2e%2e/%2e%2e/standin"}) {
        auto miss = web.Get(bad);
        ASSERT_TRUE(miss);
        EXPECT_EQ(miss->status, 404) << bad;
    }
}

TEST_F(StandinTest, WeChatCodesAreSingleUseAndTokensWork)
{
    httplib::Client web("127.0.0.1", servers_.webPort());
    // The part of the code before the dot names the user and the rest makes the code distinct:
    // alice.1 and alice.2 are two codes of one user.
    const std::string exchange = "/sns/oauth2/access_token?appid=wx1&secret=s&code=alice.1&grant_type=authorization_code";
    auto first = json(web.Post(exchange));
    ASSERT_TRUE(first.IsObject());
    ASSERT_TRUE(first.HasMember("access_token")) << "a fresh code is exchanged";
    std::string token = first["access_token"].GetString(), openid = first["openid"].GetString();
    std::string refresh = first["refresh_token"].GetString();
    // The identical request is sent a second time. It still gets a JSON object, but with an error
    // code and no token.
    auto again = json(web.Post(exchange));
    ASSERT_TRUE(again.IsObject());
    EXPECT_EQ(again["errcode"].GetInt(), 40163) << "the same code never works twice";
    EXPECT_FALSE(again.HasMember("access_token"));

    auto info = json(web.Post("/sns/userinfo?access_token=" + token + "&openid=" + openid + "&lang=zh_CN"));
    ASSERT_TRUE(info.IsObject() && info.HasMember("nickname"));
    EXPECT_STREQ(info["nickname"].GetString(), "小李");
    EXPECT_TRUE(info.HasMember("unionid"));
    // errcode 0 means that the token and the openid belong together. The next line keeps the
    // openid and changes the token, which must give another code.
    EXPECT_EQ(json(web.Post("/sns/auth?access_token=" + token + "&openid=" + openid))["errcode"].GetInt(), 0);
    EXPECT_NE(json(web.Post("/sns/auth?access_token=forged&openid=" + openid))["errcode"].GetInt(), 0);

    auto renewed = json(web.Post("/sns/oauth2/refresh_token?appid=wx1&grant_type=refresh_token&refresh_token=" + refresh));
    ASSERT_TRUE(renewed.IsObject() && renewed.HasMember("access_token"));
    EXPECT_STREQ(renewed["openid"].GetString(), openid.c_str());
    // A fresh code for the same user must lead to the same openid, or the player would come back
    // as someone else after each login.
    auto second = json(web.Post("/sns/oauth2/access_token?appid=wx1&secret=s&code=alice.2&grant_type=authorization_code"));
    ASSERT_TRUE(second.IsObject() && second.HasMember("openid"));
    EXPECT_EQ(second["openid"].GetString(), openid) << "two codes of one user name one openid";
}

TEST_F(StandinTest, VoiceClipUploadAnswersAUrlThatServesTheClip)
{
    httplib::Client web("127.0.0.1", servers_.webPort());
    // The length is given because the clip is binary: two control bytes and the five letters of
    // "voice" make seven. The file name tries to climb two folders up.
    httplib::MultipartFormDataItems items = {{"img", std::string("\x01\x02voice", 7), "../../clip.amr", "image/jpeg"}};
    auto d = json(web.Post("/upload", items));
    ASSERT_TRUE(d.IsObject() && d.HasMember("url"));
    std::string url = d["url"].GetString();
    // The answer is a full address. The part from "/uploads/" on is cut out so that the clip can
    // be fetched through the same client.
    auto path = url.substr(url.find("/uploads/"));
    EXPECT_EQ(path.find(".."), std::string::npos) << "the sender's file name is not a path";
    auto clip = web.Get(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->body, std::string("\x01\x02voice", 7));
    // The clip has to come in the form field "img"; the same kind of upload under "file" is
    // answered with 400.
    EXPECT_EQ(web.Post("/upload", httplib::MultipartFormDataItems{{"file", "x", "a.amr", "x"}})->status, 400);
}

TEST_F(StandinTest, LoginServerFindsRoomsAndAccountsTheGameServersKeep)
{
    User a = user("WeiXinroom", 20);
    GameClient c(servers_.gamePort(360));
    ASSERT_TRUE(c.logon(a.id, a.session, 360));
    // Creates a room for the player; 403 answers with its number first. The 414 further down makes
    // a second room for others, and the two are treated differently by the room list.
    c.send(10, 402, std::vector<uint8_t>(42, 0));
    auto made = c.waitFor(10, 403);
    ASSERT_TRUE(made);
    uint32_t number = made->reader().u32(0);
    FieldWriter others(10);
    c.send(10, 414, others.bytes());
    auto forOthers = c.waitFor(10, 415);
    ASSERT_TRUE(forOthers);
    ASSERT_EQ(forOthers->body.size(), 4u);
    uint32_t otherNumber = forOthers->reader().u32(0);

    struct Lookup {
        uint32_t number;
        uint16_t server;
    };
    // Both rooms must be found on server 3, the serverId set in SetUp. A number that no room has,
    // and the number 0, are answered with server 0.
    for (auto k : {Lookup{number, 3}, Lookup{otherNumber, 3}, Lookup{999999, 0}, Lookup{0, 0}}) {
        Packet r = ask(307, u32(k.number), 600);
        ASSERT_GE(r.body.size(), 6u);
        EXPECT_EQ(r.reader().u16(4), k.server) << k.number;
    }

    Packet listed = ask(308, u32(a.id), 601);
    ASSERT_EQ(listed.body.size(), 504u);
    // Server numbers stand two bytes apart from offset 4 and the room numbers start at 104. The
    // account has two rooms, yet the second server entry at offset 6 is 0, because the player's
    // own room is left out.
    EXPECT_EQ(listed.reader().u16(4), 3);
    EXPECT_EQ(listed.reader().u32(104), otherNumber);
    EXPECT_EQ(listed.reader().u16(6), 0) << "only rooms made for others are listed";

    // Dissolves the room made for others; the request holds the room number and then the user id.
    // A result of 0 is success, and both the list and the lookup must forget the room afterwards.
    Packet gone = ask(309, [&] { FieldWriter w(8); w.u32(0, otherNumber).u32(4, a.id); return w.bytes(); }(), 602);
    ASSERT_GE(gone.body.size(), 8u);
    EXPECT_EQ(gone.reader().u32(0), 0u);
    EXPECT_EQ(ask(308, u32(a.id), 601).reader().u16(4), 0) << "a dissolved room is no longer listed";
    EXPECT_EQ(ask(307, u32(otherNumber), 600).reader().u16(4), 0);

    Packet info = ask(304, u32(a.id), 304);
    ASSERT_EQ(info.body.size(), login::kAccountInfoSize);
    EXPECT_EQ(info.reader().u32(2), a.id);
    EXPECT_EQ(info.reader().text(67, 32), "WeiXinroom");
    // The account began with 20 diamonds and paid for two rooms. With a room cost of c the balance
    // is 20 - 2c, and the refund for the dissolved room brings it to 20 - c.
    int64_t spent = game::roomCost(0) * 2;
    EXPECT_EQ(info.reader().i64(203), 20 - spent + game::roomCost(0)) << "the dissolved room was refunded";
    // An unknown account is answered under 901, the failure reply, with the reason in its first
    // four bytes.
    EXPECT_EQ(ask(304, u32(424242), 901).reader().i32(0), int32_t(login::kNoSuchAccount));
}

TEST_F(StandinTest, APlayedRoundIsKeptAsADealRecord)
{
    User a = user("WeiXinplay");
    GameClient c(servers_.gamePort(360));
    ASSERT_TRUE(c.logon(a.id, a.session, 360));
    c.send(10, 402, std::vector<uint8_t>(42, 0));
    auto made = c.waitFor(10, 403);
    ASSERT_TRUE(made);
    uint32_t number = made->reader().u32(0);
    auto robot = c.waitFor(3, 100);
    ASSERT_TRUE(robot) << "a stand-in fills the empty chair";
    c.send(100, 2);
    auto score = c.waitFor(3, 101);
    ASSERT_TRUE(score) << "the deal's score goes to the table";
    ASSERT_EQ(score->body.size(), 12u);
    EXPECT_EQ(score->reader().u32(0), a.id);
    EXPECT_EQ(score->reader().i64(4), 3);
    RoomInfo r;
    // Room messages sent before the round ended may still be waiting, and they show no played
    // rounds. Up to ten are read until one counts the round.
    for (int i = 0; i < 10 && r.played == 0; ++i) {
        auto p = c.waitFor(10, 405);
        ASSERT_TRUE(p);
        r = readRoomInfo(p->body);
    }
    EXPECT_EQ(r.played, 1u);
    EXPECT_EQ(r.totals, (std::vector<double>{3, -3}));
    std::vector<DealRecord> deals;
    // The records are read on the loop and copied into `deals`, so the checks below can run on the
    // test's own thread.
    servers_.loop().runSync([&] { deals = servers_.store().dealsOfRoom(number); });
    ASSERT_EQ(deals.size(), 1u);
    EXPECT_EQ(deals[0].scores, (std::vector<double>{3, -3}));

    // The records screen lists the room, and its deal, from the login server.
    FieldWriter list(12);
    list.u32(0, a.id).u32(4, 360);
    Packet rooms = ask(550, list.bytes(), 550);
    ASSERT_GE(rooms.body.size(), 12u);
    EXPECT_EQ(rooms.reader().i32(4), 1) << "one room";
    EXPECT_EQ(rooms.reader().u32(8), 1u) << "game-picture flag";
    EXPECT_EQ(rooms.reader().i32(12), int32_t(number));
    Packet room = ask(551, [&] { FieldWriter w(8); w.u32(0, a.id).i32(4, int32_t(number)); return w.bytes(); }(), 551);
    ASSERT_GE(room.body.size(), 8u);
    EXPECT_EQ(room.reader().i32(4), int32_t(number));
    // In the list the room record starts after eight bytes, in the single answer at byte 0. The
    // room number thus stands at 12 in one and at 4 in the other, and the records must agree byte
    // for byte.
    EXPECT_EQ(std::vector<uint8_t>(rooms.body.begin() + 8, rooms.body.end()), room.body)
        << "the list holds the same room record";
    // The deal's id goes at offset 4, and the four bytes before it are left unset.
    Packet deal = ask(552, [&] { FieldWriter w(8); w.i32(4, int32_t(deals[0].id)); return w.bytes(); }(), 552);
    ASSERT_GE(deal.body.size(), 12u);
    EXPECT_EQ(deal.reader().i32(0), 1) << "the first deal";
    EXPECT_EQ(deal.reader().i32(4), int32_t(deals[0].id));
    // Eight zero bytes ask for deal 0, which does not exist, so the failure reply comes back.
    EXPECT_EQ(ask(552, std::vector<uint8_t>(8, 0), 901).reader().i32(0), int32_t(login::kNoSuchAccount));
}

// The card kinds' servers of the shipped set deal their families' rules: a room filled with stand-in
// players answers the options with the free scene, deals once the player is ready, and then answers
// the options with the deal's snapshot.
TEST(StandinCardKinds, ARoomOfStandInsIsDealtByTheKindsRules)
{
    struct Kind {
        uint16_t kind;
        std::size_t free, dealing;  // scene sizes
    };
    // For each kind, the sizes of the scene before a deal and during one. Two of the free scenes
    // are empty, so there the arrival of the message is the whole answer.
    const Kind kinds[] = {{415, 0, 320}, {417, 0, 320}, {217, 13, 46}, {251, 13, 46}, {253, 12, 60}, {211, 57, 140}};
    StandinConfig cfg;
    cfg.db = ":memory:";
    cfg.loginPort = 0;
    cfg.webPort = 0;
    cfg.web = false;
    // Stands before the servers in this function, so it is removed after they have been destroyed.
    testsupport::TempFolder folder{"standin-cards"};
    cfg.uploadDir = folder / "uploads";
    std::vector<GameConfig> games = defaultConfig().games;
    cfg.games.clear();
    // The games are taken from the shipped configuration, so the test sees the settings players
    // get. Just the port and the two delays are changed.
    for (GameConfig g : games)
        for (const Kind& k : kinds)
            if (g.kindId == k.kind) {
                g.port = 0;
                g.robotFillSeconds = 0.05;
                g.robotThinkSeconds = 30;  // nobody moves while the test looks
                cfg.games.push_back(g);
            }
    // Fails if one of the kinds is no longer shipped, before a missing game server can fail in a
    // less obvious way.
    ASSERT_EQ(cfg.games.size(), std::size(kinds));
    StandinServers servers;
    std::string error;
    ASSERT_TRUE(servers.start(cfg, error)) << error;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        uint32_t id = 0;
        std::string session;
        servers.loop().runSync([&] {
            auto a = servers.store().createAccount("WeiXincard" + std::to_string(k.kind), "pw", "card", "", 0, 10);
            id = a->userId;
            session = servers.store().newSession(a->userId);
        });
        GameClient c(servers.gamePort(k.kind));
        ASSERT_TRUE(c.logon(id, session, k.kind));
        c.send(10, 402, std::vector<uint8_t>(42, 0));
        ASSERT_TRUE(c.waitFor(10, 403));
        ASSERT_TRUE(c.waitFor(3, 100)) << "stand-in players fill the room";
        // Asks for the table's scene. The same nine bytes are sent again after the deal, and the
        // difference in the answer comes from the state of the table alone.
        c.send(100, 1, std::vector<uint8_t>(9, 0));
        auto free = c.waitFor(100, 101);
        ASSERT_TRUE(free);
        EXPECT_EQ(free->body.size(), k.free);
        c.send(100, 2);
        ASSERT_TRUE(c.waitFor(200, 100)) << "the deal";
        c.send(100, 1, std::vector<uint8_t>(9, 0));
        auto dealing = c.waitFor(100, 101);
        ASSERT_TRUE(dealing);
        EXPECT_EQ(dealing->body.size(), k.dealing);
    }
}

TEST_F(StandinTest, ScriptValuesAnswerByKey)
{
    FieldWriter key(32);
    key.text(0, 32, "NoSuchKey");
    Packet r = ask(500, key.bytes(), 501);
    ASSERT_EQ(r.body.size(), login::kScriptValueSize);
    // An unknown key still gets a reply of the full size; a first field other than 0 marks it as
    // not found.
    EXPECT_NE(r.reader().i32(0), 0);
}

TEST(Scenario, ParseErrorsNameTheirLine)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case bad[] = {
        {"send all 200 1 hex 00\n", "line 1: a step before the first \"on\" line"},
        {"on ready\nsend all 200 1 hex 0g\n", "line 2: bad hex byte \"0g\""},
        {"on ready\n\nexpect 3\n", "line 3: expect needs SUB SIZE [SECONDS]"},
        {"on lunch\n", "line 1: unknown event"},
        {"on ready\nsend 3 200 1 fields u8:300\n", "line 2: bad field \"u8:300\""},
        {"on ready\nwait -1\n", "line 2: wait needs SECONDS (0..3600)"},
    };
    for (const auto& k : bad) {
        std::string error;
        EXPECT_FALSE(parseScenario(k.text, error)) << k.text;
        EXPECT_EQ(error, k.error);
    }
    std::string error;
    auto ok = parseScenario("# a comment\non record 3\nsend 1 200 7 fields u16:0x102 i32:-1 text4:ab\n", error);
    ASSERT_TRUE(ok) << error;
    const ScenarioStep& s = ok->find(ScenarioBlock::Event::Record, 3)->steps[0];
    EXPECT_EQ(s.chair, 1);
    // The fields are packed in order, low byte first. 0x102 gives 02 01, -1 as an i32 gives four
    // times FF, and text4 fills "ab" up to four bytes with zeros, ten bytes in total.
    EXPECT_EQ(s.body, (std::vector<uint8_t>{0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 0, 0}));
    // The path is relative, so the test has to run from the folder that contains "servers".
    auto shipped = loadScenario("servers/data/scenarios/360/default.txt", error);
    EXPECT_TRUE(shipped) << error;
}

TEST_F(StandinTest, ProfileChangesReachTheAccount)
{
    User a = user("WeiXinprof"), ref = user("WeiXinref");
    uint32_t refGameId = 0;
    servers_.loop().runSync([&] { refGameId = servers_.store().accountByUserId(ref.id)->gameId; });
    // Appends one variable field: the text's length in two bytes, its type in two more, then the
    // text without a terminator. The type 12 chunk below has a length of 9 and so takes 13 bytes.
    auto chunk = [](FieldWriter& w, uint16_t type, const std::string& text) {
        FieldWriter h(4);
        h.u16(0, uint16_t(text.size())).u16(2, type);
        w.append(h.data(), h.size()).append(text);
    };
    // The fixed part is 38 bytes: one byte, the user id at 1 and the session from 5 in a field of
    // 33. The chunks follow directly behind it.
    FieldWriter change(38);
    change.u8(0, 1).u32(1, a.id).text(5, 33, a.session);
    chunk(change, 1, utf8ToGbk("新名字"));  // nicknames travel in GBK
    chunk(change, 10, "http://127.0.0.1/head.png");
    chunk(change, 12, "channel-a");
    EXPECT_EQ(ask(303, change.bytes(), 900).reader().i32(0), 0);
    // A real user id with a session that is not its own. The change must be refused, since the id
    // alone proves nothing.
    FieldWriter forged(38);
    forged.u32(1, a.id).text(5, 33, "not the session");
    EXPECT_EQ(ask(303, forged.bytes(), 901).reader().i32(0), int32_t(login::kWrongPassword));

    Packet info = ask(304, u32(a.id), 304);
    EXPECT_EQ(gbkToUtf8(info.reader().text(99, 32)), "新名字");
    EXPECT_EQ(info.reader().u8(211), 1);

    Packet player = ask(302, u32(a.id), 301);
    // Chunks after the user id: IP (11), head URL (10), channel (12).
    std::map<uint16_t, std::string> chunks;
    // Walks the chunks by their stated lengths. The condition makes sure that a whole header is
    // left before it is read, and the step skips the header and its text: a text of 9 bytes moves
    // `at` on by 13.
    for (std::size_t at = 4; at + 4 <= player.body.size();) {
        std::size_t n = player.reader().u16(at);
        chunks[player.reader().u16(at + 2)] = player.reader().text(at + 4, n);
        at += 4 + n;
    }
    EXPECT_EQ(chunks[10], "http://127.0.0.1/head.png");
    EXPECT_EQ(chunks[12], "channel-a");
    // The test connects from the same machine, so the address the server keeps for the player is
    // the loopback one.
    EXPECT_EQ(chunks[11], "127.0.0.1");

    struct Bind {
        std::string referrer;
        int32_t result;
    };
    // The referrer is named by game id, not by user id. A number that matches no player and a text
    // that is not a number both give result 5, and the third case binds.
    for (const auto& k : {Bind{"123", 5}, Bind{"12a", 5}, Bind{std::to_string(refGameId), 0}}) {
        FieldWriter w(69);
        w.u32(0, a.id).text(4, 33, a.session).text(37, 32, k.referrer);
        Packet r = ask(105, w.bytes(), 520);
        ASSERT_GE(r.body.size(), 13u);
        EXPECT_EQ(r.reader().i32(1), k.result) << k.referrer;
    }
    EXPECT_EQ(ask(304, u32(a.id), 304).reader().u32(30), refGameId);

    FieldWriter gps(277);
    // The fields fill 277 bytes without a gap: the user id in 4, two coordinates of 8 each, a
    // place name of 256 and the valid flag in the last byte.
    gps.u32(0, a.id).f64(4, 30.2).f64(12, 115.1).text(20, 256, "黄石").u8(276, 1);
    GameClient c(servers_.loginPort());
    c.send(3, 106, gps.bytes());
    ASSERT_TRUE(c.waitFor(3, 530));
    Profile p;
    // The reply to the position does not repeat it, so the stored profile is read on the loop to
    // see that it arrived.
    servers_.loop().runSync([&] { p = servers_.store().profile(a.id); });
    EXPECT_DOUBLE_EQ(p.latitude, 30.2);
    EXPECT_EQ(p.gpsValid, 1);
}

namespace {

// Sets an environment variable for the scope of a test case (unset when value is null).
class ScopedEnv {
public:
    // The old value is copied into a string before the variable is changed, because the pointer
    // from getenv may not survive setenv. The name is kept as a bare pointer and has to outlive
    // the object, as a literal does.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        // A variable that did not exist before is removed again and not left empty, since the two
        // are different to code that asks for it.
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Puts a program name in front, as the first entry of a real command line is not an option. The
// arguments are taken by value, so the caller's list stays as it was.
bool parse(std::vector<const char*> args, StandinConfig& cfg, std::string& error)
{
    args.insert(args.begin(), "qx-standin");
    return parseCommandLine(int(args.size()), args.data(), cfg, error);
}

}  // namespace

TEST(StandinCommandLine, TheDatabaseDefaultsToTheUsersDataFolder)
{
    struct Case {
        const char* xdg;
        const char* home;
        std::string db;
    };
    const Case cases[] = {
        {"/data/x", "/home/h", "/data/x/qx-standin/standin.db"},
        {nullptr, "/home/h", "/home/h/.local/share/qx-standin/standin.db"},
        {"relative/x", "/home/h", "/home/h/.local/share/qx-standin/standin.db"},  // not absolute: ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        // The variables are set before the configuration is created, because the default path is
        // worked out when a StandinConfig is constructed.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
        StandinConfig cfg;
        std::string error;
        ASSERT_TRUE(parse({}, cfg, error)) << error;
        EXPECT_EQ(cfg.db, c.db);
        // A configuration that never went through the parser must show the same path, so the
        // default cannot depend on parsing.
        EXPECT_EQ(StandinConfig{}.db, c.db);
    }
}

TEST(StandinCommandLine, GamePortBaseNumbersTheGameServers)
{
    struct Case {
        std::vector<const char*> args;
        bool ok;
        // Sixteen games take consecutive ports, so a base of 9400 gives 9400 to 9415. A base of
        // 65530 would need 65545, past the highest port 65535, and is refused.
        uint16_t first;  // the first game server's port; each next one is one more (0: all free ports)
        bool usage = false;
    };
    const Case cases[] = {
        {{}, true, 8300},
        {{"--game-port", "9400"}, true, 9400},
        {{"--game-port", "0"}, true, 0},
        {{"--game-port", "65530"}, false, 0},  // sixteen servers do not fit under 65536
        {{"--game-port", "x"}, false, 0, true},
        {{"--game-port"}, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        StandinConfig cfg;
        std::string error;
        ASSERT_EQ(parse(c.args, cfg, error), c.ok) << error;
        if (!c.ok) {
            // Two kinds of failure are kept apart. A malformed option leaves the error text empty,
            // while a readable value that does not fit fills it with the reason.
            EXPECT_EQ(error.empty(), c.usage) << error;
            continue;
        }
        ASSERT_EQ(cfg.games.size(), 16u);
        // A base of 0 must give port 0 to each game and not 0, 1, 2, so the index is added just
        // when there is a base.
        for (std::size_t i = 0; i < cfg.games.size(); ++i)
            EXPECT_EQ(cfg.games[i].port, c.first ? c.first + i : 0) << cfg.games[i].kindId;
    }
}

TEST(StandinCommandLine, TwoSetsRunSideBySideWithTheirDataInTheUsersFolder)
{
    const testsupport::TempFolder scratch("standin-sets");
    // Both sets live until the end of the test, so they run at the same time and have to hold
    // different ports. They stand after the scratch folder and are stopped before it is removed.
    StandinServers sets[2];
    std::set<uint16_t> ports;
    for (int i = 0; i < 2; ++i) {
        const std::string home = scratch / ("user" + std::to_string(i));
        // Gives the set a data folder of its own. The variable is restored at the end of this
        // round of the loop while the set runs on, so the folder has to be settled when the
        // configuration is made.
        ScopedEnv xdg("XDG_DATA_HOME", home.c_str());
        StandinConfig cfg;
        std::string error;
        ASSERT_TRUE(parse({"--game-port", "0", "--login-port", "0", "--web-port", "0"}, cfg, error)) << error;
        cfg.web = false;  // its port is not what this case is about
        ASSERT_TRUE(sets[i].start(cfg, error)) << error;
        EXPECT_TRUE(std::filesystem::exists(home + "/qx-standin/standin.db"));
        for (uint16_t kind : {360, 26}) {
            EXPECT_NE(sets[i].gamePort(kind), 0u);
            ports.insert(sets[i].gamePort(kind));
        }
        int lines = 0;
        // find gives 0 just when the line begins with this text, so the sum counts the game server
        // lines of the banner.
        for (const auto& line : sets[i].banner()) lines += line.find("game server kind") == 0;
        EXPECT_EQ(lines, 16) << "every free port is printed";
    }
    // Two kinds in two sets make four ports. The set drops duplicates, so a smaller size would
    // mean that two servers reported the same port.
    EXPECT_EQ(ports.size(), 4u);
}
