#pragma once

// A peer that speaks the packet format badly, for playing against the client as its login server or
// game server. It listens on a loopback address on its own thread and answers every link in one
// manner; the relay forwards to a real server and corrupts what comes back after the first N packets
// (counted over all its links).

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class MisbehavingPeer {
public:
    enum class Manner {
        Garbage,        // random bytes as soon as the link is up
        HugeSize,       // a header announcing 65535 bytes
        HalfHeader,     // four bytes of a header, then silence
        CutRecord,      // a valid header for a 200-byte body, 20 bytes of it, then silence
        RandomBurst,    // well-formed packets of random main and sub, to every request
        Silence,        // reads everything, answers nothing
        Trickle,        // a valid packet, one byte a second
        BareFinish,     // answers every request with sub 102 on its main, nothing before it
        CorruptingRelay,  // forwards to upstream; after relayIntact packets back, flips their bytes
    };

    static const char* name(Manner m)
    {
        switch (m) {
        case Manner::Garbage: return "garbage";
        case Manner::HugeSize: return "size 65535";
        case Manner::HalfHeader: return "half a header";
        case Manner::CutRecord: return "cut record";
        case Manner::RandomBurst: return "random burst";
        case Manner::Silence: return "silence";
        case Manner::Trickle: return "one byte a second";
        case Manner::BareFinish: return "bare logon finish";
        case Manner::CorruptingRelay: return "corrupting relay";
        }
        return "?";
    }

    explicit MisbehavingPeer(Manner manner, std::string host = "127.0.0.1") : manner_(manner), host_(std::move(host)) {}
    ~MisbehavingPeer() { stop(); }
    MisbehavingPeer(const MisbehavingPeer&) = delete;
    MisbehavingPeer& operator=(const MisbehavingPeer&) = delete;

    // For the relay: where the real server listens and how many of its packets pass untouched.
    void relayTo(uint16_t upstreamPort, int intactPackets)
    {
        upstream_ = upstreamPort;
        relayIntact_ = intactPackets;
    }

    // The port it listens on, 0 on failure.
    uint16_t start()
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listen_ < 0) return 0;
        int one = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, host_.c_str(), &a.sin_addr);
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 64) != 0) return 0;
        socklen_t len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        running_ = true;
        thread_ = std::thread([this] { run(); });
        return port_;
    }

    void stop()
    {
        running_ = false;
        if (thread_.joinable()) thread_.join();
        for (auto& c : conns_) closeConn(c);
        conns_.clear();
        if (listen_ >= 0) ::close(listen_);
        listen_ = -1;
    }

    uint16_t port() const { return port_; }
    int accepted() const { return accepted_.load(); }

