// Opening-hand bonuses: patterns of the 13 dealt concealed tiles. Each test
// answers 0 unless the hand holds exactly 13 concealed tiles; melds are not
// looked at and the scratch hand is not used.
#include "rule_internal.h"

using namespace tilpet;

namespace {

constexpr int kDealtTiles = 13;

bool is_dealt_hand(const _UserTilpetData* user) { return user->HandCardNums == kDealtTiles; }

// A 2, 5 or 8 of any colour, honours and flowers included.
bool is_two_five_eight(Tilpet t) { return t.value == 1 || t.value == 4 || t.value == 7; }

}  // namespace

// Four joys: some tile is held four times.
int CMJRule::IsHuSiXi(_UserTilpetData* user) {
    if (!is_dealt_hand(user)) return 0;
    for (int i = 0; i < kDealtTiles; ++i)
        if (SameCardNums(user, user->HandCard[i]) == 4) return 1;
    return 0;
}

// Plain hand: no tile of value 1, 4 or 7 at all.
int CMJRule::IsHuBanBan(_UserTilpetData* user) {
    if (!is_dealt_hand(user)) return 0;
    for (int i = 0; i < kDealtTiles; ++i)
        if (is_two_five_eight(user->HandCard[i])) return 0;
    return 1;
}

// A suit missing: exactly two of the colours 0 to 3 are present, honours
// counting as a colour of their own. Flowers (and any other colour above 3)
// have no presence flag and are left out: they neither add a colour nor
// spoil the pattern.
int CMJRule::IsHuQueYiSe(_UserTilpetData* user) {
    if (!is_dealt_hand(user)) return 0;
    bool present[4] = {};
    for (int i = 0; i < kDealtTiles; ++i) {
        const int color = user->HandCard[i].color;
        if (color < 4) present[color] = true;
    }
    int colors = 0;
    for (bool p : present) colors += p;
    return colors == 2 ? 1 : 0;
}

// Six-six smooth: two runs of three or more equal tiles. Walks the hand run
// by run, jumping over each run by its tile count, so it expects the hand
// sorted. A run of three cannot start at the last two positions.
int CMJRule::IsHuLiuLiuShun(_UserTilpetData* user) {
    if (!is_dealt_hand(user)) return 0;
    bool found = false;
    for (int p = 0; p < kDealtTiles - 2;) {
        const int same = SameCardNums(user, user->HandCard[p]);
        if (same >= 3) {
            if (found) return 1;
            found = true;
        }
        p += same;
    }
    return 0;
}
