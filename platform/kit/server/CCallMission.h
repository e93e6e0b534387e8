#pragma once

// The base of every login-server request. Each request object owns its own link to the login
// server. An operation queues a link call (capturing its arguments) and starts the link; once linked
// the oldest call runs and makes exactly one send. A reply goes to the first handler registered for
// its sub, whatever its main. A handler ends with stop(): the next queued call goes out on the same
// link, or the link closes. A link lost while calls remain is made again, at most kMaxLinkAttempts
// times in a row without a finished call; then the queue is dropped and onMissionLinkFailed runs.
//
// The call in flight stays queued until its handler stops it, so a link lost before the reply sends
// it again on the next link. A request may be destroyed inside any of its own callbacks.

#include "kit/net/TcpLink.h"
#include "kit/server/LoginRecords.h"
#include "kit/server/NetPoller.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCallMission : public kit::TcpLinkSink, public kit::NetPollable {
public:
    using NetCall = std::function<void(void* data, int size)>;
    using LinkCall = std::function<void()>;

    static constexpr int kMaxLinkAttempts = 3;

    CCallMission(std::string name, std::string host, uint16_t port = kit::kLoginPort);
    ~CCallMission() override;
    CCallMission(const CCallMission&) = delete;
    CCallMission& operator=(const CCallMission&) = delete;

    void addLinkCallFun(LinkCall call);
    void addNetCall(NetCall handler, uint16_t sub);
    // Connects when idle, or runs the next queued call when linked and nothing is in flight.
    void start();
    void stop();
    bool send(uint16_t main, uint16_t sub, const void* data = nullptr, std::size_t size = 0);

    bool isLinked() const { return link_ && link_->connected(); }
    std::size_t queuedCalls() const { return queue_.size() + (inFlight_ ? 1 : 0); }
    const std::string& className() const { return name_; }
    void setAddress(std::string host, uint16_t port);
    // Hands one reply to its handler as if it had come over the link (the fuzz target uses it).
    void receive(const kit::PacketView& packet) { onLinkPacket(packet); }

protected:
    // The link could not be made or kept kMaxLinkAttempts times; the queue is already dropped.
    virtual void onMissionLinkFailed(int code) { (void)code; }

private:
    void onLinkConnected() override;
    void onLinkPacket(const kit::PacketView& packet) override;
    void onLinkError(int code, const std::string& why) override;
    void pollNet(double now) override;

    void connect();
    void runNext();
    void linkLost(int code);
    void giveUp(int code);

    std::string name_;
    std::string host_;
    uint16_t port_;
    std::unique_ptr<kit::TcpLink> link_;
    std::deque<LinkCall> queue_;
    std::optional<LinkCall> inFlight_;
    std::vector<std::pair<uint16_t, NetCall>> handlers_;
    int failures_ = 0;
    bool retryPending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
