// The pixel loops behind the blits, on blocks of 32-bit XRGB pixels that
// the caller has already clipped to both surfaces. Header-only so that the
// tests can run every variant, not just the one this processor picks.
#ifndef TILPET_PLATFORM_BLIT_KERNELS_H
#define TILPET_PLATFORM_BLIT_KERNELS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZPLATFORM_X86_KERNELS 1
#endif

namespace zplatform {

constexpr std::uint32_t kColourKey = 0xFF00FF;
constexpr std::uint32_t kRgbMask = 0xFFFFFF;

// h rows of w pixels on each side; pitches in bytes.
struct Block {
    std::uint32_t* to;
    std::ptrdiff_t to_pitch;
    const std::uint32_t* from;
    std::ptrdiff_t from_pitch;
    int w, h;

    std::uint32_t* target(int j) const {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(to) + j * to_pitch);
    }
    const std::uint32_t* source(int j) const {
        return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(from) +
                                                      j * from_pitch);
    }
};

inline bool is_key(std::uint32_t pixel) { return (pixel & kRgbMask) == kColourKey; }

// ---- Keyed copy ------------------------------------------------------------
//
// Every pixel that is not the colour key is copied, a group of pixels at a
// time, so that a keyed tile costs about as much as copying its rows. A row
// whose length is not a multiple of the group ends with a group that
// overlaps the one before. That group is worked out from the target as it
// was, before any store of the row, and stored last: the pixels it shares
// with the group before come out the same either way, and loading them back
// after the stores would stall on every row.

inline void keyed_pixels(std::uint32_t* dst, const std::uint32_t* src, int n) {
    for (int i = 0; i < n; ++i)
        if (!is_key(src[i])) dst[i] = src[i];
}

inline void keyed_block_generic(const Block& block) {
    const int n = block.w;
#if defined(__GNUC__)
    if (n >= 4) {
        typedef std::uint32_t Quad __attribute__((vector_size(16)));
        const Quad mask = {kRgbMask, kRgbMask, kRgbMask, kRgbMask};
        const Quad key = {kColourKey, kColourKey, kColourKey, kColourKey};
        for (int j = 0; j < block.h; ++j) {
            std::uint32_t* dst = block.target(j);
            const std::uint32_t* src = block.source(j);
            auto keyed = [&](int i) {
                Quad s, d;
                std::memcpy(&s, src + i, sizeof s);
                std::memcpy(&d, dst + i, sizeof d);
                Quad keyed_lanes = reinterpret_cast<Quad>((s & mask) == key);  // all ones where keyed
                return (d & keyed_lanes) | (s & ~keyed_lanes);
            };
            const Quad last = keyed(n - 4);
            for (int i = 0; i + 4 <= n; i += 4) {
                Quad out = keyed(i);
                std::memcpy(dst + i, &out, sizeof out);
            }
            std::memcpy(dst + n - 4, &last, sizeof last);
        }
        return;
    }
#endif
    for (int j = 0; j < block.h; ++j) keyed_pixels(block.target(j), block.source(j), n);
}

#if defined(ZPLATFORM_X86_KERNELS)
// Eight pixels a step; only for processors with AVX2.
__attribute__((target("avx2"))) inline void keyed_block_avx2(const Block& block) {
    const int n = block.w;
    if (n < 8) return keyed_block_generic(block);
    const __m256i mask = _mm256_set1_epi32(int(kRgbMask));
    const __m256i key = _mm256_set1_epi32(int(kColourKey));
    for (int j = 0; j < block.h; ++j) {
        std::uint32_t* dst = block.target(j);
        const std::uint32_t* src = block.source(j);
        auto keyed = [&](int i) __attribute__((target("avx2"))) {
            __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
            return _mm256_blendv_epi8(s, d, _mm256_cmpeq_epi32(_mm256_and_si256(s, mask), key));
        };
        const __m256i last = keyed(n - 8);
        for (int i = 0; i + 8 <= n; i += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), keyed(i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + n - 8), last);
    }
}
#endif

// ---- Blend -------------------------------------------------------------------
//
// Each channel of a pixel that is not the colour key becomes
// round((src * alpha + dst * (255 - alpha)) / 255).

// round(v / 255) in each 16-bit lane of v, for lane values up to 255 * 255.
inline std::uint32_t div255_lanes(std::uint32_t v) {
    v += 0x00800080;
    return ((v + ((v >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
}

// Red and blue are worked out together in the two halves of one word.
inline void blended_pixels(std::uint32_t* dst, const std::uint32_t* src, int n, unsigned alpha) {
    const std::uint32_t keep = 255 - alpha;
    for (int i = 0; i < n; ++i) {
        std::uint32_t s = src[i];
        if (is_key(s)) continue;
        std::uint32_t d = dst[i];
        std::uint32_t rb = div255_lanes((s & 0xFF00FF) * alpha + (d & 0xFF00FF) * keep);
        std::uint32_t g = div255_lanes(((s >> 8) & 0xFF) * alpha + ((d >> 8) & 0xFF) * keep);
        dst[i] = rb | (g << 8);
    }
}

inline void blended_block_scalar(const Block& block, unsigned alpha) {
    for (int j = 0; j < block.h; ++j) blended_pixels(block.target(j), block.source(j), block.w, alpha);
}

#if defined(ZPLATFORM_X86_KERNELS)
// Four pixels a step in 16-bit lanes (SSE2, which every x86-64 has), with
// the same overlapping last group as the keyed copy.
inline void blended_block_sse2(const Block& block, unsigned alpha) {
    const int n = block.w;
    if (n < 4) return blended_block_scalar(block, alpha);
    const __m128i mask = _mm_set1_epi32(int(kRgbMask));
    const __m128i key = _mm_set1_epi32(int(kColourKey));
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_set1_epi16(short(alpha));
    const __m128i keep = _mm_set1_epi16(short(255 - alpha));
    const __m128i half = _mm_set1_epi16(128);
    // round(v / 255) per lane, v = s * alpha + d * (255 - alpha) <= 255 * 255.
    auto mix = [&](__m128i s, __m128i d) {
        __m128i v = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, keep)), half);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    for (int j = 0; j < block.h; ++j) {
        std::uint32_t* dst = block.target(j);
        const std::uint32_t* src = block.source(j);
        auto blended = [&](int i) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
            __m128i lo = mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
            __m128i hi = mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
            __m128i out = _mm_packus_epi16(lo, hi);
            __m128i keyed = _mm_cmpeq_epi32(_mm_and_si128(s, mask), key);
            return _mm_or_si128(_mm_and_si128(keyed, d), _mm_andnot_si128(keyed, out));
        };
        const __m128i last = blended(n - 4);
        for (int i = 0; i + 4 <= n; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), blended(i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 4), last);
    }
}
#endif

// The variants this build and processor use.
using KeyedBlock = void (*)(const Block&);

inline KeyedBlock best_keyed_block() {
#if defined(ZPLATFORM_X86_KERNELS)
    if (__builtin_cpu_supports("avx2")) return keyed_block_avx2;
#endif
    return keyed_block_generic;
}

inline void blended_block(const Block& block, unsigned alpha) {
#if defined(ZPLATFORM_X86_KERNELS)
    blended_block_sse2(block, alpha);
#else
    blended_block_scalar(block, alpha);
#endif
}

}  // namespace zplatform

#endif  // TILPET_PLATFORM_BLIT_KERNELS_H
