// Every fan's example in docs/fans.md, scored and compared with the whole
// list the page gives (worked by hand from the rules there): each fan is
// present in its own example and absent wherever a list leaves it out.
#include "fan_support.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fans_test {
namespace {

// Reads the fan tables of docs/fans.md and holds the fan calculator to them. documented_rows turns
// each table line into a Row, and every test that needs the rows reads the file afresh. The tests
// compare names and values with the Fan enumeration in order, then score each example and compare
// its fans, its total and its exclusions with the row.
struct Row {
    int line = 0;
    std::string name, chinese, example, scores, excludes;
    int value = 0;
};

std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    // Starting at 1 skips the opening bar. A cell is stored only when its closing bar is met, so
    // "| a | b |" gives "a" and "b", and text after the last bar is dropped.
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '|') {
            out.push_back(trim(cell));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return out;
}

// The rows of the fan tables: "| fan | 中文 | value | `example` | scores | excludes |".
std::vector<Row> documented_rows() {
    std::ifstream in(TILPET_DOCS_DIR "/fans.md");
    // EXPECT does not stop here: an unreadable file fails the test and yields no rows.
    EXPECT_TRUE(in.good()) << "cannot read docs/fans.md";
    std::vector<Row> rows;
    std::string line;
    // n counts skipped lines too, so messages point at the real line of the page.
    for (int n = 1; std::getline(in, line); ++n) {
        // Only a line with a backtick holds an example, which leaves out headings and separator
        // rows.
        if (line.rfind("| ", 0) != 0 || line.find('`') == std::string::npos) continue;
        const std::vector<std::string> c = cells(line);
        if (c.size() != 6) {
            ADD_FAILURE() << "docs/fans.md:" << n << ": a fan row has six cells";
            continue;
        }
        Row r;
        r.line = n;
        r.name = c[0];
        r.chinese = c[1];
        r.value = std::atoi(c[2].c_str());
        // Drops the backticks around the example; a cell too short to hold anything between them
        // becomes empty, which example() reports.
        r.example = c[3].size() > 2 ? c[3].substr(1, c[3].size() - 2) : "";
        r.scores = c[4];
        r.excludes = c[5];
        rows.push_back(r);
    }
    return rows;
}

// "Pure Straight, Mixed Double Chow = 21": the fans and the total.
void split_scores(const std::string& text, std::string& fans, int& total) {
    const auto eq = text.rfind('=');
    fans = eq == std::string::npos ? text : text.substr(0, eq);
    // Without an "=" the total is -1, so a missing total cannot pass as a score of 0. atoi skips
    // the space after "=", and fan_list trims the one before it.
    total = eq == std::string::npos ? -1 : std::atoi(text.c_str() + eq + 1);
}

TEST(fans_of_the_documented_examples, every_fan_has_one_row_in_value_order) {
    const std::vector<Row> rows = documented_rows();
    // This must be an ASSERT, since the loop below indexes rows up to kFanKinds.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kFanKinds));
    for (int i = 0; i < kFanKinds; ++i) {
        const Fan f = static_cast<Fan>(i);
        EXPECT_EQ(rows[i].name, fan_name(f)) << "docs/fans.md:" << rows[i].line;
        EXPECT_EQ(rows[i].chinese, fan_name_zh(f)) << "docs/fans.md:" << rows[i].line;
        EXPECT_EQ(rows[i].value, fan_value(f)) << "docs/fans.md:" << rows[i].line;
    }
}

TEST(fans_of_the_documented_examples, fan_values_by_group) {
    // 88 (7 fans), 64 (6), 48 (2), 32 (3), 24 (9), 16 (6), 12 (5), 8 (9), 6 (7), 4 (4), 2 (10), 1 (13).
    const int groups[][2] = {{88, 7}, {64, 6}, {48, 2}, {32, 3}, {24, 9}, {16, 6},
                             {12, 5}, {8, 9},  {6, 7},  {4, 4},  {2, 10}, {1, 13}};
    // i runs on across the groups: 0 to 6 must be worth 88, 7 to 12 worth 64, and so on. The group
    // sizes add up to 81, so the last check fails if a fan is added without updating the table.
    int i = 0;
    for (const auto& g : groups)
        for (int k = 0; k < g[1]; ++k, ++i) EXPECT_EQ(fan_value(static_cast<Fan>(i)), g[0]) << fan_name(static_cast<Fan>(i));
    EXPECT_EQ(i, kFanKinds);
}

TEST(fans_of_the_documented_examples, each_example_scores_its_list) {
    for (const Row& r : documented_rows()) {
        // Names the row in each failure below, including those raised inside score and fan_list.
        SCOPED_TRACE("docs/fans.md:" + std::to_string(r.line) + " " + r.name + ": " + r.example);
        std::string listed;
        int total = 0;
        split_scores(r.scores, listed, total);
        const std::map<Fan, int> expected = fan_list(listed);
        const Fans got = score(r.example);
        ASSERT_TRUE(got.complete);
        EXPECT_EQ(show(fan_list(got)), show(expected));
        // The page's total leaves flowers out, while got.total, checked below, includes them.
        EXPECT_EQ(got.without_flowers, total);
        Fan own;
        ASSERT_TRUE(fan_named(r.name, own));
        EXPECT_GE(got.times(own), 1) << "the example does not score its own fan";
        int points = 0;
        for (const FanCount& c : got) points += c.points();
        EXPECT_EQ(got.total, points) << "the total is the sum of the fans, flowers included";
    }
}

TEST(fans_of_the_documented_examples, no_example_scores_what_its_fan_excludes) {
    for (const Row& r : documented_rows()) {
        const Fans got = score(r.example);
        std::istringstream in(r.excludes);
        std::string item;
        while (std::getline(in, item, ',')) {
            Fan f;
            // Text that names no fan, such as an empty cell, is passed over here, unlike in
            // fan_list, where it fails the test.
            if (fan_named(trim(item), f)) {
                EXPECT_EQ(got.times(f), 0) << r.name << " scored beside " << fan_name(f);
            }
        }
    }
}

}  // namespace
}  // namespace fans_test
