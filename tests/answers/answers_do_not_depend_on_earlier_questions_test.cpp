// The answers keep no state between calls: an answer must not depend on
// which hands the thread asked about before. Each hand is asked
// once on a fresh thread, then again after every other hand, in reverse
// order, on a thread that has seen them all; rows that share counts but not
// meld copies are common among these hands.
#include "answer_support.h"

#include <thread>

namespace {

using namespace tilpet;
using answers_test::Rng;
using answers_test::seeded_hand;
using answers_test::show;

struct Answers {
    Distance distance;
    Useful useful;
    DiscardChoices discards;
};

Answers ask(const Hand& h) {
    const Rules rules = Rules::standard();
    Hand thirteen = h;
    for (int f = kFaces - 1; f >= 0; --f)
        if (thirteen.remove(f)) break;
    return {shanten(h, rules), useful_tiles(thirteen, rules, FaceCounts{}), discard_choices(h, rules, FaceCounts{})};
}

void expect_same(const Answers& a, const Answers& b, const Hand& h) {
    EXPECT_EQ(a.distance.minimum, b.distance.minimum) << show(h);
    EXPECT_EQ(a.useful.tiles, b.useful.tiles) << show(h);
    ASSERT_EQ(a.discards.count, b.discards.count) << show(h);
    for (int i = 0; i < a.discards.count; ++i) {
        const DiscardChoice &x = a.discards.choice[i], &y = b.discards.choice[i];
        EXPECT_EQ(x.face, y.face) << show(h);
        EXPECT_EQ(x.distance, y.distance) << show(h) << " - " << x.face;
        EXPECT_EQ(x.useful, y.useful) << show(h) << " - " << x.face;
    }
}

TEST(melded_answers, do_not_depend_on_the_hands_asked_before) {
    // The same concealed tiles under different melds of one suit.
    std::vector<Hand> hands;
    Rng rng(0x0DE2A5C1);
    for (int n = 0; n < 400; ++n) {
        const Hand base = seeded_hand(rng, 14, 1 + n % 3, n % 2 ? 9 : 12);
        for (int variant = 0; variant < 2; ++variant) {
            Hand h;
            for (int m = 0; m < base.melds(); ++m) {
                Meld meld = base.meld(m);
                if (variant == 1 && meld.tile.color < 3 && meld.tile.value < 6) meld.tile.value++;
                h.add_meld(meld);
            }
            for (int f = 0; f < kFaces; ++f)
                for (int c = 0; c < base.count(f); ++c) h.add(f);
            if (h.melds() > 0 && h.concealed() == 14 - 3 * h.melds()) hands.push_back(h);
        }
    }
    ASSERT_GT(hands.size(), 400u);
    std::vector<Answers> fresh(hands.size()), later(hands.size());
    for (std::size_t i = 0; i < hands.size(); ++i) std::thread([&] { fresh[i] = ask(hands[i]); }).join();
    std::thread([&] {
        for (const Hand& h : hands) ask(h);
        for (std::size_t i = hands.size(); i-- > 0;) later[i] = ask(hands[i]);
    }).join();
    for (std::size_t i = 0; i < hands.size(); ++i) expect_same(fresh[i], later[i], hands[i]);
}

}  // namespace
