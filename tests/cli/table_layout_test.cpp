// The table layout in windows of several sizes: the walls close a square
// around the centre, the whole lies centred, the discard rows stay inside
// the walls and apart, and every seat's hand, drawn tile and melds keep to
// their stretch with the drawn tile set apart.
#include <tilpet/layout.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using cli::Area;

struct Window {
    long width, height;
    int stacks;
};

class table_layout : public ::testing::TestWithParam<Window> {};

bool inside(const Area& a, const Area& outer) {
    return a.x >= outer.x && a.y >= outer.y && a.right() <= outer.right() && a.bottom() <= outer.bottom();
}

bool apart(const Area& a, const Area& b) {
    return a.right() <= b.x || b.right() <= a.x || a.bottom() <= b.y || b.bottom() <= a.y;
}

std::string text(const Area& a) {
    return "(" + std::to_string(a.x) + ", " + std::to_string(a.y) + ", " + std::to_string(a.w) + " x " +
           std::to_string(a.h) + ")";
}

// A discard row's area: small tiles, 28 x 40 across the bottom and top
// seats' rows, 37 x 29 down the sides, with the views' overlaps.
Area discard_area(const cli::TableLayout& t, int seat, int row, int places) {
    const tagPOINT p = cli::discard_row(t, seat, row, places);
    const bool down = seat == 1 || seat == 3;
    return down ? Area{p.x, p.y, 37, places * 22L + 7} : Area{p.x, p.y, places * 27L + 1, 40};
}

Area run_area(const cli::SeatLayout& s, tagPOINT at, cli::Run r) {
    return s.vertical ? Area{at.x, at.y, r.depth, r.length} : Area{at.x, at.y, r.length, r.depth};
}

}  // namespace

TEST_P(table_layout, walls_close_a_square_around_the_centre) {
    const Window w = GetParam();
    const cli::TableLayout t = cli::layout_table(w.width, w.height, w.stacks);
    const Area& bottom = t.seats[0].wall_area;
    const Area& right = t.seats[1].wall_area;
    const Area& top = t.seats[2].wall_area;
    const Area& left = t.seats[3].wall_area;
    // The top and bottom walls span the square; the side walls stand between
    // them, touching both at the corners.
    EXPECT_EQ(top.x, t.walls.x);
    EXPECT_EQ(top.y, t.walls.y);
    EXPECT_EQ(top.right(), t.walls.right());
    EXPECT_EQ(bottom.x, t.walls.x);
    EXPECT_EQ(bottom.right(), t.walls.right());
    EXPECT_EQ(bottom.bottom(), t.walls.bottom());
    for (const Area* side : {&left, &right}) {
        EXPECT_EQ(side->y, top.bottom()) << text(*side);
        EXPECT_EQ(side->bottom(), bottom.y) << text(*side);
    }
    EXPECT_EQ(left.x, t.walls.x);
    EXPECT_EQ(right.right(), t.walls.right());
    // Every wall is as long as its stacks: 21 px a stack across, 16 down.
    EXPECT_EQ(top.w, w.stacks * 21L + 1);
    EXPECT_EQ(left.h, w.stacks * 16L + 7 + cli::kWallRise);
    // The square is the window's middle, give or take the odd pixel.
    EXPECT_LE(std::labs(t.walls.x + t.walls.right() - w.width), 1);
    EXPECT_LE(std::labs(t.walls.y + t.walls.bottom() - w.height), 1);
    // Its inside is what the four walls leave.
    EXPECT_EQ(t.inner.x, left.right());
    EXPECT_EQ(t.inner.right(), right.x);
    EXPECT_EQ(t.inner.y, top.bottom());
    EXPECT_EQ(t.inner.bottom(), bottom.y);
}

