// A client of the installed library: makes a hand tile by tile, sorts it,
// asks whether a drawn tile completes it and, if so, in which win kinds.
// The README shows this file; it is compiled and run with the tests.
#include <cmjrule.h>

#include <cstdio>

namespace {

// A tile is a color (0-2 the numbered suits, 3 honours, 4 flowers) and a
// value counted from 0: the 5 of color 1 is Tilpet{1, 4}.
constexpr Tilpet tile(int color, int rank) {
    return Tilpet{static_cast<unsigned char>(color), static_cast<unsigned char>(rank - 1)};
}

}  // namespace

int main() {
    // 123 456 789 of colors 0, 1, 2, then a pair and two more of honour 1:
    // thirteen concealed tiles, no melds.
    const Tilpet tiles[13] = {tile(0, 1), tile(0, 2), tile(0, 3), tile(1, 4), tile(1, 5),
                              tile(1, 6), tile(2, 7), tile(2, 8), tile(2, 9), tile(3, 1),
                              tile(3, 1), tile(3, 2), tile(3, 2)};
    _UserTilpetData hand{};  // every meld entry free, every count 0
    for (int i = 0; i < 13; ++i) hand.HandCard[i] = tiles[i];
    hand.HandCardNums = 13;

    CMJRule rule;
    rule.SortingTilpets(&hand);

    const Tilpet drawn = tile(3, 2);
    HU_TYPE kinds[6] = {};         // the longest list and its end marker fit
    HU_TYPE* list = kinds;         // the rule fills kinds[] through it
    Tilpet pair{TILE_COLOR_EMPTY, 0};  // set to the pair of a standard win
    if (!rule.GetHuType(&hand, drawn, list, pair)) {
        std::printf("no win\n");
        return 1;
    }
    std::printf("win, pair %d of color %d, kinds:", pair.value + 1, pair.color);
    for (const HU_TYPE* k = kinds; *k != HU_TYPE_NULL; ++k) std::printf(" %d", static_cast<int>(*k));
    std::printf("\n");
    return 0;
}
