// Anchors near the ends of long, and a raise of INT_MAX: every view places
// its tiles at anchor + offset clamped to long, never overflowing (the
// sanitizer build runs these with the overflow check on), and the hand
// still hits its tiles there.
#include "render_support.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

using rt::pt;

using far_anchor = rt::RenderTest;

// anchor + offset clamped to long, worked out in 128 bits.
long clamped(long anchor, long long offset) {
    const __int128 sum = static_cast<__int128>(anchor) + offset;
    return sum > LONG_MAX ? LONG_MAX : sum < LONG_MIN ? LONG_MIN : static_cast<long>(sum);
}

struct Far {
    const char* name;
    long x, y;
};

std::ostream& operator<<(std::ostream& os, const Far& f) { return os << f.name; }

const Far kAnchors[] = {
    {"near_max", LONG_MAX - 50, LONG_MAX - 5},
    {"at_max", LONG_MAX, LONG_MAX},
    {"near_min", LONG_MIN + 5, LONG_MIN + 3},
    {"at_min", LONG_MIN, LONG_MIN},
};

class far_anchors : public rt::RenderTest, public ::testing::WithParamInterface<Far> {};

// Each view of each seat: where its tiles went, against the offsets of its
// run from the anchor (the i-th place at i x step along the run).
TEST_P(far_anchors, every_view_places_its_tiles_at_the_clamped_offsets) {
    const Far a = GetParam();
    std::vector<Tilpet> tiles = th::tiles("1234m");
    int count = 4;
    bool have[4] = {true, true, true, true};
    for (unsigned char seat = 0; seat < 4; ++seat) {
        SCOPED_TRACE(int(seat));
        const bool down = seat == 1 || seat == 3;
        // Views draw their places in an order of their own: compare the
        // places, sorted.
        auto expect_run = [&](long step, const std::vector<int>& places) {
            std::vector<std::pair<long, long>> got, want;
            for (const rt::Blit& b : Take()) got.emplace_back(b.x, b.y);
            for (int k : places) {
                const long long off = static_cast<long long>(k) * step;
                want.emplace_back(down ? a.x : clamped(a.x, off), down ? clamped(a.y, off) : a.y);
            }
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(got, want);
        };
        HandTilpets hand;
        hand.Init(tiles.data(), &count, 14, pt(a.x, a.y), &graph, _TILPET_DRAWTYPE_VIEW, 20, seat, &pack);
        hand.Draw();
        expect_run(down ? 29 - 7 : (seat == 0 ? 43 : 28) - 1, {0, 1, 2, 3});

        OutTilpets out;
        out.Init(tiles.data(), &count, 4, pt(a.x, a.y), &graph, seat, &pack);
        out.Draw();
        expect_run(down ? 29 - 7 : 28 - 1, {0, 1, 2, 3});

        TableTilpets wall;
        wall.Init(have, &count, pt(a.x, a.y), &graph, seat, &pack);
        wall.Draw();
        expect_run(down ? 23 - 7 : 22 - 1, {0, 1, 2, 3});

        PlayTilpets meld;
        meld.Init(tiles.data(), &count, pt(a.x, a.y), &graph, seat, false, &pack);
        meld.Draw();
        std::vector<rt::Blit> blits = Take();
        ASSERT_EQ(blits.size(), 4u);
        const long w = seat == 0 ? 43 : down ? 37 : 28, h = seat == 0 ? 70 : down ? 29 : 40;
        const long o = down ? 7 : 1;
        // The fourth tile lies on the middle one, raised across the run.
        const long along = down ? h - 2 * o : w - o;
        const long raise = seat == 0 ? -18 : -9;
        EXPECT_EQ(blits[3].x, down ? a.x : clamped(a.x, along));
        EXPECT_EQ(blits[3].y, down ? clamped(a.y, along) : clamped(a.y, raise));
    }
}

INSTANTIATE_TEST_SUITE_P(tiles, far_anchors, ::testing::ValuesIn(kAnchors),
                         [](const ::testing::TestParamInfo<Far>& info) { return info.param.name; });

// A raise of INT_MAX on an anchor near LONG_MIN lifts the tile to LONG_MIN;
// the hit area ends at the clamped right edge.
TEST_F(far_anchor, raise_of_int_max_and_hits_near_the_ends) {
    std::vector<Tilpet> tiles = th::tiles("1234m");
    int count = 4;
    HandTilpets hand;
    hand.Init(tiles.data(), &count, 14, pt(LONG_MIN + 100, LONG_MIN + 10), &graph, _TILPET_DRAWTYPE_SELF,
              INT_MAX, 0, &pack);
    hand.SetSelectType(2, true);
    hand.Draw();
    const std::vector<rt::Blit> blits = Take();
    ASSERT_EQ(blits.size(), 4u);
    EXPECT_EQ(blits[2].y, LONG_MIN);
    EXPECT_EQ(blits[1].y, LONG_MIN + 10);

    int nums = -1;
    EXPECT_TRUE(hand.GetClickNums(LONG_MIN + 100 + 43 * 3 + 5, LONG_MIN + 20, nums));
    EXPECT_EQ(nums, 3);
    hand.SetPlace(LONG_MAX - 60, LONG_MAX - 30);
    EXPECT_TRUE(hand.GetClickNums(LONG_MAX, LONG_MAX, nums)) << "the clamped right and bottom edges hit";
    EXPECT_EQ(nums, 3);
    EXPECT_TRUE(hand.GetClickNums(LONG_MAX - 60, LONG_MAX - 30, nums));
    EXPECT_EQ(nums, 0);
    EXPECT_FALSE(hand.GetClickNums(LONG_MAX - 61, LONG_MAX, nums));
}

}  // namespace
