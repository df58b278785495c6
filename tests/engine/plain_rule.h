// The library's rule object with its fast paths off: the same sources as
// libtilpet_rules, built once more as tilpet_rules_plain with the fast-path
// sources and the row tables left out. That build names its class
// differently (so that it can live beside the library's in one program);
// plain::Rule forwards to it. The engine tests hold the library to these
// answers, byte for byte.
#ifndef TILPET_TESTS_PLAIN_RULE_H
#define TILPET_TESTS_PLAIN_RULE_H

#include "cmjrule.h"

class PlainCMJRule;

namespace plain {

// The operations the fast paths answer, and the row checks, splitters and
// run searches the tables are made from.
class Rule {
public:
    Rule();
    ~Rule();
    Rule(const Rule&) = delete;
    Rule& operator=(const Rule&) = delete;

    HU_TYPE CheckCardGroup(_UserTilpetData* user, Tilpet newcard);
    int CheckDoubleNoOrderGroup(char* const cardbuff, int len, int* richcardnum, int* doubleflag);
    int CheckNoDoubleOrderGroup(char* const cardbuff, int len, int* richcardnum, int* doubleflag);
    int CheckOneDoubleOrderGroup(char* const cardbuff, int len, int* richcardnum, int* doubleflag);
    int CheckThreeCardGroup(int* const cardnum, int richnum, int first);
    int CheckDoubleThreeCardGroup(int* const cardnum, int richnum, int first);

    HU_TYPE IsNormalHu(_UserTilpetData* user, Tilpet newcard, Tilpet& jiang);
    HU_TYPE IsNormalHu(Tilpet* card, int nums, Tilpet& jiang);
    int IsCanLine(Tilpet* card, int nums, int& haveDouble, Tilpet& jiang);
    int IsLine(Tilpet* card, int nums);

    int CheckQingYiSe(_UserTilpetData* user, Tilpet newcard);
    int CheckPengPengHu(_UserTilpetData* user, Tilpet newcard);
    int CheckJiangJiangHu(_UserTilpetData* user, Tilpet newcard);
    int CheckQuanQiuRen(_UserTilpetData* user, Tilpet newcard);
    int CheckCard7Double(_UserTilpetData* user, Tilpet newcard);

    HU_TYPE GetHuType(_UserTilpetData* user, Tilpet newcard);
    int GetHuType(_UserTilpetData* user, Tilpet newcard, HU_TYPE*& typelist, Tilpet& jiang);
    int GetHuTypeDorvan(_UserTilpetData* user, Tilpet newcard, HU_TYPE*& typelist, Tilpet& jiang);

    int CheckTingCard(_UserTilpetData* user, _TingCardData* ting, Tilpet newcard);
    int CheckTingCard(_UserTilpetData* user, _TingCardData* ting);
    int CheckTHCard(_UserTilpetData* user, _TingCardData* ting, Tilpet newcard, Tilpet* outcard,
                    Tilpet* incard);

    GANG_TYPE IsCanGang(_UserTilpetData* user, Tilpet card, int flag, Tilpet* gangcard);
    GANG_TYPE IsChiPengGang(_UserTilpetData* user, Tilpet* gangcard);
    int EatCardType(_UserTilpetData* user, Tilpet card);

private:
    PlainCMJRule* m_rule;
};

// Whether the build behind plain::Rule has its fast paths on (it must not).
bool fast_paths_compiled_in();

}  // namespace plain

#endif  // TILPET_TESTS_PLAIN_RULE_H
