// The judge command: its answers against the library's own, its JSON, its
// errors and exit codes.
#include "run.h"

#include "cmjrule.h"
#include "hands.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Puts the same hand to the judge command and to the rule object, and compares the two answers
// field by field. A case becomes command arguments in run_json and a library record in record_of;
// whether it has a new tile then decides which group of JSON fields is expected. Tiles are
// compared as bytes, so spelling does not matter in those checks. The later tests run the command
// alone and fix its text, error messages, exit codes and complete answers to literal values worked
// out from the hands.
struct JudgeCase {
    const char* name;
    std::string hand;
    std::vector<std::string> melds;
    const char* new_tile;  // null: none
};

// The schema's names of the library's kinds.
std::string hu(int kind) {
    // A kind missing from this switch comes out as "?", so a new library kind needs a line here
    // and its schema name.
    switch (kind) {
        case HU_TYPE_NULL: return "none";
        case HU_TYPE_NORMAL: return "normal";
        case HU_TYPE_PENGPENGHU: return "pengpenghu";
        case HU_TYPE_JIANGJIANGHU: return "jiangjianghu";
        case HU_TYPE_QINGYISE: return "qingyise";
        case HU_TYPE_QUANQIUREN: return "quanqiuren";
        case HU_TYPE_7DOUBLE: return "7double";
    }
    return "?";
}

// The library's value is the index, so the names have to stay in the order of its kong types. A
// value outside 0 to 5 gives "?" instead of reading past the array.
std::string gang(int kind) {
    const char* names[] = {"none", "discard", "drawn", "hand", "add_drawn", "add_hand"};
    return kind >= 0 && kind <= 5 ? names[kind] : "?";
}

// Words are not checked: anything other than chi, peng and gang counts as angang, so a case has to
// spell its melds correctly.
int meld_kind(const std::string& word) {
    if (word == "chi") return SHOW_TYPE_CHI;
    if (word == "peng") return SHOW_TYPE_PENG;
    if (word == "gang") return SHOW_TYPE_GANG;
    return SHOW_TYPE_ANGANG;
}

// The record as the test builds it: the tiles sorted, the melds in entries 0 up.
_UserTilpetData record_of(const JudgeCase& c) {
    _UserTilpetData rec = th::record(c.hand);
    CMJRule rule;
    // The command prints the hand sorted, and the hand comparison goes tile by tile in order, so
    // the record has to be sorted as well.
    rule.SortingTilpets(&rec);
    for (std::size_t k = 0; k < c.melds.size(); ++k) {
        // For "peng:9s" the colon is at 4, which gives the kind "peng" and the tile "9s".
        const std::size_t colon = c.melds[k].find(':');
        th::add_meld(rec, static_cast<int>(k), meld_kind(c.melds[k].substr(0, colon)),
                     th::tile(c.melds[k].substr(colon + 1)));
    }
    return rec;
}

// Output tiles start from this marker, so a call that leaves its argument unwritten still gives a
// known value to compare.
Tilpet empty_tile() { return th::byte_tile(TILE_COLOR_EMPTY); }

// A tile as the JSON gives it: its notation, or null for a marker.
json tile_json(Tilpet t) {
    // Both marker colours become null, so the comparisons do not tell one from the other.
    if (t.color == TILE_COLOR_EMPTY || t.color == TILE_COLOR_NONE) return nullptr;
    return th::to_string(&t, 1);
}

// Comparing bytes evens out the two spellings: to_string repeats the suit letter for each tile
// (1m1m), while the command groups a suit under one letter (45p).
std::vector<unsigned> bytes_of(const std::string& notation_text) {
    std::vector<unsigned> b;
    for (Tilpet t : th::tiles(notation_text)) b.push_back(th::byte_of(t));
    return b;
}

std::vector<unsigned> bytes_of(const Tilpet* t, int n) {
    std::vector<unsigned> b;
    for (int i = 0; i < n; ++i) b.push_back(th::byte_of(t[i]));
    return b;
}

json run_json(const JudgeCase& c) {
    std::vector<std::string> args = {"judge", c.hand, "--json"};
    for (const std::string& m : c.melds) {
        args.push_back("--meld");
        args.push_back(m);
    }
    // Leaving out --new, instead of passing an empty value, is what selects the answers for a
    // waiting hand; an empty value is an error.
    if (c.new_tile) {
        args.push_back("--new");
        args.push_back(c.new_tile);
    }
    const clitest::Result r = clitest::tilpet(args);
    EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
    // The exit code check does not stop the run. If the output is not JSON, parse throws and the
    // test fails there.
    return json::parse(r.out);
}

