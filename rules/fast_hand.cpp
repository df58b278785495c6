// The fast paths: every question about a hand of faces answered from one
// key per row and the row tables.
//
// The hot paths keep clear of branches that follow the answer: the four row
// verdicts are combined as bits, and the ready searches list their
// successes through a running index instead of testing each candidate.
#include "fast_hand.h"

#include "row_tables.h"

#include <array>

namespace tilpet::fast {

namespace {

using rows::kPow5;

constexpr int kRows = 4;
constexpr int kHonourRow = 3;
constexpr unsigned kAllRows = 0xF;
constexpr int kListCapacity = 14;

// ---- Small bit counts ------------------------------------------------
//
// The library is built for every x86-64, where a population count is a
// call into the compiler's runtime; the sets counted here have three or four
// members, so a constant holds every answer.
constexpr unsigned ones3(unsigned bits) { return 0x32212110u >> (4 * bits) & 0xFu; }
constexpr unsigned ones4(unsigned bits) {
    return static_cast<unsigned>(0x4332322132212110ull >> (4 * bits) & 0xFu);
}
constexpr bool at_most_one(unsigned bits) { return (bits & (bits - 1)) == 0; }

// ---- Counting ----------------------------------------------------------
//
// A hand is counted in two 64-bit words holding one 32-bit lane per row
// (rows 0, 1 in the first, rows 2, 3 in the second): bits 0-23 the row's
// key, bits 24-31 its tile total. Each tile byte adds one precomputed pair
// of words, so counting is two additions per tile with no branch. A tile
// that is no face adds kStranger to row 0's total instead, which no real
// total reaches (14 tiles hold at most 14 + 15 * 14 < 256: no carry leaves
// the lane).
constexpr unsigned kStranger = 16;

static_assert(rows::kWhole == 4u << rows::kMod3Shift, "the whole bit sits above the total mod 3");

struct Increment {
    std::uint64_t rows01;
    std::uint64_t rows23;
};

constexpr std::array<Increment, 256> kIncrement = [] {
    std::array<Increment, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const int color = b & 0x0F, value = b >> 4;
        const bool face = is_face(color, value);
        const std::uint64_t lane = face ? (1ull << 24 | kPow5[value]) : std::uint64_t{kStranger} << 24;
        const int row = face ? color : 0;
        const int shift = 32 * (row & 1);
        if (row < 2)
            table[b].rows01 = lane << shift;
        else
            table[b].rows23 = lane << shift;
    }
    return table;
}();

// The digit sum of a key below 5^9, three base-5 digits at a time.
constexpr std::array<unsigned char, 125> kTripleSum = [] {
    std::array<unsigned char, 125> table{};
    for (int k = 0; k < 125; ++k) table[k] = static_cast<unsigned char>(k % 5 + k / 5 % 5 + k / 25);
    return table;
}();

inline unsigned digit_sum(std::uint32_t key) {
    return kTripleSum[key % 125] + kTripleSum[key / 125 % 125] + kTripleSum[key / 15625];
}

// Each total mod 3: a lookup where a division by 3 takes five steps.
constexpr std::array<unsigned char, 256> kMod3 = [] {
    std::array<unsigned char, 256> table{};
    for (int t = 0; t < 256; ++t) table[t] = static_cast<unsigned char>(t % 3);
    return table;
}();

constexpr std::uint32_t kKeys[kRows] = {rows::kNumberedKeys, rows::kNumberedKeys, rows::kNumberedKeys,
                                        rows::kHonourKeys};

// A row's entry; the table is chosen without a branch.
inline unsigned row_entry(unsigned row, std::uint32_t key) {
    return rows::entry(row == kHonourRow ? rows::kHonourTable : rows::kNumberedTable, key);
}

// A counted hand: each row's key, tile total and entry, and three sets of
// rows, one bit a row: whole for their own totals, and totals 1 and 2 mod 3.
struct Hand {
    std::uint32_t key[kRows];
    unsigned total[kRows];
    unsigned entry[kRows];
    unsigned whole;
    unsigned ones;
    unsigned pairs;
};

class Counter {
public:
    void add(Tilpet t) {
        const Increment& inc = kIncrement[tile_byte(t)];
        m_rows01 += inc.rows01;
        m_rows23 += inc.rows23;
    }
    void add(const Tilpet* tiles, int n) {
        for (int i = 0; i < n; ++i) add(tiles[i]);
    }

