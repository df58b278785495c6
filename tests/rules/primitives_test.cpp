// Sorting, counting, the scratch hand and removal.
#include "cmjrule.h"
#include "hands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using th::byte_tile;
using th::tile;
using th::tiles;

namespace {

// Reads the tiles back as plain byte values, so an expected order can be written as hex literals
// that show both nibbles.
std::vector<unsigned> bytes(const Tilpet* t, int n) {
    std::vector<unsigned> v;
    for (int i = 0; i < n; ++i) v.push_back(th::byte_of(t[i]));
    return v;
}

// Builds tiles straight from bytes, which also allows markers such as 0xAA. The low nibble is the
// color and the high nibble the value.
std::vector<Tilpet> from_bytes(std::initializer_list<unsigned> b) {
    std::vector<Tilpet> v;
    for (unsigned x : b) v.push_back(byte_tile(x));
    return v;
}

}  // namespace

TEST(tile_record, nibbles_and_equality) {
    Tilpet t = byte_tile(0x21);
    EXPECT_EQ(t.color, 1);
    EXPECT_EQ(t.value, 2);
    // Changing the value alone rewrites only the high nibble: color 1 stays, so 0x21 becomes 0x81.
    t.value = 8;
    EXPECT_EQ(th::byte_of(t), 0x81u);
    EXPECT_TRUE(byte_tile(0x21) == byte_tile(0x21));
    EXPECT_TRUE(byte_tile(0x21) != byte_tile(0x12));
    EXPECT_FALSE(byte_tile(0x21) == byte_tile(0x12));
    Tilpet a = byte_tile(0x00);
    a = byte_tile(0x63);
    EXPECT_EQ(th::byte_of(a), 0x63u);
}

TEST(sorting, orders_by_color_then_value_not_by_byte) {
    CMJRule rule;
    // Plain byte order would put 0x02 first and 0x41 last. By color, 0x41 (color 1) leads, then
    // the color 2 tiles 0x02 and 0x12, then 0x03 and 0x13.
    auto v = from_bytes({0x13, 0x02, 0x41, 0x03, 0x12});
    rule.SortingTilpets(v.data(), 5);
    EXPECT_EQ(bytes(v.data(), 5), (std::vector<unsigned>{0x41, 0x02, 0x12, 0x03, 0x13}));
}

TEST(sorting, markers_sort_after_every_real_tile) {
    CMJRule rule;
    // 0x05 has value 0 but color 5, so it still lands behind 0x74, whose color is 4. The value
    // decides only between equal colors.
    auto v = from_bytes({0xAA, 0x05, 0x74, 0x00, 0x63});
    rule.SortingTilpets(v.data(), 5);
    EXPECT_EQ(bytes(v.data(), 5), (std::vector<unsigned>{0x00, 0x63, 0x74, 0x05, 0xAA}));
}

TEST(sorting, short_and_negative_counts_change_nothing) {
    CMJRule rule;
    auto v = from_bytes({0x13, 0x02});
    rule.SortingTilpets(v.data(), 1);
    rule.SortingTilpets(v.data(), 0);
    rule.SortingTilpets(v.data(), -3);
    EXPECT_EQ(bytes(v.data(), 2), (std::vector<unsigned>{0x13, 0x02}));
    _UserTilpetData u = th::record("93m");
    // The two tiles stay stored while the count says none. The record form goes by the count, so
    // 9m stays ahead of 3m.
    u.HandCardNums = 0;
    rule.SortingTilpets(&u);
    EXPECT_EQ(th::to_string(u.HandCard, 2), "9m3m");
}

TEST(sorting, record_form_sorts_only_the_concealed_tiles) {
    CMJRule rule;
    _UserTilpetData u = th::record("9m1z5p1m");
    // The meld goes into ShowCard, outside the concealed tiles, so neither the count of 4 nor the
    // meld may change when the hand is sorted.
    th::add_meld(u, 0, SHOW_TYPE_PENG, tile("7s"));
    rule.SortingTilpets(&u);
    EXPECT_EQ(th::to_string(u.HandCard, 4), "1m9m5p1z");
    EXPECT_EQ(u.HandCardNums, 4);
    EXPECT_EQ(th::to_string(u.ShowCard[0], 3), "7s7s7s");
}

