// Text, buttons and the scaled window of the play command.
#include "play_ui.h"

#include "display.h"

#include "zgraph.h"

#include <tilpet/layout.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace tilpet {
namespace window {
namespace {

// Simplified Chinese in Noto Sans CJK's collections, as the tile art reads it.
constexpr int kFontFace = 2;

constexpr std::uint32_t kButtonFace = 0xF3EBD2;     // the ivory of the tiles
constexpr std::uint32_t kButtonEdge = 0x2B2B2B;
constexpr std::uint32_t kButtonMarked = 0xFFD21A;   // the hover cover's yellow
constexpr std::uint32_t kButtonHover = 0xFFF4C2;    // a lighter ivory under the pointer
constexpr std::uint32_t kClaimedMark = 0xD8322A;    // the frame of the claimed tile
constexpr std::uint32_t kLabelInk = 0x1A1A1A;
constexpr std::uint32_t kKeyInk = 0x6A5F4A;
// Margin inside a button on all four sides, so lay_buttons adds it twice to each dimension.
constexpr int kPad = 6;
constexpr int kButtonGap = 10;
constexpr int kTileGap = 4;  // between a button's tiles and its label

// SDL2_ttf is initialised once for all fonts and left so until exit: the
// library holds no resource a process needs back.
bool ttf_ready(std::string& error) {
    // TTF_WasInit is non-zero after the first success, so later fonts skip TTF_Init. A failed
    // start is tried again by the next font that opens.
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    error = std::string("cannot start SDL2_ttf: ") + TTF_GetError();
    return false;
}

SDL_Rect rect(const Box& b) { return SDL_Rect{b.x, b.y, b.w, b.h}; }

// Turns 0xRRGGBB into the target's own pixel format. The casts keep the low byte of each shift:
// 0xFFD21A >> 8 is 0xFFD2, which leaves 0xD2 for green.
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

// Candidates in order of preference; Font::open takes the first that opens, so a new entry's
// position matters.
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
    // A file the caller names is the only one tried: if it cannot be opened, the call fails
    // instead of falling back to the list.
    const std::vector<std::string> tried = file.empty() ? font_files() : std::vector<std::string>{file};
    for (const std::string& f : tried) {
        // Collections hold several faces, but a plain .ttf usually has only one, so asking for
        // kFontFace fails there and the second call opens the file's first face.
        m_font = TTF_OpenFontIndex(f.c_str(), size, kFontFace);
        if (!m_font) m_font = TTF_OpenFont(f.c_str(), size);
        if (m_font) return true;
    }
    error = file.empty() ? "no font for the window's text (install fonts-noto-cjk, or give --font)"
                         : "cannot open the font \"" + file + "\": " + TTF_GetError();
    return false;
}

// Fills in the size only, never a position. Empty text or an unopened font leaves the box as
// constructed, which is why callers measure a sample such as "Ag" when they need a line height.
Box Font::measure(const std::string& text) const {
    Box b;
    if (m_font && !text.empty()) TTF_SizeUTF8(m_font, text.c_str(), &b.w, &b.h);
    return b;
}

// x is the left edge, the middle or the right edge of the text according to align, while y is its
// top in each case. Right-aligned text 120 wide at x = 500 starts at 380. The returned box is
// where the text landed; if rendering fails it carries the measured size without the position.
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
    // SDL_BlitSurface writes the clipped rectangle back into its destination argument, so it gets
    // a copy and the returned box keeps the text's full extent.
    SDL_Rect to = rect(b);
    SDL_BlitSurface(s, nullptr, target, &to);
    SDL_FreeSurface(s);
    return b;
}

void fill_box(SDL_Surface* target, const Box& box, std::uint32_t rgb) {
    const SDL_Rect r = rect(box);
    SDL_FillRect(target, &r, map(target, rgb));
}

// The four bars lie inside the box and overlap at the corners. They paint over what is there, so a
// box is filled first and framed afterwards.
void frame_box(SDL_Surface* target, const Box& box, std::uint32_t rgb, int width) {
    fill_box(target, {box.x, box.y, box.w, width}, rgb);
    fill_box(target, {box.x, box.bottom() - width, box.w, width}, rgb);
    fill_box(target, {box.x, box.y, width, box.h}, rgb);
    fill_box(target, {box.right() - width, box.y, width, box.h}, rgb);
}

// SDL_FillRect overwrites pixels without blending, so the darkening goes through a temporary black
// surface that is blended on. An alpha of 0 changes nothing, 128 roughly halves the brightness and
// 255 gives black. If the surface cannot be made, the picture stays as it was.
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

