#pragma once

// Encrypted resource files. Layout (all integers little-endian):
//
//   offset 0   6 bytes   signature "QXRES1"
//   offset 6   4*n bytes XXTEA ciphertext of n >= 2 words; inside, once decrypted:
//                          bytes 0..3   plain length L (uint32)
//                          bytes 4..    the L plain bytes, then zero bytes up to n*4
//              n*4 is the smallest multiple of 4 that holds 4 + L bytes, and at least 8.
//
// A file without the signature is read as it stands. After decryption the length and the zero
// padding are checked, which is how a wrong key shows (a false accept needs a 32-bit match).
//
// The 128-bit cipher key comes from the resource key text (a deployment setting, 19 characters):
// byte i of the text is XORed into key byte i mod 16, so every character counts. Nothing here
// holds a key.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/Xxtea.h"

namespace engine {

inline constexpr std::string_view kResourceSignature = "QXRES1";

enum class ResourceError {
    None,
    NotEncrypted,  // no signature: the bytes are plain
    BadLength,     // ciphertext size not whole words or shorter than two
    BadContent,    // wrong key, or the bytes were changed
    NoKey,
};

const char* describe(ResourceError e);

// Empty text gives no key.
std::optional<xxtea::Key> resourceKeyFromText(std::string_view text);

bool hasResourceSignature(std::span<const uint8_t> bytes);

std::vector<uint8_t> encryptResource(std::span<const uint8_t> plain, const xxtea::Key& key);

// On success `plain` holds the content; on failure it is empty and the error says why.
ResourceError decryptResource(std::span<const uint8_t> file, const xxtea::Key& key,
                              std::vector<uint8_t>& plain);

}  // namespace engine
