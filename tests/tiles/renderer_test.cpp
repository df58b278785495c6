// The tile renderer: which sheet and cell every draw cuts, the blit it
// picks, the sizes it reports, loading and releasing sheets, and copies.
#include "render_support.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using rt::Blit;
using renderer = rt::RenderTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Chooses the draw method that DrawOne calls for a table row.
enum class Draw { Self, Back, View, Yellow, Black };

// One row of the draw table: the inputs of a single call and the one blit it must produce. Inputs
// that a draw does not take, such as the flag of a Self row or the tile of a Back row, are only
// filler.
struct DrawCase {
    const char* name;
    unsigned char seat;
    Draw draw;
    bool flag;          // `lying` or `large`
    const char* tile;   // notation
    unsigned char alpha;
    // In the field order of Blit: call, sheet index, x, y, then the source rectangle as left, top,
    // right, bottom, then alpha. Right and bottom are exclusive, so 172 to 215 is 43 pixels wide.
    Blit want;          // x, y of every case is (11, 22)
};

// Makes the one call a row describes. It does not set the seat, so the caller must do that first.
void DrawOne(DrawTilpet& d, const DrawCase& c) {
    // Parsed for every row, even when the draw ignores it, so each row needs valid notation; the
    // rows without a tile of their own use "1m".
    Tilpet t = th::tile(c.tile);
    switch (c.draw) {
        case Draw::Self: d.DrawSelfCard(11, 22, t, c.alpha); break;
        case Draw::Back: d.DrawBackCard(11, 22, c.flag, c.alpha); break;
        case Draw::View: d.DrawViewCard(11, 22, t, c.flag, c.alpha); break;
        case Draw::Yellow: d.DrawYellowCard(11, 22, c.alpha); break;
        case Draw::Black: d.DrawBlackCard(11, 22, c.alpha); break;
    }
}

// Blit keeps its call as an int, so these give the blit codes that type and a short name for the
// tables. In the rows below, alpha 255 goes with CK and anything lower with BLEND, except for the
// covers.
constexpr int CK = ZBLIT_CK;
constexpr int COVER = ZBLIT_ALPHA_CK;
constexpr int BLEND = ZBLIT__ALPHA_CK;

