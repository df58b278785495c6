// Every value a usage error quotes is cut as hands are (40 bytes around the
// fault and the length, bytes a terminal would not show as '?'), so that a
// pasted page still gives one short line; extra arguments are named in the
// order given; a count in a message counts everything given.
#include "run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kLong(5000, 'x');
const std::string kCut = "\"" + std::string(40, 'x') + "...\" (5000 bytes)";

TEST(usage_messages, quote_long_values_cut_and_in_one_line) {
    struct Case {
        std::vector<std::string> args;
        std::string err;  // without "tilpet: " and " (see tilpet --help)"
    };
    const Case cases[] = {
        {{"judge", "123m", "--rules", kLong}, "--rules: expected standard, dorvan or official, got " + kCut},
        {{"selfplay", "--rules", kLong}, "--rules is standard, dorvan or official, not " + kCut},
        {{"selfplay", "--bots", kLong}, "unknown bot " + kCut + " in --bots (known: random, efficiency, fans)"},
        {{"selfplay", "--bots", "random,random,random,random,"},
         "--bots takes four names, one per seat, e.g. efficiency,random,efficiency,efficiency, not "
         "\"random,random,random,random,\""},
        {{"selfplay", "--bots", "random,,random,random"}, "an empty bot name in --bots (known: random, efficiency, fans)"},
        {{"play", "--bots", "efficiency,"}, "an empty bot name in --bots (known: random, efficiency, fans)"},
        {{"play", "--bots=random,,random"}, "an empty bot name in --bots (known: random, efficiency, fans)"},
        {{"judge", "123m", kLong}, "unexpected argument " + kCut},
        {{"judge", "123m", "c", "b", "a"}, "unexpected arguments \"c\", \"b\", \"a\""},
        {{"deal", "1", "2", "3", "4", "5", "6"}, "unexpected arguments \"1\", \"2\", \"3\", \"4\" and 2 more"},
        {{"judge", "123m", "--" + kLong}, "unknown option \"--" + std::string(38, 'x') + "...\" (5002 bytes)"},
        {{"judge", "123m456p789s11z", "--seen", "11111z"},
         "--seen \"11111z\": more copies of 1z seen than exist (5 seen, 2 in the hand and melds, 4 in all)"},
        {{"judge", "123m", "--seen", kLong + "1m"},
         "--seen \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" (5002 bytes), position 1: unknown letter 'x' "
         "(suits are m, p, s, z and f)"},
        {{"selfplay", "--rules", std::string("dor\x01van")}, "--rules is standard, dorvan or official, not \"dor?van\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1].substr(0, 20));
        const clitest::Result r = clitest::tilpet(c.args);
        EXPECT_EQ(r.code, 2);
        const std::string plain = "tilpet: " + c.err + "\n", helped = "tilpet: " + c.err + " (see tilpet --help)\n";
        EXPECT_TRUE(r.err == plain || r.err == helped) << r.err;
        EXPECT_LT(r.err.size(), 240u);
    }
}

}  // namespace
