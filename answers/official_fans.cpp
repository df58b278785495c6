// The Chinese Official fan calculator (<tilpet/fans.h>).
//
// Outline. The fans that depend on the tiles alone (flushes, simples, tile
// hog, the concealed hand, the context of the win) are counted once per
// hand. Then every winning shape is tried: each division into sets and a
// pair, each reading of the winning tile inside it (which set or pair it
// completed: that decides the wait fans and whether a pung won on a discard
// is concealed), seven pairs, thirteen orphans, the honours and knitted
// tiles, and a knitted straight with a set and a pair. Each trial adds the
// fans of its sets, applies the exclusions and keeps the best total.
#include <tilpet/fans.h>

#include <array>
#include <cstring>

namespace tilpet {

namespace {

constexpr int kFanValues[kFanKinds] = {
    88, 88, 88, 88, 88, 88, 88,           // big four winds .. thirteen orphans
    64, 64, 64, 64, 64, 64,               // all terminals .. pure terminal chows
    48, 48,                               // quadruple chow, four pure shifted pungs
    32, 32, 32,                           // four pure shifted chows .. all terminals and honors
    24, 24, 24, 24, 24, 24, 24, 24, 24,   // seven pairs .. lower tiles
    16, 16, 16, 16, 16, 16,               // pure straight .. three concealed pungs
    12, 12, 12, 12, 12,                   // lesser honors .. big three winds
    8, 8, 8, 8, 8, 8, 8, 8, 8,            // mixed straight .. robbing the kong
    6, 6, 6, 6, 6, 6, 6,                  // all pungs .. two dragon pungs
    4, 4, 4, 4,                           // outside hand .. last tile
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,         // dragon pung .. all simples
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 // pure double chow .. flower tiles
};

constexpr const char* kFanNames[kFanKinds] = {
    "Big Four Winds", "Big Three Dragons", "All Green", "Nine Gates", "Four Kongs", "Seven Shifted Pairs",
    "Thirteen Orphans", "All Terminals", "Little Four Winds", "Little Three Dragons", "All Honors",
    "Four Concealed Pungs", "Pure Terminal Chows", "Quadruple Chow", "Four Pure Shifted Pungs",
    "Four Pure Shifted Chows", "Three Kongs", "All Terminals and Honors", "Seven Pairs",
    "Greater Honors and Knitted Tiles", "All Even Pungs", "Full Flush", "Pure Triple Chow",
    "Pure Shifted Pungs", "Upper Tiles", "Middle Tiles", "Lower Tiles", "Pure Straight",
    "Three-Suited Terminal Chows", "Pure Shifted Chows", "All Fives", "Triple Pung",
    "Three Concealed Pungs", "Lesser Honors and Knitted Tiles", "Knitted Straight", "Upper Four",
    "Lower Four", "Big Three Winds", "Mixed Straight", "Reversible Tiles", "Mixed Triple Chow",
    "Mixed Shifted Pungs", "Chicken Hand", "Last Tile Draw", "Last Tile Claim",
    "Out with Replacement Tile", "Robbing the Kong", "All Pungs", "Half Flush", "Mixed Shifted Chows",
    "All Types", "Melded Hand", "Two Concealed Kongs", "Two Dragon Pungs", "Outside Hand",
    "Fully Concealed Hand", "Two Melded Kongs", "Last Tile", "Dragon Pung", "Prevalent Wind",
    "Seat Wind", "Concealed Hand", "All Chows", "Tile Hog", "Double Pung", "Two Concealed Pungs",
    "Concealed Kong", "All Simples", "Pure Double Chow", "Mixed Double Chow", "Short Straight",
    "Two Terminal Chows", "Pung of Terminals or Honors", "Melded Kong", "One Voided Suit",
    "No Honors", "Edge Wait", "Closed Wait", "Single Wait", "Self-Drawn", "Flower Tiles",
};

constexpr const char* kFanNamesZh[kFanKinds] = {
    "大四喜", "大三元", "绿一色", "九莲宝灯", "四杠", "连七对", "十三幺",
    "清幺九", "小四喜", "小三元", "字一色", "四暗刻", "一色双龙会",
    "一色四同顺", "一色四节高",
    "一色四步高", "三杠", "混幺九",
    "七对", "七星不靠", "全双刻", "清一色", "一色三同顺", "一色三节高", "全大", "全中", "全小",
    "清龙", "三色双龙会", "一色三步高", "全带五", "三同刻", "三暗刻",
    "全不靠", "组合龙", "大于五", "小于五", "三风刻",
    "花龙", "推不倒", "三色三同顺", "三色三节高", "无番和", "妙手回春", "海底捞月", "杠上开花", "抢杠和",
    "碰碰和", "混一色", "三色三步高", "五门齐", "全求人", "双暗杠", "双箭刻",
    "全带幺", "不求人", "双明杠", "和绝张",
    "箭刻", "圈风刻", "门风刻", "门前清", "平和", "四归一", "双同刻", "双暗刻", "暗杠", "断幺",
    "一般高", "喜相逢", "连六", "老少副", "幺九刻", "明杠", "缺一门", "无字", "边张", "嵌张", "单钓将",
    "自摸", "花牌",
};

constexpr int idx(Fan f) { return static_cast<int>(f); }

// What each fan excludes: the fans it implies, which are not counted beside
// it. The exclusions are applied from the largest fan down, and a fan that
// is itself excluded excludes nothing (so a seven pairs won self-drawn keeps
// its Self-Drawn although Fully Concealed Hand, which would exclude it, is
// gone). Each list is therefore complete on its own. The pung of terminals
// or honours that a dragon or wind fan takes is removed where the pungs
// are counted (it depends on which pungs), not here.
struct Exclusion {
    Fan fan;
    Fan excluded[8];
    int n;
};

constexpr Exclusion kExclusions[] = {
    {Fan::big_four_winds, {Fan::little_four_winds, Fan::big_three_winds, Fan::all_pungs, Fan::seat_wind,
                           Fan::prevalent_wind}, 5},
    {Fan::big_three_dragons, {Fan::little_three_dragons, Fan::two_dragon_pungs, Fan::dragon_pung}, 3},
    {Fan::all_green, {Fan::half_flush, Fan::one_voided_suit}, 2},
    {Fan::nine_gates, {Fan::full_flush, Fan::concealed_hand, Fan::fully_concealed_hand,
                       Fan::pung_of_terminals_or_honors, Fan::no_honors, Fan::one_voided_suit,
                       Fan::two_concealed_pungs}, 7},
    {Fan::four_kongs, {Fan::three_kongs, Fan::two_melded_kongs, Fan::two_concealed_kongs, Fan::melded_kong,
                       Fan::concealed_kong, Fan::single_wait, Fan::all_pungs}, 7},
    {Fan::seven_shifted_pairs, {Fan::seven_pairs, Fan::full_flush, Fan::concealed_hand,
                                Fan::fully_concealed_hand, Fan::single_wait, Fan::no_honors,
                                Fan::one_voided_suit}, 7},
    {Fan::thirteen_orphans, {Fan::all_terminals_and_honors, Fan::all_types, Fan::concealed_hand,
                             Fan::fully_concealed_hand, Fan::single_wait}, 5},
    {Fan::all_terminals, {Fan::all_terminals_and_honors, Fan::all_pungs, Fan::outside_hand,
                          Fan::pung_of_terminals_or_honors, Fan::no_honors, Fan::double_pung,
                          Fan::triple_pung}, 7},
    {Fan::little_four_winds, {Fan::big_three_winds}, 1},
    {Fan::little_three_dragons, {Fan::two_dragon_pungs, Fan::dragon_pung}, 2},
    {Fan::all_honors, {Fan::all_terminals_and_honors, Fan::all_pungs, Fan::outside_hand,
                       Fan::pung_of_terminals_or_honors}, 4},
    {Fan::four_concealed_pungs, {Fan::three_concealed_pungs, Fan::two_concealed_pungs, Fan::all_pungs,
                                 Fan::concealed_hand}, 4},
    {Fan::pure_terminal_chows, {Fan::seven_pairs, Fan::full_flush, Fan::all_chows, Fan::pure_double_chow,
                                Fan::two_terminal_chows, Fan::no_honors, Fan::one_voided_suit}, 7},
    {Fan::quadruple_chow, {Fan::pure_triple_chow, Fan::pure_shifted_pungs, Fan::tile_hog,
                           Fan::pure_double_chow}, 4},
    {Fan::four_pure_shifted_pungs, {Fan::pure_shifted_pungs, Fan::pure_triple_chow, Fan::all_pungs}, 3},
    {Fan::four_pure_shifted_chows, {Fan::pure_shifted_chows, Fan::short_straight, Fan::two_terminal_chows}, 3},
    {Fan::three_kongs, {Fan::two_melded_kongs, Fan::two_concealed_kongs, Fan::melded_kong,
                        Fan::concealed_kong}, 4},
    {Fan::all_terminals_and_honors, {Fan::all_pungs, Fan::outside_hand, Fan::pung_of_terminals_or_honors}, 3},
    {Fan::seven_pairs, {Fan::concealed_hand, Fan::fully_concealed_hand, Fan::single_wait}, 3},
    {Fan::greater_honors_and_knitted_tiles, {Fan::lesser_honors_and_knitted_tiles, Fan::all_types,
                                             Fan::concealed_hand, Fan::fully_concealed_hand,
                                             Fan::single_wait}, 5},
    {Fan::all_even_pungs, {Fan::all_pungs, Fan::all_simples, Fan::no_honors}, 3},
    {Fan::full_flush, {Fan::no_honors, Fan::one_voided_suit}, 2},
    {Fan::pure_triple_chow, {Fan::pure_shifted_pungs, Fan::pure_double_chow}, 2},
    {Fan::pure_shifted_pungs, {Fan::pure_triple_chow}, 1},
    {Fan::upper_tiles, {Fan::upper_four, Fan::no_honors}, 2},
    {Fan::middle_tiles, {Fan::all_simples, Fan::no_honors}, 2},
    {Fan::lower_tiles, {Fan::lower_four, Fan::no_honors}, 2},
    {Fan::three_suited_terminal_chows, {Fan::mixed_double_chow, Fan::two_terminal_chows, Fan::all_chows,
                                        Fan::no_honors}, 4},
    {Fan::all_fives, {Fan::all_simples, Fan::no_honors}, 2},
    {Fan::lesser_honors_and_knitted_tiles, {Fan::all_types, Fan::concealed_hand, Fan::fully_concealed_hand,
                                            Fan::single_wait}, 4},
    {Fan::upper_four, {Fan::no_honors}, 1},
    {Fan::lower_four, {Fan::no_honors}, 1},
    {Fan::reversible_tiles, {Fan::one_voided_suit}, 1},
    {Fan::mixed_triple_chow, {Fan::mixed_double_chow}, 1},
    {Fan::last_tile_draw, {Fan::self_drawn}, 1},
    {Fan::out_with_replacement_tile, {Fan::self_drawn}, 1},
    {Fan::robbing_the_kong, {Fan::last_tile}, 1},
    {Fan::half_flush, {Fan::one_voided_suit}, 1},
    {Fan::melded_hand, {Fan::single_wait}, 1},
    {Fan::two_concealed_kongs, {Fan::concealed_kong}, 1},
    {Fan::two_dragon_pungs, {Fan::dragon_pung}, 1},
    {Fan::fully_concealed_hand, {Fan::self_drawn, Fan::concealed_hand}, 2},
    {Fan::two_melded_kongs, {Fan::melded_kong}, 1},
    {Fan::all_chows, {Fan::no_honors}, 1},
    {Fan::all_simples, {Fan::no_honors}, 1},
};

constexpr int kTallySize = (kFanKinds + 7) / 8 * 8;

// Fans counted on one trial, by fan.
struct Tally {
    std::uint8_t n[kTallySize];  // the fans, then zeros up to a whole word

