// tilpet: the learners' encoding of an observation, a fixed-shape array of
// int16 with one column per face (34), in numbered layouts. Part of
// libtilpet_game; the Python module's Observation.array binds it.
//
// A layout, once published, never changes: a new encoding is a new layout
// number, so a model trained on one keeps reading it. Seats are counted from
// the observer: r = (seat - observer) mod 4; a "relative seat" is -1 for
// none.
//
// Layout 1, 13 rows:
//   row 0       own concealed tiles by face (0-33), the drawn tile included
//   row 1       own drawn tile (1 at its face)
//   rows 2-5    meld tiles by face of relative seat r (row 2 + r); hidden
//               tiles (another seat's concealed kong) not counted
//   rows 6-9    discards still lying, by face, of relative seat r (row 6 + r)
//   row 10      the tile on offer (1 at its face)
//   row 11      unseen copies by face (unseen_counts)
//   row 12      [0] phase (0 turn, 1 claim, 2 finished), [1] relative seat to
//               act (-1 none; during an offer -1 unless this seat is asked),
//               [2] relative dealer, [3] wall tiles left, [4] offer is a
//               robbable kong, [5] relative seat offering (-1 none),
//               [6] discards made, [7] decisions this seat took, [8] rule set
//               (0 standard, 1 Dorvan), [9 + r] concealed count,
//               [13 + r] melds, [17 + r] flowers, [21 + r] score,
//               [25 + r] holds a drawn tile; the rest 0.
// Layout 2, 21 rows: layout 1, then
//   rows 13-16  the discards of relative seat r in order (row 13 + r):
//               column k holds face + 1 of its k-th discard, 0 past the last
//               (a seat never discards more than 34 tiles in a hand)
//   rows 17-20  who took each of them (row 17 + r): column k holds the
//               relative seat + 1 of the seat that claimed or won the k-th
//               discard, 0 while it lies
#ifndef TILPET_FEATURES_H
#define TILPET_FEATURES_H

#include <tilpet/game.h>

#include <cstdint>

namespace tilpet::game {

constexpr int kFeatureColumns = kFaces;
constexpr int kFeatureLayouts = 2;  // layouts 1 to kFeatureLayouts

// The rows of a layout: 13, 21; 0 for a layout that does not exist.
constexpr int feature_rows(int layout) noexcept { return layout == 1 ? 13 : layout == 2 ? 21 : 0; }

// Writes the encoding of `obs` in `layout` into `out`, which holds
// feature_rows(layout) * kFeatureColumns values, row after row. False,
// writing nothing, for a layout that does not exist. Never allocates.
TILPET_GAME_API bool encode_features(const Observation& obs, int layout, std::int16_t* out) noexcept;

}  // namespace tilpet::game

#endif  // TILPET_FEATURES_H
