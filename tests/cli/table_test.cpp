// The table command without a display: the picture it writes, the state it
// prints, and what the library judges of each seat.
#include "image.h"
#include "run.h"

#include "cmjrule.h"
#include "hands.h"
#include "pack_files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

constexpr std::uint32_t kFelt = 0x1F6B40;  // the documented table green

class table_command : public ::testing::Test {
protected:
    void SetUp() override { dir = clitest::temp_dir(); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const char* name) const { return dir + "/" + name; }

    std::string dir;
};

int meld_kind(const std::string& word) {
    if (word == "chi") return SHOW_TYPE_CHI;
    if (word == "peng") return SHOW_TYPE_PENG;
    if (word == "gang") return SHOW_TYPE_GANG;
    return SHOW_TYPE_ANGANG;
}

// The seat's record rebuilt from the printed hand and melds.
_UserTilpetData record_of(const json& seat) {
    _UserTilpetData rec = th::record(seat["hand"].get<std::string>());
    int k = 0;
    for (const auto& m : seat["melds"]) {
        const std::vector<Tilpet> tiles = th::tiles(m["tiles"].get<std::string>());
        th::add_meld(rec, k++, meld_kind(m["kind"].get<std::string>()), tiles.at(0));
    }
    return rec;
}

std::vector<Tilpet> seat_tiles(const json& seat) {
    std::vector<Tilpet> v = th::tiles(seat["hand"].get<std::string>());
    if (!seat["drawn"].is_null()) v.push_back(th::tile(seat["drawn"].get<std::string>()));
    for (const auto& m : seat["melds"])
        for (Tilpet t : th::tiles(m["tiles"].get<std::string>())) v.push_back(t);
    if (!seat["discards"].get<std::string>().empty())
        for (Tilpet t : th::tiles(seat["discards"].get<std::string>())) v.push_back(t);
    return v;
}

// The tiles a seat holds, a kong counted as a set of three.
int held(const json& seat) {
    int n = static_cast<int>(th::tiles(seat["hand"].get<std::string>()).size()) + (seat["drawn"].is_null() ? 0 : 1);
    return n + 3 * static_cast<int>(seat["melds"].size());
}

}  // namespace

TEST_F(table_command, writes_the_picture_and_a_state_the_library_agrees_with) {
    const std::string png = path("table.png");
    const clitest::Result r = clitest::tilpet({"table", "--seed", "7", "--json", "--out", png});
    ASSERT_EQ(r.code, 0) << r.err;
    const json j = json::parse(r.out);

    const clitest::Image img = clitest::load_png(png);
    ASSERT_FALSE(img.empty()) << SDL_GetError();
    EXPECT_EQ(img.width, 1024);
    EXPECT_EQ(img.height, 768);
    EXPECT_EQ(j["image"]["width"], img.width);
    EXPECT_EQ(img.at(0, 0), kFelt);
    EXPECT_EQ(img.at(1023, 767), kFelt);
    // Tiles are drawn: a good part of the picture is not felt.
    std::size_t drawn_pixels = 0;
    for (std::uint32_t p : img.pixels) drawn_pixels += p != kFelt;
    EXPECT_GT(drawn_pixels, img.pixels.size() / 20);

    // Every tile taken from the wall is in a hand, a meld or a discard row,
    // and no face occurs more than four times.
    ASSERT_EQ(j["seats"].size(), 4u);
    std::map<unsigned, int> copies;
    std::size_t taken = 0;
    for (const auto& seat : j["seats"])
        for (Tilpet t : seat_tiles(seat)) {
            ++taken;
            EXPECT_LE(++copies[th::byte_of(t)], 4) << th::to_string(&t, 1);
        }
    EXPECT_EQ(j["wall"]["tiles"], 136);
    EXPECT_EQ(j["wall"]["drawn"], taken);
    EXPECT_EQ(j["wall"]["left"], 136 - taken);

    // Discards and at least one meld are on the table, and play stopped with
    // the local player to discard.
    int melds = 0;
    for (const auto& seat : j["seats"]) melds += static_cast<int>(seat["melds"].size());
    EXPECT_GE(melds, 1);
    EXPECT_GE(j["turns"].get<int>(), 12);
    ASSERT_TRUE(j["winner"].is_null()) << "seed 7 was chosen for a table that nobody wins";
    EXPECT_EQ(held(j["seats"][0]), 14);
    for (int s = 1; s < 4; ++s) EXPECT_EQ(held(j["seats"][static_cast<std::size_t>(s)]), 13) << s;

    // The printed judgement is the library's.
    CMJRule rule;
    for (const auto& seat : j["seats"]) {
        SCOPED_TRACE(seat["seat"].get<int>());
        _UserTilpetData rec = record_of(seat);
        const json& judged = seat["judgement"];
        if (!seat["drawn"].is_null()) {
            const Tilpet drawn = th::tile(seat["drawn"].get<std::string>());
            const HU_TYPE kind = rule.GetHuType(&rec, drawn);
            EXPECT_EQ(judged["win"]["kind"] == "none", kind == HU_TYPE_NULL);
            _TingCardData ting;
            std::memset(static_cast<void*>(&ting), 0, sizeof ting);
            EXPECT_EQ(judged["discards"]["count"], rule.CheckTingCard(&rec, &ting, drawn));
        } else {
            _TingCardData ting;
            std::memset(static_cast<void*>(&ting), 0, sizeof ting);
            EXPECT_EQ(judged["waits"]["count"], rule.CheckTingCard(&rec, &ting));
        }
    }
}

