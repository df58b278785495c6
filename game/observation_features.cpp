// The learners' encoding of an observation (layouts in <tilpet/observation_features.h>).
#include <tilpet/observation_features.h>

#include <algorithm>

namespace tilpet::game {

namespace {

// Turns one player's observation into a flat array of 16-bit numbers, row after row of kCols
// cells. Seats are renumbered from the observer, so the same situation reads alike from any chair.
// The base block holds tile counts by face and a last row of plain numbers; layout 2 appends
// discard order and claimants behind it, leaving the base block as in layout 1.
constexpr int kCols = kFeatureColumns;
constexpr int kBaseRows = 13;  // layout 1
constexpr int kHistoryRows = 8;
static_assert(feature_rows(1) == kBaseRows && feature_rows(2) == kBaseRows + kHistoryRows, "layout sizes");

// Adding kSeats keeps the dividend from going negative: with four seats, seat 0 seen by observer 3
// is (0 - 3 + 4) % 4 = 1. No seat stays -1, because 0 means the observer.
int relative(int seat, int observer) { return seat == kNoSeat ? -1 : (seat - observer + kSeats) % kSeats; }

void count(std::int16_t* row, Tilpet t) {
    const int f = face_index(t);
    if (f >= 0) row[f]++;
}

void fill_base(const Observation& o, std::int16_t* a) {
    // Cleared first because count() only increments and some cells are never written.
    std::fill(a, a + kBaseRows * kCols, std::int16_t{0});
    auto row = [&](int r) { return a + r * kCols; };
    const _UserTilpetData& rec = o.record;
    for (int i = 0; i < rec.HandCardNums && i < 13; ++i) count(row(0), rec.HandCard[i]);
    // The drawn tile counts in the hand row and again alone in row 1, so it can be told apart.
    if (o.has_drawn) {
        count(row(0), o.drawn);
        count(row(1), o.drawn);
    }
    for (int s = 0; s < kSeats; ++s) {
        const SeatView& v = o.seats[s];
        const int r = relative(s, o.seat);
        for (int m = 0; m < v.meld_count; ++m)
            for (int k = 0; k < v.melds[m].count; ++k) count(row(2 + r), v.melds[m].tiles[k]);
        // Claimed discards are skipped here; fill_history still lists them.
        for (int d = 0; d < v.discard_count; ++d)
            if (!v.claimed[d]) count(row(6 + r), v.discards[d]);
    }
    if (o.offer) count(row(10), o.offered);
    int unseen[kFaces];
    unseen_counts(o, unseen);
    for (int f = 0; f < kFaces; ++f) row(11)[f] = static_cast<std::int16_t>(unseen[f]);
    std::int16_t* x = row(12);
    x[0] = static_cast<std::int16_t>(o.phase);
    x[1] = static_cast<std::int16_t>(relative(o.to_act, o.seat));
    x[2] = static_cast<std::int16_t>(relative(o.dealer, o.seat));
    x[3] = static_cast<std::int16_t>(o.wall_left);
    x[4] = o.robbing;
    x[5] = static_cast<std::int16_t>(o.offer ? relative(o.offered_by, o.seat) : -1);
    x[6] = static_cast<std::int16_t>(o.turns);
    x[7] = static_cast<std::int16_t>(o.steps);
    x[8] = static_cast<std::int16_t>(o.rules);
    for (int s = 0; s < kSeats; ++s) {
        const SeatView& v = o.seats[s];
        const int r = relative(s, o.seat);
        // Each quantity has a block of four cells indexed by relative seat, so the score of
        // relative seat 2 lands in x[23].
        x[9 + r] = static_cast<std::int16_t>(v.concealed_count);
        x[13 + r] = static_cast<std::int16_t>(v.meld_count);
        x[17 + r] = static_cast<std::int16_t>(v.flower_count);
        x[21 + r] = static_cast<std::int16_t>(v.score);
        x[25 + r] = v.has_drawn;
    }
}

void fill_history(const Observation& o, std::int16_t* a) {
    std::fill(a, a + kHistoryRows * kCols, std::int16_t{0});
    for (int s = 0; s < kSeats; ++s) {
        const SeatView& v = o.seats[s];
        const int r = relative(s, o.seat);
        std::int16_t* order = a + r * kCols;
        std::int16_t* taken = a + (4 + r) * kCols;
        // Discards beyond the row's width are dropped, keeping the earliest.
        for (int d = 0; d < v.discard_count && d < kCols; ++d) {
            // Shifted by one so that 0 marks an empty cell.
            order[d] = static_cast<std::int16_t>(face_index(v.discards[d]) + 1);
            const int by = v.claimed[d] ? v.claimed_by[d] : kNoSeat;
            // Also shifted: a claim by seat 1 seen by observer 2 gives 3 + 1 = 4, and 0 means
            // unclaimed.
            taken[d] = static_cast<std::int16_t>(by >= 0 && by < kSeats ? relative(by, o.seat) + 1 : 0);
        }
    }
}

}  // namespace

// A layout without rows is refused before anything is written; otherwise out must have room for
// feature_rows(layout) * kCols values.
bool encode_features(const Observation& obs, int layout, std::int16_t* out) noexcept {
    if (feature_rows(layout) == 0) return false;
    fill_base(obs, out);
    if (layout == 2) fill_history(obs, out + kBaseRows * kCols);
    return true;
}

}  // namespace tilpet::game
