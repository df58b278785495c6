// Claim checks (chow, pung, kong) and recording a meld.
#include "cmjrule.h"
#include "hands.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using th::byte_tile;
using th::tile;
using th::tiles;

namespace {

// A meld entry for a fixture; type 0 means "no entry".
struct Meld {
    // Index into the record's four meld places, handed to add_meld as it stands; cases use gaps,
    // such as entry 2 alone, so a check that stopped at the first free entry would fail.
    int entry;
    int type;
    const char* first;
};

// Builds a record from the concealed text and then adds the melds on top, so one table row can
// describe a whole fixture.
_UserTilpetData hand_with(const char* concealed, std::initializer_list<Meld> melds) {
    _UserTilpetData u = th::record(concealed);
    // A braced {} in a case table gives type 0 and a null first, so the type has to be tested
    // before first is turned into a tile.
    for (const Meld& m : melds)
        if (m.type != 0) th::add_meld(u, m.entry, m.type, tile(m.first));
    return u;
}

// A record whose concealed tiles are raw bytes.
_UserTilpetData raw_record(std::initializer_list<unsigned> bytes) {
    // Starting from an empty record makes HandCardNums 0, and the post-increment then uses it both
    // as the next place and as the running count. Nothing here checks the capacity, so the byte
    // list must fit in HandCard.
    _UserTilpetData u = th::record("");
    for (unsigned b : bytes) u.HandCard[u.HandCardNums++] = byte_tile(b);
    return u;
}

// A byte that no case expects as a reported tile, so an out tile that was written can be told from
// one that was left alone.
const Tilpet kUntouched = byte_tile(0xEE);

}  // namespace

// ---- Chows ---------------------------------------------------------------

struct EatCase {
    const char* hand;
    const char* offered;
    int record;  // IsCanEat on a record
    int array;   // IsCanEat on the same tiles as an array
};

// Carries no state of its own; each row of the table runs as a separate test, with a fresh rule
// object and a fresh record.
class can_eat : public ::testing::TestWithParam<EatCase> {};

TEST_P(can_eat, record_form_refuses_non_suits_array_form_does_not) {
    const EatCase& c = GetParam();
    CMJRule rule;
    _UserTilpetData u = th::record(c.hand);
    // Snapshot for the byte comparison below, which catches a change in any field, not just in the
    // concealed tiles.
    const _UserTilpetData before = u;
    EXPECT_EQ(rule.IsCanEat(&u, tile(c.offered)), c.record);
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
    // The array form gets the same tiles without the record around them, so a differing answer
    // comes from the form and not from the hand.
    auto arr = tiles(c.hand);
    EXPECT_EQ(rule.IsCanEat(arr.data(), static_cast<int>(arr.size()), tile(c.offered)), c.array);
}

// An offered 3m can close a chow as its high tile (12), its middle (24) or its low one (45). 15m
// is the trap: 3m has value 2, its window is 0 to 4, and both 1m and 5m lie inside it, yet they
// form no run with 3m.
INSTANTIATE_TEST_SUITE_P(cases, can_eat, ::testing::Values(
    EatCase{"12m", "3m", 1, 1},
    EatCase{"24m", "3m", 1, 1},
    EatCase{"45m", "3m", 1, 1},
    EatCase{"15m", "3m", 0, 0},
    EatCase{"12p", "3m", 0, 0},
    EatCase{"1p2s", "3m", 0, 0},
    EatCase{"23m", "1m", 1, 1},
    EatCase{"2m9m", "1m", 0, 0},
    EatCase{"89m", "1m", 0, 0},   // no wrap from 9 to 1
    EatCase{"78s", "9s", 1, 1},
    EatCase{"1s8s", "9s", 0, 0},
    EatCase{"12s", "9s", 0, 0},
    EatCase{"", "5m", 0, 0},
    EatCase{"5m", "5m", 0, 0},
    EatCase{"12z", "3z", 0, 1},   // honours chow only in the array form
    EatCase{"123z", "1z", 0, 1},
    EatCase{"23z", "1z", 0, 1},
    EatCase{"12f", "3f", 0, 1},
    EatCase{"13z", "4z", 0, 0}));