    // False when a tile was no face or a fifth copy made a key carry. A
    // carry lowers the digit sum by 4: one or two show in the sum mod 3,
    // which the table holds; three (12 tiles or more in the row) do not, so
    // such a row's digits are summed. A carry out of the top digit leaves
    // the key beyond the table; it is looked up as key 0 and refused.
    bool finish(Hand& h) const {
        // Integers rather than booleans, so that the verdicts stay in
        // registers: any nonzero `bad` refuses the hand.
        unsigned bad = total(0) >= kStranger ? 1u : 0u;
        unsigned long_row = 0, whole = 0, ones = 0, pairs = 0;
        for (int r = 0; r < kRows; ++r) {
            const std::uint32_t k = key(r);
            const unsigned t = total(r), m = kMod3[t];
            const unsigned outside = k >= kKeys[r] ? 1u : 0u;
            const unsigned e = row_entry(static_cast<unsigned>(r), outside ? 0 : k);
            bad |= outside | (rows::mod3(e) != m ? 1u : 0u);
            long_row |= t >= 12 ? 1u : 0u;
            h.key[r] = k;
            h.total[r] = t;
            h.entry[r] = e;
            whole |= (e >> 11 & 1u) << r;
            ones |= (m & 1u) << r;
            pairs |= (m >> 1) << r;
        }
        h.whole = whole;
        h.ones = ones;
        h.pairs = pairs;
        if (long_row != 0 && bad == 0)
            for (int r = 0; r < kRows; ++r) bad |= digit_sum(h.key[r]) != h.total[r] ? 1u : 0u;
        return bad == 0;
    }

    // The suit-table check alone, without filling a Hand: true when every
    // row is whole for its own total (a carry shows as a different total
    // mod 3, which fails too: a fifth copy is never complete) and exactly
    // one row holds the pair. `handled` turns false for a stranger tile or
    // a key beyond the tables, which the plain algorithms judge. The four
    // verdicts are combined as integers: nothing branches on the answer.
    bool complete(bool& handled) const {
        bool inside = total(0) < kStranger;
        bool long_row = false;
        unsigned whole = 1, pairs = 0;
        for (int r = 0; r < kRows; ++r) {
            const std::uint32_t k = key(r);
            const unsigned t = total(r), m = kMod3[t];
            const bool in = k < kKeys[r];
            inside &= in;
            whole &= row_whole(row_entry(static_cast<unsigned>(r), in ? k : 0), m);
            pairs += m == 2;
            long_row |= t >= 12;
        }
        handled = inside;
        if (long_row && inside)  // three carries hidden in a long row: a fifth copy
            for (int r = 0; r < kRows; ++r) whole &= digit_sum(key(r)) == total(r) ? 1u : 0u;
        return (whole & (pairs == 1 ? 1u : 0u)) != 0;
    }

private:
    std::uint32_t lane(int r) const {
        return static_cast<std::uint32_t>((r < 2 ? m_rows01 : m_rows23) >> (32 * (r & 1)));
    }
    std::uint32_t key(int r) const { return lane(r) & 0xFFFFFF; }
    unsigned total(int r) const { return lane(r) >> 24; }
    // 1 when whole for a total of `mod3` mod 3, the total the entry was
    // counted from (bits 9-11 of the entry are the total mod 3 and the whole
    // bit), else 0.
    static unsigned row_whole(unsigned e, unsigned mod3) {
        return (e >> rows::kMod3Shift & 7u) == (4u | mod3) ? 1u : 0u;
    }