    std::uint8_t& operator[](Fan f) { return n[idx(f)]; }
    std::uint8_t operator[](Fan f) const { return n[idx(f)]; }
};

// Applies the exclusions in place (the list runs from the largest fan
// down) and returns the total without flowers.
constexpr bool in_fan_order() {
    for (std::size_t i = 1; i < sizeof kExclusions / sizeof kExclusions[0]; ++i)
        if (kExclusions[i - 1].fan >= kExclusions[i].fan) return false;
    return true;
}
static_assert(in_fan_order(), "the exclusions run from the largest fan down, one entry a fan");

// Each fan's entry in kExclusions, or -1.
constexpr auto kExclusionOf = [] {
    std::array<std::int8_t, kFanKinds> of{};
    for (auto& e : of) e = -1;
    for (int i = 0; i < static_cast<int>(sizeof kExclusions / sizeof kExclusions[0]); ++i)
        of[static_cast<std::size_t>(kExclusions[i].fan)] = static_cast<std::int8_t>(i);
    return of;
}();

// Calls visit(f) for every fan counted in `t`, from the largest down; most
// are absent, so the counts are read a word of eight at a time. A count
// that visit() clears further on is not visited.
template <class Visit>
void for_each_counted(Tally& t, Visit visit) {
    for (int w = 0; w < kTallySize; w += 8) {
        std::uint64_t word;
        std::memcpy(&word, t.n + w, sizeof word);
        while (word) {
            const int bit = __builtin_ctzll(word);
            word &= ~(std::uint64_t{0xFF} << (bit & ~7));
            if (t.n[w + bit / 8]) visit(w + bit / 8);
        }
    }
}

int settle(Tally& t) {
    // The fans visited run from the largest down, and a fan excluded before
    // its turn is skipped: what the order of kExclusions asks.
    for_each_counted(t, [&t](int f) {
        const int e = kExclusionOf[static_cast<std::size_t>(f)];
        if (e < 0) return;
        for (int i = 0; i < kExclusions[e].n; ++i) t[kExclusions[e].excluded[i]] = 0;
    });
    int total = 0;
    for_each_counted(t, [&t, &total](int f) { total += kFanValues[f] * t.n[f]; });
    return total - t[Fan::flower_tiles];
}

constexpr bool is_suit(int face) { return face < kHonourFace; }
constexpr int suit_of(int face) { return face / 9; }
constexpr int value_of(int face) { return face % 9; }
constexpr bool is_terminal_or_honour(int face) {
    return !is_suit(face) || value_of(face) == 0 || value_of(face) == 8;
}
constexpr bool is_wind(int face) { return face >= kHonourFace && face < kHonourFace + 4; }
constexpr bool is_dragon(int face) { return face >= kHonourFace + 4; }

enum class Kind : std::uint8_t { chow, pung, kong };

struct Set {
    Kind kind;
    std::uint8_t face;     // a chow's lowest
    bool concealed;        // a concealed pung or kong (a chow's flag is unused)
};

// One reading of the hand as sets and a pair. The sets are the melds
// first, then the concealed sets; `knitted` marks a knitted straight in
// place of three of them.
struct Division {
    Set set[4];
    int sets = 0;
    int melds = 0;
    int pair = -1;
    bool knitted = false;
    int knit = -1;  // the knitted pattern, when `knitted`
};

// What the whole hand decides, counted once.
struct HandFacts {
    std::uint8_t all[kFaces];       // every tile: concealed, winning, melds
    std::uint8_t concealed[kFaces]; // the concealed tiles with the winning one
    int win = -1;
    int claimed_melds = 0;          // melds claimed from others (not concealed kongs)
    WinContext context;
    Tally base;                     // the fans of the tiles and of the context
    const Hand* hand = nullptr;
    int unique_wait = -1;           // -1 unknown, 0 no, 1 yes: the hand waits on the winning face alone
};

// ---- Complete shapes ------------------------------------------------------

// True when the counts from `face` on split into exactly `sets` sets and,
// when `pair` is true, one pair.
bool splits(std::uint8_t* c, int face, int sets, bool pair) {
    while (face < kFaces && c[face] == 0) ++face;
    if (face == kFaces) return sets == 0 && !pair;
    if (pair && c[face] >= 2) {
        c[face] -= 2;
        const bool ok = splits(c, face, sets, false);
        c[face] += 2;
        if (ok) return true;
    }
    if (sets == 0) return false;
    if (c[face] >= 3) {
        c[face] -= 3;
        const bool ok = splits(c, face, sets - 1, pair);
        c[face] += 3;
        if (ok) return true;
    }
    if (is_suit(face) && value_of(face) <= 6 && c[face + 1] && c[face + 2]) {
        --c[face], --c[face + 1], --c[face + 2];
        const bool ok = splits(c, face, sets - 1, pair);
        ++c[face], ++c[face + 1], ++c[face + 2];
        return ok;
    }
    return false;
}

bool seven_pairs_shape(const std::uint8_t* c, int melds) {
    if (melds) return false;
    int pairs = 0;
    for (int f = 0; f < kFaces; ++f) {
        if (c[f] & 1) return false;
        pairs += c[f] / 2;
    }
    return pairs == 7;
}

constexpr int kOrphans[13] = {0, 8, 9, 17, 18, 26, 27, 28, 29, 30, 31, 32, 33};

bool thirteen_orphans_shape(const std::uint8_t* c, int melds) {
    if (melds) return false;
    int n = 0;
    for (int f : kOrphans) {
        if (!c[f]) return false;
        n += c[f];
    }
    return n == 14;
}

// The six knitted patterns: suit of the 1-4-7, of the 2-5-8, of the 3-6-9.
constexpr std::uint8_t kKnit[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

constexpr int knit_face(int pattern, int k) {  // k 0-8: the k-th tile of the pattern
    return kKnit[pattern][k % 3] * 9 + k % 3 + 3 * (k / 3);
}

// The pattern whose faces hold every suit tile of the hand (each at most
// once), or -1: the suit tiles of an honours and knitted hand.
int knitted_pattern_of(const std::uint8_t* c) {
    for (int p = 0; p < 6; ++p) {
        bool fits = true;
        for (int f = 0; f < kHonourFace && fits; ++f) {
            if (!c[f]) continue;
            fits = c[f] == 1 && kKnit[p][value_of(f) % 3] == suit_of(f);
        }
        if (fits) return p;
    }
    return -1;
}

bool honours_knitted_shape(const std::uint8_t* c, int melds) {
    if (melds) return false;
    int n = 0;
    for (int f = 0; f < kFaces; ++f) {
        if (c[f] > 1) return false;
        n += c[f];
    }
    return n == 14 && knitted_pattern_of(c) >= 0;
}

bool has_knitted_straight(const std::uint8_t* c, int p) {
    for (int k = 0; k < 9; ++k)
        if (!c[knit_face(p, k)]) return false;
    return true;
}

// True when the counts could split into sets and one pair at all: no row
// (a suit, or one honour) holds 3k + 1 tiles and exactly one holds 3k + 2.
bool sets_and_pair_possible(const std::uint8_t* c) {
    int pairs = 0;
    for (int row = 0; row < 3; ++row) {
        int n = 0;
        for (int v = 0; v < 9; ++v) n += c[row * 9 + v];
        if (n % 3 == 1) return false;
        pairs += n % 3 == 2;
    }
    for (int f = kHonourFace; f < kFaces; ++f) {
        if (c[f] == 1 || c[f] == 4) return false;
        pairs += c[f] == 2;
    }
    return pairs == 1;
}

bool complete_counts(std::uint8_t* c, int melds) {
    if (sets_and_pair_possible(c) && splits(c, 0, 4 - melds, true)) return true;
    if (seven_pairs_shape(c, melds) || thirteen_orphans_shape(c, melds) || honours_knitted_shape(c, melds))
        return true;
    if (melds > 1) return false;
    for (int p = 0; p < 6; ++p) {
        if (!has_knitted_straight(c, p)) continue;
        for (int k = 0; k < 9; ++k) --c[knit_face(p, k)];
        const bool ok = splits(c, 0, 1 - melds, true);
        for (int k = 0; k < 9; ++k) ++c[knit_face(p, k)];
        if (ok) return true;
    }
    return false;
}

// ---- Fans of the tiles ----------------------------------------------------

// The fans that no division changes: the colours and ranks of the tiles,
// tile hog, nine gates, the concealed hand, the context and the flowers.
// Faces as bits, bit f for face f, built at compile time from a test of
// the face.
template <class Test>
constexpr std::uint64_t faces_where(Test test) {
    std::uint64_t bits = 0;
    for (int f = 0; f < kFaces; ++f)
        if (test(f)) bits |= std::uint64_t{1} << f;
    return bits;
}

constexpr std::uint64_t kSuitRow[3] = {0x1FFull, 0x1FFull << 9, 0x1FFull << 18};
constexpr std::uint64_t kWinds = 0xFull << kHonourFace;
constexpr std::uint64_t kDragons = 0x7ull << (kHonourFace + 4);
constexpr std::uint64_t kTerminals = faces_where([](int f) { return is_suit(f) && (value_of(f) == 0 || value_of(f) == 8); });
constexpr std::uint64_t kSimples = faces_where([](int f) { return is_suit(f) && value_of(f) >= 1 && value_of(f) <= 7; });
constexpr std::uint64_t ranks(int lo, int hi) {
    return faces_where([lo, hi](int f) { return is_suit(f) && value_of(f) >= lo && value_of(f) <= hi; });
}
// Reversible: dots 1 2 3 4 5 8 9, bamboo 2 4 5 6 8 9, White. Green: bamboo 2 3 4 6 8, Green.
constexpr std::uint64_t kReversible = faces_where([](int f) {
    return (suit_of(f) == 1 && f < kHonourFace && (0x19Fu >> value_of(f) & 1u)) ||
           (suit_of(f) == 2 && f < kHonourFace && (0x1BAu >> value_of(f) & 1u)) || f == kHonourFace + 4;
});
constexpr std::uint64_t kGreen = faces_where([](int f) {
    return (suit_of(f) == 2 && f < kHonourFace && (0xAEu >> value_of(f) & 1u)) || f == kHonourFace + 5;
});

constexpr bool within(std::uint64_t held, std::uint64_t allowed) { return (held & ~allowed) == 0; }

// The fans that no division changes: the colours and ranks of the tiles,
// tile hog, nine gates, the concealed hand, the context and the flowers.
void count_tile_fans(HandFacts& h) {
    Tally& t = h.base;
    std::memset(t.n, 0, sizeof t.n);
    const Hand& hand = *h.hand;
    std::uint64_t held = hand.at_least(1).bits() | std::uint64_t{1} << h.win;
    std::uint64_t kongs = 0;
    for (int i = 0; i < hand.melds(); ++i) {
        const Meld& m = hand.meld(i);
        const int f = face_of(m.tile);
        held |= (m.kind == SHOW_TYPE_CHI ? 7ull : 1ull) << f;
        if (m.kind == SHOW_TYPE_GANG || m.kind == SHOW_TYPE_ANGANG) kongs |= std::uint64_t{1} << f;
    }
    std::uint64_t four = hand.exhausted().bits();
    if (hand.copies(h.win) == 3) four |= std::uint64_t{1} << h.win;
    t[Fan::tile_hog] = static_cast<std::uint8_t>(__builtin_popcountll(four & ~kongs));

    const int suit_count = (held & kSuitRow[0] ? 1 : 0) + (held & kSuitRow[1] ? 1 : 0) + (held & kSuitRow[2] ? 1 : 0);
    const bool winds = held & kWinds, dragons = held & kDragons, honours = winds || dragons;
    t[Fan::all_green] = within(held, kGreen);
    t[Fan::all_terminals] = within(held, kTerminals);
    t[Fan::all_honors] = suit_count == 0;
    t[Fan::all_terminals_and_honors] = within(held, kTerminals | kWinds | kDragons);
    t[Fan::full_flush] = suit_count == 1 && !honours;
    t[Fan::half_flush] = suit_count == 1 && honours;
    t[Fan::upper_tiles] = within(held, ranks(6, 8));
    t[Fan::middle_tiles] = within(held, ranks(3, 5));
    t[Fan::lower_tiles] = within(held, ranks(0, 2));
    t[Fan::upper_four] = within(held, ranks(5, 8));
    t[Fan::lower_four] = within(held, ranks(0, 3));
    t[Fan::reversible_tiles] = within(held, kReversible);
    t[Fan::all_types] = suit_count == 3 && winds && dragons;
    t[Fan::all_simples] = within(held, kSimples);
    t[Fan::one_voided_suit] = suit_count == 2;
    t[Fan::no_honors] = !honours;

    const WinContext& c = h.context;
    const bool concealed = h.claimed_melds == 0;
    t[Fan::concealed_hand] = concealed && !c.self_drawn;
    t[Fan::fully_concealed_hand] = concealed && c.self_drawn;
    t[Fan::self_drawn] = c.self_drawn;
    t[Fan::last_tile_draw] = c.last_of_wall && c.self_drawn;
    t[Fan::last_tile_claim] = c.last_of_wall && !c.self_drawn;
    t[Fan::out_with_replacement_tile] = c.kong_replacement && c.self_drawn;
    t[Fan::robbing_the_kong] = c.robbing_kong && !c.self_drawn;
    t[Fan::last_tile] = c.last_copy;
    t[Fan::flower_tiles] = static_cast<std::uint8_t>(h.hand->flower_count());

    // Nine gates: the thirteen concealed tiles before the win are 1112345678999 of one suit.
    if (h.hand->melds() == 0 && is_suit(h.win)) {
        const int s = suit_of(h.win) * 9;
        bool gates = true;
        for (int v = 0; v < 9 && gates; ++v) gates = h.hand->count(s + v) == (v == 0 || v == 8 ? 3 : 1);
        t[Fan::nine_gates] = gates;
    }
}

// ---- Fans of the sets -----------------------------------------------------

bool same_suit(int a, int b) { return suit_of(a) == suit_of(b); }

// The chow fan of two chows (lowest faces a, b), or none (chicken_hand
// stands for none).
Fan chow_pair_fan(int a, int b) {
    if (same_suit(a, b)) {
        const int d = value_of(a) > value_of(b) ? value_of(a) - value_of(b) : value_of(b) - value_of(a);
        if (d == 0) return Fan::pure_double_chow;
        if (d == 3) return Fan::short_straight;
        if (d == 6) return Fan::two_terminal_chows;
        return Fan::chicken_hand;
    }
    return value_of(a) == value_of(b) ? Fan::mixed_double_chow : Fan::chicken_hand;
}

void sort3(int& a, int& b, int& c) {
    if (a > b) { const int x = a; a = b; b = x; }
    if (b > c) { const int x = b; b = c; c = x; }
    if (a > b) { const int x = a; a = b; b = x; }
}

// The chow fan of three chows, or none.
Fan chow_triple_fan(int a, int b, int c) {
    sort3(a, b, c);
    const int va = value_of(a), vb = value_of(b), vc = value_of(c);
    if (suit_of(a) == suit_of(c)) {
        if (va == vb && vb == vc) return Fan::pure_triple_chow;
        if (va == 0 && vb == 3 && vc == 6) return Fan::pure_straight;
        if ((vb - va == 1 && vc - vb == 1) || (vb - va == 2 && vc - vb == 2)) return Fan::pure_shifted_chows;
        return Fan::chicken_hand;
    }
    if (suit_of(a) == suit_of(b) || suit_of(b) == suit_of(c)) return Fan::chicken_hand;
    const unsigned values = 1u << va | 1u << vb | 1u << vc;
    if (va == vb && vb == vc) return Fan::mixed_triple_chow;
    if (values == (1u << 0 | 1u << 3 | 1u << 6)) return Fan::mixed_straight;
    const int low = __builtin_ctz(values);
    if (values == 7u << low) return Fan::mixed_shifted_chows;
    return Fan::chicken_hand;
}

// The pung fan of three suit pungs, or none.
Fan pung_triple_fan(int a, int b, int c) {
    sort3(a, b, c);
    const int va = value_of(a), vb = value_of(b), vc = value_of(c);
    if (suit_of(a) == suit_of(c)) return vb == va + 1 && vc == vb + 1 ? Fan::pure_shifted_pungs : Fan::chicken_hand;
    if (suit_of(a) == suit_of(b) || suit_of(b) == suit_of(c)) return Fan::chicken_hand;
    const unsigned values = 1u << va | 1u << vb | 1u << vc;
    if (va == vb && vb == vc) return Fan::triple_pung;
    const int low = __builtin_ctz(values);
    return values == 7u << low ? Fan::mixed_shifted_pungs : Fan::chicken_hand;
}

Fan pung_pair_fan(int a, int b) {
    return !same_suit(a, b) && value_of(a) == value_of(b) ? Fan::double_pung : Fan::chicken_hand;
}

int find_root(int* parent, int i) {
    while (parent[i] != i) i = parent[i];
    return i;
}

// The fans that combine sets of one family (chows, or suit pungs), under
// the account-once rule: a set already used in a combination may combine
// once more with each set not yet used, so the pairwise fans form a forest
// over the sets (at most n - 1 of them), and a fan of three sets leaves
// only one more pairwise fan, joining the fourth set to one of the three.
template <class Triple, class Pair>
void combine(const int* faces, int n, Tally& t, Triple triple, Pair pair) {
    Fan best = Fan::chicken_hand;
    int best_value = 0, best_rest = -1;
    for (int skip = 0; skip < n && n >= 3; ++skip) {
        if (n == 3 && skip > 0) break;
        int s[3], k = 0;
        for (int i = 0; i < n; ++i)
            if (n == 3 || i != skip) s[k++] = faces[i];
        const Fan f = triple(s[0], s[1], s[2]);
        if (f == Fan::chicken_hand) continue;
        int value = kFanValues[idx(f)];
        int rest = -1;
        if (n == 4)
            for (int j = 0; j < 3 && rest < 0; ++j)
                if (pair(faces[skip], s[j]) != Fan::chicken_hand)
                    rest = j, value += kFanValues[idx(pair(faces[skip], s[j]))];
        if (value > best_value) {
            best_value = value, best = f, best_rest = -1;
            if (rest >= 0) best_rest = idx(pair(faces[skip], s[rest]));
        }
    }
    if (best != Fan::chicken_hand) {
        ++t[best];
        if (best_rest >= 0) ++t.n[best_rest];
        return;
    }
    // The pairwise fans all weigh alike, so any largest forest scores the
    // most; taking the fans in their table order makes the list the same
    // whatever the order of the sets (two pure double chows before a short
    // straight).
    Fan between[4][4];
    unsigned kinds = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            between[i][j] = pair(faces[i], faces[j]);
            if (between[i][j] != Fan::chicken_hand) kinds |= 1u << (idx(between[i][j]) - idx(Fan::double_pung) + 1);
        }
    int parent[4] = {0, 1, 2, 3};
    for (; kinds; kinds &= kinds - 1) {
        const Fan kind = static_cast<Fan>(idx(Fan::double_pung) - 1 + __builtin_ctz(kinds));
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                if (between[i][j] != kind) continue;
                const int ri = find_root(parent, i), rj = find_root(parent, j);
                if (ri == rj) continue;
                parent[ri] = rj;
                ++t[kind];
            }
    }
}

// The step between four sets of one suit, lowest faces `c`, when it is the
// same between each two of them in rising order; -1 otherwise.
int common_step(const int* c) {
    int f[4] = {c[0], c[1], c[2], c[3]};
    for (int i = 1; i < 4; ++i)
        for (int j = i; j > 0 && f[j - 1] > f[j]; --j) { const int x = f[j]; f[j] = f[j - 1]; f[j - 1] = x; }
    if (suit_of(f[0]) != suit_of(f[3])) return -1;
    const int d = f[1] - f[0];
    return f[2] - f[1] == d && f[3] - f[2] == d ? d : -1;
}

// Four chows of one kind: quadruple chow or four pure shifted chows.
Fan chow_quad_fan(const int* c) {
    const int d = common_step(c);
    if (d == 0) return Fan::quadruple_chow;
    return d == 1 || d == 2 ? Fan::four_pure_shifted_chows : Fan::chicken_hand;
}

bool four_shifted(const int* pungs) { return common_step(pungs) == 1; }

// Where the winning tile sits in one reading: in set `set` (-1: the pair,
// -2: the knitted straight).
struct Reading {
    int set;
};

// The faces that could complete the thirteen tiles `c` at all: a held face
// or a suit face beside one (the sets and pairs), and the faces of the
// special shapes the tiles come near (thirteen orphans, honours and
// knitted, a knitted straight missing one tile). A superset of the waits,
// so that only these are tried.
std::uint64_t wait_candidates(const std::uint8_t* c, int melds) {
    std::uint64_t held = 0;
    for (int f = 0; f < kFaces; ++f) held |= std::uint64_t{c[f] != 0} << f;
    // Per suit row of nine, the faces within two ranks of a held one.
    std::uint64_t near = held;
    for (int s = 0; s < 3; ++s) {
        const std::uint64_t row = held >> (9 * s) & 0x1FF;
        const std::uint64_t spread = (row | row << 1 | row << 2 | row >> 1 | row >> 2) & 0x1FF;
        near |= spread << (9 * s);
    }
    if (melds == 0) {
        constexpr std::uint64_t kOrphanSet = [] {
            std::uint64_t bits = 0;
            for (int f : kOrphans) bits |= std::uint64_t{1} << f;
            return bits;
        }();
        if (__builtin_popcountll(held & kOrphanSet) >= 12) near |= kOrphanSet;
        bool distinct = true;
        for (int f = 0; f < kFaces && distinct; ++f) distinct = c[f] <= 1;
        if (distinct) near |= TileSet::kAll;
    }
    if (melds <= 1)
        for (int p = 0; p < 6; ++p) {
            std::uint64_t pattern = 0;
            for (int k = 0; k < 9; ++k) pattern |= std::uint64_t{1} << knit_face(p, k);
            if (__builtin_popcountll(held & pattern) >= 8) near |= pattern;
        }
    return near & TileSet::kAll;
}

bool unique_wait(HandFacts& h) {
    if (h.unique_wait < 0) {
        std::uint8_t c[kFaces];
        std::memcpy(c, h.concealed, sizeof c);
        --c[h.win];
        bool other = false;
        for (std::uint64_t rest = wait_candidates(c, h.hand->melds()) & ~(std::uint64_t{1} << h.win);
             rest && !other; rest &= rest - 1) {
            const int f = __builtin_ctzll(rest);
            if (h.all[f] >= 4) continue;
            ++c[f];
            other = complete_counts(c, h.hand->melds());
            --c[f];
        }
        h.unique_wait = !other;
    }
    return h.unique_wait == 1;
}

// The fans of the sets of one division, the winning tile read as `r`.
void count_set_fans(HandFacts& h, const Division& d, Reading r, Tally& t) {
    int chows[4], pungs[4];
    int nchow = 0, npung = 0, kongs = 0, concealed_kongs = 0, concealed_pungs = 0;
    int winds = 0, dragons = 0, terminal_pungs = 0;
    bool outside = true, fives = true, even = true;
    bool seat = false, prevalent = false;
    const int seat_face = kHonourFace + (h.context.seat_wind & 3);
    const int prevalent_face = kHonourFace + (h.context.prevalent_wind & 3);
    for (int i = 0; i < d.sets; ++i) {
        const Set& s = d.set[i];
        const int f = s.face;
        if (s.kind == Kind::chow) {
            chows[nchow++] = f;
            outside = outside && (value_of(f) == 0 || value_of(f) == 6);
            fives = fives && value_of(f) >= 2 && value_of(f) <= 4;
            even = false;
            continue;
        }
        if (is_suit(f)) pungs[npung++] = f;
        const bool concealed = s.concealed && !(r.set == i && !h.context.self_drawn);
        concealed_pungs += concealed;
        if (s.kind == Kind::kong) {
            ++kongs;
            concealed_kongs += s.concealed;
        }
        outside = outside && is_terminal_or_honour(f);
        fives = fives && is_suit(f) && value_of(f) == 4;
        even = even && is_suit(f) && value_of(f) % 2 == 1;
        winds += is_wind(f);
        dragons += is_dragon(f);
        seat = seat || f == seat_face;
        prevalent = prevalent || f == prevalent_face;
        terminal_pungs += is_suit(f) && is_terminal_or_honour(f);
    }
    const int p = d.pair;
    if (d.knitted) outside = fives = even = false;
    outside = outside && is_terminal_or_honour(p);
    fives = fives && is_suit(p) && value_of(p) == 4;
    even = even && is_suit(p) && value_of(p) % 2 == 1;

    // Honour pungs. A wind pung that takes part in a wind fan, a seat or
    // prevalent wind, and every dragon pung, is no pung of terminals or
    // honours besides.
    const bool wind_family = winds >= 3;
    if (winds == 4) ++t[Fan::big_four_winds];
    else if (winds == 3 && is_wind(p)) ++t[Fan::little_four_winds];
    else if (winds == 3) ++t[Fan::big_three_winds];
    if (dragons == 3) ++t[Fan::big_three_dragons];
    else if (dragons == 2 && is_dragon(p)) ++t[Fan::little_three_dragons];
    else if (dragons == 2) ++t[Fan::two_dragon_pungs];
    else if (dragons == 1) ++t[Fan::dragon_pung];
    t[Fan::seat_wind] = seat;
    t[Fan::prevalent_wind] = prevalent;
    int plain_winds = 0;
    if (!wind_family)
        for (int i = 0; i < d.sets; ++i) {
            const int f = d.set[i].face;
            plain_winds += d.set[i].kind != Kind::chow && is_wind(f) && f != seat_face && f != prevalent_face;
        }
    t[Fan::pung_of_terminals_or_honors] = static_cast<std::uint8_t>(terminal_pungs + plain_winds);

    // Kongs and concealed pungs.
    const int melded_kongs = kongs - concealed_kongs;
    if (kongs == 4) ++t[Fan::four_kongs];
    else if (kongs == 3) ++t[Fan::three_kongs];
    else if (concealed_kongs == 2) ++t[Fan::two_concealed_kongs];
    else if (melded_kongs == 2) ++t[Fan::two_melded_kongs];
    else {
        t[Fan::concealed_kong] = static_cast<std::uint8_t>(concealed_kongs);
        t[Fan::melded_kong] = static_cast<std::uint8_t>(melded_kongs);
    }
    if (concealed_pungs == 4) ++t[Fan::four_concealed_pungs];
    else if (concealed_pungs == 3) ++t[Fan::three_concealed_pungs];
    else if (concealed_pungs == 2) ++t[Fan::two_concealed_pungs];
    if (d.sets == 4 && nchow == 0) ++t[Fan::all_pungs];
    t[Fan::outside_hand] = outside;
    t[Fan::all_fives] = fives;
    t[Fan::all_even_pungs] = d.sets == 4 && nchow == 0 && even;
    t[Fan::all_chows] = nchow + (d.knitted ? 3 : 0) == 4 && is_suit(p);

    // Combinations of chows and of pungs.
    bool chows_done = false;
    if (nchow == 4) {
        int lo = 0, hi = 0;  // chows 1-2-3 and 7-8-9 per suit
        unsigned suits_lo = 0, suits_hi = 0;
        for (int i = 0; i < 4; ++i) {
            if (value_of(chows[i]) == 0) ++lo, suits_lo |= 1u << suit_of(chows[i]);
            if (value_of(chows[i]) == 6) ++hi, suits_hi |= 1u << suit_of(chows[i]);
        }
        const bool terminal_chows = lo == 2 && hi == 2 && suits_lo == suits_hi && is_suit(p) && value_of(p) == 4;
        const Fan quad = chow_quad_fan(chows);
        if (terminal_chows && __builtin_popcount(suits_lo) == 1 && suit_of(p) == __builtin_ctz(suits_lo)) {
            ++t[Fan::pure_terminal_chows];
            chows_done = true;
        } else if (terminal_chows && __builtin_popcount(suits_lo) == 2 && !(suits_lo >> suit_of(p) & 1u)) {
            ++t[Fan::three_suited_terminal_chows];
            chows_done = true;
        } else if (quad != Fan::chicken_hand) {
            ++t[quad];
            chows_done = true;
        }
    }
    if (!chows_done) combine(chows, nchow, t, chow_triple_fan, chow_pair_fan);
    if (npung == 4 && four_shifted(pungs)) ++t[Fan::four_pure_shifted_pungs];
    else combine(pungs, npung, t, pung_triple_fan, pung_pair_fan);

    // Melded hand: four claimed sets and the pair completed on a discard.
    t[Fan::melded_hand] = h.claimed_melds == 4 && !h.context.self_drawn;

    // The wait, when the hand waits on this one face only.
    Fan wait = Fan::chicken_hand;
    if (r.set == -1) {
        wait = Fan::single_wait;
    } else if (r.set >= 0 && d.set[r.set].kind == Kind::chow) {
        const int low = d.set[r.set].face, at = h.win - low;
        if (at == 1) wait = Fan::closed_wait;
        else if ((at == 2 && value_of(low) == 0) || (at == 0 && value_of(low) == 6)) wait = Fan::edge_wait;
    }
    if (wait != Fan::chicken_hand && unique_wait(h)) ++t[wait];
}

// ---- Trials ---------------------------------------------------------------

struct Best {
    Tally tally;
    int total = -1;
};

void try_tally(Best& best, Tally& t) {
    const int total = settle(t);
    if (total > best.total) {
        best.total = total;
        best.tally = t;
    }
}

// Every reading of the winning tile in a division: each distinct concealed
// set or the pair holding it.
void try_division(HandFacts& h, const Division& d, Best& best) {
    auto trial = [&](Reading r) {
        Tally t = h.base;
        count_set_fans(h, d, r, t);
        try_tally(best, t);
    };
    bool tried = false;
    for (int i = d.melds; i < d.sets; ++i) {
        const Set& s = d.set[i];
        const bool holds = s.kind == Kind::chow ? same_suit(s.face, h.win) && h.win >= s.face && h.win <= s.face + 2
                                                : s.face == h.win;
        bool seen = false;
        for (int j = d.melds; j < i && !seen; ++j) seen = d.set[j].kind == s.kind && d.set[j].face == s.face;
        if (holds && !seen) trial(Reading{i}), tried = true;
    }
    if (d.pair == h.win) trial(Reading{-1}), tried = true;
    bool in_knit = false;
    for (int k = 0; k < 9 && d.knitted; ++k) in_knit = in_knit || knit_face(d.knit, k) == h.win;
    if (in_knit || !tried) trial(Reading{-2});  // the winning tile completed the knitted straight
}

// Every division of the concealed counts from `face` on into the sets still
// missing and the pair. `from` orders the groups taken at one face (pair,
// then pungs, then chows), so that each division comes once.
void divide(HandFacts& h, std::uint8_t* c, int face, int from, Division& d, Best& best) {
    while (face < kFaces && c[face] == 0) ++face, from = 0;
    if (face == kFaces) {
        if (d.sets == 4 - (d.knitted ? 3 : 0) && d.pair >= 0) try_division(h, d, best);
        return;
    }
    const int max_sets = d.knitted ? 1 : 4;
    if (from == 0 && d.pair < 0 && c[face] >= 2) {
        c[face] -= 2, d.pair = face;
        divide(h, c, face, 1, d, best);
        c[face] += 2, d.pair = -1;
    }
    if (d.sets >= max_sets) return;
    if (from <= 1 && c[face] >= 3) {
        c[face] -= 3;
        d.set[d.sets++] = Set{Kind::pung, static_cast<std::uint8_t>(face), true};
        divide(h, c, face, 2, d, best);
        --d.sets, c[face] += 3;
    }
    if (is_suit(face) && value_of(face) <= 6 && c[face + 1] && c[face + 2]) {
        --c[face], --c[face + 1], --c[face + 2];
        d.set[d.sets++] = Set{Kind::chow, static_cast<std::uint8_t>(face), false};
        divide(h, c, face, 2, d, best);
        --d.sets, ++c[face], ++c[face + 1], ++c[face + 2];
    }
}

Division melded(const Hand& hand) {
    Division d;
    for (int i = 0; i < hand.melds(); ++i) {
        const Meld& m = hand.meld(i);
        const int f = face_of(m.tile);
        const Kind k = m.kind == SHOW_TYPE_CHI ? Kind::chow : m.kind == SHOW_TYPE_PENG ? Kind::pung : Kind::kong;
        d.set[d.sets++] = Set{k, static_cast<std::uint8_t>(f), m.kind == SHOW_TYPE_ANGANG};
    }
    d.melds = d.sets;
    return d;
}

// The special forms: seven pairs, thirteen orphans, honours and knitted.
void try_special(HandFacts& h, Best& best) {
    const std::uint8_t* c = h.concealed;
    if (h.hand->melds() > 0) return;
    // The faces held decide which shapes can be there at all.
    const std::uint64_t held = h.hand->at_least(1).bits() | std::uint64_t{1} << h.win;
    const int faces = __builtin_popcountll(held);
    if (faces <= 7 && seven_pairs_shape(c, 0)) {
        Tally t = h.base;
        int first = 0;
        while (c[first] == 0) ++first;
        bool shifted = is_suit(first) && value_of(first) <= 2;
        for (int k = 0; k < 7 && shifted; ++k) shifted = c[first + k] == 2;
        ++t[shifted ? Fan::seven_shifted_pairs : Fan::seven_pairs];
        try_tally(best, t);
    }
    if (faces >= 13 && thirteen_orphans_shape(c, 0)) {
        Tally t = h.base;
        ++t[Fan::thirteen_orphans];
        try_tally(best, t);
    }
    if (faces == 14 && honours_knitted_shape(c, 0)) {
        Tally t = h.base;
        int honours = 0;
        for (int f = kHonourFace; f < kFaces; ++f) honours += c[f];
        ++t[honours == 7 ? Fan::greater_honors_and_knitted_tiles : Fan::lesser_honors_and_knitted_tiles];
        if (honours == 5) ++t[Fan::knitted_straight];
        try_tally(best, t);
    }
}

// A knitted straight with one set and a pair (the set may be melded).
void try_knitted_straight(HandFacts& h, Best& best) {
    if (h.hand->melds() > 1) return;
    const std::uint64_t held = h.hand->at_least(1).bits() | std::uint64_t{1} << h.win;
    if (__builtin_popcountll(held & ~(kWinds | kDragons)) < 9) return;
    std::uint8_t c[kFaces];
    std::memcpy(c, h.concealed, sizeof c);
    for (int p = 0; p < 6; ++p) {
        if (!has_knitted_straight(c, p)) continue;
        for (int k = 0; k < 9; ++k) --c[knit_face(p, k)];
        Division d = melded(*h.hand);
        d.knitted = true;
        d.knit = p;
        const Tally saved = h.base;
        ++h.base[Fan::knitted_straight];
        divide(h, c, 0, 0, d, best);
        h.base = saved;
        for (int k = 0; k < 9; ++k) ++c[knit_face(p, k)];
    }
}

bool load(const Hand& hand, Tilpet winning, const WinContext& context, HandFacts& h) {
    const int win = face_of(winning);
    if (win < 0 || hand.concealed() != 13 - 3 * hand.melds() || hand.copies(win) >= 4) return false;
    h.hand = &hand;
    h.win = win;
    h.context = context;
    if (context.kong_replacement) h.context.self_drawn = true;
    if (context.robbing_kong) h.context.self_drawn = false;
    for (int f = 0; f < kFaces; ++f) {
        h.concealed[f] = static_cast<std::uint8_t>(hand.count(f) + (f == win));
        h.all[f] = static_cast<std::uint8_t>(hand.copies(f) + (f == win));
    }
    for (int i = 0; i < hand.melds(); ++i) h.claimed_melds += hand.meld(i).kind != SHOW_TYPE_ANGANG;
    return true;
}

}  // namespace

