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
    std::string log;        // JSON-lines file; empty: none
    std::string rules = "standard";
    bool flowers = false;
    bool no_honours = false;
    bool json = false;
    bool progress = true;   // a progress bar when stderr is a terminal
};

int run_selfplay(const SelfplayArgs& a);

}  // namespace cli

#endif  // TILPET_CLI_SELFPLAY_COMMAND_H
