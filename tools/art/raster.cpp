// Drawing primitives of the art generator.
#include "raster.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace art {

// ---- Canvas -------------------------------------------------------------

Canvas::Canvas(int w, int h, int scale)
    : m_w(w), m_h(h), m_scale(scale), m_px(std::size_t(w) * h * scale * scale * 4, 0.0f) {}

// Source-over blending with premultiplied colour: p[0] to p[2] already hold colour times alpha.
// Painting 200 at half cover on an empty sample stores 100 with alpha 0.5, and doing so again
// gives 150 with alpha 0.75, still the colour 200. The position is not checked; fill and glyph
// clip their loops before calling.
void Canvas::blend(int sx, int sy, Colour c, float cover) {
    float a = c.a * cover;
    float* p = &m_px[(std::size_t(sy) * m_w * m_scale + sx) * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

// Blends `c` into every sample inside `bounds` (face pixels) that passes
// `inside`, called with the sample's position in face pixels.
template <class Inside>
void Canvas::fill(Box bounds, Colour c, Inside inside) {
    const int sw = m_w * m_scale, sh = m_h * m_scale;
    // Rounding outwards makes sure that samples on the border of the bounds are tested, and
    // clamping lets shapes hang over the canvas. At scale 4, bounds from 1.3 to 2.6 become samples
    // 5 to 10.
    int x0 = std::max(0, int(std::floor(bounds.x0 * m_scale)));
    int y0 = std::max(0, int(std::floor(bounds.y0 * m_scale)));
    int x1 = std::min(sw, int(std::ceil(bounds.x1 * m_scale)));
    int y1 = std::min(sh, int(std::ceil(bounds.y1 * m_scale)));
    const float step = 1.0f / float(m_scale);
    for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
            // Tests the sample's centre: at scale 4, sample 5 lies at 5.5 / 4 = 1.375 face pixels.
            float x = (float(sx) + 0.5f) * step, y = (float(sy) + 0.5f) * step;
            // A sample is either in or out, with full cover; smooth edges appear only when
            // downsample averages the samples.
            if (inside(x, y)) blend(sx, sy, c, 1.0f);
        }
}

void Canvas::rect(Box b, Colour c) {
    // The left and top edges belong to the box, the right and bottom ones do not, so two boxes
    // sharing an edge do not paint a sample twice.
    fill(b, c, [&](float x, float y) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; });
}

void Canvas::rounded_rect(Box b, float radius, Colour c) {
    fill(b, c, [&](float x, float y) {
        if (x < b.x0 || x >= b.x1 || y < b.y0 || y >= b.y1) return false;
        // The nearest point of the box shrunk by the radius. Away from the corners the distance to
        // it is at most the radius, so only corners are cut: in a box from 0 to 10 with radius 3,
        // (1, 1) is at squared distance 8 from (3, 3) and passes, while (0.5, 0.5) at 12.5 fails.
        // The radius must not exceed half the shorter side, as std::clamp needs ordered limits.
        float cx = std::clamp(x, b.x0 + radius, b.x1 - radius);
        float cy = std::clamp(y, b.y0 + radius, b.y1 - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    });
}

// The thickness t is measured inwards, so the frame's outer size stays b; from half the shorter
// side on, the frame becomes a filled box.
void Canvas::frame(Box b, float t, Colour c) {
    fill(b, c, [&](float x, float y) {
        if (x < b.x0 || x >= b.x1 || y < b.y0 || y >= b.y1) return false;
        return x < b.x0 + t || x >= b.x1 - t || y < b.y0 + t || y >= b.y1 - t;
    });
}

void Canvas::circle(Point o, float r, Colour c) {
    fill({o.x - r, o.y - r, o.x + r, o.y + r}, c,
         [&](float x, float y) { return (x - o.x) * (x - o.x) + (y - o.y) * (y - o.y) <= r * r; });
}

// Compares squared distances, which needs no square root; samples inside r_in keep what was
// painted there before.
void Canvas::ring(Point o, float r_out, float r_in, Colour c) {
    fill({o.x - r_out, o.y - r_out, o.x + r_out, o.y + r_out}, c, [&](float x, float y) {
        float d = (x - o.x) * (x - o.x) + (y - o.y) * (y - o.y);
        return d <= r_out * r_out && d >= r_in * r_in;
    });
}

// Scales the offset by both radii and tests against the unit circle; the radii are divisors and
// must not be zero.
void Canvas::ellipse(Point o, float rx, float ry, Colour c) {
    fill({o.x - rx, o.y - ry, o.x + rx, o.y + ry}, c, [&](float x, float y) {
        float u = (x - o.x) / rx, v = (y - o.y) / ry;
        return u * u + v * v <= 1.0f;
    });
}

void Canvas::capsule(Point a, Point b, float r, Colour c) {
    Box bounds{std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
               std::max(a.y, b.y) + r};
    float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    fill(bounds, c, [&](float x, float y) {
        // Position of the closest point on the segment, 0 at a and 1 at b. Clamping it gives the
        // round ends: from (0, 0) to (10, 0) with r = 2, the sample (11, 1) gets t = 1 and squared
        // distance 2, so it is inside. If a and b coincide, t = 0 avoids dividing by zero and
        // leaves a circle.
        float t = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0f, 1.0f) : 0;
        float ex = x - (a.x + t * dx), ey = y - (a.y + t * dy);
        return ex * ex + ey * ey <= r * r;
    });
}

