// The end panel's parts of a score, on hands played by bots under each rule
// set: their changes add up to the hand's scores, each part is paid as the
// table rules say (a bonus and the Official base by every other seat, a win
// kind or a fan by the discarder, or by everyone when self-drawn), and every
// opening bonus and win kind of the hand has its part.
#include "play_board.h"
#include "local_table_step.h"
#include "table_source.h"
#include "words.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace tg = tilpet::game;

struct Rules {
    const char* name;
    tg::RuleSet rules;
};

class score_items : public ::testing::TestWithParam<Rules> {};

TEST_P(score_items, add_up_to_the_scores_and_are_paid_as_the_rules_say) {
    int wins = 0, self_drawn = 0, bonuses = 0;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        tilpet::window::LocalTable table;
        std::string error;
        ASSERT_TRUE(table.set_bots({"efficiency", "efficiency", "efficiency"}, error)) << error;
        table.set_rules(GetParam().rules);
        ASSERT_TRUE(table.deal(seed, static_cast<int>(seed % 4), 0, error)) << error;
        std::unique_ptr<tg::Bot> me = tg::make_efficiency_bot();
        while (!table.view().finished) ASSERT_TRUE(windowtest::step(table, *me));
        const tilpet::window::HandView& v = table.view();
        const tg::Result& r = v.result;
        const std::vector<tilpet::window::ScoreItem> items = tilpet::window::score_items(v);
        int sum[tg::kSeats] = {};
        int bonus_items = 0;
        unsigned kinds = 0;
        for (const tilpet::window::ScoreItem& item : items) {
            for (int s = 0; s < tg::kSeats; ++s) sum[s] += item.change[s];
            EXPECT_GT(item.points, 0) << item.name;
            const bool each_pays = item.kind == "bonus" || item.kind == "base" || r.self_drawn;
            EXPECT_EQ(item.from, each_pays ? -1 : r.paid_by) << item.kind << " " << item.name;
            EXPECT_EQ(item.change[item.seat], (each_pays ? 3 : 1) * item.points) << item.name;
            if (item.kind == "bonus") ++bonus_items;
            if (item.kind == "win")
                for (int k = 0; k < tg::kWinKinds; ++k)
                    if (item.name == tilpet::window::win_bit_title(k)) kinds |= 1u << k;
        }
        for (int s = 0; s < tg::kSeats; ++s) EXPECT_EQ(sum[s], r.scores[s]) << "seat " << s;
        int bonus_events = 0;
        for (int i = 0; i < v.eventCount; ++i) bonus_events += v.events[i].kind == tg::EventKind::Bonus;
        EXPECT_EQ(bonus_items, bonus_events);
        if (GetParam().rules != tg::RuleSet::Official && !r.exhausted) {
            EXPECT_EQ(kinds, r.kinds);
        }
        wins += !r.exhausted;
        self_drawn += !r.exhausted && r.self_drawn;
        bonuses += bonus_events;
    }
    // The seeds reach wins of both kinds, and bonuses where the rules pay them.
    EXPECT_GT(wins, 0);
    EXPECT_GT(self_drawn, 0);
    if (GetParam().rules != tg::RuleSet::Official) {
        EXPECT_GT(bonuses, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(rules, score_items,
                         ::testing::Values(Rules{"standard", tg::RuleSet::Standard}, Rules{"dorvan", tg::RuleSet::Dorvan},
                                           Rules{"official", tg::RuleSet::Official}),
                         [](const ::testing::TestParamInfo<Rules>& i) { return std::string(i.param.name); });

}  // namespace
