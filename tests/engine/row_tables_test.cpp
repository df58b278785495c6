// Every entry of the row tables against what the library's row checks,
// splitters and run searches answer for that row, taken from the build with
// the fast paths off (plain_rule.h), so the tables are checked against the
// searches whatever the library itself answers them from.
#include "plain_rule.h"
#include "row_tables.h"
#include "scale.h"

#include "cmjrule.h"
#include "hands.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace rows = tilpet::rows;

namespace {

using Digits = std::array<int, 9>;

Digits digits_of(std::uint32_t key) {
    Digits d{};
    for (int v = 0; v < 9; ++v, key /= 5) d[v] = static_cast<int>(key % 5);
    return d;
}

struct Row {
    char counts[12] = {};
    int total = 0;
};

Row row_of(const Digits& d, int values) {
    Row r;
    for (int v = 0; v < values; ++v) {
        r.counts[v] = static_cast<char>(d[v]);
        r.total += d[v];
    }
    return r;
}

std::vector<Tilpet> run_of(const Digits& d, int color, int values) {
    std::vector<Tilpet> run;
    for (int v = 0; v < values; ++v)
        for (int k = 0; k < d[v]; ++k) run.push_back(th::tile(color, v));
    return run;
}

std::string describe(const Digits& d, int values) {
    std::ostringstream s;
    for (int v = 0; v < values; ++v) s << d[v];
    return s.str();
}

// Collects the first few differences instead of flooding the log with
// millions of expectations.
class Mismatches {
public:
    void add(const std::string& what) {
        if (m_count++ < 10) m_text += what + "\n";
    }
    int count() const { return m_count; }
    const std::string& text() const { return m_text; }

private:
    int m_count = 0;
    std::string m_text;
};

// Every key in an optimised build; a stride coprime with 5 elsewhere, so
// that every digit still takes every value.
constexpr std::uint32_t kStride = engine_test::kFull ? 1 : 11;

// The plain numbered-row check with no wildcards, from a fresh pair flag.
struct Verdict {
    bool accepted;
    int flag;
};

Verdict one_double(plain::Rule& rule, Row row) {
    int wild = 0, flag = 0;
    bool ok = rule.CheckOneDoubleOrderGroup(row.counts, 12, &wild, &flag) != 0;
    return {ok, flag};
}

}  // namespace

TEST(row_tables, numbered_rows_equal_the_plain_row_checks_and_run_search) {
    plain::Rule rule;
    Mismatches bad;
    std::uint32_t checked = 0;
    for (std::uint32_t key = 0; key < rows::kNumberedKeys; key += kStride, ++checked) {
        const Digits d = digits_of(key);
        const Row row = row_of(d, 9);
        const unsigned e = rows::numbered(key);
        const std::string at = describe(d, 9);

        if (rows::mod3(e) != static_cast<unsigned>(row.total % 3)) bad.add(at + ": total mod 3");

        // Whole: accepted with no wildcard, taking the pair exactly when the
        // total asks for one; after the pair the sets-only check agrees.
        const Verdict v = one_double(rule, row);
        if (rows::whole(e) != v.accepted) bad.add(at + ": whole");
        if (v.accepted && v.flag != (row.total % 3 == 2)) bad.add(at + ": pair flag");
        if (row.total % 3 == 0) {
            Row copy = row;
            int wild = 0, flag = 0;
            if ((rule.CheckNoDoubleOrderGroup(copy.counts, 12, &wild, &flag) != 0) != rows::whole(e))
                bad.add(at + ": sets-only check");
        }

        // The pair the run search takes: its lowest workable pair.
        if (row.total <= 14) {
            std::vector<Tilpet> run = run_of(d, 1, 9);
            int have = 0;
            Tilpet jiang = th::tile("0x55");
            const bool ok = rule.IsCanLine(run.data(), row.total, have, jiang) != 0;
            if (ok != rows::whole(e)) bad.add(at + ": run search");
            const unsigned expected = ok && have ? jiang.value : rows::kNoPair;
            if (rows::pair(e) != expected) bad.add(at + ": pair value");
        } else {
            // Longer than any hand: only the field's range can be checked.
            const bool with_pair = rows::whole(e) && row.total % 3 == 2;
            if (with_pair ? rows::pair(e) > 8 : rows::pair(e) != rows::kNoPair) bad.add(at + ": pair field");
        }

        // Waits: the values whose added tile the plain check accepts.
        unsigned waits = 0;
        for (int w = 0; w < 9; ++w) {
            if (d[w] == 4) continue;
            Digits more = d;
            ++more[w];
            if (one_double(rule, row_of(more, 9)).accepted) waits |= 1u << w;
        }
        if (rows::waits(e) != waits) bad.add(at + ": waits");
    }
    EXPECT_EQ(bad.count(), 0) << bad.text();
    EXPECT_GE(checked, rows::kNumberedKeys / kStride);
}

