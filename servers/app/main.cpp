// qx-standin: the stand-in login server, game servers and web service on one machine.
//
//   qx-standin [--config FILE] [--db FILE] [--login-port N] [--web-port N] [--data DIR]
//
// Defaults come from servers/data/standin.json when it exists (else the built-in set); the
// options override it. Stops cleanly on SIGINT or SIGTERM.

#include "servers/standin/StandinServers.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

bool port(const char* text, uint16_t& out)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v > 65535) return false;
    out = uint16_t(v);
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: qx-standin [--config FILE] [--db FILE] [--login-port N] [--web-port N] [--data DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string configPath = "servers/data/standin.json";
    bool configGiven = false;
    standin::StandinConfig over;
    bool db = false, login = false, web = false, data = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        const char* v = argv[++i];
        if (a == "--config") configPath = v, configGiven = true;
        else if (a == "--db") over.db = v, db = true;
        else if (a == "--data") over.dataDir = v, data = true;
        else if (a == "--login-port") {
            if (!port(v, over.loginPort)) return usage();
            login = true;
        } else if (a == "--web-port") {
            if (!port(v, over.webPort)) return usage();
            web = true;
        } else {
            return usage();
        }
    }

    standin::StandinConfig cfg = standin::defaultConfig();
    if (data) cfg.dataDir = over.dataDir;
    if (!configGiven && data) configPath = (std::filesystem::path(cfg.dataDir) / "standin.json").string();
    std::error_code ec;
    if (configGiven || std::filesystem::exists(configPath, ec)) {
        std::string error;
        if (!standin::loadConfig(configPath, cfg, error)) {
            std::fprintf(stderr, "qx-standin: %s\n", error.c_str());
            return 1;
        }
    }
    if (db) cfg.db = over.db;
    if (data) cfg.dataDir = over.dataDir;
    if (login) cfg.loginPort = over.loginPort;
    if (web) cfg.webPort = over.webPort;

    // Block the stop signals before any thread starts, so that only sigwait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    standin::StandinServers servers;
    std::string error;
    if (!servers.start(cfg, error)) {
        std::fprintf(stderr, "qx-standin: %s\n", error.c_str());
        return 1;
    }
    for (const auto& line : servers.banner()) std::printf("%s\n", line.c_str());
    std::fflush(stdout);

    int sig = 0;
    sigwait(&stopSignals, &sig);
    std::printf("qx-standin: %s, stopping\n", sig == SIGINT ? "SIGINT" : "SIGTERM");
    servers.stop();
    return 0;
}
