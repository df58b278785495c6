// Fan checks: one suit only, all pungs, all 2-5-8, asked everyone.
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

using Fan = int (CMJRule::*)(_UserTilpetData*, Tilpet);

struct Meld {
    int type;
    const char* first;
};

struct Case {
    const char* concealed;
    const char* newcard;
    std::vector<Meld> melds;
    int expected;
};

_UserTilpetData make_hand(const std::vector<Meld>& melds, const char* concealed) {
    _UserTilpetData u = th::record(concealed);
    int entry = 0;
    for (const Meld& m : melds) th::add_meld(u, entry++, m.type, tile(m.first));
    return u;
}

void expect_cases(Fan check, const std::vector<Case>& cases) {
    CMJRule rule;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.concealed) + " + " + c.newcard);
        _UserTilpetData u = make_hand(c.melds, c.concealed);
        _UserTilpetData before = u;
        EXPECT_EQ((rule.*check)(&u, tile(c.newcard)), c.expected);
        EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
    }
}

}  // namespace

TEST(qingyise, every_tile_of_one_color) {
    expect_cases(&CMJRule::CheckQingYiSe, {
        {"1112345678999m", "5m", {}, 1},
        {"1112345678999m", "5p", {}, 0},  // the new tile always counts
        {"5112345678999m", "1z", {}, 0},
        // melds agree with each other but not with the concealed tiles
        {"5566777m", "8m", {{SHOW_TYPE_PENG, "1p"}, {SHOW_TYPE_CHI, "2p"}}, 0},
        {"5566777p", "8p", {{SHOW_TYPE_PENG, "1p"}, {SHOW_TYPE_CHI, "2p"}}, 1},
        // melds of two colors
        {"5566777p", "8p", {{SHOW_TYPE_PENG, "1p"}, {SHOW_TYPE_GANG, "2s"}}, 0},
        // honours alone are one color, honour melds included
        {"2223334445z", "5z", {{SHOW_TYPE_PENG, "1z"}}, 1},
        {"2223334445z", "5z", {{SHOW_TYPE_PENG, "1m"}}, 0},
        // so are flowers alone
        {"11223344f", "5f", {}, 1},
        {"1122334z", "4f", {}, 0},
        // and markers: a color like any other
        {"0x0A 0x1A 0x2A 0xAA 0xFA", "0x3A", {}, 1},
        {"0x0A 0x1A 0x2A 0xAA 0xFA", "0x35", {}, 0},
    });
}

TEST(qingyise, free_entries_are_skipped_wherever_they_stand) {
    CMJRule rule;
    _UserTilpetData u = th::record("5566777s");
    th::add_meld(u, 1, SHOW_TYPE_PENG, tile("1s"));
    th::add_meld(u, 3, SHOW_TYPE_ANGANG, tile("9s"));
    // Stale tiles of another color in free entries are not looked at.
    th::add_meld(u, 0, SHOW_TYPE_PENG, tile("3m"));
    th::add_meld(u, 2, SHOW_TYPE_CHI, tile("3p"));
    u.ShowType[0] = SHOW_TYPE_NULL;
    u.ShowType[2] = -7;
    EXPECT_EQ(rule.CheckQingYiSe(&u, tile("8s")), 1);
    u.ShowType[2] = SHOW_TYPE_CHI;
    EXPECT_EQ(rule.CheckQingYiSe(&u, tile("8s")), 0);
}

TEST(pengpenghu, pungs_and_one_pair) {
    const std::vector<Meld> three_pungs = {
        {SHOW_TYPE_PENG, "1p"}, {SHOW_TYPE_GANG, "2p"}, {SHOW_TYPE_ANGANG, "3z"}};
    expect_cases(&CMJRule::CheckPengPengHu, {
        {"1112m", "2m", three_pungs, 1},
        {"1122m", "2m", three_pungs, 1},  // the pair may come first
        {"1122m", "3m", three_pungs, 0},  // a second pair and a lone tile
        {"11122233m4p", "4p", {}, 0},     // a second pair alone
        {"1112m", "3m", three_pungs, 0},
        {"1112223334445m", "5m", {}, 1},
        {"111222333m4455p", "5p", {}, 1},
        {"111222333m4455p", "6p", {}, 0},
        {"1112223334445m", "9s", {}, 0},  // two lone tiles
        // four alike cannot be resolved by the walk
        {"1111222333m5p", "5p", {}, 0},
        // a chow meld refuses before the tiles are looked at
        {"1112223335m", "5m", {{SHOW_TYPE_CHI, "1p"}}, 0},
        {"1112m", "2m", {{SHOW_TYPE_PENG, "1p"}, {SHOW_TYPE_PENG, "2p"}, {SHOW_TYPE_CHI, "3p"}}, 0},
        // Flowers and markers are compared like any other tiles, never
        // refused for having no place in a count table.
        {"1112223334445f", "5f", {}, 1},
        {"1112223334445f", "6f", {}, 0},
        {"0x05 0x05 0x05 0xAA 0xAA 0xAA 0x0F 0x0F 0x0F 0x14 0x14 0x14 0xF4", "0xF4", {}, 1},
        {"0x05 0x05 0x05 0xAA 0xAA 0xAA 0x0F 0x0F 0x0F 0x14 0x14 0x14 0xF4", "0xE4", {}, 0},
    });
}

