#pragma once

// Polls every link of the kit once per frame on the engine thread, through the engine's frame hook
// "kit.net". Time comes from the engine's clock.

#include "kit/net/TcpLink.h"

#include <memory>
#include <vector>

namespace kit {

class NetPollable {
public:
    virtual ~NetPollable() = default;
    virtual void pollNet(double now) = 0;
};

class NetPoller {
public:
    static NetPoller& instance();

    void add(NetPollable* p);
    void remove(NetPollable* p);  // safe while polling: the slot is skipped
    // A link whose owner goes away inside one of the link's own callbacks: destroyed after the poll.
    void retire(std::unique_ptr<TcpLink> link);
    // (Re)installs the frame hook on the current engine; owners call it before connecting.
    // How long a waiting host may go without reading the links while any is open.
    static constexpr double kIdlePoll = 1.0 / 30;
    void ensureHook();
    void pollAll(double now);
    bool polling() const { return polling_; }

    // The engine clock's monotonic seconds, 0 without an engine.
    static double now();

private:
    std::vector<NetPollable*> items_;
    std::vector<std::unique_ptr<TcpLink>> retired_;
    bool polling_ = false;
};

}  // namespace kit
