// Helpers shared by the rule engine's sources. Not installed.
#ifndef TILPET_RULE_INTERNAL_H
#define TILPET_RULE_INTERNAL_H

#include "cmjrule.h"

#include <cstdint>
#include <cstring>

namespace tilpet {

// The fast paths: the row tables and the code that reads them
// (rules/fast_*.cpp), entered only behind `if constexpr (kFastPaths)` and
// answering exactly what the plain algorithms answer. Compiled with
// TILPET_RULES_PLAIN, the same sources build the plain algorithms alone:
// the internal test library tilpet_rules_plain, which is linked without the
// fast sources and the tables, so an ungated entry fails to link, and which
// the engine tests compare the library against.
#if defined(TILPET_RULES_PLAIN)
constexpr bool kFastPaths = false;
#else
constexpr bool kFastPaths = true;
#endif

// The concealed tiles a record can hold.
constexpr int kHandCapacity = 13;

// The byte of a tile: value * 16 + color.
inline std::uint8_t tile_byte(Tilpet t) noexcept {
    return static_cast<std::uint8_t>(t.value << 4 | t.color);
}

inline Tilpet make_tile(int color, int value) noexcept {
    Tilpet t;
    t.color = static_cast<unsigned char>(color & 0x0F);
    t.value = static_cast<unsigned char>(value & 0x0F);
    return t;
}

// A face: a numbered tile of value 0-8 (colors 0-2) or an honour of value
// 0-6 (color 3). Anything else is a flower, a marker or a stray byte.
constexpr bool is_face(int color, int value) noexcept {
    return color < 3 ? value <= 8 : color == 3 && value <= 6;
}

// Sort key: color first, then value. Markers (colors 5 and 10) sort last.
inline int sort_key(Tilpet t) noexcept { return t.color << 4 | t.value; }

// The number of concealed tiles an operation may read from a record:
// a negative count is an empty hand; a count above 13 is a malformed record,
// reported as -1 so that the caller answers "no" and changes nothing.
inline int record_count(const _UserTilpetData* user) noexcept {
    int n = user->HandCardNums;
    if (n > kHandCapacity) return -1;
    return n < 0 ? 0 : n;
}

// An array form's count: negative is empty.
inline int array_count(int nums) noexcept { return nums < 0 ? 0 : nums; }

}  // namespace tilpet

#endif  // TILPET_RULE_INTERNAL_H
