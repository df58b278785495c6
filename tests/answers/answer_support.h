// Test support for the complete answers: hands in notation, seeded random
// and biased hands (with and without melds), and the rule object's own
// verdict on a hand plus one tile.
#ifndef TILPET_TESTS_ANSWER_SUPPORT_H
#define TILPET_TESTS_ANSWER_SUPPORT_H

#include <tilpet/answers.h>
#include <tilpet/notation.h>

#include <cmjrule.h>
#include "deals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace answers_test {

using namespace tilpet;

// "123m456p" plus melds such as "peng:5z", any count of concealed tiles;
// fails the test on bad notation or a tile Hand refuses.
inline Hand hand(const std::string& text, const std::vector<std::string>& melds = {}) {
    Hand h;
    for (const std::string& m : melds) {
        const notation::ParsedMeld p = notation::parse_meld(m);
        EXPECT_TRUE(p.ok()) << m << ": " << p.reason;
        EXPECT_TRUE(h.add_meld(p.meld)) << m;
    }
    const notation::Tiles t = notation::parse_tiles(text);
    EXPECT_TRUE(t.ok()) << text << ": " << t.reason;
    for (Tilpet tile : t.tiles) EXPECT_TRUE(h.add(tile)) << text;
    return h;
}

inline TileSet faces(const std::string& text) {
    TileSet s;
    if (text.empty()) return s;
    const notation::Tiles t = notation::parse_tiles(text);
    EXPECT_TRUE(t.ok()) << t.reason;
    for (Tilpet tile : t.tiles) s.insert(face_of(tile));
    return s;
}

inline std::string show(const Hand& h) {
    std::string s = notation::format_hand(h);
    for (int i = 0; i < h.melds(); ++i) s += " " + notation::format_meld(h.meld(i));
    return s;
}

// Every field a caller can read: the counts, and what the answers read
// instead of them (row keys, totals, copy levels, exhausted faces).
inline void expect_same_hand(const Hand& got, const Hand& want, const std::string& what) {
    EXPECT_TRUE(got == want) << what;
    EXPECT_EQ(got.concealed(), want.concealed()) << what;
    EXPECT_EQ(got.shown_rows(), want.shown_rows()) << what;
    EXPECT_EQ(got.exhausted(), want.exhausted()) << what;
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(got.row_key(r), want.row_key(r)) << what << " row " << r;
        EXPECT_EQ(got.row_total(r), want.row_total(r)) << what << " row " << r;
    }
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(got.at_least(n), want.at_least(n)) << what << " level " << n;
        EXPECT_EQ(got.faces_at_least(n), want.faces_at_least(n)) << what << " level " << n;
    }
}

// The benchmarks' seeded generator (splitmix64), the same everywhere.
using bench::Rng;

// Up to `melds` random melds (each tried a few times), then concealed
// tiles up to `concealed` less three per meld, drawn from the faces
// `first`..`first + spread - 1` (a small spread gives biased hands, rich in
// pairs, sets and fourth copies; 34 gives random ones).
inline Hand seeded_hand(Rng& rng, int concealed, int melds, int spread) {
    Hand h;
    for (int i = 0; i < melds; ++i)
        for (int attempt = 0; attempt < 8; ++attempt) {
            Meld m;
            const int kinds[] = {SHOW_TYPE_CHI, SHOW_TYPE_PENG, SHOW_TYPE_GANG, SHOW_TYPE_ANGANG};
            m.kind = kinds[rng.below(4)];
            m.tile = tile_of(rng.below(kFaces));
            if (h.add_meld(m)) break;
        }
    const int first = spread >= kFaces ? 0 : rng.below(kFaces - spread + 1);
    const int target = concealed - 3 * h.melds();
    while (h.concealed() < target) h.add(first + rng.below(spread));
    return h;
}

// Biased toward complete and ready hands: a complete hand of sets and a
// pair (a tile left out for a 13 - 3m count), then up to three tiles
// changed.
inline Hand shaped_hand(Rng& rng, int concealed, int melds) {
    Hand h;
    for (int i = 0; i < melds; ++i)
        for (int attempt = 0; attempt < 8; ++attempt) {
            Meld m;
            m.kind = rng.below(2) ? SHOW_TYPE_CHI : SHOW_TYPE_PENG;
            m.tile = tile_of(rng.below(kFaces));
            if (h.add_meld(m)) break;
        }
    const int sets = 4 - h.melds();
    for (int guard = 0; guard < 64 && h.concealed() < 3 * sets; ++guard) {
        Hand next = h;
        const int f = rng.below(kFaces);
        const bool chow = f < kHonourFace && f % 9 <= 6 && rng.below(2);
        if (chow ? next.add(f) && next.add(f + 1) && next.add(f + 2) : next.add(f) && next.add(f) && next.add(f))
            h = next;
    }
    for (int guard = 0; guard < 64; ++guard) {
        Hand next = h;
        const int f = rng.below(kFaces);
        if (next.add(f) && next.add(f)) {
            h = next;
            break;
        }
    }
    const int target = concealed - 3 * h.melds();
    while (h.concealed() > target) {
        const int f = rng.below(kFaces);
        h.remove(f);
    }
    while (h.concealed() < target) h.add(rng.below(kFaces));
    const int changes = rng.below(4);
    for (int c = 0; c < changes; ++c) {
        int out = rng.below(kFaces);
        while (h.count(out) == 0) out = (out + 1) % kFaces;
        Hand next = h;
        next.remove(out);
        if (next.add(rng.below(kFaces))) h = next;
    }
    return h;
}

