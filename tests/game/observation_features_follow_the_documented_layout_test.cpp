// The feature encoding of an observation: each cell where <tilpet/observation_features.h>
// puts it, for a hand-made observation, and the encoding of real tables.
#include "hands.h"

#include <tilpet/observation_features.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace tilpet::game;

// Features lie row after row in one flat buffer, so a cell is found at row * kCols + col, here and
// in the tests below.
constexpr int kCols = kFeatureColumns;

// Appends to the seat's meld list, and tiles go in at the meld's own count, so calls build melds
// in the order they are made.
void meld(SeatView& v, SHOW_TYPE kind, const std::vector<Tilpet>& tiles) {
    MeldView& m = v.melds[v.meld_count++];
    m.kind = kind;
    for (Tilpet t : tiles) m.tiles[m.count++] = t;
}

// The tile, the claimed flag and the taker share one index, so the count goes up only after all
// three are written. The taker is an absolute seat; the encoding turns it into a relative one.
void discard(SeatView& v, const char* tile, Seat taken_by = kNoSeat) {
    v.discards[v.discard_count] = th::tile(tile);
    v.claimed[v.discard_count] = taken_by != kNoSeat;
    v.claimed_by[v.discard_count] = static_cast<std::int8_t>(taken_by);
    ++v.discard_count;
}

// Seat 1 observes a claim: seat 0 (relative seat 3) has discarded 3m, seat 3
// (relative 2) has punged seat 2's 2z, seat 2 (relative 1) holds a concealed
// kong the observer cannot see.
Observation claim_seen_by_seat_1() {
    // Seats are absolute here. For an observer in seat 1 the relative seat is (seat + 3) % 4, so
    // seats 2, 3 and 0 become 1, 2 and 3.
    Observation o;
    o.seat = 1;
    o.phase = Phase::Claim;
    o.to_act = 1;
    o.dealer = 0;
    o.rules = RuleSet::Dorvan;
    o.record = th::record("112m9s");
    o.wall_left = 50;
    o.offer = true;
    o.offered = th::tile("3m");
    o.offered_by = 0;
    // Matches the four discards made below, two by seat 2 and two by seat 0.
    o.turns = 4;
    o.steps = 3;
    SeatView& self = o.seats[1];
    meld(self, SHOW_TYPE_PENG, th::tiles("777z"));
    self.concealed_count = 4;
    SeatView& right = o.seats[2];
    // An empty tile stands for a face the observer may not see, so this kong must leave both its
    // meld row and the unseen counts alone.
    const Tilpet hidden{TILE_COLOR_EMPTY, 0};
    meld(right, SHOW_TYPE_ANGANG, {hidden, hidden, hidden, hidden});
    right.concealed_count = 10;
    discard(right, "1z");
    // The same tile comes back in seat 3's pung below, so it tests that a claimed discard is not
    // counted twice.
    discard(right, "2z", 3);
    right.flowers[right.flower_count++] = th::tile("3f");
    right.score = -2;
    SeatView& across = o.seats[3];
    meld(across, SHOW_TYPE_PENG, th::tiles("222z"));
    across.concealed_count = 10;
    SeatView& left = o.seats[0];
    left.concealed_count = 13;
    discard(left, "9m");
    discard(left, "3m");
    left.score = 5;
    return o;
}

int face(const char* tile) { return face_index(th::tile(tile)); }

TEST(observation_features, every_cell_of_layout_2_lies_where_documented) {
    const Observation o = claim_seen_by_seat_1();
    // Filled with 77, so a cell the encoder fails to write shows up as a mismatch instead of
    // passing as 0.
    std::vector<std::int16_t> a(static_cast<std::size_t>(feature_rows(2) * kCols), 77);
    ASSERT_TRUE(encode_features(o, 2, a.data()));
    auto at = [&](int row, int col) { return a[static_cast<std::size_t>(row * kCols + col)]; };
    // Every cell the layout does not name is 0.
    std::vector<std::int16_t> want(a.size(), 0);
    auto set = [&](int row, int col, int v) { want[static_cast<std::size_t>(row * kCols + col)] = static_cast<std::int16_t>(v); };
    set(0, face("1m"), 2);
    set(0, face("2m"), 1);
    set(0, face("9s"), 1);
    set(2, face("7z"), 3);        // own pung (relative seat 0)
    set(4, face("2z"), 3);        // seat 3's pung (relative 2); seat 2's hidden kong adds nothing
    set(7, face("1z"), 1);        // seat 2's lying discard; its claimed 2z is gone
    set(9, face("9m"), 1);        // seat 0 (relative 3)
    set(9, face("3m"), 1);
    set(10, face("3m"), 1);       // on offer
    // Row 11 counts the copies the observer has not seen: four of each face less the visible ones.
    // Two 1m in hand leave 2, and the pung of 2z leaves 1 although its claimed discard is also
    // recorded. The offered 3m is seat 0's last discard, one tile, so 3 remain.
    for (int f = 0; f < kFaces; ++f) set(11, f, 4);
    set(11, face("1m"), 2);
    set(11, face("2m"), 3);
    set(11, face("9s"), 3);
    set(11, face("7z"), 1);
    set(11, face("2z"), 1);
    set(11, face("1z"), 3);
    set(11, face("9m"), 3);
    set(11, face("3m"), 3);
    // Pairs of column and value for row 12. Per-seat values run in relative order: concealed
    // counts from column 9, meld counts from 13, and scores ending at column 24, where seat 0 has
    // its 5.
    const int scalars[][2] = {{0, 1},  {1, 0},   {2, 3},   {3, 50},  {4, 0},   {5, 3},   {6, 4},
                              {7, 3},  {8, 1},   {9, 4},   {10, 10}, {11, 10}, {12, 13}, {13, 1},
                              {14, 1}, {15, 1},  {16, 0},  {18, 1},  {22, -2}, {24, 5}};
    for (const auto& [col, v] : scalars) set(12, col, v);
    // History: the discards in order (face + 1) and who took each (relative seat + 1).
    set(14, 0, face("1z") + 1);
    set(14, 1, face("2z") + 1);
    set(16, 0, face("9m") + 1);
    set(16, 1, face("3m") + 1);
    set(18, 1, 2 + 1);            // seat 3 took seat 2's second discard
    // Compared cell by cell so that a failure names its row and column.
    for (int row = 0; row < feature_rows(2); ++row)
        for (int col = 0; col < kCols; ++col)
            EXPECT_EQ(at(row, col), want[static_cast<std::size_t>(row * kCols + col)]) << "row " << row << ", column " << col;
}