    std::uint64_t m_rows01 = 0;
    std::uint64_t m_rows23 = 0;
};

// ---- Complete hands -------------------------------------------------

// The suit-table check: every row whole, exactly one of them with the pair.
bool complete(const Hand& h) { return (h.whole == kAllRows) & (h.pairs != 0) & at_most_one(h.pairs); }

// The standard-hand search, `jiang` already marked TILE_COLOR_EMPTY. The
// honours pass by their counts (four alike as a set; entry 15 refuses, 14
// has no pair); each numbered row must be whole (an empty one is); the hand
// holds at most one pair, which goes out when it is an honour or a 2, 5 or
// 8. Worked out from bits, without a branch on the answer.
HU_TYPE standard(const Hand& h, Tilpet& jiang) {
    const unsigned n = h.total[0] + h.total[1] + h.total[2] + h.total[3];
    const unsigned honours = rows::pair(h.entry[kHonourRow]);
    const unsigned pair_rows = (h.pairs & 7u) | (honours < rows::kHonourNoPair ? 8u : 0u);
    const bool single = at_most_one(pair_rows);
    const bool ok = (kMod3[n] == 2) & (honours != rows::kNoPair) & ((h.whole & 7u) == 7u) & single;

    const unsigned row = static_cast<unsigned>(__builtin_ctz(pair_rows | 16u)) & 3u;
    const unsigned value = row == kHonourRow ? honours : rows::pair(h.entry[row]);
    const bool reported = (pair_rows != 0) & (row == kHonourRow || (0x92u >> value & 1u) != 0);  // 2, 5, 8
    const Tilpet pair = make_tile(static_cast<int>(row), static_cast<int>(value));
    jiang = ok && reported ? pair : jiang;
    return ok ? HU_TYPE_NORMAL : HU_TYPE_NULL;
}

// Counts the concealed tiles (of a record whose count was accepted) and the
// new tile; false when the hand is not of faces.
bool count_with(const _UserTilpetData* user, Tilpet newcard, Hand& h) {
    const int n = record_count(user);
    Counter c;
    c.add(user->HandCard, n);
    c.add(newcard);
    return c.finish(h);
}

// ---- Classification -------------------------------------------------

// What the classification asks of each distinct tile's count, read from
// the keys in groups of digits: the low six, then the top three. Values 1, 4,
// 7 (the 2, 5 and 8) are the middle digit of each group of three.
constexpr unsigned kOneOrFour = 1, kOdd = 2, kOff258 = 4, kTwosShift = 3;

template <int kDigits>
constexpr std::array<unsigned char, kPow5[kDigits]> digit_flags() {
    std::array<unsigned char, kPow5[kDigits]> table{};
    for (std::uint32_t k = 0; k < kPow5[kDigits]; ++k) {
        unsigned bits = 0, twos = 0;
        std::uint32_t rest = k;
        for (int i = 0; i < kDigits; ++i, rest /= 5) {
            const unsigned d = rest % 5;
            if (d == 1 || d == 4) bits |= kOneOrFour;
            if (d & 1) bits |= kOdd;
            if (d > 0 && i % 3 != 1) bits |= kOff258;
            twos += d == 2;
        }
        table[k] = static_cast<unsigned char>(bits | twos << kTwosShift);
    }
    return table;
}

constexpr auto kLowSix = digit_flags<6>();
constexpr auto kTopThree = digit_flags<3>();

struct Shape {
    bool pungs_and_pair;  // every count 2 or 3, at most one 2 (the greedy all-pungs walk)
    bool pairs;           // every count even (seven pairs, four alike as two)
    bool all_258;         // numbered 2, 5 and 8 only
};

// Each shape first asks what the rows' totals and verdicts already tell:
// pungs and one pair leave every row whole, pairs leave every total even,
// and the 2, 5 and 8 hold no honour. Most hands fail all three, and their
// counts are never read.
Shape shape(const Hand& h) {
    const bool may_pung = h.whole == kAllRows;
    const bool may_pair = ((h.total[0] | h.total[1] | h.total[2] | h.total[3]) & 1u) == 0;
    const bool may_258 = h.total[kHonourRow] == 0;
    if (!may_pung && !may_pair && !may_258) return {false, false, false};
    unsigned bits = 0, twos = 0;
    for (int r = 0; r < kRows; ++r) {
        const std::uint32_t top = h.key[r] / kPow5[6];
        const unsigned low = kLowSix[h.key[r] - top * kPow5[6]], high = kTopThree[top];
        bits |= (low | high) & 7u;
        twos += (low >> kTwosShift) + (high >> kTwosShift);
        if (r == kHonourRow && h.total[r] > 0) bits |= kOff258;
    }
    return {(bits & kOneOrFour) == 0 && twos <= 1, (bits & kOdd) == 0, (bits & kOff258) == 0};
}

struct Melds {
    bool any = false;  // an entry in use (ShowType above 0)
    bool chow = false;
    bool all_258 = true;  // no chow, and every first tile a numbered 2, 5 or 8
    unsigned colors = 0;  // of the first tiles of the entries in use
};

Melds melds(const _UserTilpetData* user) {
    Melds m;
    for (int k = 0; k < 4; ++k) {
        const int type = user->ShowType[k];
        if (type <= 0) continue;
        const Tilpet first = user->ShowCard[k][0];
        m.any = true;
        m.chow |= type == SHOW_TYPE_CHI;
        m.colors |= 1u << first.color;
        m.all_258 &= type != SHOW_TYPE_CHI && first.color <= 2 &&
                     (first.value == 1 || first.value == 4 || first.value == 7);
    }
    return m;
}

bool one_suit(const Hand& h, const Melds& m) {
    unsigned colors = m.colors;
    for (int r = 0; r < kRows; ++r)
        if (h.total[r] > 0) colors |= 1u << r;
    return (colors & (colors - 1)) == 0;
}

inline bool asked_everyone(const _UserTilpetData* user, Tilpet newcard) {
    return user->HandCardNums == 1 && user->HandCard[0] == newcard;
}

// Kinds gathered locally and written to the caller's list only on a win.
class Kinds {
public:
    void add(HU_TYPE kind) { m_kinds[m_count++] = kind; }
    bool found() const { return m_count > 0; }
    int publish(HU_TYPE* out) {
        m_kinds[m_count] = HU_TYPE_NULL;
        for (int i = 0; i <= m_count; ++i) out[i] = m_kinds[i];
        return 1;
    }

private:
    HU_TYPE m_kinds[6];
    int m_count = 0;
};

// The standard-hand search as the record form of IsNormalHu runs it.
HU_TYPE ask_standard(const Hand& h, Tilpet& jiang) {
    jiang.color = TILE_COLOR_EMPTY;
    return standard(h, jiang);
}

// ---- Ready searches ----------------------------------------------------

// Waits per row, 16 bits a row.
using Waits = std::uint64_t;
constexpr Waits kLane = rows::kWaits;

// The rows that can take the one tile a hand lacks, by the hand's whole
// rows and its rows of 1 and 2 mod 3: every other row whole, and, the tile
// added, exactly one row holding the pair.
constexpr std::array<unsigned char, 4096> kTakers = [] {
    std::array<unsigned char, 4096> table{};
    for (unsigned i = 0; i < 4096; ++i) {
        const unsigned whole = i & kAllRows, ones = i >> 4 & kAllRows, pairs = i >> 8;
        unsigned takers = 0;
        for (unsigned r = 0; r < kRows; ++r) {
            const unsigned others = kAllRows & ~(1u << r);
            if ((whole & others) == others && ones4(pairs & others) + (ones >> r & 1u) == 1) takers |= 1u << r;
        }
        table[i] = static_cast<unsigned char>(takers);
    }
    return table;
}();

// Row sets as masks of their lanes.
constexpr std::array<Waits, 16> kLanes = [] {
    std::array<Waits, 16> table{};
    for (unsigned s = 0; s < 16; ++s)
        for (unsigned r = 0; r < kRows; ++r)
            if (s >> r & 1u) table[s] |= kLane << (16 * r);
    return table;
}();

// Each of nine bits widened to a four-bit field.
constexpr std::array<std::uint64_t, 512> kNibbles = [] {
    std::array<std::uint64_t, 512> table{};
    for (unsigned b = 0; b < 512; ++b)
        for (unsigned v = 0; v < 9; ++v)
            if (b >> v & 1u) table[b] |= 0xFull << (4 * v);
    return table;
}();

// Every row's waits, whoever takes the tile.
inline Waits all_waits(const unsigned (&entry)[kRows]) {
    Waits w = 0;
    for (int r = 0; r < kRows; ++r) w |= Waits{rows::waits(entry[r])} << (16 * r);
    return w;
}

inline unsigned takers(unsigned whole, unsigned ones, unsigned pairs) {
    return kTakers[whole | ones << 4 | pairs << 8];
}

// The candidates formed from `base` (values v-1, v, v+1, within 0-8) that
// are waits, as three bits.
inline unsigned hits_around(Waits w, Tilpet base) {
    return static_cast<unsigned>((w >> (16 * base.color)) << 1 >> base.value) & 7u;
}

// The first 14 successes of a search, listed three candidates at a time
// through a running count: a candidate that is no success is written where
// the next one goes, so none needs a test of its own. There is room for a
// whole pass over the stored tiles beyond the 14 kept.
class Listing {
public:
    Listing() {
        std::memset(m_in, 0, kListCapacity + 1);
        std::memset(m_out, 0, kListCapacity + 1);
    }
    void add(Tilpet base, unsigned hits, std::uint8_t discard) { add(tile_byte(base), hits, discard); }
    void add(unsigned byte, unsigned hits, std::uint8_t discard) {
        put(byte - 0x10u, discard, hits & 1u);
        put(byte, discard, hits >> 1 & 1u);
        put(byte + 0x10u, discard, hits >> 2);
    }
    unsigned count() const { return m_count; }
    bool full() const { return m_count >= kListCapacity; }

