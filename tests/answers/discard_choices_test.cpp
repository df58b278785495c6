// Useful draws lower the distance and count what is unseen; the discard
// choices list every distinct discard with what the hand after it answers.
#include "answer_support.h"
#include "scale.h"

namespace {

using namespace answers_test;

TEST(useful_tiles, are_the_draws_that_lower_the_distance_with_unseen_copies) {
    const Hand h = hand("123m456p789s1234z");  // two away: the honours need pairs
    FaceCounts visible{};
    visible[static_cast<std::size_t>(kHonourFace)] = 2;  // two 1z seen elsewhere
    const Useful u = useful_tiles(h, Rules::standard(), visible);
    EXPECT_EQ(u.tiles, faces("1234z"));
    EXPECT_EQ(u.unseen[kHonourFace], 1);      // 4 - 1 held - 2 seen
    EXPECT_EQ(u.unseen[kHonourFace + 1], 3);
    EXPECT_EQ(u.unseen[0], 0);
    EXPECT_EQ(u.total, 1 + 3 + 3 + 3);
    visible[static_cast<std::size_t>(kHonourFace)] = 4;  // more than exist: none unseen, no negative
    EXPECT_EQ(useful_tiles(h, Rules::standard(), visible).unseen[kHonourFace], 0);

    // A ready hand's useful draws are its waits.
    const Hand ready = hand("1112345678999m");
    EXPECT_EQ(useful_tiles(ready, Rules::standard(), FaceCounts{}).tiles, waits(ready, Rules::standard()));
    // A hand of another count has none.
    EXPECT_TRUE(useful_tiles(hand("1112345678999m1p"), Rules::standard(), FaceCounts{}).tiles.empty());
}

TEST(discard_choices, every_discard_of_a_hand_whose_every_discard_waits) {
    const Hand h = hand("111m222p333s44455z");
    const DiscardChoices c = discard_choices(h, Rules::standard(), FaceCounts{});
    ASSERT_EQ(c.count, 5);  // 1m 2p 3s 4z 5z, each once
    const int want_faces[] = {0, 10, 20, kHonourFace + 3, kHonourFace + 4};
    const char* want_waits[] = {"1m5z", "2p5z", "3s5z", "45z", "5z"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c.choice[i].face, want_faces[i]);
        EXPECT_EQ(c.choice[i].distance, 0);
        EXPECT_EQ(c.choice[i].waits, faces(want_waits[i])) << notation::format_faces(c.choice[i].waits);
        EXPECT_EQ(c.choice[i].useful, c.choice[i].waits);
    }
    EXPECT_EQ(discard_choices(hand("111m222p333s4445z"), Rules::standard(), FaceCounts{}).count, 0);
}

// The discarded tile lies on the table: the unseen count of a choice counts
// all fourteen tiles as seen, the discard among them, with and without melds.
TEST(discard_choices, count_the_discard_as_seen) {
    struct Case {
        const char* hand;
        std::vector<std::string> melds;
        const char* discard;
        int unseen;
    };
    const Case cases[] = {
        {"111m222p333s44455z", {}, "1m", 3},  // waits 1m 5z: one 1m and two 5z left
        {"111m222p333s44455z", {}, "4z", 3},  // waits 4z 5z: one 4z, two 5z
        {"111m222p333s44455z", {}, "5z", 2},  // waits 5z: the other two are held and thrown
        {"123m456p789s11222z", {}, "1z", 2},  // waits 1z: two held, one thrown
        {"456p789s11222z", {"chi:1m"}, "1z", 2},
        {"456p789s11222z", {"chi:1m"}, "2z", 3},  // waits 1z 2z: two 1z, one 2z
    };
    for (const Case& k : cases) {
        const Hand h = hand(k.hand, k.melds);
        const int d = face_of(notation::parse_tiles(k.discard).tiles[0]);
        const DiscardChoices c = discard_choices(h, Rules::standard(), FaceCounts{});
        const DiscardChoice* found = nullptr;
        for (const DiscardChoice& x : c)
            if (x.face == d) found = &x;
        ASSERT_NE(found, nullptr) << k.hand << " - " << k.discard;
        EXPECT_EQ(found->unseen, k.unseen) << k.hand << " - " << k.discard << ": " << notation::format_faces(found->useful);
    }
}

