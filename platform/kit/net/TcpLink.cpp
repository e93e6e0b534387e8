/*
 * Runs one outgoing TCP connection in steps: connect() starts the handshake, and later poll()
 * calls complete it, then read, then write. send() only adds encoded packets to out_, and flush()
 * passes them to the kernel during a poll. Received bytes go through reader_, whose callback hands
 * packets to the sink. Once connect() has returned true, errors go through fail(), which closes
 * the link before reporting. Since a sink callback may close or reopen the link, the polling code
 * remembers generation_ and stops when it has changed.
 */
#include "kit/net/TcpLink.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kit {

namespace {
constexpr std::size_t kReadChunk = 64 * 1024;
// Once this much is waiting to go out the peer is not reading: give up instead of growing for ever.
constexpr std::size_t kMaxQueued = 4 * 1024 * 1024;
}  // namespace

TcpLink::TcpLink(TcpLinkSink* sink, PacketCipher* cipher) : sink_(sink), cipher_(cipher), reader_(cipher) {}

TcpLink::~TcpLink() { close(); }

bool TcpLink::connect(const std::string& host, uint16_t port, double now)
{
    if (state_ == State::Connecting || state_ == State::Connected) return false;
    // Even with no socket open this bumps generation_, so a reconnect made inside a callback also
    // stops the poll that made the callback from carrying on with the new socket.
    close();
    lastError_.clear();

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || res == nullptr) {
        lastError_ = "cannot resolve " + host;
        return false;
    }
    sockaddr_in addr{};
    // The AF_INET hint makes this a sockaddr_in. It is copied out because freeaddrinfo() releases
    // the list; only the first address is tried.
    std::memcpy(&addr, res->ai_addr, sizeof addr);
    freeaddrinfo(res);
    addr.sin_port = htons(port);

    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        lastError_ = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);

    int rc = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // EINPROGRESS is the normal answer of a non-blocking connect. An immediate success also goes
    // through Connecting, so onLinkConnected is raised from poll() and not from inside connect().
    if (rc != 0 && errno != EINPROGRESS) {
        lastError_ = std::string("connect: ") + std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    reader_.reset();
    out_.clear();
    outAt_ = 0;
    state_ = State::Connecting;
    connectStarted_ = now;
    return true;
}

bool TcpLink::send(uint16_t main, uint16_t sub, const void* body, std::size_t size)
{
    if (state_ != State::Connected) return false;
    if (!encodePacket(out_, main, sub, body, size, cipher_)) return false;
    return true;
}

// May be called repeatedly and in any state. Packets still queued are dropped, and a link that was
// never opened stays Idle.
void TcpLink::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (state_ != State::Idle) state_ = State::Closed;
    out_.clear();
    outAt_ = 0;
    ++generation_;
}

void TcpLink::fail(int code, const std::string& why)
{
    lastError_ = why;
    // Closing first lets the sink call connect() from onLinkError. Callers return right after
    // fail(), because the members may by then belong to a new connection.
    close();
    sink_->onLinkError(code, why);
}

void TcpLink::poll(double now)
{
    // A handshake that completes here falls through to reading and writing, so a packet the sink
    // sends from onLinkConnected can leave in the same poll.
    if (state_ == State::Connecting) pollConnecting(now);
    if (state_ != State::Connected) return;
    unsigned gen = generation_;
    readAll();
    if (gen != generation_ || state_ != State::Connected) return;
    flush();
}

void TcpLink::pollConnecting(double now)
{
    pollfd p{fd_, POLLOUT, 0};
    int rc = ::poll(&p, 1, 0);
    if (rc == 0) {
        // With a start at 5.0 the attempt is still pending at 15.0 and fails at the first poll
        // after that.
        if (now - connectStarted_ > kConnectTimeout) fail(kLinkConnectFailed, "connect timed out");
        return;
    }
    // A socket also becomes ready when its connect failed, so SO_ERROR decides the outcome. If err
    // stays 0 because a call itself failed, errno supplies the text.
    int err = 0;
    socklen_t len = sizeof err;
    if (rc < 0 || getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
        fail(kLinkConnectFailed, std::string("connect: ") + std::strerror(err ? err : errno));
        return;
    }
    state_ = State::Connected;
    unsigned gen = generation_;
    sink_->onLinkConnected();
    if (gen != generation_) return;
}

void TcpLink::readAll()
{
    if (in_.size() < kReadChunk) in_.resize(kReadChunk);
    unsigned gen = generation_;
    // Reads until the kernel has nothing left, an error occurs or a callback closes the link.
    for (;;) {
        ssize_t n = ::recv(fd_, in_.data(), in_.size(), 0);
        if (n == 0) {
            fail(kLinkPeerClosed, "peer closed the link");
            return;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            fail(kLinkIoError, std::string("recv: ") + std::strerror(errno));
            return;
        }
        PacketError err = reader_.feed(in_.data(), static_cast<std::size_t>(n), [&](const PacketView& v) {
            // One chunk can hold several packets; those after the one whose callback closed the
            // link are not delivered.
            if (gen == generation_) sink_->onLinkPacket(v);
        });
        // Tested before err, so that a decoding error from the old connection cannot close a new
        // one or be reported for it.
        if (gen != generation_) return;  // a callback closed the link
        if (err != PacketError::None) {
            fail(kLinkBadPacket, packetErrorText(err));
            return;
        }
    }
}

void TcpLink::flush()
{
    // outAt_ counts the bytes of out_ already sent. If 60 of 100 bytes are accepted, the next poll
    // resumes at offset 60. MSG_NOSIGNAL turns a write to a broken connection into an error return
    // instead of a SIGPIPE.
    while (outAt_ < out_.size()) {
        ssize_t n = ::send(fd_, out_.data() + outAt_, out_.size() - outAt_, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            fail(kLinkIoError, std::string("send: ") + std::strerror(errno));
            return;
        }
        outAt_ += static_cast<std::size_t>(n);
    }
    if (outAt_ == out_.size()) {
        out_.clear();
        outAt_ = 0;
    } else if (out_.size() - outAt_ > kMaxQueued) {
        fail(kLinkIoError, "peer is not reading");
    }
}

}  // namespace kit
