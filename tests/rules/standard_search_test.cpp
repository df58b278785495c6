// The standard-hand search: complete hands, the pair reported, and the two
// helpers that split one suit.
#include "cmjrule.h"
#include "hands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using th::byte_tile;
using th::tile;
using th::tiles;

namespace {

// The pair out-parameter the record form is given: its value must survive
// whenever no pair is reported.
const Tilpet kCallerPair = byte_tile(0x63);

// The pair tile expected back: the reported pair, or TILE_COLOR_EMPTY with
// `value` kept from the caller (record form) or 9 (array form).
unsigned expected_pair(const char* pair, unsigned none_value) {
    if (*pair) return th::byte_of(tile(pair));
    return none_value << 4 | TILE_COLOR_EMPTY;
}

struct HandCase {
    const char* hand;
    std::vector<unsigned> raw;  // extra tiles given as bytes
    HU_TYPE hu;
    const char* pair;  // "" when no pair is reported
};

std::ostream& operator<<(std::ostream& os, const HandCase& c) { return os << c.hand; }

class normal_hu : public ::testing::TestWithParam<HandCase> {};

// Every form judges the same tiles: the array form; the record form with
// the last tile as the new tile; the record form with no new tile, the
// tiles stored sorted.
TEST_P(normal_hu, both_forms_agree_and_report_the_pair) {
    const HandCase& c = GetParam();
    std::vector<Tilpet> all = tiles(c.hand);
    for (unsigned b : c.raw) all.push_back(byte_tile(b));
    const int n = static_cast<int>(all.size());
    CMJRule rule;

    std::vector<Tilpet> arr = all;
    Tilpet jiang = kCallerPair;
    EXPECT_EQ(rule.IsNormalHu(arr.data(), n, jiang), c.hu) << "array form";
    EXPECT_EQ(th::byte_of(jiang), expected_pair(c.pair, 9)) << "array form";
    EXPECT_EQ(th::to_string(arr), th::to_string(all)) << "the array is not changed";

    if (n >= 1 && n <= 14) {
        _UserTilpetData u = th::record("");
        for (int i = 0; i + 1 < n; ++i) u.HandCard[i] = all[i];
        u.HandCardNums = n - 1;
        const _UserTilpetData before = u;
        jiang = kCallerPair;
        EXPECT_EQ(rule.IsNormalHu(&u, all[n - 1], jiang), c.hu) << "record form";
        EXPECT_EQ(th::byte_of(jiang), expected_pair(c.pair, kCallerPair.value)) << "record form";
        EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0) << "the record is not changed";
    }

    // A TILE_COLOR_EMPTY new tile in the array would be judged as a marker,
    // so only hands free of it go through the no-new-tile path.
    const bool has_empty = std::any_of(all.begin(), all.end(), [](Tilpet t) { return t.color == TILE_COLOR_EMPTY; });
    if (n <= 13 && !has_empty) {
        _UserTilpetData u = th::record("");
        for (int i = 0; i < n; ++i) u.HandCard[i] = all[i];
        u.HandCardNums = n;
        rule.SortingTilpets(&u);
        jiang = kCallerPair;
        EXPECT_EQ(rule.IsNormalHu(&u, byte_tile(TILE_COLOR_EMPTY), jiang), c.hu) << "no new tile";
        EXPECT_EQ(th::byte_of(jiang), expected_pair(c.pair, kCallerPair.value)) << "no new tile";
    }
}

