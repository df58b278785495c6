// The judge command under the Official rules (--rules official): the fans
// of a complete hand, on a discard and self-drawn, and of each wait of a
// waiting hand, counted by <tilpet/fans.h>.
#ifndef TILPET_CLI_OFFICIAL_JUDGE_H
#define TILPET_CLI_OFFICIAL_JUDGE_H

#include "notation.h"

#include <tilpet/fans.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace cli {

// A winning tile scored both ways: self-drawn adds a fan (and changes the
// concealed hand fans), so the two are reported apart.
struct OfficialScore {
    int face = -1;          // the winning tile's face
    tilpet::Fans discard;   // won on a discard
    tilpet::Fans self_drawn;
};

struct OfficialAnswers {
    bool asked = false;       // --rules official
    int seat_wind = 0;        // 0-3: East, South, West, North
    int prevalent_wind = 0;
    // A hand of 14 - 3m tiles: its winning tile (the new tile, else the last
    // tile written) scored.
    bool scored = false;
    OfficialScore win;
    // A hand of 13 - 3m tiles: every face that completes a winning shape,
    // rising, whether or not it reaches 8 fans.
    std::vector<OfficialScore> waits;
};

// The Official answers on a parsed hand.
OfficialAnswers official_answers(const notation::Hand& hand, int seat_wind, int prevalent_wind);

// "Pure Straight 16, All Chows 2 = 18" (flowers included), with
// " (below 8 without flowers)" when the hand may not win.
std::string fans_text(const tilpet::Fans& f);
// {"wins":..,"total":..,"without_flowers":..,"fans":[{"fan":..,"chinese":..,"value":..,"count":..}]}
nlohmann::ordered_json fans_json(const tilpet::Fans& f);
nlohmann::ordered_json official_json(const OfficialAnswers& a);

}  // namespace cli

#endif  // TILPET_CLI_OFFICIAL_JUDGE_H
