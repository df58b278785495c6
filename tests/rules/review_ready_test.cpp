// Edge cases of the ready searches, the suit-table check and the opening
// patterns that the main suites leave open: the base read at the discard's
// own place, discards that take a flower out of the hand, fifth copies that
// make neighbouring counts overflow into each other, and flowers in the
// opening patterns.
#include "cmjrule.h"
#include "hands.h"
#include "ting.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>

using th::filled_ting;
using th::guard_intact;
using th::GuardedTing;
using th::in_list;
using th::out_list;
using th::tile;

namespace {



// ---- The discard search on small hands -------------------------------------

struct DiscardCase {
    const char* name;
    const char* concealed;  // stored in the order written (all sorted)
    const char* newcard;
    int result;
    const char* discards;
    const char* waits;
};

std::ostream& operator<<(std::ostream& os, const DiscardCase& c) { return os << c.name; }

class review_discard : public ::testing::TestWithParam<DiscardCase> {};

TEST_P(review_discard, lists_every_pair_in_loop_order) {
    const DiscardCase& c = GetParam();
    CMJRule rule;
    _UserTilpetData u = th::record(c.concealed);
    const _UserTilpetData before = u;
    GuardedTing g = filled_ting();

    EXPECT_EQ(rule.CheckTingCard(&u, &g.ting, tile(c.newcard)), c.result);
    EXPECT_EQ(out_list(g.ting), c.discards);
    EXPECT_EQ(in_list(g.ting), c.waits);
    EXPECT_EQ(g.ting.TingFlag, c.result > 0 ? 1 : 0);
    EXPECT_TRUE(guard_intact(g));
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0) << "the hand record was not restored";
}

INSTANTIATE_TEST_SUITE_P(hands, review_discard, ::testing::Values(
    // 555m 9p with 9p drawn. Each 5m may go for a 5m back (the candidate
    // equal to the discard, the first one formed from the discard itself at
    // position 0) or for a 9p (55m 999p). Discarding the 9p would wait on a
    // 9p too, but the only 9p base stands at the discard's own place, which
    // by then holds a 6m: that wait is never formed.
    DiscardCase{"discard_taken_back", "555m9p", "9p", 12, "5m5m5m5m5m5m5m5m5m5m5m5m",
                "5m5m5m9p5m5m5m9p5m5m5m9p"},
    // 19p 55s with 2p drawn: discarding the 9p waits on the 3p (123p 55s),
    // which no stored tile forms; only the 2p left at the discard's place by
    // the 1p before it does.
    DiscardCase{"wait_only_from_the_discard_place", "19p55s", "2p", 1, "9p", "3p"},
    // 79m 1p 555s 9s with 9s drawn: discarding the 1p waits on the 8m. The
    // last candidate formed from the 9m before it is the 9m itself (no rank
    // above 9), so the discard's place yields the 8m a third time.
    DiscardCase{"discard_place_after_a_nine", "79m1p555s9s", "9s", 3, "1p1p1p", "8m8m8m"},
    // A flower in the hand spoils every judgement except those in which the
    // candidate stands in the flower's place: 123 456 789m 111p then waits on
    // the 5s, formed from the 5s and from the 6s left at the flower's place.
    DiscardCase{"flower_discarded", "123m456m789m11p5s1f", "1p", 2, "1f1f", "5s5s"},
    // 1111 2222 3333m 5p with a fifth 1m drawn: only discarding a 1m leaves a
    // hand without a fifth copy, and it waits on the 5p (123m four times and
    // 55p). Five 1m, four 2m and four 3m would, added up as digits, carry
    // into a lone 4m.
    DiscardCase{"fifth_copy_drawn_cascades", "1111m2222m3333m5p", "1m", 4, "1m1m1m1m", "5p5p5p5p"}),
    [](const ::testing::TestParamInfo<DiscardCase>& info) { return std::string(info.param.name); });

// ---- The wait search on hands no candidate can complete --------------------

struct WaitCase {
    const char* name;
    const char* concealed;
};

std::ostream& operator<<(std::ostream& os, const WaitCase& c) { return os << c.name; }

class review_wait_none : public ::testing::TestWithParam<WaitCase> {};

TEST_P(review_wait_none, records_nothing) {
    const WaitCase& c = GetParam();
    CMJRule rule;
    _UserTilpetData u = th::record(c.concealed);
    const _UserTilpetData before = u;
    GuardedTing g = filled_ting();

    EXPECT_EQ(rule.CheckTingCard(&u, &g.ting), 0);
    EXPECT_EQ(g.ting.TingFlag, 0);
    EXPECT_EQ(g.ting.InCardNums, 0);
    EXPECT_EQ(g.ting.OutCardNums, 0);
    EXPECT_TRUE(guard_intact(g));
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
}

