// The bots' choices, function bots, and self-play across threads.
#include "hands.h"
#include "scale.h"

#include <tilpet/bots.h>
#include <tilpet/game.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tilpet::game;

Action action(ActionKind k, const char* tile, ChowShape shape = ChowShape::None) {
    Action a;
    a.kind = k;
    a.seat = 0;
    a.tile = th::tile(tile);
    a.shape = shape;
    return a;
}

// A seat's observation with its concealed tiles and either a drawn tile
// (a turn) or a tile on offer (a claim).
Observation observation_of(Phase phase, const char* concealed, const char* tile) {
    Observation o;
    o.seat = 0;
    o.to_act = 0;
    o.phase = phase;
    o.record = th::record(concealed);
    o.wall_left = 40;
    const bool turn = phase == Phase::Turn;
    o.has_drawn = turn;
    o.drawn = turn ? th::tile(tile) : Tilpet{};
    o.offer = !turn;
    o.offered = turn ? Tilpet{} : th::tile(tile);
    o.offered_by = turn ? kNoSeat : 3;
    return o;
}

Observation claim_of(const char* concealed, const char* offered) {
    return observation_of(Phase::Claim, concealed, offered);
}
Observation turn_of(const char* concealed, const char* drawn) { return observation_of(Phase::Turn, concealed, drawn); }

// The observation with a pung of `tile` shown in the seat's first entry.
Observation with_pung(Observation o, const char* tile) {
    th::add_meld(o.record, 0, SHOW_TYPE_PENG, th::tile(tile));
    return o;
}

// The observation with `tiles` open in the river of the seat across.
Observation with_river(Observation o, const char* tiles) {
    SeatView& across = o.seats[2];
    for (Tilpet t : th::tiles(tiles)) across.discards[across.discard_count++] = t;
    return o;
}

struct ChoiceCase {
    const char* name;
    Observation obs;
    std::vector<Action> legal;
    Action expected;
};

TEST(efficiency_bot, wins_claims_only_what_helps_and_discards_the_loosest_tile) {
    const ChoiceCase cases[] = {
        {"a self-drawn win is taken", turn_of("123m456m789m123p5s", "5s"),
         {action(ActionKind::SelfDrawnWin, "5s"), action(ActionKind::Discard, "1m"), action(ActionKind::Discard, "5s")},
         action(ActionKind::SelfDrawnWin, "5s")},
        {"a win on a discard is taken before a pung", claim_of("55p123m456m789s11z", "5p"),
         {action(ActionKind::ClaimWin, "5p"), action(ActionKind::Pung, "5p"), action(ActionKind::Pass, "5p")},
         action(ActionKind::ClaimWin, "5p")},
        // Three sets, the 55p pair and two lone honours: the pung leaves a
        // ready hand after one discard.
        {"a pung that brings the hand to ready", claim_of("55p123m456m789s14z", "5p"),
         {action(ActionKind::Pung, "5p"), action(ActionKind::Pass, "5p")}, action(ActionKind::Pung, "5p")},
        // Two sets, a pair and two partial sets: after the pung the hand is
        // as far from ready as before.
        {"a pung that brings it no nearer is passed", claim_of("55p123m456m13s79s1z", "5p"),
         {action(ActionKind::Pung, "5p"), action(ActionKind::Pass, "5p")}, action(ActionKind::Pass, "5p")},
        // Beside a pung of 1z: two sets and the partial 46p and 78s, a tile
        // from ready. Chowing 5p as the middle tile leaves the sets and 78s,
        // ready after letting go of a tile; a chow of other tiles, or a
        // meld recorded wrong, would leave no such hand.
        {"a chow that brings a melded hand to ready", with_pung(claim_of("46p123m456m78s", "5p"), "1z"),
         {action(ActionKind::Chow, "5p", ChowShape::Middle), action(ActionKind::Pass, "5p")},
         action(ActionKind::Chow, "5p", ChowShape::Middle)},
        // Four sets and two lone tiles: either discard leaves the hand ready
        // on three unseen copies; the lone honour goes first.
        {"the lone honour goes before the lone suit tile", turn_of("123m456m789m12p5s7z", "3p"),
         {action(ActionKind::Discard, "1m"), action(ActionKind::Discard, "5s"), action(ActionKind::Discard, "7z"),
          action(ActionKind::Discard, "3p")},
         action(ActionKind::Discard, "7z")},
        // 123m456m789m1357p7p, with three 4p open in a river: letting go of
        // 1p leaves 35p and the 77p pair, ready on 4p, one unseen copy;
        // letting go of 5p leaves 13p, ready on 2p, four unseen copies. A
        // 3p or a 7p leaves the hand a tile from ready. The 1p is the more
        // isolated tile, so only the count of unseen waits picks the 5p.
        {"the discard that keeps the most unseen waits", with_river(turn_of("123m456m789m135p7p", "7p"), "444p"),
         {action(ActionKind::Discard, "1m"), action(ActionKind::Discard, "1p"), action(ActionKind::Discard, "3p"),
          action(ActionKind::Discard, "5p"), action(ActionKind::Discard, "7p")},
         action(ActionKind::Discard, "5p")},
    };
    auto bot = make_efficiency_bot();
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Action a = bot->act(c.obs, c.legal.data(), static_cast<int>(c.legal.size()));
        EXPECT_EQ(a, c.expected) << action_name(a.kind) << " of " << th::to_string(&a.tile, 1);
    }
}

