#!/bin/sh
# Runs every libFuzzer target of a fuzz build for a bounded time.
#
#   ./scripts/run-fuzz.sh BUILD_DIR SECONDS [TARGET...]
#
# BUILD_DIR was configured with -DTILPET_BUILD_FUZZ=ON and clang. Each target
# <name>_fuzz starts from its seed corpus fuzz/corpus/<name>/ and writes what
# it discovers into a scratch copy, so the checked-in corpus is never
# touched. A crash, a failed check, a leak or a hang fails the run and the
# path of the input that caused it is printed: copy it into
# fuzz/findings/<name>/ (or, once mended, fuzz/corpus/<name>/).
# FUZZ_WORK names the scratch directory and keeps it (default: a fresh
# temporary one, removed after a clean run).
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)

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

if [ $# -gt 0 ]; then
  TARGETS="$*"
else
  TARGETS=$(find "$BUILD/fuzz" -maxdepth 1 -type f -name '*_fuzz' -perm -u+x 2>/dev/null |
    sed 's|.*/||; s|_fuzz$||' | sort)
fi
if [ -z "$TARGETS" ]; then
  echo "no fuzz targets in $BUILD/fuzz (configure with -DTILPET_BUILD_FUZZ=ON and clang)" >&2
  exit 1
fi

failed=""
for name in $TARGETS; do
  bin="$BUILD/fuzz/${name}_fuzz"
  seeds="$ROOT/fuzz/corpus/$name"
  corpus="$WORK/corpus/$name"
  artifacts="$WORK/findings/$name/"
  log="$WORK/$name.log"
  if [ ! -x "$bin" ]; then
    echo "missing fuzz target $bin" >&2
    exit 1
  fi
  mkdir -p "$corpus" "$artifacts"
  echo "== $name: ${SECONDS_EACH}s"
  status=0
  "$bin" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "$corpus" "$seeds" > "$log" 2>&1 || status=$?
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
