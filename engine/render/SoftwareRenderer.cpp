#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/Texture2D.h"

// The span loops and the rows of triangle pairs are built twice on x86-64, for SSE2 and for
// AVX2 (without fused multiply-add, so each float sum rounds as in the SSE2 build), and the
// processor's own is chosen at load time. The span loops' 32-byte vectors are passed between inline
// functions of this file only, so the ABI note the compilers give for them does not apply.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define SPAN_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SPAN_CLONES
#endif
// The helpers that take or give those vectors are always inlined, at every optimisation level:
// a call between an AVX2 loop and a helper built without AVX2 would pass them by different
// conventions.
#define LANES inline __attribute__((always_inline))

namespace engine {
namespace {

// Divides by 255 rounding down, without a division; exact for x below 65535. The largest value
// passed here is 255 * 255 = 65025, which gives (65025 + 1 + 254) >> 8 = 255, so full times full
// stays full.
inline uint32_t div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// Lays one colour over the pixel at d. The colour must be straight, not premultiplied, because
// both modes multiply it by a here.
inline void blendPixel(uint8_t* d, uint32_t r, uint32_t g, uint32_t b, uint32_t a, BlendMode mode) {
    if (mode == BlendMode::Additive) {
        // The sums are capped at 255, since the cast to a byte would wrap a bright pixel round to
        // a dark one.
        d[0] = static_cast<uint8_t>(std::min<uint32_t>(255, d[0] + div255(r * a)));
        d[1] = static_cast<uint8_t>(std::min<uint32_t>(255, d[1] + div255(g * a)));
        d[2] = static_cast<uint8_t>(std::min<uint32_t>(255, d[2] + div255(b * a)));
        d[3] = static_cast<uint8_t>(std::min<uint32_t>(255, d[3] + a));
        return;
    }
    if (a == 255) {
        d[0] = static_cast<uint8_t>(r);
        d[1] = static_cast<uint8_t>(g);
        d[2] = static_cast<uint8_t>(b);
        d[3] = 255;
        return;
    }
    // The two weights add up to 255, so the sum stays within div255's range. Red 200 at alpha 128
    // over 100 gives (200 * 128 + 100 * 127) / 255 = 150. An opaque destination stays opaque: a +
    // (255 - a) = 255.
    uint32_t ia = 255 - a;
    d[0] = static_cast<uint8_t>(div255(r * a + d[0] * ia));
    d[1] = static_cast<uint8_t>(div255(g * a + d[1] * ia));
    d[2] = static_cast<uint8_t>(div255(b * a + d[2] * ia));
    d[3] = static_cast<uint8_t>(a + div255(d[3] * ia));
}

// The texture at (u, v), texels in 16.16 fixed point, filtered bilinearly between the four
// texels whose centres surround it, clamped at the edges: what SDL's linear scale mode does, so
// scaled pictures come out smooth and alike in both renderers. At one texel a pixel on texel
// centres the weights are 1 and 0, and the texel comes out unchanged.
inline void sampleBilinear(const uint8_t* tex, int tw, int th, int32_t u, int32_t v,
                           uint32_t out[4]) {
    // Texel centres lie at half coordinates, so half a texel (32768) comes off first. At u = 1.0,
    // on the border of texels 0 and 1, x is 32768: x0 is 0, fx is 128 and both texels weigh the
    // same.
    const int32_t x = u - 32768, y = v - 32768;
    int x0 = x >> 16, y0 = y >> 16;
    const uint32_t fx = static_cast<uint32_t>(x >> 8) & 0xFF;
    const uint32_t fy = static_cast<uint32_t>(y >> 8) & 0xFF;
    int x1 = x0 + 1, y1 = y0 + 1;
    // Clamping must follow the computation of x1 and y1. At u = 0, x0 is -1 and x1 is 0, and both
    // end on texel 0; clamping x0 first would make x1 1 and mix texel 1 into the border.
    x0 = std::clamp(x0, 0, tw - 1);
    x1 = std::clamp(x1, 0, tw - 1);
    y0 = std::clamp(y0, 0, th - 1);
    y1 = std::clamp(y1, 0, th - 1);
    const uint8_t* r0 = tex + static_cast<size_t>(y0) * tw * 4;
    const uint8_t* r1 = tex + static_cast<size_t>(y1) * tw * 4;
    const uint8_t *p00 = r0 + x0 * 4, *p10 = r0 + x1 * 4, *p01 = r1 + x0 * 4, *p11 = r1 + x1 * 4;
    // The four weights add up to 65536, so the shift by 16 below divides by their sum, and the
    // 32768 added there rounds to nearest.
    const uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy);
    const uint32_t w01 = (256 - fx) * fy, w11 = fx * fy;
    for (int k = 0; k < 4; ++k)
        out[k] = (p00[k] * w00 + p10[k] * w10 + p01[k] * w01 + p11[k] * w11 + 32768) >> 16;
}

// The blend of one texel, modulated by the flat colour m, in one expression with no branch:
// at alpha 0 it leaves the pixel as it was and at 255 it puts the texel, exactly as
// blendPixel's early outs, and modulating by 255 gives the texel back, so a white sprite needs
// no special case either. Sums stay below 65,536, so the compiler can work in 16-bit lanes.
template <bool kAdditive, bool kWhite>
inline void blendTexel(uint8_t* d, const uint8_t* t, uint32_t mr, uint32_t mg, uint32_t mb,
                       uint32_t ma) {
    const uint32_t a = kWhite ? t[3] : div255(t[3] * ma);
    const uint32_t r = kWhite ? t[0] : div255(t[0] * mr);
    const uint32_t g = kWhite ? t[1] : div255(t[1] * mg);
    const uint32_t b = kWhite ? t[2] : div255(t[2] * mb);
    if constexpr (kAdditive) {
        d[0] = static_cast<uint8_t>(std::min<uint32_t>(255, d[0] + div255(r * a)));
        d[1] = static_cast<uint8_t>(std::min<uint32_t>(255, d[1] + div255(g * a)));
        d[2] = static_cast<uint8_t>(std::min<uint32_t>(255, d[2] + div255(b * a)));
        d[3] = static_cast<uint8_t>(std::min<uint32_t>(255, d[3] + a));
    } else {
        const uint32_t ia = 255 - a;
        d[0] = static_cast<uint8_t>(div255(r * a + d[0] * ia));
        d[1] = static_cast<uint8_t>(div255(g * a + d[1] * ia));
        d[2] = static_cast<uint8_t>(div255(b * a + d[2] * ia));
        d[3] = static_cast<uint8_t>(a + div255(d[3] * ia));
    }
}

// Four pixels at a time in 16-bit lanes (the compiler's generic vectors: SSE2 or AVX2 on
// x86-64, NEON on arm64). blendTexel's sums, lane for lane: the alpha lane is blended as a colour
// of 255, which gives a + div255(d * (255 - a)) exactly, and likewise min(255, d + a) when
// adding.
using U8x16 = uint8_t __attribute__((vector_size(16)));
using U8x8 = uint8_t __attribute__((vector_size(8)));
using U16x8 = uint16_t __attribute__((vector_size(16)));
using U16x16 = uint16_t __attribute__((vector_size(32)));

template <class V>
LANES V div255v(V x) {
    return (x + 1 + (x >> 8)) >> 8;
}

template <bool kAdditive, bool kWhite>
LANES U16x16 blendLanes(U16x16 d, U16x16 s, U16x16 m) {
    if constexpr (!kWhite) s = div255v(s * m);
    const U16x16 a =
        __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    const U16x16 opaqueAlpha = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    const U16x16 c = s | opaqueAlpha;
    if constexpr (kAdditive) {
        const U16x16 sum = d + div255v(c * a);
        const U16x16 top = sum - sum + 255;
        return sum > top ? top : sum;
    } else {
        return div255v(c * a + d * (255 - a));
    }
}

LANES U16x8 splat(uint32_t x) {
    const uint16_t h = static_cast<uint16_t>(x);
    return U16x8{h, h, h, h, h, h, h, h};
}

LANES U16x16 splat16(uint32_t x) {
    const uint16_t h = static_cast<uint16_t>(x);
    return U16x16{h, h, h, h, h, h, h, h, h, h, h, h, h, h, h, h};
}

LANES U16x16 modulation(const uint32_t m[4]) {
    const auto r = static_cast<uint16_t>(m[0]), g = static_cast<uint16_t>(m[1]);
    const auto b = static_cast<uint16_t>(m[2]), a = static_cast<uint16_t>(m[3]);
    return U16x16{r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a};
}

// Two pixels' bytes as 16-bit lanes; four pixels', and back.
LANES U16x8 widen(const uint8_t* p) {
    U8x8 v;
    std::memcpy(&v, p, 8);
    return __builtin_convertvector(v, U16x8);
}

LANES U16x16 widen4(const uint8_t* p) {
    U8x16 v;
    std::memcpy(&v, p, 16);
    return __builtin_convertvector(v, U16x16);
}

LANES void narrow4(uint8_t* p, U16x16 v) {
    const U8x16 b = __builtin_convertvector(v, U8x16);
    std::memcpy(p, &b, 16);
}

LANES U16x16 join(U16x8 lo, U16x8 hi) {
    return __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// Four pixels blended with four texels held as lanes.
template <bool kAdditive, bool kWhite>
LANES void blendFour(uint8_t* d, U16x16 s, U16x16 mv) {
    narrow4(d, blendLanes<kAdditive, kWhite>(widen4(d), s, mv));
}

// blendFour, with solid texels put as they stand when the blend would give them back.
template <bool kAdditive, bool kWhite>
LANES void putFour(uint8_t* d, U16x16 s, U16x16 mv) {
    if constexpr (kWhite && !kAdditive) {
        const U8x16 b = __builtin_convertvector(s, U8x16);
        uint64_t h[2];
        std::memcpy(h, &b, 16);
        const uint64_t solid = 0xFF000000FF000000u;
        if ((h[0] & h[1] & solid) == solid) {
            std::memcpy(d, &b, 16);
            return;
        }
        if (((h[0] | h[1]) & solid) == 0) return;
    }
    blendFour<kAdditive, kWhite>(d, s, mv);
}

// Pixels and texels one word each, gathered into lanes in registers (not through memory,
// where four small stores read back as one stall the load).
using U32x4 = uint32_t __attribute__((vector_size(16)));

LANES uint32_t word(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

LANES U16x16 widenWords(U32x4 w) {
    return __builtin_convertvector(std::bit_cast<U8x16>(w), U16x16);
}

// The first n (below four) of four pixels blended, the rest left: the lanes of a full four,
// so a span's last pixels take the same sums as the others.
template <bool kAdditive, bool kWhite>
LANES void blendSome(uint8_t* d, int n, U16x16 s, U16x16 mv) {
    const U32x4 px = {word(d), n > 1 ? word(d + 4) : 0u, n > 2 ? word(d + 8) : 0u, 0u};
    const U8x16 out =
        __builtin_convertvector(blendLanes<kAdditive, kWhite>(widenWords(px), s, mv), U8x16);
    const auto w = std::bit_cast<U32x4>(out);
    const uint32_t w0 = w[0], w1 = w[1], w2 = w[2];
    std::memcpy(d, &w0, 4);
    if (n > 1) std::memcpy(d + 4, &w1, 4);
    if (n > 2) std::memcpy(d + 8, &w2, 4);
}

// A row of texels onto a row of pixels, texel for pixel.
template <bool kAdditive, bool kWhite>
SPAN_CLONES void blendRow(uint8_t* __restrict d, const uint8_t* __restrict t, int n,
                          const uint32_t m[4]) {
    const U16x16 mv = modulation(m);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        if constexpr (kWhite && !kAdditive) {
            // Solid texels are the result as they stand and clear ones leave the pixels: the
            // blend would give the same, byte for byte.
            const uint8_t* q = t + i * 4;
            const uint8_t a0 = q[3], a1 = q[7], a2 = q[11], a3 = q[15];
            if ((a0 & a1 & a2 & a3) == 255) {
                std::memcpy(d + i * 4, q, 16);
                continue;
            }
            if ((a0 | a1 | a2 | a3) == 0) continue;
        }
        blendFour<kAdditive, kWhite>(d + i * 4, widen4(t + i * 4), mv);
    }
    if (const int r = n - i; r > 0) {
        const uint8_t* q = t + i * 4;
        const U32x4 rest = {word(q), r > 1 ? word(q + 4) : 0u, r > 2 ? word(q + 8) : 0u, 0u};
        blendSome<kAdditive, kWhite>(d + i * 4, r, widenWords(rest), mv);
    }
}

// One texel onto n pixels: a flat fill, or the clamped ends of a span that runs past the
// texture.
template <bool kAdditive, bool kWhite>
SPAN_CLONES void blendSame(uint8_t* d, const uint8_t* t, int n, const uint32_t m[4]) {
    const U16x16 mv = modulation(m);
    const U16x16 s = {t[0], t[1], t[2], t[3], t[0], t[1], t[2], t[3],
                      t[0], t[1], t[2], t[3], t[0], t[1], t[2], t[3]};
    int i = 0;
    for (; i + 4 <= n; i += 4) blendFour<kAdditive, kWhite>(d + i * 4, s, mv);
    if (i < n) blendSome<kAdditive, kWhite>(d + i * 4, n - i, s, mv);
}

// sampleBilinear's sums in 16-bit lanes, for texels p00, p10 (the next across), p01 and p11
// (the row below) with hx = 256 - fx, gx = fx, hy = 256 - fy, gy = fy. The four weights
// factor as hy * (hx * p00 + gx * p10) + gy * (hx * p01 + gx * p11); each row's sum a stays
// below 65,281, and the outer sum is taken on a's high and low bytes apart, which gives
// (sum + 32768) >> 16 exactly with no lane above 65,535.
template <class V>
LANES V filterTwo(V p00, V p10, V p01, V p11, V hx, V gx, V hy, V gy) {
    const V a = p00 * hx + p10 * gx, b = p01 * hx + p11 * gx;
    const V high = (a >> 8) * hy + (b >> 8) * gy;
    const V low = (a & 255) * hy + (b & 255) * gy;
    return (high + (low >> 8) + 128) >> 8;
}

// The texel pair at c and c + 1 of two rows, as lanes: [p00 p10] and [p01 p11].
struct Pair {
    U16x8 top, bottom;
};

LANES Pair pairAt(const uint8_t* r0, const uint8_t* r1, int c) {
    return {widen(r0 + c * 4), widen(r1 + c * 4)};
}

// The texels at four offsets of a row, as lanes.
LANES U16x16 gather(const uint8_t* r, const int c[4]) {
    return widenWords(U32x4{word(r + c[0]), word(r + c[1]), word(r + c[2]), word(r + c[3])});
}

// Up to four filtered pixels from u on, each texel clamped at the texture's edges: a span's
// ends and what is left after its runs of four.
template <bool kAdditive, bool kWhite>
LANES void filterSome(uint8_t* d, int n, const uint8_t* r0, const uint8_t* r1, int tw, int32_t u,
                      int32_t du, U16x16 hy, U16x16 gy, U16x16 mv) {
    int c0[4], c1[4];
    uint16_t f[4];
    for (int k = 0; k < 4; ++k) {
        const int32_t x = u + std::min(k, n - 1) * du - 32768;
        const int x0 = x >> 16;
        f[k] = static_cast<uint16_t>((x >> 8) & 0xFF);
        c0[k] = std::clamp(x0, 0, tw - 1) * 4;
        c1[k] = std::clamp(x0 + 1, 0, tw - 1) * 4;
    }
    const U16x16 gx = {f[0], f[0], f[0], f[0], f[1], f[1], f[1], f[1],
                       f[2], f[2], f[2], f[2], f[3], f[3], f[3], f[3]};
    const U16x16 t = filterTwo(gather(r0, c0), gather(r0, c1), gather(r1, c0), gather(r1, c1),
                               256 - gx, gx, hy, gy);
    if (n == 4)
        blendFour<kAdditive, kWhite>(d, t, mv);
    else
        blendSome<kAdditive, kWhite>(d, n, t, mv);
}

// A span whose texture row does not change across it (v fixed): the texel row, the filter's
// row weights and the blend are chosen once for the span instead of at every pixel.
template <bool kAdditive, bool kWhite>
SPAN_CLONES void blendSpan(uint8_t* d, int n, const uint8_t* tex, int tw, int th, int32_t u,
                           int32_t v, int32_t du, bool copy, const uint32_t m[4]) {
    if (copy) {
        const uint8_t* row = tex + static_cast<size_t>(std::clamp(v >> 16, 0, th - 1)) * tw * 4;
        if (du == 65536) {
            const int tx = u >> 16;
            const int lead = std::clamp(-tx, 0, n);
            const int end = std::clamp(tw - tx, lead, n);
            blendSame<kAdditive, kWhite>(d, row, lead, m);
            blendRow<kAdditive, kWhite>(d + lead * 4, row + (tx + lead) * 4, end - lead, m);
            blendSame<kAdditive, kWhite>(d + end * 4, row + (tw - 1) * 4, n - end, m);
            return;
        }
        for (int i = 0; i < n; ++i, d += 4, u += du) {
            const int tx = std::clamp(u >> 16, 0, tw - 1);
            blendTexel<kAdditive, kWhite>(d, row + tx * 4, m[0], m[1], m[2], m[3]);
        }
        return;
    }
    // sampleBilinear with its row terms taken out of the loop; the same sums, term for term.
    const int32_t y = v - 32768;
    const int y0 = y >> 16;
    const uint32_t fy = static_cast<uint32_t>(y >> 8) & 0xFF;
    const uint8_t* r0 = tex + static_cast<size_t>(std::clamp(y0, 0, th - 1)) * tw * 4;
    const uint8_t* r1 = tex + static_cast<size_t>(std::clamp(y0 + 1, 0, th - 1)) * tw * 4;
    // The pixels whose two texels across both lie inside the texture are a run in the middle
    // (u moves one way); the ends clamp, pixel by pixel.
    auto inside = [&](int i) {
        const int x0 = (u + i * du - 32768) >> 16;
        return x0 >= 0 && x0 + 1 < tw;
    };
    int i0 = 0, i1 = n;
    while (i0 < n && !inside(i0)) ++i0;
    while (i1 > i0 && !inside(i1 - 1)) --i1;
    const U16x16 mv = modulation(m), hy = splat16(256 - fy), gy = splat16(fy);
    for (int j = 0; j < i0; j += 4)
        filterSome<kAdditive, kWhite>(d + j * 4, std::min(4, i0 - j), r0, r1, tw, u + j * du, du,
                                      hy, gy, mv);
    int i = i0;
    if (du == 65536) {
        // Texel for pixel off the texel centres: the weights are the same all along. Four
        // pixels draw on five texels of each row; when all of them are clear, so are the four.
        const int32_t x = u + i0 * du - 32768;
        const uint32_t fx = static_cast<uint32_t>(x >> 8) & 0xFF;
        const U16x16 hx = splat16(256 - fx), gx = splat16(fx);
        const uint8_t* t0 = r0 + (x >> 16) * 4 - i0 * 4;
        const uint8_t* t1 = r1 + (x >> 16) * 4 - i0 * 4;
        if (fy == 0) {
            // On a row of texels the row below weighs nothing: hy is 256 and the sum is
            // 256 * a, which rounds to (a + 128) >> 8.
            for (; i + 4 <= i1; i += 4) {
                const uint8_t* a = t0 + i * 4;
                putFour<kAdditive, kWhite>(d + i * 4,
                                           (widen4(a) * hx + widen4(a + 4) * gx + 128) >> 8, mv);
            }
        } else {
            for (; i + 4 <= i1; i += 4) {
                const uint8_t *a = t0 + i * 4, *b = t1 + i * 4;
                putFour<kAdditive, kWhite>(
                    d + i * 4,
                    filterTwo(widen4(a), widen4(a + 4), widen4(b), widen4(b + 4), hx, gx, hy, gy),
                    mv);
            }
        }
    } else {
        const U16x8 hy8 = splat(256 - fy), gy8 = splat(fy);
        for (; i + 4 <= i1; i += 4) {
            Pair p[4];
            uint16_t f[4];
            for (int k = 0; k < 4; ++k) {
                const int32_t xk = u + (i + k) * du - 32768;
                f[k] = static_cast<uint16_t>((xk >> 8) & 0xFF);
                p[k] = pairAt(r0, r1, xk >> 16);
            }
            const U16x8 any = (p[0].top | p[0].bottom) | (p[1].top | p[1].bottom) |
                              (p[2].top | p[2].bottom) | (p[3].top | p[3].bottom);
            if ((any[3] | any[7]) == 0) continue;
            U16x8 out[2];
            for (int h = 0; h < 2; ++h) {
                const Pair &pa = p[2 * h], &pb = p[2 * h + 1];
                const uint16_t fa = f[2 * h], fb = f[2 * h + 1];
                const U16x8 gx = {fa, fa, fa, fa, fb, fb, fb, fb};
                out[h] = filterTwo(
                    __builtin_shufflevector(pa.top, pb.top, 0, 1, 2, 3, 8, 9, 10, 11),
                    __builtin_shufflevector(pa.top, pb.top, 4, 5, 6, 7, 12, 13, 14, 15),
                    __builtin_shufflevector(pa.bottom, pb.bottom, 0, 1, 2, 3, 8, 9, 10, 11),
                    __builtin_shufflevector(pa.bottom, pb.bottom, 4, 5, 6, 7, 12, 13, 14, 15),
                    256 - gx, gx, hy8, gy8);
            }
            putFour<kAdditive, kWhite>(d + i * 4, join(out[0], out[1]), mv);
        }
    }
    for (; i < n; i += 4)
        filterSome<kAdditive, kWhite>(d + i * 4, std::min(4, n - i), r0, r1, tw, u + i * du, du, hy,
                                      gy, mv);
}

using SpanFn = void (*)(uint8_t*, int, const uint8_t*, int, int, int32_t, int32_t, int32_t, bool,
                        const uint32_t*);

SpanFn spanFor(BlendMode blend, bool white) {
    if (blend == BlendMode::Additive) return white ? blendSpan<true, true> : blendSpan<true, false>;
    return white ? blendSpan<false, true> : blendSpan<false, false>;
}

// x where the edge crosses the row centre yc. The edge's ends are put in one fixed order so
// that two triangles sharing it compute the very same x and leave neither gap nor overlap.
struct Edge {
    float x0 = 0, y0 = 0, slope = 0;
    Edge() = default;
    Edge(float ax, float ay, float bx, float by) {
        if (by < ay || (by == ay && bx < ax)) {
            std::swap(ax, bx);
            std::swap(ay, by);
        }
        x0 = ax;
        y0 = ay;
        slope = by != ay ? (bx - ax) / (by - ay) : 0;
    }
    float at(float yc) const { return x0 + (yc - y0) * slope; }
};

// A triangle of one colour whose texture row does not change along a pixel row, set up as
// SoftwareRenderer::rasterise sets it up, with the same sums.
// The sums for u and v go side by side in one vector, so their terms lie in pairs; nothing
// but floats lies next to them, or a vector lane would read an integer as a subnormal float and
// take the processor's slow path.
struct FlatTriangle {
    float au = 0, av = 0, dudx = 0, dvdx = 0, dudy = 0, dvdy = 0;
    float ax = 0, ay = 0, by = 0;
    Edge longEdge, upper, lower;
    int yStart = 0, yEnd = 0;
    uint32_t mod[4] = {};
    bool white = false;
};

// How a triangle stands: drawn by the general rasteriser, culled, counted with nothing to
// draw (clear), or to be drawn row by row.
enum class Setup { General, Culled, Clear, Rows };

template <class V>
Setup setUpFlat(const V* in, const PixelRect& clip, bool textured, FlatTriangle& t) {
    float minX = std::min({in[0].x, in[1].x, in[2].x});
    float maxX = std::max({in[0].x, in[1].x, in[2].x});
    if (maxX <= clip.x0 || minX >= clip.x1) return Setup::Culled;
    const V* s[3] = {&in[0], &in[1], &in[2]};
    std::sort(s, s + 3, [](const V* p, const V* q) { return p->y < q->y; });
    const V &a = *s[0], &b = *s[1], &c = *s[2];
    t.yStart = std::max(clip.y0, static_cast<int>(std::ceil(a.y - 0.5f)));
    t.yEnd = std::min(clip.y1, static_cast<int>(std::ceil(c.y - 0.5f)));
    if (t.yStart >= t.yEnd) return Setup::Culled;
    float e1x = b.x - a.x, e1y = b.y - a.y, e2x = c.x - a.x, e2y = c.y - a.y;
    float area = e1x * e2y - e2x * e1y;
    if (std::fabs(area) < 1e-6f) return Setup::Culled;
    if (std::memcmp(&a.c, &b.c, sizeof(Color4B)) != 0 ||
        std::memcmp(&a.c, &c.c, sizeof(Color4B)) != 0)
        return Setup::General;
    auto gradX = [&](float fa, float fb, float fc) {
        return ((fb - fa) * e2y - (fc - fa) * e1y) / area;
    };
    auto gradY = [&](float fa, float fb, float fc) {
        return ((fc - fa) * e1x - (fb - fa) * e2x) / area;
    };
    t.dudx = gradX(a.u, b.u, c.u);
    t.dudy = gradY(a.u, b.u, c.u);
    t.dvdx = gradX(a.v, b.v, c.v);
    t.dvdy = gradY(a.v, b.v, c.v);
    if (textured && static_cast<int32_t>(t.dvdx * 65536.0f) != 0) return Setup::General;
    if (a.c.a == 0) return Setup::Clear;
    t.ax = a.x;
    t.ay = a.y;
    t.au = a.u;
    t.av = a.v;
    t.by = b.y;
    t.longEdge = Edge(a.x, a.y, c.x, c.y);
    t.upper = Edge(a.x, a.y, b.x, b.y);
    t.lower = Edge(b.x, b.y, c.x, c.y);
    t.mod[0] = a.c.r;
    t.mod[1] = a.c.g;
    t.mod[2] = a.c.b;
    t.mod[3] = a.c.a;
    t.white = a.c.r == 255 && a.c.g == 255 && a.c.b == 255 && a.c.a == 255;
    return Setup::Rows;
}

// A flat triangle's pixels on row y, and its texture coordinates at the first, in 16.16 fixed
// point; false when the row has none.
struct RowSpan {
    int x0, x1;
    int32_t u, v, du;
};

inline bool rowOf(const FlatTriangle& t, int y, const PixelRect& clip, bool textured, RowSpan& r) {
    float yc = static_cast<float>(y) + 0.5f;
    float xa = t.longEdge.at(yc);
    float xb = yc < t.by ? t.upper.at(yc) : t.lower.at(yc);
    float left = std::min(xa, xb), right = std::max(xa, xb);
    r.x0 = std::max(clip.x0, static_cast<int>(std::ceil(left - 0.5f)));
    r.x1 = std::min(clip.x1, static_cast<int>(std::ceil(right - 0.5f)));
    if (r.x0 >= r.x1) return false;
    if (textured) {
        float px = static_cast<float>(r.x0) + 0.5f - t.ax, py = yc - t.ay;
        r.u = static_cast<int32_t>((t.au + t.dudx * px + t.dudy * py) * 65536.0f);
        r.v = static_cast<int32_t>((t.av + t.dvdx * px + t.dvdy * py) * 65536.0f);
        r.du = static_cast<int32_t>(t.dudx * 65536.0f);
    }
    return true;
}

}  // namespace

SoftwareRenderer::SoftwareRenderer(Filter filter) : filter_(filter) {
    mapState();
}

// Keeps the surface the same size as the mapping. The row offsets in rasterise and pixel use the
// mapping's width, so a mismatch would address the wrong pixels.
void SoftwareRenderer::mapState() {
    map_.update();
    if (map_.width() != surface_.width() || map_.height() != surface_.height())
        surface_.initWithColor(map_.width(), map_.height(), 0, 0, 0, 0);
}

void SoftwareRenderer::beginFrame(Color4B clear) {
    mapState();
    // The colour is packed by copying its bytes, so memory holds r, g, b, a in that order whatever
    // the machine's byte order, and the fill can write whole pixels.
    uint32_t c;
    uint8_t bytes[4] = {clear.r, clear.g, clear.b, clear.a};
    std::memcpy(&c, bytes, 4);
    auto* px = reinterpret_cast<uint32_t*>(surface_.data());
    std::fill(px, px + static_cast<size_t>(map_.width()) * map_.height(), c);
    map_.clearClips();
    drawn_ = 0;
}

// Clips left open are logged and dropped here, so an unbalanced pushClip cannot cut off the next
// frame.
void SoftwareRenderer::endFrame() {
    if (map_.clipped()) {
        Log::line("SoftwareRenderer: %zu clip rectangles left open at the end of a frame",
                  map_.clipDepth());
        map_.clearClips();
    }
}

void SoftwareRenderer::pushClip(const Rect& r) {
    map_.pushClip(r);
}

void SoftwareRenderer::popClip() {
    if (!map_.popClip()) Log::line("SoftwareRenderer: popClip without a clip ignored");
}

void SoftwareRenderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t count,
                                     BlendMode blend) {
    if (!vertices) return;
    if (texture && texture->image().empty()) return;
    size_t i = 0;
    auto toScreen = [&](ScreenVertex* sv, int n) {
        for (int k = 0; k < n; ++k) {
            const Vertex& v = vertices[i + k];
            Vec2 p = map_.toPixel(v.pos);
            sv[k] = {p.x, p.y, v.uv.x, v.uv.y, v.color};
        }
    };
    // Triangles two by two (a sprite's quad is two): where the rows of both meet and the
    // texture runs on from one to the other, they are drawn as one span.
    for (; fastSpans_ && i + 5 < count; i += 6) {
        ScreenVertex sv[6];
        toScreen(sv, 6);
        rasterisePair(texture, sv, blend);
    }
    for (; i + 2 < count; i += 3) {
        ScreenVertex sv[3];
        toScreen(sv, 3);
        rasterise(texture, sv, blend);
    }
}

