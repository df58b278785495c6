// The table layout at several window sizes and table states: no tile area
// of one seat meets another seat's, no box of the window's text meets a
// tile, every seat keeps its tiles in its own band, rivers run six a row,
// flowers lie past the melds, and the layout's tile sizes are the tile art's.
#include <tilpet/layout.h>

#include "ctilpet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace lay = tilpet::layout;
using lay::Rect;

std::string text(const Rect& a) {
    return "(" + std::to_string(a.x) + ", " + std::to_string(a.y) + ", " + std::to_string(a.w) + " x " +
           std::to_string(a.h) + ")";
}

bool inside(const Rect& a, const Rect& outer) {
    return a.x >= outer.x && a.y >= outer.y && a.right() <= outer.right() && a.bottom() <= outer.bottom();
}

// Every tile area of a seat: hand, drawn tile, melds, river, wall, flowers.
std::vector<Rect> seat_areas(const lay::TableLayout& t, int seat) {
    const lay::SeatPlaces& s = t.seats[seat];
    std::vector<Rect> out = {s.hand_area, s.drawn_area, s.wall_area};
    for (const Rect& r : s.river_rows) out.push_back(r);
    for (const Rect& r : s.flower_rows) out.push_back(r);
    for (const Rect& m : s.meld_areas) out.push_back(m);
    return out;
}

// A late, crowded table: every seat with four melds (kongs, whose fourth
// tile stacks and rises), a drawn tile and a full river with overflow; or
// the same with hands face up, as at the end of a hand; and with flowers set
// aside (eight: all the Official rules deal, in one seat's corner).
lay::TableState crowded(int discards, bool face_up, int melds, int flowers = 0) {
    lay::TableState st;
    for (lay::SeatState& s : st.seats) {
        s.melds = melds;
        for (int k = 0; k < melds; ++k) s.kong[k] = true;
        s.concealed = 13 - 3 * melds;
        s.drawn = true;
        s.face_up = face_up;
        s.discards = discards;
        s.flowers = flowers;
    }
    return st;
}

struct Case {
    long width, height;
    int stacks;
};

class table_layout : public ::testing::TestWithParam<Case> {};

TEST_P(table_layout, no_two_seats_and_no_text_box_meet_in_any_state) {
    const Case c = GetParam();
    for (int melds : {0, 2, 4})
        for (bool face_up : {false, true})
            for (int flowers : {0, 1, 5, 8})
            for (int discards : {0, 5, 6, 13, 17, 18, 24}) {
                SCOPED_TRACE("melds " + std::to_string(melds) + ", face up " + std::to_string(face_up) +
                             ", flowers " + std::to_string(flowers) + ", discards " + std::to_string(discards));
                lay::TableState st = crowded(discards, face_up, melds, flowers);
                st.stacks = c.stacks;
                const lay::TableLayout t = lay::layout_table(c.width, c.height, st);
                const Rect window{0, 0, c.width, c.height};
                std::vector<Rect> boxes = {t.status, t.info, t.help, t.buttons};
                for (const lay::SeatPlaces& s : t.seats) boxes.push_back(s.label);
                for (int a = 0; a < lay::kSeats; ++a) {
                    for (const Rect& r : seat_areas(t, a)) {
                        if (r.empty()) continue;
                        EXPECT_TRUE(inside(r, window)) << "seat " << a << " " << text(r);
                        for (int b = 0; b < a; ++b)
                            for (const Rect& o : seat_areas(t, b))
                                EXPECT_FALSE(lay::overlap(r, o)) << "seats " << b << " and " << a << ": " << text(o)
                                                                 << " meets " << text(r);
                        for (const Rect& box : boxes)
                            EXPECT_FALSE(lay::overlap(r, box)) << "seat " << a << " " << text(r) << " covers "
                                                               << text(box);
                    }
                }
                for (std::size_t i = 0; i < boxes.size(); ++i) {
                    EXPECT_TRUE(inside(boxes[i], window)) << i << " " << text(boxes[i]);
                    for (std::size_t j = 0; j < i; ++j)
                        EXPECT_FALSE(lay::overlap(boxes[i], boxes[j])) << text(boxes[j]) << " meets " << text(boxes[i]);
                }
                for (const lay::SeatPlaces& s : t.seats) EXPECT_TRUE(inside(s.label, t.centre)) << text(s.label);
                // The end panel leaves every hand and the corner boxes in sight.
                for (const lay::SeatPlaces& s : t.seats) {
                    EXPECT_FALSE(lay::overlap(s.hand_area, t.panel)) << s.seat;
                    EXPECT_FALSE(lay::overlap(s.flower_area, t.panel)) << s.seat << " " << text(s.flower_area);
                }
                EXPECT_FALSE(lay::overlap(t.status, t.panel)) << text(t.status) << " under " << text(t.panel);
                EXPECT_FALSE(lay::overlap(t.info, t.panel)) << text(t.info) << " under " << text(t.panel);
            }
}

