// Where the command finds its resource pack: --pack, then TILPET_PACK, then
// the pack installed beside it (share/tilpet/pack.zip next to its bin/),
// then the pack of its build tree; and what it says when there is none.
#include "image.h"
#include "run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The command copied into an installed layout under a fresh prefix; the
// copy finds its libraries in the build tree through its build run path.
class installed_command : public ::testing::Test {
protected:
    void SetUp() override {
        prefix = clitest::temp_dir();
        fs::create_directories(prefix + "/bin");
        exe = prefix + "/bin/tilpet";
        fs::copy_file(TILPET_CLI, exe);
    }
    void TearDown() override { fs::remove_all(prefix); }
    void install_pack() {
        fs::create_directories(prefix + "/share/tilpet");
        fs::copy_file(TILPET_PACK_ZIP, prefix + "/share/tilpet/pack.zip");
    }
    clitest::Result table(std::vector<std::string> args, const std::string& pack_variable = "") {
        args.insert(args.begin(), {"table", "--seed", "5", "--out", prefix + "/t.png"});
        return clitest::run(exe, args, {"TILPET_PACK=" + pack_variable});
    }

    std::string prefix;
    std::string exe;
};

TEST_F(installed_command, finds_the_pack_installed_beside_it) {
    install_pack();
    const clitest::Result r = table({});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(clitest::file_bytes(prefix + "/t.png").substr(1, 3), "PNG");
}

TEST_F(installed_command, without_a_pack_names_where_it_looked) {
    const clitest::Result r = table({});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no resource pack found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(prefix + "/share/tilpet/pack.zip"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--pack or TILPET_PACK"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(prefix + "/t.png"));
}

// The variable overrides the installed pack, and --pack the variable.
TEST_F(installed_command, the_variable_and_the_option_override_in_turn) {
    install_pack();
    const std::string nowhere = prefix + "/no-such-pack";
    struct Case {
        std::vector<std::string> args;
        std::string variable;
        int code;
    };
    const Case cases[] = {
        {{}, nowhere, 1},
        {{}, TILPET_PACK_DIR, 0},
        {{"--pack", TILPET_PACK_DIR}, nowhere, 0},
        {{"--pack", nowhere}, TILPET_PACK_ZIP, 1},
    };
    for (const Case& c : cases) {
        const clitest::Result r = table(c.args, c.variable);
        EXPECT_EQ(r.code, c.code) << (c.args.empty() ? "" : c.args[1]) << " / " << c.variable << ": " << r.err;
        if (c.code == 1) {
            EXPECT_NE(r.err.find("cannot open the resource pack \"" + nowhere + "\""), std::string::npos) << r.err;
        }
    }
}

}  // namespace