    // Writes the whole record: the first 14 pairs (the discards only when
    // `discards`), zeros after them, the counters and the flag.
    void publish(_TingCardData* ting, int found, bool discards) {
        const unsigned listed = full() ? kListCapacity : m_count;
        m_in[listed] = 0;  // the one slot past the count that may have been written
        m_out[listed] = 0;
        std::memcpy(static_cast<void*>(ting->InCard), m_in, kListCapacity);
        std::memcpy(static_cast<void*>(ting->OutCard), m_out, kListCapacity);
        ting->InCardNums = static_cast<unsigned char>(listed);
        ting->OutCardNums = static_cast<unsigned char>(discards ? listed : 0);
        ting->TingFlag = found > 0 ? 1 : 0;
        ting->Reserved = 0;
    }

private:
    // A pass over the stored tiles adds at most three candidates each.
    static constexpr int kRoom = kListCapacity + 3 * kHandCapacity;

    void put(unsigned in, std::uint8_t out, unsigned keep) {
        m_in[m_count] = static_cast<std::uint8_t>(in);
        m_out[m_count] = out;
        m_count += keep;
    }

    std::uint8_t m_in[kRoom];
    std::uint8_t m_out[kRoom];
    unsigned m_count = 0;
};

// What the plain discard loop reads at the discard's own place i: the
// discard itself for i == 0, else the last candidate formed from the tile
// before it, one value up unless that passes 8.
inline Tilpet latest_at(const Tilpet* hand, int i) {
    if (i == 0) return hand[0];
    Tilpet t = hand[i - 1];
    t.value = static_cast<unsigned char>(t.value + (t.value < 8 ? 1 : 0));
    return t;
}

// Whether some discard and some tile can make the 14 tiles complete. The
// discard and the tile touch at most two rows, so every other row is whole
// already; when two rows are not, one of them must take a tile.
bool may_be_ready(const Hand& h) {
    const unsigned broken = ~h.whole & kAllRows;
    unsigned waiting = 0;
    for (int r = 0; r < kRows; ++r) waiting |= (rows::waits(h.entry[r]) != 0 ? 1u : 0u) << r;
    return ones4(broken) < 2 || (ones4(broken) == 2 && (broken & waiting) != 0);
}

// The stored tiles' candidates of each value, four bits a value (a tile of
// value v forms candidates v-1, v and v+1), and the places of each row's
// tiles, one bit a place.
struct Near {
    std::uint64_t row[kRows] = {};
    unsigned places[kRows] = {};