TEST_P(table_layout, a_seat_keeps_its_hand_drawn_tile_and_melds_apart_in_its_band) {
    const Case c = GetParam();
    lay::TableState st = crowded(0, false, 3);
    st.stacks = c.stacks;
    const lay::TableLayout t = lay::layout_table(c.width, c.height, st);
    for (const lay::SeatPlaces& s : t.seats) {
        SCOPED_TRACE("seat " + std::to_string(s.seat));
        std::vector<Rect> parts = {s.hand_area, s.drawn_area, s.meld_areas[0], s.meld_areas[1], s.meld_areas[2]};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(inside(parts[i], s.stretch)) << i << " " << text(parts[i]) << " outside " << text(s.stretch);
            for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(lay::overlap(parts[i], parts[j])) << j << " and " << i;
        }
        // The drawn tile lies kDrawnGap past the hand's end on the seat's
        // right: screen right and down for seats 0 and 3, up and left for
        // seats 1 and 2.
        const Rect& h = s.hand_area;
        const Rect& d = s.drawn_area;
        switch (s.seat) {
            case 0: EXPECT_EQ(d.x, h.right() + lay::kDrawnGap); break;
            case 1: EXPECT_EQ(d.bottom() + lay::kDrawnGap, h.y); break;
            case 2: EXPECT_EQ(d.right() + lay::kDrawnGap, h.x); break;
            default: EXPECT_EQ(d.y, h.bottom() + lay::kDrawnGap); break;
        }
        // The band is centred on the window's middle along the edge.
        const long begin = s.vertical ? s.stretch.y : s.stretch.x;
        const long length = s.vertical ? s.stretch.h : s.stretch.w;
        EXPECT_LE(std::labs(2 * begin + length - (s.vertical ? c.height : c.width)), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(windows, table_layout,
                         ::testing::Values(Case{1024, 768, 17}, Case{1024, 768, 18}, Case{1365, 768, 17},
                                           Case{1024, 1000, 17}, Case{1600, 1200, 21}, Case{2560, 1440, 17},
                                           Case{1025, 769, 17}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height) + "_" +
                                    std::to_string(i.param.stacks) + "_stacks";
                         });

TEST(table_layout_rivers, run_six_a_row_in_three_rows_the_last_taking_the_overflow) {
    const lay::TableLayout t = lay::layout_table(1024, 768, lay::TableState{});
    struct Row {
        int count, row, expected;
    } const rows[] = {{0, 0, 0}, {4, 0, 4}, {6, 0, 6}, {7, 0, 6}, {7, 1, 1}, {13, 1, 6}, {13, 2, 1},
                      {18, 2, 6}, {22, 2, 10}, {22, 3, 0}};
    for (const Row& r : rows) EXPECT_EQ(lay::river_row_count(r.row, r.count), r.expected) << r.count << " " << r.row;

    for (int seat = 0; seat < lay::kSeats; ++seat) {
        SCOPED_TRACE("seat " + std::to_string(seat));
        // Discards 0 to 5 form row 0, next to the centre; 6 starts row 1
        // one tile deeper, back at the row's first place.
        const Rect first = lay::river_tile(t, seat, 0, 8), sixth = lay::river_tile(t, seat, 5, 8);
        const Rect seventh = lay::river_tile(t, seat, 6, 8);
        const bool vertical = seat == 1 || seat == 3;
        const long along_first = vertical ? first.y : first.x, along_seventh = vertical ? seventh.y : seventh.x;
        EXPECT_EQ(along_first, along_seventh);
        const long row_span = vertical ? std::labs(sixth.y - first.y) : std::labs(sixth.x - first.x);
        EXPECT_EQ(row_span, 5 * (vertical ? 22 : 27));
        EXPECT_FALSE(lay::overlap(first, seventh));
        EXPECT_FALSE(lay::overlap(first, t.centre));
        // The first discard lies at the corner of the centre on the seat's
        // left: seat 0 bottom left, seat 1 bottom right, seat 2 top right,
        // seat 3 top left.
        const Rect& c = t.centre;
        switch (seat) {
            case 0: EXPECT_EQ(first.x, c.x); break;
            case 1: EXPECT_EQ(first.bottom(), c.bottom()); break;
            case 2: EXPECT_EQ(first.right(), c.right()); break;
            default: EXPECT_EQ(first.y, c.y); break;
        }
        // An overflowing last row keeps its first places where a full row has them.
        EXPECT_EQ(vertical ? lay::river_tile(t, seat, 12, 22).y : lay::river_tile(t, seat, 12, 22).x,
                  vertical ? lay::river_tile(t, seat, 12, 18).y : lay::river_tile(t, seat, 12, 18).x)
            << (seat == 0 || seat == 3 ? "grows away from its first place" : "");
    }
}

// Flowers are set aside where the melds end, on the line the melds stand
// on, four a row, the fifth to eighth in front of the first four.
TEST(table_layout_flowers, lie_past_the_melds_on_their_line_four_a_row_the_next_row_in_front) {
    lay::TableState st = crowded(0, false, 2, 9);
    for (lay::SeatState& s : st.seats) s.kong[0] = s.kong[1] = false;
    st.stacks = 18;
    const lay::TableLayout t = lay::layout_table(1024, 768, st);
    for (int seat = 0; seat < lay::kSeats; ++seat) {
        SCOPED_TRACE("seat " + std::to_string(seat));
        const lay::SeatPlaces& s = t.seats[seat];
        const Rect& meld = s.meld_areas[0];
        Rect f[lay::kFlowerRows * lay::kFlowerPlaces];
        for (int i = 0; i < lay::kFlowerRows * lay::kFlowerPlaces; ++i) f[i] = lay::flower_tile(t, seat, i);
        // Along the edge: the first flower kFlowersGap past the stretch's
        // melds end (the seat's right-hand side), the next ones farther on.
        // Across: row 0 on the melds' edge line, row 1 toward the table.
        switch (seat) {
            case 0:
                EXPECT_EQ(f[0].x, s.stretch.right() + lay::kFlowersGap);
                EXPECT_GT(f[1].x, f[0].x);
                EXPECT_EQ(f[0].bottom(), meld.bottom());
                EXPECT_LT(f[4].bottom(), f[0].y + 1);
                break;
            case 1:
                EXPECT_EQ(f[0].bottom() + lay::kFlowersGap, s.stretch.y);
                EXPECT_LT(f[1].y, f[0].y);
                EXPECT_EQ(f[0].right(), meld.right());
                EXPECT_LT(f[4].right(), f[0].x + 1);
                break;
            case 2:
                EXPECT_EQ(f[0].right() + lay::kFlowersGap, s.stretch.x);
                EXPECT_LT(f[1].x, f[0].x);
                EXPECT_EQ(f[0].y, meld.y);
                EXPECT_GT(f[4].y, f[0].bottom() - 1);
                break;
            default:
                EXPECT_EQ(f[0].y, s.stretch.bottom() + lay::kFlowersGap);
                EXPECT_GT(f[1].y, f[0].y);
                EXPECT_EQ(f[0].x, meld.x);
                EXPECT_GT(f[4].x, f[0].right() - 1);
                break;
        }
        // A row runs as a river row does (neighbours overlapping by the
        // art's edge); row 1 starts where row 0 does and meets none of it.
        const long step = s.vertical ? std::labs(f[3].y - f[0].y) : std::labs(f[3].x - f[0].x);
        EXPECT_EQ(step, 3 * (s.vertical ? 22 : 27));
        EXPECT_EQ(s.vertical ? f[4].y : f[4].x, s.vertical ? f[0].y : f[0].x);
        for (int i = 4; i < 8; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_FALSE(lay::overlap(f[i], f[j])) << j << " and " << i;
        EXPECT_EQ(lay::flower_row_count(0, 9), 4);
        EXPECT_EQ(lay::flower_row_count(1, 9), 4);
        EXPECT_EQ(lay::flower_row_count(0, 3), 3);
        EXPECT_EQ(lay::flower_row_count(1, 3), 0);
        // A ninth flower (only a pool of 32 flowers deals one) has no place.
        EXPECT_TRUE(lay::flower_tile(t, seat, 8).empty());
        EXPECT_EQ(lay::unite(s.flower_rows[0], s.flower_rows[1]).w, s.flower_area.w);
    }
}

// The boxes give way only to flowers in their way: the bottom seat's
// flowers lie in a corner no box reaches, the top seat's move the status
// lines' right side back.
TEST(table_layout_flowers, move_a_box_only_when_they_are_in_its_way) {
    const lay::TableLayout plain = lay::layout_table(1024, 768, crowded(24, false, 4));
    lay::TableState st = crowded(24, false, 4);
    st.seats[0].flowers = 8;
    const lay::TableLayout bottom = lay::layout_table(1024, 768, st);
    const Rect lay::TableLayout::*boxes[] = {&lay::TableLayout::status, &lay::TableLayout::info,
                                             &lay::TableLayout::help, &lay::TableLayout::buttons,
                                             &lay::TableLayout::panel};
    for (const auto box : boxes) {
        EXPECT_EQ(text(bottom.*box), text(plain.*box));
    }
    st.seats[0].flowers = 0;
    st.seats[2].flowers = 2;
    const lay::TableLayout top = lay::layout_table(1024, 768, st);
    EXPECT_EQ(top.status.x, plain.status.x);
    EXPECT_EQ(top.status.right(), top.seats[2].flower_area.x - 8);
    EXPECT_EQ(text(top.info), text(plain.info));
}

TEST(table_layout_sizes, are_the_tile_arts_and_the_minimum_window_holds) {
    for (int seat = 0; seat < lay::kSeats; ++seat) {
        SCOPED_TRACE("seat " + std::to_string(seat));
        DrawTilpet d;
        d.SetDrawUserType(static_cast<unsigned char>(seat));
        const lay::SeatTiles t = lay::seat_tiles(seat);
        EXPECT_EQ(t.standing.w, d.GetSelfWidth());
        EXPECT_EQ(t.standing.h, d.GetSelfHeigth());
        EXPECT_EQ(t.face_up.w, d.GetViewWidth(seat == 0));
        EXPECT_EQ(t.face_up.h, d.GetViewHeigth(seat == 0));
        EXPECT_EQ(t.discard.w, d.GetViewWidth(false));
        EXPECT_EQ(t.discard.h, d.GetViewHeigth(false));
        EXPECT_EQ(t.wall.w, d.GetBackWidth(false));
        EXPECT_EQ(t.wall.h, d.GetBackHeigth(false));
        EXPECT_EQ(t.standing_overlap, TilpetOverlap[seat][_TILPET_DRAWTYPE_SELF - 1]);
        EXPECT_EQ(t.lying_overlap, TilpetOverlap[seat][_TILPET_DRAWTYPE_VIEW - 1]);
        EXPECT_EQ(t.lying_overlap, TilpetOverlap[seat][_TILPET_DRAWTYPE_BACK - 1]);
    }
    // A window below the minimum is laid out at the minimum.
    const lay::TableLayout small = lay::layout_table(640, 480, lay::TableState{});
    EXPECT_EQ(small.width, lay::kMinWidth);
    EXPECT_EQ(small.height, lay::kMinHeight);
}

}  // namespace