TEST(random_bot, is_uniform_over_the_legal_actions_and_follows_its_seed) {
    auto bot = make_random_bot();
    const Observation o = turn_of("123m456m789m12p5s7z", "3p");
    const std::vector<Action> legal = {action(ActionKind::Discard, "1m"), action(ActionKind::Discard, "5s"),
                                       action(ActionKind::Discard, "7z"), action(ActionKind::Discard, "3p")};
    int seen[4] = {};
    std::vector<int> first;
    bot->reset(9);
    for (int i = 0; i < 4000; ++i) {
        const Action a = bot->act(o, legal.data(), 4);
        int k = 0;
        while (k < 4 && legal[static_cast<std::size_t>(k)] != a) ++k;
        ASSERT_LT(k, 4) << "not a legal action";
        seen[k]++;
        if (i < 16) first.push_back(k);
    }
    for (int n : seen) EXPECT_NEAR(n, 1000, 150);
    bot->reset(9);
    for (int i = 0; i < 16; ++i) {
        const Action a = bot->act(o, legal.data(), 4);
        EXPECT_EQ(a, legal[static_cast<std::size_t>(first[static_cast<std::size_t>(i)])]) << "the same seed repeats";
    }
}

struct Counter {
    int calls = 0;
    bool illegal = false;
};

Action counting_bot(void* context, const Observation& obs, const Action* legal, int count) {
    auto* c = static_cast<Counter*>(context);
    ++c->calls;
    EXPECT_EQ(obs.to_act, obs.seat) << "a bot is asked on its own observation";
    if (c->illegal) {
        Action a = legal[0];
        a.seat = static_cast<std::uint8_t>((a.seat + 1) % kSeats);
        return a;
    }
    return legal[count - 1];
}

TEST(function_bot, plays_a_seat_and_an_illegal_answer_is_counted_and_replaced) {
    for (bool illegal : {false, true}) {
        SCOPED_TRACE(illegal ? "illegal" : "legal");
        Counter counter;
        counter.illegal = illegal;
        FunctionBot fn(counting_bot, &counter);
        auto r1 = make_random_bot(), r2 = make_random_bot(), r3 = make_random_bot();
        Bot* bots[kSeats] = {&fn, r1.get(), r2.get(), r3.get()};
        Table t;
        long long faults = 0;
        const int steps = play_hand(t, 12, TableOptions(), bots, &faults);
        EXPECT_TRUE(t.finished());
        EXPECT_GT(counter.calls, 0);
        EXPECT_EQ(faults, illegal ? counter.calls : 0);
        EXPECT_EQ(steps, t.step_count());
    }
}

