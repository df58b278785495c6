// The two complete-hand tests against each other: the standard-hand search
// (IsNormalHu, record form) and the suit-table check (CheckCardGroup), over
// seeded random complete hands and hands one tile away from complete.
//
// They answer the same question by different methods and must agree, with
// one difference in the methods themselves: the search lets four alike of an
// honour pass as a set, the table refuses them. For such a hand the search's
// answer is pinned to the table's answer on the same hand with each honour
// quad cut to a pung, or with one of them cut to a pair. (The suit-table and
// standard-search suites hold that difference on written hands.)
#include "cmjrule.h"
#include "hands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kFaces = 34;  // 27 numbered tiles and 7 honours
constexpr int kHonourBase = 27;

Tilpet face_tile(int f) {
    return f < kHonourBase ? th::tile(f / 9, f % 9) : th::tile(3, f - kHonourBase);
}

int face_of(Tilpet t) { return t.color < 3 ? t.color * 9 + t.value : kHonourBase + t.value; }

bool is_real(Tilpet t) { return t.color < 3 ? t.value < 9 : t.color == 3 && t.value < 7; }

using Hand = std::vector<Tilpet>;
using Counts = std::array<int, kFaces>;

Counts count_faces(const Hand& h) {
    Counts c{};
    for (Tilpet t : h)
        if (is_real(t)) ++c[face_of(t)];
    return c;
}

// Deals hands from a fixed seed. The modulo mapping keeps the sequence the
// same with every standard library.
class Dealer {
public:
    explicit Dealer(std::uint32_t seed) : m_rng(seed) {}

    int below(int n) { return static_cast<int>(m_rng() % static_cast<std::uint32_t>(n)); }

    // A pair and up to four sets, sometimes with one to three honour quads
    // in place of sets; never more than 14 tiles or four copies of a face.
    Hand complete() {
        for (;;) {
            Hand h;
            Counts c{};
            int quads = below(6) == 0 ? 1 + below(3) : 0;
            bool pair = quads == 0 || below(2) == 0;
            bool ok = true;
            for (int q = 0; q < quads && ok; ++q) ok = put_any(h, c, kHonourBase, kFaces, 4);
            int room = 14 - static_cast<int>(h.size()) - (pair ? 2 : 0);
            int sets = below(3) != 0 ? room / 3 : below(room / 3 + 1);
            for (int s = 0; s < sets && ok; ++s) ok = below(3) == 0 ? put_any(h, c, 0, kFaces, 3) : put_chow(h, c);
            if (ok && pair) ok = put_any(h, c, 0, kFaces, 2);
            if (ok && !h.empty()) return h;
        }
    }

    // One tile replaced, taken away or added; a fifth copy is never made.
    // Now and then the replacement is no face at all: a flower, or a value
    // beyond its kind's faces.
    Hand near(Hand h) {
        Counts c = count_faces(h);
        int n = static_cast<int>(h.size());
        switch (below(8)) {
            case 0:
                if (n > 1) {
                    h.erase(h.begin() + below(n));
                    return h;
                }
                break;
            case 1:
                if (n < 14) {
                    put_any(h, c, 0, kFaces, 1);
                    return h;
                }
                break;
            case 2:
                h[static_cast<std::size_t>(below(n))] = foreign();
                return h;
            default:
                break;
        }
        int i = below(n);
        for (;;) {
            int f = below(kFaces);
            if (f != face_of(h[static_cast<std::size_t>(i)]) && c[f] < 4) {
                h[static_cast<std::size_t>(i)] = face_tile(f);
                return h;
            }
        }
    }

    void shuffle(Hand& h) {
        for (int i = static_cast<int>(h.size()) - 1; i > 0; --i)
            std::swap(h[static_cast<std::size_t>(i)], h[static_cast<std::size_t>(below(i + 1))]);
    }

private:
    Tilpet foreign() {
        switch (below(3)) {
            case 0: return th::tile(4, below(8));
            case 1: return th::tile(below(3), 9 + below(7));
            default: return th::tile(3, 7 + below(9));
        }
    }

    // `copies` of one face drawn from [lo, hi) that still has room.
    bool put_any(Hand& h, Counts& c, int lo, int hi, int copies) {
        for (int tries = 0; tries < 64; ++tries) {
            int f = lo + below(hi - lo);
            if (c[f] + copies > 4) continue;
            c[f] += copies;
            h.insert(h.end(), static_cast<std::size_t>(copies), face_tile(f));
            return true;
        }
        return false;
    }

    bool put_chow(Hand& h, Counts& c) {
        for (int tries = 0; tries < 64; ++tries) {
            int f = below(3) * 9 + below(7);
            if (c[f] > 3 || c[f + 1] > 3 || c[f + 2] > 3) continue;
            for (int k = 0; k < 3; ++k) {
                ++c[f + k];
                h.push_back(face_tile(f + k));
            }
            return true;
        }
        return false;
    }

    std::mt19937 m_rng;
};

_UserTilpetData record_of(const Hand& concealed) {
    _UserTilpetData u;
    std::memset(static_cast<void*>(&u), 0, sizeof u);
    for (std::size_t i = 0; i < concealed.size(); ++i) u.HandCard[i] = concealed[i];
    u.HandCardNums = static_cast<int>(concealed.size());
    return u;
}

// The table's answer for a hand of at most 14 tiles.
HU_TYPE table_answer(CMJRule& rule, Hand h) {
    Tilpet newcard = th::byte_tile(0xAA);
    if (h.size() == 14) {
        newcard = h.back();
        h.pop_back();
    }
    _UserTilpetData u = record_of(h);
    return rule.CheckCardGroup(&u, newcard);
}