// Copies the tiles into the strip's own array, dropping those beyond kMax, then creates the view
// or moves the existing one. The graph and pack matter only on the call that creates the view.
void TileStrip::init(const std::vector<Tilpet>& tiles, int x, int y, ZGraph* graph, CUnPackFile* pack) {
    m_count = static_cast<int>(std::min<std::size_t>(tiles.size(), kMax));
    std::copy_n(tiles.begin(), m_count, m_tiles);
    // The view loads its sheets once; later calls only move it.
    if (m_view) {
        m_view->SetPlace(x, y);
        return;
    }
    m_view = std::make_unique<OutTilpets>();
    // The view receives the addresses of m_tiles and m_count, so the strip has to stay at one
    // place in memory. Holding strips through unique_ptr lets their vector grow without moving
    // them.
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

// Each tile advances by its width less the overlap. With an overlap of 1, three tiles take 3 * 27
// + 1 = 82 pixels, the last pixel completing the uncovered final tile.
int tiles_width(const Button& b) {
    return b.tiles.empty() ? 0 : static_cast<int>(b.tiles.size()) * (kSmallTileW - TilpetOverlap[0][1]) + 1;
}

}  // namespace

// Sizes each button first, since the row can be centred only once its total width is known, then
// places them left to right with their lower edges on bottom. Widths of 72 and 88 with one gap
// make 170, so around centre 500 the buttons start at 415 and 497.
void lay_buttons(std::vector<Button>& buttons, const Font& font, int centre_x, int bottom) {
    const int text_h = font.measure("Ag").h;
    int total = 0;
    for (Button& b : buttons) {
        const int tiles = tiles_width(b);
        // The key is measured in the label's font although draw_buttons draws it in the small one,
        // so a smaller font leaves some room to spare.
        const int label = font.measure(b.label + "  " + b.key).w;
        b.box.w = std::max({label + 2 * kPad, tiles + 2 * kPad, 72});
        b.box.h = kPad + (b.tiles.empty() ? 0 : kSmallTileH + kTileGap) + text_h + kPad;
        total += b.box.w;
    }
    total += kButtonGap * (static_cast<int>(buttons.size()) - 1);
    // One height for the whole row: with text 20 high a plain button needs 32 and one with tiles
    // 76, so beside each other both become 76.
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

// Reads the boxes set by lay_buttons, which has to run first. Strip i belongs to button i and is
// kept between frames, so its view is not built again for every picture.
void draw_buttons(SDL_Surface* target, const std::vector<Button>& buttons, const Font& label, const Font& small,
                  std::vector<std::unique_ptr<TileStrip>>& strips, ZGraph* graph, CUnPackFile* pack) {
    strips.resize(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        // A marked button keeps its colour under the pointer; only the thicker edge then shows the
        // hover.
        fill_box(target, b.box, b.marked ? kButtonMarked : b.hover ? kButtonHover : kButtonFace);
        frame_box(target, b.box, kButtonEdge, b.hover ? 3 : 2);
        int y = b.box.y + kPad;
        if (!b.tiles.empty()) {
            if (!strips[i]) strips[i] = std::make_unique<TileStrip>();
            const int x = b.box.x + (b.box.w - tiles_width(b)) / 2;
            strips[i]->init(b.tiles, x, y, graph, pack);
            strips[i]->draw();
            // The tile the claim takes, framed among the tiles it makes.
            if (b.claimed >= 0 && b.claimed < static_cast<int>(b.tiles.size()))
                frame_box(target, {x + b.claimed * (kSmallTileW - TilpetOverlap[0][1]) - 2, y - 2, kSmallTileW + 4,
                                   kSmallTileH + 4},
                          kClaimedMark, 2);
            y += kSmallTileH + kTileGap;
        }
        // Label, gap and key are centred as one group. The key is lowered by the difference in
        // line heights less one pixel, so the two sizes of text end at nearly the same level.
        const int label_w = label.measure(b.label).w, gap = label.measure("  ").w, key_w = small.measure(b.key).w;
        const int left = b.box.x + (b.box.w - label_w - gap - key_w) / 2;
        const Box text = draw_text(target, label, b.label, left, y, kLabelInk);
        draw_text(target, small, b.key, left + label_w + gap, y + text.h - small.measure("Ag").h - 1, kKeyInk);
    }
}

// The index of the button under the point, or -1 in the gaps and outside the row.
int button_at(const std::vector<Button>& buttons, int x, int y) {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].box.contains(x, y)) return static_cast<int>(i);
    return -1;
}

namespace {

constexpr int kMinW = static_cast<int>(tilpet::layout::kMinWidth);
constexpr int kMinH = static_cast<int>(tilpet::layout::kMinHeight);
constexpr float kBaseDpi = 96.0f;

}  // namespace

// Makes the back screen large enough for any display, taking the greatest width and the greatest
// height separately: 2560x1440 beside 1080x1920 gives 2560x1920 if the minimum is no larger.
// Without video or displays it falls back to the minimum table size instead of failing.
bool Presenter::create(ZGraph& graph, std::string& error) {
    int w = kMinW, h = kMinH;
    if (!m_video && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) m_video = true;
    const int displays = m_video ? SDL_GetNumVideoDisplays() : 0;
    for (int d = 0; d < displays; ++d) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(d, &r) != 0) continue;
        w = std::max(w, r.w);
        h = std::max(h, r.h);
    }
    if (!graph.Create(w, h)) {
        error = std::string("cannot create the back screen: ") + ZGetError();
        return false;
    }
    m_width = kMinW;
    m_height = kMinH;
    return true;
}

