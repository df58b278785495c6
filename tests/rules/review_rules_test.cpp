// Edge cases of sorting, removal, the claim checks and the standard-hand
// search that the per-source tests leave open: tiles that are no face of a
// suit, markers, a tile held five times, and the helpers asked about runs of
// any color.
#include "cmjrule.h"
#include "hands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using th::byte_tile;
using th::tile;
using th::tiles;

namespace {

std::vector<Tilpet> from_bytes(std::initializer_list<unsigned> b) {
    std::vector<Tilpet> v;
    for (unsigned x : b) v.push_back(byte_tile(x));
    return v;
}

std::vector<unsigned> bytes_of(const Tilpet* t, int n) {
    std::vector<unsigned> v;
    for (int i = 0; i < n; ++i) v.push_back(th::byte_of(t[i]));
    return v;
}

_UserTilpetData raw_record(std::initializer_list<unsigned> bytes) {
    _UserTilpetData u = th::record("");
    for (unsigned b : bytes) u.HandCard[u.HandCardNums++] = byte_tile(b);
    return u;
}

const Tilpet kUntouched = byte_tile(0xEE);

}  // namespace

// ---- Markers are tiles like any other to the primitives and claim checks --

// The counting, removal and claim primitives compare bytes; a marker byte is
// counted, found, taken out and paired like a real tile, and the array form
// of IsCanEat turns no color away, markers included.
TEST(review_markers, primitives_and_array_claims_treat_markers_as_tiles) {
    CMJRule rule;
    std::vector<Tilpet> v = from_bytes({0x05, 0xAA, 0x05, 0x15, 0x25});
    const int n = static_cast<int>(v.size());
    EXPECT_EQ(rule.SameCardNums(v.data(), n, byte_tile(0x05)), 2);
    EXPECT_EQ(rule.IsInArray(v.data(), n, byte_tile(0xAA)), 1);
    EXPECT_EQ(rule.IsInArray(v.data(), n, byte_tile(0xBA)), 0);
    EXPECT_EQ(rule.IsCanPeng(v.data(), n, byte_tile(0x05)), 1);
    EXPECT_EQ(rule.IsCanGang(v.data(), n, byte_tile(0x05)), 0);
    EXPECT_EQ(rule.IsCanEat(v.data(), n, byte_tile(0x05)), 1);  // values 0 1 2 of color 5
    EXPECT_EQ(rule.IsCanEat(v.data(), n, byte_tile(0x35)), 1);  // values 1 2 3
    EXPECT_EQ(rule.IsCanEat(v.data(), n, byte_tile(0x45)), 0);
    std::vector<Tilpet> none = from_bytes({0x1A, 0x2A});
    EXPECT_EQ(rule.IsCanEat(none.data(), 2, byte_tile(0x0A)), 1);

    int count = n;
    Tilpet list[2] = {byte_tile(0x05), byte_tile(0xAA)};
    EXPECT_EQ(rule.IsTakeOutCard(v.data(), count, list, 2), 1);
    EXPECT_EQ(bytes_of(v.data(), count), (std::vector<unsigned>{0x05, 0x15, 0x25}));

    // The record forms count markers too; only IsCanEat's record form and
    // EatCardType turn away every color above 2.
    _UserTilpetData u = raw_record({0xAA, 0xAA, 0xAA, 0x15, 0x25});
    EXPECT_EQ(rule.SameCardNums(&u, byte_tile(0xAA)), 3);
    EXPECT_EQ(rule.IsCanPeng(&u, byte_tile(0xAA)), 1);
    EXPECT_EQ(rule.IsCanGang(&u, byte_tile(0xAA)), 1);
    Tilpet out = kUntouched;
    EXPECT_EQ(rule.IsCanGang(&u, byte_tile(0xAA), 0, &out), GANG_TYPE_DISCARD);
    EXPECT_EQ(th::byte_of(out), 0xAAu);
    EXPECT_EQ(rule.IsCanEat(&u, byte_tile(0x05)), 0);
    EXPECT_EQ(rule.IsCanEat(u.HandCard, u.HandCardNums, byte_tile(0x05)), 1);
    EXPECT_EQ(rule.EatCardType(&u, byte_tile(0x05)), 0);
}

// ---- Kongs: four alike means exactly four ----------------------------------

// A concealed tile held five times is not four alike: the kong search
// reports the first tile, in hand order, that occurs exactly four times, and
// goes on to the pung entries when there is none.
TEST(review_kongs, four_alike_is_exactly_four_copies) {
    struct Case {
        const char* hand;
        int pung_entry;  // entry holding a pung of `pung`, -1 for none
        const char* pung;
        GANG_TYPE kind;
        const char* reported;  // "" when the out tile stays untouched
    };
    const Case cases[] = {
        {"11111m2222p", -1, "", GANG_TYPE_HAND, "2p"},
        {"11111m", -1, "", GANG_TYPE_NULL, ""},
        {"11111m7s", 2, "7s", GANG_TYPE_ADD_HAND, "7s"},
        {"11111m1111z", -1, "", GANG_TYPE_HAND, "1z"},
    };
    CMJRule rule;
    for (const Case& c : cases) {
        _UserTilpetData u = th::record(c.hand);
        if (c.pung_entry >= 0) th::add_meld(u, c.pung_entry, SHOW_TYPE_PENG, tile(c.pung));
        const unsigned want = *c.reported ? th::byte_of(tile(c.reported)) : th::byte_of(kUntouched);

        Tilpet out = kUntouched;
        EXPECT_EQ(rule.IsChiPengGang(&u, &out), c.kind) << c.hand;
        EXPECT_EQ(th::byte_of(out), want) << c.hand;

        // With a drawn tile that matches nothing, the same tests decide.
        out = kUntouched;
        EXPECT_EQ(rule.IsCanGang(&u, tile("9s"), 1, &out), c.kind) << c.hand;
        EXPECT_EQ(th::byte_of(out), want) << c.hand;
    }
}

