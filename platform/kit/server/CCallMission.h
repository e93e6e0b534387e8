#pragma once

// The base of every login-server request. Each request object owns its own link to the login
// server. An operation queues a link call (capturing its arguments) and starts the link; once linked
// the oldest call runs and makes exactly one send. A reply is taken only while a call is in flight,
// only on the main of that call's send, and only by the first handler registered for its sub (and
// main, when the handler names one); anything else is dropped and counted. A handler ends with
// stop(): the next queued call goes out on the same link, or the link closes.
//
// A link lost while calls remain is made again, at most kMaxLinkAttempts times in a row without a
// finished call; then the queue is dropped and onMissionLinkFailed runs. A call whose reply does not
// come within the reply time-out (kit::loginReplySeconds, counted from the send and from each reply
// taken) ends the same way at once, with kLinkReplyTimeout.
//
// The call in flight stays queued until its handler stops it, so a link lost before the reply sends
// it again on the next link. A request may be destroyed inside any of its own callbacks.

#include "kit/net/TcpLink.h"
#include "kit/server/LoginRecords.h"
#include "kit/server/LoginServerAddress.h"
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
    static constexpr int kAnyMain = -1;

    // Where a request that reports nothing of its own tells its failure (the client shows the
    // network error); empty by default.
    using FailureHook = std::function<void(const std::string& name, int code)>;
    static void setFailureHook(FailureHook hook);

    // Connects to the login-server setting as it stands at each connect.
    explicit CCallMission(std::string name);
    // Connects to this address only.
    CCallMission(std::string name, std::string host, uint16_t port = kit::kLoginPort);
    ~CCallMission() override;
    CCallMission(const CCallMission&) = delete;
    CCallMission& operator=(const CCallMission&) = delete;

    void addLinkCallFun(LinkCall call);
    void addNetCall(NetCall handler, uint16_t sub, int main = kAnyMain);
    // Connects when idle, or runs the next queued call when linked and nothing is in flight.
    void start();
    void stop();
    bool send(uint16_t main, uint16_t sub, const void* data = nullptr, std::size_t size = 0);

    bool isLinked() const { return link_ && link_->connected(); }
    std::size_t queuedCalls() const { return queue_.size() + (inFlight_ ? 1 : 0); }
    const std::string& className() const { return name_; }
    // Pins the request to this address (it no longer follows the setting).
    void setAddress(std::string host, uint16_t port);
    // From the next connect on, the address is the login-server setting's.
    void followLoginSetting() { followsSetting_ = true; }
    const std::string& host() const { return host_; }
    uint16_t port() const { return port_; }
    // Replies dropped since the request was made: unasked, on the wrong main, or refused by a handler.
    int droppedReplies() const { return dropped_; }
    // Hands one reply straight to its handler, whatever is in flight (the fuzz target uses it).
    void receive(const kit::PacketView& packet) { dispatch(packet); }

protected:
    // The link could not be made or kept kMaxLinkAttempts times, or a reply did not come in time;
    // the queue is already dropped. By default the failure hook hears it.
    virtual void onMissionLinkFailed(int code);
    // A handler refuses the reply it was handed (out of order for its call).
    void dropReply(const char* why);

private:
    void onLinkConnected() override;
    void onLinkPacket(const kit::PacketView& packet) override;
    void onLinkError(int code, const std::string& why) override;
    void pollNet(double now) override;

    void dispatch(const kit::PacketView& packet);
    void connect();
    void runNext();
    void linkLost(int code);
    void giveUp(int code);

    std::string name_;
    std::string host_;
    uint16_t port_;
    bool followsSetting_ = false;
    std::unique_ptr<kit::TcpLink> link_;
    std::deque<LinkCall> queue_;
    std::optional<LinkCall> inFlight_;
    std::vector<std::pair<std::pair<uint16_t, int>, NetCall>> handlers_;
    int failures_ = 0;
    bool retryPending_ = false;
    // The main of the in-flight call's send; the reply deadline on the engine's clock.
    std::optional<uint16_t> sentMain_;
    double replyDeadline_ = 0;
    int dropped_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
