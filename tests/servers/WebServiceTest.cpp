// The stand-in web service against crowds, slow links, large uploads and paths out of its folder.

#include "servers/web/WebService.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using standin::WebService;

// A raw link to the service, from a chosen loopback address.
int rawLink(uint16_t port, const char* from = "127.0.0.1")
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in src{};
    src.sin_family = AF_INET;
    // Binding to a chosen source address before connecting decides which peer address the service
    // sees. The source port stays zero, so the system picks a free one for each link.
    inet_pton(AF_INET, from, &src.sin_addr);
    sockaddr_in dst{};
    dst.sin_family = AF_INET;
    dst.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &dst.sin_addr);
    // The chain stops at the first failure, so bind and connect never run on a bad descriptor. On
    // failure an opened descriptor is closed here; on success the caller owns it and must close
    // it.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&dst), sizeof dst) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

// Whether a plain GET sent over a raw link from `from` is answered 200 within `seconds`.
bool rawAnswers(uint16_t port, const char* from, double seconds)
{
    const int fd = rawLink(port, from);
    if (fd < 0) return false;
    // The blank line at the end completes the request, so the service has no reason to wait for
    // more input.
    const std::string request = "GET /advert/version_list.aspx HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Waiting stops at the first line end, because the status line is enough to judge the answer.
    // Polling in slices of 50 ms lets the deadline be checked even while the service stays silent.
    while (got.find("\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buf[512];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // A closed or failed link ends the wait early, and whatever has arrived by then is judged
        // below.
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test. An empty reply gives false.
    return got.rfind("HTTP/1.1 200", 0) == 0;
}

// Gives each test its own temporary folder and configuration. SetUp leaves the service unstarted
// so that a test can still change config_ or add reply files before it calls start().
class WebServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // string. Afterwards tmpl holds the real folder name.
        std::string tmpl = (fs::temp_directory_path() / "qx-web-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "web" / "advert");
        std::ofstream(dir_ / "web" / "advert" / "version_list.json") << R"({"version":"V1"})";
        // This file and the next sit beside the reply folder, not in it. Their words "secret" and
        // "private" are markers that the first test looks for in reply bodies.
        std::ofstream(dir_ / "wechat_users.json") << R"({"o61":{"nickname":"secret"}})";
        std::ofstream(dir_ / "outside.json") << R"({"private":1})";
        // The link's own name lies inside the reply folder while its target lies outside, so
        // looking at the requested name alone would not reveal the escape.
        fs::create_symlink(dir_ / "outside.json", dir_ / "web" / "link.json");
        // With port 0 the tests depend on no fixed number. They use the port that start() returns
        // and take 0 as a failed start.
        config_.port = 0;
        config_.dataDir = (dir_ / "web").string();
        config_.uploadDir = (dir_ / "uploads").string();
    }
    void TearDown() override
    {
        // The service goes before its folder, so it is no longer there to use files that are being
        // deleted.
        web_.reset();
        fs::remove_all(dir_);
    }
    uint16_t start()
    {
        // The service is built from config_ at this point, so settings such as token lifetimes or
        // the store must be in place before the call.
        web_ = std::make_unique<WebService>(config_);
        return web_->start();
    }
    // Whether a plain request is answered within `seconds`.
    bool answers(uint16_t port, double seconds)
    {
        httplib::Client c("127.0.0.1", port);
        c.set_connection_timeout(0, 500000);
        // The cast cuts the read limit to whole seconds: 2 stays 2, but 0.5 would become 0. The
        // half second for connecting is set separately.
        c.set_read_timeout(static_cast<time_t>(seconds), 0);
        auto r = c.Get("/advert/version_list.aspx");
        return r && r->status == 200;
    }

    fs::path dir_;
    standin::WebConfig config_;
    std::unique_ptr<WebService> web_;
};

TEST_F(WebServiceTest, OnlyReplyFilesInsideTheReplyFolderAreServed)
{
    const uint16_t port = start();
    ASSERT_NE(port, 0);
    httplib::Client c("127.0.0.1", port);
    struct Case {
        const char* path;
        int status;
    };
    const Case cases[] = {
        {"/advert/version_list.aspx", 200},
        {"/wechat_users", 404},    // the stand-in's own profile table
        {"/../wechat_users", 404},
        {"/link.aspx", 404},       // a link out of the folder
        {"/outside", 404},
    };
    for (const Case& k : cases) {
        auto r = c.Get(k.path);
        // A refused path must still get a proper HTTP answer; a dropped link fails here before its
        // status is read.
        ASSERT_TRUE(r) << k.path;
        EXPECT_EQ(r->status, k.status) << k.path;
        // The bodies are searched whatever the status, so a 404 page that carried the file's
        // content would fail too.
        EXPECT_EQ(r->body.find("secret"), std::string::npos) << k.path;
        EXPECT_EQ(r->body.find("private"), std::string::npos) << k.path;
    }
}

TEST_F(WebServiceTest, AClipAboveTheCapIsRefusedWith413AndNotStored)
{
    const uint16_t port = start();
    ASSERT_NE(port, 0);
    httplib::Client c("127.0.0.1", port);
    struct Case {
        std::size_t bytes;
        int status;
    };
    // The sizes are 102400 bytes, which must pass, one byte over the cap, which pins the boundary,
    // and 8388608 bytes.
    for (const Case k : {Case{100 * 1024, 200}, Case{WebService::kMaxUploadBytes + 1, 413}, Case{8u << 20, 413}}) {
        httplib::MultipartFormDataItems items = {{"img", std::string(k.bytes, 'v'), "clip.amr", "image/jpeg"}};
        auto r = c.Post("/upload", items);
        ASSERT_TRUE(r) << k.bytes;
        EXPECT_EQ(r->status, k.status) << k.bytes;
    }
    std::size_t stored = 0;
    // Adding up file sizes, instead of counting files, also catches a partly written piece of a
    // refused clip. The sum must be exactly 102400.
    for (auto& f : fs::directory_iterator(dir_ / "uploads")) stored += fs::file_size(f.path());
    EXPECT_EQ(stored, 100u * 1024) << "only the small clip is kept";
}

TEST_F(WebServiceTest, UsedCodesAndTokensAreDroppedWhenTheyExpire)
{
    // All three lifetimes are cut to 0.3 seconds so that expiry can be watched within the test.
    config_.tokenSeconds = config_.refreshSeconds = config_.codeSeconds = 0.3;
    const uint16_t port = start();
    ASSERT_NE(port, 0);
    httplib::Client c("127.0.0.1", port);
    for (const char* code : {"a.1", "a.2"})
        ASSERT_TRUE(c.Get(std::string("/sns/oauth2/access_token?appid=w&code=") + code + "&grant_type=authorization_code"));
    auto n = web_->weChatCounts();
    // Two different codes were each exchanged once, and each exchange leaves one used code, one
    // access token and one refresh token, hence 2 of each. These checks have to run before the 0.3
    // seconds are over.
    EXPECT_EQ(n.codes, 2u);
    EXPECT_EQ(n.accessTokens, 2u);
    EXPECT_EQ(n.refreshTokens, 2u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // No further web request is sent during this wait, so the entries must go without another
    // exchange to prompt it. Looking every 20 ms ends the test soon after expiry, with five
    // seconds as the limit.
    while (web_->weChatCounts().codes + web_->weChatCounts().accessTokens + web_->weChatCounts().refreshTokens > 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    n = web_->weChatCounts();
    EXPECT_EQ(n.codes + n.accessTokens + n.refreshTokens, 0u);
}

TEST_F(WebServiceTest, SlowLinksDoNotStarveAPlainRequest)
{
    const uint16_t port = start();
    ASSERT_NE(port, 0);
    std::vector<int> slow;
    for (int i = 0; i < 16; ++i) {
        int fd = rawLink(port);
        ASSERT_GE(fd, 0);
        ::send(fd, "G", 1, MSG_NOSIGNAL);  // a request line that never ends
        // The descriptors are kept so that all 16 unfinished requests are still open when the
        // plain one is sent.
        slow.push_back(fd);
    }
    EXPECT_TRUE(answers(port, 2));
    for (int fd : slow) ::close(fd);
}

TEST_F(WebServiceTest, ACrowdFromOneAddressDoesNotStarveAnother)
{
    const uint16_t port = start();
    ASSERT_NE(port, 0);
    std::vector<int> crowd;
    for (int i = 0; i < 2000; ++i) {
        int fd = rawLink(port);
        // A link that fails to open is left out instead of failing the test, since limits on open
        // descriptors differ between machines.
        if (fd >= 0) crowd.push_back(fd);
    }
    // Unless more than 1000 links did open, the crowd would be too small for the next check to
    // mean much.
    EXPECT_GT(crowd.size(), 1000u);
    EXPECT_TRUE(rawAnswers(port, "127.0.0.2", 3)) << "another address is served while the crowd waits";
    for (int fd : crowd) ::close(fd);
    // And the crowd's own address once it has gone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The service may need a moment to notice the closed links, so the request is repeated, each
    // try waiting about a second, until one is served or five seconds have passed.
    bool served = false;
    while (!served && std::chrono::steady_clock::now() < deadline) served = rawAnswers(port, "127.0.0.1", 1);
    EXPECT_TRUE(served);
}

}  // namespace

#include "servers/core/Store.h"

namespace {

TEST_F(WebServiceTest, PathsThatActForAUserAnswerOnlyItsOwnSessionWithinWhatItHolds)
{
    standin::Store store(":memory:");
    // The last argument is the opening number of diamonds: 30 for alice and 0 for bob. The sums at
    // the end start from these.
    auto alice = store.createAccount("WeiXinalice", "pw-a", "alice", "", 1, 30);
    auto bob = store.createAccount("WeiXinbob", "pw-b", "bob", "", 1, 0);
    ASSERT_TRUE(alice && bob);
    // Only alice gets a session, so the cases that name bob as the acting user test her session
    // against somebody else's id.
    const std::string session = store.newSession(alice->userId);
    config_.store = &store;
    fs::create_directories(dir_ / "web" / "mall");
    std::ofstream(dir_ / "web" / "mall" / "Present.json") << R"({"List":[{"Status":1}]})";
    std::ofstream(dir_ / "web" / "binding.json") << R"({"status":"1"})";
    const uint16_t port = start();
    ASSERT_NE(port, 0);
    const std::string a = std::to_string(alice->userId);
    const std::string b = std::to_string(bob->userId);
    // The receiver may be named by game id or by user id; the first two cases use one of each.
    const std::string g = std::to_string(bob->gameId);
    struct Case {
        std::string what, path, user, session;
        int status;
    };
    // The order matters because the cases share one store. The first two presents take alice from
    // 30 to 10 and then to 9, so the third, for 10, is one too many. Moving or adding a successful
    // present changes what the later cases prove.
    const std::vector<Case> cases = {
        {"a present", "/mall/Present.aspx?GameID=" + a + "&ReceiveGameID=" + g + "&Diamond=20", a, session, 200},
        {"to a user id", "/mall/Present.aspx?GameID=" + a + "&ReceiveGameID=" + b + "&Diamond=1", a, session, 200},
        {"more than is left", "/mall/Present.aspx?GameID=" + a + "&ReceiveGameID=" + g + "&Diamond=10", a, session, 403},
        {"no session", "/mall/Present.aspx?GameID=" + a + "&ReceiveGameID=" + g + "&Diamond=5", "", "", 403},
        {"another session", "/mall/Present.aspx?GameID=" + a + "&ReceiveGameID=" + g + "&Diamond=5", a, "x" + session, 403},
        {"for somebody else", "/mall/Present.aspx?GameID=" + b + "&ReceiveGameID=" + a + "&Diamond=5", a, session, 403},
        {"more than held", "/mall/Present.aspx?GameID=" + a + "&ReceiveGameID=" + g + "&Diamond=31", a, session, 403},
        {"nothing", "/mall/Present.aspx?GameID=" + a + "&ReceiveGameID=" + g + "&Diamond=0", a, session, 403},
        {"not a number", "/mall/Present.aspx?GameID=" + a + "&ReceiveGameID=" + g + "&Diamond=-5", a, session, 403},
        {"nobody", "/mall/Present.aspx?GameID=" + a + "&ReceiveGameID=999999999&Diamond=5", a, session, 403},
        {"oneself", "/mall/Present.aspx?GameID=" + a + "&ReceiveGameID=" + a + "&Diamond=5", a, session, 403},
        {"a binding", "/binding.aspx?userid=" + a + "&SpreaderID=" + b, a, session, 200},
        {"somebody else's binding", "/binding.aspx?userid=" + b + "&SpreaderID=" + a, a, session, 403},
        {"an order without an amount", "/zhifubao/orderInfoAdd.aspx?totalMoney=&userid=" + a, a, session, 403},
        {"a path for nobody", "/advert/version_list.aspx", "", "", 200},
    };
    httplib::Client c("127.0.0.1", port);
    for (const Case& k : cases) {
        httplib::Headers h;
        // Empty values send no header at all, so the "no session" case tests missing headers and
        // not blank ones.
        if (!k.user.empty()) h.emplace(WebService::kUserHeader, k.user);
        if (!k.session.empty()) h.emplace(WebService::kSessionHeader, k.session);
        auto r = c.Post(k.path, h, "", "text/plain");
        ASSERT_TRUE(r) << k.what;
        EXPECT_EQ(r->status, k.status) << k.what;
    }
    // Only the two presents let through moved diamonds.
    EXPECT_EQ(store.accountByUserId(alice->userId)->diamonds, 9);
    // Bob started with 0 and received 20 and 1. A refused case that still moved diamonds would
    // upset one of these two sums.
    EXPECT_EQ(store.accountByUserId(bob->userId)->diamonds, 21);
}

TEST_F(WebServiceTest, APresentMovesTheDiamondsAndSaysSo)
{
    standin::Store store(":memory:");
    // Alice holds 12 and gives exactly 12, the largest present she can make, so her balance must
    // end at 0 and bob's at 3 + 12 = 15.
    auto alice = store.createAccount("WeiXinalice", "pw-a", "alice", "", 1, 12);
    auto bob = store.createAccount("WeiXinbob", "pw-b", "bob", "", 1, 3);
    ASSERT_TRUE(alice && bob);
    const std::string session = store.newSession(alice->userId);
    config_.store = &store;
    const uint16_t port = start();  // no reply file: the service answers a present itself
    ASSERT_NE(port, 0);
    httplib::Client c("127.0.0.1", port);
    const httplib::Headers h = {{WebService::kUserHeader, std::to_string(alice->userId)}, {WebService::kSessionHeader, session}};
    auto r = c.Post("/mall/Present.aspx?GameID=" + std::to_string(alice->userId) + "&ReceiveGameID=" +
                        std::to_string(bob->gameId) + "&Diamond=12",
                    h, "", "text/plain");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // The comparison is exact, so a change in spacing or key order fails as well.
    EXPECT_EQ(r->body, R"({"List":[{"Status":1}]})");
    EXPECT_EQ(store.accountByUserId(alice->userId)->diamonds, 0);
    EXPECT_EQ(store.accountByUserId(bob->userId)->diamonds, 15);
}

TEST(StoreGiveDiamonds, MovesAllOrNothing)
{
    struct Case {
        const char* what;
        bool toBob;  // else to nobody
        // Zero stands for alice because her id is not known until the store has created her
        // account.
        uint32_t from;  // 0: alice
        int64_t amount;
        bool moved;
    };
    const std::vector<Case> cases = {
        {"all held", true, 0, 10, true},       {"one", true, 0, 1, true},
        {"more than held", true, 0, 11, false}, {"nothing", true, 0, 0, false},
        {"below nothing", true, 0, -4, false},  {"to nobody", false, 0, 5, false},
        {"from nobody", true, 424242, 5, false},
    };
    for (const Case& k : cases) {
        // A new store for each case keeps them independent: "one" starts from 10 diamonds again,
        // not from the 0 that "all held" left.
        standin::Store store(":memory:");
        auto alice = store.createAccount("WeiXinalice", "pw-a", "alice", "", 1, 10);
        auto bob = store.createAccount("WeiXinbob", "pw-b", "bob", "", 1, 2);
        ASSERT_TRUE(alice && bob);
        const uint32_t from = k.from ? k.from : alice->userId;
        const uint32_t to = k.toBob ? bob->userId : 424243;
        EXPECT_EQ(store.giveDiamonds(from, to, k.amount), k.moved) << k.what;
        // A refused gift is expected to move 0, so both balances are checked in either outcome.
        // Giving 10 ends at 0 and 12; trying 11 leaves 10 and 2.
        const int64_t moved = k.moved ? k.amount : 0;
        EXPECT_EQ(store.accountByUserId(alice->userId)->diamonds, 10 - moved) << k.what;
        EXPECT_EQ(store.accountByUserId(bob->userId)->diamonds, 2 + moved) << k.what;
    }
    standin::Store store(":memory:");
    auto alice = store.createAccount("WeiXinalice", "pw-a", "alice", "", 1, 10);
    ASSERT_TRUE(alice);
    // Giving to oneself stands apart because the table can name just bob or nobody as receiver. It
    // must be refused although alice holds enough.
    EXPECT_FALSE(store.giveDiamonds(alice->userId, alice->userId, 5));
    EXPECT_EQ(store.accountByUserId(alice->userId)->diamonds, 10);
}

}  // namespace
