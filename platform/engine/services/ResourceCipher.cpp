/*
 * Wraps plain bytes as a signed, encrypted resource and unwraps them again. encryptResource() lays
 * out signature, length, content and zero padding, then encrypts all but the signature in place.
 * decryptResource() undoes this and works the padded size out again by the same formula, so the
 * two must change together.
 */
#include "engine/services/ResourceCipher.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

constexpr size_t kSigSize = kResourceSignature.size();
// Larger lengths cannot come from a real resource; refusing them early keeps the arithmetic safe.
constexpr uint64_t kMaxPlain = 1ull << 30;

}  // namespace

const char* describe(ResourceError e)
{
    switch (e) {
    case ResourceError::None: return "ok";
    case ResourceError::NotEncrypted: return "not an encrypted resource";
    case ResourceError::BadLength: return "encrypted resource has a bad length";
    case ResourceError::BadContent: return "encrypted resource does not decrypt (wrong key or corrupted)";
    case ResourceError::NoKey: return "encrypted resource but no resource key is set";
    }
    return "?";
}

std::optional<xxtea::Key> resourceKeyFromText(std::string_view text)
{
    if (text.empty()) return std::nullopt;
    uint8_t bytes[16] = {};
    // With 19 characters, the last three fold onto key bytes 0 to 2.
    for (size_t i = 0; i < text.size(); ++i) bytes[i % 16] ^= static_cast<uint8_t>(text[i]);
    return xxtea::keyFromBytes(std::span<const uint8_t, 16>(bytes, 16));
}

bool hasResourceSignature(std::span<const uint8_t> bytes)
{
    return bytes.size() >= kSigSize && std::memcmp(bytes.data(), kResourceSignature.data(), kSigSize) == 0;
}

std::vector<uint8_t> encryptResource(std::span<const uint8_t> plain, const xxtea::Key& key)
{
    // Rounds length field plus content up to whole words: 5 plain bytes give 12, and 0 give 4,
    // raised to the minimum of 8.
    const size_t inner = std::max<size_t>(8, (4 + plain.size() + 3) / 4 * 4);
    std::vector<uint8_t> out(kSigSize + inner, 0);
    std::memcpy(out.data(), kResourceSignature.data(), kSigSize);
    const uint32_t len = static_cast<uint32_t>(plain.size());
    uint8_t* body = out.data() + kSigSize;
    // Lowest byte first: a length of 300 is stored as 44, 1, 0, 0.
    body[0] = uint8_t(len);
    body[1] = uint8_t(len >> 8);
    body[2] = uint8_t(len >> 16);
    body[3] = uint8_t(len >> 24);
    if (!plain.empty()) std::memcpy(body + 4, plain.data(), plain.size());
    xxtea::encryptBytes(std::span<uint8_t>(body, inner), key);
    return out;
}

ResourceError decryptResource(std::span<const uint8_t> file, const xxtea::Key& key,
                              std::vector<uint8_t>& plain)
{
    plain.clear();
    if (!hasResourceSignature(file)) return ResourceError::NotEncrypted;
    const size_t inner = file.size() - kSigSize;
    // A file of only the signature leaves 0 bytes and stops here, so the four length bytes read
    // below exist.
    if (inner < 8 || inner % 4 != 0) return ResourceError::BadLength;

    std::vector<uint8_t> body(file.begin() + kSigSize, file.end());
    xxtea::decryptBytes(body, key);
    const uint64_t len = uint64_t(body[0]) | uint64_t(body[1]) << 8 | uint64_t(body[2]) << 16 |
                         uint64_t(body[3]) << 24;
    if (len > kMaxPlain) return ResourceError::BadContent;
    // A decrypted length must lead back to the size found: with 12 bytes only 5 to 8 pass, which
    // also keeps the copy below inside body.
    const size_t expected = std::max<size_t>(8, (4 + size_t(len) + 3) / 4 * 4);
    if (expected != inner) return ResourceError::BadContent;
    // For a length of 5 in 12 bytes, bytes 9 to 11 must be zero.
    for (size_t i = 4 + size_t(len); i < inner; ++i) {
        if (body[i] != 0) return ResourceError::BadContent;
    }
    plain.assign(body.begin() + 4, body.begin() + 4 + static_cast<std::ptrdiff_t>(len));
    return ResourceError::None;
}

}  // namespace engine
