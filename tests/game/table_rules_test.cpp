// The table's own rules on stacked walls: who is asked about a discard, the
// priority between claims, robbing an added kong, flowers, opening bonuses,
// the scores of a hand and the errors of an illegal step.
#include "stacked.h"

#include <tilpet/game.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tilpet::game;
using stacked::act;
using stacked::last_event;
using stacked::lists;

// Table options with the deal's bonuses switched off and the rest left at their defaults, so that
// the exact scores a test expects come from the win alone.
TableOptions quiet() {
    TableOptions o;
    o.opening_bonuses = false;
    return o;
}

// The dealer draws 5p and lets it go. Seat 1 may chow it (46p), seat 2 pung
// it (55p) and seat 3 win on it (waits on the 5p pair).
const stacked::Deal kOffer{{"147m147p147s1234z", "46p19m19s1234567z", "55p28m28s1234567z", "123m456m789m123s5p"},
                           "5p", ""};
// Seats 1 and 3 both wait on 5p.
const stacked::Deal kTwoWins{{"147m147p147s1234z", "123m456m789m123s5p", "28m28s2367p12345z", "123m456m789m123s5p"},
                             "5p", ""};

// One answer in the claim phase, with the seat the table must be asking when it is given. The
// shape stays None for whatever is not a chow, as stacked::take matches kind and shape together.
struct Decision {
    Seat seat;
    ActionKind kind;
    ChowShape shape;
};

// One run of offer and answers. The deal is pointed to, so several cases can answer the same offer
// differently. The decisions must name every seat the table asks, because the outcome is read
// right after the last of them.
struct PriorityCase {
    const char* name;
    const stacked::Deal* deal;
    std::vector<Decision> decisions;  // in the order the table asks
    EventKind outcome;                // what follows the offer
    Seat by;
};

// The chow is Middle because the 5p falls between seat 1's 4p and 6p. A short list is itself a
// check: in the first case on kTwoWins, seat 1's win must end the hand at once, so seat 3, which
// waits on the same tile, cannot have been asked.
const PriorityCase kPriority[] = {
    {"a pung beats an earlier chow", &kOffer,
     {{1, ActionKind::Chow, ChowShape::Middle}, {2, ActionKind::Pung, ChowShape::None}, {3, ActionKind::Pass, ChowShape::None}},
     EventKind::Pung, 2},
    {"a win beats a pung and a chow", &kOffer,
     {{1, ActionKind::Chow, ChowShape::Middle}, {2, ActionKind::Pung, ChowShape::None}, {3, ActionKind::ClaimWin, ChowShape::None}},
     EventKind::Win, 3},
    {"a chow stands when the stronger claims pass", &kOffer,
     {{1, ActionKind::Chow, ChowShape::Middle}, {2, ActionKind::Pass, ChowShape::None}, {3, ActionKind::Pass, ChowShape::None}},
     EventKind::Chow, 1},
    {"nobody claims: the next seat draws", &kOffer,
     {{1, ActionKind::Pass, ChowShape::None}, {2, ActionKind::Pass, ChowShape::None}, {3, ActionKind::Pass, ChowShape::None}},
     EventKind::Draw, 1},
    {"of two wins the first seat in turn order takes it, the other is not asked", &kTwoWins,
     {{1, ActionKind::ClaimWin, ChowShape::None}}, EventKind::Win, 1},
    {"the later win is asked once the earlier one passes", &kTwoWins,
     {{1, ActionKind::Pass, ChowShape::None}, {3, ActionKind::ClaimWin, ChowShape::None}}, EventKind::Win, 3},
};