INSTANTIATE_TEST_SUITE_P(complete, normal_hu, ::testing::Values(
    HandCase{"123456789m111p44z", {}, HU_TYPE_NORMAL, "4z"},
    HandCase{"123456789m111p55s", {}, HU_TYPE_NORMAL, "5s"},
    HandCase{"123456789m111p11s", {}, HU_TYPE_NORMAL, ""},
    HandCase{"123456789m111p88s", {}, HU_TYPE_NORMAL, "8s"},
    HandCase{"123456789m111p99s", {}, HU_TYPE_NORMAL, ""},
    HandCase{"123m44z456p789s111z", {}, HU_TYPE_NORMAL, "4z"},
    HandCase{"11m", {}, HU_TYPE_NORMAL, ""},
    HandCase{"22p", {}, HU_TYPE_NORMAL, "2p"},
    HandCase{"77z", {}, HU_TYPE_NORMAL, "7z"},
    // Four alike of a numbered tile: a pung and the start of a chow.
    HandCase{"111123m55p", {}, HU_TYPE_NORMAL, "5p"},
    // The lowest workable pair is the one reported.
    HandCase{"11122233344455m", {}, HU_TYPE_NORMAL, "2m"},
    HandCase{"22334455667788s", {}, HU_TYPE_NORMAL, "2s"},
    // A run of sets never takes the pair, whatever it holds twice.
    HandCase{"111222333m55z", {}, HU_TYPE_NORMAL, "5z"},
    // Four alike of an honour pass as a set.
    HandCase{"11112222z123456m", {}, HU_TYPE_NORMAL, ""},
    HandCase{"111122223333z44z", {}, HU_TYPE_NORMAL, "4z"},
    HandCase{"111122223333z55m", {}, HU_TYPE_NORMAL, "5m"}));

INSTANTIATE_TEST_SUITE_P(incomplete, normal_hu, ::testing::Values(
    HandCase{"", {}, HU_TYPE_NULL, ""},
    HandCase{"1z", {}, HU_TYPE_NULL, ""},
    HandCase{"123456789m111p4z", {}, HU_TYPE_NULL, ""},
    HandCase{"123456789m111p", {}, HU_TYPE_NULL, ""},
    HandCase{"12345678999m1p55s", {}, HU_TYPE_NULL, ""},
    HandCase{"12m", {}, HU_TYPE_NULL, ""},
    HandCase{"11223344z123456m", {}, HU_TYPE_NULL, ""},
    HandCase{"1z123456789m1122p", {}, HU_TYPE_NULL, ""},
    HandCase{"11m223333z", {}, HU_TYPE_NULL, ""},
    HandCase{"11m3333z55p", {}, HU_TYPE_NULL, ""},
    HandCase{"1111z123m", {}, HU_TYPE_NULL, ""},
    HandCase{"123z123m456m11p", {}, HU_TYPE_NULL, ""},
    HandCase{"89m1m123p456p789p11s", {}, HU_TYPE_NULL, ""},
    HandCase{"11112m", {}, HU_TYPE_NULL, ""},
    HandCase{"1133557799m1133p", {}, HU_TYPE_NULL, ""}));

// Tiles outside the count tables, and fifth copies, are never complete.
INSTANTIATE_TEST_SUITE_P(unjudgeable, normal_hu, ::testing::Values(
    HandCase{"123456789m111p11f", {}, HU_TYPE_NULL, ""},
    HandCase{"123456789m11p111f", {}, HU_TYPE_NULL, ""},
    HandCase{"11m", {0x04, 0x04, 0x04}, HU_TYPE_NULL, ""},
    HandCase{"123456789m111p", {0x05, 0x05}, HU_TYPE_NULL, ""},
    HandCase{"123456789m111p", {0xAA, 0xAA}, HU_TYPE_NULL, ""},
    HandCase{"123456789m111p", {0x90, 0x90}, HU_TYPE_NULL, ""},
    HandCase{"123456789m111p", {0xF2, 0xF2}, HU_TYPE_NULL, ""},
    HandCase{"123456789m111p", {0x73, 0x73}, HU_TYPE_NULL, ""},
    HandCase{"123456m11p", {0x70, 0x80, 0x90}, HU_TYPE_NULL, ""},
    HandCase{"11111m234m789p123s", {}, HU_TYPE_NULL, ""},
    HandCase{"11111z123456789m", {}, HU_TYPE_NULL, ""},
    HandCase{"123333345m11p678s", {}, HU_TYPE_NULL, ""},
    // Five, four and four copies of neighbouring values, whose counts added
    // up as digits would carry into one tile of the next value.
    HandCase{"11112222333341m", {}, HU_TYPE_NULL, ""},
    HandCase{"11111222233334m", {}, HU_TYPE_NULL, ""}));

