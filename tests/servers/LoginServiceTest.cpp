/*
 * Runs the login service behind a real PacketServer on a loopback port, with a client that sends
 * binary records and reads the replies. Records are built with FieldWriter at fixed byte offsets
 * and replies are read back with FieldReader, so the tests pin the wire layout as well as the
 * outcome. Most tests also look into the shared Store to check that a reply matches what was
 * saved. The client's link moves only while the test polls it, and the server must be started
 * before a client is made. Later fixtures swap in a password hash that can be held back, to show
 * what the server does meanwhile.
 */
#include "servers/core/Fields.h"
#include "servers/core/PacketServer.h"
#include "servers/core/Store.h"
#include <sqlite3.h>

#include "servers/login/LoginService.h"
#include "kit/net/TcpLink.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include <unistd.h>

using namespace standin;

namespace {

struct Reply {
    uint16_t main, sub;
    std::vector<uint8_t> body;
};

// One request link, driven synchronously: send, then poll until the expected number of replies.
class LoginClient : public kit::TcpLinkSink {
public:
    // The connect sits in the body, after every member has its first value, because
    // onLinkConnected writes up_. The wait's result is not checked here, so a failed connection
    // shows up as missing replies in the first ask.
    explicit LoginClient(uint16_t port) : link_(this)
    {
        link_.connect("127.0.0.1", port, 0);
        pollUntil([&] { return up_; });
    }
    // Returns what has arrived when the count is reached or the wait gives up, so the result may
    // be shorter than asked for and callers check its size before indexing. Clearing got_ first
    // keeps replies to an earlier request out of the answer.
    std::vector<Reply> ask(uint16_t main, uint16_t sub, const std::vector<uint8_t>& body, std::size_t replies)
    {
        got_.clear();
        link_.send(main, sub, body.data(), body.size());
        pollUntil([&] { return got_.size() >= replies; });
        return got_;
    }
    void onLinkConnected() override { up_ = true; }
    void onLinkPacket(const kit::PacketView& v) override { got_.push_back({v.main, v.sub, {v.body, v.body + v.size}}); }
    void onLinkError(int, const std::string&) override { closed_ = true; }

private:
public:
    // Polls the link, then sleeps one millisecond, until pred holds; returns false if it never did
    // in time. Requests queued with send() also need this polling to go out.
    template <typename P>
    bool pollUntil(P pred)
    {
        return testsupport::waitUntil(pred, [&] {
            link_.poll(0);
            usleep(1000);
        });
    }
    void send(uint16_t main, uint16_t sub, const std::vector<uint8_t>& body) { link_.send(main, sub, body.data(), body.size()); }
    const std::vector<Reply>& got() const { return got_; }
    bool closed() const { return closed_; }
    void close() { link_.close(); }

private:
    kit::TcpLink link_;
    bool up_ = false, closed_ = false;
    std::vector<Reply> got_;
};

std::vector<uint8_t> logonAccounts(const std::string& account, const std::string& password)
{
    // The fields meet without gaps from 37 on: the password takes 37 to 69, the account 70 to 101,
    // then two 16-bit values at 102 and 104 end the record at 106.
    FieldWriter w(106);
    w.u32(0, 1).text(37, 33, password).text(70, 32, account).u16(102, 3).u16(104, 0);
    return w.bytes();
}

std::vector<uint8_t> registerAccounts(const std::string& account, const std::string& password, const std::string& nick)
{
    FieldWriter w(268);
    // Only the nick is converted, since the service reads that field as GBK; the reply's nick is
    // converted back in the same way. The byte at 267 is the last of the 268.
    w.u32(0, 1).text(37, 33, password).text(106, 32, account).text(138, 32, utf8ToGbk(nick)).text(202, 30, "union").u8(267, 3);
    return w.bytes();
}

class LoginServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        login_ = std::make_shared<LoginService>(store_);
        // The list is set before start(), while no loop is running that could read it.
        login_->setServers({{360, 1, 8, "127.0.0.1", 9001, "黄石麻将"}, {211, 2, 8, "127.0.0.1", 9002, "斗地主"}});
        // Port 0 lets the system choose a free port, and listen() returns the one it got, so test
        // runs do not collide.
        port_ = server_.listen("login", "127.0.0.1", 0, login_);
        server_.start();
    }
    void TearDown() override { server_.stop(); }

    // Declared first and so destroyed last, after the server and the service that work on it.
    Store store_{":memory:"};
    std::shared_ptr<LoginService> login_;
    PacketServer server_;
    uint16_t port_ = 0;
};

}  // namespace

