#include "engine/image/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/image/ImageLog.h"
#include "engine/image/PixelMath.h"

namespace engine {

namespace {

// k: per-channel factors; uniform when only the opacity changes (a fade), so one packed scale does.
struct Modulation {
    uint32_t k[4];
    bool uniform;
    uint32_t apply(uint32_t s) const
    {
        if (uniform) return px::scale(s, k[3]);
        // Two channels per rounding step: r and b in the 16-bit lanes of one word, g and a in another.
        uint32_t rb = ((s & 0xFF) * k[0] | (((s >> 16) & 0xFF) * k[2]) << 16) + 0x00800080u;
        uint32_t ag = (((s >> 8) & 0xFF) * k[1] | ((s >> 24) * k[3]) << 16) + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
        return rb | ag;
    }
};

// Narrows [xl, xr) to where 0 <= f0 + df * x < limit.
inline void narrow(double f0, double df, double limit, double& xl, double& xr)
{
    if (df == 0) {
        if (f0 < 0 || f0 >= limit) xl = std::numeric_limits<double>::infinity();
        return;
    }
    double a = -f0 / df, b = (limit - f0) / df;
    if (df > 0) {
        xl = std::max(xl, a);
        xr = std::min(xr, b);
    } else {
        xl = std::max(xl, b);
        xr = std::min(xr, a);
    }
}

inline int clampToInt(double v, int lo, int hi)
{
    if (!(v >= lo)) return lo;  // also catches NaN
    if (v > hi) return hi;
    return int(v);
}

AffineTransform scaleXY(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

struct SpanSource {
    const uint8_t* pixels;
    size_t stride;
    int x, y, w, h;  // the source rectangle
};

// Writes n pixels taken from fetch(i).
template <bool Modulate, bool Gated, class Fetch>
void emitSpan(uint8_t* d, int n, Fetch fetch, const Modulation& m, const uint8_t* gate)
{
    for (int i = 0; i < n; ++i, d += 4) {
        if (Gated && !gate[i]) continue;
        const uint32_t v = px::load(fetch(i));
        px::over(d, Modulate ? m.apply(v) : v);
    }
}

// One span of a picture at the nearest pixel. Source coordinates step in 16.16 fixed point from the
// span's first pixel (U, V); each is clamped into the source rectangle, so rounding at an edge
// repeats the edge pixel instead of reading past it.
template <bool Modulate, bool Gated>
void shadeSpan(uint8_t* d, int n, const SpanSource& s, int64_t U, int64_t V, int64_t dU, int64_t dV,
               const Modulation& m, const uint8_t* gate)
{
    const int maxU = s.w - 1, maxV = s.h - 1;
    auto rowOf = [&](int64_t iv) { return s.pixels + size_t(s.y + maxV - std::clamp<int64_t>(iv, 0, maxV)) * s.stride + size_t(s.x) * 4; };
    if (dV == 0) {
        // Axis-aligned: one source row for the whole span.
        const uint8_t* row = rowOf(V >> 16);
        if (dU == 65536) {
            // Unscaled: walk the row in step; past its end only by rounding, so repeat the edge.
            const int iu = int(std::clamp<int64_t>(U >> 16, 0, maxU));
            const uint8_t* p = row + size_t(iu) * 4;
            const int last = std::max(0, std::min(n, s.w - iu) - 1);
            if (!Modulate && !Gated) {
                // A plain copy: four pixels at a time, runs all opaque copied and all clear skipped.
                const int inside = std::min(n, last + 1);
                int i = 0;
                for (; i + 4 <= inside; i += 4) {
                    const uint8_t* q = p + size_t(i) * 4;
                    const uint32_t a = px::load(q), b = px::load(q + 4), c = px::load(q + 8), e = px::load(q + 12);
                    if (((a & b & c & e) >> 24) == 0xFF) {
                        std::memcpy(d + size_t(i) * 4, q, 16);
                    } else if ((a | b | c | e) != 0) {
                        px::over(d + size_t(i) * 4, a);
                        px::over(d + size_t(i) * 4 + 4, b);
                        px::over(d + size_t(i) * 4 + 8, c);
                        px::over(d + size_t(i) * 4 + 12, e);
                    }
                }
                for (; i < n; ++i) px::over(d + size_t(i) * 4, px::load(p + size_t(std::min(i, last)) * 4));
                return;
            }
            emitSpan<Modulate, Gated>(d, n, [=](int i) { return p + size_t(std::min(i, last)) * 4; }, m, gate);
            return;
        }
        emitSpan<Modulate, Gated>(
            d, n, [=](int i) { return row + size_t(std::clamp<int64_t>((U + dU * i) >> 16, 0, maxU)) * 4; }, m, gate);
        return;
    }
    emitSpan<Modulate, Gated>(
        d, n,
        [=](int i) { return rowOf((V + dV * i) >> 16) + size_t(std::clamp<int64_t>((U + dU * i) >> 16, 0, maxU)) * 4; },
        m, gate);
}

// Pixels with a channel in each 16-bit lane (r, b, g, a from the low end), so one multiply weighs
// all four channels.
constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
inline uint64_t spread(uint32_t p) { return (uint64_t(p) & 0x00FF00FFu) | ((uint64_t(p) & 0xFF00FF00u) << 24); }
inline uint32_t gather(uint64_t x) { return uint32_t(x & 0x00FF00FFu) | uint32_t((x >> 24) & 0xFF00FF00u); }
// a + (b - a) * f / 256 in every lane, f in 0..255, rounded down: the same weights for every channel
// keep premultiplied pixels valid (colour <= alpha).
inline uint64_t blend(uint64_t a, uint64_t b, uint32_t f) { return ((a * (256 - f) + b * f) >> 8) & kLanes; }

// One span sampled bilinearly: each pixel blends the four source pixels round its centre. U, V are
// the span's first sample point less half a pixel, in 16.16; weights are in 1/256 and reads are
// clamped into the source rectangle.
template <bool Modulate, bool Gated>
void shadeSpanSmooth(uint8_t* d, int n, const SpanSource& s, int64_t U, int64_t V, int64_t dU, int64_t dV,
                     const Modulation& m, const uint8_t* gate)
{
    const int maxU = s.w - 1, maxV = s.h - 1;
    auto rowOf = [&](int64_t iv) { return s.pixels + size_t(s.y + maxV - std::clamp<int64_t>(iv, 0, maxV)) * s.stride + size_t(s.x) * 4; };
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256), k255 = _mm_set1_epi16(255);
    const __m128i k128 = _mm_set1_epi16(128);
    constexpr uint64_t kEveryLane = 0x0001000100010001ull;
#endif
    for (int i = 0; i < n; ++i, d += 4) {
        if (Gated && !gate[i]) continue;
        const int64_t uu = U + dU * i, vv = V + dV * i;
        const int64_t iu = uu >> 16, iv = vv >> 16;
        const uint32_t fx = uint32_t((uu >> 8) & 0xFF), fy = uint32_t((vv >> 8) & 0xFF);
#if defined(__SSE2__)
        if (!Modulate && iu >= 0 && iu < maxU && iv >= 0 && iv < maxV) {
            // Inside the picture the two pixels of each row lie side by side: one load a row, the
            // rows blended, then the columns, then source-over as px::over computes it.
            const uint8_t* r0 = s.pixels + size_t(s.y + maxV - iv) * s.stride + size_t(s.x + iu) * 4;
            const uint8_t* r1 = r0 - s.stride;
            uint64_t top, bottom;
            std::memcpy(&top, r0, 8);
            std::memcpy(&bottom, r1, 8);
            if ((top | bottom) == 0) continue;  // four clear pixels blend to clear: nothing to add
            const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(top)), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(bottom)), zero);
            const __m128i wy = _mm_set1_epi16(short(fy));
            const __m128i col = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(k256, wy)), _mm_mullo_epi16(b, wy)), 8);
            const __m128i wx = _mm_cvtsi64_si128(int64_t(fx * kEveryLane));
            const __m128i right = _mm_unpackhi_epi64(col, col);
            const __m128i src = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(col, _mm_sub_epi16(k256, wx)), _mm_mullo_epi16(right, wx)), 8);
            const __m128i alpha = _mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3));
            const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(px::load(d))), zero);
            __m128i t = _mm_add_epi16(_mm_mullo_epi16(dst, _mm_sub_epi16(k255, alpha)), k128);
            t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
            px::store(d, uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(src, t), zero))));
            continue;
        }
