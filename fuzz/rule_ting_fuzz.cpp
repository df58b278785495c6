// The ready-hand searches and their candidate test on arbitrary records.
//
// Input: a hand record, the new tile, a result record's previous bytes and
// two tiles for a direct candidate test. The result record is allocated at
// exactly its size, so a write past InCard[13] is caught. Checks that both
// searches restore the hand byte for byte, clear the record, keep the
// counters at 14 at most, set TingFlag exactly when something was found,
// leave Reserved 0, and record only waits that complete the hand; and that
// every search fills the result record byte for byte as the library's
// plain algorithms do (its build without the table-driven fast paths).
#include "cmjrule.h"
#include "fuzz_input.h"
#include "plain_rule.h"

#include <memory>

using fuzz::check;

namespace {

constexpr int kListRoom = 14;

plain::Rule& oracle() {
    static plain::Rule rule;
    return rule;
}

struct Ting {
    std::unique_ptr<_TingCardData> rec{new _TingCardData};
    _TingCardData* get() { return rec.get(); }
};

int count_equal(const Tilpet* card, int n, Tilpet t) {
    int same = 0;
    for (int i = 0; i < n; ++i) same += card[i] == t;
    return same;
}

bool all_zero(const Tilpet* t, int from) {
    for (int i = from; i < kListRoom; ++i)
        if (fuzz::byte_of(t[i]) != 0) return false;
    return true;
}

int capped(int found) { return found < kListRoom ? found : kListRoom; }

// The counters, flags and cleared tails every search promises.
void check_result(const _TingCardData& t, int found, bool discards) {
    check(t.TingFlag == (found > 0 ? 1 : 0), "TingFlag says whether anything was found");
    check(t.Reserved == 0, "the reserved nibble is 0 after a search");
    check(t.InCardNums == capped(found), "InCardNums counts the first 14 successes");
    check(t.OutCardNums == (discards ? capped(found) : 0), "OutCardNums counts discards only");
    check(all_zero(t.InCard, t.InCardNums), "InCard is cleared past its entries");
    check(all_zero(t.OutCard, t.OutCardNums), "OutCard is cleared past its entries");
}

// A recorded wait completes the hand and is no fifth copy of a tile.
void check_wait(const _UserTilpetData& hand, Tilpet wait) {
    CMJRule judge;
    _UserTilpetData u = hand;
    check(wait.color <= 3 && wait.value <= 8, "a wait is a real tile");
    check(count_equal(hand.HandCard, hand.HandCardNums, wait) < 4, "no wait on a fifth copy");
    check(judge.CheckCardGroup(&u, wait) == HU_TYPE_NORMAL, "a recorded wait completes the hand");
}

// A recorded pair: the discard is a concealed tile, and the hand with the
// discard exchanged for the wait, plus the new tile, is complete.
void check_pair(const _UserTilpetData& hand, Tilpet newcard, Tilpet discard, Tilpet wait) {
    _UserTilpetData u = hand;
    int at = 0;
    while (at < u.HandCardNums && u.HandCard[at] != discard) ++at;
    check(at < u.HandCardNums, "a discard is a concealed tile");
    u.HandCard[at] = wait;
    CMJRule judge;
    check(judge.CheckCardGroup(&u, newcard) == HU_TYPE_NORMAL, "a recorded pair completes the hand");
}

void wait_search(CMJRule& rule, const _UserTilpetData& in, fuzz::Input& bytes) {
    _UserTilpetData u = in;
    Ting t;
    bytes.bytes(t.get(), sizeof(_TingCardData));
    _TingCardData plain_rec = *t.get();
    int found = rule.CheckTingCard(&u, t.get());
    check(fuzz::same_bytes(&u, &in, sizeof u), "the wait search leaves the hand");
    {
        _UserTilpetData p = in;
        check(oracle().CheckTingCard(&p, &plain_rec) == found &&
                  fuzz::same_bytes(&plain_rec, t.get(), sizeof plain_rec),
              "the wait search finds what the plain search finds");
    }
    check(found >= 0 && found <= 13 * 3, "at most three candidates per tile");
    if (fuzz::malformed(in)) {
        check(found == 0, "a malformed record waits for nothing");
        return;
    }
    check_result(*t.get(), found, false);
    for (int k = 0; k < t.get()->InCardNums; ++k) check_wait(in, t.get()->InCard[k]);
}

void discard_search(CMJRule& rule, const _UserTilpetData& in, Tilpet newcard, fuzz::Input& bytes) {
    _UserTilpetData u = in;
    Ting t;
    bytes.bytes(t.get(), sizeof(_TingCardData));
    _TingCardData plain_rec = *t.get();
    int found = rule.CheckTingCard(&u, t.get(), newcard);
    check(fuzz::same_bytes(&u, &in, sizeof u), "the discard search restores the hand");
    {
        _UserTilpetData p = in;
        check(oracle().CheckTingCard(&p, &plain_rec, newcard) == found &&
                  fuzz::same_bytes(&plain_rec, t.get(), sizeof plain_rec),
              "the discard search finds what the plain search finds");
    }
    check(found >= 0 && found <= 13 * 13 * 3, "at most 507 candidate tests");
    if (fuzz::malformed(in)) {
        check(found == 0, "a malformed record has no ready discard");
        return;
    }
    check_result(*t.get(), found, true);
    for (int k = 0; k < t.get()->OutCardNums; ++k)
        check_pair(in, newcard, t.get()->OutCard[k], t.get()->InCard[k]);
}

// One candidate test into a record that may already be full (or hold
// counters past 14, as a careless client may leave them).
void candidate_tests(CMJRule& rule, const _UserTilpetData& in, Tilpet newcard, fuzz::Input& bytes) {
    _UserTilpetData u = in;
    Ting t;
    bytes.bytes(t.get(), sizeof(_TingCardData));
    Tilpet out = bytes.tile();
    Tilpet wait = bytes.tile();
    _TingCardData before = *t.get();

    int hit = rule.CheckTHCard(&u, t.get(), newcard, &out, &wait);
    check(hit == 0 || hit == 1, "a candidate test is a truth value");
    check(fuzz::same_bytes(&u, &in, sizeof u), "the candidate test leaves the hand");
    check(hit == 1 || fuzz::same_bytes(t.get(), &before, sizeof before), "a miss records nothing");
    check(t.get()->InCardNums >= capped(before.InCardNums) &&
              t.get()->OutCardNums >= capped(before.OutCardNums),
          "counters never wrap");

    before = *t.get();
    hit = rule.CheckTHCard(&u, t.get(), &wait);
    check(hit == 0 || hit == 1, "a candidate test is a truth value");
    check(fuzz::same_bytes(&u, &in, sizeof u), "the candidate test leaves the hand");
    check(hit == 1 || fuzz::same_bytes(t.get(), &before, sizeof before), "a miss records nothing");
    check(t.get()->InCardNums >= capped(before.InCardNums), "counters never wrap");
    check(t.get()->OutCardNums == before.OutCardNums, "the wait test records no discard");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    _UserTilpetData user = fuzz::record(in);
    Tilpet newcard = in.tile();
    CMJRule rule;

    wait_search(rule, user, in);
    discard_search(rule, user, newcard, in);
    candidate_tests(rule, user, newcard, in);
    return 0;
}
