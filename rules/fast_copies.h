// The copies of each face among a hand's stored tiles, counted in registers
// for the four-argument IsCanGang, which asks how many tiles equal the drawn
// one and which tile is held four times. Not installed; inline, so that the
// claim check pays no call.
#ifndef TILPET_FAST_COPIES_H
#define TILPET_FAST_COPIES_H

#include "rule_internal.h"

#include <array>

namespace tilpet::fast {

// The copies of every face, three bits a face (face 9 * color + value) in
// two words, faces 0-20 and 21-33; a tile that is no face counts from bit
// 48 of the second word. Counting is two additions per tile. A face held
// eight times carries into the next field, which lowers the sum of the
// fields: a hand whose fields do not add up to its faces is not handled.
struct FaceCopies {
    std::uint64_t low;
    std::uint64_t high;
};

constexpr int kLowFaces = 21;
constexpr int kFaceCount = 34;
constexpr int kStrangerShift = 48;
constexpr std::uint64_t kLowFields = (1ull << (3 * kLowFaces)) - 1;
constexpr std::uint64_t kHighFields = (1ull << (3 * (kFaceCount - kLowFaces))) - 1;

constexpr int face_of(int color, int value) { return is_face(color, value) ? 9 * color + value : -1; }

constexpr std::array<FaceCopies, 256> kFaceCopies = [] {
    std::array<FaceCopies, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const int face = face_of(b & 0x0F, b >> 4);
        if (face < 0)
            table[b].high = 1ull << kStrangerShift;
        else if (face < kLowFaces)
            table[b].low = 1ull << (3 * face);
        else
            table[b].high = 1ull << (3 * (face - kLowFaces));
    }
    return table;
}();

// The sum of the three-bit fields of x (at most 15): pairs of fields are
// added into six-bit fields, which one multiplication adds up.
constexpr unsigned field_sum(std::uint64_t x) {
    constexpr std::uint64_t kEven = 0x71C71C71C71C71C7ull;  // fields 0, 2, 4, ...
    constexpr std::uint64_t kSixes = 0x1041041041041041ull;
    const std::uint64_t pairs = (x & kEven) + (x >> 3 & kEven);
    return static_cast<unsigned>((pairs * kSixes) >> 60);
}

// Whether some field of x within `fields` holds exactly 4.
constexpr bool some_four(std::uint64_t x, std::uint64_t fields) {
    constexpr std::uint64_t kFours = 0444444444444444444444ull, kLow2 = 0333333333333333333333ull;
    const std::uint64_t y = (x ^ kFours) & fields;
    const std::uint64_t nonzero = (((y & kLow2) + kLow2) | y) & kFours;
    return nonzero != (kFours & fields);
}

inline unsigned copies_of(int face, const FaceCopies& f) {
    const std::uint64_t word = face < kLowFaces ? f.low : f.high;
    return static_cast<unsigned>(word >> (3 * (face < kLowFaces ? face : face - kLowFaces)) & 7u);
}

// Counting every face in registers answers the usual hand, which holds no
// four alike, without a pass over memory; a hand that does is walked once
// more to find the first such tile.
inline bool copies(const Tilpet* hand, int n, Tilpet card, int& same, int& four) noexcept {
    FaceCopies f{0, 0};
    for (int i = 0; i < n; ++i) {
        const FaceCopies& add = kFaceCopies[tile_byte(hand[i])];
        f.low += add.low;
        f.high += add.high;
    }
    const unsigned strangers = static_cast<unsigned>(f.high >> kStrangerShift);
    if (strangers != 0 || field_sum(f.low) + field_sum(f.high & kHighFields) != static_cast<unsigned>(n))
        return false;
    const int face = face_of(card.color, card.value);
    same = face < 0 ? 0 : static_cast<int>(copies_of(face, f));
    four = n;
    if (some_four(f.low, kLowFields) || some_four(f.high, kHighFields)) {
        for (int i = 0; i < n && four == n; ++i)
            if (copies_of(face_of(hand[i].color, hand[i].value), f) == 4) four = i;
    }
    return true;
}

}  // namespace tilpet::fast

#endif  // TILPET_FAST_COPIES_H
