// The row tables: what the fast paths of the rule engine know about one row
// of a hand's count table, looked up instead of searched. Not installed.
//
// A row is the counts of one color, value by value, keyed in base 5:
// key = sum of count(v) * 5^v with every count 0 to 4. A numbered row has
// nine values (5^9 keys), the honours row seven (5^7 keys). The tables are
// made at build time by tools/rowtables and compiled into the library; an
// entry is 16 bits, stored low byte first:
//
//   bits 0-8    waits: the values w whose count is below 4 and whose added
//               tile leaves the row whole (the honours never wait on 7, 8)
//   bits 9-10   the row's tile total mod 3
//   bit  11     whole: the row splits into sets alone (total mod 3 = 0) or
//               into exactly one pair and sets (total mod 3 = 2). In the
//               honours a set is a pung, so four alike or a single is never
//               whole; in a numbered row chows count, never wrapping past 9.
//   bits 12-15  numbered rows: the lowest pair value that leaves sets, when
//               the row is whole with a pair; 15 otherwise.
//               honours: the row as the search-based test judges it, which
//               lets four alike pass as a set: 0-6 accepted with the pair of
//               that value, 14 accepted with no pair, 15 refused (a single,
//               or two pairs).
//
// Counting a hand into keys by adding 5^v per tile, a fifth copy carries
// into the next digit and lowers the digit sum by 4. With at most 14 tiles
// a row holds at most three carries; one or two leave the sum mod 3 (bits
// 9-10) different from the row's tile total mod 3, three need a row of 12
// tiles or more, whose digits a reader sums.
#ifndef TILPET_ROW_TABLES_H
#define TILPET_ROW_TABLES_H

#include <cstdint>
#include <cstring>

namespace tilpet::rows {

constexpr std::uint32_t kPow5[10] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125};
constexpr std::uint32_t kNumberedKeys = kPow5[9];
constexpr std::uint32_t kHonourKeys = kPow5[7];

constexpr unsigned kWaits = 0x1FF;
constexpr int kMod3Shift = 9;
constexpr unsigned kWhole = 1u << 11;
constexpr int kPairShift = 12;
constexpr unsigned kNoPair = 15;
constexpr unsigned kHonourNoPair = 14;

// Both tables hold 2 bytes per key, then the terminating zero of the literal
// they are compiled from.
extern const unsigned char kNumberedTable[2 * kNumberedKeys + 1];
extern const unsigned char kHonourTable[2 * kHonourKeys + 1];

// On a little-endian machine (the compiler folds the test) an entry is one
// 16-bit load.
inline bool little_endian() noexcept {
    const std::uint16_t one = 1;
    unsigned char low;
    std::memcpy(&low, &one, 1);
    return low == 1;
}

inline unsigned entry(const unsigned char* table, std::uint32_t key) noexcept {
    if (little_endian()) {
        std::uint16_t e;
        std::memcpy(&e, table + 2 * key, sizeof e);
        return e;
    }
    return static_cast<unsigned>(table[2 * key]) | static_cast<unsigned>(table[2 * key + 1]) << 8;
}
inline unsigned numbered(std::uint32_t key) noexcept { return entry(kNumberedTable, key); }
inline unsigned honours(std::uint32_t key) noexcept { return entry(kHonourTable, key); }

inline unsigned waits(unsigned e) noexcept { return e & kWaits; }
inline unsigned mod3(unsigned e) noexcept { return e >> kMod3Shift & 3; }
inline bool whole(unsigned e) noexcept { return (e & kWhole) != 0; }
inline unsigned pair(unsigned e) noexcept { return e >> kPairShift; }

}  // namespace tilpet::rows

#endif  // TILPET_ROW_TABLES_H
