// tilpet: the rule object's judgement of one hand, at the level of its
// records: everything CMJRule answers about a hand record and, when given,
// the tile under judgement (a discard or the drawn tile). Part of
// libtilpet_answers. The command's record-level answers and the Python
// module's Judgement are this record, printed or bound.
//
// judge() asks each question once, of one rule object, and never allocates
// or throws.
// Names of the kinds it answers with: <tilpet/kinds.h>.
#ifndef TILPET_JUDGEMENT_H
#define TILPET_JUDGEMENT_H

#include <cmjrule.h>
#include <tilpet/answers.h>
#include <tilpet/kinds.h>

namespace tilpet {

// The list form of one rule set (GetHuType or GetHuTypeDorvan with a list).
struct WinList {
    bool wins = false;
    HU_TYPE kinds[6] = {};  // the kinds found, ended by HU_TYPE_NULL; all HU_TYPE_NULL without a win
    Tilpet pair{TILE_COLOR_EMPTY, 0};  // the pair the form reported; TILE_COLOR_EMPTY when none
};

// One chow the hand may make of the offered tile.
struct ChowClaim {
    int shape = 0;        // EAT_TYPE_LOW, _MIDDLE or _HIGH: where the offered tile sits
    Tilpet tiles[3] = {}; // the chow, lowest first
};

// What the hand may claim of the tile as another seat's discard.
struct Claims {
    bool chow = false;             // IsCanEat
    ChowClaim shapes[3];           // EatCardType's shapes, low, middle, high
    int shape_count = 0;
    bool pung = false;             // IsCanPeng
    GANG_TYPE kong = GANG_TYPE_NULL;  // IsCanGang of the discard
};

// A kong the hand may declare itself, and its tile.
struct OwnKong {
    GANG_TYPE kind = GANG_TYPE_NULL;
    Tilpet tile{TILE_COLOR_EMPTY, 0};  // TILE_COLOR_EMPTY without a kong
};

// A ready search's record (CheckTingCard): its count of successes, its flag
// and the entries it kept, at most 14 (the first ones found).
struct ReadySearch {
    int count = 0;
    bool ready = false;
    int kept = 0;
    Tilpet discards[14] = {};  // the discard search's discards (empty for the wait search)
    Tilpet waits[14] = {};     // the wait of each kept entry
};

struct Judgement {
    _UserTilpetData record{};  // the record judged
    bool has_new = false;
    Tilpet new_tile{TILE_COLOR_EMPTY, 0};

    // With a new tile only.
    bool suit_table = false;            // CheckCardGroup: four sets and a pair
    bool search = false;                // IsNormalHu
    Tilpet search_pair{TILE_COLOR_EMPTY, 0};  // IsNormalHu's pair
    HU_TYPE single_kind = HU_TYPE_NULL; // the single-kind form of GetHuType
    WinList standard;                   // GetHuType's list form
    WinList dorvan;                     // GetHuTypeDorvan's
    bool thirteen_orphans = false;      // CheckCard13
    bool seven_pairs = false;           // CheckCard7Double
    bool knitted = false;               // CheckCardBuKao
    bool three_identical_chows = false; // CheckYiSeSanTongShun
    bool one_suit = false;              // CheckQingYiSe
    bool all_pungs = false;             // CheckPengPengHu
    bool all_258 = false;               // CheckJiangJiangHu
    bool single_wait = false;           // CheckQuanQiuRen
    Claims claims;
    ReadySearch discards;               // CheckTingCard with the new tile

    // Without a new tile only.
    ReadySearch waits;                  // CheckTingCard of the hand alone

    // Either way: with a new tile IsCanGang of it as the drawn tile, without
    // one IsChiPengGang.
    OwnKong own_kong;

    // A hand of 13 concealed tiles: the opening-hand bonuses.
    bool has_opening = false;
    bool four_joys = false;     // IsHuSiXi
    bool plain_hand = false;    // IsHuBanBan
    bool suit_missing = false;  // IsHuQueYiSe
    bool six_six = false;       // IsHuLiuLiuShun
};

// Judges the record (the concealed tiles sorted, the melds in entries 0 up,
// as hand_record() builds it) and, when `new_tile` is not null, that tile.
TILPET_ANSWERS_API Judgement judge(const _UserTilpetData& record, const Tilpet* new_tile) noexcept;

// The record the rule object reads of a hand: the first 13 of `n`
// concealed tiles in the order given (flowers too), sorted by
// SortingTilpets, and the first four of `meld_count` melds recorded by
// SetShowCard in entries 0 up.
TILPET_ANSWERS_API _UserTilpetData hand_record(const Tilpet* concealed, int n, const Meld* melds,
                                               int meld_count) noexcept;

}  // namespace tilpet

#endif  // TILPET_JUDGEMENT_H
