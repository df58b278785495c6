// The local player's picture of the table, and the marks the play window
// adds to the scene's views.
#include "play_board.h"

#include "zgraph.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace cli {
namespace {

namespace tg = tilpet::game;

constexpr std::uint32_t kInk = 0xF4F1E6;
constexpr std::uint32_t kDimInk = 0xB9D3C2;
constexpr std::uint32_t kMarker = 0xFFD21A;   // the turn marker: the hover cover's yellow
constexpr std::uint32_t kMarkerInk = 0x1A1A1A;
constexpr std::uint32_t kCompass = 0x185634;  // a darker felt under the centre marks
constexpr std::uint32_t kPanel = 0x143D27;
constexpr std::uint32_t kPanelEdge = 0xF3EBD2;
constexpr std::uint32_t kGain = 0x9BE29B;
constexpr std::uint32_t kLoss = 0xF29A8A;

constexpr const char* kWinds[4] = {"East", "South", "West", "North"};
constexpr const char* kSeatNames[4] = {"You", "Right", "Opposite", "Left"};

constexpr int kButtonRise = 8;  // between the buttons and the raised hand

tagPOINT point(long x, long y) {
    tagPOINT p;
    p.x = x;
    p.y = y;
    return p;
}

// A stand-in for a tile the local player may not see: drawn face down by
// every view that shows it, so its face never matters.
Tilpet hidden_tile() {
    Tilpet t{};
    t.color = 0;
    t.value = 0;
    return t;
}

void set_meld(_UserTilpetData& rec, int k, const tg::MeldView& m) {
    rec.ShowType[k] = m.kind;
    rec.ShowCardNums[k] = m.count;
    for (int i = 0; i < 4; ++i) rec.ShowCard[k][i] = i < m.count ? m.tiles[i] : Tilpet{};
}

// What seat `s` shows the local player: its melds and discards, the count
// of its concealed tiles (their faces only for the local seat, or for the
// winner once the hand is over).
cli::Seat seat_picture(const tg::Table& table, const tg::Observation& obs, int s) {
    cli::Seat out;
    std::memset(static_cast<void*>(&out.rec), 0, sizeof out.rec);
    const tg::SeatView& v = obs.seats[s];
    const bool open = s == kLocalSeat || (table.finished() && table.result().winner == s);
    if (open) {
        const tg::SeatState& st = table.seat(s);
        out.rec = st.record;
        out.has_drawn = st.has_drawn;
        out.drawn = st.drawn;
    } else {
        out.has_drawn = v.has_drawn;
        out.drawn = hidden_tile();
        out.rec.HandCardNums = std::clamp(v.concealed_count - (v.has_drawn ? 1 : 0), 0, 13);
        for (int i = 0; i < out.rec.HandCardNums; ++i) out.rec.HandCard[i] = hidden_tile();
    }
    // Melds as every seat sees them: a concealed kong of another seat
    // stays face down.
    for (int k = 0; k < 4; ++k) out.rec.ShowType[k] = SHOW_TYPE_NULL;
    for (int k = 0; k < v.meld_count && k < 4; ++k) set_meld(out.rec, k, v.melds[k]);
    for (int i = 0; i < v.discard_count; ++i)
        if (!v.claimed[i]) out.discards.push_back(v.discards[i]);
    return out;
}

// The seat's wind for this hand: the dealer is East.
int wind_of(int seat, int dealer) { return (seat - dealer + 4) % 4; }

std::string signed_points(int p) { return (p > 0 ? "+" : "") + std::to_string(p); }

}  // namespace

bool Board::init(ZGraph* graph, CUnPackFile* pack, const std::string& font, std::string& error) {
    m_graph = graph;
    m_pack = pack;
    return m_label.open(font, 18, error) && m_small.open(font, 12, error) && m_text.open(font, 16, error) &&
           m_title.open(font, 26, error);
}

