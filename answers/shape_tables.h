// The shape tables: for one row of a hand's counts, how many of its tiles the
// best complete row of k sets and p pairs keeps, and which added tiles
// leave the row whole. Made at build time by tools/answertables; not
// installed.
//
// A row is keyed in base 5: key = sum of count(v) * 5^v, every count 0 to 4
// (nine values for a numbered suit, seven for the honours). A key maps to a
// class (16 bits, low byte first); the class holds
//   best[2k + p]  k = 0..4 sets, p = 0..1 pairs: the largest number of the
//                 row's tiles that a row of exactly k sets and p pairs, with
//                 no count above 4, holds (sets are pungs, and in a
//                 numbered row chows that never wrap)
//   waits         bit w: value w is held fewer than four times and one more
//                 of it leaves the row whole (split exactly into sets, or
//                 into one pair and sets; four alike of an honour never is)
//   best_id       the index of `best` among the distinct best vectors
//
// Rows merged two by two: kSuitPairs[a * kNumberedBests + b] numbers the
// merge of numbered rows of best ids a and b (the best of every split of k
// sets and p pairs between them), kMixedPairIds[a * kHonourBests + h] that
// of a numbered row and the honours; kFourSetsOverlap[s * kMixedPairs + m]
// is the most tiles four sets and one pair keep from the four rows.
#ifndef TILPET_ANSWERS_SHAPE_TABLES_H
#define TILPET_ANSWERS_SHAPE_TABLES_H

#include <cstdint>

namespace tilpet::shapes {

struct ShapeClass {
    std::uint8_t best[10];
    std::uint16_t waits;
    std::uint8_t best_id;
};

constexpr std::uint32_t kNumberedKeys = 1953125;  // 5^9
constexpr std::uint32_t kHonourKeys = 78125;      // 5^7

extern const unsigned char kNumberedClass[2 * kNumberedKeys + 1];
extern const unsigned char kHonourClass[2 * kHonourKeys + 1];
extern const ShapeClass kNumberedShapes[];
extern const ShapeClass kHonourShapes[];
// Sizes the generator checks: distinct best vectors of a numbered row and of
// the honours, and distinct merges of a numbered row with the honours.
constexpr std::uint32_t kNumberedBests = 126;
constexpr std::uint32_t kHonourBests = 55;
constexpr std::uint32_t kMixedPairs = 165;
extern const std::uint8_t kSuitPairs[];
extern const std::uint8_t kMixedPairIds[];
extern const std::uint8_t kFourSetsOverlap[];

inline const ShapeClass& numbered(std::uint32_t key) noexcept {
    return kNumberedShapes[kNumberedClass[2 * key] | kNumberedClass[2 * key + 1] << 8];
}
inline const ShapeClass& honours(std::uint32_t key) noexcept {
    return kHonourShapes[kHonourClass[2 * key] | kHonourClass[2 * key + 1] << 8];
}
inline const ShapeClass& row(int r, std::uint32_t key) noexcept { return r == 3 ? honours(key) : numbered(key); }

// The most tiles four sets and a pair keep, from the best ids of the rows.
inline int four_sets_overlap(unsigned b0, unsigned b1, unsigned b2, unsigned honours) noexcept {
    const unsigned left = kSuitPairs[b0 * kNumberedBests + b1];
    const unsigned right = kMixedPairIds[b2 * kHonourBests + honours];
    return kFourSetsOverlap[left * kMixedPairs + right];
}

}  // namespace tilpet::shapes

#endif  // TILPET_ANSWERS_SHAPE_TABLES_H