// "5s" is color 2, value 4; "7z" is color 3, value 6 (the last honour);
// "8f" is color 4, value 7 (the last flower).
const DrawCase kDrawCases[] = {
    {"self seat 0", 0, Draw::Self, false, "5s", 255, {CK, 0, 11, 22, 172, 140, 215, 210, 255}},
    {"self seat 0 last honour", 0, Draw::Self, false, "7z", 255, {CK, 0, 11, 22, 258, 210, 301, 280, 255}},
    {"self seat 0 last flower", 0, Draw::Self, false, "8f", 255, {CK, 0, 11, 22, 301, 280, 344, 350, 255}},
    {"self seat 0 translucent", 0, Draw::Self, false, "1m", 90, {BLEND, 0, 11, 22, 0, 0, 43, 70, 90}},
    {"self seat 1 edge", 1, Draw::Self, false, "5s", 255, {CK, 3, 11, 22, 296, 232, 313, 274, 255}},
    {"self seat 2 back", 2, Draw::Self, false, "5s", 255, {CK, 2, 11, 22, 196, 120, 224, 160, 255}},
    {"self seat 3 edge", 3, Draw::Self, false, "5s", 200, {BLEND, 3, 11, 22, 313, 232, 330, 274, 200}},

    {"back seat 0 lying", 0, Draw::Back, true, "1m", 255, {CK, 1, 11, 22, 301, 210, 344, 280, 255}},
    {"back seat 0 wall", 0, Draw::Back, false, "1m", 255, {CK, 2, 11, 22, 196, 320, 224, 360, 255}},
    {"back seat 2 lying", 2, Draw::Back, true, "1m", 255, {CK, 2, 11, 22, 224, 120, 252, 160, 255}},
    {"back seat 2 wall", 2, Draw::Back, false, "1m", 40, {BLEND, 2, 11, 22, 196, 320, 224, 360, 40}},
    {"back seat 1 lying", 1, Draw::Back, true, "1m", 255, {CK, 3, 11, 22, 259, 87, 296, 116, 255}},
    {"back seat 3 lying", 3, Draw::Back, true, "1m", 128, {BLEND, 3, 11, 22, 259, 87, 296, 116, 128}},
    {"back seat 1 wall opaque", 1, Draw::Back, false, "1m", 255, {CK, 3, 11, 22, 296, 87, 333, 116, 255}},
    {"back seat 1 wall translucent", 1, Draw::Back, false, "1m", 128, {BLEND, 3, 11, 22, 296, 116, 333, 145, 128}},
    {"back seat 3 wall opaque", 3, Draw::Back, false, "1m", 255, {CK, 3, 11, 22, 296, 87, 333, 116, 255}},
    {"back seat 3 wall translucent", 3, Draw::Back, false, "1m", 254, {BLEND, 3, 11, 22, 296, 116, 333, 145, 254}},

    {"view seat 0 large", 0, Draw::View, true, "5s", 255, {CK, 1, 11, 22, 172, 140, 215, 210, 255}},
    {"view seat 0 large last honour", 0, Draw::View, true, "7z", 255, {CK, 1, 11, 22, 258, 210, 301, 280, 255}},
    {"view seat 0 small", 0, Draw::View, false, "5s", 255, {CK, 2, 11, 22, 112, 80, 140, 120, 255}},
    {"view seat 0 small flower", 0, Draw::View, false, "8f", 7, {BLEND, 2, 11, 22, 196, 160, 224, 200, 7}},
    {"view seat 2 small", 2, Draw::View, false, "5s", 255, {CK, 2, 11, 22, 112, 280, 140, 320, 255}},
    {"view seat 2 large", 2, Draw::View, true, "5s", 255, {CK, 2, 11, 22, 112, 280, 140, 320, 255}},
    {"view seat 1 small", 1, Draw::View, false, "7z", 255, {CK, 3, 11, 22, 222, 87, 259, 116, 255}},
    {"view seat 1 large", 1, Draw::View, true, "7z", 255, {CK, 3, 11, 22, 222, 87, 259, 116, 255}},
    {"view seat 3 small", 3, Draw::View, false, "7z", 255, {CK, 3, 11, 22, 222, 232, 259, 261, 255}},
    {"view seat 3 large", 3, Draw::View, true, "7z", 255, {CK, 3, 11, 22, 222, 232, 259, 261, 255}},
    {"view seat 3 flower", 3, Draw::View, false, "8f", 255, {CK, 3, 11, 22, 259, 261, 296, 290, 255}},

    // The covers always blend and ignore the seat.
    {"yellow seat 0", 0, Draw::Yellow, false, "1m", 102, {COVER, 0, 11, 22, 344, 210, 387, 280, 102}},
    {"yellow seat 2 opaque", 2, Draw::Yellow, false, "1m", 255, {COVER, 0, 11, 22, 344, 210, 387, 280, 255}},
    {"black seat 0", 0, Draw::Black, false, "1m", 102, {COVER, 0, 11, 22, 344, 280, 387, 350, 102}},
    {"black seat 3", 3, Draw::Black, false, "1m", 30, {COVER, 0, 11, 22, 344, 280, 387, 350, 30}},
};

