// Sprites and their blits, and the blit trace.
//
// Every sprite holds a 32-bit XRGB surface (the back screen's format), so a
// blit is a plain loop over rows of pixels (blit_kernels.h). SDL's own
// blitter is not used: its colour-keyed RLE path corrupts pixels when the
// alpha modulation of a surface changes, and the blend mode state it needs
// per blit would have to be set and reset around every call.
#include "blit_kernels.h"
#include "internal.h"
#include "zgraph.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

using zplatform::Block;
using zplatform::kColourKey;
using zplatform::kRgbMask;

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

// The best keyed copy for this processor, chosen once.
void keyed_block(const Block& block) {
    static const zplatform::KeyedBlock best = zplatform::best_keyed_block();
    best(block);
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

bool ZSprite::Unshare() {
    if (!m_pSurface || m_pSurface->refcount == 1) return true;
    SDL_Surface* own = SDL_DuplicateSurface(m_pSurface);
    if (!own) {
        zplatform::set_error("cannot copy %s to draw into it: %s", m_szName, SDL_GetError());
        return false;
    }
    SDL_FreeSurface(m_pSurface);  // one reference less on the shared pixels
    m_pSurface = own;
    return true;
}

void ZSprite::Blit(long x, long y, ZSprite* src, long l, long t, long r, long b,
                   unsigned char alpha) {
    if (!src || !src->m_pSurface || !m_pSurface || alpha == 0) return;
    Span span;
    if (!clip(m_pSurface, src->m_pSurface, x, y, l, t, r, b, span)) return;
    if (m_pSurface->refcount > 1 && !Unshare()) return;

    Block block{row(m_pSurface, span.dy) + span.dx, m_pSurface->pitch,
                row(src->m_pSurface, span.sy) + span.sx, src->m_pSurface->pitch, span.w, span.h};
    // A sprite blitted onto itself may overlap: read from a copy of the rows.
    std::unique_ptr<std::uint32_t[]> copy;
    if (src == this) {
        const std::size_t width = static_cast<std::size_t>(span.w);
        copy.reset(new (std::nothrow) std::uint32_t[width * span.h]);
        if (!copy) {
            zplatform::set_error("no memory to blit %s onto itself", m_szName);
            return;
        }
        for (int j = 0; j < span.h; ++j)
            std::memcpy(&copy[j * width], block.source(j), sizeof(std::uint32_t) * width);
        block.from = copy.get();
        block.from_pitch = static_cast<std::ptrdiff_t>(sizeof(std::uint32_t) * width);
    }
    if (alpha == 255) {
        keyed_block(block);
    } else {
        zplatform::blended_block(block, alpha);
    }
}

int ZSprite::GetWidth() const { return m_pSurface ? m_pSurface->w : 0; }

int ZSprite::GetHeight() const { return m_pSurface ? m_pSurface->h : 0; }

std::uint32_t ZSprite::GetPixel(int x, int y) const {
    if (!m_pSurface || x < 0 || y < 0 || x >= m_pSurface->w || y >= m_pSurface->h) return 0;
    return row(m_pSurface, y)[x] & kRgbMask;
}

void ZSprite::Fill(std::uint32_t rgb) {
    if (m_pSurface && Unshare()) SDL_FillRect(m_pSurface, nullptr, rgb & kRgbMask);
}

SDL_Surface* ZSprite::GetSurface() const { return m_pSurface; }

const char* ZSprite::GetName() const { return m_szName; }

bool ZSprite::SavePNG(const char* path) const {
    if (!m_pSurface || !path) {
        zplatform::set_error("no surface or no path to save");
        return false;
    }
    // The file is opened here so that a failure to create it names the path
    // once, with the system's reason (SDL's own message repeats the path).
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        zplatform::set_error("cannot save %s: %s", path, std::strerror(errno));
        return false;
    }
    SDL_RWops* out = SDL_RWFromFP(file, SDL_TRUE);
    if (!out) {
        std::fclose(file);
        zplatform::set_error("cannot save %s: %s", path, SDL_GetError());
        return false;
    }
    if (IMG_SavePNG_RW(m_pSurface, out, 1) != 0) {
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
