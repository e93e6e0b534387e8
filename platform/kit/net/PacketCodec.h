#pragma once

// Wire format of every link to the login server and the game servers (docs/protocol.md).
//
//   offset  size  field
//   0       1     version      kPacketVersion; anything else closes the link
//   1       1     check        XOR of every body byte before the cipher is applied
//   2       2     packet size  header + body, kHeaderSize..kMaxPacketSize
//   4       2     main command
//   6       2     sub command
//   8       n     body         packet size - 8 bytes, at most kMaxBodySize
//
// All fields little-endian: a size of 0x0123 is sent as 23 01.

#include <cstddef>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace kit {

inline constexpr uint8_t kPacketVersion = 0x01;
inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kMaxPacketSize = 16384;
inline constexpr std::size_t kMaxBodySize = kMaxPacketSize - kHeaderSize;  // 16376

// A seam for a body cipher. None ships: a home-made cipher would only pretend to be security.
class PacketCipher {
public:
    virtual ~PacketCipher() = default;
    virtual void encrypt(std::span<uint8_t> body) = 0;
    virtual void decrypt(std::span<uint8_t> body) = 0;
};

// XOR of the bytes as a 64-bit lane accumulator: folding its eight bytes together gives the XOR of
// every byte, whatever the grouping, so a body checked in pieces folds to the same byte.
inline uint64_t packetCheckLanes(const uint8_t* body, std::size_t size)
{
    // This runs over every byte received, so it must keep up with a memory copy: four independent
    // 16-byte accumulators (GCC and Clang vector types, plain SIMD registers on every target), so
    // no XOR waits for the one before it.
    using V = uint64_t __attribute__((vector_size(16)));
    V a = {}, b = {}, c = {}, d = {};
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        V w[4];
        std::memcpy(w, body + i, 64);
        a ^= w[0];
        b ^= w[1];
        c ^= w[2];
        d ^= w[3];
    }
    for (; i + 16 <= size; i += 16) {
        V w;
        std::memcpy(&w, body + i, 16);
        a ^= w;
    }
    const V all = a ^ b ^ c ^ d;
    uint64_t acc = all[0] ^ all[1];
    for (; i + 8 <= size; i += 8) {
        uint64_t w;
        std::memcpy(&w, body + i, 8);
        acc ^= w;
    }
    for (; i < size; ++i) acc ^= body[i];
    return acc;
}

// Copies n bytes and returns their lane accumulator: one pass instead of a copy and a check.
inline uint64_t copyAndCheckLanes(uint8_t* dst, const uint8_t* src, std::size_t n)
{
    uint64_t acc = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, src + i, 8);
        std::memcpy(dst + i, &w, 8);
        acc ^= w;
    }
    for (; i < n; ++i) acc ^= dst[i] = src[i];
    return acc;
}

inline uint8_t foldCheckLanes(uint64_t acc)
{
    acc ^= acc >> 32;
    acc ^= acc >> 16;
    acc ^= acc >> 8;
    return static_cast<uint8_t>(acc);
}

inline uint8_t packetCheck(const uint8_t* body, std::size_t size) { return foldCheckLanes(packetCheckLanes(body, size)); }

// Appends one packet to out. Returns false (and appends nothing) when the body is too large.
bool encodePacket(std::vector<uint8_t>& out, uint16_t main, uint16_t sub, const void* body, std::size_t size,
                  PacketCipher* cipher = nullptr);

struct PacketView {
    uint16_t main = 0;
    uint16_t sub = 0;
    const uint8_t* body = nullptr;
    std::size_t size = 0;
};

enum class PacketError {
    None,
    BadVersion,
    BadSize,
    BadCheck,
};

const char* packetErrorText(PacketError e);

// Splits a byte stream into packets. Complete packets are read in place from the bytes handed to
// feed(); only a packet cut by the end of a read is copied, checked as it is copied, so every byte
// is passed over once.
// After an error the reader stays failed: the link must be closed.
class PacketReader {
public:
    explicit PacketReader(PacketCipher* cipher = nullptr) : cipher_(cipher) {}

