// Claim checks and meld recording on arbitrary records and arrays.
//
// Input: a hand record, the offered tile, the kong flag, the meld kind of
// SetShowCard and an array. Checks that the checks leave the record alone,
// that a malformed record gets "no" everywhere, that an out tile is written
// only on success, that the two chow questions agree, and that SetShowCard
// fills only the lowest free entry. The kong searches and the chow shapes,
// which count the hand through the fast paths, are also what the library's
// plain algorithms give (its build without them).
#include "cmjrule.h"
#include "fuzz_input.h"
#include "plain_rule.h"

using fuzz::check;

namespace {

// Filler for outputs before a call. As an index it is 238, which no entry number 0 to 3 can equal.
constexpr std::uint8_t kUnwritten = 0xEE;

// Built on the first call and then shared by all later inputs, unlike the CMJRule under test,
// which is new for each input.
plain::Rule& oracle() {
    static plain::Rule rule;
    return rule;
}

// The filler goes in as a raw byte, not through colour and value, so byte_of can later tell an
// untouched tile from a written one.
Tilpet unwritten() {
    Tilpet t;
    std::memcpy(static_cast<void*>(&t), &kUnwritten, 1);
    return t;
}

// With n at 0 the array is not read and the answer is 0, which questions() relies on for malformed
// records.
int count_equal(const Tilpet* card, int n, Tilpet t) {
    int same = 0;
    for (int i = 0; i < n; ++i) same += card[i] == t;
    return same;
}

bool has_pung_entry(const _UserTilpetData& u, Tilpet t) {
    for (int k = 0; k < 4; ++k)
        if (u.ShowType[k] == SHOW_TYPE_PENG && u.ShowCard[k][0] == t) return true;
    return false;
}

// The library calls share the copy u while `in` stays pristine, so one byte comparison after them
// catches a write by any call above it.
void questions(CMJRule& rule, const _UserTilpetData& in, Tilpet card, int flag) {
    _UserTilpetData u = in;
    const bool bad = fuzz::malformed(in);
    // A malformed record's tile count cannot be used. Taking 0 makes `same` 0, so the pung and
    // kong checks below then demand "no".
    const int n = bad ? 0 : fuzz::concealed(in);
    const int same = count_equal(in.HandCard, n, card);

    int eat = rule.IsCanEat(&u, card);
    int shapes = rule.EatCardType(&u, card);
    check(eat == 0 || eat == 1, "IsCanEat is a truth value");
    check(shapes >= 0 && shapes <= 7, "EatCardType is a set of three bits");
    check((shapes != 0) == (eat == 1), "EatCardType has a shape exactly when IsCanEat holds");
    check(card.color <= 2 || eat == 0, "only numbered tiles are chowed from a record");

    // With two equal tiles the answers must be 1 and 0; with three, both must be 1.
    check(rule.IsCanPeng(&u, card) == (same >= 2 ? 1 : 0), "IsCanPeng needs two equal tiles");
    check(rule.IsCanGang(&u, card) == (same >= 3 ? 1 : 0), "IsCanGang needs three equal tiles");

    Tilpet out = unwritten();
    GANG_TYPE kind = rule.IsCanGang(&u, card, flag, &out);
    check(kind >= GANG_TYPE_NULL && kind <= GANG_TYPE_ADD_HAND, "a kong kind");
    check(kind != GANG_TYPE_NULL || fuzz::byte_of(out) == kUnwritten, "no kong writes no tile");
    // Flag 0 stands for a discard; the other values, -1 included, leave every kind possible.
    check(flag != 0 || kind == GANG_TYPE_NULL || kind == GANG_TYPE_DISCARD,
          "a discard only makes a discard kong");
    if (kind == GANG_TYPE_DISCARD || kind == GANG_TYPE_DRAWN)
        check(out == card && same >= 3, "the offered tile with three concealed");
    // Here all four tiles come from the hand, so `out` may differ from the offered tile.
    if (kind == GANG_TYPE_HAND) check(count_equal(in.HandCard, n, out) == 4, "four concealed");
    if (kind == GANG_TYPE_ADD_DRAWN) check(out == card && has_pung_entry(in, card), "a pung extended");
    if (kind == GANG_TYPE_ADD_HAND)
        check(count_equal(in.HandCard, n, out) > 0 && has_pung_entry(in, out), "a pung extended");

    // Refilled, since a tile left by the previous call would look like a write by this one.
    out = unwritten();
    GANG_TYPE own = rule.IsChiPengGang(&u, &out);
    check(own == GANG_TYPE_NULL || own == GANG_TYPE_HAND || own == GANG_TYPE_ADD_HAND,
          "IsChiPengGang finds only kongs from the hand");
    check(own != GANG_TYPE_NULL || fuzz::byte_of(out) == kUnwritten, "no kong writes no tile");
    if (bad) check(kind == GANG_TYPE_NULL && own == GANG_TYPE_NULL && eat == 0, "malformed: no");

    // The ranges are not compared; the calls run through each combination of present and null
    // pointers.
    int begin = -7, end = -7;
    rule.GetEatCardRange(&begin, &end, card);
    rule.GetEatCardRange(nullptr, &end, card);
    rule.GetEatCardRange(&begin, nullptr, card);
    rule.GetEatCardRange(nullptr, nullptr, card);

    check(fuzz::same_bytes(&u, &in, sizeof u), "the questions leave the record");

    _UserTilpetData p = in;
    Tilpet plain_out = unwritten();
    Tilpet fast_out = unwritten();
    // The && makes both calls finish before same_tile reads the tiles they fill.
    check(oracle().IsCanGang(&p, card, flag, &plain_out) == rule.IsCanGang(&u, card, flag, &fast_out) &&
              fuzz::same_tile(plain_out, fast_out),
          "IsCanGang answers as the plain count");
    plain_out = fast_out = unwritten();
    check(oracle().IsChiPengGang(&p, &plain_out) == rule.IsChiPengGang(&u, &fast_out) &&
              fuzz::same_tile(plain_out, fast_out),
          "IsChiPengGang answers as the plain count");
    check(oracle().EatCardType(&p, card) == shapes, "EatCardType answers as the plain search");
}

// The expected entry is worked out from the untouched input: if only entry 0 is taken, the meld
// must land in entry 1. `type` may be any byte, and what is stored in the used entry is not
// compared.
void record_meld(CMJRule& rule, const _UserTilpetData& in, unsigned char type, Tilpet card) {
    _UserTilpetData u = in;
    unsigned char index = kUnwritten;
    rule.SetShowCard(&u, type, card, &index);
    int free_entry = -1;
    for (int k = 0; k < 4 && free_entry < 0; ++k)
        if (in.ShowType[k] == SHOW_TYPE_NULL) free_entry = k;
    if (fuzz::malformed(in) || free_entry < 0) {
        check(fuzz::same_bytes(&u, &in, sizeof u) && index == kUnwritten,
              "no free entry (or a malformed record): nothing recorded");
        return;
    }
    check(fuzz::same_bytes(u.HandCard, in.HandCard, sizeof u.HandCard) &&
              u.HandCardNums == in.HandCardNums,
          "recording a meld leaves the concealed tiles");
    for (int k = 0; k < 4; ++k) {
        if (k == free_entry) continue;
        check(fuzz::same_bytes(u.ShowCard[k], in.ShowCard[k], 4) &&
                  u.ShowType[k] == in.ShowType[k] && u.ShowCardNums[k] == in.ShowCardNums[k],
              "only the lowest free entry changes");
    }
    check(index == free_entry, "the index names the entry used");
}

// The rule is given `nums`, while the expected count runs over the tiles actually held.
void arrays(CMJRule& rule, fuzz::Input& in, Tilpet card) {
    int nums = in.array_count(20);
    fuzz::Tiles tiles(in, nums);
    int n = static_cast<int>(tiles.size());
    int same = count_equal(tiles.data(), n, card);
    int eat = rule.IsCanEat(tiles.data(), nums, card);
    check(eat == 0 || eat == 1, "IsCanEat is a truth value");
    // One-sided: a chow is ruled out above value 8 but never demanded below it.
    check(card.value <= 8 || eat == 0, "no chow beyond value 8");
    check(rule.IsCanPeng(tiles.data(), nums, card) == (same >= 2 ? 1 : 0), "two equal tiles");
    check(rule.IsCanGang(tiles.data(), nums, card) == (same >= 3 ? 1 : 0), "three equal tiles");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    // The reads consume the input in sequence, with arrays() taking its share last; reordering
    // them would change what saved inputs mean.
    _UserTilpetData user = fuzz::record(in);
    Tilpet card = in.tile();
    int flag = in.count(-1, 2);
    unsigned char type = in.byte();
    CMJRule rule;

    questions(rule, user, card, flag);
    record_meld(rule, user, type, card);
    arrays(rule, in, card);
    return 0;
}