INSTANTIATE_TEST_SUITE_P(hands, review_wait_none, ::testing::Values(
    // Without its flowers the hand would wait on the 5s; with them every
    // judgement is refused.
    WaitCase{"flowers_kept", "123m456m5s123f"},
    // Five 1m, four 2m and four 3m: every candidate hand keeps the fifth 1m.
    // As digits the counts carry into a lone 4m, which would wait on a 4m.
    WaitCase{"five_copies_held", "1111122223333m"}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// ---- Counters a client left above the lists' room ---------------------------

// A record whose counters already stand beyond the 14 entries: a success
// is still answered, but nothing is written into or past the lists and the
// counters do not wrap back to the start.
TEST(review_ready_record, counters_beyond_the_lists_write_nothing) {
    CMJRule rule;
    _UserTilpetData u = th::record("11m12p");
    GuardedTing g = filled_ting();
    g.ting.OutCardNums = 15;
    g.ting.InCardNums = 15;
    const GuardedTing before = g;
    Tilpet out = tile("9s");
    Tilpet in = tile("3p");

    EXPECT_EQ(rule.CheckTHCard(&u, &g.ting, tile("3p"), &out, &in), 1);
    _UserTilpetData complete = th::record("11m123p");
    EXPECT_EQ(rule.CheckTHCard(&complete, &g.ting, &in), 1);

    EXPECT_GE(g.ting.OutCardNums, 14);
    EXPECT_GE(g.ting.InCardNums, 14);
    EXPECT_EQ(std::memcmp(g.ting.OutCard, before.ting.OutCard, sizeof g.ting.OutCard), 0);
    EXPECT_EQ(std::memcmp(g.ting.InCard, before.ting.InCard, sizeof g.ting.InCard), 0);
    EXPECT_TRUE(guard_intact(g));
}

// ---- Fifth copies whose counts overflow into the next value -----------------

struct FifthCase {
    const char* name;
    const char* concealed;
    const char* newcard;
};

std::ostream& operator<<(std::ostream& os, const FifthCase& c) { return os << c.name; }

// 5, 4 and 4 copies of three neighbouring values, added up as base-5 digits,
// carry three times and read as one tile of the next value: with one more
// of it, as a lone pair. No such hand is complete.
class review_fifth_copy : public ::testing::TestWithParam<FifthCase> {};

TEST_P(review_fifth_copy, suit_table_refuses) {
    const FifthCase& c = GetParam();
    CMJRule rule;
    _UserTilpetData u = th::record(c.concealed);
    EXPECT_EQ(rule.CheckCardGroup(&u, tile(c.newcard)), HU_TYPE_NULL);
}

INSTANTIATE_TEST_SUITE_P(hands, review_fifth_copy, ::testing::Values(
    FifthCase{"fifth_drawn", "1111222233334m", "1m"},
    FifthCase{"fifth_held", "1111122223333m", "4m"},
    FifthCase{"fifth_drawn_third_suit", "2222333344445s", "2s"},
    FifthCase{"fifth_drawn_honours", "1111z2222z3333z4z", "1z"}),
    [](const ::testing::TestParamInfo<FifthCase>& info) { return std::string(info.param.name); });

// The standard-hand search refuses the same hands and leaves the pair at
// the no-tile marker.
TEST(review_fifth_copy_search, standard_search_refuses_a_triple_carry) {
    CMJRule rule;
    _UserTilpetData u = th::record("1111222233334m");
    Tilpet jiang = tile("9s");
    EXPECT_EQ(rule.IsNormalHu(&u, tile("1m"), jiang), HU_TYPE_NULL);
    EXPECT_EQ(jiang.color, TILE_COLOR_EMPTY);
    u = th::record("1111122223333m");
    jiang = tile("9s");
    EXPECT_EQ(rule.IsNormalHu(&u, tile("4m"), jiang), HU_TYPE_NULL);
    EXPECT_EQ(jiang.color, TILE_COLOR_EMPTY);
}

// ---- Opening patterns with flowers --------------------------------------------

struct OpeningCase {
    const char* name;
    const char* concealed;  // 13 tiles, sorted
    int si_xi;
    int ban_ban;
    int que_yi_se;
    int liu_liu_shun;
};

std::ostream& operator<<(std::ostream& os, const OpeningCase& c) { return os << c.name; }

class review_opening : public ::testing::TestWithParam<OpeningCase> {};

// Four joys and six-six smooth count equal tiles whatever their colour; the
// plain hand looks at values alone, so a flower of value 1 is a "2".
TEST_P(review_opening, flowers_count_as_tiles) {
    const OpeningCase& c = GetParam();
    CMJRule rule;
    _UserTilpetData u = th::record(c.concealed);
    ASSERT_EQ(u.HandCardNums, 13);
    EXPECT_EQ(rule.IsHuSiXi(&u), c.si_xi);
    EXPECT_EQ(rule.IsHuBanBan(&u), c.ban_ban);
    EXPECT_EQ(rule.IsHuQueYiSe(&u), c.que_yi_se);
    EXPECT_EQ(rule.IsHuLiuLiuShun(&u), c.liu_liu_shun);
}

INSTANTIATE_TEST_SUITE_P(hands, review_opening, ::testing::Values(
    OpeningCase{"four_flowers_alike", "123m456p789s1111f", 1, 0, 0, 0},
    OpeningCase{"two_flower_runs", "1357m246p111f222f", 0, 0, 1, 1},
    OpeningCase{"flower_of_value_one", "134679m134679p2f", 0, 0, 1, 0},
    OpeningCase{"flower_of_value_two", "134679m134679p3f", 0, 1, 1, 0}),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.name); });

}  // namespace