    // Calls onPacket(const PacketView&) for every complete packet in data, in order, and keeps a cut
    // tail for the next call. Returns the first error met; packets before it were delivered. The view's
    // body is valid only during the call. The callback may not feed this reader again.
    template <typename F>
    PacketError feed(const uint8_t* data, std::size_t size, F&& onPacket);

    PacketError error() const { return error_; }
    std::size_t buffered() const { return pendingSize_; }
    void reset()
    {
        pendingSize_ = 0;
        error_ = PacketError::None;
    }

private:
    static uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
    static PacketError checkHeader(const uint8_t* p, std::size_t& packetSize)
    {
        if (p[0] != kPacketVersion) return PacketError::BadVersion;
        packetSize = get16(p + 2);
        if (packetSize < kHeaderSize || packetSize > kMaxPacketSize) return PacketError::BadSize;
        return PacketError::None;
    }
    // A complete packet whose body folds to `check`.
    static PacketError finish(const uint8_t* p, std::size_t packetSize, uint8_t check, PacketView& view)
    {
        if (check != p[1]) return PacketError::BadCheck;
        view.main = get16(p + 4);
        view.sub = get16(p + 6);
        view.body = p + kHeaderSize;
        view.size = packetSize - kHeaderSize;
        return PacketError::None;
    }
    // Decrypts the body in place, then checks it.
    PacketError parseCiphered(uint8_t* p, std::size_t packetSize, PacketView& view);
    // Starts keeping a cut packet: its first bytes (a header, when there are enough of them).
    PacketError keepTail(const uint8_t* data, std::size_t size);

    PacketCipher* cipher_;
    std::unique_ptr<uint8_t[]> pending_;  // kMaxPacketSize bytes once a packet has been cut
    std::size_t pendingSize_ = 0;
    std::size_t pendingNeed_ = 0;  // the cut packet's size, once its header is in
    uint64_t pendingLanes_ = 0;    // lane accumulator of its body bytes kept so far
    std::vector<uint8_t> scratch_;  // in-place decryption needs writable bytes
    PacketError error_ = PacketError::None;
};

template <typename F>
PacketError PacketReader::feed(const uint8_t* data, std::size_t size, F&& onPacket)
{
    if (error_ != PacketError::None) return error_;
    PacketView view;

    // First finish a packet cut by the previous read: its header, then its body.
    if (pendingSize_ > 0 && size > 0) {
        uint8_t* p = pending_.get();
        if (pendingSize_ < kHeaderSize) {
            const std::size_t take = std::min(kHeaderSize - pendingSize_, size);
            std::memcpy(p + pendingSize_, data, take);
            pendingSize_ += take;
            data += take;
            size -= take;
            if (pendingSize_ < kHeaderSize) return PacketError::None;
            if ((error_ = checkHeader(p, pendingNeed_)) != PacketError::None) return error_;
            pendingLanes_ = 0;
        }
        const std::size_t take = std::min(pendingNeed_ - pendingSize_, size);
        pendingLanes_ ^= copyAndCheckLanes(p + pendingSize_, data, take);
        pendingSize_ += take;
        data += take;
        size -= take;
        if (pendingSize_ < pendingNeed_) return PacketError::None;
        error_ = cipher_ ? parseCiphered(p, pendingNeed_, view) : finish(p, pendingNeed_, foldCheckLanes(pendingLanes_), view);
        if (error_ != PacketError::None) return error_;
        pendingSize_ = 0;
        onPacket(static_cast<const PacketView&>(view));
    }

    while (size >= kHeaderSize) {
        std::size_t packetSize = 0;
        PacketError e = checkHeader(data, packetSize);
        if (e == PacketError::None && size < packetSize) break;
        if (e == PacketError::None) {
            if (cipher_) [[unlikely]] {
                scratch_.assign(data, data + packetSize);
                e = parseCiphered(scratch_.data(), packetSize, view);
            } else {
                e = finish(data, packetSize, packetCheck(data + kHeaderSize, packetSize - kHeaderSize), view);
            }
        }
        if (e != PacketError::None) [[unlikely]]
            return error_ = e;
        onPacket(static_cast<const PacketView&>(view));
        data += packetSize;
        size -= packetSize;
    }
    if (size > 0 && (error_ = keepTail(data, size)) != PacketError::None) return error_;
    return PacketError::None;
}

}  // namespace kit
