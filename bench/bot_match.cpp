// tilpet_bot_match: one bot against three of another under a rule set,
// the bot in each seat in turn (the dealer passing each hand), and its
// results with 99 % intervals:
//   tilpet_bot_match fans efficiency [hands per seat, 5000] [threads, 4] [official|standard]
// prints the win rate, the draw rate, the average fans (points) of a win
// and the mean score per hand of the bot and of each other seat.
#include <tilpet/bots.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace tilpet::game;

struct Tally {
    std::vector<double> bot, others;  // score per hand
    long long hands = 0, draws = 0, bot_wins = 0, other_wins = 0, bot_points = 0;
};

// The scores, the winner and the points of a hand's closing result line.
bool read_result(std::string_view log, int scores[kSeats], int& winner, int& points) {
    const auto at = log.rfind("{\"result\":");
    if (at == std::string_view::npos) return false;
    const std::string r(log.substr(at));
    const auto s = r.find("\"scores\":[");
    if (s == std::string::npos ||
        std::sscanf(r.c_str() + s + 10, "%d,%d,%d,%d", &scores[0], &scores[1], &scores[2], &scores[3]) != 4)
        return false;
    winner = -1;
    points = 0;
    const auto w = r.find("\"winner\":");
    const auto p = r.find("\"points\":");
    if (w != std::string::npos) winner = std::atoi(r.c_str() + w + 9);
    if (p != std::string::npos) points = std::atoi(r.c_str() + p + 9);
    return true;
}

// The mean and the half width of its 99 % interval (normal approximation).
void interval(const std::vector<double>& x, double& mean, double& half) {
    double sum = 0, squares = 0;
    for (double v : x) sum += v;
    mean = x.empty() ? 0 : sum / static_cast<double>(x.size());
    for (double v : x) squares += (v - mean) * (v - mean);
    const double n = static_cast<double>(x.size());
    half = x.size() > 1 ? 2.576 * std::sqrt(squares / (n - 1)) / std::sqrt(n) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tilpet_bot_match BOT OTHER [HANDS_PER_SEAT] [THREADS] [official|standard]\n");
        return 2;
    }
    const std::string bot = argv[1], other = argv[2];
    const long long per_seat = argc > 3 ? std::atoll(argv[3]) : 5000;
    const int threads = argc > 4 ? std::atoi(argv[4]) : 4;
    const std::string rules = argc > 5 ? argv[5] : "official";
    if (!make_bot(bot) || !make_bot(other) || per_seat < 1 || threads < 1) {
        std::fprintf(stderr, "tilpet_bot_match: unknown bot, or no hands or threads\n");
        return 2;
    }
    Tally t;
    std::mutex m;
    for (Seat seat = 0; seat < kSeats; ++seat) {
        SelfplayOptions o;
        o.games = per_seat;
        o.jobs = threads;
        o.seed = 1000 + static_cast<std::uint64_t>(seat);
        o.table.rules = rules == "official" ? RuleSet::Official : RuleSet::Standard;
        for (Seat s = 0; s < kSeats; ++s) o.bot_names[s] = s == seat ? bot : other;
        o.on_log = [&](long long, std::string_view log) {
            int scores[kSeats], winner = -1, points = 0;
            if (!read_result(log, scores, winner, points)) return false;
            std::lock_guard<std::mutex> lock(m);
            ++t.hands;
            t.bot.push_back(scores[seat]);
            for (Seat s = 0; s < kSeats; ++s)
                if (s != seat) t.others.push_back(scores[s]);
            if (winner < 0) ++t.draws;
            else if (winner == seat) ++t.bot_wins, t.bot_points += points;
            else ++t.other_wins;
            return true;
        };
        selfplay(o);
    }
    double mean = 0, half = 0, other_mean = 0, other_half = 0;
    interval(t.bot, mean, half);
    interval(t.others, other_mean, other_half);
    const double hands = t.hands ? static_cast<double>(t.hands) : 1;
    std::printf("%s vs 3 %s (%s rules), %lld hands, the bot in each seat in turn\n", bot.c_str(), other.c_str(),
                rules.c_str(), t.hands);
    std::printf("  %-10s win rate %.4f, average points of a win %.2f, score per hand %+.3f +- %.3f (99%%)\n",
                bot.c_str(), t.bot_wins / hands, t.bot_wins ? double(t.bot_points) / double(t.bot_wins) : 0.0, mean,
                half);
    std::printf("  %-10s win rate %.4f each, score per hand %+.3f +- %.3f (99%%)\n", other.c_str(),
                t.other_wins / hands / 3, other_mean, other_half);
    std::printf("  drawn %.4f\n", t.draws / hands);
    return 0;
}
