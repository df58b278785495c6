// The table drawn with the library's views, where layout_table puts them:
// every seat's hand, drawn tile and melds along its edge, its wall in front
// of it (two layers of stacks), and its river inside the wall, around the
// centre. The views are made once; a new picture only gives them new tiles,
// counts and places.
#include "scene.h"

#include <tilpet/sheets.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tilpet {
namespace window {
namespace {

namespace lay = tilpet::layout;

// The wall's sides in the order the draw runs through them; the wall view's
// flags run clockwise from flag 0 (the right end of the bottom row) in this
// order.
constexpr int kWallChain[kSeats] = {0, 3, 2, 1};
// The draw starts five stacks into the chain, as if the dice had said so;
// kong replacements come from the stacks before it.
constexpr std::size_t kBreak = 2 * 5;
constexpr int kMaxStacks = 21;

tagPOINT point(long x, long y) {
    tagPOINT p;
    p.x = x;
    p.y = y;
    return p;
}

int stacks_of(const TablePicture& p) {
    return static_cast<int>(std::min<std::size_t>(p.wall.size() / kSeats / 2, kMaxStacks));
}

}  // namespace

lay::TableState layout_state(const TablePicture& picture) {
    lay::TableState st;
    st.stacks = stacks_of(picture);
    for (int s = 0; s < kSeats; ++s) {
        const SeatPicture& p = picture.seats[s];
        lay::SeatState& out = st.seats[s];
        const std::vector<Tilpet> shown = shown_hand(p);
        out.drawn = p.has_drawn && !shown.empty();
        out.concealed = static_cast<int>(std::min<std::size_t>(shown.size(), 14)) - (out.drawn ? 1 : 0);
        out.face_up = p.face_up;
        out.melds = 0;
        for (int k = 0; k < 4; ++k) {
            if (p.rec.ShowType[k] == SHOW_TYPE_NULL) continue;
            out.kong[out.melds] = p.rec.ShowCardNums[k] >= 4;
            ++out.melds;
        }
        out.discards = static_cast<int>(p.discards.size());
        out.flowers = static_cast<int>(p.flowers.size());
    }
    return st;
}

Scene::~Scene() { release(); }

void Scene::release() {
    for (SeatViews& s : m_seats) {
        s.hand.Release();
        s.drawn.Release();
        for (PlayTilpets& m : s.meldViews) m.Release();
        for (OutTilpets& r : s.rows) r.Release();
        for (OutTilpets& r : s.flowerRows) r.Release();
        s.wall[0].Release();
        s.wall[1].Release();
        s.meldCount = 0;
    }
    m_ready = false;
}

bool Scene::init(ZGraph* graph, CUnPackFile* pack, std::string& error) {
    release();
    m_graph = graph;
    m_pack = pack;
    // The renderer answers which sheets it cannot draw from, and why.
    const tilpet::SheetCheck sheets = tilpet::check_sheets(graph, pack);
    if (!sheets.ok()) {
        error = "the resource pack lacks a tile sheet or holds a bad one (";
        for (const tilpet::SheetState& s : sheets.sheets)
            if (s.fault != tilpet::SheetFault::none) error += std::string(error.back() == '(' ? "" : "; ") + s.reason;
        error += ")";
        return false;
    }
    for (int seat = 0; seat < kSeats; ++seat) {
        SeatViews& v = m_seats[seat];
        const unsigned char user = static_cast<unsigned char>(seat);
        const int lift = seat == 0 ? kLift : 0;
        v.count = v.drawnCount = 0;
        v.hand.Init(v.tiles, &v.count, 13, point(0, 0), m_graph, _TILPET_DRAWTYPE_SELF, lift, user, m_pack);
        v.drawn.Init(v.tiles + 13, &v.drawnCount, 1, point(0, 0), m_graph, _TILPET_DRAWTYPE_SELF, lift, user, m_pack);
        for (int k = 0; k < 4; ++k)
            v.meldViews[k].Init(v.melds.ShowCard[k], &v.melds.ShowCardNums[k], point(0, 0), m_graph, user, false,
                                m_pack);
        for (int r = 0; r < kRows; ++r) {
            v.rowCounts[r] = 0;
            v.rows[r].Init(v.river + r * lay::kRiverPlaces, &v.rowCounts[r], lay::kRiverPlaces, point(0, 0), m_graph,
                           user, m_pack);
        }
        for (int r = 0; r < kFlowerRows; ++r) {
            v.flowerCounts[r] = 0;
            v.flowerRows[r].Init(v.flowers + r * kFlowerPlaces, &v.flowerCounts[r], kFlowerPlaces, point(0, 0),
                                 m_graph, user, m_pack);
        }
        v.stacks = 0;
        for (int layer = 0; layer < 2; ++layer)
            v.wall[layer].Init(v.wallFlags[layer], &v.stacks, point(0, 0), m_graph, user, m_pack);
    }
    m_ready = true;
    return true;
}

void Scene::update(const TablePicture& picture, long width, long height) {
    m_layout = lay::layout_table(width, height, layout_state(picture));
    for (int seat = 0; seat < kSeats; ++seat) {
        update_hand(picture, seat);
        update_river(picture, seat);
        update_flowers(picture, seat);
        update_wall(picture, seat);
    }
}

void Scene::update_hand(const TablePicture& picture, int seat) {
    SeatViews& v = m_seats[seat];
    const SeatPicture& s = picture.seats[seat];
    const lay::SeatState& st = m_layout.state.seats[seat];
    const lay::SeatPlaces& at = m_layout.seats[seat];
    const std::vector<Tilpet> shown = shown_hand(s);
    for (int i = 0; i < st.concealed; ++i) v.tiles[i] = shown[static_cast<std::size_t>(i)];
    v.count = st.concealed;
    v.drawnCount = st.drawn ? 1 : 0;
    if (st.drawn) v.tiles[v.count] = shown.back();
    v.drawn.SetTilpetLP(v.tiles + v.count, &v.drawnCount, 1);
    const unsigned char type = s.face_up ? _TILPET_DRAWTYPE_VIEW : _TILPET_DRAWTYPE_SELF;
    v.hand.SetDrawType(type);
    v.drawn.SetDrawType(type);
    v.hand.SetPlace(at.hand.x, at.hand.y);
    v.drawn.SetPlace(at.drawn.x, at.drawn.y);

    // The meld views show the seat's melds in order; a concealed kong of
    // its own lies face down.
    v.meldCount = 0;
    for (int k = 0; k < 4; ++k) {
        if (s.rec.ShowType[k] == SHOW_TYPE_NULL) continue;
        const int m = v.meldCount++;
        v.melds.ShowType[m] = s.rec.ShowType[k];
        v.melds.ShowCardNums[m] = s.rec.ShowCardNums[k];
        std::copy_n(s.rec.ShowCard[k], 4, v.melds.ShowCard[m]);
        v.meldViews[m].SetDrawType(s.rec.ShowType[k] == SHOW_TYPE_ANGANG);
        v.meldViews[m].SetPlace(at.melds[m].x, at.melds[m].y);
    }
}

// Rows of kRiverPlaces; the last row takes whatever does not fit.
void Scene::update_river(const TablePicture& picture, int seat) {
    SeatViews& v = m_seats[seat];
    const std::vector<Tilpet>& d = picture.seats[seat].discards;
    const int n = static_cast<int>(std::min<std::size_t>(d.size(), kMaxRiver));
    std::copy_n(d.begin(), n, v.river);
    for (int r = 0; r < kRows; ++r) {
        v.rowCounts[r] = lay::river_row_count(r, n);
        const int places = std::max(v.rowCounts[r], lay::kRiverPlaces);
        v.rows[r].SetTilpetLP(v.river + r * lay::kRiverPlaces, &v.rowCounts[r], places);
        const lay::Point a = lay::river_row(m_layout, seat, r, places);
        v.rows[r].SetPlace(a.x, a.y);
    }
}

// Flowers lie as river tiles do, in rows of their own past the melds; those
// past the layout's places are not shown.
void Scene::update_flowers(const TablePicture& picture, int seat) {
    SeatViews& v = m_seats[seat];
    const std::vector<Tilpet>& f = picture.seats[seat].flowers;
    const int n = static_cast<int>(std::min<std::size_t>(f.size(), kFlowerRows * kFlowerPlaces));
    std::copy_n(f.begin(), n, v.flowers);
    for (int r = 0; r < kFlowerRows; ++r) {
        v.flowerCounts[r] = lay::flower_row_count(r, n);
        const lay::Point a = lay::flower_row(m_layout, seat, r);
        v.flowerRows[r].SetPlace(a.x, a.y);
    }
}

void Scene::update_wall(const TablePicture& picture, int seat) {
    SeatViews& v = m_seats[seat];
    const std::size_t per_side = picture.wall.size() / kSeats;
    v.stacks = stacks_of(picture);
    int side = 0;
    while (kWallChain[side] != seat) ++side;
    const std::size_t total = picture.wall.size();
    for (int stack = 0; stack < v.stacks; ++stack)
        for (int layer = 0; layer < 2; ++layer) {
            const std::size_t place =
                static_cast<std::size_t>(side) * per_side + static_cast<std::size_t>(2 * stack + layer);
            const std::size_t k = (place + total - kBreak % total) % total;
            v.wallFlags[layer][stack] = k < picture.taken.size() && !picture.taken[k];
        }
    for (int layer = 0; layer < 2; ++layer)
        v.wall[layer].SetPlace(m_layout.seats[seat].wall[layer].x, m_layout.seats[seat].wall[layer].y);
}

void Scene::draw() {
    if (!m_ready) return;
    m_graph->GetBackScreen()->Fill(kFelt);
    for (SeatViews& v : m_seats) {
        // The lower layer first, so that the upper one lies on top.
        v.wall[1].Draw();
        v.wall[0].Draw();
        for (OutTilpets& row : v.rows) row.Draw();
    }
    for (SeatViews& v : m_seats) {
        for (int k = 0; k < v.meldCount; ++k) v.meldViews[k].Draw();
        for (OutTilpets& row : v.flowerRows) row.Draw();
        v.hand.Draw();
        v.drawn.Draw();
    }
}

tagPOINT Scene::local_tile_place(int index) const {
    const lay::Rect r = lay::hand_tile(m_layout, 0, index);
    return point(r.x, r.y);
}

void Scene::mouse_move(long x, long y, bool hover) {
    if (!hover) x = y = -1000;  // nowhere: every tile lowered
    m_seats[0].hand.MouseMove(x, y);
    m_seats[0].drawn.MouseMove(x, y);
}

int Scene::local_tile_at(long x, long y) {
    SeatViews& v = m_seats[0];
    int index = 0;
    if (v.hand.GetClickNums(x, y, index) && index >= 0 && index < v.count) return index;
    if (v.drawn.GetClickNums(x, y, index) && index == 0 && v.drawnCount == 1) return v.count;
    return -1;
}

}  // namespace window
}  // namespace tilpet