int fan_value(Fan f) noexcept {
    const int i = idx(f);
    return i >= 0 && i < kFanKinds ? kFanValues[i] : 0;
}
const char* fan_name(Fan f) noexcept {
    const int i = idx(f);
    return i >= 0 && i < kFanKinds ? kFanNames[i] : "";
}
const char* fan_name_zh(Fan f) noexcept {
    const int i = idx(f);
    return i >= 0 && i < kFanKinds ? kFanNamesZh[i] : "";
}

bool official_complete(const Hand& hand, int face) noexcept {
    if (face < 0 || face >= kFaces || hand.concealed() != 13 - 3 * hand.melds() || hand.copies(face) >= 4)
        return false;
    std::uint8_t c[kFaces];
    for (int f = 0; f < kFaces; ++f) c[f] = static_cast<std::uint8_t>(hand.count(f) + (f == face));
    return complete_counts(c, hand.melds());
}

OfficialWaits official_waits(const Hand& hand, const WinContext& context) noexcept {
    OfficialWaits out;
    if (hand.concealed() != 13 - 3 * hand.melds()) return out;
    WinContext c = context;
    for (int f = 0; f < kFaces; ++f) {
        if (!official_complete(hand, f)) continue;
        out.complete.insert(f);
        c.self_drawn = false;
        if (count_fans(hand, tile_of(f), c).wins()) out.on_discard.insert(f);
        c.self_drawn = true;
        if (count_fans(hand, tile_of(f), c).wins()) out.self_drawn.insert(f);
    }
    return out;
}

