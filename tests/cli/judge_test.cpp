// The judge command: its verdicts on a table of hands, its JSON and text,
// its errors and exit codes.
#include "run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Runs the judge command on tables of hands and compares its JSON, its text, its error messages
// and its exit codes with fixed answers. A table row becomes a command line in run_json, and the
// parsed reply goes to expect_members, which checks just the members the row names. Rows with a
// new tile expect the verdicts on a drawn or offered tile, rows without one expect waits. Later
// tests cover what stands outside the record: the leading verdict line, the counts of unseen tiles
// and the refusals. The cases share no state, as each starts the command afresh.
struct JudgeCase {
    const char* name;
    std::string hand;
    std::vector<std::string> melds;
    const char* new_tile;  // null: none
    // The record-level answers expected, as JSON: every member given must
    // be in the command's "record" with exactly this value; members left
    // out are not compared.
    const char* record = "{}";
};

// Leaves out --new when the row has no new tile, which makes the command search for waits instead.
// The exit code is checked with EXPECT because ASSERT returns without a value and so cannot stand
// in a function that returns json. After a failed call parsing still goes ahead, and json::parse
// throws if the output is not JSON.
json run_json(const JudgeCase& c) {
    std::vector<std::string> args = {"judge", c.hand, "--json"};
    for (const std::string& m : c.melds) {
        args.push_back("--meld");
        args.push_back(m);
    }
    if (c.new_tile) {
        args.push_back("--new");
        args.push_back(c.new_tile);
    }
    const clitest::Result r = clitest::tilpet(args);
    EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
    return json::parse(r.out);
}

// Every member of `want` equals the same member of `got`, objects compared
// member by member.
void expect_members(const json& got, const json& want, const std::string& path) {
    // The recursion ends at anything that is not an object, so arrays are compared whole, with
    // their order and length. An expected chow_shapes must therefore list all the shapes, while an
    // expected object may leave members out.
    if (!want.is_object()) {
        EXPECT_EQ(got, want) << path;
        return;
    }
    ASSERT_TRUE(got.is_object()) << path << ": " << got;
    for (const auto& [key, value] : want.items()) {
        // The key is looked for first because operator[] on a const json object with a missing key
        // is undefined. A failure here leaves only the current level: the caller goes on with its
        // next member. The path grows with each step, so a wrong kong is reported as
        // record.claims.kong.
        ASSERT_TRUE(got.contains(key)) << path << "." << key << " missing in " << got;
        expect_members(got[key], value, path + "." + key);
    }
}

// The distinct waits of the wait search's kept entries.
json distinct_waits(const json& record) {
    // Keeps the order of first appearance, so 2m 2m 5m 5m becomes 2m 5m. The result is compared as
    // an array, which makes that order part of the expectation.
    json out = json::array();
    for (const auto& t : record["waits"]["tiles"])
        if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    return out;
}

