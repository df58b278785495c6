// The table as the local player sees it: the library's views laid out by
// the scene, and the play window's marks on it (seat winds and scores, the
// turn marker, the last discard, the wall count, the log line, the end of
// hand panel).
#ifndef TILPET_WINDOW_PLAY_BOARD_H
#define TILPET_WINDOW_PLAY_BOARD_H

#include "table_picture.h"
#include "play_ui.h"
#include "scene.h"

#include <tilpet/game.h>

#include <memory>
#include <string>
#include <vector>

namespace cli {

// The seat of the window's player.
constexpr int kLocalSeat = 0;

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

    // Fonts from `font` (empty: the tile art's face). False, with a message,
    // when no font opens.
    bool init(ZGraph* graph, CUnPackFile* pack, const std::string& font, std::string& error);

    // Lays the table out as seat 0 sees it: its own tiles face up, the
    // others' standing backs, every meld, discard and wall stack; the
    // winner's hand face up once the hand is over. False, with a message,
    // when the pack lacks a sheet. `hand_number` counts from 0.
    bool update(const tilpet::game::Table& table, int hand_number, std::string& error);
    void set_log_line(const std::string& line) { m_log_line = line; }

    // Draws the table, the marks, and `buttons` above the local hand.
    void draw(const tilpet::game::Table& table, std::vector<Button>& buttons);

    // The pointer over the back screen at (x, y).
    void mouse_move(int x, int y);
    // The local tile under (x, y), or -1: an index into hand_places().
    int tile_at(int x, int y);
    const std::vector<HandPlace>& hand_places() const { return m_places; }

    // Where buttons sit: centred above the local hand.
    void lay_out(std::vector<Button>& buttons) const;

    const Font& label_font() const { return m_label; }

private:
    void draw_marks(const tilpet::game::Table& table);
    void draw_panel(const tilpet::game::Table& table);

    ZGraph* m_graph = nullptr;
    CUnPackFile* m_pack = nullptr;
    Game m_picture;  // what the scene draws; the scene points into it
    Scene m_scene;
    std::vector<HandPlace> m_places;
    std::string m_log_line;
    int m_hand_number = 0;
    Font m_label, m_small, m_text, m_title;
    std::vector<std::unique_ptr<TileStrip>> m_strips;
    // The end panel's winning hand and melds, face up.
    HandTilpets m_panel_hand;
    HandTilpets m_panel_win;  // the winning tile, apart
    Tilpet m_panel_tiles[14] = {};  // the concealed tiles; [13] the winning tile
    int m_panel_count = 0;
    int m_panel_one = 1;
    bool m_panel_ready = false;
    std::vector<std::unique_ptr<TileStrip>> m_panel_melds;
};

}  // namespace cli

#endif  // TILPET_WINDOW_PLAY_BOARD_H
