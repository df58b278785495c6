// Ready-hand detection: which discard leaves the hand ready, and what a
// ready hand waits for. Every candidate is judged by the suit-table check.
#include "fast_hand.h"
#include "rule_internal.h"

using namespace tilpet;

namespace {

// Each list of the ready record holds 14 entries and its counter is four
// bits wide: later successes are still counted by the search but not listed.
constexpr int kTingListCapacity = 14;

constexpr int kShifts[3] = {-1, 0, +1};

// The candidate `shift` away from `base`: same colour, value moved by the
// shift, formed only when the value stays within 0 to 8 (honours included).
bool form_candidate(Tilpet base, int shift, Tilpet& candidate) {
    const int value = base.value + shift;
    if (value < 0 || value > 8) return false;
    candidate = make_tile(base.color, value);
    return true;
}

void append_in(_TingCardData* ting, Tilpet incard) {
    if (ting->InCardNums >= kTingListCapacity) return;
    ting->InCard[ting->InCardNums] = incard;
    ting->InCardNums = static_cast<unsigned char>(ting->InCardNums + 1);
}

void append_out(_TingCardData* ting, Tilpet outcard) {
    if (ting->OutCardNums >= kTingListCapacity) return;
    ting->OutCard[ting->OutCardNums] = outcard;
    ting->OutCardNums = static_cast<unsigned char>(ting->OutCardNums + 1);
}

void clear(_TingCardData* ting) { std::memset(static_cast<void*>(ting), 0, sizeof *ting); }

}  // namespace

// Records (discard, waiting tile) when the concealed tiles as they stand
// plus the new tile form a complete hand.
int CMJRule::CheckTHCard(_UserTilpetData* user, _TingCardData* ting, Tilpet newcard, Tilpet* outcard,
                         Tilpet* incard) {
    if (CheckCardGroup(user, newcard) == HU_TYPE_NULL) return 0;
    append_in(ting, *incard);
    append_out(ting, *outcard);
    return 1;
}

// Records the waiting tile when the concealed tiles alone form a complete
// hand.
int CMJRule::CheckTHCard(_UserTilpetData* user, _TingCardData* ting, Tilpet* incard) {
    const Tilpet none = make_tile(TILE_COLOR_NONE, TILE_COLOR_NONE);  // the byte 0xAA
    if (CheckCardGroup(user, none) == HU_TYPE_NULL) return 0;
    append_in(ting, *incard);
    return 1;
}

// The discard search. For each discard position i, every candidate formed
// from the tiles of the hand is stored at i in turn and judged with the new
// tile. The base is read from the hand as it stands, so at j == i it is the
// latest candidate stored there (the discard itself for i == 0). Candidates
// come from the concealed tiles only, never from the new tile, and repeats
// are recorded. The discard is put back before the next position. Returns
// every success, listed or not.
//
// The candidates are stored into a copy of the record, never into the
// caller's: the search only reads the hand, so several threads may judge
// one shared hand. For a hand of faces the same record is worked out from
// the waits of each discard (fast_hand.h); the loops below run for the
// rest. Either way the record is cleared first, whatever the hand.
int CMJRule::CheckTingCard(_UserTilpetData* user, _TingCardData* ting, Tilpet newcard) {
    clear(ting);
    if constexpr (kFastPaths) {
        const int searched = fast::discard_search(user, ting, newcard);
        if (searched != fast::kNotHandled) return searched;
    }
    const int n = record_count(user);
    if (n < 0) return 0;

    _UserTilpetData work = *user;
    int found = 0;
    for (int i = 0; i < n; ++i) {
        Tilpet discard = work.HandCard[i];
        for (int j = 0; j < n; ++j) {
            // Read once: at j == i the stores below change the tile at j.
            const Tilpet base = work.HandCard[j];
            for (int shift : kShifts) {
                Tilpet candidate;
                if (!form_candidate(base, shift, candidate)) continue;
                work.HandCard[i] = candidate;
                found += CheckTHCard(&work, ting, newcard, &discard, &candidate);
            }
        }
        work.HandCard[i] = discard;
    }
    if (found > 0) ting->TingFlag = 1;
    return found;
}

// The wait search. Each candidate formed from a concealed tile is judged as
// one more concealed tile; it is handed to the suit-table check as the new
// tile, which counts it alike, so HandCard (full with 13 tiles) is never
// written. Repeats are recorded. Returns every success, listed or not.
//
// For a hand of faces the record is worked out from the hand's waits
// (fast_hand.h). Either way the record is cleared first, whatever the hand.
int CMJRule::CheckTingCard(_UserTilpetData* user, _TingCardData* ting) {
    clear(ting);
    if constexpr (kFastPaths) {
        const int searched = fast::wait_search(user, ting);
        if (searched != fast::kNotHandled) return searched;
    }
    const int n = record_count(user);
    if (n < 0) return 0;

    int found = 0;
    for (int i = 0; i < n; ++i) {
        for (int shift : kShifts) {
            Tilpet candidate;
            if (!form_candidate(user->HandCard[i], shift, candidate)) continue;
            if (CheckCardGroup(user, candidate) == HU_TYPE_NULL) continue;
            append_in(ting, candidate);
            ++found;
        }
    }
    if (found > 0) ting->TingFlag = 1;
    return found;
}
