// The Official table asks whether a seat may win on a tile by the winning
// shapes first (official_complete) and counts the fans only of a tile that
// completes one: so no context of a win (self-drawn, a kong's replacement,
// robbing a kong, the last tile or copy, the winds) may let count_fans call a
// hand a win that no shape completes. Checked on the hands of seeded
// Official play, every face and a spread of contexts.
#include <tilpet/answers.h>
#include <tilpet/bots.h>
#include <tilpet/fans.h>
#include <tilpet/game.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace tilpet::game;
using tilpet::count_fans;
using tilpet::Fans;
using tilpet::Hand;
using tilpet::WinContext;

// Contexts as the table builds them: a discard, a self-drawn tile, a kong's
// replacement on the last tile, a robbed kong that is the last copy, in
// each seat's wind.
WinContext context(int kind, int seat_wind, int prevalent) {
    WinContext c;
    c.self_drawn = kind == 1 || kind == 2;
    c.kong_replacement = kind == 2;
    c.last_of_wall = kind == 2;
    c.robbing_kong = kind == 3;
    c.last_copy = kind == 3;
    c.seat_wind = static_cast<std::uint8_t>(seat_wind);
    c.prevalent_wind = static_cast<std::uint8_t>(prevalent);
    return c;
}

TEST(official_wins, need_a_tile_that_completes_a_winning_shape_whatever_the_context) {
    std::unique_ptr<Bot> owned[kSeats];
    for (Seat s = 0; s < kSeats; ++s) owned[s] = make_bot(s % 2 ? "random" : "efficiency");
    Table t;
    TableOptions o;
    o.rules = RuleSet::Official;
    Action legal[kMaxActions];
    int wins = 0, shapes = 0;
    for (std::uint64_t g = 0; g < 12; ++g) {
        o.prevalent_wind = static_cast<std::uint8_t>(g % 4);
        t.reset(game_seed(5, static_cast<long long>(g)), o);
        for (Seat s = 0; s < kSeats; ++s) owned[s]->reset(g * 4 + static_cast<std::uint64_t>(s));
        while (!t.finished()) {
            if (t.phase() == Phase::Claim) {
                for (Seat s = 0; s < kSeats; ++s) {
                    if (s == t.offered_by()) continue;
                    const SeatState& st = t.seat(s);
                    Hand shape;
                    ASSERT_TRUE(tilpet::hand_from_record(st.record, shape));
                    Hand with_flowers = shape;
                    for (int i = 0; i < st.flower_count; ++i) with_flowers.add(st.flowers[i]);
                    for (int f = 0; f < kFaces; ++f) {
                        if (shape.copies(f) >= 4) continue;
                        const bool complete = tilpet::official_complete(shape, f);
                        shapes += complete;
                        for (int kind = 0; kind < 4; ++kind) {
                            const Fans fans = count_fans(with_flowers, tilpet::tile_of(f), context(kind, s, o.prevalent_wind));
                            wins += fans.wins();
                            ASSERT_TRUE(complete || !fans.complete)
                                << "seat " << s << " face " << f << " context " << kind << ", hand " << g;
                        }
                    }
                }
            }
            const Seat s = t.to_act();
            const int n = t.legal_actions(s, legal);
            ASSERT_EQ(t.step(owned[s]->act(t.observation(s), legal, n)), StepError::Ok);
        }
    }
    // The seeded hands reach ready hands and wins, so the check is asked.
    EXPECT_GT(shapes, 50);
    EXPECT_GT(wins, 20);
}

}  // namespace
