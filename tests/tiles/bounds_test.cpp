// Bad seat codes, draw types, indices, capacities and counts: the views
// never read or write outside an array (the sanitizer build runs these), and
// what they still draw is what the blit trace shows.
#include "render_support.h"

#include <gmock/gmock.h>

#include <climits>

namespace {

using rt::face;
using rt::pt;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Hand = HandTilpets;

using bounds = rt::RenderTest;

// A seat code outside the table has no overlap entry: every length is 0
// and no view draws.
TEST_F(bounds, seat_code_above_three_in_every_view) {
    std::vector<Tilpet> tiles = th::tiles("1234m");
    int count = 4;
    bool have[4] = {true, true, true, true};
    for (unsigned char seat : {4, 7, 255}) {
        SCOPED_TRACE(int(seat));
        for (unsigned char type : {_TILPET_DRAWTYPE_SELF, _TILPET_DRAWTYPE_VIEW, _TILPET_DRAWTYPE_BACK}) {
            Hand h;
            h.Init(tiles.data(), &count, 14, pt(0, 0), &graph, type, 20, 0, &pack);
            h.SetDrawUserType(seat);
            EXPECT_EQ(h.GetAllTilpetLength(), 0);
            h.Draw();
            h.MouseMove(0, 0);
            int nums = 0;
            EXPECT_FALSE(h.GetClickNums(0, 0, nums));
        }
        OutTilpets out;
        out.Init(tiles.data(), &count, 6, pt(0, 0), &graph, seat, &pack);
        EXPECT_EQ(out.GetMaxTilpetLength(), 0);
        EXPECT_EQ(out.GetAllTilpetLength(), 0);
        out.Draw();
        PlayTilpets meld;
        meld.Init(tiles.data(), &count, pt(0, 0), &graph, seat, false, &pack);
        EXPECT_EQ(meld.GetAllTilpetLength(), 0);
        meld.Draw();
        TableTilpets wall;
        wall.Init(have, &count, pt(0, 0), &graph, seat, &pack);
        EXPECT_EQ(wall.GetAllLength(), 0);
        wall.Draw();
        EXPECT_THAT(Take(), IsEmpty());
    }
}

// A hand draw type outside 1 to 3 draws nothing, has no size and no overlap.
TEST_F(bounds, hand_draw_type_outside_the_table) {
    std::vector<Tilpet> tiles = th::tiles("1234m");
    int count = 4;
    for (unsigned char type : {0, 4, 200}) {
        for (unsigned char seat = 0; seat < 4; ++seat) {
            Hand h;
            h.Init(tiles.data(), &count, 14, pt(0, 0), &graph, type, 20, seat, &pack);
            EXPECT_EQ(h.GetWidth(), 0);
            EXPECT_EQ(h.GetHeigth(), 0);
            EXPECT_EQ(h.GetAllTilpetLength(), 0);
            h.Draw();
            EXPECT_THAT(Take(), IsEmpty()) << int(type) << " seat " << int(seat);
        }
    }
}

// Stores through an index outside the per-tile arrays write nothing.
TEST_F(bounds, select_and_cover_indices_outside_the_arrays) {
    std::vector<Tilpet> tiles = th::tiles("1234m");
    int count = 4;
    for (int index : {-1, -100, INT_MIN, 4, 5, 1000, INT_MAX}) {
        SCOPED_TRACE(index);
        Hand h;
        h.Init(tiles.data(), &count, 4, pt(0, 0), &graph, _TILPET_DRAWTYPE_SELF, 20, 0, &pack);
        h.SetSelectType(index, true);
        h.SetCoverType(index, _TILPET_COVERINGTYPE_BLACK);
        EXPECT_EQ(Reports(TakeLog(), index < 0 ? "nums >= 0" : "nums < m_iMaxNums"), 1);
        h.Draw();
        const std::vector<rt::Blit> drawn = Take();
        ASSERT_EQ(drawn.size(), 4u) << "four tiles, no cover";
        for (const rt::Blit& b : drawn) EXPECT_EQ(b.y, 0) << "none raised";
    }
}

// Init on a view holding per-tile arrays of another capacity replaces them,
// so clearing and storing reach exactly the new capacity.
TEST_F(bounds, init_again_with_another_capacity) {
    std::vector<Tilpet> tiles(14, th::tile("5p"));
    for (int second : {12, 2, 0}) {
        SCOPED_TRACE(second);
        int count = 4;
        Hand h;
        h.Init(tiles.data(), &count, 4, pt(0, 0), &graph, _TILPET_DRAWTYPE_SELF, 20, 0, &pack);
        h.SetSelectType(3, true);
        count = second;
        h.Init(tiles.data(), &count, second, pt(0, 0), &graph, _TILPET_DRAWTYPE_SELF, 20, 0, &pack);
        EXPECT_EQ(Marks(h), Mark(second, -1, '.'));
        h.SetSelectType(second - 1, true);
        h.SetCoverType(second - 1, _TILPET_COVERINGTYPE_YELLOW);
        EXPECT_EQ(Marks(h), Mark(second, second - 1, 'Y'));
        h.ClearUpSelect();
        h.ClearCoverType();
        EXPECT_EQ(Marks(h), Mark(second, -1, '.'));
    }
}

// A count above the capacity is out of range for drawing, moving and
// clicking, as it is for GetTilpetNums.
TEST_F(bounds, count_above_the_capacity) {
    std::vector<Tilpet> tiles = th::tiles("123456789m12345p");
    const struct {
        int capacity, count;
    } cases[] = {{5, 8}, {13, 14}, {0, 1}, {-3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.capacity << " / " << c.count);
        int count = c.count;
        Hand h;
        h.Init(tiles.data(), &count, c.capacity, pt(0, 0), &graph, _TILPET_DRAWTYPE_SELF, 20, 0, &pack);
        if (c.capacity > 0) h.SetSelectType(0, true);
        h.Draw();
        h.MouseMove(10, 10);
        EXPECT_THAT(Take(), IsEmpty());
        if (c.capacity > 0) {
            count = 1;
            EXPECT_EQ(Marks(h), "^") << "the move changed nothing";
            count = c.count;
        }
        int nums = -5;
        EXPECT_FALSE(h.GetClickNums(10, 10, nums));
        EXPECT_EQ(nums, c.capacity);
        Tilpet card = th::tile("7z");
        EXPECT_FALSE(h.GetClickCard(10, 10, card));
        EXPECT_EQ(card, th::tile("7z"));
        EXPECT_EQ(h.GetTilpetNums(), 0);
        EXPECT_EQ(count, 0);
    }
}

// After Release no view holds the client's arrays: drawing, moving and
// clicking do nothing, and the lengths see no tiles.
TEST_F(bounds, views_after_release) {
    std::vector<Tilpet> tiles = th::tiles("1234m");
    int count = 4;
    bool have[4] = {true, true, true, true};
    Hand h;
    h.Init(tiles.data(), &count, 14, pt(0, 0), &graph, _TILPET_DRAWTYPE_SELF, 20, 0, &pack);
    OutTilpets out;
    out.Init(tiles.data(), &count, 6, pt(0, 0), &graph, 0, &pack);
    PlayTilpets meld;
    meld.Init(tiles.data(), &count, pt(0, 0), &graph, 0, false, &pack);
    TableTilpets wall;
    wall.Init(have, &count, pt(0, 0), &graph, 0, &pack);
    h.Release();
    out.Release();
    meld.Release();
    wall.Release();
    h.Draw();
    h.MouseMove(5, 5);
    int nums = 1;
    EXPECT_FALSE(h.GetClickNums(5, 5, nums));
    Tilpet card = th::tile("1z");
    EXPECT_FALSE(h.GetClickCard(5, 5, card));
    h.SetSelectType(0, true);
    h.SetCoverType(0, 1);
    out.Draw();
    meld.Draw();
    wall.Draw();
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(h.GetTilpetNums(), 0);
    EXPECT_EQ(out.GetTilpetNums(), 0);
    EXPECT_EQ(out.GetAllTilpetLength(), 0);
    EXPECT_EQ(meld.GetAllTilpetLength(), 0);
    // The wall forgets its place count with its flags, so a count the client
    // has freed meanwhile is never read: no places, the overlap alone.
    count = 10;
    EXPECT_EQ(wall.GetAllLength(), 1);
}

// Every view hands its seat code to its renderer: a code outside the table
// is reported and kept, a code inside it is not reported.
TEST_F(bounds, seat_setters_of_every_view_report_a_code_outside_the_table) {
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

// Tiles whose bytes lie outside the sheets' grids are drawn with the cells
// they name; the device clips what lies off the sheet.
TEST_F(bounds, tile_bytes_outside_the_grid) {
    std::vector<Tilpet> tiles = {th::tile("0xAA"), th::tile("0xFF"), th::tile("0x05")};
    int count = 3;
    OutTilpets out;
    out.Init(tiles.data(), &count, 6, pt(0, 0), &graph, 3, &pack);
    out.Draw();
    EXPECT_THAT(TakePlaced(), ElementsAre(face(0, 0, 3, tiles[0], 5), face(0, 22, 3, tiles[1], 5),
                                          face(0, 44, 3, tiles[2], 5)));
}

}  // namespace

namespace {

// Lengths of runs a client's wild count asks for saturate instead of
// overflowing: a row of INT_MIN places is as long as INT_MIN allows, a row of
// INT_MAX places as long as INT_MAX allows.
TEST_F(bounds, lengths_of_wild_counts_saturate) {
    std::vector<Tilpet> tiles = th::tiles("1234m");
    int count = 4;
    OutTilpets out;
    out.Init(tiles.data(), &count, INT_MIN, pt(0, 0), &graph, 0, &pack);
    EXPECT_EQ(out.GetMaxTilpetLength(), INT_MIN);
    out.SetTilpetLP(tiles.data(), &count, INT_MAX);
    EXPECT_EQ(out.GetMaxTilpetLength(), INT_MAX);
    out.SetTilpetLP(tiles.data(), &count, 6);
    EXPECT_EQ(out.GetMaxTilpetLength(), 163);
    count = INT_MIN;
    EXPECT_EQ(out.GetAllTilpetLength(), INT_MIN);

    int meld_count = INT_MIN;
    PlayTilpets meld;
    meld.Init(tiles.data(), &meld_count, pt(0, 0), &graph, 0, false, &pack);
    EXPECT_EQ(meld.GetAllTilpetLength(), INT_MIN);

    int hand_count = INT_MAX;
    Hand h;
    h.Init(tiles.data(), &hand_count, 14, pt(0, 0), &graph, _TILPET_DRAWTYPE_SELF, 20, 0, &pack);
    EXPECT_EQ(h.GetAllTilpetLength(), INT_MAX);
}

}  // namespace
