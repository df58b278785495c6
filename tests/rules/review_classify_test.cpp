// Win classification, fan checks and special patterns on the hands where the
// complete-hand tests, the fan checks and the pattern tests part ways: four
// alike of an honour, flowers and markers, an empty hand, seven pairs read
// from stored (unsorted) tiles, and pattern hands of fewer than 14 tiles.
#include "cmjrule.h"
#include "hands.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using th::tile;

namespace {

struct Meld {
    int type;
    const char* first;
};

// Concealed tiles in notation, or raw bytes "0x.." separated by spaces,
// stored in the order given.
_UserTilpetData make_record(const std::string& concealed, const std::vector<Meld>& melds) {
    _UserTilpetData u;
    if (concealed.rfind("0x", 0) == 0) {
        u = th::record("");
        std::size_t pos = 0;
        while (pos < concealed.size()) {
            std::size_t end = concealed.find(' ', pos);
            if (end == std::string::npos) end = concealed.size();
            u.HandCard[u.HandCardNums++] = tile(concealed.substr(pos, end - pos));
            pos = end + 1;
        }
    } else {
        u = th::record(concealed);
    }
    int entry = 0;
    for (const Meld& m : melds) th::add_meld(u, entry++, m.type, tile(m.first));
    return u;
}

// A pair tile no operation produces, so that "left alone" and "written by
// the standard-hand search" can be told apart.
const Tilpet kJiangSentinel = th::byte_tile(0x6E);
constexpr const char* kKeep = "keep";        // the caller's pair tile, untouched
constexpr const char* kNoPair = "no pair";   // marker color, the caller's value

Tilpet expected_jiang(const std::string& what) {
    if (what == kKeep) return kJiangSentinel;
    if (what == kNoPair) {
        Tilpet t = kJiangSentinel;
        t.color = TILE_COLOR_EMPTY;
        return t;
    }
    return tile(what);
}

constexpr int kListRoom = 8;
const HU_TYPE kUnwritten = static_cast<HU_TYPE>(77);

using ListForm = int (CMJRule::*)(_UserTilpetData*, Tilpet, HU_TYPE*&, Tilpet&);

// Calls a list form on a list pre-filled with sentinels and checks the
// result, the kinds with their terminator, the untouched tail, the caller's
// pointer, the pair tile and that the record was only read.
void expect_list(ListForm form, const _UserTilpetData& hand, Tilpet newcard,
                 const std::vector<HU_TYPE>& kinds, const char* jiang_text) {
    CMJRule rule;
    _UserTilpetData u = hand;
    HU_TYPE room[kListRoom];
    for (HU_TYPE& k : room) k = kUnwritten;
    HU_TYPE* list = room;
    Tilpet jiang = kJiangSentinel;

    const int won = (rule.*form)(&u, newcard, list, jiang);

    EXPECT_EQ(won, kinds.empty() ? 0 : 1);
    EXPECT_EQ(list, room);
    std::vector<HU_TYPE> expected = kinds;
    if (!kinds.empty()) expected.push_back(HU_TYPE_NULL);
    expected.resize(kListRoom, kUnwritten);
    EXPECT_EQ(std::vector<HU_TYPE>(room, room + kListRoom), expected);
    EXPECT_EQ(th::byte_of(jiang), th::byte_of(expected_jiang(jiang_text)));
    EXPECT_EQ(std::memcmp(&u, &hand, sizeof u), 0);
}

const HU_TYPE NORMAL = HU_TYPE_NORMAL;
const HU_TYPE PPH = HU_TYPE_PENGPENGHU;
const HU_TYPE JJH = HU_TYPE_JIANGJIANGHU;
const HU_TYPE QYS = HU_TYPE_QINGYISE;
const HU_TYPE QQR = HU_TYPE_QUANQIUREN;
const HU_TYPE D7 = HU_TYPE_7DOUBLE;

struct ClassCase {
    const char* what;
    const char* concealed;
    std::vector<Meld> melds;
    const char* newcard;
    HU_TYPE single;
    std::vector<HU_TYPE> standard;  // empty: no win
    const char* standard_jiang;
    std::vector<HU_TYPE> dorvan;
    const char* dorvan_jiang;
};

const std::vector<Meld> kOneSuitWithChow = {
    {SHOW_TYPE_CHI, "1m"}, {SHOW_TYPE_PENG, "5m"}, {SHOW_TYPE_PENG, "7m"}, {SHOW_TYPE_GANG, "9m"}};

const ClassCase kCases[] = {
    // The single form asks the suit table, which refuses four alike of an
    // honour; the list forms ask the standard-hand search, which lets them
    // pass as a set. Four alike also make two of the seven pairs, and
    // Dorvan's 2-5-8 test reads the value alone, so the honour of value 1
    // is its pair.
    {"honour quads and an honour pair", "1111222233334z", {}, "4z",
     HU_TYPE_NULL, {QYS, D7}, "4z", {D7, QYS}, "2z"},
    // No value 1, 4 or 7 among the pairs: Dorvan's seven pairs fail and one
    // suit only falls back on the standard-hand search.
    {"honour quads, no 2-5-8 pair", "1111333344446z", {}, "6z",
     HU_TYPE_NULL, {QYS, D7}, "6z", {QYS}, "6z"},
    // Complete with no pair at all: two honour quads and two chows.
    {"honour quads, no pair", "123456m1111z222z", {}, "2z",
     HU_TYPE_NULL, {NORMAL}, kNoPair, {NORMAL}, kNoPair},
    // One suit only outranks asked everyone in the single form.
    {"asked everyone in one suit beside a chow meld", "3m", kOneSuitWithChow, "3m",
     QYS, {QYS, QQR}, kNoPair, {QYS}, kNoPair},
    // The complete-hand tests answer no for flowers; the fan checks judge
    // them like any other color.
    {"flower pungs", "1112223334445f", {}, "5f",
     HU_TYPE_NULL, {PPH}, kNoPair, {}, kNoPair},
    {"flower seven pairs", "1122334455667f", {}, "7f",
     HU_TYPE_NULL, {D7}, kNoPair, {D7, QYS}, "2f"},
    // The ready search's marker: the suit table leaves it out, while every
    // other test counts it as a twelfth tile.
    {"no-tile marker of the suit table", "11122233355m", {{SHOW_TYPE_PENG, "9p"}}, "0xAA",
     NORMAL, {}, kNoPair, {}, kNoPair},
    // The standard-hand search's marker: it judges the concealed tiles
    // alone, and the fan checks count the marker as a tile of its own color.
    {"no-tile marker of the standard-hand search", "11122233355m", {{SHOW_TYPE_PENG, "9p"}},
     "0x05", HU_TYPE_NULL, {NORMAL}, "5m", {NORMAL}, "5m"},
    // Dorvan reads every other place of the stored tiles: stored sorted, one
    // tile of each pair stands there; stored 1 2 1 2, both 2s stand at odd
    // places and the 2-5-8 pair is never met.
    {"seven pairs stored sorted", "1122336699m11z3z", {}, "3z",
     HU_TYPE_NULL, {D7}, kKeep, {D7}, "2m"},
    {"seven pairs stored out of order", "1212336699m11z3z", {}, "3z",
     HU_TYPE_NULL, {D7}, kKeep, {}, kNoPair},
};

}  // namespace