TEST_F(LoginServiceTest, UnknownAccountIsRefusedThenRegistersAndLogsOn)
{
    LoginClient c(port_);
    auto r = c.ask(1, 2, logonAccounts("WeiXinabc", "abc"), 1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].sub, 101);
    EXPECT_EQ(FieldReader(r[0].body.data(), r[0].body.size()).u32(0), login::kNoSuchAccount);

    // A successful registration also logs on: it yields a sub 100 record with the account and
    // session, then a sub 102 that ends the exchange. A refusal is a single sub 101.
    r = c.ask(1, 3, registerAccounts("WeiXinabc", "abc", "小明"), 2);
    ASSERT_EQ(r.size(), 2u);
    ASSERT_EQ(r[0].sub, 100);
    ASSERT_EQ(r[0].body.size(), login::kLogonSuccessSize);
    FieldReader s(r[0].body.data(), r[0].body.size());
    EXPECT_GT(s.u32(2), 10000u);
    // Game ids have six digits, from 100000 to 999999, and are separate from the user id at offset
    // 2.
    EXPECT_GE(s.u32(6), 100000u);
    EXPECT_LE(s.u32(6), 999999u);
    EXPECT_EQ(s.i64(26), 100);
    EXPECT_EQ(s.text(35, 32), "WeiXinabc");
    EXPECT_EQ(gbkToUtf8(s.text(67, 32)), "小明");
    // The field is 33 wide for a session text of 32 characters. The text is kept so that it can be
    // tried again after the next logon.
    std::string session = s.text(99, 33);
    EXPECT_EQ(session.size(), 32u);
    EXPECT_EQ(r[1].sub, 102);
    const uint32_t userId = s.u32(2);
    EXPECT_TRUE(store_.checkSession(userId, session));

    r = c.ask(1, 2, logonAccounts("WeiXinabc", "abc"), 2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].sub, 100);
    EXPECT_FALSE(store_.checkSession(userId, session)) << "a new logon replaces the session";
}

TEST_F(LoginServiceTest, WrongPasswordAndBadSizesAreRefused)
{
    store_.createAccount("WeiXinq", "right", "q", "", 1, 5);
    LoginClient c(port_);
    struct Case {
        uint16_t sub;
        std::vector<uint8_t> body;
        uint32_t code;
    };
    // The credentials are right and only the last byte is missing, 105 instead of 106, so the size
    // alone can cause the refusal.
    std::vector<uint8_t> shortLogon = logonAccounts("WeiXinq", "right");
    shortLogon.pop_back();
    const Case cases[] = {
        {2, logonAccounts("WeiXinq", "wrong"), login::kWrongPassword},
        {2, shortLogon, login::kBadRecord},
        {3, registerAccounts("WeiXinq", "x", "dup"), login::kAccountExists},
        {3, std::vector<uint8_t>(10), login::kBadRecord},
    };
    // All cases share one link, so each answer also shows that the refusal before it left the link
    // open.
    for (const auto& k : cases) {
        auto r = c.ask(1, k.sub, k.body, 1);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].sub, 101);
        EXPECT_EQ(FieldReader(r[0].body.data(), r[0].body.size()).u32(0), k.code);
    }
}

TEST_F(LoginServiceTest, GameIdLogonFindsTheAccountByItsGameId)
{
    auto a = store_.createAccount("WeiXing", "right", "g", "", 0, 5);
    ASSERT_TRUE(a);
    // Builds the shorter record: the id at 0, the password from 4 to 36, one byte at 37, 38 in
    // all. Another size cuts or pads the finished record, which is how the 37-byte case is made.
    auto byGameId = [](uint32_t gameId, const std::string& password, std::size_t size = 38) {
        FieldWriter w(38);
        w.u32(0, gameId).text(4, 33, password).u8(37, 3);
        auto b = w.bytes();
        b.resize(size);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> body;
        uint16_t sub;
        uint32_t code;
    };
    const Case cases[] = {
        {"the game id and its password", byGameId(a->gameId, "right"), 100, 0},
        {"the user id is not a game id", byGameId(a->userId, "right"), 101, login::kNoSuchAccount},
        {"a wrong password", byGameId(a->gameId, "wrong"), 101, login::kWrongPassword},
        {"a record one byte short", byGameId(a->gameId, "right", 37), 101, login::kBadRecord},
    };
    LoginClient c(port_);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The expected count depends on the case: success brings two replies and a refusal one.
        // Asking for two after a refusal would wait until the deadline.
        auto r = c.ask(1, 1, k.body, k.sub == 100 ? 2 : 1);
        ASSERT_GE(r.size(), 1u);
        ASSERT_EQ(r[0].sub, k.sub);
        FieldReader f(r[0].body.data(), r[0].body.size());
        if (k.sub == 100) {
            ASSERT_EQ(r[0].body.size(), login::kLogonSuccessSize);
            EXPECT_EQ(f.u32(2), a->userId);
            EXPECT_EQ(f.u32(6), a->gameId);
            EXPECT_TRUE(store_.checkSession(a->userId, f.text(99, 33)));
            ASSERT_EQ(r.size(), 2u);
            EXPECT_EQ(r[1].sub, 102);
        } else {
            EXPECT_EQ(f.u32(0), k.code);
        }
    }
}

