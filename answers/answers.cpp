// Waits, distance, useful draws and discard choices.
#include "forms.h"
#include "shape_tables.h"

#include <algorithm>

namespace tilpet {

namespace {

using forms::kNone;

constexpr int kMaxCopies = 4;


// 13 - 3m tiles: waiting; 14 - 3m: complete or discarding; else neither.
bool waiting_size(const Hand& h) { return h.concealed() == 13 - 3 * h.melds(); }
bool discarding_size(const Hand& h) { return h.concealed() == 14 - 3 * h.melds(); }

int row_total(const Hand& h, int row) {
    int n = 0;
    const int first = row * 9, width = row == 3 ? 7 : 9;
    for (int v = 0; v < width; ++v) n += h.count(first + v);
    return n;
}

// Faces held four times, concealed and melds counted.
std::uint64_t exhausted(const Hand& h) {
    std::uint64_t bits = 0;
    for (int f = 0; f < kFaces; ++f)
        if (h.copies(f) >= kMaxCopies) bits |= std::uint64_t{1} << f;
    return bits;
}

// The overlap of every form with the hand, kNone where it is not admitted.
struct Overlaps {
    int form[kForms];
};

Overlaps overlaps(const Hand& h, const Rules& rules) {
    Overlaps o;
    forms::RowBest rows[4];
    for (int r = 0; r < 4; ++r) rows[r] = forms::row_best(h, r, h.row_key(r));
    o.form[static_cast<int>(Form::standard)] = forms::standard_overlap(rows, 4 - h.melds());
    auto set = [&](Form f, int overlap) {
        o.form[static_cast<int>(f)] = forms::admitted(h, rules, f) ? overlap : kNone;
    };
    set(Form::seven_pairs, forms::seven_pairs_overlap(h, rules.set == RuleSet::dorvan));
    set(Form::all_258, forms::all_258_overlap(h));
    set(Form::thirteen_orphans, forms::thirteen_orphans_overlap(h));
    set(Form::knitted, forms::knitted_overlap(h));
    return o;
}

Distance distance_of(const Hand& h, const Rules& rules) {
    Distance d;
    if (!waiting_size(h) && !discarding_size(h)) return d;
    const Overlaps o = overlaps(h, rules);
    const int target = 14 - 3 * h.melds();
    for (int f = 0; f < kForms; ++f) {
        if (o.form[f] <= kNone) continue;
        const int k = target - 1 - o.form[f];
        d.form[f] = static_cast<std::int8_t>(k);
        d.minimum = static_cast<std::int8_t>(std::min<int>(d.minimum, k));
    }
    return d;
}

// Waits of four sets and a pair: the suit-table check on hand + w, row by
// row. Every row but the one w joins must be whole for its own total, and
// the pair must lie in exactly one row.
std::uint64_t standard_waits(const Hand& h) {
    int total[4];
    bool whole[4];
    const shapes::ShapeClass* cls[4];
    for (int r = 0; r < 4; ++r) {
        total[r] = row_total(h, r);
        cls[r] = &shapes::row(r, h.row_key(r));
        const int t = total[r];
        whole[r] = t % 3 != 1 && cls[r]->best[2 * (t / 3) + (t % 3 == 2)] == t;
    }
    std::uint64_t out = 0;
    for (int r = 0; r < 4; ++r) {
        if (total[r] % 3 == 0) continue;
        int pairs = 0;
        bool others = true;
        for (int o = 0; o < 4; ++o) {
            if (o == r) continue;
            others = others && whole[o];
            pairs += total[o] % 3 == 2;
        }
        if (others && pairs == (total[r] % 3 == 1 ? 0 : 1)) out |= std::uint64_t{cls[r]->waits} << (9 * r);
    }
    return out;
}

std::uint64_t seven_pairs_waits(const Hand& h, bool need_258_pair) {
    int odd = -1;
    for (int f = 0; f < kFaces; ++f) {
        if (h.count(f) % 2 == 0) continue;
        if (odd >= 0) return 0;
        odd = f;
    }
    if (odd < 0) return 0;
    if (need_258_pair && !(forms::held(h) & forms::kValue147)) return 0;
    return std::uint64_t{1} << odd;
}

std::uint64_t thirteen_orphans_waits(const Hand& h) {
    const std::uint64_t held = forms::held(h);
    if (held & ~forms::kOrphans) return 0;
    const int distinct = __builtin_popcountll(held);
    if (distinct == 13) return forms::kOrphans;
    return distinct == 12 ? forms::kOrphans & ~held : 0;
}

std::uint64_t knitted_waits(const Hand& h) {
    const std::uint64_t held = forms::held(h);
    if (__builtin_popcountll(held) != 13) return 0;  // 13 distinct tiles
    std::uint64_t out = 0;
    for (std::uint64_t line : forms::kKnitted) {
        const std::uint64_t open = line | forms::kHonours;
        if (!(held & ~open)) out |= open & ~held;
    }
    return out;
}

std::uint64_t all_258_waits(const Hand& h) {
    const std::uint64_t held = forms::held(h);
    return held & ~forms::kTwoFiveEight ? 0 : forms::kTwoFiveEight;
}

}  // namespace

TileSet waits(const Hand& h, const Rules& rules) noexcept {
    if (!waiting_size(h)) return TileSet();
    std::uint64_t out = standard_waits(h);
    if (forms::admitted(h, rules, Form::seven_pairs)) out |= seven_pairs_waits(h, rules.set == RuleSet::dorvan);
    if (forms::admitted(h, rules, Form::thirteen_orphans)) out |= thirteen_orphans_waits(h);
    if (forms::admitted(h, rules, Form::knitted)) out |= knitted_waits(h);
    if (forms::admitted(h, rules, Form::all_258)) out |= all_258_waits(h);
    return TileSet(out & ~exhausted(h));
}

Distance shanten(const Hand& h, const Rules& rules) noexcept { return distance_of(h, rules); }

Useful useful_tiles(const Hand& h, const Rules& rules, const FaceCounts& visible) noexcept {
    Useful u;
    if (!waiting_size(h)) return u;
    const int now = distance_of(h, rules).minimum;
    for (int f = 0; f < kFaces; ++f) {
        Hand more = h;
        if (!more.add(f)) continue;
        if (distance_of(more, rules).minimum >= now) continue;
        u.tiles.insert(f);
        const int unseen = std::max(0, kMaxCopies - h.copies(f) - visible[static_cast<std::size_t>(f)]);
        u.unseen[static_cast<std::size_t>(f)] = static_cast<std::uint8_t>(unseen);
        u.total += unseen;
    }
    return u;
}

DiscardChoices discard_choices(const Hand& h, const Rules& rules, const FaceCounts& visible) noexcept {
    DiscardChoices out;
    if (!discarding_size(h)) return out;
    for (int f = 0; f < kFaces; ++f) {
        Hand less = h;
        if (!less.remove(f)) continue;
        DiscardChoice& c = out.choice[static_cast<std::size_t>(out.count++)];
        c.face = f;
        c.distance = distance_of(less, rules).minimum;
        const Useful u = useful_tiles(less, rules, visible);
        c.useful = u.tiles;
        c.unseen = u.total;
        if (c.distance == 0) c.waits = waits(less, rules);
    }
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