#endif
        const uint8_t* r0 = rowOf(iv);
        const uint8_t* r1 = rowOf(iv + 1);
        const size_t c0 = size_t(std::clamp<int64_t>(iu, 0, maxU)) * 4;
        const size_t c1 = size_t(std::clamp<int64_t>(iu + 1, 0, maxU)) * 4;
        // Rows first, then columns, as the vector form does.
        const uint64_t left = blend(spread(px::load(r0 + c0)), spread(px::load(r1 + c0)), fy);
        const uint64_t right = blend(spread(px::load(r0 + c1)), spread(px::load(r1 + c1)), fy);
        const uint32_t p = gather(blend(left, right, fx));
        px::over(d, Modulate ? m.apply(p) : p);
    }
}

// n pixels of one premultiplied colour over what is there, as px::over computes it.
void fillSpan(uint8_t* d, int n, uint32_t colour)
{
    const uint32_t alpha = colour >> 24;
    if (alpha == 255) {
        for (int i = 0; i < n; ++i) px::store(d + size_t(i) * 4, colour);
        return;
    }
    if (colour == 0) return;
    int i = 0;
#if defined(__SSE2__)
    // Four pixels a step in 16-bit lanes: dst * (255 - a) / 255 rounded, plus the colour.
    const __m128i zero = _mm_setzero_si128(), k128 = _mm_set1_epi16(128);
    const __m128i keep = _mm_set1_epi16(short(255 - alpha));
    const __m128i src = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), zero);
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(d + size_t(i) * 4);
        const __m128i v = _mm_loadu_si128(at);
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), keep), k128);
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), keep), k128);
        lo = _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8), src);
        hi = _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8), src);
        _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) px::over(d + size_t(i) * 4, colour);
}

