// The renderer and the four views with arbitrary counts, capacities,
// indices, seat codes and draw types, drawing through the platform layer
// onto a headless back screen with the generated resource pack.
//
// Input: a control byte, the seat code, an anchor, then each view's
// arguments and tiles. Every caller array is allocated at exactly the
// length the view is told (the hand view's capacity, the other views'
// count), so any read past it is caught. The views are initialised once
// and re-pointed per input (by SetTilpetLP, or by an Init that finds its
// sheets loaded); loading sheets, copies and devices are the view_setup
// target's. Checks that a hand count outside
// 1 to min(14, capacity) draws nothing and moves nothing, and that a click
// index always lies inside the hand.
#include "ctilpet.h"
#include "fuzz_input.h"
#include "zgraph.h"

#include <memory>
#include <vector>

using fuzz::check;

namespace {

struct Table {
    ZGraph graph;
    CUnPackFile pack;
    DrawTilpet renderer;
    HandTilpets hand;
    OutTilpets out;
    PlayTilpets meld;
    TableTilpets wall;
};

Table* g_table = nullptr;

void quiet(const char*, void*) {}

// An exactly sized array of anything, read from the input.
template <typename T>
std::unique_ptr<T[]> exact(fuzz::Input& in, int count) {
    std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    std::unique_ptr<T[]> a(new T[n]);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t b = in.byte();
        std::memcpy(static_cast<void*>(&a[i]), &b, 1);
    }
    return a;
}

std::unique_ptr<bool[]> flags(fuzz::Input& in, int count) {
    std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    std::unique_ptr<bool[]> a(new bool[n]);
    for (std::size_t i = 0; i < n; ++i) a[i] = in.flag();
    return a;
}

long coord(fuzz::Input& in) {
    auto v = static_cast<std::int16_t>(in.byte() << 8 | in.byte());
    return v;
}

unsigned char seat(fuzz::Input& in) {
    std::uint8_t b = in.byte();
    return b >= 0xF0 ? b : static_cast<unsigned char>(b % 6);
}

void renderer(Table& t, fuzz::Input& in) {
    t.renderer.SetDrawUserType(seat(in));
    for (int i = 0; i < 4; ++i) {
        long x = coord(in), y = coord(in);
        Tilpet card = in.tile();
        unsigned char alpha = in.byte();
        bool flag = in.flag();
        t.renderer.DrawSelfCard(x, y, card, alpha);
        t.renderer.DrawViewCard(x, y, card, flag, alpha);
        t.renderer.DrawBackCard(x, y, flag, alpha);
        t.renderer.DrawYellowCard(x, y, alpha);
        t.renderer.DrawBlackCard(x, y, alpha);
    }
    (void)t.renderer.GetSelfWidth();
    (void)t.renderer.GetBackHeigth(in.flag());
}

void hand(Table& t, fuzz::Input& in, unsigned char user, tagPOINT place, bool reinit) {
    int capacity = in.count(-2, 20);
    if (capacity > 64) capacity = 64;  // the view allocates this many bytes
    int count = in.count(-3, 24);
    unsigned char drawtype = static_cast<unsigned char>(in.count(0, 5));
    int lift = in.count(-30, 30);
    auto tiles = exact<Tilpet>(in, capacity);
    if (reinit) {
        t.hand.Init(tiles.get(), &count, capacity, place, &t.graph, drawtype, lift, user, &t.pack);
    } else {
        t.hand.SetTilpetLP(tiles.get(), &count, capacity);
        t.hand.SetPlace(place.x, place.y);
        t.hand.SetDrawType(drawtype);
        t.hand.SetClickSelfSpace(lift);
        t.hand.SetDrawUserType(user);
    }
    for (int i = 0; i < 3; ++i) {
        t.hand.SetSelectType(in.count(-3, 24), in.flag());
        t.hand.SetCoverType(in.count(-3, 24), static_cast<unsigned char>(in.count(0, 4)));
    }

    const int cap = capacity > 0 ? capacity : 0;
    const bool drawable = count >= 1 && count <= 14 && count <= cap;
    ZBlitTraceClear();
    t.hand.Draw();
    check(drawable || ZBlitTrace().empty(), "a count outside the hand draws nothing");
    (void)t.hand.GetAllTilpetLength();

    long x = place.x + in.count(-5, 700);
    long y = place.y + in.count(-5, 90);
    t.hand.MouseMove(x, y);
    int nums = -12345;
    if (t.hand.GetClickNums(x, y, nums)) check(nums >= 0 && nums < cap, "a click hits a tile");
    Tilpet card = in.tile();
    t.hand.GetClickCard(x, y, card);
    ZBlitTraceClear();
    t.hand.Draw();
    check(drawable || ZBlitTrace().empty(), "a count outside the hand draws nothing");
    (void)t.hand.GetTilpetNums();

    // The view must not keep pointing at this input's arrays.
    t.hand.SetTilpetLP(nullptr, nullptr, 0);
}

