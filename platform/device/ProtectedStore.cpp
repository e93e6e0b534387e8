/*
 * Keeps a small table of secrets in one encrypted file, with the key in a second file. Nothing is
 * read until the first access: get, set, remove and status all go through ensureLoaded, which
 * obtains the key with loadKey or makeKey, then decrypts the data file into table_. From then on
 * lookups are answered from memory, and a change re-encrypts the whole table with seal and
 * replaces the file through save. The outcome of that single load stays in status_ and decides
 * whether later calls may use the table.
 */
#include "device/ProtectedStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace device {

namespace {

constexpr size_t kMagicBytes = 8;
constexpr size_t kHeaderBytes = kMagicBytes + FileProtectedStore::kNonceBytes;
constexpr size_t kMaxFileBytes = 1u << 20;  // far beyond a handful of tokens

ProtectedStore* g_installed = nullptr;

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// Low byte first, whatever the machine's byte order: 258 (0x102) is written as 02 01 00 00. get32
// below reads the same order.
void put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// Needs at <= b.size(), or the unsigned subtraction would wrap; at moves only on success, so the
// rule holds from one read to the next.
bool get32(const std::vector<uint8_t>& b, size_t& at, uint32_t& v)
{
    if (b.size() - at < 4) return false;
    v = uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    at += 4;
    return true;
}

// The length is compared with the bytes left instead of adding it to at, so a huge length cannot
// overflow the sum. With 11 bytes and at 0, a length of 8 fails because only 7 bytes remain after
// the length field.
bool getText(const std::vector<uint8_t>& b, size_t& at, std::string& out)
{
    uint32_t n = 0;
    if (!get32(b, at, n) || b.size() - at < n) return false;
    out.assign(reinterpret_cast<const char*>(b.data() + at), n);
    at += n;
    return true;
}

// missing becomes true only when the file does not exist, which ensureLoaded treats as a fresh
// store; other failures leave it false. After a false return out may still hold part of the file,
// so a caller reading secrets has to wipe it.
bool readWhole(const std::string& path, std::vector<uint8_t>& out, bool& missing)
{
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        return false;
    }
    out.clear();
    uint8_t buf[4096];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
        // Checked after each chunk, so a file that is huge or still growing stops the loop at most
        // one buffer past the limit.
        if (out.size() > kMaxFileBytes) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

// Mode 0600 is what loadKey later demands of the key file. With replace false an existing file
// stays, and makeKey recognises that case by errno being EEXIST.
bool writeAtomic(const std::string& path, const std::vector<uint8_t>& bytes, bool replace = true)
{
    return engine::writeFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                   0600, replace);
}

// The error code overload keeps create_directories from throwing; a folder that could not be made
// shows up as a failed write right after. A bare file name has no parent and needs none.
void makeParent(const std::string& path)
{
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

}  // namespace

FileProtectedStore::FileProtectedStore(std::string dataPath, std::string keyPath)
    : dataPath_(std::move(dataPath)), keyPath_(std::move(keyPath))
{
}

FileProtectedStore::~FileProtectedStore()
{
    // OPENSSL_cleanse is used because the compiler may drop a plain memset on memory that is about
    // to be freed.
    if (!key_.empty()) OPENSSL_cleanse(key_.data(), key_.size());
    for (auto& [k, v] : table_)
        if (!v.empty()) OPENSSL_cleanse(v.data(), v.size());
}

// Builds the whole file image in memory. A table of "a" = "bc" gives 4 + 1 + 4 + 2 = 11 bytes of
// plain text, so the result is 20 + 11 + 16 = 47 bytes. An empty table still gives a valid file of
// 36 bytes, header and tag alone.
std::optional<std::vector<uint8_t>> FileProtectedStore::seal(const std::map<std::string, std::string>& table,
                                                             const std::vector<uint8_t>& key)
{
    if (key.size() != kKeyBytes) return std::nullopt;
    std::vector<uint8_t> plain;
    for (const auto& [k, v] : table) {
        put32(plain, uint32_t(k.size()));
        plain.insert(plain.end(), k.begin(), k.end());
        put32(plain, uint32_t(v.size()));
        plain.insert(plain.end(), v.begin(), v.end());
    }
    std::vector<uint8_t> out(kHeaderBytes + plain.size() + kTagBytes);
    std::memcpy(out.data(), kMagic, kMagicBytes);
    uint8_t* nonce = out.data() + kMagicBytes;
    // The nonce is drawn anew on each call because GCM loses its protection when one key and nonce
    // pair encrypts two different tables.
    bool ok = RAND_bytes(nonce, int(kNonceBytes)) == 1;
    Ctx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The order matters: cipher first, then the nonce length, then key and nonce. The update with
    // a null output encrypts nothing; it feeds the magic in as authenticated data, and open must
    // do the same or the tag will not match.
    ok = ok && ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(kNonceBytes), nullptr) == 1 &&
         EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce) == 1 &&
         EVP_EncryptUpdate(ctx.get(), nullptr, &len, out.data(), int(kMagicBytes)) == 1;
    if (ok && !plain.empty())
        ok = EVP_EncryptUpdate(ctx.get(), out.data() + kHeaderBytes, &len, plain.data(), int(plain.size())) == 1;
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), out.data() + kHeaderBytes + plain.size(), &len) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, int(kTagBytes),
                             out.data() + kHeaderBytes + plain.size()) == 1;
    // Wiped before the result is looked at, so the failure path clears the plain text too.
    if (!plain.empty()) OPENSSL_cleanse(plain.data(), plain.size());
    if (!ok) return std::nullopt;
    return out;
}

