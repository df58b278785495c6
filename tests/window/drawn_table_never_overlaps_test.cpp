// Long hands played to the exhausted wall and drawn by the play window's
// board at several window sizes: at every step no tile area of one seat
// meets another seat's, no text box drawn meets a tile area or another
// text box, and every pixel the views draw lies in its seat's areas; and
// Official hands, whose flowers are drawn face up past each seat's melds.
#include "play_board.h"
#include "local_table_step.h"
#include "table_source.h"

#include "zgraph.h"

#include <tilpet/bots.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace lay = tilpet::layout;
namespace tg = tilpet::game;

constexpr std::uint32_t kFelt = 0x1F6B40;

std::string text(const lay::Rect& a) {
    return "(" + std::to_string(a.x) + ", " + std::to_string(a.y) + ", " + std::to_string(a.w) + " x " +
           std::to_string(a.h) + ")";
}

lay::Rect rect(const tilpet::window::Box& b) { return {b.x, b.y, b.w, b.h}; }

std::vector<lay::Rect> seat_areas(const lay::TableLayout& t, int seat) {
    const lay::SeatPlaces& s = t.seats[seat];
    std::vector<lay::Rect> out = {s.hand_area, s.drawn_area, s.wall_area};
    for (const lay::Rect& r : s.river_rows) out.push_back(r);
    for (const lay::Rect& m : s.meld_areas) out.push_back(m);
    for (const lay::Rect& f : s.flower_rows) out.push_back(f);
    return out;
}

// The seeds from 1 whose hand, played by random bots at every seat (they
// claim at random, so melds pile up), runs the wall out.
std::vector<std::uint64_t> exhausted_seeds(int wanted) {
    std::vector<std::uint64_t> seeds;
    for (std::uint64_t seed = 1; seed < 400 && static_cast<int>(seeds.size()) < wanted; ++seed) {
        std::unique_ptr<tg::Bot> bots[tg::kSeats];
        for (int s = 0; s < tg::kSeats; ++s) {
            bots[s] = tg::make_bot("random");
            bots[s]->reset(seed * 4 + static_cast<std::uint64_t>(s));
        }
        tg::Table t;
        t.reset(seed);
        tg::Action legal[tg::kMaxActions];
        while (!t.finished()) {
            const tg::Seat s = t.to_act();
            const int n = t.legal_actions(s, legal);
            t.step(bots[s]->act(t.observation(s), legal, n));
        }
        if (t.result().exhausted) seeds.push_back(seed);
    }
    return seeds;
}

class drawn_table : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(graph.Create(2560, 1600)) << ZGetError();
        ASSERT_TRUE(pack.Open(TILPET_PACK_DIR)) << ZGetError();
        std::string error;
        ASSERT_TRUE(board.init(&graph, &pack, "", error)) << error;
    }

    // Checks the frame drawn for `view` at width x height.
    void check(const tilpet::window::HandView& view, long width, long height, bool pixels) {
        board.update(view, width, height);
        std::vector<tilpet::window::Button> none;
        tilpet::window::Match match;
        const tilpet::window::Help help = tilpet::window::make_help(view.obs, nullptr);
        board.draw(view, match, none, view.finished ? nullptr : &help);
        const lay::TableLayout& t = board.layout();
        std::vector<lay::Rect> boxes;
        for (const tilpet::window::Box& b : board.text_boxes()) boxes.push_back(rect(b));
        for (int a = 0; a < lay::kSeats; ++a)
            for (const lay::Rect& r : seat_areas(t, a)) {
                for (int b = 0; b < a; ++b)
                    for (const lay::Rect& o : seat_areas(t, b))
                        ASSERT_FALSE(lay::overlap(r, o)) << "seats " << b << " and " << a << ": " << text(o) << ", "
                                                         << text(r);
                // The end panel lies over the middle of the table on purpose.
                if (view.finished) continue;
                for (const lay::Rect& box : boxes)
                    ASSERT_FALSE(lay::overlap(r, box)) << "seat " << a << " " << text(r) << " covers the text " << text(box);
            }
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                ASSERT_FALSE(lay::overlap(boxes[i], boxes[j])) << text(boxes[j]) << " meets " << text(boxes[i]);
        if (!pixels) return;
        // The views alone: every pixel off the felt lies in a seat's areas.
        graph.GetBackScreen()->Fill(kFelt);
        board.draw_views_only();
        std::vector<lay::Rect> areas;
        for (int s = 0; s < lay::kSeats; ++s)
            for (const lay::Rect& r : seat_areas(t, s)) areas.push_back(r);
        long strays = 0;
        for (long y = 0; y < height; ++y)
            for (long x = 0; x < width; ++x) {
                if (graph.GetBackScreen()->GetPixel(static_cast<int>(x), static_cast<int>(y)) == kFelt) continue;
                bool in = false;
                for (const lay::Rect& r : areas) in = in || r.contains(x, y);
                if (!in && strays++ < 3) ADD_FAILURE() << "a drawn pixel at (" << x << ", " << y << ") lies in no seat's area";
            }
        EXPECT_EQ(strays, 0);
    }

    ZGraph graph;
    CUnPackFile pack;
    tilpet::window::Board board;
};