    explicit Near(const Tilpet* hand, int n) {
        constexpr std::uint64_t kNine = 0xFFFFFFFFFull;
        for (int j = 0; j < n; ++j) {
            row[hand[j].color] += 1ull << (4 * hand[j].value);
            places[hand[j].color] |= 1u << j;
        }
        for (std::uint64_t& r : row) r = (r + (r << 4) + (r >> 4)) & kNine;
    }

    // How many candidates of the stored tiles in row r are among `waits`.
    unsigned hits(unsigned r, unsigned waits) const {
        constexpr std::uint64_t kLow = 0x0F0F0F0F0Full;
        const std::uint64_t x = row[r] & kNibbles[waits];
        return static_cast<unsigned>(((x & kLow) + (x >> 4 & kLow)) * 0x0101010101ull >> 32 & 0xFFu);
    }
};

}  // namespace

int check_card_group(const _UserTilpetData* user, Tilpet newcard) noexcept {
    const int n = record_count(user);
    if (n < 0) return HU_TYPE_NULL;
    Counter c;
    c.add(user->HandCard, n);
    if (newcard.color != TILE_COLOR_NONE) c.add(newcard);
    bool handled = true;
    const bool won = c.complete(handled);
    if (!handled) return kNotHandled;
    return won ? HU_TYPE_NORMAL : HU_TYPE_NULL;
}

