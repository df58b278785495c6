// The plain algorithms of the rule operations that the library answers from
// its row tables, kept here as plain code: counting into a 4 x 12 table and
// splitting rows recursively, searching sorted runs, classifying by calling
// each test in turn, and the ready searches judging every candidate. The
// equivalence tests hold the library to these answers, byte for byte.
#ifndef TILPET_TESTS_REFERENCE_RULES_H
#define TILPET_TESTS_REFERENCE_RULES_H

#include "cmjrule.h"

namespace ref {

class Rule {
public:
    // Suit-table check with its row checks and splitters.
    HU_TYPE CheckCardGroup(_UserTilpetData* user, Tilpet newcard);
    int CheckDoubleNoOrderGroup(char* const cardbuff, int len, int* richcardnum, int* doubleflag);
    int CheckNoDoubleOrderGroup(char* const cardbuff, int len, int* richcardnum, int* doubleflag);
    int CheckOneDoubleOrderGroup(char* const cardbuff, int len, int* richcardnum, int* doubleflag);
    int CheckThreeCardGroup(int* const cardnum, int richnum, int first);
    int CheckDoubleThreeCardGroup(int* const cardnum, int richnum, int first);

    // Standard-hand search.
    HU_TYPE IsNormalHu(_UserTilpetData* user, Tilpet newcard, Tilpet& jiang);
    int IsCanLine(Tilpet* card, int nums, int& haveDouble, Tilpet& jiang);
    int IsLine(Tilpet* card, int nums);

    // Fan checks and seven pairs.
    int CheckQingYiSe(_UserTilpetData* user, Tilpet newcard);
    int CheckPengPengHu(_UserTilpetData* user, Tilpet newcard);
    int CheckJiangJiangHu(_UserTilpetData* user, Tilpet newcard);
    int CheckQuanQiuRen(_UserTilpetData* user, Tilpet newcard);
    int CheckCard7Double(_UserTilpetData* user, Tilpet newcard);

    // Win classification.
    HU_TYPE GetHuType(_UserTilpetData* user, Tilpet newcard);
    int GetHuType(_UserTilpetData* user, Tilpet newcard, HU_TYPE*& typelist, Tilpet& jiang);
    int GetHuTypeDorvan(_UserTilpetData* user, Tilpet newcard, HU_TYPE*& typelist, Tilpet& jiang);

    // Ready searches.
    int CheckTingCard(_UserTilpetData* user, _TingCardData* ting, Tilpet newcard);
    int CheckTingCard(_UserTilpetData* user, _TingCardData* ting);
    int CheckTHCard(_UserTilpetData* user, _TingCardData* ting, Tilpet newcard, Tilpet* outcard,
                    Tilpet* incard);

    // Claims.
    GANG_TYPE IsCanGang(_UserTilpetData* user, Tilpet card, int flag, Tilpet* gangcard);
    GANG_TYPE IsChiPengGang(_UserTilpetData* user, Tilpet* gangcard);
    int EatCardType(_UserTilpetData* user, Tilpet card);

private:
    void SortingTilpets(Tilpet* card, int nums);
    int SameCardNums(Tilpet* card, int nums, Tilpet tile);
    int SameCardNums(_UserTilpetData* user, Tilpet card);
    int IsTakeOutCard(Tilpet* card, int& nums, Tilpet* list, int n);
    int IsCanGang(Tilpet* card, int nums, Tilpet tile);
    int IsCanEat(Tilpet* card, int nums, Tilpet tile);
    void GetEatCardRange(int* begin, int* end, Tilpet card);
    void CreateNewHandCard(_UserTilpetData* user, Tilpet newcard);

    Tilpet m_NewHandCard[MJRULE_SCRATCH_CAPACITY];
    int m_iNewHandNums = 0;
};

}  // namespace ref

#endif  // TILPET_TESTS_REFERENCE_RULES_H
