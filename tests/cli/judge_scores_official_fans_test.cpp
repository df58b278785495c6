// tilpet judge --rules official: the fans of the winning tile on a discard
// and self-drawn, each wait's fans, the winds, and the same in JSON. The
// fans were worked out by hand from docs/fans.md.
#include "run.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the judge command under the official rules on fixed hands and compares the fans, totals and
// winds it reports. The text tests search the output for fragments, the JSON test reads parsed
// members, and the last test needs only the exit code. The hand 123456789m23p55s totals 21 on a
// discarded 1p and 23 self-drawn, as Fully Concealed Hand 4 replaces Concealed Hand 2.
TEST(judge_scores_official_fans, a_complete_hand_on_a_discard_and_self_drawn) {
    const clitest::Result r = clitest::tilpet({"judge", "123456789m23p55s", "--new", "1p", "--rules", "official"});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* part : {"on discard 1p: Pure Straight 16, Concealed Hand 2, All Chows 2, Mixed Double Chow 1 = 21\n",
                             "self-drawn 1p: Pure Straight 16, Fully Concealed Hand 4, All Chows 2, Mixed Double Chow 1 = 23\n",
                             "seat East, prevalent East"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << " in\n" << r.out;
}

// With both winds set to S the single pung 222z pays twice, 2 + 2, and the concealed hand adds 2,
// so the total of 6 stays under 8. The exit code is still 0: a hand that may not win is an answer,
// not an error.
TEST(judge_scores_official_fans, below_eight_is_no_win) {
    const clitest::Result r = clitest::tilpet(
        {"judge", "23m345p678s55s222z", "--new", "4m", "--rules", "official", "--seat-wind", "S", "--prevalent-wind", "S"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("4m: Prevalent Wind 2, Seat Wind 2, Concealed Hand 2 = 6 (below 8 without flowers: no win)"),
              std::string::npos)
        << r.out;
}

TEST(judge_scores_official_fans, each_wait_with_its_fans_in_json) {
    const clitest::Result r = clitest::tilpet({"judge", "123456789m23p55s", "--rules", "official", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["rules"], "official");
    const auto& waits = j["official"]["waits"];
    // Ends the test if a wait is missing, since indexing a const json array past its end is
    // undefined.
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0]["tile"], "1p");
    EXPECT_EQ(waits[0]["discard"]["total"], 21);
    EXPECT_EQ(waits[0]["self_drawn"]["total"], 23);
    EXPECT_EQ(waits[1]["tile"], "4p");
    EXPECT_EQ(waits[1]["discard"]["total"], 20);  // 2-3-4p: no mixed double chow with 1-2-3m
    EXPECT_EQ(waits[1]["discard"]["wins"], true);
    EXPECT_EQ(waits[1]["discard"]["fans"][0]["fan"], "Pure Straight");
    EXPECT_EQ(waits[1]["discard"]["fans"][0]["value"], 16);
}

TEST(judge_scores_official_fans, refuses_an_unknown_wind) {
    const clitest::Result r = clitest::tilpet({"judge", "123456789m23p55s", "--rules", "official", "--seat-wind", "X"});
    EXPECT_EQ(r.code, 2);
}

}  // namespace
