// Plays one seeded hand through the installed table engine and asks the
// installed answers with the table's rules; exits 0 when the hand ends and
// the standard rules admit thirteen orphans as the table does.
#include <tilpet/answers.h>
#include <tilpet/bots.h>
#include <tilpet/game.h>

int main() {
    using namespace tilpet::game;
    Table table;
    std::unique_ptr<Bot> owned[kSeats] = {make_efficiency_bot(), make_random_bot(), make_random_bot(),
                                          make_random_bot()};
    Bot* bots[kSeats] = {owned[0].get(), owned[1].get(), owned[2].get(), owned[3].get()};
    const int steps = play_hand(table, 7, TableOptions(), bots);
    const tilpet::Rules rules = answer_rules(RuleSet::Standard);
    return table.finished() && steps > 0 && rules.thirteen_orphans ? 0 : 1;
}
