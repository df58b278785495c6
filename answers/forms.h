// The complete shapes as overlaps: a complete hand T of 14 - 3m tiles
// shares some tiles with the hand H, and H is |T| - overlap - 1 exchanges
// from ready for the best such T (-1 when H is T itself). One more tile
// raises an overlap by at most one, so a draw lowers a form's distance
// exactly when it raises its overlap. Not installed.
#ifndef TILPET_ANSWERS_FORMS_H
#define TILPET_ANSWERS_FORMS_H

#include <tilpet/answers.h>

namespace tilpet::forms {

// An overlap no complete hand reaches (a form the hand cannot take).
constexpr int kNone = -64;

// Faces of value 1, 4 or 7 of any color (the Dorvan seven-pairs pair), the
// 2, 5 and 8 of the numbered suits, the orphans, the honours, and the six
// knitted hands' suit tiles (suit s takes the values v with v % 3 == l_s).
constexpr std::uint64_t kValue147 = 0x092ull | 0x092ull << 9 | 0x092ull << 18 | 0x12ull << 27;
constexpr std::uint64_t kTwoFiveEight = 0x092ull | 0x092ull << 9 | 0x092ull << 18;
constexpr std::uint64_t kOrphans = 0x101ull | 0x101ull << 9 | 0x101ull << 18 | 0x7Full << 27;
constexpr std::uint64_t kHonours = 0x7Full << 27;
constexpr std::uint64_t knitted_tiles(int l0, int l1, int l2) noexcept {
    return (0x49ull << l0) | (0x49ull << l1) << 9 | (0x49ull << l2) << 18;
}
constexpr std::uint64_t kKnitted[6] = {knitted_tiles(0, 1, 2), knitted_tiles(0, 2, 1), knitted_tiles(1, 0, 2),
                                       knitted_tiles(1, 2, 0), knitted_tiles(2, 0, 1), knitted_tiles(2, 1, 0)};

// The faces held at least 1, 2, 3 and 4 times.
struct Levels {
    std::uint64_t at[4];
};
inline Levels levels(const Hand& h) noexcept {
    return {{h.at_least(1).bits(), h.at_least(2).bits(), h.at_least(3).bits(), h.at_least(4).bits()}};
}
// The levels with one more copy of `face`.
inline Levels plus(Levels l, int face) noexcept {
    const std::uint64_t bit = std::uint64_t{1} << face;
    for (std::uint64_t& a : l.at)
        if (!(a & bit)) {
            a |= bit;
            break;
        }
    return l;
}

// Whether the form is open to this hand under these rules (melds and rule
// set), whatever its tiles.
bool admitted(const Hand& hand, const Rules& rules, Form f) noexcept;

// The most tiles of the hand's rows that 4 - m sets and one pair keep; the
// keys stand for the rows' counts (the hand's own, or with a tile added or
// taken).
int standard_overlap(const Hand& hand, const std::uint32_t (&keys)[4]) noexcept;

int seven_pairs_overlap(const Levels& l, bool need_147_pair) noexcept;
int thirteen_orphans_overlap(const Levels& l) noexcept;
int knitted_overlap(const Levels& l) noexcept;
int all_258_overlap(const Levels& l, int target) noexcept;

// The overlap of each form, kNone where it is not admitted.
struct Overlaps {
    int form[kForms];
};
Overlaps overlaps(const Hand& hand, const Rules& rules) noexcept;

}  // namespace tilpet::forms

#endif  // TILPET_ANSWERS_FORMS_H
