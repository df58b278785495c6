// Waits, distance, useful draws and discard choices.
#include "forms.h"
#include "row_lanes.h"
#include "shape_tables.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tilpet {

namespace {

using forms::kNone;
using forms::Levels;

constexpr int kMaxCopies = 4;
constexpr int kMaxTiles = kFaces * kMaxCopies;
constexpr std::uint32_t kPow5[9] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};

using forms::popcount;

// 13 - 3m tiles: waiting; 14 - 3m: complete or discarding; else neither.
bool waiting_size(const Hand& h) { return h.concealed() == 13 - 3 * h.melds(); }
bool discarding_size(const Hand& h) { return h.concealed() == 14 - 3 * h.melds(); }
int target_size(const Hand& h) { return 14 - 3 * h.melds(); }

Distance distance_of(int target, const forms::Overlaps& o) {
    Distance d;
    for (int f = 0; f < kForms; ++f) {
        if (o.form[f] <= kNone) continue;
        const int k = target - 1 - o.form[f];
        d.form[f] = static_cast<std::int8_t>(k);
        d.minimum = static_cast<std::int8_t>(std::min<int>(d.minimum, k));
    }
    return d;
}
Distance distance_of(const Hand& h, const forms::Overlaps& o) { return distance_of(target_size(h), o); }

// Waits of four sets and a pair: the suit-table check on hand + w, row by
// row, from the rows' table entries and totals. Every row but the one w
// joins must be whole for its own total, and the pair must lie in exactly
// one row. Kept inline in every caller, waits above all: called out of line
// its arrays go through memory and the bare waits take a quarter longer.
[[gnu::always_inline]] inline std::uint64_t standard_waits(const unsigned (&entry)[4], const int (&total)[4]) {
    unsigned whole = 0, pair_rows = 0;
    for (int r = 0; r < 4; ++r) {
        const int t = total[r];
        whole |= unsigned(t % 3 != 1 && shapes::best(r, entry[r])[2 * (t / 3) + (t % 3 == 2)] == t) << r;
        pair_rows |= unsigned(t % 3 == 2) << r;
    }
    std::uint64_t out = 0;
    for (int r = 0; r < 4; ++r) {
        const int t = total[r] % 3;
        if (t == 0) continue;
        const unsigned others = 0xFu & ~(1u << r);
        const unsigned other_pairs = pair_rows & others;
        if ((whole & others) == others && popcount(other_pairs) == (t == 1 ? 0 : 1))
            out |= std::uint64_t{shapes::waits(entry[r])} << (9 * r);
    }
    return out;
}
std::uint64_t standard_waits(const Hand& h) {
    unsigned entry[4];
    int total[4];
    for (int r = 0; r < 4; ++r) {
        entry[r] = shapes::row(r, h.row_key(r));
        total[r] = h.row_total(r);
    }
    return standard_waits(entry, total);
}

std::uint64_t seven_pairs_waits(const Levels& l, bool need_147_pair) {
    const std::uint64_t odd = l.at[0] ^ l.at[1] ^ l.at[2] ^ l.at[3];
    if (popcount(odd) != 1) return 0;
    if (need_147_pair && !(l.at[0] & forms::kValue147)) return 0;
    return odd;
}

std::uint64_t thirteen_orphans_waits(const Levels& l) {
    if (l.at[0] & ~forms::kOrphans) return 0;
    const int distinct = popcount(l.at[0]);
    if (distinct == 13) return forms::kOrphans;
    return distinct == 12 ? forms::kOrphans & ~l.at[0] : 0;
}

std::uint64_t knitted_waits(const Levels& l) {
    if (l.at[1] || popcount(l.at[0]) != 13) return 0;  // 13 distinct tiles
    std::uint64_t out = 0;
    for (std::uint64_t line : forms::kKnitted) {
        const std::uint64_t open = line | forms::kHonours;
        if (!(l.at[0] & ~open)) out |= open & ~l.at[0];
    }
    return out;
}

std::uint64_t waits_of(const Hand& h, const Rules& rules) {
    std::uint64_t out = standard_waits(h);
    const Levels l = forms::levels(h);
    if (h.melds() == 0) {
        out |= seven_pairs_waits(l, rules.set == RuleSet::dorvan);
        if (rules.thirteen_orphans) out |= thirteen_orphans_waits(l);
        if (rules.knitted) out |= knitted_waits(l);
    }
    if (forms::admitted(h, rules, Form::all_258) && !(l.at[0] & ~forms::kTwoFiveEight)) out |= forms::kTwoFiveEight;
    return out & ~h.exhausted().bits();
}

// The rows' vectors of a hand with melds, and for each row the other three
// merged: a change to one row is combined against its `others` alone.
struct MeldedRows {
    forms::RowBest row[4];
    forms::RowBest others[4];
};
MeldedRows melded_rows(const Hand& h, const std::uint32_t (&keys)[4]) {
    MeldedRows m;
    for (int r = 0; r < 4; ++r) m.row[r] = forms::row_best(h, r, keys[r], h.row_total(r));
    const int sets = 4 - h.melds();
    const forms::RowBest low = forms::merged(m.row[0], m.row[1], sets), high = forms::merged(m.row[2], m.row[3], sets);
    m.others[0] = forms::merged(m.row[1], high, sets);
    m.others[1] = forms::merged(m.row[0], high, sets);
    m.others[2] = forms::merged(low, m.row[3], sets);
    m.others[3] = forms::merged(low, m.row[2], sets);
    return m;
}

// The faces whose draw raises the standard overlap of a 13 - 3m tile hand.
std::uint64_t standard_raises(const Hand& h, int overlap) {
    std::uint64_t out = 0;
    const std::uint64_t open = ~h.exhausted().bits();
    std::uint32_t keys[4] = {h.row_key(0), h.row_key(1), h.row_key(2), h.row_key(3)};
    if (h.shown_rows() == 0) {
        unsigned ids[4];
        for (int r = 0; r < 4; ++r) ids[r] = shapes::best_id(shapes::row(r, keys[r]));
        for (int r = 0; r < 4; ++r) {
            const int width = r == 3 ? 7 : 9;
            for (int v = 0; v < width; ++v) {
                const int f = r * 9 + v;
                if (!(open >> f & 1u)) continue;
                unsigned more[4] = {ids[0], ids[1], ids[2], ids[3]};
                more[r] = shapes::best_id(shapes::row(r, keys[r] + kPow5[v]));
                if (shapes::four_sets_overlap(more[0], more[1], more[2], more[3]) > overlap)
                    out |= std::uint64_t{1} << f;
            }
        }
        return out;
    }
    // With a row of its own: every row's vector once, the other three rows
    // merged for each, then per draw only the row it joins again.
    const MeldedRows rows = melded_rows(h, keys);
    const int sets = 4 - h.melds();
    for (int f = 0; f < kFaces; ++f) {
        if (!(open >> f & 1u)) continue;
        const int r = f < kHonourFace ? f / 9 : 3;
        const int v = f < kHonourFace ? f % 9 : f - kHonourFace;
        // The tables bound a melded row's vector from above: a draw they
        // do not raise, the melded row does not either.
        const forms::RowBest table = forms::table_best(r, keys[r] + kPow5[v]);
        if (forms::combine_with(table, rows.others[r], sets) <= overlap) continue;
        const bool shown = h.shown_rows() >> r & 1u;
        if (!shown || forms::combine_with(forms::row_best(h, r, keys[r] + kPow5[v], h.row_total(r) + 1), rows.others[r], sets) > overlap)
            out |= std::uint64_t{1} << f;
    }
    return out;
}

// The faces whose draw raises the seven-pairs overlap.
std::uint64_t seven_pairs_raises(const Levels& l, bool need_147_pair, int overlap) {
    if (need_147_pair) {
        std::uint64_t out = 0;
        for (int f = 0; f < kFaces; ++f)
            if (forms::seven_pairs_overlap(forms::plus(l, f), true) > overlap) out |= std::uint64_t{1} << f;
        return out;
    }
    // A single or a third copy becoming a pair always helps while fewer than
    // seven pairs are whole; a new single or a third copy only while fewer
    // than seven pairs have a tile at all.
    const std::uint64_t one_or_three = (l.at[0] & ~l.at[1]) | (l.at[2] & ~l.at[3]);
    const std::uint64_t none_or_two = (~l.at[0] | (l.at[1] & ~l.at[2])) & TileSet::kAll;
    const int twos = l.size[1] + l.size[3];
    const int ones = l.size[0] - l.size[1] + l.size[2] - l.size[3];
    return (twos < 7 ? one_or_three : 0) | (twos + ones < 7 ? none_or_two : 0);
}

