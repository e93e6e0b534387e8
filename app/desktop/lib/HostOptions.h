#pragma once

// The desktop host's command line.

#include <string>
#include <vector>

namespace desktop {

struct HostOptions {
    bool headless = false;
    // The engine demo instead of the client.
    bool demo = false;
    std::string loginHost;
    int loginPort = 0;  // 0: the client's default
    std::string webUrl;
    std::string resources;
    std::string writable;
    std::string script;
    std::string out = "out/run";
    long frames = -1;  // headless without a script: stop after this many frames (-1: run until ended)
    bool help = false;
};

// False with a message for an unknown option, a missing value or a bad number.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error);
const char* hostUsage();

}  // namespace desktop
