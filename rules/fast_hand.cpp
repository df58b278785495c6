// The fast paths: every question about a hand of faces answered from one
// key per row and the row tables.
#include "fast_hand.h"

#include "row_tables.h"

#include <array>

namespace tilpet::fast {

namespace {

using rows::kPow5;

constexpr int kRows = 4;
constexpr int kHonourRow = 3;
constexpr int kListCapacity = 14;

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

constexpr bool is_face(int color, int value) {
    return color < kHonourRow ? value <= 8 : color == kHonourRow && value <= 6;
}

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

struct Hand {
    std::uint32_t key[kRows];
    unsigned total[kRows];
    unsigned entry[kRows];  // the row tables' entries
};

class Counter {
public:
    void add(Tilpet t) {
        const Increment& inc = kIncrement[tile_byte(t)];
        rows01_ += inc.rows01;
        rows23_ += inc.rows23;
    }
    void add(const Tilpet* tiles, int n) {
        for (int i = 0; i < n; ++i) add(tiles[i]);
    }

    // False when a tile was no face or a fifth copy made a key carry. A
    // carry lowers the digit sum by 4: one or two show in the sum mod 3,
    // which the table holds; three (12 tiles or more in the row) do not, so
    // such a row's digits are summed. A carry out of the top digit leaves
    // the key beyond the table.
    bool finish(Hand& h) const {
        for (int r = 0; r < kRows; ++r) {
            h.key[r] = key(r);
            h.total[r] = total(r);
        }
        if (h.total[0] >= kStranger) return false;
        for (int r = 0; r < kHonourRow; ++r) {
            if (h.key[r] >= rows::kNumberedKeys) return false;
            h.entry[r] = rows::numbered(h.key[r]);
        }
        if (h.key[kHonourRow] >= rows::kHonourKeys) return false;
        h.entry[kHonourRow] = rows::honours(h.key[kHonourRow]);
        for (int r = 0; r < kRows; ++r) {
            if (rows::mod3(h.entry[r]) != h.total[r] % 3) return false;
            if (h.total[r] >= 12 && digit_sum(h.key[r]) != h.total[r]) return false;
        }
        return true;
    }

    // The suit-table check alone, without filling a Hand: true when every
    // row is whole for its own total (a carry shows as a different total
    // mod 3, which fails too: a fifth copy is never complete) and exactly
    // one row holds the pair. `handled` turns false for a stranger tile or
    // a key beyond the tables, which the plain algorithms judge.
    bool complete(bool& handled) const {
        const unsigned t0 = total(0), t1 = total(1), t2 = total(2), t3 = total(3);
        const std::uint32_t k0 = key(0), k1 = key(1), k2 = key(2), k3 = key(3);
        handled = t0 < kStranger && k0 < rows::kNumberedKeys && k1 < rows::kNumberedKeys &&
                  k2 < rows::kNumberedKeys && k3 < rows::kHonourKeys;
        if (!handled) return false;
        const unsigned whole = row_whole(rows::numbered(k0), t0) & row_whole(rows::numbered(k1), t1) &
                               row_whole(rows::numbered(k2), t2) & row_whole(rows::honours(k3), t3);
        if (!whole) return false;
        if ((t0 | t1 | t2 | t3) >= 12 &&
            (digit_sum(k0) != t0 || digit_sum(k1) != t1 || digit_sum(k2) != t2 || digit_sum(k3) != t3))
            return false;  // three carries hidden in a long row: a fifth copy
        return (t0 % 3 == 2) + (t1 % 3 == 2) + (t2 % 3 == 2) + (t3 % 3 == 2) == 1;
    }

private:
    std::uint32_t lane(int r) const {
        return static_cast<std::uint32_t>((r < 2 ? rows01_ : rows23_) >> (32 * (r & 1)));
    }
    std::uint32_t key(int r) const { return lane(r) & 0xFFFFFF; }
    unsigned total(int r) const { return lane(r) >> 24; }
    // 1 when whole for the total the entry was counted from (bits 9-11 of
    // the entry are the total mod 3 and the whole bit), else 0; combined
    // with & so that the four lookups need no branch between them.
    static unsigned row_whole(unsigned e, unsigned total) {
        return (e >> rows::kMod3Shift & 7u) == (4u | total % 3) ? 1u : 0u;
    }