std::uint64_t orphans_raises(const Levels& l) {
    return (forms::kOrphans & ~l.at[0]) | ((l.at[1] & forms::kOrphans) ? 0 : forms::kOrphans & l.at[0]);
}

std::uint64_t knitted_raises(const Levels& l, int overlap) {
    if (overlap >= 14) return 0;
    const int honours = popcount(l.at[0] & forms::kHonours);
    std::uint64_t out = 0;
    for (std::uint64_t line : forms::kKnitted)
        if (popcount(l.at[0] & line) + honours == overlap) out |= (line | forms::kHonours) & ~l.at[0];
    return out;
}

// The useful draws of a 13 - 3m tile hand: a draw lowers the least distance
// exactly when it raises the overlap of a form at that distance. `standard`
// gives the raises of the standard form, asked only when it is at that
// distance; `exhausted` the faces held four times.
template <class StandardRaises>
std::uint64_t useful_from(const Levels& l, std::uint64_t exhausted, int target, const Rules& rules,
                          const forms::Overlaps& o, const Distance& d, StandardRaises&& standard) {
    auto at_least = [&](Form f) { return d.of(f) == d.minimum; };
    std::uint64_t out = 0;
    if (at_least(Form::standard)) out |= standard();
    if (at_least(Form::seven_pairs))
        out |= seven_pairs_raises(l, rules.set == RuleSet::dorvan, o.form[static_cast<int>(Form::seven_pairs)]);
    if (at_least(Form::thirteen_orphans)) out |= orphans_raises(l);
    if (at_least(Form::knitted)) out |= knitted_raises(l, o.form[static_cast<int>(Form::knitted)]);
    if (at_least(Form::all_258) && o.form[static_cast<int>(Form::all_258)] < target) out |= forms::kTwoFiveEight;
    return out & ~exhausted;
}

std::uint64_t useful_of(const Hand& h, const Rules& rules, const forms::Overlaps& o, const Distance& d) {
    return useful_from(forms::levels(h), h.exhausted().bits(), target_size(h), rules, o, d,
                       [&] { return standard_raises(h, o.form[static_cast<int>(Form::standard)]); });
}

// The copy levels with one of the `copies` copies of `face` let go.
Levels without(Levels l, int face, int copies) {
    l.at[copies - 1] &= ~(std::uint64_t{1} << face);
    --l.size[copies - 1];
    return l;
}

int unseen_of(const Hand& h, int f, const FaceCounts& visible) {
    return std::max(0, kMaxCopies - h.copies(f) - visible[static_cast<std::size_t>(f)]);
}

int row_of(int face) { return face < kHonourFace ? face / 9 : 3; }
int value_of(int face) { return face < kHonourFace ? face % 9 : face - kHonourFace; }

// Each face's step in its row's key: 5 to the power of its value.
constexpr auto kFacePow = [] {
    std::array<std::uint32_t, kFaces> t{};
    for (int f = 0; f < kFaces; ++f) t[static_cast<std::size_t>(f)] = kPow5[f < kHonourFace ? f % 9 : f - kHonourFace];
    return t;
}();

// A hand with melds as the tables read it: the rows' keys (the honours'
// without the faces an honour meld shows), each face's step in its row's
// key (0 for such an honour face, whose tiles keep nothing, and for a face
// held four times, which is never drawn), the numbered rows beside melds,
// and the merge of the rows for the sets still needed.
struct MeldedView {
    int sets;
    unsigned melded = 0;  // bit r < 3: row r shows meld tiles
    std::uint32_t key[4];
    int total[4];
    std::uint64_t open;  // the faces not held four times
    std::uint64_t kept;  // of those, the faces whose tiles keep something
    forms::MeldedRow row[3];
    const std::uint8_t* merge;  // [left * kMixedPairs + right]

    explicit MeldedView(const Hand& h) : sets(4 - h.melds()), open(~h.exhausted().bits() & TileSet::kAll) {
        for (int r = 0; r < 4; ++r) total[r] = h.row_total(r);
        for (int r = 0; r < 3; ++r) {
            key[r] = h.row_key(r);
            if (!forms::is_melded_row(h, r)) continue;
            melded |= 1u << r;
            row[r] = forms::melded_row(h, r);
        }
        key[3] = forms::honour_key(h, h.row_key(3));
        kept = open;
        if (h.shown_rows() & 8u)
            for (int f = kHonourFace; f < kFaces; ++f)
                if (h.copies(f) != h.count(f)) kept &= ~(std::uint64_t{1} << f);
        merge = shapes::kFewerSetsOverlap + std::size_t{static_cast<unsigned>(sets) * shapes::kSuitMerges} * shapes::kMixedPairs;
    }
    // The step a held tile of face d takes out of its row's key: none for
    // an honour face a meld shows, whose tiles keep nothing.
    static std::uint32_t out_step(const Hand& h, int d) {
        return d >= kHonourFace && h.copies(d) != h.count(d) ? 0 : kPow5[value_of(d)];
    }
    std::uint32_t step(int f) const { return kept >> f & 1u ? kFacePow[static_cast<std::size_t>(f)] : 0; }
    static unsigned id(int r, std::uint32_t k) { return shapes::best_id(shapes::row(r, k)); }
    static unsigned left(const unsigned (&ids)[4]) { return shapes::kSuitPairs[ids[0] * shapes::kNumberedBests + ids[1]]; }
    static unsigned right(const unsigned (&ids)[4]) { return shapes::kMixedPairIds[ids[2] * shapes::kHonourBests + ids[3]]; }
    int overlap(unsigned l, unsigned r) const { return merge[l * shapes::kMixedPairs + r]; }
    int overlap(const unsigned (&ids)[4]) const { return overlap(left(ids), right(ids)); }
    // Bit f for the draws into row r (beside melds) holding key k (t
    // tiles) that the filters do not clear: one read for the row, and only
    // where that does not clear them all one per draw, every read
    // independent of the others, so that their misses overlap.
    std::uint64_t maybe_own_draws(int r, std::uint32_t k, int t) const {
        if (!forms::maybe_own_draw(row[r], k, t)) return 0;
        std::uint64_t out = 0;
        for (int v = 0; v < 9; ++v) out |= std::uint64_t{forms::maybe_own(row[r], k + kPow5[v], t + 1)} << v;
        return out << (9 * r) & open;
    }
    // The overlap with row r holding its own vector, the others as the
    // tables have them for `keys`.
    int own_overlap(const std::uint32_t (&keys)[4], int r, const forms::RowBest& own) const {
        forms::RowBest rows[4];
        for (int o = 0; o < 4; ++o) rows[o] = o == r ? own : forms::table_best(o, keys[o]);
        return forms::combine_rows(rows, sets);
    }
};

// The rows merged two by two, 0 with 1 (side 0) and 2 with 3 (side 1): the
// merge of row r holding best id `x` beside its partner r ^ 1 holding `y`,
// and the overlap of side s's merge `p` against the other side's `q`.
unsigned pair_with(int r, unsigned x, unsigned y) {
    if (r < 2) return shapes::kSuitPairs[(r == 0 ? x * shapes::kNumberedBests + y : y * shapes::kNumberedBests + x)];
    return shapes::kMixedPairIds[(r == 2 ? x * shapes::kHonourBests + y : y * shapes::kHonourBests + x)];
}
int side_overlap(const MeldedView& m, int s, unsigned p, unsigned q) { return s == 0 ? m.overlap(p, q) : m.overlap(q, p); }

