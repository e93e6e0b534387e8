/*
 * Tests PacketServer over loopback with a small echo service whose reversed bodies prove that a
 * packet went through the service and back. Ordinary traffic uses kit::TcpLink, which the test
 * must poll; raw sockets serve where a test needs malformed bytes or control over when a
 * connection is made. Each test listens on port 0 and uses the port it gets back. The service's
 * counters are read only after the server has stopped.
 */
#include "servers/core/PacketServer.h"
#include "kit/net/TcpLink.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace standin;

namespace {

// Answers every packet with the same main and sub and the body reversed; sub 99 closes the link.
struct EchoService : Service {
    // Plain integers, changed in the server's callbacks; tests compare them after stop().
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

// Only records what the link reports. Tests declare it before its link, so it outlives the link
// that points to it.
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
    return testsupport::waitUntil(pred, [&] {
        link.poll(0);
        usleep(1000);
    });
}

// Connects to loopback and hands the descriptor to the caller to close. The connect result is
// dropped because a non-blocking connect normally reports that it is still in progress; the caller
// learns the outcome from POLLOUT and SO_ERROR.
int rawSocket(uint16_t port, bool blocking)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | (blocking ? 0 : SOCK_NONBLOCK), 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0) (void)::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    return fd;
}

std::size_t openDescriptors()
{
    std::size_t n = 0;
    // Each entry adds one, including the descriptor the iterator itself holds on the directory, so
    // the count is slightly high.
    for (auto& e : std::filesystem::directory_iterator("/proc/self/fd")) n += !e.path().empty();
    return n;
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
    // Both requests are sent before either reply is awaited, so this also checks that replies keep
    // the order of the requests.
    ASSERT_TRUE(pollUntil(link, [&] { return c.got.size() == 2; }));
    EXPECT_EQ(c.got[0], "cba");
    EXPECT_EQ(c.got[1], "yx");

    link.send(1, 99, nullptr, 0);
    ASSERT_TRUE(pollUntil(link, [&] { return !c.errors.empty(); }));
    EXPECT_EQ(c.errors[0], kit::kLinkPeerClosed);
    server.stop();
    EXPECT_EQ(echo->opened, 1);
    // The link was closed on request before the stop, and the service must hear of that once, not
    // again when the server stops.
    EXPECT_EQ(echo->closed, 1);
}

TEST(PacketServer, GarbageFromAPeerClosesOnlyThatLink)
{
    auto echo = std::make_shared<EchoService>();
    PacketServer server;
    uint16_t port = server.listen("echo", "127.0.0.1", 0, echo);
    server.start();

    // Connected before the bad peer and used after it, to show that the server and its other links
    // go on.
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
    // Without a limit, recv would block forever if the server kept the link. On a timeout it
    // returns -1, while 0 means that the peer closed in order.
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

// With no descriptor left, accept fails for as long as the connection waits: the loop must stop
// asking (and say so) instead of spinning, then take the connection once descriptors come free.
TEST(PacketServer, OutOfDescriptorsPausesAcceptingThenServesTheWaitingPeer)
{
    auto echo = std::make_shared<EchoService>();
    PacketServer server;
    uint16_t port = server.listen("echo", "127.0.0.1", 0, echo);
    server.start();

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit tight = old;
    // The limit holds for the whole process, so the server's accept in this same process runs
    // short too. Lowering it to 64 above the present count keeps the filler small.
    tight.rlim_cur = openDescriptors() + 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    // Created before the filler takes the remaining descriptors, since it could not be opened
    // afterwards.
    int peer = ::socket(AF_INET, SOCK_STREAM, 0);
    std::vector<int> filler;
    // Opens until open() fails, which is the point where no descriptor is left for accept.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);  // queued by the kernel

    const bool paused = testsupport::waitUntil([&] { return server.acceptPauses() >= 2; });  // a retry failed too
    // Descriptors and limit are given back before the assertion, so a failure here does not leave
    // later tests short of them.
    for (int fd : filler) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &old);
    ASSERT_TRUE(paused);

    std::vector<uint8_t> hello;
    // The peer is a raw socket, so the test has to frame the packet itself.
    ASSERT_TRUE(kit::encodePacket(hello, 1, 7, "hi", 2));
    ASSERT_EQ(::send(peer, hello.data(), hello.size(), 0), ssize_t(hello.size()));
    pollfd p{peer, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, int(testsupport::kDeadline.count())), 1) << "the waiting peer is served";
    uint8_t back[16];
    // The echo reverses the body and keeps its length, so the reply is as long as the request.
    EXPECT_EQ(::recv(peer, back, sizeof back, 0), ssize_t(hello.size()));
    ::close(peer);
    server.stop();
    // The failed attempts to accept must not have counted as opened links.
    EXPECT_EQ(echo->opened, 1);
}

// Connections a busy loop has not accepted yet wait in the kernel's queue: as many as the system
// allows, not 64.
TEST(PacketServer, ListensWithTheSystemsBacklog)
{
    constexpr int kPeers = 200;
    std::ifstream somaxconn("/proc/sys/net/core/somaxconn");
    int system = 0;
    somaxconn >> system;
    // With a system limit below 200 the queue could not hold all peers, whatever the server asked
    // for, so the test would prove nothing.
    if (system < kPeers) GTEST_SKIP() << "net.core.somaxconn is " << system;

    auto echo = std::make_shared<EchoService>();
    PacketServer server;
    uint16_t port = server.listen("echo", "127.0.0.1", 0, echo);  // the loop is not started: nothing accepts
    std::vector<pollfd> peers;
    // Non-blocking, so a connection that finds the queue full does not hold up the ones after it.
    for (int i = 0; i < kPeers; ++i) peers.push_back({rawSocket(port, false), POLLOUT, 0});
    std::size_t connected = 0;
    testsupport::waitUntil([&] {
        // Counted anew each round, because poll rewrites revents for every peer.
        connected = 0;
        ::poll(peers.data(), peers.size(), 10);
        for (auto& p : peers) {
            // Starts as a failure, so a peer that is not yet writable is not counted. A failed
            // connect can also report POLLOUT, so only an SO_ERROR of 0 counts as connected.
            int err = -1;
            socklen_t len = sizeof err;
            if (p.revents & POLLOUT) getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &err, &len);
            connected += err == 0;
        }
        return connected == peers.size();
    }, std::chrono::seconds(3));
    // Compares the counts instead of the wait's result, so a failure shows how many peers got
    // through.
    EXPECT_EQ(connected, peers.size());
    for (auto& p : peers) ::close(p.fd);
}
