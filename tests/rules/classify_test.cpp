// Win classification under the standard rules and the Dorvan variant.
#include "cmjrule.h"
#include "hands.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

// g++ 12 at -O3 reports the vectors inside the static case table below as
// "may be used uninitialized" on the path that unwinds a half-built table;
// the table is built once, fully, before any test runs.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

using th::tile;

namespace {

struct Meld {
    int type;
    const char* first;
};

// The pair tile the caller passes in: a byte no operation produces, so that
// "left alone" and "written by the standard-hand search" can be told apart.
const Tilpet kJiangSentinel = th::byte_tile(0x6E);
// What the standard-hand search leaves when it reports no pair: the marker
// color and the value passed in.
constexpr const char* kKeep = "keep";
constexpr const char* kNoPair = "no pair";

constexpr int kListRoom = 8;
const HU_TYPE kUnwritten = static_cast<HU_TYPE>(77);

struct Hand {
    const char* concealed;
    std::vector<Meld> melds;
    const char* newcard;
};

struct ClassCase {
    const char* what;
    Hand hand;
    HU_TYPE single;
    std::vector<HU_TYPE> standard;  // empty: no win
    const char* standard_jiang;
    std::vector<HU_TYPE> dorvan;
    const char* dorvan_jiang;
};

_UserTilpetData make_hand(const Hand& h) {
    _UserTilpetData u = th::record(h.concealed);
    int entry = 0;
    for (const Meld& m : h.melds) th::add_meld(u, entry++, m.type, tile(m.first));
    return u;
}

Tilpet expected_jiang(const char* what) {
    if (std::string(what) == kKeep) return kJiangSentinel;
    if (std::string(what) == kNoPair) {
        Tilpet t = kJiangSentinel;
        t.color = TILE_COLOR_EMPTY;
        return t;
    }
    return tile(what);
}

using ListForm = int (CMJRule::*)(_UserTilpetData*, Tilpet, HU_TYPE*&, Tilpet&);

// Calls a list form on a list pre-filled with sentinels and checks the
// result, the kinds, the terminator, the untouched tail, the caller's
// pointer, the pair tile and that the record was only read.
void expect_list(ListForm form, const _UserTilpetData& hand, Tilpet newcard, const std::vector<HU_TYPE>& kinds,
                 const char* jiang_text) {
    CMJRule rule;
    _UserTilpetData u = hand;
    _UserTilpetData before = u;
    HU_TYPE room[kListRoom];
    for (HU_TYPE& k : room) k = kUnwritten;
    HU_TYPE* list = room;
    Tilpet jiang = kJiangSentinel;

    int won = (rule.*form)(&u, newcard, list, jiang);

    EXPECT_EQ(won, kinds.empty() ? 0 : 1);
    EXPECT_EQ(list, room);
    std::vector<HU_TYPE> expected = kinds;
    if (!kinds.empty()) expected.push_back(HU_TYPE_NULL);
    expected.resize(kListRoom, kUnwritten);
    EXPECT_EQ(std::vector<HU_TYPE>(room, room + kListRoom), expected);
    EXPECT_EQ(th::byte_of(jiang), th::byte_of(expected_jiang(jiang_text)));
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
}

void expect_list(ListForm form, const Hand& h, const std::vector<HU_TYPE>& kinds, const char* jiang_text) {
    expect_list(form, make_hand(h), tile(h.newcard), kinds, jiang_text);
}

const std::vector<Meld> kChowAndPungs = {
    {SHOW_TYPE_CHI, "1m"}, {SHOW_TYPE_PENG, "5p"}, {SHOW_TYPE_PENG, "7s"}, {SHOW_TYPE_GANG, "2z"}};
const std::vector<Meld> kFourPungs = {
    {SHOW_TYPE_PENG, "1m"}, {SHOW_TYPE_PENG, "5p"}, {SHOW_TYPE_GANG, "7s"}, {SHOW_TYPE_ANGANG, "2z"}};
const std::vector<Meld> kOneSuitWithChow = {
    {SHOW_TYPE_CHI, "1m"}, {SHOW_TYPE_PENG, "5m"}, {SHOW_TYPE_PENG, "7m"}, {SHOW_TYPE_GANG, "9m"}};

const HU_TYPE NORMAL = HU_TYPE_NORMAL;
const HU_TYPE PPH = HU_TYPE_PENGPENGHU;
const HU_TYPE JJH = HU_TYPE_JIANGJIANGHU;
const HU_TYPE QYS = HU_TYPE_QINGYISE;
const HU_TYPE QQR = HU_TYPE_QUANQIUREN;
const HU_TYPE D7 = HU_TYPE_7DOUBLE;

const ClassCase kMatrix[] = {
    {"no win, nothing special", {"1245m1357p2468s1z", {}, "9s"},
     HU_TYPE_NULL, {}, kNoPair, {}, kNoPair},
    {"plain win, honour pair", {"123234m456p789s5z", {}, "5z"},
     NORMAL, {NORMAL}, "5z", {NORMAL}, "5z"},
    {"plain win, pair of a 3", {"123234m456p789s3p", {}, "3p"},
     NORMAL, {NORMAL}, kNoPair, {NORMAL}, kNoPair},
    {"all pungs in one suit", {"1113336669995m", {}, "5m"},
     PPH, {PPH, QYS}, "5m", {QYS}, "5m"},
    {"one suit with chows", {"1112345678999m", {}, "5m"},
     QYS, {QYS}, "5m", {QYS}, "5m"},
    {"one suit, not complete", {"1112224445557m", {}, "9m"},
     HU_TYPE_NULL, {}, kNoPair, {}, kNoPair},
    {"2-5-8 tiles, no sets", {"2258m258p258258s", {}, "8m"},
     HU_TYPE_NULL, {JJH}, kKeep, {}, kNoPair},
    {"2-5-8 pungs, mixed", {"222555m888p2255s", {}, "5s"},
     PPH, {PPH, JJH}, kKeep, {NORMAL}, "2s"},
    {"2-5-8 seven pairs", {"2255m2288p22558s", {}, "8s"},
     HU_TYPE_NULL, {JJH, D7}, kKeep, {D7}, "2m"},
    {"seven pairs, no 2-5-8 pair", {"11337799m11334z", {}, "4z"},
     HU_TYPE_NULL, {D7}, kKeep, {}, kNoPair},
    {"seven pairs with a 5 pair", {"11557799m11334z", {}, "4z"},
     HU_TYPE_NULL, {D7}, kKeep, {D7}, "5m"},
    {"seven pairs with an honour of value 1", {"11337799m22334z", {}, "4z"},
     HU_TYPE_NULL, {D7}, kKeep, {D7}, "2z"},
    {"one-suit seven pairs, no standard shape", {"1122445577889m", {}, "9m"},
     HU_TYPE_NULL, {D7}, kNoPair, {D7, QYS}, "2m"},
    {"seven pairs that are also a standard hand", {"112233m445566p7s", {}, "7s"},
     NORMAL, {D7}, kKeep, {D7}, "2m"},
    {"one-suit seven pairs that are also a standard hand", {"1122334455667m", {}, "7m"},
     QYS, {QYS, D7}, kNoPair, {D7, QYS}, "2m"},
    {"asked everyone beside a chow meld", {"3s", kChowAndPungs, "3s"},
     QQR, {QQR}, kKeep, {NORMAL}, kNoPair},
    {"asked everyone beside four pungs", {"3s", kFourPungs, "3s"},
     PPH, {PPH, QQR}, kKeep, {NORMAL}, kNoPair},
    {"asked everyone with a 5 pair", {"5s", kFourPungs, "5s"},
     PPH, {PPH, QQR}, kKeep, {NORMAL}, "5s"},
    {"asked everyone, the new tile differs", {"3s", kFourPungs, "4s"},
     HU_TYPE_NULL, {}, kNoPair, {}, kNoPair},
    // A lone concealed tile with no melds passes every test: the longest
    // list, five kinds and the terminator.
    {"every kind at once", {"5m", {}, "5m"},
     PPH, {PPH, QYS, QQR, JJH, D7}, "5m", {D7, QYS}, "5m"},
    // Where the complete-hand tests, the fan checks and the patterns part
    // ways. The single form asks the suit table, which refuses four alike of
    // an honour; the list forms ask the standard-hand search, which lets them
    // pass as a set. Four alike also make two of the seven pairs, and
    // Dorvan's 2-5-8 test reads the value alone, so the honour of value 1
    // is its pair.
    {"honour quads and an honour pair", {"1111222233334z", {}, "4z"},
     HU_TYPE_NULL, {QYS, D7}, "4z", {D7, QYS}, "2z"},
    // No value 1, 4 or 7 among the pairs: Dorvan's seven pairs fail and one
    // suit only falls back on the standard-hand search.
    {"honour quads, no 2-5-8 pair", {"1111333344446z", {}, "6z"},
     HU_TYPE_NULL, {QYS, D7}, "6z", {QYS}, "6z"},
    // Complete with no pair at all: two honour quads and two chows.
    {"honour quads, no pair", {"123456m1111z222z", {}, "2z"},
     HU_TYPE_NULL, {NORMAL}, kNoPair, {NORMAL}, kNoPair},
    // One suit only outranks asked everyone in the single form.
    {"asked everyone in one suit beside a chow meld", {"3m", kOneSuitWithChow, "3m"},
     QYS, {QYS, QQR}, kNoPair, {QYS}, kNoPair},
    // The complete-hand tests answer no for flowers; the fan checks judge
    // them like any other color.
    {"flower pungs", {"1112223334445f", {}, "5f"},
     HU_TYPE_NULL, {PPH}, kNoPair, {}, kNoPair},
    {"flower seven pairs", {"1122334455667f", {}, "7f"},
     HU_TYPE_NULL, {D7}, kNoPair, {D7, QYS}, "2f"},
    // The ready search's marker: the suit table leaves it out, while every
    // other test counts it as a twelfth tile.
    {"no-tile marker of the suit table", {"11122233355m", {{SHOW_TYPE_PENG, "9p"}}, "0xAA"},
     NORMAL, {}, kNoPair, {}, kNoPair},
    // The standard-hand search's marker: it judges the concealed tiles
    // alone, and the fan checks count the marker as a tile of its own color.
    {"no-tile marker of the standard-hand search", {"11122233355m", {{SHOW_TYPE_PENG, "9p"}}, "0x05"},
     HU_TYPE_NULL, {NORMAL}, "5m", {NORMAL}, "5m"},
    // Dorvan reads every other place of the stored tiles: stored sorted, one
    // tile of each pair stands there; stored 1 2 1 2, both 2s stand at odd
    // places and the 2-5-8 pair is never met.
    {"seven pairs stored sorted", {"1122336699m11z3z", {}, "3z"},
     HU_TYPE_NULL, {D7}, kKeep, {D7}, "2m"},
    {"seven pairs stored out of order", {"1212336699m11z3z", {}, "3z"},
     HU_TYPE_NULL, {D7}, kKeep, {}, kNoPair},
};

}  // namespace