// The draws that raise the standard overlap above `standard` after a
// discard from row R: into R itself (its key after the discard, d drawable
// again), into its partner (R's new id `left` beside each of the partner's
// draws) and into the other side's rows (R's side merged as `merge`
// against each of their draws). The row fixed per instance, so that each
// merge is two look-ups and no branch.
template <int R>
std::uint64_t same_row_raises(const MeldedView& m, std::uint32_t key, int d, std::uint32_t out_step, unsigned partner,
                              unsigned far, int standard) {
    std::uint64_t out = 0;
    for (int v = 0; v < (R == 3 ? 7 : 9); ++v) {
        const int f = 9 * R + v;
        const std::uint32_t drawn = key + (f == d ? out_step : m.step(f));
        out |= std::uint64_t{side_overlap(m, R >> 1, pair_with(R, MeldedView::id(R, drawn), partner), far) > standard} << f;
    }
    return out;
}
template <int R>
std::uint64_t partner_row_raises(const MeldedView& m, const unsigned* plus, unsigned left, unsigned far, int standard) {
    constexpr int P = R ^ 1;
    std::uint64_t out = 0;
    for (int v = 0; v < (P == 3 ? 7 : 9); ++v) {
        const int f = 9 * P + v;
        out |= std::uint64_t{side_overlap(m, R >> 1, pair_with(P, plus[f], left), far) > standard} << f;
    }
    return out;
}
template <int S>
std::uint64_t far_rows_raises(const MeldedView& m, const unsigned* plus_pair, unsigned merge, int standard) {
    std::uint64_t out = 0;
    for (int f = S == 0 ? 18 : 0; f < (S == 0 ? kFaces : 18); ++f)
        out |= std::uint64_t{side_overlap(m, S, merge, plus_pair[f]) > standard} << f;
    return out;
}
std::uint64_t same_row_raises(int r, const MeldedView& m, std::uint32_t key, int d, std::uint32_t out_step,
                              unsigned partner, unsigned far, int standard) {
    switch (r) {
        case 0: return same_row_raises<0>(m, key, d, out_step, partner, far, standard);
        case 1: return same_row_raises<1>(m, key, d, out_step, partner, far, standard);
        case 2: return same_row_raises<2>(m, key, d, out_step, partner, far, standard);
        default: return same_row_raises<3>(m, key, d, out_step, partner, far, standard);
    }
}
// Of the discarded row's partner (`partner` = r ^ 1).
std::uint64_t partner_row_raises(int partner, const MeldedView& m, const unsigned* plus, unsigned left, unsigned far,
                                 int standard) {
    switch (partner ^ 1) {
        case 0: return partner_row_raises<0>(m, plus, left, far, standard);
        case 1: return partner_row_raises<1>(m, plus, left, far, standard);
        case 2: return partner_row_raises<2>(m, plus, left, far, standard);
        default: return partner_row_raises<3>(m, plus, left, far, standard);
    }
}
std::uint64_t far_rows_raises(int side, const MeldedView& m, const unsigned* plus_pair, unsigned merge, int standard) {
    return side == 0 ? far_rows_raises<0>(m, plus_pair, merge, standard) : far_rows_raises<1>(m, plus_pair, merge, standard);
}

// The distance and useful draws of a hand with melds.
struct MeldedAnswer {
    Distance distance;
    std::uint64_t useful;
};
// Their answer from the standard overlap of the 13 - 3m tiles: all 2-5-8
// is the only other form beside melds, and `raises` the draws that raise
// the standard overlap, asked only when that form is at the least distance.
template <class Raises>
MeldedAnswer melded_answer(const Hand& h, const Rules& rules, int standard, Raises&& raises) {
    const int target = target_size(h);
    const Levels l = forms::levels(h);
    forms::Overlaps o;
    for (int& f : o.form) f = kNone;
    o.form[static_cast<int>(Form::standard)] = standard;
    if (forms::admitted(h, rules, Form::all_258)) o.form[static_cast<int>(Form::all_258)] = forms::all_258_overlap(l, target);
    const Distance d = distance_of(target, o);
    return {d, useful_from(l, h.exhausted().bits(), target, rules, o, d, raises)};
}

// The distance and useful draws of a 13 - 3m tile hand with melds some of
// whose rows as held have vectors of their own (`own_rows`, in `rows`):
// the rows' vectors merged, the other three for each row, and each draw
// against those; the tables' vector bounds the row's own from above, so a
// draw it does not raise is not looked for in the list.
MeldedAnswer melded_vectors_useful(const Hand& h, const Rules& rules, const MeldedView& m, unsigned own_rows,
                                   forms::RowBest (&rows)[4]) {
    for (int r = 0; r < 4; ++r)
        if (!(own_rows >> r & 1u)) rows[r] = forms::table_best(r, m.key[r]);
    const forms::RowBest low = forms::merged(rows[0], rows[1], m.sets), high = forms::merged(rows[2], rows[3], m.sets);
    const forms::RowBest others[4] = {forms::merged(rows[1], high, m.sets), forms::merged(rows[0], high, m.sets),
                                      forms::merged(low, rows[3], m.sets), forms::merged(low, rows[2], m.sets)};
    const int standard = forms::combine_with(low, high, m.sets);
    return melded_answer(h, rules, standard, [&] {
        std::uint64_t raises = 0;
        forms::RowBest own;
        for (int f : TileSet(m.kept)) {
            const int r = row_of(f);
            const std::uint32_t key = m.key[r] + m.step(f);
            if (forms::combine_with(forms::table_best(r, key), others[r], m.sets) <= standard) continue;
            if ((m.melded >> r & 1u) && forms::maybe_own(m.row[r], key, m.total[r] + 1) &&
                forms::own_vector(m.row[r], key, m.total[r] + 1, own) &&
                forms::combine_with(own, others[r], m.sets) <= standard)
                continue;
            raises |= std::uint64_t{1} << f;
        }
        return raises;
    });
}

// The distance and useful draws of a 13 - 3m tile hand with melds. The
// filter is asked first for the rows as held and every draw into a row
// beside melds, all at once; only what it does not clear is probed. Where
// no row as held has a vector of its own, each draw is two halves of the
// merge, as for a hand without melds, and a draw whose row then has a
// vector of its own is combined from the rows' vectors.
MeldedAnswer melded_useful(const Hand& h, const Rules& rules) {
    const MeldedView m(h);
    std::uint64_t maybe = 0;
    bool held_maybe = false;
    for (int r = 0; r < 3; ++r) {
        if (!(m.melded >> r & 1u)) continue;
        held_maybe |= forms::maybe_own(m.row[r], m.key[r], m.total[r]);
        maybe |= m.maybe_own_draws(r, m.key[r], m.total[r]);
    }
    forms::RowBest own, rows[4];
    unsigned own_rows = 0;
    for (int r = 0; r < 3 && held_maybe; ++r)
        if ((m.melded >> r & 1u) && forms::own_vector(m.row[r], m.key[r], m.total[r], rows[r])) own_rows |= 1u << r;
    if (own_rows) return melded_vectors_useful(h, rules, m, own_rows, rows);
    unsigned id[4];
    for (int r = 0; r < 4; ++r) id[r] = m.id(r, m.key[r]);
    const unsigned left = MeldedView::left(id), right = MeldedView::right(id);
    const int standard = m.overlap(left, right);
    return melded_answer(h, rules, standard, [&] {
        // Each row's draws merged beside its partner as held, against the
        // other side as held (no face is let go: d = -1).
        std::uint64_t raises = 0;
        for (int r = 0; r < 4; ++r) raises |= same_row_raises(r, m, m.key[r], -1, 0, id[r ^ 1], r < 2 ? right : left, standard);
        // A draw whose row then has a vector of its own: the filter's
        // other answers probed.
        for (int f : TileSet(maybe)) {
            const int r = row_of(f);
            std::uint32_t keys[4] = {m.key[0], m.key[1], m.key[2], m.key[3]};
            keys[r] += m.step(f);
            if (!forms::own_vector(m.row[r], keys[r], m.total[r] + 1, own)) continue;
            const std::uint64_t bit = std::uint64_t{1} << f;
            raises = (raises & ~bit) | (m.own_overlap(keys, r, own) > standard ? bit : 0);
        }
        return raises & m.open;
    });
}

// A hand without melds read once for all its discards: each row's table
// entry, and per face the row with that tile more and with it fewer. The
// look-ups all go out before any is used: they miss the caches, and so
// overlap.
struct BareRows {
    std::uint32_t key[4];
    unsigned entry[4];
    unsigned id[4];
    int total[4];
    int overlap;              // of the fourteen tiles
    unsigned plus[kFaces];    // best id with the face drawn (a face held four times: the row's own;
                              // left unread for a complete hand, which merges no draw)
    unsigned minus[kFaces];   // entry with the face let go (faces held only)
    const std::uint8_t* lane[4];        // each row's vector as lanes
    const std::uint8_t* others[4];      // and the other three rows' merged, reversed
    alignas(16) std::uint16_t raise[4][16];  // per row and value drawn, the entries it raises
};

void read_rows(const Hand& h, BareRows& s) {
    for (int r = 0; r < 4; ++r) {
        s.key[r] = h.row_key(r);
        s.total[r] = h.row_total(r);
    }
    for (int r = 0; r < 4; ++r) {
        s.entry[r] = shapes::row(r, s.key[r]);
        s.id[r] = shapes::best_id(s.entry[r]);
    }
    for (int r = 0; r < 4; ++r)
        for (int v : TileSet(h.at_least(1).bits() >> (9 * r) & 0x1FFu)) s.minus[9 * r + v] = shapes::row(r, s.key[r] - kPow5[v]);
    s.overlap = shapes::four_sets_overlap(s.id[0], s.id[1], s.id[2], s.id[3]);
    // The draws are merged only for a discard short of ready, which a
    // complete hand has none of.
    if (s.overlap == 14) return;
    const std::uint64_t full = h.exhausted().bits();
    for (int r = 0; r < 4; ++r) {
        const std::uint32_t key = s.key[r];
        const int first = 9 * r, count = r == 3 ? 7 : 9;
        for (int v = 0; v < count; ++v)
            s.plus[first + v] = shapes::best_id(shapes::row(r, full >> (first + v) & 1u ? key : key + kPow5[v]));
    }
}