// Source cells follow from value times cell width and color times cell height. "5s" on sheet 0
// starts at 4 * 43 = 172, 2 * 70 = 140. Seats 2 and 3 read their face-up tiles five rows further
// down: "5s" for seat 2 on sheet 2 starts at (2 + 5) * 40 = 280, and "8f" for seat 3 on sheet 3 at
// (4 + 5) * 29 = 261.
TEST_F(renderer, every_seat_kind_and_flag_cuts_its_cell) {
    DrawTilpet d;
    d.Init(&graph, 0, &pack);
    ASSERT_THAT(TakeLog(), IsEmpty()) << "all four sheets load from the pack";
    for (const DrawCase& c : kDrawCases) {
        SCOPED_TRACE(c.name);
        // One renderer serves the whole table: the sheets do not depend on the seat, so changing
        // it needs no new Init.
        d.SetDrawUserType(c.seat);
        DrawOne(d, c);
        // Take empties the trace, so each row is compared with its own blits only, and a draw that
        // blits twice or not at all fails.
        EXPECT_THAT(Take(), ElementsAre(c.want));
    }
    // Checked once after the loop, so a report from any row or any seat change fails here.
    EXPECT_THAT(TakeLog(), IsEmpty());
}

// Seat 4 and above: no standing tile (logged), no face-down tile, the left
// seat's face rows for a face-up tile, covers as ever, and no sizes.
TEST_F(renderer, seat_above_three) {
    DrawTilpet d;
    // Init accepts the code silently, which is why the first log check below finds just the line
    // from the draw.
    d.Init(&graph, 4, &pack);
    Tilpet t = th::tile("7z");

    d.DrawSelfCard(5, 6, t, 255);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_THAT(TakeLog(), ElementsAre("\xe7\x94\xbb\xe7\x89\x8c\xe7\x94\xa8\xe6\x88\xb7\xe6\x9c\xaa"
                                       "\xe7\x9f\xa5 User = 0x4"));  // 画牌用户未知

    d.SetDrawUserType(0xAB);
    // The setter reports the code as out of range; that line is dropped so the next check sees
    // only what the draw logs.
    TakeLog();
    d.DrawSelfCard(5, 6, t, 255);
    EXPECT_THAT(TakeLog(), ElementsAre(::testing::EndsWith("User = 0xab")));

    // Three calls because the wall tile of seats 1 and 3 uses a different cell when translucent.
    // None of these paths may draw or log for an unknown seat.
    d.DrawBackCard(5, 6, true, 255);
    d.DrawBackCard(5, 6, false, 255);
    d.DrawBackCard(5, 6, false, 100);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_THAT(TakeLog(), IsEmpty());

    // "7z" comes from the left seat's rows: 6 * 37 = 222 across and (3 + 5) * 29 = 232 down on
    // sheet 3.
    d.DrawViewCard(5, 6, t, true, 255);
    d.DrawYellowCard(5, 6, 102);
    EXPECT_THAT(Take(), ElementsAre(Blit{CK, 3, 5, 6, 222, 232, 259, 261, 255},
                                    Blit{COVER, 0, 5, 6, 344, 210, 387, 280, 102}));

    for (bool flag : {false, true}) {
        EXPECT_EQ(d.GetViewWidth(flag), 0);
        EXPECT_EQ(d.GetViewHeigth(flag), 0);
        EXPECT_EQ(d.GetBackWidth(flag), 0);
        EXPECT_EQ(d.GetBackHeigth(flag), 0);
    }
    EXPECT_EQ(d.GetSelfWidth(), 0);
    EXPECT_EQ(d.GetSelfHeigth(), 0);
}