// Any count seen elsewhere, past four copies too, leaves each useful draw
// 4 less its copies less those seen, never fewer than none: the counts are
// taken per face, whatever the other faces' counts.
TEST(discard_choices, count_unseen_copies_whatever_is_seen) {
    const Hand h = hand("1123456789m1144z");
    const std::uint8_t seen[] = {0, 1, 2, 3, 4, 5, 128, 255};
    for (int shift = 0; shift < 8; ++shift) {
        FaceCounts visible{};
        for (std::size_t f = 0; f < visible.size(); ++f) visible[f] = seen[(f + static_cast<std::size_t>(shift)) % 8];
        for (const DiscardChoice& c : discard_choices(h, Rules::standard(), visible)) {
            int unseen = 0;
            for (int f : c.useful) unseen += std::max(0, 4 - h.count(f) - visible[static_cast<std::size_t>(f)]);
            EXPECT_EQ(c.unseen, unseen) << "shift " << shift << " - " << c.face;
        }
    }
}

// On seeded 14-tile hands each choice is what the hand after the discard
// answers by itself, the distances alone are the choices', and the best
// discard keeps the hand's own distance.
TEST(discard_choices, agree_with_the_answers_of_the_hand_left) {
    const int hands = engine_test::kFull ? 20000 : 300;
    Rng rng(0xD15CA2D5);
    FaceCounts visible{};
    for (int n = 0; n < hands; ++n) {
        const int melds = n % 4 == 3 ? 1 + rng.below(3) : 0;
        const Hand h = n % 2 ? shaped_hand(rng, 14, melds) : seeded_hand(rng, 14, melds, n % 3 ? 34 : 9);
        const Rules rules = n % 3 == 2 ? Rules::dorvan() : Rules::standard();
        for (std::size_t f = 0; f < visible.size(); ++f) visible[f] = static_cast<std::uint8_t>(rng.below(3));
        const DiscardChoices c = discard_choices(h, rules, visible);
        const DiscardDistances alone = discard_distances(h, rules);
        int distinct = 0;
        for (int f = 0; f < kFaces; ++f) {
            distinct += h.count(f) > 0;
            if (h.count(f) == 0) {
                EXPECT_EQ(alone.after[f], Distance::kUnreachable) << show(h) << " - " << f;
            }
        }
        ASSERT_EQ(c.count, distinct) << show(h);
        int best = Distance::kUnreachable;
        int last = -1;
        for (const DiscardChoice& d : c) {
            EXPECT_GT(d.face, last);
            last = d.face;
            Hand left = h;
            ASSERT_TRUE(left.remove(d.face));
            const Useful u = useful_tiles(left, rules, visible);
            EXPECT_EQ(d.distance, shanten(left, rules).minimum) << show(h) << " - " << d.face;
            EXPECT_EQ(alone.after[d.face], d.distance) << show(h) << " - " << d.face;
            EXPECT_EQ(d.useful, u.tiles) << show(h) << " - " << d.face;
            // Unseen counted afresh from the fourteen tiles: none of them is
            // unseen, whichever is discarded.
            int unseen = 0;
            for (int f : u.tiles) unseen += std::max(0, 4 - h.copies(f) - visible[static_cast<std::size_t>(f)]);
            EXPECT_EQ(d.unseen, unseen) << show(h) << " - " << d.face;
            EXPECT_EQ(d.waits, d.distance == 0 ? waits(left, rules) : TileSet()) << show(h) << " - " << d.face;
            best = std::min(best, d.distance);
        }
        const int own = shanten(h, rules).minimum;
        EXPECT_EQ(best, own < 0 ? 0 : own) << show(h);
        EXPECT_EQ(alone.least, best) << show(h);
    }
}

// Each useful draw lowers the distance and no other draw does.
TEST(useful_tiles, agree_with_the_distance_after_each_draw) {
    const int hands = engine_test::kFull ? 20000 : 300;
    Rng rng(0x05EF0172);
    for (int n = 0; n < hands; ++n) {
        const Hand h = n % 2 ? shaped_hand(rng, 13, n % 5 == 0 ? 1 : 0) : seeded_hand(rng, 13, 0, n % 3 ? 34 : 10);
        const Rules rules = n % 3 == 2 ? Rules::dorvan() : Rules::standard();
        const Useful u = useful_tiles(h, rules, FaceCounts{});
        const int now = shanten(h, rules).minimum;
        for (int f = 0; f < kFaces; ++f) {
            Hand more = h;
            const bool lowers = more.add(f) && shanten(more, rules).minimum < now;
            EXPECT_EQ(u.tiles.contains(f), lowers) << show(h) << " + " << f;
            EXPECT_EQ(u.unseen[f], lowers ? 4 - h.copies(f) : 0);
        }
    }
}

}  // namespace