// The standard overlap with row t's best id replaced, the others' as given:
// only t's half of the merge is looked up again.
struct Merge {
    unsigned id[4];
    unsigned pair01, pair23;
    explicit Merge(const unsigned (&ids)[4])
        : id{ids[0], ids[1], ids[2], ids[3]},
          pair01(shapes::kSuitPairs[ids[0] * shapes::kNumberedBests + ids[1]]),
          pair23(shapes::kMixedPairIds[ids[2] * shapes::kHonourBests + ids[3]]) {}
    int overlap() const { return shapes::kFourSetsOverlap[pair01 * shapes::kMixedPairs + pair23]; }
    template <int t>
    int with(unsigned b) const {
        unsigned low = pair01, high = pair23;
        if constexpr (t == 0) low = shapes::kSuitPairs[b * shapes::kNumberedBests + id[1]];
        if constexpr (t == 1) low = shapes::kSuitPairs[id[0] * shapes::kNumberedBests + b];
        if constexpr (t == 2) high = shapes::kMixedPairIds[b * shapes::kHonourBests + id[3]];
        if constexpr (t == 3) high = shapes::kMixedPairIds[id[2] * shapes::kHonourBests + b];
        return shapes::kFourSetsOverlap[low * shapes::kMixedPairs + high];
    }
    int with(int t, unsigned b) const {
        switch (t) {
            case 0: return with<0>(b);
            case 1: return with<1>(b);
            case 2: return with<2>(b);
            default: return with<3>(b);
        }
    }
};

const std::uint8_t* row_lanes(int r, unsigned id) {
    return r == 3 ? shapes::kHonourLanes[id] : shapes::kNumberedLanes[id];
}

// Per row, the other three rows of the merge `m` merged, as lanes reversed.
void others_lanes(const Merge& m, const std::uint8_t* (&out)[4]) {
    using namespace shapes;
    out[0] = kOthersLanes[kOthersOfNumbered[m.id[1] * kMixedPairs + m.pair23]];
    out[1] = kOthersLanes[kOthersOfNumbered[m.id[0] * kMixedPairs + m.pair23]];
    out[2] = kOthersLanes[kOthersOfRow2[m.pair01 * kHonourBests + m.id[3]]];
    out[3] = kOthersLanes[kOthersOfHonours[m.pair01 * kNumberedBests + m.id[2]]];
}

// Each row's lanes and the others', and per draw the entries of its row's
// vector the draw raises (none for a face held four times, whose plus is
// the row's own).
void read_lanes(BareRows& s) {
    for (int r = 0; r < 4; ++r) s.lane[r] = row_lanes(r, s.id[r]);
    others_lanes(Merge(s.id), s.others);
    for (int r = 0; r < 3; ++r) {
        for (int v = 0; v < 9; ++v)
            s.raise[r][v] = static_cast<std::uint16_t>(lanes::raised(shapes::kNumberedLanes[s.plus[9 * r + v]], s.lane[r]));
        for (int v = 9; v < 16; ++v) s.raise[r][v] = 0;
    }
    for (int v = 0; v < 7; ++v)
        s.raise[3][v] = static_cast<std::uint16_t>(lanes::raised(shapes::kHonourLanes[s.plus[27 + v]], s.lane[3]));
    for (int v = 7; v < 16; ++v) s.raise[3][v] = 0;
}

// The draws into the rows but r that raise the overlap above `standard`
// (each row's own vector with the others merged as `m` has them): a draw
// raises it exactly when it raises an entry that meets the others' at the
// overlap, each entry rising by at most one.
std::uint64_t other_rows_raises(const BareRows& s, const Merge& m, int r, int standard) {
    const std::uint8_t* others[4];
    others_lanes(m, others);
    std::uint64_t out = 0;
    for (int t = 0; t < 4; ++t)
        if (t != r) out |= std::uint64_t{lanes::meeting(s.raise[t], lanes::tight(s.lane[t], others[t], standard))} << (9 * t);
    return out;
}

// The draws into the discarded row: the row with d let go and each draw
// looked up, then compared with the row left on the entries that meet the
// other rows' (the hand's own) at the overlap. The row's kind is fixed per
// loop (nine values or the seven honours), and of each entry only its best
// id's byte is read.
template <bool honours>
std::uint64_t same_row_raises(const BareRows& s, int r, int v_out, int standard, std::uint64_t exhausted) {
    constexpr int count = honours ? 7 : 9;
    const unsigned char* entries = honours ? shapes::kHonourRows : shapes::kNumberedRows;
    const std::uint8_t(*vectors)[16] = honours ? shapes::kHonourLanes : shapes::kNumberedLanes;
    // Twice the key with the discard let go, and twice each draw's step (0
    // for a face held four times, whose answer is masked out after).
    const std::uint32_t key = 2 * (s.key[r] - kPow5[v_out]) + 1;
    const unsigned open = ~static_cast<unsigned>(exhausted >> (9 * r));
    std::uint32_t step[count];
    for (int v = 0; v < count; ++v) step[v] = open >> v & 1u ? 2 * kPow5[v] : 0;
    const std::uint8_t* left = vectors[shapes::best_id(s.minus[9 * r + v_out])];
    const unsigned tight = lanes::tight(left, s.others[r], standard);
    std::uint64_t out = 0;
    for (int v = 0; v < count; ++v)
        out |= std::uint64_t{(lanes::raised(vectors[entries[key + step[v]] >> 1], left) & tight) != 0} << v;
    return (out & open) << (9 * r);
}
std::uint64_t same_row_raises(const BareRows& s, int d, int standard, std::uint64_t exhausted) {
    return d < kHonourFace ? same_row_raises<false>(s, d / 9, d % 9, standard, exhausted)
                           : same_row_raises<true>(s, 3, d - kHonourFace, standard, exhausted);
}

