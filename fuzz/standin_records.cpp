// Feeds records to the stand-in game service and login service handlers directly, without sockets.
//
// Input: a first byte choosing the service (bit 0: login), whether the first link logs on for real
// (bit 1) and whether a scenario runs (bit 2); then records {u8 link 0..2, u8 main choice, u16 sub,
// u16 length, bytes}; a record with length 0xFFFF advances the clock by its sub in tenths of seconds.

#include "servers/core/Log.h"
#include "servers/core/PacketServer.h"
#include "servers/core/Store.h"
#include "servers/game/GameService.h"
#include "servers/login/LoginService.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

using namespace standin;

namespace {

const uint16_t kMains[] = {0, 1, 2, 3, 4, 10, 100, 200, 1000, 77};

struct World {
    Store store{":memory:"};
    PacketServer server;  // never started: the service only looks links up in it
    Account a, b;
    std::string sessionA, sessionB;
    World()
    {
        a = *store.createAccount("WeiXinfa", "pw", "甲", "", 0, 50);
        b = *store.createAccount("WeiXinfb", "pw", "乙", "", 1, 50);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    setQuiet(true);  // the services log every ignored record
    if (size < 1) return 0;
    static World world;
    uint8_t mode = data[0];
    ++data;
    --size;
    // Every run starts from the same store, so that a finding replays alike.
    sqlite3_exec(world.store.db(), "DELETE FROM rooms; DELETE FROM deals; DELETE FROM profiles;", nullptr, nullptr, nullptr);
    for (uint32_t id : {world.a.userId, world.b.userId}) {
        world.store.addDiamonds(id, 50 - world.store.accountByUserId(id)->diamonds);
        world.store.setHeldServer(id, 0, 0);
        world.store.setProfileText(id, "", "", 0);
        world.store.setSpreader(id, 0);
    }
    world.sessionA = world.store.newSession(world.a.userId);
    world.sessionB = world.store.newSession(world.b.userId);

    GameConfig cfg;
    cfg.kindId = 360;
    cfg.serverId = 1;
    cfg.chairCount = 2;
    cfg.tableCount = 2;
    cfg.robotFillSeconds = (mode & 8) ? 0.5 : 0;
    cfg.serverType = (mode & 16) ? 1 : 8;
    auto game = std::make_unique<GameService>(world.store, world.server, cfg);
    if (mode & 4) {
        std::string error;
        auto sc = parseScenario("on seated\nsend all 200 100 hex 01\non ready\nexpect 1 1 1\nround 1 -1\n"
                                "on record 3\nheartbeat stop\ndrop 1\n",
                                error);
        if (sc) game->setScenario(*sc);
    }
    LoginService login(world.store);
    login.setServers({{360, 1, 8, "127.0.0.1", 9000, "麻将"}});
    Service& service = (mode & 1) ? static_cast<Service&>(login) : static_cast<Service&>(*game);

    Link links[3] = {Link(1), Link(2), Link(3)};
    for (auto& l : links) service.onOpen(l);
    double now = 1000;
    if (mode & 2) {
        for (int i = 0; i < 2; ++i) {
            uint8_t logon[43] = {};
            uint32_t id = i ? world.b.userId : world.a.userId;
            const std::string& s = i ? world.sessionB : world.sessionA;
            std::memcpy(logon, &id, 4);
            std::memcpy(logon + 4, s.data(), std::min<std::size_t>(s.size(), 32));
            service.onPacket(links[i], {1, 1, logon, sizeof logon});
        }
    }
    while (size >= 6) {
        uint8_t which = data[0] % 3;
        uint16_t main = kMains[data[1] % std::size(kMains)];
        uint16_t sub, len;
        std::memcpy(&sub, data + 2, 2);
        std::memcpy(&len, data + 4, 2);
        data += 6;
        size -= 6;
        if (len == 0xFFFF) {
            now += sub / 10.0;
            service.onTick(now);
            continue;
        }
        if (len > size) len = uint16_t(size);
        if (len > 16376) len = 16376;
        // The body is copied so that a read past it is caught by the sanitizer.
        std::unique_ptr<uint8_t[]> body(new uint8_t[len ? len : 1]);
        std::memcpy(body.get(), data, len);
        data += len;
        size -= len;
        if (!links[which].closing()) service.onPacket(links[which], {main, sub, body.get(), len});
        service.onTick(now);
    }
    for (auto& l : links) service.onClose(l);
    service.onTick(now + 100);
    return 0;
}
