// tilpet selfplay: the same hands, logs and counts whatever the threads, a
// summary per seat and bot, and its usage and runtime errors.
#include "image.h"
#include "run.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using json = nlohmann::json;

// Everything but the clock.
json counts(const std::string& out) {
    // parse throws on text that is not JSON, which fails the calling test; erasing a key that is
    // absent does nothing.
    json j = json::parse(out);
    j.erase("seconds");
    j.erase("steps_per_second");
    return j;
}

// The two runs differ only in --jobs and the log's name, so any difference in counts or bytes
// comes from the threads.
TEST(selfplay_command, counts_and_logs_do_not_depend_on_the_threads) {
    const std::string dir = clitest::temp_dir();
    const std::string bots = "efficiency,random,random,efficiency";
    const clitest::Result one = clitest::tilpet(
        {"selfplay", "--games", "24", "--jobs", "1", "--seed", "5", "--bots", bots, "--json", "--log", dir + "/1.jsonl"});
    const clitest::Result many = clitest::tilpet(
        {"selfplay", "--games", "24", "--jobs", "4", "--seed", "5", "--bots", bots, "--json", "--log", dir + "/4.jsonl"});
    ASSERT_EQ(one.code, 0) << one.err;
    ASSERT_EQ(many.code, 0) << many.err;
    EXPECT_EQ(counts(one.out), counts(many.out));
    const std::string log = clitest::file_bytes(dir + "/1.jsonl");
    // Two empty logs would compare equal below, so emptiness is ruled out first.
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log, clitest::file_bytes(dir + "/4.jsonl"));

    const json j = json::parse(one.out);
    EXPECT_EQ(j["games"], 24);
    long long wins = 0;
    for (const auto& w : j["wins"]) wins += w.get<long long>();
    EXPECT_EQ(wins + j["draws"].get<long long>(), 24) << "every hand is a win or a drawn hand";
    EXPECT_EQ(j["bots"], json::array({"efficiency", "random", "random", "efficiency"}));
    // Two of the four seats play efficiency in each of the 24 hands, which makes 48.
    EXPECT_EQ(j["by_bot"]["efficiency"]["seats"], 48);
    // One header line per hand, each an object.
    std::size_t headers = 0, at = 0;
    // Moving one past each match is what ends the loop; without it find would return the same
    // header forever.
    while ((at = log.find("{\"game\":", at)) != std::string::npos) {
        ++headers;
        ++at;
    }
    EXPECT_EQ(headers, 24u);
    // This run leaves out --jobs, since the counts must not depend on it. It shows that the
    // equality above is not met by counts that ignore the seed.
    const clitest::Result other = clitest::tilpet({"selfplay", "--games", "24", "--seed", "6", "--bots", bots, "--json"});
    EXPECT_NE(counts(other.out), counts(one.out)) << "another seed plays other hands";
    std::filesystem::remove_all(dir);
}

TEST(selfplay_command, text_summary_names_every_seat_and_bot) {
    // No seed is given, so the test looks only for labels and the hand count, never for results
    // that depend on play.
    const clitest::Result r = clitest::tilpet({"selfplay", "--games", "8", "--bots", "random,random,efficiency,random"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The bot names are padded to a common width: "random" takes five spaces where "efficiency",
    // four letters longer, takes one.
    for (const char* part : {"8 hands, ", "seat 0 random", "seat 2 efficiency", "bot efficiency wins",
                             "bot random     wins", "win kinds: normal", "average turns", "steps/s"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << " in\n" << r.out;
    // The child's standard error is a pipe here, and a carriage return would betray a bar
    // redrawing its line.
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << "no progress bar when standard error is no terminal";
}

TEST(selfplay_command, refuses_bad_bots_and_reports_an_unwritable_log) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* err_has;
    };
    // Arguments that are refused outright exit with 2, while a log that cannot be opened exits
    // with 1. Three and five names check both sides of the required four.
    const Case cases[] = {
        {{"selfplay", "--bots", "random,random,random"}, 2, "four names"},
        {{"selfplay", "--bots", "random,random,random,random,random"}, 2, "four names"},
        {{"selfplay", "--bots", "random,clever,random,random"}, 2, "unknown bot \"clever\""},
        {{"selfplay", "--rules", "house"}, 2, "standard, dorvan or official"},
        {{"selfplay", "--games", "2", "--log", "/no/such/dir/x.jsonl"}, 1, "cannot write"},
    };
    for (const Case& c : cases) {
        const clitest::Result r = clitest::tilpet(c.args);
        EXPECT_EQ(r.code, c.code) << c.err_has;
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
    }
}

}  // namespace