// Each hand comes to 13 tiles before the new one, counting three for a meld, kongs included: 2345m
// beside three melds is 4 + 9. A row that breaks this would be no full hand and get other answers.
// In chow_shapes the shape tells where the offered tile stands in the chow: for 5m, low is 567m,
// middle 456m and high 345m. In the row of pungs of 2-5-8 the two rule sets part: the standard set
// names two kinds and no pair, the Dorvan set a normal win on the pair 2m.
const JudgeCase kCases[] = {
    {"ordinary win on an honour pair, the pung of 2z offered", "123m456p789s1122z", {}, "2z",
     R"({"complete":{"suit_table":true,"search":true,"pair":"1z"},
         "win":{"kind":"normal","standard":{"wins":true,"kinds":["normal"],"pair":"1z"},
                "dorvan":{"wins":true,"kinds":["normal"],"pair":"1z"}},
         "patterns":{"card13":false,"7double":false,"bukao":false,"yisesantongshun":false},
         "fans":{"qingyise":false,"pengpenghu":false,"jiangjianghu":false,"quanqiuren":false},
         "claims":{"chow":false,"chow_shapes":[],"pung":true,"kong":"none"},
         "own_kong":{"kind":"none","tile":null},
         "discards":{"ready":true},
         "opening":{"sixi":false,"banban":false,"queyise":false,"liuliushun":false}})"},
    {"nine gates: one suit, three chows of the offered 5m, two triplets dealt", "1112345678999m", {}, "5m",
     R"({"complete":{"suit_table":true,"search":true,"pair":"5m"},
         "win":{"kind":"qingyise","standard":{"wins":true,"kinds":["qingyise"],"pair":"5m"}},
         "fans":{"qingyise":true,"pengpenghu":false,"jiangjianghu":false,"quanqiuren":false},
         "claims":{"chow":true,"chow_shapes":[{"shape":"low","chow":"567m"},{"shape":"middle","chow":"456m"},
                                              {"shape":"high","chow":"345m"}],"pung":false,"kong":"none"},
         "discards":{"ready":true},
         "opening":{"sixi":false,"banban":false,"queyise":false,"liuliushun":true}})"},
    {"thirteen orphans: no list-form win", "19m19p19s1234567z", {}, "1m",
     R"({"complete":{"suit_table":false,"search":false,"pair":null},
         "win":{"kind":"none","standard":{"wins":false,"kinds":[],"pair":null},
                "dorvan":{"wins":false,"kinds":[],"pair":null}},
         "patterns":{"card13":true,"7double":false,"bukao":false,"yisesantongshun":false},
         "discards":{"count":0,"ready":false,"pairs":[]}})"},
    {"seven pairs under both rule sets (a pair of 1m for the Dorvan set)", "1122m5588p3399s7z", {}, "7z",
     R"({"complete":{"suit_table":false,"search":false},
         "win":{"kind":"none","standard":{"wins":true,"kinds":["7double"],"pair":null},
                "dorvan":{"wins":true,"kinds":["7double"]}},
         "patterns":{"card13":false,"7double":true,"bukao":false,"yisesantongshun":false},
         "claims":{"chow":false,"chow_shapes":[],"pung":false,"kong":"none"}})"},
    {"knitted hand", "147m258p369s1234z", {}, "5z",
     R"({"complete":{"suit_table":false,"search":false,"pair":null},
         "win":{"kind":"none"},
         "patterns":{"card13":false,"7double":false,"bukao":true,"yisesantongshun":false}})"},
    {"three identical chows beside a chow meld", "123123123m5p", {"chi:7s"}, "5p",
     R"({"complete":{"suit_table":true,"search":true,"pair":"5p"},
         "win":{"kind":"normal","standard":{"wins":true,"kinds":["normal"],"pair":"5p"}},
         "patterns":{"card13":false,"7double":false,"bukao":false,"yisesantongshun":true}})"},
    {"pungs of 2-5-8 with pung melds: all pungs and all 2-5-8, plain under Dorvan", "22555m88p",
     {"peng:2s", "peng:8s"}, "8p",
     R"({"complete":{"suit_table":true,"search":true,"pair":"2m"},
         "win":{"kind":"pengpenghu","standard":{"wins":true,"kinds":["pengpenghu","jiangjianghu"],"pair":null},
                "dorvan":{"wins":true,"kinds":["normal"],"pair":"2m"}},
         "fans":{"qingyise":false,"pengpenghu":true,"jiangjianghu":true,"quanqiuren":false},
         "claims":{"chow":false,"chow_shapes":[],"pung":true,"kong":"none"}})"},
    {"single tile paired after four melds", "5p", {"chi:1m", "peng:9s", "gang:1z", "peng:3z"}, "5p",
     R"({"win":{"kind":"quanqiuren","standard":{"wins":true,"kinds":["quanqiuren"],"pair":null},
                "dorvan":{"wins":true,"kinds":["normal"],"pair":"5p"}},
         "fans":{"qingyise":false,"pengpenghu":false,"jiangjianghu":false,"quanqiuren":true},
         "discards":{"count":1,"ready":true,"pairs":[{"discard":"5p","wait":"5p"}]}})"},
    {"drawn tile makes a kong; offered, it may be konged and punged", "1115m456p789s123z", {}, "1m",
     R"({"complete":{"suit_table":false,"search":false},
         "claims":{"chow":false,"chow_shapes":[],"pung":true,"kong":"discard"},
         "own_kong":{"kind":"drawn","tile":"1m"},
         "discards":{"count":0,"ready":false,"pairs":[]},
         "opening":{"sixi":false}})"},
    {"drawn tile extends a pung meld", "12345m567p11z", {"peng:9s"}, "9s",
     R"({"own_kong":{"kind":"add_drawn","tile":"9s"},"claims":{"pung":false,"kong":"none"}})"},
    {"offered tile fits three chow shapes", "1245m678p99s1234z", {}, "3m",
     R"({"claims":{"chow":true,"chow_shapes":[{"shape":"low","chow":"345m"},{"shape":"middle","chow":"234m"},
                                              {"shape":"high","chow":"123m"}],"pung":false,"kong":"none"},
         "win":{"kind":"none"}})"},
    {"four of a kind held beside a concealed kong meld", "1111m456p789s", {"angang:2z"}, "7s",
     R"({"claims":{"chow":true,"chow_shapes":[{"shape":"low","chow":"789s"}],"pung":false,"kong":"none"},
         "own_kong":{"kind":"hand","tile":"1m"},"discards":{"ready":true}})"},
    {"waits of a ready hand", "123m456p789s1112z", {}, nullptr,
     R"({"own_kong":{"kind":"none","tile":null},"waits":{"ready":true}})"},
    {"nine gates waits past the record", "1112345678999m", {}, nullptr,
     R"({"waits":{"ready":true},"opening":{"liuliushun":true}})"},
    {"waits with three melds", "2345m", {"chi:2p", "peng:7z", "gang:9s"}, nullptr,
     R"({"own_kong":{"kind":"none","tile":null},"waits":{"count":4,"ready":true,"tiles":["2m","2m","5m","5m"]}})"},
    {"four of a kind without a drawn tile", "1111m456p789s123z", {}, nullptr,
     R"({"own_kong":{"kind":"hand","tile":"1m"},"waits":{"count":0,"ready":false,"tiles":[]},
         "opening":{"sixi":true,"banban":false,"queyise":false,"liuliushun":false}})"},
    {"opening hand with no 2-5-8 and two triplets", "111999m1367p139s", {}, nullptr,
     R"({"waits":{"count":0,"ready":false,"tiles":[]},
         "opening":{"sixi":false,"banban":true,"queyise":false,"liuliushun":true}})"},
};

