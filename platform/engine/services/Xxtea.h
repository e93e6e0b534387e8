#pragma once

// XXTEA (Wheeler and Needham's corrected block TEA) over a block of 32-bit words, n >= 2, with a
// 128-bit key. Bytes are read as little-endian words, so the byte helpers run the same on every host.

#include <array>
#include <cstdint>
#include <span>

namespace engine::xxtea {

using Key = std::array<uint32_t, 4>;

// Both return false (and leave the block alone) when it holds fewer than two words.
bool encrypt(std::span<uint32_t> block, const Key& key);
bool decrypt(std::span<uint32_t> block, const Key& key);

// In place over bytes; the size must be a multiple of 4 and at least 8.
bool encryptBytes(std::span<uint8_t> bytes, const Key& key);
bool decryptBytes(std::span<uint8_t> bytes, const Key& key);

Key keyFromBytes(std::span<const uint8_t, 16> bytes);

}  // namespace engine::xxtea
