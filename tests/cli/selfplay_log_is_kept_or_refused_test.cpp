// tilpet selfplay --log: a log that cannot be written stops the run at the
// first failed write, names the file and the cause, and keeps what was
// written; a name that is not a regular file to write is refused before a
// hand is played.
#include "image.h"
#include "run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string kBots = "random,random,random,random";

TEST(selfplay_log, names_that_are_not_a_regular_file_are_refused_before_play) {
    const std::string dir = clitest::temp_dir();
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
    std::ofstream(dir + "/target") << "kept";
    ASSERT_EQ(symlink((dir + "/target").c_str(), (dir + "/link").c_str()), 0);
    struct Case {
        std::string log;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"", 2, "tilpet: --log takes a file name, not an empty one\n"},
        {dir + "/fifo", 1, "tilpet: \"" + dir + "/fifo\" is a FIFO, not a regular file\n"},
        {"/dev/full", 1, "tilpet: \"/dev/full\" is a device, not a regular file\n"},
        {dir, 1, "tilpet: \"" + dir + "\" is a directory, not a regular file\n"},
        {dir + "/link", 1, "tilpet: \"" + dir + "/link\" is a symbolic link, not a regular file\n"},
        {dir + "/none/x.jsonl", 1, "tilpet: cannot write \"" + dir + "/none/x.jsonl\": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        const clitest::Result r = clitest::tilpet({"selfplay", "--games", "5", "--bots", kBots, "--log", c.log});
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "") << "no hand is played";
    }
    EXPECT_EQ(clitest::file_bytes(dir + "/target"), "kept") << "a link's target is not written through it";
    std::filesystem::remove_all(dir);
}

TEST(selfplay_log, the_first_failed_write_stops_the_run_and_keeps_what_was_written) {
    const std::string dir = clitest::temp_dir();
    const std::vector<std::string> args = {"selfplay", "--seed", "4", "--bots", kBots, "--games"};
    std::vector<std::string> whole_args = args;
    whole_args.insert(whole_args.end(), {"40", "--log", dir + "/whole.jsonl"});
    ASSERT_EQ(clitest::tilpet(whole_args).code, 0);
    const std::string whole = clitest::file_bytes(dir + "/whole.jsonl");

    // A file size limit makes the write past 64 KiB fail (with the signal
    // it would send ignored, as the shell passes it on).
    std::string command = "ulimit -f 128; trap '' XFSZ; exec '" + std::string(TILPET_CLI) + "'";
    for (const std::string& a : args) command += " " + a;
    command += " 3000 --log " + dir + "/cut.jsonl";
    const clitest::Result r = clitest::run("/bin/sh", {"-c", command});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "") << "a failed run prints no summary";
    EXPECT_EQ(r.err.rfind("tilpet: cannot write \"" + dir + "/cut.jsonl\": File too large (", 0), 0u) << r.err;
    const std::string cut = clitest::file_bytes(dir + "/cut.jsonl");
    EXPECT_EQ(cut.size(), 128u * 512u);
    ASSERT_LT(cut.size(), whole.size());
    EXPECT_EQ(whole.compare(0, cut.size(), cut), 0) << "what was written is the start of the log";
    const long long played = std::atoll(r.err.c_str() + r.err.rfind('(') + 1);
    EXPECT_LT(played, 40) << "the run stopped at the failed write, not after every hand";
    std::filesystem::remove_all(dir);
}

}  // namespace