private:
    struct Conn {
        int fd = -1;
        int up = -1;  // the relay's link upstream
        std::vector<uint8_t> in;      // client bytes not yet a whole packet
        std::vector<uint8_t> fromUp;  // upstream bytes not yet a whole packet
        std::vector<uint8_t> trickle;
        std::size_t trickleAt = 0;
        std::chrono::steady_clock::time_point nextByte{};
        bool opened = false;
    };

    static std::vector<uint8_t> packet(uint16_t main, uint16_t sub, const std::vector<uint8_t>& body)
    {
        std::vector<uint8_t> p(8 + body.size());
        uint8_t check = 0;
        for (uint8_t b : body) check ^= b;
        uint16_t size = static_cast<uint16_t>(p.size());
        p[0] = 0x01;
        p[1] = check;
        std::memcpy(&p[2], &size, 2);
        std::memcpy(&p[4], &main, 2);
        std::memcpy(&p[6], &sub, 2);
        if (!body.empty()) std::memcpy(&p[8], body.data(), body.size());
        return p;
    }

    static void put(int fd, const std::vector<uint8_t>& bytes)
    {
        std::size_t at = 0;
        for (int tries = 0; at < bytes.size() && tries < 200; ++tries) {
            ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n > 0) at += static_cast<std::size_t>(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR) return;
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    static void closeConn(Conn& c)
    {
        if (c.fd >= 0) ::close(c.fd);
        if (c.up >= 0) ::close(c.up);
        c.fd = c.up = -1;
    }

    void onOpen(Conn& c)
    {
        c.opened = true;
        switch (manner_) {
        case Manner::Garbage: {
            std::vector<uint8_t> junk(300);
            for (auto& b : junk) b = static_cast<uint8_t>(rng_());
            junk[0] = 0x7f;  // never the version byte
            put(c.fd, junk);
            break;
        }
        case Manner::HugeSize: put(c.fd, {0x01, 0x00, 0xff, 0xff, 0x01, 0x00, 0x64, 0x00}); break;
        case Manner::HalfHeader: put(c.fd, {0x01, 0x00, 0x10, 0x00}); break;
        case Manner::CutRecord: {
            auto p = packet(1, 100, std::vector<uint8_t>(200, 0x11));
            p.resize(8 + 20);
            put(c.fd, p);
            break;
        }
        case Manner::Trickle:
            c.trickle = packet(1, 100, std::vector<uint8_t>(40, 0x22));
            c.nextByte = std::chrono::steady_clock::now();
            break;
        case Manner::CorruptingRelay: {
            c.up = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(upstream_);
            inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
            if (c.up < 0 || ::connect(c.up, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) closeConn(c);
            else fcntl(c.up, F_SETFL, fcntl(c.up, F_GETFL) | O_NONBLOCK);
            break;
        }
        default: break;
        }
    }

    // Whole packets the client sent: the answer of the request manners.
    void onRequest(Conn& c, uint16_t main, uint16_t)
    {
        if (manner_ == Manner::BareFinish) {
            put(c.fd, packet(main, 102, {}));
        } else if (manner_ == Manner::RandomBurst) {
            std::vector<uint8_t> burst;
            for (int i = 0; i < 60; ++i) {
                std::vector<uint8_t> body(rng_() % 64);
                for (auto& b : body) b = static_cast<uint8_t>(rng_());
                auto p = packet(static_cast<uint16_t>(rng_() % 4), static_cast<uint16_t>(rng_() % 1200), body);
                burst.insert(burst.end(), p.begin(), p.end());
            }
            put(c.fd, burst);
        }
    }

    void fromClient(Conn& c, const uint8_t* data, std::size_t n)
    {
        if (c.up >= 0) {
            put(c.up, std::vector<uint8_t>(data, data + n));
            return;
        }
        c.in.insert(c.in.end(), data, data + n);
        while (c.in.size() >= 8) {
            uint16_t size = 0, main = 0, sub = 0;
            std::memcpy(&size, &c.in[2], 2);
            std::memcpy(&main, &c.in[4], 2);
            std::memcpy(&sub, &c.in[6], 2);
            if (size < 8) {
                c.in.clear();
                break;
            }
            if (c.in.size() < size) break;
            c.in.erase(c.in.begin(), c.in.begin() + size);
            onRequest(c, main, sub);
        }
    }

    void fromUpstream(Conn& c, const uint8_t* data, std::size_t n)
    {
        c.fromUp.insert(c.fromUp.end(), data, data + n);
        std::vector<uint8_t> out;
        while (c.fromUp.size() >= 8) {
            uint16_t size = 0;
            std::memcpy(&size, &c.fromUp[2], 2);
            if (size < 8 || c.fromUp.size() < size) break;
            std::vector<uint8_t> p(c.fromUp.begin(), c.fromUp.begin() + size);
            c.fromUp.erase(c.fromUp.begin(), c.fromUp.begin() + size);
            if (relayed_++ >= relayIntact_)
                for (std::size_t i = 1; i < p.size(); i += 3) p[i] ^= 0x5a;
            out.insert(out.end(), p.begin(), p.end());
        }
        if (!out.empty()) put(c.fd, out);
    }

    void run()
    {
        uint8_t buf[4096];
        while (running_) {
            std::vector<pollfd> fds{{listen_, POLLIN, 0}};
            for (auto& c : conns_) {
                fds.push_back({c.fd, POLLIN, 0});
                fds.push_back({c.up, static_cast<short>(c.up >= 0 ? POLLIN : 0), 0});
            }
            ::poll(fds.data(), fds.size(), 10);
            if (fds[0].revents & POLLIN) {
                int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd >= 0) {
                    ++accepted_;
                    conns_.push_back(Conn{fd});
                    onOpen(conns_.back());
                    continue;  // the poll set no longer matches the links
                }
            }
            for (std::size_t i = 0; i < conns_.size(); ++i) {
                Conn& c = conns_[i];
                if (c.fd < 0) continue;
                if (fds[1 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
                    if (n <= 0 && !(n < 0 && errno == EAGAIN)) {
                        closeConn(c);
                        continue;
                    }
                    if (n > 0) fromClient(c, buf, static_cast<std::size_t>(n));
                }
                if (c.up >= 0 && (fds[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR))) {
                    ssize_t n = ::recv(c.up, buf, sizeof buf, 0);
                    if (n <= 0 && !(n < 0 && errno == EAGAIN)) {
                        closeConn(c);
                        continue;
                    }
                    if (n > 0) fromUpstream(c, buf, static_cast<std::size_t>(n));
                }
                if (!c.trickle.empty() && c.trickleAt < c.trickle.size() &&
                    std::chrono::steady_clock::now() >= c.nextByte) {
                    put(c.fd, {c.trickle[c.trickleAt++]});
                    c.nextByte += std::chrono::seconds(1);
                }
            }
            std::erase_if(conns_, [](const Conn& c) { return c.fd < 0; });
        }
    }

    Manner manner_;
    std::string host_;
    uint16_t upstream_ = 0;
    int relayIntact_ = 0;
    int relayed_ = 0;  // packets back from upstream, over every link
    int listen_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> running_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
    std::vector<Conn> conns_;  // the peer's thread only, until stop()
    std::mt19937 rng_{12345};
};

}  // namespace testsupport