TEST(normal_hu_record, no_new_tile_judges_the_stored_tiles_and_changes_nothing) {
    CMJRule rule;
    struct Case {
        const char* stored;
        HU_TYPE hu;
    };
    const Case cases[] = {
        {"123m456p789s11z", HU_TYPE_NORMAL},
        {"123m456p789s1z", HU_TYPE_NULL},
        {"", HU_TYPE_NULL},
    };
    for (const Case& c : cases) {
        _UserTilpetData u = th::record(c.stored);
        const _UserTilpetData before = u;
        Tilpet jiang = kCallerPair;
        EXPECT_EQ(rule.IsNormalHu(&u, byte_tile(0x95), jiang), c.hu) << c.stored;
        EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
    }
    // Any value of a TILE_COLOR_EMPTY tile means "no new tile".
    _UserTilpetData u = th::record("123m456p789s11z");
    Tilpet jiang = kCallerPair;
    EXPECT_EQ(rule.IsNormalHu(&u, byte_tile(0x05), jiang), HU_TYPE_NORMAL);
    EXPECT_EQ(th::byte_of(jiang), th::byte_of(tile("1z")));
    // TILE_COLOR_NONE is a tile like any other here, and no judgeable one.
    jiang = kCallerPair;
    _UserTilpetData ten = th::record("123m456p789s1z");
    EXPECT_EQ(rule.IsNormalHu(&ten, byte_tile(0xAA), jiang), HU_TYPE_NULL);
    EXPECT_EQ(th::byte_of(jiang), 0x65u);
}

TEST(normal_hu_record, malformed_counts) {
    CMJRule rule;
    // 13 stored tiles, and the 14th place of the record's memory (the first
    // meld tile) would complete the hand if it were read.
    for (int count : {14, 15, 200, INT_MAX}) {
        _UserTilpetData u = th::record("123456789m111p4z");
        u.ShowCard[0][0] = tile("4z");
        u.HandCardNums = count;
        const _UserTilpetData before = u;
        Tilpet jiang = kCallerPair;
        EXPECT_EQ(rule.IsNormalHu(&u, byte_tile(TILE_COLOR_EMPTY), jiang), HU_TYPE_NULL) << count;
        EXPECT_EQ(rule.IsNormalHu(&u, tile("4z"), jiang), HU_TYPE_NULL) << count;
        EXPECT_EQ(th::byte_of(jiang), 0x65u);
        EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
    }
    // A negative count is an empty hand.
    _UserTilpetData u = th::record("11m");
    u.HandCardNums = -1;
    Tilpet jiang = kCallerPair;
    EXPECT_EQ(rule.IsNormalHu(&u, tile("1m"), jiang), HU_TYPE_NULL);
    EXPECT_EQ(rule.IsNormalHu(&u, byte_tile(TILE_COLOR_EMPTY), jiang), HU_TYPE_NULL);
    EXPECT_EQ(th::byte_of(jiang), 0x65u);
}

TEST(normal_hu_array, counts_beyond_the_scratch_hand_or_below_zero) {
    CMJRule rule;
    // The first 14 tiles form a complete hand; 17 tiles are refused whole.
    std::vector<Tilpet> v = tiles("123m456m789m11p123s456s");
    Tilpet jiang = kCallerPair;
    EXPECT_EQ(rule.IsNormalHu(v.data(), 14, jiang), HU_TYPE_NORMAL);
    EXPECT_EQ(rule.IsNormalHu(v.data(), 17, jiang), HU_TYPE_NULL);
    EXPECT_EQ(th::byte_of(jiang), 0x95u);
    EXPECT_EQ(rule.IsNormalHu(v.data(), INT_MAX, jiang), HU_TYPE_NULL);
    EXPECT_EQ(rule.IsNormalHu(v.data(), -1, jiang), HU_TYPE_NULL);
    EXPECT_EQ(rule.IsNormalHu(v.data(), INT_MIN, jiang), HU_TYPE_NULL);
    EXPECT_EQ(th::byte_of(jiang), 0x95u);
    // A count short of the array judges only the tiles counted.
    EXPECT_EQ(rule.IsNormalHu(v.data(), 11, jiang), HU_TYPE_NORMAL);
    EXPECT_EQ(rule.IsNormalHu(v.data(), 12, jiang), HU_TYPE_NULL);
    std::vector<Tilpet> w = tiles("11p123s999z");
    EXPECT_EQ(rule.IsNormalHu(w.data(), 5, jiang), HU_TYPE_NORMAL);
}

