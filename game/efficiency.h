// The tile-efficiency bot's choices on an observation, kept apart from the
// Bot class that hands them on. Holds no state between choices beyond its
// scratch (the rules of the hand, the tiles seen, counted only when a
// count of useful draws needs them, a rule object).
#ifndef TILPET_GAME_EFFICIENCY_H
#define TILPET_GAME_EFFICIENCY_H

#include <tilpet/answers.h>
#include <tilpet/game.h>

#include "answer_rules.h"

namespace tilpet {
namespace game {

// The first legal action of a kind, or null.
const Action* find_action(const Action* legal, int count, ActionKind kind);
// A seat's concealed tiles and melds as counts, with the drawn tile.
Hand hand_of(const _UserTilpetData& record, bool has_drawn, Tilpet drawn);
// Tiles the seat sees outside its own hand and melds: every open discard,
// the others' melds (a concealed kong shows no tile) and a kong's tile on
// offer.
void visible_tiles(const Observation& obs, FaceCounts& out);
// The record after a claim of the offered tile with `a`, the claimed tiles
// out of the hand and the meld recorded.
_UserTilpetData after_claim(CMJRule& rule, const _UserTilpetData& rec, const Action& a);

class EfficiencyChooser {
public:
    Action choose(const Observation& obs, const Action* legal, int count);

private:
    struct Discard {
        const Action* action = nullptr;
        int distance = Distance::kUnreachable;
        int unseen = -1;
        bool off_suit = false;  // outside the suit a one-suit hand chases
    };

    Discard best_discard(const Observation& obs, const Hand& hand, int flush, const Action* legal, int count);
    Action claim(const Observation& obs, const Action* legal, int count);
    bool kong_keeps_distance(const Observation& obs, const Action& kong, int distance);

    Rules m_rules;
    FaceCounts m_visible{};
    CMJRule m_rule;
};

}  // namespace game
}  // namespace tilpet

#endif  // TILPET_GAME_EFFICIENCY_H
