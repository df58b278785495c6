// The renderer and the four views with arbitrary counts, capacities,
// indices, seat codes, draw types and anchors anywhere in long, drawing
// through the platform layer onto a headless back screen with the
// generated resource pack.
//
// Input: a control byte, the seat code, an anchor, then each view's
// arguments and tiles. Every caller array is allocated at exactly the
// length the view is told (the hand view's capacity, the other views'
// count), so any read past it is caught. The views are initialised once
// and re-pointed per input (by SetTilpetLP, or by an Init that finds its
// sheets loaded); the discard, meld and wall views are also drawn through a
// copy, a move and a Release and Init again. Checks that a hand count
// outside 1 to min(14, capacity) draws nothing and moves nothing, that a
// click index always lies inside the hand, and that the discard, meld and
// wall views make exactly the blits their layout gives: each tile's place
// (anchor + offset, clamped to long), sheet and source cell.
#include "ctilpet.h"
#include "fuzz_input.h"
#include "zgraph.h"

#include <climits>
#include <cstring>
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

// A coordinate: mostly near the screen, now and then anywhere in long or
// right at its ends.
long coord(fuzz::Input& in) {
    static constexpr long kEnds[8] = {LONG_MAX, LONG_MIN, LONG_MAX - 1, LONG_MIN + 1,
                                      LONG_MAX - 40, LONG_MIN + 40, LONG_MAX / 2, -(LONG_MAX / 2)};
    const std::uint8_t b = in.byte();
    if (b >= 0xF8) return kEnds[b & 7];
    if (b >= 0xF0) {
        unsigned long v = 0;
        for (int i = 0; i < 8; ++i) v = v << 8 | in.byte();
        long out;
        std::memcpy(&out, &v, sizeof out);
        return out;
    }
    return static_cast<std::int16_t>(b << 8 | in.byte());
}

// ---- The layout the discard, meld and wall views must draw -----------------

// One blit of the layout: a sheet by index, where, and the source cell.
struct Want {
    int sheet;
    long x, y, l, t, r, b;
};

// The sheet of a traced blit, by the cell size in its pack name.
int sheet_of(const ZSprite* s) {
    if (!s) return -1;
    const char* name = s->GetName();
    if (std::strstr(name, "\xe7\xab\x96" "43-70")) return 0;  // 竖43-70
    if (std::strstr(name, "\xe5\x80\x92" "43-70")) return 1;  // 倒43-70
    if (std::strstr(name, "28-40")) return 2;
    if (std::strstr(name, "37-29")) return 3;
    return -2;
}

long at(long anchor, long long offset) {
    const __int128 sum = static_cast<__int128>(anchor) + offset;
    return sum > LONG_MAX ? LONG_MAX : sum < LONG_MIN ? LONG_MIN : static_cast<long>(sum);
}

bool vertical(unsigned char seat) { return seat == 1 || seat == 3; }

constexpr long kOverlap[4] = {1, 7, 1, 7};  // lying tiles and wall tiles alike

// A tile lying face up: in seat 0 large from sheet 1 or small from sheet 2;
// the top seat from rows 5 to 9 of sheet 2; the right seat from sheet 3 and
// the left from its rows 5 to 9.
Want face(unsigned char seat, bool large, Tilpet t, long x, long y) {
    const long v = t.value, c = t.color;
    if (seat == 0 && large) return {1, x, y, 43 * v, 70 * c, 43 * v + 43, 70 * c + 70};
    if (seat == 0) return {2, x, y, 28 * v, 40 * c, 28 * v + 28, 40 * c + 40};
    if (seat == 2) return {2, x, y, 28 * v, 40 * (c + 5), 28 * v + 28, 40 * (c + 6)};
    const long row = seat == 1 ? c : c + 5;
    return {3, x, y, 37 * v, 29 * row, 37 * v + 37, 29 * row + 29};
}

Want lying_back(unsigned char seat, long x, long y) {
    if (seat == 0) return {1, x, y, 301, 210, 344, 280};
    if (seat == 2) return {2, x, y, 224, 120, 252, 160};
    return {3, x, y, 259, 87, 296, 116};
}

// Place k of a run from (x, y), k x step along the seat's direction.
void along(unsigned char seat, long x, long y, long long offset, long& px, long& py) {
    px = vertical(seat) ? x : at(x, offset);
    py = vertical(seat) ? at(y, offset) : y;
}

// Seats 0 and 3 lay discard k at place k; seats 1 and 2 lay discard j at
// place rows - 1 - j, and only the first `rows` of them.
std::vector<Want> discards(unsigned char seat, const Tilpet* tiles, int n, int rows, tagPOINT p) {
    std::vector<Want> out;
    if (!tiles || seat > 3) return out;
    const long step = (vertical(seat) ? 29 : 28) - kOverlap[seat];
    const bool far_end = seat == 1 || seat == 2;
    const int places = far_end ? rows : n;
    for (int k = 0; k < places; ++k) {
        const int j = far_end ? rows - 1 - k : k;
        if (j >= n) continue;
        long x, y;
        along(seat, p.x, p.y, static_cast<long long>(k) * step, x, y);
        out.push_back(face(seat, false, tiles[j], x, y));
    }
    return out;
}

