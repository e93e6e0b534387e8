/*
 * Turns the program's arguments into one StandinConfig. parseCommandLine() first collects the
 * options, then layers three sources: the built-in defaults, the JSON config file and last the
 * options, so a later layer wins. defaultDbPath() gives the store's place when none of them names
 * one.
 */
#include "servers/standin/StandinServers.h"

#include <cstdlib>
#include <filesystem>

namespace standin {

namespace {

// Takes a whole decimal number from 0 to 65535 and leaves out untouched otherwise; "80x" stops
// strtol at the x and is refused.
bool port(const char* text, uint16_t& out)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v > 65535) return false;
    out = uint16_t(v);
    return true;
}

}  // namespace

std::string defaultDbPath()
{
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::filesystem::path(home) / ".local/share";
    else return "standin.db";  // no home at all: the one place left is where we are
    return (base / "qx-standin" / "standin.db").string();
}

void setGamePortBase(StandinConfig& cfg, uint16_t base)
{
    uint16_t next = base;
    for (auto& g : cfg.games) g.port = base ? next++ : 0;
}

bool parseCommandLine(int argc, const char* const* argv, StandinConfig& cfg, std::string& error)
{
    std::string configPath = "servers/data/standin.json";
    bool configGiven = false;
    StandinConfig over;
    bool db = false, login = false, web = false, data = false, games = false;
    uint16_t gameBase = 0;
    error.clear();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Options come in pairs with their value, so a last argument standing alone is a usage
        // error and error stays empty.
        if (i + 1 >= argc) return false;
        const char* v = argv[++i];
        if (a == "--config") configPath = v, configGiven = true;
        else if (a == "--db") over.db = v, db = true;
        else if (a == "--data") over.dataDir = v, data = true;
        else if (a == "--login-port") {
            if (!port(v, over.loginPort)) return false;
            login = true;
        } else if (a == "--web-port") {
            if (!port(v, over.webPort)) return false;
            web = true;
        } else if (a == "--game-port") {
            if (!port(v, gameBase)) return false;
            games = true;
        } else {
            return false;
        }
    }

    cfg = defaultConfig();
    if (data) cfg.dataDir = over.dataDir;
    // With --data but no --config the file is looked for in that folder. Its absence is an error
    // only when --config named it.
    if (!configGiven && data) configPath = (std::filesystem::path(cfg.dataDir) / "standin.json").string();
    std::error_code ec;
    if ((configGiven || std::filesystem::exists(configPath, ec)) && !loadConfig(configPath, cfg, error)) return false;
    if (db) cfg.db = over.db;
    // Set again because the file's own "data" member may have replaced it.
    if (data) cfg.dataDir = over.dataDir;
    if (login) cfg.loginPort = over.loginPort;
    if (web) cfg.webPort = over.webPort;
    if (games) {
        // The last port is base + games - 1: with 16 games 65520 still fits, ending at 65535,
        // while 65521 is refused.
        if (gameBase && std::size_t(gameBase) + cfg.games.size() > 65536) {
            error = "--game-port " + std::to_string(gameBase) + " leaves no room for " + std::to_string(cfg.games.size()) +
                    " game servers";
            return false;
        }
        setGamePortBase(cfg, gameBase);
    }
    return true;
}

}  // namespace standin
