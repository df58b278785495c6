// The replay command: checks a game log hand by hand and prints each
// hand's result.
#ifndef TILPET_CLI_REPLAY_COMMAND_H
#define TILPET_CLI_REPLAY_COMMAND_H

#include <string>

namespace cli {

struct ReplayArgs {
    std::string file;
    bool allow_truncated = false;  // read a log cut short as far as it goes
    bool json = false;             // one JSON object per hand
};

int run_replay(const ReplayArgs& a);

}  // namespace cli

#endif  // TILPET_CLI_REPLAY_COMMAND_H
