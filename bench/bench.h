// The benchmark suite's parts.
#ifndef TILPET_BENCH_BENCH_H
#define TILPET_BENCH_BENCH_H

#include <string>

namespace bench {

void register_rule_benchmarks();
void register_view_benchmarks();

// A few lines computed from seeded hands through every benchmarked rule
// operation: how many hands are complete, how many waits the searches
// recorded, and a hash of every result, list and record. Deterministic, so
// that any change in behaviour shows.
std::string signature();

}  // namespace bench

#endif  // TILPET_BENCH_BENCH_H