TEST(claims, are_resolved_by_priority_and_then_turn_order) {
    for (const PriorityCase& c : kPriority) {
        SCOPED_TRACE(c.name);
        Table t;
        stacked::deal(t, *c.deal, quiet());
        // The 5p is the dealer's fourteenth tile, the first of the stacked draws. Letting it go
        // opens the claim phase.
        ASSERT_EQ(t.step(act(0, ActionKind::Discard, "5p")), StepError::Ok);
        // The phase is checked before each answer, since a chow or pung already chosen must not
        // take effect while a later seat still has a claim to answer.
        for (const Decision& d : c.decisions) {
            ASSERT_EQ(t.phase(), Phase::Claim);
            ASSERT_EQ(t.to_act(), d.seat);
            ASSERT_TRUE(stacked::take(t, d.kind, d.shape));
        }
        // The last answer resolves the claims within the same step, so the newest event is the
        // outcome. When all pass, that is already seat 1's draw.
        const Event& e = t.events()[t.event_count() - 1];
        EXPECT_EQ(e.kind, c.outcome);
        EXPECT_EQ(e.seat, c.by);
        if (c.outcome == EventKind::Draw) {
            EXPECT_EQ(t.to_act(), 1);
            // Index 0 is the dealer's first and so far sole discard; with no claim it stays in the
            // river.
            EXPECT_EQ(t.seat(0).claimed[0], false);
        } else {
            EXPECT_TRUE(t.seat(0).claimed[0]) << "the claimed discard leaves the river";
        }
        if (c.outcome == EventKind::Pung || c.outcome == EventKind::Chow) {
            EXPECT_EQ(t.phase(), Phase::Turn);
            EXPECT_EQ(t.to_act(), c.by);
            EXPECT_FALSE(t.seat(c.by).has_drawn) << "a pung or chow takes no tile from the wall";
            // The first meld records the seat its tile came from, here the dealer, seat 0.
            EXPECT_EQ(t.seat(c.by).meld_from[0], 0);
        }
    }
}

TEST(claims, a_chow_is_offered_to_the_next_seat_only) {
    // Seat 2 holds 46p as well, yet only seat 1 is offered the chow.
    const stacked::Deal d{{"147m147p147s1234z", "46p19m19s1234567z", "46p28m28s1234567z", "369m369s2358p567z"}, "5p", ""};
    Table t;
    stacked::deal(t, d, quiet());
    ASSERT_EQ(t.step(act(0, ActionKind::Discard, "5p")), StepError::Ok);
    ASSERT_EQ(t.to_act(), 1);
    Action legal[kMaxActions];
    EXPECT_EQ(t.legal_actions(2, legal), 0) << "only the seat asked has actions";
    // A single pass must end the claim phase. Seat 2 has no pair of 5p for a pung and is not next
    // after the dealer, so it is passed over and seat 1 gets its turn.
    ASSERT_TRUE(stacked::take(t, ActionKind::Pass));
    EXPECT_EQ(t.phase(), Phase::Turn) << "seat 2's 46p gives it no claim on seat 0's tile";
    EXPECT_EQ(t.to_act(), 1);
}

// Seat 2 pungs the dealer's 5p and later draws the fourth; seat 3 waits on
// 5p with 46p, so the added kong can be robbed.
const stacked::Deal kRob{{"147m147p147s1234z", "19m19s2389p12345z", "55p28m28s3478p567z", "123m456m789m11s46p"},
                         "5p 9p 9p 9p 5p", "1m"};

