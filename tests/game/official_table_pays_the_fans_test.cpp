// The table under the Official rules: its 144 tiles, a win offered only at
// 8 fans without flowers, the competition payments, the prevalent wind of a
// 16-hand game, and logs that carry the fans and replay.
#include "stacked.h"

#include <tilpet/bots.h>
#include <tilpet/game.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using namespace tilpet::game;
using stacked::act;
using stacked::lists;

TableOptions official() {
    TableOptions o;
    o.rules = RuleSet::Official;
    return o;
}

TEST(official_table, plays_144_tiles_with_one_of_each_flower) {
    Table t;
    TableOptions o = official();
    o.honours = false;  // the Official rules fix their tiles
    o.opening_bonuses = true;
    t.reset(7, o);
    ASSERT_EQ(t.wall_size(), 144);
    std::map<unsigned, int> copies;
    for (int i = 0; i < t.wall_size(); ++i) copies[t.wall()[i].value << 4 | t.wall()[i].color]++;
    int flowers = 0;
    for (const auto& [byte, n] : copies) {
        if ((byte & 0xF) == 4) {
            EXPECT_EQ(n, 1);
            ++flowers;
        } else {
            EXPECT_EQ(n, 4);
        }
    }
    EXPECT_EQ(flowers, 8);
    EXPECT_FALSE(t.options().opening_bonuses);
    // A wall of 136 tiles is no pool of these rules.
    Table u;
    std::vector<Tilpet> short_wall(t.wall(), t.wall() + 136);
    EXPECT_FALSE(u.reset_wall(short_wall.data(), 136, official()));
}

// Seat 1 completes 23m345p678s55z888p with the dealer's 4m: Concealed Hand
// alone, 2 fans, so no win is offered (a chow is). Seat 2 waits with
// 123456789m23p55s and wins on the dealer's 1p: Pure Straight 16, Concealed
// Hand 2, All Chows 2, Mixed Double Chow 1 = 21 fans; the dealer pays
// 8 + 21, the two others 8 each.
const stacked::Deal kTwoWaits{{"4m1p1z2z3z4z6z7z9m5s7p2s8s", "23m345p678s55z888p", "123456789m23p55s",
                               "678m1s4s9s2z5z6p9p3s1z3z"},
                              "9p7z6z9m8p", ""};

TEST(official_table, offers_a_win_only_at_eight_fans_and_pays_the_competition_way) {
    Table t;
    stacked::deal(t, kTwoWaits, official());
    ASSERT_EQ(t.step(act(0, ActionKind::Discard, "4m")), StepError::Ok);
    ASSERT_EQ(t.to_act(), 1);
    EXPECT_FALSE(lists(t, ActionKind::ClaimWin)) << "a hand of 2 fans may not win";
    EXPECT_TRUE(lists(t, ActionKind::Chow));
    ASSERT_EQ(t.step(act(1, ActionKind::Pass, "4m")), StepError::Ok);
    for (Seat s = 1; s <= 3; ++s) {
        ASSERT_EQ(t.to_act(), s);
        ASSERT_EQ(t.phase(), Phase::Turn);
        const Observation o = t.observation(s);
        ASSERT_TRUE(o.has_drawn);
        ASSERT_EQ(t.step(Action{ActionKind::Discard, static_cast<std::uint8_t>(s), o.drawn, ChowShape::None}),
                  StepError::Ok);
        ASSERT_EQ(t.phase(), Phase::Turn) << "nobody claims seat " << s << "'s discard";
    }
    ASSERT_EQ(t.to_act(), 0);
    EXPECT_EQ(t.observation(2).fan_count, 0) << "no fans before the hand is won";
    ASSERT_EQ(t.step(act(0, ActionKind::Discard, "1p")), StepError::Ok);
    ASSERT_EQ(t.to_act(), 2);
    ASSERT_TRUE(lists(t, ActionKind::ClaimWin));
    ASSERT_EQ(t.step(act(2, ActionKind::ClaimWin, "1p")), StepError::Ok);

    const Result& r = t.result();
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.winner, 2);
    EXPECT_EQ(r.paid_by, 0);
    EXPECT_EQ(r.hand_points, 21);
    std::map<std::string, int> fans;
    for (int i = 0; i < r.fan_count; ++i) fans[official_fan_name(r.fans[i].fan)] = r.fans[i].count;
    const std::map<std::string, int> expected{
        {"Pure Straight", 1}, {"Concealed Hand", 1}, {"All Chows", 1}, {"Mixed Double Chow", 1}};
    EXPECT_EQ(fans, expected);
    for (Seat s = 0; s < kSeats; ++s) {  // every seat sees the fans once the hand is over
        const Observation o = t.observation(s);
        ASSERT_EQ(o.fan_count, r.fan_count);
        for (int i = 0; i < o.fan_count; ++i) EXPECT_EQ(o.fans[i].fan, r.fans[i].fan);
    }
    EXPECT_EQ(r.scores[0], -29);
    EXPECT_EQ(r.scores[1], -8);
    EXPECT_EQ(r.scores[2], 45);
    EXPECT_EQ(r.scores[3], -8);

    std::string log;
    write_log(t, 0, log);
    EXPECT_NE(log.find("{\"fan\":\"Pure Straight\",\"value\":16,\"count\":1}"), std::string::npos) << log;
    Table again;
    std::string error;
    EXPECT_TRUE(replay(log, again, error)) << error;
}