Fans count_fans(const Hand& hand, Tilpet winning, const WinContext& context) noexcept {
    Fans out;
    HandFacts h{};
    if (!load(hand, winning, context, h)) return out;
    count_tile_fans(h);
    Best best;
    std::uint8_t c[kFaces];
    std::memcpy(c, h.concealed, sizeof c);
    Division d = melded(hand);
    divide(h, c, 0, 0, d, best);
    try_special(h, best);
    try_knitted_straight(h, best);
    if (best.total < 0) return out;

    Tally& t = best.tally;
    if (best.total == 0) {
        t[Fan::chicken_hand] = 1;
        best.total = kFanValues[idx(Fan::chicken_hand)];
    }
    out.complete = true;
    out.without_flowers = best.total;
    out.total = best.total + t[Fan::flower_tiles];
    for (int f = 0; f < kFanKinds && out.count < static_cast<int>(out.fan.size()); ++f) {
        if (f % 8 == 0) {  // a word of eight absent fans at once
            std::uint64_t word;
            std::memcpy(&word, t.n + f, sizeof word);
            if (word == 0) {
                f += 7;
                continue;
            }
        }
        if (t.n[f]) out.fan[out.count++] = FanCount{static_cast<Fan>(f), t.n[f]};
    }
    return out;
}

}  // namespace tilpet