// The distinct waits the record kept, where the waits are known.
const std::pair<const char*, const char*> kDistinctWaits[] = {
    {"waits of a ready hand", R"(["2z"])"},
    {"nine gates waits past the record", R"(["1m","2m","3m","4m"])"},
};

}  // namespace

// Checks two things for each row: the answers it spells out, and which groups of answers are there
// at all. The second follows from the row's inputs alone, so it holds for new rows without being
// written into them.
TEST(judge_command, record_gives_the_expected_verdict_for_each_hand) {
    for (const JudgeCase& c : kCases) {
        // Adds the row's name to failures reported inside the helpers too, which do not know the
        // row they serve.
        SCOPED_TRACE(c.name);
        const json top = run_json(c);
        EXPECT_EQ(top["schema"], 2);
        // Refers into top, which lives until the end of the loop body, so no copy is needed.
        const json& record = top["record"];
        // The hand stands beside the record-level answers, not in them.
        for (const char* key : {"hand", "concealed", "melds", "new"}) EXPECT_FALSE(record.contains(key)) << key;
        expect_members(record, json::parse(c.record), "record");
        // A hand with a new tile is judged with it; one without is searched
        // for its waits; a dealt hand of 13 tiles is asked the opening bonuses.
        for (const char* key : {"complete", "win", "patterns", "fans", "claims", "discards"})
            EXPECT_EQ(record.contains(key), c.new_tile != nullptr) << key;
        // Waits and the verdicts on a new tile exclude each other: a row has one or the other,
        // never both.
        EXPECT_EQ(record.contains("waits"), c.new_tile == nullptr);
        EXPECT_EQ(record.contains("opening"), c.melds.empty());  // every hand without melds holds 13
        // The name links the two tables, so a case renamed in one has to be renamed in the other,
        // or its distinct waits are no longer compared. The texts are compared as strings, since
        // comparing two const char* would compare addresses.
        for (const auto& [name, waits] : kDistinctWaits)
            if (std::string(name) == c.name) {
                EXPECT_EQ(distinct_waits(record), json::parse(waits));
            }
    }
}

