// plain::Rule over the plain build's rule object. Compiled into
// tilpet_rules_plain, where cmjrule.h declares that object as PlainCMJRule.
#include "plain_rule.h"

#include "rule_internal.h"

namespace plain {

// PlainCMJRule may be an incomplete type to code that includes the header, so the object is
// created here, where the full class is visible. It lives as long as its Rule, so state that one
// call leaves in it is still there at the next.
Rule::Rule() : rule_(new PlainCMJRule) {}
// Rule is the sole owner of rule_. Copying is deleted in the header, so two wrappers cannot delete
// the same object; a move added later would have to hand over ownership.
Rule::~Rule() { delete rule_; }

// Pointers and references are passed straight on, unchecked and uncopied, so whatever the rule
// object writes through them lands in the caller's own data.
HU_TYPE Rule::CheckCardGroup(_UserTilpetData* user, Tilpet newcard) {
    return rule_->CheckCardGroup(user, newcard);
}
int Rule::CheckDoubleNoOrderGroup(char* const cardbuff, int len, int* richcardnum, int* doubleflag) {
    return rule_->CheckDoubleNoOrderGroup(cardbuff, len, richcardnum, doubleflag);
}
int Rule::CheckNoDoubleOrderGroup(char* const cardbuff, int len, int* richcardnum, int* doubleflag) {
    return rule_->CheckNoDoubleOrderGroup(cardbuff, len, richcardnum, doubleflag);
}
int Rule::CheckOneDoubleOrderGroup(char* const cardbuff, int len, int* richcardnum, int* doubleflag) {
    return rule_->CheckOneDoubleOrderGroup(cardbuff, len, richcardnum, doubleflag);
}
int Rule::CheckThreeCardGroup(int* const cardnum, int richnum, int first) {
    return rule_->CheckThreeCardGroup(cardnum, richnum, first);
}
int Rule::CheckDoubleThreeCardGroup(int* const cardnum, int richnum, int first) {
    return rule_->CheckDoubleThreeCardGroup(cardnum, richnum, first);
}

HU_TYPE Rule::IsNormalHu(_UserTilpetData* user, Tilpet newcard, Tilpet& jiang) {
    return rule_->IsNormalHu(user, newcard, jiang);
}
HU_TYPE Rule::IsNormalHu(Tilpet* card, int nums, Tilpet& jiang) { return rule_->IsNormalHu(card, nums, jiang); }
int Rule::IsCanLine(Tilpet* card, int nums, int& haveDouble, Tilpet& jiang) {
    return rule_->IsCanLine(card, nums, haveDouble, jiang);
}
int Rule::IsLine(Tilpet* card, int nums) { return rule_->IsLine(card, nums); }

int Rule::CheckQingYiSe(_UserTilpetData* user, Tilpet newcard) { return rule_->CheckQingYiSe(user, newcard); }
int Rule::CheckPengPengHu(_UserTilpetData* user, Tilpet newcard) { return rule_->CheckPengPengHu(user, newcard); }
int Rule::CheckJiangJiangHu(_UserTilpetData* user, Tilpet newcard) {
    return rule_->CheckJiangJiangHu(user, newcard);
}
int Rule::CheckQuanQiuRen(_UserTilpetData* user, Tilpet newcard) { return rule_->CheckQuanQiuRen(user, newcard); }
int Rule::CheckCard7Double(_UserTilpetData* user, Tilpet newcard) { return rule_->CheckCard7Double(user, newcard); }

HU_TYPE Rule::GetHuType(_UserTilpetData* user, Tilpet newcard) { return rule_->GetHuType(user, newcard); }
// typelist is a reference to a pointer, so the callee can change both the pointer and the entries
// behind it. Passing four arguments selects this list form; the two-argument form returns a single
// HU_TYPE.
int Rule::GetHuType(_UserTilpetData* user, Tilpet newcard, HU_TYPE*& typelist, Tilpet& jiang) {
    return rule_->GetHuType(user, newcard, typelist, jiang);
}
int Rule::GetHuTypeDorvan(_UserTilpetData* user, Tilpet newcard, HU_TYPE*& typelist, Tilpet& jiang) {
    return rule_->GetHuTypeDorvan(user, newcard, typelist, jiang);
}

int Rule::CheckTingCard(_UserTilpetData* user, _TingCardData* ting, Tilpet newcard) {
    return rule_->CheckTingCard(user, ting, newcard);
}
int Rule::CheckTingCard(_UserTilpetData* user, _TingCardData* ting) { return rule_->CheckTingCard(user, ting); }
int Rule::CheckTHCard(_UserTilpetData* user, _TingCardData* ting, Tilpet newcard, Tilpet* outcard,
                      Tilpet* incard) {
    return rule_->CheckTHCard(user, ting, newcard, outcard, incard);
}

GANG_TYPE Rule::IsCanGang(_UserTilpetData* user, Tilpet card, int flag, Tilpet* gangcard) {
    return rule_->IsCanGang(user, card, flag, gangcard);
}
GANG_TYPE Rule::IsChiPengGang(_UserTilpetData* user, Tilpet* gangcard) {
    return rule_->IsChiPengGang(user, gangcard);
}
int Rule::EatCardType(_UserTilpetData* user, Tilpet card) { return rule_->EatCardType(user, card); }

// The constant is read as this translation unit sees it. It describes the rule object because this
// source is compiled into the same target; moved elsewhere, it could report that other target's
// setting.
bool fast_paths_compiled_in() { return tilpet::kFastPaths; }

}  // namespace plain
