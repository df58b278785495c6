// A bot asking the complete answers with answer_rules(set) gets exactly the
// waits the table pays under that set: for every face, the face is a wait
// of the hand exactly when the rule object, as the table asks it, wins with
// that face (the invariants test checks the table asks it so).
#include "hands.h"
#include "rule_wins.h"

#include <tilpet/answers.h>
#include <tilpet/bots.h>
#include <tilpet/game.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace tilpet::game;

// The faces the table's rule set wins on with this record.
tilpet::TileSet table_waits(CMJRule& rule, RuleSet rules, const _UserTilpetData& rec) {
    tilpet::TileSet out;
    for (int f = 0; f < kFaces; ++f)
        if (rule_wins::kinds(rule, rules, rec, face_tile(f))) out.insert(f);
    return out;
}

void expect_same_waits(CMJRule& rule, const _UserTilpetData& rec, const std::string& what) {
    tilpet::Hand hand;
    ASSERT_TRUE(tilpet::hand_from_record(rec, hand)) << what;
    for (RuleSet rules : {RuleSet::Standard, RuleSet::Dorvan}) {
        const tilpet::TileSet answers = tilpet::waits(hand, answer_rules(rules));
        // a face held four times is no wait for the answers; the rule object
        // is not asked about a fifth copy
        tilpet::TileSet table = table_waits(rule, rules, rec);
        for (int f = 0; f < kFaces; ++f)
            if (hand.copies(f) >= 4) table.erase(f);
        EXPECT_EQ(answers.bits(), table.bits()) << what << " under " << rule_set_name(rules);
    }
}

TEST(answer_rules, are_the_rule_sets_of_the_answers) {
    EXPECT_TRUE(answer_rules(RuleSet::Standard).thirteen_orphans);
    EXPECT_TRUE(answer_rules(RuleSet::Standard).knitted);
    EXPECT_EQ(answer_rules(RuleSet::Standard).set, tilpet::Rules::standard().set);
    EXPECT_EQ(answer_rules(RuleSet::Dorvan).set, tilpet::Rules::dorvan().set);
    EXPECT_FALSE(answer_rules(RuleSet::Dorvan).thirteen_orphans);
    EXPECT_FALSE(answer_rules(RuleSet::Dorvan).knitted);
}

// Hands whose waits differ between the rule sets: the special hands, seven
// pairs with and without a Dorvan pair, all 2-5-8, a plain wait.
TEST(answer_rules, give_the_waits_the_table_wins_on_for_hands_of_every_kind) {
    CMJRule rule;
    for (const char* h : {"19m19p19s1234567z", "19m19p19s123456z1m", "147m258p369s1234z", "147m258p36s12345z",
                          "1144m2255p3366s7z", "2255m3366p1199s2z", "22558m2255p88s55s", "123m456m789m123s5p",
                          "1112345678999m"}) {
        _UserTilpetData rec{};
        const std::vector<Tilpet> tiles = th::tiles(h);
        rec.HandCardNums = static_cast<int>(tiles.size());
        for (std::size_t i = 0; i < tiles.size(); ++i) rec.HandCard[i] = tiles[i];
        rule.SortingTilpets(&rec);
        expect_same_waits(rule, rec, h);
    }
}

// Every waiting hand of a few seeded hands, melds included.
TEST(answer_rules, give_the_waits_the_table_wins_on_in_seeded_hands) {
    CMJRule rule;
    Table t;
    std::unique_ptr<Bot> bots[kSeats];
    for (Seat s = 0; s < kSeats; ++s) bots[s] = make_bot(s % 2 ? "random" : "efficiency");
    Action legal[kMaxActions];
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        for (Seat s = 0; s < kSeats; ++s) bots[s]->reset(seed * 4 + static_cast<std::uint64_t>(s));
        t.reset(seed);
        while (!t.finished()) {
            if (t.phase() == Phase::Claim) {
                for (Seat s = 0; s < kSeats; ++s)
                    if (s != t.offered_by()) expect_same_waits(rule, t.seat(s).record, "seed " + std::to_string(seed));
                if (HasFailure()) return;
            }
            const Seat s = t.to_act();
            const int n = t.legal_actions(s, legal);
            ASSERT_EQ(t.step(bots[s]->act(t.observation(s), legal, n)), StepError::Ok);
        }
    }
}

}  // namespace
