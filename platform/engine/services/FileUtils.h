#pragma once

// Files as the client sees them: resource names looked up along ordered search paths, a writable
// folder for what the client saves, and transparent decryption of resources that carry our
// signature (see ResourceCipher.h). One instance per process; tests call destroyInstance() between
// cases so each starts from the defaults.
//
// Name resolution for a relative name: each search path in order (a relative search path is taken
// under the resource root), then the resource root itself; then the same under the generated root,
// where the build draws the pictures the project makes itself. A file in the resource root
// therefore wins over a generated one of the same name. An absolute name is used as it stands.
// Reads and writes happen on the calling thread. Set the paths and the key on the engine thread
// before other threads read; the const readers may then run on any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/Xxtea.h"

namespace engine {

// Writes `path` exactly as given (no writable-folder rule) through a temporary file beside it
// ("<path>.tmp<pid>.<n>", with `mode`), synced, then renamed over it. With replace false an existing
// file is kept and the write fails (two processes making one file: the first wins).
bool writeFileAtomic(const std::string& path, std::string_view bytes, unsigned mode = 0644, bool replace = true);
// Removes the temporaries of `path` that a process no longer running left behind (a killed write).
void removeStaleTemporaries(const std::string& path);

// A test's stand-in for a kill: called at each step of every atomic write with the step's name
// ("created", "written", "synced", "placed"). Empty by default.
void setWriteStepHook(void (*hook)(const char* step));

class FileUtils {
public:
    static FileUtils& instance();
    static void destroyInstance();

    FileUtils();

    // Resource root: the folder relative search paths hang from. Default: $QX_RESOURCES, else
    // "resources/". Stored with a trailing '/'.
    void setResourceRoot(const std::string& root);
    const std::string& resourceRoot() const { return root_; }

    // Generated root: the build's drawn pictures. Default: $QX_GENERATED_RESOURCES, else none. Stored
    // with a trailing '/'; an empty root turns the second look-up off.
    void setGeneratedRoot(const std::string& root);
    const std::string& generatedRoot() const { return generated_; }

    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // The folder is made when first asked for. Default: $QX_WRITABLE, else
    // $HOME/.local/share/qxclient/, else "writable/". Always ends with '/'.
    void setWritablePath(const std::string& path);
    std::string getWritablePath();

    // The key text handed over at start; an empty text clears it. The text itself is not kept.
    void setResourceKey(std::string_view keyText);
    bool hasResourceKey() const { return key_.has_value(); }

    // "" when no candidate exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;

    // Reads and decrypts when the bytes carry the signature. False on any failure, with one log line
    // naming the file; `out` is then empty. A caller that reports missing files itself (the texture
    // cache) passes logMissing = false so the player's log gets one line, not two.
    bool readFile(const std::string& name, std::vector<uint8_t>& out, bool logMissing = true) const;
    // Empty on failure (or for an empty file).
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // Writes a temporary file beside the target and renames it over, so a crash leaves either the old
    // or the new content. Relative paths are taken under the writable folder. Parent folders are made.
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path);
    bool writeStringToFile(std::string_view text, const std::string& path);

    bool removeFile(const std::string& path);
    bool createDirectory(const std::string& path);

    // Writable-folder rule for relative paths, as used by the writers.
    std::string writablePathFor(const std::string& path);

private:
    std::string root_;
    std::string generated_;
    std::vector<std::string> searchPaths_;
    std::string writable_;
    std::optional<xxtea::Key> key_;
};

}  // namespace engine
