// The principles that pick which fans a hand scores: the division with the
// highest total (special shapes included), the best reading of the winning
// tile, the account-once rule, the exclusions that depend on what else is
// scored, and the hands the calculator refuses. Each list was worked out by
// hand from docs/fans.md.
#include "answer_support.h"
#include "fan_support.h"

#include <string>

namespace fans_test {
namespace {

struct Case {
    const char* what;
    const char* hand;
    const char* fans;  // every fan scored
    int total;         // without flowers
};

void expect_scores(const Case& c) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.hand);
    const Fans got = score(c.hand);
    ASSERT_TRUE(got.complete);
    EXPECT_EQ(show(fan_list(got)), show(fan_list(c.fans)));
    EXPECT_EQ(got.without_flowers, c.total);
}

// Hands with more than one division, or more than one reading of the
// winning tile, whose best is not the plain first one.
constexpr Case kBestDivision[] = {
    {"three pungs a rank apart beat three identical chows", "111222333m456p7p +7p",
     "Pure Shifted Pungs, Three Concealed Pungs, Concealed Hand, Pung of Terminals or Honors, One Voided Suit, "
     "No Honors", 45},
    {"seven pairs beat two pairs of identical chows", "123m123m456m456m5p +5p",
     "Seven Pairs, One Voided Suit, No Honors", 26},
    {"the winning tile read into the chow keeps the pung concealed", "111m23m555p777s99s +1m",
     "Three Concealed Pungs, Concealed Hand, Tile Hog, Pung of Terminals or Honors, No Honors", 22},
    {"self-drawn, the pung is concealed in every reading", "111m23m555p777s99s +1m self",
     "Three Concealed Pungs, Fully Concealed Hand, Tile Hog, Pung of Terminals or Honors, No Honors", 24},
    {"a knitted straight with a chow and a pair of suit tiles", "147m258p369s23m55s +1m",
     "Knitted Straight, Concealed Hand, All Chows", 16},
    {"four identical chows as chows, not as pungs", "222233334444p5s +5s",
     "Quadruple Chow, Reversible Tiles, Concealed Hand, All Chows, All Simples, Single Wait", 63},
};

TEST(fans_take_the_best_division, highest_total_and_best_reading) {
    for (const Case& c : kBestDivision) expect_scores(c);
}

// Four chows give at most three pairwise chow fans; a fan of three chows
// leaves one pairwise fan for the fourth.
constexpr Case kAccountOnce[] = {
    {"two pairs of identical chows a short straight apart: three fans, not four", "123m456m5p +5p chi:1m chi:4m",
     "Pure Double Chow x2, Short Straight, All Chows, One Voided Suit, Single Wait", 7},
    {"pure straight and the fourth chow beside one of its chows", "123456789m123p5p +5p",
     "Pure Straight, Mixed Double Chow, Concealed Hand, All Chows, One Voided Suit, Single Wait", 23},
    {"mixed triple chow and the fourth chow identical to one of them", "123m123p123s12m55z +3m",
     "Mixed Triple Chow, Pure Double Chow, Outside Hand, Concealed Hand, Edge Wait", 16},
};

TEST(fans_take_the_best_division, account_once) {
    for (const Case& c : kAccountOnce) expect_scores(c);
}

// Exclusions that depend on the rest of the hand.
constexpr Case kExclusions[] = {
    {"seven pairs self-drawn keeps Self-Drawn, not Fully Concealed Hand", "1155m2288p3399s6z +6z self",
     "Seven Pairs, Self-Drawn", 25},
    {"nine gates self-drawn keeps Self-Drawn", "1112345678999m +5m self", "Nine Gates, Self-Drawn", 89},
    {"big four winds takes the seat and prevalent winds", "444z5s +5s peng:1z peng:2z peng:3z seat=S",
     "Big Four Winds, Half Flush, Single Wait", 95},
    {"little four winds keeps the seat wind", "11z56m +7m peng:2z peng:3z peng:4z seat=S",
     "Little Four Winds, Half Flush, Seat Wind", 72},
    {"big three winds keeps a terminal pung beside it", "99m55p +9m peng:2z peng:3z peng:4z",
     "Big Three Winds, All Pungs, Pung of Terminals or Honors, One Voided Suit", 20},
    {"a seat wind pung that is also the prevalent wind", "23m345p678s55s +4m peng:1z",
     "Seat Wind, Prevalent Wind", 4},
    {"a plain wind pung", "23m345p678s55s +4m peng:4z", "Pung of Terminals or Honors", 1},
    {"one concealed and one melded kong", "123m456p7s +7s angang:3s gang:9p",
     "Concealed Kong, Melded Kong, Pung of Terminals or Honors, No Honors, Single Wait", 6},
    {"two waits: no wait fan", "23m345p678s55z +1m peng:8p", "Chicken Hand", 8},
    {"a pung and a pair waiting on either: no wait fan", "234m345p88s44z +4z peng:8p",
     "Pung of Terminals or Honors", 1},
};

TEST(fans_take_the_best_division, exclusions_that_depend_on_the_hand) {
    for (const Case& c : kExclusions) expect_scores(c);
}

TEST(fans_take_the_best_division, flowers_count_but_never_towards_the_minimum) {
    const Fans six = score("123m567m11z22z1234f +2z chi:6m");  // Half Flush 6, Pung of Terminals or Honors 1
    ASSERT_TRUE(six.complete);
    EXPECT_EQ(six.without_flowers, 7);
    EXPECT_EQ(six.total, 11);
    EXPECT_EQ(six.times(Fan::flower_tiles), 4);
    EXPECT_FALSE(six.wins());
    const Fans chicken = score("23m345p678s55z5f +4m peng:8p");
    EXPECT_TRUE(chicken.wins());
    EXPECT_EQ(chicken.times(Fan::chicken_hand), 1);
    EXPECT_EQ(chicken.total, 9);
}

