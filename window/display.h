// The window's device opened on a real display, and the platform's errors
// in a form the window's messages can quote.
#ifndef TILPET_WINDOW_DISPLAY_H
#define TILPET_WINDOW_DISPLAY_H

#include <string>

class ZGraph;

namespace tilpet {
namespace window {

// Opens the device's window, refusing one that would show nothing: SDL's
// dummy and offscreen drivers, where no display could be opened and
// SDL_VIDEODRIVER did not ask for them. False, with a message, on failure.
bool open_window(ZGraph& graph, const char* title, std::string& error);

// The platform's last error without its own mention of `subject` (a path or
// a phrase the command's message has named already): with subject "x.png",
// "cannot save x.png: No such file or directory" gives "No such file or
// directory". The whole error when it does not name the subject.
std::string platform_reason(const std::string& subject);

}  // namespace window
}  // namespace tilpet

#endif  // TILPET_WINDOW_DISPLAY_H