TEST_P(table_layout, discard_rows_lie_inside_the_walls_and_apart) {
    const Window w = GetParam();
    const cli::TableLayout t = cli::layout_table(w.width, w.height, w.stacks);
    std::vector<Area> rows;
    for (int seat = 0; seat < cli::kTableSeats; ++seat)
        for (int r = 0; r < cli::kDiscardRows; ++r) rows.push_back(discard_area(t, seat, r, cli::kDiscardPlaces));
    EXPECT_TRUE(inside(t.centre, t.inner)) << text(t.centre);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_TRUE(inside(rows[i], t.inner)) << "row " << i << " " << text(rows[i]);
        EXPECT_TRUE(apart(rows[i], t.centre)) << "row " << i << " " << text(rows[i]);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_TRUE(apart(rows[i], rows[j])) << "rows " << j << " and " << i;
    }
    // A row of fewer places starts where the seat's first discard lies: at
    // the centre's corner for seats 0 and 3, whose rows grow from their
    // anchor, and at the other end for seats 1 and 2, whose rows grow toward it.
    for (int seat = 0; seat < cli::kTableSeats; ++seat) {
        const Area full = discard_area(t, seat, 0, cli::kDiscardPlaces);
        const Area short_row = discard_area(t, seat, 0, 3);
        if (seat == 0 || seat == 3) {
            EXPECT_EQ(short_row.x, full.x) << seat;
            EXPECT_EQ(short_row.y, full.y) << seat;
        } else {
            EXPECT_EQ(short_row.right(), full.right()) << seat;
            EXPECT_EQ(short_row.bottom(), full.bottom()) << seat;
        }
    }
}

TEST_P(table_layout, hands_keep_to_their_edge_with_the_drawn_tile_apart) {
    const Window w = GetParam();
    const cli::TableLayout t = cli::layout_table(w.width, w.height, w.stacks);
    // Standing tiles along and across each seat's edge, their step, and a
    // meld's length (the local player's melds show large faces).
    struct Tiles {
        long along, across, step, meld, meld_depth;
    } const tiles[cli::kTableSeats] = {
        {43, 70, 43, 127, 70}, {42, 17, 21, 73, 37}, {28, 40, 28, 82, 40}, {42, 17, 21, 73, 37}};
    const Area window{0, 0, w.width, w.height};
    for (int seat = 0; seat < cli::kTableSeats; ++seat) {
        const cli::SeatLayout& s = t.seats[seat];
        const Tiles& k = tiles[seat];
        EXPECT_LE(std::labs(s.row_begin + s.row_end - (s.vertical ? w.height : w.width)), 1) << seat;
        for (int melds = 0; melds <= 4; ++melds) {
            SCOPED_TRACE("seat " + std::to_string(seat) + ", melds " + std::to_string(melds));
            const long n = 13 - 3 * melds;
            const cli::Run hand{n * k.step + (k.along - k.step), k.across};
            const cli::Run drawn{k.along, k.across};
            const std::vector<cli::Run> runs(static_cast<std::size_t>(melds), cli::Run{k.meld, k.meld_depth});
            const cli::HandRow row = cli::lay_hand_row(s, hand, drawn, runs);
            std::vector<Area> parts = {run_area(s, row.hand, hand), run_area(s, row.drawn, drawn)};
            for (std::size_t m = 0; m < runs.size(); ++m) parts.push_back(run_area(s, row.melds[m], runs[m]));
            // The drawn tile lies kDrawnGap past the hand's end on the
            // seat's right: screen right and down for seats 0 and 3, up and
            // left for seats 1 and 2.
            const Area& h = parts[0];
            const Area& d = parts[1];
            switch (seat) {
                case 0: EXPECT_EQ(d.x, h.right() + cli::kDrawnGap); break;
                case 1: EXPECT_EQ(d.bottom() + cli::kDrawnGap, h.y); break;
                case 2: EXPECT_EQ(d.right() + cli::kDrawnGap, h.x); break;
                default: EXPECT_EQ(d.y, h.bottom() + cli::kDrawnGap); break;
            }
            for (std::size_t i = 0; i < parts.size(); ++i) {
                EXPECT_TRUE(inside(parts[i], window)) << i << " " << text(parts[i]);
                EXPECT_TRUE(apart(parts[i], t.walls)) << i << " " << text(parts[i]);
                const long begin = s.vertical ? parts[i].y : parts[i].x;
                const long end = s.vertical ? parts[i].bottom() : parts[i].right();
                EXPECT_GE(begin, s.row_begin) << i;
                EXPECT_LE(end, s.row_end) << i;
                for (std::size_t j = 0; j < i; ++j) EXPECT_TRUE(apart(parts[i], parts[j])) << j << " and " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(windows, table_layout,
                         ::testing::Values(Window{1024, 768, 17}, Window{1024, 768, 18}, Window{1280, 1024, 21},
                                           Window{1025, 769, 17}));
