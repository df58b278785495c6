// The two complete-hand tests and their helpers on arbitrary input.
//
// Input: a hand record, the new tile, the caller's pair tile, an array, the
// pair-taken flag, a 12-cell count row with a wildcard count and pair flag,
// and a 12-column split with allowance and first column. Checks that
// nothing read is changed, that the pair tile keeps the "no pair" marker
// whenever no win is found, that a complete hand has 3k + 2 tiles, and that
// a refusing row check leaves its counters alone. Every answer, and every
// out-parameter, is also the one the library's plain algorithms give (its
// build without the table-driven fast paths).
#include "cmjrule.h"
#include "fuzz_input.h"
#include "plain_rule.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

using fuzz::check;

namespace {

constexpr int kColumns = 12;

// Built on the first call and kept for the life of the process, so it carries over from one input
// to the next, unlike the CMJRule made afresh for each input.
plain::Rule& oracle() {
    static plain::Rule rule;
    return rule;
}

int wildcards(fuzz::Input& in) {
    // Allowances far above what a row can use only make the searches loop
    // longer; the bounds are what matter here.
    std::uint8_t b = in.byte();
    // The lowest int is the extreme case: taking even one wildcard from it would overflow.
    if (b == 0xFF) return INT_MIN;
    // Gives -3 to 36: byte 0 becomes -3, 39 becomes 36 and 254 becomes 11. Negative allowances are
    // drawn on purpose, as the row checks have a rule for them.
    return -3 + b % 40;
}

void record_forms(CMJRule& rule, const _UserTilpetData& in, Tilpet newcard, Tilpet jiang_in) {
    _UserTilpetData u = in;
    Tilpet jiang = jiang_in;
    HU_TYPE hu = rule.IsNormalHu(&u, newcard, jiang);
    check(hu == HU_TYPE_NULL || hu == HU_TYPE_NORMAL, "IsNormalHu answers yes or no");
    check(!fuzz::malformed(in) || hu == HU_TYPE_NULL, "a malformed record is no hand");
    // Without a win the colour alone is overwritten. A win may still leave the pair tile empty, so
    // its face is tested just when a pair is reported.
    if (hu == HU_TYPE_NULL)
        check(jiang.color == TILE_COLOR_EMPTY && jiang.value == jiang_in.value,
              "no win: the pair tile is marked empty and keeps its value");
    else if (jiang.color != TILE_COLOR_EMPTY)
        check(jiang.color == 3 || jiang.value == 1 || jiang.value == 4 || jiang.value == 7,
              "a reported pair is an honour or a 2, 5 or 8");
    check(fuzz::same_bytes(&u, &in, sizeof u), "IsNormalHu leaves the record");
    {
        _UserTilpetData p = in;
        // Must start from jiang_in, not from jiang: a failed search keeps the caller's value, so
        // another start would make equal answers look different.
        Tilpet pj = jiang_in;
        // The && makes the call finish before pj is read. The later comparisons with the oracle
        // depend on the same order.
        check(oracle().IsNormalHu(&p, newcard, pj) == hu && fuzz::same_tile(pj, jiang),
              "IsNormalHu answers as the plain search");
        check(oracle().CheckCardGroup(&p, newcard) == rule.CheckCardGroup(&u, newcard),
              "CheckCardGroup answers as the plain count");
    }

    HU_TYPE group = rule.CheckCardGroup(&u, newcard);
    check(group == HU_TYPE_NULL || group == HU_TYPE_NORMAL, "CheckCardGroup answers yes or no");
    check(!fuzz::malformed(in) || group == HU_TYPE_NULL, "a malformed record is no hand");
    if (group == HU_TYPE_NORMAL) {
        // A new tile of colour TILE_COLOR_NONE stands for no tile and adds nothing. So 13
        // concealed tiles with a real one make 14, and 11 with none stay 11; both leave 2 when
        // divided by 3.
        int tiles = fuzz::concealed(in) + (newcard.color == TILE_COLOR_NONE ? 0 : 1);
        check(tiles % 3 == 2, "a complete hand has 3k + 2 tiles");
    }
    check(fuzz::same_bytes(&u, &in, sizeof u), "CheckCardGroup leaves the record");
}

void array_forms(CMJRule& rule, fuzz::Input& in) {
    int nums = in.array_count(20);
    fuzz::Tiles card(in, nums);
    int n = static_cast<int>(card.size());
    // A byte copy taken before the first call. The comparison at the end of the function covers
    // the library and the oracle together, so no call in between may alter the array.
    const std::vector<std::uint8_t> before(reinterpret_cast<const std::uint8_t*>(card.data()),
                                           reinterpret_cast<const std::uint8_t*>(card.data()) + n);

    const Tilpet jiang_in_array = in.tile();
    Tilpet jiang = jiang_in_array;
    HU_TYPE hu = rule.IsNormalHu(card.data(), nums, jiang);
    check(hu == HU_TYPE_NULL || hu == HU_TYPE_NORMAL, "IsNormalHu answers yes or no");
    // Unlike the record form, the array form overwrites both fields of the pair tile when there is
    // no win.
    if (hu == HU_TYPE_NULL)
        check(jiang.color == TILE_COLOR_EMPTY && jiang.value == 9, "no win: the pair tile is (5, 9)");
    check(nums <= MJRULE_SCRATCH_CAPACITY || hu == HU_TYPE_NULL, "too many tiles is no hand");

    Tilpet plain_jiang = jiang_in_array;
    check(oracle().IsNormalHu(card.data(), nums, plain_jiang) == hu && fuzz::same_tile(plain_jiang, jiang),
          "IsNormalHu on an array answers as the plain search");

    int flag_in = in.count(-1, 2);
    int flag = flag_in;
    Tilpet line_jiang = in.tile();
    Tilpet line_jiang_in = line_jiang;
    int line = rule.IsCanLine(card.data(), nums, flag, line_jiang);
    {
        int plain_flag = flag_in;
        Tilpet pj = line_jiang_in;
        check(oracle().IsCanLine(card.data(), nums, plain_flag, pj) == line && plain_flag == flag &&
                  fuzz::same_tile(pj, line_jiang),
              "IsCanLine answers as the plain search");
    }
    check(line == 0 || line == 1, "IsCanLine is a truth value");
    // A changed flag must be 1 and come with success. Success with an unchanged flag is also
    // allowed, since a run can split without a pair being taken.
    check(flag == flag_in || (flag == 1 && line == 1), "the flag is only set, on success");
    // If the flag came in as 1 it cannot visibly change, so the caller's pair tile must then come
    // back as given.
    check(flag != flag_in || line_jiang == line_jiang_in, "the pair tile changes only with the flag");
    check(nums <= 14 || line == 0, "runs over 14 tiles are refused");

    // On a sorted run every set taken is three tiles; an unsorted run has
    // no defined answer.
    bool sorted = std::is_sorted(card.data(), card.data() + n, [](Tilpet a, Tilpet b) {
        return fuzz::sort_key(a) < fuzz::sort_key(b);
    });
    int split = rule.IsLine(card.data(), nums);
    check(oracle().IsLine(card.data(), nums) == split, "IsLine answers as the plain search");
    check(split == 0 || split == 1, "IsLine is a truth value");
    check(split == 0 || n <= 14, "runs over 14 tiles are refused");
    // An empty array counts as sorted and 0 is a multiple of 3, so either answer passes for it.
    check(split == 0 || !sorted || n % 3 == 0, "a sorted run splits into threes");

    check(std::equal(before.begin(), before.end(), reinterpret_cast<const std::uint8_t*>(card.data())),
          "the array is only read");
}

void row_checks(CMJRule& rule, fuzz::Input& in) {
    // The row is exactly 12 cells, whatever `len` says.
    std::unique_ptr<char[]> row(new char[kColumns]);
    in.bytes(row.get(), kColumns);
    char before[kColumns];
    std::memcpy(before, row.get(), kColumns);
    // len can be twice the width of the row, so the checks must stop at the twelfth cell by
    // themselves; the exact allocation lets a memory checker catch a read beyond it.
    int len = in.count(0, 24);
    int rich_in = wildcards(in);
    int pair_in = in.count(-1, 2);

    for (int i = 0; i < 3; ++i) {
        // Both counters restart from the drawn values in each pass, so wildcards used or a pair
        // taken by one check do not reach the next.
        int rich = rich_in;
        int pair = pair_in;
        int ok = i == 0   ? rule.CheckDoubleNoOrderGroup(row.get(), len, &rich, &pair)
                 : i == 1 ? rule.CheckNoDoubleOrderGroup(row.get(), len, &rich, &pair)
                          : rule.CheckOneDoubleOrderGroup(row.get(), len, &rich, &pair);
        int plain_rich = rich_in;
        int plain_pair = pair_in;
        // This chain must pick by i exactly as the one above, or two different checks would be
        // compared.
        int plain_ok = i == 0   ? oracle().CheckDoubleNoOrderGroup(row.get(), len, &plain_rich, &plain_pair)
                       : i == 1 ? oracle().CheckNoDoubleOrderGroup(row.get(), len, &plain_rich, &plain_pair)
                                : oracle().CheckOneDoubleOrderGroup(row.get(), len, &plain_rich, &plain_pair);
        check(ok == plain_ok && rich == plain_rich && pair == plain_pair,
              "a row check answers as the plain one, with the same counters");
        check(ok == 0 || ok == 1, "a row check is a truth value");
        check(ok == 1 || (rich == rich_in && pair == pair_in), "a refusal changes nothing");
        // From an allowance of 2 the result must lie between 0 and 2. A negative allowance may not
        // grow, but has no lower bound here.
        check(rich <= rich_in && (rich_in < 0 || rich >= 0), "wildcards are only used up");
        check(pair == pair_in || pair == 1, "the pair flag is only set");
        check(i != 1 || pair == pair_in, "the no-pair check never touches the flag");
        check(std::memcmp(row.get(), before, kColumns) == 0, "the row is only read");
    }

    std::unique_ptr<int[]> counts(new int[kColumns]);
    for (int c = 0; c < kColumns; ++c) counts[c] = in.count(-2, 6);
    // The splits may work on the counts in place, so the second one needs its own copy of the
    // drawn row.
    std::unique_ptr<int[]> copy(new int[kColumns]);
    std::memcpy(copy.get(), counts.get(), kColumns * sizeof(int));
    int allowance = wildcards(in);
    int first = in.count(-2, kColumns);
    // Copied before the library runs, so that the oracle starts from the same counts. What is left
    // in the cells afterwards is compared too, not just the answer.
    std::vector<int> plain_counts(counts.get(), counts.get() + kColumns);
    std::vector<int> plain_copy = plain_counts;
    int three = rule.CheckThreeCardGroup(counts.get(), allowance, first);
    int pair = rule.CheckDoubleThreeCardGroup(copy.get(), allowance, first);
    check(oracle().CheckThreeCardGroup(plain_counts.data(), allowance, first) == three &&
              std::equal(plain_counts.begin(), plain_counts.end(), counts.get()),
          "CheckThreeCardGroup answers as the plain split");
    check(oracle().CheckDoubleThreeCardGroup(plain_copy.data(), allowance, first) == pair &&
              std::equal(plain_copy.begin(), plain_copy.end(), copy.get()),
          "CheckDoubleThreeCardGroup answers as the plain split");
    check(three == 0 || three == 1, "CheckThreeCardGroup is a truth value");
    check(pair == 0 || pair == 1, "CheckDoubleThreeCardGroup is a truth value");
    check(first >= 0 || (three == 0 && pair == 0), "a negative first column is refused");
}

}  // namespace

// The helpers go on reading from the same input, so adding, dropping or moving a draw changes what
// the later bytes of a saved input mean.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    _UserTilpetData user = fuzz::record(in);
    Tilpet newcard = in.tile();
    Tilpet jiang = in.tile();
    CMJRule rule;

    record_forms(rule, user, newcard, jiang);
    array_forms(rule, in);
    row_checks(rule, in);
    return 0;
}