TEST_F(drawn_table, hands_to_the_exhausted_wall_at_several_sizes) {
    const std::vector<std::uint64_t> seeds = exhausted_seeds(2);
    ASSERT_EQ(seeds.size(), 2u) << "too few hands run the wall out";
    struct Size {
        long w, h;
    } const sizes[] = {{1024, 768}, {1365, 768}, {1024, 1024}, {2560, 1440}};
    for (std::uint64_t seed : seeds) {
        for (const Size& size : sizes) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(size.w) + " x " + std::to_string(size.h));
            tilpet::window::LocalTable table;
            std::string error;
            ASSERT_TRUE(table.set_bots({"random", "random", "random"}, error)) << error;
            ASSERT_TRUE(table.deal(seed, 0, 0, error)) << error;
            std::unique_ptr<tg::Bot> me = tg::make_bot("random");
            me->reset(seed * 4);
            int steps = 0;
            while (!table.view().finished) {
                check(table.view(), size.w, size.h, steps % 40 == 0);
                if (HasFatalFailure()) return;
                ASSERT_TRUE(windowtest::step(table, *me));
                ++steps;
            }
            ASSERT_TRUE(table.view().result.exhausted);
            // The end: every hand face up, the fullest rivers.
            check(table.view(), size.w, size.h, true);
        }
    }
}

// Official hands deal eight flowers; one played by random bots until some
// seat holds two and two seats hold one, then to its end. The frames at
// every step pass the checks above, and on the views alone each flower's
// place is covered by a tile, no tile stands in a free place, and two
// flowers show different faces (a face-down or blank tile would show the
// same).
TEST_F(drawn_table, official_flowers_are_drawn_face_up_past_the_melds) {
    for (std::uint64_t seed = 1; seed < 60; ++seed) {
        tilpet::window::LocalTable table;
        std::string error;
        table.set_rules(tg::RuleSet::Official);
        ASSERT_TRUE(table.set_bots({"random", "random", "random"}, error)) << error;
        ASSERT_TRUE(table.deal(seed, 0, 0, error)) << error;
        std::unique_ptr<tg::Bot> me = tg::make_bot("random");
        me->reset(seed * 4);
        auto flowers = [&](int s) { return table.view().obs.seats[s].flower_count; };
        auto enough = [&] {
            int seats = 0, most = 0;
            for (int s = 0; s < tg::kSeats; ++s) {
                seats += flowers(s) > 0;
                most = std::max(most, flowers(s));
            }
            return seats >= 2 && most >= 2;
        };
        int steps = 0;
        while (!table.view().finished && !enough()) {
            check(table.view(), 1024, 768, steps++ % 40 == 0);
            if (HasFatalFailure()) return;
            ASSERT_TRUE(windowtest::step(table, *me));
        }
        if (!enough()) continue;
        SCOPED_TRACE("seed " + std::to_string(seed));
        check(table.view(), 1024, 768, true);
        if (HasFatalFailure()) return;
        const lay::TableLayout& t = board.layout();
        auto* screen = graph.GetBackScreen();
        // The share of a rectangle's pixels off the felt, and its pixels.
        auto drawn_share = [&](const lay::Rect& r) {
            long off = 0;
            for (long y = r.y; y < r.bottom(); ++y)
                for (long x = r.x; x < r.right(); ++x)
                    off += screen->GetPixel(static_cast<int>(x), static_cast<int>(y)) != kFelt;
            return static_cast<double>(off) / static_cast<double>(r.w * r.h);
        };
        auto pixels = [&](const lay::Rect& r) {
            std::vector<std::uint32_t> out;
            for (long y = r.y + 8; y < r.bottom() - 8; ++y)
                for (long x = r.x + 8; x < r.right() - 8; ++x)
                    out.push_back(screen->GetPixel(static_cast<int>(x), static_cast<int>(y)));
            return out;
        };
        for (int s = 0; s < tg::kSeats; ++s) {
            SCOPED_TRACE("seat " + std::to_string(s) + " holding " + std::to_string(flowers(s)));
            EXPECT_EQ(t.state.seats[s].flowers, flowers(s));
            for (int i = 0; i < lay::kFlowerRows * lay::kFlowerPlaces; ++i) {
                const lay::Rect r = lay::flower_tile(t, s, i);
                if (i < flowers(s))
                    EXPECT_GT(drawn_share(r), 0.9) << "flower " << i << " at " << text(r);
                else
                    EXPECT_EQ(drawn_share({r.x + 8, r.y + 8, r.w - 16, r.h - 16}), 0.0) << "free place " << i;
            }
            const tg::SeatView& v = table.view().obs.seats[s];
            if (flowers(s) >= 2 && v.flowers[0] != v.flowers[1]) {
                EXPECT_NE(pixels(lay::flower_tile(t, s, 0)), pixels(lay::flower_tile(t, s, 1))) << "the same face";
            }
        }
        // The rest of the hand, melds and more flowers beside the text.
        while (!table.view().finished) {
            ASSERT_TRUE(windowtest::step(table, *me));
            check(table.view(), 1024, 768, ++steps % 40 == 0);
            if (HasFatalFailure()) return;
        }
        check(table.view(), 1024, 768, true);
        return;
    }
    FAIL() << "no Official hand of the seeds tried sets enough flowers aside";
}

}  // namespace
