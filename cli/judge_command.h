// The judge command: what the library answers about one hand, as one
// report, printed as text or written as JSON (docs/cli.md).
#ifndef TILPET_CLI_JUDGE_COMMAND_H
#define TILPET_CLI_JUDGE_COMMAND_H

#include "notation.h"
#include "official_judge.h"

#include <tilpet/answers.h>
#include <tilpet/judgement.h>

#include <nlohmann/json.hpp>

#include <string>

namespace cli {

using Json = nlohmann::ordered_json;

// Everything the command says about one hand, each answer asked once. The
// text and the JSON are both written from it, never one from the other. A
// rule set with answers of its own adds its members here, a text section to
// kTextSections and its JSON members in report_json (judge_command.cpp).
struct HandReport {
    notation::Hand parsed;
    tilpet::Hand counts;       // the hand as counts, the new tile among the concealed tiles
    int concealed = 0;         // concealed tiles without the new tile, flowers set aside
    tilpet::Rules rules;
    tilpet::FaceCounts seen{};
    tilpet::Judgement record;  // the rule object's record-level answers
    tilpet::Distance distance;

    // What the hand's size asks: a hand to discard from (14 - 3m tiles with
    // the new tile), a waiting hand (13 - 3m) or neither.
    enum class Size { discarding, waiting, other } size = Size::other;
    tilpet::Win win;                 // discarding
    tilpet::DiscardChoices choices;  // discarding
    tilpet::TileSet waits;           // waiting
    tilpet::Useful useful;           // waiting

    std::string verdict;  // the one line a person reads first

    // --rules official: the fans (the answers above are the standard
    // set's, whose shapes the Official rules share but for the knitted
    // straight with sets).
    OfficialAnswers official;
};

// The report on a parsed hand, `counts` its conversion by to_counts(hand,
// true) (made once, by the caller, who also checked `seen` against it).
HandReport judge_hand(const notation::Hand& hand, const tilpet::Hand& counts, const tilpet::Rules& rules,
                      const tilpet::FaceCounts& seen);

// The report as JSON (schema 2 of docs/cli.md) and as text; with `record`
// the text adds the record-level answers. Each text line ends in '\n'.
Json report_json(const HandReport& r);
std::string report_text(const HandReport& r, bool record);

// The record-level answers as JSON, with the hand, its melds and the new
// tile (schema 1: the table command's judgement of a seat).
Json record_json(const tilpet::Judgement& j, const notation::Hand& hand);

// The tiles of `text` seen elsewhere, by face, into `out`; false with a
// message in `error` for bad notation or when the seen tiles and the hand
// (`held`: its concealed tiles, melds and new tile) hold more than four
// copies of a face.
bool parse_seen(const std::string& text, const tilpet::Hand& held, tilpet::FaceCounts& out, std::string& error);

// A tile in notation, or null when it is no face (a marker).
Json tile_or_null(Tilpet t);

}  // namespace cli

#endif  // TILPET_CLI_JUDGE_COMMAND_H
