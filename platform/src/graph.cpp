// The graphics device: back screen, optional window, sprite loading.
#include "internal.h"
#include "zgraph.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

// A decoded image the device holds one reference to, so that the next Load
// of the same file shares it. Entries that no sprite uses any more are kept
// only for the last few files released.
struct ZGraph::Decoded {
    unsigned long pack;  // the pack's serial: its Open the file was read under
    std::string path;    // as given to Load
    std::string name;    // UTF-8 path inside the pack
    SDL_Surface* surface;
    unsigned long used;
};

namespace {

// How many decoded images nobody holds the device keeps: a renderer's
// four sheets, so the next view's Init decodes nothing.
constexpr std::size_t kKeepReleased = 4;

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t big_endian(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The size a PNG file declares in its header chunk (IHDR, which must come
// first), checked against the caps before any pixel is decoded.
bool png_size(const ZFileBytes& file, const char* name, long& w, long& h) {
    const unsigned char* p = file.data.get();
    if (file.size < 8 || std::memcmp(p, kPngSignature, 8) != 0) {
        zplatform::set_error("%s is not a PNG image", name);
        return false;
    }
    if (file.size < 33 || big_endian(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) {
        zplatform::set_error("%s is not a readable image: no PNG header", name);
        return false;
    }
    w = static_cast<long>(big_endian(p + 16));
    h = static_cast<long>(big_endian(p + 20));
    if (w == 0 || h == 0) {
        zplatform::set_error("%s declares %ld x %ld pixels", name, w, h);
        return false;
    }
    if (w > zplatform::kMaxImageSide || h > zplatform::kMaxImageSide ||
        w * h > zplatform::kMaxImagePixels) {
        zplatform::set_error("%s declares %ld x %ld pixels, over the limit of %ld a side and %ld in all",
                             name, w, h, zplatform::kMaxImageSide, zplatform::kMaxImagePixels);
        return false;
    }
    return true;
}

// libpng's messages, kept for our own: a failure ends in its error (and
// the warnings before it, the first one kept); nothing of libpng reaches
// standard error.
struct PngMessages {
    char error[160] = {};
    char warning[160] = {};
    std::jmp_buf jump;
};

extern "C" void png_on_error(png_structp png, png_const_charp message) {
    auto* m = static_cast<PngMessages*>(png_get_error_ptr(png));
    std::snprintf(m->error, sizeof m->error, "%s", message);
    std::longjmp(m->jump, 1);
}

extern "C" void png_on_warning(png_structp png, png_const_charp message) {
    auto* m = static_cast<PngMessages*>(png_get_error_ptr(png));
    if (!m->warning[0]) std::snprintf(m->warning, sizeof m->warning, "%s", message);
}

struct PngSource {
    const unsigned char* data;
    std::size_t size, at;
};

extern "C" void png_read_bytes(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > src->size - src->at) png_error(png, "the file ends inside its image data");
    std::memcpy(out, src->data + src->at, n);
    src->at += n;
}

// Decodes into `image` (RGBA, w x h, made here) with every pixel format
// expanded to 8-bit RGBA. Holds nothing that a longjmp from libpng would
// skip the cleanup of: the caller owns `image` and the row pointers.
bool decode_rows(png_structp png, png_infop info, PngMessages& m, SDL_Surface*& image,
                 std::unique_ptr<png_bytep[]>& rows, long w, long h) {
    if (setjmp(m.jump)) return false;
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_image_width(png, info) != static_cast<png_uint_32>(w) ||
        png_get_image_height(png, info) != static_cast<png_uint_32>(h) || png_get_rowbytes(png, info) != static_cast<png_size_t>(4 * w))
        png_error(png, "the image header changed size");
    image = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32, SDL_PIXELFORMAT_RGBA32);
    rows.reset(new (std::nothrow) png_bytep[static_cast<std::size_t>(h)]);
    if (!image || !rows) png_error(png, "out of memory for the pixels");
    for (long y = 0; y < h; ++y) rows[y] = static_cast<png_bytep>(image->pixels) + y * image->pitch;
    png_read_image(png, rows.get());
    png_read_end(png, nullptr);
    return true;
}

// Decodes the PNG file `file` (which it frees) once its header passes: the
// caps, then `check` (the caller's, with the declared size) before any
// pixel is decoded.
SDL_Surface* decode_png(ZFileBytes& file, const char* name, const ZSizeCheck* check) {
    long w = 0, h = 0;
    if (!png_size(file, name, w, h)) return nullptr;
    if (check && check->accept && !check->accept(w, h, check->context)) {
        zplatform::set_error("%s is %ld x %ld pixels, %s", name, w, h, check->expected ? check->expected : "refused");
        return nullptr;
    }
    PngMessages m;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &m, png_on_error, png_on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    SDL_Surface* image = nullptr;
    std::unique_ptr<png_bytep[]> rows;
    bool ok = false;
    const bool made = info != nullptr;
    if (made) {
        PngSource src{file.data.get(), file.size, 0};
        png_set_read_fn(png, &src, png_read_bytes);
        ok = decode_rows(png, info, m, image, rows, w, h);
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    file = ZFileBytes{};
    if (!ok) {
        if (image) SDL_FreeSurface(image);
        const char* why = !made ? "out of memory for the decoder" : m.error;
        if (m.warning[0] && std::strcmp(m.warning, m.error) != 0)
            zplatform::set_error("%s is not a readable image: %s (after: %s)", name, why, m.warning);
        else
            zplatform::set_error("%s is not a readable image: %s", name, why);
        return nullptr;
    }
    return image;
}

}  // namespace

ZGraph::ZGraph() : m_pBackScreen(nullptr), m_pWindow(nullptr), m_iLoadNums(0), m_uUses(0) {}

// Sprites still held here outlive their device: a view was not released
// before the device went. Their holders may still draw or release them, so
// each is left as a shell without pixels or device, which every blit and
// the renderer skip, rather than freed under them; the holder deletes it.
ZGraph::~ZGraph() {
    if (!m_vSprites.empty()) {
        // The log reads code page 936; sprite names are UTF-8, so none is named.
        Debug("ZGraph destroyed while it holds %d sprites; release the views first",
              static_cast<int>(m_vSprites.size()));
        ZASSERT(m_vSprites.empty());
    }
    for (ZSprite* sprite : m_vSprites) {
        SDL_FreeSurface(sprite->m_pSurface);
        sprite->m_pSurface = nullptr;
        sprite->m_pDevice = nullptr;
    }
    m_vSprites.clear();
    for (Decoded& d : m_vDecoded) SDL_FreeSurface(d.surface);
    m_vDecoded.clear();
    CloseWindow();
    delete m_pBackScreen;
}

bool ZGraph::Create(int width, int height) {
    if (width <= 0 || height <= 0) {
        zplatform::set_error("back screen size %d x %d is not positive", width, height);
        return false;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface) {
        zplatform::set_error("cannot create the back screen: %s", SDL_GetError());
        return false;
    }
    ZSprite* screen = new (std::nothrow) ZSprite(surface, "back screen");
    if (!screen || !screen->GetSurface()) {
        delete screen;
        zplatform::set_error("cannot create the back screen");
        return false;
    }
    CloseWindow();  // its size was the old back screen's
    delete m_pBackScreen;
    m_pBackScreen = screen;
    m_pBackScreen->Fill(0);
    return true;
}

bool ZGraph::OpenWindow(const char* title) {
    if (!m_pBackScreen) {
        zplatform::set_error("no back screen to show");
        return false;
    }
    if (m_pWindow) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        zplatform::set_error("no video: %s", SDL_GetError());
        return false;
    }
    m_pWindow = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED,
                                 SDL_WINDOWPOS_CENTERED, m_pBackScreen->GetWidth(),
                                 m_pBackScreen->GetHeight(), 0);
    if (!m_pWindow) {
        zplatform::set_error("cannot open a window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

void ZGraph::CloseWindow() {
    if (!m_pWindow) return;
    SDL_DestroyWindow(m_pWindow);
    m_pWindow = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void ZGraph::Present() {
    if (!m_pWindow || !m_pBackScreen) return;
    // Lets the window appear and repaint even when the client polls no events.
    SDL_PumpEvents();
    SDL_Surface* window = SDL_GetWindowSurface(m_pWindow);
    if (!window) return;
    SDL_BlitSurface(m_pBackScreen->GetSurface(), nullptr, window, nullptr);
    SDL_UpdateWindowSurface(m_pWindow);
}

SDL_Window* ZGraph::GetWindow() const { return m_pWindow; }

ZSprite* ZGraph::GetBackScreen() { return m_pBackScreen; }

SDL_Surface* ZGraph::Cached(unsigned long pack, const char* path, std::string& name) {
    for (Decoded& d : m_vDecoded) {
        if (d.pack == pack && d.path == path) {
            d.used = ++m_uUses;
            name = d.name;
            ++d.surface->refcount;
            return d.surface;
        }
    }
    return nullptr;
}

void ZGraph::Remember(unsigned long pack, const char* path, const std::string& name,
                      SDL_Surface* surface) {
    ++surface->refcount;
    m_vDecoded.push_back(Decoded{pack, path, name, surface, ++m_uUses});
    TrimCache();
}

// Frees the least recently used images that no sprite holds, beyond the
// last kKeepReleased of them.
void ZGraph::TrimCache() {
    auto unused = [](const Decoded& d) { return d.surface->refcount == 1; };
    while (static_cast<std::size_t>(std::count_if(m_vDecoded.begin(), m_vDecoded.end(), unused)) >
           kKeepReleased) {
        auto oldest = m_vDecoded.end();
        for (auto it = m_vDecoded.begin(); it != m_vDecoded.end(); ++it)
            if (unused(*it) && (oldest == m_vDecoded.end() || it->used < oldest->used)) oldest = it;
        SDL_FreeSurface(oldest->surface);
        m_vDecoded.erase(oldest);
    }
}

ZSprite* ZGraph::Load(const char* path, unsigned long flags, CUnPackFile* pack) {
    return Load(path, flags, pack, nullptr);
}

ZSprite* ZGraph::Load(const char* path, unsigned long /*flags*/, CUnPackFile* pack, const ZSizeCheck* check) {
    if (!pack) {
        zplatform::set_error("no resource pack");
        return nullptr;
    }
    if (!zplatform::PackAccess::is_live(pack)) {
        // A view copied or re-initialised after its pack was destroyed.
        zplatform::set_error("the resource pack was destroyed");
        ZAssertReport("the resource pack outlives the views", __FILE__, __LINE__);
        return nullptr;
    }
    if (!path) {
        zplatform::set_error("no resource path");
        return nullptr;
    }
    const unsigned long serial = zplatform::PackAccess::serial(*pack);
    std::string name;
    SDL_Surface* image = Cached(serial, path, name);
    if (image && check && check->accept && !check->accept(image->w, image->h, check->context)) {
        zplatform::set_error("%s is %d x %d pixels, %s", name.c_str(), image->w, image->h,
                             check->expected ? check->expected : "refused");
        return nullptr;
    }
    bool fresh = false;
    if (!image) {
        // Only libpng is ever handed a pack's bytes: the other decoders an
        // image library would pick by sniffing (SVG, XCF, TGA, ...) stay out
        // of reach of a damaged or hostile pack.
        ZFileBytes file;
        if (!pack->ReadFile(path, file, &name)) return nullptr;  // the pack has said why
        image = decode_png(file, name.c_str(), check);
        if (!image) return nullptr;
        fresh = true;
    }
    ZSprite* sprite = new (std::nothrow) ZSprite(image, name.c_str());
    if (!sprite || !sprite->GetSurface()) {
        if (!sprite) SDL_FreeSurface(image);
        delete sprite;
        zplatform::set_error("cannot convert %s", name.c_str());
        return nullptr;
    }
    // The converted surface is what later loads share.
    if (fresh) Remember(serial, path, name, sprite->GetSurface());
    sprite->m_pDevice = this;
    m_vSprites.push_back(sprite);
    ++m_iLoadNums;
    return sprite;
}

void ZGraph::ReleaseZSprite(ZSprite*& sprite) {
    if (!sprite) return;
    auto it = std::find(m_vSprites.begin(), m_vSprites.end(), sprite);
    if (it == m_vSprites.end()) {
        // Another device's sprite (or a stale pointer): freeing it here
        // would leave that device holding a dangling pointer.
        zplatform::set_error("sprite %p was not loaded by this device", static_cast<void*>(sprite));
        Debug("ReleaseZSprite: %s", ZGetError());
        return;
    }
    m_vSprites.erase(it);
    delete sprite;
    sprite = nullptr;
    TrimCache();
}

int ZGraph::GetSpriteNums() const { return static_cast<int>(m_vSprites.size()); }

int ZGraph::GetLoadNums() const { return m_iLoadNums; }