// ---- IsCanLine and IsLine ------------------------------------------------

struct LineCase {
    const char* run;
    int flag_in;
    int result;
    int flag_out;
    const char* pair;  // "" when the pair tile must be left alone
};

class can_line : public ::testing::TestWithParam<LineCase> {};

TEST_P(can_line, takes_at_most_one_pair_lowest_first) {
    const LineCase& c = GetParam();
    CMJRule rule;
    std::vector<Tilpet> run = tiles(c.run);
    const std::vector<Tilpet> copy = run;
    int flag = c.flag_in;
    Tilpet jiang = byte_tile(0xEE);
    EXPECT_EQ(rule.IsCanLine(run.data(), static_cast<int>(run.size()), flag, jiang), c.result);
    EXPECT_EQ(flag, c.flag_out);
    EXPECT_EQ(th::byte_of(jiang), *c.pair ? th::byte_of(tile(c.pair)) : 0xEEu);
    EXPECT_EQ(th::to_string(run), th::to_string(copy)) << "the run is not changed";
}

INSTANTIATE_TEST_SUITE_P(cases, can_line, ::testing::Values(
    LineCase{"66778899m", 0, 1, 1, "6m"},
    LineCase{"11123m", 0, 1, 1, "1m"},
    LineCase{"11123m", 1, 0, 1, ""},
    LineCase{"234m", 0, 1, 0, ""},
    LineCase{"234m", 1, 1, 1, ""},
    LineCase{"111222333m", 0, 1, 0, ""},
    LineCase{"11122233344455m", 0, 1, 1, "2m"},
    LineCase{"55m", 0, 1, 1, "5m"},
    LineCase{"55m", 1, 0, 1, ""},
    LineCase{"56m", 0, 0, 0, ""},
    LineCase{"1111m", 0, 0, 0, ""},
    LineCase{"111123m", 1, 1, 1, ""},
    LineCase{"1199m", 0, 0, 0, ""},
    LineCase{"", 0, 1, 0, ""},
    LineCase{"111222333444555m", 0, 0, 0, ""},
    // A run of honours: the pair candidates are listed and tried just as in
    // a suit, lowest first.
    LineCase{"11123z", 0, 1, 1, "1z"},
    LineCase{"12333z", 0, 1, 1, "3z"},
    LineCase{"11223344z", 0, 1, 1, "1z"},
    LineCase{"1134z", 0, 0, 0, ""}));

TEST(line, splits_into_sets_alone) {
    struct Case {
        const char* run;
        int result;
    };
    const Case cases[] = {
        {"", 1},         {"123m", 1},       {"111m", 1},          {"112233m", 1},
        {"111123m", 1},  {"789m", 1},       {"111222333444m", 1}, {"189m", 0},
        {"12m", 0},      {"11m", 0},        {"1111m", 0},         {"11223344556677m", 0},
        {"111222333444555m", 0},  // 15 tiles, though they split
        // Pungs are any three equal tiles and chows come from the array form
        // of IsCanEat, which looks at every color: runs of honours, flowers
        // or markers split alike. A chow never runs past value 8, and a pung
        // of a value beyond the suit is still three equal tiles.
        {"123z", 1},
        {"567777z", 1},
        {"123888f", 1},
        {"0x05 0x15 0x25", 1},
        {"0xAA 0xAA 0xAA", 1},
        {"0x90 0x90 0x90", 1},
        {"123m 0xF0 0xF0 0xF0", 1},
        {"89m 0x90", 0},
        {"789z", 1},  // values 6 7 8 of color 3
        {"124z", 0},
    };
    CMJRule rule;
    for (const Case& c : cases) {
        std::vector<Tilpet> run = tiles(c.run);
        const std::vector<Tilpet> copy = run;
        EXPECT_EQ(rule.IsLine(run.data(), static_cast<int>(run.size())), c.result) << c.run;
        EXPECT_EQ(th::to_string(run), th::to_string(copy)) << "the run is not changed";
    }
    std::vector<Tilpet> run = tiles("123m");
    EXPECT_EQ(rule.IsLine(run.data(), -1), 1);
    EXPECT_EQ(rule.IsLine(run.data(), 2), 0);
}