// The upright scaled path keeps a pixel as four 16-bit lanes in RGBA order (r lowest), the layout
// SSE2 widens bytes to, so the vector and the plain loops give the same bits.
inline uint64_t widen(uint32_t p)
{
    return uint64_t(p & 0xFFu) | uint64_t(p & 0xFF00u) << 8 | uint64_t(p & 0xFF0000u) << 16 | uint64_t(p & 0xFF000000u) << 24;
}
inline uint32_t narrowPixel(uint64_t x)
{
    return uint32_t(x & 0xFFu) | uint32_t((x >> 8) & 0xFF00u) | uint32_t((x >> 16) & 0xFF0000u) | uint32_t((x >> 24) & 0xFF000000u);
}

// The two source rows of an output row blended by its vertical weight fy, for columns lo..hi.
void mixRows(uint64_t* mix, const uint8_t* r0, const uint8_t* r1, uint32_t lo, uint32_t hi, uint32_t fy)
{
    uint32_t c = lo;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wy = _mm_set1_epi16(short(fy)), wx = _mm_set1_epi16(short(256 - fy));
    for (; c + 1 <= hi; c += 2) {
        const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + size_t(c) * 4)), zero);
        const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + size_t(c) * 4)), zero);
        const __m128i m = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wx), _mm_mullo_epi16(b, wy)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mix + c), m);
    }
#endif
    for (; c <= hi; ++c) mix[c] = blend(widen(px::load(r0 + size_t(c) * 4)), widen(px::load(r1 + size_t(c) * 4)), fy);
}

// An upright scaled span: each output pixel blends two entries of the row's mix by its column's
// weight. mix holds one more entry than the source is wide (the last pixel again), so c + 1 is
// always inside; col packs the first source column over the weight (column << 8 | weight).
template <bool Modulate, bool Gated>
void shadeSpanScaled(uint8_t* d, int n, const uint64_t* mix, const uint32_t* col, const Modulation& m,
                     const uint8_t* gate)
{
    int i = 0;
#if defined(__SSE2__)
    if (!Modulate && !Gated) {
        // Two pixels a step; source-over as px::over computes it, without its shortcuts.
        const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256), k255 = _mm_set1_epi16(255);
        const __m128i k128 = _mm_set1_epi16(128);
        for (; i + 2 <= n; i += 2) {
            const uint32_t q0 = col[i], q1 = col[i + 1];
            const __m128i a = _mm_set_epi64x(int64_t(mix[q1 >> 8]), int64_t(mix[q0 >> 8]));
            const __m128i b = _mm_set_epi64x(int64_t(mix[(q1 >> 8) + 1]), int64_t(mix[(q0 >> 8) + 1]));
            // Each weight copied into its pixel's four lanes by one multiply.
            constexpr uint64_t kEveryLane = 0x0001000100010001ull;
            const __m128i f = _mm_set_epi64x(int64_t((q1 & 0xFF) * kEveryLane), int64_t((q0 & 0xFF) * kEveryLane));
            const __m128i src =
                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(k256, f)), _mm_mullo_epi16(b, f)), 8);
            __m128i alpha = _mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3));
            alpha = _mm_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
            uint8_t* out = d + size_t(i) * 4;
            const __m128i dst = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)), zero);
            __m128i t = _mm_add_epi16(_mm_mullo_epi16(dst, _mm_sub_epi16(k255, alpha)), k128);
            t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(_mm_add_epi16(src, t), zero));
        }
    }
