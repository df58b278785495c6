// The table layout for the browser page: the same module that places the
// play window's views (<tilpet/layout.h>), answered as one JSON object so
// that the page draws every tile where the window would.
//
// `state` holds 1 + 4 x 9 integers: the wall's stacks a side, then for each
// seat its concealed tiles (the drawn one not counted), whether it holds a
// drawn tile, whether the hand lies face up, its melds, whether each of the
// four melds is a kong, and its discards; optionally 4 integers more, each
// seat's flowers set aside (none without them).
#include <tilpet/layout.h>

#include <emscripten/emscripten.h>

#include <string>
#include <utility>

namespace {

using namespace tilpet::layout;

constexpr int kSeatFields = 9;
constexpr int kStateFields = 1 + kSeats * kSeatFields;
constexpr int kFlowerStateFields = kStateFields + kSeats;

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

TableState read_state(const int* s, int fields) {
    TableState t;
    t.stacks = clamp(s[0], 1, 42);
    for (int seat = 0; seat < kSeats; ++seat) {
        const int* f = s + 1 + seat * kSeatFields;
        SeatState& st = t.seats[seat];
        st.concealed = clamp(f[0], 0, kMaxHand);
        st.drawn = f[1] != 0;
        st.face_up = f[2] != 0;
        st.melds = clamp(f[3], 0, kMaxMelds);
        for (int m = 0; m < kMaxMelds; ++m) st.kong[m] = f[4 + m] != 0;
        st.discards = clamp(f[8], 0, 136);
        st.flowers = fields == kFlowerStateFields ? clamp(s[kStateFields + seat], 0, 32) : 0;
    }
    return t;
}

class Json {
public:
    void key(const char* name) {
        comma();
        out_ += '"';
        out_ += name;
        out_ += "\":";
        fresh_ = true;
    }
    void open(char c) {
        comma();
        out_ += c;
        fresh_ = true;
    }
    void close(char c) {
        out_ += c;
        fresh_ = false;
    }
    void number(long v) {
        comma();
        out_ += std::to_string(v);
    }
    void boolean(bool v) {
        comma();
        out_ += v ? "true" : "false";
    }
    void point(const Point& p) {
        open('[');
        number(p.x);
        number(p.y);
        close(']');
    }
    void rect(const Rect& r) {
        open('[');
        number(r.x);
        number(r.y);
        number(r.w);
        number(r.h);
        close(']');
    }
    void size(const TileSize& s) {
        open('[');
        number(s.w);
        number(s.h);
        close(']');
    }
    const std::string& text() const { return out_; }

private:
    void comma() {
        if (!fresh_) out_ += ',';
        fresh_ = false;
    }
    std::string out_;
    bool fresh_ = true;
};

void write_tiles(Json& j, int seat) {
    const SeatTiles t = seat_tiles(seat);
    const std::pair<const char*, const TileSize*> sizes[] = {
        {"standing", &t.standing}, {"face_up", &t.face_up}, {"discard", &t.discard}, {"wall", &t.wall}};
    j.open('{');
    for (const auto& [name, size] : sizes) {
        j.key(name);
        j.size(*size);
    }
    j.key("standing_overlap");
    j.number(t.standing_overlap);
    j.key("lying_overlap");
    j.number(t.lying_overlap);
    j.close('}');
}

void write_rects(Json& j, const char* name, int n, const Rect* rects) {
    j.key(name);
    j.open('[');
    for (int i = 0; i < n; ++i) j.rect(rects[i]);
    j.close(']');
}

void write_seat(Json& j, const TableLayout& t, int seat) {
    const SeatPlaces& s = t.seats[seat];
    const SeatState& st = t.state.seats[seat];
    j.open('{');
    j.key("vertical");
    j.boolean(s.vertical);
    j.key("tile_step");
    j.number(s.tile_step);
    const std::pair<const char*, const Rect*> areas[] = {
        {"stretch", &s.stretch},     {"hand_area", &s.hand_area},   {"drawn_area", &s.drawn_area},
        {"wall_area", &s.wall_area}, {"river_area", &s.river_area}, {"label", &s.label},
        {"marker", &s.marker},
    };
    for (const auto& [name, rect] : areas) {
        j.key(name);
        j.rect(*rect);
    }
    const std::pair<const char*, const Point*> points[] = {{"hand", &s.hand}, {"drawn", &s.drawn}};
    for (const auto& [name, point] : points) {
        j.key(name);
        j.point(*point);
    }
    j.key("melds");
    j.open('[');
    for (int m = 0; m < st.melds; ++m) j.point(s.melds[m]);
    j.close(']');
    write_rects(j, "meld_areas", st.melds, s.meld_areas);
    j.key("wall");
    j.open('[');
    j.point(s.wall[0]);
    j.point(s.wall[1]);
    j.close(']');
    // Each discard's and each concealed tile's place, as the module answers them.
    Rect river[136];
    for (int i = 0; i < st.discards; ++i) river[i] = river_tile(t, seat, i, st.discards);
    write_rects(j, "river", st.discards, river);
    Rect hand[kMaxHand + 1];
    const int held = st.concealed + (st.drawn ? 1 : 0);
    for (int i = 0; i < held; ++i) hand[i] = hand_tile(t, seat, i);
    write_rects(j, "hand_tiles", held, hand);
    // Each flower's place; those past the layout's places have none.
    Rect flowers[kFlowerRows * kFlowerPlaces];
    const int shown = st.flowers < kFlowerRows * kFlowerPlaces ? st.flowers : kFlowerRows * kFlowerPlaces;
    for (int i = 0; i < shown; ++i) flowers[i] = flower_tile(t, seat, i);
    write_rects(j, "flowers", shown, flowers);
    j.key("flower_area");
    j.rect(s.flower_area);
    j.key("tiles");
    write_tiles(j, seat);
    j.close('}');
}

std::string answer;

}  // namespace

// The layout of a table in a width x height window (at least the module's
// minimum; smaller windows are laid out at it, and the page scales down).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tilpet_layout(int width, int height, const int* state, int fields) {
    if (!state || (fields != kStateFields && fields != kFlowerStateFields))
        return "{\"error\":\"the state holds 37 integers, or 41 with each seat's flowers\"}";
    const TableLayout t = layout_table(width, height, read_state(state, fields));
    Json j;
    j.open('{');
    j.key("width");
    j.number(t.width);
    j.key("height");
    j.number(t.height);
    const std::pair<const char*, const Rect*> boxes[] = {
        {"centre", &t.centre}, {"walls", &t.walls},     {"status", &t.status},
        {"info", &t.info},     {"help", &t.help},       {"buttons", &t.buttons},
        {"panel", &t.panel},
    };
    for (const auto& [name, rect] : boxes) {
        j.key(name);
        j.rect(*rect);
    }
    j.key("seats");
    j.open('[');
    for (int seat = 0; seat < kSeats; ++seat) write_seat(j, t, seat);
    j.close(']');
    j.close('}');
    answer = j.text();
    return answer.c_str();
}
