#!/bin/sh
# Installs the Debian packages a job needs; safe to run again (what is
# installed already is skipped).
#
#   scripts/install-deps.sh main   the library, the platform layer, the art
#                                  generator and the command (scripts/demo.sh)
#   scripts/install-deps.sh test   main's packages and those of the tests,
#                                  benchmarks, sanitizers, fuzzers, valgrind
#                                  and Xvfb (scripts/test.sh); the default
#
# When another process holds apt's lock, apt waits for it up to
# APT_LOCK_TIMEOUT seconds (default 600) before giving up.
set -eu
JOB=${1:-test}

# What the main job builds and runs.
MAIN_PACKAGES="build-essential cmake pkg-config \
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libphysfs-dev libzip-dev fonts-noto-cjk \
  libcli11-dev nlohmann-json3-dev libpng-dev zlib1g-dev"
# The Python module and NumPy, built and imported by the main job.
MAIN_PACKAGES="$MAIN_PACKAGES pybind11-dev python3-dev python3-numpy"
# The table server of the command: Beast and Asio, its SQLite store, the
# tokens' hash.
MAIN_PACKAGES="$MAIN_PACKAGES libboost-dev libsqlite3-dev libssl-dev"
# What only the test command needs on top.
TEST_PACKAGES="git ca-certificates \
  libgtest-dev libgmock-dev libbenchmark-dev \
  clang-14 libclang-rt-14-dev valgrind xvfb xdotool zip"
# The Python tests: pytest, and Dask for the sharded self-play example.
TEST_PACKAGES="$TEST_PACKAGES python3-pytest python3-distributed"
# The Python package installed by pip into a virtual environment, offline,
# and the learning example (PyTorch, its plot by matplotlib).
TEST_PACKAGES="$TEST_PACKAGES python3-venv python3-pip python3-setuptools python3-wheel python3-torch python3-matplotlib"
# The browser client: its WebAssembly build (emscripten finds acorn in
# Debian's Node path), its type check (npm) and its tests in a headless
# browser. A Node.js that brings its own npm needs no Debian npm.
TEST_PACKAGES="$TEST_PACKAGES emscripten node-acorn nodejs chromium chromium-driver python3-selenium"
command -v npm > /dev/null || TEST_PACKAGES="$TEST_PACKAGES npm"
# The server's tests speak WebSocket with their own client.
TEST_PACKAGES="$TEST_PACKAGES python3-websockets"

case "$JOB" in
  main) PACKAGES=$MAIN_PACKAGES ;;
  test) PACKAGES="$MAIN_PACKAGES $TEST_PACKAGES" ;;
  *) echo "usage: $0 [main|test]" >&2; exit 2 ;;
esac

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -n "$missing" ] || exit 0

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo > /dev/null; then
  SUDO="sudo"
else
  echo "install-deps: missing packages:$missing; run this script as root or install sudo" >&2
  exit 1
fi
WAIT=${APT_LOCK_TIMEOUT:-600}
echo "install-deps: installing$missing (waiting up to ${WAIT}s if another process holds apt's lock)"
apt() {
  # shellcheck disable=SC2086
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout="$WAIT" "$@"
}
# apt-get install waits for the package lock itself; the package lists' lock
# of apt-get update is retried here for as long.
exec 3>&1
waited=0
until err=$(apt update 2>&1 1>&3); do
  case "$err" in
    *"Could not get lock"*)
      if [ "$waited" -ge "$WAIT" ]; then
        echo "install-deps: apt's lock still held after ${WAIT}s; run again once the other" \
          "installation has finished" >&2
        exit 1
      fi
      [ "$waited" -gt 0 ] || echo "install-deps: another process holds apt's lock; waiting up to ${WAIT}s"
      sleep 5
      waited=$((waited + 5)) ;;
    *) echo "$err" >&2; exit 1 ;;
  esac
done
[ -z "$err" ] || echo "$err" >&2
# shellcheck disable=SC2086
apt install -y --no-install-recommends $missing || {
  echo "install-deps: installing failed (if apt's lock was held, it was still held after ${WAIT}s)" >&2
  exit 1
}
