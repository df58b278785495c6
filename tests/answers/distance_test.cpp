// The distance to ready is the least number of exchanges that make a ready
// hand: checked per form on hands in notation, against a search over
// exchanges for every distance up to 2, and against a plain decomposition
// count for the standard form beyond.
#include "answer_support.h"
#include "scale.h"

#include <algorithm>

namespace {

using namespace answers_test;

constexpr int U = Distance::kUnreachable;

struct DistanceCase {
    const char* hand;
    std::vector<std::string> melds;
    Rules rules;
    int standard, seven_pairs, all_258, orphans, knitted, minimum;
};

TEST(distance, per_form_on_hands_in_notation) {
    const Rules s = Rules::standard(), d = Rules::dorvan();
    const DistanceCase cases[] = {
        {"123m456p789s1122z", {}, s, 0, 4, 10, 8, 8, 0},
        {"123m456p789s11222z", {}, s, -1, 4, 10, 8, 8, -1},            // complete
        {"1133m5577p99s1122z", {}, s, 3, -1, 11, 8, 8, -1},            // seven pairs
        {"1133m5577p99s1122z", {}, d, 3, -1, U, U, U, -1},             // 5p: value 4
        {"1133m7799p99s1133z", {}, d, 3, 1, U, U, U, 1},               // no pair of value 1, 4 or 7
        {"19m19p19s12345677z", {}, s, 7, 5, 13, -1, 4, -1},            // thirteen orphans
        {"147m258p369s12345z", {}, s, 8, 6, 10, 6, -1, -1},            // knitted
        {"12345m11112222z3m", {}, s, 1, 1, 11, 9, 9, 1},               // four alike of an honour is no set
        {"1111m234p567p789s", {}, s, 1, 4, 10, 10, 9, 1},              // the fifth 1m never comes
        {"1m", {"peng:1m", "chi:2p", "peng:5z", "gang:9s"}, s, 1, U, U, U, U, 1},
        {"2558m", {"peng:2p", "peng:5s", "gang:8p"}, s, 1, U, 0, U, U, 0},
        {"1m", {}, s, U, U, U, U, U, U},                               // no game count
    };
    for (const DistanceCase& c : cases) {
        const Hand h = hand(c.hand, c.melds);
        const Distance got = shanten(h, c.rules);
        const int want[] = {c.standard, c.seven_pairs, c.all_258, c.orphans, c.knitted};
        for (int f = 0; f < kForms; ++f)
            EXPECT_EQ(got.form[f], want[f]) << show(h) << ": " << form_name(static_cast<Form>(f));
        EXPECT_EQ(got.minimum, c.minimum) << show(h);
    }
}

// Hands with melds, many holding copies beside their meld faces, where the
// melds' copies decide: the distance equals the count that keeps every face
// within four copies, for 13 - 3m and 14 - 3m tiles.
TEST(distance, with_melds_equals_a_count_within_four_copies) {
    // Hands one exchange further than they would be with a fifth copy.
    struct Case {
        const char* hand;
        std::vector<std::string> melds;
        int distance;
    };
    const Case cases[] = {
        {"126677889s22z", {"gang:3s"}, 1},  // 12s waits on a 3s, all four in the kong
        {"4677788p112s", {"gang:5p"}, 2},
        {"12335589p", {"chi:2p", "angang:7p"}, 1},
        {"5558p222s", {"peng:8p", "gang:7p"}, 1},
        {"6899p1s", {"gang:7p", "peng:1p", "gang:3m"}, 1},
    };
    for (const Case& c : cases) {
        const Hand h = hand(c.hand, c.melds);
        EXPECT_EQ(counted_melded_distance(h, true), c.distance) << show(h);
        EXPECT_LT(counted_melded_distance(h, false), c.distance) << show(h);
        EXPECT_EQ(shanten(h, Rules::standard()).of(Form::standard), c.distance) << show(h);
    }
    const int hands = engine_test::kFull ? 40000 : 600;
    Rng rng(0x3E1D5CA9);
    int limited = 0;  // hands where the four copies change the count
    for (int n = 0; n < hands; ++n) {
        const int melds = 1 + n % 3;
        const int tiles = 13 + n / 3 % 2;
        const Hand h = n % 4 == 0 ? shaped_hand(rng, tiles, melds) : hand_beside_melds(rng, tiles, melds, n % 4 == 1 ? 7 : 12);
        if (h.melds() == 0) continue;
        const int want = counted_melded_distance(h, true);
        limited += want != counted_melded_distance(h, false);
        ASSERT_EQ(shanten(h, Rules::standard()).of(Form::standard), want) << show(h);
    }
    EXPECT_GT(limited, hands / 100);
}

bool ready(const Hand& h, const Rules& rules) { return !waits(h, rules).empty(); }

// Calls `visit` with every hand one exchange away (a held face out, another
// face in, no fifth copy) until it returns true.
template <class Visit>
bool any_exchange(const Hand& h, Visit&& visit) {
    for (int out = 0; out < kFaces; ++out) {
        if (h.count(out) == 0) continue;
        Hand less = h;
        less.remove(out);
        for (int in = 0; in < kFaces; ++in) {
            Hand next = less;
            if (in != out && next.add(in) && visit(next)) return true;
        }
    }
    return false;
}

// The search's distance of a 13 - 3m tile hand: 0, 1, 2, or 3 for "more".
int searched_distance(const Hand& h, const Rules& rules) {
    if (ready(h, rules)) return 0;
    if (any_exchange(h, [&](const Hand& n) { return ready(n, rules); })) return 1;
    if (any_exchange(h, [&](const Hand& n) { return any_exchange(n, [&](const Hand& m) { return ready(m, rules); }); }))
        return 2;
    return 3;
}

TEST(distance, equals_a_search_over_exchanges_up_to_two) {
    const int per_kind = engine_test::kFull ? 150 : 3;
    Rng rng(0xD157A2CE);
    int seen[4] = {};
    for (int i = 0; i < 6 * per_kind; ++i) {
        const int melds = i % 3 == 2 ? 1 + rng.below(3) : 0;
        const Hand h = i % 2 ? shaped_hand(rng, 13, melds) : seeded_hand(rng, 13, melds, i % 4 ? 8 + rng.below(10) : kFaces);
        const Rules rules = i % 5 == 4 ? Rules::dorvan() : Rules::standard();
        const int want = searched_distance(h, rules);
        const int got = shanten(h, rules).minimum;
        EXPECT_EQ(std::min(got, 3), want) << show(h) << (rules.set == RuleSet::dorvan ? " (Dorvan)" : "");
        ++seen[want];
    }
    // Every distance the search tells apart occurred.
    for (int d = 0; d < 4; ++d) EXPECT_GT(seen[d], 0) << "no hand at distance " << d;
}

// The plain count of the standard form: over every split into sets, pairs
// and two-tile partial sets, 8 - 2 x sets - partials - pair, partials capped
// at 4 - sets. It ignores the four copies, so it is compared on hands that
// hold no face more than twice, where no completion needs a fifth copy.
void plain(int (&c)[kFaces], int i, int sets, int partials, int pair, int& best) {
    while (i < kFaces && c[i] == 0) ++i;
    if (i == kFaces) {
        best = std::min(best, 8 - 2 * sets - std::min(partials, 4 - sets) - pair);
        return;
    }
    const bool suit = i < kHonourFace;
    const int v = i % 9;
    auto with = [&](std::initializer_list<int> faces, int ds, int dp, int dpair) {
        for (int f : faces) --c[f];
        plain(c, i, sets + ds, partials + dp, pair + dpair, best);
        for (int f : faces) ++c[f];
    };
    if (c[i] >= 3) with({i, i, i}, 1, 0, 0);
    if (suit && v <= 6 && c[i + 1] && c[i + 2]) with({i, i + 1, i + 2}, 1, 0, 0);
    if (c[i] >= 2 && !pair) with({i, i}, 0, 0, 1);
    if (c[i] >= 2) with({i, i}, 0, 1, 0);
    if (suit && v <= 7 && c[i + 1]) with({i, i + 1}, 0, 1, 0);
    if (suit && v <= 6 && c[i + 2]) with({i, i + 2}, 0, 1, 0);
    with({i}, 0, 0, 0);
}

TEST(distance, standard_form_equals_a_plain_decomposition_count) {
    const int hands = engine_test::kFull ? 20000 : 200;
    Rng rng(0x9141D0C5);
    int far = 0;
    for (int n = 0; n < hands; ++n) {
        Hand h;
        while (h.concealed() < 13) {
            const int f = rng.below(kFaces);
            if (h.count(f) < 2) h.add(f);
        }
        int counts[kFaces];
        for (int f = 0; f < kFaces; ++f) counts[f] = h.count(f);
        int best = 8;
        plain(counts, 0, 0, 0, 0, best);
        EXPECT_EQ(shanten(h, Rules::standard()).of(Form::standard), best) << show(h);
        far += best > 2;
    }
    EXPECT_GT(far, hands / 2);
}

}  // namespace
