// Sorting, counting and removal on arbitrary records and arrays.
//
// Input: a hand record, a probe tile, an array and a removal list. Checks
// that sorting permutes into order, that counting agrees with a plain walk,
// and that removal takes out an ordered subsequence and nothing else.
#include "cmjrule.h"
#include "fuzz_input.h"

#include <algorithm>
#include <vector>

using fuzz::check;

namespace {

int count_equal(const Tilpet* card, int n, Tilpet t) {
    int same = 0;
    for (int i = 0; i < n; ++i) same += card[i] == t;
    return same;
}

// Order is compared by key, so tiles that share a key may stand in any order among themselves.
std::vector<int> keys(const Tilpet* card, int n) {
    std::vector<int> k;
    for (int i = 0; i < n; ++i) k.push_back(fuzz::sort_key(card[i]));
    return k;
}

// `after` is `before` with some tiles taken out, the rest in their order.
bool is_subsequence(const Tilpet* after, int na, const Tilpet* before, int nb) {
    // j never moves back, so a tile must be found behind the one matched before it.
    int j = 0;
    for (int i = 0; i < na; ++i) {
        while (j < nb && before[j] != after[i]) ++j;
        if (j == nb) return false;
        // Stepping past the match uses that tile up. With after {A, A} and before {A, B}, the
        // first A matches at 0, the second runs j to 2 and the answer is false.
        ++j;
    }
    return true;
}

void sort_record(CMJRule& rule, const _UserTilpetData& in) {
    _UserTilpetData u = in;
    rule.SortingTilpets(&u);
    if (fuzz::malformed(in)) {
        check(fuzz::same_bytes(&u, &in, sizeof u), "a malformed record is not sorted");
        return;
    }
    int n = fuzz::concealed(in);
    std::vector<int> sorted = keys(u.HandCard, n);
    std::vector<int> expected = keys(in.HandCard, n);
    std::sort(expected.begin(), expected.end());
    check(sorted == expected, "the concealed tiles are sorted");
    // The length takes a tile count from a byte count, which works because a tile is one byte.
    check(fuzz::same_bytes(u.HandCard + n, in.HandCard + n, sizeof u.HandCard - n),
          "tiles past the count stay");
    // One comparison runs from ShowCard to the end of the record, so it relies on HandCard coming
    // first with ShowCard right behind it.
    check(fuzz::same_bytes(u.ShowCard, in.ShowCard, sizeof u - sizeof u.HandCard),
          "melds and counts stay");
}

void count_record(CMJRule& rule, const _UserTilpetData& in, Tilpet probe) {
    _UserTilpetData u = in;
    int same = rule.SameCardNums(&u, probe);
    int expected = fuzz::malformed(in) ? 0 : count_equal(in.HandCard, fuzz::concealed(in), probe);
    check(same == expected, "SameCardNums counts the concealed tiles");
    check(fuzz::same_bytes(&u, &in, sizeof u), "counting leaves the record");
}

void take_out_record(CMJRule& rule, const _UserTilpetData& in, fuzz::Tiles& list, int n) {
    _UserTilpetData u = in;
    int taken = rule.IsTakeOutCard(&u, list.data(), n);
    if (fuzz::malformed(in) || in.HandCardNums < 0) {
        check(taken == 0, "nothing is taken from a malformed or empty record");
        check(fuzz::same_bytes(&u, &in, sizeof u), "the record stays");
        return;
    }
    check(u.HandCardNums >= 0 && u.HandCardNums <= in.HandCardNums, "the count only falls");
    // A result of 0 does not promise an untouched count: it is held just to the bounds above and
    // the order below. With 13 tiles and a list of 2, success must leave 11.
    check(taken == 0 || u.HandCardNums == in.HandCardNums - n, "success takes out n tiles");
    check(is_subsequence(u.HandCard, u.HandCardNums, in.HandCard, in.HandCardNums),
          "the rest keeps its order");
    // The range stops short of HandCardNums, since removal may change that count.
    check(fuzz::same_bytes(u.ShowCard, in.ShowCard, offsetof(_UserTilpetData, HandCardNums) -
                                                        offsetof(_UserTilpetData, ShowCard)),
          "melds stay");
}

void arrays(CMJRule& rule, fuzz::Input& in, Tilpet probe) {
    // The library gets nums as drawn, even zero or negative, while the walks here use n, the size
    // the array really has.
    int nums = in.array_count(20);
    fuzz::Tiles card(in, nums);
    int n = static_cast<int>(card.size());
    std::vector<Tilpet> before(card.data(), card.data() + n);

    check(rule.SameCardNums(card.data(), nums, probe) == count_equal(card.data(), n, probe),
          "SameCardNums counts the array");
    check(rule.IsInArray(card.data(), nums, probe) == (count_equal(card.data(), n, probe) > 0),
          "IsInArray finds an equal tile");

    rule.SortingTilpets(card.data(), nums);
    std::vector<int> expected = keys(before.data(), n);
    std::sort(expected.begin(), expected.end());
    check(keys(card.data(), n) == expected, "the array is sorted");

    int listed = in.array_count(20);
    fuzz::Tiles list(in, listed);
    // Taken after the sort because removal works on the sorted array; `before` holds the old order
    // and could fail the subsequence check.
    std::vector<Tilpet> sorted(card.data(), card.data() + n);
    int left = nums;
    int taken = rule.IsTakeOutCard(card.data(), left, list.data(), listed);
    // A negative count must come back as it went in, so this returns before the check that left is
    // at least 0.
    if (nums <= 0) {
        check(taken == 0 && left == nums, "nothing is taken from an empty array");
        return;
    }
    check(left >= 0 && left <= nums, "the count only falls");
    check(taken == 0 || left == nums - listed, "success takes out n tiles");
    check(is_subsequence(card.data(), left, sorted.data(), n), "the rest keeps its order");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    _UserTilpetData user = fuzz::record(in);
    Tilpet probe = in.tile();
    CMJRule rule;

    sort_record(rule, user);
    count_record(rule, user, probe);
    int listed = in.array_count(16);
    fuzz::Tiles list(in, listed);
    take_out_record(rule, user, list, listed);
    arrays(rule, in, probe);

    // The assignment and both destructors run after rule has been used, so they act on whatever
    // state its calls left.
    CMJRule copy;
    copy = rule;
    return 0;
}
