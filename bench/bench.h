// The benchmark suite's parts.
#ifndef TILPET_BENCH_BENCH_H
#define TILPET_BENCH_BENCH_H

#include <string>

namespace bench {

void register_rule_benchmarks();
void register_view_benchmarks();
void register_answer_benchmarks();  // answers_bench.cpp
void register_fan_benchmarks();     // fans_bench.cpp
void register_startup_benchmarks();

// Runs the rules-only client once under tilpet_peak_memory: 0 when its
// peak memory stays under 3 MiB, 1 otherwise; the figures are printed.
int check_startup_memory();

// A few lines computed from seeded hands through every benchmarked rule
// operation: how many hands are complete, how many waits the searches
// recorded, and a hash of every result, list and record. Deterministic, so
// that any change in behaviour shows.
std::string signature();

}  // namespace bench

#endif  // TILPET_BENCH_BENCH_H
