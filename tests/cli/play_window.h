// The play window under a test's own X server: the command started with
// its JSON lines, the window found, clicks on the boxes it reports and keys
// sent to it; the lines it prints read back as actions.
#ifndef TILPET_TEST_CLI_PLAY_WINDOW_H
#define TILPET_TEST_CLI_PLAY_WINDOW_H

#include "hands.h"
#include "run.h"
#include "x_display.h"

#include <tilpet/game.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace clitest {

using json = nlohmann::json;
namespace tg = tilpet::game;

// ---- Reading the command's lines --------------------------------------

inline tg::Action parse_action(const json& j) {
    tg::Action a;
    const std::string kind = j.at("kind");
    for (int k = 0; k < tg::kActionKinds; ++k)
        if (kind == tg::action_name(static_cast<tg::ActionKind>(k))) a.kind = static_cast<tg::ActionKind>(k);
    a.seat = static_cast<std::uint8_t>(j.at("seat").get<int>());
    a.tile = th::tile(j.at("tile").get<std::string>());
    if (j.contains("shape")) a.shape = static_cast<tg::ChowShape>(j["shape"].get<int>());
    return a;
}

inline std::vector<tg::Action> parse_actions(const json& list) {
    std::vector<tg::Action> out;
    for (const json& j : list) out.push_back(parse_action(j));
    return out;
}

// ---- The fixture: an X server of the test's own -----------------------

class PlayWindow : public ::testing::Test {
public:
    void SetUp() override {
        if (!display.available()) GTEST_SKIP() << clitest::XDisplay::kMissing;
        dir = clitest::temp_dir();
        ASSERT_TRUE(display.start("1600x1200x24"));
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    // Starts the window, with `more` options.
    std::unique_ptr<clitest::Child> start(std::uint64_t seed, const std::string& log, const std::string& shot,
                                          const std::vector<std::string>& more = {}) {
        std::vector<std::string> args{"play", "--seed", std::to_string(seed), "--speed", "0", "--json", "--bots",
                                      "efficiency", "--log", log, "--pack", TILPET_PACK_DIR};
        if (!shot.empty()) args.insert(args.end(), {"--shot", shot});
        args.insert(args.end(), more.begin(), more.end());
        return std::make_unique<clitest::Child>(TILPET_CLI, args, display.window_env());
    }

    std::string window_id() {
        if (window.empty()) window = display.find_window("tilpet play");
        return window;
    }
    // Clicks the middle of a box of the 1024 x 768 picture, wherever the
    // window shows it.
    void click(const json& box) {
        const double x = box.at("x").get<int>() + box.at("w").get<int>() / 2;
        const double y = box.at("y").get<int>() + box.at("h").get<int>() / 2;
        display.xdotool({"mousemove", "--window", window_id(), std::to_string(static_cast<int>(x * scale)),
                 std::to_string(static_cast<int>(y * scale)), "click", "1"});
    }
    // Moves the pointer to the middle of a box.
    void hover(const json& box) {
        const int x = box.at("x").get<int>() + box.at("w").get<int>() / 2;
        const int y = box.at("y").get<int>() + box.at("h").get<int>() / 2;
        display.xdotool({"mousemove", "--window", window_id(), std::to_string(static_cast<int>(x * scale)),
                         std::to_string(static_cast<int>(y * scale))});
    }
    // Makes the window `s` times 1024 x 768; the picture fills it.
    void resize(double s) {
        scale = s;
        display.xdotool({"windowmove", "--sync", window_id(), "0", "0"});
        display.xdotool({"windowsize", "--sync", window_id(), std::to_string(static_cast<int>(1024 * s)),
                 std::to_string(static_cast<int>(768 * s))});
    }
    void key(const std::string& k) { display.xdotool({"key", "--window", window_id(), k}); }
    // Only the press of a key that ends the window: it may be gone before
    // a release would land.
    void last_key(const std::string& k) { display.xdotool({"keydown", "--window", window_id(), k}); }

    clitest::XDisplay display;
    std::string dir, window;
    double scale = 1;
};

}  // namespace clitest

#endif  // TILPET_TEST_CLI_PLAY_WINDOW_H