bool Board::update(const tg::Table& table, int hand_number, std::string& error) {
    m_hand_number = hand_number;
    const tg::Observation obs = table.observation(kLocalSeat);
    m_picture = Game();
    m_picture.wall.assign(static_cast<std::size_t>(table.wall_size()), hidden_tile());
    m_picture.taken.assign(m_picture.wall.size(), false);
    // The wall's drawn places are public: how far the draw has come from the
    // front, and how many kong replacements came from the end.
    for (std::size_t k = 0; k < m_picture.wall.size(); ++k)
        m_picture.taken[k] = static_cast<int>(k) < table.front() || static_cast<int>(k) >= table.back();
    m_picture.front = static_cast<std::size_t>(table.front());
    m_picture.back = static_cast<std::size_t>(table.back());
    for (int s = 0; s < kSeats; ++s) m_picture.seats[s] = seat_picture(table, obs, s);
    m_picture.current = std::max(table.to_act(), 0);
    m_picture.winner = table.finished() ? table.result().winner : -1;
    m_picture.exhausted = table.finished() && table.result().exhausted;
    if (!m_scene.init(m_graph, m_pack, &m_picture, error)) return false;

    // Where the local tiles stand: the concealed tiles, then the drawn one
    // apart from them.
    m_places.clear();
    HandTilpets& hand = m_scene.local_hand();
    const int w = hand.GetWidth(), h = hand.GetHeigth();
    const cli::Seat& me = m_picture.seats[kLocalSeat];
    for (int i = 0; i < m_scene.local_count(); ++i) {
        HandPlace p;
        p.tile = m_scene.local_tiles()[i];
        p.drawn = me.has_drawn && i + 1 == m_scene.local_count();
        const tagPOINT at = m_scene.local_tile_place(i);
        p.box = {static_cast<int>(at.x), static_cast<int>(at.y), w, h};
        m_places.push_back(p);
    }
    return true;
}

void Board::mouse_move(int x, int y) { m_scene.mouse_move(x, y); }

int Board::tile_at(int x, int y) {
    const int index = m_scene.local_tile_at(x, y);
    return index >= 0 && index < static_cast<int>(m_places.size()) ? index : -1;
}

void Board::lay_out(std::vector<Button>& buttons) const {
    // The hand's top, less the pointer's lift: a raised tile stays clear.
    const int top = static_cast<int>(m_scene.layout().seats[kLocalSeat].edge) -
                    const_cast<Scene&>(m_scene).local_hand().GetHeigth() - kLift - kButtonRise;
    lay_buttons(buttons, m_label, kScreenWidth / 2, top);
}

void Board::draw(const tg::Table& table, std::vector<Button>& buttons) {
    m_scene.draw();
    draw_marks(table);
    SDL_Surface* screen = m_graph->GetBackScreen()->GetSurface();
    if (!buttons.empty()) draw_buttons(screen, buttons, m_label, m_small, m_strips, m_graph, m_pack);
    if (table.finished()) draw_panel(table);
}

// Where discard `index` of a seat showing `count` discards lies: the rows
// of the scene, the last one taking the overflow, seats 1 and 2 filling
// their rows from the far end.
Box discard_box(const TableLayout& t, int seat, int index, int count) {
    const int row = std::min(index / kDiscardPlaces, kDiscardRows - 1);
    const int in_row = index - row * kDiscardPlaces;
    const int shown = row == kDiscardRows - 1 ? count - row * kDiscardPlaces
                                              : std::min(count - row * kDiscardPlaces, kDiscardPlaces);
    const int places = std::max(shown, kDiscardPlaces);
    DrawTilpet sizes;
    sizes.SetDrawUserType(static_cast<unsigned char>(seat));
    const int w = sizes.GetViewWidth(false), h = sizes.GetViewHeigth(false);
    const bool down = seat == 1 || seat == 3;
    const int step = (down ? h : w) - TilpetOverlap[seat][_TILPET_DRAWTYPE_VIEW - 1];
    const int k = seat == 1 || seat == 2 ? places - 1 - in_row : in_row;
    const tagPOINT a = discard_row(t, seat, row, places);
    return {static_cast<int>(a.x) + (down ? 0 : k * step), static_cast<int>(a.y) + (down ? k * step : 0), w, h};
}

// A bar along a seat's stretch, between its tiles and the window's edge:
// the marker of the seat to act.
Box edge_marker(const SeatLayout& s) {
    constexpr int kApart = 4, kThick = 4;
    const int begin = static_cast<int>(s.row_begin), len = static_cast<int>(s.row_end - s.row_begin);
    const int edge = static_cast<int>(s.edge);
    switch (s.seat) {
        case 0: return {begin, edge + kApart, len, kThick};
        case 1: return {edge + kApart, begin, kThick, len};
        case 2: return {begin, edge - kApart - kThick, len, kThick};
        default: return {edge - kApart - kThick, begin, kThick, len};
    }
}