TEST_F(table_command, a_seed_gives_the_same_table_and_picture_from_a_directory_or_a_zip) {
    const clitest::Result a = clitest::tilpet({"table", "--seed", "21", "--json", "--out", path("a.png")});
    const clitest::Result b =
        clitest::tilpet({"table", "--seed", "21", "--json", "--out", path("b.png"), "--pack", TILPET_PACK_ZIP});
    const clitest::Result c = clitest::tilpet({"table", "--seed", "22", "--json", "--out", path("c.png")});
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    ASSERT_EQ(c.code, 0) << c.err;
    json ja = json::parse(a.out), jb = json::parse(b.out), jc = json::parse(c.out);
    ja["image"].erase("out");
    jb["image"].erase("out");
    EXPECT_EQ(ja, jb);
    EXPECT_NE(ja["wall"]["order"], jc["wall"]["order"]);
    const std::string pa = clitest::file_bytes(path("a.png"));
    EXPECT_FALSE(pa.empty());
    EXPECT_EQ(pa, clitest::file_bytes(path("b.png")));
    EXPECT_NE(pa, clitest::file_bytes(path("c.png")));
}

TEST_F(table_command, a_table_dealt_without_a_seed_prints_the_seed_that_repeats_it) {
    const clitest::Result a = clitest::tilpet({"table", "--json", "--out", path("a.png")});
    ASSERT_EQ(a.code, 0) << a.err;
    json ja = json::parse(a.out);
    ASSERT_TRUE(ja["seed"].is_number()) << a.out;
    const std::string seed = std::to_string(ja["seed"].get<unsigned long long>());
    const clitest::Result b = clitest::tilpet({"table", "--seed", seed, "--json", "--out", path("b.png")});
    ASSERT_EQ(b.code, 0) << b.err;
    json jb = json::parse(b.out);
    ja["image"].erase("out");
    jb["image"].erase("out");
    EXPECT_EQ(ja, jb);
}

// --turns N plays exactly N discards, whatever the seed would show by
// default; 0 leaves the table as dealt, the rest of the wall standing.
TEST_F(table_command, turns_plays_exactly_that_many_discards) {
    const std::pair<const char*, int> cases[] = {{"1", 0}, {"1", 1}, {"1", 4}, {"1", 12}, {"5", 0}, {"5", 3}};
    for (const auto& [seed, turns] : cases) {
        const std::string what = "seed " + std::string(seed) + ", --turns " + std::to_string(turns);
        const clitest::Result r = clitest::tilpet(
            {"table", "--seed", seed, "--turns", std::to_string(turns), "--json", "--out", path("t.png")});
        ASSERT_EQ(r.code, 0) << what << ": " << r.err;
        const json j = json::parse(r.out);
        EXPECT_EQ(j["turns"], turns) << what;
        int discards = 0;
        for (const auto& e : j["events"]) discards += e.get<std::string>().find(" discards ") != std::string::npos;
        EXPECT_EQ(discards, turns) << what;
        if (turns > 0) continue;
        // The deal alone: 13 tiles a seat and the dealer's fourteenth.
        EXPECT_EQ(j["wall"]["drawn"], 4 * 13 + 1) << what;
        EXPECT_EQ(j["wall"]["left"], 136 - 4 * 13 - 1) << what;
        EXPECT_FALSE(j["seats"][0]["drawn"].is_null()) << what;
        for (const auto& seat : j["seats"]) {
            EXPECT_TRUE(seat["melds"].empty()) << what;
            EXPECT_EQ(seat["discards"], "") << what;
        }
    }
}

