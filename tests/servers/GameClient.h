#pragma once

// A raw game-server client for the tests: a kit::TcpLink driven synchronously, records built with
// FieldWriter from the documented offsets, never with the client's own record code.

#include "servers/core/Fields.h"
#include "kit/net/TcpLink.h"
#include "tests/support/WaitUntil.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace standin::testing {

struct Packet {
    uint16_t main = 0, sub = 0;
    std::vector<uint8_t> body;
    FieldReader reader() const { return FieldReader(body.data(), body.size()); }
};

class GameClient : public kit::TcpLinkSink {
public:
    explicit GameClient(uint16_t port) : link_(this)
    {
        link_.connect("127.0.0.1", port, 0);
        pollUntil([&] { return up_ || closed_; });
    }
    bool send(uint16_t main, uint16_t sub, const std::vector<uint8_t>& body = {})
    {
        bool ok = link_.send(main, sub, body.data(), body.size());
        link_.poll(0);  // writes now, so that another client may wait for the answer
        return ok;
    }
    // Polls (at most 3 s) until a packet of main/sub arrives; returns it and drops everything before it.
    std::optional<Packet> waitFor(uint16_t main, uint16_t sub)
    {
        std::optional<Packet> found;
        pollUntil([&] {
            for (std::size_t i = 0; i < got_.size(); ++i)
                if (got_[i].main == main && got_[i].sub == sub) {
                    found = got_[i];
                    got_.erase(got_.begin(), got_.begin() + long(i) + 1);
                    return true;
                }
            return closed_;
        });
        return found;
    }
    bool waitClosed()
    {
        pollUntil([&] { return closed_; });
        return closed_;
    }
    // Polls for about the given time and keeps what arrives (bounded waits only).
    void drain(int ms)
    {
        for (int i = 0; i < ms && !closed_; ++i) {
            link_.poll(0);
            usleep(1000);
        }
    }
    std::vector<Packet>& received() { return got_; }
    bool closed() const { return closed_; }
    // Reads and writes what is ready, without waiting.
    void poll() { link_.poll(0); }
    // Drops the link from this side, as a lost connection does.
    void close()
    {
        link_.close();
        closed_ = true;
    }

    // Sends the logon, the documented 43-byte record, without waiting for its answer.
    void sendLogon(uint32_t userId, const std::string& session, uint16_t kind)
    {
        FieldWriter w(43);
        w.u32(0, userId).text(4, 33, session).u16(37, kind).u32(39, 0x06070103);
        send(1, 1, w.bytes());
    }
    // Logon; true when 1/102 (logon finish) arrives.
    bool logon(uint32_t userId, const std::string& session, uint16_t kind)
    {
        sendLogon(userId, session, kind);
        return waitFor(1, 102).has_value();
    }

    void onLinkConnected() override { up_ = true; }
    void onLinkPacket(const kit::PacketView& v) override { got_.push_back({v.main, v.sub, {v.body, v.body + v.size}}); }
    void onLinkError(int, const std::string&) override { closed_ = true; }

private:
    template <typename P>
    void pollUntil(P pred)
    {
        testsupport::waitUntil(pred, [&] {
            link_.poll(0);
            usleep(1000);
        });
    }
    kit::TcpLink link_;
    bool up_ = false;
    bool closed_ = false;
    std::vector<Packet> got_;
};

// The room information (10/405) read back from its byte stream.
struct RoomInfo {
    uint8_t gameType = 0, running = 0, payType = 0;
    uint32_t rule = 0, played = 0, number = 0, creator = 0, total = 0;
    std::vector<double> totals;
    std::vector<uint32_t> seats;
    bool ok = false;
};

inline RoomInfo readRoomInfo(const std::vector<uint8_t>& b)
{
    RoomInfo r;
    std::size_t at = 0;
    auto take = [&](auto& v) {
        if (at + sizeof v > b.size()) return false;
        std::memcpy(&v, b.data() + at, sizeof v);
        at += sizeof v;
        return true;
    };
    uint8_t byte0 = 0, b23 = 0, b24 = 0, b25 = 0;
    if (!(take(byte0) && take(r.gameType) && take(r.rule) && take(r.running) && take(r.played) && take(r.number) &&
          take(r.creator) && take(r.total) && take(b23) && take(b24) && take(b25) && take(r.payType)))
        return r;
    for (int vec = 0; vec < 4; ++vec) {
        uint32_t n = 0;
        if (!take(n) || n > 100) return r;
        for (uint32_t i = 0; i < n; ++i) {
            if (vec == 1) {
                double d = 0;
                if (!take(d)) return r;
                r.totals.push_back(d);
            } else {
                uint32_t v = 0;
                if (!take(v)) return r;
                if (vec == 3) r.seats.push_back(v);
            }
        }
    }
    r.ok = at == b.size();
    return r;
}

// The text of a system-string layout (u16 type, u16 length, GBK text), as UTF-8.
inline std::string systemText(const Packet& p)
{
    FieldReader r = p.reader();
    std::size_t n = std::min<std::size_t>(r.u16(2), p.body.size() >= 4 ? p.body.size() - 4 : 0);
    return gbkToUtf8(std::string(reinterpret_cast<const char*>(p.body.data()) + 4, n));
}

}  // namespace standin::testing