void Canvas::polygon(const std::vector<Point>& pts, Colour c) {
    if (pts.size() < 3) return;
    // Starts from the first point rather than from zero, so the bounds hold only the polygon's own
    // extent.
    Box bounds{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const Point& p : pts) {
        bounds.x0 = std::min(bounds.x0, p.x);
        bounds.y0 = std::min(bounds.y0, p.y);
        bounds.x1 = std::max(bounds.x1, p.x);
        bounds.y1 = std::max(bounds.y1, p.y);
    }
    fill(bounds, c, [&](float x, float y) {
        bool in = false;  // even-odd crossing test
        // j trails i by one and starts at the last point, so the closing edge is included without
        // repeating the first point.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Point &p = pts[i], &q = pts[j];
            // Only edges that cross the sample's height count, which also rules out horizontal
            // edges and thus a division by zero. For the triangle (0, 0), (4, 0), (0, 4) and the
            // sample (1, 1), the slanted edge is crossed at x = 3, to the right, and the left edge
            // at x = 0 is not counted: one crossing, so inside.
            if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x) in = !in;
        }
        return in;
    });
}

void Canvas::glyph(const Glyph& g, Box b, Colour c) {
    // The box's width and height are divisors below, and the clamps in cover need at least one row
    // and column.
    if (g.w == 0 || g.h == 0 || b.w() <= 0 || b.h() <= 0) return;
    const int sw = m_w * m_scale, sh = m_h * m_scale;
    int x0 = std::max(0, int(std::floor(b.x0 * m_scale)));
    int y0 = std::max(0, int(std::floor(b.y0 * m_scale)));
    int x1 = std::min(sw, int(std::ceil(b.x1 * m_scale)));
    int y1 = std::min(sh, int(std::ceil(b.y1 * m_scale)));
    // Reading past the border repeats the outermost value, so the four neighbours below can be
    // fetched without separate edge cases.
    auto cover = [&](int u, int v) {
        u = std::clamp(u, 0, g.w - 1);
        v = std::clamp(v, 0, g.h - 1);
        return g.cover[std::size_t(v) * g.w + u];
    };
    for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
            // Bilinear sample of the glyph at this sample's centre.
            float u = ((float(sx) + 0.5f) / m_scale - b.x0) / b.w() * g.w - 0.5f;
            // Subtracting 0.5 puts whole numbers on the centres of the glyph's own pixels. In the
            // horizontal case, a glyph 40 wide in a box 20 wide at scale 4 has its second sample
            // at 0.375 / 20 * 40 - 0.5 = 0.25, a quarter of the way from column 0 to column 1.
            float v = ((float(sy) + 0.5f) / m_scale - b.y0) / b.h() * g.h - 0.5f;
            // floor and not a plain cast, because positions can be slightly negative at the
            // border: -0.25 must give -1 with a fraction of 0.75, where a cast would give 0 and a
            // negative weight.
            int iu = int(std::floor(u)), iv = int(std::floor(v));
            float fu = u - iu, fv = v - iv;
            // The four weights add up to 1, so k stays within the range of the cover values and
            // can serve as partial cover in blend.
            float k = (cover(iu, iv) * (1 - fu) + cover(iu + 1, iv) * fu) * (1 - fv) +
                      (cover(iu, iv + 1) * (1 - fu) + cover(iu + 1, iv + 1) * fu) * fv;
            if (k > 0) blend(sx, sy, c, k);
        }
}

