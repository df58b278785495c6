// The fast paths of the rule engine: a hand is counted once into one key
// per row, and the row tables (row_tables.h) say what the plain searches
// would find. Not installed.
//
// Each function answers exactly what the plain algorithms answer, quirks
// included, for a hand of faces: numbered tiles of values 0-8 and honours
// of values 0-6, no tile more than four times. For any other hand (a flower,
// a marker, a value beyond its kind, a fifth copy) it returns kNotHandled
// before touching anything, and the caller runs the plain algorithms. None of
// them allocates or uses the scratch hand; what the plain algorithms leave in
// the scratch hand is no part of any result.
#ifndef TILPET_FAST_HAND_H
#define TILPET_FAST_HAND_H

#include "rule_internal.h"

namespace tilpet::fast {

constexpr int kNotHandled = -1;

// CheckCardGroup: HU_TYPE_NORMAL or HU_TYPE_NULL.
int check_card_group(const _UserTilpetData* user, Tilpet newcard) noexcept;

// The record form of IsNormalHu with a new tile (not TILE_COLOR_EMPTY).
int is_normal_hu(const _UserTilpetData* user, Tilpet newcard, Tilpet& jiang) noexcept;

// The three forms of win classification.
int hu_type(const _UserTilpetData* user, Tilpet newcard) noexcept;
int hu_type_list(const _UserTilpetData* user, Tilpet newcard, HU_TYPE* typelist, Tilpet& jiang) noexcept;
int hu_type_dorvan(const _UserTilpetData* user, Tilpet newcard, HU_TYPE* typelist, Tilpet& jiang) noexcept;

// The ready searches on a record the caller has cleared: the number of
// successes, the record filled as the plain loops fill it (the hand itself
// is never written). A search that finds nothing leaves the record as it is.
int wait_search(const _UserTilpetData* user, _TingCardData* ting) noexcept;
int discard_search(const _UserTilpetData* user, _TingCardData* ting, Tilpet newcard) noexcept;

}  // namespace tilpet::fast

#endif  // TILPET_FAST_HAND_H