TEST(review_classify, kinds_and_pair_in_every_form) {
    for (const ClassCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const _UserTilpetData hand = make_record(c.concealed, c.melds);
        const Tilpet newcard = tile(c.newcard);
        {
            CMJRule rule;
            _UserTilpetData u = hand;
            EXPECT_EQ(rule.GetHuType(&u, newcard), c.single);
            EXPECT_EQ(std::memcmp(&u, &hand, sizeof u), 0);
        }
        expect_list(&CMJRule::GetHuType, hand, newcard, c.standard, c.standard_jiang);
        expect_list(&CMJRule::GetHuTypeDorvan, hand, newcard, c.dorvan, c.dorvan_jiang);
    }
}

// An empty hand, whether its count is 0 or negative, is judged on the new
// tile alone. All 2-5-8 asks for no sets, so a lone 2, 5 or 8 wins it under
// the standard rules; one suit only holds too and sends the standard-hand
// search over the pair tile, which finds no complete hand.
TEST(review_classify, empty_hand_judges_the_new_tile_alone) {
    struct Row {
        const char* newcard;
        std::vector<HU_TYPE> standard;
    };
    const Row rows[] = {
        {"5m", {JJH}},
        {"8s", {JJH}},
        {"3m", {}},
        {"1z", {}},
    };
    for (int count : {0, -3, INT_MIN}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.newcard) + " count " + std::to_string(count));
            _UserTilpetData u = th::record("");
            u.HandCardNums = count;
            CMJRule rule;
            EXPECT_EQ(rule.GetHuType(&u, tile(r.newcard)), HU_TYPE_NULL);
            expect_list(&CMJRule::GetHuType, u, tile(r.newcard), r.standard, kNoPair);
            expect_list(&CMJRule::GetHuTypeDorvan, u, tile(r.newcard), {}, kNoPair);
        }
    }
}

