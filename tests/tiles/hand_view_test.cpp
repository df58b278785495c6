// The hand view: layout of every seat and draw type, the selection lift and
// covers, the hit test and its edges, the count checks, the per-tile arrays
// and copies.
#include "render_support.h"

#include <gmock/gmock.h>

#include <optional>

namespace {

using rt::Blit;
using rt::face;
using rt::fixed;
using rt::Placed;
using rt::pt;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using Hand = HandTilpets;

class hand_view : public rt::RenderTest {
protected:
    // Fourteen different faces, so every cell names its tile.
    std::vector<Tilpet> tiles = th::tiles("123456789m12345p");
    int count = 13;

    void Start(Hand& h, unsigned char seat, unsigned char type, int capacity = 14,
               tagPOINT at = pt(100, 500), int lift = 20) {
        h.Init(tiles.data(), &count, capacity, at, &graph, type, lift, seat, &pack);
    }
};

constexpr int COVER = ZBLIT_ALPHA_CK;

// The local player's standing hand: tile i at X + 43i, a selected tile
// lifted, each cover drawn over its tile at alpha 102.
TEST_F(hand_view, seat_zero_standing_with_lift_and_covers) {
    Hand h;
    Start(h, 0, _TILPET_DRAWTYPE_SELF);
    h.SetSelectType(4, true);
    h.SetCoverType(4, _TILPET_COVERINGTYPE_YELLOW);
    h.SetCoverType(7, _TILPET_COVERINGTYPE_BLACK);
    h.Draw();

    std::vector<Blit> want;
    for (int i = 0; i < 13; ++i) {
        long x = 100 + 43 * i;
        long y = i == 4 ? 480 : 500;
        Tilpet t = tiles[static_cast<std::size_t>(i)];
        want.push_back({ZBLIT_CK, 0, x, y, 43L * t.value, 70L * t.color, 43L * t.value + 43,
                        70L * t.color + 70, 255});
        if (i == 4) want.push_back({COVER, 0, x, y, 344, 210, 387, 280, 102});
        if (i == 7) want.push_back({COVER, 0, x, y, 344, 280, 387, 350, 102});
    }
    const std::vector<Blit> got = Take();
    EXPECT_THAT(got, ElementsAreArray(want));
    ASSERT_EQ(got.size(), 15u);
    EXPECT_EQ(got[4].x, 272);
    EXPECT_EQ(got[4].y, 480);
    EXPECT_EQ(got[6].x, 315);
    EXPECT_EQ(got[6].y, 500);
    EXPECT_EQ(h.GetAllTilpetLength(), 559);
}

struct LayoutCase {
    unsigned char seat, type;
    long dx, dy;        // step from tile to tile
    int sheet;
    long fixed_l, fixed_t;  // the fixed image, or -1 for the tile's face
    int row_offset;
    bool reversed;      // the array's last tile takes the first place
    int w, h, length;   // sizes and the run length of three tiles
};

const LayoutCase kLayouts[] = {
    {0, _TILPET_DRAWTYPE_VIEW, 42, 0, 1, -1, -1, 0, false, 43, 70, 127},
    {0, _TILPET_DRAWTYPE_BACK, 42, 0, 1, 301, 210, 0, false, 43, 70, 127},
    {1, _TILPET_DRAWTYPE_SELF, 0, 21, 3, 296, 232, 0, false, 17, 42, 84},
    {1, _TILPET_DRAWTYPE_VIEW, 0, 22, 3, -1, -1, 0, true, 37, 29, 73},
    {1, _TILPET_DRAWTYPE_BACK, 0, 22, 3, 259, 87, 0, false, 37, 29, 73},
    {2, _TILPET_DRAWTYPE_SELF, 28, 0, 2, 196, 120, 0, false, 28, 40, 84},
    {2, _TILPET_DRAWTYPE_VIEW, 27, 0, 2, -1, -1, 5, true, 28, 40, 82},
    {2, _TILPET_DRAWTYPE_BACK, 27, 0, 2, 224, 120, 0, false, 28, 40, 82},
    {3, _TILPET_DRAWTYPE_SELF, 0, 21, 3, 313, 232, 0, false, 17, 42, 84},
    {3, _TILPET_DRAWTYPE_VIEW, 0, 22, 3, -1, -1, 5, true, 37, 29, 73},
    {3, _TILPET_DRAWTYPE_BACK, 0, 22, 3, 259, 87, 0, false, 37, 29, 73},
};

// Every seat and draw type but the local standing hand: the run's
// direction and step, the image, the order of faces, and no lift or cover
// even when the client set them.
TEST_F(hand_view, every_seat_and_draw_type_lays_out_its_run) {
    tiles = th::tiles("1m5p9s");
    count = 3;
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(::testing::Message() << "seat " << int(c.seat) << " type " << int(c.type));
        Hand h;
        Start(h, c.seat, c.type, 3, pt(40, 60));
        h.SetSelectType(0, true);
        h.SetCoverType(0, _TILPET_COVERINGTYPE_YELLOW);
        h.SetCoverType(1, _TILPET_COVERINGTYPE_BLACK);
        h.Draw();
        std::vector<Placed> want;
        for (int i = 0; i < 3; ++i) {
            long x = 40 + i * c.dx;
            long y = 60 + i * c.dy;
            Tilpet t = tiles[static_cast<std::size_t>(c.reversed ? 2 - i : i)];
            want.push_back(c.fixed_l < 0 ? face(x, y, c.sheet, t, c.row_offset)
                                         : fixed(x, y, c.sheet, c.fixed_l, c.fixed_t));
        }
        EXPECT_THAT(TakePlaced(), ElementsAreArray(want));
        EXPECT_EQ(h.GetWidth(), c.w);
        EXPECT_EQ(h.GetHeigth(), c.h);
        EXPECT_EQ(h.GetAllTilpetLength(), c.length);
    }
}

