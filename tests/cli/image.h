// Reads a PNG written by the command, for pixel checks.
#ifndef TILPET_TEST_CLI_IMAGE_H
#define TILPET_TEST_CLI_IMAGE_H

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace clitest {

// Decodes a PNG into a flat array of colours, so that pixels compare as plain integers, and reads
// whole files as bytes for exact comparison. A failed load shows as an empty image, so callers
// test empty() before at(), which does no range check.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row

    bool empty() const { return pixels.empty(); }
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

inline Image load_png(const std::string& path) {
    Image img;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return img;
    // One fixed 32-bit format lets every pixel be read as a single integer, whatever the PNG's own
    // depth or palette.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(raw);
    if (!s) return img;
    img.width = s->w;
    img.height = s->h;
    img.pixels.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Rows are found by pitch in bytes, since a surface may pad them beyond width x 4.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                                 static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch));
        for (int x = 0; x < s->w; ++x)
            img.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w) + static_cast<std::size_t>(x)] =
                row[x] & 0xFFFFFFu;
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return img;
}

// Binary mode prevents newline translation; a file that cannot be opened gives an empty string.
inline std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace clitest

#endif  // TILPET_TEST_CLI_IMAGE_H
