#pragma once

// A record built byte by byte at its documented offsets, little-endian, so tests never lean on the
// structs they check.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace qxtest {

struct Bytes {
    std::vector<uint8_t> b;
    explicit Bytes(std::size_t n) : b(n, 0) {}
    Bytes& u8(std::size_t off, uint8_t v)
    {
        b.at(off) = v;
        return *this;
    }
    Bytes& u16(std::size_t off, uint16_t v) { return u8(off, v & 0xFF).u8(off + 1, v >> 8); }
    Bytes& u32(std::size_t off, uint32_t v) { return u16(off, v & 0xFFFF).u16(off + 2, v >> 16); }
    Bytes& f64(std::size_t off, double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        u32(off, uint32_t(bits));
        return u32(off + 4, uint32_t(bits >> 32));
    }
    Bytes& row(std::size_t off, std::initializer_list<uint8_t> tiles)
    {
        for (uint8_t t : tiles) u8(off++, t);
        return *this;
    }
    const uint8_t* data() const { return b.data(); }
    std::size_t size() const { return b.size(); }
};

}  // namespace qxtest
