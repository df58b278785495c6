// Drawing primitives of the art generator.
//
// Faces are painted on a Canvas: coordinates are the face's own pixels (as
// floats), sampled at scale x scale points per pixel and averaged down, so
// dots, sticks and glyphs come out anti-aliased against the tile's ivory.
// Tile bodies are painted straight onto a Sheet with hard edges: a pixel at
// the silhouette's rim must be either the tile or the colour key, since a
// blend of the two would show as a pink fringe.
#ifndef TILPET_ART_RASTER_H
#define TILPET_ART_RASTER_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct _TTF_Font;

namespace art {

constexpr std::uint32_t kColourKey = 0xFF00FF;

struct Colour {
    float r, g, b, a;  // 0-255 channels, straight alpha 0-1
};
constexpr Colour rgb(std::uint32_t hex, float a = 1.0f) {
    return {float((hex >> 16) & 0xFF), float((hex >> 8) & 0xFF), float(hex & 0xFF), a};
}

struct Point {
    float x, y;
};

struct Box {
    float x0, y0, x1, y1;
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
};

// Premultiplied RGBA pixels.
struct Image {
    int w = 0, h = 0;
    std::vector<float> px;  // r, g, b, a per pixel; channels 0-255 premultiplied
};

// A glyph's coverage, trimmed to its ink.
struct Glyph {
    int w = 0, h = 0;
    std::vector<float> cover;  // 0-1
};

class Canvas {
public:
    Canvas(int w, int h, int scale);

    int w() const { return m_w; }
    int h() const { return m_h; }

    void rect(Box b, Colour c);
    void rounded_rect(Box b, float radius, Colour c);
    // A frame of thickness `t` just inside `b`.
    void frame(Box b, float t, Colour c);
    void circle(Point centre, float r, Colour c);
    void ring(Point centre, float r_out, float r_in, Colour c);
    void ellipse(Point centre, float rx, float ry, Colour c);
    // A stroke of radius r from a to b with round ends.
    void capsule(Point a, Point b, float r, Colour c);
    void polygon(const std::vector<Point>& pts, Colour c);
    // Draws the glyph stretched over `b`.
    void glyph(const Glyph& g, Box b, Colour c);

    Image downsample() const;

private:
    template <class Inside>
    void fill(Box bounds, Colour c, Inside inside);
    void blend(int sx, int sy, Colour c, float cover);

    int m_w, m_h, m_scale;
    std::vector<float> m_px;  // premultiplied, at m_scale
};

// Renders text with one font face, trimmed to ink; falls back to a small
// built-in bitmap font for ASCII text when no font file could be opened.
class Fonts {
public:
    Fonts() = default;
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Tries each file in turn (face `index`, then face 0). False if none opens.
    bool open(const std::vector<std::string>& files, int index);
    bool has_font() const { return m_font != nullptr; }
    const std::string& file() const { return m_file; }

    // The glyphs of `utf8`, or of `ascii` in the bitmap font without a file.
    const Glyph& text(const std::string& utf8, const std::string& ascii);

private:
    _TTF_Font* m_font = nullptr;
    std::string m_file;
    std::map<std::string, Glyph> m_cache;
};

// Where a glyph of this shape sits in `b`: centred, aspect kept, and at most
// `max_scale` pixels per glyph pixel.
Box fit(const Glyph& g, Box b, float max_scale = 1e9f);

// A sheet of cells in 32-bit XRGB, starting all colour key.
class Sheet {
public:
    Sheet(int w, int h);

    int w() const { return m_w; }
    int h() const { return m_h; }
    std::uint32_t at(int x, int y) const { return m_px[std::size_t(y) * m_w + x]; }
    void set(int x, int y, std::uint32_t rgb);

    // Sets every pixel of [x0, x1) x [y0, y1) whose centre passes `inside`
    // (cell-relative coordinates) to `colour(x, y)`.
    template <class Inside, class Shade>
    void paint(int x0, int y0, int x1, int y1, Inside inside, Shade colour) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                float px = float(x - x0) + 0.5f, py = float(y - y0) + 0.5f;
                if (inside(px, py)) set(x, y, colour(px, py));
            }
    }

    // Composites a face painted upright at (x, y), turned by `quarter`
    // quarter turns counter-clockwise (1: its top to the left).
    void put(const Image& face, int x, int y, int quarter);

    bool save_png(const std::string& path) const;

private:
    int m_w, m_h;
    std::vector<std::uint32_t> m_px;
};

}  // namespace art

#endif  // TILPET_ART_RASTER_H
