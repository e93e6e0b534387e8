/*
 * Accepts TCP links on one epoll thread, hands their packets to a Service and writes out what
 * handlers queue. A loop turn serves ready sockets, then posted functions, the tick, silence and
 * accept deadlines, and last flushPending(), so output queued during the turn goes out before the
 * next wait. Link's methods leave the socket alone: they change the link's buffer or flags and
 * list its id in pending_ for flushPending() to write or drop. Listeners must be added before
 * start(), because listeners_ has no lock. Other threads enter through post(), runSync() and
 * offload().
 */
#include "servers/core/PacketServer.h"

#include "servers/core/Log.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace standin {

namespace {
// Limit in bytes on a link's unsent output. send() tests it before adding a packet, so the queue
// can pass it by one packet.
constexpr std::size_t kMaxQueued = 8 * 1024 * 1024;
// Also the longest epoll_wait, see waitMillis().
constexpr double kTickSeconds = 0.05;
// Out of descriptors: accepting waits this long at first, doubling up to the most.
constexpr double kFirstBackoff = 0.05, kMostBackoff = 1.0;
// Event tags: the wake-up descriptor, a listener (by index), else a link id.
constexpr uint64_t kWakeTag = 0, kListenerTag = uint64_t(1) << 62;

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }
}  // namespace

const std::string& Link::service() const
{
    static const std::string none;
    return server_ ? server_->listeners_[listener_].name : none;
}

void Link::touch()
{
    if (server_) server_->markPending(*this);
}

bool Link::send(uint16_t main, uint16_t sub, const void* body, std::size_t size)
{
    // False means that nothing was queued: no socket, a link already closing, or a peer that reads
    // too slowly.
    if (fd_ < 0 || closing_ || out_.size() - outAt_ > kMaxQueued) return false;
    if (!kit::encodePacket(out_, main, sub, body, size)) return false;
    touch();
    return true;
}

bool Link::sendRaw(const std::vector<uint8_t>& bytes)
{
    if (fd_ < 0 || closing_) return false;
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    touch();
    return true;
}

void Link::closeAfterWrite()
{
    // From here send() refuses more, so queue the last packet before calling this. If the socket
    // can't take it all at once, the link stays until later EPOLLOUT events have drained it.
    closing_ = true;
    touch();
}

void Link::closeNow()
{
    // Only marks the link and discards its unsent bytes. The Link must outlive this call, since
    // the handler and readLink() further up the stack still use it; flushPending() drops it later
    // in the turn.
    closing_ = true;
    out_.clear();
    outAt_ = 0;
    touch();
}

PacketServer::PacketServer()
{
    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    // Non-blocking, so that the read loop which empties it in loop() ends instead of hanging.
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epollFd_ >= 0 && wakeFd_ >= 0) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = kWakeTag;
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &ev);
    }
}

PacketServer::~PacketServer()
{
    // The loop thread must be gone before the descriptors it uses are closed.
    stop();
    for (auto& l : listeners_)
        if (l.fd >= 0) ::close(l.fd);
    for (auto& [id, link] : links_)
        if (link->fd_ >= 0) ::close(link->fd_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
    if (epollFd_ >= 0) ::close(epollFd_);
}

double PacketServer::now() const
{
    using namespace std::chrono;
    // A monotonic clock: setting the system time doesn't shift ticks, silence deadlines or accept
    // pauses.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

uint16_t PacketServer::listen(const std::string& name, const std::string& host, uint16_t port,
                              std::shared_ptr<Service> service)
{
    addrinfo hints{};
    // IPv4 only, and the first address found is used.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) {
        std::fprintf(stderr, "standin: cannot resolve %s for %s\n", host.c_str(), name.c_str());
        return 0;
    }
    sockaddr_in addr{};
    std::memcpy(&addr, res->ai_addr, sizeof addr);
    freeaddrinfo(res);
    addr.sin_port = htons(port);

    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    // Lets a restarted server bind its port while old connections are still in TIME_WAIT.
    if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // SOMAXCONN: the kernel caps it at net.core.somaxconn, the system's own choice.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        std::fprintf(stderr, "standin: %s cannot listen on %s:%u: %s\n", name.c_str(), host.c_str(), port,
                     std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return 0;
    }
    // acceptAll() accepts until EAGAIN, which a blocking socket would never report.
    setNonBlocking(fd);
    socklen_t len = sizeof addr;
    // With port 0 the kernel has chosen the port, so the real one is read back for the caller.
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    Listener l;
    l.fd = fd;
    l.name = name;
    l.service = std::move(service);
    listeners_.push_back(std::move(l));
    epoll_event ev{};
    ev.events = EPOLLIN;
    // The tag holds the index just pushed: the second listener gets 2^62 + 1. Link ids count up
    // from 1, so they meet neither this bit nor kWakeTag.
    ev.data.u64 = kListenerTag | (listeners_.size() - 1);
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev);
    return ntohs(addr.sin_port);
}

