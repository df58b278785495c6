// tilpet: judge hands written in notation, deal walls, and draw a table,
// all through the library's exported interface.
//
// Exit codes: 0 success, 1 a runtime failure (missing pack, failed window,
// unwritable file), 2 a usage or notation error.
#include "files.h"
#include "judge_command.h"
#include "notation.h"
#include "pack_path.h"
#include "play.h"
#include "replay_command.h"
#include "selfplay_command.h"
#include "serve_command.h"
#include "table_command.h"
#include "deal_wall.h"

#include <tilpet/bots.h>

#include <CLI/CLI.hpp>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>

namespace {

using cli::kExitOk;
using cli::kExitRuntime;
using cli::kExitUsage;
using cli::cut_quote;

// The strings hold what was typed, checked by the option validators at most; run_judge turns them
// into tiles, rules and winds.
struct JudgeArgs {
    std::string hand;
    std::string new_tile;
    std::vector<std::string> melds;
    std::string rules = "standard";
    std::string seat_wind = "E";       // --rules official
    std::string prevalent_wind = "E";
    std::string seen;
    bool record = false;
    bool json = false;
};

// Order matters: the hand is parsed first, its counts then bound what --seen may hold, and the
// report is built once both are accepted. has_new comes apart from the text, so that --new with an
// empty value is still parsed and not taken for no tile.
int run_judge(const JudgeArgs& a, bool has_new) {
    const std::string* tile = has_new ? &a.new_tile : nullptr;
    const notation::ParsedHand p = notation::parse_hand(a.hand, a.melds, tile);
    if (!p.ok()) {
        std::cerr << "tilpet: " << notation::describe(p, a.hand, a.melds, tile) << "\n";
        return kExitUsage;
    }
    // The true counts the new tile among the concealed tiles, so parse_seen includes it in the
    // four copies of a face.
    const tilpet::Hand counts = notation::to_counts(p.hand, true);
    tilpet::FaceCounts seen{};
    std::string seen_error;
    if (!cli::parse_seen(a.seen, counts, seen, seen_error)) {
        std::cerr << "tilpet: " << seen_error << "\n";
        return kExitUsage;
    }
    // "official" falls to the standard rules here: they judge the shapes, and the fans are added
    // below.
    const tilpet::Rules rules = a.rules == "dorvan" ? tilpet::Rules::dorvan() : tilpet::Rules::standard();
    cli::HandReport report = cli::judge_hand(p.hand, counts, rules, seen);
    if (a.rules == "official") {
        // The position in the string is the wind's number: E 0, S 1, W 2, N 3. The options accept
        // just these four letters, so the text is not empty and find succeeds. The answers must be
        // in the report before it is printed, since both outputs read official.asked.
        const std::string winds = "ESWN";
        report.official = cli::official_answers(p.hand, static_cast<int>(winds.find(a.seat_wind[0])),
                                                static_cast<int>(winds.find(a.prevalent_wind[0])));
    }
    if (a.json)
        std::cout << cli::report_json(report).dump() << "\n";
    else
        std::cout << cli::report_text(report, a.record);
    return kExitOk;
}

struct DealArgs {
    bool honours = false;
    bool flowers = false;
    // Optional, so that no seed given differs from seed 0; the JSON writes the former as null.
    std::optional<std::uint32_t> seed;
    bool json = false;
};

int run_deal(const DealArgs& a) {
    const std::vector<Tilpet> wall = cli::deal_wall(a.honours, a.flowers, a.seed);
    const std::string text = notation::format_tiles(wall);
    if (a.json)
        std::cout << cli::Json({{"tiles", wall.size()}, {"seed", a.seed ? cli::Json(*a.seed) : cli::Json()},
                                {"wall", text}})
                         .dump()
                  << "\n";
    else
        std::cout << text << "\n";
    return kExitOk;
}

// ---- Option checks: each refusal says in one short line what was expected.

// Whole decimal numbers from `lo` to `hi` (every option's values are 0 or
// more); `what` names the validator.
CLI::Validator whole_number(unsigned long long lo, unsigned long long hi, const std::string& what) {
    // A limit that is merely the type's largest value says little to a user, so the text becomes
    // "0 or more"; UINT32_MAX and UINT64_MAX are shown as numbers. The check against hi applies
    // either way.
    const bool open_ended = hi == INT_MAX || hi == LONG_MAX;  // the most the option type holds
    const std::string range = open_ended ? std::to_string(lo) + " or more"
                                         : "from " + std::to_string(lo) + " to " + std::to_string(hi);
    // CLI11 takes an empty string as acceptance and any other as the error text. The lambda
    // captures by value because it runs during parsing, after this function has returned.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::string expected = "expected a whole number " + range + ", got ";
            if (text.empty()) return expected + "nothing";
            // strtoull would take leading spaces and a sign, and turn "-1" into a huge number, so
            // every character must be a digit. The cast is needed because isdigit is undefined for
            // negative values other than EOF.
            bool digits = true;
            for (char c : text) digits = digits && std::isdigit(static_cast<unsigned char>(c));
            // strtoull reports overflow through errno and does not clear it on success.
            // 99999999999999999999 comes back as the largest unsigned long long, which passes the
            // v > hi test when hi is UINT64_MAX; ERANGE catches it.
            errno = 0;
            const unsigned long long v = digits ? std::strtoull(text.c_str(), nullptr, 10) : 0;
            if (!digits || errno == ERANGE || v < lo || v > hi) return expected + cut_quote(text);
            return "";
        },
        range, what);
}

