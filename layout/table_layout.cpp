// The table's layout from the tile art's sizes: the bands along the edges
// first, then the cross of rivers and walls around the centre in what is
// left, then the window's own boxes in the corners and gaps no tile uses.
#include <tilpet/layout.h>

namespace tilpet {
namespace layout {
namespace {

constexpr long kEdgeMargin = 10;   // between a hand and the window's edge (a top kong's stacked tile rises 9)
constexpr long kRowGap = 2;        // between two river rows
constexpr long kRiverGap = 4;      // between the centre and a river
constexpr long kWallGap = 6;       // between a river and its wall
constexpr long kBandGap = 6;       // between the walls and a hand
constexpr long kBoxGap = 8;        // around the window's own boxes
constexpr long kButtonsHeight = 88;
constexpr long kLabelLine = 24;
constexpr long kCornerLines = 3;
constexpr long kSideLabelWidth = 70;
constexpr long kMaxPanelWidth = 860;
constexpr long kMaxPanelHeight = 660;
// How far a kong's stacked tile rises above its meld: seat 0's large
// faces, seat 2's small ones (the side seats stack within the run).
constexpr long kKongRise[kSeats] = {18, 0, 9, 0};
constexpr int kFullHand = 13;

constexpr long max_of(long a, long b) { return a > b ? a : b; }
constexpr long min_of(long a, long b) { return a < b ? a : b; }

// The tile art's images by seat: standing, face up (large in seat 0),
// river, wall; the overlaps of standing and of lying tiles.
constexpr SeatTiles kTiles[kSeats] = {
    {{43, 70}, {43, 70}, {28, 40}, {22, 32}, {28, 40}, 0, 1},
    {{17, 42}, {37, 29}, {37, 29}, {29, 23}, {37, 29}, 21, 7},
    {{28, 40}, {28, 40}, {28, 40}, {22, 32}, {28, 40}, 0, 1},
    {{17, 42}, {37, 29}, {37, 29}, {29, 23}, {37, 29}, 21, 7},
};

bool runs_down(int seat) { return seat == 1 || seat == 3; }
long along(const TileSize& t, int seat) { return runs_down(seat) ? t.h : t.w; }
long across(const TileSize& t, int seat) { return runs_down(seat) ? t.w : t.h; }

// A seat's concealed tiles: standing, or face up at the end of a hand.
struct HandTiles {
    long along = 0, across = 0, overlap = 0;
    long run(long n) const { return run_length(n, along, overlap); }
};

HandTiles hand_tiles(int seat, bool face_up) {
    const SeatTiles& t = kTiles[seat];
    const TileSize& size = face_up ? t.face_up : t.standing;
    return {along(size, seat), across(size, seat), face_up ? t.lying_overlap : t.standing_overlap};
}

long meld_length(int seat) { return run_length(3, along(kTiles[seat].face_up, seat), kTiles[seat].lying_overlap); }

// The longest the hand, the drawn tile and the melds get together, standing
// or face up: with m melds the hand holds 13 - 3m tiles.
long stretch_length(int seat) {
    long span = 0;
    for (int up = 0; up < 2; ++up) {
        const HandTiles h = hand_tiles(seat, up == 1);
        for (int m = 0; m <= kMaxMelds; ++m) {
            long len = h.run(kFullHand - 3 * m) + kDrawnGap + h.along;
            if (m > 0) len += kMeldsGap + m * meld_length(seat) + (m - 1) * kMeldGap;
            span = max_of(span, len);
        }
    }
    return span;
}

// How deep a seat's band is from its edge: its deepest tile, and for the
// local seat the room its hovered tile rises into.
long band_depth(int seat) {
    const SeatTiles& t = kTiles[seat];
    const long tiles = max_of(across(t.standing, seat), across(t.face_up, seat));
    // Seat 0's kongs rise into the room of the hovered tile; seat 2's toward
    // the window's edge.
    return seat == 0 ? tiles + kLift : tiles + kKongRise[seat];
}

// A river row's depth across the seat's edge, and the three rows'.
long river_tile_depth(int seat) { return across(kTiles[seat].discard, seat); }
long river_depth(int seat) { return kRiverRows * river_tile_depth(seat) + (kRiverRows - 1) * kRowGap; }
long river_run(int seat, long places) {
    return run_length(places, along(kTiles[seat].discard, seat), kTiles[seat].lying_overlap);
}

// A wall's length and depth as drawn: the stacks' run, and past its last
// tile what the tile's image covers beyond the tile.
long wall_run(int seat, int stacks) {
    const SeatTiles& t = kTiles[seat];
    return run_length(stacks, along(t.wall, seat), t.lying_overlap) + along(t.wall_cell, seat) - along(t.wall, seat);
}
long wall_depth(int seat) { return across(kTiles[seat].wall_cell, seat) + kWallRise; }

// From the centre out to the far side of a seat's wall.
long cluster_reach(int seat) { return kRiverGap + river_depth(seat) + kWallGap + wall_depth(seat); }

void lay_stretch(TableLayout& t, SeatPlaces& s) {
    const long length = stretch_length(s.seat);
    const long depth = band_depth(s.seat);
    const long middle = (s.vertical ? t.height : t.width) / 2;
    const long begin = middle - length / 2;
    switch (s.seat) {
        case 0: s.stretch = {begin, t.height - kEdgeMargin - depth, length, depth}; break;
        case 1: s.stretch = {t.width - kEdgeMargin - depth, begin, depth, length}; break;
        case 2: s.stretch = {begin, kEdgeMargin, length, depth}; break;
        default: s.stretch = {kEdgeMargin, begin, depth, length}; break;
    }
}

// The hand and the drawn tile at one end of the stretch, the melds at the
// other, on the seat's right-hand side (screen right for seat 0, down for
// seat 3, up for seat 1, left for seat 2), meld 0 outermost. Every run
// stands on the seat's edge line.
void lay_hand(const SeatState& st, SeatPlaces& s) {
    const bool melds_at_end = s.seat == 0 || s.seat == 3;
    const bool edge_is_far = s.seat == 0 || s.seat == 1;  // the edge is the runs' far side
    const long edge = s.seat == 0 ? s.stretch.bottom() : s.seat == 1 ? s.stretch.right()
                                                        : s.seat == 2 ? s.stretch.y + kKongRise[2] : s.stretch.x;
    auto at = [&](long along_at, long depth) {
        const long across_at = edge_is_far ? edge - depth : edge;
        return s.vertical ? Point{across_at, along_at} : Point{along_at, across_at};
    };
    auto area = [&](Point p, long length, long depth) {
        return s.vertical ? Rect{p.x, p.y, depth, length} : Rect{p.x, p.y, length, depth};
    };
    const HandTiles h = hand_tiles(s.seat, st.face_up);
    const int concealed = st.concealed < 0 ? 0 : st.concealed > kFullHand ? kFullHand : st.concealed;
    const long hand_length = h.run(concealed);
    const long stretch_begin = s.vertical ? s.stretch.y : s.stretch.x;
    const long stretch_end = stretch_begin + (s.vertical ? s.stretch.h : s.stretch.w);
    const long hand_at = melds_at_end ? stretch_begin : stretch_end - hand_length;
    const long drawn_at = melds_at_end ? hand_at + hand_length + kDrawnGap : hand_at - kDrawnGap - h.along;
    s.tile_step = h.along - h.overlap;
    s.hand = at(hand_at, h.across);
    s.drawn = at(drawn_at, h.across);
    s.hand_area = area(s.hand, hand_length, h.across);
    s.drawn_area = st.drawn ? area(s.drawn, h.along, h.across) : Rect{};
    if (s.seat == 0) {
        // The hovered tile rises above the run.
        s.hand_area = {s.hand_area.x, s.hand_area.y - kLift, s.hand_area.w, s.hand_area.h + kLift};
        if (st.drawn) s.drawn_area = {s.drawn_area.x, s.drawn_area.y - kLift, s.drawn_area.w, s.drawn_area.h + kLift};
    }
    if (hand_length == 0) s.hand_area = {};

    const long meld = meld_length(s.seat);
    const long meld_depth = across(kTiles[s.seat].face_up, s.seat);
    long next = melds_at_end ? stretch_end : stretch_begin;
    const int melds = st.melds < 0 ? 0 : st.melds > kMaxMelds ? kMaxMelds : st.melds;
    for (int k = 0; k < kMaxMelds; ++k) {
        s.melds[k] = {};
        s.meld_areas[k] = {};
        if (k >= melds) continue;
        if (melds_at_end) next -= meld;
        s.melds[k] = at(next, meld_depth);
        Rect r = area(s.melds[k], meld, meld_depth);
        if (st.kong[k] && kKongRise[s.seat] > 0) r = {r.x, r.y - kKongRise[s.seat], r.w, r.h + kKongRise[s.seat]};
        s.meld_areas[k] = r;
        next += melds_at_end ? -kMeldGap : meld + kMeldGap;
    }
}

// The walls, each in front of its seat's river and centred on the table's
// middle; their corners stay open, since the rivers between them are wider
// than the walls are long.
void lay_wall(TableLayout& t, SeatPlaces& s) {
    const Rect& c = t.centre;
    const long cx = c.x + c.w / 2, cy = c.y + c.h / 2;
    const long length = wall_run(s.seat, t.state.stacks);
    const long reach = kRiverGap + river_depth(s.seat) + kWallGap;
    const long depth = wall_depth(s.seat);
    switch (s.seat) {
        case 0: s.wall_area = {cx - length / 2, c.bottom() + reach, length, depth}; break;
        case 1: s.wall_area = {c.right() + reach, cy - (length + kWallRise) / 2, depth - kWallRise, length + kWallRise}; break;
        case 2: s.wall_area = {cx - length / 2, c.y - reach - depth, length, depth}; break;
        default: s.wall_area = {c.x - reach - (depth - kWallRise), cy - (length + kWallRise) / 2, depth - kWallRise, length + kWallRise}; break;
    }
    s.wall[0] = {s.wall_area.x, s.wall_area.y};
    s.wall[1] = {s.wall_area.x, s.wall_area.y + kWallRise};
}

void lay_labels(TableLayout& t) {
    const Rect& c = t.centre;
    const long side_h = c.h - 2 * (kLabelLine + 8);
    t.seats[0].label = {c.x + 4, c.bottom() - 4 - kLabelLine, c.w - 8, kLabelLine};
    t.seats[1].label = {c.right() - 4 - kSideLabelWidth, c.y + kLabelLine + 8, kSideLabelWidth, side_h};
    t.seats[2].label = {c.x + 4, c.y + 4, c.w - 8, kLabelLine};
    t.seats[3].label = {c.x + 4, c.y + kLabelLine + 8, kSideLabelWidth, side_h};
}

// The seat's edge line, as lay_hand stands its runs on it, and whether it
// is the runs' far side.
long edge_line(const SeatPlaces& s) {
    switch (s.seat) {
        case 0: return s.stretch.bottom();
        case 1: return s.stretch.right();
        case 2: return s.stretch.y + kKongRise[2];
        default: return s.stretch.x;
    }
}

// The flower rows past the melds' end of the stretch: row 0 on the edge
// line, the next in front of it.
void lay_flowers(const TableLayout& t, const SeatState& st, SeatPlaces& s) {
    for (int r = 0; r < kFlowerRows; ++r) {
        s.flower_rows[r] = {};
        const int n = flower_row_count(r, st.flowers);
        if (n == 0) continue;
        const int first = r * kFlowerPlaces;
        s.flower_rows[r] = unite(flower_tile(t, s.seat, first), flower_tile(t, s.seat, first + n - 1));
        s.flower_area = unite(s.flower_area, s.flower_rows[r]);
    }
}

// `box` cut back on the one side that keeps the most of it, so that it
// stays kBoxGap clear of `tiles`; as it was when it is clear already.
Rect give_way(const Rect& box, const Rect& tiles) {
    const Rect near{tiles.x - kBoxGap, tiles.y - kBoxGap, tiles.w + 2 * kBoxGap, tiles.h + 2 * kBoxGap};
    if (!overlap(box, near)) return box;
    const Rect cuts[] = {
        {box.x, box.y, near.x - box.x, box.h},                  // its right side
        {near.right(), box.y, box.right() - near.right(), box.h},  // its left side
        {box.x, box.y, box.w, near.y - box.y},                  // its bottom
        {box.x, near.bottom(), box.w, box.bottom() - near.bottom()},  // its top
    };
    Rect best{box.x, box.y, 0, 0};
    for (const Rect& c : cuts)
        if (!c.empty() && c.w * c.h > best.w * best.h) best = c;
    return best;
}

// A bar along a seat's stretch, between its tiles and the window's edge.
Rect edge_marker(const SeatPlaces& s) {
    constexpr long kApart = 3, kThick = 4;
    const Rect& r = s.stretch;
    switch (s.seat) {
        case 0: return {r.x, r.bottom() + kApart, r.w, kThick};
        case 1: return {r.right() + kApart, r.y, kThick, r.h};
        case 2: return {r.x, r.y - kApart - kThick, r.w, kThick};
        default: return {r.x - kApart - kThick, r.y, kThick, r.h};
    }
}

}  // namespace

Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const long x = min_of(a.x, b.x), y = min_of(a.y, b.y);
    return {x, y, max_of(a.right(), b.right()) - x, max_of(a.bottom(), b.bottom()) - y};
}

SeatTiles seat_tiles(int seat) { return seat >= 0 && seat < kSeats ? kTiles[seat] : SeatTiles{}; }

TableLayout layout_table(long width, long height, const TableState& state) {
    TableLayout t;
    t.width = max_of(width, kMinWidth);
    t.height = max_of(height, kMinHeight);
    t.state = state;
    for (int seat = 0; seat < kSeats; ++seat) {
        SeatPlaces& s = t.seats[seat];
        s.seat = seat;
        s.vertical = runs_down(seat);
        lay_stretch(t, s);
        lay_hand(state.seats[seat], s);
        s.marker = edge_marker(s);
        lay_flowers(t, state.seats[seat], s);
    }
    // The buttons just above the local hand, clear of the side bands; the
    // cross in the middle of what lies between them and the top band.
    const long side_in = kEdgeMargin + band_depth(3) + kBoxGap;
    const long buttons_bottom = t.seats[0].stretch.y - 6;
    t.buttons = {side_in, buttons_bottom - kButtonsHeight, t.width - 2 * side_in, kButtonsHeight};
    const long top = t.seats[2].stretch.bottom() + kBandGap;
    const long bottom = t.buttons.y - 4;
    const long centre_w = river_run(0, kRiverPlaces);
    // A long side wall (more than 19 stacks) would reach the overflowing
    // last rows of the top and bottom rivers: the centre grows to keep them
    // apart.
    const long last_row = kRiverGap + (kRiverRows - 1) * (river_tile_depth(0) + kRowGap);
    const long centre_h = max_of(river_run(1, kRiverPlaces), wall_run(1, state.stacks) + kWallRise - 2 * last_row);
    const long above = cluster_reach(2), below = cluster_reach(0);
    const long free = bottom - top - (above + centre_h + below);
    t.centre = {t.width / 2 - centre_w / 2, top + max_of(free, 0) / 2 + above, centre_w, centre_h};
    lay_labels(t);
    for (SeatPlaces& s : t.seats) {
        lay_wall(t, s);
        t.walls = unite(t.walls, s.wall_area);
        for (int r = 0; r < kRiverRows; ++r) {
            const int n = river_row_count(r, state.seats[s.seat].discards);
            if (n == 0) continue;
            const Rect first = river_tile(t, s.seat, r * kRiverPlaces, state.seats[s.seat].discards);
            const Rect last = river_tile(t, s.seat, r * kRiverPlaces + n - 1, state.seats[s.seat].discards);
            s.river_rows[r] = unite(first, last);
            s.river_area = unite(s.river_area, s.river_rows[r]);
        }
    }
    // The window's boxes in the corners and the left gap: clear of the top
    // band, of the side bands and of the walls.
    const Rect& top_band = t.seats[2].stretch;
    // Three lines of text in the corners, above the top river's overflow.
    const long corner_h = min_of(min_of(t.seats[3].stretch.y, t.seats[1].stretch.y) - kBoxGap - kEdgeMargin,
                                 kCornerLines * kLabelLine);
    t.status = {kEdgeMargin, kEdgeMargin, top_band.x - kBoxGap - kEdgeMargin, corner_h};
    t.info = {top_band.right() + kBoxGap, kEdgeMargin, t.width - kEdgeMargin - top_band.right() - kBoxGap, corner_h};
    const long help_x = side_in;
    const long help_y = t.status.bottom() + kBoxGap;
    t.help = {help_x, help_y, t.walls.x - kBoxGap - help_x, t.buttons.y - kBoxGap - help_y};
    // The panel keeps every hand and the corner boxes in sight: it lies
    // inside the four bands and below the corners.
    const long panel_top = max_of(t.seats[2].stretch.bottom(), max_of(t.status.bottom(), t.info.bottom())) + kBoxGap;
    const long panel_bottom = t.seats[0].stretch.y - kBoxGap;
    const long panel_w = min_of(t.width - 2 * side_in, kMaxPanelWidth);
    const long panel_h = min_of(panel_bottom - panel_top, kMaxPanelHeight);
    t.panel = {(t.width - panel_w) / 2, panel_top + (panel_bottom - panel_top - panel_h) / 2, panel_w, panel_h};
    // Flowers in a corner keep the window's boxes off them (none without
    // flowers: then every box stays as laid out above).
    Rect* const boxes[] = {&t.status, &t.info, &t.help, &t.buttons, &t.panel};
    for (const SeatPlaces& s : t.seats)
        for (Rect* box : boxes) *box = give_way(*box, s.flower_area);
    return t;
}

int river_row_count(int row, int count) {
    if (row < 0 || row >= kRiverRows || count <= row * kRiverPlaces) return 0;
    const int left = count - row * kRiverPlaces;
    return row == kRiverRows - 1 ? left : min_of(left, kRiverPlaces);
}

Point river_row(const TableLayout& t, int seat, int row, int places) {
    const Rect& c = t.centre;
    const long depth = kRiverGap + row * (river_tile_depth(seat) + kRowGap);
    const long tile = river_tile_depth(seat);
    const long run = river_run(seat, places);
    switch (seat) {
        case 0: return {c.x, c.bottom() + depth};
        case 1: return {c.right() + depth, c.bottom() - run};
        case 2: return {c.right() - run, c.y - depth - tile};
        default: return {c.x - depth - tile, c.y};
    }
}

Rect river_tile(const TableLayout& t, int seat, int index, int count) {
    if (seat < 0 || seat >= kSeats || index < 0 || index >= count) return {};
    const int row = min_of(index / kRiverPlaces, kRiverRows - 1);
    const int in_row = index - row * kRiverPlaces;
    const int places = static_cast<int>(max_of(river_row_count(row, count), kRiverPlaces));
    const TileSize& d = kTiles[seat].discard;
    const long step = along(d, seat) - kTiles[seat].lying_overlap;
    // Seats 1 and 2 lay their first discard in the row's last place.
    const long k = seat == 1 || seat == 2 ? places - 1 - in_row : in_row;
    const Point a = river_row(t, seat, row, places);
    return runs_down(seat) ? Rect{a.x, a.y + k * step, d.w, d.h} : Rect{a.x + k * step, a.y, d.w, d.h};
}

int flower_row_count(int row, int count) {
    if (row < 0 || row >= kFlowerRows || count <= row * kFlowerPlaces) return 0;
    return min_of(count - row * kFlowerPlaces, kFlowerPlaces);
}

Point flower_row(const TableLayout& t, int seat, int row) {
    if (seat < 0 || seat >= kSeats) return {};
    const SeatPlaces& s = t.seats[seat];
    const long depth = river_tile_depth(seat);
    const long in_front = row * (depth + kRowGap);
    const long run = river_run(seat, kFlowerPlaces);
    const long edge = edge_line(s);
    switch (seat) {
        case 0: return {s.stretch.right() + kFlowersGap, edge - depth - in_front};
        case 1: return {edge - depth - in_front, s.stretch.y - kFlowersGap - run};
        case 2: return {s.stretch.x - kFlowersGap - run, edge + in_front};
        default: return {edge + in_front, s.stretch.bottom() + kFlowersGap};
    }
}

Rect flower_tile(const TableLayout& t, int seat, int index) {
    if (seat < 0 || seat >= kSeats || index < 0 || index >= kFlowerRows * kFlowerPlaces) return {};
    const int row = index / kFlowerPlaces;
    const int in_row = index - row * kFlowerPlaces;
    const TileSize& d = kTiles[seat].discard;
    const long step = along(d, seat) - kTiles[seat].lying_overlap;
    // As in the river, seats 1 and 2 lay their first tile in the last place.
    const long k = seat == 1 || seat == 2 ? kFlowerPlaces - 1 - in_row : in_row;
    const Point a = flower_row(t, seat, row);
    return runs_down(seat) ? Rect{a.x, a.y + k * step, d.w, d.h} : Rect{a.x + k * step, a.y, d.w, d.h};
}

Rect hand_tile(const TableLayout& t, int seat, int index) {
    if (seat < 0 || seat >= kSeats || index < 0) return {};
    const SeatPlaces& s = t.seats[seat];
    const SeatState& st = t.state.seats[seat];
    const HandTiles h = hand_tiles(seat, st.face_up);
    const long w = s.vertical ? h.across : h.along, hh = s.vertical ? h.along : h.across;
    if (index < st.concealed) {
        const long at = index * s.tile_step;
        return s.vertical ? Rect{s.hand.x, s.hand.y + at, w, hh} : Rect{s.hand.x + at, s.hand.y, w, hh};
    }
    if (index == st.concealed && st.drawn) return {s.drawn.x, s.drawn.y, w, hh};
    return {};
}

}  // namespace layout
}  // namespace tilpet