// One turn of the bot loop: the seat to act decides; an illegal answer is
// replaced by the first legal action and counted; a finished hand is left
// alone.
TEST(bot_step, takes_the_bots_action_or_the_first_legal_one) {
    for (bool illegal : {false, true}) {
        SCOPED_TRACE(illegal ? "illegal" : "legal");
        Counter counter;
        counter.illegal = illegal;
        FunctionBot fn(counting_bot, &counter);
        Table t;
        t.reset(12);
        Action legal[kMaxActions];
        const Seat to_act = t.to_act();
        const int n = t.legal_actions(to_act, legal);
        ASSERT_GT(n, 1) << "the dealer has a choice of discards";
        long long faults = 0;
        EXPECT_EQ(bot_step(t, fn, &faults), to_act);
        EXPECT_EQ(counter.calls, 1);
        EXPECT_EQ(faults, illegal ? 1 : 0);
        EXPECT_EQ(t.step_count(), 1);
        // The action taken: the bot's last legal action, or the first legal one.
        Table again;
        again.reset(12);
        ASSERT_EQ(again.step(legal[illegal ? 0 : n - 1]), StepError::Ok);
        EXPECT_EQ(t.observation(0).seats[0].discards[0], again.observation(0).seats[0].discards[0]);
    }
    Table done;
    done.reset(12);
    auto r = make_random_bot();
    while (!done.finished()) bot_step(done, *r);
    const int steps = done.step_count();
    long long faults = 0;
    EXPECT_EQ(bot_step(done, *r, &faults), kNoSeat);
    EXPECT_EQ(done.step_count(), steps);
    EXPECT_EQ(faults, 0);
}

SelfplayOptions run(long long games, int jobs, std::array<std::string, kSeats> bots) {
    SelfplayOptions o;
    o.games = games;
    o.jobs = jobs;
    o.seed = 2024;
    o.bot_names = bots;
    return o;
}

TEST(selfplay, gives_the_same_results_and_logs_whatever_the_threads) {
    std::string logs[2];
    SelfplaySummary s[2];
    const int jobs[2] = {1, 5};
    for (int i = 0; i < 2; ++i) {
        SelfplayOptions o = run(engine_test::kFull ? 60 : 12, jobs[i], {"efficiency", "random", "random", "efficiency"});
        long long expected = 0;
        o.on_log = [&, i](long long game, std::string_view text) {
            EXPECT_EQ(game, expected++) << "logs come in game order";
            logs[i].append(text);
            return true;
        };
        s[i] = selfplay(o);
    }
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(s[0].wins, s[1].wins);
    EXPECT_EQ(s[0].points, s[1].points);
    EXPECT_EQ(s[0].kinds, s[1].kinds);
    EXPECT_EQ(s[0].steps, s[1].steps);
    EXPECT_EQ(s[0].turns, s[1].turns);
    EXPECT_EQ(s[0].claims, s[1].claims);
    EXPECT_EQ(s[0].draws, s[1].draws);
    EXPECT_EQ(s[0].faults, 0);
    // The logs replay hand by hand.
    std::string_view rest = logs[0];
    Table t;
    long long hands = 0;
    std::string error;
    while (!rest.empty()) {
        ASSERT_TRUE(replay(rest, t, error, &rest)) << error;
        ++hands;
    }
    EXPECT_EQ(hands, s[0].games);
    // summary_json carries the counts.
    const std::string j = summary_json(s[0]);
    EXPECT_NE(j.find("\"games\":" + std::to_string(s[0].games)), std::string::npos) << j;
}

TEST(selfplay, the_efficiency_bot_beats_the_random_bot_by_a_wide_margin) {
    const SelfplaySummary s = selfplay(run(engine_test::kFull ? 400 : 40, 4, {"efficiency", "random", "efficiency", "random"}));
    ASSERT_EQ(s.games, engine_test::kFull ? 400 : 40);
    long long efficiency = 0, random = 0;
    for (const BotWins& b : wins_by_bot(s)) (b.name == "efficiency" ? efficiency : random) = b.wins;
    EXPECT_GT(efficiency, 10 * random + s.games / 4) << summary_json(s);
}

TEST(selfplay, refuses_an_unknown_bot) {
    const SelfplaySummary s = selfplay(run(10, 2, {"random", "nobody", "random", "random"}));
    EXPECT_EQ(s.games, 0);
}

}  // namespace