// Both runs play the same hand up to the added kong and differ in seat 3's answer. A win must
// leave seat 2's meld at three tiles; a pass must complete the kong and bring the replacement
// tile.
TEST(robbing, a_win_on_an_added_kong_takes_its_tile) {
    for (bool rob : {true, false}) {
        SCOPED_TRACE(rob ? "robbed" : "not robbed");
        Table t;
        stacked::deal(t, kRob, quiet());
        ASSERT_EQ(t.step(act(0, ActionKind::Discard, "5p")), StepError::Ok);
        ASSERT_EQ(t.to_act(), 2);
        // This answer does not settle the claim yet: seat 3 waits on this 5p too and is asked
        // next. The quiet play below passes for it, and the pung then stands.
        ASSERT_TRUE(stacked::take(t, ActionKind::Pung));
        // The condition needs has_drawn, because seat 2 also has a turn right after its pung, with
        // nothing drawn. It then discards, seats 3, 0 and 1 draw the three 9p, and seat 2 draws
        // the last 5p.
        stacked::play_until(t, [](const Table& x) { return x.phase() == Phase::Turn && x.to_act() == 2 && x.seat(2).has_drawn; });
        ASSERT_FALSE(t.finished());
        ASSERT_EQ(t.seat(2).drawn, th::tile("5p"));
        // Adding the tile does not finish the kong: the table first goes back to the claim phase
        // and asks seat 3, whose 46p the 5p completes.
        ASSERT_TRUE(stacked::take(t, ActionKind::AddedKong));
        ASSERT_EQ(t.phase(), Phase::Claim);
        ASSERT_EQ(t.to_act(), 3);
        const Observation o = t.observation(3);
        EXPECT_TRUE(o.robbing);
        Action legal[kMaxActions];
        ASSERT_EQ(t.legal_actions(3, legal), 2) << "only a win or a pass on a kong's tile";
        ASSERT_TRUE(stacked::take(t, rob ? ActionKind::ClaimWin : ActionKind::Pass));
        const _UserTilpetData& rec = t.seat(2).record;
        if (rob) {
            ASSERT_TRUE(t.finished());
            EXPECT_TRUE(t.result().robbed_kong);
            EXPECT_EQ(t.result().winner, 3);
            EXPECT_EQ(t.result().paid_by, 2);
            EXPECT_EQ(rec.ShowType[0], SHOW_TYPE_PENG) << "a robbed kong stays a pung";
            EXPECT_EQ(rec.ShowCardNums[0], 3);
        } else {
            EXPECT_EQ(rec.ShowType[0], SHOW_TYPE_GANG);
            EXPECT_EQ(rec.ShowCardNums[0], 4);
            // With the kong made, seat 2 keeps the turn and holds the replacement as its drawn
            // tile. The event of that draw carries detail 1.
            EXPECT_EQ(t.to_act(), 2);
            EXPECT_EQ(t.seat(2).drawn, th::tile("1m")) << "the replacement comes from the wall's end";
            EXPECT_EQ(last_event(t, EventKind::Draw)->detail, 1);
        }
    }
}

TEST(flowers, are_set_aside_and_replaced_from_the_wall_end) {
    TableOptions o = quiet();
    o.flowers = true;
    // The dealer is dealt a flower; seat 1 draws one from the front.
    const stacked::Deal d{{"147m147p147s123z1f", "46p19m19s1234567z", "55p28m28s1234567z", "123m456m789m123s5p"},
                          "4z 2f", "9s 9p"};
    Table t;
    stacked::deal(t, d, o);
    // The dealt flower is already set aside and replaced when the deal returns, before any step.
    EXPECT_EQ(t.seat(0).flower_count, 1);
    EXPECT_EQ(t.seat(0).flowers[0], th::tile("1f"));
    // The dealer's nine other suit tiles, 147m147p147s, fill places 0 to 8, so the 9s lands at 9,
    // ahead of the honours.
    EXPECT_EQ(t.seat(0).record.HandCard[9], th::tile("9s")) << "the dealt flower's replacement, sorted in";
    ASSERT_EQ(t.step(act(0, ActionKind::Discard, "4z")), StepError::Ok);
    // Any claims on the 4z are passed. Seat 1 then draws 2f, which is set aside at once, so its
    // turn opens with the second tile from the end, 9p, as the drawn one.
    stacked::play_until(t, [](const Table& x) { return x.phase() == Phase::Turn; });
    ASSERT_EQ(t.to_act(), 1);
    EXPECT_EQ(t.seat(1).flower_count, 1);
    EXPECT_EQ(t.seat(1).drawn, th::tile("9p"));
    // From the front come 52 dealt tiles, the dealer's 4z and seat 1's 2f, 54 in all; the end
    // gives 9s and 9p.
    EXPECT_EQ(t.wall_left(), t.wall_size() - 56) << "54 tiles from the front, 2 from the end";
}

