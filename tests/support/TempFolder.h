#pragma once

// One fresh folder per test under the system temp folder, removed with the object: two runs on one
// machine, or two tests of one run, never share a file.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace testsupport {

class TempFolder {
public:
    explicit TempFolder(const std::string& tag = "test")
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / ("qx-" + tag + "-XXXXXX")).string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed for " + tmpl);
        path_ = tmpl + "/";
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, with a trailing slash.
    const std::string& path() const { return path_; }
    std::filesystem::path fsPath() const { return std::filesystem::path(path_); }
    std::string operator/(const std::string& name) const { return path_ + name; }
    void write(const std::string& rel, const std::string& bytes) const
    {
        const std::filesystem::path p = path_ + rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }

private:
    std::string path_;
};

}  // namespace testsupport
