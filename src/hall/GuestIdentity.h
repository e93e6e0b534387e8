#pragma once

// One guest identity per install: a name (the account and the nickname the player sees) and a
// separate password, both random and both kept in protected storage, so the guest keeps its account
// across runs and nobody signs in as it by guessing a name.

#include <functional>
#include <optional>
#include <string>

namespace device {
class ProtectedStore;
}

namespace hall {

struct GuestIdentity {
    std::string name;    // prefix + 12 random hex digits; "WeiXin" + name fits the 32-byte account field
    std::string secret;  // 32 random hex digits; fills the 33-byte password field
};

class GuestIdentityStore {
public:
    static constexpr const char* kNameKey = "GuestName";
    static constexpr const char* kSecretKey = "GuestSecret";
    static constexpr const char* kDefaultPrefix = "qxgame_guest";  // 12 characters
    static constexpr std::size_t kNameRandomBytes = 6;
    static constexpr std::size_t kSecretRandomBytes = 16;

    // Fills the buffer with random bytes; false when no random source answered.
    using RandomSource = std::function<bool(unsigned char* out, std::size_t n)>;

    explicit GuestIdentityStore(device::ProtectedStore& store, RandomSource random = {});

    // The kept identity, or a new one made and kept. Empty when nothing random could be drawn or the
    // new identity could not be kept (a guest that cannot come back must not be created).
    std::optional<GuestIdentity> loadOrCreate(const std::string& prefix);

    static bool systemRandom(unsigned char* out, std::size_t n);

private:
    device::ProtectedStore& store_;
    RandomSource random_;
};

}  // namespace hall
