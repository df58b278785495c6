// The wall builder: composition, the debug assertions, counts that do not
// match the pool, and the seed taken from the clock.
#include "ctilpet.h"
#include "hands.h"
#include "zdebug.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr unsigned kSentinel = 0xEE;  // colour 14, value 14: never built
constexpr int kFaces[5] = {9, 9, 9, 7, 8};

// Collects the log lines written while it is alive.
class LogCapture {
public:
    LogCapture() { ZSetLogSink(&LogCapture::sink, this); }
    ~LogCapture() { ZSetLogSink(nullptr, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }

    // The number of assertion reports for `expr` from the wall builder.
    int assertions(const std::string& expr) const {
        const std::string head = "Assertion failed: " + expr + ", file ctilpet, line ";
        int n = 0;
        for (const std::string& l : m_lines)
            if (l.compare(0, head.size(), head) == 0 && l.size() > head.size()) ++n;
        return n;
    }

private:
    static void sink(const char* line, void* user) {
        static_cast<LogCapture*>(user)->m_lines.emplace_back(line);
    }
    std::vector<std::string> m_lines;
};

std::vector<Tilpet> sentinel_wall(std::size_t n) { return std::vector<Tilpet>(n, th::byte_tile(kSentinel)); }

// How often each byte occurs among the first n places.
std::array<int, 256> tally(const std::vector<Tilpet>& wall, std::size_t n) {
    std::array<int, 256> count{};
    for (std::size_t i = 0; i < n; ++i) ++count[th::byte_of(wall[i])];
    return count;
}

bool admitted(int color, bool honours, bool flowers) {
    return color < 3 || (color == 3 && honours) || (color == 4 && flowers);
}

struct WallCase {
    bool honours;
    bool flowers;
    unsigned tiles;
};

std::ostream& operator<<(std::ostream& os, const WallCase& c) {
    return os << c.tiles << (c.honours ? " honours" : "") << (c.flowers ? " flowers" : "");
}

class shuffle_wall : public ::testing::TestWithParam<WallCase> {};

TEST_P(shuffle_wall, four_copies_of_every_admitted_face) {
    const WallCase& c = GetParam();
    LogCapture log;
    std::vector<Tilpet> wall = sentinel_wall(c.tiles + 4);
    ShuffleTilpet(wall.data(), c.tiles, c.honours, c.flowers);
    EXPECT_EQ(log.lines().size(), 0u);

    const std::array<int, 256> count = tally(wall, c.tiles);
    int dealt = 0;
    for (int color = 0; color < 5; ++color) {
        for (int value = 0; value < kFaces[color]; ++value) {
            const int n = count[th::byte_of(th::tile(color, value))];
            EXPECT_EQ(n, admitted(color, c.honours, c.flowers) ? 4 : 0)
                << "colour " << color << " value " << value;
            dealt += n;
        }
    }
    EXPECT_EQ(dealt, static_cast<int>(c.tiles)) << "a tile outside the faces was dealt";
    for (std::size_t i = c.tiles; i < wall.size(); ++i)
        EXPECT_EQ(th::byte_of(wall[i]), kSentinel) << "written past cardnums at " << i;
}

INSTANTIATE_TEST_SUITE_P(flags, shuffle_wall, ::testing::Values(
    WallCase{false, false, 108}, WallCase{true, false, 136}, WallCase{false, true, 140},
    WallCase{true, true, 168}));

TEST(shuffle_count, zero_reports_and_deals_nothing) {
    LogCapture log;
    std::vector<Tilpet> wall = sentinel_wall(8);
    ShuffleTilpet(wall.data(), 0, 1, 1);
    EXPECT_EQ(log.assertions("TmpNums == cardnums"), 1);
    EXPECT_EQ(log.assertions("cardnums <= 168"), 0);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(tally(wall, wall.size())[kSentinel], 8);
}

// Fewer places than the pool: a random arrangement of the first tiles in
// build order, so 108 places of a full pool get the numbered suits only.
TEST(shuffle_count, below_the_pool_deals_the_first_tiles_built) {
    LogCapture log;
    std::vector<Tilpet> wall = sentinel_wall(168);
    ShuffleTilpet(wall.data(), 108, 1, 1);
    EXPECT_EQ(log.assertions("TmpNums == cardnums"), 1);
    const std::array<int, 256> count = tally(wall, 108);
    for (int color = 0; color < 3; ++color)
        for (int value = 0; value < 9; ++value)
            EXPECT_EQ(count[th::byte_of(th::tile(color, value))], 4) << color << "/" << value;
    EXPECT_EQ(tally(wall, 168)[kSentinel], 60) << "only cardnums places are written";
}

// More places than the pool: the array never receives a tile that was not
// built, and no face more than four times.
struct OverCase {
    unsigned tiles;
    bool honours;
    bool flowers;
    int count_reports;  // "cardnums <= 168"
};

std::ostream& operator<<(std::ostream& os, const OverCase& c) {
    return os << c.tiles << (c.honours ? " honours" : "") << (c.flowers ? " flowers" : "");
}

class shuffle_over : public ::testing::TestWithParam<OverCase> {};

TEST_P(shuffle_over, deals_only_built_tiles) {
    const OverCase& c = GetParam();
    LogCapture log;
    std::vector<Tilpet> wall = sentinel_wall(c.tiles + 16);
    ShuffleTilpet(wall.data(), c.tiles, c.honours, c.flowers);
    EXPECT_EQ(log.assertions("cardnums <= 168"), c.count_reports);
    EXPECT_EQ(log.assertions("TmpNums == cardnums"), 1);

    const std::array<int, 256> count = tally(wall, wall.size());
    for (unsigned b = 0; b < 256; ++b) {
        if (b == kSentinel || count[b] == 0) continue;
        const Tilpet t = th::byte_tile(b);
        ASSERT_LT(t.color, 5) << "unbuilt byte " << b;
        EXPECT_TRUE(admitted(t.color, c.honours, c.flowers) && t.value < kFaces[t.color])
            << "unbuilt byte " << b;
        EXPECT_LE(count[b], 4) << "byte " << b;
    }
    for (std::size_t i = c.tiles; i < wall.size(); ++i)
        EXPECT_EQ(th::byte_of(wall[i]), kSentinel) << "written past cardnums at " << i;
}

INSTANTIATE_TEST_SUITE_P(counts, shuffle_over, ::testing::Values(
    OverCase{120, false, false, 0}, OverCase{168, true, false, 0}, OverCase{169, true, true, 1},
    OverCase{400, false, true, 1}));

// The generator is seeded with the time in seconds on every call, so two
// calls within one second deal the same wall. A call that straddles a second
// boundary is retried.
TEST(shuffle_seed, same_second_same_wall) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::vector<Tilpet> first = sentinel_wall(168);
        std::vector<Tilpet> second = sentinel_wall(168);
        const std::time_t before = std::time(nullptr);
        ShuffleTilpet(first.data(), 168, 1, 1);
        std::rand();  // the reseed must not depend on the generator's state
        ShuffleTilpet(second.data(), 168, 1, 1);
        if (std::time(nullptr) != before) continue;
        EXPECT_EQ(th::to_string(first), th::to_string(second));
        return;
    }
    GTEST_SKIP() << "every attempt straddled a second boundary";
}

// The draw, replayed: seed with the same second, take rand() modulo the
// tiles left, deal that pool place and move the last undealt tile into it.
TEST(shuffle_seed, draw_follows_the_pool_in_build_order) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::vector<Tilpet> wall = sentinel_wall(136);
        const std::time_t before = std::time(nullptr);
        ShuffleTilpet(wall.data(), 136, 1, 0);
        if (std::time(nullptr) != before) continue;

        std::vector<Tilpet> pool;
        for (int color = 0; color < 4; ++color)
            for (int value = 0; value < kFaces[color]; ++value)
                for (int copy = 0; copy < 4; ++copy) pool.push_back(th::tile(color, value));
        std::srand(static_cast<unsigned>(before));
        std::vector<Tilpet> expected;
        for (unsigned d = 0; d < 136; ++d) {
            const unsigned r = static_cast<unsigned>(std::rand()) % (136 - d);
            expected.push_back(pool[r]);
            pool[r] = pool[136 - d - 1];
        }
        EXPECT_EQ(th::to_string(wall), th::to_string(expected));
        return;
    }
    GTEST_SKIP() << "every attempt straddled a second boundary";
}

}  // namespace
