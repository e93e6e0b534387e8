#pragma once

// In front of the web service: takes its public address, closes at once a link from an address that
// already holds kPerAddress links, and relays every other link to the service on a private loopback
// port. One thread polls every link.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace standin {

class ConnectionGate {
public:
    static constexpr int kPerAddress = 32;

    ConnectionGate(std::string host, uint16_t port, uint16_t backendPort);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    // Binds and starts relaying; the public port, or 0 on failure.
    uint16_t start();
    void stop();

private:
    struct Pair {
        int client = -1;
        int backend = -1;
        std::string address;
        std::vector<uint8_t> toBackend, toClient;
        bool clientDone = false;  // the client sent its last byte
        bool backendDone = false;
    };

    void run();
    void accept();
    bool relay(Pair& p, short clientEvents, short backendEvents);
    void close(Pair& p);

    std::string host_;
    uint16_t port_;
    uint16_t backendPort_;
    int listen_ = -1;
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::vector<Pair> pairs_;
    std::map<std::string, int> perAddress_;
};

}  // namespace standin
