// Tile bodies, see bodies.h.
#include "bodies.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

constexpr std::uint32_t kIvoryTop = 0xFBF7E9, kIvoryBottom = 0xEDE3C6, kIvoryRim = 0xB5A275;
constexpr std::uint32_t kIvorySide = 0xD8C99F, kIvorySideDark = 0xC4B385;
constexpr std::uint32_t kGreenTop = 0x33935D, kGreenBottom = 0x277A4A, kGreenRim = 0x12462A;
constexpr std::uint32_t kGreenSide = 0x1E6A40, kGreenSideDark = 0x185834;

std::uint32_t mix(std::uint32_t a, std::uint32_t b, float t) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        float x = float((a >> shift) & 0xFF), y = float((b >> shift) & 0xFF);
        out |= std::uint32_t(std::lround(x + (y - x) * t)) << shift;
    }
    return out;
}

// Inside a w x h rectangle with corners rounded by r (pixel centres).
auto rounded(float w, float h, float r) {
    return [=](float x, float y) {
        float cx = std::clamp(x, r, w - r), cy = std::clamp(y, r, h - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
}

// On the 1-pixel rim of that rounded rectangle.
auto rounded_rim(float w, float h, float r) {
    return [=](float x, float y) {
        auto in = rounded(w, h, r);
        return in(x, y) && !(in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1));
    };
}

// A tile lying flat: top surface in `surf` colours, then the side in two
// layers, `upper` then `lower`.
void lying(Sheet& s, Rect c, int thick, std::uint32_t surf_top, std::uint32_t surf_bottom,
           std::uint32_t rim, std::uint32_t upper, std::uint32_t lower) {
    const float w = float(c.w), h = float(c.h), face_h = float(c.h - thick);
    const float r = c.w >= 40 ? 4.0f : 3.0f;
    auto body = rounded(w, h, r);
    int split = thick / 2;
    s.paint(c.x, c.y, c.x + c.w, c.y + c.h, body, [&](float x, float y) {
        if (y < face_h) return mix(surf_top, surf_bottom, y / face_h);
        // The side darkens towards the tile's ends, as if lit from above.
        float edge = std::min(x, w - x) / (0.5f * w);
        std::uint32_t base = y < face_h + float(split) ? upper : lower;
        return mix(base, 0x000000, 0.12f * (1.0f - std::min(1.0f, edge * 3.0f)));
    });
    // Rim of the silhouette and the line where the top surface meets the side.
    s.paint(c.x, c.y, c.x + c.w, c.y + c.h, rounded_rim(w, h, r), [&](float, float y) {
        return y < face_h ? rim : mix(lower, 0x000000, 0.35f);
    });
    s.paint(c.x, c.y, c.x + c.w, c.y + c.h,
            [&](float x, float y) { return body(x, y) && y > face_h && y < face_h + 1; },
            [&](float, float) { return mix(rim, 0x000000, 0.2f); });
}

}  // namespace

Rect standing_front(Sheet& s, Rect c) {
    const float w = float(c.w), h = float(c.h);
    constexpr float kBack = 6;  // the back layer's top edge, seen from above
    auto body = rounded(w, h, 4);
    s.paint(c.x, c.y, c.x + c.w, c.y + c.h, body, [&](float x, float y) {
        if (y < kBack) return mix(kGreenTop, kGreenSide, y / kBack);
        if (y < kBack + 1) return kGreenRim;
        std::uint32_t face = mix(kIvoryTop, kIvoryBottom, (y - kBack) / (h - kBack));
        // A soft shade along the left and right edges rounds the face.
        float edge = std::min(x, w - x);
        return edge < 3 ? mix(face, kIvorySide, (3 - edge) / 3 * 0.6f) : face;
    });
    s.paint(c.x, c.y, c.x + c.w, c.y + c.h, rounded_rim(w, h, 4),
            [&](float, float y) { return y < kBack ? kGreenRim : kIvoryRim; });
    return {c.x + 3, c.y + 10, c.w - 6, c.h - 14};
}

Rect face_up(Sheet& s, Rect c, int thick) {
    lying(s, c, thick, kIvoryTop, kIvoryBottom, kIvoryRim, kIvorySide, kGreenSide);
    int m = c.w >= 40 ? 3 : 2;
    return {c.x + m, c.y + m, c.w - 2 * m, c.h - thick - 2 * m};
}

