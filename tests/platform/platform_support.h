// Helpers of the platform tests: small sprites and scratch directories.
#ifndef TILPET_TEST_PLATFORM_SUPPORT_H
#define TILPET_TEST_PLATFORM_SUPPORT_H

#include "zgraph.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace pt {

constexpr std::uint32_t kKey = 0xFF00FF;

// A w x h sprite whose pixels are given row by row (0xRRGGBB).
inline std::unique_ptr<ZSprite> sprite(int w, int h, const std::vector<std::uint32_t>& pixels,
                                       const char* name = "test") {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(s->pixels) + y * s->pitch)[x] =
                pixels[std::size_t(y) * w + x];
    return std::make_unique<ZSprite>(s, name);
}

inline std::unique_ptr<ZSprite> filled(int w, int h, std::uint32_t rgb) {
    return sprite(w, h, std::vector<std::uint32_t>(std::size_t(w) * h, rgb));
}

inline std::vector<std::uint32_t> pixels(const ZSprite& s) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < s.GetHeight(); ++y)
        for (int x = 0; x < s.GetWidth(); ++x) out.push_back(s.GetPixel(x, y));
    return out;
}

// `bytes` with every byte outside printable ASCII written as \xNN, for test
// names and messages.
inline std::string escaped(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(char(c));
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDir {
public:
    ScratchDir() {
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("tilpet-platform-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Writes `content` to the UTF-8 relative path `name`, making directories.
    std::filesystem::path write(const std::string& name, const std::string& content) const {
        std::filesystem::path p = m_path / std::filesystem::u8path(name);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

private:
    std::filesystem::path m_path;
};

// Gathers the log lines while it lives.
class LogCapture {
public:
    LogCapture() { ZSetLogSink(&LogCapture::sink, this); }
    ~LogCapture() { ZSetLogSink(nullptr, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    static void sink(const char* line, void* user) {
        static_cast<LogCapture*>(user)->m_lines.emplace_back(line);
    }
    std::vector<std::string> m_lines;
};

}  // namespace pt

#endif  // TILPET_TEST_PLATFORM_SUPPORT_H