TEST(can_eat_bounds, values_beyond_eight_take_no_part) {
    CMJRule rule;
    // 9m and a "10m" (value 9) do not make a chow with 8m.
    _UserTilpetData junk = raw_record({0x80, 0x90});
    // The high four bits are the zero-based value and the low four the color, so 0x70 is 8m. Its
    // window is 5 to 8: the 9m counts, value 9 falls outside, and one neighbour is not enough.
    EXPECT_EQ(rule.IsCanEat(&junk, byte_tile(0x70)), 0);
    EXPECT_EQ(rule.IsCanEat(junk.HandCard, 2, byte_tile(0x70)), 0);
    EXPECT_EQ(rule.EatCardType(&junk, byte_tile(0x70)), 0);

    // Out-of-range neighbours do not hide a real chow.
    _UserTilpetData mixed = raw_record({0x60, 0xF0, 0x90, 0x80});
    // Values 15 and 9 drop out, which leaves 6 and 8 around the offered 7. The useful tiles stand
    // first and last, so the scan must not stop at a bad value.
    EXPECT_EQ(rule.IsCanEat(&mixed, byte_tile(0x70)), 1);
    EXPECT_EQ(rule.IsCanEat(mixed.HandCard, 4, byte_tile(0x70)), 1);
    EXPECT_EQ(rule.EatCardType(&mixed, byte_tile(0x70)), EAT_TYPE_MIDDLE);

    // An offered tile beyond value 8 is no suit tile.
    _UserTilpetData high = raw_record({0x70, 0x80});
    // Values 7, 8 and 9 are consecutive, so a check that looked only for two neighbours below the
    // offered tile would wrongly say yes; the offered value itself has to be limited to 8.
    EXPECT_EQ(rule.IsCanEat(&high, byte_tile(0x90)), 0);
    EXPECT_EQ(rule.IsCanEat(high.HandCard, 2, byte_tile(0x90)), 0);
    EXPECT_EQ(rule.EatCardType(&high, byte_tile(0x90)), 0);
    EXPECT_EQ(rule.IsCanEat(high.HandCard, 2, byte_tile(0xF3)), 0);
}

// The claim checks compare bytes too: a marker is paired and counted like
// a real tile, and the array form of IsCanEat turns no color away, markers
// included; only IsCanEat's record form and EatCardType turn away every
// color above 2.
TEST(can_eat_bounds, markers_are_tiles_to_the_counting_claims) {
    CMJRule rule;
    std::vector<Tilpet> v = th::tiles("0x05 0xAA 0x05 0x15 0x25");
    const int n = static_cast<int>(v.size());
    // The array holds 0x05 twice: enough for a pung, which needs two equal tiles beside the
    // offered one, and one short of the three a kong needs.
    EXPECT_EQ(rule.IsCanPeng(v.data(), n, byte_tile(0x05)), 1);
    EXPECT_EQ(rule.IsCanGang(v.data(), n, byte_tile(0x05)), 0);
    EXPECT_EQ(rule.IsCanEat(v.data(), n, byte_tile(0x05)), 1);  // values 0 1 2 of color 5
    EXPECT_EQ(rule.IsCanEat(v.data(), n, byte_tile(0x35)), 1);  // values 1 2 3
    // Value 4 could use values 2, 3, 5 and 6, and only 0x25 supplies one of them.
    EXPECT_EQ(rule.IsCanEat(v.data(), n, byte_tile(0x45)), 0);
    std::vector<Tilpet> none = th::tiles("0x1A 0x2A");
    // Color 10 behaves the same way: values 1 and 2 in the array complete 0 1 2 with the offered
    // 0x0A.
    EXPECT_EQ(rule.IsCanEat(none.data(), 2, byte_tile(0x0A)), 1);

    _UserTilpetData u = raw_record({0xAA, 0xAA, 0xAA, 0x15, 0x25});
    EXPECT_EQ(rule.IsCanPeng(&u, byte_tile(0xAA)), 1);
    EXPECT_EQ(rule.IsCanGang(&u, byte_tile(0xAA)), 1);
    Tilpet out = kUntouched;
    // With flag 0 the tile is judged as a discard, and three equal concealed bytes are all that is
    // asked, so the marker is reported like any tile.
    EXPECT_EQ(rule.IsCanGang(&u, byte_tile(0xAA), 0, &out), GANG_TYPE_DISCARD);
    EXPECT_EQ(th::byte_of(out), 0xAAu);
    // The same five bytes get a no through the record and a yes through the array, so the two
    // forms cannot be swapped for each other without first checking the color.
    EXPECT_EQ(rule.IsCanEat(&u, byte_tile(0x05)), 0);
    EXPECT_EQ(rule.IsCanEat(u.HandCard, u.HandCardNums, byte_tile(0x05)), 1);
    EXPECT_EQ(rule.EatCardType(&u, byte_tile(0x05)), 0);
}

