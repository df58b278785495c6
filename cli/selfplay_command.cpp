// The selfplay command, a thin user of the table engine's self-play.
#include "selfplay_command.h"

#include "table_command.h"

#include <tilpet/bots.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace cli {
namespace {

using tilpet::game::kSeats;

// Ctrl-C asks the run to stop: the hands in play finish, the summary of the
// hands played is printed and the command exits 130, as a shell expects of
// an interrupted program. A second Ctrl-C ends the command at once.
constexpr int kExitInterrupted = 130;  // 128 + SIGINT
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal handler");

extern "C" void on_interrupt(int) { interrupted.store(true); }

void stop_on_interrupt() {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

bool parse_bots(const std::string& text, std::array<std::string, kSeats>& out, std::string& error) {
    std::stringstream in(text);
    std::string name;
    int n = 0;
    while (std::getline(in, name, ',')) {
        if (n == kSeats) {
            error = "--bots takes four names, one per seat, e.g. efficiency,random,efficiency,efficiency";
            return false;
        }
        if (!tilpet::game::make_bot(name)) {
            error = "unknown bot \"" + name + "\" (known: random, efficiency)";
            return false;
        }
        out[n++] = name;
    }
    if (n != kSeats) {
        error = "--bots takes four names, one per seat, e.g. efficiency,random,efficiency,efficiency";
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
        if (done < m_total && now - m_last < std::chrono::milliseconds(100)) return;
        m_last = now;
        const double secs = std::chrono::duration<double>(now - m_start).count();
        constexpr int kWidth = 30;
        const int filled = m_total ? static_cast<int>(kWidth * done / m_total) : kWidth;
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
    const double g = s.games ? static_cast<double>(s.games) : 1.0;
    out << s.games << " hands, " << s.draws << " drawn (wall exhausted)\n";
    for (int i = 0; i < kSeats; ++i) {
        std::snprintf(buf, sizeof buf, "seat %d %-10s wins %7lld (%5.1f%%), self-drawn %lld, dealt in %lld, points %lld\n",
                      i, s.bot_names[i].c_str(), s.wins[i], 100.0 * s.wins[i] / g, s.self_drawn[i], s.deal_ins[i],
                      s.points[i]);
        out << buf;
    }
    for (const tilpet::game::BotWins& b : tilpet::game::wins_by_bot(s)) {
        std::snprintf(buf, sizeof buf, "bot %-10s wins %lld of %lld seats (%.1f%%)\n", b.name.c_str(), b.wins, b.seats,
                      b.seats ? 100.0 * b.wins / b.seats : 0.0);
        out << buf;
    }
    out << "win kinds:";
    for (int k = 0; k < tilpet::game::kWinKinds; ++k)
        out << " " << tilpet::game::win_bit_name(k) << " " << s.kinds[k];
    out << "\nrobbed kongs: " << s.robbed_kongs << "\n";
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
    if (a.rules != "standard" && a.rules != "dorvan") {
        std::cerr << "tilpet: --rules is standard or dorvan, not \"" << a.rules << "\"\n";
        return kExitUsage;
    }
    o.games = a.games;
    o.jobs = a.jobs;
    o.seed = a.seed;
    o.table.rules = a.rules == "dorvan" ? tilpet::game::RuleSet::Dorvan : tilpet::game::RuleSet::Standard;
    o.table.flowers = a.flowers;
    o.table.honours = !a.no_honours;

    std::ofstream log;
    if (!a.log.empty()) {
        log.open(a.log, std::ios::binary);
        if (!log) {
            std::cerr << "tilpet: cannot write " << a.log << "\n";
            return kExitRuntime;
        }
        o.on_log = [&log](long long, std::string_view lines) { log.write(lines.data(), static_cast<std::streamsize>(lines.size())); };
    }
    ProgressBar bar(a.games);
    if (a.progress && isatty(STDERR_FILENO)) o.on_progress = [&bar](long long done) { bar.show(done); };

    o.stop = &interrupted;
    stop_on_interrupt();
    const tilpet::game::SelfplaySummary s = tilpet::game::selfplay(o);
    signal(SIGINT, SIG_DFL);
    if (s.stopped) std::cerr << "\ntilpet: interrupted after " << s.games << " of " << a.games << " hands\n";
    if (log.is_open()) {
        log.close();
        if (!log) {
            std::cerr << "tilpet: cannot write " << a.log << "\n";
            return kExitRuntime;
        }
    }
    if (a.json)
        std::cout << tilpet::game::summary_json(s) << "\n";
    else
        std::cout << summary_text(s);
    return s.stopped ? kExitInterrupted : kExitOk;
}

}  // namespace cli
