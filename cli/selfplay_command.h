// The selfplay command: many hands between bots, across threads.
#ifndef TILPET_CLI_SELFPLAY_COMMAND_H
#define TILPET_CLI_SELFPLAY_COMMAND_H

#include <cstdint>
#include <string>

namespace cli {

struct SelfplayArgs {
    long long games = 1000;
    int jobs = 1;
    std::uint64_t seed = 1;
    std::string bots = "efficiency,random,efficiency,efficiency";
    std::string log;        // JSON-lines file, when log_given
    bool log_given = false; // --log was given (an empty name is refused)
    std::string rules = "standard";
    bool flowers = false;
    bool no_honours = false;
    bool whole_games = false;  // --games counts games of 16 hands, not hands
    bool json = false;
    bool progress = true;   // a progress bar when stderr is a terminal
};

int run_selfplay(const SelfplayArgs& a);

// "(known: random, efficiency, ...)": the bots make_bot knows, for messages.
std::string known_bots_note();

}  // namespace cli

#endif  // TILPET_CLI_SELFPLAY_COMMAND_H
