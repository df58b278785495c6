// tilpet selfplay under the Official rules: --games counts hands, or whole
// games of 16 hands with --whole-games, and the summary carries the fans.
#include "run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(selfplay_counts_whole_games, hands_or_games_of_sixteen) {
    const clitest::Result hands = clitest::tilpet({"selfplay", "--rules", "official", "--games", "3", "--json"});
    ASSERT_EQ(hands.code, 0) << hands.err;
    EXPECT_NE(hands.out.find("{\"games\":3,"), std::string::npos) << hands.out;
    const clitest::Result games =
        clitest::tilpet({"selfplay", "--rules", "official", "--games", "2", "--whole-games", "--json"});
    ASSERT_EQ(games.code, 0) << games.err;
    EXPECT_NE(games.out.find("{\"games\":32,"), std::string::npos) << games.out;
    EXPECT_NE(games.out.find("\"fan_points\":"), std::string::npos) << games.out;
}

TEST(selfplay_counts_whole_games, refuses_more_games_than_hands_can_count) {
    const clitest::Result r =
        clitest::tilpet({"selfplay", "--games", "9223372036854775807", "--whole-games"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("more hands than can be counted"), std::string::npos) << r.err;
}

}  // namespace