void PacketServer::start()
{
    if (running_.exchange(true)) return;
    thread_ = std::thread([this] { loop(); });
}

void PacketServer::stop()
{
    // The exchange lets one caller do the join. Don't call this on the loop thread, which can't
    // join itself.
    if (running_.exchange(false)) {
        uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    stopWorkers();
}

void PacketServer::post(std::function<void()> fn)
{
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        posted_.push_back(std::move(fn));
    }
    // Ends epoll_wait at once. An eventfd adds up its writes, so several posts may cost a single
    // wake-up.
    uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
}

void PacketServer::runSync(std::function<void()> fn)
{
    // On the loop thread, waiting for a posted function would block the very thread that has to
    // run it.
    if (!running_ || std::this_thread::get_id() == loopThread_) {
        fn();
        return;
    }
    // Shared because std::function needs a copyable callable and a promise can only be moved.
    auto done = std::make_shared<std::promise<void>>();
    auto f = done->get_future();
    post([fn = std::move(fn), done] {
        fn();
        done->set_value();
    });
    f.wait();
}

void PacketServer::offload(std::function<std::function<void()>()> job)
{
    std::lock_guard<std::mutex> lock(workMutex_);
    if (workersStopping_) return;
    if (workers_.empty()) {
        // One to four workers: 8 reported cores give 5 - 1 = 4, and 0 (unknown) gives 2 - 1 = 1.
        unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;
        for (unsigned i = 0; i < n; ++i)
            workers_.emplace_back([this] {
                for (;;) {
                    std::function<std::function<void()>()> next;
                    {
                        std::unique_lock<std::mutex> lock(workMutex_);
                        workReady_.wait(lock, [this] { return workersStopping_ || !work_.empty(); });
                        if (workersStopping_) return;
                        next = std::move(work_.front());
                        work_.pop_front();
                    }
                    // Runs without workMutex_, so jobs can overlap and must not touch loop state.
                    // An empty result posts nothing.
                    if (auto back = next()) post(std::move(back));
                }
            });
    }
    work_.push_back(std::move(job));
    workReady_.notify_one();
}

void PacketServer::stopWorkers()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(workMutex_);
        workersStopping_ = true;
        work_.clear();
        // Taken out under the lock but joined without it: a waking worker needs workMutex_ to see
        // the flag. A job already running is waited for.
        workers.swap(workers_);
    }
    workReady_.notify_all();
    for (auto& t : workers) t.join();
    std::lock_guard<std::mutex> lock(workMutex_);
    workersStopping_ = false;  // a later start() may offload again
}

Link* PacketServer::findLink(uint64_t id)
{
    auto it = links_.find(id);
    return it == links_.end() ? nullptr : it->second.get();
}

std::vector<Link*> PacketServer::links(const std::string& service)
{
    std::vector<Link*> out;
    for (auto& l : listeners_) {
        if (l.name != service) continue;
        for (auto& [id, link] : l.links)
            if (link->fd_ >= 0 && !link->closing_) out.push_back(link);
    }
    // The map has no order; ids rise as links are accepted, so this puts the oldest first.
    std::sort(out.begin(), out.end(), [](const Link* a, const Link* b) { return a->id() < b->id(); });
    return out;
}

void PacketServer::runPosted()
{
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        // Swapped out so that a function may call post() without deadlock; what it posts runs in
        // the next turn.
        work.swap(posted_);
    }
    for (auto& fn : work) fn();
}

void PacketServer::markPending(Link& link)
{
    // The flag keeps a link in the list at most once. The list holds ids, not pointers, so an
    // entry whose link has gone is simply not found.
    if (link.pending_) return;
    link.pending_ = true;
    pending_.push_back(link.id_);
}

void PacketServer::watch(Link& link, bool write)
{
    // EPOLLOUT is asked for only while output is left over; an idle socket is nearly always
    // writable and would wake the loop without end.
    if (link.fd_ < 0 || link.watchWrite_ == write) return;
    link.watchWrite_ = write;
    epoll_event ev{};
    ev.events = EPOLLIN | (write ? EPOLLOUT : 0u);
    ev.data.u64 = link.id_;
    epoll_ctl(epollFd_, EPOLL_CTL_MOD, link.fd_, &ev);
}

