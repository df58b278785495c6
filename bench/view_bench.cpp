// The frame of a full four-seat table, and one colour-keyed tile blit
// beside a memcpy of the same rows. Headless: the back screen is a plain
// 1024 x 768 surface and the sheets come from the generated resource pack.
#include "bench.h"
#include "deals.h"

#include "ctilpet.h"
#include "zgraph.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace bench {

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

tagPOINT at(long x, long y) {
    tagPOINT p;
    p.x = x;
    p.y = y;
    return p;
}

// The device and the pack, opened once for every view benchmark.
struct Device {
    ZGraph graph;
    CUnPackFile pack;
    bool ok = false;

    Device() { ok = graph.Create(kScreenWidth, kScreenHeight) && pack.Open(TILPET_PACK_DIR); }
};

Device& device() {
    static Device d;
    return d;
}

// Four seats in mid-game: hands of 14, 7, 7 and 13 tiles (the local one
// standing, the others' backs), two melds at each of the two short hands,
// ten discards each and eight wall stacks of two layers per side: 157
// tiles.
class Table {
public:
    explicit Table(Device& d) {
        std::vector<Deal> deals = deal(Kind::random14, 4, 0x7AB1E);
        for (int seat = 0; seat < 4; ++seat) {
            Seat& s = seats_[seat];
            const Deal& deal = deals[static_cast<std::size_t>(seat)];
            const bool melded = seat == 1 || seat == 2;
            s.hand_count = melded ? 7 : 13 + (seat == 0);
            for (int i = 0; i < 13; ++i) s.hand[i] = deal.user.HandCard[i];
            s.hand[13] = deal.newcard;
            for (int i = 0; i < 10; ++i) s.discards[i] = deal.user.HandCard[12 - i];
            s.discard_count = 10;
            for (int k = 0; k < 2 && melded; ++k) {
                for (int i = 0; i < 3; ++i) s.meld[k][i] = deal.user.HandCard[3 * k];
                s.meld_count[k] = 3;
            }
            s.stacks = 8;
            for (auto& layer : s.wall) layer.fill(true);

            const unsigned char type = seat == 0 ? _TILPET_DRAWTYPE_SELF : _TILPET_DRAWTYPE_BACK;
            const unsigned char user = static_cast<unsigned char>(seat);
            const tagPOINT hand = kHand[seat], row = kDiscards[seat], wall = kWall[seat];
            s.hand_view.Init(s.hand, &s.hand_count, 14, hand, &d.graph, type, seat == 0 ? 20 : 0, user,
                             &d.pack);
            s.discard_view.Init(s.discards, &s.discard_count, 10, row, &d.graph, user, &d.pack);
            for (int k = 0; k < 2 && melded; ++k)
                s.meld_view[k].Init(s.meld[k], &s.meld_count[k], at(kMeld[seat].x + 60 * k, kMeld[seat].y),
                                    &d.graph, user, false, &d.pack);
            for (int layer = 0; layer < 2; ++layer)
                s.wall_view[layer].Init(s.wall[layer].data(), &s.stacks, at(wall.x, wall.y - 8 * layer),
                                        &d.graph, user, &d.pack);
        }
    }

    void draw() {
        for (Seat& s : seats_) {
            s.wall_view[1].Draw();
            s.wall_view[0].Draw();
            s.discard_view.Draw();
        }
        for (Seat& s : seats_) {
            if (s.meld_count[0] > 0)
                for (auto& m : s.meld_view) m.Draw();
            s.hand_view.Draw();
        }
    }

private:
    static constexpr tagPOINT kHand[4] = {{200, 680}, {960, 150}, {300, 20}, {30, 150}};
    static constexpr tagPOINT kDiscards[4] = {{400, 520}, {760, 300}, {400, 210}, {220, 300}};
    static constexpr tagPOINT kMeld[4] = {{800, 680}, {960, 560}, {100, 20}, {30, 560}};
    static constexpr tagPOINT kWall[4] = {{450, 610}, {840, 330}, {450, 150}, {150, 330}};

    struct Seat {
        Tilpet hand[14] = {};
        int hand_count = 0;
        Tilpet discards[10] = {};
        int discard_count = 0;
        Tilpet meld[2][4] = {};
        int meld_count[2] = {};
        std::array<std::array<bool, 8>, 2> wall{};
        int stacks = 0;
        HandTilpets hand_view;
        OutTilpets discard_view;
        PlayTilpets meld_view[2];
        TableTilpets wall_view[2];
    };
    Seat seats_[4];
};

void table_frame(benchmark::State& state) {
    Device& d = device();
    if (!d.ok) {
        state.SkipWithError("no back screen or resource pack");
        return;
    }
    Table table(d);
    // One traced frame first: the blits a frame makes, shown beside the time.
    ZBlitTraceEnable(true);
    table.draw();
    state.SetLabel(std::to_string(ZBlitTrace().size()) + " blits");
    ZBlitTraceEnable(false);
    for (auto _ : state) {
        table.draw();
        benchmark::ClobberMemory();
    }
}

// The local player's standing tile sheet, 43 x 70 cells (its pack path in
// code page 936).
constexpr char kStandingSheet[] =
    "Common\\Card\\\xd7\xd4\xbc\xba\xb5\xc4\xc5\xc6-\xca\xfa"
    "43-70.png";

ZSprite* standing_sheet(Device& d) {
    static ZSprite* sheet = d.graph.Load(kStandingSheet, 0, &d.pack);
    return sheet;
}

void keyed_blit(benchmark::State& state) {
    Device& d = device();
    ZSprite* sheet = d.ok ? standing_sheet(d) : nullptr;
    if (!sheet) {
        state.SkipWithError("no tile sheet");
        return;
    }
    ZSprite* back = d.graph.GetBackScreen();
    for (auto _ : state) {
        back->Blt_ck(300, 300, sheet, 43, 0, 86, 70);
        benchmark::ClobberMemory();
    }
}

void memcpy_rows(benchmark::State& state) {
    Device& d = device();
    ZSprite* sheet = d.ok ? standing_sheet(d) : nullptr;
    if (!sheet) {
        state.SkipWithError("no tile sheet");
        return;
    }
    SDL_Surface* from = sheet->GetSurface();
    SDL_Surface* to = d.graph.GetBackScreen()->GetSurface();
    for (auto _ : state) {
        const auto* src = static_cast<const unsigned char*>(from->pixels) + 43 * 4;
        auto* dst = static_cast<unsigned char*>(to->pixels) + 300 * to->pitch + 300 * 4;
        for (int row = 0; row < 70; ++row)
            std::memcpy(dst + row * to->pitch, src + row * from->pitch, 43 * 4);
        benchmark::ClobberMemory();
    }
}

}  // namespace

void register_view_benchmarks() {
    benchmark::RegisterBenchmark("TableFrame", table_frame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("KeyedBlit_43x70", keyed_blit);
    benchmark::RegisterBenchmark("MemcpyRows_43x70", memcpy_rows);
}

}  // namespace bench
