/*
 * Encrypts and decrypts blocks of 32-bit words in place, with byte versions on top. The byte entry
 * points go through runBytes, which loads the buffer into a word vector, runs the cipher and
 * stores the result back at the same size, with no padding added. Both directions share mix;
 * decrypt undoes encrypt by visiting the words and the round sums in reverse order.
 */
#include "engine/services/Xxtea.h"

#include <vector>

namespace engine::xxtea {

namespace {

constexpr uint32_t kDelta = 0x9e3779b9u;

// Here y is the next word and z the previous one, wrapping at the ends of the block. Both
// directions must pass the same values for a given step, or the subtraction will not cancel the
// addition.
inline uint32_t mix(uint32_t y, uint32_t z, uint32_t sum, uint32_t p, uint32_t e, const Key& k)
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

uint32_t load(const uint8_t* p)
{
    // Each byte is widened before its shift, as a byte of 0x80 or more shifted by 24 would not fit
    // a signed int. Bytes 78 56 34 12 load as 0x12345678.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void store(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

template <bool Encrypt>
bool runBytes(std::span<uint8_t> bytes, const Key& key)
{
    if (bytes.size() % 4 != 0 || bytes.size() < 8) return false;
    std::vector<uint32_t> words(bytes.size() / 4);
    for (size_t i = 0; i < words.size(); ++i) words[i] = load(bytes.data() + 4 * i);
    if constexpr (Encrypt) {
        encrypt(words, key);
    } else {
        decrypt(words, key);
    }
    for (size_t i = 0; i < words.size(); ++i) store(bytes.data() + 4 * i, words[i]);
    return true;
}

}  // namespace

bool encrypt(std::span<uint32_t> v, const Key& key)
{
    const size_t n = v.size();
    if (n < 2) return false;
    // Short blocks get more rounds: 32 for n = 2, 6 once n exceeds 52.
    uint32_t rounds = 6 + uint32_t(52 / n);
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    uint32_t y = 0;
    do {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        size_t p = 0;
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += mix(y, z, sum, uint32_t(p), e, key);
        }
        y = v[0];
        z = v[n - 1] += mix(y, z, sum, uint32_t(p), e, key);
    } while (--rounds);
    return true;
}

bool decrypt(std::span<uint32_t> v, const Key& key)
{
    const size_t n = v.size();
    if (n < 2) return false;
    uint32_t rounds = 6 + uint32_t(52 / n);
    // Starts from the sum encrypt ended on; unsigned wraparound gives the same value as its
    // repeated additions.
    uint32_t sum = rounds * kDelta;
    uint32_t y = v[0];
    uint32_t z = 0;
    do {
        const uint32_t e = (sum >> 2) & 3;
        size_t p = n - 1;
        for (; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mix(y, z, sum, uint32_t(p), e, key);
        }
        z = v[n - 1];
        y = v[0] -= mix(y, z, sum, 0, e, key);
        sum -= kDelta;
    } while (--rounds);
    return true;
}

bool encryptBytes(std::span<uint8_t> bytes, const Key& key)
{
    return runBytes<true>(bytes, key);
}

bool decryptBytes(std::span<uint8_t> bytes, const Key& key)
{
    return runBytes<false>(bytes, key);
}

Key keyFromBytes(std::span<const uint8_t, 16> b)
{
    return {load(b.data()), load(b.data() + 4), load(b.data() + 8), load(b.data() + 12)};
}

}  // namespace engine::xxtea