// No device, pack or Init is involved: the sizes depend on the seat and the flag alone and are
// available before any sheet is loaded.
TEST(draw_tilpet_sizes, every_getter_by_seat) {
    // The columns with the flag set come before those without it. Seats 1 and 3 share the same
    // sizes, and their face-up size does not change with the flag.
    struct Row {
        int self_w, self_h, view_w_large, view_w, view_h_large, view_h;
        int back_w_lying, back_w, back_h_lying, back_h;
    };
    // The sizes for a wall tile are smaller than the cell that is drawn: seat 0 reports 22 by 32,
    // while the blit cuts 28 by 40 from sheet 2. Seats 1 and 3 report 29 by 23 for a cell of 37 by
    // 29. Code that takes these numbers for the cell size would be wrong.
    const Row rows[4] = {
        {43, 70, 43, 28, 70, 40, 43, 22, 70, 32},
        {17, 42, 37, 37, 29, 29, 37, 29, 29, 23},
        {28, 40, 28, 28, 40, 40, 28, 22, 40, 32},
        {17, 42, 37, 37, 29, 29, 37, 29, 29, 23},
    };
    DrawTilpet d;
    for (unsigned char seat = 0; seat < 4; ++seat) {
        SCOPED_TRACE(static_cast<int>(seat));
        d.SetDrawUserType(seat);
        const Row& r = rows[seat];
        EXPECT_EQ(d.GetSelfWidth(), r.self_w);
        EXPECT_EQ(d.GetSelfHeigth(), r.self_h);
        EXPECT_EQ(d.GetViewWidth(true), r.view_w_large);
        EXPECT_EQ(d.GetViewWidth(false), r.view_w);
        EXPECT_EQ(d.GetViewHeigth(true), r.view_h_large);
        EXPECT_EQ(d.GetViewHeigth(false), r.view_h);
        EXPECT_EQ(d.GetBackWidth(true), r.back_w_lying);
        EXPECT_EQ(d.GetBackWidth(false), r.back_w);
        EXPECT_EQ(d.GetBackHeigth(true), r.back_h_lying);
        EXPECT_EQ(d.GetBackHeigth(false), r.back_h);
    }
}

// The codes are pinned as numbers because callers, these tests among them, also pass plain values
// such as 0 or 3 for a seat. In the overlap table the rows of facing seats agree: 0 with 2 and 1
// with 3.
TEST(draw_tilpet_codes, overlap_table_and_codes) {
    const int want[4][3] = {{0, 1, 1}, {21, 7, 7}, {0, 1, 1}, {21, 7, 7}};
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(TilpetOverlap[s][k], want[s][k]) << s << "," << k;
    EXPECT_EQ(_TILPET_USERTYPE_DOWN, 0);
    EXPECT_EQ(_TILPET_USERTYPE_RIGHT, 1);
    EXPECT_EQ(_TILPET_USERTYPE_UP, 2);
    EXPECT_EQ(_TILPET_USERTYPE_LEFT, 3);
    EXPECT_EQ(_TILPET_COVERINGTYPE_NULL, 0);
    EXPECT_EQ(_TILPET_COVERINGTYPE_YELLOW, 1);
    EXPECT_EQ(_TILPET_COVERINGTYPE_BLACK, 2);
    EXPECT_EQ(_TILPET_DRAWTYPE_SELF, 1);
    EXPECT_EQ(_TILPET_DRAWTYPE_VIEW, 2);
    EXPECT_EQ(_TILPET_DRAWTYPE_BACK, 3);
}

// The seat check reports an out-of-range code but stores it; Init stores
// any code without a report.
TEST_F(renderer, seat_code_reported_only_by_setter) {
    DrawTilpet d;
    d.Init(&graph, 9, &pack);
    EXPECT_EQ(d.GetUserType(), 9);
    EXPECT_THAT(TakeLog(), IsEmpty());

    // 3 is the last code taken without a report and 4 the first that is reported, so the two calls
    // pin the upper bound.
    d.SetDrawUserType(3);
    EXPECT_THAT(TakeLog(), IsEmpty());
    d.SetDrawUserType(4);
    EXPECT_EQ(d.GetUserType(), 4);
    EXPECT_EQ(Reports(TakeLog(),
                      "usertype >= _TILPET_USERTYPE_DOWN && usertype <= _TILPET_USERTYPE_LEFT"),
              1);
}

