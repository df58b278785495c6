// The replay command, a thin user of the table engine's log replay.
#include "replay_command.h"

#include "files.h"
#include "table_command.h"

#include <tilpet/game.h>

#include <nlohmann/json.hpp>

#include <iostream>
#include <string_view>

namespace cli {
namespace {

namespace g = tilpet::game;

// The buffer has room for two characters and the terminating zero that the conversion to
// std::string relies on.
std::string tile(Tilpet t) {
    char text[3];
    g::tile_text(t, text);
    return text;
}

// Bit k of `kinds` stands for win kind k, so the value 5 (binary 101) lists the names of kinds 0
// and 2, in that order.
std::string kinds_list(unsigned kinds, const char* between) {
    std::string out;
    for (int k = 0; k < g::kWinKinds; ++k)
        if (kinds & (1u << k)) out += (out.empty() ? "" : between) + std::string(g::win_bit_name(k));
    return out;
}

// One line per hand: how it ended, the scores, its length.
std::string hand_text(const g::Table& t, const g::Replay& r) {
    std::string out = "hand " + std::to_string(r.game) + ": ";
    if (r.truncated && !t.finished())
        return out + "cut at line " + std::to_string(r.first_line + r.lines - 1) + " after " +
               std::to_string(t.step_count()) + " decisions, not finished";
    const g::Result& res = t.result();
    if (res.exhausted) {
        out += "drawn, the wall ran out";
    } else {
        out += "seat " + std::to_string(res.winner) + " wins on " + tile(res.winning_tile) +
               (res.self_drawn ? " self-drawn"
                               : (res.robbed_kong ? " robbed from seat " : " from seat ") + std::to_string(res.paid_by)) +
               " (" + kinds_list(res.kinds, ", ") + "), " + std::to_string(res.hand_points) + (res.hand_points == 1 ? " point" : " points");
    }
    out += "; scores";
    for (int s = 0; s < g::kSeats; ++s) out += " " + std::to_string(res.scores[s]);
    out += "; " + std::to_string(t.turns()) + " turns, " + std::to_string(t.claims()) + " claims";
    // The log was cut, yet the table had already reached its end, so the result above comes from
    // the table.
    if (r.truncated) out += " (its result line was cut off)";
    return out;
}

// The keys depend on the outcome: an unfinished hand stops after "steps", and a drawn one has no
// winner, payer, tile, kinds or points.
Json hand_json(const g::Table& t, const g::Replay& r) {
    Json j = {{"game", r.game}, {"first_line", r.first_line}, {"lines", r.lines}, {"truncated", r.truncated},
              {"finished", t.finished()}, {"steps", t.step_count()}};
    if (!t.finished()) return j;
    const g::Result& res = t.result();
    j["result"] = res.exhausted ? "draw" : "win";
    if (!res.exhausted) {
        j["winner"] = res.winner;
        j["paid_by"] = res.paid_by;
        j["tile"] = tile(res.winning_tile);
        Json kinds = Json::array();
        for (int k = 0; k < g::kWinKinds; ++k)
            if (res.kinds & (1u << k)) kinds.push_back(g::win_bit_name(k));
        j["kinds"] = kinds;
        j["points"] = res.hand_points;
    }
    j["scores"] = Json(std::vector<int>(res.scores, res.scores + g::kSeats));
    j["turns"] = t.turns();
    j["claims"] = t.claims();
    return j;
}

}  // namespace

// Replays the hands one after another through a single Table and Replay. Each is printed as soon
// as it is replayed, so when a later hand fails, the lines of the earlier ones are already on
// standard output.
int run_replay(const ReplayArgs& a) {
    std::string text, error;
    if (!read_file(a.file, text, error)) {
        std::cerr << "tilpet: " << error << "\n";
        return kExitRuntime;
    }
    const std::string name = quote_path(a.file);
    g::Table table;
    g::Replay r;
    r.allow_truncated = a.allow_truncated;
    long long hands = 0;
    for (std::string_view rest = text; !rest.empty() && !r.truncated; rest = r.rest) {
        if (!g::replay(rest, table, r)) {
            std::cerr << "tilpet: " << name << ": " << r.error << "\n";
            return kExitRuntime;
        }
        // A negative game number means there is no hand to report; the lines read still count
        // below.
        if (r.game >= 0) {
            ++hands;
            if (a.json)
                std::cout << hand_json(table, r).dump() << "\n";
            else
                std::cout << hand_text(table, r) << "\n";
        }
        r.first_line += r.lines;
    }
    // An empty file ends here as an error, but a log cut short before its first hand does not.
    if (hands == 0 && !r.truncated) {
        std::cerr << "tilpet: " << name << " holds no hand\n";
        return kExitRuntime;
    }
    // The summary is left out with JSON, which keeps that output to one object per line.
    if (!a.json)
        std::cout << hands << (hands == 1 ? " hand" : " hands") << " replayed from " << r.first_line - 1
                  << " whole lines" << (r.truncated ? "; the log is cut short there" : "") << "\n";
    return kExitOk;
}

}  // namespace cli
