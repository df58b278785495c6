// Text, buttons and the scaled window of the play command.
#include "play_ui.h"

#include "display.h"

#include "zgraph.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace cli {
namespace {

// Simplified Chinese in Noto Sans CJK's collections, as the tile art reads it.
constexpr int kFontFace = 2;

constexpr std::uint32_t kButtonFace = 0xF3EBD2;     // the ivory of the tiles
constexpr std::uint32_t kButtonEdge = 0x2B2B2B;
constexpr std::uint32_t kButtonMarked = 0xFFD21A;   // the hover cover's yellow
constexpr std::uint32_t kLabelInk = 0x1A1A1A;
constexpr std::uint32_t kKeyInk = 0x6A5F4A;
constexpr int kPad = 8;
constexpr int kButtonGap = 10;
constexpr int kTileGap = 6;  // between a button's tiles and its label

// SDL2_ttf is initialised once for all fonts and left so until exit: the
// library holds no resource a process needs back.
bool ttf_ready(std::string& error) {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    error = std::string("cannot start SDL2_ttf: ") + TTF_GetError();
    return false;
}

SDL_Rect rect(const Box& b) { return SDL_Rect{b.x, b.y, b.w, b.h}; }

std::uint32_t map(SDL_Surface* target, std::uint32_t rgb) {
    return SDL_MapRGB(target->format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                      static_cast<Uint8>(rgb));
}

tagPOINT point(long x, long y) {
    tagPOINT p;
    p.x = x;
    p.y = y;
    return p;
}

}  // namespace

const std::vector<std::string>& font_files() {
    static const std::vector<std::string> files = {
        TILPET_ART_FONT,
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Black.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    };
    return files;
}

Font::~Font() {
    if (m_font) TTF_CloseFont(m_font);
}

bool Font::open(const std::string& file, int size, std::string& error) {
    if (!ttf_ready(error)) return false;
    const std::vector<std::string> tried = file.empty() ? font_files() : std::vector<std::string>{file};
    for (const std::string& f : tried) {
        m_font = TTF_OpenFontIndex(f.c_str(), size, kFontFace);
        if (!m_font) m_font = TTF_OpenFont(f.c_str(), size);
        if (m_font) return true;
    }
    error = file.empty() ? "no font for the window's text (install fonts-noto-cjk, or give --font)"
                         : "cannot open the font \"" + file + "\": " + TTF_GetError();
    return false;
}

Box Font::measure(const std::string& text) const {
    Box b;
    if (m_font && !text.empty()) TTF_SizeUTF8(m_font, text.c_str(), &b.w, &b.h);
    return b;
}

Box draw_text(SDL_Surface* target, const Font& font, const std::string& text, int x, int y, std::uint32_t rgb,
              Align align) {
    Box b = font.measure(text);
    if (!font.get() || text.empty()) return b;
    const SDL_Color ink{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font.get(), text.c_str(), ink);
    if (!s) return b;
    b.w = s->w;
    b.h = s->h;
    b.x = align == Align::Left ? x : align == Align::Centre ? x - b.w / 2 : x - b.w;
    b.y = y;
    SDL_Rect to = rect(b);
    SDL_BlitSurface(s, nullptr, target, &to);
    SDL_FreeSurface(s);
    return b;
}

void fill_box(SDL_Surface* target, const Box& box, std::uint32_t rgb) {
    const SDL_Rect r = rect(box);
    SDL_FillRect(target, &r, map(target, rgb));
}

void frame_box(SDL_Surface* target, const Box& box, std::uint32_t rgb, int width) {
    fill_box(target, {box.x, box.y, box.w, width}, rgb);
    fill_box(target, {box.x, box.bottom() - width, box.w, width}, rgb);
    fill_box(target, {box.x, box.y, width, box.h}, rgb);
    fill_box(target, {box.right() - width, box.y, width, box.h}, rgb);
}

void shade_box(SDL_Surface* target, const Box& box, int alpha) {
    SDL_Surface* dark = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dark) return;
    SDL_FillRect(dark, nullptr, SDL_MapRGBA(dark->format, 0, 0, 0, static_cast<Uint8>(alpha)));
    SDL_SetSurfaceBlendMode(dark, SDL_BLENDMODE_BLEND);
    SDL_Rect to = rect(box);
    SDL_BlitSurface(dark, nullptr, target, &to);
    SDL_FreeSurface(dark);
}

TileStrip::~TileStrip() {
    if (m_view) m_view->Release();
}

void TileStrip::init(const std::vector<Tilpet>& tiles, int x, int y, ZGraph* graph, CUnPackFile* pack) {
    m_count = static_cast<int>(std::min<std::size_t>(tiles.size(), kMax));
    std::copy_n(tiles.begin(), m_count, m_tiles);
    // The view loads its sheets once; later calls only move it.
    if (m_view) {
        m_view->SetPlace(x, y);
        return;
    }
    m_view = std::make_unique<OutTilpets>();
    m_view->Init(m_tiles, &m_count, kMax, point(x, y), graph, _TILPET_USERTYPE_DOWN, pack);
}