// On a run in sort order the pungs-first pass alone decides; the second
// pass shows only on a run out of order, where each pass looks at the first
// tile left and never backtracks.
TEST(line, the_chows_first_pass_is_the_fallback) {
    CMJRule rule;
    struct Case {
        const char* run;
        int result;
    };
    // 1 2 3 1 1 1: pungs first takes 111 and strands 2 3 1; chows first
    // takes 123 and then 111.
    const Case cases[] = {{"123111m", 1}, {"132111m", 1}, {"321m", 0}, {"231m", 0}};
    for (const Case& c : cases) {
        std::vector<Tilpet> run = tiles(c.run);
        EXPECT_EQ(rule.IsLine(run.data(), static_cast<int>(run.size())), c.result) << c.run;
    }
}

// ---- Exhaustive and randomised checks against a plain decomposition ------

// Can the counts of one suit (values 0-8) be split into pungs and chows?
bool splits_into_sets(std::array<int, 9> c) {
    int i = 0;
    while (i < 9 && c[i] == 0) ++i;
    if (i == 9) return true;
    if (c[i] >= 3) {
        c[i] -= 3;
        if (splits_into_sets(c)) return true;
        c[i] += 3;
    }
    if (i <= 6 && c[i + 1] > 0 && c[i + 2] > 0) {
        --c[i];
        --c[i + 1];
        --c[i + 2];
        return splits_into_sets(c);
    }
    return false;
}

// The lowest value whose pair leaves sets, or -1.
int lowest_pair(std::array<int, 9> c) {
    for (int v = 0; v < 9; ++v) {
        if (c[v] < 2) continue;
        c[v] -= 2;
        if (splits_into_sets(c)) return v;
        c[v] += 2;
    }
    return -1;
}

std::vector<Tilpet> run_of(const std::array<int, 9>& c, int color) {
    std::vector<Tilpet> run;
    for (int v = 0; v < 9; ++v)
        for (int k = 0; k < c[v]; ++k) run.push_back(th::tile(color, v));
    return run;
}

// Every run of one suit with at most four copies of a value and at most 14
// tiles: both helpers agree with the decomposition, and IsCanLine reports
// the lowest workable pair.
TEST(line_exhaustive, every_suit_run_up_to_fourteen_tiles) {
    CMJRule rule;
    std::array<int, 9> c{};
    long runs = 0;
    long split = 0;
    long paired = 0;
    for (;;) {
        int total = 0;
        for (int x : c) total += x;
        if (total <= 14) {
            ++runs;
            std::vector<Tilpet> run = run_of(c, 2);
            const int n = static_cast<int>(run.size());
            const bool sets = splits_into_sets(c);
            const int pair = sets ? -1 : lowest_pair(c);
            split += sets;
            paired += pair >= 0;

            ASSERT_EQ(rule.IsLine(run.data(), n), sets ? 1 : 0) << th::to_string(run);

            int flag = 0;
            Tilpet jiang = byte_tile(0xEE);
            ASSERT_EQ(rule.IsCanLine(run.data(), n, flag, jiang), sets || pair >= 0 ? 1 : 0) << th::to_string(run);
            ASSERT_EQ(flag, pair >= 0 ? 1 : 0) << th::to_string(run);
            ASSERT_EQ(th::byte_of(jiang), pair >= 0 ? th::byte_of(th::tile(2, pair)) : 0xEEu) << th::to_string(run);

            flag = 1;
            ASSERT_EQ(rule.IsCanLine(run.data(), n, flag, jiang), sets ? 1 : 0) << th::to_string(run);
        }
        int v = 0;
        while (v < 9 && c[v] == 4) c[v++] = 0;
        if (v == 9) break;
        ++c[v];
    }
    EXPECT_EQ(runs, 405350);
    EXPECT_GT(split, 0);
    EXPECT_GT(paired, 0);
}

// The whole-hand answer by counts: honours by count (a pair, pungs, four
// alike as a set), each numbered suit split, one pair in all.
struct Oracle {
    HU_TYPE hu;
    Tilpet pair;
    bool has_pair;
};

