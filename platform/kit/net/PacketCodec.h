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

uint8_t packetCheck(const uint8_t* body, std::size_t size);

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
// feed(); only a packet cut by the end of a read is copied, so the common path is one check pass.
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
    std::size_t buffered() const { return pending_.size(); }
    void reset()
    {
        pending_.clear();
        error_ = PacketError::None;
    }

private:
    // Check a complete packet of packetSize bytes (taken from its header) and fill view; parse()
    // decrypts the body in place first when a cipher is set.
    PacketError parse(uint8_t* p, std::size_t packetSize, PacketView& view);
    static PacketError parseInPlace(const uint8_t* p, std::size_t packetSize, PacketView& view);
    static PacketError checkHeader(const uint8_t* p, std::size_t& packetSize);

    PacketCipher* cipher_;
    std::vector<uint8_t> pending_;
    std::vector<uint8_t> scratch_;  // in-place decryption needs writable bytes
    PacketError error_ = PacketError::None;
};

template <typename F>
PacketError PacketReader::feed(const uint8_t* data, std::size_t size, F&& onPacket)
{
    if (error_ != PacketError::None) return error_;
    PacketView view;

    // First finish a packet cut by the previous read: its header, then its body.
    while (!pending_.empty() && size > 0) {
        std::size_t packetSize = 0;
        if (pending_.size() >= kHeaderSize &&
            (error_ = checkHeader(pending_.data(), packetSize)) != PacketError::None)
            return error_;
        std::size_t need = pending_.size() >= kHeaderSize ? packetSize : kHeaderSize;
        std::size_t take = std::min(need - pending_.size(), size);
        pending_.insert(pending_.end(), data, data + take);
        data += take;
        size -= take;
        if (pending_.size() < need) break;  // all bytes taken, still short
        if ((error_ = checkHeader(pending_.data(), packetSize)) != PacketError::None) return error_;
        if (pending_.size() < packetSize) continue;  // the header just completed: read the body
        if ((error_ = parse(pending_.data(), packetSize, view)) != PacketError::None) return error_;
        onPacket(static_cast<const PacketView&>(view));
        pending_.clear();
    }

    while (size >= kHeaderSize) {
        std::size_t packetSize = 0;
        if ((error_ = checkHeader(data, packetSize)) != PacketError::None) return error_;
        if (size < packetSize) break;
        if (cipher_) {
            scratch_.assign(data, data + packetSize);
            error_ = parse(scratch_.data(), packetSize, view);
        } else {
            error_ = parseInPlace(data, packetSize, view);
        }
        if (error_ != PacketError::None) return error_;
        onPacket(static_cast<const PacketView&>(view));
        data += packetSize;
        size -= packetSize;
    }
    if (size > 0) {
        std::size_t packetSize = 0;
        if (size >= kHeaderSize && (error_ = checkHeader(data, packetSize)) != PacketError::None) return error_;
        pending_.assign(data, data + size);
    }
    return PacketError::None;
}

}  // namespace kit
