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
