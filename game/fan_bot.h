// The fan-aware bot's choices on an observation (fan_bot.cpp), beside the
// efficiency bot's, which it steers.
#ifndef TILPET_GAME_FAN_BOT_H
#define TILPET_GAME_FAN_BOT_H

#include "efficiency.h"

namespace tilpet {
namespace game {

class FanChooser {
public:
    Action choose(const Observation& obs, const Action* legal, int count);

private:
    int ready_worth(const Observation& obs, const Hand& before);
    bool live_after_discard(const Observation& obs, const Hand& hand);
    Action claim(const Observation& obs, const Action* legal, int count, const Action& usual);

    EfficiencyChooser m_efficiency;
    FaceCounts m_visible{};
    CMJRule m_rule;
};

}  // namespace game
}  // namespace tilpet

#endif  // TILPET_GAME_FAN_BOT_H