#endif
    for (d += size_t(i) * 4; i < n; ++i, d += 4) {
        if (Gated && !gate[i]) continue;
        const uint32_t c = col[i] >> 8;
        const uint32_t p = narrowPixel(blend(mix[c], mix[c + 1], col[i] & 0xFF));
        px::over(d, Modulate ? m.apply(p) : p);
    }
}

}  // namespace

Canvas::Canvas(int width, int height) : image_(width, height) {}

void Canvas::clear(Color4B color)
{
    uint8_t c[4] = {color.r, color.g, color.b, color.a};
    px::premultiply(c);
    uint8_t* p = image_.data();
    const size_t n = image_.byteSize();
    if (c[0] == c[1] && c[1] == c[2] && c[2] == c[3]) {
        std::memset(p, c[0], n);
    } else if (n >= 4) {
        // Fill one row, then copy it: memcpy runs at memory speed where a per-pixel loop does not.
        const size_t rowBytes = size_t(width()) * 4;
        for (size_t i = 0; i < rowBytes; i += 4) std::memcpy(p + i, c, 4);
        for (size_t off = rowBytes; off < n; off += rowBytes) std::memcpy(p + off, p, rowBytes);
    }
    clips_.clear();
    maskTop_ = 0;
}

void Canvas::fillBox(const ScreenBox& box, Color4B color)
{
    const ScreenBox b = box.intersection({0, 0, width(), height()});
    if (b.empty()) return;
    uint8_t c[4] = {color.r, color.g, color.b, color.a};
    px::premultiply(c);
    const size_t n = size_t(b.x1 - b.x0) * 4;
    for (int y = b.y0; y < b.y1; ++y) {
        uint8_t* row = image_.row(height() - 1 - y) + size_t(b.x0) * 4;
        if (c[0] == c[1] && c[1] == c[2] && c[2] == c[3]) {
            std::memset(row, c[0], n);
        } else {
            for (size_t i = 0; i < n; i += 4) std::memcpy(row + i, c, 4);
        }
    }
}

const uint8_t* Canvas::activeGate() const
{
    if (maskTop_ == 0) return nullptr;
    const Mask& m = masks_[maskTop_ - 1];
    return m.content ? m.gate.data() : nullptr;
}

