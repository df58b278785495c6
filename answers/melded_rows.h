// The melded-row tables: the best vectors of the numbered rows beside melds
// where the melds' copies change them. A row whose melds leave the tables
// exact (walks::limit_can_bind), or whose walk equals the tables' vector on
// every entry a hand with its melds reads, is not listed; every other row a
// hand can hold is, by its counts, its melds' copies and the sets still
// needed. Made at build time by tools/answertables/meldtables; not
// installed.
#ifndef TILPET_ANSWERS_MELDED_ROWS_H
#define TILPET_ANSWERS_MELDED_ROWS_H

#include <cstdint>
#include <cstddef>

namespace tilpet::melded {

// Open addressing over kSlotCount slots of eight bytes (little-endian):
// the tag in bits 0-47, 0 for an empty slot, the vector's index above;
// a tag's probe starts at its home slot and runs on to an empty one.
constexpr std::uint32_t kSlotCount = 3u << 17;
constexpr std::uint64_t kTagBits = (std::uint64_t{1} << 48) - 1;

extern const unsigned char kSlots[8 * kSlotCount + 1];
// A filter of kFilterBits bits in 64-bit words: each listed tag sets three
// bits of one word, and a row with any of its three bits clear is not
// listed, known from one read of a table a sixth the size of the slots
// (most rows asked are not listed; three bits in one word let about one
// row in two hundred through where one bit let one in eighteen).
constexpr std::uint32_t kFilterBits = 1u << 22;
extern const unsigned char kFilter[kFilterBits / 8 + 1];
// The same filter for the rows a draw leads from: a row some draw into
// which is listed sets its tag's bits, so that one read clears all the
// draws into a row (about one row in seven asked is set).
constexpr std::uint32_t kDrawFilterBits = 1u << 22;
extern const unsigned char kDrawFilter[kDrawFilterBits / 8 + 1];
extern const std::int8_t kVectors[][10];

// A row's tag: its counts and its melds' copies, each in base 5 over the
// nine values, and the sets still needed plus one (so that no tag is 0).
constexpr std::uint64_t tag(std::uint32_t key, std::uint32_t shown, int sets) noexcept {
    return key | std::uint64_t{shown} << 21 | std::uint64_t(sets + 1) << 42;
}
constexpr std::uint32_t home(std::uint64_t tag) noexcept {
    return static_cast<std::uint32_t>(((tag * 0x9E3779B97F4A7C15ull) >> 32) * kSlotCount >> 32);
}

// The tag's word (its first byte) and its three bits, 0-63 each, five
// bits apart in the product.
struct FilterBits {
    std::uint32_t byte;
    unsigned bit[3];
};
constexpr FilterBits filter_bits(std::uint64_t tag) noexcept {
    const std::uint64_t h = tag * 0xC2B2AE3D27D4EB4Full;
    return {static_cast<std::uint32_t>(h >> (64 - 16)) * 8,
            {static_cast<unsigned>(h >> 30 & 63), static_cast<unsigned>(h >> 36 & 63), static_cast<unsigned>(h >> 42 & 63)}};
}
inline bool in_filter(const unsigned char* filter, std::uint64_t tag) noexcept {
    const FilterBits f = filter_bits(tag);
    const unsigned char* word = filter + f.byte;
    // No branch between the three: the answers ask many rows at once.
    unsigned all = 1;
    for (unsigned b : f.bit) all &= word[b >> 3] >> (b & 7);
    return all & 1u;
}
inline bool maybe_listed(std::uint64_t tag) noexcept { return in_filter(kFilter, tag); }
inline bool maybe_draw_listed(std::uint64_t tag) noexcept { return in_filter(kDrawFilter, tag); }

// The listed vector of the row, or nullptr when the tables' own holds.
inline const std::int8_t* find(std::uint64_t t) noexcept {
    if (!maybe_listed(t)) return nullptr;
    for (std::uint32_t i = home(t);; i = i + 1 == kSlotCount ? 0 : i + 1) {
        const unsigned char* at = kSlots + 8 * std::size_t{i};
        std::uint64_t slot = 0;
        for (int b = 7; b >= 0; --b) slot = slot << 8 | at[b];
        if (slot == 0) return nullptr;
        if ((slot & kTagBits) == t) return kVectors[slot >> 48];
    }
}

}  // namespace tilpet::melded

#endif  // TILPET_ANSWERS_MELDED_ROWS_H
