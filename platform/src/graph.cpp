// The graphics device: back screen, optional window, sprite loading.
#include "internal.h"
#include "zgraph.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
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

// Decodes the PNG file `file` (which it frees) once its header passes.
SDL_Surface* decode_png(ZFileBytes& file, const char* name) {
    long w = 0, h = 0;
    if (!png_size(file, name, w, h)) return nullptr;
    SDL_RWops* bytes = SDL_RWFromConstMem(file.data.get(), static_cast<int>(file.size));
    SDL_Surface* image = bytes ? IMG_LoadPNG_RW(bytes) : nullptr;
    if (bytes) SDL_RWclose(bytes);
    file = ZFileBytes{};
    if (!image) {
        zplatform::set_error("%s is not a readable image: %s", name, IMG_GetError());
        return nullptr;
    }
    if (image->w != w || image->h != h) {
        zplatform::set_error("%s declares %ld x %ld pixels but decodes to %d x %d", name, w, h,
                             image->w, image->h);
        SDL_FreeSurface(image);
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

ZSprite* ZGraph::Load(const char* path, unsigned long /*flags*/, CUnPackFile* pack) {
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
    bool fresh = false;
    if (!image) {
        // Only the PNG decoder is ever handed a pack's bytes: the other
        // decoders SDL_image would pick by sniffing (SVG, XCF, TGA, ...)
        // stay out of reach of a damaged or hostile pack.
        ZFileBytes file;
        if (!pack->ReadFile(path, file, &name)) return nullptr;  // the pack has said why
        image = decode_png(file, name.c_str());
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
