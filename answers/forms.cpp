// Overlaps of each complete shape with a hand.
#include "forms.h"

#include "shape_tables.h"

#include <algorithm>

namespace tilpet::forms {

namespace {

constexpr int kMaxSets = 4;
constexpr int kMaxCopies = 4;

int row_width(int row) { return row == 3 ? 7 : 9; }
int first_face(int row) { return row * 9; }

// best[2k + p] for a row whose faces may hold at most cap[v] tiles (4 less
// the melds' copies): a walk over the values carrying the chows begun at the
// two values before, every state keeping its largest overlap.
RowBest capped_best(const int* count, const int* cap, int width, bool chows) {
    // state: sets k (0-4), pair p (0-1), chows begun one value back (a) and
    // two values back (b), each 0-4
    constexpr int kStates = 5 * 2 * 5 * 5;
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

}  // namespace

std::uint64_t held(const Hand& hand) noexcept {
    std::uint64_t bits = 0;
    for (int f = 0; f < kFaces; ++f)
        if (hand.count(f) > 0) bits |= std::uint64_t{1} << f;
    return bits;
}

RowBest row_best(const Hand& hand, int row, std::uint32_t key) noexcept {
    const int width = row_width(row);
    int count[9];
    int cap[9];
    bool capped = false;
    for (int v = 0; v < width; ++v) {
        const int f = first_face(row) + v;
        count[v] = hand.count(f);
        cap[v] = kMaxCopies - (hand.copies(f) - hand.count(f));
        capped = capped || cap[v] < kMaxCopies;
    }
    if (capped) {
        // the key may differ from the hand's own row (a tile added or taken)
        for (int v = 0; v < width; ++v, key /= 5) count[v] = static_cast<int>(key % 5);
        return capped_best(count, cap, width, row != 3);
    }
    const shapes::ShapeClass& c = shapes::row(row, key);
    RowBest out;
    for (int i = 0; i < 10; ++i) out.best[i] = c.best[i];
    return out;
}

int standard_overlap(const RowBest (&rows)[4], int sets) noexcept {
    // rows 0+1 and 2+3 merged in full, then the one entry asked for
    int left[10];
    int right[10];
    auto merge = [](const RowBest& a, const RowBest& b, int (&out)[10]) {
        for (int k = 0; k <= kMaxSets; ++k) {
            int none = kNone, one = kNone;
            for (int j = 0; j <= k; ++j) {
                const int x0 = a.best[2 * j], x1 = a.best[2 * j + 1];
                const int y0 = b.best[2 * (k - j)], y1 = b.best[2 * (k - j) + 1];
                none = std::max(none, x0 + y0);
                one = std::max({one, x0 + y1, x1 + y0});
            }
            out[2 * k] = std::max(none, kNone);
            out[2 * k + 1] = std::max(one, kNone);
        }
    };
    merge(rows[0], rows[1], left);
    merge(rows[2], rows[3], right);
    int best = kNone;
    for (int j = 0; j <= sets; ++j)
        best = std::max({best, left[2 * j] + right[2 * (sets - j) + 1], left[2 * j + 1] + right[2 * (sets - j)]});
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
int seven_pairs_overlap(const Hand& hand, bool need_258_pair) noexcept {
    int twos = 0, ones = 0;          // pairs keeping two tiles, one tile
    int f_twos = 0, f_ones = 0, f_zeros = 0;  // first pairs of faces of value 1, 4, 7
    for (int f = 0; f < kFaces; ++f) {
        const int c = hand.count(f);
        twos += (c >= 2) + (c == 4);
        ones += (c == 1) + (c == 3);
        if (kValue147 >> f & 1u) {
            f_twos += c >= 2;
            f_ones += c == 1;
            f_zeros += c == 0;
        }
    }
    const int take2 = std::min(7, twos);
    const int take1 = std::min(7 - take2, ones);
    const int take0 = 7 - take2 - take1;
    const int overlap = 2 * take2 + take1;
    if (!need_258_pair) return overlap;
    if ((take2 > 0 && f_twos > 0) || (take1 > 0 && f_ones > 0) || (take0 > 0 && f_zeros > 0)) return overlap;
    // No best choice holds a value-1/4/7 pair: the weakest pair taken gives
    // way to the best such pair.
    const int weakest = take0 > 0 ? 0 : take1 > 0 ? 1 : 2;
    const int strongest = f_twos > 0 ? 2 : f_ones > 0 ? 1 : 0;
    return overlap - weakest + strongest;
}

int thirteen_orphans_overlap(const Hand& hand) noexcept {
    int distinct = 0;
    bool doubled = false;
    for (int f = 0; f < kFaces; ++f) {
        if (!(kOrphans >> f & 1u)) continue;
        distinct += hand.count(f) > 0;
        doubled = doubled || hand.count(f) >= 2;
    }
    return distinct + doubled;
}

// Fourteen distinct tiles: the honours and, for some assignment of the
// three knitted lines to the three suits, that line's tiles in each suit
// (fourteen tiles need at least seven suit tiles of distinct ranks, so all
// three lines are in use).
int knitted_overlap(const Hand& hand) noexcept {
    const std::uint64_t h = held(hand);
    const int honours = __builtin_popcountll(h & kHonours);
    int best = 0;
    for (std::uint64_t line : kKnitted) best = std::max(best, __builtin_popcountll(h & line));
    return std::min(14, best + honours);
}

int all_258_overlap(const Hand& hand) noexcept {
    int n = 0;
    for (int f = 0; f < kHonourFace; ++f)
        if (kTwoFiveEight >> f & 1u) n += hand.count(f);
    return std::min(n, 14 - 3 * hand.melds());
}

}  // namespace tilpet::forms
