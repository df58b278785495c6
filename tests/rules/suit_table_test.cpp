// The suit-table win check: the row checks, the splitters and whole hands.
#include "cmjrule.h"
#include "hands.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

using th::tile;

namespace {

constexpr int kColumns = 12;

using CharRow = std::array<char, kColumns>;
using IntRow = std::array<int, kColumns>;

// A row of counts from the ranks of one colour, e.g. "55123" (ranks 1-9).
CharRow row_of(const std::string& ranks) {
    CharRow row{};
    for (char r : ranks) ++row[static_cast<std::size_t>(r - '1')];
    return row;
}

IntRow widen(const CharRow& row) {
    IntRow out{};
    for (int i = 0; i < kColumns; ++i) out[i] = row[i];
    return out;
}

// What a row check did: its answer and the wildcard count and pair flag it
// left behind.
struct RowResult {
    int result;
    int wild;
    int flag;
    bool operator==(const RowResult& o) const {
        return result == o.result && wild == o.wild && flag == o.flag;
    }
};

std::ostream& operator<<(std::ostream& os, const RowResult& r) {
    return os << "{result " << r.result << ", wild " << r.wild << ", flag " << r.flag << "}";
}

using RowCheck = int (CMJRule::*)(char* const, int, int*, int*);

// Runs a row check on a copy of the row and checks that the row is only read.
RowResult run_row_check(RowCheck check, const CharRow& row, int wild, int flag = 0) {
    CMJRule rule;
    CharRow copy = row;
    RowResult r{0, wild, flag};
    r.result = (rule.*check)(copy.data(), kColumns, &r.wild, &r.flag);
    EXPECT_EQ(copy, row) << "a row check wrote its row";
    return r;
}

int run_three(const CharRow& row, int allowance, int first = 0) {
    CMJRule rule;
    IntRow counts = widen(row);
    return rule.CheckThreeCardGroup(counts.data(), allowance, first);
}

int run_double_three(const CharRow& row, int allowance, int first = 0) {
    CMJRule rule;
    IntRow counts = widen(row);
    const IntRow before = counts;
    const int result = rule.CheckDoubleThreeCardGroup(counts.data(), allowance, first);
    EXPECT_EQ(counts, before) << "the pair splitter changed its argument";
    return result;
}

// ---- The row table ----------------------------------------------------------

struct RowCase {
    const char* name;
    const char* ranks;
    int wild;
    RowResult honours;    // CheckDoubleNoOrderGroup
    RowResult no_double;  // CheckNoDoubleOrderGroup
    RowResult one_double; // CheckOneDoubleOrderGroup
    int three;            // CheckThreeCardGroup, allowance = wild
    int double_three;     // CheckDoubleThreeCardGroup, allowance = wild
};

std::ostream& operator<<(std::ostream& os, const RowCase& c) { return os << c.name; }

class suit_row_table : public ::testing::TestWithParam<RowCase> {};

TEST_P(suit_row_table, every_function_on_one_row) {
    const RowCase& c = GetParam();
    const CharRow row = row_of(c.ranks);
    EXPECT_EQ(run_row_check(&CMJRule::CheckDoubleNoOrderGroup, row, c.wild), c.honours);
    EXPECT_EQ(run_row_check(&CMJRule::CheckNoDoubleOrderGroup, row, c.wild), c.no_double);
    EXPECT_EQ(run_row_check(&CMJRule::CheckOneDoubleOrderGroup, row, c.wild), c.one_double);
    EXPECT_EQ(run_three(row, c.wild), c.three);
    EXPECT_EQ(run_double_three(row, c.wild), c.double_three);
}

// {result, wildcards left, pair flag}; a refusal leaves both as they were.
constexpr RowResult kNo0{0, 0, 0};
constexpr RowResult kYes0{1, 0, 0};
constexpr RowResult kPair0{1, 0, 1};
constexpr RowResult kNo1{0, 1, 0};
constexpr RowResult kPair1{1, 1, 1};

INSTANTIATE_TEST_SUITE_P(rows, suit_row_table, ::testing::Values(
    RowCase{"empty", "", 0, kYes0, kYes0, kYes0, 1, 0},
    RowCase{"one_tile", "5", 0, kNo0, kNo0, kNo0, 0, 0},
    RowCase{"two_alike", "55", 0, kPair0, kNo0, kPair0, 0, 1},
    RowCase{"three_alike", "555", 0, kYes0, kYes0, kYes0, 1, 0},
    RowCase{"four_alike", "5555", 0, kNo0, kNo0, kNo0, 0, 0},
    RowCase{"three_consecutive", "345", 0, kNo0, kYes0, kYes0, 1, 0},
    RowCase{"pair_and_chow", "55123", 0, kNo0, kNo0, kPair0, 0, 1},
    RowCase{"chow_at_the_top", "789", 0, kNo0, kYes0, kYes0, 1, 0},
    // One wildcard. The splitters: a lone tile cannot start a chow with one
    // wildcard but makes the pair with it; a pair takes the wildcard as the
    // third of a pung; four alike leave a pair beside the pung.
    RowCase{"one_tile_one_wild", "5", 1, kPair0, kNo1, kPair0, 0, 1},
    RowCase{"two_alike_one_wild", "55", 1, kPair1, kYes0, kPair1, 1, 1},
    RowCase{"four_alike_one_wild", "5555", 1, kPair0, kNo1, kPair0, 0, 1}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// ---- Wildcard arithmetic beyond the table -------------------------------------

struct WildCase {
    const char* name;
    RowCheck check;
    const char* ranks;
    int wild;
    RowResult expected;
};

std::ostream& operator<<(std::ostream& os, const WildCase& c) { return os << c.name; }

class suit_row_wildcards : public ::testing::TestWithParam<WildCase> {};

TEST_P(suit_row_wildcards, allowance_granted_is_subtracted) {
    const WildCase& c = GetParam();
    EXPECT_EQ(run_row_check(c.check, row_of(c.ranks), c.wild), c.expected);
}

INSTANTIATE_TEST_SUITE_P(cases, suit_row_wildcards, ::testing::Values(
    // A lone tile needs two wildcards to become a set; the rest are kept.
    WildCase{"sets_lone_tile", &CMJRule::CheckNoDoubleOrderGroup, "5", 3, {1, 1, 0}},
    // Three more at a time: 1 and 9 fail with one wildcard, then take four.
    WildCase{"sets_two_lone_tiles", &CMJRule::CheckNoDoubleOrderGroup, "19", 4, {1, 0, 0}},
    WildCase{"sets_two_lone_tiles_spare", &CMJRule::CheckNoDoubleOrderGroup, "19", 5, {1, 1, 0}},
    WildCase{"sets_two_lone_tiles_short", &CMJRule::CheckNoDoubleOrderGroup, "19", 3, {0, 3, 0}},
    // Complete rows use nothing.
    WildCase{"sets_complete", &CMJRule::CheckNoDoubleOrderGroup, "123", 3, {1, 3, 0}},
    // The least allowance wins: one wildcard makes 5 the pair before two
    // make it a pung.
    WildCase{"pair_lone_tile", &CMJRule::CheckOneDoubleOrderGroup, "5", 2, {1, 1, 1}},
    // 55 is the pair, 1 _ 3 a chow with the wildcard for the 2.
    WildCase{"pair_gap_chow", &CMJRule::CheckOneDoubleOrderGroup, "5513", 1, {1, 0, 1}},
    // With two wildcards 1 _ 3 and 5 _ 7 become chows and no pair is taken;
    // with one, no pair leaves a split.
    WildCase{"sets_by_two_gaps", &CMJRule::CheckOneDoubleOrderGroup, "1357", 2, {1, 0, 0}},
    WildCase{"gaps_refused", &CMJRule::CheckOneDoubleOrderGroup, "1357", 1, {0, 1, 0}},
    // Honours: two singles make a pair and a pung for 1 + 2 wildcards.
    WildCase{"honours_two_singles", &CMJRule::CheckDoubleNoOrderGroup, "12", 3, {1, 0, 1}},
    WildCase{"honours_two_singles_short", &CMJRule::CheckDoubleNoOrderGroup, "12", 2, {0, 2, 0}},
    // The cheaper way is taken: a single plus one wildcard is the pair.
    WildCase{"honours_single_takes_the_pair", &CMJRule::CheckDoubleNoOrderGroup, "1", 2, {1, 1, 1}},
    // Two pairs: one becomes a pung, the other is the pair.
    WildCase{"honours_two_pairs", &CMJRule::CheckDoubleNoOrderGroup, "1122", 1, {1, 0, 1}},
    // A pair and a single: 2 with the pair taken, 3 without.
    WildCase{"honours_pair_and_single", &CMJRule::CheckDoubleNoOrderGroup, "113", 2, {1, 0, 1}},
    // A pung is never broken up for the pair: it would cost two wildcards.
    WildCase{"honours_pung_keeps_no_pair", &CMJRule::CheckDoubleNoOrderGroup, "111", 2, {1, 2, 0}},
    // A negative count refuses at once.
    WildCase{"honours_negative", &CMJRule::CheckDoubleNoOrderGroup, "", -1, {0, -1, 0}},
    WildCase{"sets_negative", &CMJRule::CheckNoDoubleOrderGroup, "", -1, {0, -1, 0}},
    WildCase{"pair_negative", &CMJRule::CheckOneDoubleOrderGroup, "", -1, {0, -1, 0}}),
    [](const ::testing::TestParamInfo<WildCase>& info) { return std::string(info.param.name); });

TEST(suit_row_checks, no_double_leaves_the_pair_flag_alone) {
    CMJRule rule;
    CharRow row = row_of("123");
    int wild = 0;
    int flag = 7;
    EXPECT_EQ(rule.CheckNoDoubleOrderGroup(row.data(), kColumns, &wild, &flag), 1);
    EXPECT_EQ(flag, 7);
    // A row that needs the pair is refused once the pair has been found.
    row = row_of("55");
    EXPECT_EQ(rule.CheckNoDoubleOrderGroup(row.data(), kColumns, &wild, &flag), 0);
    EXPECT_EQ(flag, 7);
}

TEST(suit_splitters, pair_branch_tries_the_pung_before_two_chows) {
    // 1 1 2 2 3 3 with one wildcard: the pung of 1s with the wildcard leaves
    // 2 2 3 3, which fails; two chows 123 123 succeed.
    EXPECT_EQ(run_three(row_of("112233"), 1), 1);
    // 1 1 2 3 with one wildcard: 111 is made, then 2 3 needs a second one.
    EXPECT_EQ(run_three(row_of("1123"), 1), 0);
    EXPECT_EQ(run_three(row_of("1123"), 2), 1);
    // The wildcard completes a chow when the pung branch fails: 2 2 3 4 with
    // two: 222 then 3 4 + wildcard.
    EXPECT_EQ(run_three(row_of("2234"), 2), 1);
    EXPECT_EQ(run_three(row_of("2234"), 1), 0);
}

TEST(suit_splitters, first_column_bounds) {
    const CharRow row = row_of("55123");
    EXPECT_EQ(run_three(row, 0, -1), 0);
    EXPECT_EQ(run_double_three(row, 0, -1), 0);
    // From column 4 on only 5 5 is walked: the pair splits the rest from 0.
    EXPECT_EQ(run_double_three(row, 0, 4), 1);
    EXPECT_EQ(run_double_three(row, 0, 5), 0);
    // Nothing left to walk: vacuously split, and no pair found.
    EXPECT_EQ(run_three(row, 0, 9), 1);
    EXPECT_EQ(run_double_three(row, 0, 9), 0);
}

TEST(suit_splitters, three_card_group_consumes_its_array) {
    CMJRule rule;
    IntRow counts = widen(row_of("123555"));
    EXPECT_EQ(rule.CheckThreeCardGroup(counts.data(), 0, 0), 1);
    EXPECT_EQ(counts, IntRow{}) << "every set is taken out";
}

// Counts a row can never hold with four copies of a tile: each function
// answers something and reads or writes nothing outside the row.
TEST(suit_row_checks, impossible_counts_do_not_fault) {
    const std::vector<CharRow> rows = {
        {5, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 2, 127, 0, 0, 0},
        {-1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {-128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128},
        {127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9},
    };
    for (const CharRow& row : rows) {
        for (RowCheck check : {&CMJRule::CheckDoubleNoOrderGroup, &CMJRule::CheckNoDoubleOrderGroup,
                               &CMJRule::CheckOneDoubleOrderGroup}) {
            for (int wild : {0, 1, 4}) {
                RowResult r = run_row_check(check, row, wild);
                EXPECT_TRUE(r.result == 0 || r.result == 1);
                EXPECT_LE(r.wild, wild);
                EXPECT_GE(r.wild, 0);
            }
        }
        for (int allowance : {0, 2}) {
            EXPECT_GE(run_three(row, allowance), 0);
            EXPECT_GE(run_double_three(row, allowance), 0);
        }
    }
}

// ---- Exhaustive check against a declarative oracle ----------------------------
//
// The oracle builds, rather than searches: a row of counts splits into sets
// when it is a sum of pungs and chows, and into one pair and sets when it is
// such a sum plus a pair. Every sum with at most four tiles per column is
// generated once, over the nine columns of a numbered suit, by adding one
// set at a time to rows already known to be sums.

constexpr int kSuitColumns = 9;
constexpr int kRowCodes = 1953125;  // 5^9: every row of counts 0..4

struct Oracle {
    std::vector<bool> sets;      // a sum of pungs and chows (empty included)
    std::vector<bool> pair_sets; // exactly one pair plus such a sum

    Oracle() : sets(kRowCodes, false), pair_sets(kRowCodes, false) {
        int power[kSuitColumns + 1] = {1};
        for (int i = 1; i <= kSuitColumns; ++i) power[i] = power[i - 1] * 5;
        sets[0] = true;
        // Adding a set raises the code, so a rising walk sees every row
        // before anything built from it.
        for (int code = 0; code < kRowCodes; ++code) {
            if (!sets[code]) continue;
            int count[kSuitColumns];
            decode(code, count);
            for (int i = 0; i < kSuitColumns; ++i) {
                if (count[i] + 3 <= 4) sets[code + 3 * power[i]] = true;
                if (count[i] + 2 <= 4) pair_sets[code + 2 * power[i]] = true;
                if (i + 2 < kSuitColumns && count[i] < 4 && count[i + 1] < 4 && count[i + 2] < 4)
                    sets[code + power[i] + power[i + 1] + power[i + 2]] = true;
            }
        }
    }

    static void decode(int code, int* count) {
        for (int i = 0; i < kSuitColumns; ++i, code /= 5) count[i] = code % 5;
    }
};

const Oracle& oracle() {
    static const Oracle o;
    return o;
}

// Split by the count of the first column so the 5^9 rows run as five tests.
class suit_oracle : public ::testing::TestWithParam<int> {};

TEST_P(suit_oracle, suit_rows_without_wildcards_match_the_oracle) {
    const Oracle& o = oracle();
    CMJRule rule;
    int mismatches = 0;
    for (int code = GetParam(); code < kRowCodes; code += 5) {
        int count[kSuitColumns];
        Oracle::decode(code, count);
        CharRow row{};
        IntRow ints{};
        for (int i = 0; i < kSuitColumns; ++i) {
            row[i] = static_cast<char>(count[i]);
            ints[i] = count[i];
        }
        const bool sets = o.sets[code];
        const bool pair = o.pair_sets[code];

        IntRow work = ints;
        const int three = rule.CheckThreeCardGroup(work.data(), 0, 0);
        work = ints;
        const int double_three = rule.CheckDoubleThreeCardGroup(work.data(), 0, 0);
        int wild = 0;
        int flag = 0;
        const int no_double = rule.CheckNoDoubleOrderGroup(row.data(), kColumns, &wild, &flag);
        int one_wild = 0;
        int one_flag = 0;
        const int one_double = rule.CheckOneDoubleOrderGroup(row.data(), kColumns, &one_wild, &one_flag);

        const bool ok = three == sets && double_three == pair && no_double == sets &&
                        one_double == (sets || pair) && one_flag == (pair && !sets) && wild == 0 &&
                        one_wild == 0 && flag == 0;
        if (!ok && ++mismatches <= 5) {
            ADD_FAILURE() << "row " << count[0] << count[1] << count[2] << count[3] << count[4]
                          << count[5] << count[6] << count[7] << count[8] << ": oracle sets " << sets
                          << " pair " << pair << "; three " << three << " double_three "
                          << double_three << " no_double " << no_double << " one_double "
                          << one_double << " flag " << one_flag;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(first_column, suit_oracle, ::testing::Range(0, 5));

// Honours form no chows: a row passes as pungs only, or as one pair and
// pungs, which sets the pair flag.
TEST(suit_oracle_honours, every_honours_row_matches_the_oracle) {
    CMJRule rule;
    constexpr int kHonourColumns = 7;
    constexpr int kHonourCodes = 78125;  // 5^7
    int mismatches = 0;
    for (int code = 0; code < kHonourCodes; ++code) {
        CharRow row{};
        int pairs = 0;
        bool other = false;  // a single or four alike: no pung, no pair
        for (int i = 0, c = code; i < kHonourColumns; ++i, c /= 5) {
            row[i] = static_cast<char>(c % 5);
            if (c % 5 == 2) ++pairs;
            if (c % 5 == 1 || c % 5 == 4) other = true;
        }
        const bool sets = !other && pairs == 0;
        const bool pair = !other && pairs == 1;
        int wild = 0;
        int flag = 0;
        const int result = rule.CheckDoubleNoOrderGroup(row.data(), kColumns, &wild, &flag);
        if ((result != (sets || pair) || flag != pair || wild != 0) && ++mismatches <= 5)
            ADD_FAILURE() << "honours row code " << code << ": result " << result << " flag " << flag;
    }
    EXPECT_EQ(mismatches, 0);
}

// ---- Whole hands ---------------------------------------------------------------

struct HandCase {
    const char* name;
    const char* concealed;
    const char* newcard;  // notation or a raw byte
    HU_TYPE expected;
};

std::ostream& operator<<(std::ostream& os, const HandCase& c) { return os << c.name; }

class suit_table_hand : public ::testing::TestWithParam<HandCase> {};

TEST_P(suit_table_hand, check_card_group) {
    const HandCase& c = GetParam();
    CMJRule rule;
    _UserTilpetData u = th::record(c.concealed);
    const _UserTilpetData before = u;
    EXPECT_EQ(rule.CheckCardGroup(&u, tile(c.newcard)), c.expected);
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0) << "the record was changed";
}

INSTANTIATE_TEST_SUITE_P(hands, suit_table_hand, ::testing::Values(
    HandCase{"four_sets_and_pair", "123m456m789m123p5p", "5p", HU_TYPE_NORMAL},
    HandCase{"eleven_tiles_no_new_tile", "123m456p789s11z", "0xAA", HU_TYPE_NORMAL},
    HandCase{"single_paired", "1m", "1m", HU_TYPE_NORMAL},
    HandCase{"nothing", "", "0xAA", HU_TYPE_NULL},
    HandCase{"sets_only", "123m456p789s111z", "0xAA", HU_TYPE_NULL},
    HandCase{"two_pairs", "11m22p", "0xAA", HU_TYPE_NULL},
    HandCase{"pair_and_leftover", "11m5p", "0xAA", HU_TYPE_NULL},
    HandCase{"pair_in_the_lowest_suit", "11m123p456s789s", "0xAA", HU_TYPE_NORMAL},
    HandCase{"sets_and_lone_honour", "123m456p789s", "0x63", HU_TYPE_NULL},
    HandCase{"honour_pair_and_pung", "777z11z", "0xAA", HU_TYPE_NORMAL},
    HandCase{"honours_form_no_chow", "123z11m", "0xAA", HU_TYPE_NULL},
    HandCase{"honour_four_alike", "1111z123m11p", "0xAA", HU_TYPE_NULL},
    HandCase{"honour_four_alike_by_new_tile", "111z123m11p", "1z", HU_TYPE_NULL},
    HandCase{"suit_four_alike_starts_a_chow", "111123m5p", "5p", HU_TYPE_NORMAL},
    HandCase{"chow_at_the_top", "678m55p", "0xAA", HU_TYPE_NORMAL},
    HandCase{"no_chow_wraps", "189m55p", "0xAA", HU_TYPE_NULL},
    HandCase{"seven_pairs", "1133557799m113p", "3p", HU_TYPE_NULL},
    HandCase{"two_honour_fours_and_two_chows", "1111z2222z123m45m", "6m", HU_TYPE_NULL},
    // Tiles the table has no cell for refuse the hand.
    HandCase{"flower_concealed", "11m123p1f", "0xAA", HU_TYPE_NULL},
    HandCase{"flower_new_tile", "11m123p", "1f", HU_TYPE_NULL},
    HandCase{"empty_marker_new_tile", "11m123p", "0x05", HU_TYPE_NULL},
    // Counted without the bound, value 12 of colour 0 would be the 1 of colour 1.
    HandCase{"value_beyond_the_columns", "11m23p", "0xC0", HU_TYPE_NULL},
    HandCase{"value_beyond_the_columns_honours", "11m123p", "0xF3", HU_TYPE_NULL},
    // Values in the spare columns are no tiles: a "10" of a suit finishes
    // no chow.
    HandCase{"suit_value_nine_finishes_no_chow", "89m55p", "0x90", HU_TYPE_NULL},
    // A fifth copy of a tile does not exist: 123 333 345 is not a hand.
    HandCase{"fifth_copy", "12333345m11p678s", "3m", HU_TYPE_NULL},
    HandCase{"fifth_copy_honour", "1111z11m", "1z", HU_TYPE_NULL},
    // 5, 4 and 4 copies of three neighbouring values, added up as base-5
    // digits, carry three times and read as one tile of the next value:
    // with one more of it, as a lone pair. No such hand is complete.
    HandCase{"fifth_drawn_carries_three_times", "1111222233334m", "1m", HU_TYPE_NULL},
    HandCase{"fifth_held_carries_three_times", "1111122223333m", "4m", HU_TYPE_NULL},
    HandCase{"fifth_drawn_third_suit", "2222333344445s", "2s", HU_TYPE_NULL},
    HandCase{"fifth_drawn_honours", "1111z2222z3333z4z", "1z", HU_TYPE_NULL},
    // Three honour fours and an honour pair: complete to the standard-hand
    // search, which takes four alike as a set, never to the table.
    HandCase{"three_honour_fours_and_an_honour_pair", "111122223333z4z", "4z", HU_TYPE_NULL}),
    [](const ::testing::TestParamInfo<HandCase>& info) { return std::string(info.param.name); });

TEST(suit_table_record, stored_values_beyond_the_columns_refuse) {
    // Counted without the bound, colour 1 value 12 would land on the 1 of
    // colour 2 and make 123p 11s.
    CMJRule rule;
    _UserTilpetData u = th::record("123p1s");
    u.HandCard[3] = th::byte_tile(0xC1);
    EXPECT_EQ(rule.CheckCardGroup(&u, tile("1s")), HU_TYPE_NULL);
    u.HandCard[3] = tile("1s");
    EXPECT_EQ(rule.CheckCardGroup(&u, tile("1s")), HU_TYPE_NORMAL);
}

TEST(suit_table_record, an_eighth_honour_forms_no_pung) {
    CMJRule rule;
    _UserTilpetData u = th::record("55p");
    u.HandCard[2] = th::byte_tile(0x73);
    u.HandCard[3] = th::byte_tile(0x73);
    u.HandCardNums = 4;
    EXPECT_EQ(rule.CheckCardGroup(&u, th::byte_tile(0x73)), HU_TYPE_NULL);
    u.HandCard[2] = tile("7z");
    u.HandCard[3] = tile("7z");
    EXPECT_EQ(rule.CheckCardGroup(&u, tile("7z")), HU_TYPE_NORMAL);
}

TEST(suit_table_record, malformed_counts) {
    CMJRule rule;
    // Thirteen tiles that the new tile completes, but a count above 13.
    _UserTilpetData u = th::record("123m456m789m123p5p");
    ASSERT_EQ(rule.CheckCardGroup(&u, tile("5p")), HU_TYPE_NORMAL);
    u.HandCardNums = 14;
    EXPECT_EQ(rule.CheckCardGroup(&u, tile("5p")), HU_TYPE_NULL);
    // A negative count is an empty hand: one tile alone is no hand.
    u.HandCardNums = -1;
    EXPECT_EQ(rule.CheckCardGroup(&u, tile("5p")), HU_TYPE_NULL);
    EXPECT_EQ(rule.CheckCardGroup(&u, tile("0xAA")), HU_TYPE_NULL);
}

TEST(suit_table_record, melds_play_no_part) {
    CMJRule rule;
    _UserTilpetData u = th::record("123m5p");
    th::add_meld(u, 0, SHOW_TYPE_PENG, tile("9s"));
    th::add_meld(u, 1, SHOW_TYPE_CHI, tile("1z"));  // nonsense meld: never read
    EXPECT_EQ(rule.CheckCardGroup(&u, tile("5p")), HU_TYPE_NORMAL);
}

}  // namespace
