// Opening-hand bonuses of the 13 dealt tiles.
#include "cmjrule.h"
#include "hands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

struct OpeningCase {
    const char* name;
    const char* concealed;  // stored in the order written
    bool sort_first;
    int si_xi;
    int ban_ban;
    int que_yi_se;
    int liu_liu_shun;
};

std::ostream& operator<<(std::ostream& os, const OpeningCase& c) { return os << c.name; }

class opening_hand : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(opening_hand, four_patterns) {
    const OpeningCase& c = GetParam();
    CMJRule rule;
    _UserTilpetData u = th::record(c.concealed);
    ASSERT_EQ(u.HandCardNums, 13);
    if (c.sort_first) rule.SortingTilpets(&u);
    const _UserTilpetData before = u;
    EXPECT_EQ(rule.IsHuSiXi(&u), c.si_xi);
    EXPECT_EQ(rule.IsHuBanBan(&u), c.ban_ban);
    EXPECT_EQ(rule.IsHuQueYiSe(&u), c.que_yi_se);
    EXPECT_EQ(rule.IsHuLiuLiuShun(&u), c.liu_liu_shun);
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0) << "the hand record was changed";
}

INSTANTIATE_TEST_SUITE_P(hands, opening_hand, ::testing::Values(
    OpeningCase{"every_pattern", "1111m111p333p999p", false, 1, 1, 1, 1},
    OpeningCase{"four_alike", "1111m235p4679s11z", false, 1, 0, 0, 0},
    // The same tiles out of order. The run walk jumps from the first 1 over
    // four places and lands on another 1, so it sees a second run.
    OpeningCase{"four_alike_unsorted", "9s1m2p1m11z3p1m4s5p6s1m7s", false, 1, 0, 0, 1},
    OpeningCase{"no_four_alike", "111m222p333s456s7z", false, 0, 0, 0, 1},
    OpeningCase{"plain_hand", "134679m134679p1s", false, 0, 1, 0, 0},
    OpeningCase{"plain_hand_unsorted", "9p1s7m6p1m4p3m3p4m1p6m7p9m", false, 0, 1, 0, 0},
    OpeningCase{"plain_hand_with_a_five", "134679m134679p5s", false, 0, 0, 0, 0},
    OpeningCase{"plain_hand_honour_counts_as_five", "134679m134679p5z", false, 0, 0, 0, 0},
    OpeningCase{"plain_hand_with_an_honour", "134679m134679p3z", false, 0, 1, 0, 0},
    OpeningCase{"first_and_third_suit", "1234567m123456s", false, 0, 0, 1, 0},
    OpeningCase{"first_and_third_suit_unsorted", "6s1m5s2m4s3m3s4m2s5m1s6m7m", false, 0, 0, 1, 0},
    OpeningCase{"suit_and_honours", "123456789m1122z", false, 0, 0, 1, 0},
    OpeningCase{"one_suit_alone", "1112345678999m", false, 0, 0, 0, 1},
    // Flowers have no colour flag: they neither add a colour nor spoil one.
    OpeningCase{"flower_left_out", "123456789m112z1f", false, 0, 0, 1, 0},
    OpeningCase{"flowers_are_no_colour", "123456789m1234f", false, 0, 0, 0, 0},
    OpeningCase{"only_run_is_four_alike", "1111m234p567s89s1z", false, 1, 0, 0, 0},
    OpeningCase{"runs_at_the_end", "1234567m111p222p", false, 0, 0, 1, 1},
    // Two runs (1m and 9s) stored so that the walk jumps over every 9s; it
    // finds both once the hand is sorted.
    OpeningCase{"runs_hidden_unsorted", "111m5p9s5p9s234m6p9s7p", false, 0, 0, 0, 0},
    OpeningCase{"runs_hidden_sorted", "111m5p9s5p9s234m6p9s7p", true, 0, 0, 0, 1},
    // Four joys and six-six smooth count equal tiles whatever their colour;
    // the plain hand looks at values alone, so a flower of value 1 is a "2".
    OpeningCase{"four_flowers_alike", "123m456p789s1111f", false, 1, 0, 0, 0},
    OpeningCase{"two_flower_runs", "1357m246p111f222f", false, 0, 0, 1, 1},
    OpeningCase{"flower_of_value_one", "134679m134679p2f", false, 0, 0, 1, 0},
    OpeningCase{"flower_of_value_two", "134679m134679p3f", false, 0, 1, 1, 0}),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.name); });

// Only a dealt hand of exactly 13 concealed tiles is judged.
TEST(opening_hand_size, other_counts_answer_zero) {
    CMJRule rule;
    for (int nums : {12, 10, 1, 0, -1, 14, 200}) {
        _UserTilpetData u = th::record("1111m111p333p999p");
        u.HandCardNums = nums;
        EXPECT_EQ(rule.IsHuSiXi(&u), 0) << nums;
        EXPECT_EQ(rule.IsHuBanBan(&u), 0) << nums;
        EXPECT_EQ(rule.IsHuQueYiSe(&u), 0) << nums;
        EXPECT_EQ(rule.IsHuLiuLiuShun(&u), 0) << nums;
    }
    // Short hands whose tiles hold every pattern.
    for (const char* hand : {"1111m111p333p", "1111m111p333p99p"}) {
        _UserTilpetData u = th::record(hand);
        EXPECT_EQ(rule.IsHuSiXi(&u) + rule.IsHuBanBan(&u) + rule.IsHuQueYiSe(&u) + rule.IsHuLiuLiuShun(&u), 0)
            << hand;
    }
}

}  // namespace