TEST_F(renderer, nothing_is_drawn_without_sheets) {
    Tilpet t = th::tile("3p");
    // Draws and a double Release on a renderer that never saw Init must do nothing, as there are
    // no sheets and no device to give them back to.
    DrawTilpet never;
    never.DrawSelfCard(0, 0, t, 255);
    never.DrawViewCard(0, 0, t, true, 255);
    never.DrawBackCard(0, 0, false, 255);
    never.DrawYellowCard(0, 0, 102);
    never.Release();
    never.Release();

    DrawTilpet released;
    released.Init(&graph, 0, &pack);
    released.Release();
    // The second call finds the entries already empty, so no sheet is given back twice.
    released.Release();
    released.DrawSelfCard(0, 0, t, 255);
    released.DrawBlackCard(0, 0, 102);
    EXPECT_EQ(released.GetUserType(), 0) << "the seat outlives Release";
    EXPECT_THAT(Take(), IsEmpty());

    // Release is not final: a new Init loads the sheets again and takes the new seat, here 2, as
    // the blit from sheet 2 shows.
    released.Init(&graph, 2, &pack);
    released.DrawBackCard(1, 2, true, 255);
    EXPECT_THAT(Take(), ElementsAre(Blit{CK, 2, 1, 2, 224, 120, 252, 160, 255}));
}

TEST_F(renderer, null_device_is_reported_and_draws_nothing) {
    DrawTilpet d;
    d.Init(nullptr, 0, &pack);
    std::vector<std::string> lines = TakeLog();
    EXPECT_EQ(Reports(lines, "Graph != NULL"), 1);
    // The null device is the only thing reported. Had Init gone on to the sheets, each of the four
    // would have added a line of its own.
    EXPECT_EQ(lines.size(), 1u) << "no sheet is loaded, so none is reported missing";
    Tilpet t = th::tile("1m");
    d.DrawSelfCard(0, 0, t, 255);
    d.DrawYellowCard(0, 0, 102);
    EXPECT_THAT(Take(), IsEmpty());
}

// A second Init on the same device keeps the sheets it holds: the blits
// come from the very same sheet objects.
TEST_F(renderer, second_init_loads_only_empty_entries) {
    DrawTilpet d;
    d.Init(&graph, 0, &pack);
    Tilpet t = th::tile("2m");
    d.DrawSelfCard(0, 0, t, 255);
    // The trace is not cleared between the draws, so record 0 is the draw before the second Init
    // and record 1 the one after. Comparing the pointers tells a kept sheet from one reloaded
    // under the same name.
    const ZSprite* before = ZBlitTrace().at(0).sheet;
    d.Init(&graph, 0, &pack);
    d.DrawSelfCard(0, 0, t, 255);
    EXPECT_EQ(ZBlitTrace().at(1).sheet, before);
}

// Init loads the four sheets, Release gives all four back to the device,
// and a second Init loads them again.
TEST_F(renderer, init_release_init_loads_every_sheet_twice) {
    // The load count is a running total that Release does not lower, unlike the sprite count, so
    // the test works with the difference from this starting value.
    const int loads = graph.GetLoadNums();
    {
        // The inner block ends the renderer's life before the last sprite count, which therefore
        // checks the destructor.
        DrawTilpet d;
        d.Init(&graph, 0, &pack);
        EXPECT_EQ(graph.GetSpriteNums(), 4);
        // A different seat on the same device is no reason to reload, because every seat draws
        // from the same four sheets.
        d.Init(&graph, 1, &pack);
        EXPECT_EQ(graph.GetLoadNums() - loads, 4) << "a second Init loads nothing new";
        d.Release();
        EXPECT_EQ(graph.GetSpriteNums(), 0);
        d.Release();
        d.Init(&graph, 0, &pack);
        EXPECT_EQ(graph.GetLoadNums() - loads, 8);
        EXPECT_EQ(graph.GetSpriteNums(), 4);
    }
    EXPECT_EQ(graph.GetSpriteNums(), 0) << "destruction releases the sheets";
    EXPECT_THAT(TakeLog(), IsEmpty());
}