// The fan checks compare and count whatever bytes they are given: flowers
// and markers are colors like any other, never refused for having no place
// in a count table.
TEST(review_fans, every_color_is_judged_like_the_suits) {
    using Fan = int (CMJRule::*)(_UserTilpetData*, Tilpet);
    struct Row {
        const char* what;
        Fan check;
        const char* concealed;
        const char* newcard;
        int expected;
    };
    const Row rows[] = {
        {"flower pungs and pair", &CMJRule::CheckPengPengHu, "1112223334445f", "5f", 1},
        {"flower pungs, lone tiles", &CMJRule::CheckPengPengHu, "1112223334445f", "6f", 0},
        {"marker pungs and pair", &CMJRule::CheckPengPengHu,
         "0x05 0x05 0x05 0xAA 0xAA 0xAA 0x0F 0x0F 0x0F 0x14 0x14 0x14 0xF4", "0xF4", 1},
        {"marker pungs, two lone tiles", &CMJRule::CheckPengPengHu,
         "0x05 0x05 0x05 0xAA 0xAA 0xAA 0x0F 0x0F 0x0F 0x14 0x14 0x14 0xF4", "0xE4", 0},
        {"one marker color", &CMJRule::CheckQingYiSe, "0x0A 0x1A 0x2A 0xAA 0xFA", "0x3A", 1},
        {"two marker colors", &CMJRule::CheckQingYiSe, "0x0A 0x1A 0x2A 0xAA 0xFA", "0x35", 0},
        {"a marker asked for", &CMJRule::CheckQuanQiuRen, "0xAA", "0xAA", 1},
        {"a flower asked for", &CMJRule::CheckQuanQiuRen, "8f", "8f", 1},
    };
    CMJRule rule;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        _UserTilpetData u = make_record(r.concealed, {});
        EXPECT_EQ((rule.*r.check)(&u, tile(r.newcard)), r.expected);
    }
}

// None of the patterns tests the number of tiles: the tiles given, the new
// tile among them, decide alone, and a pung or kong meld beside a triple
// chow leaves only the pair to be found.
TEST(review_patterns, no_tile_count_is_asked_for) {
    using Pattern = int (CMJRule::*)(_UserTilpetData*, Tilpet);
    struct Row {
        const char* what;
        Pattern check;
        const char* concealed;
        std::vector<Meld> melds;
        const char* newcard;
        int expected;
    };
    const Row rows[] = {
        {"thirteen orphans, none doubled", &CMJRule::CheckCard13, "19m19p9s1234567z", {}, "1s", 1},
        {"twelve orphans", &CMJRule::CheckCard13, "19m19p9s1234567z", {}, "9s", 0},
        {"knitted, four tiles", &CMJRule::CheckCardBuKao, "147m", {}, "2p", 1},
        {"knitted, four tiles, rank in two suits", &CMJRule::CheckCardBuKao, "147m", {}, "4p", 0},
        {"triple chow, pung meld, pair", &CMJRule::CheckYiSeSanTongShun, "111222333m5p",
         {{SHOW_TYPE_PENG, "7z"}}, "5p", 1},
        {"triple chow, kong meld, no pair", &CMJRule::CheckYiSeSanTongShun, "111222333m5p",
         {{SHOW_TYPE_GANG, "7z"}}, "6p", 0},
        {"triple chow from two chow melds, pung meld, pair", &CMJRule::CheckYiSeSanTongShun,
         "123m5p", {{SHOW_TYPE_CHI, "1m"}, {SHOW_TYPE_PENG, "9s"}, {SHOW_TYPE_CHI, "1m"}}, "5p", 1},
        {"triple chow, rest a pung alone", &CMJRule::CheckYiSeSanTongShun, "111222333m55p",
         {{SHOW_TYPE_PENG, "7z"}}, "5p", 1},
    };
    CMJRule rule;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        _UserTilpetData u = make_record(r.concealed, r.melds);
        EXPECT_EQ((rule.*r.check)(&u, tile(r.newcard)), r.expected);
    }
}

// Thirteen orphans, the knitted hand, three identical chows and asked
// everyone work on their own tables or on the record: the object's scratch
// hand is not touched, so what an earlier check left there survives.
TEST(review_patterns, table_patterns_leave_the_object_alone) {
    using Check = int (CMJRule::*)(_UserTilpetData*, Tilpet);
    struct Row {
        Check check;
        const char* concealed;
        const char* newcard;
    };
    const Row rows[] = {
        {&CMJRule::CheckCard13, "19m19p19s1234567z", "1m"},
        {&CMJRule::CheckCard13, "19m19p19s1234567z", "5m"},
        {&CMJRule::CheckCardBuKao, "147m258p369s1234z", "5z"},
        {&CMJRule::CheckCardBuKao, "147m258p369s1234z", "4m"},
        {&CMJRule::CheckYiSeSanTongShun, "111222333m5578p", "9p"},
        {&CMJRule::CheckYiSeSanTongShun, "111222444m5578p", "9p"},
        {&CMJRule::CheckQuanQiuRen, "5p", "5p"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.concealed) + " + " + r.newcard);
        CMJRule rule;
        // Leave a scratch hand of other tiles behind first.
        _UserTilpetData other = th::record("2233445566778s");
        ASSERT_EQ(rule.CheckCard7Double(&other, tile("8s")), 1);
        unsigned char before[sizeof(CMJRule)];
        std::memcpy(before, static_cast<const void*>(&rule), sizeof rule);

        _UserTilpetData u = th::record(r.concealed);
        (rule.*r.check)(&u, tile(r.newcard));
        EXPECT_EQ(std::memcmp(before, static_cast<const void*>(&rule), sizeof rule), 0);
    }
}