// A client may derive from the hand view and draw it its own way; the
// view's own calls and the client's go to the override.
TEST_F(hand_view, draw_can_be_overridden) {
    struct Framed final : HandTilpets {
        int frames = 0;
        void Draw() override {
            ++frames;
            HandTilpets::Draw();
        }
    };
    Framed f;
    Start(f, 0, _TILPET_DRAWTYPE_SELF);
    HandTilpets& base = f;
    base.Draw();
    EXPECT_EQ(f.frames, 1);
    EXPECT_EQ(Take().size(), 13u);
}

// Seat 3 laid face up: the array's last tile at the anchor, its first lowest.
TEST_F(hand_view, left_seat_face_up_starts_from_the_last_tile) {
    Hand h;
    Start(h, 3, _TILPET_DRAWTYPE_VIEW, 14, pt(20, 100));
    h.Draw();
    const std::vector<Placed> got = TakePlaced();
    ASSERT_EQ(got.size(), 13u);
    EXPECT_EQ(got.front(), face(20, 100, 3, tiles[12], 5));
    EXPECT_EQ(got.back(), face(20, 100 + 12 * 22, 3, tiles[0], 5));
}

TEST_F(hand_view, draws_one_to_fourteen_tiles) {
    tiles = th::tiles("123456789m123456p");
    Hand h;
    Start(h, 0, _TILPET_DRAWTYPE_SELF, 16);
    const struct {
        int count;
        std::size_t drawn;
    } cases[] = {{1, 1}, {14, 14}, {15, 0}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) {
        count = c.count;
        h.Draw();
        EXPECT_EQ(Take().size(), c.drawn) << "count " << c.count;
    }
}