// Averages the m_scale x m_scale samples behind each face pixel. Premultiplied storage makes the
// plain average correct: 4 of 16 samples in opaque 200 give colour 50 with alpha 0.25, and empty
// samples do not darken the edge. The result stays premultiplied, as Sheet::put expects.
Image Canvas::downsample() const {
    Image out;
    out.w = m_w;
    out.h = m_h;
    out.px.assign(std::size_t(m_w) * m_h * 4, 0.0f);
    const float n = float(m_scale * m_scale);
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) {
            float* o = &out.px[(std::size_t(y) * m_w + x) * 4];
            for (int j = 0; j < m_scale; ++j)
                for (int i = 0; i < m_scale; ++i) {
                    const float* p =
                        &m_px[((std::size_t(y) * m_scale + j) * m_w * m_scale + x * m_scale + i) * 4];
                    for (int k = 0; k < 4; ++k) o[k] += p[k];
                }
            for (int k = 0; k < 4; ++k) o[k] /= n;
        }
    return out;
}

// ---- Fonts --------------------------------------------------------------

namespace {

// One size serves all faces, since Canvas::glyph rescales to the target box; that lets the cache
// be keyed by text alone.
constexpr int kPointSize = 160;

// 5 x 7 bitmap glyphs for the faces' text when no font file is available.
struct BitmapGlyph {
    char c;
    const char* rows[7];
};
// Covers the ASCII texts that the face painters pass. A new letter there needs an entry here, with
// seven rows of five characters, as bitmap_text reads exactly that many.
constexpr BitmapGlyph kBitmapFont[] = {
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
};

// Each bitmap dot becomes an 8 x 8 block so that bilinear sampling keeps
// the dots' edges sharp.
Glyph bitmap_text(const std::string& ascii) {
    constexpr int kDot = 8;
    Glyph g;
    int cells = int(ascii.size());
    if (cells == 0) return g;
    // A cell is five dots plus one of spacing, and the last cell drops its spacing: one character
    // is 40 wide, two are (12 - 1) * 8 = 88.
    g.w = (cells * 6 - 1) * kDot;
    g.h = 7 * kDot;
    g.cover.assign(std::size_t(g.w) * g.h, 0.0f);
    for (int i = 0; i < cells; ++i) {
        const BitmapGlyph* bm = nullptr;
        for (const BitmapGlyph& cand : kBitmapFont)
            if (cand.c == ascii[std::size_t(i)]) bm = &cand;
        // A character without a bitmap leaves its cell blank but keeps its width.
        if (!bm) continue;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (bm->rows[r][c] == '#')
                    for (int y = 0; y < kDot; ++y)
                        for (int x = 0; x < kDot; ++x)
                            g.cover[std::size_t(r * kDot + y) * g.w + (i * 6 + c) * kDot + x] = 1;
    }
    return g;
}

// The coverage of a rendered text surface, cut to the rows and columns
// that hold ink.
Glyph trimmed(SDL_Surface* s) {
    // Cropping matters for fit: with the font's line spacing left in, text would come out smaller
    // than its box and off centre. The caller keeps ownership of s; only the converted copy is
    // freed here.
    Glyph g;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return g;
    auto alpha = [&](int x, int y) {
        // The pitch counts bytes and may include padding, so the row is found through a byte
        // pointer before it is read as 32-bit pixels.
        auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(argb->pixels) +
                                                           std::ptrdiff_t(y) * argb->pitch);
        return float(row[x] >> 24) / 255.0f;
    };
    // The limits start inverted, so the first inked pixel sets all four. If none is found, x1
    // stays below x0 and the glyph is returned as constructed. The threshold serves the crop only:
    // alpha 5 of 255 is ignored and 6 counts, yet faint pixels inside the box are copied as they
    // are.
    int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
            if (alpha(x, y) > 0.02f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 >= x0) {
        g.w = x1 - x0 + 1;
        g.h = y1 - y0 + 1;
        g.cover.resize(std::size_t(g.w) * g.h);
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) g.cover[std::size_t(y) * g.w + x] = alpha(x0 + x, y0 + y);
    }
    SDL_FreeSurface(argb);
    return g;
}

}  // namespace

Fonts::~Fonts() {
    // SDL_ttf must still be running here, which is why main ends the Fonts object's scope before
    // it calls TTF_Quit.
    if (m_font) TTF_CloseFont(m_font);
}

// Takes the first file that opens, so the order of the list is the order of preference. If none
// opens, m_font stays null and text falls back to the bitmap glyphs.
bool Fonts::open(const std::vector<std::string>& files, int index) {
    for (const std::string& file : files) {
        m_font = TTF_OpenFontIndex(file.c_str(), kPointSize, index);
        // A file without a face at this index can still be used through its first face.
        if (!m_font) m_font = TTF_OpenFont(file.c_str(), kPointSize);
        if (m_font) {
            m_file = file;
            return true;
        }
    }
    return false;
}

