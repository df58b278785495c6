// Test helpers for the ready searches: a result record with guard bytes
// behind it, and the lists it holds in notation.
#ifndef TILPET_TEST_TING_H
#define TILPET_TEST_TING_H

#include "cmjrule.h"
#include "hands.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace th {

// A ready record followed by guard bytes that no search may touch.
struct GuardedTing {
    _TingCardData ting;
    unsigned char guard[8];
};
static_assert(offsetof(GuardedTing, guard) == sizeof(_TingCardData), "guard right after the record");

constexpr unsigned char kFill = 0x5A;

inline GuardedTing filled_ting() {
    GuardedTing g;
    std::memset(static_cast<void*>(&g), kFill, sizeof g);
    return g;
}

inline bool guard_intact(const GuardedTing& g) {
    for (unsigned char b : g.guard)
        if (b != kFill) return false;
    return true;
}

inline std::string in_list(const _TingCardData& t) { return to_string(t.InCard, t.InCardNums); }
inline std::string out_list(const _TingCardData& t) { return to_string(t.OutCard, t.OutCardNums); }

}  // namespace th

#endif  // TILPET_TEST_TING_H
