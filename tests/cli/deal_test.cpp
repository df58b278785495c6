// The deal command: walls of the four compositions, fixed by a seed.
#include "run.h"

#include "hands.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace {

// Runs the deal command, reads the first line of its output back into tiles, and counts copies per
// tile byte to compare with a pool built separately from the flags. The count ignores order, so
// the composition check works for unseeded walls too. Order is checked apart, by comparing whole
// walls dealt from equal and from different seeds as strings.
std::vector<Tilpet> dealt(const std::vector<std::string>& args) {
    const clitest::Result r = clitest::tilpet(args);
    EXPECT_EQ(r.code, 0) << r.err;
    // If there is no newline, find gives npos and substr keeps the whole output.
    std::string line = r.out.substr(0, r.out.find('\n'));
    return th::tiles(line);
}

// Copies of each tile byte.
std::map<unsigned, int> census(const std::vector<Tilpet>& wall) {
    std::map<unsigned, int> n;
    for (Tilpet t : wall) n[th::byte_of(t)]++;
    return n;
}

// Three suits of nine values give 27 x 4 = 108 tiles. Honours add 7 x 4 = 28 and flowers 8 x 4 =
// 32, so both together make 168, the largest size in the cases below.
std::map<unsigned, int> pool(bool honours, bool flowers) {
    std::map<unsigned, int> n;
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 9; ++v) n[th::byte_of(th::tile(c, v))] = 4;
    for (int v = 0; honours && v < 7; ++v) n[th::byte_of(th::tile(3, v))] = 4;
    for (int v = 0; flowers && v < 8; ++v) n[th::byte_of(th::tile(4, v))] = 4;
    return n;
}

}  // namespace

TEST(deal_command, deals_four_of_every_face_admitted) {
    struct Case {
        std::vector<std::string> flags;
        bool honours, flowers;
        std::size_t size;
    };
    const Case cases[] = {
        {{}, false, false, 108},
        {{"--honours"}, true, false, 136},
        {{"--flowers"}, false, true, 140},
        {{"--honours", "--flowers"}, true, true, 168},
    };
    for (const Case& c : cases) {
        for (bool seeded : {false, true}) {
            std::vector<std::string> args = {"deal"};
            args.insert(args.end(), c.flags.begin(), c.flags.end());
            if (seeded) args.insert(args.end(), {"--seed", "11"});
            const std::vector<Tilpet> wall = dealt(args);
            EXPECT_EQ(wall.size(), c.size) << c.size << (seeded ? " seeded" : "");
            EXPECT_EQ(census(wall), pool(c.honours, c.flowers)) << c.size << (seeded ? " seeded" : "");
        }
    }
}

TEST(deal_command, a_seed_fixes_the_wall) {
    const auto a = th::to_string(dealt({"deal", "--honours", "--seed", "42"}));
    const auto b = th::to_string(dealt({"deal", "--honours", "--seed", "42"}));
    const auto c = th::to_string(dealt({"deal", "--honours", "--seed", "43"}));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Not left in pool order.
    EXPECT_NE(a.substr(0, 8), "1m1m1m1m");
}

TEST(deal_command, json_gives_the_wall_and_its_size) {
    const clitest::Result r = clitest::tilpet({"deal", "--flowers", "--seed", "5", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["tiles"], 140);
    EXPECT_EQ(j["seed"], 5);
    EXPECT_EQ(th::tiles(j["wall"].get<std::string>()).size(), 140u);
    // Both walls pass through tiles and to_string, so a difference in spelling between the JSON
    // and the text output does not count.
    EXPECT_EQ(th::to_string(th::tiles(j["wall"].get<std::string>())),
              th::to_string(dealt({"deal", "--flowers", "--seed", "5"})));
}