// The window is max(v - 2, 0) to min(v + 2, 8) whatever the value, so a
// value beyond 8 gives one that starts above its end.
TEST(eat_range, clips_the_window_to_the_suit) {
    struct Case {
        unsigned byte;
        int begin;
        int end;
    };
    // Traced for 0x71: the value is 7, the start is 7 - 2 = 5, and the end is 9 clipped to 8. For
    // 0xF2 the value is 15, which gives 13 to 8, and a loop from begin up to end then runs zero
    // times.
    const Case cases[] = {{0x01, 0, 2}, {0x11, 0, 3}, {0x41, 2, 6}, {0x71, 5, 8}, {0x81, 6, 8},
                          {0x90, 7, 8}, {0xA1, 8, 8}, {0xF2, 13, 8}};
    CMJRule rule;
    for (const Case& c : cases) {
        // Neither bound is ever expected to be -1, so a bound that was not written shows up as a
        // mismatch.
        int begin = -1;
        int end = -1;
        rule.GetEatCardRange(&begin, &end, byte_tile(c.byte));
        EXPECT_EQ(begin, c.begin) << std::hex << c.byte;
        EXPECT_EQ(end, c.end) << std::hex << c.byte;
    }
    // The color is not looked at.
    int begin = -1;
    int end = -1;
    // Color 3 with value 4 gets the same 2 to 6 as the suit tile 0x41 above; callers that care
    // about the color must test it themselves.
    rule.GetEatCardRange(&begin, &end, th::tile(3, 4));
    EXPECT_EQ(begin, 2);
    EXPECT_EQ(end, 6);
}

// The two outputs are written together or not at all: one null pointer also keeps the valid one
// from being filled. A caller that wants a single bound still has to pass both addresses.
TEST(eat_range, a_null_pointer_writes_nothing) {
    CMJRule rule;
    // The window of 5m is 2 to 6, so 77 cannot be mistaken for a bound that was written.
    int sentinel = 77;
    rule.GetEatCardRange(&sentinel, nullptr, tile("5m"));
    EXPECT_EQ(sentinel, 77);
    rule.GetEatCardRange(nullptr, &sentinel, tile("5m"));
    EXPECT_EQ(sentinel, 77);
    rule.GetEatCardRange(nullptr, nullptr, tile("5m"));
}

struct EatTypeCase {
    const char* hand;
    const char* offered;
    // Bit mask of the EAT_TYPE values, named after the place the offered tile takes in the chow:
    // 1m beside 23m is LOW, 9m beside 78m is HIGH.
    int shapes;
};

class eat_type : public ::testing::TestWithParam<EatTypeCase> {};

TEST_P(eat_type, reports_every_open_shape) {
    const EatTypeCase& c = GetParam();
    CMJRule rule;
    _UserTilpetData u = th::record(c.hand);
    // The whole mask is compared, so an extra shape fails the test just as a missing one does.
    EXPECT_EQ(rule.EatCardType(&u, tile(c.offered)), c.shapes);
}

// 5m beside 3467m opens three chows: 345 (HIGH), 456 (MIDDLE) and 567 (LOW). A second 4 in 3446m
// adds no shape, and 37m gives 0 because neither tile touches the 5.
INSTANTIATE_TEST_SUITE_P(cases, eat_type, ::testing::Values(
    EatTypeCase{"3467m", "5m", EAT_TYPE_LOW | EAT_TYPE_MIDDLE | EAT_TYPE_HIGH},
    EatTypeCase{"23m", "1m", EAT_TYPE_LOW},
    EatTypeCase{"78m", "9m", EAT_TYPE_HIGH},
    EatTypeCase{"46m", "5m", EAT_TYPE_MIDDLE},
    EatTypeCase{"34m", "5m", EAT_TYPE_HIGH},
    EatTypeCase{"67m", "5m", EAT_TYPE_LOW},
    EatTypeCase{"3446m", "5m", EAT_TYPE_MIDDLE | EAT_TYPE_HIGH},
    EatTypeCase{"37m", "5m", 0},
    EatTypeCase{"3467p", "5m", 0},
    EatTypeCase{"89m", "1m", 0},
    EatTypeCase{"12z", "3z", 0},
    EatTypeCase{"23f", "1f", 0},
    EatTypeCase{"", "5m", 0}));

