// The complete answers on the same seeded hands as the rule benchmarks,
// with one CheckCardGroup beside them as the unit: each answer's cost is
// read as a ratio to answers/CheckCardGroup of the same run.
#include "bench.h"
#include "deals.h"

#include <tilpet/answers.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench {

namespace {

constexpr int kPool = 1024;

struct Pool {
    std::vector<Deal> deals;
    std::vector<tilpet::Hand> hands;  // the deal's concealed tiles, with the new tile for 14
};

Pool pool(Kind kind, std::uint64_t seed, bool with_new) {
    Pool p;
    p.deals = deal(kind, kPool, seed);
    for (const Deal& d : p.deals) {
        tilpet::Hand h;
        tilpet::hand_from_record(d.user, h);
        if (with_new) h.add(d.newcard);
        p.hands.push_back(h);
    }
    return p;
}

struct Set {
    const char* name;
    Kind kind;
    std::uint64_t seed;
};

// The seeds of the rule benchmarks: the same hands.
constexpr Set kFourteen[] = {{"biased", Kind::biased14, 0xB1A5ED14}, {"random", Kind::random14, 0x5A9D014}};
constexpr Set kThirteen[] = {{"biased", Kind::biased13, 0xB1A5ED13}, {"random", Kind::random13, 0x5A9D013}};

template <class Call>
void add(const char* op, const Set (&sets)[2], bool with_new, Call call) {
    for (const Set& set : sets) {
        const std::string name = std::string("answers/") + op + "/" + set.name;
        benchmark::RegisterBenchmark(name.c_str(), [set, with_new, call](benchmark::State& state) {
            Pool p = pool(set.kind, set.seed, with_new);
            const tilpet::Rules rules = tilpet::Rules::standard();
            std::size_t i = 0;
            for (auto _ : state) {
                const std::size_t k = i++ % kPool;
                benchmark::DoNotOptimize(call(p, k, rules));
            }
        });
    }
}

}  // namespace

void register_answer_benchmarks() {
    add("CheckCardGroup", kFourteen, false, [](Pool& p, std::size_t k, const tilpet::Rules&) {
        CMJRule rule;
        return rule.CheckCardGroup(&p.deals[k].user, p.deals[k].newcard);
    });
    add("shanten", kThirteen, false, [](Pool& p, std::size_t k, const tilpet::Rules& r) {
        return tilpet::shanten(p.hands[k], r).minimum;
    });
    add("waits", kThirteen, false, [](Pool& p, std::size_t k, const tilpet::Rules& r) {
        return tilpet::waits(p.hands[k], r).bits();
    });
    add("useful_tiles", kThirteen, false, [](Pool& p, std::size_t k, const tilpet::Rules& r) {
        return tilpet::useful_tiles(p.hands[k], r, tilpet::FaceCounts{}).total;
    });
    add("discard_choices", kFourteen, true, [](Pool& p, std::size_t k, const tilpet::Rules& r) {
        return tilpet::discard_choices(p.hands[k], r, tilpet::FaceCounts{}).choice[0].unseen;
    });
}

}  // namespace bench
