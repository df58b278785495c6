// Self-play: many hands on independent tables across threads. Each hand's
// seed depends only on the run's seed and the hand's number, so the counts
// are the same whatever the number of threads.
#include <tilpet/bots.h>

#include "rng.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <sys/mman.h>

namespace tilpet {
namespace game {
namespace {

// Whether the address space still holds one more thread's stack and room
// beyond it. A thread that starts into the last free pages would fail later
// where nothing can report it: the C library aborts when it cannot allocate
// a thread's dynamic thread-local data (a module loaded at run time, as into
// an interpreter, has its thread-locals there). So the room is asked for
// before each start, and a refusal is reported like a refused thread.
bool room_for_a_thread() noexcept {
    constexpr std::size_t kHeadroom = std::size_t{16} << 20;
    std::size_t stack = std::size_t{8} << 20;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) == 0) {
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
    }
    void* probe = mmap(nullptr, stack + kHeadroom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (probe == MAP_FAILED) return false;
    munmap(probe, stack + kHeadroom);
    return true;
}

void add(SelfplaySummary& into, const SelfplaySummary& s) {
    into.games += s.games;
    into.draws += s.draws;
    for (int i = 0; i < kSeats; ++i) {
        into.wins[i] += s.wins[i];
        into.self_drawn[i] += s.self_drawn[i];
        into.deal_ins[i] += s.deal_ins[i];
        into.points[i] += s.points[i];
    }
    for (int k = 0; k < kWinKinds; ++k) into.kinds[k] += s.kinds[k];
    for (std::size_t f = 0; f < s.fans.size(); ++f) into.fans[f] += s.fans[f];
    into.fan_points += s.fan_points;
    for (int b = 0; b < kBonusKinds; ++b) into.bonuses[b] += s.bonuses[b];
    into.robbed_kongs += s.robbed_kongs;
    into.turns += s.turns;
    into.claims += s.claims;
    into.steps += s.steps;
    into.faults += s.faults;
}

void count_hand(SelfplaySummary& s, const Table& t) {
    const Result& r = t.result();
    s.games++;
    s.turns += t.turns();
    s.claims += t.claims();
    s.steps += t.step_count();
    for (Seat i = 0; i < kSeats; ++i) {
        s.points[i] += r.scores[i];
    }
    for (int e = 0; e < t.event_count(); ++e)
        if (t.events()[e].kind == EventKind::Bonus) s.bonuses[t.events()[e].detail]++;
    if (r.exhausted) {
        s.draws++;
        return;
    }
    s.wins[r.winner]++;
    if (r.self_drawn) s.self_drawn[r.winner]++;
    else s.deal_ins[r.paid_by]++;
    if (r.robbed_kong) s.robbed_kongs++;
    for (int k = 0; k < kWinKinds; ++k)
        if (r.kinds & (1u << k)) s.kinds[k]++;
    for (int i = 0; i < r.fan_count; ++i) s.fans[r.fans[i].fan] += r.fans[i].count;
    if (t.options().rules == RuleSet::Official) s.fan_points += r.hand_points;
}

// The first failure of a run, shared by its threads: later ones are the
// same cause seen again, or its consequence.
class Stop {
public:
    explicit Stop(const std::atomic<bool>* outside) : m_outside(outside) {}
    bool requested() const {
        return m_stop.load(std::memory_order_relaxed) || (m_outside && m_outside->load(std::memory_order_relaxed));
    }
    void fail(SelfplayFailure why, const std::string& text) noexcept {
        m_stop.store(true);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failure != SelfplayFailure::None) return;
        m_failure = why;
        try {
            m_error = text;
        } catch (...) {
            m_error.clear();  // the kind alone still says why
        }
    }
    void fail(SelfplayFailure why, const char* format, long long a, long long b = 0) noexcept {
        char text[160];
        std::snprintf(text, sizeof text, format, a, b);
        try {
            fail(why, std::string(text));
        } catch (...) {
            fail(why, std::string());
        }
    }
    void report(SelfplaySummary& s) {
        s.failure = m_failure;
        s.error = std::move(m_error);
    }

private:
    const std::atomic<bool>* m_outside;  // SelfplayOptions::stop
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    SelfplayFailure m_failure = SelfplayFailure::None;
    std::string m_error;
};

// Hands the logs on in game order: a hand finished early waits here until
// every hand before it has been handed on. A sink that refuses a log stops
// the run; nothing after it is handed on.
class LogOrder {
public:
    LogOrder(const std::function<bool(long long, std::string_view)>& sink, long long first, Stop& stop)
        : m_sink(sink), m_first(first), m_stop(stop) {}
    void put(long long game, std::string&& log) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_refused) return;
        m_waiting.emplace(game, std::move(log));
        for (auto it = m_waiting.begin(); it != m_waiting.end() && it->first == m_next; it = m_waiting.erase(it)) {
            if (!keep(m_first + it->first, it->second)) {
                m_refused = true;
                m_waiting.clear();
                return;
            }
            ++m_next;
        }
    }

