// What the command says when it is called wrongly or cannot do its work:
// one short line on standard error, naming what was expected or what is
// missing, and the documented exit code (2 usage, 1 runtime failure).
#include "image.h"
#include "run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class command_errors : public ::testing::Test {
protected:
    void SetUp() override { dir = clitest::temp_dir(); }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
};

// One line, short enough to read, holding every expected part.
void expect_one_line(const clitest::Result& r, const std::vector<std::string>& parts, const std::string& what) {
    EXPECT_EQ(r.out, "") << what;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << what << ": " << r.err;
    EXPECT_LT(r.err.size(), 200u) << what << ": " << r.err;
    for (const std::string& p : parts) EXPECT_NE(r.err.find(p), std::string::npos) << what << ": " << r.err;
}

TEST_F(command_errors, usage_errors_exit_2_saying_what_was_expected) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> err_has;
    };
    const std::string jpg = path("x.jpg");
    const std::string long_turns(100000, '7');
    const Case cases[] = {
        {{}, {"no command given; the commands are judge, deal, table, selfplay, replay, play"}},
        {{"frobnicate"}, {"unknown command \"frobnicate\"", "judge, deal, table"}},
        {{"judge", "123m456p789s1122z", "--new", "2z", "--new", "3z"}, {"--new may be given once, not 2 times"}},
        {{"deal", "--seed", "1", "--seed", "2", "--seed", "3"}, {"--seed may be given once, not 3 times"}},
        {{"play", "--bots", "random,random,random,random"}, {"--bots takes at most 3 values, not 4"}},
        {{"deal", "--seed", ""}, {"--seed: expected a whole number from 0 to 4294967295, got nothing"}},
        {{"table", "--seed", ""}, {"--seed: expected a whole number"}},
        {{"deal", "--seed", "-1"}, {"--seed: expected a whole number", "got \"-1\""}},
        {{"table", "--out", ""}, {"--out: expected a file name ending in .png, got an empty name"}},
        {{"table", "--out", jpg}, {"--out: expected a file name ending in .png", "x.jpg"}},
        {{"table", "--clicks", "5"}, {"--clicks requires --window"}},
        {{"table", "--frames", "5"}, {"--frames requires --window"}},
        {{"table", "--window", "--frames", "-1"}, {"--frames: expected a whole number 0 or more, got \"-1\""}},
        {{"table", "--turns", "abc"}, {"--turns: expected a whole number from 0 to 60, got \"abc\""}},
        {{"table", "--turns", "61"}, {"--turns: expected a whole number from 0 to 60, got \"61\""}},
        {{"selfplay", "--games", "-1"}, {"--games: expected a whole number 0 or more, got \"-1\""}},
        {{"selfplay", "--seed", ""}, {"--seed: expected a whole number", "got nothing"}},
        // A long value is quoted cut, with its length.
        {{"table", "--turns", long_turns}, {"--turns: expected", "(100000 bytes)"}},
    };
    for (const Case& c : cases) {
        const std::string what =
            c.args.empty() ? "(no arguments)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        const clitest::Result r = clitest::tilpet(c.args);
        EXPECT_EQ(r.code, 2) << what << ": " << r.err;
        expect_one_line(r, c.err_has, what);
    }
    EXPECT_FALSE(fs::exists(jpg)) << "nothing is written under a name that is not .png";
}

// The extension is matched in any case; the file written is a PNG.
TEST_F(command_errors, png_names_in_capitals_are_taken) {
    const std::string png = path("T.PNG");
    const clitest::Result r = clitest::tilpet({"table", "--seed", "2", "--out", png});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(clitest::file_bytes(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// SDL falls back to a driver that shows nothing when no display opens; the
// command refuses it rather than run a window nobody sees until killed.
TEST_F(command_errors, a_window_without_a_display_exits_1) {
    const clitest::Result r = clitest::tilpet(
        {"table", "--seed", "1", "--window", "--frames", "1"},
        {"SDL_VIDEODRIVER=", "DISPLAY=:9999", "WAYLAND_DISPLAY=tilpet-no-display"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("tilpet: cannot open a window: no display"), std::string::npos) << r.err;
    // The display is checked before any play: nothing of a table is printed.
    EXPECT_EQ(r.out, "");
}

// A path the command cannot use is named once, with the reason.
TEST_F(command_errors, a_failing_path_is_named_once) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
        const char* reason;
    };
    const std::string out = path("no/such/dir/x.png");
    const std::string pack = path("no-such-pack");
    const Case cases[] = {
        {{"table", "--seed", "1", "--out", out}, out, "cannot write"},
        {{"table", "--pack", pack, "--out", path("x.png")}, pack, "cannot open the resource pack"},
        {{"play", "--pack", pack}, pack, "cannot open the resource pack"},
    };
    for (const Case& c : cases) {
        const clitest::Result r = clitest::tilpet(c.args);
        EXPECT_EQ(r.code, 1) << r.err;
        const std::size_t first = r.err.find(c.named);
        ASSERT_NE(first, std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(c.named, first + 1), std::string::npos) << "named twice: " << r.err;
        EXPECT_EQ(r.err.rfind(std::string("tilpet: ") + c.reason + " \"", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

// The note on where the resource pack comes from is in the help of the
// commands that draw, and only there.
TEST(command_help, notes_the_pack_only_where_one_is_used) {
    const std::pair<const char*, bool> commands[] = {
        {"table", true}, {"play", true}, {"judge", false}, {"deal", false}, {"selfplay", false}};
    for (const auto& [name, uses_pack] : commands) {
        const clitest::Result r = clitest::tilpet({name, "--help"});
        ASSERT_EQ(r.code, 0) << name;
        EXPECT_EQ(r.out.find("Resource pack (table, play)") != std::string::npos, uses_pack) << name << ":\n" << r.out;
    }
}

// A pack missing any one of the four sheets is reported naming that sheet.
TEST_F(command_errors, an_incomplete_pack_names_the_missing_sheet) {
    const fs::path full = fs::u8path(TILPET_PACK_DIR) / "Common" / "Card";
    std::vector<fs::path> sheets(fs::directory_iterator(full), fs::directory_iterator{});
    ASSERT_EQ(sheets.size(), 4u);
    for (const fs::path& missing : sheets) {
        const fs::path pack = fs::u8path(path("pack"));
        fs::remove_all(pack);
        fs::create_directories(pack / "Common" / "Card");
        for (const fs::path& s : sheets)
            if (s != missing) fs::copy_file(s, pack / "Common" / "Card" / s.filename());
        const std::string name = "Common/Card/" + missing.filename().u8string();
        const clitest::Result r = clitest::tilpet({"table", "--pack", pack.u8string(), "--out", path("x.png")});
        EXPECT_EQ(r.code, 1) << name;
        EXPECT_NE(r.err.find("lacks a tile sheet"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Assertion"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(path("x.png")));
    }
}

}  // namespace
