// A client that only judges hands, linked with the rules library alone: it
// asks CheckCardGroup once and exits 0 when the hand (123m 456m 789m 111p
// 5s, and a 5s drawn) is complete. The start-up benchmark spawns it.
#include <cmjrule.h>

#include <cstring>

namespace {

Tilpet tile(int color, int value) {
    Tilpet t;
    t.color = static_cast<unsigned char>(color);
    t.value = static_cast<unsigned char>(value);
    return t;
}

}  // namespace

int main() {
    _UserTilpetData hand;
    std::memset(static_cast<void*>(&hand), 0, sizeof hand);
    for (int v = 0; v < 9; ++v) hand.HandCard[v] = tile(0, v);
    for (int i = 9; i < 12; ++i) hand.HandCard[i] = tile(1, 0);
    hand.HandCard[12] = tile(2, 4);
    hand.HandCardNums = 13;
    CMJRule rule;
    return rule.CheckCardGroup(&hand, tile(2, 4)) == HU_TYPE_NORMAL ? 0 : 1;
}