// Places 0 to 2 side by side, every later one stacked over the middle
// tile; seats 1 and 2 show the meld from its last tile.
std::vector<Want> meld(unsigned char seat, const Tilpet* tiles, int n, bool back, tagPOINT p) {
    std::vector<Want> out;
    if (!tiles || seat > 3) return out;
    const bool down = seat == 0;
    const long w = down ? 43 : vertical(seat) ? 37 : 28;
    const long h = down ? 70 : vertical(seat) ? 29 : 40;
    const long o = kOverlap[seat];
    for (int q = 0; q < n; ++q) {
        const bool stacked = q >= 3;
        long x = p.x, y = p.y;
        if (vertical(seat)) {
            y = at(y, stacked ? h - 2 * o : q * (h - o));
        } else {
            x = at(x, stacked ? w - o : q * (w - o));
            if (stacked) y = at(y, down ? -18 : -9);
        }
        const Tilpet t = tiles[(seat == 1 || seat == 2) ? n - 1 - q : q];
        out.push_back(back && !(stacked && down) ? lying_back(seat, x, y) : face(seat, down, t, x, y));
    }
    return out;
}

// Place 0 lies at the bottom row's right end and places run clockwise; the
// top and left seats draw from their last place.
std::vector<Want> wall(unsigned char seat, const bool* have, int n, tagPOINT p) {
    std::vector<Want> out;
    if (!have || seat > 3) return out;
    const long step = (vertical(seat) ? 23 : 22) - kOverlap[seat];
    const bool backwards = seat == 2 || seat == 3;
    for (int k = 0; k < n; ++k) {
        const int i = backwards ? n - 1 - k : k;
        if (!have[i]) continue;
        const long long place = (seat == 0 || seat == 3) ? n - 1 - i : i;
        long x, y;
        along(seat, p.x, p.y, place * step, x, y);
        if (vertical(seat))
            out.push_back({3, x, y, 296, 87, 333, 116});
        else
            out.push_back({2, x, y, 196, 320, 224, 360});
    }
    return out;
}

// The blits since the trace was cleared are `want`, in order, all opaque.
void expect_blits(const std::vector<Want>& want, const ZSprite* screen, const char* what) {
    const std::vector<ZBlitRecord>& got = ZBlitTrace();
    check(got.size() == want.size(), what);
    for (std::size_t k = 0; k < want.size(); ++k) {
        const ZBlitRecord& r = got[k];
        const Want& w = want[k];
        check(r.call == ZBLIT_CK && r.alpha == 255 && r.target == screen && sheet_of(r.sheet) == w.sheet &&
                  r.x == w.x && r.y == w.y && r.l == w.l && r.t == w.t && r.r == w.r && r.b == w.b,
              what);
    }
    ZBlitTraceClear();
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

    long x = at(place.x, in.count(-5, 700));
    long y = at(place.y, in.count(-5, 90));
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

// Draws `view` itself, then (by `how`) a copy of it, a view moved from a
// copy, or the view after a Release and a new Init: each must draw the
// same. `reinit` gives the view its arrays and anchor again.
template <typename View, typename Reinit>
void draw_every_way(View& view, std::uint8_t how, const std::vector<Want>& want, const ZSprite* screen,
                    Reinit reinit, const char* what) {
    ZBlitTraceClear();
    view.Draw();
    expect_blits(want, screen, what);
    switch (how % 4) {
        case 1: {
            View copy(view);
            copy.Draw();
            expect_blits(want, screen, what);
            break;
        }
        case 2: {
            View copy(view);
            View moved(static_cast<View&&>(copy));
            moved.Draw();
            expect_blits(want, screen, what);
            copy.Draw();  // a moved-from view draws nothing
            expect_blits({}, screen, what);
            break;
        }
        case 3:
            view.Release();
            view.Draw();
            expect_blits({}, screen, "a released view draws nothing");
            reinit();
            view.Draw();
            expect_blits(want, screen, what);
            break;
        default: break;
    }
}

void others(Table& t, fuzz::Input& in, unsigned char user, tagPOINT place) {
    ZSprite* screen = t.graph.GetBackScreen();
    const std::uint8_t how = in.byte();
    // These counts are the length of the caller's array (or, for the rows,
    // a loop bound), so they stay near their range: a huge one would only
    // make the input slow.
    int discards_n = in.array_count(30);
    int rows = in.array_count(30);
    auto out_tiles = exact<Tilpet>(in, discards_n);
    t.out.SetTilpetLP(out_tiles.get(), &discards_n, rows);
    t.out.SetPlace(place.x, place.y);
    t.out.SetDrawUserType(user);
    draw_every_way(t.out, how, discards(user, out_tiles.get(), discards_n, rows, place), screen,
                   [&] {
                       t.out.Init(out_tiles.get(), &discards_n, rows, place, &t.graph, user, &t.pack);
                   },
                   "the discards lie in their places");
    (void)t.out.GetMaxTilpetLength();
    (void)t.out.GetAllTilpetLength();

    int melded = in.array_count(8);
    auto meld_tiles = exact<Tilpet>(in, melded);
    const bool back = in.flag();
    t.meld.SetTilpetLP(meld_tiles.get(), &melded);
    t.meld.SetPlace(place.x, place.y);
    t.meld.SetDrawType(back);
    t.meld.SetDrawUserType(user);
    draw_every_way(t.meld, how >> 2, meld(user, meld_tiles.get(), melded, back, place), screen,
                   [&] {
                       t.meld.Init(meld_tiles.get(), &melded, place, &t.graph, user, back, &t.pack);
                   },
                   "the meld lies in its places");
    (void)t.meld.GetAllTilpetLength();

    int places = in.array_count(40);
    auto have = flags(in, places);
    // The wall view is pointed at new flags only by Init; its sheets stay
    // loaded, so a repeated Init loads nothing.
    auto wall_init = [&] { t.wall.Init(have.get(), &places, place, &t.graph, user, &t.pack); };
    wall_init();
    draw_every_way(t.wall, how >> 4, wall(user, have.get(), places, place), screen, wall_init,
                   "the wall lies in its places");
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