TEST(observation_features, layout_1_is_the_head_of_layout_2_and_other_layouts_write_nothing) {
    const Observation o = claim_seen_by_seat_1();
    std::vector<std::int16_t> one(static_cast<std::size_t>(feature_rows(1) * kCols), 77);
    std::vector<std::int16_t> two(static_cast<std::size_t>(feature_rows(2) * kCols), 77);
    ASSERT_TRUE(encode_features(o, 1, one.data()));
    ASSERT_TRUE(encode_features(o, 2, two.data()));
    EXPECT_EQ(feature_rows(1), 13);
    EXPECT_EQ(feature_rows(2), 21);
    // Layout 2 adds eight history rows after row 12, four for discards and four for takers, so its
    // first 13 rows must equal layout 1.
    EXPECT_EQ(std::vector<std::int16_t>(two.begin(), two.begin() + static_cast<long>(one.size())), one);
    for (int layout : {0, 3, -1}) {
        EXPECT_EQ(feature_rows(layout), 0);
        // An unknown layout has 0 rows, so the buffer borrows layout 1's size to give a stray
        // write somewhere to show.
        std::vector<std::int16_t> untouched(one.size(), 77);
        EXPECT_FALSE(encode_features(o, layout, untouched.data()));
        EXPECT_EQ(untouched, std::vector<std::int16_t>(one.size(), 77));
    }
}

// On real tables: the tiles a seat holds and sees add up the way the layout
// says, at every step of seeded hands.
TEST(observation_features, table_observations_account_for_every_tile) {
    Table t;
    // One buffer serves every seat and step without being cleared, so a cell left over from an
    // earlier encoding would upset the sums below.
    std::vector<std::int16_t> a(static_cast<std::size_t>(feature_rows(2) * kCols));
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        t.reset(seed);
        // The cap of 400 steps keeps the test finite should a hand not end.
        for (int step = 0; !t.finished() && step < 400; ++step) {
            for (Seat s = 0; s < kSeats; ++s) {
                const Observation o = t.observation(s);
                ASSERT_TRUE(encode_features(o, 2, a.data()));
                const std::int16_t* x = a.data() + 12 * kCols;
                int held = 0, drawn = 0, lying = 0;
                for (int f = 0; f < kFaces; ++f) {
                    held += a[static_cast<std::size_t>(f)];
                    drawn += a[static_cast<std::size_t>(kCols + f)];
                    // Rows 6 to 9 hold the lying discards by relative seat, claimed ones left out.
                    for (int r = 0; r < kSeats; ++r) lying += a[static_cast<std::size_t>((6 + r) * kCols + f)];
                }
                EXPECT_EQ(held, x[9]) << "own concealed count, seed " << seed;
                EXPECT_EQ(drawn, x[25] ? 1 : 0);
                int listed = 0, still = 0;
                for (int r = 0; r < kSeats; ++r)
                    for (int k = 0; k < kCols; ++k) {
                        const std::int16_t order = a[static_cast<std::size_t>((13 + r) * kCols + k)];
                        const std::int16_t by = a[static_cast<std::size_t>((17 + r) * kCols + k)];
                        if (order) ++listed;
                        // History stores face + 1 and taker + 1, so 0 means no discard or no
                        // taker. A discard with no taker still lies on the table, which ties these
                        // rows to the counts in rows 6 to 9.
                        if (order && !by) ++still;
                        if (!order) {
                            EXPECT_EQ(by, 0) << "no taker past the last discard";
                        }
                    }
                EXPECT_EQ(still, lying) << "the lying discards are those nobody took";
                EXPECT_EQ(listed, x[6]) << "every discard made is listed";
            }
            Action legal[kMaxActions];
            ASSERT_GT(t.legal_actions(t.to_act(), legal), 0);
            // Taking the first legal action keeps the hands repeatable from their seed.
            ASSERT_EQ(t.step(legal[0]), StepError::Ok);
        }
    }
}

}  // namespace
