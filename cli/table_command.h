// The table command: deal, play a few turns, draw, save, judge, and
// optionally show the table in a window.
#ifndef TILPET_CLI_TABLE_COMMAND_H
#define TILPET_CLI_TABLE_COMMAND_H

#include "display.h"
#include "table_picture.h"
#include "judge_command.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// The window front end's picture of a table and its display opening.
using tilpet::window::open_window;
using tilpet::window::platform_reason;
using tilpet::window::SeatPicture;
using tilpet::window::TablePicture;

struct TableOptions {
    std::string out;                      // PNG to write; empty: none
    std::string pack;                     // resource pack, directory or .zip
    std::optional<std::uint64_t> seed;    // the hand's seed, as a game log's header gives it
    std::optional<int> turns;             // discards to play; none: the default table
    bool window = false;
    long frames = 0;                      // window: quit after this many frames; 0 never
    int clicks = 0;                       // window: quit after this many clicks; 0 never
    bool json = false;
};

// Exit codes of the command.
constexpr int kExitOk = 0;
constexpr int kExitRuntime = 1;
constexpr int kExitUsage = 2;

int run_table(const TableOptions& opt);

// What discarding tile `index` of the seat's shown hand leaves: the wait
// search's answer on the hand after the discard.
struct DiscardWaits {
    Tilpet discard{};
    int count = 0;               // successes the wait search counted
    std::vector<Tilpet> waits;   // distinct waits, in the order first recorded
};
DiscardWaits discard_waits(const SeatPicture& s, std::size_t index);

// A seat's state and the library's judgement of it, in the schema of
// docs/cli.md.
Json seat_json(const TablePicture& g, int seat);

}  // namespace cli

#endif  // TILPET_CLI_TABLE_COMMAND_H
