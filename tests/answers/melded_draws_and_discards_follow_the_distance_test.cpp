// Hands with melds whose copies bind the rows beside them (the rows the
// melded-row tables list): each discard choice, each distance after a
// discard and each useful draw is what the distance of the hand one
// discard, or one discard and one draw, away says. The answers read their
// rows, draws and discards from the tables; the distance of a whole hand is
// checked against a plain count by the distance tests.
#include "answer_support.h"
#include "scale.h"

#include <algorithm>

namespace {

using namespace answers_test;

// The draws that lower the least distance of a 13 - 3m tile hand.
TileSet lowering_draws(const Hand& h, const Rules& rules) {
    const int now = shanten(h, rules).minimum;
    TileSet out;
    for (int f = 0; f < kFaces; ++f) {
        Hand more = h;
        if (more.add(f) && shanten(more, rules).minimum < now) out.insert(f);
    }
    return out;
}

TEST(melded_answers, follow_the_distance_after_each_discard_and_draw) {
    const int hands = engine_test::kFull ? 6000 : 150;
    Rng rng(0x3E1DD15C);
    int bound = 0;  // hands left by a discard whose melds' copies change their count
    for (int n = 0; n < hands; ++n) {
        const int melds = 1 + n % 3;
        const Hand h = n % 5 == 0 ? shaped_hand(rng, 14, melds) : hand_beside_melds(rng, 14, melds, n % 5 < 3 ? 7 : 12);
        if (h.melds() == 0) continue;
        const Rules rules = n / 3 % 3 == 2 ? Rules::dorvan() : Rules::standard();
        FaceCounts visible{};
        for (std::uint8_t& v : visible) v = static_cast<std::uint8_t>(rng.below(3));
        const DiscardChoices choices = discard_choices(h, rules, visible);
        const DiscardDistances alone = discard_distances(h, rules);
        int held = 0;
        for (int f = 0; f < kFaces; ++f) held += h.count(f) > 0;
        ASSERT_EQ(choices.count, held) << show(h);
        for (const DiscardChoice& c : choices) {
            Hand left = h;
            ASSERT_TRUE(left.remove(c.face));
            bound += counted_melded_distance(left, true) != counted_melded_distance(left, false);
            const int distance = shanten(left, rules).minimum;
            const TileSet lowering = lowering_draws(left, rules);
            EXPECT_EQ(c.distance, distance) << show(h) << " - " << c.face;
            EXPECT_EQ(alone.after[static_cast<std::size_t>(c.face)], distance) << show(h) << " - " << c.face;
            EXPECT_EQ(c.useful, lowering) << show(h) << " - " << c.face;
            EXPECT_EQ(useful_tiles(left, rules, visible).tiles, lowering) << show(left);
            int unseen = 0;
            for (int f : lowering) unseen += std::max(0, 4 - h.copies(f) - visible[static_cast<std::size_t>(f)]);
            EXPECT_EQ(c.unseen, unseen) << show(h) << " - " << c.face;
            EXPECT_EQ(c.waits, distance == 0 ? waits(left, rules) : TileSet()) << show(h) << " - " << c.face;
        }
    }
    // The hands reach the rows where the melds' copies decide.
    EXPECT_GT(bound, hands / 10);
}

}  // namespace