// The list ends at the first null kind or after six entries. Without a win it stays empty,
// whatever the array holds.
json win_list(int wins, const HU_TYPE* kinds, Tilpet pair) {
    json list = json::array();
    for (int i = 0; wins && i < 6 && kinds[i] != HU_TYPE_NULL; ++i) list.push_back(hu(kinds[i]));
    return {{"wins", wins != 0}, {"kinds", list}, {"pair", tile_json(pair)}};
}

// Compares one tile given in the JSON with the tile the library reported.
void expect_tile(const json& got, Tilpet want, const std::string& what) {
    if (tile_json(want).is_null()) {
        EXPECT_TRUE(got.is_null()) << what << ": " << got;
    } else {
        // This assertion leaves only this function; the caller goes on with its remaining fields.
        ASSERT_TRUE(got.is_string()) << what;
        EXPECT_EQ(bytes_of(got.get<std::string>()), std::vector<unsigned>{th::byte_of(want)}) << what;
    }
}

// Needs a case whose new_tile is not null. The questions are put one after another to the same
// record, each with the new tile passed separately and not added to the hand.
void expect_with_new_tile(const JudgeCase& c, const json& j, _UserTilpetData& rec) {
    CMJRule rule;
    const Tilpet n = th::tile(c.new_tile);
    expect_tile(j["new"], n, "new");

    // The pair is compared whether or not the search finds a win, so the JSON has to report no
    // pair in the same cases as the library.
    Tilpet pair = empty_tile();
    const bool search = rule.IsNormalHu(&rec, n, pair) == HU_TYPE_NORMAL;
    // The suit table and the search are separate checks that can disagree, for example over four
    // alike of an honour, so each is held to its own field.
    EXPECT_EQ(j["complete"]["suit_table"], rule.CheckCardGroup(&rec, n) == HU_TYPE_NORMAL);
    EXPECT_EQ(j["complete"]["search"], search);
    expect_tile(j["complete"]["pair"], pair, "complete.pair");

    // This form returns one kind; the form below fills a list and a pair and returns whether the
    // hand wins. The JSON carries both answers.
    EXPECT_EQ(j["win"]["kind"], hu(rule.GetHuType(&rec, n)));
    // Zeroing gives win_list defined values in the entries the call does not write.
    HU_TYPE kinds[6] = {};
    HU_TYPE* list = kinds;
    Tilpet spair = empty_tile();
    const int wins = rule.GetHuType(&rec, n, list, spair);
    const json standard = win_list(wins, kinds, spair);
    EXPECT_EQ(j["win"]["standard"]["wins"], standard["wins"]);
    EXPECT_EQ(j["win"]["standard"]["kinds"], standard["kinds"]);
    // The pair goes through expect_tile, which compares tile bytes and accepts null for a marker.
    expect_tile(j["win"]["standard"]["pair"], spair, "standard.pair");

    // Fresh arrays and a fresh marker keep the standard answer from leaking into this one.
    HU_TYPE dkinds[6] = {};
    HU_TYPE* dlist = dkinds;
    Tilpet dpair = empty_tile();
    const int dwins = rule.GetHuTypeDorvan(&rec, n, dlist, dpair);
    const json dorvan = win_list(dwins, dkinds, dpair);
    EXPECT_EQ(j["win"]["dorvan"]["wins"], dorvan["wins"]);
    EXPECT_EQ(j["win"]["dorvan"]["kinds"], dorvan["kinds"]);
    expect_tile(j["win"]["dorvan"]["pair"], dpair, "dorvan.pair");

    // The comparison with 0 makes a bool of each result: in this JSON library true and the number
    // 1 are different types and never equal.
    EXPECT_EQ(j["patterns"]["card13"], rule.CheckCard13(&rec, n) != 0);
    EXPECT_EQ(j["patterns"]["7double"], rule.CheckCard7Double(&rec, n) != 0);
    EXPECT_EQ(j["patterns"]["bukao"], rule.CheckCardBuKao(&rec, n) != 0);
    EXPECT_EQ(j["patterns"]["yisesantongshun"], rule.CheckYiSeSanTongShun(&rec, n) != 0);
    EXPECT_EQ(j["fans"]["qingyise"], rule.CheckQingYiSe(&rec, n) != 0);
    EXPECT_EQ(j["fans"]["pengpenghu"], rule.CheckPengPengHu(&rec, n) != 0);
    EXPECT_EQ(j["fans"]["jiangjianghu"], rule.CheckJiangJiangHu(&rec, n) != 0);
    EXPECT_EQ(j["fans"]["quanqiuren"], rule.CheckQuanQiuRen(&rec, n) != 0);

    EXPECT_EQ(j["claims"]["chow"], rule.IsCanEat(&rec, n) != 0);
    // The result is a set of bits, since one tile can fit several chows: 3m offered to 1245m
    // completes 123, 234 and 345. The names are pushed in the order low, middle, high, and the
    // JSON array has to use the same order.
    const int shapes = rule.EatCardType(&rec, n);
    json want_shapes = json::array();
    if (shapes & EAT_TYPE_LOW) want_shapes.push_back("low");
    if (shapes & EAT_TYPE_MIDDLE) want_shapes.push_back("middle");
    if (shapes & EAT_TYPE_HIGH) want_shapes.push_back("high");
    json got_shapes = json::array();
    for (const auto& s : j["claims"]["chow_shapes"]) got_shapes.push_back(s["shape"]);
    EXPECT_EQ(got_shapes, want_shapes);
    EXPECT_EQ(j["claims"]["pung"], rule.IsCanPeng(&rec, n) != 0);
    // The third argument separates the two kong questions: 0 here for the claim, 1 below for the
    // player's own kong. For the claim only the kind is compared, not the tile.
    Tilpet kt = empty_tile();
    EXPECT_EQ(j["claims"]["kong"], gang(rule.IsCanGang(&rec, n, 0, &kt)));

    Tilpet own = empty_tile();
    const GANG_TYPE own_kind = rule.IsCanGang(&rec, n, 1, &own);
    EXPECT_EQ(j["own_kong"]["kind"], gang(own_kind));
    expect_tile(j["own_kong"]["tile"], own, "own_kong.tile");

    _TingCardData ting;
    // Clearing the record first means its counts and flag are defined even if the call fills in
    // only part of it.
    std::memset(static_cast<void*>(&ting), 0, sizeof ting);
    EXPECT_EQ(j["discards"]["count"], rule.CheckTingCard(&rec, &ting, n));
    EXPECT_EQ(j["discards"]["ready"], ting.TingFlag != 0);
    // Indexing a const JSON array is not range-checked, so the sizes have to match before the loop
    // reads it. The length comes from OutCardNums, while "count" above is the call's return value;
    // the two are checked separately.
    ASSERT_EQ(j["discards"]["pairs"].size(), static_cast<std::size_t>(ting.OutCardNums));
    // OutCard and InCard run in parallel: entry k means that throwing the one waits on the other,
    // so a discard with several waits takes several entries.
    for (int k = 0; k < ting.OutCardNums; ++k) {
        expect_tile(j["discards"]["pairs"][static_cast<std::size_t>(k)]["discard"], ting.OutCard[k], "discard");
        expect_tile(j["discards"]["pairs"][static_cast<std::size_t>(k)]["wait"], ting.InCard[k], "wait");
    }
    EXPECT_FALSE(j.contains("waits"));
}

