// The play command: one hand of the table engine at a time in a window,
// the local player (seat 0, at the bottom) against three bots.
#ifndef TILPET_WINDOW_PLAY_H
#define TILPET_WINDOW_PLAY_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

struct PlayOptions {
    std::string pack;                   // resource pack, directory or .zip
    std::optional<std::uint64_t> seed;  // the first hand's seed; none: from the clock
    std::vector<std::string> bots{"efficiency", "efficiency", "efficiency"};  // seats 1, 2, 3
    double speed = 0.5;                 // seconds a bot's action stays before the next
    std::string log;                    // JSON-lines game log to write; empty: none
    std::string font;                   // the buttons' font; empty: the tile art's face
    std::string shot;                   // F12 writes the frame here; empty: off
    int hands = 0;                      // quit after this many hands end; 0: never
    bool json = false;                  // print decisions and steps as JSON lines
};

// Plays until Esc, the window's close button or the hand limit. Returns
// the command's exit code: 0, or 1 when no display, pack or font can be
// opened or the session fails.
int run_play(const PlayOptions& opt);

}  // namespace cli

#endif  // TILPET_WINDOW_PLAY_H
