// Opening the device's window, and the platform's errors as the window's
// messages quote them.
#include "display.h"

#include "zgraph.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace tilpet {
namespace window {
namespace {

// SDL falls back to a driver that shows nothing when no display can be
// opened; such a window is refused unless SDL_VIDEODRIVER asked for it.
bool shows_nothing_unasked(const char* driver) {
    if (!driver || (std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0)) return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !asked || !std::strstr(asked, driver);
}

}  // namespace

std::string platform_reason(const std::string& subject) {
    const std::string error = ZGetError();
    const std::string named = subject + ": ";
    const std::size_t at = error.find(named);
    return at == std::string::npos ? error : error.substr(at + named.size());
}

bool open_window(ZGraph& graph, const char* title, std::string& error) {
    if (!graph.OpenWindow(title)) {
        error = "cannot open a window: " + platform_reason("cannot open a window");
        return false;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); shows_nothing_unasked(driver)) {
        error = std::string("cannot open a window: no display (SDL could only use its \"") + driver +
                "\" driver; set DISPLAY, or SDL_VIDEODRIVER=" + driver + " to run without one)";
        return false;
    }
    return true;
}

}  // namespace window
}  // namespace tilpet
