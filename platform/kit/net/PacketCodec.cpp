/*
 * Builds packets for sending and holds the reader's less common paths: packets under a cipher and
 * packets cut by the end of a read. keepTail stores the cut bytes, and the next feed() continues
 * from the pending fields it leaves.
 */
#include "kit/net/PacketCodec.h"

#include <cstring>

namespace kit {

static_assert(std::endian::native == std::endian::little, "records are copied as little-endian bytes");

static void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

bool encodePacket(std::vector<uint8_t>& out, uint16_t main, uint16_t sub, const void* body, std::size_t size,
                  PacketCipher* cipher)
{
    if (size > kMaxBodySize || (size > 0 && body == nullptr)) return false;
    std::size_t at = out.size();
    out.resize(at + kHeaderSize + size);
    // Taken after the resize, which may move the buffer.
    uint8_t* p = out.data() + at;
    if (size > 0) std::memcpy(p + kHeaderSize, body, size);
    p[0] = kPacketVersion;
    // The check covers the plain body, so it must come before encrypt; the reader decrypts first
    // and then compares.
    p[1] = packetCheck(p + kHeaderSize, size);
    put16(p + 2, static_cast<uint16_t>(kHeaderSize + size));
    put16(p + 4, main);
    put16(p + 6, sub);
    if (cipher && size > 0) cipher->encrypt({p + kHeaderSize, size});
    return true;
}

const char* packetErrorText(PacketError e)
{
    switch (e) {
    case PacketError::None: return "no error";
    case PacketError::BadVersion: return "unknown packet version";
    case PacketError::BadSize: return "packet size out of range";
    case PacketError::BadCheck: return "packet check byte does not match";
    }
    return "unknown packet error";
}

PacketError PacketReader::parseCiphered(uint8_t* p, std::size_t packetSize, PacketView& view)
{
    if (cipher_ && packetSize > kHeaderSize) cipher_->decrypt({p + kHeaderSize, packetSize - kHeaderSize});
    return finish(p, packetSize, packetCheck(p + kHeaderSize, packetSize - kHeaderSize), view);
}

PacketError PacketReader::keepTail(const uint8_t* data, std::size_t size)
{
    // Allocated at the first cut and reused. The tail fits, since feed() passes less than one
    // whole packet.
    if (!pending_) pending_ = std::make_unique_for_overwrite<uint8_t[]>(kMaxPacketSize);
    pendingLanes_ = 0;
    if (size >= kHeaderSize) {
        const PacketError e = checkHeader(data, pendingNeed_);
        if (e != PacketError::None) return e;
        std::memcpy(pending_.get(), data, kHeaderSize);
        // For 20 bytes of a 100-byte packet, 12 body bytes are summed here, and feed() later adds
        // the other 80.
        pendingLanes_ = copyAndCheckLanes(pending_.get() + kHeaderSize, data + kHeaderSize, size - kHeaderSize);
    } else {
        std::memcpy(pending_.get(), data, size);
    }
    pendingSize_ = size;
    return PacketError::None;
}

}  // namespace kit
