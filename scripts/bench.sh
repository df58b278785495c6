#!/bin/sh
# Builds the benchmark suite in Release, runs it (five repetitions of each
# benchmark) and prints the medians as a table, biased and random hands side
# by side. Extra arguments go to the benchmark, e.g.
#   scripts/bench.sh --benchmark_filter=CheckTingCard
# The build directory is build-bench (BENCH_BUILD_DIR overrides it).
set -eu
cd "$(dirname "$0")/.."
BUILD=${BENCH_BUILD_DIR:-build-bench}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTILPET_BUILD_BENCH=ON -DTILPET_BUILD_TESTS=OFF > /dev/null
cmake --build "$BUILD" -j"${JOBS:-2}" --target tilpet_bench

CSV="$BUILD/bench-results.csv"
"$BUILD/bench/tilpet_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$CSV" --benchmark_out_format=csv "$@"

echo
echo "Medians of 5 runs:"
awk -F, '
  function ns(t, unit) {
    if (unit == "us") return t * 1000
    if (unit == "ms") return t * 1000000
    if (unit == "s") return t * 1000000000
    return t
  }
  function show(t) {
    if (t == "") return "-"
    if (t >= 1000000) return sprintf("%.2f ms", t / 1000000)
    if (t >= 1000) return sprintf("%.2f us", t / 1000)
    return sprintf("%.1f ns", t)
  }
  $1 ~ /_median"$/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
    op = name; set = ""
    if (match(name, /\/(biased|random)$/)) { op = substr(name, 1, RSTART - 1); set = substr(name, RSTART + 1) }
    if (!(op in seen)) { seen[op] = 1; order[++n] = op }
    t[op, set] = ns($4, $5)
  }
  END {
    printf "%-28s %12s %12s\n", "operation", "biased", "random"
    for (i = 1; i <= n; i++) {
      op = order[i]
      if ((op, "") in t) printf "%-28s %12s\n", op, show(t[op, ""])
      else printf "%-28s %12s %12s\n", op, show(t[op, "biased"]), show(t[op, "random"])
    }
  }' "$CSV"