void Canvas::raster(const AffineTransform& t, float w, float h, Source kind, const Image* img, IntRect src,
                    const uint8_t* solid, const DrawStyle& style)
{
    if (image_.empty() || !(w > 0) || !(h > 0)) return;
    if (kind == Source::Picture && (!img || img->empty() || src.w <= 0 || src.h <= 0)) return;
    const double det = double(t.a) * t.d - double(t.b) * t.c;
    if (!(std::fabs(det) > 1e-12) || !std::isfinite(det)) return;  // scaled to nothing: a pop-in at 0
    const double ia = t.d / det, ib = -t.b / det, ic = -t.c / det, id = t.a / det;
    const double itx = (double(t.c) * t.ty - double(t.d) * t.tx) / det;
    const double ity = (double(t.b) * t.tx - double(t.a) * t.ty) / det;

    const int W = width(), H = height();
    Rect bb = t.applyToRect({0, 0, w, h});
    PixelBox cb = clipBox();
    if (maskTop_) cb = intersect(cb, masks_[maskTop_ - 1].area);
    int py0 = std::max(cb.y0, clampToInt(std::floor(H - double(bb.maxY()) - 0.5), 0, H));
    int py1 = std::min(cb.y1, clampToInt(std::ceil(H - double(bb.minY()) - 0.5) + 1, 0, H));
    int bx0 = std::max(cb.x0, clampToInt(std::floor(double(bb.minX()) - 0.5), 0, W));
    int bx1 = std::min(cb.x1, clampToInt(std::ceil(double(bb.maxX()) - 0.5) + 1, 0, W));
    if (py0 >= py1 || bx0 >= bx1) return;

    Mask* stencil = maskTop_ && !masks_[maskTop_ - 1].content ? &masks_[maskTop_ - 1] : nullptr;
    const uint8_t* gate = stencil ? nullptr : activeGate();
    const uint32_t threshold =
        stencil && stencil->threshold < 1 ? uint32_t(std::max(0.f, stencil->threshold) * 255.f) : 0;
    const bool geometric = stencil && !(stencil->threshold < 1);

    const uint32_t op = style.opacity;
    const uint32_t k[4] = {px::mul255(style.color.r, op), px::mul255(style.color.g, op),
                           px::mul255(style.color.b, op), op};
    const bool modulate = (k[0] & k[1] & k[2] & k[3]) != 255;
    const Modulation mod{{k[0], k[1], k[2], k[3]}, k[0] == k[3] && k[1] == k[3] && k[2] == k[3]};
    uint32_t sc[4] = {0, 0, 0, 0};
    if (kind == Source::Solid)
        for (int i = 0; i < 4; ++i) sc[i] = modulate ? px::mul255(solid[i], k[i]) : solid[i];

    const int sw = src.w, sh = src.h;
    const double fu = double(sw) / w, fv = double(sh) / h;
    // A scale of exactly 1 (upright, mirrored or turned a half) is copied pixel for pixel.
    const bool exact = kind == Source::Solid ||
                       (std::fabs(ia * fu) == 1 && ib == 0 && ic == 0 && std::fabs(id * fv) == 1);
    const bool smooth = smooth_ && !exact;
    const double du = ia * fu, dv = ib * fv;
    const int64_t dU = std::llround(du * 65536.0), dV = std::llround(dv * 65536.0);
    // Upright and scaled: every row maps its columns to the same source columns, found once here.
    const bool upright = smooth && !stencil && ib == 0 && ic == 0;
    if (upright) {
        const int64_t U = std::llround(((ia * 0.5 + itx) * fu - 0.5) * 65536.0);
        const size_t cols = size_t(bx1 - bx0);
        if (colMap_.size() < cols) colMap_.resize(cols);
        for (int x = bx0; x < bx1; ++x) {
            const int64_t uu = U + dU * x;
            // Before the first column the left edge repeats: pixel 0 at full weight.
            colMap_[size_t(x - bx0)] = uu < 0 ? 0u : uint32_t(std::min<int64_t>(uu >> 16, sw - 1)) << 8 | uint32_t((uu >> 8) & 0xFF);
        }
        if (rowMix_.size() < size_t(sw) + 1) rowMix_.resize(size_t(sw) + 1);
    }
    // Upright, the columns a row covers are the same on every row: narrowed once.
    double uprightL = -std::numeric_limits<double>::infinity(), uprightR = std::numeric_limits<double>::infinity();
    if (ic == 0) narrow(itx, ia, w, uprightL, uprightR);
    for (int py = py0; py < py1; ++py) {
        const double sy = H - py - 0.5;
        const double U0 = ic * sy + itx, V0 = id * sy + ity;
        double xl = uprightL, xr = uprightR;
        if (ic != 0) {
            xl = -std::numeric_limits<double>::infinity();
            xr = std::numeric_limits<double>::infinity();
            narrow(U0, ia, w, xl, xr);
        }
        narrow(V0, ib, h, xl, xr);
        if (!(xl < xr)) continue;
        int xs = std::max(bx0, clampToInt(std::ceil(xl - 0.5), 0, W));
        int xe = std::min(bx1, clampToInt(std::ceil(xr - 0.5), 0, W));
        if (xs >= xe) continue;

        const size_t rowBase = size_t(py) * size_t(W);
        uint8_t* d = image_.row(py) + size_t(xs) * 4;
        const int n = xe - xs;

        if (kind == Source::Solid) {
            if (stencil) {
                if (geometric || sc[3] > threshold) std::memset(stencil->stencil.data() + rowBase + xs, 255, size_t(n));
                continue;
            }
            const uint32_t packed = sc[0] | sc[1] << 8 | sc[2] << 16 | sc[3] << 24;
            if (!gate) {
                fillSpan(d, n, packed);
                continue;
            }
            for (int i = 0; i < n; ++i, d += 4) {
                if (!gate[rowBase + size_t(xs + i)]) continue;
                px::over(d, packed);
            }
            continue;
        }

        // Local units equal source pixels: the draw callers map src.w x src.h onto local w x h.
        // Positions count from the row's column 0, so a pixel samples the same source point whatever
        // span (or clip) it is drawn in.
        const double u0 = (ia * 0.5 + U0) * fu, v0 = (ib * 0.5 + V0) * fv;
        const uint8_t* pixels = img->data();
        const size_t stride = size_t(img->width()) * 4;
        auto texel = [&](double uu, double vv) {
            int iu = std::min(sw - 1, std::max(0, int(uu)));
            int iv = std::min(sh - 1, std::max(0, int(vv)));
            return pixels + size_t(src.y + sh - 1 - iv) * stride + size_t(src.x + iu) * 4;
        };

        if (stencil) {
            uint8_t* m = stencil->stencil.data() + rowBase + size_t(xs);
            for (int i = 0; i < n; ++i) {
                const uint8_t* s = texel(u0 + du * (xs + i), v0 + dv * (xs + i));
                uint32_t a = modulate ? px::mul255(s[3], k[3]) : s[3];
                if (geometric || a > threshold) m[i] = 255;
            }
            continue;
        }

        const SpanSource spanSrc{pixels, stride, src.x, src.y, sw, sh};
        const uint8_t* g = gate ? gate + rowBase + size_t(xs) : nullptr;
        if (upright) {
            // The two source rows of this output row, blended by its vertical weight.
            const int64_t V = std::llround((v0 - 0.5) * 65536.0);
            const int64_t iv = V >> 16;
            const uint32_t fy = uint32_t((V >> 8) & 0xFF);
            auto rowOf = [&](int64_t r) {
                return pixels + size_t(src.y + sh - 1 - std::clamp<int64_t>(r, 0, sh - 1)) * stride + size_t(src.x) * 4;
            };
            const uint8_t* r0 = rowOf(iv);
            const uint8_t* r1 = rowOf(iv + 1);
            const uint32_t* col = colMap_.data() + (xs - bx0);
            const uint32_t lo = std::min(col[0], col[n - 1]) >> 8;
            const uint32_t hi = std::min(uint32_t(sw - 1), (std::max(col[0], col[n - 1]) >> 8) + 1);
            uint64_t* mix = rowMix_.data();
            mixRows(mix, r0, r1, lo, hi, fy);
            if (hi == uint32_t(sw - 1)) mix[sw] = mix[sw - 1];
            if (modulate) {
                if (g) shadeSpanScaled<true, true>(d, n, mix, col, mod, g);
                else shadeSpanScaled<true, false>(d, n, mix, col, mod, g);
            } else {
                if (g) shadeSpanScaled<false, true>(d, n, mix, col, mod, g);
                else shadeSpanScaled<false, false>(d, n, mix, col, mod, g);
            }
            continue;
        }
        if (smooth) {
            const int64_t U = std::llround((u0 - 0.5) * 65536.0) + dU * xs;
            const int64_t V = std::llround((v0 - 0.5) * 65536.0) + dV * xs;
            if (modulate) {
                if (g) shadeSpanSmooth<true, true>(d, n, spanSrc, U, V, dU, dV, mod, g);
                else shadeSpanSmooth<true, false>(d, n, spanSrc, U, V, dU, dV, mod, g);
            } else {
                if (g) shadeSpanSmooth<false, true>(d, n, spanSrc, U, V, dU, dV, mod, g);
                else shadeSpanSmooth<false, false>(d, n, spanSrc, U, V, dU, dV, mod, g);
            }
            continue;
        }
        const int64_t U = std::llround(u0 * 65536.0) + dU * xs, V = std::llround(v0 * 65536.0) + dV * xs;
        if (modulate) {
            if (g) shadeSpan<true, true>(d, n, spanSrc, U, V, dU, dV, mod, g);
            else shadeSpan<true, false>(d, n, spanSrc, U, V, dU, dV, mod, g);
        } else {
            if (g) shadeSpan<false, true>(d, n, spanSrc, U, V, dU, dV, mod, g);
            else shadeSpan<false, false>(d, n, spanSrc, U, V, dU, dV, mod, g);
        }
    }
}

