// A whole four-seat table drawn through the views (hands, a drawn tile,
// melds, discards and two-high walls), laid out by layout_table, and
// compared with a checked-in picture.
//
// On a mismatch the drawn picture is written next to the test binary as
// table_actual.png. TILPET_UPDATE_GOLDEN=1 rewrites the checked-in picture.
#include <tilpet/layout.h>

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
constexpr int kWallPlaces = 17;
// Rounding in blending may differ a little between builds of the device;
// a tile one pixel out of place changes far more than this.
constexpr int kChannelTolerance = 16;
constexpr long kMaxDiffering = 64;

struct SeatTiles {
    _UserTilpetData hand;
    std::vector<Tilpet> discards;
    int row_count[2];
    bool wall[2][kWallPlaces];  // lower and upper layer
    int wall_places;
};

// One seat's concealed tiles, melds, discards and wall, as a client holds them.
SeatTiles MakeSeat(const char* concealed, const char* discards, int taken_from, int taken_to) {
    SeatTiles s;
    s.hand = th::record(concealed);
    s.discards = th::tiles(discards);
    const int n = static_cast<int>(s.discards.size());
    s.row_count[0] = n < cli::kDiscardPlaces ? n : cli::kDiscardPlaces;
    s.row_count[1] = n - s.row_count[0];
    for (int layer = 0; layer < 2; ++layer)
        for (int i = 0; i < kWallPlaces; ++i) s.wall[layer][i] = i < taken_from || i >= taken_to;
    s.wall_places = kWallPlaces;
    return s;
}

cli::Run RunOf(HandTilpets& h, bool vertical) {
    return {h.GetAllTilpetLength(), vertical ? h.GetWidth() : h.GetHeigth()};
}

cli::Run RunOf(PlayTilpets& m, bool vertical) {
    return {m.GetAllTilpetLength(), vertical ? m.GetWidth() : m.GetHeigth()};
}