int is_normal_hu(const _UserTilpetData* user, Tilpet newcard, Tilpet& jiang) noexcept {
    if (newcard.color == TILE_COLOR_EMPTY) return kNotHandled;
    Hand h;
    if (record_count(user) < 0) {
        jiang.color = TILE_COLOR_EMPTY;
        return HU_TYPE_NULL;
    }
    if (!count_with(user, newcard, h)) return kNotHandled;
    return ask_standard(h, jiang);
}

int hu_type(const _UserTilpetData* user, Tilpet newcard) noexcept {
    if (record_count(user) < 0) return HU_TYPE_NULL;
    Hand h;
    if (!count_with(user, newcard, h)) return kNotHandled;
    if (!complete(h)) return HU_TYPE_NULL;
    const Melds m = melds(user);
    if (!m.chow && shape(h).pungs_and_pair) return HU_TYPE_PENGPENGHU;
    if (one_suit(h, m)) return HU_TYPE_QINGYISE;
    if (asked_everyone(user, newcard)) return HU_TYPE_QUANQIUREN;
    return HU_TYPE_NORMAL;
}

int hu_type_list(const _UserTilpetData* user, Tilpet newcard, HU_TYPE* typelist, Tilpet& jiang) noexcept {
    if (record_count(user) < 0) return 0;
    Hand h;
    if (!count_with(user, newcard, h)) return kNotHandled;
    const Melds m = melds(user);
    const Shape s = shape(h);
    Kinds kinds;
    if (!m.chow && s.pungs_and_pair) kinds.add(HU_TYPE_PENGPENGHU);
    if (one_suit(h, m) && ask_standard(h, jiang) == HU_TYPE_NORMAL) kinds.add(HU_TYPE_QINGYISE);
    if (asked_everyone(user, newcard)) kinds.add(HU_TYPE_QUANQIUREN);
    if (m.all_258 && s.all_258) kinds.add(HU_TYPE_JIANGJIANGHU);
    if (!m.any && s.pairs) kinds.add(HU_TYPE_7DOUBLE);
    if (kinds.found()) return kinds.publish(typelist);
    if (ask_standard(h, jiang) != HU_TYPE_NORMAL) return 0;
    kinds.add(HU_TYPE_NORMAL);
    return kinds.publish(typelist);
}

int hu_type_dorvan(const _UserTilpetData* user, Tilpet newcard, HU_TYPE* typelist, Tilpet& jiang) noexcept {
    const int n = record_count(user);
    if (n < 0) return 0;
    Hand h;
    if (!count_with(user, newcard, h)) return kNotHandled;
    const Melds m = melds(user);
    Kinds kinds;
    if (!m.any && shape(h).pairs) {
        // The 2, 5 or 8 pair is looked for at every other stored place.
        for (int i = 0; i < n; i += 2) {
            const Tilpet t = user->HandCard[i];
            if (t.value == 1 || t.value == 4 || t.value == 7) {
                jiang = t;
                kinds.add(HU_TYPE_7DOUBLE);
                break;
            }
        }
    }
    if (one_suit(h, m) && (kinds.found() || ask_standard(h, jiang) == HU_TYPE_NORMAL))
        kinds.add(HU_TYPE_QINGYISE);
    if (kinds.found()) return kinds.publish(typelist);
    if (ask_standard(h, jiang) != HU_TYPE_NORMAL) return 0;
    kinds.add(HU_TYPE_NORMAL);
    return kinds.publish(typelist);
}

// The wait search: candidate k of tile i succeeds when it is one of the
// hand's waits, so the successes are the waits around each tile, in hand
// order, repeats included.
int wait_search(const _UserTilpetData* user, _TingCardData* ting) noexcept {
    const int n = record_count(user);
    if (n < 0) return 0;
    Counter c;
    c.add(user->HandCard, n);
    Hand h;
    if (!c.finish(h)) return kNotHandled;

    const Waits w = all_waits(h.entry) & kLanes[takers(h.whole, h.ones, h.pairs)];
    if (w == 0) return 0;
    Listing list;
    for (int i = 0; i < n; ++i) list.add(user->HandCard[i], hits_around(w, user->HandCard[i]), 0);
    const int found = static_cast<int>(list.count());
    list.publish(ting, found, false);
    return found;
}

