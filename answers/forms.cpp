// Overlaps of each complete shape with a hand.
#include "forms.h"

#include "shape_tables.h"

#include <algorithm>

namespace tilpet::forms {

namespace {

constexpr int kMaxSets = 4;
constexpr int kMaxCopies = 4;

// best[2k + p], k = 0..`sets`, for a numbered row whose values may hold at
// most cap[v] tiles (4 less the melds' copies): a walk over the values
// carrying the chows begun one and two values back, every state keeping its
// largest overlap. Only shapes whose parts each keep a tile matter (see
// limit_can_bind), so a value with no tile held within two values takes no
// part, and each entry is the best of at most k sets and p pairs. Entries
// beyond `sets` stay kNone: a hand with melds never asks for them.
// Only hands with melds walk, so at most three sets are still needed: the
// states fit in 4 * 2 * 4 * 4 and two buffers take turns. The number of
// sets is fixed per instance so that the state loops unroll.
constexpr int kWalkSets = kMaxSets - 1;
constexpr int kStates = RowPrefix::kStates;  // sets, pair, chows begun at v-1, at v-2
static_assert(kStates == (kWalkSets + 1) * 2 * (kWalkSets + 1) * (kWalkSets + 1), "one state per walk state");
constexpr int state(int k, int p, int a, int b) { return ((k * 2 + p) * (kWalkSets + 1) + a) * (kWalkSets + 1) + b; }

// Walks values `from`..8 on from the states in `dp` (those before `from`),
// leaving the states after value 8 there; `before`, when given, keeps the
// states met before each value.
template <int sets>
void walk_values(const int* count, const int* cap, int from, int* dp, int (*before)[kStates]) {
    int* const out = dp;
    int other[kStates];
    int* next = other;
    for (int v = from; v < 9; ++v) {
        if (before) std::copy(dp, dp + kStates, before[v]);
        int near = 0;
        for (int u = std::max(0, v - 2); u <= std::min(8, v + 2); ++u) near += count[u];
        if (near == 0) {
            // No part here: only the states without chows in flight go on.
            for (int k = 0; k <= sets; ++k)
                for (int p = 0; p < 2; ++p)
                    for (int a = 0; a <= k; ++a)
                        for (int b = 0; a + b <= k; ++b)
                            if (a + b > 0) dp[state(k, p, a, b)] = kNone;
            continue;
        }
        std::fill(next, next + kStates, kNone);
        const int max_chows = v + 2 < 9 ? sets : 0;
        const int own = count[v], room = cap[v];
        for (int k = 0; k <= sets; ++k)
            for (int p = 0; p < 2; ++p)
                for (int a = 0; a <= k; ++a)
                    for (int b = 0; a + b <= k; ++b) {
                        const int here = dp[state(k, p, a, b)];
                        if (here == kNone || a + b > room) continue;
                        for (int c = 0; c <= max_chows && k + c <= sets; ++c) {
                            const int chows = a + b + c;
                            if (chows > room) break;
                            for (int g = 0; g < 2 && k + c + g <= sets; ++g)
                                for (int q = 0; q + p < 2; ++q) {
                                    const int used = chows + 3 * g + 2 * q;
                                    if (used > room) continue;
                                    int& to = next[state(k + c + g, p + q, c, a)];
                                    to = std::max(to, here + std::min(used, own));
                                }
                        }
                    }
        std::swap(dp, next);
    }
    if (dp != out) std::copy(dp, dp + kStates, out);
}

void start_walk(int* dp) {
    std::fill(dp, dp + kStates, kNone);
    dp[state(0, 0, 0, 0)] = 0;
}

void walk(const int* count, const int* cap, int sets, int from, int* dp, int (*before)[kStates]) {
    switch (sets) {
        case 0: return walk_values<0>(count, cap, from, dp, before);
        case 1: return walk_values<1>(count, cap, from, dp, before);
        case 2: return walk_values<2>(count, cap, from, dp, before);
        default: return walk_values<kWalkSets>(count, cap, from, dp, before);
    }
}

// The entries of the states after the last value.
RowBest walk_best(const int* dp, int sets) {
    RowBest out;
    for (int k = 0; k <= kMaxSets; ++k) {
        const bool in = k <= sets;
        int none = in ? dp[state(k, 0, 0, 0)] : kNone;
        int one = in ? dp[state(k, 1, 0, 0)] : kNone;
        if (in && k > 0) {  // at most k sets, at most p pairs
            none = std::max(none, out.best[2 * k - 2]);
            one = std::max(one, out.best[2 * k - 1]);
        }
        out.best[2 * k] = none;
        out.best[2 * k + 1] = in ? std::max(one, none) : kNone;
    }
    return out;
}

RowBest capped_best(const int* count, const int* cap, int sets) {
    int dp[kStates];
    start_walk(dp);
    walk(count, cap, sets, 0, dp, nullptr);
    return walk_best(dp, sets);
}

// Whether the melds' copies can make the tables' vector of a numbered row
// wrong. The combined answer only needs, per entry, the best shape of at
// most k sets and p pairs whose every part keeps a tile (taking the part
// out loses one): a part keeping none can move to a face the hand does not
// touch (there are always enough), and the tables' exact-k entries lie
// between the row's own and that. In such a shape a value v holds more
// than its own tiles only through chows that keep a tile elsewhere within
// two values of v (at most those tiles, and no more than sets), plus a
// pung or pair at v that keeps one of v's tiles (then fewer chows than v's
// tiles). Where that never passes what the melds leave, the tables are
// exact.
bool limit_can_bind(const int* count, const int* cap, int sets) {
    for (int v = 0; v < 9; ++v) {
        if (cap[v] >= kMaxCopies) continue;
        int near = 0;
        for (int u = std::max(0, v - 2); u <= std::min(8, v + 2); ++u) near += u == v ? 0 : count[u];
        const int chows = std::min(sets, near);
        const int with_own = count[v] > 0 ? 3 + std::min({count[v] - 1, sets - 1, near}) : 0;
        if (std::max(chows, with_own) > cap[v]) return true;
    }
    return false;
}

}  // namespace

RowBest table_best(int row, std::uint32_t key) noexcept {
    RowBest out;
    const std::uint8_t* best = shapes::best(row, shapes::row(row, key));
    for (int i = 0; i < 10; ++i) out.best[i] = best[i];
    return out;
}

namespace {

constexpr std::uint32_t kPow5[9] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};

// A numbered row's counts, what the melds leave of each value, and the sets
// still needed.
struct RowLimits {
    int count[9];
    int cap[9];
    int sets;
};
RowLimits limits(const Hand& hand, int row, std::uint32_t key) {
    RowLimits l;
    l.sets = kMaxSets - hand.melds();
    std::uint32_t rest = key;
    for (int v = 0; v < 9; ++v, rest /= 5) {
        const int f = row * 9 + v;
        l.count[v] = static_cast<int>(rest % 5);
        l.cap[v] = kMaxCopies - (hand.copies(f) - hand.count(f));
    }
    return l;
}

// Walked rows of every question asked on this thread, by the row's counts,
// what its melds hold and the sets still needed: consecutive questions of
// one player (each discard, each draw, the next turn) walk the same rows.
// Direct-mapped and fixed in size: a miss walks and takes the slot.
struct WalkMemo {
    static constexpr int kSlots = 2048;
    std::uint64_t tag[kSlots];
    std::int8_t best[kSlots][10];
};
thread_local WalkMemo t_walks;

// The tag of a walk: counts and meld copies in base 5 (21 bits each) and
// the sets needed plus one, so that no tag is 0 (an empty slot).
std::uint64_t walk_tag(const RowLimits& l) {
    std::uint64_t count = 0, shown = 0;
    for (int v = 8; v >= 0; --v) {
        count = count * 5 + static_cast<std::uint64_t>(l.count[v]);
        shown = shown * 5 + static_cast<std::uint64_t>(kMaxCopies - l.cap[v]);
    }
    return count | shown << 21 | static_cast<std::uint64_t>(l.sets + 1) << 42;
}
std::size_t walk_slot(std::uint64_t tag) {
    return static_cast<std::size_t>((tag * 0x9E3779B97F4A7C15ull) >> 53) % WalkMemo::kSlots;
}
bool walked(std::uint64_t tag, RowBest& out) {
    const std::size_t i = walk_slot(tag);
    if (t_walks.tag[i] != tag) return false;
    for (int e = 0; e < 10; ++e) out.best[e] = t_walks.best[i][e];
    return true;
}
RowBest keep_walk(std::uint64_t tag, const RowBest& best) {
    const std::size_t i = walk_slot(tag);
    t_walks.tag[i] = tag;
    for (int e = 0; e < 10; ++e) t_walks.best[i][e] = static_cast<std::int8_t>(best.best[e]);
    return best;
}

std::uint32_t cache_tag(int row, std::uint32_t key) {
    return static_cast<std::uint32_t>(row) * shapes::kNumberedKeys + key;
}
const RowBest* cached(const RowCache* cache, int row, std::uint32_t key) {
    if (!cache) return nullptr;
    const std::uint32_t tag = cache_tag(row, key);
    for (int i = 0; i < cache->size; ++i)
        if (cache->tag[i] == tag) return &cache->best[i];
    return nullptr;
}
RowBest remember(RowCache* cache, int row, std::uint32_t key, const RowBest& best) {
    if (cache && cache->size < RowCache::kSize) {
        cache->tag[cache->size] = cache_tag(row, key);
        cache->best[cache->size++] = best;
    }
    return best;
}

}  // namespace