// The unseen copies of each face in three bit planes: a set's count is,
// with SSE2, the faces' counts as byte lanes picked and summed; without
// it, the planes' bits counted per byte, weighted and summed in one
// multiply (no partial sum passes 4 * 34).
struct UnseenPlanes {
    std::uint64_t bit[3] = {};
#if defined(__SSE2__)
    alignas(16) std::uint8_t count[48];
    void done() { lanes::plane_counts(bit, count); }
    int of(std::uint64_t faces) const { return lanes::sum_at(faces, count); }
#else
    void done() {}
    static std::uint64_t byte_counts(std::uint64_t v) {
        v = v - (v >> 1 & 0x5555555555555555ull);
        v = (v & 0x3333333333333333ull) + (v >> 2 & 0x3333333333333333ull);
        return (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    }
    int of(std::uint64_t faces) const {
        const std::uint64_t sum =
            byte_counts(faces & bit[0]) + (byte_counts(faces & bit[1]) << 1) + (byte_counts(faces & bit[2]) << 2);
        return static_cast<int>(sum * 0x0101010101010101ull >> 56);
    }
#endif
};
// Bit k of each of eight bytes, as eight bits.
std::uint64_t byte_bits(std::uint64_t bytes, int k) {
    return ((bytes >> k) & 0x0101010101010101ull) * 0x0102040810204080ull >> 56;
}

// Eight counts as the bytes of a word, the first lowest: one load where
// the target stores words that way.
std::uint64_t eight_bytes(const std::uint8_t* p) {
    std::uint64_t bytes = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(&bytes, p, sizeof bytes);
#else
    for (int i = 0; i < 8; ++i) bytes |= std::uint64_t{p[i]} << (8 * i);
#endif
    return bytes;
}

// The planes bit-sliced, all faces at once: 4 less the copies held (no
// melds: the concealed counts, from the levels) less those seen, at least
// 0. The seen counts are read eight to a word.
UnseenPlanes unseen_planes(const Hand& h, const FaceCounts& visible) {
    std::uint64_t seen0 = 0, seen1 = 0, seen_all = 0;  // seen: bit 0, bit 1, four or more
    std::uint8_t seen[40] = {};
    std::memcpy(seen, visible.data(), kFaces);
    for (int j = 0; j * 8 < kFaces; ++j) {
        const std::uint64_t bytes = eight_bytes(seen + 8 * j);
        const std::uint64_t high = bytes & 0xFCFCFCFCFCFCFCFCull;  // nonzero from 4 up
        const std::uint64_t many = (((high & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | high) >> 7;
        seen0 |= byte_bits(bytes, 0) << (8 * j);
        seen1 |= byte_bits(bytes, 1) << (8 * j);
        seen_all |= byte_bits(many, 0) << (8 * j);
    }
    const std::uint64_t at0 = h.at_least(1).bits(), at1 = h.at_least(2).bits();
    const std::uint64_t at2 = h.at_least(3).bits(), at3 = h.at_least(4).bits();
    // Left after the copies held: 4 - count, bit by bit.
    const std::uint64_t t0 = (at0 & ~at1) | (at2 & ~at3), t1 = at0 & ~at2, t2 = ~at0;
    // Less seen0 + 2 seen1, the borrow carried; a borrow out of bit 2 or
    // four seen leaves none.
    const std::uint64_t b0 = ~t0 & seen0;
    const std::uint64_t b1 = (~t1 & (seen1 | b0)) | (seen1 & b0);
    const std::uint64_t none = (~t2 & b1) | seen_all;
    UnseenPlanes p;
    p.bit[0] = (t0 ^ seen0) & ~none & TileSet::kAll;
    p.bit[1] = (t1 ^ seen1 ^ b0) & ~none & TileSet::kAll;
    p.bit[2] = (t2 ^ b1) & ~none & TileSet::kAll;
    p.done();
    return p;
}

// The other forms' overlaps of the hand, which a discard's follow from: it
// moves one copy of its face down a level, so the knitted hand (distinct
// faces) changes only with a face's last copy, thirteen orphans only by an
// orphan, and all 2-5-8 loses the tile exactly when it is a 2, 5 or 8.
// A form is asked at all only when its overlap with the fourteen tiles
// reaches the standard one's less one: no overlap rises when a tile
// leaves, and the standard one falls by at most one, so a form below that
// never reaches the standard form after any discard.
struct FormsBefore {
    int knitted;
    int orphans;         // distinct orphans held
    int two_five_eight;  // 2, 5 and 8 tiles held
    bool pairs_in, orphans_in, knitted_in, all258_in;
};
FormsBefore forms_before(const Levels& l, const Rules& rules, int standard) {
    const bool dorvan = rules.set == RuleSet::dorvan;
    FormsBefore b;
    b.knitted = forms::knitted_overlap(l);
    b.orphans = popcount(l.at[0] & forms::kOrphans);
    b.two_five_eight = forms::all_258_overlap(l, kMaxTiles);
    const int reach = standard - 1;
    b.pairs_in = forms::seven_pairs_overlap(l, dorvan) >= reach;
    b.orphans_in = rules.thirteen_orphans && b.orphans + ((l.at[1] & forms::kOrphans) != 0) >= reach;
    b.knitted_in = rules.knitted && b.knitted >= reach;
    b.all258_in = !dorvan && std::min(b.two_five_eight, 14) >= reach;
    return b;
}

// Thirteen orphans and all 2-5-8 after letting go one of the `copies`
// copies of the face `bit` stands for.
int orphans_after(const FormsBefore& b, const Levels& all, std::uint64_t bit, int copies) {
    const std::uint64_t pairs = copies == 2 ? all.at[1] & ~bit : all.at[1];
    return b.orphans - (copies == 1 && (forms::kOrphans & bit)) + ((pairs & forms::kOrphans) != 0);
}
int all258_after(const FormsBefore& b, std::uint64_t bit) {
    return std::min(b.two_five_eight - ((forms::kTwoFiveEight & bit) != 0), 14);
}

// Per row total (at most 14): its rest mod 3, and the entry of its best
// vector a whole row of that total fills (k sets, a pair when the rest is 2).
constexpr std::uint8_t kRest[15] = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2};
constexpr std::uint8_t kWholeEntry[15] = {0, 0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8, 8, 9};

// The standard waits after a discard, as standard_waits computes them: row
// t takes a wait when every other row is whole for its total and the pairs
// elsewhere number its rest less one (rest 0: no wait joins it). A discard
// changes only its own row r, whose total (so its rest and whether it holds
// the pair) is the same for every discard from it: per row r, whether r
// itself then takes a wait, and the waits of the other rows that take one
// provided r is whole after the discard, are read once per hand (and only
// for a hand of overlap 13 or more, which a ready discard needs).
class WaitsAfter {
public:
    explicit WaitsAfter(const BareRows& s) {
        for (int r = 0; r < 4; ++r) {
            after_[r] = 0;
            own_[r] = false;
            others_[r] = 0;
        }
        if (s.overlap < 13) return;
        unsigned whole = 0, pair = 0;
        for (int r = 0; r < 4; ++r) {
            const int t = s.total[r];
            whole |= unsigned{kRest[t] != 1 && shapes::best(r, s.entry[r])[kWholeEntry[t]] == t} << r;
            pair |= unsigned{kRest[t] == 2} << r;
        }
        for (int r = 0; r < 4; ++r) {
            if (s.total[r] == 0) continue;  // no discard from it
            after_[r] = s.total[r] - 1;
            const int rest = kRest[after_[r]];
            const unsigned bit = 1u << r, pairs = (pair & ~bit) | (rest == 2 ? bit : 0);
            own_[r] = takes(rest, whole | bit, pairs, r);
            for (int t = 0; t < 4; ++t)
                if (t != r && takes(kRest[s.total[t]], whole | bit, pairs, t))
                    others_[r] |= std::uint64_t{shapes::waits(s.entry[t])} << (9 * t);
        }
    }
    // After letting go a tile of row r, leaving it the entry `entry`.
    std::uint64_t of(int r, unsigned entry) const {
        const int t = after_[r];
        const bool whole = kRest[t] != 1 && shapes::best(r, entry)[kWholeEntry[t]] == t;
        return (own_[r] ? std::uint64_t{shapes::waits(entry)} << (9 * r) : 0) | (whole ? others_[r] : 0);
    }

private:
    static bool takes(int rest, unsigned whole, unsigned pairs, int t) {
        const unsigned others = 0xFu & ~(1u << t);
        return rest != 0 && (whole & others) == others && popcount(pairs & others) == rest - 1;
    }
    int after_[4];
    bool own_[4];
    std::uint64_t others_[4];
};

// What the discards of a hand share for the other forms: the distinct
// faces on each knitted line and among the honours (a discard takes a face
// away only with its last copy), the knitted overlap without one face of
// each suit's line (cell 3 * suit + line) or of the honours (cell 9), and
// the seven-pairs overlap of the standard set, which depends on the
// discard only through its count.
struct HeldForms {
    int line[6];
    int honours;
    int knitted_without[10] = {};
    int pairs_by_count[5] = {kNone, kNone, kNone, kNone, kNone};
    HeldForms(const Levels& all, const Rules& rules, const FormsBefore& b)
        : honours(popcount(all.at[0] & forms::kHonours)) {
        for (int i = 0; i < 6; ++i) line[i] = popcount(all.at[0] & forms::kKnitted[i]);
        if (b.knitted_in) {
            int on[3][3];  // suit, line
            for (int suit = 0; suit < 3; ++suit) {
                const unsigned c = forms::kLineCounts[all.at[0] >> (9 * suit) & 0x1FF];
                for (int l = 0; l < 3; ++l) on[suit][l] = c >> (2 * l) & 3;
            }
            for (int cell = 0; cell < 10; ++cell) knitted_without[cell] = knitted(on, cell);
        }
        if (b.pairs_in && rules.set != RuleSet::dorvan)
            for (int n = 1; n <= 4; ++n) {
                Levels l = all;
                --l.size[n - 1];
                pairs_by_count[n] = forms::seven_pairs_overlap(l, false);
            }
    }
    // forms::knitted_overlap with one face of `cell` fewer.
    int knitted(const int (&on)[3][3], int cell) const {
        auto at = [&](int suit, int l) { return on[suit][l] - (cell == 3 * suit + l); };
        const int best = std::max({at(0, 0) + at(1, 1) + at(2, 2), at(0, 0) + at(1, 2) + at(2, 1),
                                   at(0, 1) + at(1, 0) + at(2, 2), at(0, 1) + at(1, 2) + at(2, 0),
                                   at(0, 2) + at(1, 0) + at(2, 1), at(0, 2) + at(1, 1) + at(2, 0)});
        return std::min(14, best + honours - (cell == 9));
    }
};

// One discard's overlaps (kNone for a form not asked) and the least
// distance, as plain ints.
struct After {
    int standard, pairs, orphans, knitted, all258;
    int least;
};

// Per face, its knitted cell of HeldForms::knitted_without.
constexpr auto kKnittedCell = [] {
    std::array<std::uint8_t, kFaces> t{};
    for (int f = 0; f < kFaces; ++f) t[static_cast<std::size_t>(f)] = static_cast<std::uint8_t>(f < kHonourFace ? 3 * (f / 9) + f % 3 : 9);
    return t;
}();

// without(), every level written whole: a store into a level picked at run
// time, read back with the struct, stalls the loads behind it.
Levels without_one(const Levels& l, std::uint64_t bit, int copies) {
    Levels out;
    for (int i = 0; i < 4; ++i) {
        const bool here = i == copies - 1;
        out.at[i] = l.at[i] & ~(here ? bit : 0);
        out.size[i] = l.size[i] - here;
    }
    return out;
}

After after_discard(const Levels& all, const Rules& rules, const FormsBefore& b, const HeldForms& held, int standard,
                    int d, int copies) {
    After a;
    const std::uint64_t bit = std::uint64_t{1} << d;
    const bool dorvan = rules.set == RuleSet::dorvan, last = copies == 1;
    a.standard = standard;
    a.pairs = !b.pairs_in ? kNone
              : dorvan    ? forms::seven_pairs_overlap(without_one(all, bit, copies), true)
                          : held.pairs_by_count[copies];
    a.orphans = b.orphans_in ? orphans_after(b, all, bit, copies) : kNone;
    a.all258 = b.all258_in ? all258_after(b, bit) : kNone;
    // The knitted hand loses at most its last copy's tile.
    a.knitted = !b.knitted_in ? kNone : last ? held.knitted_without[kKnittedCell[static_cast<std::size_t>(d)]] : b.knitted;
    // Thirteen tiles left: distance 13 - overlap, the largest overlap least.
    a.least = 13 - std::max({standard, a.pairs, a.orphans, a.all258, a.knitted});
    return a;
}

// knitted_raises of the hand a discard leaves (its distinct faces `held`,
// `gone` the discard's face when it was its last copy, else 0).
std::uint64_t knitted_raises_after(const HeldForms& k, std::uint64_t held, std::uint64_t gone, int overlap) {
    if (overlap >= 14) return 0;
    const int honours = k.honours - ((gone & forms::kHonours) != 0);
    std::uint64_t out = 0;
    for (int i = 0; i < 6; ++i) {
        const std::uint64_t line = forms::kKnitted[i];
        if (k.line[i] - ((gone & line) != 0) + honours == overlap) out |= (line | forms::kHonours) & ~held;
    }
    return out;
}

// The other forms' raises at the least distance (standard aside), as
// useful_from adds them, from the levels the discard of one of the
// `copies` copies of d leaves (made only for a form that reads them).
std::uint64_t other_raises(const After& a, const Levels& all, int d, int copies, const Rules& rules,
                           const HeldForms& k) {
    const int most = 13 - a.least;
    std::uint64_t out = a.all258 == most && a.all258 < 14 ? forms::kTwoFiveEight : 0;
    if (a.pairs != most && a.orphans != most && a.knitted != most) return out;
    const std::uint64_t bit = std::uint64_t{1} << d;
    const Levels l = without_one(all, bit, copies);
    if (a.pairs == most) out |= seven_pairs_raises(l, rules.set == RuleSet::dorvan, a.pairs);
    if (a.orphans == most) out |= orphans_raises(l);
    if (a.knitted == most) out |= knitted_raises_after(k, l.at[0], copies == 1 ? bit : 0, a.knitted);
    return out;
}

// Discard choices of a hand without melds: the rows read once, and per
// discard its row's id after it. A discard that leaves the standard form
// ready has its waits for raises, from the entries at hand (a ready hand's
// useful draws are its waits, the draws that complete it). For any other,
// the draws are read from the row vectors as lanes: in a row the discard
// leaves alone, the draws that raise an entry the final merge takes (each
// row's raises are read once per hand, the entries taken once per discard
// from the other rows merged); in the discarded row, each draw's row
// vector against the row left, on the entries the hand's other rows take.
void bare_discards(const Hand& h, const Rules& rules, const FaceCounts& visible, DiscardChoices& out) {
    BareRows s;
    read_rows(h, s);
    if (s.overlap != 14) read_lanes(s);
    const UnseenPlanes unseen = unseen_planes(h, visible);
    const std::uint64_t full = h.exhausted().bits();
    const Levels all = forms::levels(h);
    const FormsBefore before = forms_before(all, rules, s.overlap);
    const HeldForms held(all, rules, before);
    const WaitsAfter waits_after(s);
    // In passes: the standard overlap after every discard, then the other
    // forms and the distances, then the draws of those whose standard form
    // is at the least distance.
    const Merge hand(s.id);
    int standard[14];
    for (int d : h.at_least(1)) {
        const int i = out.count++;
        out.choice[static_cast<std::size_t>(i)].face = d;
        // A complete hand keeps thirteen tiles after any discard: no merge.
        standard[i] = s.overlap == 14 ? 13 : hand.with(row_of(d), shapes::best_id(s.minus[d]));
    }
    std::uint64_t useful[14];
    for (int i = 0; i < out.count; ++i) {
        DiscardChoice& c = out.choice[static_cast<std::size_t>(i)];
        const int d = c.face, copies = h.count(d);
        const After a = after_discard(all, rules, before, held, standard[i], d, copies);
        c.distance = a.least;
        useful[i] = other_raises(a, all, d, copies, rules, held);
    }
    for (int i = 0; i < out.count; ++i) {
        DiscardChoice& c = out.choice[static_cast<std::size_t>(i)];
        const int d = c.face, r = row_of(d);
        const std::uint64_t bit = std::uint64_t{1} << d, exhausted = full & ~bit;
        if (standard[i] == 13 - c.distance) {
            if (standard[i] == 13) {
                useful[i] |= waits_after.of(r, s.minus[d]);
            } else {
                unsigned left[4] = {s.id[0], s.id[1], s.id[2], s.id[3]};
                left[r] = shapes::best_id(s.minus[d]);
                const Merge m(left);
                useful[i] |= same_row_raises(s, d, standard[i], exhausted) | other_rows_raises(s, m, r, standard[i]);
            }
        }
        c.useful = TileSet(useful[i] & ~exhausted);
        c.unseen = unseen.of(c.useful.bits());
        if (c.distance == 0) c.waits = c.useful;
    }
}

// The distances after each discard of a hand without melds: each row and
// each held face's row without that tile read once (the draws never are),
// and only the discarded row's half of the merge looked up again; the
// other forms as after_discard has them, but only as far as the least
// distance needs (a form that merely ties the best is never counted, and
// seven pairs in the standard set depends on the discard only through its
// count).
void bare_distances(const Hand& h, const Rules& rules, DiscardDistances& out) {
    unsigned ids[4], minus[kFaces];
    for (int r = 0; r < 4; ++r) ids[r] = shapes::best_id(shapes::row(r, h.row_key(r)));
    for (int f : h.at_least(1)) minus[f] = shapes::best_id(shapes::row(row_of(f), h.row_key(row_of(f)) - kPow5[value_of(f)]));
    const Merge hand(ids);
    const Levels all = forms::levels(h);
    const FormsBefore before = forms_before(all, rules, hand.overlap());
    const bool dorvan = rules.set == RuleSet::dorvan;
    int pairs_by_count[5] = {kNone, kNone, kNone, kNone, kNone};
    if (before.pairs_in && !dorvan)
        for (int n = 1; n <= 4; ++n) {
            Levels l = all;
            --l.size[n - 1];
            pairs_by_count[n] = forms::seven_pairs_overlap(l, false);
        }
    for (int d : h.at_least(1)) {
        int most = hand.with(row_of(d), minus[d]);
        const int copies = h.count(d);
        const std::uint64_t bit = std::uint64_t{1} << d;
        if (before.pairs_in)
            most = std::max(most, dorvan ? forms::seven_pairs_overlap(without(all, d, copies), true)
                                         : pairs_by_count[copies]);
        if (before.orphans_in) most = std::max(most, orphans_after(before, all, bit, copies));
        if (before.all258_in) most = std::max(most, all258_after(before, bit));
        // The knitted hand reads distinct faces: only a last copy changes it.
        if (before.knitted_in && before.knitted > most)
            most = copies == 1 ? std::max(most, forms::knitted_overlap(without(all, d, copies))) : before.knitted;
        out.after[static_cast<std::size_t>(d)] = static_cast<std::int8_t>(13 - most);
        out.least = std::min(out.least, 13 - most);
    }
}

// The distances after each discard of a hand with melds whose rows as
// held read as the tables have them (false, and nothing filled, for any
// other): per discard only its row's id again, or, where the filter does
// not clear the row it leaves and the probe lists it, that row's vector
// against the others'.
bool melded_table_distances(const Hand& h, bool all258, const Levels& all, DiscardDistances& out) {
    const MeldedView m(h);
    forms::RowBest own;
    for (int r = 0; r < 3; ++r)
        if ((m.melded >> r & 1u) && forms::maybe_own(m.row[r], m.key[r], m.total[r]) &&
            forms::own_vector(m.row[r], m.key[r], m.total[r], own))
            return false;
    unsigned id[4];
    for (int r = 0; r < 4; ++r) id[r] = m.id(r, m.key[r]);
    const int target = target_size(h);
    for (int d : h.at_least(1)) {
        const int r = row_of(d);
        std::uint32_t keys[4] = {m.key[0], m.key[1], m.key[2], m.key[3]};
        keys[r] -= m.out_step(h, d);
        int overlap;
        if ((m.melded >> r & 1u) && forms::maybe_own(m.row[r], keys[r], m.total[r] - 1) &&
            forms::own_vector(m.row[r], keys[r], m.total[r] - 1, own)) {
            overlap = m.own_overlap(keys, r, own);
        } else {
            unsigned left[4] = {id[0], id[1], id[2], id[3]};
            left[r] = m.id(r, keys[r]);
            overlap = m.overlap(left);
        }
        if (all258) overlap = std::max(overlap, forms::all_258_overlap(without(all, d, h.count(d)), target));
        const int least = target - 1 - overlap;
        out.after[static_cast<std::size_t>(d)] = static_cast<std::int8_t>(least);
        out.least = std::min(out.least, least);
    }
    return true;
}

// With melds: the rows' vectors once and the other three merged for each,
// then per discard only its own row again; all 2-5-8 is the one other form.
void melded_distances(const Hand& h, const Rules& rules, DiscardDistances& out) {
    const std::uint32_t keys[4] = {h.row_key(0), h.row_key(1), h.row_key(2), h.row_key(3)};
    const int sets = 4 - h.melds(), target = target_size(h);
    const bool all258 = forms::admitted(h, rules, Form::all_258);
    const Levels all = forms::levels(h);
    if (melded_table_distances(h, all258, all, out)) return;
    const MeldedRows rows = melded_rows(h, keys);
    // The melded rows' slots asked for all at once, before any is read.
    forms::MeldedRow melded[3];
    for (int r = 0; r < 3; ++r) {
        if (!forms::is_melded_row(h, r)) continue;
        melded[r] = forms::melded_row(h, r);
        for (int d : TileSet(h.at_least(1).bits() >> (9 * r) & 0x1FFu)) forms::prefetch(melded[r], keys[r] - kPow5[d]);
    }
    for (int d : h.at_least(1)) {
        const int r = row_of(d);
        const std::uint32_t key = keys[r] - kPow5[value_of(d)];
        const forms::RowBest row = forms::is_melded_row(h, r) ? forms::melded_best(melded[r], key, h.row_total(r) - 1)
                                                              : forms::row_best(h, r, key, h.row_total(r) - 1);
        int overlap = forms::combine_with(row, rows.others[r], sets);
        if (all258) overlap = std::max(overlap, forms::all_258_overlap(without(all, d, h.count(d)), target));
        const int least = target - 1 - overlap;
        out.after[static_cast<std::size_t>(d)] = static_cast<std::int8_t>(least);
        out.least = std::min(out.least, least);
    }
}

// One discard of a hand with melds, asked of the hand it leaves.
void melded_choice(const Hand& h, const Rules& rules, const FaceCounts& visible, int f, DiscardChoice& c) {
    Hand left = h;
    left.remove(f);
    c.face = f;
    const MeldedAnswer a = melded_useful(left, rules);
    c.distance = a.distance.minimum;
    c.useful = TileSet(a.useful);
    for (int u : c.useful) c.unseen += unseen_of(h, u, visible);
    if (c.distance == 0) c.waits = TileSet(waits_of(left, rules));
}

// The standard waits and all 2-5-8's of the hand with one tile of face d
// let go, as waits_of has them, from the rows' entries as held (the keys
// as the hand holds them, honour melds and all, as waits_of reads them)
// and the entry of d's row without it.
std::uint64_t waits_after_discard(const Hand& h, const Rules& rules, const Levels& left, int d,
                                  const unsigned (&held)[4], unsigned without_d) {
    unsigned entry[4] = {held[0], held[1], held[2], held[3]};
    int total[4];
    for (int r = 0; r < 4; ++r) total[r] = h.row_total(r) - (r == row_of(d));
    entry[row_of(d)] = without_d;
    std::uint64_t out = standard_waits(entry, total);
    if (forms::admitted(h, rules, Form::all_258) && !(left.at[0] & ~forms::kTwoFiveEight)) out |= forms::kTwoFiveEight;
    return out & ~(h.exhausted().bits() & ~(std::uint64_t{1} << d));
}

// The other rows' raises of the discards that leave row `row` with best
// id `id`: the same for all of them (at most one entry per held face).
class SharedRaises {
public:
    std::uint64_t* find(int row, unsigned id) {
        for (int i = 0; i < count_; ++i)
            if (key_[i] == (id << 2 | static_cast<unsigned>(row))) return &raises_[i];
        return nullptr;
    }
    std::uint64_t* add(int row, unsigned id, std::uint64_t raises) {
        key_[count_] = id << 2 | static_cast<unsigned>(row);
        raises_[count_] = raises;
        return &raises_[count_++];
    }

private:
    unsigned key_[kFaces];
    std::uint64_t raises_[kFaces];
    int count_ = 0;
};

// The unseen copies of each face in three bit planes, summed over a set of
// faces in three bit counts.
struct UnseenBits {
    std::uint64_t plane[3] = {};
    UnseenBits(const Hand& h, const FaceCounts& visible) {
        for (int f = 0; f < kFaces; ++f) {
            const unsigned n = static_cast<unsigned>(unseen_of(h, f, visible));
            for (int b = 0; b < 3; ++b) plane[b] |= std::uint64_t{n >> b & 1u} << f;
        }
    }
    int of(std::uint64_t faces) const {
        return popcount(faces & plane[0]) + 2 * popcount(faces & plane[1]) + 4 * popcount(faces & plane[2]);
    }
};

// Discard choices of a hand with melds, shaped as the bare search: the
// rows' ids and each draw's read once, and per discard its row's id after
// it and the draws into that row. The rows merge two by two, so the draws
// into the discarded row's partner depend on the discard only through
// that row's new id, and those into the other two rows only through the
// new merge: both are shared between the discards that agree on it. The
// filter is asked for every key of a row beside melds that the search
// reads, and only a key it does not clear is probed: a discard that leaves
// its row with a vector of its own is asked of the hand it leaves, a draw
// whose row then has one is combined from the rows' vectors. A hand whose
// rows as held have one is asked discard by discard.
void melded_discards(const Hand& h, const Rules& rules, const FaceCounts& visible, DiscardChoices& out) {
    const MeldedView m(h);
    forms::RowBest own;
    for (int r = 0; r < 3; ++r)
        if ((m.melded >> r & 1u) && forms::maybe_own(m.row[r], m.key[r], m.total[r]) &&
            forms::own_vector(m.row[r], m.key[r], m.total[r], own)) {
            for (int f : h.at_least(1)) melded_choice(h, rules, visible, f, out.choice[static_cast<std::size_t>(out.count++)]);
            return;
        }
    const std::uint64_t full = h.exhausted().bits();
    unsigned id[4], plus[kFaces], plus_pair[kFaces];
    unsigned held[4];  // the rows' entries, the honours' by their own key (read as waits_of reads it)
    for (int r = 0; r < 4; ++r) {
        held[r] = shapes::row(r, m.key[r]);
        id[r] = shapes::best_id(held[r]);
    }
    if (m.key[3] != h.row_key(3)) held[3] = shapes::honours(h.row_key(3));
    for (int f = 0; f < kFaces; ++f) plus[f] = m.id(row_of(f), m.key[row_of(f)] + m.step(f));
    const unsigned held_pair[2] = {pair_with(0, id[0], id[1]), pair_with(2, id[2], id[3])};
    for (int f = 0; f < kFaces; ++f) plus_pair[f] = pair_with(row_of(f), plus[f], id[row_of(f) ^ 1]);
    // The draws into a row beside melds that then has a vector of its own,
    // after a discard from another row (none when the row holds every
    // concealed tile).
    std::uint64_t own_plus = 0;
    for (int r = 0; r < 3; ++r)
        if ((m.melded >> r & 1u) && m.total[r] <= target_size(h) - 1) own_plus |= m.maybe_own_draws(r, m.key[r], m.total[r]);
    for (int f : TileSet(own_plus))
        if (!forms::own_vector(m.row[row_of(f)], m.key[row_of(f)] + m.step(f), m.total[row_of(f)] + 1, own))
            own_plus &= ~(std::uint64_t{1} << f);
    const UnseenBits unseen(h, visible);
    const int target = target_size(h) - 1;  // the tiles a discard leaves
    const bool all258 = forms::admitted(h, rules, Form::all_258);
    const Levels all = forms::levels(h);
    SharedRaises partner_raises, far_raises;
    for (int d : h.at_least(1)) {
        DiscardChoice& c = out.choice[static_cast<std::size_t>(out.count++)];
        const int r = row_of(d), side = r >> 1, partner = r ^ 1;
        const bool melded = m.melded >> r & 1u;
        const std::uint32_t out_step = MeldedView::out_step(h, d);
        const std::uint32_t key = m.key[r] - out_step;
        const int total = m.total[r] - 1;
        if (melded && forms::maybe_own(m.row[r], key, total) && forms::own_vector(m.row[r], key, total, own)) {
            melded_choice(h, rules, visible, d, c);
            continue;
        }
        const unsigned left_entry = shapes::row(r, key), left = shapes::best_id(left_entry);
        const unsigned merge = pair_with(r, left, id[partner]), far = held_pair[side ^ 1];
        const int standard = side_overlap(m, side, merge, far);
        // The standard form and all 2-5-8 are the only forms beside melds.
        const Levels l = all258 ? without(all, d, h.count(d)) : all;
        const int pure = all258 ? forms::all_258_overlap(l, target + 1) : kNone;
        const int least = target - std::max(standard, pure);
        const std::uint64_t exhausted = full & ~(std::uint64_t{1} << d);
        c.face = d;
        c.distance = static_cast<std::int8_t>(least);
        // A discard that leaves the hand ready: its useful draws are its
        // waits, the draws that complete it.
        if (least == 0) {
            const bool raw = r == 3 && m.key[3] != h.row_key(3);
            const unsigned own_entry = raw ? shapes::honours(h.row_key(3) - kPow5[value_of(d)]) : left_entry;
            c.waits = c.useful = TileSet(waits_after_discard(h, rules, l, d, held, own_entry));
            c.unseen = unseen.of(c.useful.bits());
            continue;
        }
        // A draw into row u whose row then has a vector of its own: the
        // rows' vectors combined, row r as the discard leaves it.
        const auto own_raise = [&](int u, std::uint32_t drawn, int drawn_total) {
            std::uint32_t keys[4] = {m.key[0], m.key[1], m.key[2], m.key[3]};
            keys[r] = key;
            keys[u] = drawn;
            return forms::own_vector(m.row[u], drawn, drawn_total, own) ? int(m.own_overlap(keys, u, own) > standard) : -1;
        };
        const auto settle = [&](std::uint64_t raises, std::uint64_t maybe, auto&& drawn) {
            for (int f : TileSet(maybe)) {
                const int u = row_of(f), now = own_raise(u, drawn(f), (u == r ? total : m.total[u]) + 1);
                if (now >= 0) raises = (raises & ~(std::uint64_t{1} << f)) | std::uint64_t(now) << f;
            }
            return raises;
        };
        const auto standard_raises = [&] {
            // The draws into the discarded row, d itself drawable again.
            std::uint64_t raises = same_row_raises(r, m, key, d, out_step, id[partner], far, standard), maybe = 0;
            if (melded && forms::maybe_own_draw(m.row[r], key, total))
                for (int v = 0; v < 9; ++v) {
                    const int f = 9 * r + v;
                    maybe |= std::uint64_t{forms::maybe_own(m.row[r], key + (f == d ? out_step : m.step(f)), total + 1)} << f;
                }
            raises = settle(raises, maybe & ~exhausted, [&](int f) { return key + (f == d ? out_step : m.step(f)); });
            const auto held_draw = [&](int f) { return m.key[row_of(f)] + m.step(f); };
            std::uint64_t* mate = partner_raises.find(r, left);
            if (!mate) {
                const std::uint64_t out_mate = partner_row_raises(partner, m, plus, left, far, standard);
                const std::uint64_t row_bits = 0x1FFull << (9 * partner);
                mate = partner_raises.add(r, left, settle(out_mate, own_plus & row_bits, held_draw) & row_bits & ~full);
            }
            std::uint64_t* other = far_raises.find(side, merge);
            if (!other) {
                const std::uint64_t out_far = far_rows_raises(side, m, plus_pair, merge, standard);
                const std::uint64_t side_bits = side ? 0x3FFFFull : 0xFFFFull << 18;
                other = far_raises.add(side, merge, settle(out_far, own_plus & side_bits, held_draw) & side_bits & ~full);
            }
            return (raises & ~exhausted) | *mate | *other;
        };
        std::uint64_t useful = target - standard == least ? standard_raises() : 0;
        if (target - pure == least && pure <= target) useful |= forms::kTwoFiveEight;
        c.useful = TileSet(useful & ~exhausted);
        c.unseen = unseen.of(c.useful.bits());
    }
}

}  // namespace

TileSet waits(const Hand& h, const Rules& rules) noexcept {
    if (!waiting_size(h)) return TileSet();
    return TileSet(waits_of(h, rules));
}

// The forms one by one, straight into the answer: the table merge of the
// standard form is the one memory-bound step, and the bit counts of the
// other forms overlap with it.
Distance shanten(const Hand& h, const Rules& rules) noexcept {
    Distance d;
    if (!waiting_size(h) && !discarding_size(h)) return d;
    const int last = target_size(h) - 1;
    const std::uint32_t keys[4] = {h.row_key(0), h.row_key(1), h.row_key(2), h.row_key(3)};
    int least = last - forms::standard_overlap(h, keys);
    d.form[static_cast<int>(Form::standard)] = static_cast<std::int8_t>(least);
    auto set = [&](Form f, int overlap) {
        const int k = last - overlap;
        d.form[static_cast<int>(f)] = static_cast<std::int8_t>(k);
        least = std::min(least, k);
    };
    const Levels l = forms::levels(h);
    if (h.melds() == 0) {
        set(Form::seven_pairs, forms::seven_pairs_overlap(l, rules.set == RuleSet::dorvan));
        if (rules.thirteen_orphans) set(Form::thirteen_orphans, forms::thirteen_orphans_overlap(l));
        if (rules.knitted) set(Form::knitted, forms::knitted_overlap(l));
        if (rules.set == RuleSet::standard) set(Form::all_258, forms::all_258_overlap(l, last + 1));
    } else if (forms::admitted(h, rules, Form::all_258)) {
        set(Form::all_258, forms::all_258_overlap(l, last + 1));
    }
    d.minimum = static_cast<std::int8_t>(least);
    return d;
}

Useful useful_tiles(const Hand& h, const Rules& rules, const FaceCounts& visible) noexcept {
    Useful u;
    if (!waiting_size(h)) return u;
    if (h.melds() > 0) {
        u.tiles = TileSet(melded_useful(h, rules).useful);
    } else {
        const forms::Overlaps o = forms::overlaps(h, rules);
        u.tiles = TileSet(useful_of(h, rules, o, distance_of(h, o)));
    }
    for (int f : u.tiles) {
        const int unseen = unseen_of(h, f, visible);
        u.unseen[static_cast<std::size_t>(f)] = static_cast<std::uint8_t>(unseen);
        u.total += unseen;
    }
    return u;
}

DiscardChoices discard_choices(const Hand& h, const Rules& rules, const FaceCounts& visible) noexcept {
    DiscardChoices out;
    if (!discarding_size(h)) return out;
    if (h.melds() == 0) {
        bare_discards(h, rules, visible, out);
        return out;
    }
    melded_discards(h, rules, visible, out);
    return out;
}

DiscardDistances discard_distances(const Hand& h, const Rules& rules) noexcept {
    DiscardDistances out;
    if (!discarding_size(h)) return out;
    if (h.melds() == 0) bare_distances(h, rules, out);
    else melded_distances(h, rules, out);
    return out;
}

const char* form_name(Form f) noexcept {
    switch (f) {
        case Form::standard: return "standard";
        case Form::seven_pairs: return "seven pairs";
        case Form::all_258: return "all 2-5-8";
        case Form::thirteen_orphans: return "thirteen orphans";
        case Form::knitted: return "knitted";
    }
    return "";
}

}  // namespace tilpet
