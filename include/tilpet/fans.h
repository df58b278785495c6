// tilpet fan calculator: the Chinese Official scoring (81 fans, 8 to win)
// of a complete hand, in the answers library.
//
// A hand is given as the answers' Hand before its winning tile: 13 - 3m
// concealed tiles, m melds (SHOW_TYPE_ANGANG marks a concealed kong; every
// other meld was claimed, and which seat it came from changes no fan) and
// the flowers held, plus the winning tile and the context of the win. The
// calculator tries every division of the tiles into sets and a pair (and
// the special forms), every reading of the winning tile within it, applies
// the exclusions and the account-once rule, and reports the best total.
// docs/fans.md lists every fan, its exclusions and the readings chosen.
//
// count_fans neither allocates nor throws, and keeps no state: safe from
// any number of threads.
#ifndef TILPET_FANS_H
#define TILPET_FANS_H

#include <tilpet/answers.h>

#include <array>
#include <cstdint>

namespace tilpet {

// The 81 fans, from the largest value down (the order of docs/fans.md).
enum class Fan : std::uint8_t {
    // 88
    big_four_winds, big_three_dragons, all_green, nine_gates, four_kongs, seven_shifted_pairs,
    thirteen_orphans,
    // 64
    all_terminals, little_four_winds, little_three_dragons, all_honors, four_concealed_pungs,
    pure_terminal_chows,
    // 48
    quadruple_chow, four_pure_shifted_pungs,
    // 32
    four_pure_shifted_chows, three_kongs, all_terminals_and_honors,
    // 24
    seven_pairs, greater_honors_and_knitted_tiles, all_even_pungs, full_flush, pure_triple_chow,
    pure_shifted_pungs, upper_tiles, middle_tiles, lower_tiles,
    // 16
    pure_straight, three_suited_terminal_chows, pure_shifted_chows, all_fives, triple_pung,
    three_concealed_pungs,
    // 12
    lesser_honors_and_knitted_tiles, knitted_straight, upper_four, lower_four, big_three_winds,
    // 8
    mixed_straight, reversible_tiles, mixed_triple_chow, mixed_shifted_pungs, chicken_hand,
    last_tile_draw, last_tile_claim, out_with_replacement_tile, robbing_the_kong,
    // 6
    all_pungs, half_flush, mixed_shifted_chows, all_types, melded_hand, two_concealed_kongs,
    two_dragon_pungs,
    // 4
    outside_hand, fully_concealed_hand, two_melded_kongs, last_tile,
    // 2
    dragon_pung, prevalent_wind, seat_wind, concealed_hand, all_chows, tile_hog, double_pung,
    two_concealed_pungs, concealed_kong, all_simples,
    // 1
    pure_double_chow, mixed_double_chow, short_straight, two_terminal_chows,
    pung_of_terminals_or_honors, melded_kong, one_voided_suit, no_honors, edge_wait, closed_wait,
    single_wait, self_drawn, flower_tiles,
};
constexpr int kFanKinds = 81;
constexpr int kMinimumFans = 8;

// The fan's value, its English and its Chinese name ("", 0 out of range).
TILPET_ANSWERS_API int fan_value(Fan f) noexcept;
TILPET_ANSWERS_API const char* fan_name(Fan f) noexcept;
TILPET_ANSWERS_API const char* fan_name_zh(Fan f) noexcept;

// How the hand was won. Winds are 0-3 (East, South, West, North, the
// honour values 0-3). A kong's replacement implies self-drawn; robbing a
// kong implies a win on another seat's tile.
struct WinContext {
    bool self_drawn = false;
    bool last_copy = false;         // the winning tile is the last copy: three were in sight
    bool last_of_wall = false;      // the last tile of the wall (drawn, or discarded after it)
    bool kong_replacement = false;  // the tile drawn after declaring a kong
    bool robbing_kong = false;      // the tile another seat added to its pung
    std::uint8_t seat_wind = 0;
    std::uint8_t prevalent_wind = 0;
};

// One fan scored and how many times (more than once only for the fans of
// one set each: pung of terminals or honours, tile hog, the flowers, ...).
struct FanCount {
    Fan fan = Fan::chicken_hand;
    std::uint8_t count = 0;

    int points() const noexcept { return fan_value(fan) * count; }
};

// The score of a hand. `complete` is false when the tiles make no winning
// hand (or the input is no 13 - 3m tile hand with a face as winning tile);
// then everything else is zero.
struct Fans {
    bool complete = false;
    int total = 0;            // every fan, flowers included
    int without_flowers = 0;  // what the minimum of 8 is measured on
    int count = 0;            // entries in `fan`, from the largest value down
    std::array<FanCount, 24> fan{};

    bool wins() const noexcept { return complete && without_flowers >= kMinimumFans; }
    // The entry's count, 0 when the fan is not scored.
    const FanCount* begin() const noexcept { return fan.data(); }
    const FanCount* end() const noexcept { return fan.data() + count; }
    int times(Fan f) const noexcept {
        for (const FanCount& c : *this)
            if (c.fan == f) return c.count;
        return 0;
    }
};

// Scores `hand` (13 - 3m concealed tiles, melds, flowers) won on `winning`.
TILPET_ANSWERS_API Fans count_fans(const Hand& hand, Tilpet winning, const WinContext& context) noexcept;

// True when `hand` plus the face is a winning shape of these rules: four
// sets and a pair, seven pairs, thirteen orphans, the honours and knitted
// tiles, or a knitted straight with a set and a pair (whatever its fans).
TILPET_ANSWERS_API bool official_complete(const Hand& hand, int face) noexcept;

// The waits of a 13 - 3m tile hand under these rules: every face (held
// fewer than four times) that completes a winning shape, and of those the
// ones that reach 8 fans without flowers won on a discard and self-drawn
// (self-drawn adds a fan and may change the concealed hand fans), with
// `context` (its self_drawn is ignored). Empty for any other count.
struct OfficialWaits {
    TileSet complete;
    TileSet on_discard;
    TileSet self_drawn;
};
TILPET_ANSWERS_API OfficialWaits official_waits(const Hand& hand, const WinContext& context) noexcept;

}  // namespace tilpet

#endif  // TILPET_FANS_H
