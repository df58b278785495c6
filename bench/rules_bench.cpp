// The rule operations on seeded hands, biased and random beside each other,
// and the plain algorithms beside the fast paths.
#include "bench.h"
#include "deals.h"
#include "plain_rule.h"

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

// Registers `op`/biased and `op`/random; `call` judges one deal with a
// rule object of type Rule and returns something the optimiser must keep.
template <class Rule, class Call>
void add(const std::string& op, const Set (&sets)[2], Call call) {
    for (const Set& set : sets) {
        const std::string name = op + "/" + set.name;
        benchmark::RegisterBenchmark(name.c_str(), [set, call](benchmark::State& state) {
            std::vector<Deal> deals = deal(set.kind, kPool, set.seed);
            Rule rule;
            std::size_t i = 0;
            for (auto _ : state) {
                Deal& d = deals[i++ % kPool];
                benchmark::DoNotOptimize(call(rule, d));
            }
        });
    }
}

// The library's operation as `op` and the plain algorithms (the library's
// own fallback, built without the fast paths) as `op`_plain.
template <class Call>
void add_pair(const char* op, const Set (&sets)[2], Call call) {
    add<CMJRule>(op, sets, call);
    add<plain::Rule>(std::string(op) + "_plain", sets, call);
}

}  // namespace

void register_rule_benchmarks() {
    add_pair("CheckCardGroup", kFourteen, [](auto& r, Deal& d) { return r.CheckCardGroup(&d.user, d.newcard); });
    add_pair("IsNormalHu", kFourteen, [](auto& r, Deal& d) {
        Tilpet jiang = d.newcard;
        return r.IsNormalHu(&d.user, d.newcard, jiang) + jiang.color;
    });
    add<CMJRule>("GetHuType", kFourteen, [](CMJRule& r, Deal& d) { return r.GetHuType(&d.user, d.newcard); });
    add_pair("GetHuType_list", kFourteen, [](auto& r, Deal& d) {
        HU_TYPE kinds[6];
        HU_TYPE* list = kinds;
        Tilpet jiang = d.newcard;
        return r.GetHuType(&d.user, d.newcard, list, jiang) + jiang.color;
    });
    add_pair("GetHuTypeDorvan", kFourteen, [](auto& r, Deal& d) {
        HU_TYPE kinds[6];
        HU_TYPE* list = kinds;
        Tilpet jiang = d.newcard;
        return r.GetHuTypeDorvan(&d.user, d.newcard, list, jiang) + jiang.color;
    });
    add_pair("CheckTingCard_wait", kThirteen, [](auto& r, Deal& d) {
        _TingCardData ting;
        return r.CheckTingCard(&d.user, &ting) + ting.InCard[0].value;
    });
    add_pair("CheckTingCard_discard", kFourteen, [](auto& r, Deal& d) {
        _TingCardData ting;
        return r.CheckTingCard(&d.user, &ting, d.newcard) + ting.InCard[0].value;
    });
    add_pair("IsCanGang", kFourteen, [](auto& r, Deal& d) {
        Tilpet out = d.newcard;
        return r.IsCanGang(&d.user, d.newcard, 1, &out) + out.value;
    });
    add<CMJRule>("EatCardType", kFourteen, [](CMJRule& r, Deal& d) { return r.EatCardType(&d.user, d.newcard); });
}

}  // namespace bench