// ---- Pungs and kongs -----------------------------------------------------

struct SameCase {
    // One expected answer per claim serves the record form and the array form alike; unlike chows,
    // these claims do not depend on the form.
    const char* hand;
    const char* tile;
    int peng;
    int gang;
};

class peng_gang : public ::testing::TestWithParam<SameCase> {};

TEST_P(peng_gang, count_equal_tiles_in_both_forms) {
    const SameCase& c = GetParam();
    CMJRule rule;
    _UserTilpetData u = th::record(c.hand);
    auto arr = tiles(c.hand);
    int n = static_cast<int>(arr.size());
    // The offered tile is not in the hand, so the hand must supply two equal tiles for a pung and
    // three for a kong.
    EXPECT_EQ(rule.IsCanPeng(&u, tile(c.tile)), c.peng);
    EXPECT_EQ(rule.IsCanPeng(arr.data(), n, tile(c.tile)), c.peng);
    EXPECT_EQ(rule.IsCanGang(&u, tile(c.tile)), c.gang);
    EXPECT_EQ(rule.IsCanGang(arr.data(), n, tile(c.tile)), c.gang);
}

// The thresholds are minimums: 1111m still allows both claims. The copies need not be neighbours
// either, as 1m5p1m shows.
INSTANTIATE_TEST_SUITE_P(cases, peng_gang, ::testing::Values(
    SameCase{"", "1m", 0, 0},
    SameCase{"1m", "1m", 0, 0},
    SameCase{"1m2m", "1m", 0, 0},
    SameCase{"11m", "1m", 1, 0},
    SameCase{"1m5p1m", "1m", 1, 0},
    SameCase{"111m", "1m", 1, 1},
    SameCase{"1111m", "1m", 1, 1},
    SameCase{"111p", "1m", 0, 0},
    SameCase{"77z", "7z", 1, 0}));

// A plain test may share the fixture's name because the parameterized ones are registered under
// their instantiation prefix, as cases/peng_gang.
TEST(peng_gang, array_forms_read_only_the_count_given) {
    CMJRule rule;
    auto arr = tiles("111m");
    // All three copies are in the array, so only the count of 1 can turn the pung down; the kong
    // below is cut from three copies to two in the same way.
    EXPECT_EQ(rule.IsCanPeng(arr.data(), 1, tile("1m")), 0);
    EXPECT_EQ(rule.IsCanGang(arr.data(), 2, tile("1m")), 0);
    // A negative count reads as an empty array and must not be turned into an unsigned size.
    EXPECT_EQ(rule.IsCanPeng(arr.data(), -1, tile("1m")), 0);
    EXPECT_EQ(rule.IsCanGang(arr.data(), -3, tile("1m")), 0);
    EXPECT_EQ(rule.IsCanEat(arr.data(), -3, tile("2m")), 0);
}

struct GangCase {
    const char* hand;
    // Writing {} leaves type at 0, which hand_with skips, so unused melds need no filler.
    Meld meld1;
    Meld meld2;
    const char* card;
    // 0 judges card as another player's discard; any other value, such as the -7 used below,
    // judges it as the player's own drawn tile.
    int flag;
    GANG_TYPE kind;
    const char* reported;  // "" when the out tile must stay untouched
};

class gang_kind : public ::testing::TestWithParam<GangCase> {};

TEST_P(gang_kind, tries_the_kongs_in_order_and_writes_only_on_success) {
    const GangCase& c = GetParam();
    CMJRule rule;
    _UserTilpetData u = hand_with(c.hand, {c.meld1, c.meld2});
    const _UserTilpetData before = u;
    Tilpet out = kUntouched;
    EXPECT_EQ(rule.IsCanGang(&u, tile(c.card), c.flag, &out), c.kind);
    // An empty text selects the sentinel instead of being parsed as a tile, so a refused kong must
    // leave out exactly as it was.
    const Tilpet expected = *c.reported ? tile(c.reported) : kUntouched;
    EXPECT_EQ(th::byte_of(out), th::byte_of(expected));
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
}

