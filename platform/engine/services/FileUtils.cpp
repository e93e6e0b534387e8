/*
 * Finds, reads and writes the client's files. Reading goes from a name through
 * fullPathForFilename() to the bytes, which are decrypted only when they carry the resource
 * signature. Writing goes through writeFileAtomic(), which fills a temporary beside the target and
 * puts it in place as its last step; removeStaleTemporaries() recognises those temporaries by the
 * same name pattern. Folder paths are stored with a trailing slash, so the rest of the code joins
 * them to names by plain concatenation.
 */
#include "engine/services/FileUtils.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/services/Log.h"
#include "engine/services/ResourceCipher.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// No resource or saved file of the client comes near this; a larger one is refused rather than read.
constexpr uintmax_t kMaxFileBytes = 512ull << 20;

std::unique_ptr<FileUtils>& slot()
{
    static std::unique_ptr<FileUtils> s;
    return s;
}

// An empty path stays empty instead of becoming "/", the file system root. For the generated root,
// empty means that there is none.
std::string withSlash(std::string p)
{
    if (!p.empty() && p.back() != '/') p.push_back('/');
    return p;
}

bool isAbsolute(const std::string& p)
{
    return !p.empty() && p.front() == '/';
}

// The error_code form does not throw: a missing or unreachable path simply counts as no file, and
// so does a folder.
bool regularFile(const std::string& p)
{
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// A variable that is set but empty counts as unset. The last resort is relative to the current
// working folder.
std::string defaultWritable()
{
    if (const char* w = std::getenv("QX_WRITABLE"); w && *w) return withSlash(w);
    if (const char* h = std::getenv("HOME"); h && *h) return withSlash(std::string(h) + "/.local/share/qxclient");
    return "writable/";
}

}  // namespace

FileUtils& FileUtils::instance()
{
    if (!slot()) slot() = std::make_unique<FileUtils>();
    return *slot();
}

void FileUtils::destroyInstance()
{
    slot().reset();
}

FileUtils::FileUtils()
{
    const char* r = std::getenv("QX_RESOURCES");
    root_ = withSlash(r && *r ? r : "resources");
    if (const char* g = std::getenv("QX_GENERATED_RESOURCES"); g && *g) generated_ = withSlash(g);
    writable_ = defaultWritable();
}

void FileUtils::setResourceRoot(const std::string& root)
{
    root_ = withSlash(root);
}

void FileUtils::setGeneratedRoot(const std::string& root)
{
    generated_ = withSlash(root);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    searchPaths_.clear();
    for (const std::string& p : paths) searchPaths_.push_back(withSlash(p));
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    // Look-up takes the first match, so a path put in front overrides files of the same name in
    // the others.
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), withSlash(path));
    } else {
        searchPaths_.push_back(withSlash(path));
    }
}

void FileUtils::setWritablePath(const std::string& path)
{
    writable_ = withSlash(path);
}

// Returns the path even when the folder could not be made; the write that follows then fails and
// reports its own error.
std::string FileUtils::getWritablePath()
{
    std::error_code ec;
    if (!fs::is_directory(writable_, ec)) {
        fs::create_directories(writable_, ec);
        if (ec) log("files: cannot create the writable folder %s: %s", writable_.c_str(), ec.message().c_str());
    }
    return writable_;
}

void FileUtils::setResourceKey(std::string_view keyText)
{
    key_ = resourceKeyFromText(keyText);
}

