/*
 * Drives a TcpLink against a real loopback socket from a single test thread. LoopbackPeer plays
 * the remote side with blocking calls, Recorder keeps what the link reports to its sink, and
 * pollUntil() gives the link turns until the awaited report is in. Tests that exchange data call
 * connect(), then accept(), then wait for the connected report, since accept() sets the descriptor
 * that write(), read() and hangUp() use.
 */
#include "kit/net/TcpLink.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace kit;

namespace {

// A listening socket on 127.0.0.1 with an ephemeral port; accepts one peer, blocking.
class LoopbackPeer {
public:
    // Port 0, left by the zeroed address, lets the system pick a free port, which getsockname()
    // reads back. After listen() the system completes incoming connections itself, so a link may
    // connect before accept() is called.
    LoopbackPeer()
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 4);
        socklen_t len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~LoopbackPeer()
    {
        if (peer_ >= 0) ::close(peer_);
        ::close(listen_);
    }
    uint16_t port() const { return port_; }
    void accept() { peer_ = ::accept(listen_, nullptr, nullptr); }
    void write(const std::vector<uint8_t>& b) { ASSERT_EQ(::send(peer_, b.data(), b.size(), 0), ssize_t(b.size())); }
    // TCP may hand over fewer bytes than asked, so this loops until n are in, blocking while none
    // come. On hang-up or error the result is shortened to what arrived, so a comparison shows the
    // gap.
    std::vector<uint8_t> read(std::size_t n)
    {
        std::vector<uint8_t> b(n);
        std::size_t got = 0;
        while (got < n) {
            ssize_t r = ::recv(peer_, b.data() + got, n - got, 0);
            if (r <= 0) break;
            got += std::size_t(r);
        }
        b.resize(got);
        return b;
    }
    void hangUp()
    {
        ::close(peer_);
        // Keeps the destructor from closing the same descriptor again, when its number may already
        // belong to another socket.
        peer_ = -1;
    }

private:
    int listen_ = -1;
    int peer_ = -1;
    uint16_t port_ = 0;
};

struct Recorder : TcpLinkSink {
    int connected = 0;
    std::vector<std::pair<uint16_t, std::string>> packets;
    std::vector<int> errors;
    // When set, this link is closed from within its own packet callback.
    TcpLink* closeOnPacket = nullptr;

    void onLinkConnected() override { ++connected; }
    void onLinkPacket(const PacketView& v) override
    {
        packets.emplace_back(v.sub, std::string(reinterpret_cast<const char*>(v.body), v.size));
        if (closeOnPacket) closeOnPacket->close();
    }
    void onLinkError(int code, const std::string&) override { errors.push_back(code); }
};

// Polls until pred holds or the deadline passes.
template <typename P>
bool pollUntil(TcpLink& link, P pred)
{
    return testsupport::waitUntil(pred, [&] {
        link.poll(0);
        usleep(1000);
    });
}

std::vector<uint8_t> packet(uint16_t main, uint16_t sub, const std::string& body)
{
    std::vector<uint8_t> out;
    encodePacket(out, main, sub, body.data(), body.size());
    return out;
}

}  // namespace

TEST(TcpLink, NameThatDoesNotResolveIsRefusedAtOnce)
{
    Recorder r;
    TcpLink link(&r);
    // The .invalid top-level name is reserved and does not resolve, so connect() itself returns
    // false and the sink hears nothing.
    EXPECT_FALSE(link.connect("no-such-host.invalid", 8200, 0));
    EXPECT_FALSE(link.connect("", 8200, 0));
    EXPECT_EQ(link.state(), TcpLink::State::Idle);
    EXPECT_TRUE(r.errors.empty());
}

TEST(TcpLink, ClosedPortArrivesAsASocketError)
{
    uint16_t port;
    {
        // Destroyed at the end of this block, which leaves a port number that was just in use and
        // has no listener.
        LoopbackPeer gone;
        port = gone.port();
    }
    Recorder r;
    TcpLink link(&r);
    // Here true only means the attempt has begun; the refusal comes later through the sink.
    ASSERT_TRUE(link.connect("127.0.0.1", port, 0));
    EXPECT_TRUE(pollUntil(link, [&] { return !r.errors.empty(); }));
    EXPECT_EQ(r.errors, std::vector<int>{kLinkConnectFailed});
    EXPECT_EQ(link.state(), TcpLink::State::Closed);
}

TEST(TcpLink, PacketsGoBothWaysAndBadBytesCloseTheLink)
{
    LoopbackPeer peer;
    Recorder r;
    TcpLink link(&r);
    ASSERT_TRUE(link.connect("127.0.0.1", peer.port(), 0));
    peer.accept();
    ASSERT_TRUE(pollUntil(link, [&] { return r.connected == 1; }));

    ASSERT_TRUE(link.send(100, 2, nullptr, 0));
    // The link gets its turn before the peer's read, which blocks this same thread.
    link.poll(0);
    EXPECT_EQ(peer.read(8), packet(100, 2, ""));

    peer.write(packet(200, 7, "abc"));
    peer.write(packet(200, 8, ""));
    ASSERT_TRUE(pollUntil(link, [&] { return r.packets.size() == 2; }));
    EXPECT_EQ(r.packets[0], (std::pair<uint16_t, std::string>{7, "abc"}));

    // A bare header whose size of 8 is in order but whose version is 7, where the codec takes 1.
    peer.write({0x07, 0, 8, 0, 0, 0, 0, 0});
    ASSERT_TRUE(pollUntil(link, [&] { return !r.errors.empty(); }));
    EXPECT_EQ(r.errors, std::vector<int>{kLinkBadPacket});
    EXPECT_FALSE(link.send(1, 1, nullptr, 0));
}

TEST(TcpLink, CloseFromInsideAPacketStopsDelivery)
{
    LoopbackPeer peer;
    Recorder r;
    TcpLink link(&r);
    r.closeOnPacket = &link;
    ASSERT_TRUE(link.connect("127.0.0.1", peer.port(), 0));
    peer.accept();
    ASSERT_TRUE(pollUntil(link, [&] { return r.connected == 1; }));
    // Both packets go out in one send, so the second can already be with the link when the first
    // one closes it.
    auto two = packet(200, 1, "a");
    auto second = packet(200, 2, "b");
    two.insert(two.end(), second.begin(), second.end());
    peer.write(two);
    ASSERT_TRUE(pollUntil(link, [&] { return !r.packets.empty(); }));
    // Further turns give a leftover second packet its chance to show up. Closing from our own side
    // reports no error either.
    for (int i = 0; i < 5; ++i) link.poll(0);
    EXPECT_EQ(r.packets.size(), 1u);
    EXPECT_TRUE(r.errors.empty());
}

TEST(TcpLink, PeerHangUpIsReported)
{
    LoopbackPeer peer;
    Recorder r;
    TcpLink link(&r);
    ASSERT_TRUE(link.connect("127.0.0.1", peer.port(), 0));
    peer.accept();
    ASSERT_TRUE(pollUntil(link, [&] { return r.connected == 1; }));
    // Closes only the accepted connection; the listening socket stays open until the peer is
    // destroyed.
    peer.hangUp();
    ASSERT_TRUE(pollUntil(link, [&] { return !r.errors.empty(); }));
    EXPECT_EQ(r.errors, std::vector<int>{kLinkPeerClosed});
}
