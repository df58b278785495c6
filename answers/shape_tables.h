// The shape tables: for one row of a hand's counts, how many of its tiles the
// best complete row of k sets and p pairs keeps, and which added tiles
// leave the row whole. Made at build time by tools/answertables; not
// installed.
//
// A row is keyed in base 5: key = sum of count(v) * 5^v, every count 0 to 4
// (nine values for a numbered suit, seven for the honours). A key's entry
// (16 bits, low byte first) holds
//   bits 0-8    waits: bit w when value w is held fewer than four times and
//               one more of it leaves the row whole (split exactly into
//               sets, or into one pair and sets; four alike of an honour
//               never is)
//   bits 9-15   the index of the row's best vector: best[2k + p], k = 0..4
//               sets, p = 0..1 pairs, the largest number of the row's tiles
//               that a row of exactly k sets and p pairs, with no count
//               above 4, holds (sets are pungs, and in a numbered row chows
//               that never wrap)
//
// Rows merged two by two: kSuitPairs[a * kNumberedBests + b] numbers the
// merge of numbered rows of best vectors a and b (the best of every split of
// k sets and p pairs between them), kMixedPairIds[a * kHonourBests + h] that
// of a numbered row and the honours; kFourSetsOverlap[s * kMixedPairs + m]
// is the most tiles four sets and one pair keep from the four rows, and
// kFewerSetsOverlap[(k * kSuitMerges + s) * kMixedPairs + m] what k = 0..3
// sets and one pair keep (a hand with 4 - k melds).
//
// For SIMD reads, the vectors again as 16 lanes (entries 0-9, then zeros),
// and per row the other three rows merged, reversed (lane j holds the
// others' entry 9 - j, which meets the row's entry j in four sets and one
// pair): kOthersOfNumbered[b * kMixedPairs + m] for row 0 or 1 beside the
// other numbered row of best b and the merge m of rows 2 and 3,
// kOthersOfRow2[s * kHonourBests + h] for row 2 beside the merge s of rows
// 0 and 1 and the honours h, kOthersOfHonours[s * kNumberedBests + b] for
// the honours beside s and row 2; each an index into kOthersLanes (180
// distinct vectors, 53 KB of indices).
#ifndef TILPET_ANSWERS_SHAPE_TABLES_H
#define TILPET_ANSWERS_SHAPE_TABLES_H

#include <cstdint>

namespace tilpet::shapes {

constexpr std::uint32_t kNumberedKeys = 1953125;  // 5^9
constexpr std::uint32_t kHonourKeys = 78125;      // 5^7
// Sizes the generator checks: distinct best vectors of a numbered row and of
// the honours, and distinct merges of a numbered row with the honours.
constexpr std::uint32_t kNumberedBests = 126;
constexpr std::uint32_t kHonourBests = 55;
constexpr std::uint32_t kMixedPairs = 165;
constexpr std::uint32_t kSuitMerges = 180;
constexpr std::uint32_t kOthers = 180;

extern const unsigned char kNumberedRows[2 * kNumberedKeys + 1];
extern const unsigned char kHonourRows[2 * kHonourKeys + 1];
extern const std::uint8_t kNumberedVectors[kNumberedBests][10];
extern const std::uint8_t kHonourVectors[kHonourBests][10];
extern const std::uint8_t kSuitPairs[];
extern const std::uint8_t kMixedPairIds[];
extern const std::uint8_t kFourSetsOverlap[];
extern const std::uint8_t kFewerSetsOverlap[];
extern const std::uint8_t kNumberedLanes[kNumberedBests][16];
extern const std::uint8_t kHonourLanes[kHonourBests][16];
extern const std::uint8_t kOthersLanes[kOthers][16];
extern const std::uint8_t kOthersOfNumbered[kNumberedBests * kMixedPairs];
extern const std::uint8_t kOthersOfRow2[kSuitMerges * kHonourBests];
extern const std::uint8_t kOthersOfHonours[kSuitMerges * kNumberedBests];

inline unsigned numbered(std::uint32_t key) noexcept { return kNumberedRows[2 * key] | kNumberedRows[2 * key + 1] << 8; }
inline unsigned honours(std::uint32_t key) noexcept { return kHonourRows[2 * key] | kHonourRows[2 * key + 1] << 8; }
inline unsigned row(int r, std::uint32_t key) noexcept { return r == 3 ? honours(key) : numbered(key); }
inline unsigned waits(unsigned entry) noexcept { return entry & 0x1FF; }
inline unsigned best_id(unsigned entry) noexcept { return entry >> 9; }
inline const std::uint8_t* best(int r, unsigned entry) noexcept {
    return r == 3 ? kHonourVectors[best_id(entry)] : kNumberedVectors[best_id(entry)];
}

// The most tiles four sets and a pair keep, from the best ids of the rows.
inline int four_sets_overlap(unsigned b0, unsigned b1, unsigned b2, unsigned honours) noexcept {
    const unsigned left = kSuitPairs[b0 * kNumberedBests + b1];
    const unsigned right = kMixedPairIds[b2 * kHonourBests + honours];
    return kFourSetsOverlap[left * kMixedPairs + right];
}

// The same for `sets` sets and a pair, sets 0 to 4, from the two merges
// or from the rows' best ids.
inline int merged_overlap(int sets, unsigned left, unsigned right) noexcept {
    if (sets >= 4) return kFourSetsOverlap[left * kMixedPairs + right];
    return kFewerSetsOverlap[(static_cast<unsigned>(sets) * kSuitMerges + left) * kMixedPairs + right];
}
inline int sets_overlap(int sets, unsigned b0, unsigned b1, unsigned b2, unsigned honours) noexcept {
    return merged_overlap(sets, kSuitPairs[b0 * kNumberedBests + b1], kMixedPairIds[b2 * kHonourBests + honours]);
}

}  // namespace tilpet::shapes

#endif  // TILPET_ANSWERS_SHAPE_TABLES_H