// A PNG file name: not empty, ending in .png (any case).
CLI::Validator png_name() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text.empty()) return "expected a file name ending in .png, got an empty name";
            // Lowercases a copy, so the name keeps its case for the file. "a.PNG" passes, ".png"
            // is refused for having nothing before the extension, and a name under four characters
            // is compared whole and fails.
            std::string tail = text.size() >= 4 ? text.substr(text.size() - 4) : text;
            for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (tail != ".png" || text.size() == 4)
                return "expected a file name ending in .png (only PNG is written), got " + cut_quote(text);
            return "";
        },
        "FILE.png", "png name");
}

// Seconds from 0 to `most`: decimal digits with at most one point, so that
// no sign, exponent, infinity or NaN passes.
CLI::Validator seconds(int most) {
    const std::string range = "from 0 to " + std::to_string(most);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::string expected = "expected seconds " + range + ", got ";
            if (text.empty()) return expected + "nothing";
            // Digits and points together must make up the whole text: "1.5" has 2 + 1 for 3
            // characters, "1e3" has 2 for 3 and is refused. ".5" and "5." pass, "." has no digit
            // and does not.
            int points = 0, digits = 0;
            for (char c : text) {
                points += c == '.';
                digits += std::isdigit(static_cast<unsigned char>(c)) != 0;
            }
            const bool plain = digits > 0 && points <= 1 && digits + points == static_cast<int>(text.size());
            // The limit itself is allowed: for a most of 10, "10.0" passes and "10.01" does not.
            if (!plain || std::strtod(text.c_str(), nullptr) > most) return expected + cut_quote(text);
            return "";
        },
        range, "seconds");
}

std::string command_names(const CLI::App& app) {
    std::string names;
    // The filter that accepts everything matters: without one, get_subcommands returns the
    // commands that were parsed, which before parsing is none.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
        names += (names.empty() ? "" : ", ") + sub->get_name();
    return names;
}

// Names the commands when the first word is none of them, where CLI11
// would only say that one is required.
bool unknown_command(const CLI::App& app, int argc, char** argv) {
    // A leading dash is left to CLI11, which handles --help and --version, and so is an empty
    // command line. This runs before app.parse, so it must not rely on any parsed state.
    if (argc < 2 || argv[1][0] == '-') return false;
    const std::string word = argv[1];
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
        if (sub->check_name(word)) return false;
    std::cerr << "tilpet: unknown command " << cut_quote(word) << "; the commands are " << command_names(app)
              << " (see tilpet --help)\n";
    return true;
}

// Arguments no option takes, in the order given, each cut as hands are,
// the first few of them.
std::string extras_message(const std::vector<std::string>& extras) {
    constexpr std::size_t kShown = 4;
    if (extras.empty()) return "unexpected arguments";
    const bool option = extras.size() == 1 && extras[0].size() > 1 && extras[0][0] == '-';
    std::string out = extras.size() > 1 ? "unexpected arguments " : option ? "unknown option " : "unexpected argument ";
    for (std::size_t i = 0; i < extras.size() && i < kShown; ++i) out += (i ? ", " : "") + cut_quote(extras[i]);
    if (extras.size() > kShown) out += " and " + std::to_string(extras.size() - kShown) + " more";
    return out;
}

