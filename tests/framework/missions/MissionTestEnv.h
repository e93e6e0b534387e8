#pragma once

// An engine on a manual clock, the global user record of a signed-in user and a scripted login
// service on 127.0.0.1: it records every request (with the link it came on) and answers each request
// of a sub with the next reply scripted for that sub (the last one repeats unless told not to), or not
// at all.

#include "engine/core/Engine.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/util/TimeManager.h"
#include "servers/core/PacketServer.h"
#include "tests/support/EnginePump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace fwtest {

using Bytes = std::vector<uint8_t>;

// Little-endian bytes written field by field, the way the server side builds its records.
class B {
public:
    B& u8(uint8_t v) { return raw(&v, 1); }
    B& u16(uint16_t v) { return raw(&v, 2); }
    B& u32(uint32_t v) { return raw(&v, 4); }
    B& i32(int32_t v) { return raw(&v, 4); }
    B& i64(int64_t v) { return raw(&v, 8); }
    B& f64(double v) { return raw(&v, 8); }
    B& text(const std::string& s, std::size_t field)
    {
        Bytes f(field, 0);
        std::memcpy(f.data(), s.data(), std::min(s.size(), field));
        bytes.insert(bytes.end(), f.begin(), f.end());
        return *this;
    }
    B& str(const std::string& s) { return raw(s.data(), s.size()); }
    B& zeros(std::size_t n)
    {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    B& chunk(uint16_t type, const std::string& s) { return u16(uint16_t(s.size())).u16(type).str(s); }
    operator Bytes() const { return bytes; }
    Bytes bytes;

private:
    B& raw(const void* p, std::size_t n)
    {
        auto* c = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), c, c + n);
        return *this;
    }
};

class ScriptedLogin : public standin::Service {
public:
    struct Request {
        uint64_t link;
        uint16_t main;
        uint16_t sub;
        Bytes body;
    };
    void script(uint16_t requestSub, uint16_t replySub, Bytes reply)
    {
        std::lock_guard<std::mutex> g(m_);
        replies_[requestSub].push_back({replySub, std::move(reply)});
    }
    bool repeatLast = true;  // false: each scripted reply answers one request only
    std::vector<Request> requests()
    {
        std::lock_guard<std::mutex> g(m_);
        return requests_;
    }
    void onPacket(standin::Link& link, const kit::PacketView& p) override
    {
        std::lock_guard<std::mutex> g(m_);
        requests_.push_back({link.id(), p.main, p.sub, Bytes(p.body, p.body + p.size)});
        auto& queue = replies_[p.sub];
        if (queue.empty()) return;
        link.send(3, queue.front().first, queue.front().second.data(), queue.front().second.size());
        if (queue.size() > 1 || !repeatLast) queue.erase(queue.begin());
    }

private:
    std::mutex m_;
    std::vector<Request> requests_;
    std::map<uint16_t, std::vector<std::pair<uint16_t, Bytes>>> replies_;
};

inline constexpr uint32_t kUserId = 0x01020304;

class MissionNetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::createEngineOnManualClock();
        CGlobalUserInfo::destroy();
        tagGlobalUserData& u = *CGlobalUserInfo::Instance()->GetGlobalUserData();
        u.dwUserID = kUserId;
        std::strcpy(u.szPassword, "secret");
        std::strcpy(u.szNickName, "old");
        std::strcpy(u.szHeadHttp, "old-head");
        login_ = std::make_shared<ScriptedLogin>();
        server_ = std::make_unique<standin::PacketServer>();
        port_ = server_->listen("login", "127.0.0.1", 0, login_);
        server_->start();
    }
    void TearDown() override
    {
        server_->stop();
        server_.reset();
        TimeManager::destroy();
        engine::Engine::destroy();
        CGlobalUserInfo::destroy();
    }
    // Steps the engine (which polls the links) until pred holds, for at most about 3 s.
    template <typename P>
    bool pump(P pred, double dt = 0.01)
    {
        return testsupport::pumpUntil(pred, dt);
    }
    void settle(int steps = 60, double dt = 0.01) { testsupport::settleFor(steps, dt); }
    bool seen(std::size_t n)
    {
        return pump([&] { return login_->requests().size() >= n; });
    }
    static tagGlobalUserData& user() { return *CGlobalUserInfo::Instance()->GetGlobalUserData(); }

    std::shared_ptr<ScriptedLogin> login_;
    std::unique_ptr<standin::PacketServer> server_;
    uint16_t port_ = 0;
};

}  // namespace fwtest
