// Where a table's views lie in a window of a given size, for any picture of
// the table (the table command's image, the play window, a browser client).
// Plain C++17: no drawing, no allocation, no exceptions, no I/O.
//
// From each window edge inward a seat has its hand (the concealed tiles,
// the drawn tile set apart, the melds on its right-hand side, its flowers
// past the melds) along the edge, then its wall, then its river of discards, six a row in three rows
// (the last row takes any overflow); the four rivers stand in a cross
// around the centre, where each seat's wind and score are written. The
// window's own boxes (the status lines at the top left, the hand's facts
// at the top right, the help column on the left, the buttons above the
// local hand, the end-of-hand panel) lie where no tile ever does.
//
// Seats: 0 at the bottom (the local player), then counter-clockwise: 1 on
// the right, 2 at the top, 3 on the left. Sizes are in the pixels of the
// tile art; a window drawn larger scales the picture as a whole.
#ifndef TILPET_LAYOUT_H
#define TILPET_LAYOUT_H

namespace tilpet {
namespace layout {

constexpr int kSeats = 4;
constexpr int kRiverRows = 3;     // rows of a seat's river; the last takes any overflow
constexpr int kRiverPlaces = 6;   // places of a full row
constexpr int kMaxMelds = 4;
constexpr int kMaxHand = 14;      // concealed tiles, the drawn one included
constexpr long kWallRise = 8;     // the upper tile of a wall stack lies this much higher
constexpr long kDrawnGap = 12;    // between the concealed tiles and the drawn tile
constexpr long kMeldsGap = 16;    // between the hand and the melds
constexpr long kMeldGap = 8;      // between two melds
constexpr long kLift = 20;        // how far the local hand's hovered tile rises
constexpr int kFlowerRows = 2;    // rows of a seat's flowers, the first along its edge
constexpr int kFlowerPlaces = 4;  // places of a flower row: eight flowers, one of each, fill both
constexpr long kFlowersGap = 12;  // between the melds' end of a hand's band and its flowers

// The smallest window the table is laid out for: below it the picture is
// drawn at this size and scaled down as a whole.
constexpr long kMinWidth = 1024;
constexpr long kMinHeight = 768;

struct Point {
    long x = 0, y = 0;
};

// A rectangle; right and bottom exclusive.
struct Rect {
    long x = 0, y = 0, w = 0, h = 0;
    constexpr long right() const { return x + w; }
    constexpr long bottom() const { return y + h; }
    constexpr bool empty() const { return w <= 0 || h <= 0; }
    constexpr bool contains(long px, long py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Whether two rectangles share a pixel (an empty one shares none).
constexpr bool overlap(const Rect& a, const Rect& b) {
    return !a.empty() && !b.empty() && a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}
// The smallest rectangle holding both (an empty one adds nothing).
Rect unite(const Rect& a, const Rect& b);

// A tile image's size as the tile art cuts it.
struct TileSize {
    long w = 0, h = 0;
};

// One seat's tile images, and the pixels two neighbours of a run overlap.
struct SeatTiles {
    TileSize standing;   // a concealed tile standing (seats 1 to 3: its back or edge)
    TileSize face_up;    // a concealed tile laid face up, and a meld's tile (large in seat 0)
    TileSize discard;    // a river tile
    TileSize wall;       // a wall stack's tile
    TileSize wall_cell;  // what a wall tile's image covers (its edge and shade past the tile)
    long standing_overlap = 0;
    long lying_overlap = 0;  // face-up, river and wall tiles
};
SeatTiles seat_tiles(int seat);

// The length of a run of `n` tiles `size` long with `overlap` between
// neighbours: n x (size - overlap) + overlap, 0 for no tile.
constexpr long run_length(long n, long size, long overlap) { return n <= 0 ? 0 : n * (size - overlap) + overlap; }

// What the layout needs to know of a seat.
struct SeatState {
    int concealed = 13;   // concealed tiles, the drawn one not counted
    bool drawn = false;   // holds a drawn tile apart
    bool face_up = false; // the hand lies face up (the end of a hand)
    int melds = 0;        // 0 to kMaxMelds
    bool kong[kMaxMelds] = {};  // meld k is a kong (its fourth tile stacked)
    int discards = 0;     // discards still in the river
    int flowers = 0;      // flowers set aside (kFlowerRows x kFlowerPlaces get a place)
};

struct TableState {
    int stacks = 17;  // wall stacks a side (17 for 136 tiles)
    SeatState seats[kSeats];
};

// One seat's places.
struct SeatPlaces {
    int seat = 0;
    bool vertical = false;  // runs down the screen (seats 1 and 3)
    // The band along the edge that the hand, the drawn tile and the melds
    // share for any hand of the seat, centred on the window's middle.
    Rect stretch;
    // The concealed tiles' anchor (the run's first tile) and area, one
    // tile's step along the run, the drawn tile, each meld. The local hand's
    // area includes the room its hovered tile rises into.
    Point hand;
    Rect hand_area;
    long tile_step = 0;
    Point drawn;
    Rect drawn_area;
    Point melds[kMaxMelds];
    Rect meld_areas[kMaxMelds];
    // The wall: [0] the upper layer's anchor, [1] the lower one's; both.
    Point wall[2];
    Rect wall_area;
    // The river: each row's discards lie in its rectangle (empty for a row
    // without any), all of them in `river_area`.
    Rect river_rows[kRiverRows];
    Rect river_area;
    // The flowers set aside, in the river's tiles: past the melds' end of
    // the stretch, row 0 on the edge line the melds stand on, row 1 in
    // front of it toward the table (empty rows for none); both in
    // `flower_area`. The window's boxes give way to them.
    Rect flower_rows[kFlowerRows];
    Rect flower_area;
    // The seat's wind and score in the centre, and the bar along its edge
    // that marks the seat to act.
    Rect label;
    Rect marker;
};

struct TableLayout {
    long width = 0, height = 0;
    TableState state;
    Rect centre;    // the middle the rivers stand around; the seats' labels lie in it
    Rect walls;     // the four walls together
    SeatPlaces seats[kSeats];
    Rect status;    // top left: the last things that happened
    Rect info;      // top right: the hand, the winds, the wall, the seed
    Rect help;      // left: the help text on request
    Rect buttons;   // above the local hand: the buttons of a decision
    Rect panel;     // the end-of-hand panel, over the middle
};

// The table in a width x height window (at least kMinWidth x kMinHeight;
// smaller sizes are laid out at the minimum) holding `state`.
TableLayout layout_table(long width, long height, const TableState& state);

// The anchor of a seat's river row `row` (0 nearest the centre) holding
// `places` places, as the discard view takes it: seats 0 and 3 lay their
// first discard at the anchor, seats 1 and 2 in the last place.
Point river_row(const TableLayout& t, int seat, int row, int places);
// How many of `count` discards river row `row` holds.
int river_row_count(int row, int count);
// Where discard `index` of a seat with `count` discards lies.
Rect river_tile(const TableLayout& t, int seat, int index, int count);

// The anchor of a seat's flower row `row` as the discard view takes it for
// kFlowerPlaces places (seats 1 and 2 lay their first tile in the last
// place, nearest the melds).
Point flower_row(const TableLayout& t, int seat, int row);
// How many of `count` flowers flower row `row` holds.
int flower_row_count(int row, int count);
// Where flower `index` of a seat lies; empty past the places.
Rect flower_tile(const TableLayout& t, int seat, int index);

// Where local hand tile `index` (the drawn tile last) stands, not raised.
Rect hand_tile(const TableLayout& t, int seat, int index);

}  // namespace layout
}  // namespace tilpet

#endif  // TILPET_LAYOUT_H