// Sheets loaded through one device are released through it when Init moves
// the renderer to another; the first device may then go away.
TEST_F(renderer, init_on_another_device_reloads_through_it) {
    // Declared before the renderer, so it would still be destroyed after it if an assertion ended
    // the test early.
    auto first = std::make_unique<ZGraph>();
    ASSERT_TRUE(first->Create(64, 64));
    DrawTilpet d;
    d.Init(first.get(), 1, &pack);
    EXPECT_EQ(first->GetSpriteNums(), 4);
    // The order matters inside Init: the old sheets have to go back to the first device before the
    // new one replaces it, or they would stay counted there.
    d.Init(&graph, 1, &pack);
    EXPECT_EQ(first->GetSpriteNums(), 0) << "released through the device that loaded them";
    EXPECT_EQ(graph.GetSpriteNums(), 4);
    // By now the first device holds nothing of the renderer's, so its end is not reported; the
    // empty log at the end of the test confirms it.
    first.reset();
    Tilpet t = th::tile("9p");
    // "9p" has color 1 and value 8, so its cell on sheet 3 starts at 8 * 37 = 296, 1 * 29 = 29.
    // Take also checks that the blit landed on the second device.
    d.DrawViewCard(3, 4, t, false, 255);
    EXPECT_THAT(Take(), ElementsAre(Blit{CK, 3, 3, 4, 296, 29, 333, 58, 255}));
    EXPECT_THAT(TakeLog(), IsEmpty());
}

// A pack missing sheets: each missing one is reported, the others draw, and
// a later Init tries the missing ones again.
TEST_F(renderer, missing_sheets_are_reported_and_retried) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "tilpet_partial_pack";
    // Clears what an aborted earlier run may have left, since extra sheets there would change the
    // number of reports.
    fs::remove_all(dir);
    const fs::path card = fs::path("Common") / "Card";
    fs::create_directories(dir / card);
    // 小牌竖28-40.png only.
    const fs::path small = card / fs::u8path("\xe5\xb0\x8f\xe7\x89\x8c\xe7\xab\x96" "28-40.png");
    fs::copy_file(fs::path(TILPET_PACK_DIR) / small, dir / small);

    CUnPackFile partial;
    ASSERT_TRUE(partial.Open(dir.string().c_str())) << ZGetError();
    DrawTilpet d;
    d.Init(&graph, 2, &partial);
    // Four sheets are tried and one is present, so 3 reports: a missing sheet does not stop the
    // loading of the others.
    EXPECT_EQ(Reports(TakeLog(), "m_pTilpetPic[i] != NULL"), 3);

    Tilpet t = th::tile("1z");
    d.DrawViewCard(0, 0, t, false, 255);   // sheet 2
    d.SetDrawUserType(0);
    d.DrawSelfCard(0, 0, t, 255);          // sheet 0, missing
    d.DrawViewCard(0, 0, t, true, 255);    // sheet 1, missing
    d.SetDrawUserType(3);
    d.DrawViewCard(0, 0, t, false, 255);   // sheet 3, missing
    // Four draws but one blit, since a draw whose sheet is missing is skipped. "1z" for seat 2
    // starts at row (3 + 5) * 40 = 320 on sheet 2.
    EXPECT_THAT(Take(), ElementsAre(Blit{CK, 2, 0, 0, 0, 320, 28, 360, 255}));

    // Adds the rest of the sheets. Overwriting must be allowed because the small upright sheet is
    // already in place.
    fs::copy(fs::path(TILPET_PACK_DIR) / card, dir / card, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    partial.Close();
    ASSERT_TRUE(partial.Open(dir.string().c_str())) << ZGetError();
    // Same device as before, so the sheet already held is kept and only the three empty entries
    // are tried again, this time without a report.
    d.Init(&graph, 0, &partial);
    EXPECT_THAT(TakeLog(), IsEmpty());
    d.DrawSelfCard(0, 0, t, 255);
    EXPECT_THAT(Take(), ElementsAre(Blit{CK, 0, 0, 0, 0, 210, 43, 280, 255}));
    d.Release();
    fs::remove_all(dir);
}

