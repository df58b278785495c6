// The selfplay command, a thin user of the table engine's self-play.
#include "selfplay_command.h"

#include "files.h"
#include "table_command.h"

#include <tilpet/bots.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace cli {
namespace {

using tilpet::game::kSeats;

// Ctrl-C asks the run to stop: the hands in play finish, the summary of the
// hands played is printed and the command exits 130, as a shell expects of
// an interrupted program. A second Ctrl-C ends the command at once.
constexpr int kExitInterrupted = 130;  // 128 + SIGINT
// Set by the signal handler and handed to the run by address through o.stop, so it has to live at
// namespace scope, where both can reach it.
std::atomic<bool> interrupted{false};
// An atomic built on a lock could deadlock if the signal arrived while the interrupted thread held
// that lock, so a platform without a lock-free flag is refused when compiling.
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal handler");

extern "C" void on_interrupt(int) { interrupted.store(true); }

void stop_on_interrupt() {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    // The kernel puts the default action back as it delivers the first SIGINT, which is why the
    // second one ends the process without reaching on_interrupt.
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

std::string known_bots_note() {
    std::string note = "(known: ";
    for (const std::string& name : tilpet::game::bot_names()) {
        // The opening "(known: " is 8 characters long, so a longer note already holds a name and
        // needs a comma before the next.
        if (note.size() > 8) note += ", ";
        note += name;
    }
    return note + ")";
}

namespace {

// Four names between commas: an empty name (a trailing comma among them)
// is refused like an unknown one.
bool parse_bots(const std::string& text, std::array<std::string, kSeats>& out, std::string& error) {
    const char* four = "--bots takes four names, one per seat, e.g. efficiency,random,efficiency,efficiency";
    std::size_t start = 0;
    int n = 0;
    for (;;) {
        // On the last name comma is npos, and substr then takes the rest of the text. The loop
        // leaves through the break below only after that name has been checked and stored.
        const std::size_t comma = text.find(',', start);
        const std::string name = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Tested before the name is looked up, so a fifth name gets the message about the count
        // even if it is unknown, and out is never written past its last seat.
        if (n == kSeats) {
            error = std::string(four) + ", not " + cut_quote(text);
            return false;
        }
        // The bot made here is dropped at once; only whether make_bot knows the name matters.
        if (!tilpet::game::make_bot(name)) {
            error = (name.empty() ? std::string("an empty bot name") : "unknown bot " + cut_quote(name)) +
                    " in --bots " + known_bots_note();
            return false;
        }
        // Names are stored as they pass, so after a refusal out may hold the first few;
        // run_selfplay returns without using them.
        out[n++] = name;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Catches too few names: "random,random" leaves the loop with n = 2.
    if (n != kSeats) {
        error = std::string(four) + ", not " + cut_quote(text);
        return false;
    }
    return true;
}

// A one-line bar on stderr, redrawn at most ten times a second.
class ProgressBar {
public:
    explicit ProgressBar(long long total) : m_total(total), m_start(std::chrono::steady_clock::now()) {}
    void show(long long done) {
        const auto now = std::chrono::steady_clock::now();
        // The call that reaches the total skips the 100 ms limit, so the finished bar is drawn
        // however soon it follows the one before.
        if (done < m_total && now - m_last < std::chrono::milliseconds(100)) return;
        m_last = now;
        const double secs = std::chrono::duration<double>(now - m_start).count();
        constexpr int kWidth = 30;
        // Integer division rounds down: 250 of 1000 gives 30 * 250 / 1000 = 7 filled cells. A
        // total of zero shows a full bar instead of dividing by it.
        const int filled = m_total ? static_cast<int>(kWidth * done / m_total) : kWidth;
        // The carriage return goes back to the start of the line without leaving it, so each bar
        // overwrites the last; the newline comes only with the final one.
        std::fprintf(stderr, "\r[%s%s] %lld/%lld games  %.0f games/s", std::string(filled, '#').c_str(),
                     std::string(kWidth - filled, '.').c_str(), done, m_total, secs > 0 ? done / secs : 0.0);
        if (done == m_total) std::fprintf(stderr, "\n");
        std::fflush(stderr);
    }

private:
    long long m_total;
    std::chrono::steady_clock::time_point m_start, m_last{};
};

std::string summary_text(const tilpet::game::SelfplaySummary& s) {
    std::ostringstream out;
    char buf[200];
    // With no hands played the divisor is 1, so shares and averages print as 0. Being a double, it
    // also keeps the divisions below from dropping their fractions.
    const double g = s.games ? static_cast<double>(s.games) : 1.0;
    out << s.games << " hands, " << s.draws << " drawn (wall exhausted)\n";
    for (int i = 0; i < kSeats; ++i) {
        std::snprintf(buf, sizeof buf, "seat %d %-10s wins %7lld (%5.1f%%), self-drawn %lld, dealt in %lld, points %lld\n",
                      i, s.bot_names[i].c_str(), s.wins[i], 100.0 * s.wins[i] / g, s.self_drawn[i], s.deal_ins[i],
                      s.points[i]);
        out << buf;
    }
    // A bot may sit in several seats, so its rate is taken over b.seats and not over the hands
    // played.
    for (const tilpet::game::BotWins& b : tilpet::game::wins_by_bot(s)) {
        std::snprintf(buf, sizeof buf, "bot %-10s wins %lld of %lld seats (%.1f%%)\n", b.name.c_str(), b.wins, b.seats,
                      b.seats ? 100.0 * b.wins / b.seats : 0.0);
        out << buf;
    }
    out << "win kinds:";
    for (int k = 0; k < tilpet::game::kWinKinds; ++k)
        out << " " << tilpet::game::win_bit_name(k) << " " << s.kinds[k];
    out << "\nrobbed kongs: " << s.robbed_kongs << "\n";
    if (s.fan_points > 0) {
        // The average is over won hands only: 1000 hands with 200 drawn and 8000 fan points give
        // 8000 / 800 = 10.00. If every hand was drawn it prints 0.
        const long long wins = s.games - s.draws;
        std::snprintf(buf, sizeof buf, "fans: %.2f a win on average\n", wins ? double(s.fan_points) / double(wins) : 0.0);
        out << buf;
        // The position in s.fans is the fan's number for official_fan_name; fans that never came
        // up are left out.
        for (std::size_t f = 0; f < s.fans.size(); ++f)
            if (s.fans[f]) out << "  " << tilpet::game::official_fan_name(static_cast<int>(f)) << " " << s.fans[f] << "\n";
    }
    std::snprintf(buf, sizeof buf, "average turns %.2f, average claims %.2f\n", s.turns / g, s.claims / g);
    out << buf;
    std::snprintf(buf, sizeof buf, "%lld steps in %.3f s: %.0f steps/s\n", s.steps, s.seconds, s.steps_per_second());
    out << buf;
    if (s.faults) out << s.faults << " illegal actions returned by bots\n";
    return out.str();
}

}  // namespace

int run_selfplay(const SelfplayArgs& a) {
    tilpet::game::SelfplayOptions o;
    std::string error;
    if (!parse_bots(a.bots, o.bot_names, error)) {
        std::cerr << "tilpet: " << error << "\n";
        return kExitUsage;
    }
    // Checked here because the choice of RuleSet below takes every name other than dorvan and
    // official as Standard.
    if (a.rules != "standard" && a.rules != "dorvan" && a.rules != "official") {
        std::cerr << "tilpet: --rules is standard, dorvan or official, not " << cut_quote(a.rules) << "\n";
        return kExitUsage;
    }
    if (a.log_given && a.log.empty()) {
        std::cerr << "tilpet: --log takes a file name, not an empty one\n";
        return kExitUsage;
    }
    constexpr long long kGameHands = tilpet::game::kOfficialGameHands;
    // Divides the limit instead of multiplying the argument, since the product itself could
    // overflow, which is undefined for signed numbers.
    if (a.whole_games && a.games > LLONG_MAX / kGameHands) {
        std::cerr << "tilpet: --games " << a.games << " whole games is more hands than can be counted\n";
        return kExitUsage;
    }
    o.games = a.whole_games ? a.games * kGameHands : a.games;
    o.jobs = a.jobs;
    o.seed = a.seed;
    o.table.rules = a.rules == "dorvan"     ? tilpet::game::RuleSet::Dorvan
                    : a.rules == "official" ? tilpet::game::RuleSet::Official
                                            : tilpet::game::RuleSet::Standard;
    o.table.flowers = a.flowers;
    o.table.honours = !a.no_honours;

    // Each hand's log is written as it comes: the first write that fails
    // stops the run, and what was written before it stays.
    OutFile log;
    std::string log_error;
    if (a.log_given) {
        if (!log.open(a.log, log_error)) {
            std::cerr << "tilpet: " << log_error << "\n";
            return kExitRuntime;
        }
        // The callback holds log and log_error by reference, so both must outlive selfplay(). Its
        // result tells the run whether the write worked, and log_error keeps the reason for the
        // message below.
        o.on_log = [&](long long, std::string_view lines) { return log.write(lines, log_error); };
    }
    ProgressBar bar(a.games);
    if (a.progress && isatty(STDERR_FILENO)) o.on_progress = [&bar](long long done) { bar.show(done); };

    o.stop = &interrupted;
    stop_on_interrupt();
    const tilpet::game::SelfplaySummary s = tilpet::game::selfplay(o);
    // Once the run is over nothing reads the flag any more, so Ctrl-C gets its default effect back
    // while the results are printed.
    signal(SIGINT, SIG_DFL);
    // The order of the tests matters: an open log is closed even after a failed run, but a failed
    // close is reported here only if the run itself went well. Otherwise the run's own failure is
    // told below.
    if (log.is_open() && !log.close(log_error) && s.ok()) {
        std::cerr << "tilpet: " << log_error << "\n";
        return kExitRuntime;
    }
    if (!s.ok()) {
        // For a failed log write the file's own reason is preferred to the run's general error
        // text.
        const bool log_failed = s.failure == tilpet::game::SelfplayFailure::Log && !log_error.empty();
        // The bar leaves the cursor on its line, so the message first moves to a new one; without
        // a bar no blank line is printed.
        if (o.on_progress) std::cerr << "\n";
        std::cerr << "tilpet: " << (log_failed ? log_error : s.error) << " (" << s.games
                  << " hands played)\n";
        return kExitRuntime;
    }
    if (s.stopped) std::cerr << "\ntilpet: interrupted after " << s.games << " of " << a.games << " hands\n";
    // Results go to stdout and messages to stderr, so redirected JSON holds the summary alone. An
    // interrupted run gets here too.
    if (a.json)
        std::cout << tilpet::game::summary_json(s) << "\n";
    else
        std::cout << summary_text(s);
    return s.stopped ? kExitInterrupted : kExitOk;
}

}  // namespace cli
