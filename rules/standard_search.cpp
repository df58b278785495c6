// The standard-hand search: a complete hand is one pair and any number of
// sets, judged honours by count and each numbered suit by a greedy split.
#include "fast_hand.h"
#include "rule_internal.h"

using namespace tilpet;

namespace {

constexpr int kJudgedColors = 4;  // the numbered suits 0-2 and the honours 3
constexpr int kHonourColor = 3;
constexpr int kHonourValues = 7;
constexpr int kSuitValues = 9;
constexpr int kRunCapacity = 14;  // the longest run the helpers take

inline bool is_honour(Tilpet t) { return t.color == kHonourColor; }

inline Tilpet next_value(Tilpet t) {
    t.value = static_cast<unsigned char>((t.value + 1) & 0x0F);
    return t;
}

// A pair worth reporting: an honour, or a 2, 5 or 8 of a numbered suit.
inline bool reported_pair(Tilpet t) { return is_honour(t) || t.value == 1 || t.value == 4 || t.value == 7; }

// Every tile is a face of a numbered suit or an honour, and no face occurs
// more than four times. Anything else (a flower, a marker, a value beyond
// its kind, a fifth copy) is no complete hand, and refusing it here keeps
// the count tables below within their rows.
bool judgeable(const Tilpet* card, int nums) {
    int copies[kJudgedColors][kSuitValues] = {};
    for (int i = 0; i < nums; ++i) {
        const Tilpet t = card[i];
        if (t.color >= kJudgedColors) return false;
        if (t.value >= (is_honour(t) ? kHonourValues : kSuitValues)) return false;
        if (++copies[t.color][t.value] > 4) return false;
    }
    return true;
}

// The steps shared by both forms, on the scratch hand `hand` of `nums`
// tiles. Honours are judged by their counts and then cut off the scratch
// hand; each numbered color is one run for IsCanLine, which may take the
// single pair. The pair goes out through `jiang` only when it is an honour
// or a 2, 5 or 8.
HU_TYPE judge(CMJRule& rule, Tilpet* hand, int& nums, Tilpet& jiang) {
    const int n = nums;
    if (n < 2 || (n - 2) % 3 != 0) return HU_TYPE_NULL;
    if (!judgeable(hand, n)) return HU_TYPE_NULL;

    int iSameTypeNum[kJudgedColors] = {};
    for (int i = 0; i < n; ++i) ++iSameTypeNum[hand[i].color];
    for (int c = 0; c < kJudgedColors; ++c)
        if (iSameTypeNum[c] == 1) return HU_TYPE_NULL;

    int bHaveDouble = 0;
    Tilpet tmpJiangCard = jiang;
    if (iSameTypeNum[kHonourColor] > 0) {
        // Sorted, the honours stand at the end.
        int iSameCardNum[kHonourValues] = {};
        for (int i = n - 1; i >= 0 && is_honour(hand[i]); --i) ++iSameCardNum[hand[i].value];
        for (int v = 0; v < kHonourValues; ++v) {
            if (iSameCardNum[v] == 1) return HU_TYPE_NULL;
            if (iSameCardNum[v] == 2) {
                if (bHaveDouble) return HU_TYPE_NULL;
                tmpJiangCard.color = kHonourColor;
                tmpJiangCard.value = static_cast<unsigned char>(v);
                bHaveDouble = 1;
            }
        }
        for (int i = n - 1; i >= 0; --i) {
            if (!is_honour(hand[i])) {
                nums = i + 1;
                break;
            }
        }
    }

    int start = 0;
    for (int c = 0; c < kHonourColor; ++c) {
        const int run = iSameTypeNum[c];
        if (run == 0) continue;
        if (!rule.IsCanLine(hand + start, run, bHaveDouble, tmpJiangCard)) return HU_TYPE_NULL;
        start += run;
    }

    if (bHaveDouble && reported_pair(tmpJiangCard)) jiang = tmpJiangCard;
    return HU_TYPE_NORMAL;
}

}  // namespace

