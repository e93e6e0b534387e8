/*
 * Tests HttpClient twice over: with a scripted transport, where timing is under the test's
 * control, and through CurlTransport against a small server on 127.0.0.1. Requests go in by send,
 * which queues them one behind the other, or by sendImmediate, which does not wait for that queue.
 * Transfers run off the test's thread, and finished replies are stored until pump runs their
 * callbacks on the calling thread. So the tests follow one pattern: send, wait with
 * waitForReplies, pump, then look at what the callbacks saved.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "ServicesTestSupport.h"
#include "engine/services/CurlTransport.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Log.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// Answers from a table by URL. URLs in `held` start but do not finish until released; a URL not in
// the table never finishes (a transport that hangs).
class FakeTransport final : public HttpTransport {
public:
    // State shared by the test and the transport. The client owns the transport, so the test keeps
    // this part through a shared_ptr and can still read it after the client is gone. The mutex
    // guards the fields because the client's thread and the test's thread both use them.
    struct Shared {
        std::mutex m;
        std::condition_variable cv;
        std::map<std::string, std::pair<long, std::string>> replies;
        std::set<std::string> held;
        // A history that is not shortened when a request ends, unlike running; the tests read the
        // order of starts from it.
        std::vector<std::string> started;
        std::map<uint64_t, std::string> running;
        std::vector<uint64_t> cancelled;
        bool woken = false;

        void release(const std::string& url)
        {
            std::lock_guard l(m);
            held.erase(url);
            // The test in waitStarted and the client in poll wait on this one condition variable,
            // so notify_one could wake the wrong waiter.
            cv.notify_all();
        }
        bool waitStarted(size_t n)
        {
            std::unique_lock l(m);
            return cv.wait_for(l, 10s, [&] { return started.size() >= n; });
        }
        std::vector<std::string> startedUrls()
        {
            std::lock_guard l(m);
            return started;
        }
    };

    explicit FakeTransport(std::shared_ptr<Shared> s) : s_(std::move(s)) {}

    void start(uint64_t id, const HttpRequest& r) override
    {
        std::lock_guard l(s_->m);
        s_->started.push_back(r.url);
        s_->running[id] = r.url;
        s_->cv.notify_all();
    }
    // Sleeps until a running request has a reply that is not held, until wake, or until maxWait is
    // over, then hands over what is ready. A request with no table entry stays in running, so its
    // time limit has to be enforced by the client.
    void poll(std::chrono::milliseconds maxWait, std::vector<HttpTransfer>& done) override
    {
        std::unique_lock l(s_->m);
        auto ready = [&] {
            for (const auto& [id, url] : s_->running) {
                if (s_->replies.count(url) && !s_->held.count(url)) return true;
            }
            return s_->woken;
        };
        s_->cv.wait_for(l, maxWait, ready);
        // Cleared under the lock after the wait, so one wake ends one wait; left set, later polls
        // would return at once and spin.
        s_->woken = false;
        for (auto it = s_->running.begin(); it != s_->running.end();) {
            auto reply = s_->replies.find(it->second);
            if (reply != s_->replies.end() && !s_->held.count(it->second)) {
                const std::string& body = reply->second.second;
                // The same flags go with any status, so a 404 differs from a 200 here just by its
                // code and body. Turning it into a failure is left to the client.
                done.push_back({it->first, true, reply->second.first, {body.begin(), body.end()}, {}, false});
                // erase gives the next element, so the loop steps forward itself only when nothing
                // was removed.
                it = s_->running.erase(it);
            } else {
                ++it;
            }
        }
    }
    void cancel(uint64_t id) override
    {
        std::lock_guard l(s_->m);
        s_->running.erase(id);
        // Recorded here but not in cancelAll, so the list shows requests given up one by one and
        // not those dropped together.
        s_->cancelled.push_back(id);
    }
    void cancelAll() override
    {
        std::lock_guard l(s_->m);
        s_->running.clear();
    }
    void wake() override
    {
        std::lock_guard l(s_->m);
        // The flag keeps a wake that comes between two polls; a bare notify with nobody waiting
        // would be lost and the next poll would sleep up to maxWait.
        s_->woken = true;
        s_->cv.notify_all();
    }

private:
    std::shared_ptr<Shared> s_;
};

struct Seen {
    std::vector<std::string> order;
    std::vector<HttpResponse> replies;
};

// Builds a request whose callback writes to seen by reference, so seen must be alive whenever pump
// runs. The response is copied together with its request pointer, which lets a test look up the
// URL and method later.
HttpRequestPtr get(const std::string& url, Seen& seen, double timeout = 30)
{
    auto r = std::make_shared<HttpRequest>();
    r->url = url;
    r->totalTimeoutSeconds = timeout;
    r->callback = [&seen](const HttpResponse& resp) {
        seen.order.push_back(resp.request->url);
        seen.replies.push_back(resp);
    };
    return r;
}

class HttpSeamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        net->replies = {{"a", {200, "A"}}, {"b", {200, "B"}}, {"c", {200, "C"}}, {"now", {200, "N"}},
                        {"missing", {404, "no"}}};
    }
    // Declared before client, whose initializer passes it to the fake transport.
    std::shared_ptr<FakeTransport::Shared> net = std::make_shared<FakeTransport::Shared>();
    std::unique_ptr<HttpClient> client = std::make_unique<HttpClient>(std::make_unique<FakeTransport>(net));
    Seen seen;
};

}  // namespace

TEST_F(HttpSeamTest, QueuedRequestsRunOneAtATimeInOrderAndRepliesWaitForPump)
{
    // Set before the first send, because it is done without the lock: poll looks at held only once
    // a request is running. Set later, "a" could already have been answered.
    net->held = {"a"};
    const uint64_t ia = client->send(get("a", seen));
    client->send(get("b", seen));
    client->send(get("c", seen));
    ASSERT_TRUE(net->waitStarted(1));
    // The wait has to run out. Its 50 ms also give "b" time to start by mistake before the next
    // check.
    ASSERT_FALSE(client->waitForReplies(1, 50ms));
    EXPECT_EQ(net->startedUrls(), std::vector<std::string>{"a"});  // b waits behind a

    net->release("a");
    ASSERT_TRUE(client->waitForReplies(3, 10s));
    EXPECT_TRUE(seen.order.empty());  // nothing runs off the engine thread
    EXPECT_EQ(net->startedUrls(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(client->pump(), 3u);
    EXPECT_EQ(seen.order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(seen.replies[0].id, ia);
    EXPECT_TRUE(seen.replies[0].succeeded);
    EXPECT_EQ(seen.replies[0].bodyText(), "A");
    EXPECT_EQ(client->pump(), 0u);
}

TEST_F(HttpSeamTest, AnImmediateRequestDoesNotWaitBehindTheQueue)
{
    net->held = {"a"};
    client->send(get("a", seen));
    client->send(get("b", seen));
    ASSERT_TRUE(net->waitStarted(1));
    client->sendImmediate(get("now", seen));
    ASSERT_TRUE(client->waitForReplies(1, 10s));
    client->pump();
    EXPECT_EQ(seen.order, std::vector<std::string>{"now"});
    // "b" is still absent: the immediate request passed the queue without letting the queue move
    // on.
    EXPECT_EQ(net->startedUrls(), (std::vector<std::string>{"a", "now"}));
    net->release("a");
    // Counts replies not yet pumped. "now" is already gone, so 2 stands for "a" and "b".
    ASSERT_TRUE(client->waitForReplies(2, 10s));
    client->pump();
    EXPECT_EQ(seen.order, (std::vector<std::string>{"now", "a", "b"}));
}

TEST_F(HttpSeamTest, FailuresReachTheCallbackAsFailures)
{
    ScopedLogCapture logs;
    client->sendImmediate(get("missing", seen));
    // The fake keeps this one running, so after 0.05 s the client itself must give it up and
    // cancel it.
    client->sendImmediate(get("hangs?token=secret", seen, 0.05));  // not in the table: never answers
    auto upload = get("a", seen);
    upload->method = HttpRequest::Method::Upload;
    // The URL is in the table and would be answered; the failure comes from the file, which does
    // not exist.
    upload->uploadFilePath = "/nonexistent/head.jpg";
    client->sendImmediate(upload);
    ASSERT_TRUE(client->waitForReplies(3, 10s));
    client->pump();
    ASSERT_EQ(seen.replies.size(), 3u);
    std::map<std::string, const HttpResponse*> by;
    // The three replies may arrive in any order, so they are found by URL. The pointers hold
    // because seen.replies no longer grows.
    for (const HttpResponse& r : seen.replies) by[r.request->url + (r.request->method == HttpRequest::Method::Upload ? "+up" : "")] = &r;

    EXPECT_FALSE(by["missing"]->succeeded);
    EXPECT_EQ(by["missing"]->statusCode, 404);
    EXPECT_EQ(by["missing"]->bodyText(), "no");

    const HttpResponse* hung = by["hangs?token=secret"];
    EXPECT_FALSE(hung->succeeded);
    EXPECT_TRUE(hung->timedOut);
    EXPECT_EQ(hung->statusCode, 0);
    {
        std::lock_guard l(net->m);
        // Only the hung request was cancelled; the 404 had ended by itself and the upload was not
        // handed to the transport.
        EXPECT_EQ(net->cancelled, std::vector<uint64_t>{hung->id});
    }

    EXPECT_FALSE(by["a+up"]->succeeded);
    EXPECT_NE(by["a+up"]->error.find("/nonexistent/head.jpg"), std::string::npos);
    // The upload's "a" is missing from the starts, so the unreadable file was noticed before any
    // transfer began.
    EXPECT_EQ(net->startedUrls(), (std::vector<std::string>{"missing", "hangs?token=secret"}));

    EXPECT_EQ(logs.count({"http:", "failed"}), 3u);
    EXPECT_EQ(logs.count({"secret"}), 0u);  // tokens in query strings stay out of the log
}

TEST_F(HttpSeamTest, DestroyingWithRequestsInFlightDropsTheirCallbacks)
{
    net->held = {"a"};
    client->send(get("a", seen));
    client->send(get("b", seen));
    client->sendImmediate(get("now", seen));
    // At this point the three stages exist together: "a" is in flight, "b" is queued behind it,
    // and "now" is answered but not pumped. Destruction has to finish although "a" is still held,
    // and must run none of their callbacks.
    ASSERT_TRUE(client->waitForReplies(1, 10s));  // "now" answered but not pumped
    client.reset();
    EXPECT_TRUE(seen.order.empty());
}

TEST_F(HttpSeamTest, DestroyingTheSharedClientFromItsOwnCallbackIsSafe)
{
    // The shared instance is made on libcurl; this case only needs a reply that never leaves the
    // machine, so it answers from a request to a closed local port.
    HttpClient& shared = HttpClient::getInstance();
    int ran = 0;
    for (int i = 0; i < 2; ++i) {
        auto r = std::make_shared<HttpRequest>();
        r->url = "http://127.0.0.1:1/";
        r->connectTimeoutSeconds = 2;
        r->callback = [&ran](const HttpResponse&) {
            // Counted before the client is destroyed, so the callback has finished with its
            // capture by then.
            ++ran;
            HttpClient::destroyInstance();
        };
        shared.sendImmediate(r);
    }
    ScopedLogCapture quiet;
    // Both replies must be waiting before the pump, or a count of one could just mean that the
    // second was late. The reference shared must not be used after the pump, which destroys the
    // object behind it.
    ASSERT_TRUE(shared.waitForReplies(2, 10s));
    EXPECT_EQ(HttpClient::pumpInstance(), 1u);
    EXPECT_EQ(ran, 1);  // the second reply was dropped with the client
    EXPECT_FALSE(HttpClient::hasInstance());
    EXPECT_EQ(HttpClient::pumpInstance(), 0u);
}

// Once against a real server on 127.0.0.1, through libcurl.
class HttpLocalServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi there", "text/plain"); });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Sends the content type back with the body, so the reply shows both as they arrived.
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        server.Post("/upload", [](const httplib::Request& req, httplib::Response& res) {
            // The picture must come as the form field "img"; under another name the server answers
            // 400.
            if (!req.has_file("img")) {
                res.status = 400;
                return;
            }
            const httplib::MultipartFormData f = req.get_file_value("img");
            res.set_content(f.content_type + "|" + f.filename + "|" + f.content, "text/plain");
        });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(1s);
            res.set_content("late", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        // The port is fixed by the bind, before this thread starts, so url() can be used as soon
        // as SetUp ends.
        thread = std::thread([this] { server.listen_after_bind(); });
        // The socket already listens after the bind, so requests queue until the loop accepts them.
    }
    void TearDown() override
    {
        // The client goes first, so its transfers end before the server does. stop then makes
        // listen_after_bind return, without which join would block.
        client.reset();
        server.stop();
        // The thread was not started if the bind failed, as the assertion leaves SetUp early while
        // TearDown still runs.
        if (thread.joinable()) thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Sends one request and returns its reply. The callback fills a local variable, so the reply
    // has to be pumped before the method returns; if none arrives, the result is a default
    // HttpResponse and the failed expectation tells why.
    HttpResponse exchange(HttpRequestPtr r)
    {
        HttpResponse got;
        r->callback = [&got](const HttpResponse& resp) { got = resp; };
        client->sendImmediate(r);
        EXPECT_TRUE(client->waitForReplies(1, 20s));
        client->pump();
        return got;
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::unique_ptr<HttpClient> client = std::make_unique<HttpClient>(std::make_unique<CurlTransport>());
    qxtest::ScratchDir dir;
};

TEST_F(HttpLocalServerTest, GetPostAndPictureUploadReachTheServerAsSent)
{
    auto g = std::make_shared<HttpRequest>();
    g->url = url("/hello");
    HttpResponse r = exchange(g);
    EXPECT_TRUE(r.succeeded) << r.error;
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.bodyText(), "hi there");

    auto p = std::make_shared<HttpRequest>();
    p->method = HttpRequest::Method::Post;
    p->url = url("/echo");
    p->body = qxtest::bytesOf("type=gList");
    r = exchange(p);
    EXPECT_TRUE(r.succeeded) << r.error;
    // The request sets no content type, so the form type seen here is the default one.
    EXPECT_EQ(r.bodyText(), "application/x-www-form-urlencoded|type=gList");

    const std::string jpeg("\xff\xd8\xff\xe0 head \x00 bytes \xff\xd9", 18);
    dir.write("head.jpg", jpeg);
    auto fromFile = std::make_shared<HttpRequest>();
    fromFile->method = HttpRequest::Method::Upload;
    fromFile->url = url("/upload");
    fromFile->uploadFilePath = dir / "head.jpg";
    r = exchange(fromFile);
    EXPECT_TRUE(r.succeeded) << r.error;
    EXPECT_EQ(r.bodyText(), "image/jpeg|head.jpg|" + jpeg);

    auto fromBytes = std::make_shared<HttpRequest>();
    fromBytes->method = HttpRequest::Method::Upload;
    fromBytes->url = url("/upload");
    fromBytes->uploadBytes = qxtest::bytesOf(jpeg);
    r = exchange(fromBytes);
    // Bytes in memory have no file name, so the upload goes out as image.jpg, while the file above
    // kept head.jpg.
    EXPECT_EQ(r.bodyText(), "image/jpeg|image.jpg|" + jpeg);
}

TEST_F(HttpLocalServerTest, ErrorStatusTimeOutAndOversizedReplyAreFailures)
{
    ScopedLogCapture quiet;
    auto missing = std::make_shared<HttpRequest>();
    missing->url = url("/nothing");
    HttpResponse r = exchange(missing);
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.statusCode, 404);

    auto slow = std::make_shared<HttpRequest>();
    slow->url = url("/slow");
    // The server sleeps a full second, five times this limit, so the time-out comes well before
    // the answer.
    slow->totalTimeoutSeconds = 0.2;
    r = exchange(slow);
    EXPECT_FALSE(r.succeeded);
    EXPECT_TRUE(r.timedOut) << r.error;

    auto big = std::make_shared<HttpRequest>();
    big->url = url("/hello");
    // "hi there" is 8 bytes, twice the limit. The reply is dropped whole rather than cut to the
    // first 4 bytes.
    big->maxBodyBytes = 4;
    r = exchange(big);
    EXPECT_FALSE(r.succeeded);
    EXPECT_TRUE(r.body.empty());
    EXPECT_NE(r.error.find("larger than 4 bytes"), std::string::npos) << r.error;

    auto scheme = std::make_shared<HttpRequest>();
    // libcurl can read local files through this scheme, so the empty body matters as much as the
    // failure: no file content may come back.
    scheme->url = "file:///etc/passwd";
    r = exchange(scheme);
    EXPECT_FALSE(r.succeeded);
    EXPECT_TRUE(r.body.empty());
}