// What the search must answer for a hand holding an honour quad: it takes
// each quad as a set, so the hand is complete when it has 2, 5, 8, 11 or 14
// tiles and, with the quads as pungs, is complete or splits into sets alone
// (then one quad cut to a pair completes it).
HU_TYPE search_answer_with_quads(CMJRule& rule, const Hand& h, const Counts& c) {
    if (h.size() % 3 != 2) return HU_TYPE_NULL;
    Hand pungs;
    int first_quad = -1;
    for (Tilpet t : h) pungs.push_back(t);
    for (int f = kHonourBase; f < kFaces; ++f) {
        if (c[f] != 4) continue;
        if (first_quad < 0) first_quad = f;
        pungs.erase(std::find(pungs.begin(), pungs.end(), face_tile(f)));
    }
    if (table_answer(rule, pungs) == HU_TYPE_NORMAL) return HU_TYPE_NORMAL;
    pungs.erase(std::find(pungs.begin(), pungs.end(), face_tile(first_quad)));
    return table_answer(rule, pungs);
}

struct Tally {
    int judged = 0;
    int complete = 0;         // both answer HU_TYPE_NORMAL
    int incomplete = 0;       // both answer HU_TYPE_NULL
    int quad_accepted = 0;    // the known difference: search yes, table no
    int quad_refused = 0;     // an honour quad both refuse
    int foreign_refused = 0;  // a tile that is no face among the tiles
    int failures = 0;
};

// Judges one hand both ways, with the last tile as the new tile (the
// concealed tiles in dealt order) and, when it fits the record, with no new
// tile (the concealed tiles sorted, as the search then requires).
void judge(CMJRule& rule, Dealer& dealer, Hand h, Tally& tally) {
    Counts c = count_faces(h);
    bool foreign = std::any_of(h.begin(), h.end(), [](Tilpet t) { return !is_real(t); });
    bool quad = false;
    for (int f = kHonourBase; f < kFaces; ++f) quad |= c[f] == 4;

    HU_TYPE expected_search = HU_TYPE_NULL;
    bool expected_known = false;
    if (!foreign && quad) {
        expected_search = search_answer_with_quads(rule, h, c);
        expected_known = true;
    }

    auto check = [&](_UserTilpetData& u, Tilpet search_new, Tilpet table_new, const std::string& how) {
        _UserTilpetData before = u;
        HU_TYPE table = rule.CheckCardGroup(&u, table_new);
        Tilpet jiang = th::byte_tile(0x3E);
        HU_TYPE search = rule.IsNormalHu(&u, search_new, jiang);
        ++tally.judged;

        bool ok = std::memcmp(&u, &before, sizeof u) == 0;
        if (foreign) {
            ok = ok && table == HU_TYPE_NULL && search == HU_TYPE_NULL;
            tally.foreign_refused += ok;
        } else if (quad) {
            ok = ok && table == HU_TYPE_NULL && search == expected_search && expected_known;
            (search == HU_TYPE_NORMAL ? tally.quad_accepted : tally.quad_refused) += ok;
        } else {
            ok = ok && table == search;
            (search == HU_TYPE_NORMAL ? tally.complete : tally.incomplete) += ok;
        }
        // A reported pair is a tile held at least twice: an honour or a 2, 5
        // or 8. Otherwise the pair keeps the marker color and the value given.
        if (search == HU_TYPE_NORMAL && jiang.color != TILE_COLOR_EMPTY) {
            bool qualifies = jiang.color == 3 || jiang.value == 1 || jiang.value == 4 || jiang.value == 7;
            ok = ok && is_real(jiang) && c[face_of(jiang)] >= 2 && qualifies;
        } else {
            ok = ok && jiang.value == 0x3;
        }
        if (!ok && ++tally.failures <= 10) {
            ADD_FAILURE() << how << " " << th::to_string(h) << ": table " << table << ", search "
                          << search << " (expected " << expected_search << "), pair "
                          << th::to_string(&jiang, 1);
        }
    };

    Hand dealt = h;
    dealer.shuffle(dealt);
    Tilpet newcard = dealt.back();
    dealt.pop_back();
    _UserTilpetData with_new = record_of(dealt);
    check(with_new, newcard, newcard, "new tile");

    if (h.size() <= 13) {
        Hand sorted = h;
        rule.SortingTilpets(sorted.data(), static_cast<int>(sorted.size()));
        _UserTilpetData alone = record_of(sorted);
        check(alone, th::byte_tile(0x05), th::byte_tile(0xAA), "no new tile");
    }
}

}  // namespace

TEST(complete_hand_checks, search_and_table_agree_but_for_honour_quads) {
    CMJRule rule;
    Dealer dealer(0x7117E7u);
    Tally tally;
    for (int i = 0; i < 6000; ++i) {
        Hand h = dealer.complete();
        judge(rule, dealer, h, tally);
        for (int k = 0; k < 3; ++k) judge(rule, dealer, dealer.near(h), tally);
    }
    EXPECT_EQ(tally.failures, 0);
    // The deal reaches every class, so that agreement means something.
    EXPECT_GT(tally.complete, tally.judged / 8);
    EXPECT_GT(tally.incomplete, tally.judged / 3);
    EXPECT_GT(tally.quad_accepted, 200);
    EXPECT_GT(tally.quad_refused, 1000);
    EXPECT_GT(tally.foreign_refused, 1000);
    RecordProperty("judged", tally.judged);
}
