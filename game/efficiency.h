// The tile-efficiency bot's choices, apart from the Bot class so that the
// benchmarks and tests can call them on an observation.
#ifndef TILPET_GAME_EFFICIENCY_H
#define TILPET_GAME_EFFICIENCY_H

#include <tilpet/game.h>

namespace tilpet {
namespace game {

class EfficiencyChooser {
public:
    Action choose(const Observation& obs, const Action* legal, int count);

private:
    Action discard(const Observation& obs, const Action* legal, int count);
    CMJRule m_rule;
};

}  // namespace game
}  // namespace tilpet

#endif  // TILPET_GAME_EFFICIENCY_H