// The last discard of the hand, if it still lies among its seat's
// discards: its seat, its place among them and how many they are.
bool last_discard(const tg::Table& table, const tg::Observation& obs, int& seat, int& index, int& count) {
    for (int i = table.event_count(); i-- > 0;) {
        const tg::Event& e = table.events()[i];
        if (e.kind != tg::EventKind::Discard) continue;
        seat = e.seat;
        const tg::SeatView& v = obs.seats[seat];
        if (v.discard_count == 0 || v.claimed[v.discard_count - 1]) return false;
        count = 0;
        for (int k = 0; k < v.discard_count; ++k) count += !v.claimed[k];
        index = count - 1;
        return true;
    }
    return false;
}

// The centre of the table: each seat's wind and score on its side, the seat
// to act marked; the log line at the top left, the hand and the wall count
// at the top right; the last discard framed.
void Board::draw_marks(const tg::Table& table) {
    SDL_Surface* screen = m_graph->GetBackScreen()->GetSurface();
    const Area& mid = m_scene.layout().centre;
    const Box centre{static_cast<int>(mid.x), static_cast<int>(mid.y), static_cast<int>(mid.w), static_cast<int>(mid.h)};
    const int cx = centre.x + centre.w / 2, cy = centre.y + centre.h / 2;
    fill_box(screen, centre, kCompass);
    const tg::Observation obs = table.observation(kLocalSeat);

    const int text_h = m_small.measure("Ag").h;
    for (int s = 0; s < kSeats; ++s) {
        // The side seats' labels take two lines: the centre is narrow.
        const std::string wind = kWinds[wind_of(s, table.options().dealer)];
        const std::string score = std::to_string(obs.seats[s].score);
        const bool side = s == 1 || s == 3;
        const std::string first = side ? wind : wind + " " + score;
        Box b;
        b.w = std::max(m_small.measure(first).w, m_small.measure(score).w) + 8;
        b.h = (side ? 2 : 1) * text_h + 2;
        switch (s) {
            case 0: b.x = cx - b.w / 2; b.y = centre.bottom() - b.h - 2; break;
            case 1: b.x = centre.right() - b.w - 2; b.y = cy - b.h / 2; break;
            case 2: b.x = cx - b.w / 2; b.y = centre.y + 2; break;
            default: b.x = centre.x + 2; b.y = cy - b.h / 2; break;
        }
        const bool acting = !table.finished() && table.to_act() == s;
        if (acting) {
            fill_box(screen, b, kMarker);
            fill_box(screen, edge_marker(m_scene.layout().seats[s]), kMarker);
        }
        const std::uint32_t ink = acting ? kMarkerInk : kDimInk;
        draw_text(screen, m_small, first, b.x + b.w / 2, b.y + 1, ink, Align::Centre);
        if (side) draw_text(screen, m_small, score, b.x + b.w / 2, b.y + 1 + text_h, ink, Align::Centre);
    }

    int seat = 0, index = 0, count = 0;
    if (!table.finished() && last_discard(table, obs, seat, index, count))
        frame_box(screen, discard_box(m_scene.layout(), seat, index, count), kMarker, 2);

    if (!m_log_line.empty()) draw_text(screen, m_text, m_log_line, 12, 8, kInk);
    draw_text(screen, m_text, "Hand " + std::to_string(m_hand_number + 1) + "    Wall " +
                                  std::to_string(table.wall_left()),
              kScreenWidth - 12, 8, kInk, Align::Right);
}