// The rule object's verdict on hand + tile under the rules, as the complete
// answers define a win: the list form's kinds (for the standard set every
// kind; for the Dorvan set its seven pairs), the suit-table check in place
// of the standard-hand search (the four-alike exception), and the special
// hands the rules admit by their checks.
inline bool rule_object_wins(const Hand& h13, int face, const Rules& rules) {
    _UserTilpetData rec = record_of(h13);
    CMJRule rule;
    const Tilpet t = tile_of(face);
    HU_TYPE kinds[6] = {};
    HU_TYPE* list = kinds;
    Tilpet pair = t;
    bool win = rule.CheckCardGroup(&rec, t) == HU_TYPE_NORMAL;
    if (rules.set == RuleSet::standard) {
        if (rule.GetHuType(&rec, t, list, pair))
            for (HU_TYPE k : kinds) win = win || (k != HU_TYPE_NULL && k != HU_TYPE_NORMAL && k != HU_TYPE_QINGYISE);
    } else if (rule.GetHuTypeDorvan(&rec, t, list, pair)) {
        for (HU_TYPE k : kinds) win = win || k == HU_TYPE_7DOUBLE;
    }
    if (rules.thirteen_orphans && h13.melds() == 0) win = win || rule.CheckCard13(&rec, t);
    if (rules.knitted && h13.melds() == 0) win = win || rule.CheckCardBuKao(&rec, t);
    return win;
}

// Up to `melds` random melds, then concealed tiles (`tiles` less three per
// meld) on and beside one meld's faces, within `spread` faces: hands where
// the melds' copies often decide the rows beside them.
inline Hand hand_beside_melds(Rng& rng, int tiles, int melds, int spread) {
    Hand h = seeded_hand(rng, 0, melds, kFaces);
    const int centre = face_of(h.meld(rng.below(std::max(1, h.melds()))).tile);
    const int first = std::max(0, std::min(kFaces - 7, centre - 2 - rng.below(3)));
    for (int guard = 0; guard < 200 && h.concealed() < tiles - 3 * h.melds(); ++guard)
        h.add(std::min(kFaces - 1, first + rng.below(spread)));
    while (h.concealed() < tiles - 3 * h.melds()) h.add(rng.below(kFaces));
    return h;
}

// The standard distance of a hand with melds, from its definition: over
// every complete hand of 4 - m sets (pungs, chows that never wrap) and a
// pair, the most tiles it shares with the hand, 13 - 3m less that. With
// `limit`, the complete hand's copies and the melds' stay within four.
// A walk over all 34 faces in order, carrying the chows begun one and two
// faces back; no table, no shortcut.
inline int counted_melded_distance(const Hand& h, bool limit) {
    const int sets = 4 - h.melds();
    static constexpr int kNo = -1000;
    using Table = int[5][2][5][5];  // sets, pairs, chows begun one and two faces back
    auto reset = [](Table& t) { std::fill(&t[0][0][0][0], &t[0][0][0][0] + 5 * 2 * 5 * 5, kNo); };
    Table best;
    reset(best);
    best[0][0][0][0] = 0;
    for (int f = 0; f < kFaces; ++f) {
        const bool may_begin = f < kHonourFace && f % 9 <= 6;  // a chow ends in its own row
        const int room = limit ? 4 - (h.copies(f) - h.count(f)) : 4;
        Table next;
        reset(next);
        for (int k = 0; k <= sets; ++k)
            for (int p = 0; p < 2; ++p)
                for (int a = 0; a <= 4; ++a)
                    for (int b = 0; b <= 4; ++b) {
                        const int here = best[k][p][a][b];
                        if (here == kNo) continue;
                        for (int c = 0; k + c <= sets && (c == 0 || may_begin); ++c)
                            for (int g = 0; g < 2 && k + c + g <= sets; ++g)
                                for (int q = 0; q + p < 2; ++q) {
                                    const int used = a + b + c + 3 * g + 2 * q;
                                    if (used > room) continue;
                                    int& to = next[k + c + g][p + q][c][a];
                                    to = std::max(to, here + std::min(used, h.count(f)));
                                }
                    }
        std::copy(&next[0][0][0][0], &next[0][0][0][0] + 5 * 2 * 5 * 5, &best[0][0][0][0]);
    }
    return 13 - 3 * h.melds() - best[sets][1][0][0];
}

}  // namespace answers_test

#endif  // TILPET_TESTS_ANSWER_SUPPORT_H