const Glyph& Fonts::text(const std::string& utf8, const std::string& ascii) {
    // The key is the string that is really drawn, so with the bitmap font, words sharing an ASCII
    // text also share one cached glyph.
    const std::string& key = m_font ? utf8 : ascii;
    auto it = m_cache.find(key);
    if (it != m_cache.end()) return it->second;
    Glyph g;
    if (m_font) {
        // Drawn in white because only the alpha is kept, as coverage; the colour comes later from
        // Canvas::glyph.
        SDL_Surface* s = TTF_RenderUTF8_Blended(m_font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
        if (s) {
            g = trimmed(s);
            SDL_FreeSurface(s);
        }
    } else {
        g = bitmap_text(ascii);
    }
    // A failed rendering is cached too, so the same text is not tried again.
    return m_cache.emplace(key, std::move(g)).first->second;
}

// Returns the largest centred box that keeps the glyph's proportions, limited by max_scale. A 40 x
// 56 glyph in a 30 x 28 box gets min(0.75, 0.5) = 0.5, so it becomes 20 x 28 and starts 5 pixels
// in.
Box fit(const Glyph& g, Box b, float max_scale) {
    if (g.w == 0 || g.h == 0) return b;
    float s = std::min({b.w() / float(g.w), b.h() / float(g.h), max_scale});
    float w = g.w * s, h = g.h * s;
    float x = b.x0 + (b.w() - w) / 2, y = b.y0 + (b.h() - h) / 2;
    return {x, y, x + w, y + h};
}

// ---- Sheet --------------------------------------------------------------

Sheet::Sheet(int w, int h) : m_w(w), m_h(h), m_px(std::size_t(w) * h, kColourKey) {}

void Sheet::set(int x, int y, std::uint32_t rgb) {
    // Pixels outside the sheet are dropped, and the mask keeps the stored value to its 24 colour
    // bits.
    if (x >= 0 && y >= 0 && x < m_w && y < m_h) m_px[std::size_t(y) * m_w + x] = rgb & 0xFFFFFF;
}

// Blends a face over what the sheet already holds, so the tile's body must be painted first;
// otherwise the soft edges would mix with the colour key.
void Sheet::put(const Image& face, int x, int y, int quarter) {
    quarter &= 3;
    const int fw = face.w, fh = face.h;
    for (int sy = 0; sy < fh; ++sy)
        for (int sx = 0; sx < fw; ++sx) {
            const float* p = &face.px[(std::size_t(sy) * fw + sx) * 4];
            // Pixels the face does not touch are left alone, colour key included.
            if (p[3] <= 0) continue;
            int dx = sx, dy = sy;
            if (quarter == 1) {
                // One quarter turn sends the face's top row to the left column and its right end
                // to the top. For odd turns the area covered is fh wide and fw high, which is why
                // the caller swaps the canvas sides.
                dx = sy;
                dy = fw - 1 - sx;
            } else if (quarter == 2) {
                dx = fw - 1 - sx;
                dy = fh - 1 - sy;
            } else if (quarter == 3) {
                dx = fh - 1 - sy;
                dy = sx;
            }
            std::uint32_t under = at(x + dx, y + dy);
            std::uint32_t out = 0;
            for (int k = 0; k < 3; ++k) {
                int shift = 16 - 8 * k;
                float base = float((under >> shift) & 0xFF);
                // The face's part is already multiplied by its alpha, so only the base is
                // weighted: 50 with alpha 0.25 over 248 gives 50 + 186 = 236.
                float v = p[k] + base * (1 - p[3]);
                out |= std::uint32_t(std::clamp(std::lround(v), 0L, 255L)) << shift;
            }
            // A face never turns into the colour key by accident.
            if (out == kColourKey) out = 0xFE00FF;
            set(x + dx, y + dy, out);
        }
}

bool Sheet::save_png(const std::string& path) const {
    // RGB24, so the file carries no alpha channel.
    std::vector<unsigned char> bytes(std::size_t(m_w) * m_h * 3);
    // Bytes are written one by one as red, green, blue, the memory order of RGB24 whatever the
    // machine's byte order.
    for (std::size_t i = 0; i < m_px.size(); ++i) {
        bytes[i * 3 + 0] = (m_px[i] >> 16) & 0xFF;
        bytes[i * 3 + 1] = (m_px[i] >> 8) & 0xFF;
        bytes[i * 3 + 2] = m_px[i] & 0xFF;
    }
    // The surface borrows the buffer without copying, so bytes must live until the save is done;
    // freeing the surface does not free the buffer. Rows are packed, hence a pitch of m_w * 3.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), m_w, m_h, 24, m_w * 3,
                                                        SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "tilpet_art: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace art
