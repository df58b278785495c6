// tilpet: the rule object. Judges hands: sorting, claims, complete hands,
// win kinds under the standard and the Dorvan rule set, special hands,
// ready-hand search and opening-hand bonuses.
//
// The rule engine never allocates, throws or keeps state beyond the object's
// scratch hand. One CMJRule serves one caller at a time; separate objects are
// independent.
#ifndef TILPET_CMJRULE_H
#define TILPET_CMJRULE_H

#include "ctilpet.h"

// Kong kinds: the result of the four-argument IsCanGang and IsChiPengGang.
enum GANG_TYPE : int {
    GANG_TYPE_NULL = 0,       // no kong; out tile untouched
    GANG_TYPE_DISCARD = 1,    // a discard equals three concealed tiles
    GANG_TYPE_DRAWN = 2,      // the drawn tile equals three concealed tiles
    GANG_TYPE_HAND = 3,       // one tile is held four times
    GANG_TYPE_ADD_DRAWN = 4,  // the drawn tile equals a pung entry
    GANG_TYPE_ADD_HAND = 5,   // a concealed tile equals a pung entry
};

// Chow shapes, the bits of EatCardType's result (v: the offered value).
constexpr int EAT_TYPE_LOW = 1;     // offered tile lowest: needs v+1, v+2
constexpr int EAT_TYPE_MIDDLE = 2;  // offered tile middle: needs v-1, v+1
constexpr int EAT_TYPE_HIGH = 4;    // offered tile highest: needs v-2, v-1

// The ready-hand result: pairs of discard OutCard[k] and waiting tile
// InCard[k].
//
//   byte 0: TingFlag (low nibble), Reserved (high nibble, 0 after a search)
//   byte 1: OutCardNums (low nibble), InCardNums (high nibble)
//   bytes 2-15: OutCard[14]; bytes 16-29: InCard[14]
//
// A search that succeeds more than 14 times keeps the first 14 pairs; the
// counters stop at 14 and the search's result counts every success.
struct _TingCardData {
    unsigned char TingFlag : 4;
    unsigned char Reserved : 4;
    unsigned char OutCardNums : 4;
    unsigned char InCardNums : 4;
    Tilpet OutCard[14];
    Tilpet InCard[14];
};
static_assert(sizeof(_TingCardData) == 30, "ready record layout");
static_assert(offsetof(_TingCardData, OutCard) == 2, "ready record layout");
static_assert(offsetof(_TingCardData, InCard) == 16, "ready record layout");

// Tiles the scratch hand holds: 13 concealed tiles and the new tile. The
// array forms that judge through the scratch hand (IsNormalHu, IsCanLine,
// IsLine) refuse more tiles than this; the sorting, counting and removal
// forms work on the caller's array in place and take any count.
constexpr int MJRULE_SCRATCH_CAPACITY = 14;

class TILPET_RULES_API CMJRule {
public:
    CMJRule();
    ~CMJRule();
    CMJRule& operator=(const CMJRule& other);

    // ---- Sorting, counting and removal --------------------------------
    void SortingTilpets(_UserTilpetData* user);
    void SortingTilpets(Tilpet* card, int nums);
    int SameCardNums(_UserTilpetData* user, Tilpet card);
    int SameCardNums(Tilpet* card, int nums, Tilpet tile);
    int IsInArray(Tilpet* card, int nums, Tilpet tile);
    int IsTakeOutCard(_UserTilpetData* user, Tilpet* list, int n);
    int IsTakeOutCard(Tilpet* card, int& nums, Tilpet* list, int n);

    // ---- Claim checks and meld recording ------------------------------
    // Chows are judged over the values 0-8: an offered tile beyond value 8
    // gets 0 from IsCanEat and EatCardType, and a concealed tile beyond 8
    // takes no part in a chow. Only entries whose ShowType is
    // SHOW_TYPE_PENG are extended to a kong; SetShowCard takes the lowest
    // entry whose ShowType is 0, so an entry of any other kind, unknown
    // ones included, counts as taken. The claim array forms count every
    // tile given; they do not use the scratch hand.
    int IsCanEat(_UserTilpetData* user, Tilpet card);
    int IsCanEat(Tilpet* card, int nums, Tilpet tile);
    void GetEatCardRange(int* begin, int* end, Tilpet card);
    int EatCardType(_UserTilpetData* user, Tilpet card);
    int IsCanPeng(Tilpet* card, int nums, Tilpet tile);
    int IsCanPeng(_UserTilpetData* user, Tilpet card);
    int IsCanGang(_UserTilpetData* user, Tilpet card);
    int IsCanGang(Tilpet* card, int nums, Tilpet tile);
    GANG_TYPE IsCanGang(_UserTilpetData* user, Tilpet card, int flag, Tilpet* gangcard);
    GANG_TYPE IsChiPengGang(_UserTilpetData* user, Tilpet* gangcard);
    void SetShowCard(_UserTilpetData* user, unsigned char type, Tilpet card, unsigned char* index);

