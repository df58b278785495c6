#!/bin/sh
# Runs every libFuzzer target of a fuzz build for a bounded time.
#
#   ./scripts/run-fuzz.sh BUILD_DIR SECONDS [TARGET...]
#   ./scripts/run-fuzz.sh --list
#
# BUILD_DIR was configured with -DTILPET_BUILD_FUZZ=ON and clang. The
# targets are the ones given, or every expected one (--list prints them); a
# target that did not build fails the run. Each target <name>_fuzz first
# replays its seed corpus fuzz/corpus/<name>/ and its saved findings
# fuzz/findings/<name>/, then starts from the corpus and writes what it
# discovers into a scratch copy, so the checked-in files are never touched.
# A crash, a failed check, a leak, a hang or an allocation over
# FUZZ_MALLOC_MB (default 256: the pack caps are 64 MiB) fails the run and
# the path of the input that caused it is printed: once mended, copy it into
# fuzz/findings/<name>/. FUZZ_WORK names the scratch directory and keeps it
# (default: a fresh temporary one, removed after a clean run).
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)

# Every target a fuzz build makes (fuzz/CMakeLists.txt).
EXPECTED="rule_sort shuffle rule_claim rule_win rule_pattern rule_ting pack views view_setup notation answers game server"
if [ "${1:-}" = "--list" ]; then
  echo "$EXPECTED"
  exit 0
fi

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS [TARGET...]" >&2
  exit 2
fi
BUILD=$1
SECONDS_EACH=$2
shift 2

WORK=${FUZZ_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/tilpet-fuzz.XXXXXX")}
mkdir -p "$WORK"
export SDL_VIDEODRIVER=dummy
# Leaks count as findings; reports keep a symbolised stack.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

TARGETS=${*:-$EXPECTED}
MALLOC_MB=${FUZZ_MALLOC_MB:-256}

failed=""
for name in $TARGETS; do
  bin="$BUILD/fuzz/${name}_fuzz"
  seeds="$ROOT/fuzz/corpus/$name"
  corpus="$WORK/corpus/$name"
  artifacts="$WORK/findings/$name/"
  log="$WORK/$name.log"
  if [ ! -x "$bin" ]; then
    echo "missing fuzz target $bin (configure with -DTILPET_BUILD_FUZZ=ON and clang)" >&2
    exit 1
  fi
  mkdir -p "$corpus" "$artifacts"
  saved="$seeds"
  [ -d "$ROOT/fuzz/findings/$name" ] && saved="$saved $ROOT/fuzz/findings/$name"
  echo "== $name: replay of $(find $saved -type f | wc -l) saved inputs, then ${SECONDS_EACH}s"
  status=0
  # shellcheck disable=SC2086 # $saved is a list of directories
  "$bin" -runs=0 -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb="$MALLOC_MB" \
    -artifact_prefix="$artifacts" $saved > "$log.replay" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    "$bin" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb="$MALLOC_MB" \
      -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" "$seeds" > "$log" 2>&1 || status=$?
  else
    mv "$log.replay" "$log"
  fi
  grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/   $name /" || true
  if [ "$status" -ne 0 ]; then
    echo "FINDING in $name (exit $status); log: $log"
    grep -E 'ERROR|check failed|runtime error|SUMMARY' "$log" | head -n 5 || true
    for f in "$artifacts"*; do
      [ -f "$f" ] && echo "   input: $f"
    done
    failed="$failed $name"
  fi
done

if [ -n "$failed" ]; then
  echo "fuzz findings in:$failed"
  exit 1
fi
[ -n "${FUZZ_WORK:-}" ] || rm -rf "$WORK"
echo "fuzz targets ran clean: $(echo "$TARGETS" | wc -w) targets, ${SECONDS_EACH}s each"