void Canvas::drawImage(const Image& image, const AffineTransform& toScreen, const DrawStyle& style)
{
    drawImageRect(image, {0, 0, image.width(), image.height()}, toScreen, style);
}

void Canvas::drawImageRect(const Image& image, IntRect src, const AffineTransform& toScreen, const DrawStyle& style)
{
    // A rectangle reaching outside the picture is cut to it rather than read past the end.
    int x0 = std::max(0, src.x), y0 = std::max(0, src.y);
    int x1 = std::min(image.width(), src.x + std::max(0, src.w));
    int y1 = std::min(image.height(), src.y + std::max(0, src.h));
    if (x1 <= x0 || y1 <= y0) return;
    // Keep the local placement of the part that survived: local y-up, rows counted from the top.
    AffineTransform place = toScreen * AffineTransform::translation(float(x0 - src.x), float(src.y + src.h - y1));
    IntRect cut{x0, y0, x1 - x0, y1 - y0};
    raster(place, float(cut.w), float(cut.h), Source::Picture, &image, cut, nullptr, style);
}

void Canvas::drawFrame(const SpriteFrame& frame, const AffineTransform& toScreen, const DrawStyle& style)
{
    if (!frame.texture) return;
    const float w = float(frame.rect.w), h = float(frame.rect.h);
    const float oh = frame.originalSize.height > 0 ? frame.originalSize.height : h;
    AffineTransform t =
        toScreen * AffineTransform::translation(frame.trimOffset.x, oh - frame.trimOffset.y - h);
    if (frame.rotated) {
        // Stored turned 90 degrees clockwise: stored (s, t) shows at upright (w - t, s).
        t = t * AffineTransform{0, 1, -1, 0, w, 0};
    }
    drawImageRect(frame.texture->image(), frame.sheetRect(), t, style);
}

