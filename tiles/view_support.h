// What the renderer and the four views share: the seat range, run geometry
// and the assertion macro. Not installed.
#ifndef TILPET_VIEW_SUPPORT_H
#define TILPET_VIEW_SUPPORT_H

#include "ctilpet.h"
#include "zdebug.h"

#include <climits>

// The views and the renderer are documented as one source pair, ctilpet,
// and their assertions name it whichever file of the folder holds them.
#define TILPET_ASSERT(expr) ((expr) ? (void)0 : ZAssertReport(#expr, "ctilpet", __LINE__))

namespace tilpet {

constexpr unsigned char kSeats = 4;

// The overlap of a run of tiles of `kind` in `seat`; 0 outside the table.
inline int overlap(unsigned char seat, unsigned char kind) {
    if (seat >= kSeats || kind < _TILPET_DRAWTYPE_SELF || kind > _TILPET_DRAWTYPE_BACK) return 0;
    return TilpetOverlap[seat][kind - 1];
}

// The length n x (size - overlap) + overlap of a run of n tiles. Worked out
// in 64 bits and saturated, so a client's wild count gives a wild length,
// never an overflow.
inline int run_length(long long n, int size, int o) {
    long long length = n * (size - o) + o;
    if (length > INT_MAX) return INT_MAX;
    if (length < INT_MIN) return INT_MIN;
    return static_cast<int>(length);
}

// anchor + offset, saturated to the range of long. Anchors are the
// client's and may lie anywhere in long; a tile placed past either end
// lies off every screen whichever way it is clamped, and the sum never
// overflows.
inline long shifted(long anchor, long long offset) {
    long sum;
    if (!__builtin_add_overflow(anchor, offset, &sum)) return sum;
    return offset > 0 ? LONG_MAX : LONG_MIN;
}

// Runs of seats 1 and 3 go down the screen, those of seats 0 and 2 across.
inline bool runs_down(unsigned char seat) {
    return seat == _TILPET_USERTYPE_RIGHT || seat == _TILPET_USERTYPE_LEFT;
}

// The count behind a caller's pointer; no count (before Init, after
// Release) reads as 0.
inline int count_of(const int* nums) { return nums != NULL ? *nums : 0; }

}  // namespace tilpet

#endif  // TILPET_VIEW_SUPPORT_H
