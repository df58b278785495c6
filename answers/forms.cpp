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

MeldedRow melded_row(const Hand& hand, int row) noexcept {
    MeldedRow m{row, 0, kMaxSets - hand.melds()};
    for (int v = 8; v >= 0; --v) {
        const int f = row * 9 + v;
        m.shown = m.shown * 5 + static_cast<std::uint32_t>(hand.copies(f) - hand.count(f));
    }
    return m;
}

bool own_vector(const MeldedRow& m, std::uint32_t key, int total, RowBest& out) noexcept {
    if (total > 3 * m.sets + 2) {
        int count[9], cap[9];
        std::uint32_t rest = key, shown = m.shown;
        for (int v = 0; v < 9; ++v, rest /= 5, shown /= 5) {
            count[v] = static_cast<int>(rest % 5);
            cap[v] = kMaxCopies - static_cast<int>(shown % 5);
        }
        if (!walks::limit_can_bind(count, cap, m.sets)) return false;
        out = walks::capped_best(count, cap, m.sets);
        return true;
    }
    const std::int8_t* listed = melded::find(melded::tag(key, m.shown, m.sets));
    if (!listed) return false;
    for (int e = 0; e < 10; ++e) out.best[e] = listed[e];
    return true;
}

// An honour meld is a pung or a kong: its face can hold no set or pair of
// the rest, so its concealed tile (at most one) keeps nothing, and a shape
// the table would put there has a free honour face to go to instead (the
// melds leave more faces than the sets and pair still needed). The table
// on the key without those faces' tiles is exact.
std::uint32_t honour_key(const Hand& hand, std::uint32_t key) noexcept {
    if (!(hand.shown_rows() & 8u)) return key;
    std::uint32_t pow = 1, bare = key;
    for (int v = 0; v < 7; ++v, pow *= 5)
        if (hand.copies(kHonourFace + v) != hand.count(kHonourFace + v)) bare -= (key / pow % 5) * pow;
    return bare;
}

RowBest melded_best(const MeldedRow& m, std::uint32_t key, int total) noexcept {
    RowBest out;
    return own_vector(m, key, total, out) ? out : table_best(m.row, key);
}

RowBest row_best(const Hand& hand, int row, std::uint32_t key, int total) noexcept {
    if (!(hand.shown_rows() >> row & 1u)) return table_best(row, key);
    if (row == 3) return table_best(row, honour_key(hand, key));
    return melded_best(melded_row(hand, row), key, total);
}

namespace {

// The merge up to `sets` sets, the loops fixed per instance so that they
// unroll; the entries above stay kNone.
template <int sets>
RowBest merged_to(const RowBest& a, const RowBest& b) {
    RowBest out;
    for (int k = 0; k <= kMaxSets; ++k) {
        int none = kNone, one = kNone;
        if (k <= sets)
            for (int j = 0; j <= k; ++j) {
                none = std::max(none, a.best[2 * j] + b.best[2 * (k - j)]);
                one = std::max({one, a.best[2 * j] + b.best[2 * (k - j) + 1], a.best[2 * j + 1] + b.best[2 * (k - j)]});
            }
        out.best[2 * k] = std::max(none, kNone);
        out.best[2 * k + 1] = std::max(one, kNone);
    }
    return out;
}

}  // namespace

RowBest merged(const RowBest& a, const RowBest& b, int sets) noexcept {
    switch (sets) {
        case 0: return merged_to<0>(a, b);
        case 1: return merged_to<1>(a, b);
        case 2: return merged_to<2>(a, b);
        case 3: return merged_to<3>(a, b);
        default: return merged_to<kMaxSets>(a, b);
    }
}

// Where no numbered row's vector differs from the tables', the merged
// tables answer for the sets still needed, as for a hand without melds:
// that answer is read beside the filter, whose bits rarely send it on to
// the rows' own vectors.
int melded_standard_overlap(const Hand& hand) noexcept {
    const int sets = kMaxSets - hand.melds();
    MeldedRow melded[3];
    unsigned maybe = 0;  // bit r: row r's vector may differ
    for (int r = 0; r < 3; ++r) {
        if (!is_melded_row(hand, r)) continue;
        melded[r] = melded_row(hand, r);
        maybe |= unsigned{maybe_own(melded[r], hand.row_key(r), hand.row_total(r))} << r;
    }
    const std::uint32_t honours = honour_key(hand, hand.row_key(3));
    const int table = shapes::sets_overlap(sets, shapes::best_id(shapes::numbered(hand.row_key(0))),
                                           shapes::best_id(shapes::numbered(hand.row_key(1))),
                                           shapes::best_id(shapes::numbered(hand.row_key(2))),
                                           shapes::best_id(shapes::honours(honours)));
    if (maybe == 0) return table;
    RowBest rows[4];
    unsigned own = 0;  // bit r: row r's vector differs
    for (int r = 0; r < 3; ++r)
        if ((maybe >> r & 1u) && own_vector(melded[r], hand.row_key(r), hand.row_total(r), rows[r])) own |= 1u << r;
    if (own == 0) return table;
    for (int r = 0; r < 3; ++r)
        if (!(own >> r & 1u)) rows[r] = table_best(r, hand.row_key(r));
    rows[3] = table_best(3, honours);
    return combine_rows(rows, sets);
}

int combine_rows(const RowBest (&rows)[4], int sets) noexcept {
    return combine_with(merged(rows[0], rows[1], sets), merged(rows[2], rows[3], sets), sets);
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
