// The views seen from the blit trace once more: every tile they draw is an
// opaque blit of the image the seat uses, the hand follows its setters and
// its life cycle, the side seats' discard rows, the seat setters, and the
// wall's place count across Release.
#include "render_support.h"

#include <gmock/gmock.h>

namespace {

using rt::Blit;
using rt::face;
using rt::Placed;
using rt::pt;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using Review = rt::RenderTest;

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
TEST_F(Review, EveryViewDrawsEachTileAsOneOpaqueBlit) {
    std::vector<Tilpet> tiles = th::tiles("1m5p9s7z");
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
        EXPECT_EQ(got.size(), 4u);
        for (const Blit& b : got) {
            EXPECT_EQ(b.call, ZBLIT_CK) << ::testing::PrintToString(b);
            EXPECT_EQ(b.alpha, 255) << ::testing::PrintToString(b);
            EXPECT_EQ(b.r - b.l, c.image_w) << ::testing::PrintToString(b);
            EXPECT_EQ(b.b - b.t, c.image_h) << ::testing::PrintToString(b);
        }
    }
    EXPECT_THAT(TakeLog(), IsEmpty());
}

// The anchor and the lift set after Init move both what is drawn and where
// the pointer hits; the old anchor no longer hits.
TEST_F(Review, HandFollowsItsAnchorAndLiftSetters) {
    std::vector<Tilpet> tiles = th::tiles("123456789m1234p");
    int count = 13;
    HandTilpets h;
    h.Init(tiles.data(), &count, 14, pt(100, 500), &graph, _TILPET_DRAWTYPE_SELF, 20, 0, &pack);
    h.SetPlace(300, 200);
    h.SetClickSelfSpace(7);
    EXPECT_EQ(h.GetPlaceX(), 300);
    EXPECT_EQ(h.GetPlaceY(), 200);
    EXPECT_EQ(h.GetClickSelfSpace(), 7);

    h.MouseMove(300 + 43 * 2 + 1, 201);
    h.Draw();
    const std::vector<Blit> got = Take();
    ASSERT_EQ(got.size(), 14u) << "13 tiles and one cover";
    EXPECT_EQ(got[0].x, 300);
    EXPECT_EQ(got[0].y, 200);
    EXPECT_EQ(got[2].x, 386);
    EXPECT_EQ(got[2].y, 193) << "raised by the new lift";
    EXPECT_EQ(got[3], (Blit{ZBLIT_ALPHA_CK, 0, 386, 193, 344, 210, 387, 280, 102}));
    EXPECT_EQ(got[4].x, 429);
    EXPECT_EQ(got[4].y, 200);

    int nums = -1;
    EXPECT_FALSE(h.GetClickNums(100, 500, nums));
    EXPECT_EQ(nums, 14);
    EXPECT_TRUE(h.GetClickNums(300 + 43 * 13, 270, nums));
    EXPECT_EQ(nums, 12);
    Tilpet card = th::tile("7z");
    EXPECT_TRUE(h.GetClickCard(300, 200, card));
    EXPECT_EQ(card, tiles[0]);
}

// A released hand view can be set up again: it loads its sheets anew, gets
// fresh per-tile arrays with nothing selected, and behaves as a new view.
TEST_F(Review, HandViewInitAgainAfterRelease) {
    std::vector<Tilpet> tiles = th::tiles("123456789m1234p");
    int count = 13;
    HandTilpets h;
    h.Init(tiles.data(), &count, 14, pt(100, 500), &graph, _TILPET_DRAWTYPE_SELF, 20, 0, &pack);
    h.SetSelectType(3, true);
    h.SetCoverType(3, _TILPET_COVERINGTYPE_BLACK);
    h.Release();
    EXPECT_EQ(graph.GetSpriteNums(), 0);

    h.Init(tiles.data(), &count, 14, pt(100, 500), &graph, _TILPET_DRAWTYPE_SELF, 20, 0, &pack);
    EXPECT_EQ(graph.GetSpriteNums(), 4);
    EXPECT_EQ(Marks(h), Mark(13, -1, '.'));
    h.SetSelectType(5, true);
    h.SetCoverType(5, _TILPET_COVERINGTYPE_BLACK);
    EXPECT_EQ(Marks(h), Mark(13, 5, 'B'));
    h.MouseMove(100 + 43 * 9, 510);
    EXPECT_EQ(Marks(h), Mark(13, 9, 'Y'));
    EXPECT_THAT(TakeLog(), IsEmpty());
}

