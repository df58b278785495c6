// Sprites and their blits, and the blit trace.
//
// Every sprite holds a 32-bit XRGB surface (the back screen's format), so a
// blit is a plain loop over rows of pixels. SDL's own blitter is not used:
// its colour-keyed RLE path corrupts pixels when the alpha modulation of a
// surface changes, and the blend mode state it needs per blit would have to
// be set and reset around every call.
#include "internal.h"
#include "zgraph.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kColourKey = 0xFF00FF;
constexpr std::uint32_t kRgbMask = 0xFFFFFF;

bool g_traceOn = false;
std::vector<ZBlitRecord> g_trace;

// Wide enough for any sum or difference of two longs.
#if defined(__SIZEOF_INT128__)
using Wide = __int128;
#else
using Wide = long long;
static_assert(sizeof(long long) > sizeof(long), "no integer type wider than long");
#endif

// The part of a blit that touches both surfaces: source pixels
// [sx, sx + w) x [sy, sy + h) land at [dx, dx + w) x [dy, dy + h).
struct Span {
    int sx, sy, dx, dy, w, h;
};

// Clips one axis. The source run [l, r) of a surface `size` long is drawn
// with l at `at` on a target `room` long. Reversed, empty and out-of-range
// runs, whatever their magnitude, give false.
bool clip_axis(long at, long l, long r, int size, int room, int& src, int& dst, int& len) {
    Wide lo = std::max<Wide>(l, 0);
    Wide hi = std::min<Wide>(r, size);
    if (lo >= hi) return false;
    Wide pos = Wide(at) + (lo - l);  // where the first kept pixel lands
    if (pos < 0) {
        lo -= pos;
        pos = 0;
    }
    hi = std::min<Wide>(hi, lo + (Wide(room) - pos));
    if (lo >= hi) return false;
    src = static_cast<int>(lo);
    dst = static_cast<int>(pos);
    len = static_cast<int>(hi - lo);
    return true;
}

bool clip(const SDL_Surface* target, const SDL_Surface* source, long x, long y, long l, long t,
          long r, long b, Span& span) {
    return clip_axis(x, l, r, source->w, target->w, span.sx, span.dx, span.w) &&
           clip_axis(y, t, b, source->h, target->h, span.sy, span.dy, span.h);
}

std::uint32_t* row(SDL_Surface* s, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(s->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * s->pitch);
}

// Copies every pixel that is not the colour key. Four pixels at a time: the
// keyed 43-pixel rows of a tile then cost about as much as copying them.
void keyed_row(std::uint32_t* dst, const std::uint32_t* src, int n) {
    int i = 0;
#if defined(__GNUC__)
    typedef std::uint32_t Quad __attribute__((vector_size(16)));
    const Quad mask = {kRgbMask, kRgbMask, kRgbMask, kRgbMask};
    const Quad key = {kColourKey, kColourKey, kColourKey, kColourKey};
    for (; i + 4 <= n; i += 4) {
        Quad s, d;
        std::memcpy(&s, src + i, sizeof s);
        std::memcpy(&d, dst + i, sizeof d);
        Quad keyed = reinterpret_cast<Quad>((s & mask) == key);  // all ones where keyed
        Quad out = (d & keyed) | (s & ~keyed);
        std::memcpy(dst + i, &out, sizeof out);
    }
#endif
    for (; i < n; ++i)
        if ((src[i] & kRgbMask) != kColourKey) dst[i] = src[i];
}

// round(v / 255) for v in [0, 255 * 255].
inline std::uint32_t div255(std::uint32_t v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

void blended_row(std::uint32_t* dst, const std::uint32_t* src, int n, std::uint32_t alpha) {
    const std::uint32_t keep = 255 - alpha;
    for (int i = 0; i < n; ++i) {
        std::uint32_t s = src[i];
        if ((s & kRgbMask) == kColourKey) continue;
        std::uint32_t d = dst[i];
        std::uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            std::uint32_t c = div255(((s >> shift) & 0xFF) * alpha + ((d >> shift) & 0xFF) * keep);
            out |= c << shift;
        }
        dst[i] = out;
    }
}

void record(ZBlitCall call, const ZSprite* target, const ZSprite* sheet, long x, long y, long l,
            long t, long r, long b, int alpha) {
    if (g_traceOn) g_trace.push_back(ZBlitRecord{call, target, sheet, x, y, l, t, r, b, alpha});
}