TEST(jiangjianghu, only_258_of_the_numbered_suits) {
    expect_cases(&CMJRule::CheckJiangJiangHu, {
        {"222555888m2225p", "5p", {}, 1},
        {"2258m258p258258s", "8m", {}, 1},  // no sets asked for
        {"2258m258p258258s", "2z", {}, 0},  // an honour of value 1
        {"2258m258p258258s", "2f", {}, 0},  // a flower of value 1
        {"2258m258p258258s", "0xAA", {}, 0},
        {"2558m", "8m", {{SHOW_TYPE_PENG, "5p"}, {SHOW_TYPE_GANG, "8s"}, {SHOW_TYPE_ANGANG, "2s"}}, 1},
        {"2558m", "8m", {{SHOW_TYPE_PENG, "3p"}}, 0},
        {"2558m", "8m", {{SHOW_TYPE_PENG, "5z"}}, 0},
        {"2558m", "8m", {{SHOW_TYPE_PENG, "2f"}}, 0},
        // a chow meld refuses, even one that starts on a 2
        {"2558m", "8m", {{SHOW_TYPE_CHI, "2p"}}, 0},
    });
    // every value other than 1, 4, 7 refuses, in the new tile and in a hand
    CMJRule rule;
    for (const char* bad : {"1m", "3p", "4s", "6m", "7p", "9s"}) {
        SCOPED_TRACE(bad);
        _UserTilpetData u = th::record("2258m258p258258s");
        EXPECT_EQ(rule.CheckJiangJiangHu(&u, tile(bad)), 0);
        u.HandCard[5] = tile(bad);
        EXPECT_EQ(rule.CheckJiangJiangHu(&u, tile("8m")), 0);
    }
}

TEST(quanqiuren, one_concealed_tile_paired_by_the_new_tile) {
    expect_cases(&CMJRule::CheckQuanQiuRen, {
        {"5p", "5p", {}, 1},
        {"5p", "5m", {}, 0},
        {"5p", "6p", {}, 0},
        {"55p", "5p", {}, 0},
        {"", "5p", {}, 0},
        // melds are not looked at, chows included
        {"1z", "1z", {{SHOW_TYPE_CHI, "1m"}, {SHOW_TYPE_PENG, "1p"}, {SHOW_TYPE_GANG, "1s"}}, 1},
        // any byte pairs itself
        {"0xAA", "0xAA", {}, 1},
        {"8f", "8f", {}, 1},
    });
}

// Four non-chow melds and one concealed tile: all pungs and asked everyone
// both hold exactly when the new tile equals that tile.
TEST(fans, four_melds_and_a_single_tile) {
    CMJRule rule;
    _UserTilpetData u = make_hand({{SHOW_TYPE_PENG, "1m"}, {SHOW_TYPE_GANG, "5p"},
                                   {SHOW_TYPE_ANGANG, "9s"}, {SHOW_TYPE_PENG, "7z"}},
                                  "3s");
    for (const char* t : {"3s", "3p", "4s", "7z"}) {
        SCOPED_TRACE(t);
        int pairs = tile(t) == tile("3s");
        EXPECT_EQ(rule.CheckPengPengHu(&u, tile(t)), pairs);
        EXPECT_EQ(rule.CheckQuanQiuRen(&u, tile(t)), pairs);
    }
}

// A record holding more than 13 concealed tiles is malformed: every check
// answers 0 and reads nothing beyond the record. A negative count is an
// empty hand: the new tile is judged alone.
TEST(fans, malformed_counts) {
    const th::MalformedCountRow rows[] = {
        {&CMJRule::CheckQingYiSe, "1112345678999m", "5m", 1},
        {&CMJRule::CheckPengPengHu, "1112223334445m", "5m", 0},
        {&CMJRule::CheckJiangJiangHu, "222555888m2225p", "5p", 1},
        {&CMJRule::CheckQuanQiuRen, "5p", "5p", 0},
    };
    for (const th::MalformedCountRow& r : rows) th::expect_malformed_counts(r, {14, 40, INT_MAX});
}