TEST_F(LoginServiceTest, ServerListAndHeldServer)
{
    auto a = store_.createAccount("WeiXinh", "p", "h", "", 0, 0);
    ASSERT_TRUE(a);
    // Stored directly, so the later query has something to find: the pair 360 and 1 matches the
    // first server in the fixture's list.
    store_.setHeldServer(a->userId, 360, 1);
    LoginClient c(port_);
    auto r = c.ask(2, 1, {}, 2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].sub, 110);
    ASSERT_EQ(r[0].body.size(), 2 * login::kGameServerSize);
    FieldReader l(r[0].body.data(), r[0].body.size());
    // Records follow each other without padding. The first ends with its name at 40 to 71, so 72
    // is the start of the second, whose port lies 6 bytes in.
    EXPECT_EQ(l.u16(72), 211);
    EXPECT_EQ(l.u16(72 + 6), 9002);
    EXPECT_EQ(gbkToUtf8(l.text(40, 32)), "黄石麻将");
    EXPECT_EQ(r[1].sub, 111);

    FieldWriter q(4);
    q.u32(0, a->userId);
    r = c.ask(3, 305, q.bytes(), 1);
    ASSERT_EQ(r.size(), 1u);
    FieldReader h(r[0].body.data(), r[0].body.size());
    EXPECT_EQ(h.u32(0), 360u);
    EXPECT_EQ(h.u32(4), 1u);
}

TEST(Store, KeepsAccountsInAFileAcrossRuns)
{
    const testsupport::TempFolder scratch("store");
    std::string path = scratch / "standin.db";
    uint32_t id;
    {
        // The inner scope destroys the first Store before the second opens the file, so what is
        // read back came from disk and not from memory.
        Store s(path);
        ASSERT_TRUE(s.ok());
        id = s.createAccount("WeiXinz", "pw", "z", "", 0, 7)->userId;
    }
    Store again(path);
    auto a = again.accountByUserId(id);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->diamonds, 7);
    EXPECT_TRUE(again.checkPassword(id, "pw"));
    // Differs from the right password only in case, so the comparison must be exact.
    EXPECT_FALSE(again.checkPassword(id, "pW"));
}

