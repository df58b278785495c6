// The smallest client: sort a dealt hand and print it.
#include "cmjrule.h"

#include <cstdio>

int main() {
    Tilpet wall[136];
    ShuffleTilpet(wall, 136, 1, 0);
    _UserTilpetData hand{};
    for (int i = 0; i < 13; ++i) hand.HandCard[i] = wall[i];
    hand.HandCardNums = 13;
    CMJRule rule;
    rule.SortingTilpets(&hand);
    static const char kSuit[] = "mpszf";
    for (int i = 0; i < hand.HandCardNums; ++i)
        std::printf("%d%c", hand.HandCard[i].value + 1, kSuit[hand.HandCard[i].color]);
    std::printf("\n");
    return 0;
}