Presenter::~Presenter() {
    // SDL counts subsystem starts, so this gives back only the one that create made.
    if (m_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Presenter::open(ZGraph& graph, const char* title, std::string& error) {
    if (!open_window(graph, title, error)) return false;
    SDL_Window* window = graph.GetWindow();
    SDL_SetWindowResizable(window, SDL_TRUE);
    // The display's DPI sets the smallest window at which text stays
    // readable; the window starts at that size, within the display.
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    float dpi = kBaseDpi;
    // The negated comparison also catches NaN, so a failed query, a nonsense value or a low DPI
    // all end at 96. At 144 both minimum sides grow by half.
    if (SDL_GetDisplayDPI(display, nullptr, &dpi, nullptr) != 0 || !(dpi >= kBaseDpi)) dpi = kBaseDpi;
    int w = static_cast<int>(kMinW * dpi / kBaseDpi), h = static_cast<int>(kMinH * dpi / kBaseDpi);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The display limits the enlarged size, but never below the minimum table, even when the
        // usable area is smaller than that.
        w = std::min(w, std::max(usable.w, kMinW));
        h = std::min(h, std::max(usable.h, kMinH));
    }
    SDL_SetWindowMinimumSize(window, w, h);
    SDL_SetWindowSize(window, w, h);
    fit(w, h);
    // SDL may make the window anew when it first gives its surface; doing
    // it now means the window a script finds is the one that stays.
    present(graph);
    return true;
}

// Chooses the table size for a window size. A window twice kMinW wide and three times kMinH high
// gets scale 2, hence a table kMinW wide and one and a half times kMinH high. An empty size is
// ignored and the last one stays in force. The limit to the back screen is applied in present.
void Presenter::fit(int window_w, int window_h) {
    if (window_w <= 0 || window_h <= 0) return;
    m_windowW = window_w;
    m_windowH = window_h;
    // The scale that fits the minimum table; the table takes the window's
    // proportions at that scale, within the back screen.
    const double scale = std::min(static_cast<double>(window_w) / kMinW, static_cast<double>(window_h) / kMinH);
    m_width = std::max(kMinW, static_cast<int>(window_w / scale + 0.5));
    m_height = std::max(kMinH, static_cast<int>(window_h / scale + 0.5));
}

void Presenter::present(ZGraph& graph) {
    SDL_Window* window = graph.GetWindow();
    if (!window) return;
    // Fetched for each frame because a resize invalidates the old window surface. Comparing its
    // size with the last one also picks up resizes and full-screen changes without an event
    // handler.
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown) return;
    if (shown->w != m_windowW || shown->h != m_windowH) fit(shown->w, shown->h);
    SDL_Surface* screen = graph.GetBackScreen()->GetSurface();
    // Written back to the members, so to_screen and save_png use the same area that is shown here.
    m_width = std::min(m_width, screen->w);
    m_height = std::min(m_height, screen->h);
    SDL_Rect from{0, 0, m_width, m_height};
    if (m_width == shown->w && m_height == shown->h)
        SDL_BlitSurface(screen, &from, shown, nullptr);
    else
        SDL_BlitScaled(screen, &from, shown, nullptr);
    SDL_UpdateWindowSurface(window);
}

// Maps a window position to the table by the ratio of their sizes: with a 1600-wide window showing
// an 800-wide table, x = 1000 becomes 500. Points outside the window return false and leave sx and
// sy untouched.
bool Presenter::to_screen(int x, int y, int& sx, int& sy) const {
    if (m_windowW <= 0 || m_windowH <= 0 || x < 0 || y < 0 || x >= m_windowW || y >= m_windowH) return false;
    sx = static_cast<int>(static_cast<long>(x) * m_width / m_windowW);
    sy = static_cast<int>(static_cast<long>(y) * m_height / m_windowH);
    return true;
}

void Presenter::toggle_fullscreen(ZGraph& graph) {
    SDL_Window* window = graph.GetWindow();
    if (!window) return;
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // The desktop mode keeps the display's resolution, so only the window's size changes and the
    // next present refits the table.
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Saves the table area of the back screen at table scale, so the picture's size is m_width by
// m_height, not the window's.
bool Presenter::save_png(ZGraph& graph, const std::string& path, std::string& error) const {
    SDL_Surface* screen = graph.GetBackScreen()->GetSurface();
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, screen->format->format);
    if (!part) {
        error = std::string("cannot copy the picture: ") + SDL_GetError();
        return false;
    }
    SDL_Rect from{0, 0, m_width, m_height};
    SDL_BlitSurface(screen, &from, part, nullptr);
    const ZSprite picture(part, "shot");
    if (picture.SavePNG(path.c_str())) return true;
    error = platform_reason(path);
    return false;
}

}  // namespace window
}  // namespace tilpet
