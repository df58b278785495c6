// Replaying logs that are not whole: every cut of a hand is refused unless a
// cut log is asked for (then read as far as it goes), a broken later hand of
// a file is found with its line counted in the file, and a flower drawn in
// play is a draw like every other tile from the wall.
#include <tilpet/bots.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tilpet::game;

// The log of hands `first` .. `first + n - 1` of a self-play run with flowers.
std::string run_logs(long long first, long long n) {
    SelfplayOptions o;
    o.games = n;
    o.first_game = first;
    o.seed = 31;
    o.table.flowers = true;
    std::string logs;
    o.on_log = [&](long long, std::string_view text) {
        logs.append(text);
        return true;
    };
    EXPECT_TRUE(selfplay(o).ok());
    return logs;
}

std::vector<std::size_t> line_ends(std::string_view text) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') ends.push_back(i + 1);
    return ends;
}

TEST(replay_cut_logs, every_cut_at_a_line_end_is_refused_unless_a_cut_log_is_allowed) {
    const std::string log = run_logs(4, 1);
    const std::vector<std::size_t> ends = line_ends(log);
    ASSERT_GT(ends.size(), 20u);
    Table whole;
    std::string error;
    ASSERT_TRUE(replay(log, whole, error)) << error;
    for (std::size_t n = 1; n < ends.size(); ++n) {
        SCOPED_TRACE("the first " + std::to_string(n) + " lines");
        const std::string_view prefix(log.data(), ends[n - 1]);
        Table t;
        Replay strict;
        EXPECT_FALSE(replay(prefix, t, strict));
        EXPECT_EQ(strict.error, "hand 4 ends at line " + std::to_string(n) + " without its result");

        Replay cut;
        cut.allow_truncated = true;
        ASSERT_TRUE(replay(prefix, t, cut)) << cut.error;
        EXPECT_TRUE(cut.truncated);
        EXPECT_EQ(cut.game, 4);
        EXPECT_EQ(cut.lines, static_cast<int>(n));
        EXPECT_TRUE(cut.rest.empty());
        EXPECT_LE(t.step_count(), whole.step_count());
    }
    // Cut inside a line: the part line is left out when allowed.
    const std::string_view mid(log.data(), ends[9] + 5);
    Table t;
    Replay strict;
    EXPECT_FALSE(replay(mid, t, strict));
    EXPECT_EQ(strict.error, "hand 4, line 11: the line is cut off before its end");
    Replay cut;
    cut.allow_truncated = true;
    ASSERT_TRUE(replay(mid, t, cut)) << cut.error;
    EXPECT_EQ(cut.lines, 10);
    // Only the header, cut: no hand at all.
    Replay header;
    header.allow_truncated = true;
    ASSERT_TRUE(replay(std::string_view(log.data(), 12), t, header));
    EXPECT_TRUE(header.truncated);
    EXPECT_EQ(header.game, -1);
}

TEST(replay_cut_logs, a_broken_later_hand_is_named_with_its_line_in_the_file) {
    const std::string logs = run_logs(0, 3);
    const std::vector<std::size_t> ends = line_ends(logs);
    // The lines where hands 1 and 2 start.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < ends.size(); ++i)
        if (logs.compare(ends[i], 8, "{\"game\":") == 0) starts.push_back(i + 2);
    ASSERT_EQ(starts.size(), 2u);
    struct Case {
        const char* name;
        std::string text;
        bool allow_truncated;
        std::string error;  // of the first hand refused
    };
    // Hand 1 without its result line, and hand 1 with its first discard
    // changed to a flower, which is never held.
    std::string no_result = logs;
    const std::size_t result1 = no_result.rfind("{\"result\":", ends[starts[1] - 2] - 1);
    const int result_line = static_cast<int>(starts[1]) - 1;
    no_result.erase(result1, no_result.find('\n', result1) + 1 - result1);
    std::string changed = logs;
    const std::size_t discard = changed.find("{\"action\":\"discard\"", ends[starts[0] - 2]);
    int discard_line = 1;
    for (std::size_t e : ends) discard_line += e <= discard;
    const std::size_t tile = changed.find("\"tile\":\"", discard) + 8;
    changed.replace(tile, 2, "9f");
    const Case cases[] = {
        {"a hand without its result before another", no_result, false,
         "hand 1 ends at line " + std::to_string(result_line - 1) + " without its result"},
        {"the same when a cut log is allowed", no_result, true,
         "hand 1 ends at line " + std::to_string(result_line - 1) + " without its result"},
        {"a changed action", changed, false, "hand 1, line " + std::to_string(discard_line) + ": that action is not among the seat's legal actions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Replay r;
        r.allow_truncated = c.allow_truncated;
        Table t;
        std::string_view rest = c.text;
        int hands = 0;
        std::string error;
        while (!rest.empty()) {
            if (!replay(rest, t, r)) {
                error = r.error;
                break;
            }
            ++hands;
            r.first_line += r.lines;
            rest = r.rest;
        }
        EXPECT_EQ(hands, 1) << "the first hand replays";
        EXPECT_EQ(error, c.error);
    }
}

TEST(replay_cut_logs, a_header_past_the_highest_hand_number_is_refused) {
    std::string log = run_logs(kMaxGameNumber, 1);
    Table t;
    std::string error;
    ASSERT_TRUE(replay(log, t, error)) << error;
    log.replace(log.find("9223372036854775807"), 19, "9223372036854775808");
    EXPECT_FALSE(replay(log, t, error));
    EXPECT_EQ(error, "line 1: not a game header");
}

TEST(replay_cut_logs, a_flower_drawn_in_play_is_drawn_then_set_aside) {
    long long in_play = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Table t;
        std::unique_ptr<Bot> owned[kSeats];
        Bot* bots[kSeats];
        for (Seat s = 0; s < kSeats; ++s) bots[s] = (owned[s] = make_random_bot()).get();
        TableOptions o;
        o.flowers = true;
        play_hand(t, seed, o, bots);
        const Event* e = t.events();
        for (int i = 0; i < t.event_count(); ++i) {
            if (e[i].kind != EventKind::Flower || e[i].step == 0) continue;
            ++in_play;
            ASSERT_GT(i, 0);
            EXPECT_EQ(e[i - 1].kind, EventKind::Draw) << "seed " << seed << ", event " << i;
            EXPECT_EQ(e[i - 1].seat, e[i].seat);
            EXPECT_TRUE(e[i - 1].tile == e[i].tile);
        }
    }
    EXPECT_GT(in_play, 20) << "the hands drew flowers in play";
}

}  // namespace
