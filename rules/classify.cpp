// Win classification: which win kinds a hand plus one new tile makes, under
// the standard rules and the Dorvan variant.
#include "fast_hand.h"
#include "rule_internal.h"

using namespace tilpet;

namespace {

// The longest list: five kinds and the terminator.
constexpr int kListCapacity = 6;

// Kinds gathered in a local list and published to the caller only on a win,
// so that a hand that does not win leaves the caller's list untouched.
class KindList {
public:
    void add(HU_TYPE kind) {
        if (m_count < kListCapacity - 1) m_kinds[m_count++] = kind;
    }
    bool found() const { return m_count > 0; }
    // Writes the kinds and the terminator: never more than six entries.
    void publish(HU_TYPE* out) {
        m_kinds[m_count] = HU_TYPE_NULL;
        for (int i = 0; i <= m_count; ++i) out[i] = m_kinds[i];
    }

private:
    HU_TYPE m_kinds[kListCapacity] = {};
    int m_count = 0;
};

// Dorvan's 2, 5 or 8: the value alone decides, whatever the color.
inline bool value_258(Tilpet t) { return t.value == 1 || t.value == 4 || t.value == 7; }

}  // namespace

// A complete standard hand, then all pungs, one suit only and asked
// everyone in that order of precedence; all 2-5-8 and seven pairs are never
// reported here.
//
// Each form answers a hand of faces from its row keys (fast_hand.h), with
// the same kinds, list and pair tile as the tests called below.
HU_TYPE CMJRule::GetHuType(_UserTilpetData* user, Tilpet newcard) {
    if constexpr (kFastPaths) {
        const int judged = fast::hu_type(user, newcard);
        if (judged != fast::kNotHandled) return static_cast<HU_TYPE>(judged);
    }
    if (record_count(user) < 0) return HU_TYPE_NULL;
    if (CheckCardGroup(user, newcard) == HU_TYPE_NULL) return HU_TYPE_NULL;
    if (CheckPengPengHu(user, newcard)) return HU_TYPE_PENGPENGHU;
    if (CheckQingYiSe(user, newcard)) return HU_TYPE_QINGYISE;
    if (CheckQuanQiuRen(user, newcard)) return HU_TYPE_QUANQIUREN;
    return HU_TYPE_NORMAL;
}

// Every kind that applies, in a fixed order. All 2-5-8, asked everyone and
// seven pairs win on their own test; one suit only needs the standard shape
// too. HU_TYPE_NORMAL stands alone when nothing else applies. The pair tile
// gets what the standard-hand search writes each time it is asked.
int CMJRule::GetHuType(_UserTilpetData* user, Tilpet newcard, HU_TYPE*& typelist, Tilpet& jiang) {
    if constexpr (kFastPaths) {
        const int judged = fast::hu_type_list(user, newcard, typelist, jiang);
        if (judged != fast::kNotHandled) return judged;
    }
    if (record_count(user) < 0) return 0;
    KindList list;
    if (CheckPengPengHu(user, newcard)) list.add(HU_TYPE_PENGPENGHU);
    if (CheckQingYiSe(user, newcard) && IsNormalHu(user, newcard, jiang) == HU_TYPE_NORMAL)
        list.add(HU_TYPE_QINGYISE);
    if (CheckQuanQiuRen(user, newcard)) list.add(HU_TYPE_QUANQIUREN);
    if (CheckJiangJiangHu(user, newcard)) list.add(HU_TYPE_JIANGJIANGHU);
    if (CheckCard7Double(user, newcard)) list.add(HU_TYPE_7DOUBLE);
    if (list.found()) {
        list.publish(typelist);
        return 1;
    }

    if (IsNormalHu(user, newcard, jiang) != HU_TYPE_NORMAL) return 0;
    list.add(HU_TYPE_NORMAL);
    list.publish(typelist);
    return 1;
}

// Seven pairs count only with a 2, 5 or 8 pair, the first one met at every
// other place of the stored concealed tiles (one tile of each pair when they
// are sorted); that tile becomes the pair tile. One suit only counts with
// seven pairs or with the standard shape.
int CMJRule::GetHuTypeDorvan(_UserTilpetData* user, Tilpet newcard, HU_TYPE*& typelist, Tilpet& jiang) {
    if constexpr (kFastPaths) {
        const int judged = fast::hu_type_dorvan(user, newcard, typelist, jiang);
        if (judged != fast::kNotHandled) return judged;
    }
    const int n = record_count(user);
    if (n < 0) return 0;
    KindList list;
    if (CheckCard7Double(user, newcard)) {
        for (int i = 0; i < n; i += 2) {
            if (value_258(user->HandCard[i])) {
                jiang = user->HandCard[i];
                list.add(HU_TYPE_7DOUBLE);
                break;
            }
        }
    }
    if (CheckQingYiSe(user, newcard) &&
        (list.found() || IsNormalHu(user, newcard, jiang) == HU_TYPE_NORMAL))
        list.add(HU_TYPE_QINGYISE);
    if (list.found()) {
        list.publish(typelist);
        return 1;
    }

    if (IsNormalHu(user, newcard, jiang) != HU_TYPE_NORMAL) return 0;
    list.add(HU_TYPE_NORMAL);
    list.publish(typelist);
    return 1;
}
