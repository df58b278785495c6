// tilpet replay: a game log checked hand by hand with each hand's result,
// the first bad hand named with its line in the file, a cut log read only
// when asked; and tilpet table --seed showing a logged hand's wall.
#include "image.h"
#include "run.h"

#include <tilpet/game.h>
#include <tilpet/notation.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

// getline drops each newline, and a final newline adds no empty last entry: "a\nb\n" gives two
// lines, as does "a\nb".
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The temporary stream closes at the end of the statement, so the bytes are on file before a child
// process reads them.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class ReplayCommand : public ::testing::Test {
protected:
    // Every test plays its own four-hand log from a fixed seed. A failed ASSERT here makes gtest
    // skip the test body, while TearDown still runs.
    void SetUp() override {
        dir = clitest::temp_dir();
        log = dir + "/run.jsonl";
        const clitest::Result r = clitest::tilpet({"selfplay", "--games", "4", "--seed", "12", "--bots",
                                                   "random,efficiency,random,random", "--log", log, "--no-progress"});
        ASSERT_EQ(r.code, 0) << r.err;
        text = clitest::file_bytes(log);
        lines = lines_of(text);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string dir, log, text;
    std::vector<std::string> lines;
};

TEST_F(ReplayCommand, prints_each_hands_result_as_the_log_holds_it) {
    const clitest::Result r = clitest::tilpet({"replay", log, "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The results the writer put in the log, hand by hand.
    std::vector<json> written;
    // rfind with position 0 can match only at the start of the line, so this is a prefix test.
    for (const std::string& line : lines)
        if (line.rfind("{\"result\":", 0) == 0) written.push_back(json::parse(line));
    const std::vector<std::string> out = lines_of(r.out);
    // Both sizes must hold before the loop, which uses one index for both vectors.
    ASSERT_EQ(out.size(), written.size());
    ASSERT_EQ(out.size(), 4u);
    for (std::size_t h = 0; h < out.size(); ++h) {
        const json got = json::parse(out[h]);
        EXPECT_EQ(got["game"], h);
        EXPECT_EQ(got["result"], written[h]["result"]);
        EXPECT_EQ(got["scores"], written[h]["scores"]);
        EXPECT_EQ(got["turns"], written[h]["turns"]);
        // got is const, and the const operator[] of nlohmann::json needs the key to be present, so
        // the winner's fields are read only for a won hand.
        if (got["result"] == "win") {
            EXPECT_EQ(got["winner"], written[h]["winner"]);
            EXPECT_EQ(got["kinds"], written[h]["kinds"]);
        }
    }
    const clitest::Result plain = clitest::tilpet({"replay", log});
    ASSERT_EQ(plain.code, 0);
    EXPECT_EQ(lines_of(plain.out).back(), "4 hands replayed from " + std::to_string(lines.size()) + " whole lines");
}

TEST_F(ReplayCommand, the_first_bad_hand_is_named_with_its_line_in_the_file) {
    // The third hand's first action refers to a seat that does not exist.
    std::size_t hand = 0, bad = 0;
    // Counting headers makes hand 3 the third hand, which the command calls hand 2 because it
    // numbers from 0. Index 0 can stand for "not found", since no action line can match before
    // three headers have passed.
    for (std::size_t i = 0; i < lines.size() && !bad; ++i) {
        if (lines[i].rfind("{\"game\":", 0) == 0) ++hand;
        if (hand == 3 && lines[i].rfind("{\"action\":", 0) == 0) bad = i;
    }
    ASSERT_GT(bad, 0u);
    std::vector<std::string> broken = lines;
    // The text "seat": is 7 characters long, so the offset lands on the digit: "seat":2 becomes
    // "seat":7. One character replaces another, so every line keeps its number.
    broken[bad].replace(broken[bad].find("\"seat\":") + 7, 1, "7");
    std::string broken_text;
    for (const std::string& l : broken) broken_text += l + "\n";
    write(dir + "/broken.jsonl", broken_text);

    struct Case {
        std::string file;
        std::vector<std::string> extra;
        int code;
        std::string err;
        std::size_t hands_printed;
    };
    const std::string cut_lines = std::to_string(bad);  // the cut keeps lines 1 .. bad
    std::size_t cut_at = 0;
    for (std::size_t i = 0; i < bad; ++i) cut_at += lines[i].size() + 1;
    write(dir + "/cut.jsonl", text.substr(0, cut_at));
    // Both damaged logs still print the two good hands before the error. With --allow-truncated
    // the unfinished third hand is printed too, hence 3.
    const Case cases[] = {
        {"broken.jsonl", {}, 1, "\"" + dir + "/broken.jsonl\": hand 2, line " + std::to_string(bad + 1) + ": not an action",
         2},
        {"cut.jsonl", {}, 1, "\"" + dir + "/cut.jsonl\": hand 2 ends at line " + cut_lines + " without its result", 2},
        {"cut.jsonl", {"--allow-truncated"}, 0, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args = {"replay", dir + "/" + c.file};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const clitest::Result r = clitest::tilpet(args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, c.err.empty() ? "" : "tilpet: " + c.err + "\n");
        std::size_t printed = 0;
        // Each match adds 1. The closing summary starts with a number, so it is not counted as a
        // hand.
        for (const std::string& line : lines_of(r.out)) printed += line.rfind("hand ", 0) == 0;
        EXPECT_EQ(printed, c.hands_printed);
        if (c.code == 0) {
            EXPECT_NE(r.out.find("hand 2: cut at line " + cut_lines + " after "), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("3 hands replayed from " + cut_lines + " whole lines; the log is cut short there"),
                      std::string::npos)
                << r.out;
        }
    }
}

TEST_F(ReplayCommand, refuses_what_is_not_a_log_file) {
    // Opening a FIFO for reading blocks until a writer comes, and none does here, so the command
    // has to check the file type first.
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
    // An empty file is a regular file and passes the type check; it is refused for its content
    // instead.
    write(dir + "/empty.jsonl", "");
    const std::pair<std::string, std::string> cases[] = {
        {dir + "/fifo", "\"" + dir + "/fifo\" is a FIFO, not a regular file"},
        {dir, "\"" + dir + "\" is a directory, not a regular file"},
        {"/dev/zero", "\"/dev/zero\" is a device, not a regular file"},
        {dir + "/empty.jsonl", "\"" + dir + "/empty.jsonl\" holds no hand"},
        {dir + "/none", "cannot read \"" + dir + "/none\": No such file or directory"},
    };
    for (const auto& [file, message] : cases) {
        const clitest::Result r = clitest::tilpet({"replay", file});
        EXPECT_EQ(r.code, 1) << file;
        EXPECT_EQ(r.err, "tilpet: " + message + "\n");
    }
}

TEST_F(ReplayCommand, table_seed_takes_a_logged_hands_64_bit_seed_and_shows_its_wall) {
    const json header = json::parse(lines[0]);
    std::uint64_t seed = header["seed"].get<std::uint64_t>();
    // A smaller seed would also pass if the option kept only 32 bits, so the test insists on one
    // that needs more.
    ASSERT_GT(seed, 0xFFFFFFFFull) << "a hand seed past 32 bits";
    const clitest::Result r =
        clitest::tilpet({"table", "--seed", std::to_string(seed), "--turns", "0", "--json", "--out", dir + "/t.png"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The expected wall comes from the game library, reset with the same seed, and not from the
    // log.
    tilpet::game::Table t;
    t.reset(seed);
    EXPECT_EQ(json::parse(lines_of(r.out)[0])["wall"]["order"],
              tilpet::notation::format_tiles(t.wall(), static_cast<std::size_t>(t.wall_size())));
    // This number is 2 to the power 64, one more than the largest 64-bit seed, and must be refused
    // as a usage error instead of wrapping to 0.
    const clitest::Result past = clitest::tilpet({"table", "--seed", "18446744073709551616", "--out", dir + "/t.png"});
    EXPECT_EQ(past.code, 2);
}

}  // namespace