void Canvas::drawNineSlice(const Image& image, IntRect src, Insets caps, Size target, const AffineTransform& toScreen,
                           const DrawStyle& style)
{
    if (image.empty() || src.w <= 0 || src.h <= 0 || !(target.width > 0) || !(target.height > 0)) return;
    const int sw = src.w, sh = src.h;
    int l = std::clamp(int(std::lround(caps.left)), 0, sw);
    int r = std::clamp(int(std::lround(caps.right)), 0, sw - l);
    int t = std::clamp(int(std::lround(caps.top)), 0, sh);
    int b = std::clamp(int(std::lround(caps.bottom)), 0, sh - t);
    const float W = target.width, H = target.height;
    if (l + r + t + b == 0) {
        drawImageRect(image, src, toScreen * scaleXY(W / float(sw), H / float(sh)), style);
        return;
    }
    float kx = l + r > W ? W / float(l + r) : 1.f, ky = t + b > H ? H / float(t + b) : 1.f;
    const int sx[4] = {0, l, sw - r, sw};
    const int sy[4] = {0, t, sh - b, sh};  // from the top
    const float dx[4] = {0, l * kx, W - r * kx, W};
    const float dy[4] = {H, H - t * ky, b * ky, 0};  // local y-up, top edge first
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            int pw = sx[i + 1] - sx[i], ph = sy[j + 1] - sy[j];
            float qw = dx[i + 1] - dx[i], qh = dy[j] - dy[j + 1];
            if (pw <= 0 || ph <= 0 || !(qw > 0) || !(qh > 0)) continue;
            AffineTransform cell = toScreen * AffineTransform::translation(dx[i], dy[j + 1]) *
                                    scaleXY(qw / float(pw), qh / float(ph));
            drawImageRect(image, {src.x + sx[i], src.y + sy[j], pw, ph}, cell, style);
        }
    }
}

void Canvas::fillRect(const Rect& local, const AffineTransform& toScreen, Color4B color)
{
    uint8_t c[4] = {color.r, color.g, color.b, color.a};
    px::premultiply(c);
    raster(toScreen * AffineTransform::translation(local.origin.x, local.origin.y), local.size.width,
           local.size.height, Source::Solid, nullptr, {}, c, {});
}

void Canvas::strokeRect(const Rect& r, const AffineTransform& toScreen, Color4B color, float lw)
{
    const float w = r.size.width, h = r.size.height, x = r.origin.x, y = r.origin.y;
    if (!(lw > 0) || !(w > 0) || !(h > 0)) return;
    if (2 * lw >= w || 2 * lw >= h) {
        fillRect(r, toScreen, color);
        return;
    }
    fillRect({x, y, w, lw}, toScreen, color);
    fillRect({x, y + h - lw, w, lw}, toScreen, color);
    fillRect({x, y + lw, lw, h - 2 * lw}, toScreen, color);
    fillRect({x + w - lw, y + lw, lw, h - 2 * lw}, toScreen, color);
}

namespace {
// A sprite whose picture never loaded has no size of its own; give the box one that can be read.
Size placeholderBox(Size size) { return {size.width > 0 ? size.width : 64, size.height > 0 ? size.height : 64}; }
}  // namespace

Image Canvas::placeholderLabel(Size size, const std::string& name, const FontPtr& font)
{
    if (!font || name.empty()) return {};
    const Size box = placeholderBox(size);
    LayoutOptions o;
    o.maxLineWidth = std::max(1.f, box.width - 6);
    o.hAlign = HAlign::Center;
    o.vAlign = VAlign::Center;
    o.box = box;
    return renderText(layoutText(font, name, o), {255, 255, 255, 255});
}

void Canvas::drawPlaceholder(Size size, const AffineTransform& toScreen, const std::string& name, const FontPtr& font)
{
    drawPlaceholder(size, toScreen, placeholderLabel(size, name, font));
}

