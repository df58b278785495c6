// What is drawn on a tile's face; the suit of each color is listed in faces.h.
#include "faces.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

// Turns a suit and a value into vector shapes and glyphs on a Canvas. paint_face picks one painter
// by colour, and that painter takes the interior box and places its parts by fractions of it
// through at and sub, so one layout serves tiles of different sizes. Dots and bamboo first look up
// a layout by rank, then derive one radius that suits the whole layout. Characters, honours and
// flowers ask Fonts for a glyph, size it with fit and draw it in one colour. Later shapes cover
// earlier ones, so the order of the drawing calls is part of the picture.
constexpr Colour kInk = rgb(0x1B2A57);
constexpr Colour kRed = rgb(0xC8232C);
constexpr Colour kGreen = rgb(0x14803A);
constexpr Colour kBlue = rgb(0x1D4FA6);
constexpr Colour kIvory = rgb(0xF8F2DF);
constexpr Colour kStickDark = rgb(0x0B5A27);

// The face's drawing area, a little inside the canvas.
Box interior(const Canvas& c) {
    // The margin follows the shorter side, so it is equally wide on all four edges. A 37 x 56
    // canvas gets 0.04 * 37 = 1.48 pixels, leaving an interior of 34.04 x 53.04.
    float m = 0.04f * float(std::min(c.w(), c.h()));
    return {m, m, float(c.w()) - m, float(c.h()) - m};
}

// Maps fractions to canvas pixels: (0, 0) is the box's top left corner and (1, 1) its bottom
// right.
Point at(Box b, float u, float v) { return {b.x0 + u * b.w(), b.y0 + v * b.h()}; }

// The same mapping as at, applied to two opposite corners; u1 and v1 are end positions, not a
// width and a height.
Box sub(Box b, float u0, float v0, float u1, float v1) {
    return {b.x0 + u0 * b.w(), b.y0 + v0 * b.h(), b.x0 + u1 * b.w(), b.y0 + v1 * b.h()};
}

// ---- Characters ---------------------------------------------------------

constexpr const char* kNumerals[9] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};

// The value runs from 0 to 8 and indexes kNumerals unchecked; value 0 is the rank 1.
void characters(Canvas& c, Fonts& fonts, int value) {
    Box in = interior(c);
    Box top = sub(in, 0.06f, 0.0f, 0.94f, 0.44f);
    // Every numeral at the size of the tallest, so 一 and 二 do not swell.
    const Glyph& tall = fonts.text("九", "9");
    // This is only an upper limit: fit still shrinks a numeral that would be too wide or too tall
    // for the box at this scale.
    float scale = std::min(top.w() / float(tall.w), top.h() / float(tall.h));
    std::string digit(1, char('1' + value));
    const Glyph& numeral = fonts.text(kNumerals[value], digit);
    c.glyph(numeral, fit(numeral, top, scale), kInk);
    const Glyph& wan = fonts.text("萬", "M");
    c.glyph(wan, fit(wan, sub(in, 0.0f, 0.47f, 1.0f, 1.0f)), kRed);
}

// ---- Dots ---------------------------------------------------------------

struct Dot {
    // Centre as fractions of the interior, not pixels; dot_radius and dots both convert it with
    // at, so the two must use the same box.
    float u, v;
    Colour colour;
};

// With r = 10 the ring clears an ivory band from 5.2 to 7.4, leaving the colour as an outer rim
// and a solid middle.
void dot(Canvas& c, Point o, float r, Colour colour) {
    c.circle(o, r, colour);
    c.ring(o, r * 0.74f, r * 0.52f, kIvory);
    c.circle(o, r * 0.30f, colour);
}

// The circle radius that keeps every pair of dots apart and every dot
// inside `in`.
float dot_radius(const std::vector<Dot>& dots, Box in) {
    // Starts from the largest circle the box could hold and only shrinks; an empty layout returns
    // this start value.
    float r = 0.5f * std::min(in.w(), in.h());
    for (std::size_t i = 0; i < dots.size(); ++i) {
        Point p = at(in, dots[i].u, dots[i].v);
        r = std::min({r, p.x - in.x0, in.x1 - p.x, p.y - in.y0, in.y1 - p.y});
        for (std::size_t j = i + 1; j < dots.size(); ++j) {
            Point q = at(in, dots[j].u, dots[j].v);
            // A factor of 0.5 would make the closest pair touch; 0.47 leaves 6% of their distance
            // as a gap. For rank 2 in a 34.04 x 53.04 interior the centres are 26.52 apart, giving
            // 12.46, which is below the edge limit of 13.26 and so decides the radius.
            r = std::min(r, 0.47f * std::hypot(p.x - q.x, p.y - q.y));
        }
    }
    return r;
}

