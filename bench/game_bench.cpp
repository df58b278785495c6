// tilpet_game_bench: steps per second of the table engine with its bots
// (a step is one decision taken), on 1 to N threads, each thread playing
// its own tables. Run in Release:
//   tilpet_game_bench --benchmark_filter=hands
// "steps" is the rate over all threads, "steps_per_thread" its share per
// thread; the ratio between thread counts shows the scaling.
// hands/efficiency_replayed plays the efficiency bot's hands of
// hands/efficiency again with its decisions replayed: the engine's own
// cost on those hands, so that the bot's thinking is the difference.
#include <tilpet/bots.h>
#include <tilpet/game.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace tilpet::game;

// Takes the first legal action: the engine's own cost, with no bot's.
class FirstBot final : public Bot {
public:
    Action act(const Observation&, const Action* legal, int) override { return legal[0]; }
};

std::unique_ptr<Bot> make(const char* name) {
    if (std::string_view(name) == "first") return std::make_unique<FirstBot>();
    return make_bot(name);
}

void hands(benchmark::State& state, const char* bot, RuleSet rules) {
    std::unique_ptr<Bot> owned[kSeats];
    Bot* bots[kSeats];
    for (Seat s = 0; s < kSeats; ++s) {
        owned[s] = make(bot);
        bots[s] = owned[s].get();
    }
    auto table = std::make_unique<Table>();
    std::uint64_t seed = static_cast<std::uint64_t>(state.thread_index()) << 40;
    long long steps = 0;
    TableOptions options;
    options.rules = rules;
    for (auto _ : state) {
        options.dealer = static_cast<Seat>(seed % kSeats);
        steps += play_hand(*table, game_seed(7, static_cast<long long>(seed++)), options, bots);
    }
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    state.counters["steps_per_thread"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kAvgThreads);
}

// The efficiency bot's own hands with its decisions replayed instead of
// taken: the engine's share of the bot's time (dealing, legal actions,
// claims, observations), on exactly the hands the bot plays. The seats
// share one script of the hand's decisions, in the order they were taken.
struct Script {
    std::vector<std::vector<Action>> hands;
    const std::vector<Action>* hand = nullptr;
    std::size_t next = 0;
};

class ReplayBot final : public Bot {
public:
    explicit ReplayBot(Script& script) : m_script(script) {}
    Action act(const Observation&, const Action* legal, int) override {
        return m_script.next < m_script.hand->size() ? (*m_script.hand)[m_script.next++] : legal[0];
    }

private:
    Script& m_script;
};

void replayed(benchmark::State& state) {
    constexpr std::uint64_t kHands = 512;
    auto table = std::make_unique<Table>();
    Script script;
    std::unique_ptr<Bot> thinking[kSeats], replaying[kSeats];
    Bot *think[kSeats], *replay[kSeats];
    for (Seat s = 0; s < kSeats; ++s) {
        thinking[s] = make_bot("efficiency");
        replaying[s] = std::make_unique<ReplayBot>(script);
        think[s] = thinking[s].get();
        replay[s] = replaying[s].get();
    }
    TableOptions options;
    for (std::uint64_t seed = 0; seed < kHands; ++seed) {
        options.dealer = static_cast<Seat>(seed % kSeats);
        play_hand(*table, game_seed(7, static_cast<long long>(seed)), options, think);
        script.hands.emplace_back(table->actions(), table->actions() + table->step_count());
    }
    std::uint64_t seed = 0;
    long long steps = 0, faults = 0;
    for (auto _ : state) {
        const std::uint64_t h = seed++ % kHands;
        options.dealer = static_cast<Seat>(h % kSeats);
        script.hand = &script.hands[h];
        script.next = 0;
        steps += play_hand(*table, game_seed(7, static_cast<long long>(h)), options, replay, &faults);
    }
    // A replayed decision the table refuses would play another hand.
    if (faults) state.SkipWithError("a replayed hand took another course");
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    state.counters["steps_per_thread"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kAvgThreads);
}

int max_threads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n ? static_cast<int>(n) : 1;
}

// The deal alone: building the wall, dealing, flowers, bonuses.
void reset_only(benchmark::State& state) {
    auto table = std::make_unique<Table>();
    std::uint64_t seed = 1;
    for (auto _ : state) {
        table->reset(seed++);
        benchmark::DoNotOptimize(table->wall_left());
    }
}
BENCHMARK(reset_only);

void observation_only(benchmark::State& state) {
    auto table = std::make_unique<Table>();
    table->reset(1);
    Observation obs;
    for (auto _ : state) {
        table->observation(0, obs);
        benchmark::DoNotOptimize(obs.wall_left);
    }
}
BENCHMARK(observation_only);

}  // namespace

int main(int argc, char** argv) {
    // The standard rule set's hands, and the Official rules' beside them
    // ("hands/official/..."): 144 tiles, and the fans counted for every win
    // offered.
    struct Run {
        const char* name;
        const char* bot;
        RuleSet rules;
    };
    constexpr Run kRuns[] = {{"hands/first", "first", RuleSet::Standard},
                             {"hands/random", "random", RuleSet::Standard},
                             {"hands/efficiency", "efficiency", RuleSet::Standard},
                             {"hands/official/efficiency", "efficiency", RuleSet::Official},
                             {"hands/official/fans", "fans", RuleSet::Official}};
    for (const Run& r : kRuns) {
        auto* b = benchmark::RegisterBenchmark(r.name, hands, r.bot, r.rules);
        b->UseRealTime();
        for (int t = 1; t < max_threads(); t *= 2) b->Threads(t);
        b->Threads(max_threads());
    }
    benchmark::RegisterBenchmark("hands/efficiency_replayed", replayed)->UseRealTime()->Threads(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
