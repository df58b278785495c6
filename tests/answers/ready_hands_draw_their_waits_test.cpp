// A ready hand's useful draws are exactly its waits: the draws that lower
// distance 0 are those that complete the hand, in every form. The discard
// choices take a ready discard's waits from its useful draws, so the two
// must agree whatever form the hand is ready in.
#include "answer_support.h"
#include "scale.h"

namespace {

using namespace answers_test;

TEST(ready_hands, draw_exactly_their_waits_in_every_form) {
    struct Case {
        const char* hand;
        Rules rules;
        const char* waits;
    };
    const Case cases[] = {
        {"1112345678999m", Rules::standard(), "123456789m"},             // four sets and a pair, nine ways
        {"1122334455667z", Rules::standard(), "7z"},                     // seven pairs of honours
        {"1122335566669p", Rules::standard(), "9p"},                     // four alike as two pairs
        {"1122335566889p", Rules::dorvan(), "9p"},                       // Dorvan seven pairs with a 1 pair
        {"19m19p19s1234567z", Rules::standard(), "19m19p19s1234567z"},  // thirteen orphans, thirteen ways
        {"147m258p369s1234z", Rules::standard(), "567z"},               // knitted
        {"222555888m2258p", Rules::standard(), "258m258p258s"},         // all 2-5-8
    };
    for (const Case& k : cases) {
        const Hand h = hand(k.hand);
        EXPECT_EQ(shanten(h, k.rules).minimum, 0) << k.hand;
        EXPECT_EQ(waits(h, k.rules), faces(k.waits)) << k.hand;
        EXPECT_EQ(useful_tiles(h, k.rules, FaceCounts{}).tiles, waits(h, k.rules)) << k.hand;
    }
}

TEST(ready_hands, draw_exactly_their_waits_on_seeded_hands) {
    const int hands = engine_test::kFull ? 20000 : 500;
    Rng rng(0x4EAD7A17);
    int ready = 0;
    for (int n = 0; n < hands; ++n) {
        const Hand h = n % 4 ? shaped_hand(rng, 13, 0) : seeded_hand(rng, 13, 0, 9);
        const Rules rules = n % 3 == 2 ? Rules::dorvan() : Rules::standard();
        if (shanten(h, rules).minimum != 0) continue;
        ++ready;
        EXPECT_EQ(useful_tiles(h, rules, FaceCounts{}).tiles, waits(h, rules)) << show(h);
    }
    EXPECT_GT(ready, hands / 10);  // the seeds give ready hands enough to mean something
}

}  // namespace