// A discard makes a kong only from three concealed copies. It does not extend a pung meld of the
// same tile, and kongs the player could make without it, such as 1111p, are not offered.
INSTANTIATE_TEST_SUITE_P(discard, gang_kind, ::testing::Values(
    GangCase{"111m", {}, {}, "1m", 0, GANG_TYPE_DISCARD, "1m"},
    GangCase{"1m5p1m1m", {}, {}, "1m", 0, GANG_TYPE_DISCARD, "1m"},
    GangCase{"11m", {}, {}, "1m", 0, GANG_TYPE_NULL, ""},
    // A discard is compared with the concealed tiles for three copies only.
    GangCase{"1111p", {}, {}, "1m", 0, GANG_TYPE_NULL, ""},
    GangCase{"5m", {0, SHOW_TYPE_PENG, "1m"}, {}, "1m", 0, GANG_TYPE_NULL, ""},
    GangCase{"1m", {0, SHOW_TYPE_PENG, "1m"}, {}, "9m", 0, GANG_TYPE_NULL, ""}));

// The order for a drawn tile is: three concealed copies of it, four alike in the hand, a pung
// extended by the drawn tile, a pung extended by a concealed tile. The first that fits decides
// both the kind and the tile reported. The prefixes drawn and discard must differ because both
// tables feed the same fixture.
INSTANTIATE_TEST_SUITE_P(drawn, gang_kind, ::testing::Values(
    GangCase{"111m", {}, {}, "1m", 1, GANG_TYPE_DRAWN, "1m"},
    GangCase{"111m", {}, {}, "1m", -7, GANG_TYPE_DRAWN, "1m"},
    GangCase{"1111m", {}, {}, "1m", 1, GANG_TYPE_DRAWN, "1m"},
    // Three copies of the drawn tile come before four of another.
    GangCase{"111m2222p", {}, {}, "1m", 1, GANG_TYPE_DRAWN, "1m"},
    GangCase{"2222p5m", {}, {}, "9s", 1, GANG_TYPE_HAND, "2p"},
    // Four alike are looked for in hand order.
    GangCase{"3333s1111m", {}, {}, "9s", 1, GANG_TYPE_HAND, "3s"},
    // Four alike in the hand come before extending a pung.
    GangCase{"2222p", {0, SHOW_TYPE_PENG, "7s"}, {}, "7s", 1, GANG_TYPE_HAND, "2p"},
    GangCase{"5m", {2, SHOW_TYPE_PENG, "7s"}, {}, "7s", 1, GANG_TYPE_ADD_DRAWN, "7s"},
    GangCase{"11m", {1, SHOW_TYPE_PENG, "1m"}, {}, "1m", 1, GANG_TYPE_ADD_DRAWN, "1m"},
    // Extending with the drawn tile comes before extending with a concealed one.
    GangCase{"9p", {0, SHOW_TYPE_PENG, "9p"}, {3, SHOW_TYPE_PENG, "7s"}, "7s", 1,
             GANG_TYPE_ADD_DRAWN, "7s"},
    GangCase{"7s", {2, SHOW_TYPE_PENG, "7s"}, {}, "9m", 1, GANG_TYPE_ADD_HAND, "7s"},
    // Concealed tiles are walked first, entries second.
    GangCase{"9p7s", {0, SHOW_TYPE_PENG, "7s"}, {3, SHOW_TYPE_PENG, "9p"}, "1m", 1,
             GANG_TYPE_ADD_HAND, "9p"},
    // A kong entry is never extended again, a chow entry never at all.
    GangCase{"7s", {0, SHOW_TYPE_GANG, "7s"}, {1, SHOW_TYPE_ANGANG, "9m"}, "7s", 1, GANG_TYPE_NULL, ""},
    GangCase{"9m", {0, SHOW_TYPE_GANG, "7s"}, {1, SHOW_TYPE_ANGANG, "9m"}, "7s", 1, GANG_TYPE_NULL, ""},
    GangCase{"8s", {0, SHOW_TYPE_CHI, "7s"}, {}, "7s", 1, GANG_TYPE_NULL, ""},
    GangCase{"123m", {}, {}, "5p", 1, GANG_TYPE_NULL, ""},
    // Four alike means exactly four: a tile held five times is passed over.
    GangCase{"11111m2222p", {}, {}, "9s", 1, GANG_TYPE_HAND, "2p"},
    GangCase{"11111m", {}, {}, "9s", 1, GANG_TYPE_NULL, ""},
    GangCase{"11111m7s", {2, SHOW_TYPE_PENG, "7s"}, {}, "9s", 1, GANG_TYPE_ADD_HAND, "7s"},
    GangCase{"11111m1111z", {}, {}, "9s", 1, GANG_TYPE_HAND, "1z"}));

