// Self-play under refusals: a thread the system will not start, memory
// running out in a worker, a log that cannot be kept, and hand numbers past
// what a log holds. Each stops the run with its cause named and the hands
// finished so far counted, never a crash.
#include <tilpet/bots.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace tilpet::game;

SelfplayOptions random_run(long long games, int jobs) {
    SelfplayOptions o;
    o.games = games;
    o.jobs = jobs;
    o.seed = 7;
    return o;
}

// Runs `body` in a child process and returns its exit status as waitpid
// gives it: a child that crashes or aborts does not take the test with it.
template <typename F>
int in_child(F body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST(selfplay_refusals, a_thread_the_system_refuses_stops_the_run_and_joins_the_others) {
    // One process at most for the user: every thread past the caller is
    // refused. Root ignores the limit, so the child first becomes a user of
    // its own: the limit counts every process of the user on the machine,
    // and any other under a shared user (nobody) would refuse the first.
    const int status = in_child([] {
        const auto own = static_cast<uid_t>(0x60000000 + getpid() % 0x10000000);
        if (geteuid() == 0 && (setgid(own) != 0 || setuid(own) != 0)) return 10;
        const rlimit one{1, 1};
        if (setrlimit(RLIMIT_NPROC, &one) != 0) return 11;
        const SelfplaySummary s = selfplay(random_run(200, 8));
        if (s.failure != SelfplayFailure::Thread) return 12;
        if (s.error.rfind("could not start thread 2 of 8: ", 0) != 0) return 13;
        if (s.games != 0) return 14;  // no thread played, nor the caller
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "self-play crashed (signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                   << ") when a thread was refused";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "check that failed: " << WEXITSTATUS(status);
}

// How a log sink ends a run, and what stays of the run.
struct SinkCase {
    const char* name;
    int jobs;
    long long refuse_at;  // the hand whose log is refused
    bool throw_bad_alloc;  // else the sink returns false
    SelfplayFailure failure;
};

TEST(selfplay_refusals, a_refused_log_stops_every_thread_and_keeps_the_hands_before_it) {
    const SinkCase cases[] = {
        {"write failed, one thread", 1, 5, false, SelfplayFailure::Log},
        {"write failed, four threads", 4, 5, false, SelfplayFailure::Log},
        {"out of memory, one thread", 1, 3, true, SelfplayFailure::Memory},
        {"out of memory, four threads", 4, 3, true, SelfplayFailure::Memory},
    };
    for (const SinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        SelfplayOptions o = random_run(400, c.jobs);
        std::vector<long long> kept;
        long long calls_after = 0;
        o.on_log = [&](long long game, std::string_view) {
            if (!kept.empty() && kept.back() == c.refuse_at) ++calls_after;
            if (game == c.refuse_at) {
                kept.push_back(game);
                if (c.throw_bad_alloc) throw std::bad_alloc();
                return false;
            }
            kept.push_back(game);
            return true;
        };
        const SelfplaySummary s = selfplay(o);
        EXPECT_EQ(s.failure, c.failure);
        EXPECT_NE(s.error.find("hand " + std::to_string(c.refuse_at)), std::string::npos) << s.error;
        EXPECT_EQ(calls_after, 0) << "no log is handed on after the refused one";
        ASSERT_EQ(kept.size(), static_cast<std::size_t>(c.refuse_at + 1));
        for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], static_cast<long long>(i));
        // Every thread stops after its current hand: far fewer than all.
        EXPECT_GT(s.games, c.refuse_at);
        EXPECT_LT(s.games, 400 / 2);
    }
}

TEST(selfplay_refusals, hand_numbers_stay_within_what_a_log_holds) {
    SelfplayOptions last = random_run(2, 1);
    last.first_game = kMaxGameNumber - 1;
    std::string logs;
    last.on_log = [&](long long, std::string_view text) {
        logs.append(text);
        return true;
    };
    const SelfplaySummary s = selfplay(last);
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(s.games, 2);
    EXPECT_NE(logs.find("{\"game\":9223372036854775807,"), std::string::npos);
    // The highest number's hand replays from its own log.
    std::string_view rest = logs;
    Table t;
    std::string error;
    for (int hand = 0; hand < 2; ++hand) ASSERT_TRUE(replay(rest, t, error, &rest)) << error;
    EXPECT_TRUE(rest.empty());

    struct Range {
        long long first, games;
    };
    for (const Range r : {Range{kMaxGameNumber, 2}, Range{kMaxGameNumber - 5, 7}, Range{-1, 1}, Range{2, LLONG_MAX}}) {
        SelfplayOptions o = random_run(r.games, 1);
        o.first_game = r.first;
        const SelfplaySummary refused = selfplay(o);
        EXPECT_EQ(refused.failure, SelfplayFailure::Options) << r.first << " + " << r.games;
        EXPECT_EQ(refused.games, 0);
    }
}

TEST(selfplay_refusals, an_unknown_bot_plays_no_hand_and_says_so) {
    SelfplayOptions o = random_run(4, 1);
    o.bot_names[2] = "nobody";
    const SelfplaySummary s = selfplay(o);
    EXPECT_EQ(s.failure, SelfplayFailure::Options);
    EXPECT_NE(s.error.find("\"nobody\" for seat 2"), std::string::npos) << s.error;
    EXPECT_EQ(s.games, 0);
}

}  // namespace