TEST_F(table_command, text_lists_every_seat_and_the_file_written) {
    const std::string png = path("t.png");
    const clitest::Result r = clitest::tilpet({"table", "--seed", "7", "--out", png});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* part : {"seat 0 (bottom, dealer): ", "seat 1 (right): ", "seat 2 (top): ", "seat 3 (left): ",
                             "win on the drawn tile: ", "saved " })
        EXPECT_NE(r.out.find(part), std::string::npos) << part << " in\n" << r.out;
    EXPECT_TRUE(std::filesystem::exists(png));
}

// A copy of the generated pack with every sheet replaced by a 10 x 10 image.
std::string ten_by_ten_pack(const std::string& dir) {
    namespace fs = std::filesystem;
    const fs::path card = fs::path(dir) / "Common" / "Card";
    fs::create_directories(card);
    SDL_Surface* ten = SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(ten, nullptr, 0x808080);
    for (const auto& sheet : fs::directory_iterator(fs::path(TILPET_PACK_DIR) / "Common" / "Card"))
        EXPECT_EQ(IMG_SavePNG(ten, (card / sheet.path().filename()).string().c_str()), 0);
    SDL_FreeSurface(ten);
    return dir;
}

// A copy of the generated pack whose small tiles' sheet is a PNG header
// declaring 60000 x 60000 pixels (it used to take gigabytes and a minute,
// then end as "lacks a tile sheet").
std::string bomb_pack(const std::string& dir) {
    namespace fs = std::filesystem;
    fs::copy(TILPET_PACK_DIR, dir, fs::copy_options::recursive);
    packfiles::Png p;
    p.width = p.height = 60000;
    p.raw = packfiles::Bytes(64, 0);
    const packfiles::Bytes bytes = packfiles::png(p);
    std::ofstream(fs::path(dir) / "Common" / "Card" / fs::u8path("小牌竖28-40.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return dir;
}

TEST_F(table_command, runtime_failures_exit_1) {
    const std::string empty_pack = path("empty");
    std::filesystem::create_directory(empty_pack);
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        const char* err_has;
    };
    const Case cases[] = {
        {{"table", "--pack", path("missing"), "--out", path("x.png")}, {}, "cannot open the resource pack"},
        {{"table", "--pack", empty_pack, "--out", path("x.png")}, {}, "lacks a tile sheet"},
        {{"table", "--pack", empty_pack, "--out", path("x.png")}, {}, "not loaded: Common/Card/小牌竖28-40.png"},
        // Used to print "saved" and exit 0 with a blank table.
        {{"table", "--pack", ten_by_ten_pack(path("tens")), "--out", path("x.png")}, {},
         "tile sheet Common/Card/小牌横37-29.png is 10 x 10 pixels"},
        {{"table", "--pack", bomb_pack(path("bomb")), "--out", path("x.png")}, {},
         "Common/Card/小牌竖28-40.png declares 60000 x 60000 pixels, over the limit"},
        {{"table", "--seed", "1", "--out", path("no/such/dir/x.png")}, {}, "cannot write"},
        {{"table", "--window", "--frames", "1"}, {"SDL_VIDEODRIVER=no-such-driver"}, "cannot open a window"},
    };
    for (const Case& c : cases) {
        const clitest::Result r = clitest::tilpet(c.args, c.env);
        EXPECT_EQ(r.code, 1) << c.err_has;
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("saved"), std::string::npos) << r.out;
    }
}

// With the dummy video driver a window opens without a display; the frame
// limit ends the loop and the last frame is the headless picture.
TEST_F(table_command, window_mode_runs_its_frame_loop_without_a_display) {
    const clitest::Result w =
        clitest::tilpet({"table", "--seed", "7", "--window", "--frames", "3", "--out", path("w.png")});
    ASSERT_EQ(w.code, 0) << w.err;
    EXPECT_NE(w.out.find("window: local hand at (")
              , std::string::npos) << w.out;
    const clitest::Result h = clitest::tilpet({"table", "--seed", "7", "--out", path("h.png")});
    ASSERT_EQ(h.code, 0) << h.err;
    EXPECT_EQ(clitest::file_bytes(path("w.png")), clitest::file_bytes(path("h.png")));
}
