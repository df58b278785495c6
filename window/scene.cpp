// The table drawn with the library's views, where layout_table puts them
// (layout.h): every seat's hand, drawn tile and melds along its edge, its
// wall in front of it (two layers of stacks) closing the square of the four
// walls, and its discards inside that square, turning around the centre.
#include "scene.h"

#include "zdebug.h"

#include <algorithm>
#include <cstring>

namespace cli {
namespace {

// The wall's sides in the order the draw runs through them; the wall view's
// flags run clockwise from flag 0 (the right end of the bottom row) in this
// order.
constexpr int kWallChain[kSeats] = {0, 3, 2, 1};
// The draw starts five stacks into the chain, as if the dice had said so;
// kong replacements come from the stacks before it.
constexpr std::size_t kBreak = 2 * 5;

bool vertical(int seat) { return seat == 1 || seat == 3; }

tagPOINT point(long x, long y) {
    tagPOINT p;
    p.x = x;
    p.y = y;
    return p;
}

// A hand view's run: its length and the tile's depth across the edge.
Run run_of(HandTilpets& h, int seat) {
    return {h.GetAllTilpetLength(), vertical(seat) ? h.GetWidth() : h.GetHeigth()};
}

Run run_of(PlayTilpets& m, int seat) {
    return {m.GetAllTilpetLength(), vertical(seat) ? m.GetWidth() : m.GetHeigth()};
}

// The assertion lines of the library while the sheets load.
struct LoadLog {
    std::vector<std::string> lines;
};

void collect(const char* line, void* user) { static_cast<LoadLog*>(user)->lines.emplace_back(line); }

}  // namespace

Scene::~Scene() { release(); }

void Scene::release() {
    for (SeatViews& s : m_seats) {
        s.hand.Release();
        s.drawn.Release();
        s.has_hand = false;
        s.melds.clear();
        s.rows.clear();
        s.wall[0].reset();
        s.wall[1].reset();
    }
}

bool Scene::init(ZGraph* graph, CUnPackFile* pack, Game* game, std::string& error) {
    release();
    m_graph = graph;
    m_pack = pack;
    m_game = game;
    const int stacks = static_cast<int>(std::min<std::size_t>(m_game->wall.size() / kSeats / 2, kStacks));
    m_layout = layout_table(kScreenWidth, kScreenHeight, stacks);
    LoadLog log;
    ZSetLogSink(collect, &log);
    for (int seat = 0; seat < kSeats; ++seat) {
        lay_hand(seat);
        lay_discards(seat);
        lay_wall(seat);
    }
    ZSetLogSink(nullptr, nullptr);
    for (const std::string& line : log.lines) {
        if (line.find("m_pTilpetPic") != std::string::npos) {
            error = "the resource pack lacks a tile sheet (" + line + ")";
            release();
            return false;
        }
    }
    return true;
}

void Scene::lay_hand(int seat) {
    SeatViews& v = m_seats[seat];
    Seat& s = m_game->seats[seat];
    const std::vector<Tilpet> shown = shown_hand(s);
    const int shown_count = static_cast<int>(std::min<std::size_t>(shown.size(), 14));
    for (int i = 0; i < shown_count; ++i) v.tiles[i] = shown[static_cast<std::size_t>(i)];
    v.drawn_count = s.has_drawn && shown_count > 0 ? 1 : 0;
    v.count = shown_count - v.drawn_count;

    // The winner lays the hand down face up; the others stand theirs.
    const unsigned char type =
        (m_game->winner == seat && seat != 0) ? _TILPET_DRAWTYPE_VIEW : _TILPET_DRAWTYPE_SELF;
    const int lift = seat == 0 ? kLift : 0;
    const unsigned char user = static_cast<unsigned char>(seat);
    v.has_hand = true;
    v.hand.Init(v.tiles, &v.count, 13, point(0, 0), m_graph, type, lift, user, m_pack);
    v.drawn.Init(v.tiles + v.count, &v.drawn_count, 1, point(0, 0), m_graph, type, lift, user, m_pack);

    std::vector<Run> meld_runs;
    for (int k = 0; k < 4; ++k) {
        if (s.rec.ShowType[k] == SHOW_TYPE_NULL) continue;
        auto m = std::make_unique<PlayTilpets>();
        m->Init(s.rec.ShowCard[k], &s.rec.ShowCardNums[k], point(0, 0), m_graph, user,
                s.rec.ShowType[k] == SHOW_TYPE_ANGANG, m_pack);
        meld_runs.push_back(run_of(*m, seat));
        v.melds.push_back(std::move(m));
    }
    // One tile as the hand view draws it, wherever the seat holds one.
    const Run drawn{vertical(seat) ? v.hand.GetHeigth() : v.hand.GetWidth(),
                    vertical(seat) ? v.hand.GetWidth() : v.hand.GetHeigth()};
    const HandRow row = lay_hand_row(m_layout.seats[seat], run_of(v.hand, seat), drawn, meld_runs);
    v.hand.SetPlace(row.hand.x, row.hand.y);
    v.drawn.SetPlace(row.drawn.x, row.drawn.y);
    for (std::size_t k = 0; k < v.melds.size(); ++k) v.melds[k]->SetPlace(row.melds[k].x, row.melds[k].y);
}

// Rows of kDiscardPlaces; the last row takes whatever does not fit.
void Scene::lay_discards(int seat) {
    SeatViews& v = m_seats[seat];
    const std::vector<Tilpet>& d = m_game->seats[seat].discards;
    const int n = static_cast<int>(std::min<std::size_t>(d.size(), kMaxDiscards));
    for (int i = 0; i < n; ++i) v.discards[i] = d[static_cast<std::size_t>(i)];
    for (int r = 0; r < kDiscardRows; ++r) {
        const bool last = r == kDiscardRows - 1;
        const int left = std::max(n - r * kDiscardPlaces, 0);
        v.row_counts[r] = last ? left : std::min(left, kDiscardPlaces);
        if (v.row_counts[r] == 0) continue;
        const int places = std::max(v.row_counts[r], kDiscardPlaces);
        auto row = std::make_unique<OutTilpets>();
        row->Init(v.discards + r * kDiscardPlaces, &v.row_counts[r], places, discard_row(m_layout, seat, r, places),
                  m_graph, static_cast<unsigned char>(seat), m_pack);
        v.rows.push_back(std::move(row));
    }
}

void Scene::lay_wall(int seat) {
    SeatViews& v = m_seats[seat];
    const std::size_t per_side = m_game->wall.size() / kSeats;
    v.stacks = static_cast<int>(std::min<std::size_t>(per_side / 2, kStacks));
    int side = 0;
    while (kWallChain[side] != seat) ++side;
    const std::size_t total = m_game->wall.size();
    for (int stack = 0; stack < v.stacks; ++stack)
        for (int layer = 0; layer < 2; ++layer) {
            const std::size_t place =
                static_cast<std::size_t>(side) * per_side + static_cast<std::size_t>(2 * stack + layer);
            const std::size_t k = (place + total - kBreak % total) % total;
            v.wall_flags[layer][stack] = !m_game->taken[k];
        }

    for (int layer = 0; layer < 2; ++layer) {
        v.wall[layer] = std::make_unique<TableTilpets>();
        v.wall[layer]->Init(v.wall_flags[layer], &v.stacks, m_layout.seats[seat].wall[layer], m_graph,
                            static_cast<unsigned char>(seat), m_pack);
    }
}

void Scene::draw() {
    m_graph->GetBackScreen()->Fill(kFelt);
    for (SeatViews& v : m_seats) {
        // The lower layer first, so that the upper one lies on top.
        if (v.wall[1]) v.wall[1]->Draw();
        if (v.wall[0]) v.wall[0]->Draw();
        for (auto& row : v.rows) row->Draw();
    }
    for (SeatViews& v : m_seats) {
        for (auto& m : v.melds) m->Draw();
        if (v.has_hand) {
            v.hand.Draw();
            v.drawn.Draw();
        }
    }
}

tagPOINT Scene::local_tile_place(int index) {
    SeatViews& v = m_seats[0];
    if (index >= v.count) return point(v.drawn.GetPlaceX(), v.drawn.GetPlaceY());
    return point(v.hand.GetPlaceX() + index * v.hand.GetWidth(), v.hand.GetPlaceY());
}

void Scene::mouse_move(long x, long y) {
    m_seats[0].hand.MouseMove(x, y);
    m_seats[0].drawn.MouseMove(x, y);
}

int Scene::local_tile_at(long x, long y) {
    SeatViews& v = m_seats[0];
    int index = 0;
    if (v.hand.GetClickNums(x, y, index) && index >= 0 && index < v.count) return index;
    if (v.drawn.GetClickNums(x, y, index) && index == 0 && v.drawn_count == 1) return v.count;
    return -1;
}

}  // namespace cli