TEST(bonuses, are_credited_at_the_deal_from_the_rule_object) {
    // Seat 2 holds 1111m: four joys. Bonuses are paid by each other seat.
    const stacked::Deal d{{"258m258p258s1234z", "369m369p369s5677z", "1111m47p47s12345z", "2233m89p89s123z66z"}, "9m", ""};
    Table t;
    stacked::deal(t, d);
    // The whole event list is searched, as the deal may credit other bonuses besides this one.
    bool four_joys = false;
    for (int i = 0; i < t.event_count(); ++i)
        if (t.events()[i].kind == EventKind::Bonus && t.events()[i].seat == 2 &&
            t.events()[i].detail == static_cast<int>(BonusKind::FourJoys))
            four_joys = true;
    EXPECT_TRUE(four_joys);
    const Result& r = t.result();
    int total = 0;
    for (Seat s = 0; s < kSeats; ++s) total += r.bonuses[s];
    // Without this check the formula below would also hold for a deal with no bonus at all, where
    // every term is 0.
    ASSERT_GT(total, 0);
    // Each bonus point is worth 2 from each of the three other seats: a seat gets 6 times its own
    // points and pays 2 for each point of the others, which comes to 2 * (4 * own - total). If one
    // seat had 1 point and the rest none, it would get 6 and the others lose 2 each, a sum of
    // zero.
    for (Seat s = 0; s < kSeats; ++s)
        EXPECT_EQ(r.scores[s], 2 * (4 * r.bonuses[s] - total)) << "seat " << s;
    // The bonus already counts in the score another seat sees while the hand is still being
    // played.
    EXPECT_EQ(t.observation(1).seats[2].score, r.scores[2]);
}

TEST(scores, follow_the_scoring_table_for_self_drawn_and_discard_wins) {
    // The dealer completes 123m456m789m123s55p with its fourteenth tile.
    const stacked::Deal self{{"123m456m789m123s5p", "46p19m19s1234567z", "55p28m28s1234567z", "147m147p147s1234z"},
                             "5p", ""};
    Table t;
    stacked::deal(t, self, quiet());
    ASSERT_TRUE(stacked::take(t, ActionKind::SelfDrawnWin));
    const Result& r = t.result();
    ASSERT_TRUE(r.self_drawn);
    EXPECT_EQ(r.kinds, win_kind_bit(HU_TYPE_NORMAL));
    EXPECT_EQ(r.hand_points, 1);
    // A self-drawn win is paid by all three others: 1 hand point from each makes 3.
    EXPECT_EQ(r.scores[0], 3);
    for (Seat s = 1; s < kSeats; ++s) EXPECT_EQ(r.scores[s], -1);

    stacked::deal(t, kOffer, quiet());
    ASSERT_EQ(t.step(act(0, ActionKind::Discard, "5p")), StepError::Ok);
    // The answers follow the order of asking: seat 1 passes its chow, seat 2 its pung, and seat 3
    // wins.
    for (ActionKind k : {ActionKind::Pass, ActionKind::Pass, ActionKind::ClaimWin}) ASSERT_TRUE(stacked::take(t, k));
    EXPECT_EQ(t.result().paid_by, 0);
    // On a discard the seat that let the tile go pays alone, so the same 1-point hand brings 1 and
    // leaves seats 1 and 2 at 0.
    EXPECT_EQ(t.result().scores[3], 1);
    EXPECT_EQ(t.result().scores[0], -1);
    EXPECT_EQ(t.result().scores[1], 0);
    // Two kinds won together are passed as one set of bits and valued as a combination; no hand
    // needs to be played for this.
    EXPECT_EQ(win_points(win_kind_bit(HU_TYPE_PENGPENGHU) | win_kind_bit(HU_TYPE_QINGYISE)), 12);
}