    // ---- Standard-hand search -----------------------------------------
    // IsNormalHu answers HU_TYPE_NULL, leaving the pair at TILE_COLOR_EMPTY,
    // for tiles that are no complete hand whatever their order: a flower, a
    // marker or a value beyond its kind among the tiles judged (the record
    // form's TILE_COLOR_EMPTY new tile excepted), a fifth copy of a tile,
    // an array of more than 14 tiles, or a record of more than 13.
    HU_TYPE IsNormalHu(_UserTilpetData* user, Tilpet newcard, Tilpet& jiang);
    HU_TYPE IsNormalHu(Tilpet* card, int nums, Tilpet& jiang);
    int IsCanLine(Tilpet* card, int nums, int& haveDouble, Tilpet& jiang);
    int IsLine(Tilpet* card, int nums);

    // ---- Suit-table win check ------------------------------------------
    // CheckCardGroup counts the concealed tiles and the new tile (ignored
    // when its color is TILE_COLOR_NONE) into a 4 x 12 table and answers
    // HU_TYPE_NULL for a hand it cannot judge: a tile of color 4 or above,
    // a value that is no face of its kind (a suit value above 8, an honour
    // value above 6), or a fifth copy of any tile (a cell above 4).
    // The row checks and splitters may be called directly with a wildcard
    // count; they read 12 entries whatever `len` says, and a row holding
    // counts outside 0 to 4 gets some answer, never a fault. The splitters
    // refuse a negative allowance or first column.
    HU_TYPE CheckCardGroup(_UserTilpetData* user, Tilpet newcard);
    int CheckDoubleNoOrderGroup(char* const cardbuff, int len, int* richcardnum, int* doubleflag);
    int CheckNoDoubleOrderGroup(char* const cardbuff, int len, int* richcardnum, int* doubleflag);
    int CheckOneDoubleOrderGroup(char* const cardbuff, int len, int* richcardnum, int* doubleflag);
    int CheckThreeCardGroup(int* const cardnum, int richnum, int first);
    int CheckDoubleThreeCardGroup(int* const cardnum, int richnum, int first);

    // ---- Special hand patterns ------------------------------------------
    // CheckCard13, CheckCardBuKao and CheckYiSeSanTongShun count tiles in a
    // table of numbered tiles (values 0-8) and honours (values 0-6): a hand,
    // new tile or counted chow meld holding any other tile (a flower, a
    // marker, a value beyond its kind) answers 0. CheckCard7Double compares
    // tiles alone and pairs any two equal bytes.
    int CheckCard13(_UserTilpetData* user, Tilpet newcard);
    int CheckCard7Double(_UserTilpetData* user, Tilpet newcard);
    int CheckCardBuKao(_UserTilpetData* user, Tilpet newcard);
    int CheckYiSeSanTongShun(_UserTilpetData* user, Tilpet newcard);

    // ---- Fan checks ----------------------------------------------------
    int CheckQingYiSe(_UserTilpetData* user, Tilpet newcard);
    int CheckPengPengHu(_UserTilpetData* user, Tilpet newcard);
    int CheckJiangJiangHu(_UserTilpetData* user, Tilpet newcard);
    int CheckQuanQiuRen(_UserTilpetData* user, Tilpet newcard);

    // ---- Opening-hand bonuses -------------------------------------------
    int IsHuSiXi(_UserTilpetData* user);
    int IsHuBanBan(_UserTilpetData* user);
    int IsHuQueYiSe(_UserTilpetData* user);
    int IsHuLiuLiuShun(_UserTilpetData* user);

    // ---- Win classification -------------------------------------------
    HU_TYPE GetHuType(_UserTilpetData* user, Tilpet newcard);
    int GetHuType(_UserTilpetData* user, Tilpet newcard, HU_TYPE*& typelist, Tilpet& jiang);
    int GetHuTypeDorvan(_UserTilpetData* user, Tilpet newcard, HU_TYPE*& typelist, Tilpet& jiang);

    // ---- Ready-hand detection -----------------------------------------
    // Both CheckTingCard searches clear the ready record first, whatever
    // the hand (a malformed record gets 0 and an empty record), and only
    // read the hand record: on every path, a hand holding a flower or a
    // marker included, the caller's record is left untouched, with the same
    // answers and the same ready record. Several threads may judge one
    // shared hand, each with its own rule object and ready record.
    int CheckTingCard(_UserTilpetData* user, _TingCardData* ting, Tilpet newcard);
    int CheckTingCard(_UserTilpetData* user, _TingCardData* ting);
    int CheckTHCard(_UserTilpetData* user, _TingCardData* ting, Tilpet newcard, Tilpet* outcard,
                    Tilpet* incard);
    int CheckTHCard(_UserTilpetData* user, _TingCardData* ting, Tilpet* incard);

private:
    void CreateNewHandCard(_UserTilpetData* user, Tilpet newcard);
    void CreateNewHandCard(Tilpet* card, int nums);

    Tilpet m_NewHandCard[MJRULE_SCRATCH_CAPACITY];
    int m_iNewHandNums;
};

#endif  // TILPET_CMJRULE_H
