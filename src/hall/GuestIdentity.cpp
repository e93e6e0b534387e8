/*
 * Keeps one guest name and secret in the protected store, reusing the stored pair and making a
 * random one when either half is missing or empty. Failure to get random bytes or to store the
 * pair is logged and gives no identity.
 */
#include "hall/GuestIdentity.h"

#include <openssl/rand.h>

#include <vector>

#include "device/ProtectedStore.h"
#include "framework/log/QXLog.h"

namespace hall {

namespace {
std::optional<std::string> randomHex(const GuestIdentityStore::RandomSource& random, std::size_t bytes)
{
    std::vector<unsigned char> raw(bytes);
    if (!random(raw.data(), raw.size())) return std::nullopt;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    // Two digits per byte, high half first: 0xAF becomes "af".
    for (unsigned char c : raw) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}
}  // namespace

GuestIdentityStore::GuestIdentityStore(device::ProtectedStore& store, RandomSource random)
    : store_(store), random_(random ? std::move(random) : RandomSource(&GuestIdentityStore::systemRandom))
{
}

bool GuestIdentityStore::systemRandom(unsigned char* out, std::size_t n)
{
    // RAND_bytes reports success only with 1; n must fit an int.
    return RAND_bytes(out, static_cast<int>(n)) == 1;
}

std::optional<GuestIdentity> GuestIdentityStore::loadOrCreate(const std::string& prefix)
{
    auto name = store_.get(kNameKey);
    auto secret = store_.get(kSecretKey);
    // A stored name is returned as it is, so the prefix matters only for a new identity.
    if (name && secret && !name->empty() && !secret->empty()) return GuestIdentity{*name, *secret};

    auto tail = randomHex(random_, kNameRandomBytes);
    auto pass = randomHex(random_, kSecretRandomBytes);
    // Both halves are drawn before anything is written, so a failing source leaves the store
    // unchanged.
    if (!tail || !pass) {
        QX::QXLog::logError("GuestIdentity: no random source");
        return std::nullopt;
    }
    GuestIdentity made{prefix + *tail, *pass};
    if (!store_.set(kNameKey, made.name) || !store_.set(kSecretKey, made.secret)) {
        QX::QXLog::logError("GuestIdentity: identity not kept");
        return std::nullopt;
    }
    return made;
}

}  // namespace hall
