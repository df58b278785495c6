// The debug log and the assertion reporter.
#include "platform_support.h"

#include <gtest/gtest.h>

namespace {

// Checks the text that Debug and ZAssertReport hand to the log sink. Tables of cases drive two
// parameterised suites, and single tests cover formatting, removing the sink and the ZASSERT
// macro. A pt::LogCapture made before the call collects what it logs; the tests that use one
// assert a count of one before they read lines()[0], which would be out of bounds on an empty
// list.
struct LogCase {
    const char* text;      // as the caller writes it, in code page 936
    const char* expected;  // as the sink receives it, in UTF-8
};

// The input goes through pt::escaped because its bytes are code page 936, so printing them raw
// would garble a UTF-8 test report.
std::ostream& operator<<(std::ostream& os, const LogCase& c) {
    return os << '"' << pt::escaped(c.text) << '"';
}

class debug_log : public ::testing::TestWithParam<LogCase> {};

TEST_P(debug_log, sink_receives_the_line_decoded) {
    pt::LogCapture log;
    Debug("%s", GetParam().text);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], GetParam().expected);
}

// A bad byte becomes the four characters \xFF and decoding resumes after it, so the pair \xC5\xC6
// behind it still gives one character. A lead byte with nothing after it is escaped the same way.
// Empty text still delivers one line.
INSTANTIATE_TEST_SUITE_P(
    platform, debug_log,
    ::testing::Values(LogCase{"plain ASCII stays as it is", "plain ASCII stays as it is"},
                      LogCase{"one line\n", "one line"},
                      LogCase{"\xD0\xA1\xC5\xC6", "小牌"},
                      LogCase{"bad \xFF byte", "bad \\xFF byte"},
                      LogCase{"\xBB\xAD\xFF\xC5\xC6", "画\\xFF牌"},
                      LogCase{"cut \xC5", "cut \\xC5"},
                      LogCase{"", ""}));

TEST(debug_log, formats_its_arguments_before_decoding) {
    pt::LogCapture log;
    // The renderer's message for an unknown seat, in code page 936.
    Debug("\xBB\xAD\xC5\xC6\xD3\xC3\xBB\xA7\xCE\xB4\xD6\xAA User = 0x%x", 4);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "画牌用户未知 User = 0x4");
}

TEST(debug_log, null_sink_stops_delivery) {
    std::vector<std::string> lines;
    ZSetLogSink([](const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); },
                &lines);
    Debug("first");
    // The sink holds the address of a local vector, so it has to be gone before the test returns.
    ZSetLogSink(nullptr, nullptr);
    Debug("to standard error");
    EXPECT_EQ(lines, std::vector<std::string>{"first"});
}

struct AssertCase {
    const char* file;
    int line;
    const char* expected;
};

std::ostream& operator<<(std::ostream& os, const AssertCase& c) { return os << c.file; }

class assert_report : public ::testing::TestWithParam<AssertCase> {};

TEST_P(assert_report, names_the_expression_the_file_base_and_the_line) {
    pt::LogCapture log;
    ZAssertReport("cardnums <= 168", GetParam().file, GetParam().line);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], GetParam().expected);
}

// Directories are cut at either kind of slash and the extension is dropped. An empty file name
// leaves nothing between "file " and the comma.
INSTANTIATE_TEST_SUITE_P(
    platform, assert_report,
    ::testing::Values(
        AssertCase{"/work/tiles/ctilpet.cpp", 42, "Assertion failed: cardnums <= 168, file ctilpet, line 42"},
        AssertCase{"C:\\src\\tiles\\ctilpet.cpp", 7, "Assertion failed: cardnums <= 168, file ctilpet, line 7"},
        AssertCase{"ctilpet", 0, "Assertion failed: cardnums <= 168, file ctilpet, line 0"},
        AssertCase{"", 3, "Assertion failed: cardnums <= 168, file , line 3"}));

TEST(assert_report, macro_reports_only_a_false_expression_and_goes_on) {
    pt::LogCapture log;
    int calls = 0;
    ZASSERT(++calls == 1);
    // calls goes from 1 to 2 here, so the comparison with 3 fails and is reported, and the lines
    // below still run.
    ZASSERT(++calls == 3);
    EXPECT_EQ(calls, 2) << "each expression is evaluated once";
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind with position 0 matches only at the start of the line. The line number is left out so
    // that edits above do not break the test.
    EXPECT_EQ(log.lines()[0].rfind("Assertion failed: ++calls == 3, file debug_test, line ", 0), 0u)
        << log.lines()[0];
}

}  // namespace
