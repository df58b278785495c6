// The distance of each complete shape, as overlaps: a complete hand T of
// 14 - 3m tiles shares some tiles with the hand H, and the hand is
// |T| - overlap - 1 exchanges from ready for the best such T (-1 when H is
// T itself). Not installed.
#ifndef TILPET_ANSWERS_FORMS_H
#define TILPET_ANSWERS_FORMS_H

#include <tilpet/answers.h>

namespace tilpet::forms {

// An overlap that no complete hand reaches (a form the hand cannot take).
constexpr int kNone = -64;

// best[2k + p] of one row: the most of its tiles that k sets and p pairs
// hold (kNone where no such row fits beside the melds' tiles).
struct RowBest {
    int best[10];
};

// The row's answer, from the tables when no meld holds a tile of the row,
// from a search with the melds' copies taken out otherwise.
RowBest row_best(const Hand& hand, int row, std::uint32_t key) noexcept;

// The most tiles of the four rows that K sets and one pair hold.
int standard_overlap(const RowBest (&rows)[4], int sets) noexcept;

// Whether the form is open to this hand under these rules (melds and rule
// set), whatever its tiles.
bool admitted(const Hand& hand, const Rules& rules, Form f) noexcept;

// The overlaps of the forms read from counts alone.
int seven_pairs_overlap(const Hand& hand, bool need_258_pair) noexcept;
int thirteen_orphans_overlap(const Hand& hand) noexcept;
int knitted_overlap(const Hand& hand) noexcept;
int all_258_overlap(const Hand& hand) noexcept;

// The faces of value 1, 4 or 7 of any color (the Dorvan seven-pairs pair),
// the 2, 5 and 8 of the numbered suits, the orphans and the honours.
constexpr std::uint64_t kValue147 = 0x092ull | 0x092ull << 9 | 0x092ull << 18 | 0x12ull << 27;
constexpr std::uint64_t kTwoFiveEight = 0x092ull | 0x092ull << 9 | 0x092ull << 18;
constexpr std::uint64_t kOrphans = 0x101ull | 0x101ull << 9 | 0x101ull << 18 | 0x7Full << 27;
constexpr std::uint64_t kHonours = 0x7Full << 27;
// The six knitted lines: suit s takes the values v with v % 3 == line(s).
constexpr std::uint64_t knitted_tiles(int l0, int l1, int l2) noexcept {
    return (0x49ull << l0) | (0x49ull << l1) << 9 | (0x49ull << l2) << 18;
}
constexpr std::uint64_t kKnitted[6] = {knitted_tiles(0, 1, 2), knitted_tiles(0, 2, 1), knitted_tiles(1, 0, 2),
                                       knitted_tiles(1, 2, 0), knitted_tiles(2, 0, 1), knitted_tiles(2, 1, 0)};

// Faces held at least once.
std::uint64_t held(const Hand& hand) noexcept;

}  // namespace tilpet::forms

#endif  // TILPET_ANSWERS_FORMS_H
