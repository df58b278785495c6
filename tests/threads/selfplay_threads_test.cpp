// Self-play's threads share only the hand counter, the log order and the
// summary: run under ThreadSanitizer, a race there shows; run anywhere, the
// threads' results must equal one thread's.
#include <tilpet/bots.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tilpet::game;

SelfplaySummary play(int jobs, std::string& logs, long long& progress_calls) {
    SelfplayOptions o;
    o.games = 60;
    o.jobs = jobs;
    o.seed = 99;
    o.bot_names = {"random", "random", "efficiency", "random"};
    o.on_log = [&](long long, std::string_view text) {
        logs.append(text);
        return true;
    };
    o.on_progress = [&](long long) { ++progress_calls; };
    return selfplay(o);
}

TEST(selfplay, threads_share_their_logs_and_counts_without_a_race) {
    std::string one, many;
    long long calls_one = 0, calls_many = 0;
    const SelfplaySummary a = play(1, one, calls_one);
    const SelfplaySummary b = play(6, many, calls_many);
    EXPECT_EQ(one, many);
    EXPECT_EQ(a.wins, b.wins);
    EXPECT_EQ(a.steps, b.steps);
    EXPECT_EQ(a.points, b.points);
    EXPECT_GT(calls_many, 0);
    EXPECT_EQ(b.games, 60);
}

}  // namespace
