// The verdict on a complete hand: each kind is the rule object's check of
// the same name, read from the hand's rows and copy levels in one pass
// (tests/answers check every kind against the rule object's checks).
#include "forms.h"

namespace tilpet {

namespace {

// Per row total (at most 14): the entry of the best vector a whole row of
// that total fills (k sets, a pair when the total is 2 mod 3).
constexpr std::uint8_t kWholeEntry[15] = {0, 0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8, 8, 9};

// The suit-table check (CheckCardGroup): every row whole for its total,
// none 1 mod 3, and the one pair in exactly one row.
bool four_sets(const Hand& h) {
    int pair_rows = 0;
    for (int r = 0; r < 4; ++r) {
        const int t = h.row_total(r);
        if (t % 3 == 1 || shapes::best(r, shapes::row(r, h.row_key(r)))[kWholeEntry[t]] != t) return false;
        pair_rows += t % 3 == 2;
    }
    return pair_rows == 1;
}

struct MeldFacts {
    bool chow = false;       // a chow is shown
    bool all_258 = true;     // every meld a pung or kong of a 2, 5 or 8
    unsigned colors = 0;     // bit c: a meld's first tile has color c
};
MeldFacts meld_facts(const Hand& h) {
    MeldFacts m;
    for (int i = 0; i < h.melds(); ++i) {
        const Meld& meld = h.meld(i);
        const int face = face_of(meld.tile);
        m.chow = m.chow || meld.kind == SHOW_TYPE_CHI;
        m.all_258 = m.all_258 && meld.kind != SHOW_TYPE_CHI && face >= 0 && (forms::kTwoFiveEight >> face & 1u);
        m.colors |= 1u << meld.tile.color;
    }
    return m;
}

// CheckPengPengHu's greedy walk over sorted tiles passes exactly when every
// face is held 0, 2 or 3 times and one face twice.
bool all_pungs(const forms::Levels& l) {
    const std::uint64_t single = l.at[0] & ~l.at[1], twice = l.at[1] & ~l.at[2];
    return single == 0 && l.at[3] == 0 && forms::popcount(twice) == 1;
}

// CheckCard7Double: the sorted tiles equal two by two (four alike are two
// pairs), that is every count even.
bool seven_pairs(const forms::Levels& l) { return (l.at[0] ^ l.at[1] ^ l.at[2] ^ l.at[3]) == 0; }

// CheckCardBuKao: every tile single, each suit's values on one knitted line
// and no value in two suits.
bool knitted(const forms::Levels& l) {
    if (l.at[1] != 0) return false;
    unsigned seen = 0;
    for (int s = 0; s < 3; ++s) {
        const unsigned values = static_cast<unsigned>(l.at[0] >> (9 * s)) & 0x1FFu;
        const bool on_line = (values & ~0x49u) == 0 || (values & ~0x92u) == 0 || (values & ~0x124u) == 0;
        if (!on_line || (values & seen) != 0) return false;
        seen |= values;
    }
    return true;
}

// The colors of the concealed tiles, bit c for color c.
unsigned concealed_colors(const Hand& h) {
    unsigned colors = 0;
    for (int r = 0; r < 4; ++r) colors |= unsigned(h.row_total(r) > 0) << r;
    return colors;
}

}  // namespace

Win classify(const Hand& hand, const Rules& rules) noexcept {
    Win w;
    if (hand.concealed() != 14 - 3 * hand.melds()) return w;
    const forms::Levels l = forms::levels(hand);
    const MeldFacts m = meld_facts(hand);
    const bool bare = hand.melds() == 0, standard = rules.set == RuleSet::standard;
    const bool sets = four_sets(hand);
    unsigned kinds = sets ? kWinFourSets : 0u;
    bool pairs = bare && seven_pairs(l);
    if (standard) {
        if (!m.chow && all_pungs(l)) kinds |= kWinAllPungs;
        if (m.all_258 && (l.at[0] & ~forms::kTwoFiveEight) == 0) kinds |= kWinAll258;
        // one concealed tile left, and the new tile equal to it
        if (hand.concealed() == 2 && l.size[1] == 1) kinds |= kWinAskedEveryone;
    } else {
        // the Dorvan set's seven pairs need a pair of value 1, 4 or 7
        pairs = pairs && (l.at[1] & forms::kValue147) != 0;
    }
    if (pairs) kinds |= kWinSevenPairs;
    // one suit counts beside four sets and a pair; the Dorvan set also
    // counts it beside its seven pairs
    const unsigned colors = m.colors | concealed_colors(hand);
    if ((sets || (pairs && !standard)) && (colors & (colors - 1)) == 0) kinds |= kWinOneSuit;
    if (bare && rules.thirteen_orphans && l.at[0] == forms::kOrphans) kinds |= kWinThirteenOrphans;
    if (bare && rules.knitted && knitted(l)) kinds |= kWinKnitted;
    w.kinds = kinds;
    w.complete = kinds != 0;
    return w;
}

bool is_complete(const Hand& hand, const Rules& rules) noexcept {
    if (hand.concealed() != 14 - 3 * hand.melds()) return false;
    const forms::Levels l = forms::levels(hand);
    const bool bare = hand.melds() == 0;
    if (bare) {
        if (seven_pairs(l) && (rules.set == RuleSet::standard || (l.at[1] & forms::kValue147) != 0)) return true;
        if (rules.thirteen_orphans && l.at[0] == forms::kOrphans) return true;
        if (rules.knitted && knitted(l)) return true;
    }
    if (rules.set == RuleSet::standard && (l.at[0] & ~forms::kTwoFiveEight) == 0 && meld_facts(hand).all_258)
        return true;
    return four_sets(hand);
}

const char* win_kind_name(unsigned kind) noexcept {
    const WinKindName* k = win_kind_of_answer(kind);
    return k ? k->display : "";
}

}  // namespace tilpet
