// The rule operations on seeded hands, biased and random beside each other.
#include "bench.h"
#include "deals.h"

#include <benchmark/benchmark.h>

#include <string>

namespace bench {

namespace {

constexpr int kPool = 1024;  // deals cycled through by each benchmark

struct Set {
    const char* name;
    Kind kind;
    std::uint64_t seed;
};

constexpr Set kFourteen[] = {{"biased", Kind::biased14, 0xB1A5ED14}, {"random", Kind::random14, 0x5A9D014}};
constexpr Set kThirteen[] = {{"biased", Kind::biased13, 0xB1A5ED13}, {"random", Kind::random13, 0x5A9D013}};

// Registers `op`/biased and `op`/random; `call` judges one deal and returns
// something the optimiser must keep.
template <class Call>
void add(const char* op, const Set (&sets)[2], Call call) {
    for (const Set& set : sets) {
        std::string name = std::string(op) + "/" + set.name;
        benchmark::RegisterBenchmark(name.c_str(), [set, call](benchmark::State& state) {
            std::vector<Deal> deals = deal(set.kind, kPool, set.seed);
            CMJRule rule;
            std::size_t i = 0;
            for (auto _ : state) {
                Deal& d = deals[i++ % kPool];
                benchmark::DoNotOptimize(call(rule, d));
            }
        });
    }
}

}  // namespace

void register_rule_benchmarks() {
    add("CheckCardGroup", kFourteen,
        [](CMJRule& r, Deal& d) { return r.CheckCardGroup(&d.user, d.newcard); });
    add("IsNormalHu", kFourteen, [](CMJRule& r, Deal& d) {
        Tilpet jiang = d.newcard;
        return r.IsNormalHu(&d.user, d.newcard, jiang) + jiang.color;
    });
    add("GetHuType", kFourteen, [](CMJRule& r, Deal& d) { return r.GetHuType(&d.user, d.newcard); });
    add("GetHuType_list", kFourteen, [](CMJRule& r, Deal& d) {
        HU_TYPE kinds[6];
        HU_TYPE* list = kinds;
        Tilpet jiang = d.newcard;
        return r.GetHuType(&d.user, d.newcard, list, jiang) + jiang.color;
    });
    add("GetHuTypeDorvan", kFourteen, [](CMJRule& r, Deal& d) {
        HU_TYPE kinds[6];
        HU_TYPE* list = kinds;
        Tilpet jiang = d.newcard;
        return r.GetHuTypeDorvan(&d.user, d.newcard, list, jiang) + jiang.color;
    });
    add("CheckTingCard_wait", kThirteen, [](CMJRule& r, Deal& d) {
        _TingCardData ting;
        return r.CheckTingCard(&d.user, &ting) + ting.InCard[0].value;
    });
    add("CheckTingCard_discard", kFourteen, [](CMJRule& r, Deal& d) {
        _TingCardData ting;
        return r.CheckTingCard(&d.user, &ting, d.newcard) + ting.InCard[0].value;
    });
    add("IsCanGang", kFourteen, [](CMJRule& r, Deal& d) {
        Tilpet out = d.newcard;
        return r.IsCanGang(&d.user, d.newcard, 1, &out) + out.value;
    });
    add("EatCardType", kFourteen, [](CMJRule& r, Deal& d) { return r.EatCardType(&d.user, d.newcard); });
}

}  // namespace bench