void face_down(Sheet& s, Rect c, int thick) {
    lying(s, c, thick, kGreenTop, kGreenBottom, kGreenRim, kGreenSide, kIvorySide);
}

void standing_back(Sheet& s, Rect c) {
    const float w = float(c.w), h = float(c.h);
    auto body = rounded(w, h, 3);
    s.paint(c.x, c.y, c.x + c.w, c.y + c.h, body, [&](float x, float y) {
        if (y < 3) return kIvorySide;                     // the face layer's top, beyond
        if (y < 6) return mix(kGreenTop, 0xFFFFFF, 0.15f);  // the back layer's top edge
        std::uint32_t back = mix(kGreenBottom, kGreenSideDark, (y - 6) / (h - 6));
        float edge = std::min(x, w - x);
        return edge < 3 ? mix(back, 0x000000, (3 - edge) / 3 * 0.25f) : back;
    });
    s.paint(c.x, c.y, c.x + c.w, c.y + c.h, rounded_rim(w, h, 3),
            [&](float, float y) { return y < 3 ? kIvoryRim : kGreenRim; });
}

void standing_edge(Sheet& s, Rect c, bool right_seat) {
    const float w = float(c.w), h = float(c.h);
    constexpr float kTop = 10;  // the tile's top edge, seen from above
    const float back_w = std::round(w * 0.4f);
    auto body = rounded(w, h, 2);
    s.paint(c.x, c.y, c.x + c.w, c.y + c.h, body, [&](float x, float y) {
        bool back = right_seat ? x < back_w : x >= w - back_w;
        std::uint32_t base = back ? (y < kTop ? kGreenTop : kGreenSide)
                                  : (y < kTop ? kIvoryTop : kIvorySide);
        // The side facing the viewer darkens towards the table.
        return y < kTop ? base : mix(base, 0x000000, 0.3f * (y - kTop) / (h - kTop));
    });
    s.paint(c.x, c.y, c.x + c.w, c.y + c.h, rounded_rim(w, h, 2),
            [&](float x, float) {
                bool back = right_seat ? x < back_w : x >= w - back_w;
                return back ? kGreenRim : kIvoryRim;
            });
    s.paint(c.x, c.y, c.x + c.w, c.y + c.h,
            [&](float x, float y) { return body(x, y) && y > kTop && y < kTop + 1; },
            [&](float, float) { return mix(kIvoryRim, 0x000000, 0.25f); });
}

void wall(Sheet& s, Rect c, int top_w, int top_h, bool pale) {
    const float tw = float(top_w), th = float(top_h);
    const float dx = float(c.w - top_w), dy = float(c.h - top_h);
    auto tone = [&](std::uint32_t colour) { return pale ? mix(colour, 0xFFFFFF, 0.45f) : colour; };
    // The top surface: the tile's back.
    auto top = rounded(tw, th, 2);
    s.paint(c.x, c.y, c.x + top_w, c.y + top_h, top,
            [&](float, float y) { return tone(mix(kGreenTop, kGreenBottom, y / th)); });
    s.paint(c.x, c.y, c.x + top_w, c.y + top_h, rounded_rim(tw, th, 2),
            [&](float, float) { return tone(kGreenRim); });
    // The sides run from the top surface's right and bottom edges along
    // (dx, dy): the back layer first, then the face layer.
    auto right_side = [&](float x, float y) {
        float t = (x - tw) / dx;
        return x >= tw && t <= 1 && y >= t * dy && y <= th + t * dy;
    };
    auto bottom_side = [&](float x, float y) {
        float t = (y - th) / dy;
        return y >= th && t <= 1 && x >= t * dx && x <= tw + t * dx && !right_side(x, y);
    };
    s.paint(c.x, c.y, c.x + c.w, c.y + c.h, right_side, [&](float x, float) {
        return tone((x - tw) / dx < 0.5f ? kGreenSideDark : kIvorySideDark);
    });
    s.paint(c.x, c.y, c.x + c.w, c.y + c.h, bottom_side, [&](float, float y) {
        return tone((y - th) / dy < 0.5f ? kGreenSide : kIvorySide);
    });
}

void cover(Sheet& s, Rect c, std::uint32_t colour) {
    s.paint(c.x, c.y, c.x + c.w, c.y + c.h, rounded(float(c.w), float(c.h), 4),
            [&](float, float) { return colour; });
}

}  // namespace art
