/*
 * Condenses the rule library's behaviour on seeded hands into a few lines of text that can be
 * compared for equality. One running hash passes through four batches, two with a new tile and two
 * without, and takes in results, output tiles, lists and whole records. Each batch also returns a
 * line of readable counts, and the final hash is appended last. The hash depends on order, so
 * moving a call or a batch changes the text.
 */
#include "bench.h"
#include "deals.h"

#include <cstdio>

namespace bench {

namespace {

// Hands per batch, so 16384 over the four; changing it alters both the counts and the hash.
constexpr int kHands = 4096;

// FNV-1a over every answer, byte by byte.
class Hash {
public:
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001B3ull;
    }
    void add(int v) { add(&v, sizeof v); }
    void add(Tilpet t) { add(&t, 1); }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xCBF29CE484222325ull;
};

void add_list(Hash& h, int won, const HU_TYPE* kinds) {
    h.add(won);
    // A zero result skips the list. Otherwise the closing HU_TYPE_NULL is hashed too, marking
    // where a shorter list ends, and six entries is the most read.
    for (int i = 0; won && i < 6; ++i) {
        h.add(kinds[i]);
        if (kinds[i] == HU_TYPE_NULL) break;
    }
}

// Hands with a new tile: the win checks, the classifications, the kong and
// chow checks and the discard search.
std::string fourteen(const char* name, Kind kind, std::uint64_t seed, Hash& h) {
    CMJRule rule;
    int complete = 0, normal = 0, discards = 0, ready = 0;
    for (Deal& d : deal(kind, kHands, seed)) {
        int ccg = rule.CheckCardGroup(&d.user, d.newcard);
        complete += ccg == HU_TYPE_NORMAL;
        h.add(ccg);

        // Starts as the new tile, so the value hashed below is defined even if the call leaves it
        // alone.
        Tilpet jiang = d.newcard;
        int hu = rule.IsNormalHu(&d.user, d.newcard, jiang);
        normal += hu == HU_TYPE_NORMAL;
        h.add(hu);
        h.add(jiang);

        h.add(rule.GetHuType(&d.user, d.newcard));
        HU_TYPE kinds[6] = {};
        HU_TYPE* list = kinds;
        jiang = d.newcard;
        add_list(h, rule.GetHuType(&d.user, d.newcard, list, jiang), kinds);
        h.add(jiang);
        jiang = d.newcard;
        add_list(h, rule.GetHuTypeDorvan(&d.user, d.newcard, list, jiang), kinds);
        h.add(jiang);

        for (int flag = 0; flag < 2; ++flag) {
            Tilpet out = d.newcard;
            h.add(rule.IsCanGang(&d.user, d.newcard, flag, &out));
            h.add(out);
        }
        h.add(rule.EatCardType(&d.user, d.newcard));

        _TingCardData ting;
        int found = rule.CheckTingCard(&d.user, &ting, d.newcard);
        // A hand whose search returns 3 adds 3 here but only 1 to ready.
        discards += found;
        ready += found > 0;
        h.add(found);
        h.add(&ting, sizeof ting);
        h.add(&d.user, sizeof d.user);  // restored by the search
    }
    char line[160];
    std::snprintf(line, sizeof line,
                  "%s: complete %d, standard %d, ready after a discard %d, discard pairs %d of %d hands\n",
                  name, complete, normal, ready, discards, kHands);
    return line;
}

// Hands without a new tile: the wait search.
std::string thirteen(const char* name, Kind kind, std::uint64_t seed, Hash& h) {
    CMJRule rule;
    int ready = 0, waits = 0;
    for (Deal& d : deal(kind, kHands, seed)) {
        _TingCardData ting;
        int found = rule.CheckTingCard(&d.user, &ting);
        waits += found;
        ready += found > 0;
        h.add(found);
        h.add(&ting, sizeof ting);
        h.add(&d.user, sizeof d.user);
    }
    char line[128];
    std::snprintf(line, sizeof line, "%s: ready %d, waits %d of %d hands\n", name, ready, waits, kHands);
    return line;
}

}  // namespace

std::string signature() {
    Hash h;
    std::string s;
    // Separate statements fix the order in which the batches feed the shared hash; operands of one
    // long sum could be evaluated in another order.
    s += fourteen("biased14", Kind::biased14, 0x516E14B, h);
    s += fourteen("random14", Kind::random14, 0x516E14A, h);
    s += thirteen("biased13", Kind::biased13, 0x516E13B, h);
    s += thirteen("random13", Kind::random13, 0x516E13A, h);
    char line[64];
    std::snprintf(line, sizeof line, "hash %016llx\n", static_cast<unsigned long long>(h.value()));
    return s + line;
}

}  // namespace bench