// ---- The chow window beyond the suit ----------------------------------------

// GetEatCardRange clips with max(v - 2, 0) and min(v + 2, 8) whatever the
// value, so a value beyond 8 gives a window that starts above its end.
TEST(review_eat_range, values_beyond_the_suit_are_clipped_arithmetically) {
    struct Case {
        unsigned byte;
        int begin;
        int end;
    };
    const Case cases[] = {{0x90, 7, 8}, {0xA1, 8, 8}, {0xF2, 13, 8}};
    CMJRule rule;
    for (const Case& c : cases) {
        int begin = -1;
        int end = -1;
        rule.GetEatCardRange(&begin, &end, byte_tile(c.byte));
        EXPECT_EQ(begin, c.begin) << std::hex << c.byte;
        EXPECT_EQ(end, c.end) << std::hex << c.byte;
    }
}

// ---- Recording a chow steps the value within its four bits -----------------

TEST(review_show_card, chow_steps_the_value_and_keeps_the_color) {
    struct Case {
        unsigned first;
        std::vector<unsigned> stored;
    };
    const Case cases[] = {
        {0x82, {0x82, 0x92, 0xA2}},
        {0xE3, {0xE3, 0xF3, 0x03}},
        {0xF4, {0xF4, 0x04, 0x14}},
    };
    CMJRule rule;
    for (const Case& c : cases) {
        _UserTilpetData u = th::record("");
        std::memset(static_cast<void*>(u.ShowCard), 0xEE, sizeof u.ShowCard);
        unsigned char index = 0xCC;
        rule.SetShowCard(&u, SHOW_TYPE_CHI, byte_tile(c.first), &index);
        ASSERT_EQ(index, 0);
        EXPECT_EQ(bytes_of(u.ShowCard[0], 4), (std::vector<unsigned>{c.stored[0], c.stored[1], c.stored[2], 0xEE}))
            << std::hex << c.first;
        EXPECT_EQ(u.ShowCardNums[0], 3);
    }
}

// ---- The suit helpers on runs of any color ----------------------------------

// IsLine takes pungs of any three equal tiles and asks the array form of
// IsCanEat for chows, which looks at every color: a client asking about a
// run of honours, flowers or markers gets the same greedy split. A chow never
// runs past value 8, and a pung of a value beyond the suit is still three
// equal tiles.
TEST(review_line, runs_of_any_color_split_as_the_claim_checks_see_them) {
    struct Case {
        std::vector<unsigned> run;
        int result;
    };
    const Case cases[] = {
        {{0x03, 0x13, 0x23}, 1},              // honours 1 2 3
        {{0x43, 0x53, 0x63, 0x63, 0x63, 0x63}, 1},
        {{0x04, 0x14, 0x24, 0x74, 0x74, 0x74}, 1},  // flowers
        {{0x05, 0x15, 0x25}, 1},              // TILE_COLOR_EMPTY markers
        {{0xAA, 0xAA, 0xAA}, 1},
        {{0x90, 0x90, 0x90}, 1},              // value 9 of a suit, three alike
        {{0x00, 0x10, 0x20, 0xF0, 0xF0, 0xF0}, 1},
        {{0x70, 0x80, 0x90}, 0},              // no chow past value 8
        {{0x63, 0x73, 0x83}, 1},              // values 6 7 8 of color 3
        {{0x03, 0x13, 0x33}, 0},
    };
    CMJRule rule;
    for (const Case& c : cases) {
        std::vector<Tilpet> run;
        for (unsigned b : c.run) run.push_back(byte_tile(b));
        const std::vector<Tilpet> copy = run;
        const int n = static_cast<int>(run.size());
        EXPECT_EQ(rule.IsLine(run.data(), n), c.result) << th::to_string(copy);
        EXPECT_EQ(th::to_string(run), th::to_string(copy));
    }
}

// IsCanLine on an honour run: the pair candidates are listed and tried just
// as in a suit, lowest first.
TEST(review_line, can_line_takes_an_honour_pair_from_a_run_of_honours) {
    struct Case {
        const char* run;
        int result;
        const char* pair;
    };
    const Case cases[] = {
        {"11123z", 1, "1z"},
        {"12333z", 1, "3z"},
        {"11223344z", 1, "1z"},
        {"1134z", 0, ""},
    };
    CMJRule rule;
    for (const Case& c : cases) {
        std::vector<Tilpet> run = tiles(c.run);
        int flag = 0;
        Tilpet jiang = kUntouched;
        EXPECT_EQ(rule.IsCanLine(run.data(), static_cast<int>(run.size()), flag, jiang), c.result) << c.run;
        EXPECT_EQ(flag, *c.pair ? 1 : 0) << c.run;
        EXPECT_EQ(th::byte_of(jiang), *c.pair ? th::byte_of(tile(c.pair)) : th::byte_of(kUntouched)) << c.run;
    }
}