void expect_without_new_tile(const json& j, _UserTilpetData& rec) {
    CMJRule rule;
    EXPECT_TRUE(j["new"].is_null());
    Tilpet own = empty_tile();
    // With no new tile the kong question goes to a different library call, which looks at the hand
    // and melds alone.
    EXPECT_EQ(j["own_kong"]["kind"], gang(rule.IsChiPengGang(&rec, &own)));
    expect_tile(j["own_kong"]["tile"], own, "own_kong.tile");

    _TingCardData ting;
    std::memset(static_cast<void*>(&ting), 0, sizeof ting);
    EXPECT_EQ(j["waits"]["count"], rule.CheckTingCard(&rec, &ting));
    EXPECT_EQ(j["waits"]["ready"], ting.TingFlag != 0);
    // These entries may repeat a face: the nine gates hand fills 14 of them although it waits on
    // only nine faces.
    ASSERT_EQ(j["waits"]["tiles"].size(), static_cast<std::size_t>(ting.InCardNums));
    for (int k = 0; k < ting.InCardNums; ++k)
        expect_tile(j["waits"]["tiles"][static_cast<std::size_t>(k)], ting.InCard[k], "wait");
    // Answers that depend on a new tile are left out altogether, while "new" itself stays present
    // as null.
    for (const char* key : {"complete", "win", "patterns", "fans", "claims", "discards"})
        EXPECT_FALSE(j.contains(key)) << key;
}

