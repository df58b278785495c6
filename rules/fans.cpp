// Fan checks: one suit only, all pungs, all 2-5-8, asked everyone.
//
// Of a meld in use only its first tile is looked at. The checks judge
// whatever colors they are given: a flower or a marker is one more color to
// them, never an index.
#include "rule_internal.h"

using namespace tilpet;

namespace {

bool any_chow_meld(const _UserTilpetData* user) {
    for (int k = 0; k < 4; ++k)
        if (user->ShowType[k] == SHOW_TYPE_CHI) return true;
    return false;
}

// A 2, 5 or 8 of a numbered suit.
inline bool is_258(Tilpet t) {
    return t.color <= 2 && (t.value == 1 || t.value == 4 || t.value == 7);
}

}  // namespace

// The first color met, in the melds and then in the sorted scratch hand, is
// the one every other tile must share. Honours or flowers alone qualify.
int CMJRule::CheckQingYiSe(_UserTilpetData* user, Tilpet newcard) {
    if (record_count(user) < 0) return 0;
    int color = -1;
    for (int k = 0; k < 4; ++k) {
        if (user->ShowType[k] <= 0) continue;
        int c = user->ShowCard[k][0].color;
        if (color < 0) color = c;
        if (c != color) return 0;
    }
    CreateNewHandCard(user, newcard);
    for (int i = 0; i < m_iNewHandNums; ++i) {
        int c = m_NewHandCard[i].color;
        if (color < 0) color = c;
        if (c != color) return 0;
    }
    return 1;
}

// A greedy walk over the sorted tiles: three equal tiles are a pung, two the
// one pair. Four equal concealed tiles leave a tile against a different one
// and fail.
int CMJRule::CheckPengPengHu(_UserTilpetData* user, Tilpet newcard) {
    if (record_count(user) < 0 || any_chow_meld(user)) return 0;
    CreateNewHandCard(user, newcard);
    const Tilpet* t = m_NewHandCard;
    const int n = m_iNewHandNums;
    bool pair = false;
    for (int i = 0; i < n;) {
        if (i + 2 < n && t[i] == t[i + 1] && t[i] == t[i + 2]) {
            i += 3;
            continue;
        }
        if (pair || i + 1 >= n || t[i] != t[i + 1]) return 0;
        pair = true;
        i += 2;
    }
    return 1;
}

// Every tile a 2, 5 or 8 of a numbered suit, no chow meld; no split into
// sets is asked for.
int CMJRule::CheckJiangJiangHu(_UserTilpetData* user, Tilpet newcard) {
    if (record_count(user) < 0) return 0;
    for (int k = 0; k < 4; ++k) {
        if (user->ShowType[k] <= 0) continue;
        if (user->ShowType[k] == SHOW_TYPE_CHI || !is_258(user->ShowCard[k][0])) return 0;
    }
    CreateNewHandCard(user, newcard);
    for (int i = 0; i < m_iNewHandNums; ++i)
        if (!is_258(m_NewHandCard[i])) return 0;
    return 1;
}

// One concealed tile left and the new tile equal to it; melds are not
// looked at.
int CMJRule::CheckQuanQiuRen(_UserTilpetData* user, Tilpet newcard) {
    return user->HandCardNums == 1 && user->HandCard[0] == newcard;
}
