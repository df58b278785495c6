// What the window writes for a person: tile names, seats, winds, the names
// of win kinds and opening bonuses.
#ifndef TILPET_WINDOW_WORDS_H
#define TILPET_WINDOW_WORDS_H

#include "ctilpet.h"

#include <string>

namespace tilpet {
namespace window {

// "5 bamboo (5s)", "East wind (1z)", "Red dragon (7z)", "flower 3 (3f)":
// the name a new player reads, then the notation.
std::string tile_name(Tilpet t);
// The notation alone: "5s".
std::string tile_word(Tilpet t);
// "you", "right seat", "opposite seat", "left seat".
const char* seat_word(int seat);
// "You", "Right", "Opposite", "Left".
const char* seat_title(int seat);
// "East" ... "North" for 0 to 3.
const char* wind_name(int wind);
// The name a person reads of win-kind bit `bit` ("all pungs", from the
// library's table of kinds), and of an opening bonus ("four joys").
const char* win_bit_title(int bit);
const char* bonus_title(int kind);

}  // namespace window
}  // namespace tilpet

#endif  // TILPET_WINDOW_WORDS_H
