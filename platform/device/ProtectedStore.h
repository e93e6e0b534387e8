#pragma once

// Values that must not be readable at rest: the WeChat tokens, the application secret, the sign-in
// password. They are never put in the plain settings store and never logged (log lines name keys
// only). On a phone this is the system key store; on the desktop FileProtectedStore.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace device {

class ProtectedStore {
public:
    virtual ~ProtectedStore() = default;
    virtual std::optional<std::string> get(const std::string& key) = 0;
    // False when the value could not be kept (logged).
    virtual bool set(const std::string& key, const std::string& value) = 0;
    virtual bool remove(const std::string& key) = 0;
};

// AES-256-GCM over the whole table, rewritten atomically on every change.
//
//   offset 0   8 bytes   "QXPROT01" (also the authenticated data)
//   offset 8   12 bytes  nonce, fresh for every write
//   offset 20  n bytes   ciphertext
//   end - 16   16 bytes  tag
//   plain text: entries of  u32 key length, key, u32 value length, value  (little-endian)
//
// The key is 32 random bytes in its own file, made on first use with mode 0600 through a synced
// temporary, so it appears whole or not at all. A key file that others may read, or of the wrong
// size, is refused: nothing is read or written; only an empty one beside no table (an older start
// that died making it) is made again. A table that fails
// authentication (changed bytes, another key) is moved aside to "<file>.bad" and the store starts
// empty, so nothing is silently overwritten and whoever looks finds it.
class FileProtectedStore : public ProtectedStore {
public:
    enum class Status { Ok, KeyFileUnsafe, KeyFileBad, Tampered, IoError };

    static constexpr size_t kKeyBytes = 32;
    static constexpr size_t kNonceBytes = 12;
    static constexpr size_t kTagBytes = 16;
    static constexpr char kMagic[9] = "QXPROT01";

    FileProtectedStore(std::string dataPath, std::string keyPath);
    ~FileProtectedStore() override;

    std::optional<std::string> get(const std::string& key) override;
    bool set(const std::string& key, const std::string& value) override;
    bool remove(const std::string& key) override;

    // The state after the first access (loading happens then).
    Status status();
    const std::string& dataPath() const { return dataPath_; }
    const std::string& keyPath() const { return keyPath_; }

    // Encrypts/decrypts a table with a key; exposed for tests and the bench.
    static std::optional<std::vector<uint8_t>> seal(const std::map<std::string, std::string>& table,
                                                    const std::vector<uint8_t>& key);
    static std::optional<std::map<std::string, std::string>> open(const std::vector<uint8_t>& file,
                                                                  const std::vector<uint8_t>& key);

private:
    bool ensureLoaded();
    bool loadKey(bool mayMake);
    bool makeKey();
    bool save();

    std::string dataPath_;
    std::string keyPath_;
    std::vector<uint8_t> key_;
    std::map<std::string, std::string> table_;
    bool loaded_ = false;
    Status status_ = Status::Ok;
};

// The store the client uses: the installed one, else a FileProtectedStore in the engine's writable
// folder ("protected.dat", key "protected.key"). install() does not take ownership.
ProtectedStore& protectedStore();
void installProtectedStore(ProtectedStore* store);

}  // namespace device