void others(Table& t, fuzz::Input& in, unsigned char user, tagPOINT place) {
    // These counts are the length of the caller's array (or, for the rows,
    // a loop bound), so they stay near their range: a huge one would only
    // make the input slow.
    int discards = in.array_count(30);
    int rows = in.array_count(30);
    auto out_tiles = exact<Tilpet>(in, discards);
    t.out.SetTilpetLP(out_tiles.get(), &discards, rows);
    t.out.SetPlace(place.x, place.y);
    t.out.SetDrawUserType(user);
    t.out.Draw();
    (void)t.out.GetMaxTilpetLength();
    (void)t.out.GetAllTilpetLength();

    int melded = in.array_count(8);
    auto meld_tiles = exact<Tilpet>(in, melded);
    t.meld.SetTilpetLP(meld_tiles.get(), &melded);
    t.meld.SetPlace(place.x, place.y);
    t.meld.SetDrawType(in.flag());
    t.meld.SetDrawUserType(user);
    t.meld.Draw();
    (void)t.meld.GetAllTilpetLength();

    int places = in.array_count(40);
    auto have = flags(in, places);
    // The wall view is pointed at new flags only by Init; its sheets stay
    // loaded, so a repeated Init loads nothing.
    t.wall.Init(have.get(), &places, place, &t.graph, user, &t.pack);
    t.wall.Draw();
    (void)t.wall.GetAllLength();
    static bool no_flags[1];
    static int no_places = 0;
    t.wall.Init(no_flags, &no_places, place, &t.graph, user, &t.pack);

    t.out.SetTilpetLP(nullptr, nullptr, 0);
    t.meld.SetTilpetLP(nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ZSetLogSink(quiet, nullptr);
    g_table = new Table;
    Table& t = *g_table;
    if (!t.graph.Create(1024, 768) || !t.pack.Open(TILPET_PACK_DIR)) {
        std::fprintf(stderr, "cannot set up the device or open %s: %s\n", TILPET_PACK_DIR, ZGetError());
        std::abort();
    }
    t.renderer.Init(&t.graph, _TILPET_USERTYPE_DOWN, &t.pack);
    static Tilpet none[1];
    static int zero = 0;
    t.hand.Init(none, &zero, 1, tagPOINT{0, 0}, &t.graph, _TILPET_DRAWTYPE_SELF, 20,
                _TILPET_USERTYPE_DOWN, &t.pack);
    t.out.Init(none, &zero, 6, tagPOINT{0, 0}, &t.graph, _TILPET_USERTYPE_DOWN, &t.pack);
    t.meld.Init(none, &zero, tagPOINT{0, 0}, &t.graph, _TILPET_USERTYPE_DOWN, false, &t.pack);
    ZBlitTraceEnable(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    Table& t = *g_table;
    std::uint8_t control = in.byte();
    unsigned char user = seat(in);
    tagPOINT place{coord(in), coord(in)};

    renderer(t, in);
    hand(t, in, user, place, (control & 1) != 0);
    others(t, in, user, place);
    ZBlitTraceClear();
    return 0;
}
