/*
 * Reads the command line in one pass from left to right and finds the fallback folder for the
 * build's pictures. Flags set a bool, while other options take the next word, which is stored as
 * text or read as a number. The first error ends the pass, and what was stored before it stays in
 * the options, so a caller uses them only after a true result.
 */
#include "app/desktop/lib/HostOptions.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace desktop {

const char* hostUsage()
{
    return "usage: qxclient [--headless] [--demo] [--login-host HOST[:PORT]] [--login-port N] [--web-url URL]\n"
           "                [--resources DIR] [--generated DIR] [--writable DIR] [--script FILE] [--out DIR]\n"
           "                [--frames N]\n";
}

bool parseHostOptions(const std::vector<std::string>& args, HostOptions& o, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            o.headless = true;
            continue;
        }
        if (a == "--demo") {
            o.demo = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        // Stays null for the two numeric options, which is how the code below tells them from the
        // text ones.
        std::string* target = nullptr;
        if (a == "--login-host") target = &o.loginHost;
        else if (a == "--web-url") target = &o.webUrl;
        else if (a == "--resources") target = &o.resources;
        else if (a == "--generated") target = &o.generated;
        else if (a == "--writable") target = &o.writable;
        else if (a == "--script") target = &o.script;
        else if (a == "--out") target = &o.out;
        else if (a != "--frames" && a != "--login-port") {
            error = "unknown option " + a;
            return false;
        }
        // An empty word counts as a missing value, so no option can be set to empty text.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = a + " needs a value";
            return false;
        }
        const std::string& v = args[++i];
        if (target) {
            *target = v;
            continue;
        }
        long n = -1;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // from_chars stops at the first character that is no digit: "30x" reads 30 but leaves p
        // before the end, so it is refused, as is a number too big for long.
        const bool whole = ec == std::errc() && p == v.data() + v.size();
        if (a == "--login-port") {
            if (!whole || n < 1 || n > 65535) {
                error = "--login-port needs a port from 1 to 65535, got " + v;
                return false;
            }
            o.loginPort = static_cast<int>(n);
            continue;
        }
        // Zero is accepted, but -1, the default for no limit, cannot be given as a value.
        if (!whole || n < 0) {
            error = "--frames needs a whole number of frames, got " + v;
            return false;
        }
        o.frames = n;
    }
    return true;
}

std::string defaultGeneratedRoot()
{
    // A variable that is set but empty counts as not set.
    if (const char* g = std::getenv("QX_GENERATED_RESOURCES"); g && *g) return {};
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For /opt/qx/bin/qxclient the two parent steps give /opt/qx, and so
        // /opt/qx/generated/resources.
        const std::filesystem::path beside = exe.parent_path().parent_path() / "generated" / "resources";
        if (std::filesystem::is_directory(beside, ec)) return beside.string();
    }
#ifdef QX_DEFAULT_GENERATED_ROOT
    return QX_DEFAULT_GENERATED_ROOT;
#else
    return {};
#endif
}

}  // namespace desktop