TEST(Store, KeepsNeitherPasswordsNorSessionTextsInClear)
{
    const testsupport::TempFolder scratch("store");
    const std::string path = scratch / "standin.db";
    const std::string password = "Pa55-word-in-clear";
    uint32_t id;
    std::string session;
    {
        Store s(path);
        ASSERT_TRUE(s.ok());
        id = s.createAccount("WeiXinc", password, "c", "", 0, 0)->userId;
        session = s.newSession(id);
        // Also guards the search below: an empty text would be found in any bytes.
        ASSERT_EQ(session.size(), 32u);
    }
    std::string bytes;
    for (const auto& f : std::filesystem::directory_iterator(scratch.fsPath())) {  // the file and any journal
        std::ifstream in(f.path(), std::ios::binary);
        bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The account name is stored as plain text. Finding it shows that the scan reached the row,
    // without which the two searches below would pass on an empty read.
    ASSERT_NE(bytes.find("WeiXinc"), std::string::npos) << "the scan reads the database";
    EXPECT_EQ(bytes.find(password), std::string::npos);
    EXPECT_EQ(bytes.find(session), std::string::npos);

    Store again(path);
    // The session still checks out after reopening, although its text is not in the files.
    EXPECT_TRUE(again.checkSession(id, session));
    std::string wrong = session;
    // Picks a character that surely differs from the first one, so the length stays 32 and a
    // single character is wrong.
    wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
    EXPECT_FALSE(again.checkSession(id, wrong));
    EXPECT_FALSE(again.checkSession(id, ""));
}

namespace {

// A password hash that waits until the test opens the gate, and tells where it ran.
struct GatedHash {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    int entered = 0;
    std::thread::id ranOn;
    std::string operator()(const std::string& password, const std::string& salt)
    {
        std::unique_lock<std::mutex> lock(m);
        ++entered;
        ranOn = std::this_thread::get_id();
        cv.notify_all();
        // Waiting gives up the mutex, which lets hasEntered() and release() in. The predicate
        // covers a release that came before the wait began.
        cv.wait(lock, [&] { return open; });
        // The real hash is returned, so accounts made through the gate can log on as usual.
        return Store::hashPassword(password, salt);
    }
    bool hasEntered()
    {
        std::lock_guard<std::mutex> lock(m);
        return entered > 0;
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m);
        open = true;
        cv.notify_all();
    }
};

class LoginHashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoginConfig cfg;
        // Looks up gate_ at each call instead of binding one gate, so a test can replace it
        // between requests. It must not be replaced while a hash is running.
        cfg.passwordHash = [this](const std::string& p, const std::string& s) { return (*gate_)(p, s); };
        login_ = std::make_shared<LoginService>(store_, cfg);
        port_ = server_.listen("login", "127.0.0.1", 0, login_);
        server_.start();
        // runSync runs the function on the loop's thread and returns when it is done, so
        // loopThread_ is set before the test body starts.
        server_.runSync([&] { loopThread_ = std::this_thread::get_id(); });
    }
    void TearDown() override
    {
        // Opened before the stop, so that a hash still held when an assertion ended the test early
        // does not stay blocked.
        gate_->release();
        server_.stop();
    }

    std::shared_ptr<GatedHash> gate_ = std::make_shared<GatedHash>();
    Store store_{":memory:"};
    std::shared_ptr<LoginService> login_;
    PacketServer server_;
    uint16_t port_ = 0;
    std::thread::id loopThread_;
};

}  // namespace

// A burst of sign-ins must not stall every other link while passwords are hashed.
TEST_F(LoginHashTest, TheLoopAnswersOthersWhileAPasswordIsHashed)
{
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> requests = {
        {"register", registerAccounts("WeiXinhash", "pw", "h")},
        {"log on", logonAccounts("WeiXinhash", "pw")},
    };
    // The order matters: the first round registers the account that the second logs on to. Both
    // hash a password, one to store it and one to compare it.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].first);
        gate_ = std::make_shared<GatedHash>();
        LoginClient slow(port_);
        slow.send(1, i == 0 ? 3 : 2, requests[i].second);
        ASSERT_TRUE(slow.pollUntil([&] { return gate_->hasEntered(); }));  // polling sends the request
        // ranOn can be read without the lock here: hasEntered() took the mutex after the hash had
        // written it, and the hash is now waiting.
        EXPECT_NE(gate_->ranOn, loopThread_);

        LoginClient other(port_);
        EXPECT_EQ(other.ask(2, 1, {}, 1).size(), 1u) << "the server list came while the hash waited";
        // No reply to the first client yet shows that its hash was still held while the other was
        // answered.
        EXPECT_TRUE(slow.got().empty());

        gate_->release();
        ASSERT_TRUE(slow.pollUntil([&] { return slow.got().size() >= 2; }));
        EXPECT_EQ(slow.got()[0].sub, 100);
        EXPECT_EQ(slow.got()[1].sub, 102);
    }
}

TEST_F(LoginHashTest, ALinkGoneWhileItsHashRunsIsForgotten)
{
    // Run on the loop's thread because the server is already started. The store was built without
    // the gated hash, so this does not wait at the gate.
    server_.runSync([&] { store_.createAccount("WeiXingone", "pw", "g", "", 0, 0); });
    {
        LoginClient c(port_);
        c.send(1, 2, logonAccounts("WeiXingone", "pw"));
        ASSERT_TRUE(c.pollUntil([&] { return gate_->hasEntered(); }));
        c.close();
        // Waits until the server itself has dropped the link. Opening the gate earlier could let
        // the result arrive while the link was still listed, and the case would not be tested.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            bool none = false;
            server_.runSync([&] { none = server_.links("login").empty(); });
            return none;
        }));
    }
    gate_->release();
    LoginClient again(port_);  // the loop goes on, and the late result reached nobody
    auto r = again.ask(1, 2, logonAccounts("WeiXingone", "pw"), 2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].sub, 100);
}