TEST(classify, single_kind_by_precedence) {
    for (const ClassCase& c : kMatrix) {
        SCOPED_TRACE(c.what);
        CMJRule rule;
        _UserTilpetData u = make_hand(c.hand);
        _UserTilpetData before = u;
        EXPECT_EQ(rule.GetHuType(&u, tile(c.hand.newcard)), c.single);
        EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
    }
}

TEST(classify, standard_list_and_pair) {
    for (const ClassCase& c : kMatrix) {
        SCOPED_TRACE(c.what);
        expect_list(&CMJRule::GetHuType, c.hand, c.standard, c.standard_jiang);
    }
}

TEST(classify, dorvan_list_and_pair) {
    for (const ClassCase& c : kMatrix) {
        SCOPED_TRACE(c.what);
        expect_list(&CMJRule::GetHuTypeDorvan, c.hand, c.dorvan, c.dorvan_jiang);
    }
}

// The seven-pairs walk reads every other stored concealed tile, in stored
// order, and never a place at or beyond the count.
TEST(classify, dorvan_walk_reads_only_the_stored_tiles) {
    // One concealed tile and a stale 5 behind it: the walk sees only the 1.
    Hand h{"1m", {}, "1m"};
    {
        CMJRule rule;
        _UserTilpetData u = make_hand(h);
        u.HandCard[2] = tile("5m");
        HU_TYPE room[kListRoom];
        for (HU_TYPE& k : room) k = kUnwritten;
        HU_TYPE* list = room;
        Tilpet jiang = kJiangSentinel;
        EXPECT_EQ(rule.GetHuTypeDorvan(&u, tile("1m"), list, jiang), 1);
        EXPECT_EQ(room[0], QYS);
        EXPECT_EQ(room[1], HU_TYPE_NULL);
        EXPECT_EQ(room[2], kUnwritten);
        EXPECT_EQ(jiang.color, TILE_COLOR_EMPTY);
    }
    // Stored out of order, the first 2-5-8 met is the 8 at place 0.
    {
        CMJRule rule;
        _UserTilpetData u = th::record("8811223344556m");
        HU_TYPE room[kListRoom];
        HU_TYPE* list = room;
        Tilpet jiang = kJiangSentinel;
        EXPECT_EQ(rule.GetHuTypeDorvan(&u, tile("6m"), list, jiang), 1);
        EXPECT_EQ(room[0], D7);
        EXPECT_EQ(th::byte_of(jiang), th::byte_of(tile("8m")));
    }
}