RowBest row_best(const Hand& hand, int row, std::uint32_t key, RowCache* cache) noexcept {
    if (!(hand.shown_rows() >> row & 1u)) return table_best(row, key);
    if (row == 3) {
        // An honour meld is a pung or a kong: its face can hold no set or
        // pair of the rest, so its concealed tile (at most one) keeps
        // nothing, and a shape the table would put there has a free honour
        // face to go to instead (the melds leave more faces than the sets
        // and pair still needed). The table on the key without those
        // faces' tiles is exact.
        std::uint32_t pow = 1, bare = key;
        for (int v = 0; v < 7; ++v, pow *= 5)
            if (hand.copies(kHonourFace + v) != hand.count(kHonourFace + v)) bare -= (key / pow % 5) * pow;
        return table_best(row, bare);
    }
    RowLimits l = limits(hand, row, key);
    if (!limit_can_bind(l.count, l.cap, l.sets)) return table_best(row, key);
    if (const RowBest* known = cached(cache, row, key)) return *known;
    const std::uint64_t tag = walk_tag(l);
    RowBest best;
    if (!walked(tag, best)) best = keep_walk(tag, capped_best(l.count, l.cap, l.sets));
    return remember(cache, row, key, best);
}

RowBest drawn_row_best(const Hand& hand, int row, std::uint32_t key, int value, RowPrefix& prefix,
                       RowCache* cache) noexcept {
    const std::uint32_t more = key + kPow5[value];
    if (!walks_row(hand, row)) return row_best(hand, row, more, cache);
    RowLimits l = limits(hand, row, more);
    if (!limit_can_bind(l.count, l.cap, l.sets)) return table_best(row, more);
    if (const RowBest* known = cached(cache, row, more)) return *known;
    const std::uint64_t tag = walk_tag(l);
    RowBest best;
    if (walked(tag, best)) return remember(cache, row, more, best);
    if (prefix.row != row || prefix.key != key) {
        // The row's own tiles walked once: the steps before the drawn value
        // read its count only through the tiles near them.
        --l.count[value];
        int dp[kStates];
        start_walk(dp);
        walk(l.count, l.cap, l.sets, 0, dp, prefix.before);
        ++l.count[value];
        prefix.row = row;
        prefix.key = key;
    }
    // A step before the drawn value differs only where no tile lay near it
    // before the draw.
    int from = value;
    for (int u = std::max(0, value - 2); u < value && from == value; ++u) {
        int near = -1;  // the drawn tile
        for (int w = std::max(0, u - 2); w <= std::min(8, u + 2); ++w) near += l.count[w];
        if (near == 0) from = u;
    }
    int dp[kStates];
    std::copy(prefix.before[from], prefix.before[from] + kStates, dp);
    walk(l.count, l.cap, l.sets, from, dp, nullptr);
    return remember(cache, row, more, keep_walk(tag, walk_best(dp, l.sets)));
}

