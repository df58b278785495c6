// Judges one hand through the installed library; exits 0 when the answers
// are the expected ones.
#include <cmjrule.h>

int main() {
    _UserTilpetData u{};
    const unsigned char hand[13] = {0x00, 0x10, 0x20, 0x31, 0x41, 0x51, 0x62, 0x72, 0x82,
                                    0x03, 0x03, 0x13, 0x13};
    for (int i = 0; i < 13; ++i) {
        u.HandCard[i].color = hand[i] & 0x0F;
        u.HandCard[i].value = hand[i] >> 4;
    }
    u.HandCardNums = 13;
    CMJRule rule;
    rule.SortingTilpets(&u);
    return rule.SameCardNums(&u, u.HandCard[9]) == 2 ? 0 : 1;
}
