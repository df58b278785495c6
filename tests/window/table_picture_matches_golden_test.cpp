// A whole four-seat table drawn by the scene through the views (hands, a
// drawn tile, melds, rivers and two-high walls), laid out by layout_table,
// and compared with a checked-in picture.
//
// On a mismatch the drawn picture is written next to the test binary as
// table_actual.png. TILPET_UPDATE_GOLDEN=1 rewrites the checked-in picture.
#include "scene.h"

#include "ctilpet.h"
#include "hands.h"
#include "zgraph.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Rounding in blending may differ a little between builds of the device;
// a tile one pixel out of place changes far more than this.
constexpr int kChannelTolerance = 16;
constexpr long kMaxDiffering = 64;

// One seat's concealed tiles, melds and discards, as a client holds them.
tilpet::window::SeatPicture seat(const char* concealed, const char* discards) {
    tilpet::window::SeatPicture s;
    s.rec = th::record(concealed);
    s.discards = th::tiles(discards);
    return s;
}

// A four-seat table late in a hand: melds of every kind, a face-down kong,
// rivers into their second and third rows, the wall partly drawn from both
// ends, the local player's drawn tile apart.
tilpet::window::TablePicture picture() {
    tilpet::window::TablePicture p;
    p.seats[0] = seat("23467m345p1234s", "9m1z3s7p2z5m8s4p6m");
    p.seats[1] = seat("1135789p1234z", "4z9s1m6p7p3z2s8p5z3s4s1p7z");
    p.seats[2] = seat("2355789s3345z", "1s5z8m3p6z4s9p7m");
    p.seats[3] = seat("1234m666p7788s", "2z2m5s8p1f3z9s6m1p2p");
    th::add_meld(p.seats[0].rec, 0, SHOW_TYPE_ANGANG, th::tile("6z"));
    p.seats[0].rec.HandCardNums = 10;
    p.seats[0].has_drawn = true;
    p.seats[0].drawn = th::tile("5s");
    th::add_meld(p.seats[1].rec, 0, SHOW_TYPE_CHI, th::tile("3m"));
    p.seats[1].rec.HandCardNums = 10;
    th::add_meld(p.seats[2].rec, 0, SHOW_TYPE_PENG, th::tile("7p"));
    p.seats[2].rec.HandCardNums = 10;
    th::add_meld(p.seats[3].rec, 0, SHOW_TYPE_PENG, th::tile("9m"));
    th::add_meld(p.seats[3].rec, 1, SHOW_TYPE_ANGANG, th::tile("4p"));
    p.seats[3].rec.HandCardNums = 7;
    p.wall.assign(136, th::tile("1m"));
    p.taken.assign(136, false);
    for (std::size_t k = 0; k < 136; ++k) p.taken[k] = k < 70 || k >= 131;
    p.front = 70;
    p.back = 131;
    return p;
}

std::filesystem::path DataDir() {
    if (const char* dir = std::getenv("TILPET_TEST_DATA")) return dir;
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
}

// Pixels whose channels differ by more than `tolerance` in any one.
long CountDiffering(const ZSprite& a, const ZSprite& b, int tolerance) {
    long n = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint32_t p = a.GetPixel(x, y);
            std::uint32_t q = b.GetPixel(x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
                if (d > tolerance || -d > tolerance) {
                    ++n;
                    break;
                }
            }
        }
    }
    return n;
}

TEST(table_picture, a_four_seat_table_matches_the_checked_in_picture) {
    ZGraph graph;
    ASSERT_TRUE(graph.Create(kWidth, kHeight)) << ZGetError();
    CUnPackFile pack;
    ASSERT_TRUE(pack.Open(TILPET_PACK_DIR)) << ZGetError();
    ZSprite* screen = graph.GetBackScreen();
    {
        tilpet::window::Scene scene;
        std::string error;
        ASSERT_TRUE(scene.init(&graph, &pack, error)) << error;
        scene.update(picture(), kWidth, kHeight);
        // The local player points at a tile.
        const tagPOINT at = scene.local_tile_place(3);
        scene.mouse_move(at.x + 10, at.y + 20);
        scene.draw();
    }
    const std::filesystem::path golden = DataDir() / "table_golden.png";
    const char* update = std::getenv("TILPET_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(screen->SavePNG(golden.string().c_str())) << ZGetError();
        GTEST_SKIP() << "rewrote " << golden;
    }

    CUnPackFile data;
    ASSERT_TRUE(data.Open(DataDir().string().c_str())) << ZGetError();
    ZSprite* want = graph.Load("table_golden.png", 1, &data);
    ASSERT_NE(want, nullptr) << ZGetError();
    ASSERT_EQ(want->GetWidth(), kWidth);
    ASSERT_EQ(want->GetHeight(), kHeight);
    const long differing = CountDiffering(*screen, *want, kChannelTolerance);
    graph.ReleaseZSprite(want);
    if (differing > kMaxDiffering) {
        const std::filesystem::path actual = std::filesystem::current_path() / "table_actual.png";
        screen->SavePNG(actual.string().c_str());
        ADD_FAILURE() << differing << " pixels differ from " << golden << "; the drawn table is "
                      << actual;
    }
}

}  // namespace
