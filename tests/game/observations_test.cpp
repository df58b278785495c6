// A seat's observations depend only on what it may see: two tables that
// differ in other seats' concealed tiles, and so in who may claim, give it
// the same observations at its own decisions (what its bot sees) and at the
// end, as long as what happens in the open is the same.
#include "stacked.h"

#include <tilpet/game.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tilpet::game;

void put(std::string& out, long v) { out += std::to_string(v) + ","; }
void put(std::string& out, Tilpet t) { put(out, static_cast<long>(t.value) << 4 | t.color); }

// Every field of an observation, in order.
std::string fields(const Observation& o) {
    std::string s;
    put(s, o.seat);
    put(s, static_cast<long>(o.phase));
    put(s, o.to_act);
    put(s, o.dealer);
    put(s, static_cast<long>(o.rules));
    put(s, o.record.HandCardNums);
    for (int i = 0; i < o.record.HandCardNums; ++i) put(s, o.record.HandCard[i]);
    for (int k = 0; k < 4; ++k) {
        put(s, o.record.ShowType[k]);
        put(s, o.record.ShowCardNums[k]);
        for (int i = 0; i < o.record.ShowCardNums[k] && i < 4; ++i) put(s, o.record.ShowCard[k][i]);
    }
    put(s, o.has_drawn);
    put(s, o.drawn);
    for (const SeatView& v : o.seats) {
        put(s, v.meld_count);
        for (int m = 0; m < v.meld_count; ++m) {
            put(s, v.melds[m].kind);
            put(s, v.melds[m].from);
            for (int i = 0; i < v.melds[m].count; ++i) put(s, v.melds[m].tiles[i]);
        }
        put(s, v.concealed_count);
        put(s, v.has_drawn);
        for (int i = 0; i < v.discard_count; ++i) {
            put(s, v.discards[i]);
            put(s, v.claimed[i]);
        }
        for (int i = 0; i < v.flower_count; ++i) put(s, v.flowers[i]);
        put(s, v.score);
    }
    put(s, o.wall_left);
    put(s, o.offer);
    put(s, o.offered);
    put(s, o.offered_by);
    put(s, o.robbing);
    put(s, o.turns);
    put(s, o.steps);
    return s;
}

// Seats 2 and 3 trade a 9m for a 1s between the two deals. With 99m, seat 2
// may pung the dealer's 9m in the first deal and is asked about it there.
const stacked::Deal kFirst{
    {"147m147p147s1234z", "2358m2358p2358s5z", "99m4m36p36s67s2456z", "1s3m6m1p2p5p8p9p2s5s7s8s7z"}, "9m", ""};
const stacked::Deal kSecond{
    {"147m147p147s1234z", "2358m2358p2358s5z", "9m1s4m36p36s67s2456z", "9m3m6m1p2p5p8p9p2s5s7s8s7z"}, "9m", ""};

// Plays a deal the same way in the open (every seat lets its drawn tile
// go, every claim is passed) and keeps seat `s`'s observations at its own
// decisions and at the end.
std::vector<std::string> watched(const stacked::Deal& d, Seat s, int& asked_about_claims) {
    TableOptions o;
    o.opening_bonuses = false;
    Table t;
    stacked::deal(t, d, o);
    std::vector<std::string> seen;
    auto look = [&] {
        if (t.finished() || t.to_act() == s) seen.push_back(fields(t.observation(s)));
    };
    look();
    Action legal[kMaxActions];
    while (!t.finished()) {
        const int n = t.legal_actions(t.to_act(), legal);
        if (t.phase() == Phase::Claim) ++asked_about_claims;
        Action pick = legal[n - 1];  // a pass, or the last discard
        const SeatState& st = t.seat(t.to_act());
        for (int i = 0; i < n; ++i)
            if (t.phase() == Phase::Turn && st.has_drawn && legal[i].kind == ActionKind::Discard && legal[i].tile == st.drawn)
                pick = legal[i];
        EXPECT_EQ(t.step(pick), StepError::Ok);
        look();
    }
    return seen;
}

TEST(observations, of_a_seat_do_not_depend_on_what_it_cannot_see) {
    for (Seat s : {0, 1}) {
        SCOPED_TRACE(s);
        int asked_first = 0, asked_second = 0;
        const std::vector<std::string> first = watched(kFirst, s, asked_first);
        const std::vector<std::string> second = watched(kSecond, s, asked_second);
        EXPECT_GT(asked_first, asked_second) << "the first deal lets seat 2 claim what the second does not";
        EXPECT_EQ(first, second);
    }
}

}  // namespace
