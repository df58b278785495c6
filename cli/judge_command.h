// What the rule engine says about one hand, as JSON and as text.
#ifndef TILPET_CLI_JUDGE_COMMAND_H
#define TILPET_CLI_JUDGE_COMMAND_H

#include "notation.h"

#include "cmjrule.h"

#include <tilpet/answers.h>

#include <nlohmann/json.hpp>

#include <string>

namespace cli {

using Json = nlohmann::ordered_json;

// Builds the hand record the rule engine reads: the concealed tiles sorted,
// the melds recorded in entries 0 up.
_UserTilpetData make_record(const notation::Hand& hand);

// Asks the rule engine everything its records say about the hand: the
// record-level answers of the documented schema (docs/cli.md), with the
// hand, its melds and the new tile.
Json judge(const notation::Hand& hand);

// The complete answers about the hand (the new tile joins it) under the
// rule set, `seen` the tiles seen elsewhere; the record-level answers of
// judge() under "record" (docs/cli.md, schema 2).
Json answers(const notation::Hand& hand, const tilpet::Rules& rules, const tilpet::FaceCounts& seen);

// The tiles of `text` seen elsewhere, by face, into `out`; false with a
// message in `error` for bad notation or when the seen tiles and the hand
// (its melds and new tile counted) hold more than four copies of a face.
bool parse_seen(const std::string& text, const notation::Hand& hand, tilpet::FaceCounts& out, std::string& error);

// The complete answers for a reader, the one-line verdict first; with
// `record`, the record-level answers follow. Each line ends in '\n'.
std::string answers_text(const Json& j, bool record);

// The record-level answers of judge() for a reader.
std::string record_text(const Json& j);

// Stable names of the library's kinds, as used in the JSON.
const char* hu_name(int kind);    // "normal", "pengpenghu", ...; "none" for HU_TYPE_NULL
const char* gang_name(int kind);  // "discard", "drawn", ...; "none" for GANG_TYPE_NULL

// A tile in notation, or null when it is no face (a marker).
Json tile_or_null(Tilpet t);

}  // namespace cli

#endif  // TILPET_CLI_JUDGE_COMMAND_H
