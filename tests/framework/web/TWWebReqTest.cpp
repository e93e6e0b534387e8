/*
 * Runs TWWebReq on a real HttpClient whose transport is the fake one, so requests, replies and
 * callbacks take their normal path without a network. A fixture test puts answers in the shared
 * table, sends through web(), and calls deliver(), which waits for the replies and then runs the
 * callbacks by pumping the client. The logging tests also direct the file logger to a temporary
 * folder and capture the console, then search both for text that must or must not be there. The
 * last two tests need no transport and check query building and JSON reading directly.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "FakeTransport.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Log.h"
#include "framework/log/FileLogger.h"
#include "framework/web/TWWebReq.h"
#include "framework/web/WebSettings.h"

using QX::TWWebReq;

namespace {

// Gives each test a new TWWebReq wired to its own client and answer table. The order of the
// members matters: client_ is built from shared_, so shared_ has to be declared first.
class TWWebReqTest : public ::testing::Test {
protected:
    TWWebReqTest()
        : shared_(std::make_shared<qxtest::FakeTransport::Shared>()),
          client_(std::make_unique<qxtest::FakeTransport>(shared_))
    {
        // An instance left by an earlier test would keep its client pointer and its request
        // counter; the numbering test relies on counting from 1.
        TWWebReq::destroyInstance();
        web()->setHttpClient(&client_);
    }
    // The singleton holds a plain pointer to client_, so it has to go before the members are
    // destroyed.
    ~TWWebReqTest() override { TWWebReq::destroyInstance(); }

    static TWWebReq* web() { return TWWebReq::instance(); }

    // Waits for `count` replies and runs their callbacks, as the engine's frame would.
    void deliver(size_t count)
    {
        // A failed ASSERT returns from this helper only, so after a timeout the pump is skipped
        // but the calling test goes on to its own checks. The count must not exceed the requests
        // that have an answer, since the others never finish.
        ASSERT_TRUE(client_.waitForReplies(count, std::chrono::seconds(10)));
        client_.pump();
    }

    std::shared_ptr<qxtest::FakeTransport::Shared> shared_;
    engine::HttpClient client_;
};

// The file logger at a level in a folder of its own; lines() stops it and reads what it wrote.
class FileLog {
public:
    explicit FileLog(QX::FileLogger::Level level)
    {
        folder_ = (std::filesystem::temp_directory_path() / "qx-weblog-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, which is why it gets the string's
        // own buffer. Failure throws because the ASSERT macros cannot be used in a constructor.
        if (!mkdtemp(folder_.data())) throw std::runtime_error("mkdtemp failed");
        QX::FileLogger& logger = QX::FileLogger::instance();
        logger.setMainLoggerPath(folder_ + "/QXLog");
        logger.setLevel(level);
        if (!logger.start()) throw std::runtime_error("no file logger");
    }
    ~FileLog()
    {
        // The logger goes first, so that it no longer uses the folder when it is removed. The
        // error_code overload keeps a failed removal from throwing out of the destructor.
        QX::FileLogger::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::vector<std::string> lines()
    {
        // Stopping comes before reading, so the file is no longer being written. Nothing here
        // starts the logger again, so call this only after the last message of interest; repeated
        // calls just read the file again.
        QX::FileLogger::instance().stop();
        std::ifstream in(folder_ + "/QXLog/" + QX::FileLogger::kFileName);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // Counts the lines that contain all of the parts, in any order. It goes through lines(), so it
    // stops the logger too.
    std::size_t count(std::initializer_list<std::string_view> parts)
    {
        std::size_t n = 0;
        for (const std::string& line : lines())
            n += std::all_of(parts.begin(), parts.end(), [&](std::string_view p) { return line.find(p) != std::string::npos; });
        return n;
    }

private:
    std::string folder_;
};

// Optionals tell a callback that did not run from one that ran with an empty text or an errcode of
// 0.
struct Seen {
    std::optional<std::string> text;
    std::optional<int> errcode;  // set when the JSON callback ran
};

TEST_F(TWWebReqTest, ReplyReachesTheCallbacksOfItsKind)
{
    struct Case {
        const char* name;
        bool completed;
        long status;
        const char* body;
        bool withText, withJson;
        std::optional<std::string> text;
        std::optional<int> errcode;
    };
    // The text callback runs even when the request fails, with an empty text, so a caller learns
    // that it ended. The JSON callback runs only for a successful reply that parses: the 500 reply
    // has a valid body with errcode 1, yet errcode stays unset.
    const Case cases[] = {
        {"plain text reaches only the text callback", true, 200, "ok", true, true, "ok", std::nullopt},
        {"JSON reaches both", true, 200, R"({"errcode":7})", true, true, R"({"errcode":7})", 7},
        {"JSON-only request", true, 200, R"({"errcode":0})", false, true, std::nullopt, 0},
        {"error status gives the empty text and no JSON", true, 500, R"({"errcode":1})", true, true, "",
         std::nullopt},
        {"failed transfer gives the empty text and no JSON", false, 0, "", true, true, "", std::nullopt},
        {"empty body calls no JSON callback", true, 200, "", true, true, "", std::nullopt},
        {"cut JSON calls no JSON callback", true, 200, R"({"errcode":)", true, true, R"({"errcode":)",
         std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A URL of its own for each case keeps the answers in the shared table apart.
        const std::string url = "http://web.test/case" + std::to_string(n++);
        shared_->answer(url, {c.completed, c.status, c.body});
        Seen seen;
        // A callback left empty stands for a caller that did not ask for that kind of reply.
        TWWebReq::StrCallback text;
        TWWebReq::JsonCallback json;
        if (c.withText) text = [&seen](std::string t) { seen.text = std::move(t); };
        if (c.withJson) {
            json = [&seen](rapidjson::Document* d) { seen.errcode = TWWebReq::getDataValueInt(*d, "errcode"); };
        }
        web()->sendRequestDocumentUrl(url, json, text, "body");
        // Has to run inside the loop body, because both callbacks refer to this round's seen.
        deliver(1);
        EXPECT_EQ(seen.text, c.text);
        EXPECT_EQ(seen.errcode, c.errcode);
        EXPECT_TRUE(web()->pending().empty());
    }
    // Every one went out as a POST of its body.
    for (const auto& r : shared_->startedRequests()) {
        EXPECT_EQ(r.method, engine::HttpRequest::Method::Post);
        EXPECT_EQ(std::string(r.body.begin(), r.body.end()), "body");
    }
}

// Deleting an entry removes the callback, not the transfer. All three requests are answered, but
// only the third still has an entry, so "B" arrives once and "A" not at all.
TEST_F(TWWebReqTest, NumbersGrowAndADeletedEntryNeverCallsBack)
{
    shared_->answer("http://web.test/a", {true, 200, "A"});
    shared_->answer("http://web.test/b", {true, 200, "B"});
    std::vector<std::string> calls;
    const int first = web()->sendRequestStr("http://web.test/a", [&](std::string t) { calls.push_back(t); }, "");
    const int second = web()->sendRequestDocument("http://web.test/b", [&](rapidjson::Document*) {});
    const int third = web()->sendRequestStr("http://web.test/b", [&](std::string t) { calls.push_back(t); }, "");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(third, 3);

    web()->DeleteStrCallBack(first);
    web()->deleteDecumentCallBack(second);
    ASSERT_EQ(web()->pending().size(), 1u);
    EXPECT_EQ(web()->pending()[0].number, third);

    // Waits for three replies although two entries are gone: the client still receives those, and
    // they must pass without effect.
    deliver(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
    EXPECT_TRUE(web()->pending().empty());
    // The counter goes on after deletions and deliveries, so a number is not given out twice. A
    // null callback is accepted as well.
    EXPECT_EQ(web()->sendRequestDocument("http://web.test/none", nullptr), 4);
}

// The first half sends from inside a running callback, which adds an entry while a reply is being
// handled. The second half destroys the object between sending and delivery.
TEST_F(TWWebReqTest, ACallbackMaySendAndTheReplyOfADestroyedObjectIsDropped)
{
    shared_->answer("http://web.test/first", {true, 200, "1"});
    shared_->answer("http://web.test/second", {true, 200, "2"});
    std::vector<std::string> calls;
    web()->sendRequestStr(
        "http://web.test/first",
        [&](std::string t) {
            calls.push_back(t);
            web()->sendRequestStr("http://web.test/second", [&](std::string t2) { calls.push_back(t2); }, "");
        },
        "");
    // Two rounds are needed, since the second request does not exist until the first pump has run
    // the outer callback.
    deliver(1);
    deliver(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"1", "2"}));

    web()->sendRequestStr("http://web.test/first", [&](std::string t) { calls.push_back("late " + t); }, "");
    TWWebReq::destroyInstance();
    TWWebReq::instance()->setHttpClient(&client_);
    // The client outlives the destroyed object, so the reply to the old request still comes in and
    // is pumped. The callback must not run, neither through the old object nor through the new
    // one; otherwise calls would gain a "late 1" entry.
    deliver(1);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TWWebReqTest, UploadsAndDownloadsUseTheirRequestKinds)
{
    shared_->answer("http://web.test/head", {true, 200, R"({"errcode":0})"});
    // The explicit length keeps the final zero byte, which a plain C string would lose. The size
    // check of 5 below thus shows that binary bodies are not cut at a zero.
    shared_->answer("http://web.test/pic.png", {true, 200, std::string("\x89PNG\0", 5)});
    shared_->answer("http://web.test/missing.png", {true, 404, "not here"});
    shared_->answer("http://web.test/voice", {true, 200, "saved"});

    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qx-web-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string head = (dir / "head.jpg").string();
    const std::string clip = (dir / "clip.amr").string();
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is uploaded.
    std::ofstream(head) << "jpeg";
    std::ofstream(clip) << "amr";

    bool headDone = false;
    web()->sendFileURLHeadImgaic("http://web.test/head", head, [&](rapidjson::Document*) { headDone = true; });
    std::vector<engine::HttpResponse> raw;
    // Copies the response, because the checks run after the callback has returned.
    auto keep = [&](const engine::HttpResponse& r) { raw.push_back(r); };
    web()->getFileEx("http://web.test/pic.png", keep);
    web()->getFile("http://web.test/missing.png", keep);
    web()->sendFile("http://web.test/voice", clip, keep);
    deliver(4);
    // Only after delivery, so the files exist for as long as the uploads are in progress.
    std::filesystem::remove_all(dir);

    EXPECT_TRUE(headDone);
    ASSERT_EQ(raw.size(), 3u);
    // The replies are looked up by URL, so the test does not depend on the order they arrive in.
    // The map points into raw, which must not grow from here on.
    std::map<std::string, const engine::HttpResponse*> byUrl;
    for (const auto& r : raw) byUrl[r.request->url] = &r;
    EXPECT_TRUE(byUrl["http://web.test/pic.png"]->succeeded);
    EXPECT_EQ(byUrl["http://web.test/pic.png"]->body.size(), 5u);
    EXPECT_FALSE(byUrl["http://web.test/missing.png"]->succeeded);
    // A raw callback also gets failed replies: the 404 arrives with its status code and with
    // succeeded false, unlike the text callbacks, which see only an empty text.
    EXPECT_EQ(byUrl["http://web.test/missing.png"]->statusCode, 404);
    EXPECT_EQ(byUrl["http://web.test/voice"]->bodyText(), "saved");

    std::map<std::string, engine::HttpRequest> started;
    // The requests were recorded as the transport received them, so these checks cover what would
    // have been sent. The four URLs differ, so none overwrites another.
    for (const auto& r : shared_->startedRequests()) started[r.url] = r;
    using M = engine::HttpRequest::Method;
    EXPECT_EQ(started["http://web.test/head"].method, M::Upload);
    EXPECT_EQ(started["http://web.test/head"].uploadFilePath, head);
    EXPECT_EQ(started["http://web.test/head"].uploadField, "img");
    EXPECT_EQ(started["http://web.test/head"].uploadContentType, "image/jpeg");
    EXPECT_EQ(started["http://web.test/voice"].method, M::Upload);
    EXPECT_EQ(started["http://web.test/pic.png"].method, M::Get);
    EXPECT_EQ(started["http://web.test/missing.png"].method, M::Get);
}

// Regression: the exchange of a WeChat code logged the secret and the code in its URL, and both
// tokens in the reply body.
TEST_F(TWWebReqTest, SecretsNeverReachTheLogButReachTheCaller)
{
    const std::string url =
        "http://web.test/sns/oauth2/access_token?appid=wx5f&secret=SEKRIT-9&code=CODE-41&grant_type=authorization_code";
    shared_->answer(url, {true, 200,
                          R"({"access_token":"AT-77","expires_in":7200,"refresh_token":"RT-88",)"
                          R"("openid":"OID-1","scope":"snsapi_userinfo","unionid":"UID-2"})"});
    std::string access;
    std::string text;
    // Debug level is needed for the reply line to be written at all; without it the search for
    // secrets in the file would prove little.
    FileLog log(QX::FileLogger::Level::Debug);
    engine::ScopedLogCapture console;
    web()->sendRequestDocumentUrl(
        url, [&](rapidjson::Document* d) { access = TWWebReq::getDataValueStr(*d, "access_token"); },
        [&](std::string t) { text = std::move(t); }, "");
    // This URL has no answer and so never finishes, which is why only one reply is awaited below.
    // The request is sent for its log line alone.
    web()->getFileEx("http://web.test/pic?access_token=AT-77&w=132", nullptr);
    deliver(1);

    EXPECT_EQ(access, "AT-77");
    EXPECT_NE(text.find("RT-88"), std::string::npos);
    // The first checks show that the lines were written and kept their harmless parts, such as the
    // appid and expires_in. Without them the search below would also pass on an empty log.
    EXPECT_EQ(console.count({"sendRequestDocumentUrl =", "appid=wx5f", "secret=***", "code=***", "grant_type="}), 1u);
    EXPECT_EQ(console.count({"TWWebReq::getFileEx url=", "access_token=***&w=132"}), 1u);
    EXPECT_EQ(log.count({"TWWebReq::parseResData", R"("expires_in":7200)", R"("scope":"snsapi_userinfo")"}), 1u);
    // Joins file and console output, so one loop searches both for fragments of the secrets from
    // the URL and from the reply.
    std::vector<std::string> lines = log.lines();
    const std::vector<std::string> consoleLines = console.lines();
    lines.insert(lines.end(), consoleLines.begin(), consoleLines.end());
    for (const std::string& line : lines) {
        for (const char* secret : {"SEKRIT", "CODE-41", "AT-77", "RT-88", "OID-1", "UID-2"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

// A reply's line is a debug line: above that level nothing is written, on the console neither.
TEST_F(TWWebReqTest, ReplyLineOnlyAtTheDebugLevel)
{
    // Both rounds send the same request, and the caller gets the unmasked text in both. Only the
    // number of file lines differs: none at Info, one at Debug. The console gets no reply line in
    // either round.
    for (auto level : {QX::FileLogger::Level::Info, QX::FileLogger::Level::Debug}) {
        const bool written = level == QX::FileLogger::Level::Debug;
        shared_->answer("http://web.test/quiet?token=T-1", {true, 200, R"({"token":"T-2","n":5})"});
        // Made anew in each round; its destructor removes the logger and the folder, so the second
        // count cannot include lines from the first.
        FileLog log(level);
        engine::ScopedLogCapture console;
        std::string text;
        web()->sendRequestStr("http://web.test/quiet?token=T-1", [&](std::string t) { text = std::move(t); }, "");
        deliver(1);
        EXPECT_EQ(text, R"({"token":"T-2","n":5})");
        EXPECT_EQ(log.count({"TWWebReq::parseResData", R"("token":"***","n":5)"}), written ? 1u : 0u);
        EXPECT_EQ(console.count({"parseResData"}), 0u);
    }
}

// Only the head of a long reply is masked for its line; a secret the cut falls in is masked to the end.
TEST_F(TWWebReqTest, ASecretCutByTheLoggedHeadIsMasked)
{
    // Places the cut inside the token. The text before the p run has 8 bytes and the text after it
    // 11, so the value starts at kLoggedBodyBytes - 40 + 19, or 21 bytes before the limit. Of its
    // 200 bytes, 21 lie in the logged head and the closing quote does not.
    std::string body = "{\"pad\":\"" + std::string(TWWebReq::kLoggedBodyBytes - 40, 'p') + "\",\"token\":\"";
    body += std::string(200, 'S') + "\"}";
    shared_->answer("http://web.test/cut", {true, 200, body});
    FileLog log(QX::FileLogger::Level::Debug);
    std::string text;
    web()->sendRequestStr("http://web.test/cut", [&](std::string t) { text = std::move(t); }, "");
    deliver(1);
    // The cut and the mask apply to the log line only; the caller gets the whole body.
    EXPECT_EQ(text, body);
    const auto lines = log.lines();
    const auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("parseResData") != std::string::npos; });
    ASSERT_NE(line, lines.end());
    // The quote after the mask is added by the masking, since the real one lies beyond the cut.
    EXPECT_NE(line->find("\"token\":\"***\""), std::string::npos) << *line;
    EXPECT_EQ(line->find("SSS"), std::string::npos) << *line;
    EXPECT_NE(line->find(" ..."), std::string::npos);
}

TEST_F(TWWebReqTest, ALongReplyIsLoggedCutOnAWholeCharacter)
{
    // The first of two three-byte UTF-8 characters starts on the last byte within the limit and
    // runs two bytes past it. A cut at exactly kLoggedBodyBytes would leave one stray lead byte.
    std::string body(TWWebReq::kLoggedBodyBytes - 1, 'a');
    body += "\xE4\xB8\xAD\xE4\xB8\xAD";
    shared_->answer("http://web.test/long", {true, 200, body});
    std::string text;
    FileLog log(QX::FileLogger::Level::Debug);
    web()->sendRequestStr("http://web.test/long", [&](std::string t) { text = std::move(t); }, "");
    deliver(1);
    EXPECT_EQ(text, body);
    // The dots follow the last "a" directly, so the split character is dropped whole and the line
    // stays valid UTF-8.
    const std::string expected = "TWWebReq::parseResData " + std::string(TWWebReq::kLoggedBodyBytes - 1, 'a') + " ...";
    EXPECT_EQ(log.count({expected}), 1u);
}

// pushValue picks the separator from what is already there: nothing after an empty string or a
// trailing "?", and "&" after an existing pair.
TEST(TWWebReqQuery, PushValueAndJoin)
{
    struct Case {
        std::string data;
        std::string expected;
    };
    const Case cases[] = {
        {"", "k=v"},
        {"/advert/advertInfo.aspx?", "/advert/advertInfo.aspx?k=v"},
        {"/advert/advertInfo.aspx?MessageType=1", "/advert/advertInfo.aspx?MessageType=1&k=v"},
    };
    for (const Case& c : cases) {
        std::string data = c.data;
        TWWebReq::pushValue(data, "k", "v");
        EXPECT_EQ(data, c.expected);
    }
    std::string numbers = "?";
    TWWebReq::pushValue(numbers, "GameID", 1234567);
    TWWebReq::pushValue(numbers, "Score", -5);
    EXPECT_EQ(numbers, "?GameID=1234567&Score=-5");

    // The pairs come out sorted by key whatever order they were given in, and an empty value keeps
    // its "c=".
    EXPECT_EQ(TWWebReq::joinMapToData({{"b", "2"}, {"a", "1"}, {"c", ""}}), "a=1&b=2&c=");
    EXPECT_EQ(TWWebReq::getPostData({}), "");

    QX::WebSettings::setBaseUrl("http://127.0.0.1:9000/");
    // The base ends in a slash and the path starts with one; the joined URL has a single slash
    // between them.
    EXPECT_EQ(QX::WebSettings::url("/SearchProxy.aspx"), "http://127.0.0.1:9000/SearchProxy.aspx");
    // The base URL is static and would otherwise stay changed for later tests in the same process.
    QX::WebSettings::setBaseUrl(QX::WebSettings::kDefaultBaseUrl);
}

TEST(TWWebReqJson, MemberGettersAndTheAddressesOfCB_IP)
{
    rapidjson::Document doc;
    doc.Parse(R"({"s":"text","i":5,"big":5000000000,"f":1.5,"n":null,"o":{"i":1},)"
              R"("web_service_root":"http://web.example","logon_server_ip":17})");
    ASSERT_FALSE(doc.HasParseError());
    rapidjson::Document array;
    array.Parse("[1,2]");

    EXPECT_EQ(TWWebReq::getDataValueStr(doc, "s"), "text");
    EXPECT_EQ(TWWebReq::getDataValueStr(doc, "i"), "");
    EXPECT_EQ(TWWebReq::getDataValueStr(doc, "missing"), "");
    EXPECT_EQ(TWWebReq::getDataValueStr(array, "s"), "");
    EXPECT_EQ(TWWebReq::getDataValueInt(doc, "i"), 5);
    for (const char* key : {"s", "big", "f", "n", "o", "missing"}) {
        EXPECT_EQ(TWWebReq::getDataValueInt(doc, key), 0) << key;
    }
    EXPECT_EQ(TWWebReq::getDataValueInt(array, "i"), 0);

    TWWebReq* web = TWWebReq::instance();
    web->CB_IP(&doc);
    EXPECT_EQ(web->webServiceRoot(), "http://web.example");
    // The reply holds the number 17 where a text is expected, so this address stays empty while
    // the other one is taken over.
    EXPECT_EQ(web->logonServerIp(), "");

    engine::ScopedLogCapture log;
    rapidjson::Document bad;
    EXPECT_FALSE(web->parseDataByJson("", bad));
    EXPECT_FALSE(web->parseDataByJson("ok", bad));
    // Both parses fail but only one logs: an empty text is rejected silently, while "ok" is
    // reported as a parse error.
    EXPECT_EQ(log.count({"TWWebReq::parseDataByJson error="}), 1u);
    // This test does not use the fixture, so it has to remove the singleton itself.
    TWWebReq::destroyInstance();
}

}  // namespace