// The standard rule set wins with the two special hands the rule object
// judges apart from its list form; the Dorvan set does not.
struct SpecialCase {
    const char* name;
    stacked::Deal deal;
    const char* discard;  // the dealer's discard that seat 1 wins on; null: the dealer's self-drawn win
    // The win kind expected, compared as the whole set, so a further kind found in the hand would
    // fail the case.
    unsigned kind;
};

// Seat 1 holds one of each of the thirteen orphans, and the 9m gives it the pair. In the other
// case the dealer's 147m258p369s and four honours make 13 tiles, and the fifth honour, 5z,
// completes the hand.
const SpecialCase kSpecial[] = {
    {"thirteen orphans on a discard",
     {{"23456m23456p234s", "19m19p19s1234567z", "5678m5678p5678s5s", "2233m3344p7788s9p"}, "9m", ""},
     "9m", kThirteenOrphansBit},
    {"the knitted hand self-drawn",
     {{"147m258p369s1234z", "23456m23456p234s", "5678m5678p5678s5s", "2233m3344p7788s9p"}, "5z", ""},
     nullptr, kKnittedBit},
};

TEST(special_hands, win_under_the_standard_rules_and_not_under_dorvan) {
    for (const SpecialCase& c : kSpecial) {
        SCOPED_TRACE(c.name);
        for (RuleSet rules : {RuleSet::Standard, RuleSet::Dorvan}) {
            SCOPED_TRACE(rule_set_name(rules));
            const bool standard = rules == RuleSet::Standard;
            TableOptions o = quiet();
            o.rules = rules;
            Table t;
            stacked::deal(t, c.deal, o);
            if (!c.discard) {
                // Checks both directions: the win must be listed under the standard rules and must
                // be absent under Dorvan, where the case then ends.
                EXPECT_EQ(lists(t, ActionKind::SelfDrawnWin), standard);
                if (!standard) continue;
                ASSERT_TRUE(stacked::take(t, ActionKind::SelfDrawnWin));
            } else {
                ASSERT_EQ(t.step(act(0, ActionKind::Discard, c.discard)), StepError::Ok);
                // Under Dorvan the 9m must find no taker. Seat 2 holds 78m, but a chow is open to
                // the next seat alone, so the step goes straight on to seat 1's draw.
                if (!standard) {
                    // nobody may claim the tile: seat 1 draws
                    EXPECT_EQ(t.phase(), Phase::Turn);
                    EXPECT_EQ(t.to_act(), 1);
                    continue;
                }
                ASSERT_EQ(t.phase(), Phase::Claim);
                ASSERT_EQ(t.to_act(), 1);
                ASSERT_TRUE(stacked::take(t, ActionKind::ClaimWin));
            }
            const Result& r = t.result();
            const Seat winner = c.discard ? 1 : 0;
            ASSERT_EQ(r.winner, winner);
            EXPECT_EQ(r.kinds, c.kind);
            EXPECT_EQ(r.hand_points, 6);
            // With 6 hand points a self-drawn win collects 3 * 6 = 18, and a win on a discard 6
            // from the dealer. In the self-drawn case the dealer is the winner, so the next line
            // reads the same 18 again.
            EXPECT_EQ(r.scores[winner], c.discard ? 6 : 18);
            EXPECT_EQ(r.scores[0], c.discard ? -6 : 18);
            EXPECT_EQ(r.scores[2], c.discard ? 0 : -6);
        }
    }
}

// What a step can change, for comparing before and after a refused one.
std::string state_of(const Table& t) {
    std::string s;
    // The hand number is fixed at 0, so two logs of an unchanged table come out equal.
    write_log(t, 0, s);
    for (Seat v = 0; v < kSeats; ++v) {
        const SeatState& st = t.seat(v);
        // The seat's state is taken as raw bytes, so a changed field shows even if the log does
        // not hold it.
        s.append(reinterpret_cast<const char*>(&st), sizeof st);
        Action legal[kMaxActions];
        const int n = t.legal_actions(v, legal);
        // The first n entries are the seat's actions; nothing past them may be copied, or equal
        // states could compare as different.
        s.append(reinterpret_cast<const char*>(legal), sizeof(Action) * static_cast<std::size_t>(n));
    }
    s += std::to_string(static_cast<int>(t.phase())) + "/" + std::to_string(t.to_act());
    return s;
}

