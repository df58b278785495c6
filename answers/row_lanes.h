// The rows' best vectors as 16 byte lanes (shape_tables.h: kNumberedLanes
// and the others), compared all entries at once: SSE2 where the target has
// it, the same lane by lane elsewhere (WebAssembly). Not installed.
#ifndef TILPET_ANSWERS_ROW_LANES_H
#define TILPET_ANSWERS_ROW_LANES_H

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tilpet::lanes {

constexpr unsigned kEntries = 0x3FF;  // the ten entries best[2k + p]

#if defined(__SSE2__)
inline __m128i load(const void* p) noexcept { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

// The entries where `after` exceeds `before` (every entry is 0 to 14).
inline unsigned raised(const std::uint8_t* after, const std::uint8_t* before) noexcept {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(load(after), load(before)))) & kEntries;
}

// The entries j where a row and the others' reversed vector reach the
// overlap together: the splits of four sets and a pair that the best
// answer takes.
inline unsigned tight(const std::uint8_t* row, const std::uint8_t* others, int overlap) noexcept {
    const __m128i sum = _mm_add_epi8(load(row), load(others));
    const __m128i hit = _mm_cmpeq_epi8(sum, _mm_set1_epi8(static_cast<char>(overlap)));
    return static_cast<unsigned>(_mm_movemask_epi8(hit)) & kEntries;
}

// Of sixteen entry masks (one per draw), bit v for those meeting `entries`.
inline unsigned meeting(const std::uint16_t* masks, unsigned entries) noexcept {
    const __m128i want = _mm_set1_epi16(static_cast<short>(entries)), zero = _mm_setzero_si128();
    const __m128i low = _mm_cmpeq_epi16(_mm_and_si128(load(masks), want), zero);
    const __m128i high = _mm_cmpeq_epi16(_mm_and_si128(load(masks + 8), want), zero);
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, high))) & 0xFFFF;
}

// Sixteen bits as sixteen byte lanes, 0xFF where the bit is set.
inline __m128i bit_lanes(unsigned bits) noexcept {
    __m128i x = _mm_set1_epi16(static_cast<short>(bits));
    x = _mm_unpacklo_epi8(x, x);                            // low, low, high, high, ...
    x = _mm_shuffle_epi32(_mm_unpacklo_epi16(x, x), 0x50);  // low eight times, high eight times
    const __m128i select = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    return _mm_cmpeq_epi8(_mm_and_si128(x, select), select);
}

// Per face (48 lanes, faces 0-33 used), the number its bits in planes 0, 1
// and 2 spell, for sum_at.
inline void plane_counts(const std::uint64_t (&planes)[3], std::uint8_t* out) noexcept {
    for (int c = 0; c < 3; ++c) {
        __m128i v = _mm_setzero_si128();
        for (int k = 0; k < 3; ++k) {
            const __m128i weight = _mm_set1_epi8(static_cast<char>(1 << k));
            v = _mm_or_si128(v, _mm_and_si128(bit_lanes(static_cast<unsigned>(planes[k] >> (16 * c)) & 0xFFFF), weight));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * c), v);
    }
}

// The sum of the counts at the faces of `faces`.
inline int sum_at(std::uint64_t faces, const std::uint8_t* counts) noexcept {
    __m128i sum = _mm_setzero_si128();
    for (int c = 0; c < 3; ++c) {
        const __m128i lane = bit_lanes(static_cast<unsigned>(faces >> (16 * c)) & 0xFFFF);
        sum = _mm_add_epi64(sum, _mm_sad_epu8(_mm_and_si128(lane, load(counts + 16 * c)), _mm_setzero_si128()));
    }
    return _mm_cvtsi128_si32(sum) + _mm_cvtsi128_si32(_mm_srli_si128(sum, 8));
}
#else
inline unsigned raised(const std::uint8_t* after, const std::uint8_t* before) noexcept {
    unsigned out = 0;
    for (int j = 0; j < 10; ++j) out |= unsigned{after[j] > before[j]} << j;
    return out;
}
inline unsigned tight(const std::uint8_t* row, const std::uint8_t* others, int overlap) noexcept {
    unsigned out = 0;
    for (int j = 0; j < 10; ++j) out |= unsigned{row[j] + others[j] == overlap} << j;
    return out;
}
inline unsigned meeting(const std::uint16_t* masks, unsigned entries) noexcept {
    unsigned out = 0;
    for (int v = 0; v < 16; ++v) out |= unsigned{(masks[v] & entries) != 0} << v;
    return out;
}
#endif

}  // namespace tilpet::lanes

#endif  // TILPET_ANSWERS_ROW_LANES_H