// An empty hand, whether its count is 0 or negative, is judged on the new
// tile alone. All 2-5-8 asks for no sets, so a lone 2, 5 or 8 wins it under
// the standard rules; one suit only holds too and sends the standard-hand
// search over the pair tile, which finds no complete hand.
TEST(classify, empty_hand_judges_the_new_tile_alone) {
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
    for (int count : {0, -1, -3, INT_MIN}) {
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

// A record of more than 13 concealed tiles gets "no win" from every form:
// nothing is written, not even the pair tile, and the record is unchanged.
TEST(classify, malformed_counts_win_nothing) {
    CMJRule rule;
    _UserTilpetData u = th::record("1112345678999m");
    ASSERT_EQ(rule.GetHuType(&u, tile("5m")), QYS);
    for (int n : {14, 60, INT_MAX}) {
        SCOPED_TRACE(n);
        u.HandCardNums = n;
        _UserTilpetData before = u;
        EXPECT_EQ(rule.GetHuType(&u, tile("5m")), HU_TYPE_NULL);
        for (ListForm form : {ListForm(&CMJRule::GetHuType), ListForm(&CMJRule::GetHuTypeDorvan)}) {
            HU_TYPE room[kListRoom];
            for (HU_TYPE& k : room) k = kUnwritten;
            HU_TYPE* list = room;
            Tilpet jiang = kJiangSentinel;
            EXPECT_EQ((rule.*form)(&u, tile("5m"), list, jiang), 0);
            EXPECT_EQ(std::vector<HU_TYPE>(room, room + kListRoom),
                      std::vector<HU_TYPE>(kListRoom, kUnwritten));
            EXPECT_EQ(th::byte_of(jiang), th::byte_of(kJiangSentinel));
        }
        EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
    }
}