// One of `names`; any other value is quoted cut, as hands are.
CLI::Validator member_of(const std::vector<std::string>& names) {
    // Joins with commas and a last "or": three names give "standard, dorvan or official". The text
    // serves as the validator's description and as part of its refusal.
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            // The match is exact, case included, so "e" is refused where "E" is expected.
            for (const std::string& n : names)
                if (text == n) return "";
            return "expected " + list + ", got " + cut_quote(text);
        },
        list, "member of");
}

// Whether a list option (play's --bots) is given with an empty element: a
// trailing, leading or doubled comma, which CLI11 would drop unseen.
bool empty_list_element(int argc, char** argv, const std::string& option) {
    // Starts at 2, behind the command's name. It reads argv because CLI11's split has already lost
    // the empty elements by the time values arrive. Both spellings are covered: "--bots a,,b"
    // takes the next argument, "--bots=a,,b" the rest of the same one.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        if (arg == option && i + 1 < argc) value = argv[i + 1];
        else if (arg.rfind(option + "=", 0) == 0) value = arg.substr(option.size() + 1);
        else continue;
        // An empty value is caught first, so front() and back() are never called on an empty
        // string.
        if (value.empty() || value.front() == ',' || value.back() == ',' || value.find(",,") != std::string::npos)
            return true;
    }
    return false;
}

// CLI11's message in the command's words where its own are unclear: no
// command given, and an option given more often than it may be.
std::string usage_message(const CLI::App& app, const CLI::Error& e) {
    // Recognises CLI11's errors by their wording, so a CLI11 release that words them differently
    // makes this fall through to the message as it came.
    const std::string what = e.what();
    if (what == "A subcommand is required") return "no command given; the commands are " + command_names(app);
    const std::string at_most = ": At Most ";
    const std::size_t at = what.find(at_most);
    // CLI11 keeps the unexpected arguments itself; remaining(true) collects them from the commands
    // below app as well as from app.
    if (what.rfind("The following argument", 0) == 0) return extras_message(app.remaining(true));
    if (e.get_name() == "ArgumentMismatch" && at != std::string::npos) {
        // From "--seed: At Most 1 required but received 2" this takes "--seed" before the marker,
        // 1 after it (atoi stops at the space) and 2 behind the last space, and answers "--seed
        // may be given once, not 2 times".
        const std::string option = what.substr(0, at);
        const int most = std::atoi(what.c_str() + at + at_most.size());
        const std::size_t got = what.rfind(' ');
        const std::string given = what.substr(got + 1);
        if (most == 1) return option + " may be given once, not " + given + " times";
        return option + " takes at most " + std::to_string(most) + " values, not " + given;
    }
    return what;
}

}  // namespace

