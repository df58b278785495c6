// Overlaps of each complete shape with a hand.
#include "forms.h"

#include "shape_tables.h"

#include <algorithm>

namespace tilpet::forms {

namespace {

constexpr int kMaxSets = 4;
constexpr int kMaxCopies = 4;

inline int popcount(std::uint64_t v) { return __builtin_popcountll(v); }

struct RowBest {
    int best[10];
};

// best[2k + p] for a row whose values may hold at most cap[v] tiles (4 less
// the melds' copies): a walk over the values carrying the chows begun one
// and two values back, every state keeping its largest overlap.
RowBest capped_best(const int* count, const int* cap, int width, bool chows) {
    constexpr int kStates = 5 * 2 * 5 * 5;  // sets, pair, chows begun at v-1, at v-2
    auto index = [](int k, int p, int a, int b) { return ((k * 2 + p) * 5 + a) * 5 + b; };
    int dp[kStates];
    int next[kStates];
    std::fill(dp, dp + kStates, kNone);
    dp[index(0, 0, 0, 0)] = 0;
    for (int v = 0; v < width; ++v) {
        std::fill(next, next + kStates, kNone);
        const int max_chows = chows && v + 2 < width ? kMaxSets : 0;
        for (int k = 0; k <= kMaxSets; ++k)
            for (int p = 0; p < 2; ++p)
                for (int a = 0; a <= kMaxSets; ++a)
                    for (int b = 0; a + b <= kMaxSets; ++b) {
                        const int here = dp[index(k, p, a, b)];
                        if (here == kNone) continue;
                        for (int c = 0; c <= max_chows && k + c <= kMaxSets; ++c)
                            for (int g = 0; g < 2 && k + c + g <= kMaxSets; ++g)
                                for (int q = 0; q + p < 2; ++q) {
                                    const int used = a + b + c + 3 * g + 2 * q;
                                    if (used > cap[v]) continue;
                                    int& to = next[index(k + c + g, p + q, c, a)];
                                    to = std::max(to, here + std::min(used, count[v]));
                                }
                    }
        std::copy(next, next + kStates, dp);
    }
    RowBest out;
    for (int k = 0; k <= kMaxSets; ++k)
        for (int p = 0; p < 2; ++p) out.best[2 * k + p] = dp[index(k, p, 0, 0)];
    return out;
}

// A row's answer: from the tables when no meld shows a tile of the row,
// from the walk with the melds' copies taken out otherwise.
RowBest row_best(const Hand& hand, int row, std::uint32_t key) {
    RowBest out;
    if (!(hand.shown_rows() >> row & 1u)) {
        const shapes::ShapeClass& c = shapes::row(row, key);
        for (int i = 0; i < 10; ++i) out.best[i] = c.best[i];
        return out;
    }
    const int width = row == 3 ? 7 : 9;
    int count[9];
    int cap[9];
    for (int v = 0; v < width; ++v, key /= 5) {
        const int f = row * 9 + v;
        count[v] = static_cast<int>(key % 5);
        cap[v] = kMaxCopies - (hand.copies(f) - hand.count(f));
    }
    return capped_best(count, cap, width, row != 3);
}

void merge(const RowBest& a, const RowBest& b, RowBest& out) {
    for (int k = 0; k <= kMaxSets; ++k) {
        int none = kNone, one = kNone;
        for (int j = 0; j <= k; ++j) {
            none = std::max(none, a.best[2 * j] + b.best[2 * (k - j)]);
            one = std::max({one, a.best[2 * j] + b.best[2 * (k - j) + 1], a.best[2 * j + 1] + b.best[2 * (k - j)]});
        }
        out.best[2 * k] = std::max(none, kNone);
        out.best[2 * k + 1] = std::max(one, kNone);
    }
}

}  // namespace

int standard_overlap(const Hand& hand, const std::uint32_t (&keys)[4]) noexcept {
    if (hand.shown_rows() == 0)
        return shapes::four_sets_overlap(shapes::numbered(keys[0]).best_id, shapes::numbered(keys[1]).best_id,
                                         shapes::numbered(keys[2]).best_id, shapes::honours(keys[3]).best_id);
    RowBest rows[4];
    for (int r = 0; r < 4; ++r) rows[r] = row_best(hand, r, keys[r]);
    RowBest left, right;
    merge(rows[0], rows[1], left);
    merge(rows[2], rows[3], right);
    const int sets = kMaxSets - hand.melds();
    int best = kNone;
    for (int j = 0; j <= sets; ++j)
        best = std::max({best, left.best[2 * j] + right.best[2 * (sets - j) + 1],
                         left.best[2 * j + 1] + right.best[2 * (sets - j)]});
    return std::max(best, kNone);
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

// Seven pairs may take a face twice (four alike are two pairs, as the rule
// object's check reads them). A face's first pair keeps min(count, 2) of its
// tiles, its second max(0, min(count, 4) - 2); second pairs never keep more
// than first ones, so the seven best pairs are the seven best gains.
int seven_pairs_overlap(const Levels& l, bool need_147_pair) noexcept {
    const std::uint64_t one = l.at[0] & ~l.at[1], three = l.at[2] & ~l.at[3];
    const int twos = popcount(l.at[1]) + popcount(l.at[3]);  // pairs keeping two tiles
    const int ones = popcount(one) + popcount(three);          // pairs keeping one
    const int take2 = std::min(7, twos);
    const int take1 = std::min(7 - take2, ones);
    const int take0 = 7 - take2 - take1;
    const int overlap = 2 * take2 + take1;
    if (!need_147_pair) return overlap;
    // The first pairs of faces of value 1, 4 or 7, by what they keep.
    const bool f_two = (l.at[1] & kValue147) != 0, f_one = (one & kValue147) != 0;
    const bool f_zero = (~l.at[0] & kValue147) != 0;
    if ((take2 > 0 && f_two) || (take1 > 0 && f_one) || (take0 > 0 && f_zero)) return overlap;
    // No best choice holds such a pair: the weakest pair taken gives way to
    // the best of them.
    const int weakest = take0 > 0 ? 0 : take1 > 0 ? 1 : 2;
    const int strongest = f_two ? 2 : f_one ? 1 : 0;
    return overlap - weakest + strongest;
}

int thirteen_orphans_overlap(const Levels& l) noexcept {
    return popcount(l.at[0] & kOrphans) + ((l.at[1] & kOrphans) != 0);
}

// Fourteen distinct tiles: the honours and, for some assignment of the
// three knitted lines to the three suits, that line's tiles in each suit
// (fourteen tiles need at least seven suit tiles of distinct ranks, so all
// three lines are in use).
int knitted_overlap(const Levels& l) noexcept {
    int best = 0;
    for (std::uint64_t line : kKnitted) best = std::max(best, popcount(l.at[0] & line));
    return std::min(14, best + popcount(l.at[0] & kHonours));
}

int all_258_overlap(const Levels& l, int target) noexcept {
    int n = 0;
    for (std::uint64_t a : l.at) n += popcount(a & kTwoFiveEight);
    return std::min(n, target);
}

Overlaps overlaps(const Hand& h, const Rules& rules) noexcept {
    Overlaps o;
    const std::uint32_t keys[4] = {h.row_key(0), h.row_key(1), h.row_key(2), h.row_key(3)};
    o.form[static_cast<int>(Form::standard)] = standard_overlap(h, keys);
    const Levels l = levels(h);
    const bool bare = h.melds() == 0;
    o.form[static_cast<int>(Form::seven_pairs)] = bare ? seven_pairs_overlap(l, rules.set == RuleSet::dorvan) : kNone;
    o.form[static_cast<int>(Form::thirteen_orphans)] = bare && rules.thirteen_orphans ? thirteen_orphans_overlap(l) : kNone;
    o.form[static_cast<int>(Form::knitted)] = bare && rules.knitted ? knitted_overlap(l) : kNone;
    o.form[static_cast<int>(Form::all_258)] =
        admitted(h, rules, Form::all_258) ? all_258_overlap(l, 14 - 3 * h.melds()) : kNone;
    return o;
}

}  // namespace tilpet::forms