// The reverse of seal. A wrong key size, a bad length, a foreign magic, a failed tag and malformed
// entries all give the same empty result, while an empty table gives a present but empty map.
std::optional<std::map<std::string, std::string>> FileProtectedStore::open(const std::vector<uint8_t>& file,
                                                                           const std::vector<uint8_t>& key)
{
    if (key.size() != kKeyBytes || file.size() < kHeaderBytes + kTagBytes || file.size() > kMaxFileBytes ||
        std::memcmp(file.data(), kMagic, kMagicBytes) != 0)
        return std::nullopt;
    // Cannot wrap, since the size was checked above: a 47-byte file leaves 47 - 20 - 16 = 11.
    const size_t cipherBytes = file.size() - kHeaderBytes - kTagBytes;
    std::vector<uint8_t> plain(cipherBytes);
    std::vector<uint8_t> tag(file.end() - kTagBytes, file.end());
    Ctx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(kNonceBytes), nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), file.data() + kMagicBytes) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &len, file.data(), int(kMagicBytes)) == 1;
    if (ok && cipherBytes > 0)
        ok = EVP_DecryptUpdate(ctx.get(), plain.data(), &len, file.data() + kHeaderBytes, int(cipherBytes)) == 1;
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, int(kTagBytes), tag.data()) == 1;
    // The tag is checked here: nothing decrypted is trusted before this succeeds.
    ok = ok && EVP_DecryptFinal_ex(ctx.get(), plain.data() + cipherBytes, &len) == 1;
    std::optional<std::map<std::string, std::string>> result;
    if (ok) {
        std::map<std::string, std::string> table;
        size_t at = 0;
        // The entries must end exactly at the end of the plain text. A stray byte or a cut entry
        // drops the whole table, not just the last entry.
        while (ok && at < plain.size()) {
            std::string k, v;
            ok = getText(plain, at, k) && getText(plain, at, v);
            if (ok) table[std::move(k)] = std::move(v);
        }
        if (ok) result = std::move(table);
    }
    if (!plain.empty()) OPENSSL_cleanse(plain.data(), plain.size());
    return result;
}

// Makes and stores a new key, or takes over the one another process stored first. On success key_
// is set; on failure status_ says why.
bool FileProtectedStore::makeKey()
{
    makeParent(keyPath_);
    std::vector<uint8_t> key(kKeyBytes);
    if (RAND_bytes(key.data(), int(key.size())) != 1) {
        engine::log("protected storage: no random bytes for a new key");
        status_ = Status::IoError;
        return false;
    }
    // The key reaches its name whole or not at all; of two processes starting together the first
    // one's key stays and the other reads it.
    if (writeAtomic(keyPath_, key, false)) {
        key_ = std::move(key);
        return true;
    }
    // Saved at once, because the calls that follow may change errno.
    const int err = errno;
    OPENSSL_cleanse(key.data(), key.size());
    // Passing false keeps loadKey from calling back here, so the two cannot recurse endlessly if
    // the file vanishes again.
    if (err == EEXIST) return loadKey(false);
    engine::log("protected storage: %s: cannot create the key file", keyPath_.c_str());
    status_ = Status::IoError;
    return false;
}

