// Overlaps of each complete shape with a hand.
#include "forms.h"

#include "melded_rows.h"
#include "melded_walk.h"
#include "shape_tables.h"

#include <algorithm>

namespace tilpet::forms {

namespace {

constexpr int kMaxSets = 4;
constexpr int kMaxCopies = 4;

}  // namespace

RowBest table_best(int row, std::uint32_t key) noexcept {
    RowBest out;
    const std::uint8_t* best = shapes::best(row, shapes::row(row, key));
    for (int i = 0; i < 10; ++i) out.best[i] = best[i];
    return out;
}

namespace {

constexpr std::uint32_t kPow5[9] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};

// A numbered row's counts, what the melds leave of each value and the
// copies they show (in base 5), the row's total and the sets still needed.
struct RowLimits {
    int count[9];
    int cap[9];
    std::uint32_t shown;
    int total;
    int sets;
};
RowLimits limits(const Hand& hand, int row, std::uint32_t key) {
    RowLimits l;
    l.sets = kMaxSets - hand.melds();
    l.shown = 0;
    l.total = 0;
    std::uint32_t rest = key;
    for (int v = 0; v < 9; ++v, rest /= 5) {
        const int f = row * 9 + v;
        const int shown = hand.copies(f) - hand.count(f);
        l.count[v] = static_cast<int>(rest % 5);
        l.cap[v] = kMaxCopies - shown;
        l.shown += static_cast<std::uint32_t>(shown) * kPow5[v];
        l.total += l.count[v];
    }
    return l;
}

}  // namespace

RowBest row_best(const Hand& hand, int row, std::uint32_t key) noexcept {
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
    // A numbered row beside melds: listed where its walk differs from the
    // tables. A row beyond the list (more tiles than a hand with these
    // melds holds) is walked.
    const RowLimits l = limits(hand, row, key);
    if (l.total > 3 * l.sets + 2) {
        if (!walks::limit_can_bind(l.count, l.cap, l.sets)) return table_best(row, key);
        return walks::capped_best(l.count, l.cap, l.sets);
    }
    const std::int8_t* listed = melded::find(melded::tag(key, l.shown, l.sets));
    if (!listed) return table_best(row, key);
    RowBest out;
    for (int e = 0; e < 10; ++e) out.best[e] = listed[e];
    return out;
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

int melded_standard_overlap(const Hand& hand, const std::uint32_t (&keys)[4]) noexcept {
    RowBest rows[4];
    for (int r = 0; r < 4; ++r) rows[r] = row_best(hand, r, keys[r]);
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
