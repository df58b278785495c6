// Walls for the deal and table commands.
#ifndef TILPET_CLI_DEAL_WALL_H
#define TILPET_CLI_DEAL_WALL_H

#include "ctilpet.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace cli {

// The number of tiles a wall holds: 108, plus 28 honours, plus 32 flowers.
unsigned wall_size(bool honours, bool flowers);

// A wall dealt by ShuffleTilpet. ShuffleTilpet seeds from the clock, so with
// a seed the tiles it returns are put back in their pool order (color, then
// value) and rearranged by a Fisher-Yates shuffle driven by std::mt19937
// with that seed: the same seed gives the same wall on every machine and at
// every moment.
std::vector<Tilpet> deal_wall(bool honours, bool flowers, std::optional<std::uint32_t> seed);

}  // namespace cli

#endif  // TILPET_CLI_DEAL_WALL_H