TEST(gang_kind, no_drawn_tile_tries_four_alike_then_pung_entries) {
    struct Case {
        const char* hand;
        Meld meld;
        GANG_TYPE kind;
        const char* reported;
    };
    // IsChiPengGang takes no card, so just two of the four steps remain: four alike, then a
    // concealed tile that matches a pung entry. 111m gives nothing here, although it would with a
    // drawn 1m, and an empty hand has nothing to add to its pung.
    const Case cases[] = {
        {"2222p5m", {}, GANG_TYPE_HAND, "2p"},
        {"7s1111z", {0, SHOW_TYPE_PENG, "7s"}, GANG_TYPE_HAND, "1z"},
        {"5m7s", {3, SHOW_TYPE_PENG, "7s"}, GANG_TYPE_ADD_HAND, "7s"},
        {"7s", {0, SHOW_TYPE_GANG, "7s"}, GANG_TYPE_NULL, ""},
        {"111m", {}, GANG_TYPE_NULL, ""},
        {"", {0, SHOW_TYPE_PENG, "7s"}, GANG_TYPE_NULL, ""},
        // Four alike means exactly four: a tile held five times is passed over.
        {"11111m2222p", {}, GANG_TYPE_HAND, "2p"},
        {"11111m", {}, GANG_TYPE_NULL, ""},
        {"11111m7s", {2, SHOW_TYPE_PENG, "7s"}, GANG_TYPE_ADD_HAND, "7s"},
        {"11111m1111z", {}, GANG_TYPE_HAND, "1z"},
    };
    CMJRule rule;
    for (const Case& c : cases) {
        _UserTilpetData u = hand_with(c.hand, {c.meld});
        Tilpet out = kUntouched;
        EXPECT_EQ(rule.IsChiPengGang(&u, &out), c.kind) << c.hand;
        const Tilpet expected = *c.reported ? tile(c.reported) : kUntouched;
        EXPECT_EQ(th::byte_of(out), th::byte_of(expected)) << c.hand;
    }
}

TEST(gang_kind, unknown_meld_kinds_are_neither_pungs_nor_out_of_bounds) {
    CMJRule rule;
    // The kinds lie outside the named melds on both sides, up to the limits of int, so code that
    // uses the kind as an index must check its range first.
    const int kinds[] = {-1, 5, 6, 255, INT_MIN, INT_MAX};
    for (int kind : kinds) {
        _UserTilpetData u = hand_with("7s", {});
        for (int k = 0; k < 4; ++k) {
            // All four entries, the concealed tile and the drawn tile are 7s, so a kind misread as
            // a pung would at once give GANG_TYPE_ADD_DRAWN or GANG_TYPE_ADD_HAND instead of
            // GANG_TYPE_NULL.
            u.ShowType[k] = kind;
            u.ShowCard[k][0] = tile("7s");
        }
        Tilpet out = kUntouched;
        EXPECT_EQ(rule.IsCanGang(&u, tile("7s"), 1, &out), GANG_TYPE_NULL) << kind;
        EXPECT_EQ(rule.IsChiPengGang(&u, &out), GANG_TYPE_NULL) << kind;
        EXPECT_EQ(th::byte_of(out), th::byte_of(kUntouched));
    }
}

// ---- Malformed records -----------------------------------------------------

TEST(claim_bounds, a_record_of_more_than_thirteen_gets_no_and_stays_unchanged) {
    CMJRule rule;
    for (int count : {14, 200, INT_MAX}) {
        // With its true count this hand would say yes throughout: 23m takes 4m, four 1m allow a
        // pung and a kong, and the 7s pung can be extended. The refusals below therefore come from
        // the count alone.
        _UserTilpetData u = hand_with("111122223333m", {{0, SHOW_TYPE_PENG, "7s"}});
        // Only the count is raised and no tiles are added, so a loop that trusted it would run
        // past the stored tiles. It is set before the snapshot so that the comparison expects the
        // bad count to stay.
        u.HandCardNums = count;
        const _UserTilpetData before = u;
        Tilpet out = kUntouched;
        EXPECT_EQ(rule.IsCanEat(&u, tile("4m")), 0);
        EXPECT_EQ(rule.EatCardType(&u, tile("4m")), 0);
        EXPECT_EQ(rule.IsCanPeng(&u, tile("1m")), 0);
        EXPECT_EQ(rule.IsCanGang(&u, tile("1m")), 0);
        EXPECT_EQ(rule.IsCanGang(&u, tile("1m"), 0, &out), GANG_TYPE_NULL);
        EXPECT_EQ(rule.IsCanGang(&u, tile("7s"), 1, &out), GANG_TYPE_NULL);
        EXPECT_EQ(rule.IsChiPengGang(&u, &out), GANG_TYPE_NULL);
        // 9 is no valid entry, so its survival shows that SetShowCard refused before choosing one,
        // although entries 1 to 3 are free.
        unsigned char index = 9;
        rule.SetShowCard(&u, SHOW_TYPE_PENG, tile("5p"), &index);
        EXPECT_EQ(index, 9);
        EXPECT_EQ(th::byte_of(out), th::byte_of(kUntouched));
        EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
    }
}