int PacketServer::waitMillis(double t, double lastTick) const
{
    double until = lastTick + kTickSeconds;
    if (!silence_.empty()) until = std::min(until, silence_.top().first);
    for (const auto& l : listeners_)
        if (l.paused) until = std::min(until, l.resumeAt);
    // Rounded up so the loop doesn't wake just short of a deadline and spin: 10.4 ms becomes 11. A
    // deadline already past gives 0.
    return int(std::clamp(std::ceil((until - t) * 1000), 0.0, kTickSeconds * 1000));
}

void PacketServer::loop()
{
    loopThread_ = std::this_thread::get_id();
    double lastTick = 0;
    epoll_event events[256];
    while (running_) {
        int n = epoll_wait(epollFd_, events, 256, waitMillis(now(), lastTick));
        for (int i = 0; i < n; ++i) {
            uint64_t tag = events[i].data.u64;
            if (tag == kWakeTag) {
                uint64_t count;
                while (::read(wakeFd_, &count, sizeof count) > 0) {
                }
            } else if (tag & kListenerTag) {
                acceptAll(std::size_t(tag & ~kListenerTag));
            } else if (Link* link = findLink(tag)) {
                // Hang-ups and errors go to readLink() too, where recv reports them and the socket
                // is closed.
                if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) readLink(*link);
                if (events[i].events & EPOLLOUT) markPending(*link);
            }
        }
        runPosted();

        double t = now();
        if (t - lastTick >= kTickSeconds) {
            // Set to the present rather than moved on by one step, so a 200 ms stall is followed
            // by one tick, not four.
            lastTick = t;
            for (auto& l : listeners_) l.service->onTick(t);
        }
        closeSilent(t);
        resumeAccepting(t);
        flushPending();
    }
    // Links still open at stop are closed without onClose and without a last write, so a service
    // can't count on either here.
    for (auto& [id, link] : links_) {
        if (link->fd_ >= 0) ::close(link->fd_);
        link->fd_ = -1;
    }
    for (auto& l : listeners_) l.links.clear();
    links_.clear();
    pending_.clear();
    silence_ = {};
}

void PacketServer::acceptAll(std::size_t index)
{
    Listener& l = listeners_[index];
    while (!l.paused) {
        int fd = ::accept4(l.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // These concern a single call or connection, so the next one may still succeed.
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) pauseAccepting(l, errno);
            else if (errno != EAGAIN && errno != EWOULDBLOCK)
                std::fprintf(stderr, "standin: %s cannot accept: %s\n", l.name.c_str(), std::strerror(errno));
            return;
        }
        if (l.backoff > 0) {
            std::fprintf(stderr, "standin: %s accepting again\n", l.name.c_str());
            l.backoff = 0;
        }
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto link = std::make_unique<Link>();
        link->id_ = nextId_++;
        link->fd_ = fd;
        link->server_ = this;
        link->listener_ = index;
        link->lastHeard_ = now();
        Link& ref = *link;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = ref.id_;
        if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
            std::fprintf(stderr, "standin: %s cannot watch a new link: %s\n", l.name.c_str(), std::strerror(errno));
            ::close(fd);
            continue;
        }
        // Stored before onOpen, so that the service can already send on the link or find it by id.
        links_.emplace(ref.id_, std::move(link));
        l.links.emplace(ref.id_, &ref);
        if (double s = l.service->silenceSeconds(); s > 0) silence_.emplace(ref.lastHeard_ + s, ref.id_);
        l.service->onOpen(ref);
    }
}

// The pending connection stays queued and the listener stays readable: without a pause the loop
// would spin on the same failure.
void PacketServer::pauseAccepting(Listener& l, int error)
{
    // A first failure gives 0.05 s, then 0.1, 0.2, 0.4, 0.8 and 1.0. The next successful accept
    // sets it back to 0.
    l.backoff = std::clamp(l.backoff * 2, kFirstBackoff, kMostBackoff);
    l.paused = true;
    l.resumeAt = now() + l.backoff;
    epoll_ctl(epollFd_, EPOLL_CTL_DEL, l.fd, nullptr);
    ++acceptPauses_;
    std::fprintf(stderr, "standin: %s cannot accept (%s): waiting %.2f s\n", l.name.c_str(), std::strerror(error),
                 l.backoff);
}

