// The discard, meld and wall views: where each seat puts its tiles, in
// which order, with which faces, and the lengths they report.
#include "render_support.h"

#include <gmock/gmock.h>

#include <memory>

namespace {

using rt::Blit;
using rt::face;
using rt::fixed;
using rt::Placed;
using rt::pt;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using views = rt::RenderTest;

// ---- Discards --------------------------------------------------------------

TEST_F(views, discard_rows_of_every_seat) {
    // Eight tiles are on hand but only two are drawn: Init gets the address of the count as well
    // as the array, and the count alone decides how many tiles are shown.
    std::vector<Tilpet> tiles = th::tiles("12345678m");
    int count = 2;
    const struct {
        const char* name;
        unsigned char seat;
        tagPOINT at;
        // In drawing order, since ElementsAreArray compares position by position. For seats 1 and
        // 2 the newest discard is drawn first: with six places 27 apart, the first discard lies at
        // 300 + 5 * 27 = 435 and the second at 300 + 4 * 27 = 408, yet 408 comes first in the
        // list.
        std::vector<Placed> want;
    } cases[] = {
        // The first discard at the anchor, the row growing right or down.
        {"bottom", 0, pt(300, 600), {face(300, 600, 2, tiles[0]), face(327, 600, 2, tiles[1])}},
        {"left", 3, pt(20, 100), {face(20, 100, 3, tiles[0], 5), face(20, 122, 3, tiles[1], 5)}},
        // The first discard in the far place, the row growing back.
        {"top", 2, pt(300, 50), {face(408, 50, 2, tiles[1], 5), face(435, 50, 2, tiles[0], 5)}},
        {"right", 1, pt(700, 100), {face(700, 188, 3, tiles[1]), face(700, 210, 3, tiles[0])}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutTilpets v;
        v.Init(tiles.data(), &count, 6, c.at, &graph, c.seat, &pack);
        v.Draw();
        EXPECT_THAT(TakePlaced(), ElementsAreArray(c.want));
    }
}

// More discards than places: seats 0 and 3 draw them all, past the row's
// end; seats 1 and 2 show only as many as they have places, starting from
// the lowest; empty rows draw nothing.
TEST_F(views, discards_beyond_the_row) {
    std::vector<Tilpet> tiles = th::tiles("12345678p");
    std::vector<Placed> bottom, left, right, top;
    // Nothing wraps or stops at the six places given to Init: the eighth discard lies at 100 + 27
    // * 7 = 289 for the bottom seat and at 100 + 22 * 7 = 254 for the left one.
    for (int k = 0; k < 8; ++k) {
        bottom.push_back(face(100 + 27 * k, 400, 2, tiles[k]));
        left.push_back(face(20, 100 + 22 * k, 3, tiles[k], 5));
    }
    // The six places are listed from the anchor onwards, which is also the drawing order. Place k
    // holds tile 5 - k, so tiles[0] is in the far place and tiles[6] and tiles[7] never appear.
    for (int k = 0; k < 6; ++k) {
        right.push_back(face(700, 100 + 22 * k, 3, tiles[5 - k]));
        top.push_back(face(300 + 27 * k, 50, 2, tiles[5 - k], 5));
    }
    const struct {
        const char* name;
        unsigned char seat;
        int count;
        tagPOINT at;
        std::vector<Placed> want;
    } cases[] = {
        {"bottom, 8 discards", 0, 8, pt(100, 400), bottom},
        {"left, 8 discards", 3, 8, pt(20, 100), left},
        {"right, 8 discards", 1, 8, pt(700, 100), right},
        {"top, 8 discards", 2, 8, pt(300, 50), top},
        {"right, full row", 1, 6, pt(700, 100), right},
        {"top, full row", 2, 6, pt(300, 50), top},
        {"right, none", 1, 0, pt(700, 100), {}},
        {"top, none", 2, 0, pt(300, 50), {}},
        {"left, none", 3, 0, pt(20, 100), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is const and Init takes a pointer to a plain int, so the view gets a local
        // copy, which has to live until the last call on the view.
        int count = c.count;
        OutTilpets v;
        v.Init(tiles.data(), &count, 6, c.at, &graph, c.seat, &pack);
        v.Draw();
        EXPECT_THAT(TakePlaced(), ElementsAreArray(c.want));
        if (c.seat == 0) {
            // The length follows the discards drawn, not the six places: seven steps of 27 and one
            // whole tile of 28 make 217, the same as 8 * 27 + 1.
            EXPECT_EQ(v.GetAllTilpetLength(), 8 * 27 + 1);
        }
    }
}

// One view is kept through the whole test and changed by its setters and through the count it
// points to, so the order of the steps matters: the last part relies on the seat left behind by
// the loop.
TEST_F(views, discard_lengths_and_sizes) {
    std::vector<Tilpet> tiles = th::tiles("123m");
    int count = 0;
    OutTilpets v;
    v.Init(tiles.data(), &count, 6, pt(0, 0), &graph, 0, &pack);
    v.Draw();
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(v.GetAllTilpetLength(), 0);
    // The full row is measured by its places, so it has a length even with no discards: five steps
    // of 27 and a last tile of 28 give 163.
    EXPECT_EQ(v.GetMaxTilpetLength(), 163);

    const struct {
        unsigned char seat;
        // Tiles overlap, so a length is the steps between them plus one whole tile. With three
        // discards, seats 0 and 2 give 2 * 27 + 28 = 82, and seats 1 and 3, which run down the
        // screen, give 2 * 22 + 29 = 73.
        int w, h, full, three;
    } cases[] = {{0, 28, 40, 163, 82}, {1, 37, 29, 139, 73}, {2, 28, 40, 163, 82}, {3, 37, 29, 139, 73}};
    // Written after Init and not passed to the view again: the lengths below are right only
    // because the view reads the count through its pointer at the time of the call.
    count = 3;
    for (const auto& c : cases) {
        v.SetDrawUserType(c.seat);
        EXPECT_EQ(v.GetDrawUserType(), c.seat);
        EXPECT_EQ(v.GetWidth(), c.w);
        EXPECT_EQ(v.GetHeigth(), c.h);
        EXPECT_EQ(v.GetMaxTilpetLength(), c.full) << int(c.seat);
        EXPECT_EQ(v.GetAllTilpetLength(), c.three) << int(c.seat);
    }
    EXPECT_EQ(v.GetTilpetNums(), 3);

    std::vector<Tilpet> other = th::tiles("9s");
    int one = 1;
    // Replaces the array, the count and the number of places together. From here the view points
    // at other and one, so both must outlive the Draw below.
    v.SetTilpetLP(other.data(), &one, 2);
    v.SetPlace(5, 6);
    EXPECT_EQ(v.GetPlaceX(), 5);
    EXPECT_EQ(v.GetPlaceY(), 6);
    // Two places for seat 3, though only one tile is there: one step of 22 and a tile of 29 make
    // 51.
    EXPECT_EQ(v.GetMaxTilpetLength(), 2 * 22 + 7);
    v.Draw();  // seat 3
    EXPECT_THAT(TakePlaced(), ElementsAre(face(5, 6, 3, other[0], 5)));
}

// ---- Melds -----------------------------------------------------------------

class meld_view : public rt::RenderTest {
protected:
    std::vector<Tilpet> tiles = th::tiles("1234m");  // four faces tell the places apart
    // The views hold the address of this member, so a test changes the size of the meld by
    // assigning to it, before Init or between two calls.
    int count = 4;
};

TEST_F(meld_view, every_seat_face_up_and_face_down) {
    // The images of a face-down tile. Their zero positions are only fillers that the helper below
    // replaces; seats 1 and 3 share one image.
    const Placed lying0 = fixed(0, 0, 1, 301, 210);
    const Placed lying2 = fixed(0, 0, 2, 224, 120);
    const Placed lying13 = fixed(0, 0, 3, 259, 87);
    auto at = [](Placed p, long x, long y) { return Placed{x, y, p.sheet, p.l, p.t}; };
    const struct {
        const char* name;
        unsigned char seat;
        bool back;
        tagPOINT anchor;
        // The fourth tile comes last because it must cover the middle one, a little higher: 18 up
        // for the bottom seat, 9 for the top one and 7 at the sides, as in 222 - 7 = 215. Seats 1
        // and 2 lay the tiles out in reverse, which puts tiles[0] on the stack.
        std::vector<Placed> want;
    } cases[] = {
        {"bottom kong face up", 0, false, pt(200, 600),
         {face(200, 600, 1, tiles[0]), face(242, 600, 1, tiles[1]), face(284, 600, 1, tiles[2]),
          face(242, 582, 1, tiles[3])}},
        {"bottom kong face down shows its stacked face", 0, true, pt(200, 600),
         {at(lying0, 200, 600), at(lying0, 242, 600), at(lying0, 284, 600), face(242, 582, 1, tiles[3])}},
        {"right kong face up, reversed", 1, false, pt(900, 200),
         {face(900, 200, 3, tiles[3]), face(900, 222, 3, tiles[2]), face(900, 244, 3, tiles[1]),
          face(900, 215, 3, tiles[0])}},
        {"right kong face down", 1, true, pt(900, 200),
         {at(lying13, 900, 200), at(lying13, 900, 222), at(lying13, 900, 244), at(lying13, 900, 215)}},
        {"top kong face up, reversed", 2, false, pt(400, 40),
         {face(400, 40, 2, tiles[3], 5), face(427, 40, 2, tiles[2], 5), face(454, 40, 2, tiles[1], 5),
          face(427, 31, 2, tiles[0], 5)}},
        {"top kong face down", 2, true, pt(400, 40),
         {at(lying2, 400, 40), at(lying2, 427, 40), at(lying2, 454, 40), at(lying2, 427, 31)}},
        {"left kong face up", 3, false, pt(30, 300),
         {face(30, 300, 3, tiles[0], 5), face(30, 322, 3, tiles[1], 5), face(30, 344, 3, tiles[2], 5),
          face(30, 315, 3, tiles[3], 5)}},
        {"left kong face down", 3, true, pt(30, 300),
         {at(lying13, 30, 300), at(lying13, 30, 322), at(lying13, 30, 344), at(lying13, 30, 315)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTilpets v;
        v.Init(tiles.data(), &count, c.anchor, &graph, c.seat, c.back, &pack);
        EXPECT_EQ(v.IsDrawBack(), c.back);
        v.Draw();
        EXPECT_THAT(TakePlaced(), ElementsAreArray(c.want));
    }
}

// The reversal starts from the current count, not from a fixed four: with three tiles the anchor
// gets tiles[2], where a kong would put tiles[3] there.
TEST_F(meld_view, top_chow_runs_from_its_last_tile) {
    count = 3;
    PlayTilpets v;
    v.Init(tiles.data(), &count, pt(400, 40), &graph, 2, false, &pack);
    v.Draw();
    EXPECT_THAT(TakePlaced(), ElementsAre(face(400, 40, 2, tiles[2], 5), face(427, 40, 2, tiles[1], 5),
                                          face(454, 40, 2, tiles[0], 5)));
}

TEST_F(meld_view, counts_and_lengths) {
    PlayTilpets v;
    v.Init(tiles.data(), &count, pt(10, 100), &graph, 0, false, &pack);
    const struct {
        unsigned char seat;
        // Two steps and one whole tile: 2 * 42 + 43 = 127 for seat 0, 2 * 27 + 28 = 82 for seat 2
        // and 2 * 22 + 29 = 73 at the sides.
        int w, h, length;
    } cases[] = {{0, 43, 70, 127}, {1, 37, 29, 73}, {2, 28, 40, 82}, {3, 37, 29, 73}};
    for (const auto& c : cases) {
        v.SetDrawUserType(c.seat);
        EXPECT_EQ(v.GetWidth(), c.w);
        EXPECT_EQ(v.GetHeigth(), c.h);
        // Set again in each round because the round ends with three; the same view is then
        // measured with both counts.
        count = 4;
        const int kong = v.GetAllTilpetLength();
        count = 3;
        EXPECT_EQ(kong, v.GetAllTilpetLength()) << "a stacked tile adds no length";
        EXPECT_EQ(kong, c.length) << int(c.seat);
    }
    // The loop leaves seat 3 behind. The empty meld would pass for it too, but the five tiles
    // below are expected at the bottom seat's places.
    v.SetDrawUserType(0);
    count = 0;
    v.Draw();
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(v.GetAllTilpetLength(), 0);

    // Five tiles: two at the stacked place, the later one on top.
    std::vector<Tilpet> five = th::tiles("12345p");
    int n = 5;
    // Unlike the discard view's setter, this one takes no number of places.
    v.SetTilpetLP(five.data(), &n);
    EXPECT_EQ(v.GetTilpetNums(), 5);
    v.Draw();
    const std::vector<Placed> got = TakePlaced();
    ASSERT_EQ(got.size(), 5u);
    // The stacked place for the anchor (10, 100): one step of 42 to the right and 18 up, so (52,
    // 82). Tiles from the fourth on share it, and the order of the blits decides which one is
    // seen.
    EXPECT_EQ(got[3], face(52, 82, 1, five[3]));
    EXPECT_EQ(got[4], face(52, 82, 1, five[4]));

    v.SetDrawType(true);
    v.SetPlace(7, 8);
    EXPECT_TRUE(v.IsDrawBack());
    EXPECT_EQ(v.GetPlaceX(), 7);
    EXPECT_EQ(v.GetPlaceY(), 8);
}

// ---- Wall ------------------------------------------------------------------

class wall_view : public rt::RenderTest {
protected:
    bool have[17];
    int places = 17;

    void SetUp() override {
        // This override replaces the base fixture's set-up, so it has to call it itself.
        rt::RenderTest::SetUp();
        for (bool& h : have) h = true;
    }
};

// Every seat's 17-place row: where flag i lies and the drawing order, which
// puts the leftmost or lowest tile on top.
TEST_F(wall_view, seventeen_places_in_every_seat) {
    const struct {
        unsigned char seat;
        tagPOINT anchor;
        // With a negative step, flag 0 lies at the far end and flag 16 at the anchor: 150 + 16 *
        // 21 = 486 for seat 0 and 100 + 16 * 16 = 356 for seat 3.
        long x0, y0, dx, dy;  // place of flag i: (x0 + i dx, y0 + i dy)
        bool high_first;      // drawn from flag 16 down to flag 0
        // Sixteen steps and one tile as the wall lays it out: 16 * 21 + 22 = 358 across, 16 * 16 +
        // 23 = 279 down.
        long length;
        Placed image;
    } cases[] = {
        {0, pt(150, 400), 486, 400, -21, 0, false, 358, fixed(0, 0, 2, 196, 320)},
        {1, pt(800, 100), 800, 100, 0, 16, false, 279, fixed(0, 0, 3, 296, 87)},
        {2, pt(150, 40), 150, 40, 21, 0, true, 358, fixed(0, 0, 2, 196, 320)},
        {3, pt(20, 100), 20, 356, 0, -16, true, 279, fixed(0, 0, 3, 296, 87)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "seat " << int(c.seat));
        TableTilpets v;
        v.Init(have, &places, c.anchor, &graph, c.seat, &pack);
        v.Draw();
        std::vector<Placed> want;
        for (int k = 0; k < 17; ++k) {
            // k counts the blits and i the flags; they differ for seats 2 and 3, where the first
            // blit belongs to flag 16.
            int i = c.high_first ? 16 - k : k;
            want.push_back({c.x0 + i * c.dx, c.y0 + i * c.dy, c.image.sheet, c.image.l, c.image.t});
        }
        EXPECT_THAT(TakePlaced(), ElementsAreArray(want));
        EXPECT_EQ(v.GetAllLength(), c.length);
    }
}

TEST_F(wall_view, cleared_flags_leave_gaps) {
    TableTilpets v;
    v.Init(have, &places, pt(150, 400), &graph, 0, &pack);
    // Cleared after Init, so the gap appears only if Draw reads the caller's array afresh.
    have[5] = false;
    v.Draw();
    std::vector<Placed> got = TakePlaced();
    ASSERT_EQ(got.size(), 16u);
    for (const Placed& p : got) EXPECT_NE(p.x, 486 - 5 * 21);
    // Seat 0 draws its flags in rising order, so with flag 5 skipped the sixth blit belongs to
    // flag 6, at 486 - 126 = 360. A wall that closed up would have put it at 381.
    EXPECT_EQ(got[5].x, 486 - 6 * 21) << "the others keep their places";

    for (bool& h : have) h = false;
    v.Draw();
    EXPECT_THAT(Take(), IsEmpty());
    // The length depends on the number of places and not on the flags, so an empty wall still
    // measures 358.
    EXPECT_EQ(v.GetAllLength(), 358);

    const struct {
        unsigned char seat;
        int w, h;
    } sizes[] = {{0, 22, 32}, {1, 29, 23}, {2, 22, 32}, {3, 29, 23}};
    for (const auto& s : sizes) {
        v.SetDrawUserType(s.seat);
        EXPECT_EQ(v.GetDrawUserType(), s.seat);
        EXPECT_EQ(v.GetWidth(), s.w);
        EXPECT_EQ(v.GetHeigth(), s.h);
    }
    v.SetPlace(3, 4);
    EXPECT_EQ(v.GetPlaceX(), 3);
    EXPECT_EQ(v.GetPlaceY(), 4);
}

// ---- Every view --------------------------------------------------------------

enum class View { Hand, Out, Meld, Wall };

struct OpaqueCase {
    const char* name;
    View view;
    unsigned char seat;
    unsigned char hand_type;  // hand views only
    bool meld_back;           // meld views only
    long image_w, image_h;    // size of the cut every tile is drawn from
};

// Four tiles in every view (a kong for the meld, four set flags for the
// wall). Wall tiles are drawn from their whole cell, which is larger than
// the size the wall lays them out by.
const OpaqueCase kOpaqueCases[] = {
    {"hand 0 self", View::Hand, 0, _TILPET_DRAWTYPE_SELF, false, 43, 70},
    {"hand 0 view", View::Hand, 0, _TILPET_DRAWTYPE_VIEW, false, 43, 70},
    {"hand 0 back", View::Hand, 0, _TILPET_DRAWTYPE_BACK, false, 43, 70},
    {"hand 1 self", View::Hand, 1, _TILPET_DRAWTYPE_SELF, false, 17, 42},
    {"hand 1 view", View::Hand, 1, _TILPET_DRAWTYPE_VIEW, false, 37, 29},
    {"hand 1 back", View::Hand, 1, _TILPET_DRAWTYPE_BACK, false, 37, 29},
    {"hand 2 self", View::Hand, 2, _TILPET_DRAWTYPE_SELF, false, 28, 40},
    {"hand 2 view", View::Hand, 2, _TILPET_DRAWTYPE_VIEW, false, 28, 40},
    {"hand 2 back", View::Hand, 2, _TILPET_DRAWTYPE_BACK, false, 28, 40},
    {"hand 3 self", View::Hand, 3, _TILPET_DRAWTYPE_SELF, false, 17, 42},
    {"hand 3 view", View::Hand, 3, _TILPET_DRAWTYPE_VIEW, false, 37, 29},
    {"hand 3 back", View::Hand, 3, _TILPET_DRAWTYPE_BACK, false, 37, 29},
    {"discards 0", View::Out, 0, 0, false, 28, 40},
    {"discards 1", View::Out, 1, 0, false, 37, 29},
    {"discards 2", View::Out, 2, 0, false, 28, 40},
    {"discards 3", View::Out, 3, 0, false, 37, 29},
    {"meld 0 face up", View::Meld, 0, 0, false, 43, 70},
    {"meld 0 face down", View::Meld, 0, 0, true, 43, 70},
    {"meld 1 face up", View::Meld, 1, 0, false, 37, 29},
    {"meld 1 face down", View::Meld, 1, 0, true, 37, 29},
    {"meld 2 face up", View::Meld, 2, 0, false, 28, 40},
    {"meld 2 face down", View::Meld, 2, 0, true, 28, 40},
    {"meld 3 face up", View::Meld, 3, 0, false, 37, 29},
    {"meld 3 face down", View::Meld, 3, 0, true, 37, 29},
    {"wall 0", View::Wall, 0, 0, false, 28, 40},
    {"wall 1", View::Wall, 1, 0, false, 37, 29},
    {"wall 2", View::Wall, 2, 0, false, 28, 40},
    {"wall 3", View::Wall, 3, 0, false, 37, 29},
};

// No view draws a tile translucent: every tile is one Blt_ck at alpha 255,
// and the image it cuts is the one its seat and kind use.
TEST_F(views, every_view_draws_each_tile_as_one_opaque_blit) {
    std::vector<Tilpet> tiles = th::tiles("1m5p9s7z");
    // Serves all four views: as the number of tiles for hand, discards and meld, and as the number
    // of places for the wall, so it must match the size of have.
    int count = 4;
    bool have[4] = {true, true, true, true};
    for (const OpaqueCase& c : kOpaqueCases) {
        SCOPED_TRACE(c.name);
        // The trace names each blit's sheet: read it while the view that
        // owns the sheets is alive.
        std::vector<Blit> got;
        switch (c.view) {
            case View::Hand: {
                HandTilpets v;
                v.Init(tiles.data(), &count, 4, pt(50, 60), &graph, c.hand_type, 20, c.seat, &pack);
                v.Draw();
                got = Take();
                break;
            }
            case View::Out: {
                OutTilpets v;
                v.Init(tiles.data(), &count, 4, pt(50, 60), &graph, c.seat, &pack);
                v.Draw();
                got = Take();
                break;
            }
            case View::Meld: {
                PlayTilpets v;
                v.Init(tiles.data(), &count, pt(50, 60), &graph, c.seat, c.meld_back, &pack);
                v.Draw();
                got = Take();
                break;
            }
            case View::Wall: {
                TableTilpets v;
                v.Init(have, &count, pt(50, 60), &graph, c.seat, &pack);
                v.Draw();
                got = Take();
                break;
            }
        }
        // Exactly one blit per tile, so a shadow or a second layer drawn with its own blit would
        // fail here.
        EXPECT_EQ(got.size(), 4u);
        for (const Blit& b : got) {
            EXPECT_EQ(b.call, ZBLIT_CK) << ::testing::PrintToString(b);
            EXPECT_EQ(b.alpha, 255) << ::testing::PrintToString(b);
            // Measured on the source rectangle. For the wall this is the whole cell, 28 x 40 for
            // seat 0, while GetWidth and GetHeigth report the 22 x 32 used for the layout.
            EXPECT_EQ(b.r - b.l, c.image_w) << ::testing::PrintToString(b);
            EXPECT_EQ(b.b - b.t, c.image_h) << ::testing::PrintToString(b);
        }
    }
    EXPECT_THAT(TakeLog(), IsEmpty());
}

// ---- Copies of every view ---------------------------------------------------

// Copies share the client's arrays and load their own sheets: each draws
// what its source drew, after the source is gone.
TEST_F(views, copies_draw_like_their_source_and_outlive_it) {
    std::vector<Tilpet> tiles = th::tiles("123m");
    int count = 3;
    bool have[4] = {true, false, true, true};
    int places = 4;

    // Held by pointer so that the sources can be destroyed in the middle of the test, while the
    // arrays they point to stay alive for the copies.
    auto out = std::make_unique<OutTilpets>();
    out->Init(tiles.data(), &count, 6, pt(10, 10), &graph, 1, &pack);
    auto meld = std::make_unique<PlayTilpets>();
    meld->Init(tiles.data(), &count, pt(10, 10), &graph, 2, true, &pack);
    auto wall = std::make_unique<TableTilpets>();
    wall->Init(have, &places, pt(10, 10), &graph, 3, &pack);
    out->Draw();
    meld->Draw();
    wall->Draw();
    const std::vector<rt::Blit> drawn = Take();
    // Three discards, three meld tiles and the three set flags of the four.
    ASSERT_EQ(drawn.size(), 9u);

    OutTilpets out_copy(*out);
    PlayTilpets meld_copy;
    // Assignment onto a view that never had Init; the other two copies go through the copy
    // constructor.
    meld_copy = *meld;
    TableTilpets wall_copy(*wall);
    out.reset();
    meld.reset();
    wall.reset();
    // The same order as the sources were drawn in, since the two lists of blits are compared as a
    // whole.
    out_copy.Draw();
    meld_copy.Draw();
    wall_copy.Draw();
    EXPECT_EQ(Take(), drawn);

    TableTilpets wall_moved(std::move(wall_copy));
    // Drawing a moved-from wall is allowed and does nothing; the moved-to one takes over its array
    // and sheets.
    wall_copy.Draw();
    EXPECT_THAT(Take(), IsEmpty());
    wall_moved.Draw();
    EXPECT_EQ(Take().size(), 3u);
    // Four sheets for each of the three views still holding any: out_copy, meld_copy and
    // wall_moved. The destroyed sources have given theirs back and the emptied wall_copy counts
    // for none.
    EXPECT_EQ(graph.GetSpriteNums(), 12);
}

// Every view releases its renderer's sheets at Release and at destruction.
TEST_F(views, release_and_destruction_give_back_every_sheet) {
    std::vector<Tilpet> tiles = th::tiles("123m");
    int count = 3;
    bool have[3] = {true, true, true};
    {
        HandTilpets hand;
        hand.Init(tiles.data(), &count, 13, pt(0, 0), &graph, 1, 20, 0, &pack);
        OutTilpets out;
        out.Init(tiles.data(), &count, 6, pt(0, 0), &graph, 0, &pack);
        PlayTilpets meld;
        meld.Init(tiles.data(), &count, pt(0, 0), &graph, 0, false, &pack);
        TableTilpets wall;
        wall.Init(have, &count, pt(0, 0), &graph, 0, &pack);
        // Four views with four sheets each; the two releases below bring this down to 8.
        EXPECT_EQ(graph.GetSpriteNums(), 16);
        hand.Release();
        meld.Release();
        EXPECT_EQ(graph.GetSpriteNums(), 8);
    }
    // The end of the block destroys all four views. Those already released must not give their
    // sheets back a second time, and the other two must do so without a call to Release.
    EXPECT_EQ(graph.GetSpriteNums(), 0);
    EXPECT_THAT(TakeLog(), IsEmpty());
}

}  // namespace