void TileStrip::draw() {
    if (m_view && m_count > 0) m_view->Draw();
}

int TileStrip::width() const { return m_view ? m_view->GetAllTilpetLength() : 0; }
int TileStrip::height() const { return m_view ? m_view->GetHeigth() : 0; }

namespace {

// A small tile of the bottom seat's discard view, for sizing before any
// strip exists.
constexpr int kSmallTileW = 28;
constexpr int kSmallTileH = 40;

int tiles_width(const Button& b) {
    return b.tiles.empty() ? 0 : static_cast<int>(b.tiles.size()) * (kSmallTileW - TilpetOverlap[0][1]) + 1;
}

}  // namespace

void lay_buttons(std::vector<Button>& buttons, const Font& font, int centre_x, int bottom) {
    const int text_h = font.measure("Ag").h;
    int total = 0;
    for (Button& b : buttons) {
        const int tiles = tiles_width(b);
        b.box.w = std::max(font.measure(b.label).w + 2 * kPad, tiles + 2 * kPad);
        b.box.w = std::max(b.box.w, 72);
        b.box.h = kPad + (b.tiles.empty() ? 0 : kSmallTileH + kTileGap) + text_h + text_h * 2 / 3 + kPad;
        total += b.box.w;
    }
    total += kButtonGap * (static_cast<int>(buttons.size()) - 1);
    int tallest = 0;
    for (const Button& b : buttons) tallest = std::max(tallest, b.box.h);
    int x = centre_x - total / 2;
    for (Button& b : buttons) {
        b.box.x = x;
        b.box.h = tallest;
        b.box.y = bottom - tallest;
        x += b.box.w + kButtonGap;
    }
}

void draw_buttons(SDL_Surface* target, const std::vector<Button>& buttons, const Font& label, const Font& small,
                  std::vector<std::unique_ptr<TileStrip>>& strips, ZGraph* graph, CUnPackFile* pack) {
    strips.resize(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        fill_box(target, b.box, b.marked ? kButtonMarked : kButtonFace);
        frame_box(target, b.box, kButtonEdge, 2);
        int y = b.box.y + kPad;
        if (!b.tiles.empty()) {
            if (!strips[i]) strips[i] = std::make_unique<TileStrip>();
            strips[i]->init(b.tiles, b.box.x + (b.box.w - tiles_width(b)) / 2, y, graph, pack);
            strips[i]->draw();
            y += kSmallTileH + kTileGap;
        }
        const Box text = draw_text(target, label, b.label, b.box.x + b.box.w / 2, y, kLabelInk, Align::Centre);
        draw_text(target, small, b.key, b.box.x + b.box.w / 2, y + text.h - 2, kKeyInk, Align::Centre);
    }
}

int button_at(const std::vector<Button>& buttons, int x, int y) {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].box.contains(x, y)) return static_cast<int>(i);
    return -1;
}

bool Presenter::open(ZGraph& graph, const char* title, std::string& error) {
    if (!open_window(graph, title, error)) return false;
    SDL_SetWindowResizable(graph.GetWindow(), SDL_TRUE);
    m_screen_w = graph.GetBackScreen()->GetWidth();
    m_screen_h = graph.GetBackScreen()->GetHeight();
    m_shown = {0, 0, m_screen_w, m_screen_h};
    // SDL may make the window anew when it first gives its surface; doing
    // it now means the window a script finds is the one that stays.
    present(graph);
    return true;
}

void Presenter::fit(int window_w, int window_h) {
    // The largest size of the back screen's proportions that fits, centred.
    const long sw = m_screen_w, sh = m_screen_h;
    long w = window_w, h = window_w * sh / sw;
    if (h > window_h) {
        h = window_h;
        w = window_h * sw / sh;
    }
    m_shown = {static_cast<int>((window_w - w) / 2), static_cast<int>((window_h - h) / 2), static_cast<int>(w),
               static_cast<int>(h)};
}

void Presenter::present(ZGraph& graph) {
    SDL_Window* window = graph.GetWindow();
    if (!window) return;
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown) return;
    fit(shown->w, shown->h);
    SDL_Surface* screen = graph.GetBackScreen()->GetSurface();
    SDL_Rect to = rect(m_shown);
    if (m_shown.w == m_screen_w && m_shown.h == m_screen_h) {
        SDL_BlitSurface(screen, nullptr, shown, &to);
    } else {
        SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
        SDL_BlitScaled(screen, nullptr, shown, &to);
    }
    SDL_UpdateWindowSurface(window);
}

bool Presenter::to_screen(int x, int y, int& sx, int& sy) const {
    if (!m_shown.contains(x, y) || m_shown.w <= 0 || m_shown.h <= 0) return false;
    sx = static_cast<int>(static_cast<long>(x - m_shown.x) * m_screen_w / m_shown.w);
    sy = static_cast<int>(static_cast<long>(y - m_shown.y) * m_screen_h / m_shown.h);
    return true;
}

}  // namespace cli
