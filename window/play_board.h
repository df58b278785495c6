// The table as the local player sees it: the library's views laid out by
// the scene, and the play window's marks on it (seat winds and running
// scores, the turn marker, the last discard, the status lines, the hand's
// facts, the help, the end-of-hand panel).
#ifndef TILPET_WINDOW_PLAY_BOARD_H
#define TILPET_WINDOW_PLAY_BOARD_H

#include "help.h"
#include "play_ui.h"
#include "scene.h"
#include "table_source.h"

#include <tilpet/game.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace tilpet {
namespace window {

// What the window keeps across the hands of a match.
struct Match {
    int hand = 0;                  // the hand being played, from 0
    int dealer = 0;
    int prevalent = 0;             // the round's wind: East for the first four hands
    std::uint64_t firstSeed = 0;
    int totals[tilpet::game::kSeats] = {};  // the scores of the hands ended
    int wins[tilpet::game::kSeats] = {};
    int handsEnded = 0;
    int drawn = 0;                 // hands that ended with the wall
    bool last = false;             // this hand ends the match (--hands)
};

// One part of a hand's score: an opening bonus, a win kind, or under the
// Official rules the base and each fan; who gains it, who pays, and how it
// moves every seat's score.
struct ScoreItem {
    std::string kind;              // "bonus", "win", "base" or "fan"
    std::string name;              // "four joys", "all pungs", "Pure Straight"
    int seat = -1;                 // who gains
    int points = 0;                // paid by each payer
    int from = -1;                 // the one payer, or -1: each other seat
    int change[tilpet::game::kSeats] = {};
};
// The parts of a finished hand's score; their changes add up to its scores.
std::vector<ScoreItem> score_items(const HandView& view);

// A tile of the local hand and where a click takes it.
struct HandPlace {
    Tilpet tile{};
    Box box;          // the tile standing, before the pointer raises it
    bool drawn = false;
};

class Board {
public:
    Board() = default;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Fonts from `font` (empty: the tile art's face) and the scene's views.
    // False, with a message, when no font opens or a tile sheet is missing.
    bool init(ZGraph* graph, CUnPackFile* pack, const std::string& font, std::string& error);

    // Shows the view laid out for a width x height table: seat 0's tiles
    // face up, the others' standing backs, every meld, discard and wall
    // stack; every hand face up once the hand is over.
    void update(const HandView& view, long width, long height);
    // A line of the status box; the last three stay.
    void add_message(const std::string& line);
    void clear_messages() { m_messages.clear(); }

    // Draws the table, the marks, `buttons` above the local hand, the help
    // when given, and the end panel once the hand is over.
    void draw(const HandView& view, const Match& match, std::vector<Button>& buttons, const Help* help);

    // The library's views alone, on the felt: what the tile areas of the
    // layout hold.
    void draw_views_only() { m_scene.draw(); }

    // The pointer over the back screen at (x, y); `hover` off when no
    // discard is open to choose (nothing lights up).
    void mouse_move(int x, int y, bool hover);
    // The local tile under (x, y), or -1: an index into hand_places().
    int tile_at(int x, int y);
    const std::vector<HandPlace>& hand_places() const { return m_places; }

    // Where buttons sit: centred above the local hand.
    void lay_out(std::vector<Button>& buttons) const;
    const tilpet::layout::TableLayout& layout() const { return m_scene.layout(); }

    // Every box of text drawn in the last frame, and every tile area of each
    // seat (hands, melds, river, wall): what must never overlap.
    const std::vector<Box>& text_boxes() const { return m_textBoxes; }

private:
    void draw_marks(const HandView& view, const Match& match);
    void draw_help(const Help& help);
    void draw_panel(const HandView& view, const Match& match);
    Box text(const Font& font, const std::string& line, int x, int y, std::uint32_t rgb, Align align = Align::Left);

    ZGraph* m_graph = nullptr;
    CUnPackFile* m_pack = nullptr;
    TablePicture m_picture;
    Scene m_scene;
    std::vector<HandPlace> m_places;
    std::deque<std::string> m_messages;
    Font m_label, m_small, m_text, m_title;
    std::vector<std::unique_ptr<TileStrip>> m_strips;
    std::vector<std::unique_ptr<TileStrip>> m_helpStrips;
    std::vector<std::unique_ptr<TileStrip>> m_panelStrips;
    std::vector<Box> m_textBoxes;
};

}  // namespace window
}  // namespace tilpet

#endif  // TILPET_WINDOW_PLAY_BOARD_H
