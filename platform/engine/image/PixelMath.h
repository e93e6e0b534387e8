#pragma once

// 8-bit channel arithmetic shared by the codecs, the canvas and the text renderer.

#include <bit>
#include <cstdint>
#include <cstring>

namespace engine::px {

// a * b / 255, rounded to nearest, exact for all 8-bit inputs.
constexpr uint32_t mul255(uint32_t a, uint32_t b)
{
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Straight to premultiplied, in place on one RGBA pixel.
inline void premultiply(uint8_t* p)
{
    uint32_t a = p[3];
    if (a == 255) return;
    p[0] = uint8_t(mul255(p[0], a));
    p[1] = uint8_t(mul255(p[1], a));
    p[2] = uint8_t(mul255(p[2], a));
}

// Premultiplied to straight; rounding makes premultiply(unpremultiply(p)) == p for every valid p.
inline void unpremultiply(const uint8_t* in, uint8_t* out)
{
    uint32_t a = in[3];
    if (a == 255 || a == 0) {
        out[0] = a ? in[0] : 0;
        out[1] = a ? in[1] : 0;
        out[2] = a ? in[2] : 0;
    } else {
        for (int i = 0; i < 3; ++i) {
            uint32_t c = (uint32_t(in[i]) * 255 + a / 2) / a;
            out[i] = uint8_t(c > 255 ? 255 : c);
        }
    }
    out[3] = uint8_t(a);
}

// Packed forms: one RGBA pixel in a uint32 (r in the low byte), two channels per multiply in 16-bit
// lanes. Each lane computes exactly mul255, so they agree with the scalar forms bit for bit.
static_assert(std::endian::native == std::endian::little, "packed pixels assume r in the low byte");

inline uint32_t load(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Every channel times k / 255, rounded.
inline uint32_t scale(uint32_t v, uint32_t k)
{
    uint32_t rb = (v & 0x00FF00FFu) * k + 0x00800080u;
    uint32_t ag = ((v >> 8) & 0x00FF00FFu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Source-over of premultiplied pixels. Valid premultiplied input (colour <= alpha) never carries
// from one channel into the next.
inline void over(uint8_t* d, uint32_t s)
{
    uint32_t a = s >> 24;
    if (a == 255) {
        store(d, s);
        return;
    }
    if (s == 0) return;
    store(d, s + scale(load(d), 255 - a));
}

}  // namespace engine::px