// Holds ranks 2 to 9. Rank 1 is drawn by dots itself, and another rank gives an empty list, for
// which dots draws nothing.
std::vector<Dot> dot_layout(int rank) {
    const Colour B = kBlue, R = kRed, G = kGreen;
    switch (rank) {
    case 2: return {{0.5f, 0.25f, G}, {0.5f, 0.75f, B}};
    case 3: return {{0.22f, 0.17f, B}, {0.5f, 0.5f, R}, {0.78f, 0.83f, G}};
    case 4: return {{0.26f, 0.23f, B}, {0.74f, 0.23f, G}, {0.26f, 0.77f, G}, {0.74f, 0.77f, B}};
    case 5:
        return {{0.24f, 0.18f, B}, {0.76f, 0.18f, G}, {0.5f, 0.5f, R},
                {0.24f, 0.82f, G}, {0.76f, 0.82f, B}};
    case 6:
        return {{0.27f, 0.15f, G}, {0.73f, 0.15f, G}, {0.27f, 0.53f, R},
                {0.73f, 0.53f, R}, {0.27f, 0.85f, R}, {0.73f, 0.85f, R}};
    case 7:
        return {{0.2f, 0.1f, G},   {0.5f, 0.22f, G},  {0.8f, 0.34f, G},  {0.27f, 0.62f, R},
                {0.73f, 0.62f, R}, {0.27f, 0.89f, R}, {0.73f, 0.89f, R}};
    case 8:
        return {{0.27f, 0.12f, B}, {0.73f, 0.12f, B}, {0.27f, 0.37f, B}, {0.73f, 0.37f, B},
                {0.27f, 0.63f, B}, {0.73f, 0.63f, B}, {0.27f, 0.88f, B}, {0.73f, 0.88f, B}};
    case 9: {
        std::vector<Dot> d;
        const Colour rows[3] = {B, R, G};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) d.push_back({0.17f + 0.33f * i, 0.14f + 0.36f * j, rows[j]});
        return d;
    }
    default: return {};
    }
}

void dots(Canvas& c, int value) {
    Box in = interior(c);
    int rank = value + 1;
    if (rank == 1) {
        // The one of dots: a single large medallion.
        Point o = at(in, 0.5f, 0.5f);
        float r = 0.48f * std::min(in.w(), in.h());
        // Painted from the outside in: each smaller disc covers the middle of the one before, so
        // only rings of the larger ones remain. Another order would hide the inner discs.
        c.circle(o, r, kGreen);
        c.circle(o, r * 0.84f, kIvory);
        c.circle(o, r * 0.72f, kBlue);
        c.circle(o, r * 0.50f, kIvory);
        c.circle(o, r * 0.36f, kRed);
        c.circle(o, r * 0.12f, kIvory);
        return;
    }
    std::vector<Dot> layout = dot_layout(rank);
    float r = dot_radius(layout, in);
    for (const Dot& d : layout) dot(c, at(in, d.u, d.v), r, d.colour);
}

// ---- Bamboo -------------------------------------------------------------

struct Stick {
    float u, v;     // centre in the interior
    float len;      // length as a fraction of the interior's height
    float tilt;     // degrees, clockwise from upright
    Colour colour;
};

