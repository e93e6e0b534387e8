// The runtime pumps HTTP replies from its frame: a reply from a server on 127.0.0.1 reaches its
// callback during a frame, on the engine thread, and not before.

#include <httplib.h>

#include <chrono>
#include <thread>

#include "RuntimeFixture.h"
#include "engine/services/HttpClient.h"
#include "engine/services/HttpRequest.h"

namespace engine::test {
namespace {

using namespace std::chrono_literals;

class RuntimeHttpTest : public RuntimeFixture {};

TEST_F(RuntimeHttpTest, RepliesArriveInsideAFrameOnTheEngineThread)
{
    httplib::Server server;
    server.Get("/ping", [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });

    boot(config());
    int calls = 0;
    std::string body;
    std::thread::id where;
    auto request = std::make_shared<HttpRequest>();
    request->url = "http://127.0.0.1:" + std::to_string(port) + "/ping";
    request->callback = [&](const HttpResponse& r) {
        ++calls;
        body.assign(r.body.begin(), r.body.end());
        where = std::this_thread::get_id();
    };
    HttpClient::getInstance().sendImmediate(request);
    EXPECT_TRUE(HttpClient::getInstance().waitForReplies(1, 20s));
    EXPECT_EQ(calls, 0) << "replies wait for the frame";
    runtime->frame(1.0 / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(body, "pong");
    EXPECT_EQ(where, std::this_thread::get_id());

    runtime.reset();
    server.stop();
    serving.join();
}

}  // namespace
}  // namespace engine::test