void PacketServer::resumeAccepting(double t)
{
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        Listener& l = listeners_[i];
        if (!l.paused || t < l.resumeAt) continue;
        l.paused = false;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = kListenerTag | i;
        // epoll is level-triggered here, so connections that queued up during the pause are
        // reported by the next wait.
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, l.fd, &ev);
    }
}

void PacketServer::closeSilent(double t)
{
    while (!silence_.empty() && silence_.top().first <= t) {
        uint64_t id = silence_.top().second;
        silence_.pop();
        Link* link = findLink(id);
        if (!link || link->fd_ < 0 || link->closing_) continue;
        const Listener& l = listeners_[link->listener_];
        double s = l.service->silenceSeconds();
        if (s <= 0) continue;
        // Reading updates lastHeard_ but not the queue. With a 10 s limit, a link accepted at 100
        // is due at 110; if it was heard at 107, it goes back in for 117.
        if (t - link->lastHeard_ < s) {
            silence_.emplace(link->lastHeard_ + s, id);  // heard since: look again when it could be due
            continue;
        }
        if (!quiet())
            std::fprintf(stderr, "standin: %s link %llu silent for %.1f s, closing\n", l.name.c_str(),
                         static_cast<unsigned long long>(id), s);
        link->closeNow();
    }
}

void PacketServer::readLink(Link& link)
{
    uint8_t buf[16384];
    Service& service = *listeners_[link.listener_].service;
    for (;;) {
        ssize_t n = ::recv(link.fd_, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            ::close(link.fd_);
            link.fd_ = -1;
            // The Link itself stays until flushPending() drops it, which is also where onClose
            // runs.
            markPending(link);
            return;
        }
        if (n < 0) return;
        link.lastHeard_ = now();
        auto err = link.reader_.feed(buf, std::size_t(n), [&](const kit::PacketView& v) {
            // One read can carry several packets; those after the one whose handler closed the
            // link are ignored.
            if (!link.closing_) service.onPacket(link, v);
        });
        if (err != kit::PacketError::None) {
            std::fprintf(stderr, "standin: %s link %llu: %s, closing\n", link.service().c_str(),
                         static_cast<unsigned long long>(link.id_), kit::packetErrorText(err));
            link.closeNow();
            return;
        }
        if (link.closing_) return;
    }
}

void PacketServer::flushLink(Link& link)
{
    while (link.outAt_ < link.out_.size()) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // which would end the process.
        ssize_t n = ::send(link.fd_, link.out_.data() + link.outAt_, link.out_.size() - link.outAt_, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            ::close(link.fd_);
            link.fd_ = -1;
            return;
        }
        // A partial write only moves the offset: if 60,000 of 100,000 bytes go out, the next send
        // starts at 60,000.
        link.outAt_ += std::size_t(n);
    }
    link.out_.clear();
    link.outAt_ = 0;
}

// Writes what handlers queued, then drops the links that are done. Dropping runs onClose, which
// may queue more: the list is taken until it stays empty.
void PacketServer::flushPending()
{
    while (!pending_.empty()) {
        std::vector<uint64_t> ids;
        ids.swap(pending_);
        for (uint64_t id : ids) {
            Link* link = findLink(id);
            if (!link) continue;
            // Cleared before writing, so that a later send or close can list the link again.
            link->pending_ = false;
            if (link->fd_ >= 0) flushLink(*link);
            bool drained = link->outAt_ >= link->out_.size();
            // A dead socket is dropped whatever is left unsent, a closing link once it is drained;
            // otherwise EPOLLOUT is turned on or off to match what remains.
            if (link->fd_ < 0 || (link->closing_ && drained)) drop(id);
            else watch(*link, !drained);
        }
    }
}

void PacketServer::drop(uint64_t id)
{
    auto it = links_.find(id);
    if (it == links_.end()) return;
    Link& link = *it->second;
    if (link.fd_ >= 0) ::close(link.fd_);
    link.fd_ = -1;
    Listener& l = listeners_[link.listener_];
    // Removed from its listener first, so links() no longer returns it during onClose. The entry
    // in links_ owns the Link and goes last, which keeps the reference valid for the service.
    l.links.erase(id);
    l.service->onClose(link);
    links_.erase(it);
    // A descriptor came free: a listener waiting for one may try again now.
    for (auto& other : listeners_)
        if (other.paused) other.resumeAt = std::min(other.resumeAt, now());
}

}  // namespace standin