// The discard search. For discard position i the hand judged is the 14
// tiles less the discard plus the candidate, so its successes are the waits
// of those 13 tiles met by the candidates of every base: the stored tiles,
// except at j == i, where the plain loop reads the latest candidate stored
// there (latest_at). The successes of position i are counted from the
// candidates near each value; the first 14 are listed base by base. A hand
// that no discard can make ready is answered at once.
int discard_search(const _UserTilpetData* user, _TingCardData* ting, Tilpet newcard) noexcept {
    const int n = record_count(user);
    if (n < 0) return 0;
    Hand h;
    if (!count_with(user, newcard, h)) return kNotHandled;
    if (!may_be_ready(h)) return 0;

    const Tilpet* hand = user->HandCard;
    const Near near(hand, n);

    // Equal neighbours (a sorted hand's copies) leave the same 13 tiles, so
    // the waits are worked out once for each run of a tile.
    Tilpet tiles[kHandCapacity];
    int run_of[kHandCapacity];
    int runs = 0;
    for (int i = 0; i < n; ++i) {
        runs += i == 0 || tile_byte(hand[i]) != tile_byte(hand[i - 1]) ? 1 : 0;
        tiles[runs - 1] = hand[i];
        run_of[i] = runs - 1;
    }
    const Waits every = all_waits(h.entry);
    // A discard changes its own row only: the successes from every other
    // row are the hand's, summed for each set of rows that may take a tile.
    unsigned row_hits[kRows], of_rows[16];
    for (int r = 0; r < kRows; ++r) row_hits[r] = near.hits(static_cast<unsigned>(r), rows::waits(h.entry[r]));
    for (unsigned set = 0; set < 16; ++set)
        of_rows[set] = (set & 1u ? row_hits[0] : 0u) + (set & 2u ? row_hits[1] : 0u) + (set & 4u ? row_hits[2] : 0u) +
                       (set & 8u ? row_hits[3] : 0u);
    Waits waits[kHandCapacity];
    int near_hits[kHandCapacity];  // the run's successes from the stored bases, less its own place
    for (int k = 0; k < runs; ++k) {
        // The 13 tiles left by a discard of tiles[k]: its row loses a tile.
        const Tilpet d = tiles[k];
        const unsigned a = d.color, bit = 1u << a;
        const unsigned e = row_entry(a, h.key[a] - kPow5[d.value]);
        const unsigned m = kMod3[h.total[a] + 2];
        const unsigned whole = (h.whole & ~bit) | (rows::whole(e) ? bit : 0u);
        const unsigned ones = (h.ones & ~bit) | (m == 1 ? bit : 0u);
        const unsigned pairs = (h.pairs & ~bit) | (m == 2 ? bit : 0u);
        const unsigned takes = takers(whole, ones, pairs);
        const Waits own = kLane << (16 * a);
        const Waits w = ((every & ~own) | Waits{rows::waits(e)} << (16 * a)) & kLanes[takes];
        waits[k] = w;
        const unsigned own_hits = takes & bit ? near.hits(a, rows::waits(e)) : 0u;
        near_hits[k] = static_cast<int>(of_rows[takes & ~bit] + own_hits - ones3(hits_around(w, d)));
    }

    int hits[kHandCapacity];
    int found = 0;
    for (int i = 0; i < n; ++i) {
        const Waits w = waits[run_of[i]];
        hits[i] = near_hits[run_of[i]] + static_cast<int>(ones3(hits_around(w, latest_at(hand, i))));
        found += hits[i];
    }
    if (found == 0) return 0;

    // Only bases of a row that takes a tile can succeed: the places of each
    // row's tiles, as bits, pick them out in hand order.
    Listing list;
    for (int i = 0; i < n && !list.full(); ++i) {
        if (hits[i] == 0) continue;
        const Waits w = waits[run_of[i]];
        const std::uint8_t d = tile_byte(hand[i]);
        unsigned lanes[kRows];  // each row's waits, one up, as hits_around reads them
        unsigned bases = 1u << i;  // the latest candidate, whatever its row
        for (int r = 0; r < kRows; ++r) {
            lanes[r] = static_cast<unsigned>(w >> (16 * r) & kLane) << 1;
            bases |= lanes[r] != 0 ? near.places[r] : 0u;
        }
        for (; bases != 0 && !list.full(); bases &= bases - 1) {
            const int j = __builtin_ctz(bases);
            const unsigned base = j == i ? tile_byte(latest_at(hand, i)) : tile_byte(hand[j]);
            list.add(base, lanes[base & 0x0Fu] >> (base >> 4) & 7u, d);
        }
    }
    list.publish(ting, found, true);
    return found;
}

}  // namespace tilpet::fast
