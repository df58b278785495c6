// An X server of the test's own and xdotool on it, for the tests that
// drive the command's windows as a person would.
#ifndef TILPET_TEST_CLI_X_DISPLAY_H
#define TILPET_TEST_CLI_X_DISPLAY_H

#include "run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace clitest {

class XDisplay {
public:
    static constexpr const char* kMissing = "Xvfb or xdotool is not installed (scripts/install-deps.sh installs them)";

    // Whether Xvfb and xdotool are installed.
    bool available() {
        m_xvfbExe = find_in_path("Xvfb");
        m_xdotoolExe = find_in_path("xdotool");
        return !m_xvfbExe.empty() && !m_xdotoolExe.empty();
    }

    // Starts Xvfb with one screen of `size` ("1280x1024x24"). Xvfb picks a
    // display nobody uses and writes its number once it accepts clients, so
    // tests running side by side never share a server and never connect
    // before it is up.
    ::testing::AssertionResult start(const std::string& size) {
        m_xvfb = std::make_unique<Child>(
            m_xvfbExe, std::vector<std::string>{"-displayfd", "1", "-screen", "0", size, "-nolisten", "tcp"});
        std::string number;
        if (!m_xvfb->started() || !m_xvfb->read_line(number) || number.empty())
            return ::testing::AssertionFailure() << "Xvfb did not start: " << m_xvfb->err_so_far();
        m_display = "DISPLAY=:" + number;
        return ::testing::AssertionSuccess();
    }

    // The environment of the command's window on this display.
    //
    // SDL drops a click that it reads within 10 ms of the window gaining
    // the focus. With no window manager the window takes the focus itself
    // as it maps, and on a loaded machine the window may read that focus
    // and the test's first click in one batch: the click would be lost, at
    // random. Click-through makes every click count, whenever it is read.
    //
    // SDL's X11 driver opens a D-Bus connection whose library allocations
    // live until the process ends, so a sanitizer build checks a window for
    // leaks no further (the headless runs are checked in full).
    std::vector<std::string> window_env() const {
        return {m_display, "SDL_VIDEODRIVER=x11", "SDL_MOUSE_FOCUS_CLICKTHROUGH=1", "LSAN_OPTIONS=detect_leaks=0"};
    }

    // Runs xdotool on this display; its standard output.
    std::string xdotool(const std::vector<std::string>& args) const {
        const Result r = run(m_xdotoolExe, args, {m_display});
        EXPECT_EQ(r.code, 0) << "xdotool " << args.at(0) << ": " << r.err;
        return r.out;
    }

    // The first window whose name matches `name`, once it is mapped.
    std::string find_window(const std::string& name) const {
        const std::string found = xdotool({"search", "--sync", "--onlyvisible", "--name", name});
        return found.substr(0, found.find('\n'));
    }

private:
    std::string m_xvfbExe, m_xdotoolExe, m_display;
    std::unique_ptr<Child> m_xvfb;
};

}  // namespace clitest

#endif  // TILPET_TEST_CLI_X_DISPLAY_H