private:
    bool keep(long long game, std::string_view log) {
        try {
            if (m_sink(game, log)) return true;
            m_stop.fail(SelfplayFailure::Log, "the log of hand %lld was not kept", game);
        } catch (const std::bad_alloc&) {
            m_stop.fail(SelfplayFailure::Memory, "out of memory keeping the log of hand %lld", game);
        } catch (const std::exception& e) {
            m_stop.fail(SelfplayFailure::Log, "the log of hand " + std::to_string(game) + " was not kept: " + e.what());
        } catch (...) {
            m_stop.fail(SelfplayFailure::Log, "the log of hand %lld was not kept", game);
        }
        return false;
    }

    const std::function<bool(long long, std::string_view)>& m_sink;
    std::mutex m_mutex;
    std::map<long long, std::string> m_waiting;
    long long m_first;
    long long m_next = 0;
    bool m_refused = false;
    Stop& m_stop;
};

// Whether hands first .. first + games - 1 all have numbers a log holds.
bool numbers_fit(long long first, long long games) {
    return first >= 0 && (games <= 0 || first <= kMaxGameNumber - (games - 1));
}

}  // namespace

// Sums the counts only; the bot names and seconds of the target stay as they were.
void add_summary(SelfplaySummary& into, const SelfplaySummary& from) { add(into, from); }

// The multiplier is odd and splitmix64 maps distinct states to distinct results, so two different
// hand numbers under one run seed cannot get the same seed.
std::uint64_t game_seed(std::uint64_t seed, long long game) {
    std::uint64_t state = seed ^ (static_cast<std::uint64_t>(game) * 0xD1B54A32D192ED03ull);
    return splitmix64(state);
}

// Joins seats that share a bot name, in order of first seat. A bot on two seats over 100 games
// gets 200 seats, so wins / seats is its rate per seat.
std::vector<BotWins> wins_by_bot(const SelfplaySummary& s) {
    std::vector<BotWins> out;
    for (Seat i = 0; i < kSeats; ++i) {
        auto it = std::find_if(out.begin(), out.end(), [&](const BotWins& b) { return b.name == s.bot_names[i]; });
        if (it == out.end()) it = out.insert(out.end(), BotWins{s.bot_names[i], 0, 0});
        it->wins += s.wins[i];
        it->seats += s.games;
    }
    return out;
}

