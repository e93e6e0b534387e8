#pragma once

// The raw client socket: non-blocking IPv4 TCP with TCP_NODELAY. Nothing here blocks but the name
// look-up; completion of the connect, reading and writing are polled (TcpLink builds the packet
// link on the same calls).

#include <cstddef>
#include <cstdint>
#include <string>

class RZClientScoket {
public:
    struct PollResult {
        bool connected = false;  // the connect has completed
        bool readable = false;
        bool writable = false;
        bool error = false;      // the connect failed or the socket broke
    };

    RZClientScoket() = default;
    ~RZClientScoket() { close(); }
    RZClientScoket(const RZClientScoket&) = delete;
    RZClientScoket& operator=(const RZClientScoket&) = delete;

    // Closes an open socket and makes a fresh non-blocking one with TCP_NODELAY.
    bool ccInit();
    // True when the connect completed at once or is in progress.
    bool ccConnect(const std::string& host, uint16_t port);
    void setKeepAlive();
    PollResult poll();
    // Bytes written or read; 0 when the call would block, -1 on an error (recv: also when the peer closed).
    long send(const void* data, std::size_t size);
    long recv(void* buffer, std::size_t size);
    void close();
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    bool connected_ = false;
};
