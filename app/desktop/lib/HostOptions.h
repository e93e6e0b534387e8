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
    // The build's drawn pictures; empty: $QX_GENERATED_RESOURCES, else the build's own folder.
    std::string generated;
    std::string writable;
    std::string script;
    std::string out = "out/run";
    long frames = -1;  // headless without a script: stop after this many frames (-1: run until ended)
    bool help = false;
};

// False with a message for an unknown option, a missing value or a bad number.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error);
const char* hostUsage();

// Where the build drew its pictures when no option names a folder: empty when
// $QX_GENERATED_RESOURCES is set (the file layer reads it), else generated/resources beside the
// program's bin folder when it exists, else the build's folder as compiled in.
std::string defaultGeneratedRoot();

}  // namespace desktop
