// The hand value and the judgement records the module hands to Python.
#ifndef TILPET_PYTHON_JUDGE_BINDINGS_H
#define TILPET_PYTHON_JUDGE_BINDINGS_H

#include <cmjrule.h>
#include <tilpet/notation.h>

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

namespace tilpet::python {

// A hand as the notation gives it: concealed tiles in the order written and
// the melds. Built only through parse(), so it always passes the notation's
// checks.
struct HandValue {
    std::vector<Tilpet> concealed;
    std::vector<notation::Meld> melds;

    // Throws NotationFailure with the notation error's message.
    static HandValue parse(const std::string& concealed, const std::vector<std::string>& melds,
                           const std::string* new_tile);
    std::string notation() const;
    // The record the rule object reads: concealed tiles sorted, melds in
    // entries 0 up.
    _UserTilpetData record() const;
};

struct WinCheck {
    bool wins = false;
    std::vector<std::string> kinds;
    std::optional<Tilpet> pair;
};

struct ChowShape {
    std::string shape;
    std::vector<Tilpet> tiles;
};

struct Claims {
    bool chow = false;
    std::vector<ChowShape> chow_shapes;
    bool pung = false;
    std::string kong;
};

struct Kong {
    std::string kind;
    std::optional<Tilpet> tile;
};

struct Special {
    bool thirteen_orphans, seven_pairs, knitted, three_identical_chows;
};

struct Fans {
    bool one_suit, all_pungs, all_258, all_melded;
};

struct Opening {
    bool four_joys, plain_hand, suit_missing, six_six;
};

struct Judgement {
    HandValue hand;
    std::optional<Tilpet> new_tile;
    std::optional<bool> complete;
    std::string kind = "none";
    std::optional<WinCheck> standard, dorvan;
    std::optional<Special> special;
    std::optional<Fans> fans;
    std::optional<Claims> claims;
    Kong own_kong;
    std::optional<Opening> opening;
};

Judgement judge(const HandValue& hand, std::optional<Tilpet> new_tile);

// Arguments Python gives as notation or as objects: a Tile or "5p", a Hand
// or "123m456p". Bad notation throws NotationFailure.
// A Tile or its notation; TypeError naming the argument for anything else.
Tilpet tile_argument(pybind11::handle arg, const char* name = "tile");
// A Hand or its notation; TypeError naming the argument for anything else.
HandValue hand_argument(pybind11::handle arg, const char* name = "hand");
// A run of tiles in notation, or NotationFailure.
std::vector<Tilpet> parse_tiles_argument(const std::string& text);
// The melds in notation, as parse_hand takes them.
std::vector<std::string> meld_texts(const std::vector<notation::Meld>& melds);

}  // namespace tilpet::python

#endif  // TILPET_PYTHON_JUDGE_BINDINGS_H