// A copy loads its own sheets: it draws the same cells from other sheet
// objects and keeps drawing after its source is gone; neither releases the
// other's sheets.
TEST_F(renderer, copies_own_their_sheets) {
    Tilpet t = th::tile("4s");
    // Held by pointer so that the source can be destroyed in the middle of the test while its
    // copies live on.
    auto source = std::make_unique<DrawTilpet>();
    source->Init(&graph, 0, &pack);
    source->DrawSelfCard(0, 0, t, 255);

    DrawTilpet copy(*source);
    DrawTilpet assigned;
    // Given its own sheets and seat 3 first, so the assignment has something to replace. If the
    // old sheets were not released, the count below would be 16 instead of 12.
    assigned.Init(&graph, 3, &pack);
    assigned = *source;
    EXPECT_EQ(graph.GetSpriteNums(), 12) << "three renderers, four sheets each";
    EXPECT_EQ(assigned.GetUserType(), 0);
    copy.DrawSelfCard(0, 0, t, 255);
    assigned.DrawSelfCard(0, 0, t, 255);
    // A copy of the raw records, taken before Take clears the trace; the sheet pointers are needed
    // here, and Blit keeps only an index.
    const std::vector<ZBlitRecord> trace = ZBlitTrace();
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_NE(trace[1].sheet, trace[0].sheet);
    EXPECT_NE(trace[2].sheet, trace[0].sheet);
    EXPECT_NE(trace[2].sheet, trace[1].sheet);
    const std::vector<Blit> blits = Take();
    // Blit compares sheets by index, so these are equal although the pointers above differ: the
    // same cell cut from separate sheet objects.
    EXPECT_EQ(blits[1], blits[0]);
    EXPECT_EQ(blits[2], blits[0]);

    source.reset();
    // Only the source's four go, 12 - 4 = 8. A sheet shared with a copy would show up here or in
    // the draws that follow.
    EXPECT_EQ(graph.GetSpriteNums(), 8);
    copy.DrawYellowCard(1, 1, 102);
    DrawTilpet& same = assigned;
    // If the assignment dropped its own sheets before reading from the source, nothing would be
    // left to load or draw, and the black cover below would be missing.
    assigned = same;  // self-assignment keeps the sheets
    assigned.DrawBlackCard(1, 1, 102);
    EXPECT_THAT(Take(), ElementsAre(Blit{COVER, 0, 1, 1, 344, 210, 387, 280, 102},
                                    Blit{COVER, 0, 1, 1, 344, 280, 387, 350, 102}));

    EXPECT_EQ(graph.GetSpriteNums(), 8);

    DrawTilpet unloaded;
    // A source that never had a device gives a copy without one. This is not treated as a null
    // device passed to Init, so nothing is logged.
    DrawTilpet from_unloaded(unloaded);
    from_unloaded.DrawSelfCard(0, 0, t, 255);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_THAT(TakeLog(), IsEmpty());
}

