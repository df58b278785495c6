// Ready-hand detection: the wait search, the discard search and the record.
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

// Every byte of the record zero: flag, counters and both lists.
bool cleared(const _TingCardData& ting) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&ting);
    for (std::size_t i = 0; i < sizeof ting; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

// Entries past a list's counter are as the clearing left them.
bool tail_clear(const Tilpet* list, int used) {
    for (int i = used; i < 14; ++i)
        if (th::byte_of(list[i]) != 0) return false;
    return true;
}

// ---- The wait search ------------------------------------------------------------

struct WaitCase {
    const char* name;
    const char* concealed;
    int result;
    const char* waits;  // InCard, in order
};

std::ostream& operator<<(std::ostream& os, const WaitCase& c) { return os << c.name; }

class ready_wait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(ready_wait, lists_every_success_in_candidate_order) {
    const WaitCase& c = GetParam();
    CMJRule rule;
    _UserTilpetData u = th::record(c.concealed);
    const _UserTilpetData before = u;
    GuardedTing g = filled_ting();

    EXPECT_EQ(rule.CheckTingCard(&u, &g.ting), c.result);
    EXPECT_EQ(in_list(g.ting), c.waits);
    EXPECT_EQ(g.ting.TingFlag, c.result > 0 ? 1 : 0);
    EXPECT_EQ(g.ting.Reserved, 0);
    EXPECT_EQ(g.ting.OutCardNums, 0);
    EXPECT_TRUE(tail_clear(g.ting.InCard, g.ting.InCardNums));
    EXPECT_TRUE(tail_clear(g.ting.OutCard, 0));
    EXPECT_TRUE(guard_intact(g));
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0) << "the hand record was changed";
}