// This file alone of the layer is built with exceptions: self-play is the
// part that allocates as it runs (bots, logs, threads, the callers'
// callbacks), and a refusal of the system there must come back as a
// failure of the run, never a terminate. Nothing else of the layer owns a
// resource an exception could skip past.
SelfplaySummary selfplay(const SelfplayOptions& o) {
    SelfplaySummary total;
    total.bot_names = o.bot_names;
    for (Seat s = 0; s < kSeats; ++s)
        if (!o.bots[s] && !make_bot(o.bot_names[s])) {
            total.failure = SelfplayFailure::Options;
            total.error = "no bot named \"" + o.bot_names[s].substr(0, 40) + "\" for seat " + std::to_string(s);
            return total;
        }
    const long long games = std::max(0LL, o.games);
    if (!numbers_fit(o.first_game, games)) {
        total.failure = SelfplayFailure::Options;
        total.error = std::to_string(games) + " hands from hand " + std::to_string(o.first_game) +
                      " pass the numbers a log holds, 0 to " + std::to_string(kMaxGameNumber);
        return total;
    }
    const int jobs = static_cast<int>(std::max(1LL, std::min<long long>(o.jobs, std::max(1LL, games))));

    std::atomic<long long> next{0};
    std::atomic<long long> done{0};
    std::mutex merge, progress;
    Stop stop(o.stop);
    LogOrder logs(o.on_log, o.first_game, stop);
    const Seat dealer = o.table.dealer >= 0 && o.table.dealer < kSeats ? o.table.dealer : 0;
    auto play = [&](SelfplaySummary& mine, long long& number) {
        std::unique_ptr<Bot> owned[kSeats];
        Bot* bots[kSeats];
        for (Seat s = 0; s < kSeats; ++s) {
            owned[s] = o.bots[s] ? o.bots[s]() : make_bot(o.bot_names[s]);
            if (!owned[s]) return stop.fail(SelfplayFailure::Bot, "the bot maker of seat %lld made no bot", s);
            bots[s] = owned[s].get();
        }
        auto table = std::make_unique<Table>();
        TableOptions options = o.table;
        // The stop is looked at before a hand is taken, so every hand taken
        // is finished: the hands played are always 0 .. next - 1 (unless a
        // hand's own play ran out of memory).
        for (long long g; !stop.requested() && (g = next.fetch_add(1)) < games;) {
            number = o.first_game + g;
            options.dealer = static_cast<Seat>((dealer + number % kSeats) % kSeats);
            // A game of the Official rules is 16 hands: the prevalent wind
            // advances every four, as the dealer goes round once.
            options.prevalent_wind = static_cast<std::uint8_t>(number % kOfficialGameHands / kSeats);
            play_hand(*table, game_seed(o.seed, number), options, bots, &mine.faults);
            count_hand(mine, *table);
            if (o.on_log) {
                std::string log;
                write_log(*table, number, log);
                logs.put(g, std::move(log));
            }
            const long long d = done.fetch_add(1) + 1;
            if (o.on_progress && (d % 64 == 0 || d == games)) {
                std::lock_guard<std::mutex> lock(progress);
                o.on_progress(d);
            }
        }
    };
    auto work = [&]() noexcept {
        SelfplaySummary mine;
        long long number = o.first_game;
        const auto began = std::chrono::steady_clock::now();
        try {
            play(mine, number);
        } catch (const std::bad_alloc&) {
            stop.fail(SelfplayFailure::Memory, "out of memory in hand %lld", number);
        } catch (const std::exception& e) {
            stop.fail(SelfplayFailure::Bot, "hand " + std::to_string(number) + ": " + e.what());
        } catch (...) {
            stop.fail(SelfplayFailure::Bot, "hand %lld: a bot or callback threw", number);
        }
        mine.thread_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::lock_guard<std::mutex> lock(merge);
        add(total, mine);
        total.thread_seconds += mine.thread_seconds;
    };

    const auto start = std::chrono::steady_clock::now();
    // The calling thread is thread 1 of `jobs`; the others start here. When
    // the system refuses one, those already started finish their hand and
    // are joined, and the caller plays none.
    std::vector<std::thread> threads;
    try {
        threads.reserve(static_cast<std::size_t>(jobs - 1));
    } catch (const std::exception&) {
        stop.fail(SelfplayFailure::Memory, "out of memory for %lld threads", jobs);
    }
    for (int j = 2; j <= jobs && !stop.requested(); ++j) {
        if (!room_for_a_thread()) {
            stop.fail(SelfplayFailure::Thread, "could not start thread %lld of %lld: no address space left for its stack",
                      j, jobs);
            break;
        }
        try {
            threads.emplace_back(work);
        } catch (const std::system_error& e) {
            stop.fail(SelfplayFailure::Thread,
                      "could not start thread " + std::to_string(j) + " of " + std::to_string(jobs) + ": " +
                          e.code().message());
        } catch (const std::exception&) {
            stop.fail(SelfplayFailure::Memory, "out of memory starting thread %lld of %lld", j, jobs);
        }
    }
    if (!stop.requested()) work();
    for (std::thread& t : threads) t.join();
    total.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stop.report(total);
    total.stopped = total.ok() && total.games < games;
    return total;
}

