#!/bin/sh
# The main job: installs the packages it needs, builds what it runs (the
# libraries, the platform layer, the art generator and its tile pack, the
# tilpet command, the Python module; no tests, benchmarks or fuzzers) and
# shows the library at work: a dealt table drawn to table.png, a hand
# judged, the module imported.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh main
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release \
  -DTILPET_BUILD_TESTS=OFF -DTILPET_BUILD_EXAMPLES=OFF -DTILPET_BUILD_BENCH=OFF -DTILPET_BUILD_FUZZ=OFF
cmake --build build -j"$(nproc)"
build/cli/tilpet table --out table.png
build/cli/tilpet judge 123m456p789s1122z --new 2z
PYTHONPATH=build/python /usr/bin/python3 -c "import tilpet; print('Python module tilpet', tilpet.__version__)"
