// The play command: one hand of the table engine at a time in a window,
// the local player (seat 0, at the bottom) against three bots.
#ifndef TILPET_WINDOW_PLAY_H
#define TILPET_WINDOW_PLAY_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tilpet {
namespace window {

struct PlayOptions {
    std::string pack;                   // resource pack, directory or .zip
    std::optional<std::uint64_t> seed;  // the first hand's seed; none: from the clock
    std::vector<std::string> bots{"efficiency", "efficiency", "efficiency"};  // seats 1, 2, 3
    std::string rules = "standard";     // standard, dorvan or official
    double speed = 0.5;                 // seconds a bot's action stays before the next
    std::string log;                    // JSON-lines game log to append to; empty: none
    bool log_truncate = false;          // start the log over instead of appending
    std::string font;                   // the buttons' font; empty: the tile art's face
    std::string shot;                   // F12 writes the frame here; empty: off
    int hands = 0;                      // quit after this many hands end; 0: never
    bool json = false;                  // print decisions and steps as JSON lines
    // ws://HOST:PORT/ws?table=ID&seat=N (or ?token=T): sit at a server's
    // table instead; the server deals, and its bots and people play the
    // other seats. Empty: the local table.
    std::string connect;
};

// Plays a match until Esc, the window's close button or the hand limit,
// then prints its summary. The log opens only once the window is up. Returns
// the command's exit code: 0, or 1 when no display, pack or font can be
// opened, the session fails or a write (log, picture, output) failed.
int run_play(const PlayOptions& opt);

}  // namespace window
}  // namespace tilpet

#endif  // TILPET_WINDOW_PLAY_H