TEST_F(renderer, moves_hand_over_the_sheets) {
    DrawTilpet source;
    source.Init(&graph, 2, &pack);
    DrawTilpet moved(std::move(source));
    // Drawing from the moved-from renderer is deliberate: it must have given up its sheets and
    // draw nothing. Of the four draws in this test only those through the current owner leave a
    // blit.
    source.DrawBackCard(0, 0, true, 255);
    moved.DrawBackCard(0, 0, true, 255);
    DrawTilpet target;
    target.Init(&graph, 0, &pack);
    // The target holds four sheets of its own at this point, so the device goes from 8 sprites to
    // 4. The seat moves along with the sheets: the target was set up for seat 0 but then draws the
    // face-down tile of seat 2.
    target = std::move(moved);
    moved.DrawBackCard(0, 0, true, 255);
    target.DrawBackCard(0, 0, true, 255);
    EXPECT_THAT(Take(), ElementsAre(Blit{CK, 2, 0, 0, 224, 120, 252, 160, 255},
                                    Blit{CK, 2, 0, 0, 224, 120, 252, 160, 255}));
    EXPECT_EQ(graph.GetSpriteNums(), 4) << "the target's own sheets were released";
}

// One tile of every kind and seat drawn onto a small screen and written as
// a picture to look at.
TEST(draw_tilpet_picture, every_kind_renders_into_a_png) {
    // Uses its own device and pack instead of the fixture, as it checks pixels and not the trace.
    // Both are declared before the renderer, so they outlive it.
    ZGraph g;
    ASSERT_TRUE(g.Create(600, 300));
    CUnPackFile p;
    ASSERT_TRUE(p.Open(TILPET_PACK_DIR)) << ZGetError();
    g.GetBackScreen()->Fill(0x1F5A33);
    // Read back from the screen instead of reusing the fill value, so the comparisons below are
    // between two results of GetPixel.
    const std::uint32_t felt = g.GetBackScreen()->GetPixel(0, 0);
    DrawTilpet d;
    d.Init(&g, 0, &p);
    // Thirteen tiles at a step of 44, one more than the 43 pixel cell: the last starts at 4 + 12 *
    // 44 = 532 and ends at 575, inside the width of 600.
    std::vector<Tilpet> faces = th::tiles("159m19p19s1357z18f");
    long x = 4;
    for (Tilpet& t : faces) {
        d.DrawSelfCard(x, 4, t, 255);
        d.DrawViewCard(x, 78, t, true, 255);
        x += 44;
    }
    // The third row starts below the two rows of 70 pixel tiles: 78 + 70 + 4 = 152.
    d.DrawBackCard(4, 152, true, 255);
    d.DrawYellowCard(48, 152, 255);
    d.DrawBlackCard(92, 152, 255);
    x = 140;
    // One column per seat, 100 pixels apart from x = 140 to 440. Seat 0's lying back is 70 high
    // and reaches from 196 to 266, so its wall tile at 232 is drawn partly over it.
    for (unsigned char seat = 0; seat < 4; ++seat) {
        d.SetDrawUserType(seat);
        Tilpet t = th::tile("3p");
        long y = 152;
        d.DrawViewCard(x, y, t, false, 255);
        d.DrawBackCard(x, y + 44, true, 255);
        d.DrawBackCard(x, y + 80, false, 255);
        d.DrawSelfCard(x + 42, y, t, 255);
        // Repeats the wall tile at half strength, which takes the blending path and, for seats 1
        // and 3, a different cell.
        d.DrawBackCard(x + 42, y + 80, false, 128);
        x += 100;
    }
    const char* out = "tilpet_every_kind.png";
    ASSERT_TRUE(g.GetBackScreen()->SavePNG(out)) << ZGetError();
    std::printf("picture: %s/%s\n", std::filesystem::current_path().c_str(), out);
    // Every draw above put tile pixels where the felt was.
    EXPECT_NE(g.GetBackScreen()->GetPixel(4 + 21, 4 + 35), felt);
    // (21, 35) is the middle of a 43 by 70 cell, here the lying back of seat 0.
    EXPECT_NE(g.GetBackScreen()->GetPixel(4 + 21, 152 + 35), felt);
    // 440 is the last column, 140 + 3 * 100, so this probes the small face of seat 3; (14, 20)
    // lies inside its 37 by 29 cell.
    EXPECT_NE(g.GetBackScreen()->GetPixel(440 + 14, 152 + 20), felt);
}

}  // namespace
