// The verdict on a complete hand, from the rule object's own checks.
#include "forms.h"

#include <cmjrule.h>

namespace tilpet {

namespace {

bool dorvan_seven_pairs(CMJRule& rule, _UserTilpetData& rec, Tilpet tile) {
    HU_TYPE kinds[6] = {};
    HU_TYPE* list = kinds;
    Tilpet pair = tile;
    if (!rule.GetHuTypeDorvan(&rec, tile, list, pair)) return false;
    for (HU_TYPE k : kinds)
        if (k == HU_TYPE_7DOUBLE) return true;
    return false;
}

}  // namespace

// The hand goes to the rule object as a record of its other tiles and its
// highest tile as the new tile; every check below reads the fourteen alike.
Win classify(const Hand& hand, const Rules& rules) noexcept {
    Win w;
    if (hand.concealed() != 14 - 3 * hand.melds()) return w;
    int last = kFaces - 1;
    while (hand.count(last) == 0) --last;
    Hand rest = hand;
    rest.remove(last);
    _UserTilpetData rec = record_of(rest);
    const Tilpet tile = tile_of(last);
    CMJRule rule;

    const bool four_sets = rule.CheckCardGroup(&rec, tile) == HU_TYPE_NORMAL;
    unsigned kinds = four_sets ? kWinFourSets : 0u;
    bool pairs = false;
    if (rules.set == RuleSet::standard) {
        if (rule.CheckPengPengHu(&rec, tile)) kinds |= kWinAllPungs;
        if (rule.CheckJiangJiangHu(&rec, tile)) kinds |= kWinAll258;
        if (rule.CheckQuanQiuRen(&rec, tile)) kinds |= kWinAskedEveryone;
        pairs = rule.CheckCard7Double(&rec, tile) != 0;
    } else {
        pairs = dorvan_seven_pairs(rule, rec, tile);
    }
    if (pairs) kinds |= kWinSevenPairs;
    // one suit counts beside four sets and a pair; the Dorvan set also
    // counts it beside its seven pairs
    const bool suit_shape = four_sets || (pairs && rules.set == RuleSet::dorvan);
    if (suit_shape && rule.CheckQingYiSe(&rec, tile)) kinds |= kWinOneSuit;
    if (forms::admitted(hand, rules, Form::thirteen_orphans) && rule.CheckCard13(&rec, tile))
        kinds |= kWinThirteenOrphans;
    if (forms::admitted(hand, rules, Form::knitted) && rule.CheckCardBuKao(&rec, tile)) kinds |= kWinKnitted;
    w.kinds = kinds;
    w.complete = kinds != 0;
    return w;
}

const char* win_kind_name(unsigned kind) noexcept {
    switch (kind) {
        case kWinFourSets: return "four sets";
        case kWinAllPungs: return "all pungs";
        case kWinOneSuit: return "one suit";
        case kWinAll258: return "all 2-5-8";
        case kWinAskedEveryone: return "asked everyone";
        case kWinSevenPairs: return "seven pairs";
        case kWinThirteenOrphans: return "thirteen orphans";
        case kWinKnitted: return "knitted";
    }
    return "";
}

}  // namespace tilpet
