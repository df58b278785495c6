// A picture of the table: a state of the table engine (<tilpet/game.h>),
// or what one seat sees of it, in the shape the scene and the printed table
// read.
#ifndef TILPET_WINDOW_TABLE_PICTURE_H
#define TILPET_WINDOW_TABLE_PICTURE_H

#include "cmjrule.h"

#include <tilpet/game.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tilpet {
namespace window {

constexpr int kSeats = tilpet::game::kSeats;

struct SeatPicture {
    _UserTilpetData rec;          // concealed tiles (sorted) and melds
    bool has_drawn = false;       // holds a drawn tile not yet in the record
    Tilpet drawn{};
    std::vector<Tilpet> discards;  // in the order discarded; claimed ones removed
    std::vector<Tilpet> flowers;   // set aside, in the order drawn
    bool face_up = false;          // the concealed tiles lie face up (the end of a hand)
};

struct TablePicture {
    std::uint64_t seed = 0;        // the engine's seed of the hand
    std::vector<Tilpet> wall;      // in drawing order
    std::vector<bool> taken;       // per wall place: drawn from the wall
    std::size_t front = 0;         // next tile drawn
    std::size_t back = 0;          // one past the last tile left (kong replacements come from here)
    SeatPicture seats[kSeats];
    int current = 0;               // the seat to decide, -1 when the hand is over
    int turns = 0;                 // discards made
    int winner = -1;               // seat that won, -1 while nobody has
    bool exhausted = false;        // the wall ran out
    std::vector<std::string> events;

    std::size_t left() const { return back - front; }
    int melds() const;
};

// The engine's table as the command shows it: every seat's full state, the
// wall, and the event log in words.
TablePicture game_state(const tilpet::game::Table& table);

// Deals the seed's hand and plays it with efficiency bots at every seat
// until at least `min_turns` discards were made and a meld stands on the
// table, and then on until seat 0 is to discard (so the local player holds
// a full hand); or until someone wins or the wall runs out. `max_turns`
// bounds the play.
void play_table(tilpet::game::Table& table, std::uint64_t seed, int min_turns, int max_turns);

// Deals the seed's hand and plays exactly `turns` discards with efficiency
// bots, the claims on the last one included, stopping when a seat is next to
// take its turn; fewer when someone wins or the wall runs out. With 0 the
// table stays as dealt: the dealer holds its fourteenth tile, the rest of
// the wall stands.
void play_turns(tilpet::game::Table& table, std::uint64_t seed, int turns);

// The concealed tiles a seat shows: the record's tiles, then the drawn tile.
std::vector<Tilpet> shown_hand(const SeatPicture& s);

// The record left when the seat discards tile `k` of its shown hand (the
// drawn tile, if any, joins the concealed tiles, which stay sorted).
_UserTilpetData record_after_discard(const SeatPicture& s, std::size_t k);

}  // namespace window
}  // namespace tilpet

#endif  // TILPET_WINDOW_TABLE_PICTURE_H
