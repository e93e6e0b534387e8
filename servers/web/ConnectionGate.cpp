#include "servers/web/ConnectionGate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace standin {

namespace {

constexpr std::size_t kBuffer = 64 * 1024;  // per direction; reading stops while it is full

void nonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads what there is into `into` (up to the buffer); false once the peer is done or broken.
bool pull(int fd, std::vector<uint8_t>& into)
{
    uint8_t buf[16 * 1024];
    // The size is tested before each read, so the buffer can pass the mark by a little less than
    // one read: 65535 bytes held plus 16384 read makes 81919 at most.
    while (into.size() < kBuffer) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0) {
            into.insert(into.end(), buf, buf + n);
            continue;
        }
        // Nothing to read for now is no end of the link; the next poll round tries again. A recv
        // of 0 is the peer's orderly end and falls through to false.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
        return false;
    }
    return true;
}

// Writes what it can of `from`; false when the link broke.
bool push(int fd, std::vector<uint8_t>& from)
{
    std::size_t done = 0;
    while (done < from.size()) {
        // MSG_NOSIGNAL makes a link closed by the peer an error code here; without it SIGPIPE
        // would by default end the whole process.
        const ssize_t n = ::send(fd, from.data() + done, from.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
        return false;
    }
    // What the socket did not take stays at the front in order, and run() asks for POLLOUT while
    // it is there.
    from.erase(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(done));
    return true;
}

}  // namespace

ConnectionGate::ConnectionGate(std::string host, uint16_t port, uint16_t backendPort)
    : host_(std::move(host)), port_(port), backendPort_(backendPort)
{
}

ConnectionGate::~ConnectionGate() { stop(); }

uint16_t ConnectionGate::start()
{
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_ < 0) return 0;
    // SO_REUSEADDR lets a restarted program bind its port while old connections still linger in
    // TIME_WAIT.
    int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port_);
    if (::inet_pton(AF_INET, host_.c_str(), &a.sin_addr) != 1 ||
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 1024) != 0) {
        ::close(listen_);
        listen_ = -1;
        return 0;
    }
    // Reads back the port the system chose, which matters when port_ was 0.
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // accept() loops until there is no one left to take; on a blocking socket that loop would hang
    // the thread.
    nonBlocking(listen_);
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return port_;
}

void ConnectionGate::stop()
{
    // The thread notices the flag after at most one poll timeout of 50 ms plus the round in hand.
    // Only after the join may pairs_ be touched from here.
    running_ = false;
    if (thread_.joinable()) thread_.join();
    for (auto& p : pairs_) close(p);
    pairs_.clear();
    if (listen_ >= 0) ::close(listen_);
    listen_ = -1;
}

// Sets both descriptors to -1, so a second call does nothing and the address is counted down only
// once. run() finds the links to remove by client being -1.
void ConnectionGate::close(Pair& p)
{
    if (p.client >= 0) ::close(p.client);
    if (p.backend >= 0) ::close(p.backend);
    if (p.client >= 0 && --perAddress_[p.address] <= 0) perAddress_.erase(p.address);
    p.client = p.backend = -1;
}

void ConnectionGate::accept()
{
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const int fd = ::accept4(listen_, reinterpret_cast<sockaddr*>(&from), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        const std::string address = text;
        // With 32 links open from an address the 33rd is closed at once; the loop then goes on to
        // the next caller.
        if (perAddress_[address] >= kPerAddress) {
            ::close(fd);  // one address must not take every worker
            continue;
        }
        // Never waits for the service: the bytes stay queued until its side of the link is up.
        const int backend = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(backendPort_);
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        if (backend < 0 || (::connect(backend, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
            std::fprintf(stderr, "standin web: cannot reach the service behind the gate\n");
            if (backend >= 0) ::close(backend);
            ::close(fd);
            continue;
        }
        // Without TCP_NODELAY small pieces passed on could be held back while earlier ones wait
        // for their acknowledgement.
        int one = 1;
        ::setsockopt(backend, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Counted only when both sides exist, to match the single count down in close().
        ++perAddress_[address];
        Pair p;
        p.client = fd;
        p.backend = backend;
        p.address = address;
        pairs_.push_back(std::move(p));
    }
}

// Moves bytes both ways for one link; false tells run() to close it. An end on one side does not
// cut the other: bytes already buffered are still delivered first.
bool ConnectionGate::relay(Pair& p, short clientEvents, short backendEvents)
{
    // Hang-ups and errors are read too, because recv is what tells a last batch of data from the
    // end of the link.
    if (!p.clientDone && (clientEvents & (POLLIN | POLLHUP | POLLERR)) && !pull(p.client, p.toBackend))
        p.clientDone = true;
    if (!p.backendDone && (backendEvents & (POLLIN | POLLHUP | POLLERR)) && !pull(p.backend, p.toClient))
        p.backendDone = true;
    if (!push(p.backend, p.toBackend) || !push(p.client, p.toClient)) return false;
    // The client finished its requests: the service sees the end once it has them all.
    if (p.clientDone && p.toBackend.empty()) ::shutdown(p.backend, SHUT_WR);
    // The service closed: the link ends once the client has every byte.
    return !(p.backendDone && p.toClient.empty());
}

void ConnectionGate::run()
{
    std::vector<pollfd> fds;
    while (running_) {
        // Slot 0 is the listener and link i has slots 1 + 2i and 2 + 2i, so link 3 uses 7 and 8.
        fds.assign(1, pollfd{listen_, POLLIN, 0});
        for (auto& p : pairs_) {
            // POLLOUT is asked for only with bytes waiting; an idle socket is nearly always
            // writable and would make poll return at once each time.
            fds.push_back({p.client, short((p.clientDone ? 0 : POLLIN) | (p.toClient.empty() ? 0 : POLLOUT)), 0});
            fds.push_back({p.backend, short((p.backendDone ? 0 : POLLIN) | (p.toBackend.empty() ? 0 : POLLOUT)), 0});
        }
        if (::poll(fds.data(), fds.size(), 50) < 0 && errno != EINTR) break;
        // The links must keep their places while matched against fds, so closed ones are erased
        // only after the loop, and new ones are accepted last and polled from the next round.
        const std::size_t known = pairs_.size();
        for (std::size_t i = 0; i < known; ++i)
            if (!relay(pairs_[i], fds[1 + 2 * i].revents, fds[2 + 2 * i].revents)) close(pairs_[i]);
        std::erase_if(pairs_, [](const Pair& p) { return p.client < 0; });
        if (fds[0].revents & POLLIN) accept();
    }
}

}  // namespace standin
