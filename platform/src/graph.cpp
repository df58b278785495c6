// The graphics device: back screen, optional window, sprite loading.
#include "internal.h"
#include "zgraph.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <new>

ZGraph::ZGraph() : m_pBackScreen(nullptr), m_pWindow(nullptr), m_iLoadNums(0) {}

ZGraph::~ZGraph() {
    // Sprites still held are freed with the device that loaded them.
    for (ZSprite* sprite : m_vSprites) delete sprite;
    m_vSprites.clear();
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

ZSprite* ZGraph::Load(const char* path, unsigned long /*flags*/, CUnPackFile* pack) {
    if (!pack) {
        zplatform::set_error("no resource pack");
        return nullptr;
    }
    std::string name;
    SDL_RWops* file = pack->OpenRW(path, &name);
    if (!file) return nullptr;  // the pack has said why
    // Sheets are PNG files. Only the PNG decoder is ever handed a pack's
    // bytes: the other decoders SDL_image would pick by sniffing (SVG, XCF,
    // TGA, ...) stay out of reach of a damaged or hostile pack.
    if (!IMG_isPNG(file)) {
        SDL_RWclose(file);
        zplatform::set_error("%s is not a PNG image", name.c_str());
        return nullptr;
    }
    SDL_Surface* image = IMG_LoadPNG_RW(file);
    SDL_RWclose(file);
    if (!image) {
        zplatform::set_error("%s is not a readable image: %s", name.c_str(), IMG_GetError());
        return nullptr;
    }
    ZSprite* sprite = new (std::nothrow) ZSprite(image, name.c_str());
    if (!sprite || !sprite->GetSurface()) {
        delete sprite;
        zplatform::set_error("cannot convert %s", name.c_str());
        return nullptr;
    }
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
}

int ZGraph::GetSpriteNums() const { return static_cast<int>(m_vSprites.size()); }

int ZGraph::GetLoadNums() const { return m_iLoadNums; }
