#include "servers/core/PacketServer.h"
#include "kit/net/TcpLink.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace standin;

namespace {

// Answers every packet with the same main and sub and the body reversed; sub 99 closes the link.
struct EchoService : Service {
    int opened = 0, closed = 0;
    void onOpen(Link&) override { ++opened; }
    void onClose(Link&) override { ++closed; }
    void onPacket(Link& link, const kit::PacketView& p) override
    {
        if (p.sub == 99) {
            link.closeAfterWrite();
            return;
        }
        std::string body(reinterpret_cast<const char*>(p.body), p.size);
        std::string back(body.rbegin(), body.rend());
        link.send(p.main, p.sub, back.data(), back.size());
    }
};

struct Client : kit::TcpLinkSink {
    std::vector<std::string> got;
    std::vector<int> errors;
    bool up = false;
    void onLinkConnected() override { up = true; }
    void onLinkPacket(const kit::PacketView& v) override { got.emplace_back(reinterpret_cast<const char*>(v.body), v.size); }
    void onLinkError(int code, const std::string&) override { errors.push_back(code); }
};

template <typename P>
bool pollUntil(kit::TcpLink& link, P pred)
{
    for (int i = 0; i < 3000 && !pred(); ++i) {
        link.poll(0);
        usleep(1000);
    }
    return pred();
}

}  // namespace

TEST(PacketServer, AnswersOverLoopbackAndClosesWhenAsked)
{
    auto echo = std::make_shared<EchoService>();
    PacketServer server;
    uint16_t port = server.listen("echo", "127.0.0.1", 0, echo);
    ASSERT_NE(port, 0);
    server.start();

    Client c;
    kit::TcpLink link(&c);
    ASSERT_TRUE(link.connect("127.0.0.1", port, 0));
    ASSERT_TRUE(pollUntil(link, [&] { return c.up; }));
    link.send(1, 1, "abc", 3);
    link.send(1, 2, "xy", 2);
    ASSERT_TRUE(pollUntil(link, [&] { return c.got.size() == 2; }));
    EXPECT_EQ(c.got[0], "cba");
    EXPECT_EQ(c.got[1], "yx");

    link.send(1, 99, nullptr, 0);
    ASSERT_TRUE(pollUntil(link, [&] { return !c.errors.empty(); }));
    EXPECT_EQ(c.errors[0], kit::kLinkPeerClosed);
    server.stop();
    EXPECT_EQ(echo->opened, 1);
    EXPECT_EQ(echo->closed, 1);
}

TEST(PacketServer, GarbageFromAPeerClosesOnlyThatLink)
{
    auto echo = std::make_shared<EchoService>();
    PacketServer server;
    uint16_t port = server.listen("echo", "127.0.0.1", 0, echo);
    server.start();

    Client good;
    kit::TcpLink a(&good);
    ASSERT_TRUE(a.connect("127.0.0.1", port, 0));
    ASSERT_TRUE(pollUntil(a, [&] { return good.up; }));

    // A raw peer sends a header of an unknown version; the server must close it without waiting.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const uint8_t junk[] = {0x09, 0x00, 0x10, 0x00, 1, 0, 1, 0};
    ASSERT_EQ(::send(fd, junk, sizeof junk, 0), ssize_t(sizeof junk));
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char c;
    EXPECT_EQ(::recv(fd, &c, 1, 0), 0) << "the server should close the link";
    ::close(fd);

    a.send(5, 5, "ok", 2);
    ASSERT_TRUE(pollUntil(a, [&] { return good.got.size() == 1; }));
    EXPECT_EQ(good.got[0], "ko");
    server.stop();
}
