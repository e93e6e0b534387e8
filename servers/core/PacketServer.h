#pragma once

// The stand-in servers' network loop: listening sockets and their links on one thread (epoll),
// speaking the client's packet format (kit/net/PacketCodec.h) over real sockets. Handlers run on the
// loop thread only, so the servers' state needs no locks of its own; slow pure work (password
// hashing) goes to worker threads through offload() and its result comes back to the loop.

#include "kit/net/PacketCodec.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <unordered_map>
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
    const std::string& service() const;
    bool send(uint16_t main, uint16_t sub, const void* body = nullptr, std::size_t size = 0);
    bool sendRaw(const std::vector<uint8_t>& bytes);  // for tests of bad input
    // Closes after what is queued has been written.
    void closeAfterWrite();
    void closeNow();
    bool open() const { return fd_ >= 0; }
    double lastHeard() const { return lastHeard_; }
    // The loop that owns the link; null for a link no loop owns.
    PacketServer* server() const { return server_; }

    void* user = nullptr;  // the service's own state for this link

private:
    friend class PacketServer;
    void touch();

    uint64_t id_ = 0;
    int fd_ = -1;
    PacketServer* server_ = nullptr;
    std::size_t listener_ = 0;
    kit::PacketReader reader_;
    std::vector<uint8_t> out_;
    std::size_t outAt_ = 0;
    bool closing_ = false;
    bool pending_ = false;       // in the loop's list of links to write or drop
    bool watchWrite_ = false;    // the loop waits for the socket to take more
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
    // A link that sends nothing for this long is closed; 0: never.
    virtual double silenceSeconds() const { return 0; }
};

class PacketServer {
public:
    PacketServer();
    ~PacketServer();
    PacketServer(const PacketServer&) = delete;
    PacketServer& operator=(const PacketServer&) = delete;

    // Listens on host:port (port 0 picks a free one) with the system's backlog and returns the port,
    // or 0 on failure.
    uint16_t listen(const std::string& name, const std::string& host, uint16_t port, std::shared_ptr<Service> service);

    void start();  // runs the loop on its own thread
    void stop();   // joins the thread and the workers; links are closed
    // Runs fn on the loop thread and waits for it (tests use it to look at server state).
    void runSync(std::function<void()> fn);
    // Runs fn on the loop thread soon; callable from any thread.
    void post(std::function<void()> fn);
    // Runs job on a worker thread; what it returns then runs on the loop thread. Work still queued
    // or returned after stop() never runs.
    void offload(std::function<std::function<void()>()> job);

    double now() const;
    Link* findLink(uint64_t id);
    std::vector<Link*> links(const std::string& service);
    // Times accepting stopped for lack of descriptors (each logged).
    int acceptPauses() const { return acceptPauses_; }

private:
    friend class Link;
    struct Listener {
        int fd = -1;
        std::string name;
        std::shared_ptr<Service> service;
        std::unordered_map<uint64_t, Link*> links;
        bool paused = false;
        double resumeAt = 0;
        double backoff = 0;
    };

    void loop();
    void acceptAll(std::size_t index);
    void pauseAccepting(Listener& l, int error);
    void resumeAccepting(double t);
    void readLink(Link& link);
    void flushLink(Link& link);
    void flushPending();
    void closeSilent(double t);
    void drop(uint64_t id);
    void markPending(Link& link);
    void watch(Link& link, bool write);
    void runPosted();
    int waitMillis(double t, double lastTick) const;
    void stopWorkers();

    std::vector<Listener> listeners_;
    std::unordered_map<uint64_t, std::unique_ptr<Link>> links_;
    std::vector<uint64_t> pending_;
    // (deadline, link id): the earliest a link can have been silent too long; checked lazily.
    std::priority_queue<std::pair<double, uint64_t>, std::vector<std::pair<double, uint64_t>>, std::greater<>> silence_;
    uint64_t nextId_ = 1;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    int epollFd_ = -1;
    int wakeFd_ = -1;
    std::thread::id loopThread_;
    std::atomic<int> acceptPauses_{0};

    std::mutex workMutex_;
    std::condition_variable workReady_;
    std::deque<std::function<std::function<void()>()>> work_;
    std::vector<std::thread> workers_;
    bool workersStopping_ = false;
};

}  // namespace standin