TEST(claim_bounds, a_negative_count_is_an_empty_hand_with_its_melds) {
    CMJRule rule;
    _UserTilpetData u = hand_with("111122m", {{1, SHOW_TYPE_PENG, "7s"}});
    // The six tiles stay in HandCard behind the negative count; each no below shows that they are
    // not read, since 12m would take 3m and 1111m would allow a kong.
    u.HandCardNums = -1;
    Tilpet out = kUntouched;
    EXPECT_EQ(rule.IsCanEat(&u, tile("3m")), 0);
    EXPECT_EQ(rule.EatCardType(&u, tile("3m")), 0);
    EXPECT_EQ(rule.IsCanPeng(&u, tile("1m")), 0);
    EXPECT_EQ(rule.IsCanGang(&u, tile("1m")), 0);
    EXPECT_EQ(rule.IsCanGang(&u, tile("1m"), 1, &out), GANG_TYPE_NULL);
    EXPECT_EQ(rule.IsChiPengGang(&u, &out), GANG_TYPE_NULL);
    EXPECT_EQ(th::byte_of(out), th::byte_of(kUntouched));
    // Extending a pung with the drawn tile needs no concealed tile, so this kong survives the
    // empty hand: the melds are read whatever the negative count says.
    EXPECT_EQ(rule.IsCanGang(&u, tile("7s"), 1, &out), GANG_TYPE_ADD_DRAWN);
    EXPECT_EQ(th::byte_of(out), th::byte_of(tile("7s")));
}

// ---- Recording a meld ------------------------------------------------------

struct ShowCase {
    // Any value other than 0 marks an entry as taken, including negative and unknown ones.
    int taken[4];       // ShowType of each entry before the call
    int kind;           // meld kind passed
    const char* tile;
    int index;          // entry expected, -1 when nothing is recorded
    const char* stored; // tiles expected in the entry
    int count;          // ShowCardNums expected, -1 when left as it was
};

class show_card : public ::testing::TestWithParam<ShowCase> {};

TEST_P(show_card, fills_the_lowest_free_entry_only) {
    const ShowCase& c = GetParam();
    CMJRule rule;
    _UserTilpetData u = th::record("1m5p9s");
    // Fills the meld tiles with a known byte, so that places SetShowCard should not write can be
    // checked one by one.
    std::memset(static_cast<void*>(u.ShowCard), 0xEE, sizeof u.ShowCard);
    for (int k = 0; k < 4; ++k) {
        u.ShowType[k] = c.taken[k];
        // 77 is neither of the counts that are written, 3 and 4, so a count left alone can be
        // recognized.
        u.ShowCardNums[k] = 77;
    }
    const _UserTilpetData before = u;
    unsigned char index = 0xCC;

    // The kind travels as an unsigned char while the record stores an int; the cases stay within 0
    // to 255, so the comparison with ShowType below holds.
    rule.SetShowCard(&u, static_cast<unsigned char>(c.kind), tile(c.tile), &index);

    // With no free entry the call must leave no trace, and the untouched index is the only sign
    // the caller gets. It should be preset to a value outside 0 to 3 to tell a refusal from entry
    // 0.
    if (c.index < 0) {
        EXPECT_EQ(index, 0xCC);
        EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
        return;
    }
    // Stops the test on a wrong entry, since the checks that follow look only at the expected one.
    ASSERT_EQ(index, c.index);
    EXPECT_EQ(u.ShowType[c.index], c.kind);
    auto stored = tiles(c.stored);
    int n = static_cast<int>(stored.size());
    EXPECT_EQ(th::to_string(u.ShowCard[c.index], n), th::to_string(stored));
    // Chows and pungs fill three of the four places; the last keeps its old byte, so readers must
    // go by ShowCardNums.
    for (int i = n; i < 4; ++i) EXPECT_EQ(th::byte_of(u.ShowCard[c.index][i]), 0xEEu) << "place " << i;
    EXPECT_EQ(u.ShowCardNums[c.index], c.count < 0 ? 77 : c.count);

    // Nothing else in the record changes.
    _UserTilpetData rest = u;
    // Puts the old type, count and four one-byte tiles of the chosen entry back into a copy. If
    // that copy then equals the snapshot, the call changed nothing else, the concealed tiles
    // included.
    rest.ShowType[c.index] = before.ShowType[c.index];
    rest.ShowCardNums[c.index] = before.ShowCardNums[c.index];
    std::memcpy(static_cast<void*>(rest.ShowCard[c.index]), before.ShowCard[c.index], 4);
    EXPECT_EQ(std::memcmp(&rest, &before, sizeof rest), 0);
}

