// A stopped self-play run keeps exactly the first hands: every hand taken is
// finished and counted, none after the stop is started, whatever the threads.
#include <tilpet/bots.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

using namespace tilpet::game;

SelfplayOptions options(long long games, int jobs) {
    SelfplayOptions o;
    o.games = games;
    o.jobs = jobs;
    o.seed = 12;
    o.bot_names = {"random", "random", "random", "random"};
    return o;
}

TEST(selfplay_stop, the_hands_played_are_the_first_ones_and_equal_a_run_of_that_many) {
    for (int jobs : {1, 3}) {
        std::atomic<bool> stop{false};
        SelfplayOptions o = options(100000, jobs);
        o.stop = &stop;
        // Asked to stop from inside the run, once 128 hands are done.
        o.on_progress = [&stop](long long done) {
            if (done >= 128) stop = true;
        };
        std::string logs;
        o.on_log = [&logs](long long, std::string_view log) {
            logs += log;
            return true;
        };
        const SelfplaySummary s = selfplay(o);
        EXPECT_TRUE(s.stopped);
        EXPECT_GE(s.games, 128);
        EXPECT_LT(s.games, 128 + 64 * jobs + jobs);

        SelfplayOptions same = options(s.games, 1);
        std::string same_logs;
        same.on_log = [&same_logs](long long, std::string_view log) {
            same_logs += log;
            return true;
        };
        const SelfplaySummary whole = selfplay(same);
        EXPECT_FALSE(whole.stopped);
        EXPECT_EQ(summary_json(s).substr(0, summary_json(s).find("\"seconds\"")),
                  summary_json(whole).substr(0, summary_json(whole).find("\"seconds\"")));
        EXPECT_EQ(logs, same_logs) << "jobs " << jobs;
    }
}

TEST(selfplay_stop, a_stop_set_before_the_run_plays_no_hand) {
    std::atomic<bool> stop{true};
    SelfplayOptions o = options(50, 2);
    o.stop = &stop;
    const SelfplaySummary s = selfplay(o);
    EXPECT_EQ(s.games, 0);
    EXPECT_TRUE(s.stopped);
}

}  // namespace
