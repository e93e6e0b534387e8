// qx-standin: the stand-in login server, game servers and web service on one machine.
//
//   qx-standin [--config FILE] [--db FILE] [--login-port N] [--web-port N] [--game-port N] [--data DIR]
//
// Defaults come from servers/data/standin.json when it exists (else the built-in set); the
// options override it. --game-port numbers the game servers from N up (0: free ports, printed).
// Stops cleanly on SIGINT or SIGTERM.

#include "servers/standin/StandinServers.h"

#include <csignal>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    standin::StandinConfig cfg;
    std::string error;
    if (!standin::parseCommandLine(argc, argv, cfg, error)) {
        if (error.empty()) {
            std::fprintf(stderr, "usage: qx-standin [--config FILE] [--db FILE] [--login-port N] [--web-port N] "
                                 "[--game-port N] [--data DIR]\n");
            return 2;
        }
        std::fprintf(stderr, "qx-standin: %s\n", error.c_str());
        return 1;
    }

    // Block the stop signals before any thread starts, so that only sigwait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    standin::StandinServers servers;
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