TEST(step, refuses_an_illegal_action_with_a_clear_error_and_no_change) {
    struct Case {
        const char* name;
        Action action;
        StepError error;
    };
    // Built as a valid discard and then given a seat number past the table's four, so the seat is
    // what is wrong with it.
    Action bad_seat = act(0, ActionKind::Discard, "5p");
    bad_seat.seat = 7;
    // Each action has one thing wrong where possible: seat 1 does hold the 4p, but it is the
    // dealer's turn, and the dealer does hold the 5p, but a pung is no move in a turn.
    const Case cases[] = {
        {"another seat's turn", act(1, ActionKind::Discard, "4p"), StepError::NotToAct},
        {"a tile not held", act(0, ActionKind::Discard, "9p"), StepError::Illegal},
        {"a claim in a turn", act(0, ActionKind::Pung, "5p"), StepError::Illegal},
        {"a win that is none", act(0, ActionKind::SelfDrawnWin, "5p"), StepError::Illegal},
        {"no such seat", bad_seat, StepError::BadSeat},
    };
    // One table serves all the cases, which works because a refused step must leave it exactly as
    // it was.
    Table t;
    stacked::deal(t, kOffer, quiet());
    const std::string before = state_of(t);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.step(c.action), c.error);
        EXPECT_EQ(state_of(t), before);
        EXPECT_STRNE(describe(c.error), describe(StepError::Ok));
    }
    // In the claim phase, a seat not yet asked.
    ASSERT_EQ(t.step(act(0, ActionKind::Discard, "5p")), StepError::Ok);
    const std::string offered = state_of(t);
    // Seat 3 could win on this 5p, but seat 1 is asked first, so the claim is refused for its
    // timing and not for its tile.
    EXPECT_EQ(t.step(act(3, ActionKind::ClaimWin, "5p")), StepError::NotToAct);
    // Seat 1 is the one asked and may chow, but its 46p fits the Middle shape alone; a wrong shape
    // is refused even when the kind is legal.
    EXPECT_EQ(t.step(act(1, ActionKind::Chow, "5p", ChowShape::Low)), StepError::Illegal);
    EXPECT_EQ(state_of(t), offered);
    // A finished hand takes nothing.
    for (ActionKind k : {ActionKind::Pass, ActionKind::Pass, ActionKind::ClaimWin}) ASSERT_TRUE(stacked::take(t, k));
    ASSERT_TRUE(t.finished());
    const std::string done = state_of(t);
    // Seat 1 still holds the 4p, as its chow was passed, so the refusal comes from the hand being
    // over.
    EXPECT_EQ(t.step(act(1, ActionKind::Discard, "4p")), StepError::Finished);
    EXPECT_EQ(state_of(t), done);
}

TEST(reset_wall, refuses_a_wall_that_is_not_the_pool) {
    Table t;
    t.reset(3);
    const std::string before = state_of(t);
    std::vector<Tilpet> wall(t.wall(), t.wall() + t.wall_size());
    // Finds a tile whose face differs from the first one's. The search ends because the pool holds
    // more than one face.
    std::size_t other = 1;
    while (wall[other] == wall[0]) ++other;
    // The altered wall keeps its length, so it can be refused only by counting the copies of each
    // face. The shortened wall below is the opposite case: no face has too many, but one tile is
    // lacking.
    std::vector<Tilpet> fifth = wall;
    fifth[0] = wall[other];  // one copy too many of one face, one too few of another
    EXPECT_FALSE(t.reset_wall(fifth.data(), static_cast<int>(fifth.size())));
    EXPECT_FALSE(t.reset_wall(t.wall(), t.wall_size() - 1));
    // A refused wall must leave the hand in progress as it was, not a half-reset table.
    EXPECT_EQ(state_of(t), before);
}

}  // namespace
