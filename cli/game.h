// A few turns of play on a dealt wall, decided by the rule engine, so that
// the table command has discards and melds to draw.
#ifndef TILPET_CLI_GAME_H
#define TILPET_CLI_GAME_H

#include "cmjrule.h"

#include <string>
#include <vector>

namespace cli {

constexpr int kSeats = 4;

struct Seat {
    _UserTilpetData rec;          // concealed tiles (sorted) and melds
    bool has_drawn = false;       // holds a drawn tile not yet in the record
    Tilpet drawn{};
    std::vector<Tilpet> discards;  // in the order discarded; claimed ones removed
};

struct Game {
    std::vector<Tilpet> wall;      // in dealing order
    std::vector<bool> taken;       // per wall index: drawn from the wall
    std::size_t front = 0;         // next tile drawn
    std::size_t back = 0;          // one past the last tile left (kong replacements come from here)
    Seat seats[kSeats];
    int current = 0;               // the seat to discard next
    int turns = 0;                 // discards made
    int winner = -1;               // seat that won, -1 while nobody has
    bool exhausted = false;        // the wall ran out
    std::vector<std::string> events;

    std::size_t left() const { return back - front; }
    int melds() const;
};

// Deals 13 tiles to every seat from the front of the wall, in blocks of four
// and then one each, and the dealer (seat 0) a fourteenth as a drawn tile.
Game deal_game(const std::vector<Tilpet>& wall);

// Plays until at least `min_turns` discards were made and a meld stands on
// the table, and then on until seat 0 is to discard (so the local player
// holds a full hand); or until someone wins or the wall runs out. `max_turns`
// bounds the play. Every choice is fixed by the tiles: a seat wins when it
// can, claims a kong or a pung of any discard and a chow of its left
// neighbour's discard, and discards the tile that leaves its hand ready, or
// else its most isolated tile.
void play(Game& g, int min_turns, int max_turns);

// The concealed tiles a seat shows: the record's tiles, then the drawn tile.
std::vector<Tilpet> shown_hand(const Seat& s);

// The record left when the seat discards tile `k` of its shown hand (the
// drawn tile, if any, joins the concealed tiles, which stay sorted).
_UserTilpetData record_after_discard(const Seat& s, std::size_t k);

}  // namespace cli

#endif  // TILPET_CLI_GAME_H
