// The verdict on a complete hand reads its kinds from rows and copy levels;
// each kind must be the rule object's check of the same name, run on the
// hand's record with its highest tile as the new tile. Checked on written
// hands for every kind and both rule sets, and on seeded hands against the
// checks themselves.
#include "answer_support.h"

namespace {

using namespace answers_test;

// The rule object's checks on the hand, kind by kind (the Dorvan set's
// seven pairs from its list form, which asks for a pair of value 1, 4 or 7).
unsigned rule_object_kinds(const Hand& hand, const Rules& rules) {
    if (hand.concealed() != 14 - 3 * hand.melds()) return 0;
    int last = kFaces - 1;
    while (hand.count(last) == 0) --last;
    Hand rest = hand;
    rest.remove(last);
    _UserTilpetData rec = record_of(rest);
    const Tilpet tile = tile_of(last);
    CMJRule rule;
    const bool four_sets = rule.CheckCardGroup(&rec, tile) == HU_TYPE_NORMAL;
    unsigned kinds = four_sets ? kWinFourSets : 0u;
    bool pairs = false;
    if (rules.set == RuleSet::standard) {
        if (rule.CheckPengPengHu(&rec, tile)) kinds |= kWinAllPungs;
        if (rule.CheckJiangJiangHu(&rec, tile)) kinds |= kWinAll258;
        if (rule.CheckQuanQiuRen(&rec, tile)) kinds |= kWinAskedEveryone;
        pairs = rule.CheckCard7Double(&rec, tile) != 0;
    } else {
        HU_TYPE list[6] = {};
        HU_TYPE* out = list;
        Tilpet pair = tile;
        if (rule.GetHuTypeDorvan(&rec, tile, out, pair))
            for (HU_TYPE k : list) pairs = pairs || k == HU_TYPE_7DOUBLE;
    }
    if (pairs) kinds |= kWinSevenPairs;
    if ((four_sets || (pairs && rules.set == RuleSet::dorvan)) && rule.CheckQingYiSe(&rec, tile)) kinds |= kWinOneSuit;
    if (rules.thirteen_orphans && hand.melds() == 0 && rule.CheckCard13(&rec, tile)) kinds |= kWinThirteenOrphans;
    if (rules.knitted && hand.melds() == 0 && rule.CheckCardBuKao(&rec, tile)) kinds |= kWinKnitted;
    return kinds;
}

struct Written {
    const char* tiles;
    std::vector<std::string> melds;
    unsigned standard;  // the kinds under the standard set
    unsigned dorvan;    // and under the Dorvan set
};

TEST(classify, names_every_kind_of_written_hands) {
    const Written cases[] = {
        {"123m456p789s11122z", {}, kWinFourSets, kWinFourSets},
        {"111m222p333s44455z", {}, kWinFourSets | kWinAllPungs, kWinFourSets},
        {"11122233344455m", {}, kWinFourSets | kWinAllPungs | kWinOneSuit, kWinFourSets | kWinOneSuit},
        {"11122233344455z", {}, kWinFourSets | kWinAllPungs | kWinOneSuit, kWinFourSets | kWinOneSuit},
        // no pair of rank 2, 5 or 8 (value 1, 4 or 7) for the Dorvan set
        {"1133m4466p7799s11z", {}, kWinSevenPairs, 0},
        {"1133667799m1133z", {}, kWinSevenPairs, 0},
        // an honour of value 1 is such a pair; four alike are two pairs
        {"1133667799m2233z", {}, kWinSevenPairs, kWinSevenPairs},
        {"11114455m778899s", {}, kWinSevenPairs, kWinSevenPairs},
        {"22334455667788m", {}, kWinFourSets | kWinSevenPairs | kWinOneSuit,
         kWinFourSets | kWinSevenPairs | kWinOneSuit},
        // three four-alikes: chows and pairs, but no pungs
        {"11112222333344m", {}, kWinFourSets | kWinSevenPairs | kWinOneSuit,
         kWinFourSets | kWinSevenPairs | kWinOneSuit},
        {"1122m3344p", {"peng:5z", "peng:6z"}, 0, 0},  // pairs beside melds
        {"22558m2255p22558s", {}, kWinAll258, 0},
        {"22255m888p", {"peng:2p", "gang:5s"}, kWinAll258 | kWinFourSets | kWinAllPungs, kWinFourSets},
        {"22558m225588p", {"chi:2s"}, 0, 0},  // a chow shown
        {"33z", {"chi:1m", "peng:2m", "gang:7z", "angang:9s"}, kWinFourSets | kWinAskedEveryone, kWinFourSets},
        {"22m", {"peng:5m", "peng:8m", "peng:2p", "peng:5s"},
         kWinFourSets | kWinAllPungs | kWinAll258 | kWinAskedEveryone, kWinFourSets},
        {"12399m", {"chi:4m", "peng:9p", "gang:7z"}, kWinFourSets, kWinFourSets},
        {"12399m", {"chi:4m", "peng:8m", "gang:7m"}, kWinFourSets | kWinOneSuit, kWinFourSets | kWinOneSuit},
        {"19m19p19s12345677z", {}, kWinThirteenOrphans, 0},
        {"19m19p11s12345677z", {}, 0, 0},      // no 9s
        {"147m258p369s12345z", {}, kWinKnitted, 0},
        {"147m25p369s123456z", {}, kWinKnitted, 0},
        {"14m258p369s123457z", {}, kWinKnitted, 0},
        {"147m147p369s12345z", {}, 0, 0},      // a value in two suits
        {"148m25p369s123456z", {}, 0, 0},      // 8m off the line of 1m and 4m
    };
    for (const Written& c : cases) {
        const Hand h = hand(c.tiles, c.melds);
        const Win s = classify(h, Rules::standard()), d = classify(h, Rules::dorvan());
        EXPECT_EQ(s.kinds, c.standard) << c.tiles;
        EXPECT_EQ(d.kinds, c.dorvan) << c.tiles;
        EXPECT_EQ(s.complete, c.standard != 0) << c.tiles;
        EXPECT_EQ(is_complete(h, Rules::standard()), c.standard != 0) << c.tiles;
        EXPECT_EQ(is_complete(h, Rules::dorvan()), c.dorvan != 0) << c.tiles;
    }
}

TEST(classify, special_hands_count_only_where_admitted) {
    Rules no_specials = Rules::standard();
    no_specials.thirteen_orphans = false;
    no_specials.knitted = false;
    Rules dorvan_specials = Rules::dorvan();
    dorvan_specials.thirteen_orphans = true;
    dorvan_specials.knitted = true;
    for (const char* tiles : {"19m19p19s12345677z", "147m258p369s12345z"}) {
        const Hand h = hand(tiles);
        EXPECT_FALSE(classify(h, no_specials).complete) << tiles;
        EXPECT_FALSE(is_complete(h, no_specials)) << tiles;
        EXPECT_TRUE(classify(h, dorvan_specials).complete) << tiles;
        EXPECT_TRUE(is_complete(h, dorvan_specials)) << tiles;
    }
}

TEST(classify, other_counts_are_never_complete) {
    const Written cases[] = {
        {"123m456p789s1122z", {}, 0, 0},
        {"123m456p789s112222z", {}, 0, 0},
        {"123m456p11z", {"peng:2z"}, 0, 0},
        {"123m456p789s11z", {"peng:2z", "chi:4s"}, 0, 0},
    };
    for (const Written& c : cases) {
        const char* tiles = c.tiles;
        const Hand h = hand(tiles, c.melds);
        EXPECT_FALSE(classify(h, Rules::standard()).complete) << tiles;
        EXPECT_EQ(classify(h, Rules::standard()).kinds, 0u) << tiles;
        EXPECT_FALSE(is_complete(h, Rules::standard())) << tiles;
    }
}

TEST(classify, agrees_with_the_rule_object_checks_on_seeded_hands) {
    Rng rng(0xC1A551F7);
    Rules variants[] = {Rules::standard(), Rules::dorvan(), Rules::standard(), Rules::dorvan()};
    variants[2].knitted = false;
    variants[3].thirteen_orphans = variants[3].knitted = true;
    int complete = 0;
    for (int n = 0; n < 30000; ++n) {
        const int melds = n % 5;
        const Hand h = n % 4 == 3 ? seeded_hand(rng, 14, melds, n % 2 ? 34 : 6 + n % 5) : shaped_hand(rng, 14, melds);
        for (const Rules& rules : variants) {
            const unsigned want = rule_object_kinds(h, rules);
            const Win got = classify(h, rules);
            ASSERT_EQ(got.kinds, want) << show(h) << " set " << int(rules.set);
            ASSERT_EQ(got.complete, want != 0) << show(h);
            ASSERT_EQ(is_complete(h, rules), want != 0) << show(h);
            ASSERT_EQ(shanten(h, rules).minimum == -1, want != 0) << show(h);
            complete += want != 0;
        }
    }
    EXPECT_GT(complete, 5000);  // the shaped hands are often complete
}

}  // namespace
