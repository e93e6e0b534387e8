#pragma once

// One non-blocking IPv4 TCP link carrying packets (PacketCodec.h). Nothing blocks but the name
// look-up: poll() is called once per frame on the engine thread and does all the reading and writing.

#include "kit/net/PacketCodec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// Socket error codes handed to onLinkError (and on to the client's onEventTCPSocketError).
enum LinkError : int {
    kLinkConnectFailed = 1,  // refused, unreachable or timed out while connecting
    kLinkIoError = 2,        // read or write failed on an open link
    kLinkBadPacket = 3,      // bad version, size or check byte: the peer is not speaking our protocol
    kLinkPeerClosed = 4,     // the peer closed the link
    kLinkHeartbeatLost = 5,  // raised by the client itself when the heartbeat stops
    kLinkReplyTimeout = 6,   // raised by a request whose reply did not come in time
};

class TcpLinkSink {
public:
    virtual ~TcpLinkSink() = default;
    virtual void onLinkConnected() = 0;
    virtual void onLinkPacket(const PacketView& packet) = 0;
    // The link is already closed when this runs.
    virtual void onLinkError(int code, const std::string& why) = 0;
};

// close() is safe from inside any callback; the link itself must not be destroyed inside one of its
// own callbacks (owners defer that to the next frame).
class TcpLink {
public:
    enum class State { Idle, Connecting, Connected, Closed };

    static constexpr double kConnectTimeout = 10.0;

    explicit TcpLink(TcpLinkSink* sink, PacketCipher* cipher = nullptr);
    ~TcpLink();
    TcpLink(const TcpLink&) = delete;
    TcpLink& operator=(const TcpLink&) = delete;

    // False at once when the host does not resolve or no socket can be made; any later failure arrives
    // as onLinkError. now is the monotonic clock in seconds.
    bool connect(const std::string& host, uint16_t port, double now);
    // Queues one packet; false when not connected or the body is too large.
    bool send(uint16_t main, uint16_t sub, const void* body, std::size_t size);
    void poll(double now);
    void close();

    State state() const { return state_; }
    bool connected() const { return state_ == State::Connected; }
    std::size_t queuedBytes() const { return out_.size() - outAt_; }
    const std::string& lastError() const { return lastError_; }

private:
    void fail(int code, const std::string& why);
    void pollConnecting(double now);
    void flush();
    void readAll();

    TcpLinkSink* sink_;
    PacketCipher* cipher_;
    PacketReader reader_;
    int fd_ = -1;
    State state_ = State::Idle;
    double connectStarted_ = 0;
    std::vector<uint8_t> out_;
    std::size_t outAt_ = 0;
    std::vector<uint8_t> in_;
    std::string lastError_;
    unsigned generation_ = 0;  // bumped by close(), so a callback that closes the link stops the poll
};

}  // namespace kit