// Fills key_ from the key file. mayMake allows a new key when the file is absent, or when it is
// empty and no table exists.
bool FileProtectedStore::loadKey(bool mayMake)
{
    struct stat st {};
    if (::stat(keyPath_.c_str(), &st) != 0) {
        if (errno != ENOENT || !mayMake) {
            engine::log("protected storage: %s: %s", keyPath_.c_str(), std::strerror(errno));
            status_ = Status::IoError;
            return false;
        }
        return makeKey();
    }
    // 077 covers the group and other bits: mode 0644 leaves 044 and is refused, 0600 leaves 0 and
    // passes.
    if (!S_ISREG(st.st_mode) || (st.st_mode & 077) != 0 || st.st_uid != ::getuid()) {
        engine::log("protected storage: %s: the key file must be the user's own with mode 0600; refused",
                    keyPath_.c_str());
        status_ = Status::KeyFileUnsafe;
        return false;
    }
    struct stat data {};
    // The data file must be known to be absent, so only ENOENT counts. Replacing the key beside an
    // existing table would make that table unreadable for good.
    if (st.st_size == 0 && mayMake && ::stat(dataPath_.c_str(), &data) != 0 && errno == ENOENT) {
        // Left by a start that died before its key was written: nothing was ever sealed with it.
        engine::log("protected storage: %s: empty and nothing sealed yet; made again", keyPath_.c_str());
        ::unlink(keyPath_.c_str());
        return makeKey();
    }
    std::vector<uint8_t> key;
    bool missing = false;
    if (!readWhole(keyPath_, key, missing) || key.size() != kKeyBytes) {
        if (!key.empty()) OPENSSL_cleanse(key.data(), key.size());
        engine::log("protected storage: %s: not a key file of %zu bytes; refused", keyPath_.c_str(), kKeyBytes);
        status_ = Status::KeyFileBad;
        return false;
    }
    key_ = std::move(key);
    return true;
}

// True when the table may be used. Tampered counts as usable because the store then goes on with
// an empty table; the key and I/O failures do not.
bool FileProtectedStore::ensureLoaded()
{
    if (loaded_) return status_ == Status::Ok || status_ == Status::Tampered;
    // Set before the work, so a failed load is not tried again during the life of the object.
    loaded_ = true;
    engine::removeStaleTemporaries(keyPath_);
    engine::removeStaleTemporaries(dataPath_);
    if (!loadKey(true)) return false;
    std::vector<uint8_t> file;
    bool missing = false;
    if (!readWhole(dataPath_, file, missing)) {
        // No data file yet is the normal first start: the table is empty and status_ stays Ok.
        if (missing) return true;
        engine::log("protected storage: %s: cannot be read", dataPath_.c_str());
        status_ = Status::IoError;
        return false;
    }
    if (auto table = open(file, key_)) {
        table_ = std::move(*table);
        return true;
    }
    // The rename comes before any save, which would otherwise replace the unreadable file with a
    // new one.
    const std::string aside = dataPath_ + ".bad";
    ::rename(dataPath_.c_str(), aside.c_str());
    engine::log("protected storage: %s: wrong key or corrupted; kept as %s, starting empty", dataPath_.c_str(),
                aside.c_str());
    status_ = Status::Tampered;
    return true;
}

// Loads first, so asking before any other call still reports the real state. A later failed save
// does not change it.
FileProtectedStore::Status FileProtectedStore::status()
{
    ensureLoaded();
    return status_;
}

// Call only after ensureLoaded returned true: seal refuses a key_ that is not 32 bytes long.
bool FileProtectedStore::save()
{
    const auto sealed = seal(table_, key_);
    makeParent(dataPath_);
    if (!sealed || !writeAtomic(dataPath_, *sealed)) {
        engine::log("protected storage: %s: cannot be written", dataPath_.c_str());
        return false;
    }
    return true;
}

// Empty both for an unknown key and for an unusable store; status() tells them apart.
std::optional<std::string> FileProtectedStore::get(const std::string& key)
{
    if (!ensureLoaded()) return std::nullopt;
    const auto it = table_.find(key);
    if (it == table_.end()) return std::nullopt;
    return it->second;
}

bool FileProtectedStore::set(const std::string& key, const std::string& value)
{
    if (!ensureLoaded()) {
        engine::log("protected storage: %s not kept (the store is unusable)", key.c_str());
        return false;
    }
    auto it = table_.find(key);
    if (it != table_.end() && it->second == value) return true;
    table_[key] = value;
    return save();
}

bool FileProtectedStore::remove(const std::string& key)
{
    if (!ensureLoaded()) return false;
    // An absent key counts as removed, and nothing is written.
    if (table_.erase(key) == 0) return true;
    return save();
}

// The fallback is built on the first call that finds nothing installed, and its paths are fixed
// then. Install another store before that call if the default must never exist.
ProtectedStore& protectedStore()
{
    if (g_installed) return *g_installed;
    static FileProtectedStore fallback(engine::FileUtils::instance().getWritablePath() + "protected.dat",
                                       engine::FileUtils::instance().getWritablePath() + "protected.key");
    return fallback;
}

// The store must outlive its use here; null brings the fallback back.
void installProtectedStore(ProtectedStore* store) { g_installed = store; }

}  // namespace device