// Each hand holds 13 - 3 x melds tiles, so 5p stands alone beside four melds. The cases with a
// null new tile exercise the waiting answers, the others the answers for a drawn or offered tile.
// The name appears in the failure trace.
const JudgeCase kCases[] = {
    {"ordinary win on an honour pair", "123m456p789s1122z", {}, "2z"},
    {"nine gates, more discard pairs than the record keeps", "1112345678999m", {}, "5m"},
    {"thirteen orphans", "19m19p19s1234567z", {}, "1m"},
    {"seven pairs with 2-5-8 pairs", "1122m5588p3399s7z", {}, "7z"},
    {"knitted hand", "147m258p369s1234z", {}, "5z"},
    {"three identical chows and a chow meld", "123123123m5p", {"chi:7s"}, "5p"},
    {"pungs of 2-5-8 with pung melds", "22555m88p", {"peng:2s", "peng:8s"}, "8p"},
    {"single tile paired after four melds", "5p", {"chi:1m", "peng:9s", "gang:1z", "peng:3z"}, "5p"},
    {"drawn tile makes a kong", "1115m456p789s123z", {}, "1m"},
    {"drawn tile extends a pung", "12345m567p11z", {"peng:9s"}, "9s"},
    {"offered tile fits three chow shapes", "1245m678p99s1234z", {}, "3m"},
    {"concealed kong alongside a concealed kong meld", "1111m456p789s", {"angang:2z"}, "7s"},
    {"waits of a ready hand", "123m456p789s1112z", {}, nullptr},
    {"nine gates waits past the record", "1112345678999m", {}, nullptr},
    {"waits with three melds", "2345m", {"chi:2p", "peng:7z", "gang:9s"}, nullptr},
    {"four of a kind without a drawn tile", "1111m456p789s123z", {}, nullptr},
    {"opening hand with no 2-5-8", "111999m1367p139s", {}, nullptr},
};

}  // namespace

TEST(judge_command, json_agrees_with_the_library_on_every_question) {
    for (const JudgeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const json top = run_json(c);
        EXPECT_EQ(top["schema"], 2);
        // The record-level answers stand under "record", the hand beside them.
        json j = top["record"];
        // The helpers read everything from one object, so the shared fields are copied in beside
        // the record's answers. Checking first that they are absent ensures the copy hides nothing
        // the record reported itself.
        for (const char* key : {"hand", "concealed", "melds", "new"}) {
            EXPECT_FALSE(j.contains(key)) << key;
            j[key] = top[key];
        }
        _UserTilpetData rec = record_of(c);
        EXPECT_EQ(bytes_of(j["hand"].get<std::string>()), bytes_of(rec.HandCard, rec.HandCardNums));
        EXPECT_EQ(j["concealed"], rec.HandCardNums);
        ASSERT_EQ(j["melds"].size(), c.melds.size());
        for (std::size_t k = 0; k < c.melds.size(); ++k)
            EXPECT_EQ(bytes_of(j["melds"][k]["tiles"].get<std::string>()),
                      bytes_of(rec.ShowCard[k], rec.ShowCardNums[k]));
        // The new tile alone picks the branch, just as it decided in run_json whether --new was
        // passed.
        if (c.new_tile)
            expect_with_new_tile(c, j, rec);
        else
            expect_without_new_tile(j, rec);

        CMJRule rule;
        // The opening questions apply only to 13 concealed tiles, which among these cases means no
        // melds. The field has to be missing otherwise, not false.
        ASSERT_EQ(j.contains("opening"), rec.HandCardNums == 13);
        if (rec.HandCardNums == 13) {
            EXPECT_EQ(j["opening"]["sixi"], rule.IsHuSiXi(&rec) != 0);
            EXPECT_EQ(j["opening"]["banban"], rule.IsHuBanBan(&rec) != 0);
            EXPECT_EQ(j["opening"]["queyise"], rule.IsHuQueYiSe(&rec) != 0);
            EXPECT_EQ(j["opening"]["liuliushun"], rule.IsHuLiuLiuShun(&rec) != 0);
        }
    }
}