// The end of a hand: who won and how, the winner's tiles face up, the win
// kinds, every seat's score change; or the exhausted wall.
void Board::draw_panel(const tg::Table& table) {
    SDL_Surface* screen = m_graph->GetBackScreen()->GetSurface();
    const tg::Result& r = table.result();
    const Box panel{112, 200, 800, 368};
    shade_box(screen, {0, 0, kScreenWidth, kScreenHeight}, 110);
    fill_box(screen, panel, kPanel);
    frame_box(screen, panel, kPanelEdge, 2);
    const int cx = panel.x + panel.w / 2;
    int y = panel.y + 16;

    std::string title = "Wall exhausted";
    if (r.winner >= 0) {
        title = r.winner == kLocalSeat ? "You win" : std::string(kSeatNames[r.winner]) + " seat wins";
        title += r.self_drawn ? ", self-drawn" : r.robbed_kong ? ", robbing a kong" : "";
        if (!r.self_drawn && r.paid_by >= 0)
            title += r.paid_by == kLocalSeat ? " on your discard"
                                             : " on the " + std::string(kSeatNames[r.paid_by]) + " seat's discard";
    }
    y += draw_text(screen, m_title, title, cx, y, kInk, Align::Centre).h + 10;

    if (r.winner >= 0) {
        // The concealed tiles, the winning tile apart from them, the melds.
        const tg::SeatState& st = table.seat(r.winner);
        m_panel_count = std::clamp(st.record.HandCardNums, 0, 13);
        std::copy_n(st.record.HandCard, m_panel_count, m_panel_tiles);
        m_panel_tiles[13] = r.winning_tile;
        if (!m_panel_ready) {
            m_panel_hand.Init(m_panel_tiles, &m_panel_count, 13, point(0, 0), m_graph, _TILPET_DRAWTYPE_VIEW, 0,
                              _TILPET_USERTYPE_DOWN, m_pack);
            m_panel_win.Init(m_panel_tiles + 13, &m_panel_one, 1, point(0, 0), m_graph, _TILPET_DRAWTYPE_VIEW, 0,
                             _TILPET_USERTYPE_DOWN, m_pack);
        }
        m_panel_ready = true;
        std::vector<std::vector<Tilpet>> melds;
        for (int k = 0; k < 4; ++k) {
            if (st.record.ShowType[k] == SHOW_TYPE_NULL) continue;
            const int n = std::clamp(st.record.ShowCardNums[k], 0, 4);
            melds.emplace_back(st.record.ShowCard[k], st.record.ShowCard[k] + n);
        }
        m_panel_melds.resize(melds.size());
        int melds_w = 0;
        for (std::size_t k = 0; k < melds.size(); ++k) {
            if (!m_panel_melds[k]) m_panel_melds[k] = std::make_unique<TileStrip>();
            m_panel_melds[k]->init(melds[k], 0, 0, m_graph, m_pack);
            melds_w += m_panel_melds[k]->width() + 10;
        }
        const int hand_w = m_panel_hand.GetAllTilpetLength();
        const int win_w = m_panel_win.GetAllTilpetLength();
        int x = cx - (hand_w + static_cast<int>(kDrawnGap) + win_w + melds_w + 10) / 2;
        m_panel_hand.SetPlace(x, y);
        m_panel_hand.Draw();
        x += hand_w + static_cast<int>(kDrawnGap);
        m_panel_win.SetPlace(x, y);
        m_panel_win.Draw();
        x += win_w + 20;
        const int hand_h = m_panel_hand.GetHeigth();
        for (std::size_t k = 0; k < melds.size(); ++k) {
            m_panel_melds[k]->init(melds[k], x, y + hand_h - m_panel_melds[k]->height(), m_graph, m_pack);
            m_panel_melds[k]->draw();
            x += m_panel_melds[k]->width() + 10;
        }
        y += hand_h + 14;

        std::string kinds;
        for (int k = 0; k < tg::kWinKinds; ++k)
            if (r.kinds & (1u << k)) kinds += (kinds.empty() ? "" : ", ") + std::string(tg::win_bit_name(k));
        y += draw_text(screen, m_label, "Win kinds: " + kinds + " (" + std::to_string(r.hand_points) + (r.hand_points == 1 ? " point)" : " points)"), cx, y,
                       kInk, Align::Centre)
                 .h +
             14;
    } else {
        y += 40;
    }

    // One column per seat: name and wind, then the change of this hand.
    const int col_w = panel.w / kSeats;
    for (int s = 0; s < kSeats; ++s) {
        const int col = panel.x + col_w * s + col_w / 2;
        const std::string who = std::string(kSeatNames[s]) + " (" + kWinds[wind_of(s, table.options().dealer)] + ")";
        const int h = draw_text(screen, m_text, who, col, y, kDimInk, Align::Centre).h;
        const int change = r.scores[s];
        draw_text(screen, m_title, signed_points(change), col, y + h + 2, change > 0 ? kGain : change < 0 ? kLoss : kInk,
                  Align::Centre);
    }
    draw_text(screen, m_text, "Space: next hand    Esc: quit", cx, panel.bottom() - 30, kDimInk, Align::Centre);
}

}  // namespace cli