TEST(fans_take_the_best_division, refuses_what_is_no_complete_hand) {
    const char* incomplete[] = {
        "123m456m789m12p5z +9s",     // no shape
        "123m456m789m12p +3p",       // twelve concealed tiles
        "1111m234m567m99m +1m",      // the winning tile would be a fifth copy
        "147m258p369s1234z +4z",     // knitted but for a pair
    };
    for (const char* text : incomplete) EXPECT_FALSE(score(text).complete) << text;

    Hand h = example("123m456m789m1p +1p chi:1p").hand;
    Tilpet flower{4, 0}, marker{TILE_COLOR_EMPTY, 0};
    EXPECT_FALSE(count_fans(h, flower, WinContext{}).complete);
    EXPECT_FALSE(count_fans(h, marker, WinContext{}).complete);
    EXPECT_FALSE(official_complete(h, -1));
    EXPECT_FALSE(official_complete(h, kFaces));
}

TEST(fans_take_the_best_division, complete_shapes) {
    struct Shape {
        const char* hand;
        bool complete;
    };
    constexpr Shape kShapes[] = {
        {"147m258p369s23m55s +1m", true},    // knitted straight, chow, pair
        {"147m258p369s5s +5s chi:2m", true}, // knitted straight, melded chow, pair
        {"147m258p36s1234567z +9s", false},  // fifteen tiles' worth: no
        {"147m25p3s1234567z +6s", true},     // greater honours and knitted tiles
        {"19m19p19s1234567z +9s", true},     // thirteen orphans
        {"1155m2288p3399s6z +6z", true},     // seven pairs
        {"1111m2288p3399s6z +6z", true},     // seven pairs with four alike
        {"1155m2288p3399s6z +7z", false},
    };
    for (const Shape& s : kShapes) {
        const Example e = example(s.hand);
        if (!e.ok) continue;
        EXPECT_EQ(official_complete(e.hand, face_of(e.win)), s.complete) << s.hand;
        EXPECT_EQ(count_fans(e.hand, e.win, e.context).complete, s.complete) << s.hand;
    }
}

// A wait counts only where the hand it completes reaches 8 fans, on a
// discard and self-drawn apart.
TEST(fans_take_the_best_division, waits_that_reach_eight) {
    struct Waits {
        const char* hand;
        const char* complete;
        const char* on_discard;
        const char* self_drawn;
    };
    constexpr Waits kWaits[] = {
        // Pure Straight 16, Concealed Hand 2, All Chows 2 (+ Mixed Double Chow on 1p).
        {"123456789m23p55s", "14p", "14p", "14p"},
        // Concealed Hand 2 alone on a discard, Fully Concealed Hand 4 self-drawn.
        {"23m345p678s55z888p", "14m", "", ""},
        // 6s: All Chows 2, Short Straight 1, Mixed Double Chow 1 and
        // Concealed Hand 2 = 6 on a discard; self-drawn Fully Concealed Hand
        // 4 makes 8. 9s makes 1-2-3p 4-5-6m 7-8-9s, a Mixed Straight: 13.
        {"123m456m123p78s55p", "69s", "9s", "69s"},
    };
    for (const Waits& w : kWaits) {
        const Hand h = answers_test::hand(w.hand);
        const OfficialWaits got = official_waits(h, WinContext{});
        EXPECT_EQ(got.complete, answers_test::faces(w.complete)) << w.hand;
        EXPECT_EQ(got.on_discard, answers_test::faces(w.on_discard)) << w.hand;
        EXPECT_EQ(got.self_drawn, answers_test::faces(w.self_drawn)) << w.hand;
    }
    EXPECT_TRUE(official_waits(answers_test::hand("123456789m23p55s1m"), WinContext{}).complete.empty());
}

// On seeded hands the scoring's divisions and the completeness test agree,
// and a hand the rule object calls four sets and a pair or seven pairs is
// complete here.
TEST(fans_take_the_best_division, agrees_with_completeness_on_seeded_hands) {
    answers_test::Rng rng(0xFA25);
    int complete = 0;
    for (int n = 0; n < 3000; ++n) {
        const Hand h = answers_test::seeded_hand(rng, 13, static_cast<int>(rng.below(3)), 9 + static_cast<int>(rng.below(8)));
        for (int f = 0; f < kFaces; ++f) {
            if (h.copies(f) >= 4 || h.concealed() != 13 - 3 * h.melds()) continue;
            const Fans fans = count_fans(h, tile_of(f), WinContext{});
            ASSERT_EQ(fans.complete, official_complete(h, f)) << answers_test::show(h) << " + " << f;
            Hand with = h;
            with.add(f);
            const Win w = classify(with, Rules::standard());
            if (w.kinds & (kWinFourSets | kWinSevenPairs)) {
                EXPECT_TRUE(fans.complete) << answers_test::show(h) << " + " << f;
            }
            if (fans.complete) {
                ++complete;
                // A wait fan only for a hand that no other face completes.
                if (fans.times(Fan::edge_wait) + fans.times(Fan::closed_wait) + fans.times(Fan::single_wait)) {
                    for (int other = 0; other < kFaces; ++other)
                        if (other != f && h.copies(other) < 4) {
                            EXPECT_FALSE(official_complete(h, other)) << answers_test::show(h) << " + " << f;
                        }
                }
                EXPECT_GE(fans.without_flowers, 1);
                int points = 0;
                for (const FanCount& c : fans) points += c.points();
                EXPECT_EQ(points, fans.total);
            }
        }
    }
    EXPECT_GT(complete, 100);
}

}  // namespace
}  // namespace fans_test
