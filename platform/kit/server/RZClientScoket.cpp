/*
 * Wraps one IPv4 TCP descriptor whose connect is started by ccConnect and completed by a later
 * poll. connected_ records that completion and gates the readable and writable flags; close resets
 * both members, so the object can be used again.
 */
#include "kit/server/RZClientScoket.h"

#include "engine/services/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

bool RZClientScoket::ccInit()
{
    engine::log("RZClientScoket::ccInit");
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    int flags = fcntl(fd_, F_GETFL, 0);
    int one = 1;
    if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0 ||
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0) {
        close();
        return false;
    }
    return true;
}

bool RZClientScoket::ccConnect(const std::string& host, uint16_t port)
{
    engine::log("RZClientScoket::ccConnect %s", host.c_str());
    if (fd_ < 0 && !ccInit()) return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    // No service name is passed, so the port is filled in below. Only the first address returned
    // is tried.
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || res == nullptr) return false;
    sockaddr_in addr{};
    std::memcpy(&addr, res->ai_addr, sizeof addr);
    freeaddrinfo(res);
    addr.sin_port = htons(port);
    int rc = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (rc == 0) {
        connected_ = true;
        return true;
    }
    // EINPROGRESS is the normal result on a non-blocking socket; poll then finds out how the
    // connect ended.
    return errno == EINPROGRESS;
}

void RZClientScoket::setKeepAlive()
{
    // TCP keep-alive notices a peer that vanished without closing; the heartbeat is faster, this is
    // the floor under it.
    int one = 1;
    if (fd_ >= 0) setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
}

RZClientScoket::PollResult RZClientScoket::poll()
{
    PollResult r;
    if (fd_ < 0) {
        r.error = true;
        return r;
    }
    pollfd p{fd_, static_cast<short>(POLLIN | POLLOUT), 0};
    // A zero timeout makes this return at once. An interrupted call reports no flags and no error,
    // so the caller can simply poll again.
    if (::poll(&p, 1, 0) < 0) {
        r.error = errno != EINTR;
        return r;
    }
    if (!connected_ && (p.revents & (POLLOUT | POLLERR | POLLHUP))) {
        int err = 0;
        socklen_t len = sizeof err;
        // A socket also turns writable when its connect fails, so SO_ERROR has to be read before
        // the connect counts as done.
        getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) {
            r.error = true;
            return r;
        }
        connected_ = true;
    }
    r.connected = connected_;
    r.readable = connected_ && (p.revents & POLLIN);
    r.writable = connected_ && (p.revents & POLLOUT);
    r.error = (p.revents & POLLERR) != 0;
    return r;
}

long RZClientScoket::send(const void* data, std::size_t size)
{
    if (fd_ < 0) return -1;
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE. The
    // count can be less than size, leaving the rest for the caller to send.
    ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
    if (n >= 0) return n;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

long RZClientScoket::recv(void* buffer, std::size_t size)
{
    if (fd_ < 0) return -1;
    ssize_t n = ::recv(fd_, buffer, size, 0);
    if (n > 0) return n;
    // Zero from recv means the peer closed, so it maps to -1 and stays distinct from "would
    // block". A size of 0 would give the same result, so pass a non-empty buffer.
    if (n == 0) return -1;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

void RZClientScoket::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    connected_ = false;
}