// The record keeps at most 14 entries of a search, the first found, and
// counts every success.
TEST(judge_command, record_keeps_fourteen_entries_and_counts_them_all) {
    // Copies the member out of the temporary that run_json returns. A reference would dangle,
    // because the temporary ends with this statement.
    const json drawn = run_json({"nine gates", "1112345678999m", {}, "5m", "{}"})["record"]["discards"];
    EXPECT_EQ(drawn["pairs"].size(), 14u);
    EXPECT_GT(drawn["count"].get<int>(), 14);
    const json waiting = run_json({"nine gates", "1112345678999m", {}, nullptr, "{}"})["record"]["waits"];
    EXPECT_EQ(waiting["tiles"].size(), 14u);
    EXPECT_GT(waiting["count"].get<int>(), 14);
}

TEST(judge_command, sorts_the_hand_it_is_given) {
    // Five tiles are no full hand, yet run_json still expects exit code 0. Suits come out in the
    // order m, p, s, z with ranks rising inside each, and neighbours of one suit share a letter:
    // 5p and 4p become 45p.
    const JudgeCase c = {"unsorted", "9s1z5p1m4p", {}, nullptr};
    const json j = run_json(c);
    EXPECT_EQ(j["hand"], "1m45p9s1z");
}

TEST(judge_command, text_names_the_same_verdicts_under_record) {
    const clitest::Result r = clitest::tilpet({"judge", "123m456p789s1122z", "--new", "2z", "--record"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The padding and line ends belong to the expected text, so a change of column width fails
    // here. Each piece is searched for by itself, which leaves the order of the lines unchecked.
    for (const char* line : {"hand       123m456p789s1122z  (13 concealed)\n", "record:\n",
                             "complete   suit table yes, search yes (pair 1z)\n", "win        single kind normal\n",
                             "           standard: normal, pair 1z\n",
                             "claims     chow no, pung yes, kong none\n", "own kong   none\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << " in " << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;
    // Without the flag the record's lines stay out.
    const clitest::Result plain = clitest::tilpet({"judge", "123m456p789s1122z", "--new", "2z"});
    EXPECT_EQ(plain.out.find("single kind"), std::string::npos) << plain.out;
    // A waiting hand's record gives its kong and its waits, each once.
    const clitest::Result waiting = clitest::tilpet({"judge", "2345m", "--meld", "chi:2p", "--meld", "peng:7z",
                                                     "--meld", "gang:9s", "--record"});
    // The 4 counts the entries 2m 2m 5m 5m that the table above expects for this hand, while the
    // list after it names each tile once.
    EXPECT_NE(waiting.out.find("waits      4 recorded: 2m 5m\n"), std::string::npos) << waiting.out;
}

TEST(judge_command, a_meld_option_takes_one_value_wherever_it_stands) {
    // The hand follows directly after a meld's value, so an option that took several values would
    // swallow 1234m as a second meld. The second meld uses the form with an equals sign, which
    // must work alike.
    const clitest::Result r =
        clitest::tilpet({"judge", "--meld", "peng:5z", "1234m", "--meld=chi:7p", "--new", "5m", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["hand"], "1234m");
    ASSERT_EQ(j["melds"].size(), 2u);
    // Melds keep the order in which they were given. A chi is named by its lowest tile, so chi:7p
    // stands for 789p.
    EXPECT_EQ(j["melds"][0]["tiles"], "555z");
    EXPECT_EQ(j["melds"][1]["tiles"], "789p");
}

// One call that must be refused: the whole command line, and pieces of the message that must all
// appear, in whatever order.
struct BadCall {
    std::vector<std::string> args;
    std::vector<const char*> err_has;
};

TEST(judge_command, notation_errors_exit_2_naming_position_and_reason) {
    // Positions count characters from 1, not tiles. In 123m456p789s11223z the suit letters take
    // three places, so the fourteenth tile stands at position 17. Two melds leave room for 13 - 6
    // = 7 concealed tiles, so the eighth is the one refused. Copies are added up over the hand,
    // the melds, the new tile and the seen tiles: 111m with 1m seen and 1m new makes five. The
    // argument that brings the fifth copy is the one named, as with meld 2.
    const BadCall cases[] = {
        {{"judge", "123m45x"}, {"hand \"123m45x\"", "position 7", "unknown letter 'x'"}},
        {{"judge", "1230m"}, {"position 4", "rank 0 is out of range", "no red fives"}},
        {{"judge", "11112m", "--new", "1m"}, {"new tile \"1m\"", "fifth copy of 1m"}},
        {{"judge", "123m", "--meld", "peng:1m", "--meld", "gang:1m"}, {"meld 2 \"gang:1m\"", "fifth copy of 1m"}},
        {{"judge", "123m456p789s11223z"}, {"position 17", "14 concealed tiles", "--new"}},
        {{"judge", "12345678m", "--meld", "chi:1p", "--meld", "chi:1s"}, {"position 8", "at most 7"}},
        {{"judge", "123m45"}, {"position 5", "no suit letter"}},
        {{"judge", ""}, {"empty hand"}},
        {{"judge", "123m", "--new", ""}, {"new tile \"\": no tile given"}},
        {{"judge", "123m", "--meld", "peng:"}, {"meld 1 \"peng:\"", "no tile after \"peng:\""}},
        {{"judge", "123m", "--meld", "pung:1z"}, {"meld 1", "unknown meld kind"}},
        {{"judge", "123m", "--new", "12m"}, {"new tile", "one tile expected"}},
        // Flowers count toward the record's tiles, and the message says so.
        {{"judge", "1f2f123m456p789s112z"}, {"position 19", "14 tiles (2 of them flowers"}},
        // Seen tiles and the hand never hold a fifth copy.
        {{"judge", "1133m5577p99s112z", "--seen", "2z2z2z2z"}, {"--seen", "more copies of 2z seen than exist"}},
        {{"judge", "111m", "--seen", "1m", "--meld", "peng:1z", "--new", "1m"}, {"more copies of 1m"}},
        {{"judge", "123m", "--seen", "1z1z", "--meld", "peng:1z"}, {"more copies of 1z"}},
        {{"judge", "123m", "--seen", "1x"}, {"--seen \"1x\"", "position 2"}},
    };
    for (const BadCall& c : cases) {
        const clitest::Result r = clitest::tilpet(c.args);
        // Each row has at least two arguments, which makes args[1] valid here; a new row needs
        // them too.
        EXPECT_EQ(r.code, 2) << c.args[1];
        EXPECT_TRUE(r.out.empty()) << r.out;
        for (const char* part : c.err_has) EXPECT_NE(r.err.find(part), std::string::npos) << part << " in " << r.err;
    }
}

// The complete answers lead, in a line a person reads.
TEST(judge_command, leads_with_a_verdict_and_lists_every_wait_once) {
    // Holds the arguments after judge and the exact first line of the answer. An empty line marks
    // a call that must be refused with exit code 2 instead.
    struct Verdict {
        std::vector<std::string> args;
        const char* first_line;
    };
    // Unseen tiles are the four copies of each useful tile less those held or given as seen. For
    // 1112345678999m all nine ranks are waits, so 9 x 4 - 13 = 23. For 2223334445556m the waits 1m
    // 3m 4m 5m 6m 7m leave 4 + 1 + 1 + 1 + 3 + 4 = 14. The row with an empty line holds 12
    // concealed tiles beside one meld, where 10 is the most allowed.
    const Verdict cases[] = {
        {{"1112345678999m"}, "ready: waits 1m 2m 3m 4m 5m 6m 7m 8m 9m, 23 tiles unseen"},
        {{"2223334445556m"}, "ready: waits 1m 3m 4m 5m 6m 7m, 14 tiles unseen"},
        {{"1133m5577p99s112z"}, "ready: waits 2z, 3 tiles unseen"},
        {{"1133m5577p99s112z", "--seen", "2z2z"}, "ready: waits 2z, 1 tile unseen"},
        {{"1133m7799p99s113z", "--rules", "dorvan"}, "1 away from ready, 11 useful tiles, 44 unseen"},
        {{"123m456p789s1234z"}, "2 away from ready, 4 useful tiles, 12 unseen"},
        {{"1133m5577p99s11z", "--new", "2z", "--meld", "peng:3p"}, ""},
        {{"1122m5588p3399s7z", "--new", "7z"}, "complete: seven pairs"},
        {{"1122335577889m", "--new", "9m"}, "complete: seven pairs, one suit"},
        {{"111m222p333s4445z", "--new", "5z"}, "complete: all pungs"},
        {{"111m222p333s4445z", "--new", "6z"}, "ready after discarding 5z: waits 6z, 3 tiles unseen"},
        {{"1f2f123m456p789s11z"},
         "not a full hand: 11 concealed tiles (2 flowers set aside) and 0 melds (a hand holds 13 - 3 x melds, "
         "14 - 3 x melds with the new tile)"},
    };
    for (const Verdict& c : cases) {
        std::vector<std::string> args = {"judge"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const clitest::Result r = clitest::tilpet(args);
        // Tests the first character, which is the terminator in an empty string. The row then ends
        // here, as a refused call has no verdict to compare.
        if (!*c.first_line) {
            EXPECT_EQ(r.code, 2) << c.args[0];
            continue;
        }
        ASSERT_EQ(r.code, 0) << c.args[0] << r.err;
        // Compares the whole first line, so extra words at its end fail as well. The lines below
        // it are left to other tests.
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.first_line) << c.args[0];
    }
}

TEST(judge_command, json_gives_the_complete_answers_beside_the_record) {
    const json waiting = run_json({"nine gates", "1112345678999m", {}, nullptr});
    EXPECT_EQ(waiting["waits"], json::parse(R"(["1m","2m","3m","4m","5m","6m","7m","8m","9m"])"));
    EXPECT_EQ(waiting["distance"]["minimum"], 0);
    // Seven pairs is ready at six pairs. This hand has two, 1m and 9m, so 6 - 2 = 4 are wanting,
    // although as four sets and a pair it is ready already.
    EXPECT_EQ(waiting["distance"]["seven_pairs"], 4);
    // Three 1m are held, so one is left unseen.
    EXPECT_EQ(waiting["useful"][0], json::parse(R"({"tile":"1m","unseen":1})"));
    EXPECT_EQ(waiting["unseen"], 23);
    // The record still shows what the ready record could hold.
    EXPECT_EQ(waiting["record"]["waits"]["tiles"].size(), 14u);

    const json drawn = run_json({"every discard ready", "111m222p333s4445z", {}, "5z"});
    EXPECT_EQ(drawn["complete"], true);
    EXPECT_EQ(drawn["kinds"], json::parse(R"(["four sets","all pungs"])"));
    // One entry for each different tile that can be thrown, not for each of the 14 tiles: 1m, 2p,
    // 3s, 4z and 5z. Entry 3 is therefore the 4z.
    ASSERT_EQ(drawn["discards"].size(), 5u);
    // After throwing a 4z the hand keeps two 4z and two 5z. One 4z is left unseen, as the thrown
    // one counts too, and two 5z, which gives 3.
    EXPECT_EQ(drawn["discards"][3], json::parse(R"({"tile":"4z","distance":0,"useful":["4z","5z"],"unseen":3,)"
                                                R"("waits":["4z","5z"]})"));
    EXPECT_FALSE(drawn.contains("waits"));

    // A discard choice counts the thrown tile as seen: throwing a 1z leaves
    // two of them unseen.
    const json thrown = run_json({"discard seen", "123m456p789s1122z", {}, "2z"});
    // Nine different suited tiles and two honours can be thrown, which puts 1z at index 9.
    ASSERT_EQ(thrown["discards"].size(), 11u);
    EXPECT_EQ(thrown["discards"][9], json::parse(R"({"tile":"1z","distance":0,"useful":["1z"],"unseen":2,)"
                                                 R"("waits":["1z"]})"));

    // Flowers are set aside alike in the verdict, the counts and the hand line.
    const json flowers = run_json({"flowers", "1f2f123m456p789s11z", {}, nullptr});
    // Of the 13 tiles given, two are flowers, so 11 count as concealed and the hand is not a full
    // one.
    EXPECT_EQ(flowers["concealed"], 11);
    EXPECT_EQ(flowers["flowers"], 2);
    const clitest::Result text = clitest::tilpet({"judge", "1f2f123m456p789s11z"});
    EXPECT_NE(text.out.find("(11 concealed, 2 flowers)"), std::string::npos) << text.out;

    const json melded = run_json({"melds", "2345m", {"chi:2p", "peng:7z", "gang:9s"}, nullptr});
    // Seven pairs needs all its tiles concealed, so with melds the distance is null rather than a
    // number.
    EXPECT_TRUE(melded["distance"]["seven_pairs"].is_null());
    // The record for this same hand holds four entries; the complete answers give each wait once.
    EXPECT_EQ(melded["waits"], json::parse(R"(["2m","5m"])"));
}

TEST(judge_command, usage_errors_exit_2_and_help_exits_0) {
    // The first entry is an empty list, the command called with no arguments at all. The others
    // fail for a missing hand, an unknown command, an unknown option and values an option does not
    // take.
    const std::vector<std::vector<std::string>> usage = {
        {}, {"judge"}, {"frobnicate"}, {"judge", "1m", "--bogus"}, {"table", "--turns", "99"}, {"deal", "--seed", "x"},
    };
    for (const auto& args : usage) {
        const clitest::Result r = clitest::tilpet(args);
        // The empty list has no args[0], so the message needs its own text for it.
        EXPECT_EQ(r.code, 2) << (args.empty() ? "(no arguments)" : args[0]) << ": " << r.err;
        EXPECT_FALSE(r.err.empty());
    }
    // Each call is paired with a word its help must hold, so help for the wrong subcommand would
    // be noticed. The help has to arrive on standard output, unlike the usage errors above.
    const std::vector<std::pair<std::vector<std::string>, const char*>> help = {
        {{"--help"}, "table"}, {{"judge", "--help"}, "--meld"}, {{"deal", "--help"}, "--flowers"},
        {{"table", "--help"}, "--window"},
    };
    for (const auto& h : help) {
        const clitest::Result r = clitest::tilpet(h.first);
        EXPECT_EQ(r.code, 0) << h.second;
        EXPECT_NE(r.out.find(h.second), std::string::npos) << r.out;
    }
}
