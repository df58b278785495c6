#!/bin/sh
# Builds the benchmark suite in Release, runs it (five repetitions of each
# benchmark, interleaved; BENCH_REPETITIONS overrides the count) and prints the medians as a table, biased and
# random hands side by side, then the ratios between operations and against
# the plain algorithms, all from this one run. Extra arguments go to the
# benchmark, e.g.
#   scripts/bench.sh --benchmark_filter=CheckTingCard
# The build directory is build-bench (BENCH_BUILD_DIR overrides it).
set -eu
cd "$(dirname "$0")/.."
BUILD=${BENCH_BUILD_DIR:-build-bench}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTILPET_BUILD_BENCH=ON -DTILPET_BUILD_TESTS=OFF > /dev/null
cmake --build "$BUILD" -j"${JOBS:-2}" --target tilpet_bench

CSV="$BUILD/bench-results.csv"
# Repetitions interleaved in random order, so that a change in the machine's
# load reaches every benchmark alike and the ratios below hold.
REPETITIONS=${BENCH_REPETITIONS:-5}
"$BUILD/bench/tilpet_bench" --benchmark_repetitions="$REPETITIONS" --benchmark_report_aggregates_only=true \
  --benchmark_enable_random_interleaving=true \
  --benchmark_out="$CSV" --benchmark_out_format=csv "$@"

echo
echo "Medians of $REPETITIONS runs, on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg):"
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
  # One ratio of two medians, "a" over "b", when both ran.
  function ratio(what, a, b) {
    if ((a in m) && (b in m) && m[b] > 0) printf "  %-58s %8.2fx\n", what, m[a] / m[b]
  }
  $1 == "name" { for (i = 1; i <= NF; i++) if ($i == "label") label_col = i; next }
  $1 ~ /_median"$/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
    real = sub(/\/real_time$/, "", name)
    m[name] = real ? ns($3, $5) : ns($4, $5)
    if (label_col && $label_col ~ /peak/) { label = $label_col; gsub(/"/, "", label); peak[name] = label }
    op = name; set = ""
    if (match(name, /\/(biased|random)$/)) { op = substr(name, 1, RSTART - 1); set = substr(name, RSTART + 1) }
    if (!(op in seen)) { seen[op] = 1; order[++n] = op }
    t[op, set] = m[name]
  }
  END {
    for (i = 2; i <= n; i++)  # by name, whatever order the repetitions ran in
      for (j = i; j > 1 && order[j - 1] > order[j]; j--) { x = order[j]; order[j] = order[j - 1]; order[j - 1] = x }
    printf "%-32s %12s %12s\n", "operation", "biased", "random"
    for (i = 1; i <= n; i++) {
      op = order[i]
      if ((op, "") in t) printf "%-32s %12s%s\n", op, show(t[op, ""]), (op in peak) ? "   " peak[op] : ""
      else printf "%-32s %12s %12s\n", op, show(t[op, "biased"]), show(t[op, "random"])
    }
    print ""
    print "Ratios of medians taken in this run:"
    for (s = 1; s <= 2; s++) {
      set = s == 1 ? "random" : "biased"
      ratio("discard search / CheckCardGroup, " set, "CheckTingCard_discard/" set, "CheckCardGroup/" set)
      ratio("wait search / CheckCardGroup, " set, "CheckTingCard_wait/" set, "CheckCardGroup/" set)
      ratio("GetHuType list / CheckCardGroup, " set, "GetHuType_list/" set, "CheckCardGroup/" set)
      ratio("GetHuTypeDorvan / CheckCardGroup, " set, "GetHuTypeDorvan/" set, "CheckCardGroup/" set)
      ratio("IsCanGang (four arguments) / EatCardType, " set, "IsCanGang/" set, "EatCardType/" set)
    }
    # The complete answers against one CheckCardGroup of the same hands, as
    # dealt and with one or two melds shown.
    n_answers = split("shanten waits useful_tiles discard_choices discard_distances hand_floor hand_from_counts hand_from_record hand_from_record_new hand_from_notation parse_hand classify is_complete", answers, " ")
    for (a = 1; a <= n_answers; a++)
      for (s = 1; s <= 2; s++) {
        set = s == 1 ? "random" : "biased"
        unit = "answers/CheckCardGroup/" set
        ratio("answers: " answers[a] " / CheckCardGroup, " set, "answers/" answers[a] "/" set, unit)
        for (k = 1; k <= 2; k++)
          ratio("answers: " answers[a] " with " k " meld" (k > 1 ? "s" : "") " / CheckCardGroup, " set,
                "answers/" answers[a] "/" set "/melds:" k, unit)
      }
    # The fan calculator on complete hands of every family, against one
    # CheckCardGroup of the same hands.
    ratio("fans: count_fans / CheckCardGroup, complete hands", "fans/count_fans", "fans/CheckCardGroup")
    # The verdict on complete hands, drawn from the biased deals.
    ratio("answers: classify of complete hands / CheckCardGroup, biased", "answers/classify/complete", "answers/CheckCardGroup/biased")
    ratio("answers: is_complete of complete hands / CheckCardGroup, biased", "answers/is_complete/complete", "answers/CheckCardGroup/biased")
    ratio("CheckCardGroup, biased / random", "CheckCardGroup/biased", "CheckCardGroup/random")
    ratio("IsNormalHu, biased / random", "IsNormalHu/biased", "IsNormalHu/random")
    for (i = 1; i <= n; i++) {
      op = order[i]
      if (op !~ /_plain$/) continue
      fast = op; sub(/_plain$/, "", fast)
      for (s = 1; s <= 2; s++) {
        set = s == 1 ? "random" : "biased"
        ratio("plain algorithm / library, " fast " " set, op "/" set, fast "/" set)
      }
    }
    ratio("start-up, rules-only client / empty program", "Startup/rules_client", "Startup/empty_program")
    ratio("start-up, the client built with exceptions / empty program", "Startup/rules_client_exceptions", "Startup/empty_program")
  }' "$CSV"
