#include "servers/core/PacketServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace standin {

namespace {
constexpr std::size_t kMaxQueued = 8 * 1024 * 1024;

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }
}  // namespace

bool Link::send(uint16_t main, uint16_t sub, const void* body, std::size_t size)
{
    if (fd_ < 0 || closing_ || out_.size() - outAt_ > kMaxQueued) return false;
    return kit::encodePacket(out_, main, sub, body, size);
}

bool Link::sendRaw(const std::vector<uint8_t>& bytes)
{
    if (fd_ < 0 || closing_) return false;
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    return true;
}

void Link::closeNow()
{
    closing_ = true;
    out_.clear();
    outAt_ = 0;
}

PacketServer::PacketServer()
{
    if (pipe2(wakeFd_, O_NONBLOCK | O_CLOEXEC) != 0) wakeFd_[0] = wakeFd_[1] = -1;
}

PacketServer::~PacketServer()
{
    stop();
    for (auto& l : listeners_)
        if (l.fd >= 0) ::close(l.fd);
    for (auto& [id, link] : links_)
        if (link->fd_ >= 0) ::close(link->fd_);
    if (wakeFd_[0] >= 0) ::close(wakeFd_[0]);
    if (wakeFd_[1] >= 0) ::close(wakeFd_[1]);
}

double PacketServer::now() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

uint16_t PacketServer::listen(const std::string& name, const std::string& host, uint16_t port,
                              std::shared_ptr<Service> service)
{
    addrinfo hints{};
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
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
        std::fprintf(stderr, "standin: %s cannot listen on %s:%u: %s\n", name.c_str(), host.c_str(), port,
                     std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return 0;
    }
    setNonBlocking(fd);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    listeners_.push_back({fd, name, std::move(service)});
    return ntohs(addr.sin_port);
}

void PacketServer::start()
{
    if (running_.exchange(true)) return;
    thread_ = std::thread([this] { loop(); });
}

void PacketServer::stop()
{
    if (!running_.exchange(false)) return;
    if (wakeFd_[1] >= 0) (void)!::write(wakeFd_[1], "x", 1);
    thread_.join();
}

void PacketServer::runSync(std::function<void()> fn)
{
    if (!running_ || std::this_thread::get_id() == loopThread_) {
        fn();
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    auto f = done->get_future();
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        posted_.push_back([fn = std::move(fn), done] {
            fn();
            done->set_value();
        });
    }
    if (wakeFd_[1] >= 0) (void)!::write(wakeFd_[1], "x", 1);
    f.wait();
}

Link* PacketServer::findLink(uint64_t id)
{
    auto it = links_.find(id);
    return it == links_.end() ? nullptr : it->second.get();
}

std::vector<Link*> PacketServer::links(const std::string& service)
{
    std::vector<Link*> out;
    for (auto& [id, link] : links_)
        if (link->service_ == service && link->fd_ >= 0 && !link->closing_) out.push_back(link.get());
    return out;
}

Service* PacketServer::serviceOf(const Link& link)
{
    for (auto& l : listeners_)
        if (l.name == link.service_) return l.service.get();
    return nullptr;
}

void PacketServer::runPosted()
{
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        work.swap(posted_);
    }
    for (auto& fn : work) fn();
}

void PacketServer::loop()
{
    loopThread_ = std::this_thread::get_id();
    double lastTick = 0;
    std::vector<pollfd> fds;
    std::vector<uint64_t> ids;
    while (running_) {
        fds.clear();
        ids.clear();
        fds.push_back({wakeFd_[0], POLLIN, 0});
        ids.push_back(0);
        for (auto& l : listeners_) {
            fds.push_back({l.fd, POLLIN, 0});
            ids.push_back(0);
        }
        for (auto& [id, link] : links_) {
            short ev = POLLIN;
            if (link->outAt_ < link->out_.size()) ev |= POLLOUT;
            fds.push_back({link->fd_, ev, 0});
            ids.push_back(id);
        }
        ::poll(fds.data(), fds.size(), 20);
        char drain[64];
        while (::read(wakeFd_[0], drain, sizeof drain) > 0) {
        }
        runPosted();

        for (std::size_t i = 1; i <= listeners_.size(); ++i)
            if (fds[i].revents & POLLIN) acceptAll(listeners_[i - 1]);
        for (std::size_t i = 1 + listeners_.size(); i < fds.size(); ++i) {
            Link* link = findLink(ids[i]);
            if (!link) continue;
            Service* service = serviceOf(*link);
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) readLink(*link, *service);
        }

        double t = now();
        if (t - lastTick >= 0.05) {
            lastTick = t;
            for (auto& l : listeners_) l.service->onTick(t);
        }

        // Write what handlers queued this round, then drop the links that are done.
        std::vector<uint64_t> done;
        for (auto& [id, link] : links_) {
            if (link->fd_ >= 0) flushLink(*link);
            bool drained = link->outAt_ >= link->out_.size();
            if (link->fd_ < 0 || (link->closing_ && drained)) done.push_back(id);
        }
        for (uint64_t id : done) drop(id);
    }
    for (auto& [id, link] : links_) {
        if (link->fd_ >= 0) ::close(link->fd_);
        link->fd_ = -1;
    }
    links_.clear();
}

void PacketServer::acceptAll(Listener& l)
{
    for (;;) {
        int fd = ::accept4(l.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto link = std::make_unique<Link>();
        link->id_ = nextId_++;
        link->fd_ = fd;
        link->service_ = l.name;
        link->lastHeard_ = now();
        Link& ref = *link;
        links_.emplace(ref.id_, std::move(link));
        l.service->onOpen(ref);
    }
}

void PacketServer::readLink(Link& link, Service& service)
{
    uint8_t buf[16384];
    for (;;) {
        ssize_t n = ::recv(link.fd_, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            ::close(link.fd_);
            link.fd_ = -1;
            return;
        }
        if (n < 0) return;
        link.lastHeard_ = now();
        auto err = link.reader_.feed(buf, std::size_t(n), [&](const kit::PacketView& v) {
            if (!link.closing_) service.onPacket(link, v);
        });
        if (err != kit::PacketError::None) {
            std::fprintf(stderr, "standin: %s link %llu: %s, closing\n", link.service_.c_str(),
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
        ssize_t n = ::send(link.fd_, link.out_.data() + link.outAt_, link.out_.size() - link.outAt_, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            ::close(link.fd_);
            link.fd_ = -1;
            return;
        }
        link.outAt_ += std::size_t(n);
    }
    link.out_.clear();
    link.outAt_ = 0;
}

void PacketServer::drop(uint64_t id)
{
    auto it = links_.find(id);
    if (it == links_.end()) return;
    Link& link = *it->second;
    if (link.fd_ >= 0) ::close(link.fd_);
    link.fd_ = -1;
    if (Service* s = serviceOf(link)) s->onClose(link);
    links_.erase(it);
}

}  // namespace standin
