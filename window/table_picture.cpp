// The table command's game: the table engine plays, this file only reads
// its state for the scene and the printed table.
#include "table_picture.h"

#include <tilpet/notation.h>

#include <tilpet/bots.h>

#include <algorithm>

namespace tilpet {
namespace window {
namespace {

using namespace tilpet::game;
using tilpet::notation::format_tile;

std::string seat_name(int s) { return "seat " + std::to_string(s); }

// One event of the engine's log in words; empty for those the table does
// not print (the deal, each draw).
std::string event_text(const Event& e) {
    const std::string who = seat_name(e.seat);
    // The tile is formatted ahead of the switch for every kind but Exhausted, whose line names no
    // tile.
    const std::string tile = e.kind == EventKind::Exhausted ? "" : format_tile(e.tile);
    switch (e.kind) {
        case EventKind::Flower: return who + " sets aside the flower " + tile;
        case EventKind::Bonus: return who + " holds the opening bonus " + bonus_name(static_cast<BonusKind>(e.detail));
        case EventKind::Discard: return who + " discards " + tile;
        case EventKind::ConcealedKong: return who + " declares a concealed kong of " + tile;
        case EventKind::AddedKong: return who + " adds a kong of " + tile;
        case EventKind::Pung: return who + " claims a pung of " + tile;
        case EventKind::Kong: return who + " claims a kong of " + tile;
        case EventKind::Chow: return who + " claims " + tile + " for a chow";
        case EventKind::Win: {
            // For a win, `detail` is a bit mask, not a single value as for a bonus: bit k set
            // means win kind k applies. A detail of 5 (bits 0 and 2) lists kinds 0 and 2, joined
            // by a comma.
            std::string kinds;
            for (int k = 0; k < kWinKinds; ++k)
                if (e.detail & (1u << k)) kinds += (kinds.empty() ? "" : ", ") + std::string(win_bit_name(k));
            // A win whose `from` is the winner's own seat was self-drawn; otherwise `from` is the
            // seat that gave up the tile.
            return who + (e.from == e.seat ? " wins on its drawn tile " + tile
                                            : " wins on " + tile + ", the tile of " + seat_name(e.from)) +
                   " (" + kinds + ")";
        }
        case EventKind::Exhausted: return "the wall is empty";
        // The empty text is the signal game_state uses to leave an event out of the picture.
        default: return "";
    }
}

}  // namespace

int TablePicture::melds() const {
    int n = 0;
    for (const SeatPicture& s : seats)
        for (int k = 0; k < 4; ++k) n += s.rec.ShowType[k] != SHOW_TYPE_NULL;
    return n;
}

TablePicture game_state(const Table& table) {
    TablePicture g;
    g.seed = table.seed();
    // The whole wall is copied, drawn tiles included, so `front`, `back` and `taken` all index the
    // same places.
    g.wall.assign(table.wall(), table.wall() + table.wall_size());
    g.front = static_cast<std::size_t>(table.front());
    g.back = static_cast<std::size_t>(table.back());
    g.taken.resize(g.wall.size());
    // Tiles leave from both ends. With 144 tiles, front 53 and back 143, places 0 to 52 and place
    // 143 are taken and 90 are left.
    for (std::size_t i = 0; i < g.wall.size(); ++i) g.taken[i] = i < g.front || i >= g.back;
    for (int s = 0; s < kSeats; ++s) {
        const SeatState& st = table.seat(s);
        SeatPicture& out = g.seats[s];
        out.rec = st.record;
        out.has_drawn = st.has_drawn;
        out.drawn = st.drawn;
        // The winner lays the hand down face up; the local hand stands.
        out.face_up = s != 0 && table.result().finished && !table.result().exhausted && table.result().winner == s;
        // A claimed discard now lies in another seat's meld, so showing it in the river too would
        // show the tile twice.
        for (int i = 0; i < st.discard_count; ++i)
            if (!st.claimed[i]) out.discards.push_back(st.discards[i]);
        out.flowers.assign(st.flowers, st.flowers + st.flower_count);
    }
    g.current = table.to_act();
    g.turns = table.turns();
    // An exhausted hand is finished as well, so both flags are needed before the result's winner
    // may be read.
    g.winner = table.result().finished && !table.result().exhausted ? table.result().winner : -1;
    g.exhausted = table.result().exhausted;
    for (int i = 0; i < table.event_count(); ++i) {
        std::string text = event_text(table.events()[i]);
        if (!text.empty()) g.events.push_back(std::move(text));
    }
    return g;
}

namespace {

// Deals the seed's hand and lets efficiency bots decide until `done` says
// so at the start of a turn, someone wins or the wall runs out.
template <class Done>
void play_until(Table& table, std::uint64_t seed, Done done) {
    std::unique_ptr<Bot> bots[kSeats];
    for (auto& b : bots) b = make_efficiency_bot();
    table.reset(seed);
    while (!table.finished()) {
        const tilpet::game::Seat s = table.to_act();
        // `done` is asked only in the Turn phase, so claims on the last discard are settled before
        // play can stop.
        if (table.phase() == Phase::Turn && done(s)) break;
        bot_step(table, *bots[s]);
    }
}

}  // namespace

void play_table(Table& table, std::uint64_t seed, int min_turns, int max_turns) {
    auto melds = [&] {
        int n = 0;
        for (int s = 0; s < kSeats; ++s) n += table.observation(s).seats[s].meld_count;
        return n;
    };
    // The upper bound stops at any seat's turn, the lower one only at seat 0's. With bounds 20 and
    // 60, play ends at seat 0's first turn from 20 discards on with a meld out, or at whichever
    // turn finds 60 discards made.
    play_until(table, seed, [&](tilpet::game::Seat s) {
        return table.turns() >= max_turns || (s == 0 && table.turns() >= min_turns && melds() > 0);
    });
}

void play_turns(Table& table, std::uint64_t seed, int turns) {
    play_until(table, seed, [&](tilpet::game::Seat) { return table.turns() >= turns; });
}

// `k` counts as shown_hand does: below HandCardNums it is a concealed tile, from there on the
// drawn one. With 13 tiles, a drawn tile and k = 4, tiles 5 to 12 move down one place, the drawn
// tile goes in at 12 and the sort puts it in order. The picture itself is not changed.
_UserTilpetData record_after_discard(const SeatPicture& s, std::size_t k) {
    CMJRule rule;
    _UserTilpetData rec = s.rec;
    const auto n = static_cast<std::size_t>(rec.HandCardNums);
    if (k >= n) return rec;  // the drawn tile itself
    for (std::size_t i = k; i + 1 < n; ++i) rec.HandCard[i] = rec.HandCard[i + 1];
    rec.HandCardNums--;
    // After a claim there is no drawn tile, and the shortened record is still in order without a
    // sort.
    if (s.has_drawn && rec.HandCardNums < 13) {
        rec.HandCard[rec.HandCardNums++] = s.drawn;
        rule.SortingTilpets(&rec);
    }
    return rec;
}

// The clamp keeps the result to at most 14 tiles, which is what the scene's tile array holds. The
// drawn tile must stay last: the scene takes it with back().
std::vector<Tilpet> shown_hand(const SeatPicture& s) {
    const int n = std::clamp(s.rec.HandCardNums, 0, 13);
    std::vector<Tilpet> v(s.rec.HandCard, s.rec.HandCard + n);
    if (s.has_drawn) v.push_back(s.drawn);
    return v;
}

}  // namespace window
}  // namespace tilpet
