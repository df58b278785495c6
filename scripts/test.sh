#!/bin/sh
# Builds and passes every test: the main command, the release suite built
# free of warnings, the exported-symbol check, the installed package used by
# a consumer, the sanitizer suite, the fuzz targets for a bounded time, the
# thread sanitizer suite and valgrind runs of the table, judge and deal
# commands.
#
# Every step runs in the POSIX locale, as on a fresh container or a minimal
# install, so that no build or test may come to depend on a locale.
set -eu
unset LANG LANGUAGE LC_ALL LC_CTYPE
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=$(nproc)
# Ten seconds a target keeps the whole command within twenty minutes on
# two cores; longer campaigns: FUZZ_SECONDS=600 scripts/test.sh or
# scripts/run-fuzz.sh.
FUZZ_SECONDS=${FUZZ_SECONDS:-10}
export SDL_VIDEODRIVER=dummy

START=$(date +%s)
step() { echo; echo "==== [$(( $(date +%s) - START ))s] $*"; }

./scripts/install-deps.sh test

step "main command (the README's quick start)"
DEMO_LOG=$(mktemp)
./scripts/demo.sh > "$DEMO_LOG" 2>&1 || { cat "$DEMO_LOG"; exit 1; }
if grep -n 'warning:' "$DEMO_LOG"; then
  echo "the main command prints compiler warnings" >&2; exit 1
fi
tail -n 3 "$DEMO_LOG"
rm -f "$DEMO_LOG"

step "release build and tests"
# The main command's build tree, with the tests, benchmarks and browser
# client added: the libraries, the command and the module it built are not
# built again. Its build is checked free of warnings as the main command's
# was (no -Werror in a tree a user builds with another compiler).
# The browser client's type checker, at the version its lock file pins.
(cd web && npm ci --prefer-offline --no-audit --no-fund --loglevel=error)
cmake -S . -B build -DTILPET_BUILD_TESTS=ON -DTILPET_BUILD_EXAMPLES=ON -DTILPET_BUILD_BENCH=ON \
  -DTILPET_BUILD_WEB=ON > /dev/null
BUILD_LOG=$(mktemp)
cmake --build build -j"$JOBS" > "$BUILD_LOG" 2>&1 || { cat "$BUILD_LOG"; exit 1; }
if grep -n 'warning:' "$BUILD_LOG"; then
  echo "the release build prints compiler warnings" >&2; exit 1
fi
rm -f "$BUILD_LOG"
ctest --test-dir build --output-on-failure -j"$JOBS"

step "rules, answers and table engine without the drawing stack"
# Configured with pkg-config finding nothing, as on a machine without SDL2,
# SDL2_image and PhysicsFS; the three libraries are built.
NO_PC=$(mktemp -d)
PKG_CONFIG_LIBDIR="$NO_PC" PKG_CONFIG_PATH="" cmake -S . -B build-nodraw -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTILPET_WERROR=ON -DTILPET_BUILD_DRAWING=OFF -DTILPET_BUILD_TESTS=OFF -DTILPET_BUILD_PYTHON=OFF > /dev/null
cmake --build build-nodraw -j"$JOBS" --target tilpet_rules tilpet_answers tilpet_game
rmdir "$NO_PC"

step "exported symbols"
./scripts/check-symbols.sh build/libtilpet_rules.so build/libtilpet.so build/libtilpet_game.so \
  build/libtilpet_answers.so

step "install and consume"
# Installed clients start with no LD_LIBRARY_PATH: the libraries find each
# other through their run path, a pkg-config client through the one it is
# linked with.
unset LD_LIBRARY_PATH
PREFIX=$(mktemp -d)
# The prefix is a virtual environment: the Python package must land where
# its interpreter looks.
/usr/bin/python3 -m venv --system-site-packages "$PREFIX"
cmake --install build --prefix "$PREFIX" > /dev/null
cmake -S tests/consumer -B build/consumer -DCMAKE_PREFIX_PATH="$PREFIX" > /dev/null
cmake --build build/consumer > /dev/null
build/consumer/consumer
build/consumer/consumer_rules
build/consumer/consumer_game
export PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig"
for pc in tilpet tilpet_rules; do
  c++ -std=c++17 tests/consumer/main.cpp $(pkg-config --cflags --libs $pc) \
    -Wl,-rpath,"$(pkg-config --variable=libdir $pc)" -o build/consumer/consumer-$pc-pc
  build/consumer/consumer-$pc-pc