// Declares the options, makes the two checks that need the raw arguments, parses, then runs the
// one command chosen. Options store into the local argument objects by reference, so these are
// declared before app.parse and outlive it. Every return is one of the exit codes, CLI11's success
// code or a command's own return value.
int main(int argc, char** argv) {
    CLI::App app{"tilpet: judge mahjong hands written in notation, deal walls and draw a table "
                 "with the tilpet library.\n"
                 "Tiles: digits then a suit letter, m p s = colors 0 1 2 (ranks 1-9), z = honours 1-7 "
                 "(East South West North White Green Red), f = flowers 1-8, e.g. 123m456p789s11z.\n"
                 "Exit codes: 0 ok, 1 runtime failure, 2 usage or notation error.",
                 "tilpet"};
    // Shown in the help of the commands that draw (set once the commands
    // exist, so that the others do not inherit it).
    const std::string pack_note = std::string("Resource pack (table, play): --pack, else the environment variable ") +
                                  cli::kPackVariable +
                                  ", else the pack installed with the command (share/tilpet/pack.zip beside its "
                                  "bin/), else the pack of the build tree it was built in.";
    // Exactly one command, which lets the dispatch below treat table as what remains when no other
    // matched.
    app.require_subcommand(1);
    // app.exit calls this to word a failed parse; the help and version texts do not pass through
    // it.
    app.failure_message([](const CLI::App* failed, const CLI::Error& e) {
        return "tilpet: " + usage_message(*failed, e) + " (see tilpet --help)\n";
    });
    app.set_version_flag("--version", "tilpet 0.1.0");

    JudgeArgs judge;
    CLI::App* judge_cmd = app.add_subcommand("judge", "What a hand waits on, how far it is from ready, and every rule-engine verdict");
    judge_cmd->add_option("HAND", judge.hand, "Concealed tiles, e.g. 123m456p789s1122z")->required();
    // Kept so that count() can later tell an option not given from one given an empty value.
    CLI::Option* new_opt =
        judge_cmd->add_option("--new,-n", judge.new_tile, "The tile drawn or offered, e.g. 2z");
    // Without allow_extra_args(false) a list option would go on taking arguments, and in "-m
    // peng:5z 123m456p" the hand would be read as a second meld.
    judge_cmd->add_option("--meld,-m", judge.melds, "A meld shown: chi:2m (lowest tile), peng:5z, gang:9s or "
                                                     "angang:1p; repeat for more")
        ->allow_extra_args(false);
    judge_cmd->add_option("--rules", judge.rules,
                          "Rule set judging wins: standard (default), dorvan, or official (the Chinese Official "
                          "fans of the win, or of each wait)")
        ->check(member_of({"standard", "dorvan", "official"}));
    judge_cmd->add_option("--seat-wind", judge.seat_wind, "Official rules: the seat wind, E S W or N (default E)")
        ->check(member_of({"E", "S", "W", "N"}));
    judge_cmd->add_option("--prevalent-wind", judge.prevalent_wind,
                          "Official rules: the prevalent wind, E S W or N (default E)")
        ->check(member_of({"E", "S", "W", "N"}));
    judge_cmd->add_option("--seen", judge.seen, "Tiles seen elsewhere (discards, other melds), for unseen counts");
    judge_cmd->add_flag("--record", judge.record, "Also print the rule object's record-level answers");
    judge_cmd->add_flag("--json", judge.json, "Print one JSON object (schema in docs/cli.md)");

    DealArgs deal;
    CLI::App* deal_cmd = app.add_subcommand("deal", "A wall shuffled by ShuffleTilpet, in notation");
    deal_cmd->add_flag("--honours", deal.honours, "Include the honours (136 tiles)");
    deal_cmd->add_flag("--flowers", deal.flowers, "Include the flowers (140, or 168 with honours)");
    // The bound matches the 32-bit seed in DealArgs, so whatever passes also fits; table, selfplay
    // and play have 64-bit bounds.
    const CLI::Validator seed_check = whole_number(0, UINT32_MAX, "a seed");
    deal_cmd->add_option("--seed", deal.seed, "Fix the wall: same seed, same wall")->check(seed_check);
    deal_cmd->add_flag("--json", deal.json, "Print one JSON object");

    cli::TableOptions table;
    CLI::App* table_cmd =
        app.add_subcommand("table", "Deal, play a few turns, draw the four seats and judge their hands");
    // The help names a default, but none is stored here: an empty table.out is how the code after
    // parsing knows that --out was not given, and with --window it stays empty.
    table_cmd->add_option("--out,-o", table.out, "PNG file to write (default table.png; with --window, the "
                                                 "last frame, only when given)")
        ->check(png_name());
    // Kept for --frames and --clicks, which need it: either without --window is a usage error.
    CLI::Option* window_opt =
        table_cmd->add_flag("--window", table.window, "Show the table in a window; the mouse drives the local hand");
    table_cmd->add_option("--pack", table.pack,
                          "Resource pack, a directory or a .zip (default: $" + std::string(cli::kPackVariable) +
                              ", else the installed pack)");
    table_cmd->add_option("--seed", table.seed,
                          "Fix the wall: same seed, same table; a game log's \"seed\" shows that hand's wall")
        ->check(whole_number(0, UINT64_MAX, "a seed"));
    table_cmd->add_option("--turns", table.turns,
                          "Discards to play, 0: the table as dealt (default: 12, then on until a meld stands "
                          "and the local player is to discard)")
        ->check(whole_number(0, 60, "a number of turns"));
    table_cmd->add_option("--frames", table.frames, "With --window: quit after N frames (0: never)")
        ->check(whole_number(0, LONG_MAX, "a number of frames"))
        ->needs(window_opt);
    table_cmd->add_option("--clicks", table.clicks, "With --window: quit after N clicks (0: never)")
        ->check(whole_number(0, INT_MAX, "a number of clicks"))
        ->needs(window_opt);
    table_cmd->add_flag("--json", table.json, "Print JSON (one object per line) instead of text");

    cli::SelfplayArgs selfplay;
    CLI::App* selfplay_cmd = app.add_subcommand("selfplay", "Play many hands between bots on the table engine");
    // capture_default_str puts the value selfplay holds now into the help, so the defaults are
    // stated in one place, SelfplayArgs.
    selfplay_cmd->add_option("--games,-g", selfplay.games, "Hands to play")
        ->check(whole_number(0, LLONG_MAX, "a number of hands"))
        ->capture_default_str();
    selfplay_cmd->add_option("--jobs,-j", selfplay.jobs, "Threads (the results do not depend on it)")
        ->check(whole_number(1, 1024, "a number of threads"))
        ->capture_default_str();
    selfplay_cmd->add_option("--seed", selfplay.seed, "Seed of the run: same seed, same hands")
        ->check(whole_number(0, UINT64_MAX, "a seed"))
        ->capture_default_str();
    selfplay_cmd->add_option("--bots", selfplay.bots, "Four bots, one per seat: random or efficiency")
        ->capture_default_str();
    selfplay_cmd->add_option("--rules", selfplay.rules, "Rule set: standard, dorvan or official (Chinese Official, 8 fans to win)")
        ->capture_default_str();
    selfplay_cmd->add_flag("--whole-games", selfplay.whole_games,
                           "--games counts whole games of 16 hands (dealer passing each hand, prevalent wind every four)");
    selfplay_cmd->add_flag("--flowers", selfplay.flowers, "Play with the flowers");
    selfplay_cmd->add_flag("--no-honours", selfplay.no_honours, "Play without the honours (108 tiles)");
    CLI::Option* selfplay_log =
        selfplay_cmd->add_option("--log", selfplay.log, "Write every hand as JSON lines to this file (docs/log.md)");
    selfplay_cmd->add_flag("--json", selfplay.json, "Print the summary as one JSON object");
    // The leading ! makes the flag store false, so --no-progress clears selfplay.progress.
    selfplay_cmd->add_flag("!--no-progress", selfplay.progress, "No progress bar on a terminal");
    cli::ReplayArgs replay;
    CLI::App* replay_cmd = app.add_subcommand("replay", "Check a game log hand by hand and print each hand's result");
    replay_cmd->add_option("FILE", replay.file, "A game log (JSON lines, docs/log.md)")->required();
    replay_cmd->add_flag("--allow-truncated", replay.allow_truncated,
                         "Read a log cut short (a run that stopped) as far as its whole lines go");
    replay_cmd->add_flag("--json", replay.json, "Print one JSON object per hand");

    tilpet::window::PlayOptions play;
    // Kept apart from play.bots, so that a single name can be spread over three seats after
    // parsing, and no name leaves the default of PlayOptions.
    std::vector<std::string> play_bots;
    CLI::App* play_cmd = app.add_subcommand(
        "play", "Play hands in a window against three bots: click a tile to discard it; buttons or the keys c p k "
                "h take a chow, pung, kong or win, space passes (or lets the drawn tile go); Esc quits");
    play_cmd->add_option("--seed", play.seed, "The first hand's seed (the next hands take the following seeds)")
        ->check(whole_number(0, UINT64_MAX, "a seed"));
    // The value is split at commas and each name is checked alone. One to three names pass here;
    // the case of two is refused after parsing.
    play_cmd->add_option("--bots", play_bots, "The bots of the right, opposite and left seats, e.g. "
                                               "efficiency,random,efficiency (one name: all three)")
        ->delimiter(',')
        ->expected(1, 3)
        ->check(member_of(tilpet::game::bot_names()));
    play_cmd->add_option("--rules", play.rules, "Rule set: standard (default), dorvan or official (Chinese "
                                                 "Official, 8 fans to win; the round's wind is a fan)")
        ->check(member_of({"standard", "dorvan", "official"}))
        ->capture_default_str();
    play_cmd->add_option("--speed", play.speed, "Seconds each bot action stays before the next, 0 to 10 (0: no pause)")
        ->check(seconds(10))
        ->capture_default_str();
    CLI::Option* play_log = play_cmd->add_option(
        "--log", play.log, "Append the game log of every hand (JSON lines) to FILE.jsonl, once the window is up");
    play_cmd->add_flag("--log-truncate", play.log_truncate, "With --log: start the log over instead of appending")
        ->needs(play_log);
    play_cmd->add_option("--pack", play.pack,
                         "Resource pack, a directory or a .zip (default: as for table)");
    play_cmd->add_option("--font", play.font, "Font of the buttons and panels (default: the tile art's face)");
    play_cmd->add_option("--shot", play.shot, "F12 writes the window's picture to this PNG file")->check(png_name());
    play_cmd->add_option("--hands", play.hands, "End the match when this many hands have ended (0: never)")
        ->check(whole_number(0, INT_MAX, "a number of hands"));
    play_cmd->add_flag("--json", play.json, "Print each decision offered (with the places of tiles and buttons) and "
                                            "each step taken as JSON lines");
    // At a server's table the server deals, seats the bots and keeps the log.
    play_cmd->add_option("--connect", play.connect,
                         "Sit at a table server's table: ws://HOST:PORT/ws?table=ID&seat=N, or ?token=T to take "
                         "a held seat back")
        ->excludes(play_cmd->get_option("--seed"))
        ->excludes(play_cmd->get_option("--bots"))
        ->excludes(play_cmd->get_option("--rules"))
        ->excludes(play_log);

    cli::ServeArgs serve;
    CLI::App* serve_cmd = cli::add_serve_command(app, serve);

    app.footer(pack_note);
    table_cmd->footer(pack_note);
    play_cmd->footer(pack_note);

    if (unknown_command(app, argc, argv)) return kExitUsage;
    if (argc > 1 && std::string(argv[1]) == "play" && empty_list_element(argc, argv, "--bots")) {
        std::cerr << "tilpet: an empty bot name in --bots " << cli::known_bots_note() << "\n";
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version are successes; every other parse failure is a
        // usage error.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
        // Prints the message; CLI11's own code for the error is dropped in favour of the
        // documented 2.
        app.exit(e);
        return kExitUsage;
    }

    // Standard exceptions thrown by a command become exit code 1 with their message; parse errors
    // have been dealt with above.
    try {
        if (*judge_cmd) return run_judge(judge, new_opt->count() > 0);
        if (*deal_cmd) return run_deal(deal);
        if (*replay_cmd) return cli::run_replay(replay);
        if (*selfplay_cmd) {
            selfplay.log_given = selfplay_log->count() > 0;
            return cli::run_selfplay(selfplay);
        }
        if (*serve_cmd) return cli::run_serve(serve);
        if (*play_cmd) {
            // One name becomes three copies, so "random" seats three random bots. Two names pass
            // the option's check for one to three and stop at the size test, before run_play is
            // called.
            if (!play_bots.empty()) play.bots = play_bots.size() == 1 ? std::vector<std::string>(3, play_bots[0]) : play_bots;
            if (play.bots.size() != 3) {
                std::cerr << "tilpet: --bots takes one name or three\n";
                return kExitUsage;
            }
            std::string error;
            // The default is looked up just when --pack was not given. An empty result means that
            // there is no pack to use, and error is printed as the reason.
            if (play.pack.empty()) play.pack = cli::default_pack(error);
            if (play.pack.empty()) {
                std::cerr << "tilpet: " << error << "\n";
                return kExitRuntime;
            }
            // A FIFO or device as the font would hold the font reader forever.
            if (const std::string kind = cli::special_kind(play.font); !play.font.empty() && !kind.empty()) {
                std::cerr << "tilpet: --font " << cli::quote_path(play.font) << " is " << kind
                          << ", not a regular file\n";
                return kExitRuntime;
            }
            return tilpet::window::run_play(play);
        }
        // What is left is table, as exactly one command was required and all others have returned.
        // Without a window the picture needs a file name even if none was given; with one, out
        // stays empty unless --out was given.
        if (table.out.empty() && !table.window) table.out = "table.png";
        if (table.pack.empty()) {
            std::string error;
            table.pack = cli::default_pack(error);
            if (table.pack.empty()) {
                std::cerr << "tilpet: " << error << "\n";
                return kExitRuntime;
            }
        }
        return cli::run_table(table);
    } catch (const std::exception& e) {
        std::cerr << "tilpet: " << e.what() << "\n";
        return kExitRuntime;
    }
}
