// A FIFO or device where the command reads a file (the pack, a sheet in a
// directory pack, the play window's font) is refused at once with one line,
// where it used to hang the command forever.
#include "run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(special_files, are_refused_in_one_line_without_waiting) {
    const std::string dir = clitest::temp_dir();
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
    fs::copy(TILPET_PACK_DIR, dir + "/pack", fs::copy_options::recursive);
    const fs::path sheet = fs::path(dir) / "pack" / "Common" / "Card" / fs::u8path("小牌竖28-40.png");
    fs::remove(sheet);
    ASSERT_EQ(mkfifo(sheet.c_str(), 0644), 0);
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"table", "--pack", dir + "/fifo", "--out", dir + "/x.png"},
         "tilpet: cannot open the resource pack \"" + dir + "/fifo\": it is a FIFO, not a directory or a .zip file\n"},
        {{"table", "--pack", "/dev/zero", "--out", dir + "/x.png"},
         "tilpet: cannot open the resource pack \"/dev/zero\": it is a device, not a directory or a .zip file\n"},
        {{"table", "--pack", dir + "/pack", "--out", dir + "/x.png"},
         "tilpet: the resource pack \"" + dir + "/pack\" lacks a tile sheet or holds a bad one: tile sheet not "
         "loaded: Common/Card/小牌竖28-40.png in the pack " + dir + "/pack is a FIFO, not a regular file\n"},
        {{"play", "--font", dir + "/fifo", "--hands", "1"},
         "tilpet: --font \"" + dir + "/fifo\" is a FIFO, not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[2]);
        const clitest::Result r = clitest::tilpet(c.args, {"TILPET_PACK=" + std::string(TILPET_PACK_DIR)});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    fs::remove_all(dir);
}

}  // namespace