// For a chow the tile passed is the lowest one: 3m stores 345m. The value wraps in four bits, so
// 0xE3 steps 14, 15, 0 and keeps color 3. Free entries are searched from 0 upwards, so {1, 0, 2,
// 0} takes entry 1 although 3 is free too.
INSTANTIATE_TEST_SUITE_P(cases, show_card, ::testing::Values(
    ShowCase{{0, 0, 0, 0}, SHOW_TYPE_CHI, "3m", 0, "345m", 3},
    ShowCase{{0, 0, 0, 0}, SHOW_TYPE_CHI, "7s", 0, "789s", 3},
    ShowCase{{0, 0, 0, 0}, SHOW_TYPE_PENG, "5p", 0, "555p", 3},
    ShowCase{{0, 0, 0, 0}, SHOW_TYPE_GANG, "1z", 0, "1111z", 4},
    ShowCase{{0, 0, 0, 0}, SHOW_TYPE_ANGANG, "9s", 0, "9999s", 4},
    ShowCase{{1, 0, 2, 0}, SHOW_TYPE_PENG, "5p", 1, "555p", 3},
    ShowCase{{3, 4, 1, 0}, SHOW_TYPE_CHI, "1p", 3, "123p", 3},
    ShowCase{{-1, 99, 0, 0}, SHOW_TYPE_GANG, "2m", 2, "2222m", 4},
    // A chow steps the value within its four bits and keeps the color.
    ShowCase{{0, 0, 0, 0}, SHOW_TYPE_CHI, "0x82", 0, "0x82 0x92 0xA2", 3},
    ShowCase{{0, 0, 0, 0}, SHOW_TYPE_CHI, "0xE3", 0, "0xE3 0xF3 0x03", 3},
    ShowCase{{0, 0, 0, 0}, SHOW_TYPE_CHI, "0xF4", 0, "0xF4 0x04 0x14", 3},
    // Kinds without tiles: the entry is marked (0 leaves it free) and named.
    ShowCase{{2, 0, 0, 0}, SHOW_TYPE_NULL, "5p", 1, "", -1},
    ShowCase{{0, 0, 0, 0}, 7, "5p", 0, "", -1},
    ShowCase{{0, 0, 0, 0}, 255, "5p", 0, "", -1},
    ShowCase{{1, 2, 3, 4}, SHOW_TYPE_PENG, "5p", -1, "", -1},
    ShowCase{{-5, 6, INT_MIN, 2}, SHOW_TYPE_PENG, "5p", -1, "", -1}));

TEST(show_card, recorded_melds_are_seen_by_the_kong_checks) {
    CMJRule rule;
    _UserTilpetData u = th::record("5p");
    unsigned char index = 0xCC;
    rule.SetShowCard(&u, SHOW_TYPE_CHI, tile("3m"), &index);
    // The chow took entry 0, so the pung lands in entry 1. Recording it does not remove the
    // concealed 5p, and that tile is what extends the pung below.
    rule.SetShowCard(&u, SHOW_TYPE_PENG, tile("5p"), &index);
    EXPECT_EQ(index, 1);
    Tilpet out = kUntouched;
    EXPECT_EQ(rule.IsChiPengGang(&u, &out), GANG_TYPE_ADD_HAND);
    EXPECT_EQ(th::byte_of(out), th::byte_of(tile("5p")));
    // The drawn 4m is part of the recorded 345m, but a chow is not extended, so the check falls
    // through to the concealed 5p and its pung.
    EXPECT_EQ(rule.IsCanGang(&u, tile("4m"), 1, &out), GANG_TYPE_ADD_HAND);
}