// Asking where a click lands never touches the client's count, and an
// empty or negative hand hits nothing.
TEST_F(Review, ClicksOnAnEmptyHandMissAndLeaveTheCount) {
    std::vector<Tilpet> tiles = th::tiles("123m");
    for (int n : {0, -1, -40}) {
        SCOPED_TRACE(n);
        int count = n;
        HandTilpets h;
        h.Init(tiles.data(), &count, 3, pt(0, 0), &graph, _TILPET_DRAWTYPE_SELF, 20, 0, &pack);
        int nums = 1;
        EXPECT_FALSE(h.GetClickNums(0, 0, nums));
        EXPECT_EQ(nums, 3);
        Tilpet card = th::tile("7z");
        EXPECT_FALSE(h.GetClickCard(0, 0, card));
        EXPECT_EQ(card, th::tile("7z"));
        EXPECT_EQ(count, n);
    }
}

// The side seats' discard rows: the left seat draws every discard down past
// its places, the right seat shows only as many as it has places, starting
// from the lowest; empty rows draw nothing.
TEST_F(Review, DiscardRowsOfTheOtherSeats) {
    std::vector<Tilpet> tiles = th::tiles("12345678p");
    // Six places: the left seat's row runs on past them, the right and top
    // rows show tiles 5 down to 0 from their first place.
    std::vector<Placed> left, right, top;
    for (int k = 0; k < 8; ++k) left.push_back(face(20, 100 + 22 * k, 3, tiles[k], 5));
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
        {"left, 8 discards", 3, 8, pt(20, 100), left},
        {"right, 8 discards", 1, 8, pt(700, 100), right},
        {"right, full row", 1, 6, pt(700, 100), right},
        {"top, full row", 2, 6, pt(300, 50), top},
        {"right, none", 1, 0, pt(700, 100), {}},
        {"top, none", 2, 0, pt(300, 50), {}},
        {"left, none", 3, 0, pt(20, 100), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int count = c.count;
        OutTilpets v;
        v.Init(tiles.data(), &count, 6, c.at, &graph, c.seat, &pack);
        v.Draw();
        EXPECT_THAT(TakePlaced(), ElementsAreArray(c.want));
    }
}

// Every view hands its seat code to its renderer: a code outside the table
// is reported and kept, a code inside it is not reported.
TEST_F(Review, SeatSettersOfEveryViewReportACodeOutsideTheTable) {
    const std::string expr = "usertype >= _TILPET_USERTYPE_DOWN && usertype <= _TILPET_USERTYPE_LEFT";
    // Each view type has its own setter and getter, so one generic check.
    auto check = [&](auto& view, const char* name) {
        SCOPED_TRACE(name);
        view.SetDrawUserType(3);
        EXPECT_THAT(TakeLog(), IsEmpty());
        EXPECT_EQ(view.GetDrawUserType(), 3);
        view.SetDrawUserType(5);
        EXPECT_EQ(Reports(TakeLog(), expr), 1);
        EXPECT_EQ(view.GetDrawUserType(), 5);
    };
    HandTilpets hand;
    OutTilpets out;
    PlayTilpets meld;
    TableTilpets wall;
    check(hand, "hand");
    check(out, "discards");
    check(meld, "meld");
    check(wall, "wall");
}

// Release forgets the wall's flags and its place count alike: the view
// reads nothing of the client's after Release, so a count the client has
// freed meanwhile is never touched, and the row then has no places.
TEST_F(Review, WallForgetsItsFlagsAndPlaceCountOnRelease) {
    bool have[17];
    for (bool& f : have) f = true;
    int places = 17;
    TableTilpets v;
    v.Init(have, &places, pt(150, 400), &graph, 0, &pack);
    ASSERT_EQ(v.GetAllLength(), 358);
    v.Release();
    v.Draw();
    EXPECT_THAT(Take(), IsEmpty());
    places = 10;
    EXPECT_EQ(v.GetAllLength(), 1) << "no places: the overlap alone";
}

}  // namespace
