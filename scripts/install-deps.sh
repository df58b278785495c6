#!/bin/sh
# Installs every Debian package the build, the tests and the demo need.
# Safe to run again: apt skips what is already installed.
set -eu
PACKAGES="build-essential cmake pkg-config git ca-certificates \
  libgtest-dev libgmock-dev libbenchmark-dev \
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libphysfs-dev fonts-noto-cjk \
  libcli11-dev nlohmann-json3-dev \
  clang-14 libclang-rt-14-dev valgrind xvfb xdotool zip"
# The Python module and NumPy (built and importable after the main job), and
# what its tests need: pytest, and Dask for the sharded self-play example.
PACKAGES="$PACKAGES pybind11-dev python3-dev python3-numpy python3-pytest python3-distributed"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  # shellcheck disable=SC2086
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
fi
