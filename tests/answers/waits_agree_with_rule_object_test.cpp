// Waits are exactly the faces whose draw the rule object's win checks call a
// win (with the four-alike exception), and the distance -1 and the verdict
// agree with them, on hands in notation and on seeded hands.
#include "answer_support.h"
#include "scale.h"

namespace {

using namespace answers_test;

struct WaitCase {
    const char* hand;
    std::vector<std::string> melds;
    Rules rules;
    const char* waits;
};

TEST(waits, are_complete_on_hands_in_notation) {
    const Rules std_rules = Rules::standard(), dorvan = Rules::dorvan();
    const WaitCase cases[] = {
        {"1112345678999m", {}, std_rules, "123456789m"},                 // nine gates: every rank
        {"2223334445556m", {}, std_rules, "134567m"},
        {"1133m5577p99s112z", {}, std_rules, "2z"},                      // seven pairs
        {"1133m5577p99s112z", {}, dorvan, "2z"},                         // a value-4 pair (5p)
        {"1133m7799p99s113z", {}, std_rules, "3z"},
        {"1133m7799p99s113z", {}, dorvan, ""},                           // no pair of value 1, 4 or 7
        {"19m19p19s1234567z", {}, std_rules, "19m19p19s1234567z"},       // thirteen orphans, 13 waits
        {"19m19p19s1234567z", {}, dorvan, ""},                           // not admitted there
        {"147m258p369s1234z", {}, std_rules, "567z"},                    // knitted
        {"147m258p369s1234z", {}, dorvan, ""},
        {"258m258p258s2258m", {}, std_rules, "258m258p258s"},            // all 2-5-8, no shape needed
        {"12345m11112222z", {}, std_rules, ""},                          // four alike of an honour is no set
        {"1111m234p567p789s", {}, std_rules, ""},                        // the single wait is a fifth 1m
        {"7z", {"peng:1m", "chi:2p", "peng:5z", "gang:9s"}, std_rules, "7z"},
        {"1m", {"peng:1m", "chi:2p", "peng:5z", "gang:9s"}, std_rules, ""},  // 1m held four times
        {"2558m", {"peng:2p", "peng:5s", "gang:8p"}, std_rules, "258m25p258s"},  // 8p held four times
        {"2558m", {"peng:2p", "peng:5s", "chi:6m"}, std_rules, ""},  // a chow meld: no 2-5-8
    };
    for (const WaitCase& c : cases) {
        const Hand h = hand(c.hand, c.melds);
        EXPECT_EQ(waits(h, c.rules), faces(c.waits))
            << show(h) << (c.rules.set == RuleSet::dorvan ? " (Dorvan)" : "") << ": got "
            << notation::format_faces(waits(h, c.rules));
    }
}

// The one place the answers and the list form part: the standard-hand
// search takes four alike of an honour as a set and reports a win with no
// pair; the suit-table check, and so the answers, refuse it.
TEST(waits, refuse_a_win_without_a_pair_that_the_list_form_reports) {
    const Hand h = hand("12345m11112222z");
    _UserTilpetData rec = record_of(h);
    CMJRule rule;
    HU_TYPE kinds[6] = {};
    HU_TYPE* list = kinds;
    Tilpet pair = tile_of(2);
    ASSERT_EQ(rule.GetHuType(&rec, tile_of(2), list, pair), 1);
    EXPECT_EQ(kinds[0], HU_TYPE_NORMAL);
    EXPECT_EQ(rule.CheckCardGroup(&rec, tile_of(2)), HU_TYPE_NULL);
    EXPECT_FALSE(waits(h, Rules::standard()).contains(2));
    Hand complete = h;
    complete.add(2);
    EXPECT_FALSE(classify(complete, Rules::standard()).complete);
    EXPECT_GE(shanten(complete, Rules::standard()).minimum, 0);
}

struct Tally {
    long hands = 0;
    long ready = 0;
    long wrong = 0;
};

void check_hand(const Hand& h, const Rules& rules, Tally& tally) {
    ++tally.hands;
    const TileSet w = waits(h, rules);
    tally.ready += !w.empty();
    const Distance d = shanten(h, rules);
    if ((d.minimum == 0) != !w.empty()) {
        if (tally.wrong++ < 5) ADD_FAILURE() << show(h) << ": distance " << d.minimum << " but waits "
                                             << notation::format_faces(w);
    }
    for (int f = 0; f < kFaces; ++f) {
        const bool expected = h.copies(f) < 4 && rule_object_wins(h, f, rules);
        if (w.contains(f) != expected) {
            if (tally.wrong++ < 5)
                ADD_FAILURE() << show(h) << (rules.set == RuleSet::dorvan ? " (Dorvan)" : "") << " + "
                              << notation::format_tile(tile_of(f)) << ": the rule object says "
                              << (expected ? "win" : "no win");
        }
    }
    // The complete hand one wait (or one other face) makes: distance -1
    // and the verdict exactly when it wins.
    int probe = w.empty() ? -1 : *w.begin();
    if (probe < 0)
        for (int f = 0; f < kFaces && probe < 0; ++f)
            if (h.copies(f) < 4) probe = f;
    Hand full = h;
    if (probe < 0 || !full.add(probe)) return;
    const bool wins = w.contains(probe);
    if ((shanten(full, rules).minimum == -1) != wins || classify(full, rules).complete != wins) {
        if (tally.wrong++ < 5) ADD_FAILURE() << show(full) << ": distance or verdict disagrees with the waits";
    }
}

// A million hands in an optimised build (a sample under sanitizers):
// random ones from the whole wall, biased ones from a few neighbouring
// faces, and ones built as sets and a pair then changed, each with 0 to 4
// melds, under both rule sets.
TEST(waits, agree_with_the_rule_object_on_seeded_hands) {
    const long total = engine_test::kFull ? 1000000 : 10000;
    Rng rng(0xA115A7E5);
    Tally tally;
    for (long i = 0; i < total; ++i) {
        const int kind = static_cast<int>(i % 5);
        const int melds = kind == 0 ? 0 : rng.below(5) == 0 ? rng.below(5) : 0;
        Hand h;
        switch (kind) {
            case 0: h = seeded_hand(rng, 13, 0, kFaces); break;
            case 1: h = seeded_hand(rng, 13, melds, kFaces); break;
            case 2: h = seeded_hand(rng, 13, melds, 5 + rng.below(12)); break;
            default: h = shaped_hand(rng, 13, melds); break;
        }
        check_hand(h, i % 2 ? Rules::dorvan() : Rules::standard(), tally);
        if (tally.wrong > 20) break;
    }
    EXPECT_EQ(tally.wrong, 0);
    EXPECT_EQ(tally.hands, total);
    // The seeds reach ready hands often enough to mean something.
    EXPECT_GT(tally.ready, total / 10);
}

}  // namespace
