// The window's words.
#include "words.h"

#include <tilpet/game.h>
#include <tilpet/kinds.h>

namespace tilpet {
namespace window {
namespace {

// Turns table numbers into English words by looking them up in fixed arrays. Tile names are built
// as new strings, while seats, winds, win kinds and bonuses come back as pointers the caller must
// not free.
constexpr const char* kSuits[3] = {"characters", "dots", "bamboo"};
constexpr const char* kHonours[7] = {"East wind", "South wind", "West wind", "North wind",
                                     "White dragon", "Green dragon", "Red dragon"};
constexpr const char* kSeatWords[4] = {"you", "right seat", "opposite seat", "left seat"};
constexpr const char* kSeatTitles[4] = {"You", "Right", "Opposite", "Left"};
constexpr const char* kWinds[4] = {"East", "South", "West", "North"};
// Indexed by bonus kind, so the order matters; if kBonusKinds grew, the added entries would be
// null without a compile error.
constexpr const char* kBonusTitles[tilpet::game::kBonusKinds] = {"four joys", "plain hand", "a suit missing",
                                                                 "six-six"};

}  // namespace

std::string tile_word(Tilpet t) {
    // Room for two characters of notation and the terminating zero.
    char text[3];
    tilpet::game::tile_text(t, text);
    return text;
}

std::string tile_name(Tilpet t) {
    std::string name;
    // Values count from 0: color 2, value 4 gives "5 bamboo (5s)".
    if (t.color < 3 && t.value < 9)
        name = std::to_string(t.value + 1) + " " + kSuits[t.color];
    else if (t.color == 3 && t.value < 7)
        name = kHonours[t.value];
    else if (t.color == 4)
        name = "flower " + std::to_string(t.value + 1);
    else
        return tile_word(t);
    return name + " (" + tile_word(t) + ")";
}

const char* seat_word(int seat) { return seat >= 0 && seat < 4 ? kSeatWords[seat] : "nobody"; }
const char* seat_title(int seat) { return seat >= 0 && seat < 4 ? kSeatTitles[seat] : "Nobody"; }
// Wraps any number, negatives included: 5 gives South, and -1 becomes 3, North.
const char* wind_name(int wind) { return kWinds[((wind % 4) + 4) % 4]; }
const char* win_bit_title(int bit) {
    const tilpet::WinKindName* k = tilpet::win_kind_at(bit);
    return k ? k->display : "unknown";
}
const char* bonus_title(int kind) { return kind >= 0 && kind < tilpet::game::kBonusKinds ? kBonusTitles[kind] : "unknown"; }

}  // namespace window
}  // namespace tilpet