TEST(counting, same_card_nums_and_is_in_array) {
    CMJRule rule;
    _UserTilpetData u = th::record("1112m");
    EXPECT_EQ(rule.SameCardNums(&u, tile("1m")), 3);
    EXPECT_EQ(rule.SameCardNums(&u, tile("1p")), 0);
    _UserTilpetData empty = th::record("");
    EXPECT_EQ(rule.SameCardNums(&empty, tile("1m")), 0);
    auto v = tiles("1112m");
    EXPECT_EQ(rule.SameCardNums(v.data(), 4, tile("1m")), 3);
    // The count bounds the search: the first two places hold only two of the three 1m. Likewise, a
    // count of 3 below stops just before the 2m.
    EXPECT_EQ(rule.SameCardNums(v.data(), 2, tile("1m")), 2);
    EXPECT_EQ(rule.SameCardNums(v.data(), -1, tile("1m")), 0);
    EXPECT_EQ(rule.IsInArray(v.data(), 4, tile("2m")), 1);
    EXPECT_EQ(rule.IsInArray(v.data(), 3, tile("2m")), 0);
    EXPECT_EQ(rule.IsInArray(v.data(), 0, tile("1m")), 0);
    EXPECT_EQ(rule.IsInArray(v.data(), -5, tile("1m")), 0);
}

// The counting and removal primitives compare bytes: a marker byte is
// counted, found and taken out like a real tile.
TEST(counting, markers_are_tiles_like_any_other) {
    CMJRule rule;
    std::vector<Tilpet> v = from_bytes({0x05, 0xAA, 0x05, 0x15, 0x25});
    const int n = static_cast<int>(v.size());
    EXPECT_EQ(rule.SameCardNums(v.data(), n, byte_tile(0x05)), 2);
    EXPECT_EQ(rule.IsInArray(v.data(), n, byte_tile(0xAA)), 1);
    // 0xBA shares its color with the stored 0xAA but not its value; a match needs both nibbles.
    EXPECT_EQ(rule.IsInArray(v.data(), n, byte_tile(0xBA)), 0);
    int count = n;
    Tilpet list[2] = {byte_tile(0x05), byte_tile(0xAA)};
    // Each list entry takes out one tile, so one of the two 0x05 stays. The call lowers count from
    // 5 to 3, which bounds the comparison that follows.
    EXPECT_EQ(rule.IsTakeOutCard(v.data(), count, list, 2), 1);
    EXPECT_EQ(bytes(v.data(), count), (std::vector<unsigned>{0x05, 0x15, 0x25}));
    _UserTilpetData u = th::record("0xAA 0xAA 0xAA 0x15 0x25");
    EXPECT_EQ(rule.SameCardNums(&u, byte_tile(0xAA)), 3);
}

// One removal case, with hands in tile notation. The left field is what remains after the call,
// which matters for result 0 too, since tiles already taken are not put back.
struct TakeOutCase {
    const char* hand;
    const char* list;
    int result;
    const char* left;
};

class take_out : public ::testing::TestWithParam<TakeOutCase> {};

// Runs each case through both overloads, which must agree: the record form shortens HandCardNums,
// the array form the count passed to it.
TEST_P(take_out, walks_the_hand_once_and_keeps_partial_removal) {
    const TakeOutCase& c = GetParam();
    CMJRule rule;
    auto list = tiles(c.list);
    int n = static_cast<int>(list.size());

    _UserTilpetData u = th::record(c.hand);
    EXPECT_EQ(rule.IsTakeOutCard(&u, list.data(), n), c.result);
    EXPECT_EQ(th::to_string(u.HandCard, u.HandCardNums), c.left);

    auto arr = tiles(c.hand);
    int count = static_cast<int>(arr.size());
    EXPECT_EQ(rule.IsTakeOutCard(arr.data(), count, list.data(), n), c.result);
    EXPECT_EQ(th::to_string(arr.data(), count), c.left);
}

