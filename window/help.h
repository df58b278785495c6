// The help the play window shows on request (F1), from the complete
// answers (<tilpet/answers.h>) on the local seat's observation: what a
// ready hand waits for; on the own turn, what discarding the hovered tile
// leaves (its distance from ready and its useful draws), or the best
// discards when no tile is hovered.
#ifndef TILPET_WINDOW_HELP_H
#define TILPET_WINDOW_HELP_H

#include "ctilpet.h"

#include <tilpet/game.h>

#include <string>
#include <vector>

namespace tilpet {
namespace window {

// One line of help: its words, and the tiles it names as pictures.
struct HelpLine {
    std::string text;
    std::vector<Tilpet> tiles;
};

// What one discard leaves.
struct DiscardHelp {
    Tilpet discard{};
    int distance = 0;            // 0: ready
    std::vector<Tilpet> useful;  // draws that bring it nearer (the waits when ready)
    int unseen = 0;              // unseen copies of those draws
};

struct Help {
    int distance = 0;            // of the hand as it stands (-1 complete)
    bool ready = false;          // 13 - 3m tiles and ready
    std::vector<Tilpet> waits;   // when ready
    int unseenWaits = 0;
    bool hovered = false;        // `discard` answers the hovered tile
    DiscardHelp discard;
    std::vector<DiscardHelp> best;  // the own turn, no tile hovered: the best discards, best first
    std::vector<HelpLine> lines;    // all of it in words
};

// The help for the seat's observation; `hovered` is the hovered tile of the
// hand (the drawn tile included), or null.
Help make_help(const tilpet::game::Observation& obs, const Tilpet* hovered);

}  // namespace window
}  // namespace tilpet

#endif  // TILPET_WINDOW_HELP_H
