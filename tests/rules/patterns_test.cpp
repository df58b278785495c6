// Special hand patterns: thirteen orphans, seven pairs, the knitted hand and
// three identical chows in one suit.
#include "cmjrule.h"
#include "hands.h"
#include "record_checks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using th::tile;

namespace {

using Pattern = int (CMJRule::*)(_UserTilpetData*, Tilpet);

struct Meld {
    int type;
    const char* first;  // first tile in notation, or a raw byte "0x.."
};

struct Case {
    const char* concealed;
    const char* newcard;
    std::vector<Meld> melds;
    int expected;
};

_UserTilpetData make_hand(const Case& c) {
    _UserTilpetData u = th::record(c.concealed);
    int entry = 0;
    for (const Meld& m : c.melds) th::add_meld(u, entry++, m.type, tile(m.first));
    return u;
}

// Runs every case through one pattern and checks that the record is only
// read.
void expect_cases(Pattern check, const std::vector<Case>& cases) {
    CMJRule rule;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.concealed) + " + " + c.newcard);
        _UserTilpetData u = make_hand(c);
        _UserTilpetData before = u;
        EXPECT_EQ((rule.*check)(&u, tile(c.newcard)), c.expected);
        EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
    }
}

}  // namespace

TEST(card13, orphans_with_any_one_doubled) {
    expect_cases(&CMJRule::CheckCard13, {
        {"19m19p19s1234567z", "1m", {}, 1},
        {"19m19p19s1234567z", "7z", {}, 1},
        {"1234567z19s19p19m", "9s", {}, 1},  // order does not matter
        {"19m19p19s1234567z", "2m", {}, 0},
        {"19m19p19s1234567z", "2p", {}, 0},
        {"19m19p19s1234567z", "8s", {}, 0},
        // an honour missing: some other orphan three times
        {"119m19p19s123456z", "1m", {}, 0},
        // a 9 missing
        {"11m19p19s1234567z", "1p", {}, 0},
        // no tile count is asked for: thirteen orphans with none doubled
        {"19m19p9s1234567z", "1s", {}, 1},
        {"19m19p9s1234567z", "9s", {}, 0},
    });
}

TEST(card13, any_meld_in_use_refuses) {
    expect_cases(&CMJRule::CheckCard13, {
        {"19m19p19s1234567z", "1m", {{SHOW_TYPE_PENG, "6z"}}, 0},
        {"19m19p19s1234567z", "1m", {{SHOW_TYPE_ANGANG, "1m"}}, 0},
    });
    // A meld in the last entry counts too; a negative kind is no meld.
    CMJRule rule;
    _UserTilpetData u = th::record("19m19p19s1234567z");
    u.ShowType[3] = SHOW_TYPE_CHI;
    EXPECT_EQ(rule.CheckCard13(&u, tile("1m")), 0);
    u.ShowType[3] = -1;
    EXPECT_EQ(rule.CheckCard13(&u, tile("1m")), 1);
}

TEST(card7double, sorted_neighbours_pair_up) {
    expect_cases(&CMJRule::CheckCard7Double, {
        {"1122334455667m", "7m", {}, 1},
        {"7654321m765432m", "1m", {}, 1},  // the scratch hand is sorted
        {"1111m223344p556s", "6s", {}, 1},  // four alike are two pairs
        {"11m22p33s44z55z66z7z", "7z", {}, 1},
        {"1122334455667m", "8m", {}, 0},
        {"1122334455677m", "7m", {}, 0},   // three alike and a lone tile
        {"112233445566m", "7m", {}, 0},    // 13 tiles: the last has no partner
        {"", "1m", {}, 0},
        // no count test: six pairs pass
        {"11223344556m", "6m", {}, 1},
        // bytes are compared alone: flower pairs pass
        {"112233445566m1f", "1f", {}, 1},
    });
}

TEST(card7double, any_meld_in_use_refuses) {
    expect_cases(&CMJRule::CheckCard7Double, {
        {"1122334455667m", "7m", {{SHOW_TYPE_PENG, "1p"}}, 0},
        {"1122334455667m", "7m", {{SHOW_TYPE_CHI, "1p"}}, 0},
    });
}

