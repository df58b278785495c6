// Seeded hands for the benchmarks and the signature.
//
// Random hands are the first 13 (and 14th) tiles of a shuffled 136-tile
// wall. Biased hands are built to be about half complete: a pair among the
// 34 faces and four sets drawn from the 55 set kinds (34 pungs, 21 chows)
// with no fifth copy, shuffled, then with probability 1/2 one tile replaced
// by another face drawn from what remains of the wall. Biased ready hands
// drop one tile of such a complete hand, then are perturbed the same way.
// Concealed tiles are sorted, as a client keeps them.
#ifndef TILPET_BENCH_DEALS_H
#define TILPET_BENCH_DEALS_H

#include "cmjrule.h"

#include <cstdint>
#include <vector>

namespace bench {

// splitmix64: small, fast and the same on every platform, so that the
// seeded hands (and the signature) never depend on the standard library.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in 0 .. n-1 (n > 0); the modulo bias is below 2^-50.
    int below(int n) { return static_cast<int>((next() >> 11) % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t state_;
};

// A hand record with no melds and the tile under judgement beside it.
struct Deal {
    _UserTilpetData user;
    Tilpet newcard;
};

enum class Kind {
    random14,  // 13 concealed tiles and a new tile from a shuffled wall
    random13,  // 13 concealed tiles; the new tile is the wall's 14th
    biased14,  // about half complete with the new tile
    biased13,  // a complete hand less one tile, perturbed half the time
};

std::vector<Deal> deal(Kind kind, int count, std::uint64_t seed);

}  // namespace bench

#endif  // TILPET_BENCH_DEALS_H