// The standing hand's hit test on 13 tiles at (100, 500): edges included,
// x = X + 43n still the last tile, nothing outside.
TEST_F(hand_view, hit_test_edges) {
    const struct {
        long x, y;
        int index;  // -1: a miss
    } cases[] = {
        {100, 500, 0},   {142, 535, 0},   {143, 535, 1},   {615, 500, 11},
        {616, 500, 12},  {659, 570, 12},  {660, 500, -1},  {99, 500, -1},
        {300, 499, -1},  {300, 571, -1},  {401, 570, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
        Hand h;
        Start(h, 0, _TILPET_DRAWTYPE_SELF, 14);
        h.SetSelectType(2, true);
        h.SetCoverType(3, _TILPET_COVERINGTYPE_BLACK);
        h.MouseMove(c.x, c.y);
        EXPECT_EQ(Marks(h), Mark(13, c.index, 'Y'));

        int nums = -7;
        EXPECT_EQ(h.GetClickNums(c.x, c.y, nums), c.index >= 0);
        EXPECT_EQ(nums, c.index >= 0 ? c.index : 14) << "a miss gives the capacity";

        Tilpet card = th::tile("7z");
        EXPECT_EQ(h.GetClickCard(c.x, c.y, card), c.index >= 0);
        EXPECT_EQ(card, c.index >= 0 ? tiles[static_cast<std::size_t>(c.index)] : th::tile("7z"));
    }
}

// The raised tile is drawn higher but hit where it would stand.
TEST_F(hand_view, raised_tile_does_not_grow_the_hit_area) {
    Hand h;
    Start(h, 0, _TILPET_DRAWTYPE_SELF);
    h.MouseMove(280, 520);
    EXPECT_EQ(Marks(h), Mark(13, 4, 'Y'));
    h.Draw();
    EXPECT_EQ(Take().at(4).y, 480);
    h.MouseMove(280, 485);
    EXPECT_EQ(Marks(h), Mark(13, -1, '.'));
}

// Outside the local standing hand a move only wipes the selections and a
// click never hits.
TEST_F(hand_view, other_draw_types_and_seats_never_select) {
    const struct {
        unsigned char seat, type;
        bool click_answers;  // GetClickNums stores the capacity
    } cases[] = {
        {0, _TILPET_DRAWTYPE_VIEW, false},
        {0, _TILPET_DRAWTYPE_BACK, false},
        {1, _TILPET_DRAWTYPE_SELF, true},
        {2, _TILPET_DRAWTYPE_SELF, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "seat " << int(c.seat) << " type " << int(c.type));
        Hand h;
        Start(h, c.seat, c.type, 14, pt(0, 0));
        h.SetSelectType(1, true);
        h.SetCoverType(1, _TILPET_COVERINGTYPE_BLACK);
        h.MouseMove(5, 5);

        int nums = -7;
        EXPECT_FALSE(h.GetClickNums(5, 5, nums));
        EXPECT_EQ(nums, c.click_answers ? 14 : -7);
        Tilpet card = th::tile("7z");
        EXPECT_FALSE(h.GetClickCard(5, 5, card));
        EXPECT_EQ(card, th::tile("7z"));

        // Shown as the local standing hand, nothing is left marked.
        h.SetDrawUserType(0);
        h.SetDrawType(_TILPET_DRAWTYPE_SELF);
        EXPECT_EQ(Marks(h), Mark(13, -1, '.'));
    }
}

// A count out of range leaves the client's selections alone.
TEST_F(hand_view, mouse_move_ignores_counts_out_of_range) {
    tiles = th::tiles("123456789m123456p");
    for (int n : {0, 15}) {
        Hand h;
        Start(h, 0, _TILPET_DRAWTYPE_SELF, 16);
        count = n;
        h.SetSelectType(2, true);
        h.SetCoverType(2, _TILPET_COVERINGTYPE_BLACK);
        h.MouseMove(110, 510);
        count = 4;
        EXPECT_EQ(Marks(h), "..B.") << n;
    }
    // A click is not limited to 14 tiles.
    Hand h;
    Start(h, 0, _TILPET_DRAWTYPE_SELF, 16);
    count = 15;
    int nums = 0;
    EXPECT_TRUE(h.GetClickNums(100 + 43 * 14, 510, nums));
    EXPECT_EQ(nums, 14);
}

TEST_F(hand_view, get_tilpet_nums_resets_counts_out_of_range) {
    const struct {
        int stored, want;
    } cases[] = {{-1, 0}, {15, 0}, {14, 14}, {0, 0}, {7, 7}};
    for (const auto& c : cases) {
        Hand h;
        Start(h, 0, _TILPET_DRAWTYPE_SELF, 14);
        count = c.stored;
        EXPECT_EQ(h.GetTilpetNums(), c.want) << c.stored;
        EXPECT_EQ(count, c.want) << "written back to the client's count";
    }
}

// The per-tile arrays are cleared on every change of hand and follow the
// capacity: stores reach the last index of the new capacity, also when it
// grows past what any hand draws.
TEST_F(hand_view, set_tilpet_lp_clears_and_resizes_the_per_tile_arrays) {
    count = 4;
    Hand h;
    Start(h, 0, _TILPET_DRAWTYPE_SELF, 4);
    h.SetSelectType(3, true);
    h.SetCoverType(3, _TILPET_COVERINGTYPE_YELLOW);

    std::vector<Tilpet> other = th::tiles("1112223334445556677z");
    int other_count = 4;
    h.SetTilpetLP(other.data(), &other_count, 4);
    h.Draw();
    EXPECT_THAT(TakePlaced(), ElementsAre(face(100, 500, 0, other[0]), face(143, 500, 0, other[1]),
                                          face(186, 500, 0, other[2]), face(229, 500, 0, other[3])));

    for (int capacity : {6, 12, 3, 20}) {
        SCOPED_TRACE(capacity);
        const int shown = capacity < 14 ? capacity : 14;
        h.SetSelectType(2, true);
        other_count = shown;
        h.SetTilpetLP(other.data(), &other_count, capacity);
        EXPECT_EQ(Marks(h), Mark(shown, -1, '.'));
        h.SetSelectType(capacity - 1, true);
        h.SetCoverType(capacity - 1, _TILPET_COVERINGTYPE_BLACK);
        EXPECT_EQ(Marks(h), Mark(shown, capacity - 1, 'B'));
        h.ClearUpSelect();
        h.ClearCoverType();
    }
    EXPECT_THAT(TakeLog(), IsEmpty());
}

TEST_F(hand_view, assertion_texts) {
    Hand h;
    h.Init(nullptr, nullptr, 14, pt(0, 0), &graph, _TILPET_DRAWTYPE_SELF, 20, 0, &pack);
    std::vector<std::string> lines = TakeLog();
    EXPECT_EQ(Reports(lines, "card != NULL"), 1);
    EXPECT_EQ(Reports(lines, "cardnums != NULL"), 1);
    EXPECT_EQ(lines.size(), 2u);
    // The view goes on without tiles.
    h.Draw();
    h.MouseMove(10, 10);
    int nums = 3;
    EXPECT_FALSE(h.GetClickNums(10, 10, nums));
    EXPECT_EQ(h.GetTilpetNums(), 0);
    EXPECT_THAT(Take(), IsEmpty());

    h.SetSelectType(14, true);
    EXPECT_EQ(Reports(TakeLog(), "nums < m_iMaxNums"), 1);
    h.SetSelectType(-1, true);
    EXPECT_EQ(Reports(TakeLog(), "nums >= 0"), 1);
    h.SetSelectType(13, true);
    EXPECT_THAT(TakeLog(), IsEmpty());

    // A cover type above 2 is reported, stored, and draws no cover.
    h.SetTilpetLP(tiles.data(), &count, 14);
    h.SetCoverType(0, 3);
    EXPECT_EQ(Reports(TakeLog(),
                      "type >= _TILPET_COVERINGTYPE_NULL && type <= _TILPET_COVERINGTYPE_BLACK"),
              1);
    EXPECT_EQ(Marks(h), Mark(13, -1, '.'));

    h.SetTilpetLP(nullptr, nullptr, 14);
    lines = TakeLog();
    EXPECT_EQ(Reports(lines, "m_pTilpet != NULL"), 1);
    EXPECT_EQ(Reports(lines, "m_pTilpetNums != NULL"), 1);

    h.Release();
    h.Release();
    EXPECT_THAT(TakeLog(), IsEmpty()) << "Release leaves nothing held";
    h.Draw();
    EXPECT_THAT(Take(), IsEmpty());
}

// A copy shares the client's tiles but owns its per-tile arrays and its
// sheets: it draws what its source drew, keeps its own selections, and
// outlives its source.
TEST_F(hand_view, copies_own_their_arrays_and_sheets) {
    // A final type: destroying a view of the non-final class in place draws
    // a warning from some compilers.
    struct Boxed final : HandTilpets {};
    std::optional<Boxed> source;
    source.emplace();
    Start(*source, 0, _TILPET_DRAWTYPE_SELF);
    source->SetSelectType(2, true);
    source->SetCoverType(5, _TILPET_COVERINGTYPE_BLACK);
    source->Draw();
    const std::vector<Blit> drawn = Take();

    Hand copy(*source);
    Hand assigned;
    Start(assigned, 3, _TILPET_DRAWTYPE_BACK, 5);
    assigned = *source;
    EXPECT_EQ(Marks(assigned), Marks(*source));

    // Each keeps its own selections.
    source->SetSelectType(2, false);
    copy.SetCoverType(0, _TILPET_COVERINGTYPE_YELLOW);
    EXPECT_EQ(Marks(*source), Mark(13, 5, 'b'));
    copy.SetCoverType(0, _TILPET_COVERINGTYPE_NULL);
    source.reset();
    copy.Draw();
    EXPECT_EQ(Take(), drawn);
    assigned.Draw();
    EXPECT_EQ(Take(), drawn);

    Hand moved(std::move(copy));
    moved.Draw();
    EXPECT_EQ(Take(), drawn);
    assigned = std::move(moved);
    assigned.Draw();
    EXPECT_EQ(Take(), drawn);
    // Moved-from views hold no sheets and draw nothing.
    copy.Draw();
    moved.Draw();
    EXPECT_THAT(Take(), IsEmpty());
}

// The anchor and the lift set after Init move both what is drawn and where
// the pointer hits; the old anchor no longer hits.
TEST_F(hand_view, hand_follows_its_anchor_and_lift_setters) {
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
TEST_F(hand_view, hand_view_init_again_after_release) {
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
TEST_F(hand_view, clicks_on_an_empty_hand_miss_and_leave_the_count) {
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

}  // namespace
