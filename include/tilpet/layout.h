// Where a table's views lie in a window of a given size: the four walls a
// closed square around the centre, each seat's discards in rows turning
// around the middle inside them, each seat's hand, drawn tile and melds
// along its edge, and the whole centred. A function of the window size and
// the wall's length alone, so every picture of a table (the table command,
// a play window, a test) lays out the same way.
#ifndef TILPET_LAYOUT_H
#define TILPET_LAYOUT_H

#include "ctilpet.h"

#include <vector>

namespace cli {

constexpr int kTableSeats = 4;
constexpr int kDiscardRows = 2;    // rows of a seat's discards; the last takes any overflow
constexpr int kDiscardPlaces = 8;  // places of a full row
constexpr long kWallRise = 8;      // the upper tile of a wall stack lies this much higher
constexpr long kEdgeMargin = 14;   // between a hand and the window's edge
constexpr long kDrawnGap = 12;     // between the concealed tiles and the drawn tile
constexpr long kMeldsGap = 16;     // between the hand and the melds
constexpr long kMeldGap = 8;       // between two melds

// A rectangle of the back screen.
struct Area {
    long x = 0, y = 0, w = 0, h = 0;
    long right() const { return x + w; }
    long bottom() const { return y + h; }
};

// One seat's share of the table. "Along" is the direction of the seat's
// runs (down the screen for seats 1 and 3, across for 0 and 2).
struct SeatLayout {
    int seat = 0;
    bool vertical = false;
    // The stretch along the edge that the hand, the drawn tile and the melds
    // share, centred on the window's middle.
    long row_begin = 0, row_end = 0;
    // The window-side line the hand and melds stand on: the bottom of seat
    // 0's tiles, the right of seat 1's, the top of seat 2's, the left of 3's.
    long edge = 0;
    // The wall view's anchors: [0] the upper layer, [1] the lower one.
    tagPOINT wall[2] = {};
    Area wall_area;  // both layers
};

struct TableLayout {
    long width = 0, height = 0;
    int stacks = 0;  // wall stacks per side
    Area walls;      // the closed square the four walls form
    Area inner;      // inside the walls
    Area centre;     // the middle the discard rows turn around
    SeatLayout seats[kTableSeats];
};

// The table in a width x height window with `stacks` wall stacks a side
// (17 for 136 tiles).
TableLayout layout_table(long width, long height, int stacks = 17);

// The anchor of a seat's discard row `row` (0 nearest the centre) holding
// `places` places, for OutTilpets::Init. Each seat's first discard lies at a
// corner of the centre, so the rows of two seats never cross.
tagPOINT discard_row(const TableLayout& t, int seat, int row, int places);

// A run of tiles: its length along the seat's edge and its depth across.
struct Run {
    long length = 0;
    long depth = 0;
};

// Where a seat's hand, drawn tile and melds lie: the hand and the drawn tile
// (apart by kDrawnGap) at one end of the seat's stretch, the melds at the
// other, on the seat's right-hand side, meld 0 outermost.
struct HandRow {
    tagPOINT hand = {};
    tagPOINT drawn = {};
    std::vector<tagPOINT> melds;
};
HandRow lay_hand_row(const SeatLayout& s, Run hand, Run drawn, const std::vector<Run>& melds);

}  // namespace cli

#endif  // TILPET_LAYOUT_H