TEST(LoginSilence, ASilentLoginLinkIsClosedAndATalkingOneKept)
{
    Store store(":memory:");
    LoginConfig cfg;
    cfg.silenceSeconds = 1.0;
    auto login = std::make_shared<LoginService>(store, cfg);
    PacketServer server;
    uint16_t port = server.listen("login", "127.0.0.1", 0, login);
    server.start();

    LoginClient silent(port);
    // Polling sends nothing by itself, so from the server's side this link stays silent.
    EXPECT_TRUE(silent.pollUntil([&] { return silent.closed(); })) << "a silent link is closed";
    LoginClient talking(port);
    // Longer in all than the window, never silent for a tenth of it.
    for (int i = 0; i < 15; ++i) {
        ASSERT_EQ(talking.ask(2, 1, {}, 1).size(), 1u) << "a link that asks is heard";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Fifteen pauses of 100 ms make at least 1.5 s against a window of 1.0 s, so the link lives
    // only if each request restarts the count.
    EXPECT_FALSE(talking.closed());
    server.stop();
}

namespace {

TEST_F(LoginServiceTest, PointsForDiamondsChangeTheAccountInTheStoreOnlyWhenItHoldsThePoints)
{
    auto a = store_.createAccount("WeiXinshop", "pw", "shopper", "", 1, 10);
    ASSERT_TRUE(a);
    // Sets the points straight in the row, before the client connects, to give the cases a known
    // start of 600 points and 10 diamonds.
    sqlite3_exec(store_.db(), ("UPDATE accounts SET experience = 600 WHERE user_id = " + std::to_string(a->userId)).c_str(),
                 nullptr, nullptr, nullptr);
    LoginClient c(port_);
    auto exchange = [&](const std::string& password, uint32_t place) {
        FieldWriter w(41);
        // The password runs from 4 to 36 and the place from 37 to 40, which makes 41 bytes.
        w.u32(0, a->userId).text(4, 33, password).u32(37, place);
        auto r = c.ask(3, 1103, w.bytes(), 1);
        // With no reply the result is a Reply with sub 0, which matches no case and fails the
        // comparison instead of indexing an empty vector.
        return r.empty() ? Reply{} : r[0];
    };
    struct Case {
        const char* what;
        std::string password;
        uint32_t place;
        uint16_t sub;
        uint8_t result;
        uint32_t experience;
        int64_t diamonds;
    };
    // The cases build on each other and must keep their order. 600 points less 500 leaves 100, and
    // 10 diamonds become 16; a second 500 is refused with result 1; then 100 points buy one more,
    // leaving 0 and 17. The refusals after that must leave those numbers as they are.
    const std::vector<Case> cases = {
        {"500 points for 6", "pw", 2, 1104, 0, 100, 16},
        {"not enough for the next", "pw", 2, 1104, 1, 100, 16},
        {"100 points for 1", "pw", 1, 1104, 0, 0, 17},
        {"a place the list has not", "pw", 9, 901, 0, 0, 17},
        {"place 0", "pw", 0, 901, 0, 0, 17},
        {"a wrong password", "nope", 1, 901, 0, 0, 17},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Reply reply = exchange(k.password, k.place);
        EXPECT_EQ(reply.sub, k.sub);
        if (k.sub == 1104) {
            // One result byte, then points and diamonds as 32-bit values: 1 + 4 + 4 is 9.
            ASSERT_EQ(reply.body.size(), 9u);
            FieldReader r(reply.body.data(), reply.body.size());
            EXPECT_EQ(r.u8(0), k.result);
            EXPECT_EQ(r.u32(1), k.experience);
            EXPECT_EQ(int64_t(r.u32(5)), k.diamonds);
        }
        // Read afresh after every case, so a refusal that still changed the row would be noticed.
        auto now = store_.accountByUserId(a->userId);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->experience, k.experience);
        EXPECT_EQ(now->diamonds, k.diamonds);
    }
    // A record of another size changes nothing.
    auto r = c.ask(3, 1103, std::vector<uint8_t>(40, 0), 1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].sub, 901);
}

}  // namespace
