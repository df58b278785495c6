// Test helpers for the checks that take a hand record and a new tile.
#ifndef TILPET_TEST_RECORD_CHECKS_H
#define TILPET_TEST_RECORD_CHECKS_H

#include "cmjrule.h"
#include "hands.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <initializer_list>

namespace th {

using RecordCheck = int (CMJRule::*)(_UserTilpetData*, Tilpet);

// One check on a record it accepts, then with malformed counts: above 13 the
// check answers 0 and leaves the record as it was; a negative count is an
// empty hand, where the new tile alone gives `new_tile_alone`.
struct MalformedCountRow {
    RecordCheck check;
    const char* concealed;
    const char* newcard;
    int new_tile_alone;
};

inline void expect_malformed_counts(const MalformedCountRow& r, std::initializer_list<int> too_many) {
    SCOPED_TRACE(r.concealed);
    CMJRule rule;
    _UserTilpetData u = record(r.concealed);
    ASSERT_EQ((rule.*r.check)(&u, tile(r.newcard)), 1);
    for (int n : too_many) {
        u.HandCardNums = n;
        _UserTilpetData before = u;
        EXPECT_EQ((rule.*r.check)(&u, tile(r.newcard)), 0) << n;
        EXPECT_EQ(std::memcmp(static_cast<void*>(&u), static_cast<void*>(&before), sizeof u), 0);
    }
    for (int n : {-1, INT_MIN}) {
        u.HandCardNums = n;
        EXPECT_EQ((rule.*r.check)(&u, tile(r.newcard)), r.new_tile_alone) << n;
    }
}

}  // namespace th

#endif  // TILPET_TEST_RECORD_CHECKS_H
