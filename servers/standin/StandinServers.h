#pragma once

// Starts and stops the whole set of stand-in servers: the login server, one game server per
// configured kind and server id, and the web service. qx-standin runs it; tests start it
// in-process with ports 0 (free ports) and an in-memory store.

#include "servers/core/PacketServer.h"
#include "servers/core/Store.h"
#include "servers/game/GameService.h"
#include "servers/login/ClubService.h"
#include "servers/login/LoginService.h"
#include "servers/web/WebService.h"

#include <memory>
#include <string>
#include <vector>

namespace standin {

// The user's data folder ($XDG_DATA_HOME, else ~/.local/share)/qx-standin/standin.db, so the database
// never lands in whatever folder the program happens to start in.
std::string defaultDbPath();

struct StandinConfig {
    std::string host = "127.0.0.1";
    std::string db = defaultDbPath();  // ":memory:" for tests
    std::string dataDir = "servers/data";
    std::string uploadDir;  // empty: DATA/uploads
    uint16_t loginPort = 8200;
    uint16_t webPort = 8080;
    bool web = true;
    LoginConfig login;
    std::vector<GameConfig> games;  // a port of 0 picks a free one
};

inline constexpr uint16_t kDefaultGamePortBase = 8300;

// The default set: one private-room server per kind id, ports from 8300 up.
StandinConfig defaultConfig();
// Numbers the game servers' ports from base up, in their order; base 0 gives each a free port.
void setGamePortBase(StandinConfig& cfg, uint16_t base);
// qx-standin's options over the defaults and the config file they name; false with a reason (or an
// empty reason for a usage error).
bool parseCommandLine(int argc, const char* const* argv, StandinConfig& cfg, std::string& error);
// Reads the JSON config over cfg (missing members keep their values); false with a reason on error.
bool loadConfig(const std::string& path, StandinConfig& cfg, std::string& error);

class StandinServers {
public:
    StandinServers() = default;
    ~StandinServers() { stop(); }
    StandinServers(const StandinServers&) = delete;
    StandinServers& operator=(const StandinServers&) = delete;

    // Starts everything, or nothing (false with a reason).
    bool start(const StandinConfig& cfg, std::string& error);
    void stop();

    // One line per listening service, for the program's start-up output.
    const std::vector<std::string>& banner() const { return banner_; }
    uint16_t loginPort() const { return loginPort_; }
    uint16_t webPort() const { return web_ ? web_->port() : 0; }
    // The game server of a kind (the first one configured), or null.
    GameService* game(uint16_t kindId);
    uint16_t gamePort(uint16_t kindId) const;
    Store& store() { return *store_; }
    PacketServer& loop() { return *server_; }
    LoginService& login() { return *login_; }
    ClubService& clubs() { return *clubs_; }

private:
    std::unique_ptr<Store> store_;
    std::unique_ptr<PacketServer> server_;
    std::shared_ptr<LoginService> login_;
    std::unique_ptr<ClubService> clubs_;
    std::vector<std::shared_ptr<GameService>> games_;
    std::unique_ptr<WebService> web_;
    std::vector<std::string> banner_;
    uint16_t loginPort_ = 0;
};

}  // namespace standin