void Canvas::drawPlaceholder(Size size, const AffineTransform& toScreen, const Image& label)
{
    const Size box = placeholderBox(size);
    const float w = box.width, h = box.height;
    fillRect({0, 0, w, h}, toScreen, {96, 96, 96, 150});
    strokeRect({0, 0, w, h}, toScreen, {255, 0, 255, 255}, 2);
    if (label.empty()) return;
    pushClip(toScreen.applyToRect({0, 0, w, h}));
    drawImage(label, toScreen);
    popClip();
}

void Canvas::drawText(const TextLayout& layout, const AffineTransform& toScreen, Color4B color,
                      const TextOutline& outline)
{
    Image img = renderText(layout, color, outline);
    if (img.empty()) return;
    const float pad = float(std::clamp(outline.size, 0, 64));
    drawImage(img, toScreen * AffineTransform::translation(-pad, -pad));
}

void Canvas::pushClip(const Rect& r)
{
    const int W = width(), H = height();
    PixelBox cur = clipBox();
    PixelBox box;
    box.x0 = std::max(cur.x0, clampToInt(std::ceil(double(r.minX()) - 0.5), 0, W));
    box.x1 = std::min(cur.x1, clampToInt(std::ceil(double(r.maxX()) - 0.5), 0, W));
    box.y0 = std::max(cur.y0, clampToInt(std::floor(H - double(r.maxY()) - 0.5) + 1, 0, H));
    box.y1 = std::min(cur.y1, clampToInt(std::floor(H - double(r.minY()) - 0.5) + 1, 0, H));
    if (box.x1 < box.x0) box.x1 = box.x0;
    if (box.y1 < box.y0) box.y1 = box.y0;
    clips_.push_back(box);
}

void Canvas::popClip()
{
    if (clips_.empty()) {
        imageLog("canvas: popClip without pushClip");
        return;
    }
    clips_.pop_back();
}

void Canvas::beginStencil(float alphaThreshold)
{
    // Nothing is drawn outside the clip while the mask is open, so only that part is cleared (a
    // small clipping node drawn in a small damaged box costs its box, not the canvas).
    PixelBox area = clipBox();
    if (maskTop_) area = intersect(area, masks_[maskTop_ - 1].area);
    if (maskTop_ == masks_.size()) masks_.emplace_back();
    Mask& m = masks_[maskTop_++];
    const size_t n = size_t(width()) * size_t(height());
    if (m.stencil.size() != n) m.stencil.assign(n, 0);
    for (int y = area.y0; y < area.y1; ++y)
        std::memset(m.stencil.data() + size_t(y) * size_t(width()) + size_t(area.x0), 0, size_t(area.x1 - area.x0));
    m.area = area;
    m.threshold = alphaThreshold;
    m.content = false;
}

void Canvas::beginMaskedContent(bool inverted)
{
    if (maskTop_ == 0 || masks_[maskTop_ - 1].content) {
        imageLog("canvas: beginMaskedContent without beginStencil");
        return;
    }
    Mask& m = masks_[maskTop_ - 1];
    const uint8_t* outer = maskTop_ >= 2 ? masks_[maskTop_ - 2].gate.data() : nullptr;
    m.gate.resize(m.stencil.size());
    const uint8_t flip = inverted ? 255 : 0;
    // Only the mask's area is read while it is open; it lies inside the enclosing mask's.
    const size_t W = size_t(width()), n = size_t(m.area.x1 - m.area.x0);
    for (int y = m.area.y0; y < m.area.y1; ++y) {
        const size_t at = size_t(y) * W + size_t(m.area.x0);
        const uint8_t* st = m.stencil.data() + at;
        uint8_t* gt = m.gate.data() + at;
        if (outer) {
            for (size_t i = 0; i < n; ++i) gt[i] = uint8_t((st[i] ^ flip) & outer[at + i]);
        } else {
            for (size_t i = 0; i < n; ++i) gt[i] = uint8_t(st[i] ^ flip);
        }
    }
    m.content = true;
}

void Canvas::endMask()
{
    if (maskTop_ == 0) {
        imageLog("canvas: endMask without beginStencil");
        return;
    }
    --maskTop_;
}

bool captureToPng(const Canvas& canvas, const std::string& path, float scale,
                  const std::function<void(bool, const std::string&)>& done)
{
    bool ok;
    if (scale > 0 && std::fabs(scale - 1.0f) > 1e-6f) {
        int w = std::max(1, int(std::lround(canvas.width() * double(scale))));
        int h = std::max(1, int(std::lround(canvas.height() * double(scale))));
        ok = scaledImage(canvas.image(), w, h).saveToFile(path);
    } else {
        ok = canvas.image().saveToFile(path);
    }
    if (done) done(ok, path);
    return ok;
}

}  // namespace engine