RowBest merged(const RowBest& a, const RowBest& b) noexcept {
    RowBest out;
    for (int k = 0; k <= kMaxSets; ++k) {
        int none = kNone, one = kNone;
        for (int j = 0; j <= k; ++j) {
            none = std::max(none, a.best[2 * j] + b.best[2 * (k - j)]);
            one = std::max({one, a.best[2 * j] + b.best[2 * (k - j) + 1], a.best[2 * j + 1] + b.best[2 * (k - j)]});
        }
        out.best[2 * k] = std::max(none, kNone);
        out.best[2 * k + 1] = std::max(one, kNone);
    }
    return out;
}

int combine_with(const RowBest& row, const RowBest& others, int sets) noexcept {
    int best = kNone;
    for (int j = 0; j <= sets; ++j)
        best = std::max({best, row.best[2 * j] + others.best[2 * (sets - j) + 1],
                         row.best[2 * j + 1] + others.best[2 * (sets - j)]});
    return std::max(best, kNone);
}

int melded_standard_overlap(const Hand& hand, const std::uint32_t (&keys)[4], RowCache* cache) noexcept {
    RowBest rows[4];
    for (int r = 0; r < 4; ++r) rows[r] = row_best(hand, r, keys[r], cache);
    return combine_rows(rows, kMaxSets - hand.melds());
}

int combine_rows(const RowBest (&rows)[4], int sets) noexcept {
    return combine_with(merged(rows[0], rows[1]), merged(rows[2], rows[3]), sets);
}

bool admitted(const Hand& hand, const Rules& rules, Form f) noexcept {
    switch (f) {
        case Form::standard: return true;
        case Form::seven_pairs: return hand.melds() == 0;
        case Form::thirteen_orphans: return rules.thirteen_orphans && hand.melds() == 0;
        case Form::knitted: return rules.knitted && hand.melds() == 0;
        case Form::all_258:
            if (rules.set != RuleSet::standard) return false;
            for (int i = 0; i < hand.melds(); ++i) {
                const Meld& m = hand.meld(i);
                const int face = face_of(m.tile);
                if (m.kind == SHOW_TYPE_CHI || face < 0 || !(kTwoFiveEight >> face & 1u)) return false;
            }
            return true;
    }
    return false;
}

}  // namespace tilpet::forms
