#pragma once

// The stand-in servers' network loop: listening sockets and their links on one thread, speaking the
// client's packet format (kit/net/PacketCodec.h) over real sockets on 127.0.0.1. Handlers run on the
// loop thread only, so the servers' state needs no locks of its own.

#include "kit/net/PacketCodec.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace standin {

class PacketServer;

// One accepted link. Handlers keep a raw pointer only while handling; a link is gone after onClose.
class Link {
public:
    Link() = default;
    // A link that no loop owns (sends go nowhere): lets handlers be driven directly, as the fuzz
    // target does.
    explicit Link(uint64_t id) : id_(id) {}
    uint64_t id() const { return id_; }
    bool closing() const { return closing_; }
    const std::string& service() const { return service_; }
    bool send(uint16_t main, uint16_t sub, const void* body = nullptr, std::size_t size = 0);
    bool sendRaw(const std::vector<uint8_t>& bytes);  // for tests of bad input
    // Closes after what is queued has been written.
    void closeAfterWrite() { closing_ = true; }
    void closeNow();
    bool open() const { return fd_ >= 0; }
    double lastHeard() const { return lastHeard_; }

    void* user = nullptr;  // the service's own state for this link

private:
    friend class PacketServer;
    uint64_t id_ = 0;
    int fd_ = -1;
    std::string service_;
    kit::PacketReader reader_;
    std::vector<uint8_t> out_;
    std::size_t outAt_ = 0;
    bool closing_ = false;
    double lastHeard_ = 0;
};

// What a service does with its links. Every operation runs on the loop thread.
class Service {
public:
    virtual ~Service() = default;
    virtual void onOpen(Link&) {}
    virtual void onPacket(Link& link, const kit::PacketView& packet) = 0;
    virtual void onClose(Link&) {}
    // Called about every 50 ms with the loop's monotonic time in seconds.
    virtual void onTick(double now) {}
};

class PacketServer {
public:
    PacketServer();
    ~PacketServer();
    PacketServer(const PacketServer&) = delete;
    PacketServer& operator=(const PacketServer&) = delete;

    // Listens on host:port (port 0 picks a free one) and returns the port, or 0 on failure.
    uint16_t listen(const std::string& name, const std::string& host, uint16_t port, std::shared_ptr<Service> service);

    void start();  // runs the loop on its own thread
    void stop();   // joins the thread; links are closed
    // Runs fn on the loop thread and waits for it (tests use it to look at server state).
    void runSync(std::function<void()> fn);

    double now() const;
    Link* findLink(uint64_t id);
    std::vector<Link*> links(const std::string& service);

private:
    struct Listener {
        int fd = -1;
        std::string name;
        std::shared_ptr<Service> service;
    };

    void loop();
    void acceptAll(Listener& l);
    void readLink(Link& link, Service& service);
    void flushLink(Link& link);
    void drop(uint64_t id);
    Service* serviceOf(const Link& link);
    void runPosted();

    std::vector<Listener> listeners_;
    std::map<uint64_t, std::unique_ptr<Link>> links_;
    uint64_t nextId_ = 1;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    int wakeFd_[2] = {-1, -1};
    std::thread::id loopThread_;
};

}  // namespace standin