void stick(Canvas& c, Box in, const Stick& s, float r) {
    Point o = at(in, s.u, s.v);
    // The capsule's round caps reach r beyond its end points, so r is taken off here to make the
    // full length len * in.h(). With len 0.46, a height of 53.04 and r = 3.71, half is 12.20 -
    // 3.71 = 8.49.
    float half = 0.5f * s.len * in.h() - r;
    float rad = s.tilt * 3.14159265f / 180.0f;
    // Canvas y grows downwards, hence the minus: at tilt 0 the point a is the upper end, and a
    // positive tilt moves it to the right.
    float dx = std::sin(rad) * half, dy = -std::cos(rad) * half;
    Point a{o.x + dx, o.y + dy}, b{o.x - dx, o.y - dy};
    c.capsule(a, b, r, s.colour);
    // Nodes: a darker band at both ends and in the middle.
    float nx = std::cos(rad) * r * 1.15f, ny = std::sin(rad) * r * 1.15f;
    // (nx, ny) is at right angles to the stick, so the bands turn with its tilt. With their own
    // caps they reach 1.15r + 0.42r = 1.57r from the axis and stand out past the stick's sides.
    for (float t : {0.0f, 0.5f, 1.0f}) {
        Point m{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        c.capsule({m.x - nx, m.y - ny}, {m.x + nx, m.y + ny}, r * 0.42f, kStickDark);
    }
}

// Ranks 2 to 9 only; bamboo sends rank 1 to bird, and another rank gives an empty list.
std::vector<Stick> stick_layout(int rank) {
    const Colour G = kGreen, R = kRed, B = kBlue;
    // Chosen with the row centres so that rows do not meet: 0.46 around 0.25 and 0.75 covers
    // 0.02-0.48 and 0.52-0.98, and 0.31 around 0.17, 0.50 and 0.83 leaves gaps of 0.02. A longer
    // stick needs its row centres moved as well.
    constexpr float two = 0.46f, three = 0.31f;  // lengths for two and three rows
    switch (rank) {
    case 2: return {{0.5f, 0.25f, two, 0, G}, {0.5f, 0.75f, two, 0, B}};
    case 3: return {{0.5f, 0.25f, two, 0, G}, {0.25f, 0.75f, two, 0, B}, {0.75f, 0.75f, two, 0, B}};
    case 4:
        return {{0.27f, 0.25f, two, 0, G}, {0.73f, 0.25f, two, 0, B},
                {0.27f, 0.75f, two, 0, B}, {0.73f, 0.75f, two, 0, G}};
    case 5:
        return {{0.17f, 0.25f, two, 0, G}, {0.83f, 0.25f, two, 0, B}, {0.5f, 0.5f, two, 0, R},
                {0.17f, 0.75f, two, 0, B}, {0.83f, 0.75f, two, 0, G}};
    case 6: {
        std::vector<Stick> s;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) s.push_back({0.17f + 0.33f * i, 0.25f + 0.5f * j, two, 0, j ? B : G});
        return s;
    }
    case 7: {
        std::vector<Stick> s{{0.5f, 0.17f, three, 0, R}};
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i)
                s.push_back({0.17f + 0.33f * i, 0.5f + 0.33f * j, three, 0, j ? B : G});
        return s;
    }
    case 8:
        // Upright sticks at the sides; the inner pairs lean together on top
        // and apart below.
        return {{0.12f, 0.25f, two, 0, G},   {0.38f, 0.25f, two, 18, G}, {0.62f, 0.25f, two, -18, G},
                {0.88f, 0.25f, two, 0, G},   {0.12f, 0.75f, two, 0, B},  {0.38f, 0.75f, two, -18, B},
                {0.62f, 0.75f, two, 18, B},  {0.88f, 0.75f, two, 0, B}};
    case 9: {
        std::vector<Stick> s;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                s.push_back({0.17f + 0.33f * i, 0.17f + 0.33f * j, three, 0, i == 1 ? R : G});
        return s;
    }
    default: return {};
    }
}

// The one of bamboo: a bird on a perch, facing left.
void bird(Canvas& c) {
    Box in = interior(c);
    // Circles and line widths use this single measure so that they stay round, while positions and
    // the two ellipses stretch with the interior. The factor 0.7 keeps the head from growing too
    // large on a wide, low face.
    float s = std::min(in.w(), in.h() * 0.7f);
    auto P = [&](float u, float v) { return at(in, u, v); };
    c.polygon({P(0.62f, 0.52f), P(1.0f, 0.16f), P(0.98f, 0.42f), P(0.74f, 0.64f)}, kBlue);  // tail
    c.polygon({P(0.66f, 0.56f), P(0.92f, 0.66f), P(0.70f, 0.70f)}, kRed);
    c.ellipse(P(0.48f, 0.56f), 0.30f * in.w(), 0.17f * in.h(), kGreen);   // body
    c.ellipse(P(0.55f, 0.52f), 0.17f * in.w(), 0.09f * in.h(), kStickDark);  // wing
    c.circle(P(0.26f, 0.34f), 0.17f * s, kRed);                          // head
    c.circle(P(0.22f, 0.31f), 0.05f * s, kIvory);                        // eye
    c.polygon({P(0.02f, 0.38f), P(0.14f, 0.30f), P(0.15f, 0.42f)}, kInk);  // beak
    // The legs start at 0.72, just above the body's lower edge at 0.56 + 0.17 = 0.73, so they join
    // it without a gap; the perch comes last and covers the feet.
    c.capsule(P(0.42f, 0.72f), P(0.40f, 0.86f), 0.03f * s, kInk);        // legs
    c.capsule(P(0.54f, 0.72f), P(0.56f, 0.86f), 0.03f * s, kInk);
    c.capsule(P(0.08f, 0.88f), P(0.92f, 0.88f), 0.05f * s, kStickDark);   // perch
}