// The first existing candidate wins. With root "resources/", search path "ui/", generated root
// "gen/" and name "a.png", the order is resources/ui/a.png, resources/a.png, gen/ui/a.png,
// gen/a.png.
std::string FileUtils::fullPathForFilename(const std::string& name) const
{
    if (name.empty()) return {};
    if (isAbsolute(name)) return regularFile(name) ? name : std::string();
    for (const std::string* base : {&root_, &generated_}) {
        if (base->empty()) continue;
        for (const std::string& sp : searchPaths_) {
            // An absolute search path is the same under either root: looked at once.
            if (isAbsolute(sp) && base != &root_) continue;
            // An absolute search path stands by itself, so "/art/" gives "/art/a.png" without the
            // root in front.
            std::string candidate = (isAbsolute(sp) ? sp : *base + sp) + name;
            if (regularFile(candidate)) return candidate;
        }
        std::string candidate = *base + name;
        if (regularFile(candidate)) return candidate;
    }
    std::string candidate = root_ + name;
    if (regularFile(candidate)) return candidate;
    if (generated_.empty()) return {};
    for (const std::string& sp : searchPaths_) {
        if (isAbsolute(sp)) continue;  // looked at above already
        candidate = generated_ + sp + name;
        if (regularFile(candidate)) return candidate;
    }
    candidate = generated_ + name;
    if (regularFile(candidate)) return candidate;
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const
{
    return !fullPathForFilename(name).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Gives true for an empty file as well, so the result, not the size of `out`, tells failure from
// emptiness.
bool FileUtils::readFile(const std::string& name, std::vector<uint8_t>& out, bool logMissing) const
{
    out.clear();
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        if (logMissing) log("files: %s: not found", name.c_str());
        return false;
    }
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    // Checked before the buffer is allocated, so an oversized file costs no memory. Exactly 512
    // MiB still passes.
    if (ec || size > kMaxFileBytes) {
        log("files: %s: cannot read (%s)", path.c_str(), ec ? ec.message().c_str() : "too large");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> raw(static_cast<size_t>(size));
    // A file that shrank since its size was taken ends the read early and counts as a failure. An
    // empty one skips the read.
    if (!in || (size > 0 && !in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(size)))) {
        log("files: %s: cannot read", path.c_str());
        return false;
    }
    // Plain and encrypted files can lie side by side: bytes without the signature are handed on as
    // they are, and no key is needed for them.
    if (!hasResourceSignature(raw)) {
        out = std::move(raw);
        return true;
    }
    if (!key_) {
        log("files: %s: %s", path.c_str(), describe(ResourceError::NoKey));
        return false;
    }
    const ResourceError e = decryptResource(raw, *key_, out);
    if (e != ResourceError::None) {
        log("files: %s: %s", path.c_str(), describe(e));
        // Keeps the promise of an empty `out` on failure, whatever the decryption had put there.
        out.clear();
        return false;
    }
    return true;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const
{
    std::vector<uint8_t> out;
    readFile(name, out);
    return out;
}

std::string FileUtils::getStringFromFile(const std::string& name) const
{
    std::vector<uint8_t> bytes;
    if (!readFile(name, bytes)) return {};
    // Built from the byte range, so zero bytes inside the file are kept.
    return std::string(bytes.begin(), bytes.end());
}

// For a relative path this also creates the writable folder, through getWritablePath().
std::string FileUtils::writablePathFor(const std::string& path)
{
    return isAbsolute(path) ? path : getWritablePath() + path;
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path)
{
    return writeStringToFile(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), path);
}

bool FileUtils::writeStringToFile(std::string_view text, const std::string& path)
{
    // Both forms leave no file name to write to, and the temporary's name is made from it.
    if (path.empty() || path.back() == '/') {
        log("files: cannot write to \"%s\": not a file name", path.c_str());
        return false;
    }
    return writeFileAtomic(writablePathFor(path), text);
}

namespace {
void (*g_writeStep)(const char*) = nullptr;
void step(const char* name)
{
    if (g_writeStep) g_writeStep(name);
}
// Shared by the writer and the clean-up, which have to agree on it.
constexpr std::string_view kTmpMark = ".tmp";
}  // namespace

void setWriteStepHook(void (*hook)(const char* step)) { g_writeStep = hook; }

// Creates the temporary, writes, syncs and closes it, then places it by rename or link. A failure
// at one step skips the later ones, apart from the close and the removal of the temporary, and the
// target keeps its old state.
bool writeFileAtomic(const std::string& target, std::string_view text, unsigned mode, bool replace)
{
    std::error_code ec;
    const fs::path parent = fs::path(target).parent_path();
    // An error here is not looked at, because opening the temporary then fails and is logged.
    if (!parent.empty()) fs::create_directories(parent, ec);

    // Unique per process and call, so two writers of one file never share a temporary.
    static std::atomic<unsigned> counter{0};
    // For "save.json" in process 1234 the first name is "save.json.tmp1234.0". Lying in the
    // target's folder keeps it on the same file system, which rename and link both require.
    const std::string tmp = target + std::string(kTmpMark) + std::to_string(::getpid()) + "." + std::to_string(counter++);
    // O_TRUNC empties a leftover from an earlier process that had the same id; O_CLOEXEC keeps the
    // descriptor out of programs started meanwhile.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        log("files: %s: cannot write: %s", target.c_str(), std::strerror(errno));
        return false;
    }
    step("created");
    size_t done = 0;
    // The mode given to open() is cut by the umask: 0666 under umask 022 would end up as 0644.
    // Setting it on the descriptor gives exactly what was asked for.
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;  // whatever the umask
    while (ok && done < text.size()) {
        // One write may take only part of the data: if 4096 of 10000 bytes went out, the next
        // round starts at offset 4096. A call interrupted by a signal wrote nothing and is
        // repeated.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    step("written");
    // Without the sync a power cut after the rename can leave an empty file in place of both versions.
    if (ok && ::fsync(fd) != 0) ok = false;
    // Runs after a failed write too, so the descriptor is not leaked, and a late write error
    // reported by close counts as a failure.
    if (::close(fd) != 0) ok = false;
    step("synced");
    if (ok) {
        // link() refuses an existing name, so a file another process made first stays.
        ok = replace ? std::rename(tmp.c_str(), target.c_str()) == 0 : ::link(tmp.c_str(), target.c_str()) == 0;
        if (ok) step("placed");
        // After link() the file has two names, and only the temporary one is dropped. A rename
        // leaves no second name.
        if (ok && !replace) ::unlink(tmp.c_str());
    }
    if (!ok) {
        // Saved because logging and unlink can overwrite errno, and put back below so the caller
        // can see the reason. Losing to an existing file with replace off is an expected outcome
        // and is not logged.
        const int err = errno;
        if (!(err == EEXIST && !replace)) log("files: %s: cannot write: %s", target.c_str(), std::strerror(err));
        ::unlink(tmp.c_str());
        errno = err;
    }
    return ok;
}

void removeStaleTemporaries(const std::string& target)
{
    std::error_code ec;
    const fs::path path(target);
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const std::string prefix = path.filename().string() + std::string(kTmpMark);
    // A folder that is missing or unreadable sets ec, and the loop ends without an error.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const size_t dot = rest.find('.');
        char* stop = nullptr;
        // The rest must be a positive number running right up to the first dot: "1234.0" gives
        // process 1234, while "old" or "12x.0" is not one of our temporaries and stays.
        const long pid = std::strtol(rest.c_str(), &stop, 10);
        if (dot == std::string::npos || stop != rest.c_str() + dot || pid <= 0) continue;
        // Alive (or not ours to ask about): its write may still be going on.
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code gone;
        fs::remove(it->path(), gone);
    }
}

bool FileUtils::removeFile(const std::string& path)
{
    // Uses writable_ directly, so removing something does not create the writable folder first.
    const std::string target = isAbsolute(path) ? path : writable_ + path;
    std::error_code ec;
    const bool removed = fs::remove(target, ec);
    if (ec) log("files: %s: cannot remove: %s", target.c_str(), ec.message().c_str());
    // A path that does not exist gives false without a log line, as that is no error to
    // fs::remove.
    return removed && !ec;
}

// A folder that already exists counts as success, and missing parents are made along the way.
bool FileUtils::createDirectory(const std::string& path)
{
    const std::string target = isAbsolute(path) ? path : writable_ + path;
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec) {
        log("files: %s: cannot create folder: %s", target.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace engine
