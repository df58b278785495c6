// Walls for the deal and table commands.
#include "deal_wall.h"

#include <algorithm>
#include <random>

namespace cli {

unsigned wall_size(bool honours, bool flowers) {
    return 108u + (honours ? 28u : 0u) + (flowers ? 32u : 0u);
}

std::vector<Tilpet> deal_wall(bool honours, bool flowers, std::optional<std::uint32_t> seed) {
    std::vector<Tilpet> wall(wall_size(honours, flowers));
    ShuffleTilpet(wall.data(), static_cast<unsigned>(wall.size()), honours ? 1 : 0, flowers ? 1 : 0);
    if (!seed) return wall;

    std::sort(wall.begin(), wall.end(), [](Tilpet a, Tilpet b) {
        return a.color != b.color ? a.color < b.color : a.value < b.value;
    });
    // Written out rather than std::shuffle, whose draws differ between
    // standard libraries; mt19937's sequence is fixed by the standard.
    std::mt19937 gen(*seed);
    for (std::size_t i = wall.size() - 1; i > 0; --i) {
        const std::size_t j = gen() % (i + 1);
        std::swap(wall[i], wall[j]);
    }
    return wall;
}

}  // namespace cli