void bamboo(Canvas& c, int value) {
    int rank = value + 1;
    if (rank == 1) {
        bird(c);
        return;
    }
    Box in = interior(c);
    std::vector<Stick> layout = stick_layout(rank);
    // Rank 8 has four sticks in a row and ranks 5 to 7 and 9 have three columns. Lower ranks count
    // as two, even rank 2 with its single column, so its sticks do not become thicker than those
    // of rank 4.
    int columns = rank == 8 ? 4 : (rank >= 5 ? 3 : 2);
    // The first limit makes a stick 46% of its column's width, which leaves room for the wider
    // nodes; the second keeps sticks slim when columns are few. In a 34.04 x 53.04 interior, three
    // columns give 2.61, while two would give 3.91 and are held to 3.71.
    float r = std::min(0.5f * in.w() / float(columns) * 0.46f, 0.07f * in.h());
    for (const Stick& s : layout) stick(c, in, s, r);
}

// ---- Honours and flowers ------------------------------------------------

struct Word {
    const char* text;
    const char* ascii;  // for the bitmap font
    Colour colour;
};

// Values 0-6 in the notation's order (1z-7z): East, South, West, North,
// White, Green, Red (include/tilpet/notation.h).
constexpr int kWhite = 4;
// The value is used directly as the index, so reordering the entries changes which tile shows
// which word.
constexpr Word kHonours[7] = {
    {"東", "E", kInk}, {"南", "S", kInk}, {"西", "W", kInk}, {"北", "N", kInk},
    {"白", "", kBlue}, {"發", "F", kGreen}, {"中", "C", kRed},
};

void honour(Canvas& c, Fonts& fonts, int value) {
    Box in = interior(c);
    if (value == kWhite) {
        // The white dragon: an empty blue frame.
        float t = 0.09f * std::min(in.w(), in.h());
        Box outer = sub(in, 0.1f, 0.08f, 0.9f, 0.92f);
        c.frame(outer, t, kBlue);
        // The inset of 2t is the outer frame's thickness plus a gap of t. The gap and the middle
        // are not painted, so the tile body shows through.
        Box inner{outer.x0 + 2 * t, outer.y0 + 2 * t, outer.x1 - 2 * t, outer.y1 - 2 * t};
        c.frame(inner, 0.45f * t, kBlue);
        return;
    }
    const Word& w = kHonours[value];
    const Glyph& g = fonts.text(w.text, w.ascii);
    c.glyph(g, fit(g, sub(in, 0.02f, 0.04f, 0.98f, 0.96f)), w.colour);
}

// The eight words share one ASCII letter, so with the bitmap font the corner number and the
// colours tell the tiles apart.
constexpr Word kFlowers[8] = {
    {"梅", "F", kGreen}, {"蘭", "F", kGreen}, {"竹", "F", kGreen}, {"菊", "F", kGreen},
    {"春", "F", kBlue},  {"夏", "F", kBlue},  {"秋", "F", kBlue},  {"冬", "F", kBlue},
};

void flower(Canvas& c, Fonts& fonts, int value) {
    Box in = interior(c);
    const Word& w = kFlowers[value];
    // The four plants and the four seasons each count 1 to 4 in a corner.
    std::string number(1, char('1' + value % 4));
    const Glyph& n = fonts.text(number, number);
    c.glyph(n, fit(n, sub(in, 0.0f, 0.0f, 0.34f, 0.26f)), kRed);
    // A small blossom in the other corner.
    Point o = at(in, 0.76f, 0.13f);
    // The petals reach 2.1r from the centre, which on a 34.04 x 53.04 interior is 5.4 pixels and
    // ends above the large word's box at 0.28.
    float r = 0.075f * std::min(in.w(), in.h() * 0.8f);
    Colour petal = value < 4 ? rgb(0xE0507A) : rgb(0xE07A1F);
    for (int k = 0; k < 5; ++k) {
        // Five steps of 72 degrees, the first petal pointing straight up. Neighbouring centres are
        // about 1.3r apart, less than 2r, so the petals overlap into one flower.
        float a = float(k) * 2.0f * 3.14159265f / 5.0f;
        c.circle({o.x + std::sin(a) * r * 1.1f, o.y - std::cos(a) * r * 1.1f}, r, petal);
    }
    // Drawn after the petals, since it has to cover the place where they meet.
    c.circle(o, r * 0.7f, rgb(0xF2C230));
    const Glyph& g = fonts.text(w.text, w.ascii);
    c.glyph(g, fit(g, sub(in, 0.04f, 0.28f, 0.96f, 1.0f)), w.colour);
}

}  // namespace

// An unknown color leaves the canvas as it was. The value must stay below kFaceCount[color],
// because characters, honour and flower index their tables with it.
void paint_face(Canvas& canvas, Fonts& fonts, int color, int value) {
    switch (color) {
    case 0: characters(canvas, fonts, value); break;
    case 1: dots(canvas, value); break;
    case 2: bamboo(canvas, value); break;
    case 3: honour(canvas, fonts, value); break;
    case 4: flower(canvas, fonts, value); break;
    default: break;
    }
}

}  // namespace art