TEST(judge_command, sorts_the_hand_it_is_given) {
    // Five tiles are no full hand, yet the command still has to accept them, since run_json
    // expects exit code 0.
    const JudgeCase c = {"unsorted", "9s1z5p1m4p", {}, nullptr};
    const json j = run_json(c);
    EXPECT_EQ(j["hand"], "1m45p9s1z");
}

TEST(judge_command, text_names_the_same_verdicts_under_record) {
    const clitest::Result r = clitest::tilpet({"judge", "123m456p789s1122z", "--new", "2z", "--record"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The record needs no sorting here because the notation is already in order.
    _UserTilpetData rec = th::record("123m456p789s1122z");
    CMJRule rule;
    // The expected kind is asked of the library, so the test checks the wording around it and not
    // the rule.
    const std::string kind = hu(rule.GetHuType(&rec, th::tile("2z")));
    EXPECT_NE(r.out.find("hand       123m456p789s1122z"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("record:\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("single kind " + kind), std::string::npos) << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;
    // Without the flag the record's lines stay out.
    const clitest::Result plain = clitest::tilpet({"judge", "123m456p789s1122z", "--new", "2z"});
    EXPECT_EQ(plain.out.find("single kind"), std::string::npos) << plain.out;
}

TEST(judge_command, a_meld_option_takes_one_value_wherever_it_stands) {
    // If --meld took several values, the first one would swallow the hand 1234m that follows it.
    // The other meld uses the = form after the hand; both have to arrive in command-line order. A
    // chow is named by its lowest tile, so chi:7p gives 789p.
    const clitest::Result r =
        clitest::tilpet({"judge", "--meld", "peng:5z", "1234m", "--meld=chi:7p", "--new", "5m", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["hand"], "1234m");
    ASSERT_EQ(j["melds"].size(), 2u);
    EXPECT_EQ(j["melds"][0]["tiles"], "555z");
    EXPECT_EQ(j["melds"][1]["tiles"], "789p");
}

// Each fragment has to occur somewhere in the error text; their order is not checked.
struct BadCall {
    std::vector<std::string> args;
    std::vector<const char*> err_has;
};

TEST(judge_command, notation_errors_exit_2_naming_position_and_reason) {
    // Positions count characters from 1, suit letters included: in 123m456p789s11223z the 14th
    // tile is the 17th character. Two melds leave room for 13 - 6 = 7 tiles, so 12345678m fails at
    // position 8. Copies add up across hand, melds, new and seen tiles: 123m with peng:1m already
    // holds four 1m, so the second meld is the one named.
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
        EXPECT_EQ(r.code, 2) << c.args[1];
        // A refused call must print nothing on standard output, so a script reading it never gets
        // half an answer.
        EXPECT_TRUE(r.out.empty()) << r.out;
        for (const char* part : c.err_has) EXPECT_NE(r.err.find(part), std::string::npos) << part << " in " << r.err;
    }
}

// The complete answers lead, in a line a person reads.
TEST(judge_command, leads_with_a_verdict_and_lists_every_wait_once) {
    // An empty first_line marks a call that has to be refused with exit code 2.
    struct Verdict {
        std::vector<std::string> args;
        const char* first_line;
    };
    // Unseen tiles are four per useful face less the copies in view. Nine gates waits on 9 x 4 =
    // 36 tiles and holds 13 of them, leaving 23. The second hand waits on six faces, 24 tiles, of
    // which it holds ten, leaving 14. With two 2z given as seen, only one is left of three, and
    // the line changes to the singular "tile". The call expected to fail has 12 concealed tiles
    // beside a meld, where 10 is the limit.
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
        if (!*c.first_line) {
            EXPECT_EQ(r.code, 2) << c.args[0];
            continue;
        }
        ASSERT_EQ(r.code, 0) << c.args[0] << r.err;
        // Only the first line is fixed here; the lines after it may change without breaking this
        // test.
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.first_line) << c.args[0];
    }
}

TEST(judge_command, json_gives_the_complete_answers_beside_the_record) {
    const json waiting = run_json({"nine gates", "1112345678999m", {}, nullptr});
    EXPECT_EQ(waiting["waits"], json::parse(R"(["1m","2m","3m","4m","5m","6m","7m","8m","9m"])"));
    EXPECT_EQ(waiting["distance"]["minimum"], 0);
    // The hand has two pairs, 1m and 9m, so seven pairs is 6 - 2 = 4 away although the hand is
    // ready as four sets and a pair.
    EXPECT_EQ(waiting["distance"]["seven_pairs"], 4);
    // Three 1m are in the hand, which leaves one.
    EXPECT_EQ(waiting["useful"][0], json::parse(R"({"tile":"1m","unseen":1})"));
    EXPECT_EQ(waiting["unseen"], 23);
    // The record still shows what the ready record could hold.
    EXPECT_EQ(waiting["record"]["waits"]["tiles"].size(), 14u);

    const json drawn = run_json({"every discard ready", "111m222p333s4445z", {}, "5z"});
    EXPECT_EQ(drawn["complete"], true);
    EXPECT_EQ(drawn["kinds"], json::parse(R"(["four sets","all pungs"])"));
    // There is one entry per different face, not per tile: 1m, 2p, 3s, 4z and 5z. Index 3 throws a
    // 4z and leaves 44z55z waiting on both. Three 4z and two 5z have been seen, so 1 + 2 = 3 are
    // unseen.
    ASSERT_EQ(drawn["discards"].size(), 5u);
    EXPECT_EQ(drawn["discards"][3], json::parse(R"({"tile":"4z","distance":0,"useful":["4z","5z"],"unseen":3,)"
                                                R"("waits":["4z","5z"]})"));
    EXPECT_FALSE(drawn.contains("waits"));

    // A discard choice counts the thrown tile as seen: throwing a 1z leaves
    // two of them unseen.
    const json thrown = run_json({"discard seen", "123m456p789s1122z", {}, "2z"});
    // Nine suit faces and two honours make 11 choices, so index 9 is the first honour, 1z.
    ASSERT_EQ(thrown["discards"].size(), 11u);
    EXPECT_EQ(thrown["discards"][9], json::parse(R"({"tile":"1z","distance":0,"useful":["1z"],"unseen":2,)"
                                                 R"("waits":["1z"]})"));

    // Flowers are set aside alike in the verdict, the counts and the hand line.
    const json flowers = run_json({"flowers", "1f2f123m456p789s11z", {}, nullptr});
    // Of the 13 tiles given, two are flowers, so 11 count as concealed.
    EXPECT_EQ(flowers["concealed"], 11);
    EXPECT_EQ(flowers["flowers"], 2);
    const clitest::Result text = clitest::tilpet({"judge", "1f2f123m456p789s11z"});
    EXPECT_NE(text.out.find("(11 concealed, 2 flowers)"), std::string::npos) << text.out;

    const json melded = run_json({"melds", "2345m", {"chi:2p", "peng:7z", "gang:9s"}, nullptr});
    // Seven pairs cannot be made once there are melds, so its distance is null and not some large
    // number.
    EXPECT_TRUE(melded["distance"]["seven_pairs"].is_null());
    // 2345m waits at both ends: 345 leaves the 2 to pair, 234 leaves the 5.
    EXPECT_EQ(melded["waits"], json::parse(R"(["2m","5m"])"));
}

TEST(judge_command, usage_errors_exit_2_and_help_exits_0) {
    // The list covers a missing command, a missing hand, an unknown command, an unknown option and
    // option values that are not accepted.
    const std::vector<std::vector<std::string>> usage = {
        {}, {"judge"}, {"frobnicate"}, {"judge", "1m", "--bogus"}, {"table", "--turns", "99"}, {"deal", "--seed", "x"},
    };
    for (const auto& args : usage) {
        const clitest::Result r = clitest::tilpet(args);
        // The empty argument list has no args[0], so the message needs its own text for that case.
        EXPECT_EQ(r.code, 2) << (args.empty() ? "(no arguments)" : args[0]) << ": " << r.err;
        EXPECT_FALSE(r.err.empty());
    }
    // Each help text is recognised by a word it has to contain: a command name for the general
    // help, one of its options for a command's own.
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
