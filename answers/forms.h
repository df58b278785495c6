// The complete shapes as overlaps: a complete hand T of 14 - 3m tiles
// shares some tiles with the hand H, and H is |T| - overlap - 1 exchanges
// from ready for the best such T (-1 when H is T itself). One more tile
// raises an overlap by at most one, so a draw lowers a form's distance
// exactly when it raises its overlap. Not installed.
#ifndef TILPET_ANSWERS_FORMS_H
#define TILPET_ANSWERS_FORMS_H

#include <tilpet/answers.h>

#include "melded_rows.h"
#include "shape_tables.h"

#include <algorithm>
#include <array>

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

// Bits set, branch-free: the library is built for every x86-64, where the
// compiler's builtin becomes a call without a popcount instruction.
constexpr int popcount(std::uint64_t v) noexcept {
    v = v - (v >> 1 & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + (v >> 2 & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>(v * 0x0101010101010101ull >> 56);
}

// The faces held at least 1, 2, 3 and 4 times, and how many there are.
struct Levels {
    std::uint64_t at[4];
    int size[4];
};
inline Levels levels(const Hand& h) noexcept {
    return {{h.at_least(1).bits(), h.at_least(2).bits(), h.at_least(3).bits(), h.at_least(4).bits()},
            {h.faces_at_least(1), h.faces_at_least(2), h.faces_at_least(3), h.faces_at_least(4)}};
}
// The levels with one more copy of `face`.
inline Levels plus(Levels l, int face) noexcept {
    const std::uint64_t bit = std::uint64_t{1} << face;
    for (int i = 0; i < 4; ++i)
        if (!(l.at[i] & bit)) {
            l.at[i] |= bit;
            ++l.size[i];
            break;
        }
    return l;
}

// Whether the form is open to this hand under these rules (melds and rule
// set), whatever its tiles.
bool admitted(const Hand& hand, const Rules& rules, Form f) noexcept;

// The most tiles of the hand's rows that 4 - m sets and one pair keep. A
// hand without melds reads the merged tables; with melds, a numbered row
// showing meld tiles reads its vector with those copies taken out from the
// melded-row tables.
int melded_standard_overlap(const Hand& hand) noexcept;

// One row's best[2k + p] (the tables' vector, or the one with the melds'
// copies taken out), and the four rows merged: the most tiles `sets` sets
// and one pair keep.
struct RowBest {
    int best[10];
};
// row_best: the row holding `key` (`total` tiles).
RowBest row_best(const Hand& hand, int row, std::uint32_t key, int total) noexcept;
// The tables' vector alone: no copy limit beyond four, so never below the
// row's vector with the melds' copies taken out.
inline RowBest table_best(int row, std::uint32_t key) noexcept {
    RowBest out;
    const std::uint8_t* best = shapes::best(row, shapes::row(row, key));
    for (int i = 0; i < 10; ++i) out.best[i] = best[i];
    return out;
}
// A numbered row showing meld tiles: its melds' copies in base 5 and the
// sets the hand still needs, the same for every key asked of the row.
struct MeldedRow {
    int row;
    std::uint32_t shown;
    int sets;
};
inline bool is_melded_row(const Hand& hand, int row) noexcept { return row != 3 && (hand.shown_rows() >> row & 1u); }
MeldedRow melded_row(const Hand& hand, int row) noexcept;
// row_best of such a row holding `key` (`total` tiles).
RowBest melded_best(const MeldedRow& m, std::uint32_t key, int total) noexcept;
// The row's own vector where it differs from the tables' (listed, or
// walked for a row beyond the list: more tiles than a hand with these
// melds holds); false where the tables' vector holds.
bool own_vector(const MeldedRow& m, std::uint32_t key, int total, RowBest& out) noexcept;
// The honours' key as the tables read it beside the hand's honour melds.
std::uint32_t honour_key(const Hand& hand, std::uint32_t key) noexcept;
// Brings the key's slot of the melded-row tables in ahead of melded_best:
// the questions that read several keys of a row ask for all of them first,
// so that their cache misses overlap.
inline void prefetch(const MeldedRow& m, std::uint32_t key) noexcept {
    __builtin_prefetch(melded::kSlots + 8 * std::size_t{melded::home(melded::tag(key, m.shown, m.sets))});
}
// Whether the row holding `key` may have a vector of its own: false only
// where own_vector is false, from the filter bit alone (one read, no
// probe). Rows beyond the list always may.
inline bool maybe_own(const MeldedRow& m, std::uint32_t key, int total) noexcept {
    return total > 3 * m.sets + 2 || melded::maybe_listed(melded::tag(key, m.shown, m.sets));
}
// Whether some draw into the row holding `key` may have a vector of its
// own: false only where own_vector is false for every key one tile more.
inline bool maybe_own_draw(const MeldedRow& m, std::uint32_t key, int total) noexcept {
    return total + 1 > 3 * m.sets + 2 || melded::maybe_draw_listed(melded::tag(key, m.shown, m.sets));
}
int combine_rows(const RowBest (&rows)[4], int sets) noexcept;

// Two vectors merged up to `sets` sets (rows or merges of rows, in any
// order: only entries of at most `sets` sets are read, the others are
// kNone), and one vector's best against the merge of the others: a draw
// into one row changes only its own vector.
RowBest merged(const RowBest& a, const RowBest& b, int sets) noexcept;
inline int combine_with(const RowBest& row, const RowBest& others, int sets) noexcept {
    int best = kNone;
    for (int j = 0; j <= sets; ++j)
        best = std::max({best, row.best[2 * j] + others.best[2 * (sets - j) + 1],
                         row.best[2 * j + 1] + others.best[2 * (sets - j)]});
    return std::max(best, kNone);
}
// The hand's standard overlap, `keys` its rows' own: the merged tables
// for a hand without melds.
inline int standard_overlap(const Hand& hand, const std::uint32_t (&keys)[4]) noexcept {
    if (hand.shown_rows() != 0) return melded_standard_overlap(hand);
    return shapes::four_sets_overlap(shapes::best_id(shapes::numbered(keys[0])),
                                     shapes::best_id(shapes::numbered(keys[1])),
                                     shapes::best_id(shapes::numbered(keys[2])),
                                     shapes::best_id(shapes::honours(keys[3])));
}

// Per 9-bit set of a numbered row's values, how many lie on each knitted
// line (values 0-3-6, 1-4-7, 2-5-8), two bits per line.
inline constexpr auto kLineCounts = [] {
    std::array<std::uint8_t, 512> t{};
    for (unsigned m = 0; m < 512; ++m)
        for (int v = 0; v < 9; ++v)
            if (m >> v & 1u) t[m] = static_cast<std::uint8_t>(t[m] + (1u << (2 * (v % 3))));
    return t;
}();

// Seven pairs may take a face twice (four alike are two pairs, as the rule
// object's check reads them). A face's first pair keeps min(count, 2) of its
// tiles, its second max(0, min(count, 4) - 2); second pairs never keep more
// than first ones, so the seven best pairs are the seven best gains.
inline int seven_pairs_overlap(const Levels& l, bool need_147_pair) noexcept {
    const std::uint64_t one = l.at[0] & ~l.at[1];
    const int twos = l.size[1] + l.size[3];                          // pairs keeping two tiles
    const int ones = l.size[0] - l.size[1] + l.size[2] - l.size[3];  // pairs keeping one
    const int take2 = std::min(7, twos);
    const int take1 = std::min(7 - take2, ones);
    const int take0 = 7 - take2 - take1;
    const int overlap = 2 * take2 + take1;
    if (!need_147_pair) return overlap;
    // The first pairs of faces of value 1, 4 or 7, by what they keep.
    const bool f_two = (l.at[1] & kValue147) != 0, f_one = (one & kValue147) != 0;
    const bool f_zero = (~l.at[0] & kValue147) != 0;
    if ((take2 > 0 && f_two) || (take1 > 0 && f_one) || (take0 > 0 && f_zero)) return overlap;
    // No best choice holds such a pair: the weakest pair taken gives way to
    // the best of them.
    const int weakest = take0 > 0 ? 0 : take1 > 0 ? 1 : 2;
    const int strongest = f_two ? 2 : f_one ? 1 : 0;
    return overlap - weakest + strongest;
}

inline int thirteen_orphans_overlap(const Levels& l) noexcept {
    return popcount(l.at[0] & kOrphans) + ((l.at[1] & kOrphans) != 0);
}

// Fourteen distinct tiles: the honours and, for some assignment of the
// three knitted lines to the three suits, that line's tiles in each suit
// (fourteen tiles need at least seven suit tiles of distinct ranks, so all
// three lines are in use).
inline int knitted_overlap(const Levels& l) noexcept {
    int on[3][3];  // suit, line
    for (int s = 0; s < 3; ++s) {
        const unsigned c = kLineCounts[l.at[0] >> (9 * s) & 0x1FF];
        for (int line = 0; line < 3; ++line) on[s][line] = c >> (2 * line) & 3;
    }
    const int best = std::max({on[0][0] + on[1][1] + on[2][2], on[0][0] + on[1][2] + on[2][1],
                               on[0][1] + on[1][0] + on[2][2], on[0][1] + on[1][2] + on[2][0],
                               on[0][2] + on[1][0] + on[2][1], on[0][2] + on[1][1] + on[2][0]});
    return std::min(14, best + popcount(l.at[0] & kHonours));
}

// The 2, 5 and 8 faces lie on bits 1 mod 3 below 27: the four levels,
// shifted apart, are counted at once.
inline int all_258_overlap(const Levels& l, int target) noexcept {
    const std::uint64_t f = kTwoFiveEight;
    const int n = popcount((l.at[0] & f) | (l.at[1] & f) << 1 | (l.at[2] & f) << 2 | (l.at[3] & f) << 27);
    return std::min(n, target);
}

// The overlap of each form, kNone where it is not admitted.
struct Overlaps {
    int form[kForms];
};
inline Overlaps overlaps(const Hand& h, const Rules& rules) noexcept {
    Overlaps o;
    const std::uint32_t keys[4] = {h.row_key(0), h.row_key(1), h.row_key(2), h.row_key(3)};
    o.form[static_cast<int>(Form::standard)] = standard_overlap(h, keys);
    const Levels l = levels(h);
    const bool bare = h.melds() == 0;
    o.form[static_cast<int>(Form::seven_pairs)] = bare ? seven_pairs_overlap(l, rules.set == RuleSet::dorvan) : kNone;
    o.form[static_cast<int>(Form::thirteen_orphans)] = bare && rules.thirteen_orphans ? thirteen_orphans_overlap(l) : kNone;
    o.form[static_cast<int>(Form::knitted)] = bare && rules.knitted ? knitted_overlap(l) : kNone;
    o.form[static_cast<int>(Form::all_258)] =
        admitted(h, rules, Form::all_258) ? all_258_overlap(l, 14 - 3 * h.melds()) : kNone;
    return o;
}


}  // namespace tilpet::forms

#endif  // TILPET_ANSWERS_FORMS_H
