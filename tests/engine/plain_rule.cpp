// plain::Rule over the plain build's rule object. Compiled into
// tilpet_rules_plain, where cmjrule.h declares that object as PlainCMJRule.
#include "plain_rule.h"

#include "rule_internal.h"

namespace plain {

// Keeps one rule object for the life of the wrapper and passes it each call's arguments and result
// unchanged, so a difference a test finds comes from the rule code and not from this layer.
// Anything the object remembers between calls is therefore shared by all calls on the same Rule.
// The object is created here because the header only forward-declares its class.
Rule::Rule() : m_rule(new PlainCMJRule) {}
// The delete needs the complete class, which only this source sees; copying is deleted in the
// header, so the pointer is freed once.
Rule::~Rule() { delete m_rule; }

HU_TYPE Rule::CheckCardGroup(_UserTilpetData* user, Tilpet newcard) {
    return m_rule->CheckCardGroup(user, newcard);
}
// The row tests pass 12 counts with both ints at 0, and expect an accepted row to set doubleflag
// exactly when its total leaves 2 modulo 3: a lone pair totals 2, so 1.
int Rule::CheckDoubleNoOrderGroup(char* const cardbuff, int len, int* richcardnum, int* doubleflag) {
    return m_rule->CheckDoubleNoOrderGroup(cardbuff, len, richcardnum, doubleflag);
}
int Rule::CheckNoDoubleOrderGroup(char* const cardbuff, int len, int* richcardnum, int* doubleflag) {
    return m_rule->CheckNoDoubleOrderGroup(cardbuff, len, richcardnum, doubleflag);
}
int Rule::CheckOneDoubleOrderGroup(char* const cardbuff, int len, int* richcardnum, int* doubleflag) {
    return m_rule->CheckOneDoubleOrderGroup(cardbuff, len, richcardnum, doubleflag);
}
int Rule::CheckThreeCardGroup(int* const cardnum, int richnum, int first) {
    return m_rule->CheckThreeCardGroup(cardnum, richnum, first);
}
int Rule::CheckDoubleThreeCardGroup(int* const cardnum, int richnum, int first) {
    return m_rule->CheckDoubleThreeCardGroup(cardnum, richnum, first);
}

HU_TYPE Rule::IsNormalHu(_UserTilpetData* user, Tilpet newcard, Tilpet& jiang) {
    return m_rule->IsNormalHu(user, newcard, jiang);
}
HU_TYPE Rule::IsNormalHu(Tilpet* card, int nums, Tilpet& jiang) { return m_rule->IsNormalHu(card, nums, jiang); }
// The row test reads jiang only when the call succeeds and haveDouble, started at 0, has become
// nonzero.
int Rule::IsCanLine(Tilpet* card, int nums, int& haveDouble, Tilpet& jiang) {
    return m_rule->IsCanLine(card, nums, haveDouble, jiang);
}
int Rule::IsLine(Tilpet* card, int nums) { return m_rule->IsLine(card, nums); }

int Rule::CheckQingYiSe(_UserTilpetData* user, Tilpet newcard) { return m_rule->CheckQingYiSe(user, newcard); }
int Rule::CheckPengPengHu(_UserTilpetData* user, Tilpet newcard) { return m_rule->CheckPengPengHu(user, newcard); }
int Rule::CheckJiangJiangHu(_UserTilpetData* user, Tilpet newcard) {
    return m_rule->CheckJiangJiangHu(user, newcard);
}
int Rule::CheckQuanQiuRen(_UserTilpetData* user, Tilpet newcard) { return m_rule->CheckQuanQiuRen(user, newcard); }
int Rule::CheckCard7Double(_UserTilpetData* user, Tilpet newcard) { return m_rule->CheckCard7Double(user, newcard); }

HU_TYPE Rule::GetHuType(_UserTilpetData* user, Tilpet newcard) { return m_rule->GetHuType(user, newcard); }
// typelist is a reference to the caller's pointer, and the equivalence test checks that it still
// points at the list's start afterwards.
int Rule::GetHuType(_UserTilpetData* user, Tilpet newcard, HU_TYPE*& typelist, Tilpet& jiang) {
    return m_rule->GetHuType(user, newcard, typelist, jiang);
}
int Rule::GetHuTypeDorvan(_UserTilpetData* user, Tilpet newcard, HU_TYPE*& typelist, Tilpet& jiang) {
    return m_rule->GetHuTypeDorvan(user, newcard, typelist, jiang);
}

// ting goes through uncleared: the tests fill it with 0xA5 and compare whole records, untouched
// bytes included.
int Rule::CheckTingCard(_UserTilpetData* user, _TingCardData* ting, Tilpet newcard) {
    return m_rule->CheckTingCard(user, ting, newcard);
}
int Rule::CheckTingCard(_UserTilpetData* user, _TingCardData* ting) { return m_rule->CheckTingCard(user, ting); }
int Rule::CheckTHCard(_UserTilpetData* user, _TingCardData* ting, Tilpet newcard, Tilpet* outcard,
                      Tilpet* incard) {
    return m_rule->CheckTHCard(user, ting, newcard, outcard, incard);
}

GANG_TYPE Rule::IsCanGang(_UserTilpetData* user, Tilpet card, int flag, Tilpet* gangcard) {
    return m_rule->IsCanGang(user, card, flag, gangcard);
}
GANG_TYPE Rule::IsChiPengGang(_UserTilpetData* user, Tilpet* gangcard) {
    return m_rule->IsChiPengGang(user, gangcard);
}
int Rule::EatCardType(_UserTilpetData* user, Tilpet card) { return m_rule->EatCardType(user, card); }

// Read in this source so that the constant is the plain build's; a test reading it directly would
// see its own build's value.
bool fast_paths_compiled_in() { return tilpet::kFastPaths; }

}  // namespace plain
