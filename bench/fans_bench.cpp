// The fan calculator on seeded complete hands of every family (sets and a
// pair with chows or pungs to the fore, one suit, one and two melds, seven
// pairs, thirteen orphans, the knitted hands), beside one CheckCardGroup of
// the same hands as the unit: bench.sh prints the ratio.
#include "bench.h"
#include "deals.h"

#include <cmjrule.h>
#include <tilpet/fans.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace bench {

namespace {

struct Scored {
    tilpet::Hand hand;  // before the winning tile
    Tilpet win;
    _UserTilpetData record;  // the same, for CheckCardGroup
};

constexpr int kFamilies = 8;
constexpr int kPool = 4096;

// A set's faces into `c`, false when a fifth copy would be needed.
bool add_set(int* c, bool chow, int face) {
    if (chow) {
        if (face >= tilpet::kHonourFace || face % 9 > 6) return false;
        if (c[face] > 3 || c[face + 1] > 3 || c[face + 2] > 3) return false;
        ++c[face], ++c[face + 1], ++c[face + 2];
        return true;
    }
    if (c[face] > 1) return false;
    c[face] += 3;
    return true;
}

// One complete hand of family `family`, or false to draw again.
bool complete_hand(Rng& rng, int family, Scored& out) {
    int c[tilpet::kFaces] = {};
    tilpet::Hand h;
    const int melds = family == 3 ? 1 : family == 4 ? 2 : 0;
    if (family == 5) {  // seven pairs
        for (int pairs = 0; pairs < 7;) {
            const int f = rng.below(tilpet::kFaces);
            if (c[f] <= 2) c[f] += 2, ++pairs;
        }
    } else if (family == 6) {  // thirteen orphans
        constexpr int kOrphans[13] = {0, 8, 9, 17, 18, 26, 27, 28, 29, 30, 31, 32, 33};
        for (int f : kOrphans) c[f] = 1;
        ++c[kOrphans[rng.below(13)]];
    } else if (family == 7) {  // knitted straight with a set and a pair, or honours and knitted
        const int order[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        const int p = rng.below(6);
        for (int k = 0; k < 9; ++k) c[order[p][k % 3] * 9 + k % 3 + 3 * (k / 3)] = 1;
        if (rng.below(2)) {
            int honours[7] = {0, 1, 2, 3, 4, 5, 6};
            for (int i = 0; i < 5; ++i) {
                const int j = i + rng.below(7 - i);
                const int x = honours[i]; honours[i] = honours[j]; honours[j] = x;
                ++c[tilpet::kHonourFace + honours[i]];
            }
        } else {
            if (!add_set(c, rng.below(2), rng.below(tilpet::kFaces))) return false;
            const int pair = rng.below(tilpet::kFaces);
            if (c[pair] > 2) return false;
            c[pair] += 2;
        }
    } else {
        const int chow_share = family == 0 ? 8 : family == 1 ? 2 : 5;  // in tenths
        const int suit = rng.below(3);
        for (int s = 0; s < 4; ++s) {
            const bool chow = rng.below(10) < chow_share;
            int face = family == 2 ? (rng.below(5) ? suit * 9 + rng.below(9) : tilpet::kHonourFace + rng.below(7))
                                   : rng.below(tilpet::kFaces);
            if (s < melds) {
                tilpet::Meld m;
                const int kinds[] = {SHOW_TYPE_PENG, SHOW_TYPE_GANG, SHOW_TYPE_ANGANG};
                m.kind = chow ? SHOW_TYPE_CHI : kinds[rng.below(3)];
                if (chow && (face >= tilpet::kHonourFace || face % 9 > 6)) face = face % 9 > 6 ? face - 2 : face % 27;
                m.tile = tilpet::tile_of(face);
                if (!h.add_meld(m)) return false;
                continue;
            }
            if (!add_set(c, chow, face)) return false;
        }
        const int pair = family == 2 ? suit * 9 + rng.below(9) : rng.below(tilpet::kFaces);
        if (c[pair] > 2) return false;
        c[pair] += 2;
    }
    int tiles[14], n = 0;
    for (int f = 0; f < tilpet::kFaces; ++f)
        for (int k = 0; k < c[f]; ++k) {
            if (n == 14) return false;
            tiles[n++] = f;
        }
    const int w = rng.below(n);
    for (int i = 0; i < n; ++i)
        if (i != w && !h.add(tiles[i])) return false;
    out.hand = h;
    out.win = tilpet::tile_of(tiles[w]);
    if (h.copies(tiles[w]) >= 4) return false;
    out.record = tilpet::record_of(h);
    return tilpet::official_complete(h, tiles[w]);
}

const std::vector<Scored>& scored_pool() {
    static const std::vector<Scored> pool = [] {
        std::vector<Scored> p;
        Rng rng(0xFA25B0);
        for (int i = 0; static_cast<int>(p.size()) < kPool; ++i) {
            Scored s;
            if (complete_hand(rng, i % kFamilies, s)) p.push_back(s);
        }
        return p;
    }();
    return pool;
}

}  // namespace

void register_fan_benchmarks() {
    benchmark::RegisterBenchmark("fans/count_fans", [](benchmark::State& state) {
        const std::vector<Scored>& p = scored_pool();
        tilpet::WinContext context;
        std::size_t i = 0;
        for (auto _ : state) {
            const Scored& s = p[i++ % p.size()];
            context.self_drawn = (i & 1) != 0;
            benchmark::DoNotOptimize(tilpet::count_fans(s.hand, s.win, context).total);
        }
    });
    benchmark::RegisterBenchmark("fans/CheckCardGroup", [](benchmark::State& state) {
        const std::vector<Scored>& p = scored_pool();
        CMJRule rule;
        std::size_t i = 0;
        for (auto _ : state) {
            const Scored& s = p[i++ % p.size()];
            _UserTilpetData record = s.record;
            benchmark::DoNotOptimize(rule.CheckCardGroup(&record, s.win));
        }
    });
}

}  // namespace bench