// The list is matched in order during a single pass. For 31m the 3 is found at the end of 123m and
// removed, leaving no tiles to search for the 1, hence 0 with 1m2m left. A list longer than the
// hand, like 1234m, removes nothing.
INSTANTIATE_TEST_SUITE_P(cases, take_out, ::testing::Values(
    TakeOutCase{"123m", "123m", 1, ""},
    TakeOutCase{"123m", "31m", 0, "1m2m"},
    TakeOutCase{"555m", "55m", 1, "5m"},
    TakeOutCase{"123m", "7p", 0, "1m2m3m"},
    TakeOutCase{"123m", "1234m", 0, "1m2m3m"},
    TakeOutCase{"11223m", "123m", 1, "1m2m"},
    TakeOutCase{"123m", "", 0, "1m2m3m"}));

TEST(take_out_bounds, freed_places_keep_their_bytes) {
    CMJRule rule;
    _UserTilpetData u = th::record("1234m");
    Tilpet list[1] = {tile("1m")};
    EXPECT_EQ(rule.IsTakeOutCard(&u, list, 1), 1);
    EXPECT_EQ(u.HandCardNums, 3);
    // Removal moves the later tiles down one place and leaves the last place as it was, so 4m
    // appears twice. Only the count tells where the hand ends.
    EXPECT_EQ(th::to_string(u.HandCard, 4), "2m3m4m4m");
}

TEST(take_out_bounds, malformed_counts_are_refused_unchanged) {
    CMJRule rule;
    _UserTilpetData u = th::record("1234m");
    u.HandCardNums = 14;
    _UserTilpetData before = u;
    Tilpet list[1] = {tile("1m")};
    EXPECT_EQ(rule.IsTakeOutCard(&u, list, 1), 0);
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
    // A negative count is refused as well and is left at -2 rather than reset to zero.
    u.HandCardNums = -2;
    EXPECT_EQ(rule.IsTakeOutCard(&u, list, 1), 0);
    EXPECT_EQ(u.HandCardNums, -2);
    rule.SortingTilpets(&u);
    u.HandCardNums = 200;
    rule.SortingTilpets(&u);
    // With a count of 200 the answer is 0 although a 1m is stored: an excessive count is not cut
    // down to the tiles present.
    EXPECT_EQ(rule.SameCardNums(&u, tile("1m")), 0);
    EXPECT_EQ(th::to_string(u.HandCard, 4), "1m2m3m4m");
}

TEST(rule_object, assignment_copies_the_scratch_hand_and_count) {
    // The object is its scratch hand: fill one object's bytes with a pattern
    // and check that assignment carries every byte over.
    CMJRule a;
    CMJRule b;
    std::memset(static_cast<void*>(&a), 0x5A, sizeof(CMJRule));
    // The two objects start with different bytes, so the comparisons below can hold only if the
    // assignment copied them.
    std::memset(static_cast<void*>(&b), 0x00, sizeof(CMJRule));
    CMJRule& r = (b = a);
    EXPECT_EQ(&r, &b);
    // Layout: 14 scratch tiles, two bytes of padding, the count.
    static_assert(sizeof(CMJRule) == 20, "scratch hand of 14 tiles and a count");
    const auto* pa = reinterpret_cast<const unsigned char*>(&a);
    const auto* pb = reinterpret_cast<const unsigned char*>(&b);
    // Tiles and count are compared separately to skip the padding at offsets 14 and 15, which an
    // assignment need not copy. The count starts at offset 16.
    EXPECT_EQ(std::memcmp(pa, pb, MJRULE_SCRATCH_CAPACITY), 0);
    EXPECT_EQ(std::memcmp(pa + 16, pb + 16, sizeof(int)), 0);
}
