// The table drawn with the library's views.
//
// Layout on the 1024 x 768 back screen, seat 0 at the bottom: every seat's
// hand lies at its edge with its melds on the seat's right-hand side, its
// wall in front of it (two layers of stacks), and its discards inside the
// square of the walls, in rows of eight, the first row nearest the centre.
#include "scene.h"

#include "zdebug.h"

#include <algorithm>
#include <cstring>

namespace cli {
namespace {

constexpr long kCentreX = kScreenWidth / 2;
constexpr long kCentreY = kScreenHeight / 2 + 2;
constexpr long kGap = 16;       // between a hand and its melds
constexpr long kMeldGap = 8;    // between two melds
constexpr long kLayerRise = 8;  // the upper tile of a wall stack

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

// A place along the seat's run: `along` on the run's axis, `across` on the other.
tagPOINT on_axis(int seat, long along, long across) {
    return vertical(seat) ? point(across, along) : point(along, across);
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
    v.count = static_cast<int>(std::min<std::size_t>(shown.size(), 14));
    for (int i = 0; i < v.count; ++i) v.tiles[i] = shown[static_cast<std::size_t>(i)];

    // The winner lays the hand down face up; the others stand theirs.
    const unsigned char type =
        (m_game->winner == seat && seat != 0) ? _TILPET_DRAWTYPE_VIEW : _TILPET_DRAWTYPE_SELF;
    v.has_hand = true;
    v.hand.Init(v.tiles, &v.count, 14, point(0, 0), m_graph, type, seat == 0 ? kLift : 0,
                 static_cast<unsigned char>(seat), m_pack);
    const long hand_len = v.hand.GetAllTilpetLength();

    std::vector<long> meld_lens;
    for (int k = 0; k < 4; ++k) {
        if (s.rec.ShowType[k] == SHOW_TYPE_NULL) continue;
        auto m = std::make_unique<PlayTilpets>();
        m->Init(s.rec.ShowCard[k], &s.rec.ShowCardNums[k], point(0, 0), m_graph, static_cast<unsigned char>(seat),
                s.rec.ShowType[k] == SHOW_TYPE_ANGANG, m_pack);
        meld_lens.push_back(m->GetAllTilpetLength());
        v.melds.push_back(std::move(m));
    }
    long melds_len = 0;
    for (long len : meld_lens) melds_len += len + kMeldGap;
    const long total = hand_len + (meld_lens.empty() ? 0 : kGap + melds_len - kMeldGap);
    const long start = (vertical(seat) ? kCentreY : kCentreX) - total / 2;

    // Where the run of each part lies across the axis.
    long hand_across = 0, meld_across = 0;
    switch (seat) {
        case 0:
            hand_across = kScreenHeight - 70 - 14;
            meld_across = hand_across;
            break;
        case 1:
            hand_across = kScreenWidth - 17 - 37;
            meld_across = kScreenWidth - 37 - 44;
            break;
        case 2:
            hand_across = 20;
            meld_across = 20;
            break;
        default:
            hand_across = 37;
            meld_across = 44 - 17;
            break;
    }
    // Melds lie on the seat's right: after the hand for seats 0 and 3 (right
    // and down on screen), before it for seats 1 and 2.
    const bool melds_first = seat == 1 || seat == 2;
    long at = start;
    if (melds_first) {
        for (std::size_t k = v.melds.size(); k-- > 0;) {
            const tagPOINT p = on_axis(seat, at, meld_across);
            v.melds[k]->SetPlace(p.x, p.y);
            at += meld_lens[k] + kMeldGap;
        }
        if (!v.melds.empty()) at += kGap - kMeldGap;
    }
    const tagPOINT hp = on_axis(seat, at, hand_across);
    v.hand.SetPlace(hp.x, hp.y);
    at += hand_len;
    if (!melds_first) {
        at += kGap;
        for (std::size_t k = 0; k < v.melds.size(); ++k) {
            const tagPOINT p = on_axis(seat, at, meld_across);
            v.melds[k]->SetPlace(p.x, p.y);
            at += meld_lens[k] + kMeldGap;
        }
    }
}

void Scene::lay_discards(int seat) {
    SeatViews& v = m_seats[seat];
    const std::vector<Tilpet>& d = m_game->seats[seat].discards;
    const int n = static_cast<int>(std::min<std::size_t>(d.size(), kRows * kRowPlaces));
    for (int i = 0; i < n; ++i) v.discards[i] = d[static_cast<std::size_t>(i)];
    for (int r = 0; r < kRows; ++r) {
        v.row_counts[r] = std::clamp(n - r * kRowPlaces, 0, kRowPlaces);
        if (v.row_counts[r] == 0) continue;
        // Rows of 8 small tiles: 217 x 40 across the bottom and top, 37 x 183
        // down the sides.
        tagPOINT p;
        switch (seat) {
            case 0: p = point(kCentreX - 108, kCentreY + 84 + 44 * r); break;
            case 2: p = point(kCentreX - 108, kCentreY - 84 - 40 - 44 * r); break;
            case 1: p = point(kCentreX + 120 + 40 * r, kCentreY - 91); break;
            default: p = point(kCentreX - 120 - 37 - 40 * r, kCentreY - 91); break;
        }
        auto row = std::make_unique<OutTilpets>();
        row->Init(v.discards + r * kRowPlaces, &v.row_counts[r], kRowPlaces, p, m_graph,
                  static_cast<unsigned char>(seat), m_pack);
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

    // Wall tiles step 21 px across the bottom and top and 16 px down the sides.
    const long len = vertical(seat) ? v.stacks * 16L + 7 : v.stacks * 21L + 1;
    tagPOINT p;
    switch (seat) {
        case 0: p = point(kCentreX - len / 2, kCentreY + 222); break;
        case 2: p = point(kCentreX - len / 2, kCentreY - 222 - 32 + kLayerRise); break;
        case 1: p = point(kCentreX + 283, kCentreY - len / 2); break;
        default: p = point(kCentreX - 283 - 29, kCentreY - len / 2); break;
    }
    for (int layer = 0; layer < 2; ++layer) {
        v.wall[layer] = std::make_unique<TableTilpets>();
        const long rise = layer == 0 ? kLayerRise : 0;
        v.wall[layer]->Init(v.wall_flags[layer], &v.stacks, point(p.x, p.y - rise), m_graph,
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
        if (v.has_hand) v.hand.Draw();
    }
}

}  // namespace cli