INSTANTIATE_TEST_SUITE_P(hands, ready_wait, ::testing::Values(
    WaitCase{"lone_tile_pairs", "123m456m789m111p5s", 1, "5s"},
    // Twelve tiles 123 456 789 11 5: the 5 leaves two pairs, so no wait.
    WaitCase{"twelve_tiles_two_pairs", "123m456m789m11p5s", 0, ""},
    WaitCase{"open_chow", "23m111222333p55s", 2, "1m4m"},
    // The 4 is recorded once from the 4 and once from each 5.
    WaitCase{"repeats_recorded", "123m456m789m4555p", 8, "3p4p4p6p4p6p4p6p"},
    WaitCase{"not_ready", "13579m2468p1357s", 0, ""},
    // No candidate past rank 9: a tenth rank would complete 8 9 and win.
    WaitCase{"no_rank_above_nine", "89m55p", 1, "7m"},
    // Honour candidates of value 7 are formed but complete nothing.
    WaitCase{"honour_pair", "7z", 1, "7z"},
    // The four 3s are all there: a fifth is no wait.
    WaitCase{"no_fifth_copy", "12333345m11p678s", 3, "6m1p1p"},
    // 33 successes; the first 14 are listed.
    WaitCase{"nine_gates", "1112345678999m", 33, "1m2m1m2m1m2m1m2m3m2m3m4m3m4m"},
    // Without its flowers the hand would wait on the 5s; with them every
    // judgement is refused.
    WaitCase{"flowers_kept", "123m456m5s123f", 0, ""},
    // Five 1m, four 2m and four 3m: every candidate hand keeps the fifth 1m.
    // As digits the counts carry into a lone 4m, which would wait on a 4m.
    WaitCase{"five_copies_held", "1111122223333m", 0, ""}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// ---- The discard search -----------------------------------------------------------

struct DiscardCase {
    const char* name;
    const char* concealed;
    const char* newcard;
    int result;
    const char* discards;  // OutCard, in order
    const char* waits;     // InCard, in order
};

std::ostream& operator<<(std::ostream& os, const DiscardCase& c) { return os << c.name; }

class ready_discard : public ::testing::TestWithParam<DiscardCase> {};

TEST_P(ready_discard, lists_pairs_and_restores_the_hand) {
    const DiscardCase& c = GetParam();
    CMJRule rule;
    _UserTilpetData u = th::record(c.concealed);
    th::add_meld(u, 3, SHOW_TYPE_PENG, tile("7z"));  // melds play no part
    const _UserTilpetData before = u;
    GuardedTing g = filled_ting();

    EXPECT_EQ(rule.CheckTingCard(&u, &g.ting, tile(c.newcard)), c.result);
    EXPECT_EQ(out_list(g.ting), c.discards);
    EXPECT_EQ(in_list(g.ting), c.waits);
    EXPECT_EQ(g.ting.TingFlag, c.result > 0 ? 1 : 0);
    EXPECT_EQ(g.ting.Reserved, 0);
    EXPECT_TRUE(tail_clear(g.ting.InCard, g.ting.InCardNums));
    EXPECT_TRUE(tail_clear(g.ting.OutCard, g.ting.OutCardNums));
    EXPECT_TRUE(guard_intact(g));
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0) << "the hand record was not restored";
}

INSTANTIATE_TEST_SUITE_P(hands, ready_discard, ::testing::Values(
    // The second (9, 5) comes from the base read at the discard's own place,
    // which then holds the latest candidate, the 6.
    DiscardCase{"base_at_the_discard", "123m456m789m11p59s", "1p", 3, "5s9s9s", "9s5s5s"},
    DiscardCase{"not_ready", "13579m2468p1357s", "9p", 0, "", ""},
    // Discarding the 6 or the 9 leaves 123 333 345 11 78-something: the 3
    // would be a fifth copy and is never a wait.
    DiscardCase{"no_fifth_copy", "12333345m11p679s", "8s", 7, "6s6s6s6s9s9s9s", "6m1p1p1p6m1p1p"},
    // 139 successes; the first 14 are listed.
    DiscardCase{"nine_gates", "1112345678999m", "5m", 139, "1m1m1m1m1m1m1m1m1m1m1m1m1m1m",
                "1m1m1m1m5m5m5m1m1m1m1m5m5m5m"},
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

TEST(ready_discard_hand, unsorted_hand_is_restored) {
    CMJRule rule;
    _UserTilpetData u = th::record("9s5s11p987m654m321m");
    const _UserTilpetData before = u;
    _TingCardData ting;
    EXPECT_EQ(rule.CheckTingCard(&u, &ting, tile("1p")), 3);
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
    EXPECT_EQ(rule.CheckTingCard(&u, &ting), 0);
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
}

// ---- Malformed and empty hands ------------------------------------------------------

// A search answers a malformed record with 0 and a cleared ready record,
// never with what an earlier search left there; the hand stays as it is.
TEST(ready_bounds, count_above_thirteen_clears_the_record) {
    CMJRule rule;
    _UserTilpetData u = th::record("123m456m789m11p59s");
    GuardedTing g = filled_ting();
    ASSERT_EQ(rule.CheckTingCard(&u, &g.ting, tile("1p")), 3);  // a success fills the record first
    u.HandCardNums = 14;
    const _UserTilpetData before = u;
    EXPECT_EQ(rule.CheckTingCard(&u, &g.ting, tile("1p")), 0);
    EXPECT_TRUE(cleared(g.ting));
    ASSERT_EQ(rule.CheckTingCard(&u, &g.ting, tile("1p")), 0);

    u.HandCardNums = 10;
    ASSERT_EQ(rule.CheckTingCard(&u, &g.ting), 1);  // 123m 456m 789m 1p waits on 1p
    u.HandCardNums = 20;
    EXPECT_EQ(rule.CheckTingCard(&u, &g.ting), 0);
    EXPECT_TRUE(cleared(g.ting));
    EXPECT_TRUE(guard_intact(g));
    u.HandCardNums = 14;
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
}

TEST(ready_bounds, negative_count_is_an_empty_hand) {
    CMJRule rule;
    _UserTilpetData u = th::record("5s");
    u.HandCardNums = -3;
    GuardedTing g = filled_ting();
    EXPECT_EQ(rule.CheckTingCard(&u, &g.ting), 0);
    EXPECT_EQ(g.ting.InCardNums, 0);
    EXPECT_EQ(g.ting.TingFlag, 0);
    g = filled_ting();
    EXPECT_EQ(rule.CheckTingCard(&u, &g.ting, tile("5s")), 0);
    EXPECT_EQ(g.ting.OutCardNums, 0);
    EXPECT_TRUE(tail_clear(g.ting.OutCard, 0));
    EXPECT_TRUE(guard_intact(g));
    EXPECT_EQ(u.HandCardNums, -3);
}

// ---- The single-candidate test ----------------------------------------------------

TEST(ready_candidate, with_new_tile_appends_the_pair) {
    CMJRule rule;
    _UserTilpetData u = th::record("11m12p");
    _TingCardData ting;
    std::memset(static_cast<void*>(&ting), 0, sizeof ting);
    Tilpet out = tile("9s");
    Tilpet in = tile("3p");
    EXPECT_EQ(rule.CheckTHCard(&u, &ting, tile("3p"), &out, &in), 1);
    EXPECT_EQ(rule.CheckTHCard(&u, &ting, tile("4p"), &out, &in), 0);
    EXPECT_EQ(out_list(ting), "9s");
    EXPECT_EQ(in_list(ting), "3p");
    EXPECT_EQ(ting.TingFlag, 0) << "only the searches set the flag";
}

TEST(ready_candidate, without_new_tile_judges_the_concealed_tiles) {
    CMJRule rule;
    _TingCardData ting;
    std::memset(static_cast<void*>(&ting), 0, sizeof ting);
    Tilpet in = tile("3p");
    _UserTilpetData ready = th::record("11m12p");
    EXPECT_EQ(rule.CheckTHCard(&ready, &ting, &in), 0);
    _UserTilpetData complete = th::record("11m123p");
    EXPECT_EQ(rule.CheckTHCard(&complete, &ting, &in), 1);
    EXPECT_EQ(in_list(ting), "3p");
    EXPECT_EQ(ting.OutCardNums, 0);
}

// A record whose counters already stand beyond the 14 entries: a success
// is still answered, but nothing is written into or past the lists and the
// counters do not wrap back to the start.
TEST(ready_candidate, counters_beyond_the_lists_write_nothing) {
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

TEST(ready_candidate, lists_stop_at_fourteen_and_the_answer_stays_one) {
    CMJRule rule;
    _UserTilpetData u = th::record("11m12p");
    GuardedTing g = filled_ting();
    std::memset(static_cast<void*>(&g.ting), 0, sizeof g.ting);
    for (int k = 0; k < 20; ++k) {
        Tilpet out = th::tile(2, k % 9);
        Tilpet in = tile("3p");
        EXPECT_EQ(rule.CheckTHCard(&u, &g.ting, tile("3p"), &out, &in), 1);
        EXPECT_EQ(rule.CheckTHCard(&u, &g.ting, &in), 0);
    }
    EXPECT_EQ(g.ting.OutCardNums, 14);
    EXPECT_EQ(g.ting.InCardNums, 14);
    EXPECT_EQ(th::to_string(g.ting.OutCard, 14), "1s2s3s4s5s6s7s8s9s1s2s3s4s5s");
    EXPECT_TRUE(guard_intact(g));
}

}  // namespace