TEST(row_tables, honour_rows_equal_the_written_row_check_and_standard_search) {
    plain::Rule rule;
    Mismatches bad;
    const std::vector<Tilpet> pair55 = th::tiles("55m");
    for (std::uint32_t key = 0; key < rows::kHonourKeys; ++key) {
        const Digits d = digits_of(key);
        const Row row = row_of(d, 7);
        const unsigned e = rows::honours(key);
        const std::string at = describe(d, 7);

        if (rows::mod3(e) != static_cast<unsigned>(row.total % 3)) bad.add(at + ": total mod 3");

        Row copy = row;
        int wild = 0, flag = 0;
        const bool ok = rule.CheckDoubleNoOrderGroup(copy.counts, 12, &wild, &flag) != 0;
        if (rows::whole(e) != ok) bad.add(at + ": whole");
        if (ok && flag != (row.total % 3 == 2)) bad.add(at + ": pair flag");

        unsigned waits = 0;
        for (int w = 0; w < 7; ++w) {
            if (d[w] == 4) continue;
            Digits more = d;
            ++more[w];
            Row next = row_of(more, 7);
            int wild2 = 0, flag2 = 0;
            if (rule.CheckDoubleNoOrderGroup(next.counts, 12, &wild2, &flag2)) waits |= 1u << w;
        }
        if (rows::waits(e) != waits) bad.add(at + ": waits");

        // The standard-hand search (its array form keeps the plain algorithms)
        // on the honours alone, where their total allows a complete hand, or
        // beside a numbered pair, where that pair must be the only one.
        const unsigned field = rows::pair(e);
        std::vector<Tilpet> hand = run_of(d, 3, 7);
        if (row.total % 3 == 2 && row.total <= 14) {
            Tilpet jiang = th::tile("0x00");
            const bool normal = rule.IsNormalHu(hand.data(), row.total, jiang) == HU_TYPE_NORMAL;
            if (normal != (field != rows::kNoPair)) bad.add(at + ": accepted alone");
            const bool honour_pair = normal && jiang.color == 3;
            if (honour_pair != (field <= 6) || (honour_pair && jiang.value != field))
                bad.add(at + ": honour pair");
        } else if (row.total % 3 == 0 && row.total <= 12) {
            hand.insert(hand.end(), pair55.begin(), pair55.end());
            Tilpet jiang = th::tile("0x00");
            const bool normal = rule.IsNormalHu(hand.data(), row.total + 2, jiang) == HU_TYPE_NORMAL;
            if (normal != (field == rows::kHonourNoPair)) bad.add(at + ": accepted beside a pair");
        }
    }
    EXPECT_EQ(bad.count(), 0) << bad.text();
}

// The cases the layout comment promises, spelled out.
TEST(row_tables, examples_read_as_documented) {
    auto key = [](const char* counts) {
        std::uint32_t k = 0;
        for (int v = 8; v >= 0; --v) k = k * 5 + static_cast<std::uint32_t>(counts[v] - '0');
        return k;
    };
    struct Case {
        const char* counts;  // values 1 to 9
        bool whole;
        unsigned pair;
        unsigned waits;
    } const cases[] = {
        {"000000000", true, rows::kNoPair, 0},
        {"111000000", true, rows::kNoPair, 0},             // 123: a fourth tile is never whole
        {"200000000", true, 0, 0b000000001},               // 11: the pair, waiting to be a pung
        {"311000000", true, 0, 0b000001001},               // 111 23: pair 11, or waits on 1 and 4
        {"311111113", false, rows::kNoPair, 0b111111111},  // 1112345678999 waits on every value
        {"000000011", false, rows::kNoPair, 0b001000000},  // 89 waits on 7 only: no chow wraps
        {"114111110", true, 2, 0b100100000},               // 12 3333 45678: a fifth 3 is no wait
    };
    for (const Case& c : cases) {
        const unsigned e = rows::numbered(key(c.counts));
        EXPECT_EQ(rows::whole(e), c.whole) << c.counts;
        EXPECT_EQ(rows::pair(e), c.pair) << c.counts;
        EXPECT_EQ(rows::waits(e), c.waits) << c.counts;
    }
}