// Every view of the four seats, laid out around a 1024 x 768 table.
class Table {
public:
    Table(ZGraph& g, CUnPackFile& p) : layout(cli::layout_table(kWidth, kHeight, kWallPlaces)) {
        seats[0] = MakeSeat("23467m345p1234s", "9m1z3s7p2z5m8s4p6m", 0, 3);
        seats[1] = MakeSeat("1135789p1234z", "4z9s1m6p7p3z2s8p5z", 15, 17);
        seats[2] = MakeSeat("2355789s3345z", "1s5z8m3p6z4s9p7m", 17, 17);
        seats[3] = MakeSeat("1234m666p7788s", "2z2m5s8p1f3z9s6m1p", 17, 17);
        // Seat 0: a concealed kong; seat 1: a chow; seat 2: a pung; seat 3:
        // a pung and a face-down kong.
        th::add_meld(seats[0].hand, 0, SHOW_TYPE_ANGANG, th::tile("6z"));
        seats[0].hand.HandCardNums = 10;
        th::add_meld(seats[1].hand, 0, SHOW_TYPE_CHI, th::tile("3m"));
        seats[1].hand.HandCardNums = 10;
        th::add_meld(seats[2].hand, 0, SHOW_TYPE_PENG, th::tile("7p"));
        seats[2].hand.HandCardNums = 10;
        th::add_meld(seats[3].hand, 0, SHOW_TYPE_PENG, th::tile("9m"));
        th::add_meld(seats[3].hand, 1, SHOW_TYPE_ANGANG, th::tile("4p"));
        seats[3].hand.HandCardNums = 7;

        // Hands standing, the local player's drawn tile apart, the melds on
        // each player's right.
        for (int s = 0; s < 4; ++s) {
            const unsigned char seat = static_cast<unsigned char>(s);
            hands[s].Init(seats[s].hand.HandCard, &seats[s].hand.HandCardNums, 13, tagPOINT{0, 0}, &g,
                          _TILPET_DRAWTYPE_SELF, s == 0 ? 20 : 0, seat, &p);
        }
        drawn.Init(&drawn_tile, &drawn_count, 1, tagPOINT{0, 0}, &g, _TILPET_DRAWTYPE_SELF, 20, 0, &p);
        InitMeld(0, 0, true, g, p);
        InitMeld(1, 0, false, g, p);
        InitMeld(2, 0, false, g, p);
        InitMeld(3, 0, false, g, p);
        InitMeld(3, 1, true, g, p);
        int meld = 0;
        for (int s = 0; s < 4; ++s) {
            const bool vertical = layout.seats[s].vertical;
            const cli::Run standing{vertical ? hands[s].GetHeigth() : hands[s].GetWidth(),
                                    vertical ? hands[s].GetWidth() : hands[s].GetHeigth()};
            std::vector<cli::Run> runs;
            for (int k = 0; k < meld_count[s]; ++k) runs.push_back(RunOf(melds[meld + k], vertical));
            const cli::HandRow row = cli::lay_hand_row(layout.seats[s], RunOf(hands[s], vertical), standing, runs);
            hands[s].SetPlace(row.hand.x, row.hand.y);
            if (s == 0) drawn.SetPlace(row.drawn.x, row.drawn.y);
            for (int k = 0; k < meld_count[s]; ++k) melds[meld + k].SetPlace(row.melds[k].x, row.melds[k].y);
            meld += meld_count[s];
        }

        // Discards: two rows each, the first nearer the middle.
        for (int s = 0; s < 4; ++s)
            for (int r = 0; r < 2; ++r)
                discards[s][r].Init(seats[s].discards.data() + cli::kDiscardPlaces * r, &seats[s].row_count[r],
                                    cli::kDiscardPlaces, cli::discard_row(layout, s, r, cli::kDiscardPlaces), &g,
                                    static_cast<unsigned char>(s), &p);

        // Walls: two layers, the upper one drawn after and lying higher.
        for (int s = 0; s < 4; ++s)
            for (int layer = 0; layer < 2; ++layer)
                walls[s][layer].Init(seats[s].wall[layer], &seats[s].wall_places, layout.seats[s].wall[1 - layer],
                                     &g, static_cast<unsigned char>(s), &p);

        // The local player points at a tile; the client has blacked out one.
        hands[0].MouseMove(hands[0].GetPlaceX() + 43 * 3 + 10, hands[0].GetPlaceY() + 20);
        hands[0].SetCoverType(8, _TILPET_COVERINGTYPE_BLACK);
    }

    void Draw() {
        for (auto& seat : walls)
            for (auto& layer : seat) layer.Draw();
        for (auto& seat : discards)
            for (auto& r : seat) r.Draw();
        for (int i = 0; i < melds_used; ++i) melds[i].Draw();
        for (auto& h : hands) h.Draw();
        drawn.Draw();
    }

private:
    void InitMeld(int seat, int entry, bool back, ZGraph& g, CUnPackFile& p) {
        _UserTilpetData& u = seats[seat].hand;
        melds[melds_used++].Init(u.ShowCard[entry], &u.ShowCardNums[entry], tagPOINT{0, 0}, &g,
                                 static_cast<unsigned char>(seat), back, &p);
        ++meld_count[seat];
    }

    cli::TableLayout layout;
    SeatTiles seats[4];
    HandTilpets hands[4];
    Tilpet drawn_tile = th::tile("5s");
    int drawn_count = 1;
    HandTilpets drawn;
    PlayTilpets melds[5];
    int melds_used = 0;
    int meld_count[4] = {};
    OutTilpets discards[4][2];
    TableTilpets walls[4][2];
};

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

TEST(TableGolden, FourSeatTableMatchesThePicture) {
    ZGraph graph;
    ASSERT_TRUE(graph.Create(kWidth, kHeight)) << ZGetError();
    CUnPackFile pack;
    ASSERT_TRUE(pack.Open(TILPET_PACK_DIR)) << ZGetError();
    ZSprite* screen = graph.GetBackScreen();
    screen->Fill(0x1E5C3A);
    {
        Table table(graph, pack);
        table.Draw();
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
