#!/bin/sh
# The main job: installs what is missing, builds, and shows the library at
# work (hands judged, a table drawn).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
if [ -x build/cli/tilpet ]; then
  build/cli/tilpet table --out table.png
  build/cli/tilpet judge 123m456p789s1122z --new 2z
  PYTHONPATH=build/python /usr/bin/python3 -c "import tilpet; print('Python module tilpet', tilpet.__version__)"
else
  build/tilpet_example_sort
fi