    std::uint64_t rows01_ = 0;
    std::uint64_t rows23_ = 0;
};

// Only reached once finish() has accepted a hand.
inline unsigned row_entry(int row, std::uint32_t key) {
    return row == kHonourRow ? rows::honours(key) : rows::numbered(key);
}

// ---- Complete hands -------------------------------------------------

// The suit-table check: every row whole, exactly one of them with the pair.
bool complete(const Hand& h) {
    unsigned pairs = 0;
    for (int r = 0; r < kRows; ++r) {
        if (!rows::whole(h.entry[r])) return false;
        pairs += h.total[r] % 3 == 2;
    }
    return pairs == 1;
}

inline bool reported_pair(Tilpet t) {
    return t.color == kHonourRow || t.value == 1 || t.value == 4 || t.value == 7;
}

// The standard-hand search, `jiang` already marked TILE_COLOR_EMPTY. The
// honours pass by their counts (four alike as a set); each numbered row
// splits into sets, or, while no pair is taken, into the lowest workable
// pair and sets. A second pair refuses.
HU_TYPE standard(const Hand& h, Tilpet& jiang) {
    const unsigned n = h.total[0] + h.total[1] + h.total[2] + h.total[3];
    if (n < 2 || (n - 2) % 3 != 0) return HU_TYPE_NULL;

    bool have_pair = false;
    Tilpet pair = jiang;
    if (h.total[kHonourRow] > 0) {
        const unsigned p = rows::pair(h.entry[kHonourRow]);
        if (p == rows::kNoPair) return HU_TYPE_NULL;
        if (p != rows::kHonourNoPair) {
            have_pair = true;
            pair = make_tile(kHonourRow, static_cast<int>(p));
        }
    }
    for (int r = 0; r < kHonourRow; ++r) {
        const unsigned t = h.total[r];
        if (t == 0) continue;
        if (t % 3 == 1 || !rows::whole(h.entry[r])) return HU_TYPE_NULL;
        if (t % 3 == 2) {
            if (have_pair) return HU_TYPE_NULL;
            have_pair = true;
            pair = make_tile(r, static_cast<int>(rows::pair(h.entry[r])));
        }
    }
    if (have_pair && reported_pair(pair)) jiang = pair;
    return HU_TYPE_NORMAL;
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
// the keys three digits at a time. Values 1, 4, 7 (the 2, 5 and 8) are the
// middle digit of each group of three.
constexpr unsigned kOneOrFour = 1, kOdd = 2, kOff258 = 4, kTwosShift = 3;

constexpr std::array<unsigned char, 125> kTriple = [] {
    std::array<unsigned char, 125> table{};
    for (int k = 0; k < 125; ++k) {
        const int d[3] = {k % 5, k / 5 % 5, k / 25};
        unsigned bits = 0, twos = 0;
        for (int i = 0; i < 3; ++i) {
            if (d[i] == 1 || d[i] == 4) bits |= kOneOrFour;
            if (d[i] & 1) bits |= kOdd;
            if (d[i] > 0 && i != 1) bits |= kOff258;
            twos += d[i] == 2;
        }
        table[k] = static_cast<unsigned char>(bits | twos << kTwosShift);
    }
    return table;
}();

struct Shape {
    bool pungs_and_pair;  // every count 2 or 3, at most one 2 (the greedy all-pungs walk)
    bool pairs;           // every count even (seven pairs, four alike as two)
    bool all_258;         // numbered 2, 5 and 8 only
};

Shape shape(const Hand& h) {
    unsigned bits = 0, twos = 0;
    for (int r = 0; r < kRows; ++r) {
        const std::uint32_t key = h.key[r];
        const std::uint32_t triples[3] = {key % 125, key / 125 % 125, key / 15625};
        for (std::uint32_t t : triples) {
            bits |= kTriple[t] & 7u;
            twos += kTriple[t] >> kTwosShift;
        }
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
    void add(HU_TYPE kind) { kinds_[count_++] = kind; }
    bool found() const { return count_ > 0; }
    int publish(HU_TYPE* out) {
        kinds_[count_] = HU_TYPE_NULL;
        for (int i = 0; i <= count_; ++i) out[i] = kinds_[i];
        return 1;
    }

private:
    HU_TYPE kinds_[6];
    int count_ = 0;
};

// The standard-hand search as the record form of IsNormalHu runs it.
HU_TYPE ask_standard(const Hand& h, Tilpet& jiang) {
    jiang.color = TILE_COLOR_EMPTY;
    return standard(h, jiang);
}

// ---- Ready searches ----------------------------------------------------

// The candidates formed from a tile of value v: values v-1, v, v+1 within
// 0-8, as bits.
inline unsigned around(unsigned v) { return (7u << v >> 1) & rows::kWaits; }

// Waits per row, 16 bits a row.
using Waits = std::uint64_t;
inline unsigned row_waits(Waits w, int row) { return static_cast<unsigned>(w >> (16 * row)) & rows::kWaits; }

// The tiles that complete `h` plus one tile: a row r can take the tile only
// when every other row is whole and, the tile added, exactly one row holds
// the pair. `whole_rows` and `pair_rows` are bit sets of rows.
Waits waits_of(const unsigned (&entry)[kRows], const unsigned (&total)[kRows]) {
    unsigned whole_rows = 0, pair_rows = 0;
    for (int r = 0; r < kRows; ++r) {
        whole_rows |= rows::whole(entry[r]) ? 1u << r : 0u;
        pair_rows |= total[r] % 3 == 2 ? 1u << r : 0u;
    }
    Waits w = 0;
    for (int r = 0; r < kRows; ++r) {
        const unsigned others = 0xFu & ~(1u << r);
        if ((whole_rows & others) != others) continue;
        const int pairs = __builtin_popcount(pair_rows & others) + ((total[r] + 1) % 3 == 2);
        if (pairs == 1) w |= Waits{rows::waits(entry[r])} << (16 * r);
    }
    return w;
}

// Successes of the candidates formed from `base` (in shift order), listed
// while the record has room.
class Recorder {
public:
    explicit Recorder(_TingCardData* ting) : ting_(ting) {}

    void candidates(Tilpet base, unsigned found, const Tilpet* discard) {
        for (; found != 0 && listed_ < kListCapacity; found &= found - 1) {
            const Tilpet wait = make_tile(base.color, __builtin_ctz(found));
            ting_->InCard[listed_] = wait;
            if (discard) ting_->OutCard[listed_] = *discard;
            ++listed_;
        }
    }
    bool full() const { return listed_ == kListCapacity; }
    int listed() const { return listed_; }

private:
    _TingCardData* ting_;
    int listed_ = 0;
};

inline unsigned found_from(Waits w, Tilpet base) { return row_waits(w, base.color) & around(base.value); }

void clear(_TingCardData* ting) { std::memset(static_cast<void*>(ting), 0, sizeof *ting); }

void finish(_TingCardData* ting, int listed, int in_only, int found) {
    ting->InCardNums = static_cast<unsigned char>(listed);
    ting->OutCardNums = static_cast<unsigned char>(in_only ? 0 : listed);
    ting->TingFlag = found > 0 ? 1 : 0;
}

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

    clear(ting);
    const Waits w = waits_of(h.entry, h.total);
    Recorder rec(ting);
    int found = 0;
    if (w != 0) {
        for (int i = 0; i < n; ++i) {
            const Tilpet base = user->HandCard[i];
            const unsigned hits = found_from(w, base);
            found += __builtin_popcount(hits);
            rec.candidates(base, hits, nullptr);
        }
    }
    finish(ting, rec.listed(), 1, found);
    return found;
}

// The discard search. For discard position i the hand judged is the 14
// tiles less the discard plus the candidate, so its successes are the waits
// of those 13 tiles (computed once per distinct discard) met by the
// candidates of every base: the stored tiles, except at j == i, where the
// plain loop reads the latest candidate stored there: the discard itself
// for i == 0, else the last candidate formed from the tile before it, one
// value up unless that passes 8.
int discard_search(const _UserTilpetData* user, _TingCardData* ting, Tilpet newcard) noexcept {
    const int n = record_count(user);
    if (n < 0) return 0;
    Hand h;
    if (!count_with(user, newcard, h)) return kNotHandled;

    clear(ting);
    const Tilpet* hand = user->HandCard;

    // Candidates around each value of each row, counted over the stored
    // tiles, so that a discard's successes from the unchanged bases are a
    // sum over its waits.
    unsigned char near[kRows][16] = {};
    for (int j = 0; j < n; ++j) {
        const Tilpet t = hand[j];
        for (unsigned bits = around(t.value); bits != 0; bits &= bits - 1)
            ++near[t.color][__builtin_ctz(bits)];
    }

    Recorder rec(ting);
    int found = 0;
    Waits w = 0;
    for (int i = 0; i < n; ++i) {
        const Tilpet d = hand[i];
        if (i == 0 || d != hand[i - 1]) {
            unsigned entry[kRows], total[kRows];
            for (int r = 0; r < kRows; ++r) {
                entry[r] = h.entry[r];
                total[r] = h.total[r];
            }
            entry[d.color] = row_entry(d.color, h.key[d.color] - kPow5[d.value]);
            --total[d.color];
            w = waits_of(entry, total);
        }
        if (w == 0) continue;

        Tilpet latest = d;
        if (i > 0) {
            latest = hand[i - 1];
            if (latest.value < 8) latest.value = static_cast<unsigned char>(latest.value + 1);
        }
        int hits = __builtin_popcount(found_from(w, latest)) - __builtin_popcount(found_from(w, d));
        for (int r = 0; r < kRows; ++r)
            for (unsigned bits = row_waits(w, r); bits != 0; bits &= bits - 1)
                hits += near[r][__builtin_ctz(bits)];
        found += hits;

        if (rec.full() || hits == 0) continue;
        for (int j = 0; j < n && !rec.full(); ++j) {
            const Tilpet base = j == i ? latest : hand[j];
            rec.candidates(base, found_from(w, base), &d);
        }
    }
    finish(ting, rec.listed(), 0, found);
    return found;
}

}  // namespace tilpet::fast