std::string summary_json(const SelfplaySummary& s) {
    std::string out;
    char buf[160];
    auto array = [&](const char* key, const long long* v, int n) {
        out += ",\"";
        out += key;
        out += "\":[";
        for (int i = 0; i < n; ++i) {
            std::snprintf(buf, sizeof buf, "%s%lld", i ? "," : "", v[i]);
            out += buf;
        }
        out += ']';
    };
    std::snprintf(buf, sizeof buf, "{\"games\":%lld,\"draws\":%lld", s.games, s.draws);
    out += buf;
    out += ",\"bots\":[";
    for (int i = 0; i < kSeats; ++i) out += (i ? ",\"" : "\"") + s.bot_names[i] + '"';
    out += ']';
    array("wins", s.wins.data(), kSeats);
    array("self_drawn", s.self_drawn.data(), kSeats);
    array("deal_ins", s.deal_ins.data(), kSeats);
    array("points", s.points.data(), kSeats);
    out += ",\"win_rate\":[";
    for (int i = 0; i < kSeats; ++i) {
        std::snprintf(buf, sizeof buf, "%s%.4f", i ? "," : "", s.games ? double(s.wins[i]) / double(s.games) : 0.0);
        out += buf;
    }
    out += "],\"by_bot\":{";
    bool first = true;
    for (const BotWins& b : wins_by_bot(s)) {
        std::snprintf(buf, sizeof buf, "%s\"%s\":{\"wins\":%lld,\"seats\":%lld,\"win_rate\":%.4f}", first ? "" : ",",
                      b.name.c_str(), b.wins, b.seats, b.seats ? double(b.wins) / double(b.seats) : 0.0);
        out += buf;
        first = false;
    }
    out += "},\"kinds\":{";
    for (int k = 0; k < kWinKinds; ++k) {
        std::snprintf(buf, sizeof buf, "%s\"%s\":%lld", k ? "," : "", win_bit_name(k),
                      s.kinds[k]);
        out += buf;
    }
    if (s.fan_points > 0) {
        out += "},\"fan_points\":" + std::to_string(s.fan_points) + ",\"fans\":{";
        bool any = false;
        for (std::size_t f = 0; f < s.fans.size(); ++f) {
            if (!s.fans[f]) continue;
            std::snprintf(buf, sizeof buf, "%s\"%s\":%lld", any ? "," : "", official_fan_name(static_cast<int>(f)), s.fans[f]);
            out += buf;
            any = true;
        }
    }
    out += "},\"bonuses\":{";
    for (int b = 0; b < kBonusKinds; ++b) {
        std::snprintf(buf, sizeof buf, "%s\"%s\":%lld", b ? "," : "", bonus_name(static_cast<BonusKind>(b)), s.bonuses[b]);
        out += buf;
    }
    const double g = s.games ? double(s.games) : 1.0;
    std::snprintf(buf, sizeof buf,
                  "},\"robbed_kongs\":%lld,\"average_turns\":%.3f,\"average_claims\":%.3f,\"steps\":%lld,"
                  "\"faults\":%lld,\"seconds\":%.3f,\"steps_per_second\":%.0f}",
                  s.robbed_kongs, double(s.turns) / g, double(s.claims) / g, s.steps, s.faults, s.seconds,
                  s.steps_per_second());
    out += buf;
    return out;
}

}  // namespace game
}  // namespace tilpet
