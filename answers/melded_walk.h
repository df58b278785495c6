// The walk of a numbered row beside melds: its best vector when the melds'
// copies cap what a value may hold. The answers read it from the melded-row
// tables, which tools/answertables/meldtables builds with this same walk
// over every row a hand can hold; the answers walk only a row beyond them.
// Not installed.
#ifndef TILPET_ANSWERS_MELDED_WALK_H
#define TILPET_ANSWERS_MELDED_WALK_H

#include "forms.h"

#include <algorithm>

namespace tilpet::forms::walks {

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
constexpr int kStates = (kWalkSets + 1) * 2 * (kWalkSets + 1) * (kWalkSets + 1);  // sets, pair, chows begun at v-1, at v-2
constexpr int state(int k, int p, int a, int b) { return ((k * 2 + p) * (kWalkSets + 1) + a) * (kWalkSets + 1) + b; }

// Walks the values on from the states in `dp`, leaving the states after
// value 8 there.
template <int sets>
void walk_values(const int* count, const int* cap, int* dp) {
    int* const out = dp;
    int other[kStates];
    int* next = other;
    for (int v = 0; v < 9; ++v) {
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

inline void start_walk(int* dp) {
    std::fill(dp, dp + kStates, kNone);
    dp[state(0, 0, 0, 0)] = 0;
}

inline void walk(const int* count, const int* cap, int sets, int* dp) {
    switch (sets) {
        case 0: return walk_values<0>(count, cap, dp);
        case 1: return walk_values<1>(count, cap, dp);
        case 2: return walk_values<2>(count, cap, dp);
        default: return walk_values<kWalkSets>(count, cap, dp);
    }
}

// The entries of the states after the last value.
inline RowBest walk_best(const int* dp, int sets) {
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

inline RowBest capped_best(const int* count, const int* cap, int sets) {
    int dp[kStates];
    start_walk(dp);
    walk(count, cap, sets, dp);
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
inline bool limit_can_bind(const int* count, const int* cap, int sets) {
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

}  // namespace tilpet::forms::walks

#endif  // TILPET_ANSWERS_MELDED_WALK_H
