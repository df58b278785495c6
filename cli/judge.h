// What the rule engine says about one hand, as JSON and as text.
#ifndef TILPET_CLI_JUDGE_H
#define TILPET_CLI_JUDGE_H

#include "notation.h"

#include "cmjrule.h"

#include <nlohmann/json.hpp>

#include <string>

namespace cli {

using Json = nlohmann::ordered_json;

// Builds the hand record the rule engine reads: the concealed tiles sorted,
// the melds recorded in entries 0 up.
_UserTilpetData make_record(const notation::Hand& hand);

// Asks the rule engine everything it can say about the hand and returns it
// in the documented schema (docs/cli.md).
Json judge(const notation::Hand& hand);

// The same answer for a reader, several lines, each ending in '\n'.
std::string judge_text(const Json& j);

// Stable names of the library's kinds, as used in the JSON.
const char* hu_name(int kind);    // "normal", "pengpenghu", ...; "none" for HU_TYPE_NULL
const char* gang_name(int kind);  // "discard", "drawn", ...; "none" for GANG_TYPE_NULL

// A tile in notation, or null when it is no face (a marker).
Json tile_or_null(Tilpet t);

}  // namespace cli

#endif  // TILPET_CLI_JUDGE_H