// A 32-bit XRGB copy of `surface` (which it frees), with no colour key, RLE
// or blending of its own. Pixels of an image with an alpha channel that are
// more transparent than opaque become the colour key.
SDL_Surface* to_xrgb(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
        SDL_SetSurfaceRLE(surface, 0);
        SDL_SetColorKey(surface, SDL_FALSE, 0);
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        return surface;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!argb) {
        zplatform::set_error("cannot convert a surface: %s", SDL_GetError());
        return nullptr;
    }
    for (int y = 0; y < argb->h; ++y) {
        std::uint32_t* p = row(argb, y);
        for (int x = 0; x < argb->w; ++x) p[x] = (p[x] >> 24) < 128 ? kColourKey : p[x] & kRgbMask;
    }
    SDL_Surface* xrgb = SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(argb);
    if (!xrgb) zplatform::set_error("cannot convert a surface: %s", SDL_GetError());
    return xrgb;
}

}  // namespace

ZSprite::ZSprite(SDL_Surface* surface, const char* name) : m_pSurface(to_xrgb(surface)) {
    std::snprintf(m_szName, sizeof m_szName, "%s", name ? name : "");
}

ZSprite::~ZSprite() { SDL_FreeSurface(m_pSurface); }

void ZSprite::Blt_ck(long x, long y, ZSprite* src, long l, long t, long r, long b) {
    record(ZBLIT_CK, this, src, x, y, l, t, r, b, 255);
    Blit(x, y, src, l, t, r, b, 255);
}

void ZSprite::Blt_alpha_ck(long x, long y, ZSprite* src, long l, long t, long r, long b,
                           unsigned char alpha) {
    record(ZBLIT_ALPHA_CK, this, src, x, y, l, t, r, b, alpha);
    Blit(x, y, src, l, t, r, b, alpha);
}

void ZSprite::_blt_alpha_ck(long x, long y, ZSprite* src, long l, long t, long r, long b,
                            unsigned char alpha) {
    record(ZBLIT__ALPHA_CK, this, src, x, y, l, t, r, b, alpha);
    Blit(x, y, src, l, t, r, b, alpha);
}

void ZSprite::Blit(long x, long y, ZSprite* src, long l, long t, long r, long b,
                   unsigned char alpha) {
    if (!src || !src->m_pSurface || !m_pSurface || alpha == 0) return;
    Span span;
    if (!clip(m_pSurface, src->m_pSurface, x, y, l, t, r, b, span)) return;

    // A sprite blitted onto itself may overlap: read from a copy of the rows.
    std::vector<std::uint32_t> copy;
    if (src == this) {
        copy.resize(static_cast<std::size_t>(span.w) * span.h);
        for (int j = 0; j < span.h; ++j)
            std::memcpy(&copy[static_cast<std::size_t>(j) * span.w],
                        row(m_pSurface, span.sy + j) + span.sx, sizeof(std::uint32_t) * span.w);
    }
    for (int j = 0; j < span.h; ++j) {
        const std::uint32_t* s = copy.empty() ? row(src->m_pSurface, span.sy + j) + span.sx
                                              : &copy[static_cast<std::size_t>(j) * span.w];
        std::uint32_t* d = row(m_pSurface, span.dy + j) + span.dx;
        if (alpha == 255) {
            keyed_row(d, s, span.w);
        } else {
            blended_row(d, s, span.w, alpha);
        }
    }
}

int ZSprite::GetWidth() const { return m_pSurface ? m_pSurface->w : 0; }

int ZSprite::GetHeight() const { return m_pSurface ? m_pSurface->h : 0; }

std::uint32_t ZSprite::GetPixel(int x, int y) const {
    if (!m_pSurface || x < 0 || y < 0 || x >= m_pSurface->w || y >= m_pSurface->h) return 0;
    return row(m_pSurface, y)[x] & kRgbMask;
}

void ZSprite::Fill(std::uint32_t rgb) {
    if (m_pSurface) SDL_FillRect(m_pSurface, nullptr, rgb & kRgbMask);
}

SDL_Surface* ZSprite::GetSurface() const { return m_pSurface; }

const char* ZSprite::GetName() const { return m_szName; }

bool ZSprite::SavePNG(const char* path) const {
    if (!m_pSurface || !path) {
        zplatform::set_error("no surface or no path to save");
        return false;
    }
    if (IMG_SavePNG(m_pSurface, path) != 0) {
        zplatform::set_error("cannot save %s: %s", path, IMG_GetError());
        return false;
    }
    return true;
}

void ZBlitTraceEnable(bool on) {
    if (on) g_trace.clear();
    g_traceOn = on;
}

void ZBlitTraceClear() { g_trace.clear(); }

const std::vector<ZBlitRecord>& ZBlitTrace() { return g_trace; }