TEST(bukao, knitted_lines_single_tiles_distinct_ranks) {
    expect_cases(&CMJRule::CheckCardBuKao, {
        {"147m258p369s1234z", "5z", {}, 1},
        {"147m369p258s1236z", "7z", {}, 1},  // honours 3 and 6 beside suit ranks
        {"17m4p258s123456z", "7z", {}, 1},   // one line may serve two suits
        {"147m147p369s1234z", "5z", {}, 0},  // rank 1 in two suits
        {"12m47p369s123456z", "7z", {}, 0},  // 1 and 2 of one suit
        {"18m47p369s123456z", "7z", {}, 0},  // 1 and 9: not one line
        {"147m258p369s1234z", "4z", {}, 0},  // an honour twice
        {"147m258p369s1234z", "4m", {}, 0},  // a suit tile twice
        {"147m258p369s1234z", "5z", {{SHOW_TYPE_PENG, "7z"}}, 0},
        // no tile count is asked for: four knitted tiles pass
        {"147m", "2p", {}, 1},
        {"147m", "4p", {}, 0},  // rank 4 in two suits
    });
}

TEST(santongshun, triple_chow_and_a_complete_rest) {
    expect_cases(&CMJRule::CheckYiSeSanTongShun, {
        {"111222333m5578p", "9p", {}, 1},
        {"111222333m55p11z", "1z", {}, 1},  // the rest's pung may be honours
        {"111222333m55p12z", "3z", {}, 0},  // three different honours
        {"5578m111222333p", "9m", {}, 1},   // the rest in the first suit
        {"111122223333m5p", "5p", {}, 1},   // fourth copies make the chow
        {"111222333m5556p", "7p", {}, 1},   // pair inside 55567
        {"111222333m5677p", "7p", {}, 1},   // pair inside 56777
        {"111222444m5578p", "9p", {}, 0},   // no three in a row
        {"112222333m5578p", "9p", {}, 0},   // a 1 short
        {"111222333m5578p", "8p", {}, 0},   // rest 55788
        // chow melds count with their tiles
        {"123m5578p", "9p", {{SHOW_TYPE_CHI, "1m"}, {SHOW_TYPE_CHI, "1m"}}, 1},
        {"1233m5578p", "9p", {{SHOW_TYPE_CHI, "1m"}}, 0},
        // pung and kong melds do not
        {"222333m5578p", "9p", {{SHOW_TYPE_PENG, "1m"}}, 0},
        {"222333m5578p", "9p", {{SHOW_TYPE_GANG, "1m"}}, 0},
        // No tile count is asked for: beside a pung or kong meld only the
        // pair is left to find.
        {"111222333m5p", "5p", {{SHOW_TYPE_PENG, "7z"}}, 1},
        {"111222333m5p", "6p", {{SHOW_TYPE_GANG, "7z"}}, 0},
        {"123m5p", "5p", {{SHOW_TYPE_CHI, "1m"}, {SHOW_TYPE_PENG, "9s"}, {SHOW_TYPE_CHI, "1m"}}, 1},
        {"111222333m55p", "5p", {{SHOW_TYPE_PENG, "7z"}}, 1},  // the rest a pung alone
    });
}

// A flower, a marker or a value beyond a kind's faces has no cell in the
// count table: the table patterns answer 0 for a hand holding one, even when
// the remaining tiles form the pattern.
TEST(patterns, tiles_without_a_cell_refuse) {
    struct Row {
        Pattern check;
        const char* concealed;
        const char* passing_new;
    };
    const Row rows[] = {
        {&CMJRule::CheckCard13, "19m19p19s1234567z", "1m"},
        {&CMJRule::CheckCardBuKao, "147m258p369s1234z", "5z"},
        {&CMJRule::CheckYiSeSanTongShun, "111222333m55p11z", "1z"},
    };
    // 0x72: value 7 of the honours (no such face); 0x90, 0xF2: values 9 and
    // 15 of a suit; 0xAA and 0x05: markers.
    const char* foreign[] = {"1f", "8f", "0x72", "0x90", "0xF2", "0xAA", "0x05", "0x0F"};
    CMJRule rule;
    for (const Row& r : rows) {
        _UserTilpetData u = th::record(r.concealed);
        ASSERT_EQ((rule.*r.check)(&u, tile(r.passing_new)), 1) << r.concealed;
        for (const char* f : foreign) {
            SCOPED_TRACE(std::string(r.concealed) + " with " + f);
            // as a fifteenth tile given as the new tile
            _UserTilpetData v = u;
            EXPECT_EQ((rule.*r.check)(&v, tile(f)), 0);
            // among the concealed tiles: the tile it displaces comes in as
            // the new tile, so the pattern's tiles are all still there
            Tilpet displaced = v.HandCard[v.HandCardNums - 1];
            v.HandCard[v.HandCardNums - 1] = tile(f);
            EXPECT_EQ((rule.*r.check)(&v, displaced), 0);
        }
    }
}

