// answer_rules (<tilpet/game.h>) inline, for the table engine and the bots
// of this library, which call it on every decision: the exported function
// is reached through the symbol table.
#ifndef TILPET_GAME_ANSWER_RULES_H
#define TILPET_GAME_ANSWER_RULES_H

#include <tilpet/answers.h>
#include <tilpet/game.h>

namespace tilpet {
namespace game {

inline Rules rules_of(RuleSet rules) { return rules == RuleSet::Dorvan ? Rules::dorvan() : Rules::standard(); }

}  // namespace game
}  // namespace tilpet

#endif  // TILPET_GAME_ANSWER_RULES_H
