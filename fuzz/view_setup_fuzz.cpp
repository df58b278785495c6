// The life of renderers and hand views in any order: Init on either of two
// devices (or none, or without a pack), Release, copies and moves, the hand
// view's capacity changed through Init and SetTilpetLP, with draws in
// between; and the contract broken: a device or the pack destroyed (and
// made anew) while views still hold what came from it.
//
// Input: up to 24 operations of a few bytes each. Every caller array is
// exactly as long as the view is told. Checks that a renderer without a
// device draws nothing, that a hand view draws nothing for a count outside
// 1 to min(14, capacity), and that every blit lands on the back screen of
// a living device. LeakSanitizer sees any sheet or per-tile array that is
// never freed; AddressSanitizer any sheet freed twice or through the wrong
// device, and any read of a destroyed device or pack. The devices decode
// each sheet once and share it, so the sheets load once per process.
#include "ctilpet.h"
#include "fuzz_input.h"
#include "zgraph.h"

#include <memory>
#include <utility>
#include <vector>

using fuzz::check;

namespace {

struct Devices {
    std::unique_ptr<ZGraph> graph[2];
    std::unique_ptr<CUnPackFile> pack;
};

constexpr int kScreen[2][2] = {{320, 240}, {200, 150}};  // small: devices are made anew



Devices* g_devices = nullptr;

// Device d made (anew): a device destroyed this way under views that hold
// its sheets breaks the contract, which it reports; the views must then
// draw nothing and free nothing twice.
void make_device(int d) {
    g_devices->graph[d].reset();
    g_devices->graph[d].reset(new ZGraph);
    if (!g_devices->graph[d]->Create(kScreen[d][0], kScreen[d][1])) std::abort();
}

void make_pack() {
    g_devices->pack.reset();
    g_devices->pack.reset(new CUnPackFile);
    if (!g_devices->pack->Open(TILPET_PACK_DIR)) std::abort();
}

// Every blit since the trace was cleared went onto a living back screen.
void check_targets() {
    for (const ZBlitRecord& r : ZBlitTrace())
        check(r.target == g_devices->graph[0]->GetBackScreen() || r.target == g_devices->graph[1]->GetBackScreen(),
              "blits land on a living device");
    ZBlitTraceClear();
}

void quiet(const char*, void*) {}

// The caller's side of one hand view: its tiles and count, kept alive until
// the end of the input because a view may still point at them.
struct HandArrays {
    std::unique_ptr<Tilpet[]> tiles;
    std::unique_ptr<int> count;
    int capacity = 0;
};

struct World {
    DrawTilpet renderer[3];
    HandTilpets hand[2];
    std::vector<HandArrays> arrays;
    int capacity[2] = {0, 0};
    int* count[2] = {nullptr, nullptr};
    bool broke = false;  // the contract was broken once already
};

ZGraph* device(fuzz::Input& in) {
    std::uint8_t d = in.byte() % 3;
    return d == 2 ? nullptr : g_devices->graph[d].get();
}

CUnPackFile* pack(fuzz::Input& in) { return in.byte() % 4 == 3 ? nullptr : g_devices->pack.get(); }

HandArrays& new_arrays(World& w, fuzz::Input& in) {
    HandArrays a;
    a.capacity = in.count(-2, 18);
    if (a.capacity > 64) a.capacity = 64;  // the view allocates this many bytes
    std::size_t n = a.capacity > 0 ? static_cast<std::size_t>(a.capacity) : 0;
    a.tiles.reset(new Tilpet[n]);
    in.bytes(a.tiles.get(), n);
    a.count.reset(new int(in.count(-2, 16)));
    w.arrays.push_back(std::move(a));
    return w.arrays.back();
}

void draw_all(DrawTilpet& r, fuzz::Input& in) {
    Tilpet card = in.tile();
    long x = in.count(-50, 1100), y = in.count(-50, 800);
    ZBlitTraceClear();
    r.DrawSelfCard(x, y, card, 255);
    r.DrawViewCard(x, y, card, true, 128);
    r.DrawBackCard(x, y, false, 200);
    r.DrawYellowCard(x, y, 102);
    r.DrawBlackCard(x, y, 102);
    check_targets();
}

void draw_hand(World& w, int i, fuzz::Input& in) {
    HandTilpets& h = w.hand[i];
    h.SetSelectType(in.count(-2, 20), true);
    h.SetCoverType(in.count(-2, 20), static_cast<unsigned char>(in.count(0, 3)));
    ZBlitTraceClear();
    h.Draw();
    const int n = w.count[i] ? *w.count[i] : 0;
    const int cap = w.capacity[i];
    check(ZBlitTrace().empty() || (n >= 1 && n <= 14 && n <= cap),
          "a count outside the hand draws nothing");
    check_targets();
    long x = h.GetPlaceX() + in.count(0, 300), y = h.GetPlaceY() + in.count(0, 80);
    h.MouseMove(x, y);
    int nums = -1;
    if (h.GetClickNums(x, y, nums)) check(nums >= 0 && nums < cap, "a click hits a tile");
    Tilpet card = in.tile();
    h.GetClickCard(x, y, card);
}

void operation(World& w, fuzz::Input& in) {
    const std::uint8_t op = in.byte() % 14;
    const int i = in.byte() % 3;
    const int j = in.byte() % 3;
    const int hi = i % 2;
    const int hj = j % 2;
    switch (op) {
        case 0:
            w.renderer[i].Init(device(in), static_cast<unsigned char>(in.count(0, 5)), pack(in));
            break;
        case 1:
            w.renderer[i].Release();
            ZBlitTraceClear();
            w.renderer[i].DrawYellowCard(0, 0, 255);
            check(ZBlitTrace().empty(), "a released renderer draws nothing");
            break;
        case 2:
            w.renderer[i] = w.renderer[j];
            break;
        case 3:
            w.renderer[i] = std::move(w.renderer[j]);
            break;
        case 4: {
            DrawTilpet copy(w.renderer[i]);
            draw_all(copy, in);
            break;
        }
        case 5:
            w.renderer[i].SetDrawUserType(static_cast<unsigned char>(in.count(0, 5)));
            draw_all(w.renderer[i], in);
            break;
        case 6: {
            HandArrays& a = new_arrays(w, in);
            w.hand[hi].Init(a.tiles.get(), a.count.get(), a.capacity, tagPOINT{in.count(0, 500), 300},
                            device(in), static_cast<unsigned char>(in.count(0, 4)), 20,
                            static_cast<unsigned char>(in.count(0, 5)), pack(in));
            w.capacity[hi] = a.capacity;
            w.count[hi] = a.count.get();
            break;
        }
        case 7:
            w.hand[hi].Release();
            w.capacity[hi] = 0;
            w.count[hi] = nullptr;
            break;
        case 8: {
            HandArrays& a = new_arrays(w, in);
            w.hand[hi].SetTilpetLP(a.tiles.get(), a.count.get(), a.capacity);
            w.capacity[hi] = a.capacity;
            w.count[hi] = a.count.get();
            break;
        }
        case 9:
            w.hand[hi] = w.hand[hj];
            w.capacity[hi] = w.capacity[hj];
            w.count[hi] = w.count[hj];
            break;
        case 10: {
            HandTilpets copy(w.hand[hi]);
            ZBlitTraceClear();
            copy.Draw();
            check_targets();
            break;
        }
        // Rarely, and once an input (a new device or pack decodes its
        // sheets again): the contract broken, a device or the pack
        // destroyed under the views and made anew, often at the same
        // address.
        case 12:
        case 13:
            if (in.byte() < 0xF0 || w.broke) break;
            w.broke = true;
            if (op == 12)
                make_device(i % 2);
            else
                make_pack();
            break;
        default:
            draw_hand(w, hi, in);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ZSetLogSink(quiet, nullptr);
    g_devices = new Devices;
    make_device(0);
    make_device(1);
    make_pack();
    ZBlitTraceEnable(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    World w;
    for (int k = 0; k < 24 && in.remaining() > 0; ++k) operation(w, in);
    // The views go before the arrays they point at.
    for (HandTilpets& h : w.hand) h.Release();
    ZBlitTraceClear();
    return 0;
}
