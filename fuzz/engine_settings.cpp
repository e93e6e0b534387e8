// The settings file lives in the writable folder, where anything may have damaged it. Any bytes must
// load without crashing; a file that does not load must stay byte for byte as it was, and a file that
// loads must come back unchanged through a write and a second read.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void spit(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), long(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        engine::setLogSink([](std::string_view) {});
        return "/tmp/qx-fuzz-settings-" + std::to_string(::getpid()) + ".xml";
    }();
    spit(path, data, size);
    std::string first;
    {
        engine::SettingsStore s(path);
        for (const char* key : {"Sound", "Zhuobu", "openid", "a"}) {
            (void)s.getBool(key, true);
            (void)s.getInt(key, 7);
            (void)s.getFloat(key, 0.5f);
            (void)s.getDouble(key, 0.25);
            (void)s.getString(key, "x");
        }
        s.setString("fuzz", "value");
        const bool wrote = s.flush();
        if (s.keepingUnreadableFile()) {
            if (wrote) std::abort();
            if (slurp(path) != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
            ::unlink(s.sideFilePath().c_str());
            return 0;
        }
        if (!wrote || s.getString("fuzz") != "value") std::abort();
        first = slurp(path);
    }
    {
        engine::SettingsStore again(path);
        if (again.keepingUnreadableFile() || again.getString("fuzz") != "value") std::abort();
        again.setString("fuzz", "value");
        again.remove("fuzz");
        again.setString("fuzz", "value");
        if (!again.flush()) std::abort();
    }
    if (slurp(path) != first) std::abort();
    return 0;
}
