// The local player's picture of the table, and the marks the play window
// adds to the scene's views.
#include "play_board.h"

#include "words.h"

#include "zgraph.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace tilpet {
namespace window {
namespace {

namespace tg = tilpet::game;
namespace lay = tilpet::layout;

constexpr std::uint32_t kInk = 0xF4F1E6;
constexpr std::uint32_t kDimInk = 0xD2E4D8;
constexpr std::uint32_t kMarker = 0xFFD21A;   // the turn marker: the hover cover's yellow
constexpr std::uint32_t kMarkerInk = 0x1A1A1A;
constexpr std::uint32_t kCompass = 0x123F27;  // a darker felt under the centre marks
constexpr std::uint32_t kPanel = 0x143D27;
constexpr std::uint32_t kPanelEdge = 0xF3EBD2;
constexpr std::uint32_t kHelpFace = 0x0F3320;
constexpr std::uint32_t kGain = 0x9BE29B;
constexpr std::uint32_t kLoss = 0xF29A8A;

constexpr int kButtonRise = 2;  // between the buttons and the raised hand
constexpr int kBonusPoints = 2;  // each other seat pays an opening bonus this much

Box box_of(const lay::Rect& r) {
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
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
// of its concealed tiles; their faces for the local seat, and for every
// seat once the hand is over (the winner's winning tile apart).
SeatPicture seat_picture(const HandView& view, int s) {
    SeatPicture out;
    std::memset(static_cast<void*>(&out.rec), 0, sizeof out.rec);
    const tg::Observation& obs = view.obs;
    const tg::SeatView& v = obs.seats[s];
    if (s == kLocalSeat && !view.finished) {
        out.rec = obs.record;
        out.has_drawn = obs.has_drawn;
        out.drawn = obs.drawn;
    } else if (view.finished) {
        out.rec = view.revealed[s];
        out.has_drawn = view.revealedDrawn[s];
        out.drawn = view.revealedTile[s];
        const tg::Result& r = view.result;
        if (!r.exhausted && r.winner == s && !out.has_drawn) {
            out.has_drawn = true;
            out.drawn = r.winning_tile;
        }
        out.face_up = s != kLocalSeat;
    } else {
        out.has_drawn = v.has_drawn;
        out.drawn = hidden_tile();
        out.rec.HandCardNums = std::clamp(v.concealed_count - (v.has_drawn ? 1 : 0), 0, 13);
        for (int i = 0; i < out.rec.HandCardNums; ++i) out.rec.HandCard[i] = hidden_tile();
    }
    // Melds as the local seat sees them: a concealed kong of another seat
    // stays face down.
    for (int k = 0; k < 4; ++k) out.rec.ShowType[k] = SHOW_TYPE_NULL;
    for (int k = 0; k < v.meld_count && k < 4; ++k) set_meld(out.rec, k, v.melds[k]);
    for (int i = 0; i < v.discard_count; ++i)
        if (!v.claimed[i]) out.discards.push_back(v.discards[i]);
    out.flowers.assign(v.flowers, v.flowers + std::clamp(v.flower_count, 0, tg::kMaxFlowers));
    return out;
}

// The seat's wind for this hand: the dealer is East.
int wind_of(int seat, int dealer) { return (seat - dealer + 4) % 4; }

std::string signed_points(int p) { return (p > 0 ? "+" : "") + std::to_string(p); }

// The last discard of the hand, if it still lies in its seat's river: its
// seat, its place there and how many discards lie there.
bool last_discard(const HandView& view, int& seat, int& index, int& count) {
    for (int i = view.eventCount; i-- > 0;) {
        const tg::Event& e = view.events[i];
        if (e.kind != tg::EventKind::Discard) continue;
        seat = e.seat;
        const tg::SeatView& v = view.obs.seats[seat];
        if (v.discard_count == 0 || v.claimed[v.discard_count - 1]) return false;
        count = 0;
        for (int k = 0; k < v.discard_count; ++k) count += !v.claimed[k];
        index = count - 1;
        return true;
    }
    return false;
}

// `line` cut to `width` pixels of `font`, with an ellipsis where it is cut.
std::string fitted(const Font& font, const std::string& line, int width) {
    if (font.measure(line).w <= width) return line;
    std::string cut = line;
    while (!cut.empty() && font.measure(cut + "...").w > width) {
        cut.pop_back();
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
    }
    return cut + "...";
}

std::string payer_words(const ScoreItem& item) {
    if (item.from < 0) return std::to_string(item.points) + " from each other seat";
    return std::to_string(item.points) + " paid by " + (item.from == kLocalSeat ? "you" : std::string("the ") + seat_word(item.from));
}

}  // namespace

std::vector<ScoreItem> score_items(const HandView& view) {
    std::vector<ScoreItem> items;
    auto add = [&](ScoreItem item) {
        for (int s = 0; s < tg::kSeats; ++s) {
            if (s == item.seat) continue;
            const bool pays = item.from < 0 || item.from == s;
            if (!pays) continue;
            item.change[s] -= item.points;
            item.change[item.seat] += item.points;
        }
        items.push_back(item);
    };
    for (int i = 0; i < view.eventCount; ++i) {
        const tg::Event& e = view.events[i];
        if (e.kind != tg::EventKind::Bonus) continue;
        ScoreItem b;
        b.kind = "bonus";
        b.name = bonus_title(e.detail);
        b.seat = e.seat;
        b.points = kBonusPoints;
        add(b);
    }
    const tg::Result& r = view.result;
    if (!view.finished || r.exhausted || r.winner < 0) return items;
    if (view.obs.rules == tg::RuleSet::Official) {
        // The base from every other seat, then each fan on top from the
        // discarder, or from everyone when self-drawn.
        ScoreItem base;
        base.kind = "base";
        base.name = "base";
        base.seat = r.winner;
        base.points = tg::kOfficialBase;
        add(base);
        for (int i = 0; i < r.fan_count && i < 24; ++i) {
            ScoreItem f;
            f.kind = "fan";
            f.name = tg::official_fan_name(r.fans[i].fan);
            if (r.fans[i].count > 1) f.name += " x" + std::to_string(r.fans[i].count);
            f.seat = r.winner;
            f.points = tg::official_fan_value(r.fans[i].fan) * r.fans[i].count;
            f.from = r.self_drawn ? -1 : r.paid_by;
            add(f);
        }
        return items;
    }
    {
        for (int k = 0; k < tg::kWinKinds; ++k) {
            if (!(r.kinds & (1u << k))) continue;
            ScoreItem w;
            w.kind = "win";
            w.name = win_bit_title(k);
            w.seat = r.winner;
            w.points = tg::win_points(1u << k);
            w.from = r.self_drawn ? -1 : r.paid_by;
            add(w);
        }
    }
    return items;
}

bool Board::init(ZGraph* graph, CUnPackFile* pack, const std::string& font, std::string& error) {
    m_graph = graph;
    m_pack = pack;
    return m_label.open(font, 18, error) && m_small.open(font, 15, error) && m_text.open(font, 16, error) &&
           m_title.open(font, 26, error) && m_scene.init(graph, pack, error);
}

void Board::add_message(const std::string& line) {
    m_messages.push_back(line);
    while (m_messages.size() > 3) m_messages.pop_front();
}

void Board::update(const HandView& view, long width, long height) {
    m_picture = TablePicture();
    m_picture.seed = view.seed;
    m_picture.wall.assign(static_cast<std::size_t>(std::max(view.wallSize, 0)), hidden_tile());
    m_picture.taken.assign(m_picture.wall.size(), false);
    // The wall's drawn places are public: how far the draw has come from the
    // front, and how many replacements came from the end.
    for (std::size_t k = 0; k < m_picture.wall.size(); ++k)
        m_picture.taken[k] = static_cast<int>(k) < view.wallFront || static_cast<int>(k) >= view.wallBack;
    m_picture.front = static_cast<std::size_t>(view.wallFront);
    m_picture.back = static_cast<std::size_t>(view.wallBack);
    for (int s = 0; s < kSeats; ++s) m_picture.seats[s] = seat_picture(view, s);
    m_picture.current = std::max<int>(view.obs.to_act, 0);
    m_picture.winner = view.finished && !view.result.exhausted ? view.result.winner : -1;
    m_picture.exhausted = view.finished && view.result.exhausted;
    m_scene.update(m_picture, width, height);

    // Where the local tiles stand: the concealed tiles, then the drawn one
    // apart from them.
    m_places.clear();
    const SeatPicture& me = m_picture.seats[kLocalSeat];
    for (int i = 0; i < m_scene.local_count(); ++i) {
        HandPlace p;
        p.tile = m_scene.local_tiles()[i];
        p.drawn = me.has_drawn && i + 1 == m_scene.local_count();
        p.box = box_of(lay::hand_tile(m_scene.layout(), kLocalSeat, i));
        m_places.push_back(p);
    }
}

void Board::mouse_move(int x, int y, bool hover) { m_scene.mouse_move(x, y, hover); }

int Board::tile_at(int x, int y) {
    const int index = m_scene.local_tile_at(x, y);
    return index >= 0 && index < static_cast<int>(m_places.size()) ? index : -1;
}

void Board::lay_out(std::vector<Button>& buttons) const {
    const lay::Rect& area = m_scene.layout().buttons;
    lay_buttons(buttons, m_label, static_cast<int>(area.x + area.w / 2), static_cast<int>(area.bottom()) - kButtonRise);
}

Box Board::text(const Font& font, const std::string& line, int x, int y, std::uint32_t rgb, Align align) {
    SDL_Surface* screen = m_graph->GetBackScreen()->GetSurface();
    const Box b = draw_text(screen, font, line, x, y, rgb, align);
    if (b.w > 0 && b.h > 0) m_textBoxes.push_back(b);
    return b;
}

void Board::draw(const HandView& view, const Match& match, std::vector<Button>& buttons, const Help* help) {
    m_textBoxes.clear();
    m_scene.draw();
    draw_marks(view, match);
    SDL_Surface* screen = m_graph->GetBackScreen()->GetSurface();
    if (!buttons.empty()) {
        draw_buttons(screen, buttons, m_label, m_small, m_strips, m_graph, m_pack);
        for (const Button& b : buttons) m_textBoxes.push_back(b.box);
    }
    if (help && !view.finished) draw_help(*help);
    if (view.finished) draw_panel(view, match);
}

// The centre: each seat's wind and running score on its side, the seat to
// act marked there and along its edge; the status lines at the top left,
// the hand's facts at the top right; the last discard framed.
void Board::draw_marks(const HandView& view, const Match& match) {
    SDL_Surface* screen = m_graph->GetBackScreen()->GetSurface();
    const lay::TableLayout& t = m_scene.layout();
    fill_box(screen, box_of(t.centre), kCompass);
    const tg::Observation& obs = view.obs;
    const int line_h = m_label.measure("Ag").h;
    for (int s = 0; s < kSeats; ++s) {
        const Box b = box_of(t.seats[s].label);
        const std::string wind = wind_name(wind_of(s, obs.dealer));
        // The match so far: the hands ended, and this hand's points once it
        // is still going (its opening bonuses).
        const int score = match.totals[s] + (view.finished ? 0 : obs.seats[s].score);
        // The seat whose turn it is; during an offer only the local seat
        // knows that it is asked.
        const bool acting = !view.finished && obs.to_act == s;
        if (acting) {
            fill_box(screen, b, kMarker);
            fill_box(screen, box_of(t.seats[s].marker), kMarker);
        }
        const std::uint32_t ink = acting ? kMarkerInk : kInk;
        const int cx = b.x + b.w / 2;
        if (t.seats[s].vertical) {
            const int y = b.y + (b.h - 2 * line_h) / 2;
            text(m_label, wind, cx, y, ink, Align::Centre);
            text(m_label, signed_points(score), cx, y + line_h, ink, Align::Centre);
        } else {
            text(m_label, wind + "  " + signed_points(score), cx, b.y + (b.h - line_h) / 2, ink, Align::Centre);
        }
    }

    int seat = 0, index = 0, count = 0;
    if (!view.finished && last_discard(view, seat, index, count))
        frame_box(screen, box_of(lay::river_tile(t, seat, index, count)), kMarker, 2);

    const Box status = box_of(t.status);
    int y = status.y;
    const int text_h = m_text.measure("Ag").h;
    for (const std::string& line : m_messages) {
        if (y + text_h > status.bottom()) break;
        text(m_text, fitted(m_text, line, status.w), status.x, y, kInk);
        y += text_h;
    }
    const Box info = box_of(t.info);
    const std::string facts[] = {
        "Hand " + std::to_string(match.hand + 1) + ", " + wind_name(match.prevalent) + " round",
        "Wall " + std::to_string(obs.wall_left) + "   Seed " + std::to_string(view.seed),
        "F1 help   F11 full screen",
    };
    y = info.y;
    for (const std::string& line : facts) {
        if (y + text_h > info.bottom()) break;
        text(m_text, fitted(m_text, line, info.w), info.right(), y, line == facts[2] ? kDimInk : kInk, Align::Right);
        y += text_h;
    }
}

// The help column: lines of words, each followed by the tiles it names.
void Board::draw_help(const Help& help) {
    SDL_Surface* screen = m_graph->GetBackScreen()->GetSurface();
    const Box area = box_of(m_scene.layout().help);
    fill_box(screen, area, kHelpFace);
    frame_box(screen, area, kPanelEdge, 1);
    constexpr int kPad = 6, kTileW = 27, kTileH = 40;
    const int per_row = std::max(1, (area.w - 2 * kPad) / kTileW);
    const int text_h = m_small.measure("Ag").h;
    int y = area.y + kPad;
    std::size_t strip = 0;
    for (const HelpLine& line : help.lines) {
        // Words wrapped at spaces to the column's width.
        std::string rest = line.text;
        while (!rest.empty() && y + text_h <= area.bottom() - kPad) {
            std::size_t cut = rest.size();
            while (cut > 0 && m_small.measure(rest.substr(0, cut)).w > area.w - 2 * kPad) {
                const std::size_t space = rest.rfind(' ', cut - 1);
                cut = space == std::string::npos || space == 0 ? cut - 1 : space;
            }
            if (cut == 0) cut = 1;
            text(m_small, rest.substr(0, cut), area.x + kPad, y, kInk);
            y += text_h;
            rest.erase(0, cut);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        }
        for (std::size_t first = 0; first < line.tiles.size(); first += static_cast<std::size_t>(per_row)) {
            if (y + kTileH > area.bottom() - kPad) break;
            const std::size_t n = std::min(line.tiles.size() - first, static_cast<std::size_t>(per_row));
            if (m_helpStrips.size() <= strip) m_helpStrips.push_back(std::make_unique<TileStrip>());
            const std::vector<Tilpet> row(line.tiles.begin() + static_cast<long>(first),
                                          line.tiles.begin() + static_cast<long>(first + n));
            m_helpStrips[strip]->init(row, area.x + kPad, y, m_graph, m_pack);
            m_helpStrips[strip]->draw();
            ++strip;
            y += kTileH + 2;
        }
        y += 4;
    }
}

// The end of a hand: who won and how, the winner's tiles, the parts of the
// score (opening bonuses and win kinds, each with who paid whom), and every
// seat's bonuses, win, hand and match totals. Every hand lies face up
// around the panel.
void Board::draw_panel(const HandView& view, const Match& match) {
    SDL_Surface* screen = m_graph->GetBackScreen()->GetSurface();
    const tg::Result& r = view.result;
    const Box panel = box_of(m_scene.layout().panel);
    fill_box(screen, panel, kPanel);
    frame_box(screen, panel, kPanelEdge, 2);
    // The text the panel covers (the centre's labels) no longer shows.
    const auto covered = [&panel](const Box& b) {
        return b.x < panel.right() && panel.x < b.right() && b.y < panel.bottom() && panel.y < b.bottom();
    };
    m_textBoxes.erase(std::remove_if(m_textBoxes.begin(), m_textBoxes.end(), covered), m_textBoxes.end());
    const int cx = panel.x + panel.w / 2;
    int y = panel.y + 12;

    std::string title = "Wall exhausted: nobody wins";
    if (!r.exhausted && r.winner >= 0) {
        title = r.winner == kLocalSeat ? "You win" : std::string(seat_title(r.winner)) + " seat wins";
        const std::string payer = r.paid_by == kLocalSeat ? "your" : std::string("the ") + seat_word(r.paid_by) + "'s";
        if (r.self_drawn || r.paid_by < 0)
            title += ", self-drawn";
        else
            title += (r.robbed_kong ? ", robbing " : " on ") + payer + (r.robbed_kong ? " kong" : " discard");
    }
    y += text(m_title, title, cx, y, kInk, Align::Centre).h + 6;

    // The winner's concealed tiles, the winning tile apart, the melds.
    std::size_t strip = 0;
    auto strip_at = [&](const std::vector<Tilpet>& tiles, int x, int top) {
        if (m_panelStrips.size() <= strip) m_panelStrips.push_back(std::make_unique<TileStrip>());
        m_panelStrips[strip]->init(tiles, x, top, m_graph, m_pack);
        m_panelStrips[strip]->draw();
        return m_panelStrips[strip++]->width();
    };
    if (!r.exhausted && r.winner >= 0) {
        const _UserTilpetData& rec = view.revealed[r.winner];
        const int n = std::clamp(rec.HandCardNums, 0, 13);
        std::vector<Tilpet> hand(rec.HandCard, rec.HandCard + n);
        std::vector<std::vector<Tilpet>> melds;
        for (int k = 0; k < 4; ++k)
            if (rec.ShowType[k] != SHOW_TYPE_NULL)
                melds.emplace_back(rec.ShowCard[k], rec.ShowCard[k] + std::clamp(rec.ShowCardNums[k], 0, 4));
        constexpr int kTile = 27, kGap = 12;
        int width = static_cast<int>(hand.size()) * kTile + kGap + kTile;
        for (const auto& m : melds) width += kGap + static_cast<int>(m.size()) * kTile;
        int x = cx - width / 2;
        x += strip_at(hand, x, y) + kGap;
        x += strip_at({r.winning_tile}, x, y) + kGap;
        for (const auto& m : melds) x += strip_at(m, x, y) + kGap;
        y += 40 + 10;
    }

    // The parts of the score, one line each.
    const std::vector<ScoreItem> items = score_items(view);
    const int text_h = m_text.measure("Ag").h;
    const int left = panel.x + 24;
    for (const ScoreItem& item : items) {
        const std::string who = item.seat == kLocalSeat ? "You" : std::string(seat_title(item.seat));
        const std::string what = item.kind == "bonus" ? " (opening bonus)" : item.kind == "fan" ? " (fan)" : "";
        text(m_text, fitted(m_text, who + ": " + item.name + what + ", " + payer_words(item), panel.w - 48), left, y, kInk);
        y += text_h;
    }
    if (items.empty()) {
        text(m_text, "No points change hands.", left, y, kDimInk);
        y += text_h;
    }
    y += 10;

    // The table of every seat's points.
    const char* heads[] = {"Seat", "Bonuses", "Win", "This hand", "Match"};
    const int col_w = (panel.w - 48) / 5;
    for (int c = 0; c < 5; ++c) text(m_text, heads[c], left + c * col_w, y, kDimInk);
    y += text_h + 2;
    for (int s = 0; s < kSeats; ++s) {
        int bonus = 0, win = 0;
        for (const ScoreItem& item : items) (item.kind == "bonus" ? bonus : win) += item.change[s];  // fans and base: the win
        const std::string who = std::string(seat_title(s)) + " (" + wind_name(wind_of(s, view.obs.dealer)) + ")";
        const int values[] = {bonus, win, r.scores[s], match.totals[s]};
        text(m_text, who, left, y, kInk);
        for (int c = 0; c < 4; ++c)
            text(m_text, signed_points(values[c]), left + (c + 1) * col_w, y,
                 values[c] > 0 ? kGain : values[c] < 0 ? kLoss : kInk);
        y += text_h;
    }
    const std::string footer = match.last ? "Space or Esc: end the match" : "Space: next hand    Esc: quit";
    text(m_text, footer, cx, panel.bottom() - text_h - 10, kDimInk, Align::Centre);
}

}  // namespace window
}  // namespace tilpet
