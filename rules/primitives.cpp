// Sorting, counting, building the scratch hand and taking tiles out.
#include "rule_internal.h"

using namespace tilpet;

CMJRule::CMJRule() = default;
CMJRule::~CMJRule() = default;

CMJRule& CMJRule::operator=(const CMJRule& other) {
    std::memcpy(static_cast<void*>(m_NewHandCard), other.m_NewHandCard, sizeof m_NewHandCard);
    m_iNewHandNums = other.m_iNewHandNums;
    return *this;
}

// Insertion sort by (color, value). Equal tiles are identical bytes, so the
// sorted arrangement is unique and equals the exchange sort's.
void CMJRule::SortingTilpets(Tilpet* card, int nums) {
    for (int i = 1; i < nums; ++i) {
        Tilpet t = card[i];
        int j = i;
        for (; j > 0 && sort_key(t) < sort_key(card[j - 1]); --j) card[j] = card[j - 1];
        card[j] = t;
    }
}

void CMJRule::SortingTilpets(_UserTilpetData* user) {
    int n = record_count(user);
    if (n > 0) SortingTilpets(user->HandCard, n);
}

int CMJRule::SameCardNums(Tilpet* card, int nums, Tilpet tile) {
    int same = 0;
    for (int i = 0; i < nums; ++i) same += card[i] == tile;
    return same;
}

int CMJRule::SameCardNums(_UserTilpetData* user, Tilpet card) {
    int n = record_count(user);
    return n > 0 ? SameCardNums(user->HandCard, n, card) : 0;
}

int CMJRule::IsInArray(Tilpet* card, int nums, Tilpet tile) {
    for (int i = 0; i < nums; ++i)
        if (card[i] == tile) return 1;
    return 0;
}

// Callers pass a record whose count record_count() accepted.
void CMJRule::CreateNewHandCard(_UserTilpetData* user, Tilpet newcard) {
    int n = record_count(user);
    if (n < 0) n = 0;
    std::memcpy(static_cast<void*>(m_NewHandCard), user->HandCard, static_cast<std::size_t>(n));
    m_NewHandCard[n] = newcard;
    m_iNewHandNums = n + 1;
    SortingTilpets(m_NewHandCard, m_iNewHandNums);
}

// Callers pass 0 to MJRULE_SCRATCH_CAPACITY tiles; anything else is clamped
// so that the scratch hand is never overrun.
void CMJRule::CreateNewHandCard(Tilpet* card, int nums) {
    int n = array_count(nums);
    if (n > MJRULE_SCRATCH_CAPACITY) n = MJRULE_SCRATCH_CAPACITY;
    if (n > 0) std::memcpy(static_cast<void*>(m_NewHandCard), card, static_cast<std::size_t>(n));
    m_iNewHandNums = n;
    SortingTilpets(m_NewHandCard, m_iNewHandNums);
}

// Walks the hand once, forwards: list tile k is looked for only from where
// list tile k-1 was found, so the list must follow the hand's order. Tiles
// matched before a failure stay taken out; freed places keep their bytes.
int CMJRule::IsTakeOutCard(Tilpet* card, int& nums, Tilpet* list, int n) {
    if (n <= 0 || n > nums) return 0;
    int k = 0;
    int p = 0;
    while (p < nums) {
        if (card[p] == list[k]) {
            std::memmove(static_cast<void*>(card + p), card + p + 1, static_cast<std::size_t>(nums - p - 1));
            --nums;
            if (++k == n) return 1;
        } else {
            ++p;
        }
    }
    return 0;
}

int CMJRule::IsTakeOutCard(_UserTilpetData* user, Tilpet* list, int n) {
    if (record_count(user) < 0) return 0;
    return IsTakeOutCard(user->HandCard, user->HandCardNums, list, n);
}
