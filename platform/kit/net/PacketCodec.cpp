#include "kit/net/PacketCodec.h"

#include <cstring>

namespace kit {

static_assert(std::endian::native == std::endian::little, "records are copied as little-endian bytes");

uint8_t packetCheck(const uint8_t* body, std::size_t size)
{
    // This check runs over every byte received, so it must keep up with a memory copy: one plain
    // 64-bit XOR reduction, which the compiler vectorises (hand-split lanes defeat that), folded at
    // the end.
    uint64_t acc = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t w;
        std::memcpy(&w, body + i, 8);
        acc ^= w;
    }
    acc ^= acc >> 32;
    acc ^= acc >> 16;
    acc ^= acc >> 8;
    uint8_t check = static_cast<uint8_t>(acc);
    for (; i < size; ++i) check ^= body[i];
    return check;
}

static void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

static uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool encodePacket(std::vector<uint8_t>& out, uint16_t main, uint16_t sub, const void* body, std::size_t size,
                  PacketCipher* cipher)
{
    if (size > kMaxBodySize || (size > 0 && body == nullptr)) return false;
    std::size_t at = out.size();
    out.resize(at + kHeaderSize + size);
    uint8_t* p = out.data() + at;
    if (size > 0) std::memcpy(p + kHeaderSize, body, size);
    p[0] = kPacketVersion;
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

PacketError PacketReader::checkHeader(const uint8_t* p, std::size_t& packetSize)
{
    if (p[0] != kPacketVersion) return PacketError::BadVersion;
    packetSize = get16(p + 2);
    if (packetSize < kHeaderSize || packetSize > kMaxPacketSize) return PacketError::BadSize;
    return PacketError::None;
}

PacketError PacketReader::parseInPlace(const uint8_t* p, std::size_t packetSize, PacketView& view)
{
    const uint8_t* body = p + kHeaderSize;
    std::size_t size = packetSize - kHeaderSize;
    if (packetCheck(body, size) != p[1]) return PacketError::BadCheck;
    view.main = get16(p + 4);
    view.sub = get16(p + 6);
    view.body = body;
    view.size = size;
    return PacketError::None;
}

PacketError PacketReader::parse(uint8_t* p, std::size_t packetSize, PacketView& view)
{
    if (cipher_ && packetSize > kHeaderSize) cipher_->decrypt({p + kHeaderSize, packetSize - kHeaderSize});
    return parseInPlace(p, packetSize, view);
}

}  // namespace kit
