// The play window's own drawing beside the library's views: text in the
// tile art's face (SDL2_ttf), buttons, panels, and the window that shows the
// back screen scaled to its size.
#ifndef TILPET_WINDOW_PLAY_UI_H
#define TILPET_WINDOW_PLAY_UI_H

#include "ctilpet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _TTF_Font;
struct SDL_Surface;
class ZGraph;
class CUnPackFile;
class OutTilpets;

namespace tilpet {
namespace window {

// A rectangle of the back screen.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    int right() const { return x + w; }
    int bottom() const { return y + h; }
};

// The faces the window may read its text from, best first: the face of the
// tile art, then other CJK faces of the same kind.
const std::vector<std::string>& font_files();

// A font at one pixel size. SDL2_ttf stays initialised while any is open.
class Font {
public:
    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    // Opens `file` (a collection at its Simplified Chinese face) or, when
    // `file` is empty, the first of font_files() that opens. False, with a
    // message, when none does.
    bool open(const std::string& file, int size, std::string& error);
    _TTF_Font* get() const { return m_font; }
    // The size of `text` drawn in this font.
    Box measure(const std::string& text) const;

private:
    _TTF_Font* m_font = nullptr;
};

enum class Align { Left, Centre, Right };

// Draws UTF-8 `text` with its top at `y`, placed at `x` by `align`; returns
// the box it covers.
Box draw_text(SDL_Surface* target, const Font& font, const std::string& text, int x, int y, std::uint32_t rgb,
              Align align = Align::Left);
void fill_box(SDL_Surface* target, const Box& box, std::uint32_t rgb);
// A frame `width` pixels thick inside `box`.
void frame_box(SDL_Surface* target, const Box& box, std::uint32_t rgb, int width);
// Darkens what lies under `box`, so that a panel on it reads clearly.
void shade_box(SDL_Surface* target, const Box& box, int alpha);

// A row of tiles drawn through the discard view of the bottom seat: a
// chow's shape on its button, or a hand and its melds on the panel.
class TileStrip {
public:
    TileStrip() = default;
    TileStrip(const TileStrip&) = delete;
    TileStrip& operator=(const TileStrip&) = delete;
    ~TileStrip();

    // Up to kMax tiles with their top-left corner at (x, y). The sheets load
    // at the first call only, so a strip may be set again every frame.
    void init(const std::vector<Tilpet>& tiles, int x, int y, ZGraph* graph, CUnPackFile* pack);
    void draw();
    int width() const;
    int height() const;

    static constexpr int kMax = 18;

private:
    Tilpet m_tiles[kMax] = {};
    int m_count = 0;
    std::unique_ptr<OutTilpets> m_view;
};

// One choice offered to the player: a label with its key, and for a chow
// the tiles it makes.
struct Button {
    std::string label;  // "Pung"
    std::string key;    // "p", shown under the label
    std::vector<Tilpet> tiles;
    int claimed = -1;   // the tile of `tiles` the claim takes, framed; -1: none
    int choice = -1;    // the caller's meaning of the button
    bool marked = false;
    bool hover = false; // the pointer is over it
    Box box;            // set by lay_buttons
};

// Places the buttons in a row centred on `centre_x` with their bottoms at
// `bottom`, each wide enough for its label, its key and its tiles.
void lay_buttons(std::vector<Button>& buttons, const Font& font, int centre_x, int bottom);

// Draws laid-out buttons: label, key and tiles (through tile strips the
// caller keeps, one per button).
void draw_buttons(SDL_Surface* target, const std::vector<Button>& buttons, const Font& label, const Font& small,
                  std::vector<std::unique_ptr<TileStrip>>& strips, ZGraph* graph, CUnPackFile* pack);

// The button under (x, y), or -1.
int button_at(const std::vector<Button>& buttons, int x, int y);

// Shows the table in its window: the table is laid out for the window's
// size over the pixels of the tile art (scale 1 at the minimum size, more in
// a larger window), and the back screen's top-left width() x height() part
// is shown scaled to fill the window. Maps window points back.
class Presenter {
public:
    // Starts SDL's video for the displays' sizes and makes the back screen
    // as large as the largest display (at least the minimum table). False,
    // with a message, when either fails.
    bool create(ZGraph& graph, std::string& error);
    // Opens the device's window, resizable, at the minimum table's size
    // times the display's DPI over 96 (within the display), no smaller than
    // that. False, with a message, when no display can be opened.
    bool open(ZGraph& graph, const char* title, std::string& error);
    void present(ZGraph& graph);
    // The window now measures w x h: the table's size and points map by the
    // new size at once, before the next frame is shown.
    void fit(int w, int h);
    // The back-screen point shown at window point (x, y); false outside it.
    bool to_screen(int x, int y, int& sx, int& sy) const;
    // The size the table is laid out for.
    int width() const { return m_width; }
    int height() const { return m_height; }
    // F11 and Alt+Enter: fullscreen on the window's display, or back.
    void toggle_fullscreen(ZGraph& graph);
    // Writes the table as shown (width() x height()) to a PNG file. False,
    // with the reason, on failure.
    bool save_png(ZGraph& graph, const std::string& path, std::string& error) const;
    ~Presenter();

private:
    int m_width = 0, m_height = 0;    // the table's size on the back screen
    int m_windowW = 0, m_windowH = 0;
    bool m_video = false;             // this presenter started SDL's video
};

}  // namespace window
}  // namespace tilpet

#endif  // TILPET_WINDOW_PLAY_UI_H