SPAN_CLONES void SoftwareRenderer::rasterisePair(const Texture2D* texture, const ScreenVertex* in,
                                                 BlendMode blend) {
    const PixelRect clip = map_.clip();
    const bool textured = texture != nullptr;
    FlatTriangle t[2];
    const Setup set[2] = {setUpFlat(in, clip, textured, t[0]),
                          setUpFlat(in + 3, clip, textured, t[1])};
    if (set[0] == Setup::General || set[1] == Setup::General) {
        rasterise(texture, in, blend);
        rasterise(texture, in + 3, blend);
        return;
    }
    const bool rows[2] = {set[0] == Setup::Rows, set[1] == Setup::Rows};
    drawn_ += (set[0] != Setup::Culled) + (set[1] != Setup::Culled);
    if (!rows[0] && !rows[1]) return;
    const uint8_t* tex = texture ? texture->image().data() : nullptr;
    const int tw = texture ? texture->getPixelsWide() : 0;
    const int th = texture ? texture->getPixelsHigh() : 0;
    uint8_t* surf = surface_.data();
    const bool add = blend == BlendMode::Additive;
    const bool alike = rows[0] && rows[1] && std::memcmp(t[0].mod, t[1].mod, sizeof t[0].mod) == 0;
    auto put = [&](const FlatTriangle& f, int y, int x0, int x1, int32_t u, int32_t v, int32_t du) {
        uint8_t* d = surf + (static_cast<size_t>(y) * map_.width() + x0) * 4;
        if (!tex) {
            const uint8_t colour[4] = {
                static_cast<uint8_t>(f.mod[0]), static_cast<uint8_t>(f.mod[1]),
                static_cast<uint8_t>(f.mod[2]), static_cast<uint8_t>(f.mod[3])};
            if (add)
                blendSame<true, true>(d, colour, x1 - x0, f.mod);
            else
                blendSame<false, true>(d, colour, x1 - x0, f.mod);
            return;
        }
        const bool copy = filter_ == Filter::Nearest ||
                          (du == 65536 && (u & 0xFFFF) == 32768 && (v & 0xFFFF) == 32768);
        spanFor(blend, f.white)(d, x1 - x0, tex, tw, th, u, v, du, copy, f.mod);
    };
    int yStart = clip.y1, yEnd = clip.y0;
    for (int k = 0; k < 2; ++k)
        if (rows[k]) {
            yStart = std::min(yStart, t[k].yStart);
            yEnd = std::max(yEnd, t[k].yEnd);
        }
    for (int y = yStart; y < yEnd; ++y) {
        RowSpan r[2];
        bool has[2];
        for (int k = 0; k < 2; ++k)
            has[k] = rows[k] && y >= t[k].yStart && y < t[k].yEnd &&
                     rowOf(t[k], y, clip, textured, r[k]);
        if (has[0] && has[1] && alike) {
            const int l = r[0].x0 <= r[1].x0 ? 0 : 1;
            const RowSpan &a = r[l], &b = r[1 - l];
            // The right span is the left one run on: each pixel takes the texel it took.
            if (a.x1 == b.x0 && (!tex || (a.du == b.du && a.v == b.v &&
                                          static_cast<int64_t>(b.u) ==
                                              static_cast<int64_t>(a.u) +
                                                  static_cast<int64_t>(b.x0 - a.x0) * a.du))) {
                put(t[l], y, a.x0, b.x1, a.u, a.v, a.du);
                continue;
            }
        }
        for (int k = 0; k < 2; ++k)
            if (has[k]) put(t[k], y, r[k].x0, r[k].x1, r[k].u, r[k].v, r[k].du);
    }
}

