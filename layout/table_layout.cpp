// The table's layout, worked out from the renderer's tile sizes and overlaps
// so that it follows the sheets the views draw.
#include <tilpet/layout.h>

#include <algorithm>

namespace cli {
namespace {

constexpr long kRowGap = 2;  // between two discard rows
constexpr int kMaxMelds = 4;
constexpr int kFullHand = 13;

// The sizes of one seat's tiles along its runs and across them.
struct Tile {
    long along = 0, across = 0, overlap = 0;
    // The length n x (along - overlap) + overlap of a run of n tiles.
    long run(long n) const { return n * (along - overlap) + overlap; }
};

bool runs_down(int seat) { return seat == 1 || seat == 3; }

Tile tile_of(int seat, int w, int h, unsigned char kind) {
    Tile t;
    t.along = runs_down(seat) ? h : w;
    t.across = runs_down(seat) ? w : h;
    t.overlap = TilpetOverlap[seat][kind - 1];
    return t;
}

struct SeatTiles {
    Tile standing, meld, discard, wall;
};

SeatTiles tiles_of(int seat) {
    DrawTilpet d;
    d.SetDrawUserType(static_cast<unsigned char>(seat));
    const bool large = seat == 0;  // the local player's melds show the large faces
    SeatTiles s;
    s.standing = tile_of(seat, d.GetSelfWidth(), d.GetSelfHeigth(), _TILPET_DRAWTYPE_SELF);
    s.meld = tile_of(seat, d.GetViewWidth(large), d.GetViewHeigth(large), _TILPET_DRAWTYPE_VIEW);
    s.discard = tile_of(seat, d.GetViewWidth(false), d.GetViewHeigth(false), _TILPET_DRAWTYPE_VIEW);
    s.wall = tile_of(seat, d.GetBackWidth(false), d.GetBackHeigth(false), _TILPET_DRAWTYPE_BACK);
    return s;
}

// The longest the hand, the drawn tile and the melds get together: with m
// melds the hand holds 13 - 3m tiles.
long hand_row_span(const SeatTiles& t) {
    long span = 0;
    for (int m = 0; m <= kMaxMelds; ++m) {
        long len = t.standing.run(kFullHand - 3 * m) + kDrawnGap + t.standing.along;
        if (m > 0) len += kMeldsGap + m * t.meld.run(3) + (m - 1) * kMeldGap;
        span = std::max(span, len);
    }
    return span;
}

// Seat 0 at the bottom, then counter-clockwise: the right, the top, the left.
long edge_of(int seat, long width, long height) {
    switch (seat) {
        case 0: return height - kEdgeMargin;
        case 1: return width - kEdgeMargin;
        case 2: return kEdgeMargin;
        default: return kEdgeMargin;
    }
}

// The walls: the top and bottom ones span the square, the side ones stand
// between them. Each wall's upper layer lies kWallRise above its lower one,
// and the side walls' upper layer meets the top wall's lower edge.
void lay_walls(TableLayout& t) {
    const Tile across = tiles_of(0).wall;  // the bottom and top walls
    const Tile down = tiles_of(1).wall;    // the side walls
    const long width = across.run(t.stacks);
    const long side = down.run(t.stacks);
    const long height = 2 * across.across + side + 3 * kWallRise;
    t.walls = {t.width / 2 - width / 2, t.height / 2 - height / 2, width, height};

    const long top = t.walls.y + kWallRise;
    const long sides = top + across.across + kWallRise;
    const long bottom = sides + side + kWallRise;
    const tagPOINT lower[kTableSeats] = {
        {t.walls.x, bottom},
        {t.walls.right() - down.across, sides},
        {t.walls.x, top},
        {t.walls.x, sides},
    };
    for (int seat = 0; seat < kTableSeats; ++seat) {
        SeatLayout& s = t.seats[seat];
        s.wall[1] = lower[seat];
        s.wall[0] = {lower[seat].x, lower[seat].y - kWallRise};
        const Tile& w = runs_down(seat) ? down : across;
        const long along = w.run(t.stacks);
        s.wall_area = runs_down(seat) ? Area{s.wall[0].x, s.wall[0].y, w.across, along + kWallRise}
                                      : Area{s.wall[0].x, s.wall[0].y, along, w.across + kWallRise};
    }
    t.inner = {t.walls.x + down.across, top + across.across, width - 2 * down.across, side + kWallRise};
}

// The discard rows turn around the centre, each seat's rows starting at one
// of its corners, so that they take the least room for rows of full length.
void lay_centre(TableLayout& t) {
    const Tile bottom = tiles_of(0).discard;
    const Tile side = tiles_of(1).discard;
    const long side_depth = kDiscardRows * side.across + (kDiscardRows - 1) * kRowGap;
    const long bottom_depth = kDiscardRows * bottom.across + (kDiscardRows - 1) * kRowGap;
    const long w = std::max(0L, bottom.run(kDiscardPlaces) - side_depth);
    const long h = std::max(0L, side.run(kDiscardPlaces) - bottom_depth);
    t.centre = {t.inner.x + (t.inner.w - w) / 2, t.inner.y + (t.inner.h - h) / 2, w, h};
}

}  // namespace

TableLayout layout_table(long width, long height, int stacks) {
    TableLayout t;
    t.width = width;
    t.height = height;
    t.stacks = stacks;
    lay_walls(t);
    lay_centre(t);
    for (int seat = 0; seat < kTableSeats; ++seat) {
        SeatLayout& s = t.seats[seat];
        s.seat = seat;
        s.vertical = runs_down(seat);
        const long span = hand_row_span(tiles_of(seat));
        const long middle = (s.vertical ? height : width) / 2;
        s.row_begin = middle - span / 2;
        s.row_end = s.row_begin + span;
        s.edge = edge_of(seat, width, height);
    }
    return t;
}

tagPOINT discard_row(const TableLayout& t, int seat, int row, int places) {
    const Tile d = tiles_of(seat).discard;
    const long depth = row * (d.across + kRowGap);
    const Area& c = t.centre;
    switch (seat) {
        case 0: return {c.x, c.bottom() + depth};
        case 1: return {c.right() + depth, c.bottom() - d.run(places)};
        case 2: return {c.right() - d.run(places), c.y - d.across - depth};
        default: return {c.x - d.across - depth, c.y};
    }
}

HandRow lay_hand_row(const SeatLayout& s, Run hand, Run drawn, const std::vector<Run>& melds) {
    // The seat's right-hand side: screen right for seat 0, down for seat 3
    // (the end of the stretch); up for seat 1, left for seat 2 (its begin).
    const bool melds_at_end = s.seat == 0 || s.seat == 3;
    const bool outer_is_far = s.seat == 0 || s.seat == 1;  // the edge is the runs' far side
    auto at = [&](long along, const Run& r) {
        const long across = outer_is_far ? s.edge - r.depth : s.edge;
        return s.vertical ? tagPOINT{across, along} : tagPOINT{along, across};
    };
    HandRow row;
    long hand_at = melds_at_end ? s.row_begin : s.row_end - hand.length;
    long drawn_at = melds_at_end ? hand_at + hand.length + kDrawnGap : hand_at - kDrawnGap - drawn.length;
    row.hand = at(hand_at, hand);
    row.drawn = at(drawn_at, drawn);
    long next = melds_at_end ? s.row_end : s.row_begin;
    for (const Run& m : melds) {
        if (melds_at_end) next -= m.length;
        row.melds.push_back(at(next, m));
        next += melds_at_end ? -kMeldGap : m.length + kMeldGap;
    }
    return row;
}

}  // namespace cli