Oracle judge_by_counts(const std::vector<Tilpet>& hand) {
    Oracle no{HU_TYPE_NULL, Tilpet{}, false};
    const int n = static_cast<int>(hand.size());
    if (n < 2 || (n - 2) % 3 != 0) return no;
    std::array<std::array<int, 9>, 4> c{};
    for (Tilpet t : hand) ++c[t.color][t.value];
    Oracle yes{HU_TYPE_NORMAL, Tilpet{}, false};
    for (int v = 0; v < 7; ++v) {
        int k = c[3][v];
        if (k == 1) return no;
        if (k == 2) {
            if (yes.has_pair) return no;
            yes.has_pair = true;
            yes.pair = th::tile(3, v);
        }
    }
    for (int color = 0; color < 3; ++color) {
        if (splits_into_sets(c[color])) continue;
        int v = yes.has_pair ? -1 : lowest_pair(c[color]);
        if (v < 0) return no;
        yes.has_pair = true;
        yes.pair = th::tile(color, v);
    }
    return yes;
}

// Seeded random hands from a real wall, most of them built complete and some
// of those with one tile swapped: the search agrees with the counts.
TEST(normal_hu_random, agrees_with_the_count_decomposition) {
    std::mt19937 gen(20240607);
    CMJRule rule;
    int complete = 0;
    for (int round = 0; round < 20000; ++round) {
        std::array<std::array<int, 9>, 4> left{};
        for (int color = 0; color < 4; ++color)
            for (int v = 0; v < (color == 3 ? 7 : 9); ++v) left[color][v] = 4;
        auto take = [&](int color, int value) {
            if (value < 0 || value > (color == 3 ? 6 : 8) || left[color][value] == 0) return false;
            --left[color][value];
            return true;
        };
        std::vector<Tilpet> hand;
        const int sets = static_cast<int>(gen() % 5);
        for (int s = 0; s < sets; ++s) {
            int color = static_cast<int>(gen() % 4);
            int v = static_cast<int>(gen() % (color == 3 ? 7 : 9));
            int shape = static_cast<int>(gen() % 4);  // 0 chow, 1 pung, 2 four alike, 3 pung
            if (shape == 0 && color < 3 && v <= 6 && left[color][v] && left[color][v + 1] && left[color][v + 2]) {
                for (int d = 0; d < 3; ++d) {
                    take(color, v + d);
                    hand.push_back(th::tile(color, v + d));
                }
            } else {
                int copies = shape == 2 && color == 3 ? 4 : 3;
                for (int d = 0; d < copies && take(color, v); ++d) hand.push_back(th::tile(color, v));
            }
        }
        int pc = static_cast<int>(gen() % 4);
        int pv = static_cast<int>(gen() % (pc == 3 ? 7 : 9));
        for (int d = 0; d < 2 && take(pc, pv); ++d) hand.push_back(th::tile(pc, pv));
        while (hand.size() > 14) hand.pop_back();
        if (!hand.empty() && gen() % 3 == 0) {
            int color = static_cast<int>(gen() % 4);
            int v = static_cast<int>(gen() % (color == 3 ? 7 : 9));
            if (take(color, v)) hand[gen() % hand.size()] = th::tile(color, v);
        }
        std::shuffle(hand.begin(), hand.end(), gen);

        const Oracle want = judge_by_counts(hand);
        Tilpet jiang = kCallerPair;
        const int n = static_cast<int>(hand.size());
        ASSERT_EQ(rule.IsNormalHu(hand.data(), n, jiang), want.hu) << th::to_string(hand);
        const bool reported = want.hu == HU_TYPE_NORMAL && want.has_pair &&
                              (want.pair.color == 3 || want.pair.value == 1 || want.pair.value == 4 ||
                               want.pair.value == 7);
        ASSERT_EQ(th::byte_of(jiang), reported ? th::byte_of(want.pair) : 0x95u) << th::to_string(hand);
        complete += want.hu == HU_TYPE_NORMAL;
    }
    EXPECT_GT(complete, 2000);
    EXPECT_LT(complete, 20000);
}

}  // namespace