done
# A table-engine client: one seeded hand, the answers asked with its rules.
c++ -std=c++17 tests/consumer/game_main.cpp $(pkg-config --cflags --libs tilpet_game tilpet_answers) \
  -Wl,-rpath,"$(pkg-config --variable=libdir tilpet_game)" -o build/consumer/consumer-game-pc
build/consumer/consumer-game-pc
unset PKG_CONFIG_PATH
# A client of the rules alone loads no graphics.
if ldd build/consumer/consumer_rules | grep -E 'tilpet_platform|SDL|physfs'; then
  echo "the rules-only consumer loads graphics libraries" >&2; exit 1
fi
# The installed command runs with its installed pack and has a man page.
(cd "$PREFIX" && env -u TILPET_PACK bin/tilpet table --seed 3 --out table.png > /dev/null)
[ -s "$PREFIX/table.png" ] || { echo "the installed command drew no table" >&2; exit 1; }
grep -q '^\.SS "tilpet table"' "$PREFIX/share/man/man1/tilpet.1" ||
  { echo "the installed man page lacks the table command" >&2; exit 1; }
echo "consumers of the CMake package and pkg-config, and the installed command: ok"
# The installed Python module is found by the prefix's interpreter, with no
# PYTHONPATH, and finds its libraries by its run path.
PY_CHECK="import sys, tilpet; assert tilpet.__file__.startswith(sys.prefix), tilpet.__file__; \
tilpet.judge('123m456p789s1122z', '2z'); tilpet.selfplay(2, seed=1); print(tilpet.__file__, 'imports and plays: ok')"
(cd / && env -u PYTHONPATH "$PREFIX/bin/python" -c "$PY_CHECK")
rm -rf "$PREFIX"

step "pip install . into a virtual environment, offline"
VENV=$(mktemp -d)
/usr/bin/python3 -m venv --system-site-packages "$VENV"
TILPET_PIP_BUILD_DIR="$ROOT/build-pip" TILPET_PIP_JOBS="$JOBS" "$VENV/bin/pip" install . --no-build-isolation --no-index -q
(cd / && env -u PYTHONPATH "$VENV/bin/python" -c "$PY_CHECK")
rm -rf "$VENV"

step "address and undefined-behaviour sanitizers, and the fuzz targets (${FUZZ_SECONDS}s each)"
# One clang build serves both: the suite runs on the libraries the fuzzers
# instrument, and each fuzzer replays its corpus as a test case before it
# fuzzes. Assertions on, at -O1: the suite runs twice as fast as unoptimised
# and a fuzzer runs several times as many inputs, for a longer build.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DTILPET_SANITIZE=address,undefined -DTILPET_BUILD_TOOLS=ON -DTILPET_BUILD_FUZZ=ON > /dev/null
cmake --build build-asan -j"$JOBS" > build-asan/build.log 2>&1 || { cat build-asan/build.log; exit 1; }
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j"$JOBS"
# Two fuzzers at a time: one per core of a small CI machine. The list is
# the expected targets, so one that did not build fails the step.
targets=$(./scripts/run-fuzz.sh --list | tr ' ' '\n')
half1=$(echo "$targets" | awk 'NR % 2 == 1' | tr '\n' ' ')
half2=$(echo "$targets" | awk 'NR % 2 == 0' | tr '\n' ' ')
./scripts/run-fuzz.sh build-asan "$FUZZ_SECONDS" $half1 > build-asan/fuzz-1.log 2>&1 &
first=$!
status=0
./scripts/run-fuzz.sh build-asan "$FUZZ_SECONDS" $half2 > build-asan/fuzz-2.log 2>&1 || status=1
wait "$first" || status=1
cat build-asan/fuzz-1.log build-asan/fuzz-2.log
[ "$status" -eq 0 ]

if [ -f tests/threads/CMakeLists.txt ]; then
  step "thread sanitizer"
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILPET_SANITIZE=thread -DTILPET_BUILD_TOOLS=OFF
  cmake --build build-tsan -j"$JOBS" --target threads_tests
  ctest --test-dir build-tsan --output-on-failure -R '^threads\.'
fi

if [ -x build/cli/tilpet ]; then
  step "valgrind memcheck of the table, judge and deal commands"
  # Possibly lost blocks count as leaks too.
  memcheck() {
    valgrind -q --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,possible \
      --show-leak-kinds=definite,possible build/cli/tilpet "$@" > /dev/null
  }
  memcheck table --out build/valgrind-table.png
  memcheck judge 123m456p789s1122z --new 2z
  memcheck deal --honours --flowers --seed 7 --json
fi

step "all tests passed"