// The record form judges the concealed tiles plus the new tile, sorted;
// with a TILE_COLOR_EMPTY new tile it judges the concealed tiles alone, in
// their stored order (the hand is kept sorted by its owner).
//
// A hand of faces is judged from its row keys instead (fast_hand.h), with
// the same answer and pair; the steps below judge the rest.
HU_TYPE CMJRule::IsNormalHu(_UserTilpetData* user, Tilpet newcard, Tilpet& jiang) {
    if constexpr (kFastPaths) {
        const int judged = fast::is_normal_hu(user, newcard, jiang);
        if (judged != fast::kNotHandled) return static_cast<HU_TYPE>(judged);
    }
    jiang.color = TILE_COLOR_EMPTY;
    int n = record_count(user);
    if (n < 0) return HU_TYPE_NULL;
    if (newcard.color == TILE_COLOR_EMPTY) {
        for (int i = 0; i < n; ++i) m_NewHandCard[i] = user->HandCard[i];
        m_iNewHandNums = n;
    } else {
        CreateNewHandCard(user, newcard);
    }
    return judge(*this, m_NewHandCard, m_iNewHandNums, jiang);
}

// The array form judges its tiles sorted; it reports "no pair" as
// TILE_COLOR_EMPTY with value 9. More tiles than the scratch hand holds are
// refused.
HU_TYPE CMJRule::IsNormalHu(Tilpet* card, int nums, Tilpet& jiang) {
    jiang.color = TILE_COLOR_EMPTY;
    jiang.value = 9;
    int n = array_count(nums);
    if (n > MJRULE_SCRATCH_CAPACITY) return HU_TYPE_NULL;
    CreateNewHandCard(card, n);
    return judge(*this, m_NewHandCard, m_iNewHandNums, jiang);
}

// Accepts a run of one suit that splits into sets, or into sets and the
// pair while `haveDouble` is clear. The whole run is tried first, so a run
// of sets never takes the pair; otherwise each value held at least twice is
// tried as the pair, lowest first, and the first that leaves sets wins.
int CMJRule::IsCanLine(Tilpet* card, int nums, int& haveDouble, Tilpet& jiang) {
    const int n = array_count(nums);
    if (n > kRunCapacity) return 0;
    if (n == 2) {
        if (haveDouble || card[0] != card[1]) return 0;
        haveDouble = 1;
        jiang = card[0];
        return 1;
    }

    Tilpet tmpJiangCard[kRunCapacity / 2];
    int candidates = 0;
    if (!haveDouble) {
        for (int i = 0; i + 1 < n;) {
            if (card[i] == card[i + 1]) {
                tmpJiangCard[candidates++] = card[i];
                i += 2;
            } else {
                ++i;
            }
        }
    }

    if (IsLine(card, n)) return 1;

    for (int k = 0; k < candidates; ++k) {
        Tilpet tmpCard[kRunCapacity];
        for (int i = 0; i < n; ++i) tmpCard[i] = card[i];
        int iTmpNum = n;
        IsTakeOutCard(tmpCard, iTmpNum, &tmpJiangCard[k], 1);
        IsTakeOutCard(tmpCard, iTmpNum, &tmpJiangCard[k], 1);
        if (IsLine(tmpCard, iTmpNum)) {
            haveDouble = 1;
            jiang = tmpJiangCard[k];
            return 1;
        }
    }
    return 0;
}

// Accepts a run that splits into sets alone, by two greedy passes over a
// copy, each looking only at the first tile left: pungs before chows, then,
// if that stops, chows before pungs. Neither pass backtracks.
int CMJRule::IsLine(Tilpet* card, int nums) {
    const int n = array_count(nums);
    if (n > kRunCapacity) return 0;
    for (int pass = 0; pass < 2; ++pass) {
        const bool chows_first = pass == 1;
        Tilpet tmpCard[kRunCapacity];
        for (int i = 0; i < n; ++i) tmpCard[i] = card[i];
        int iTmpNum = n;
        while (iTmpNum > 0) {
            const Tilpet first = tmpCard[0];
            const bool pung = IsCanGang(tmpCard, iTmpNum, first) != 0;
            const bool chow = IsCanEat(tmpCard, iTmpNum, first) != 0;
            if (pung && (!chows_first || !chow)) {
                Tilpet tmp[3] = {first, first, first};
                IsTakeOutCard(tmpCard, iTmpNum, tmp, 3);
            } else if (chow) {
                Tilpet Tmp = first;
                for (int i = 0; i < 3; ++i) {
                    IsTakeOutCard(tmpCard, iTmpNum, &Tmp, 1);
                    Tmp = next_value(Tmp);
                }
            } else {
                break;
            }
        }
        if (iTmpNum == 0) return 1;
    }
    return 0;
}
