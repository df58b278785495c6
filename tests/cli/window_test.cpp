// The table in a real window under Xvfb: the pointer raises and covers the
// tile under it, a click prints what discarding that tile leaves, Esc quits.
#include "image.h"
#include "run.h"
#include "x_display.h"

#include "cmjrule.h"
#include "hands.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

constexpr std::uint32_t kFelt = 0x1F6B40;
// A table whose local player holds a concealed tile that leaves the hand
// ready when discarded, and others that do not.
constexpr const char* kSeed = "8";

int meld_kind(const std::string& word) {
    if (word == "chi") return SHOW_TYPE_CHI;
    if (word == "peng") return SHOW_TYPE_PENG;
    if (word == "gang") return SHOW_TYPE_GANG;
    return SHOW_TYPE_ANGANG;
}

struct Waits {
    int count = 0;
    std::vector<std::string> tiles;  // distinct, in the order recorded
};

// What the wait search says of the local hand once tile `index` of the
// shown run (concealed tiles, then the drawn tile) is discarded.
Waits waits_after_discard(const json& seat, std::size_t index) {
    std::vector<Tilpet> shown = th::tiles(seat["hand"].get<std::string>());
    const std::size_t concealed = shown.size();
    if (!seat["drawn"].is_null()) shown.push_back(th::tile(seat["drawn"].get<std::string>()));
    shown.erase(shown.begin() + static_cast<long>(index));
    EXPECT_EQ(shown.size(), concealed);
    _UserTilpetData rec = th::record(th::to_string(shown));
    int k = 0;
    for (const auto& m : seat["melds"])
        th::add_meld(rec, k++, meld_kind(m["kind"].get<std::string>()), th::tiles(m["tiles"].get<std::string>()).at(0));
    CMJRule rule;
    rule.SortingTilpets(&rec);
    _TingCardData ting;
    std::memset(static_cast<void*>(&ting), 0, sizeof ting);
    Waits w;
    w.count = rule.CheckTingCard(&rec, &ting);
    for (int i = 0; i < ting.InCardNums; ++i) {
        const std::string t = th::to_string(&ting.InCard[i], 1);
        if (std::find(w.tiles.begin(), w.tiles.end(), t) == w.tiles.end()) w.tiles.push_back(t);
    }
    return w;
}

class window_mode : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display.available()) GTEST_SKIP() << clitest::XDisplay::kMissing;
        dir = clitest::temp_dir();
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    clitest::XDisplay display;
    std::string dir;
};

}  // namespace

TEST_F(window_mode, pointer_raises_the_tile_and_a_click_prints_the_waits) {
    ASSERT_TRUE(display.start("1280x1024x24"));
    const std::string frame = dir + "/frame.png";
    clitest::Child tool(TILPET_CLI,
                        {"table", "--seed", kSeed, "--window", "--json", "--frames", "20000", "--out", frame},
                        display.window_env());
    ASSERT_TRUE(tool.started());
    std::string line;
    ASSERT_TRUE(tool.read_line(line)) << tool.err_so_far();
    const json table = json::parse(line);
    ASSERT_TRUE(tool.read_line(line)) << tool.err_so_far();
    const json win = json::parse(line).at("window");
    const json& seat = table["seats"][0];

    // One concealed tile whose discard leaves the hand ready, one that does not.
    const int tiles = win["tiles"].get<int>();
    const int concealed = static_cast<int>(th::tiles(seat["hand"].get<std::string>()).size());
    int ready = -1, idle = -1;
    for (int i = 0; i < concealed; ++i) {
        const Waits w = waits_after_discard(seat, static_cast<std::size_t>(i));
        if (w.count > 0 && ready < 0) ready = i;
        if (w.count == 0 && idle < 0) idle = i;
    }
    ASSERT_GE(ready, 0) << "the seed no longer deals a hand with a ready discard";
    ASSERT_GE(idle, 0);

    const long x0 = win["x"], y0 = win["y"], w = win["tile_width"], h = win["tile_height"];
    const std::string window_id = display.find_window("tilpet table");
    ASSERT_FALSE(window_id.empty());
    // The drawn tile stands apart from the concealed ones, where the window
    // says; it is the last of the shown tiles.
    ASSERT_FALSE(seat["drawn"].is_null()) << "the seed no longer leaves the local player a drawn tile";
    ASSERT_EQ(tiles, concealed + 1);
    const long drawn_x = win.at("drawn_x");
    EXPECT_GT(drawn_x, x0 + w * concealed);
    auto centre_x = [&](int i) { return std::to_string((i == concealed ? drawn_x : x0 + w * i) + w / 2); };
    const std::string mid_y = std::to_string(y0 + h / 2);

    for (int index : {idle, concealed, ready}) {
        display.xdotool({"mousemove", "--window", window_id, centre_x(index), mid_y});
        display.xdotool({"click", "1"});
        ASSERT_TRUE(tool.read_line(line)) << tool.err_so_far();
        const json click = json::parse(line);
        const Waits want = waits_after_discard(seat, static_cast<std::size_t>(index));
        EXPECT_EQ(click["click"], index);
        EXPECT_EQ(click["count"], want.count) << line;
        EXPECT_EQ(click["waits"], json(want.tiles)) << line;
    }
    display.xdotool({"key", "Escape"});
    const clitest::Result done = tool.finish();
    EXPECT_EQ(done.code, 0) << done.err;

    // The last frame shows the tile under the pointer raised by the lift and
    // covered; its neighbours stay down.
    const clitest::Image img = clitest::load_png(frame);
    ASSERT_EQ(img.width, 1024);
    const int lift = win["lift"];
    auto column = [&](int i) { return static_cast<int>(x0 + w * i + w / 2); };
    const int other = ready == 0 ? 1 : 0;
    ASSERT_LT(other, tiles);
    EXPECT_NE(img.at(column(ready), static_cast<int>(y0) - lift / 2), kFelt);
    EXPECT_EQ(img.at(column(ready), static_cast<int>(y0 + h) - lift / 2), kFelt);
    EXPECT_EQ(img.at(column(other), static_cast<int>(y0) - lift / 2), kFelt);
    EXPECT_NE(img.at(column(other), static_cast<int>(y0 + h) - lift / 2), kFelt);

    // Against the same table drawn without a pointer, the raised tile's
    // pixels differ: the cover lies over it.
    const std::string still = dir + "/still.png";
    const clitest::Result r = clitest::tilpet({"table", "--seed", kSeed, "--out", still});
    ASSERT_EQ(r.code, 0) << r.err;
    const clitest::Image plain = clitest::load_png(still);
    ASSERT_EQ(plain.width, 1024);
    int differ = 0, total = 0;
    for (int y = 0; y < h - lift; ++y)
        for (int x = 0; x < w; ++x) {
            const int px = static_cast<int>(x0 + w * ready) + x;
            ++total;
            differ += img.at(px, static_cast<int>(y0) - lift + y) != plain.at(px, static_cast<int>(y0) + y);
        }
    EXPECT_GT(differ, total / 2) << differ << " of " << total;
}
