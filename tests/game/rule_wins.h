// The wins of a table's rule set as the rule object judges them, for
// checking the table against the rule object and the answers against both.
#ifndef TILPET_TESTS_GAME_RULE_WINS_H
#define TILPET_TESTS_GAME_RULE_WINS_H

#include <tilpet/game.h>

namespace rule_wins {

using namespace tilpet::game;

// The win kinds of a record and a new tile: the list form of the rule set,
// and under the standard set thirteen orphans and the knitted hand.
inline unsigned kinds(CMJRule& rule, RuleSet rules, _UserTilpetData rec, Tilpet tile) {
    HU_TYPE list_kinds[8];
    HU_TYPE* list = list_kinds;
    Tilpet pair{};
    pair.color = TILE_COLOR_EMPTY;
    const bool standard = rules == RuleSet::Standard;
    const int won = standard ? rule.GetHuType(&rec, tile, list, pair) : rule.GetHuTypeDorvan(&rec, tile, list, pair);
    unsigned bits = 0;
    for (int i = 0; won && list_kinds[i] != HU_TYPE_NULL; ++i) bits |= win_kind_bit(list_kinds[i]);
    if (standard && rule.CheckCard13(&rec, tile)) bits |= kThirteenOrphansBit;
    if (standard && rule.CheckCardBuKao(&rec, tile)) bits |= kKnittedBit;
    return bits;
}

}  // namespace rule_wins

#endif  // TILPET_TESTS_GAME_RULE_WINS_H