TEST(santongshun, chow_melds_with_foreign_tiles_are_never_indexed) {
    CMJRule rule;
    _UserTilpetData u = th::record("111222333m55p");
    ASSERT_EQ(rule.CheckYiSeSanTongShun(&u, tile("5p")), 1);
    const unsigned bad_firsts[] = {0x80, 0xF0, 0xFF, 0x04, 0x53, 0x0A};
    for (unsigned b : bad_firsts) {
        SCOPED_TRACE(b);
        _UserTilpetData v = u;
        th::add_meld(v, 2, SHOW_TYPE_CHI, th::byte_tile(b));
        // 0x80 steps to values 9 and 10; 0xFF wraps within its nibble
        EXPECT_EQ(rule.CheckYiSeSanTongShun(&v, tile("5p")), 0);
    }
    // A kind that is no chow is not counted, whatever its bytes.
    _UserTilpetData w = u;
    w.ShowType[1] = 99;
    std::memset(static_cast<void*>(w.ShowCard[1]), 0xFF, sizeof w.ShowCard[1]);
    EXPECT_EQ(rule.CheckYiSeSanTongShun(&w, tile("5p")), 1);
}

// Thirteen orphans, the knitted hand, three identical chows and asked
// everyone work on their own tables or on the record: the object's scratch
// hand is not touched, so what an earlier check left there survives.
TEST(patterns, table_patterns_leave_the_object_alone) {
    struct Row {
        Pattern check;
        const char* concealed;
        const char* newcard;
    };
    const Row rows[] = {
        {&CMJRule::CheckCard13, "19m19p19s1234567z", "1m"},
        {&CMJRule::CheckCard13, "19m19p19s1234567z", "5m"},
        {&CMJRule::CheckCardBuKao, "147m258p369s1234z", "5z"},
        {&CMJRule::CheckCardBuKao, "147m258p369s1234z", "4m"},
        {&CMJRule::CheckYiSeSanTongShun, "111222333m5578p", "9p"},
        {&CMJRule::CheckYiSeSanTongShun, "111222444m5578p", "9p"},
        {&CMJRule::CheckQuanQiuRen, "5p", "5p"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.concealed) + " + " + r.newcard);
        CMJRule rule;
        // Leave a scratch hand of other tiles behind first.
        _UserTilpetData other = th::record("2233445566778s");
        ASSERT_EQ(rule.CheckCard7Double(&other, tile("8s")), 1);
        unsigned char before[sizeof(CMJRule)];
        std::memcpy(before, static_cast<const void*>(&rule), sizeof rule);

        _UserTilpetData u = th::record(r.concealed);
        (rule.*r.check)(&u, tile(r.newcard));
        EXPECT_EQ(std::memcmp(before, static_cast<const void*>(&rule), sizeof rule), 0);
    }
}

// A record holding more than 13 concealed tiles is malformed: the answer is
// 0 and nothing is read beyond the record. A negative count is an empty
// hand: the new tile is judged alone.
TEST(patterns, malformed_counts) {
    const th::MalformedCountRow rows[] = {
        {&CMJRule::CheckCard13, "19m19p19s1234567z", "1m", 0},
        {&CMJRule::CheckCard7Double, "1122334455667m", "7m", 0},
        {&CMJRule::CheckCardBuKao, "147m258p369s1234z", "5z", 1},
        {&CMJRule::CheckYiSeSanTongShun, "111222333m5578p", "9p", 0},
    };
    for (const th::MalformedCountRow& r : rows) th::expect_malformed_counts(r, {14, 27, INT_MAX});
}
