// The man page made at build time holds the command's own help: every
// subcommand the help lists gets a section with every line of its help.
#include "image.h"
#include "run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// The names listed under "Subcommands:" in the top-level help.
std::vector<std::string> subcommands(const std::string& help) {
    std::vector<std::string> names;
    const std::size_t at = help.find("\nSubcommands:\n");
    if (at == std::string::npos) return names;
    std::istringstream in(help.substr(at + 14));
    for (std::string line; std::getline(in, line) && line.rfind("  ", 0) == 0;)
        names.push_back(line.substr(2, line.find(' ', 2) - 2));
    return names;
}

TEST(man_page, holds_the_help_of_every_subcommand) {
    const std::string page = clitest::file_bytes(TILPET_MAN);
    ASSERT_EQ(page.rfind(".TH TILPET 1 ", 0), 0u) << page.substr(0, 80);
    const clitest::Result top = clitest::tilpet({"--help"});
    ASSERT_EQ(top.code, 0);
    const std::vector<std::string> names = subcommands(top.out);
    ASSERT_GE(names.size(), 3u) << top.out;
    for (const std::string& line : lines_of(top.out)) EXPECT_NE(page.find(line), std::string::npos) << line;
    for (const std::string& name : names) {
        EXPECT_NE(page.find(".SS \"tilpet " + name + "\"\n"), std::string::npos) << name;
        const clitest::Result help = clitest::tilpet({name, "--help"});
        ASSERT_EQ(help.code, 0) << name;
        for (const std::string& line : lines_of(help.out))
            EXPECT_NE(page.find(line), std::string::npos) << name << ": " << line;
    }
}

}  // namespace