// Seeded hands between efficiency bots: every win reaches 8 fans without
// flowers, the fans add up to the points, the payments follow the
// competition rules, and every log replays.
TEST(official_table, seeded_hands_win_at_eight_and_pay_by_the_fans) {
    std::unique_ptr<Bot> owned[kSeats];
    Bot* bots[kSeats];
    for (Seat s = 0; s < kSeats; ++s) {
        owned[s] = make_bot(s % 2 ? "efficiency" : "random");
        bots[s] = owned[s].get();
    }
    Table t;
    int wins = 0, self_drawn = 0;
    for (long long g = 0; g < 300; ++g) {
        TableOptions o = official();
        o.dealer = static_cast<Seat>(g % kSeats);
        o.prevalent_wind = static_cast<std::uint8_t>(g % 16 / 4);
        play_hand(t, game_seed(11, g), o, bots);
        const Result& r = t.result();
        ASSERT_TRUE(r.finished);
        int sum = 0;
        for (int s = 0; s < kSeats; ++s) sum += r.scores[s];
        EXPECT_EQ(sum, 0);
        if (r.exhausted) {
            for (int s = 0; s < kSeats; ++s) EXPECT_EQ(r.scores[s], 0);
        } else {
            ++wins;
            self_drawn += r.self_drawn;
            int points = 0, flowers = 0;
            for (int i = 0; i < r.fan_count; ++i) {
                points += official_fan_value(r.fans[i].fan) * r.fans[i].count;
                if (std::string(official_fan_name(r.fans[i].fan)) == "Flower Tiles") flowers = r.fans[i].count;
            }
            EXPECT_EQ(points, r.hand_points);
            EXPECT_GE(points - flowers, 8);
            EXPECT_EQ(flowers, t.seat(r.winner).flower_count);
            for (Seat s = 0; s < kSeats; ++s) {
                if (s == r.winner) continue;
                const int pays = r.self_drawn || s == r.paid_by ? 8 + r.hand_points : 8;
                EXPECT_EQ(r.scores[s], -pays) << "hand " << g << " seat " << s;
            }
        }
        std::string log, error;
        write_log(t, g, log);
        Table again;
        ASSERT_TRUE(replay(log, again, error)) << "hand " << g << ": " << error;
    }
    EXPECT_GT(wins, 20);
    EXPECT_GT(self_drawn, 0);
}

TEST(official_table, selfplay_plays_games_of_sixteen_hands) {
    SelfplayOptions o;
    o.games = 32;
    o.table = official();
    o.bot_names = {"efficiency", "efficiency", "efficiency", "efficiency"};
    std::vector<int> prevalent;
    o.on_log = [&prevalent](long long, std::string_view log) {
        const auto at = log.find("\"prevalent\":");
        prevalent.push_back(at == std::string_view::npos ? -1 : log[at + 12] - '0');
        return true;
    };
    const SelfplaySummary s = selfplay(o);
    ASSERT_EQ(prevalent.size(), 32u);
    for (int g = 0; g < 32; ++g) EXPECT_EQ(prevalent[g], g % 16 / 4) << "hand " << g;
    long long fans = 0;
    for (long long n : s.fans) fans += n;
    EXPECT_GT(fans, 0);
    EXPECT_GE(s.fan_points, 8 * (s.games - s.draws));
}

}  // namespace