void SoftwareRenderer::rasterise(const Texture2D* texture, const ScreenVertex* in,
                                 BlendMode blend) {
    const PixelRect clip = map_.clip();
    float minX = std::min({in[0].x, in[1].x, in[2].x});
    float maxX = std::max({in[0].x, in[1].x, in[2].x});
    if (maxX <= clip.x0 || minX >= clip.x1) return;
    const ScreenVertex* s[3] = {&in[0], &in[1], &in[2]};
    std::sort(s, s + 3, [](const ScreenVertex* p, const ScreenVertex* q) { return p->y < q->y; });
    const ScreenVertex &a = *s[0], &b = *s[1], &c = *s[2];
    int yStart = std::max(clip.y0, static_cast<int>(std::ceil(a.y - 0.5f)));
    int yEnd = std::min(clip.y1, static_cast<int>(std::ceil(c.y - 0.5f)));
    if (yStart >= yEnd) return;
    float e1x = b.x - a.x, e1y = b.y - a.y, e2x = c.x - a.x, e2y = c.y - a.y;
    float area = e1x * e2y - e2x * e1y;
    if (std::fabs(area) < 1e-6f) return;
    ++drawn_;
    auto gradX = [&](float fa, float fb, float fc) {
        return ((fb - fa) * e2y - (fc - fa) * e1y) / area;
    };
    auto gradY = [&](float fa, float fb, float fc) {
        return ((fc - fa) * e1x - (fb - fa) * e2x) / area;
    };

    const float dudx = gradX(a.u, b.u, c.u), dudy = gradY(a.u, b.u, c.u);
    const float dvdx = gradX(a.v, b.v, c.v), dvdy = gradY(a.v, b.v, c.v);
    const bool flat = std::memcmp(&a.c, &b.c, sizeof(Color4B)) == 0 &&
                      std::memcmp(&a.c, &c.c, sizeof(Color4B)) == 0;
    float dcdx[4] = {}, dcdy[4] = {};
    const float ca[4] = {float(a.c.r), float(a.c.g), float(a.c.b), float(a.c.a)};
    if (!flat) {
        const float cb[4] = {float(b.c.r), float(b.c.g), float(b.c.b), float(b.c.a)};
        const float cc[4] = {float(c.c.r), float(c.c.g), float(c.c.b), float(c.c.a)};
        for (int k = 0; k < 4; ++k) {
            dcdx[k] = gradX(ca[k], cb[k], cc[k]);
            dcdy[k] = gradY(ca[k], cb[k], cc[k]);
        }
    } else if (a.c.a == 0) {
        return;
    }
    const bool white = flat && a.c.r == 255 && a.c.g == 255 && a.c.b == 255 && a.c.a == 255;

    const Edge longEdge(a.x, a.y, c.x, c.y), upper(a.x, a.y, b.x, b.y), lower(b.x, b.y, c.x, c.y);
    const uint8_t* tex = texture ? texture->image().data() : nullptr;
    const int tw = texture ? texture->getPixelsWide() : 0;
    const int th = texture ? texture->getPixelsHigh() : 0;
    uint8_t* surf = surface_.data();
    const SpanFn span = spanFor(blend, white);
    const uint32_t mod[4] = {a.c.r, a.c.g, a.c.b, a.c.a};

    for (int y = yStart; y < yEnd; ++y) {
        float yc = static_cast<float>(y) + 0.5f;
        float xa = longEdge.at(yc);
        float xb = yc < b.y ? upper.at(yc) : lower.at(yc);
        float left = std::min(xa, xb), right = std::max(xa, xb);
        int x0 = std::max(clip.x0, static_cast<int>(std::ceil(left - 0.5f)));
        int x1 = std::min(clip.x1, static_cast<int>(std::ceil(right - 0.5f)));
        if (x0 >= x1) continue;
        float px = static_cast<float>(x0) + 0.5f - a.x, py = yc - a.y;
        uint8_t* d = surf + (static_cast<size_t>(y) * map_.width() + x0) * 4;
        if (!flat) {
            float cr[4];
            for (int k = 0; k < 4; ++k) cr[k] = ca[k] + dcdx[k] * px + dcdy[k] * py;
            float u = a.u + dudx * px + dudy * py, v = a.v + dvdx * px + dvdy * py;
            for (int x = x0; x < x1; ++x, d += 4) {
                uint32_t t[4] = {255, 255, 255, 255};
                if (tex && filter_ == Filter::Linear) {
                    sampleBilinear(tex, tw, th, static_cast<int32_t>(u * 65536.0f),
                                   static_cast<int32_t>(v * 65536.0f), t);
                } else if (tex) {
                    int tx = std::clamp(static_cast<int>(std::floor(u)), 0, tw - 1);
                    int ty = std::clamp(static_cast<int>(std::floor(v)), 0, th - 1);
                    const uint8_t* p = tex + (static_cast<size_t>(ty) * tw + tx) * 4;
                    for (int k = 0; k < 4; ++k) t[k] = p[k];
                }
                const uint32_t tr = t[0], tg = t[1], tb = t[2], ta = t[3];
                auto ch = [&](int k) {
                    return static_cast<uint32_t>(std::clamp(cr[k], 0.0f, 255.0f) + 0.5f);
                };
                uint32_t sa = div255(ta * ch(3));
                if (sa)
                    blendPixel(d, div255(tr * ch(0)), div255(tg * ch(1)), div255(tb * ch(2)), sa,
                               blend);
                u += dudx;
                v += dvdx;
                for (int k = 0; k < 4; ++k) cr[k] += dcdx[k];
            }
            continue;
        }
        if (!tex) {
            if (fastSpans_) {
                const uint8_t colour[4] = {a.c.r, a.c.g, a.c.b, a.c.a};
                if (blend == BlendMode::Additive)
                    blendSame<true, true>(d, colour, x1 - x0, mod);
                else
                    blendSame<false, true>(d, colour, x1 - x0, mod);
                continue;
            }
            for (int x = x0; x < x1; ++x, d += 4) blendPixel(d, a.c.r, a.c.g, a.c.b, a.c.a, blend);
            continue;
        }
        // Texture coordinates in 16.16 fixed point across the span.
        int32_t u = static_cast<int32_t>((a.u + dudx * px + dudy * py) * 65536.0f);
        int32_t v = static_cast<int32_t>((a.v + dvdx * px + dvdy * py) * 65536.0f);
        const int32_t du = static_cast<int32_t>(dudx * 65536.0f);
        const int32_t dv = static_cast<int32_t>(dvdx * 65536.0f);
        const uint32_t mr = a.c.r, mg = a.c.g, mb = a.c.b, ma = a.c.a;
        // A picture drawn texel for pixel, on texel centres, is copied without filtering.
        const bool copy =
            filter_ == Filter::Nearest ||
            (du == 65536 && dv == 0 && (u & 0xFFFF) == 32768 && (v & 0xFFFF) == 32768);
        if (fastSpans_ && dv == 0) {
            span(d, x1 - x0, tex, tw, th, u, v, du, copy, mod);
            continue;
        }
        uint32_t sampled[4];
        for (int x = x0; x < x1; ++x, d += 4, u += du, v += dv) {
            const uint8_t* t;
            if (copy) {
                int tx = u >> 16, ty = v >> 16;
                tx = tx < 0 ? 0 : (tx >= tw ? tw - 1 : tx);
                ty = ty < 0 ? 0 : (ty >= th ? th - 1 : ty);
                t = tex + (static_cast<size_t>(ty) * tw + tx) * 4;
            } else {
                sampleBilinear(tex, tw, th, u, v, sampled);
                if (sampled[3] == 0) continue;
                t = nullptr;
            }
            uint32_t t0 = t ? t[0] : sampled[0], t1 = t ? t[1] : sampled[1];
            uint32_t t2 = t ? t[2] : sampled[2], t3 = t ? t[3] : sampled[3];
            if (t3 == 0) continue;
            if (white) {
                blendPixel(d, t0, t1, t2, t3, blend);
            } else {
                uint32_t sa = div255(t3 * ma);
                if (sa) blendPixel(d, div255(t0 * mr), div255(t1 * mg), div255(t2 * mb), sa, blend);
            }
        }
    }
}

bool SoftwareRenderer::saveScreenshot(const std::string& path) {
    return surface_.savePNG(path);
}

Color4B SoftwareRenderer::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= map_.width() || y >= map_.height()) return {0, 0, 0, 0};
    const uint8_t* p = surface_.data() + (static_cast<size_t>(y) * map_.width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace engine
